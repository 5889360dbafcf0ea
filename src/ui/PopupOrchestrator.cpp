/*
 * Advances by at most one step per LateUpdate: it keeps waiting for the open popup, clears one
 * that has gone, or gives the turn to the next request. Requests only join the queue, and sorting
 * happens when a turn is free.
 */
#include "ui/PopupOrchestrator.h"

#include <algorithm>

#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

void PopupOrchestrator::Awake() { running = false; }

void PopupOrchestrator::InitDependencies(ApplicationManager& manager) { applicationManager = Engine::Ref<ApplicationManager>(manager); }

void PopupOrchestrator::Init(ApplicationManager&) { running = true; }

void PopupOrchestrator::RequestPopup(IPriorityPopup& popup) {
    auto ref = Engine::Ref<IPriorityPopup>::Of(popup);
    if (ref) {
        popupQueue.push_back(ref);
    }
}

bool PopupOrchestrator::IsLoading() const {
    // Read at each use: the state machine may be made after this service.
    GameStateManager* states = applicationManager ? applicationManager->Get<GameStateManager>() : nullptr;
    return states != nullptr && states->GetCurrentEGameStateType() == EGameStateType::Loading;
}

int PopupOrchestrator::OrderOf(IPriorityPopup& popup) const {
    // A kind missing from the map ranks as 0, level with the smallest default number.
    auto found = priorities.find(popup.Priority());
    return found != priorities.end() ? found->second : 0;
}

void PopupOrchestrator::LateUpdate() {
    if (!running) {
        return;
    }
    // IsSet stays true for a popup that was given the turn and then destroyed, so the turn is
    // still cleared below.
    if (currentPopup.IsSet()) {
        if (currentPopup && currentPopupInstance && currentPopupInstance->ActiveSelf()) {
            return;
        }
        if (currentPopup) {
            currentPopup->HideCallback();  // a popup destroyed meanwhile is not called
        }
        currentPopup.Reset();
        currentPopupInstance.Reset();
        NotifyPropertyChanged("currentPopup");
        // The next popup gets its turn in a later frame at the earliest.
        return;
    }
    // Must come before the sort, which dereferences every entry.
    std::erase_if(popupQueue, [](const Engine::Ref<IPriorityPopup>& popup) { return !popup; });
    if (popupQueue.empty() || IsLoading()) {
        return;
    }
    // Stable, so equal ranks keep their request order: Mission, Tutorial, Mission gives Tutorial,
    // then the two missions as requested.
    std::ranges::stable_sort(popupQueue, [this](const auto& a, const auto& b) { return OrderOf(*a) < OrderOf(*b); });
    currentPopup = popupQueue.front();
    popupQueue.erase(popupQueue.begin());
    Engine::Object* instance = currentPopup->ShowCallback();
    // A null instance counts as gone in the next LateUpdate, which calls HideCallback and frees
    // the turn.
    currentPopupInstance = instance != nullptr ? Engine::Ref<Engine::Object>(*instance) : Engine::Ref<Engine::Object>();
}

}  // namespace Taviq::Kelvor
