/*
 * Steers a free camera from mouse and keyboard once a frame. Update turns the transform first and
 * then moves it along its new right and forward directions, so movement follows the view just set.
 * No frame time enters the sums, so the speed rises with the frame rate.
 */
#include "debug/FlyCamera.h"

#include "engine/host/App.h"
#include "engine/input/InputDevice.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Transform.h"

namespace Taviq::Kelvor {
namespace {

float Key(const Engine::InputDevice& keyboard, std::string_view name) {
    const Engine::InputControl* control = keyboard.FindControl(name);
    return control != nullptr && control->IsPressed() ? 1.0f : 0.0f;
}

}  // namespace

glm::vec2 FlyCamera::MouseAxes() {
    if (!Engine::InputSystem::HasCurrent()) {
        return glm::vec2(0.0f);
    }
    const Engine::InputControl* delta = Engine::InputSystem::Current().Mouse().FindControl("delta");
    // A delta of 10 becomes 1.0, which Update turns into 4 degrees at the default mouseSpeed.
    return delta != nullptr ? delta->ReadVector() * 0.1f : glm::vec2(0.0f);
}

glm::vec2 FlyCamera::MoveAxes() {
    if (!Engine::InputSystem::HasCurrent()) {
        return glm::vec2(0.0f);
    }
    const Engine::InputDevice& keyboard = Engine::InputSystem::Current().Keyboard();
    // The larger of two keys, not their sum: D and the right arrow together still give 1, and
    // opposite keys cancel to 0.
    const float right = std::max(Key(keyboard, "d"), Key(keyboard, "rightArrow"));
    const float left = std::max(Key(keyboard, "a"), Key(keyboard, "leftArrow"));
    const float forward = std::max(Key(keyboard, "w"), Key(keyboard, "upArrow"));
    const float back = std::max(Key(keyboard, "s"), Key(keyboard, "downArrow"));
    return {right - left, forward - back};
}

bool FlyCamera::FastHeld() {
    return Engine::InputSystem::HasCurrent() && Key(Engine::InputSystem::Current().Keyboard(), "leftShift") > 0.0f;
}

void FlyCamera::OnEnable() {
    // Update overwrites the rotation from _angles, so without this copy the view would jump when
    // the camera is switched on.
    _angles = GetTransform().LocalEulerAngles();
    Engine::App::SetCursorLocked(true);
}

void FlyCamera::OnDisable() { Engine::App::SetCursorLocked(false); }

void FlyCamera::Update() {
    const glm::vec2 mouse = MouseAxes();
    _angles.x -= mouse.y * mouseSpeed;
    _angles.y += mouse.x * mouseSpeed;
    Engine::Transform& transform = GetTransform();
    transform.SetLocalEulerAngles(_angles);
    const float step = FastHeld() ? fastSpeed : speed;
    const glm::vec2 move = MoveAxes();
    transform.SetPosition(transform.Position() + step * move.x * transform.Right() + step * move.y * transform.Forward());
}

}  // namespace Taviq::Kelvor
