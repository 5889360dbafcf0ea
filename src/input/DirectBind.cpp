#include "input/DirectBind.h"

#include <algorithm>

#include "engine/input/InputAction.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"

namespace Taviq::Kelvor {

void DirectBindButtonManager::Register(IDirectBind& bind) {
    if (std::ranges::any_of(directBindButtons, [&](const auto& known) { return known.Get() == &bind; })) {
        return;
    }
    directBindButtons.push_back(Engine::Ref<IDirectBind>::Of(bind));
    bind.OnActiveChanged().Add(*this, [this](IDirectBind&) { NotifyPropertyChanged("DirectBindButtons"); });
    NotifyPropertyChanged("DirectBindButtons");
}

void DirectBindButtonManager::Unregister(IDirectBind& bind) {
    auto it = std::ranges::find_if(directBindButtons, [&](const auto& known) { return known.Get() == &bind; });
    if (it == directBindButtons.end()) {
        return;
    }
    directBindButtons.erase(it);
    bind.OnActiveChanged().RemoveAll(*this);
    NotifyPropertyChanged("DirectBindButtons");
}

Engine::Ref<Engine::Object> DirectBindButton::SceneObject() const { return Engine::Ref<Engine::Object>(Owner()); }

bool DirectBindButton::IsActiveAndEnabled() const {
    return action != nullptr && Component::IsActiveAndEnabled() && button && button->IsActiveAndEnabled() && button->IsInteractable();
}

void DirectBindButton::Validate() {
    if (!button) {
        button = GetComponent<Engine::Button>();
    }
}

void DirectBindButton::Start() {
    if (action != nullptr && !subscribed) {
        action->performed.Add(*this, &DirectBindButton::OnPerformed);
        subscribed = true;
    }
}

void DirectBindButton::OnEnable() {
    if (action != nullptr) {
        action->Enable();
    }
    if (directBindButtonManager) {
        directBindButtonManager->Register(*this);
    }
    lastIsActiveAndEnabled = IsActiveAndEnabled();
}

void DirectBindButton::OnDisable() {
    if (directBindButtonManager) {
        directBindButtonManager->Unregister(*this);
    }
}

void DirectBindButton::Update() {
    bool now = IsActiveAndEnabled();
    if (now != lastIsActiveAndEnabled) {
        lastIsActiveAndEnabled = now;
        onActiveChanged.Raise(*this);
    }
}

void DirectBindButton::OnPerformed(const Engine::InputActionContext& context) {
    if (context.phase == Engine::InputActionPhase::Performed && IsActiveAndEnabled()) {
        button->OnSubmit();
    }
}

}  // namespace Taviq::Kelvor
