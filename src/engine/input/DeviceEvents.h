#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

namespace Engine {

/// Positions are in pixels of the window, origin bottom left, y up.
enum class TouchPhase { Began, Moved, Stationary, Ended };

/// A key by its control name on the keyboard: "w", "space", "upArrow", "digit1", "f10".
struct KeyEvent {
    std::string key;
    bool down = true;
};

/// Typed text, for text fields.
struct TextEvent {
    std::string text;
};

struct MouseMoveEvent {
    glm::vec2 position{0.0f};  ///< px
    glm::vec2 delta{0.0f};     ///< px since the last move, y up
};

/// "leftButton", "rightButton" or "middleButton".
struct MouseButtonEvent {
    std::string button;
    bool down = true;
};

struct MouseWheelEvent {
    glm::vec2 scroll{0.0f};  ///< notches, y up
};

struct TouchEvent {
    int64_t finger = 0;  ///< any number the source chooses; unique while the finger is down
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};  ///< px
};

/// A gamepad appears. `pad` is the source's number for it; `layout` is "Gamepad" or one derived from it.
struct PadConnectedEvent {
    int pad = 0;
    std::string product;
    std::string layout = "Gamepad";
};

struct PadDisconnectedEvent {
    int pad = 0;
};

/// One control of a pad: "buttonSouth", "leftTrigger", "dpad/up" (0 or 1, triggers 0 to 1), "leftStick/x" and
/// "leftStick/y" (-1 to 1, y up), or a whole stick as "leftStick" with `vector`. `pad` -1 means the first pad.
struct PadControlEvent {
    int pad = -1;
    std::string control;
    float value = 0.0f;
    glm::vec2 vector{0.0f};
};

/// The attitude of the tilt sensor, in the sensor's own axes. The first one makes the sensor present.
struct TiltEvent {
    glm::quat attitude{1.0f, 0.0f, 0.0f, 0.0f};
};

/// The drawable size of the window changed.
struct ScreenSizeEvent {
    glm::vec2 size{0.0f};  ///< px
};

/// Everything that enters the input system: from SDL in the game, written directly by tests and the playtest tool.
using DeviceEvent = std::variant<KeyEvent, TextEvent, MouseMoveEvent, MouseButtonEvent, MouseWheelEvent, TouchEvent, PadConnectedEvent,
                                 PadDisconnectedEvent, PadControlEvent, TiltEvent, ScreenSizeEvent>;

/// The attitude of a device tilted by `degrees` about its y axis, as a steering tilt reads it.
[[nodiscard]] glm::quat TiltAbout(float degrees);

}  // namespace Engine
