#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

namespace Engine {

class InputDevice;

/// Tuning of the devices and actions.
struct InputSettings {
    float pressPoint = 0.5f;               ///< actuation at which a button counts as pressed, 0 to 1
    float releasePoint = 0.375f;           ///< actuation below which a pressed button counts as released again
    float stickDeadZoneMin = 0.125f;       ///< stick deflection read as rest, 0 to 1
    float stickDeadZoneMax = 0.925f;       ///< stick deflection read as full
    float mouseReferenceHeight = 1080.0f;  ///< px: mouse movement is scaled as if the screen were this tall
};

enum class ControlType { Button, Axis, Vector2, Quaternion };

/// One readable part of a device: a key, a button, a trigger, a stick, one of a stick's directions or one finger's
/// position. It reads the state of its device, which owns it; it lives as long as the device.
class InputControl {
public:
    /// How a control gets its value.
    enum class Source { State, DPad, ParentX, ParentY, ParentUp, ParentDown, ParentLeft, ParentRight };

    [[nodiscard]] const std::string& Name() const { return name; }
    /// "leftStick/up", relative to the device.
    [[nodiscard]] const std::string& LocalPath() const { return localPath; }
    /// "/Gamepad1/leftStick/up".
    [[nodiscard]] std::string Path() const;
    [[nodiscard]] ControlType Type() const { return type; }
    [[nodiscard]] const std::vector<std::string>& Usages() const { return usages; }
    /// The character a key types on the present keyboard layout ("#(0)" in a binding path); empty for others.
    [[nodiscard]] const std::string& Character() const { return character; }
    [[nodiscard]] InputDevice& Device() const { return *device; }
    [[nodiscard]] const InputControl* Parent() const { return parent; }
    [[nodiscard]] const std::vector<InputControl*>& Children() const { return children; }

    /// A button or axis value; for vectors their length.
    [[nodiscard]] float ReadFloat() const;
    /// A vector, y up; a button or axis gives (value, 0).
    [[nodiscard]] glm::vec2 ReadVector() const;
    [[nodiscard]] glm::quat ReadQuaternion() const;
    /// How far it is moved from rest, 0 and up.
    [[nodiscard]] float Magnitude() const;
    /// Actuated at or beyond the press point (the default one when `pressPoint` is 0 or less).
    [[nodiscard]] bool IsPressed(float pressPoint = 0.0f) const;

private:
    friend class InputDevice;

    std::string name;
    std::string localPath;
    ControlType type = ControlType::Button;
    Source source = Source::State;
    std::vector<std::string> usages;
    std::string character;
    InputDevice* device = nullptr;
    InputControl* parent = nullptr;
    std::vector<InputControl*> children;
    int slot = -1;  // first value in the device state
    bool deadZone = false;
};

/// The controls of a kind of device, and the base kind it derives from ("SwitchProControllerHID" is a "Gamepad").
/// Devices whose state the game writes itself (custom devices) also describe where each control sits in their
/// state record.
struct InputLayout {
    enum class Shape { Button, Axis, Vector, Stick, DPad, Quaternion, Touch };
    /// Where a control of a custom device sits in its state record, little-endian.
    enum class Field { None, Bit, Int16, Float2 };

    struct ControlEntry {
        std::string name;
        Shape shape = Shape::Button;
        std::vector<std::string> usages;
        std::string character;
        Field field = Field::None;
        size_t offset = 0;  ///< bytes into the record
        int bit = 0;        ///< for `Field::Bit`
    };

    InputLayout() = default;
    explicit InputLayout(std::string layoutName, std::string baseLayout = {}) : name(std::move(layoutName)), base(std::move(baseLayout)) {}

    std::string name;
    std::string base;         ///< the layout this one derives from; empty for none
    std::string displayName;  ///< shown to players and used in device names; the layout's name when empty
    std::vector<ControlEntry> controls;
    uint32_t format = 0;    ///< four-character code of a custom device's state record
    size_t recordSize = 0;  ///< bytes; 0 for devices fed by events

    InputLayout& Button(std::string control, std::vector<std::string> controlUsages = {});
    InputLayout& Axis(std::string control);
    InputLayout& Vector(std::string control);
    InputLayout& Stick(std::string control, std::vector<std::string> controlUsages = {});
    InputLayout& DPad(std::string control);
    InputLayout& Quaternion(std::string control);
    /// One finger slot: a button that is down while touched, with "press", "position" and "delta" below it.
    InputLayout& Touch(std::string control);
    InputLayout& Key(std::string control, std::string typed, std::vector<std::string> controlUsages = {});
    /// A button read from one bit of the record.
    InputLayout& BitButton(std::string control, size_t byteOffset, int bitIndex);
    /// An axis read from a signed 16-bit value, -32767 to 32767 giving -1 to 1.
    InputLayout& Int16Axis(std::string control, size_t byteOffset);
    /// A vector read from two 32-bit floats, x then y.
    InputLayout& Float2Vector(std::string control, size_t byteOffset);
};

/// Builds the four-character code of a state record: "MYDV" has 'M' in the highest byte.
[[nodiscard]] constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) | (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) | static_cast<uint32_t>(static_cast<unsigned char>(d));
}

/// A keyboard, mouse, touchscreen, gamepad, tilt sensor or a device of the game's own. The input system owns it;
/// keep its `Id` rather than a pointer, since a gamepad can be unplugged at any time.
class InputDevice {
public:
    InputDevice(int id, std::string name, const InputLayout& layout, std::vector<std::string> layoutChain, const InputSettings& settings,
                bool native);
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    /// Unique while the device exists; never 0.
    [[nodiscard]] int Id() const { return id; }
    /// Unique among the present devices: "Gamepad", "Gamepad1", ...
    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] const std::string& Layout() const { return layoutChain.front(); }
    [[nodiscard]] const std::string& DisplayName() const { return displayName; }
    /// The maker's name of the hardware, for instance "Xbox Series Controller"; may be empty.
    [[nodiscard]] const std::string& ProductName() const { return productName; }
    void SetProductName(std::string value) { productName = std::move(value); }
    /// False for devices made by software, such as the on-screen controls.
    [[nodiscard]] bool IsNative() const { return native; }
    /// Of this layout or one derived from it.
    [[nodiscard]] bool IsA(std::string_view layout) const;

    /// Sensors start disabled; other devices enabled.
    [[nodiscard]] bool Enabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    /// Every control, parents before their children.
    [[nodiscard]] const std::vector<std::unique_ptr<InputControl>>& Controls() const { return controls; }
    /// By local path ("leftStick/x"), ignoring case; null when the device has none.
    [[nodiscard]] InputControl* FindControl(std::string_view localPath) const;
    [[nodiscard]] bool AnyControlPressed() const;

    /// The state record of a custom device, as last written.
    [[nodiscard]] std::span<const std::byte> Record() const { return record; }
    [[nodiscard]] uint32_t Format() const { return format; }
    /// Replaces the record. The device reads it once a frame; a button pressed and released again before then
    /// still counts as pressed for that frame, and its release arrives a frame later.
    void WriteRecord(std::span<const std::byte> bytes);

    // For the input system and event sources.
    void SetValue(const InputControl& control, float value);
    void SetVector(const InputControl& control, glm::vec2 value);
    void SetQuaternion(const InputControl& control, const glm::quat& value);
    /// What a key types on the present keyboard layout.
    void SetCharacter(InputControl& control, std::string typed);
    /// A vector control's state before its dead zone.
    [[nodiscard]] glm::vec2 RawVector(const InputControl& control) const;
    /// Reads the record into the controls; true when a value changed.
    bool SampleRecord();
    [[nodiscard]] const InputSettings& Settings() const { return *settings; }

private:
    friend class InputControl;

    struct RecordControl {
        InputControl* control;
        InputLayout::Field field;
        size_t offset;
        int bit;
        bool pressedSinceSample = false;
    };

    InputControl& AddControl(std::string controlName, ControlType type, InputControl* parentControl, InputControl::Source source, int slot);
    void Build(const InputLayout::ControlEntry& entry);
    [[nodiscard]] bool RecordBit(const RecordControl& entry) const;

    int id;
    std::string name;
    std::vector<std::string> layoutChain;  // the layout first, then its bases
    std::string displayName;
    std::string productName;
    const InputSettings* settings;
    bool native;
    bool enabled = true;
    std::vector<std::unique_ptr<InputControl>> controls;
    std::vector<float> state;
    std::vector<std::byte> record;
    std::vector<RecordControl> recordControls;
    uint32_t format = 0;
};

}  // namespace Engine
