#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/input/DeviceEvents.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputDevice.h"

namespace Engine {

class World;

/// One finger on the touchscreen; the left mouse button is one too.
struct Finger {
    int64_t id = 0;
    int slot = 0;  ///< which "touchN" control carries it
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};       ///< px, origin bottom left
    glm::vec2 startPosition{0.0f};  ///< px
    glm::vec2 delta{0.0f};          ///< px moved in this frame
    bool fromMouse = false;
};

/// The devices and the actions that read them. Device events are queued from any source (SDL through
/// `HandleSdlEvent`, or tests and the playtest tool directly) and applied in the devices step of the frame, in
/// order; after each one the actions on that device are re-read and their callbacks run. Custom devices are
/// sampled once a frame, before the queued events.
///
/// A keyboard, a mouse and a touchscreen always exist; gamepads come and go; the tilt sensor may be absent.
/// One system is current at a time; the host makes it, tests make their own.
class InputSystem {
public:
    static constexpr int kTouchSlots = 10;
    static constexpr int64_t kMouseFinger = -1;  ///< the finger id of the left mouse button

    InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;
    ~InputSystem();

    [[nodiscard]] static InputSystem& Current();
    [[nodiscard]] static bool HasCurrent();

    /// Reads the devices in the devices step of every frame of `world`, until this system is gone; returns the
    /// world's system id.
    int Attach(World& world);

    void Queue(DeviceEvent event);
    /// One input update: what the frame's devices step does.
    void Update();

    InputSettings settings;

    // Layouts.
    /// Adds or replaces a layout; devices made later use it.
    void RegisterLayout(InputLayout layout);
    [[nodiscard]] const InputLayout* FindLayout(std::string_view name) const;

    // Devices.
    [[nodiscard]] std::vector<InputDevice*> Devices() const;
    [[nodiscard]] InputDevice* FindDevice(int id) const;
    [[nodiscard]] InputDevice& Keyboard() const { return *keyboard; }
    [[nodiscard]] InputDevice& Mouse() const { return *mouse; }
    [[nodiscard]] InputDevice& Touchscreen() const { return *touchscreen; }
    /// Null while there is none.
    [[nodiscard]] InputDevice* TiltSensor() const { return tiltSensor; }
    /// The device of a pad number of the event source; null when it is not plugged in.
    [[nodiscard]] InputDevice* Gamepad(int pad) const;
    /// A device made by the game, of a registered layout with a state record.
    InputDevice& AddCustomDevice(std::string_view layout);
    void RemoveDevice(int id);
    /// Bumped whenever a device comes or goes.
    [[nodiscard]] uint64_t DeviceGeneration() const { return generation; }

    [[nodiscard]] const std::vector<Finger>& Fingers() const { return fingers; }
    [[nodiscard]] glm::vec2 ScreenSize() const { return screenSize; }

    /// Every device event, after it changed its device; a custom device's record every frame.
    Event<const InputDevice&> onDeviceEvent;
    /// A device was added (true) or is about to be removed (false).
    Event<const InputDevice&, bool> onDeviceChange;
    /// A finger began, moved or ended.
    Event<const Finger&> onFinger;
    Event<std::string_view> onText;
    /// A key went down (true) or up, after the keyboard changed; in order with the typed text, so that editing
    /// keys and text keep the order in which they were pressed even when one frame gathers several.
    Event<std::string_view, bool> onKey;

private:
    friend class InputAction;

    InputDevice& AddDevice(const InputLayout& layout, bool native);
    void Apply(const DeviceEvent& event);
    void Apply(const KeyEvent& event);
    void Apply(const TextEvent& event);
    void Apply(const MouseMoveEvent& event);
    void Apply(const MouseButtonEvent& event);
    void Apply(const MouseWheelEvent& event);
    void Apply(const TouchEvent& event);
    void Apply(const PadConnectedEvent& event);
    void Apply(const PadDisconnectedEvent& event);
    void Apply(const PadControlEvent& event);
    void Apply(const TiltEvent& event);
    void Apply(const ScreenSizeEvent& event);
    void BeginFrame();
    void Touch(int64_t id, TouchPhase phase, glm::vec2 position, bool fromMouse);
    void WriteFinger(const Finger& finger, bool down);
    /// Re-reads the actions that use `device` (all when null) and tells the listeners.
    void Changed(InputDevice* device, bool raiseEvent = true);
    void EvaluateActions(const InputDevice* device);
    void RegisterAction(InputAction& action);
    void UnregisterAction(InputAction& action);

    std::map<std::string, InputLayout, std::less<>> layouts;
    std::vector<std::unique_ptr<InputDevice>> devices;
    std::map<int, int> pads;  // source pad number to device id
    InputDevice* keyboard = nullptr;
    InputDevice* mouse = nullptr;
    InputDevice* touchscreen = nullptr;
    InputDevice* tiltSensor = nullptr;
    std::vector<Finger> fingers;
    std::vector<InputAction*> actions;  // enabled ones
    std::deque<DeviceEvent> queue;
    glm::vec2 screenSize{1920.0f, 1080.0f};
    uint64_t generation = 1;
    int nextDeviceId = 1;
    InputSystem* previous = nullptr;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // a world may outlive the system it was given
};

}  // namespace Engine
