#include "input/InputPanel.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

void InputPanel::Validate() {
    if (!anim) {
        anim = GetComponent<Engine::ClipPlayer>();
    }
}

void InputPanel::OnEnable() {
    if (toggleAction != nullptr) {
        // Subscribed once for the panel's life and ignored while it is disabled, so that hiding the panel never
        // has to reach an action that may already be gone when the game shuts down.
        if (!subscribed) {
            toggleAction->performed.Add(*this, &InputPanel::OnToggle);
            subscribed = true;
        }
        toggleAction->Enable();
    }
    if (anim && !animationName.empty()) {
        if (Engine::ClipState* state = anim->State(animationName); state && state->clip) {
            state->clip->Sample(anim->Owner(), 0.0f);  // the first pose: hidden
        }
        anim->Stop();
    }
}

void InputPanel::OnToggle(const Engine::InputActionContext& context) {
    if (IsActiveAndEnabled() && context.phase == Engine::InputActionPhase::Performed && Engine::Time::Scale() > 0.0f) {
        SetShown(!isShown);
    }
}

void InputPanel::SetShown(bool shown) {
    if (anim && anim->Play(animationName)) {
        Engine::ClipState* state = anim->State(animationName);
        state->speed = shown ? 1.0f : -1.0f;
        state->time = shown ? 0.0f : state->Length();
    }
    isShown = shown;
}

}  // namespace Taviq::Kelvor
