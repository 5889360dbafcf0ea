/*
 * Ties input actions to buttons, toggles and sliders, and keeps a registry of those shortcuts that
 * announces every change. Start resolves the action, remembers the original sprites and connects
 * to the input method manager and the registry; OnEnable and OnDisable then join and leave the
 * registry. IsActiveAndEnabled is the common gate: Update reports its flips, and presses are
 * handled only while it holds. Buttons and toggles react to the action's event, while the polling
 * kinds read its value every frame.
 */
#include "input/DirectBind.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "framework/binding/BindBase.h"
#include "input/InputIcons.h"
#include "input/InputMethodManager.h"
#include "input/PlayerInputManager.h"
#include "ui/navigation/NavigationManager.h"

namespace Taviq::Kelvor {

// A shortcut can arrive twice, from Start and from OnEnable. The check by address keeps it listed
// once and with a single handler, so that a flip is not announced twice.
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

Engine::Ref<Engine::Object> DirectBindBase::SceneObject() const { return Engine::Ref<Engine::Object>(Owner()); }

// True only with an action, an active owner, an enabled component and a usable target, plus the
// focus on `requiredSelectable` if one is set. The handlers below use `action` and their control
// without a null check on the strength of this.
bool DirectBindBase::IsActiveAndEnabled() const {
    if (action == nullptr || !Owner().ActiveInHierarchy() || !Enabled() || !IsTargetEnabled()) {
        return false;
    }
    if (!requiredSelectable) {
        return true;
    }
    // The focus as the navigation accepted it, not the event system's raw selection.
    const auto* observer = Orbin::Input::NavigationObserver::Instance();
    return observer != nullptr && observer->CachedSelectable() == requiredSelectable.Get();
}

void DirectBindBase::Start() {
    // An action that is already assigned wins over the name; the name is looked up only when there
    // is none.
    if (action == nullptr && !actionName.empty()) {
        auto players = Engine::World::Current().FindComponent<PlayerInputManager>(true);
        if (players && players->Input() != nullptr) {
            action = players->Input()->FindAction(actionName);
        }
        if (action == nullptr) {
            Engine::Log::Error("A shortcut on {} names no action of the player's: {}", Owner().Name(), actionName);
        }
    }
    if (action != nullptr) {
        action->Enable();
    }
    // Taken before UpdateImages can replace the sprites, as these are the pictures it returns to
    // when no icon is found. Empty entries keep their place, so that the indices match `images`.
    defaultSprite = image ? image->sprite : Engine::Sprite{};
    defaultSprites.clear();
    for (const auto& each : images) {
        defaultSprites.push_back(each ? each->sprite : Engine::Sprite{});
    }
    Engine::Ref<DirectBindBase> self(*this);
    Bindings::BindBase::GetExternal<InputMethodManager>([self](InputMethodManager* methods) {
        // The callback holds a Ref and tests it, as the shortcut may be gone by the time the
        // manager is delivered.
        if (self && methods != nullptr) {
            self->inputMethodManager = Engine::Ref<InputMethodManager>(*methods);
            methods->PropertyChanged().Add(*self, [target = self](const Application::INotifyPropertyChanged&, std::string_view) {
                target->UpdateImages();  // dropped with the shortcut, never called after it
            });
            self->UpdateImages();
        }
    });
    Bindings::BindBase::GetExternal<DirectBindButtonManager>([self](DirectBindButtonManager* registry) {
        if (self && registry != nullptr) {
            self->directBindButtonManager = Engine::Ref<DirectBindButtonManager>(*registry);
            // Asks the plain component state on purpose: a shortcut whose target is disabled or
            // lacks focus must still be registered, so that its later flip reaches the registry.
            if (self->Component::IsActiveAndEnabled()) {
                registry->Register(*self);
            }
        }
    });
}

void DirectBindBase::OnEnable() {
    if (action != nullptr) {
        action->Enable();
    }
    if (directBindButtonManager) {
        directBindButtonManager->Register(*this);
    }
    // Starts from the present state, so that Update raises the event only for a change after this
    // point.
    lastIsActiveAndEnabled = IsActiveAndEnabled();
}

void DirectBindBase::OnDisable() {
    if (directBindButtonManager) {
        directBindButtonManager->Unregister(*this);
    }
}

// This subscription lasts beyond OnDisable, so the icons keep following the input method while the
// shortcut is disabled.
void DirectBindBase::OnDestroy() {
    if (inputMethodManager) {
        inputMethodManager->PropertyChanged().RemoveAll(*this);
    }
}

void DirectBindBase::UpdateImages() {
    if ((!image && images.empty()) || action == nullptr || !inputMethodManager) {
        return;
    }
    std::string key, name;
    std::optional<Engine::Sprite> icon;
    if (inputMethodManager->TryGetActionMappedInfo(action, key, name) && !name.empty()) {
        const Engine::Component& shownBy = image ? static_cast<const Engine::Component&>(*image) : *this;
        icon = InputIcons::FindFor(name, shownBy);
    }
    auto show = [&](const Engine::Ref<Engine::UiImage>& picture, const Engine::Sprite& own) {
        if (!picture) {
            return;
        }
        if (icon) {
            // Undoes an earlier hiding by the branch below, when the action gets an icon again
            // after a change of method.
            picture->Owner().SetActive(true);
            picture->sprite = *icon;
        } else if (disableImageWhenNotBound) {
            picture->Owner().SetActive(false);
        } else {
            picture->sprite = own;
        }
    };
    show(image, defaultSprite);
    for (size_t i = 0; i < images.size(); ++i) {
        // An image added after Start has no remembered sprite and gets an empty one.
        show(images[i], i < defaultSprites.size() ? defaultSprites[i] : Engine::Sprite{});
    }
}

// The gate depends on the hierarchy, the target and the focus, so it is polled here and announced
// once per flip.
void DirectBindBase::Update() {
    bool now = IsActiveAndEnabled();
    if (now != lastIsActiveAndEnabled) {
        lastIsActiveAndEnabled = now;
        onActiveChanged.Raise(*this);
    }
}

namespace {

template <class T>
[[nodiscard]] bool CanTakeInput(const Engine::Ref<T>& element) {
    return element && element->IsActiveAndEnabled() && element->IsInteractable();
}

}  // namespace

bool DirectBindButton::IsTargetEnabled() const { return CanTakeInput(button); }

void DirectBindButton::Validate() {
    if (!button) {
        button = GetComponent<Engine::Button>();
    }
}

void DirectBindButton::Start() {
    // The base has to run first, since it may be what finds the action to subscribe to.
    DirectBindBase::Start();
    if (action != nullptr) {
        action->performed.Add(*this, &DirectBindButton::OnPerformed);
    }
}

void DirectBindButton::OnPerformed(const Engine::InputActionContext& context) {
    if (context.phase == Engine::InputActionPhase::Performed && IsActiveAndEnabled()) {
        button->OnSubmit();
    }
}

bool DirectBindToggle::IsTargetEnabled() const { return CanTakeInput(toggle); }

void DirectBindToggle::Validate() {
    if (!toggle) {
        toggle = GetComponent<Engine::Toggle>();
    }
}

void DirectBindToggle::Start() {
    DirectBindBase::Start();
    if (action != nullptr) {
        action->performed.Add(*this, &DirectBindToggle::OnPerformed);
    }
}

void DirectBindToggle::OnPerformed(const Engine::InputActionContext& context) {
    if (context.phase == Engine::InputActionPhase::Performed && IsActiveAndEnabled()) {
        toggle->OnSubmit();
    }
}

void DirectBindPolling::Update() {
    DirectBindBase::Update();
    const double now = Engine::Time::RealTime();
    // The press check stands last because it acts on the control: it must not run while the gate
    // is closed or the interval is open. Only a handled press restarts the interval. With an
    // interval of 0.25 and a press at 10.0, a held stick acts again in the first frame at 10.25 or
    // later.
    if (IsActiveAndEnabled() && now - lastPressTime >= timeBetweenPresses && CheckAndHandlePress()) {
        lastPressTime = now;
    }
}

bool DirectBindButtonVector::IsTargetEnabled() const { return CanTakeInput(button); }

void DirectBindButtonVector::Validate() {
    if (!button) {
        button = GetComponent<Engine::Button>();
    }
}

bool DirectBindButtonVector::CheckAndHandlePress() {
    // Any lean into the half plane of `direction` counts. For direction (0, 1), a reading of (0.9,
    // 0.1) gives 0.1 and presses, while (1, 0) gives 0 and does not.
    if (glm::dot(action->ReadVector(), direction) > 0.0f) {
        button->OnSubmit();
        return true;
    }
    return false;
}

bool DirectBindSlider::IsTargetEnabled() const { return CanTakeInput(slider); }

void DirectBindSlider::Validate() {
    if (!slider) {
        slider = GetComponent<Engine::Slider>();
    }
}

bool DirectBindSlider::CheckAndHandlePress() {
    glm::vec2 value = action->ReadVector();
    float lean = direction == Direction::Horizontal ? value.x : value.y;
    if (lean == 0.0f) {
        return false;
    }
    slider->SetValue(std::clamp(slider->Value() + (lean > 0.0f ? increment : -increment), slider->MinValue(), slider->MaxValue()));
    return true;
}

}  // namespace Taviq::Kelvor
