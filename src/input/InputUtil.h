#pragma once

#include <functional>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/InputAction.h"

namespace Engine {
class Trackable;
}

namespace Taviq::Kelvor {

/// Connects named actions of an action map to the game: as value functions that callers poll, and as callbacks
/// when an action is performed. A missing action gives a neutral function (0 or false) silently, and a callback
/// binding that cannot be made logs "Unable to bind " with the name. Button-like callbacks run only while the
/// action's active control counts as pressed. The value functions read the action they were made for; the map
/// must outlive them.
class InputUtil {
public:
    using FloatFunction = std::function<float()>;
    using VectorFunction = std::function<glm::vec2()>;
    using BoolFunction = std::function<bool()>;
    using Condition = std::function<bool()>;
    /// What kind of control drives an action now.
    enum class Source { None, Digital, Analogue };
    using SourceFunction = std::function<Source()>;
    using ContextCallback = std::function<void(const Engine::InputActionContext&)>;

    static void MapActionValue(const Engine::InputActionMap* map, std::string_view key, FloatFunction& value);
    static void MapActionValue(const Engine::InputActionMap* map, std::string_view key, VectorFunction& value);
    /// The x component, or the y one with `y`.
    static void MapActionVector2ToFloat(const Engine::InputActionMap* map, std::string_view key, bool y, FloatFunction& value);
    /// Whether the control that drives the action now only jumps between rest and full, as a key or an on-screen
    /// button does, or moves through the values between, as a stick, a trigger or the touch wheel does.
    static void MapActionSource(const Engine::InputActionMap* map, std::string_view key, SourceFunction& value);
    /// True in the frame in which the action was performed while its active control counts as pressed, also when
    /// the control was let go again within that frame. `owner` keeps the listener that remembers such a press.
    static void MapActionTrigger(const Engine::InputActionMap* map, std::string_view key, const Engine::Trackable& owner,
                                 BoolFunction& value);

    /// On every performed event whose control counts as pressed, and while `condition` (when given) holds.
    static void MapActionTriggerCallback(const Engine::InputActionMap* map, std::string_view key, const Engine::Trackable& owner,
                                         ContextCallback callback, Condition condition = {});
    static void MapActionTriggerCallback(const Engine::InputActionMap* map, std::string_view key, const Engine::Trackable& owner,
                                         std::function<void()> callback);
    /// With whether the control counts as pressed on every performed event (while `condition` holds), and with
    /// false on every cancel, whatever the condition says then: a horn started before an overlay opened still stops.
    static void MapActionCallback(const Engine::InputActionMap* map, std::string_view key, const Engine::Trackable& owner,
                                  const std::function<void(bool)>& callback, Condition condition = {});

    /// The input system has a touchscreen with touch slots.
    [[nodiscard]] static bool HasAnyTouch();
    /// A finger (or the left mouse button) is down on the touchscreen now.
    [[nodiscard]] static bool AnyFingerDown();

private:
    [[nodiscard]] static Engine::InputAction* Find(const Engine::InputActionMap* map, std::string_view key);
};

}  // namespace Taviq::Kelvor
