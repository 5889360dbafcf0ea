/*
 * Keeps one copy of a template in step with the current item's key, and for sorted popups holds it
 * back until the orchestrator calls. CanShow requests a turn, ShowCallback lets the copy be made,
 * and HideCallback removes it and allows a new request.
 */
#include "ui/widgets/SortedPrefabPopup.h"

#include "engine/scene/Object.h"
#include "framework/binding/InOutAnimation.h"

namespace Taviq::Kelvor {

void BindSortedPrefabPopup::Bindings() {
    BindBase::Bindings();
    BindExternal<PopupOrchestrator>([this](PopupOrchestrator* orchestrator) { popupOrchestrator = orchestrator; });
}

bool BindSortedPrefabPopup::CanShow() {
    if (popupOrchestrator == nullptr || !SortedKey()) {
        return false;
    }
    if (popupQueued) {
        return canShow;
    }
    if (canShow) {
        return true;
    }
    DestroyInstance();
    popupOrchestrator->RequestPopup(*this);
    popupQueued = true;
    return false;
}

bool BindItemPrefab::BindingUpdate() {
    std::optional<std::string> key = CanShow() ? SortedKey() : std::nullopt;
    // An unchanged key is enough only while its copy exists; with the copy gone, the same key
    // builds it again.
    if (key == instanceKey && (instance || !key)) {
        return false;
    }
    Bindings::InOutAnimation::PlayOutAndDestroy(instance.Get());
    instance.Reset();
    instanceKey = key;
    const Engine::Template* made = key ? Prefab() : nullptr;
    if (made == nullptr) {
        return true;
    }
    if (Engine::Object* copy =
            Bindings::InstantiatorUtil::Instantiate(*instantiator, *made, Owner(), [this](Engine::Object& c) { InitInstance(c); })) {
        instance = Engine::Ref<Engine::Object>(*copy);
        Bindings::InOutAnimation::PlayIn(copy);
    }
    return true;
}

Engine::Object* BindSortedPrefabPopup::ShowCallback() {
    // Set before the evaluation, which asks CanShow and would otherwise still hold the item back.
    canShow = true;
    ForceEvaluate();
    return Instance();
}

void BindSortedPrefabPopup::HideCallback() {
    DestroyInstance();
    // Both flags must be cleared before Evaluate, or CanShow would return early and request no new
    // turn.
    canShow = false;
    popupQueued = false;
    // A newer item waits for its own turn.
    Evaluate();
}

void BindItemPrefab::DestroyInstance() {
    if (instance) {
        instance->Destroy();
    }
    instance.Reset();
    instanceKey.reset();
}

void BindItemPrefab::OnDestroy() {
    DestroyInstance();
    BindBase::OnDestroy();
}

}  // namespace Taviq::Kelvor
