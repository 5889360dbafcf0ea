#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class ClipPlayer;
class InputAction;
struct InputActionContext;
}  // namespace Engine

namespace Taviq::Kelvor {

/// Slides a panel of on-screen buttons in and out with a clip, when an action is performed (not while the game is
/// paused) or when a button calls `Toggle`.
class InputPanel : public Engine::Component {
public:
    /// Not owned: an action of the player's actions, which outlive every screen.
    Engine::InputAction* toggleAction = nullptr;
    Engine::Ref<Engine::ClipPlayer> anim;  ///< taken from its own object when empty
    std::string animationName;             ///< the clip that slides the panel in; played backwards to slide it out

    [[nodiscard]] bool IsShown() const { return isShown; }
    /// Whatever the time scale; for interface buttons.
    void Toggle() { SetShown(!isShown); }
    void SetShown(bool shown);

    void Validate() override;
    void OnEnable() override;

private:
    void OnToggle(const Engine::InputActionContext& context);

    bool isShown = false;
    bool subscribed = false;
};

}  // namespace Taviq::Kelvor
