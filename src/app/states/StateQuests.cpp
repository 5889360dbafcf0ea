/*
 * Runs the quest list screen: it binds the company and mission data, tracks the selected entry and
 * starts a drive on the active route. Enter subscribes to mission changes and starts a routine
 * that updates the missions about once a second; Exit undoes both. A selection arrives either as
 * an Errand or as an id string, kept in separate fields but announced under the same property
 * name, and selecting a daily quest clears its new mark.
 */
#include "app/states/StateQuests.h"

#include <charconv>
#include <memory>

#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "career/CompanyManager.h"
#include "career/MissionManager.h"
#include "career/UnlockManager.h"
#include "engine/core/Log.h"
#include "framework/binding/DataContext.h"
#include "routes/RouteManager.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {

using Application::UI::DataContext;

void StateQuests::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    companyManager = registry.Get<CompanyManager>();
    missionManager = registry.Get<MissionManager>();
    unlockManager = registry.Get<UnlockManager>();
    routeManager = registry.Get<RouteManager>();
    userActions = registry.Get<UserActionManager>();
}

void StateQuests::SetSelectedErrand(Errand errand) {
    if (errand == selectedErrand) {
        return;
    }
    selectedErrand = errand;
    if (errand.quest != nullptr) {
        if (auto* quest = FindDailyQuest(*errand.quest)) {
            ClearNew(*quest);
        }
    }
    NotifyPropertyChanged("SelectedErrand");
}

void StateQuests::SetSelectedErrandId(std::string id) {
    if (id == selectedErrandId) {
        return;
    }
    selectedErrandId = std::move(id);
    if (auto* quest = DailyQuestOf(selectedErrandId)) {
        ClearNew(*quest);
    }
    NotifyPropertyChanged("SelectedErrand");
}

void StateQuests::ClearNew(DailyQuest& quest) {
    if (unlockManager != nullptr) {
        unlockManager->ClearNew(quest);
    }
}

DailyQuest* StateQuests::FindDailyQuest(const DailyQuest& quest) {
    if (missionManager == nullptr) {
        return nullptr;
    }
    // Slots are walked from 0 up to the first empty one and compared by address. This turns the
    // const quest of an Errand into the mutable one that ClearNew takes, or into null if it is no
    // longer in a slot.
    for (size_t slot = 0; auto* found = missionManager->DailySlot(slot); ++slot) {
        if (found == &quest) {
            return found;
        }
    }
    return nullptr;
}

DailyQuest* StateQuests::DailyQuestOf(std::string_view id) {
    // "daily:", the quest's slot, ":" and its deadline in ticks, so that a quest drawn into the same slot since is
    // another one.
    constexpr std::string_view prefix = "daily:";
    if (missionManager == nullptr || !id.starts_with(prefix)) {
        return nullptr;
    }
    id.remove_prefix(prefix.size());
    const size_t colon = id.find(':');
    size_t slot = 0;
    int64_t deadline = 0;
    // Each number must end exactly at its delimiter: "daily:2:500" gives slot 2 and deadline 500,
    // while "daily:2x:500" is refused because parsing stops at the x. The missing colon is tested
    // first, since the pointers are built from its position.
    if (colon == std::string_view::npos || std::from_chars(id.data(), id.data() + colon, slot).ptr != id.data() + colon ||
        std::from_chars(id.data() + colon + 1, id.data() + id.size(), deadline).ptr != id.data() + id.size()) {
        return nullptr;
    }
    DailyQuest* quest = missionManager->DailySlot(slot);
    // If slot 2 meanwhile holds a quest with deadline 900, an id with deadline 500 names nothing,
    // and the newer quest keeps its new mark.
    return quest != nullptr && quest->timeLimit.TickCount() == deadline ? quest : nullptr;
}

void StateQuests::Enter(ITypeStateBase* from) {
    GameState::Enter(from);
    if (missionManager != nullptr) {
        missionManager->PropertyChanged().Add(*this, &StateQuests::OnMissionsChanged);
    }
    DataContext::AssignReference(Owner(), *this);
    if (companyManager != nullptr) {
        // The context gets a separate CompanyData object built on entry, whereas missionManager
        // below is bound by reference.
        DataContext::AssignData(Owner(), std::make_shared<CompanyData>(companyManager->Data()));
    }
    if (missionManager != nullptr) {
        DataContext::AssignReference(Owner(), *missionManager);
        if (const auto& mission = missionManager->CurrentMission()) {
            DataContext::AssignData(Owner(), std::make_shared<ActiveMission>(*mission));
        } else {
            SetSelectedErrand({});
        }
    }
    slowUpdate = StartRoutine(SlowUpdate());
}

Engine::Routine StateQuests::SlowUpdate() {
    while (true) {
        try {
            if (missionManager != nullptr) {
                missionManager->UpdateMissionState();
            }
        } catch (const std::exception& error) {
            Engine::Log::Error("The quests could not be brought up to date: {}", error.what());
        }
        // The wait stands outside the try, so a failed update is logged and tried again a second
        // later instead of ending the loop.
        auto second = Engine::Wait::Seconds(1.0f);
        co_await second;
    }
}

void StateQuests::OnMissionsChanged(const Application::INotifyPropertyChanged&, std::string_view) {
    // The property name is ignored: whatever changed, the errand is cleared once no mission is
    // running. `selectedErrandId` is left as it is.
    if (missionManager != nullptr && !missionManager->CurrentMission()) {
        SetSelectedErrand({});
    }
}

void StateQuests::UserStartQuickDrive() {
    if (userActions == nullptr || !userActions->TryBeginAction(UserAction::QuickDrive, "")) {
        return;
    }
    if (routeManager == nullptr || !routeManager->CanPlayerStartRoute()) {
        // Left pending, the action would refuse the switch away from this screen.
        userActions->EndAction(UserAction::QuickDrive, false);
        return;
    }
    auto* states = dynamic_cast<GameStateManager*>(StateOwner());
    if (states != nullptr && states->HasState(EGameStateType::DriveRoute) && Registry() != nullptr) {
        Registry()->SwitchToStateSafe(states->GetStateType(EGameStateType::DriveRoute), false);
    }
}

void StateQuests::Exit(ITypeStateBase* to) {
    GameState::Exit(to);
    if (slowUpdate.IsRunning()) {
        StopRoutine(slowUpdate);
    }
    // UserStartQuickDrive does not end the action when it asks for the switch, so it is completed
    // here, once the screen is really left.
    if (userActions != nullptr && userActions->PendingAction() == UserAction::QuickDrive) {
        userActions->EndAction(UserAction::QuickDrive, true);
    }
    if (missionManager != nullptr) {
        missionManager->PropertyChanged().Remove(*this, &StateQuests::OnMissionsChanged);
    }
}

}  // namespace Taviq::Kelvor
