/*
 * Binds named input actions to game code in two ways. The value functions look their action up
 * once, when bound, and then read it at each call, so polling costs no search by name. The
 * callbacks are added as listeners to the action's performed and canceled events, tied to an
 * owner. The trigger function joins both: a listener notes the frame of a press and the polled
 * function compares it with the current frame.
 */
#include "input/InputUtil.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace Taviq::Kelvor {

namespace {

// An action without an active control counts as not pressed, so callers need no null check of
// their own.
[[nodiscard]] bool CountsAsPressed(const Engine::InputAction& action) {
    const Engine::InputControl* control = action.ActiveControl();
    return control != nullptr && control->IsPressed();
}

}  // namespace

// A null map and an empty key end up like an unknown name, as null, so the binding methods have
// one failure case to handle.
Engine::InputAction* InputUtil::Find(const Engine::InputActionMap* map, std::string_view key) {
    return map != nullptr && !key.empty() ? map->FindAction(key) : nullptr;
}

void InputUtil::MapActionValue(const Engine::InputActionMap* map, std::string_view key, FloatFunction& value) {
    Engine::InputAction* action = Find(map, key);
    // Both branches are wrapped in FloatFunction because two different lambdas share no common
    // type for the conditional. The action is captured as a plain pointer, which does not keep it
    // alive.
    value = action ? FloatFunction([action] { return action->ReadFloat(); }) : FloatFunction([] { return 0.0f; });
}

void InputUtil::MapActionValue(const Engine::InputActionMap* map, std::string_view key, VectorFunction& value) {
    Engine::InputAction* action = Find(map, key);
    value = action ? VectorFunction([action] { return action->ReadVector(); }) : VectorFunction([] { return glm::vec2(0.0f); });
}

void InputUtil::MapActionVector2ToFloat(const Engine::InputActionMap* map, std::string_view key, bool y, FloatFunction& value) {
    Engine::InputAction* action = Find(map, key);
    if (!action) {
        // Callers always get a function they can call, even when the action is missing.
        value = [] { return 0.0f; };
        return;
    }
    value = [action, y] {
        glm::vec2 v = action->ReadVector();
        return y ? v.y : v.x;
    };
}

void InputUtil::MapActionSource(const Engine::InputActionMap* map, std::string_view key, SourceFunction& value) {
    Engine::InputAction* action = Find(map, key);
    if (!action) {
        value = [] { return Source::None; };
        return;
    }
    value = [action] {
        const Engine::InputControl* control = action->ActiveControl();
        // Checked at each call, because the active control can change or be absent between polls.
        // None therefore means either a missing action or one that nothing drives now.
        if (control == nullptr) {
            return Source::None;
        }
        return control->Type() == Engine::ControlType::Button ? Source::Digital : Source::Analogue;
    };
}

void InputUtil::MapActionTrigger(const Engine::InputActionMap* map, std::string_view key, const Engine::Trackable& owner,
                                 BoolFunction& value) {
    Engine::InputAction* action = Find(map, key);
    if (!action) {
        value = [] { return false; };
        return;
    }
    // A quick tap at a low frame rate is pressed and let go within one frame: by the time the frame asks, the key is
    // up again and the tap would be lost. The press is remembered when it is performed.
    auto pressedFrame = std::make_shared<int64_t>(-1);
    action->performed.Add(owner, [pressedFrame](const Engine::InputActionContext& c) {
        if (c.ControlIsPressed()) {
            *pressedFrame = Engine::Time::Frame();
        }
    });
    value = [action, pressedFrame] {
        // The remembered frame covers a tap: pressed and released in frame 100, the control is up
        // when asked, but the noted 100 equals the current frame and the result is true. In frame
        // 101 WasPerformedThisFrame no longer holds, so the tap is not reported twice.
        return action->WasPerformedThisFrame() && (CountsAsPressed(*action) || *pressedFrame == Engine::Time::Frame());
    };
}

void InputUtil::MapActionTriggerCallback(const Engine::InputActionMap* map, std::string_view key, const Engine::Trackable& owner,
                                         ContextCallback callback, Condition condition) {
    if (!callback) {
        return;
    }
    Engine::InputAction* action = Find(map, key);
    if (!action) {
        Engine::Log::Warning("Unable to bind {}", key);
        return;
    }
    action->performed.Add(owner, [callback = std::move(callback), condition = std::move(condition)](const Engine::InputActionContext& c) {
        // The condition is evaluated at each event, not when binding, so it can follow the state
        // of the game.
        if ((!condition || condition()) && c.ControlIsPressed()) {
            callback(c);
        }
    });
}

void InputUtil::MapActionTriggerCallback(const Engine::InputActionMap* map, std::string_view key, const Engine::Trackable& owner,
                                         std::function<void()> callback) {
    // Has to be tested before wrapping: the lambda below is never empty, so the other overload
    // would accept it, and calling the empty function inside would throw std::bad_function_call.
    if (!callback) {
        return;
    }
    MapActionTriggerCallback(map, key, owner, [callback = std::move(callback)](const Engine::InputActionContext&) { callback(); });
}

void InputUtil::MapActionCallback(const Engine::InputActionMap* map, std::string_view key, const Engine::Trackable& owner,
                                  const std::function<void(bool)>& callback, Condition condition) {
    if (!callback) {
        return;
    }
    Engine::InputAction* action = Find(map, key);
    if (!action) {
        Engine::Log::Warning("Unable to bind {}", key);
        return;
    }
    // Both listeners hold their own copy of the callback, which is why it is not moved here.
    action->performed.Add(owner, [callback, condition = std::move(condition)](const Engine::InputActionContext& c) {
        if (!condition || condition()) {
            callback(c.ControlIsPressed());
        }
    });
    // The condition is left out, so false can arrive without a true before it, for instance when
    // the condition blocked the press. Callbacks must accept a repeated false.
    action->canceled.Add(owner, [callback](const Engine::InputActionContext&) { callback(false); });
}

bool InputUtil::HasAnyTouch() {
    // Looks for the first touch slot, not for a finger on it; AnyFingerDown answers that.
    return Engine::InputSystem::HasCurrent() && Engine::InputSystem::Current().Touchscreen().FindControl("touch0") != nullptr;
}

bool InputUtil::AnyFingerDown() { return Engine::InputSystem::HasCurrent() && !Engine::InputSystem::Current().Fingers().empty(); }

}  // namespace Taviq::Kelvor
