/*
 * Turns a device layout into a set of controls over one flat array of floats, and reads them back
 * as buttons, axes, vectors or rotations. Build gives the layout's entries their slots in `state`;
 * derived controls, such as a stick's directions or a d-pad's vector, store nothing and work out
 * their value from parent or children when read. Values come in through the Set methods or, for
 * devices with a state record, through WriteRecord, which keeps the bytes, and then SampleRecord,
 * which decodes them into the same slots. Until SampleRecord runs, the controls still show the old
 * values.
 */
#include "engine/input/InputDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

namespace Engine {
namespace {

// Strings of different length are never equal. The casts are needed because std::tolower is
// undefined for the negative values a plain char can hold.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// Rescales the length and keeps the direction, so a stick leaves the dead zone at 0 instead of
// jumping to its raw deflection. With the default limits 0.125 and 0.925, a raw (0.525, 0) gives
// (0.525 - 0.125) / 0.8 = 0.5, and anything from 0.925 up gives length 1.
glm::vec2 ApplyDeadZone(glm::vec2 value, const InputSettings& settings) {
    float length = glm::length(value);
    if (length <= settings.stickDeadZoneMin || length == 0.0f) {
        return {0.0f, 0.0f};
    }
    // Equal or swapped limits would give a span of 0 or less; the floor of 1e-6 turns them into a
    // sharp step from 0 to 1 instead.
    float span = std::max(settings.stickDeadZoneMax - settings.stickDeadZoneMin, 1e-6f);
    float scaled = std::min((length - settings.stickDeadZoneMin) / span, 1.0f);
    return value * (scaled / length);
}

}  // namespace

// --- Controls -------------------------------------------------------------------------------------------------

std::string InputControl::Path() const { return "/" + device->Name() + "/" + localPath; }

// Derived controls recurse into their parent, a d-pad into its children; this ends because the
// controls at the bottom read `state`. A raw stick at (0, -0.8) becomes (0, -0.84375) under the
// default dead zone, so `down` reads 0.84375 and `up` reads 0.
glm::vec2 InputControl::ReadVector() const {
    const auto& state = device->state;
    switch (source) {
        case Source::State:
            if (type == ControlType::Vector2) {
                glm::vec2 raw{state[slot], state[slot + 1]};
                return deadZone ? ApplyDeadZone(raw, device->Settings()) : raw;
            }
            if (type == ControlType::Quaternion) {
                return {0.0f, 0.0f};
            }
            return {state[slot], 0.0f};
        case Source::DPad: {
            // Children are up, down, left, right, in that order.
            float up = children[0]->ReadFloat();
            float down = children[1]->ReadFloat();
            float left = children[2]->ReadFloat();
            float right = children[3]->ReadFloat();
            // Opposite directions cancel, and the result is not normalised: up and right together
            // give (1, 1), with a length of about 1.41.
            return {right - left, up - down};
        }
        case Source::ParentX:
            return {parent->ReadVector().x, 0.0f};
        case Source::ParentY:
            return {parent->ReadVector().y, 0.0f};
        case Source::ParentUp:
            return {std::max(parent->ReadVector().y, 0.0f), 0.0f};
        case Source::ParentDown:
            return {std::max(-parent->ReadVector().y, 0.0f), 0.0f};
        case Source::ParentLeft:
            return {std::max(-parent->ReadVector().x, 0.0f), 0.0f};
        case Source::ParentRight:
            return {std::max(parent->ReadVector().x, 0.0f), 0.0f};
    }
    return {0.0f, 0.0f};
}

float InputControl::ReadFloat() const {
    glm::vec2 value = ReadVector();
    return type == ControlType::Vector2 ? glm::length(value) : value.x;
}

glm::quat InputControl::ReadQuaternion() const {
    if (type != ControlType::Quaternion) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const auto& state = device->state;
    // The state holds x, y, z, w, while the glm constructor takes w first.
    return glm::quat(state[slot + 3], state[slot], state[slot + 1], state[slot + 2]);
}

// Drops the sign, so an axis at -0.7 passes a press point of 0.5 just as 0.7 does. A rotation
// gives 0 and so never meets a press point above 0.
float InputControl::Magnitude() const {
    if (type == ControlType::Quaternion) {
        return 0.0f;
    }
    return type == ControlType::Vector2 ? glm::length(ReadVector()) : std::abs(ReadVector().x);
}

bool InputControl::IsPressed(float pressPoint) const {
    float point = pressPoint > 0.0f ? pressPoint : device->Settings().pressPoint;
    return Magnitude() >= point;
}

// --- Layouts --------------------------------------------------------------------------------------------------

namespace {

// The returned reference points into `controls` and holds only until the next entry is added,
// which may move the vector's storage; the builder methods finish with it before they return.
InputLayout::ControlEntry& Add(InputLayout& layout, std::string name, InputLayout::Shape shape) {
    InputLayout::ControlEntry entry;
    entry.name = std::move(name);
    entry.shape = shape;
    layout.controls.push_back(std::move(entry));
    return layout.controls.back();
}

}  // namespace

InputLayout& InputLayout::Button(std::string control, std::vector<std::string> controlUsages) {
    Add(*this, std::move(control), Shape::Button).usages = std::move(controlUsages);
    return *this;
}
InputLayout& InputLayout::Axis(std::string control) {
    Add(*this, std::move(control), Shape::Axis);
    return *this;
}
InputLayout& InputLayout::Vector(std::string control) {
    Add(*this, std::move(control), Shape::Vector);
    return *this;
}
InputLayout& InputLayout::Stick(std::string control, std::vector<std::string> controlUsages) {
    Add(*this, std::move(control), Shape::Stick).usages = std::move(controlUsages);
    return *this;
}
InputLayout& InputLayout::DPad(std::string control) {
    Add(*this, std::move(control), Shape::DPad);
    return *this;
}
InputLayout& InputLayout::Quaternion(std::string control) {
    Add(*this, std::move(control), Shape::Quaternion);
    return *this;
}
InputLayout& InputLayout::Touch(std::string control) {
    Add(*this, std::move(control), Shape::Touch);
    return *this;
}
InputLayout& InputLayout::Key(std::string control, std::string typed, std::vector<std::string> controlUsages) {
    auto& entry = Add(*this, std::move(control), Shape::Button);
    entry.character = std::move(typed);
    entry.usages = std::move(controlUsages);
    return *this;
}
InputLayout& InputLayout::BitButton(std::string control, size_t byteOffset, int bitIndex) {
    auto& entry = Add(*this, std::move(control), Shape::Button);
    entry.field = Field::Bit;
    entry.offset = byteOffset;
    entry.bit = bitIndex;
    return *this;
}
InputLayout& InputLayout::Int16Axis(std::string control, size_t byteOffset) {
    auto& entry = Add(*this, std::move(control), Shape::Axis);
    entry.field = Field::Int16;
    entry.offset = byteOffset;
    return *this;
}
InputLayout& InputLayout::Float2Vector(std::string control, size_t byteOffset) {
    auto& entry = Add(*this, std::move(control), Shape::Vector);
    entry.field = Field::Float2;
    entry.offset = byteOffset;
    return *this;
}

// --- Devices --------------------------------------------------------------------------------------------------

InputDevice::InputDevice(int id, std::string name, const InputLayout& layout, std::vector<std::string> layoutChain,
                         const InputSettings& settings, bool native)
    : id(id),
      name(std::move(name)),
      layoutChain(std::move(layoutChain)),
      displayName(layout.displayName.empty() ? layout.name : layout.displayName),
      settings(&settings),
      native(native),
      record(layout.recordSize),
      format(layout.format) {
    // Only this layout's own entries are built: a base layout adds its name to the chain but no
    // controls.
    for (const auto& entry : layout.controls) {
        Build(entry);
    }
}

bool InputDevice::IsA(std::string_view layout) const {
    return std::ranges::any_of(layoutChain, [&](const std::string& l) { return EqualNoCase(l, layout); });
}

InputControl& InputDevice::AddControl(std::string controlName, ControlType type, InputControl* parentControl, InputControl::Source source,
                                      int slot) {
    auto control = std::make_unique<InputControl>();
    control->localPath = parentControl ? parentControl->localPath + "/" + controlName : controlName;
    control->name = std::move(controlName);
    control->type = type;
    control->source = source;
    control->device = this;
    control->parent = parentControl;
    control->slot = slot;
    if (parentControl) {
        parentControl->children.push_back(control.get());
    }
    controls.push_back(std::move(control));
    return *controls.back();
}

void InputDevice::Build(const InputLayout::ControlEntry& entry) {
    using Shape = InputLayout::Shape;
    using Source = InputControl::Source;
    // Reserves `count` zeroed floats at the end of `state` and returns the index of the first. It
    // is an index, not a pointer, because a later resize may move the array.
    auto next = [this](int count) {
        int slot = static_cast<int>(state.size());
        state.resize(state.size() + count, 0.0f);
        return slot;
    };
    InputControl* top = nullptr;
    switch (entry.shape) {
        case Shape::Button:
            top = &AddControl(entry.name, ControlType::Button, nullptr, Source::State, next(1));
            break;
        case Shape::Axis:
            top = &AddControl(entry.name, ControlType::Axis, nullptr, Source::State, next(1));
            break;
        case Shape::Vector:
        case Shape::Stick: {
            top = &AddControl(entry.name, ControlType::Vector2, nullptr, Source::State, next(2));
            top->deadZone = entry.shape == Shape::Stick;
            // Slot -1 marks a control with no storage: writes to it are ignored, and it is read
            // through its parent.
            AddControl("x", ControlType::Axis, top, Source::ParentX, -1);
            AddControl("y", ControlType::Axis, top, Source::ParentY, -1);
            if (entry.shape == Shape::Stick) {
                AddControl("up", ControlType::Button, top, Source::ParentUp, -1);
                AddControl("down", ControlType::Button, top, Source::ParentDown, -1);
                AddControl("left", ControlType::Button, top, Source::ParentLeft, -1);
                AddControl("right", ControlType::Button, top, Source::ParentRight, -1);
            }
            break;
        }
        case Shape::DPad:
            top = &AddControl(entry.name, ControlType::Vector2, nullptr, Source::DPad, -1);
            // These four have to be the first children, in this order, because ReadVector picks
            // them by index 0 to 3.
            for (const char* direction : {"up", "down", "left", "right"}) {
                AddControl(direction, ControlType::Button, top, Source::State, next(1));
            }
            AddControl("x", ControlType::Axis, top, Source::ParentX, -1);
            AddControl("y", ControlType::Axis, top, Source::ParentY, -1);
            break;
        case Shape::Quaternion:
            top = &AddControl(entry.name, ControlType::Quaternion, nullptr, Source::State, next(4));
            // Fresh slots are 0; w = 1 makes the rotation at rest the identity.
            state[top->slot + 3] = 1.0f;
            break;
        case Shape::Touch: {
            // The touch and its `press` child share one slot, so a write to either shows in both.
            // Each touch takes five floats: on a device of touches alone, the second has its press
            // in slot 5, its position in 6 and 7 and its delta in 8 and 9.
            int press = next(1);
            top = &AddControl(entry.name, ControlType::Button, nullptr, Source::State, press);
            AddControl("press", ControlType::Button, top, Source::State, press);
            AddControl("position", ControlType::Vector2, top, Source::State, next(2));
            AddControl("delta", ControlType::Vector2, top, Source::State, next(2));
            break;
        }
    }
    top->usages = entry.usages;
    top->character = entry.character;
    if (entry.field != InputLayout::Field::None) {
        recordControls.push_back({top, entry.field, entry.offset, entry.bit});
    }
}

InputControl* InputDevice::FindControl(std::string_view localPath) const {
    for (const auto& control : controls) {
        if (EqualNoCase(control->localPath, localPath)) {
            return control.get();
        }
    }
    return nullptr;
}

bool InputDevice::AnyControlPressed() const {
    // Positions and deltas are no presses.
    return std::ranges::any_of(controls, [](const auto& control) {
        bool pressable = control->Type() == ControlType::Button || control->Type() == ControlType::Axis;
        return pressable && control->IsPressed();
    });
}

// Only controls with storage of their own can be written: a value for `leftStick/up` is dropped
// silently, since it is worked out from the stick. A d-pad is fed through its four buttons for the
// same reason.
void InputDevice::SetValue(const InputControl& control, float value) {
    if (control.source == InputControl::Source::State && control.slot >= 0) {
        state[control.slot] = value;
    }
}

void InputDevice::SetVector(const InputControl& control, glm::vec2 value) {
    if (control.source == InputControl::Source::State && control.type == ControlType::Vector2) {
        state[control.slot] = value.x;
        state[control.slot + 1] = value.y;
    }
}

void InputDevice::SetQuaternion(const InputControl& control, const glm::quat& value) {
    if (control.type == ControlType::Quaternion) {
        state[control.slot] = value.x;
        state[control.slot + 1] = value.y;
        state[control.slot + 2] = value.z;
        state[control.slot + 3] = value.w;
    }
}

void InputDevice::SetCharacter(InputControl& control, std::string typed) { control.character = std::move(typed); }

glm::vec2 InputDevice::RawVector(const InputControl& control) const {
    if (control.source != InputControl::Source::State || control.type != ControlType::Vector2) {
        return control.ReadVector();
    }
    return {state[control.slot], state[control.slot + 1]};
}

bool InputDevice::RecordBit(const RecordControl& entry) const {
    // All four bytes of the word have to lie in the record, so a bit near its end needs an earlier
    // offset. In an 8-byte little-endian record, bit 3 of the last byte is offset 4, bit 27; with
    // offset 7 the button would always read as released.
    if (entry.offset + 4 > record.size()) {
        return false;
    }
    uint32_t word = 0;
    std::memcpy(&word, record.data() + entry.offset, sizeof word);
    return ((word >> entry.bit) & 1u) != 0;
}

void InputDevice::WriteRecord(std::span<const std::byte> bytes) {
    // A short input overwrites just the first bytes and leaves the rest as they were; a long one
    // is cut to the record's size.
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    for (auto& entry : recordControls) {
        // Remembers a press until the next sample. If one write sets the bit and another clears it
        // before SampleRecord runs, that sample still gives 1 and the one after it gives 0.
        if (entry.field == InputLayout::Field::Bit && RecordBit(entry)) {
            entry.pressedSinceSample = true;
        }
    }
}

// Fields are read by memcpy, since an offset need not be aligned. A 16-bit or float field that
// would run past the end of the record leaves its control as it was.
bool InputDevice::SampleRecord() {
    bool changed = false;
    auto store = [&](int slot, float value) {
        if (state[slot] != value) {
            state[slot] = value;
            changed = true;
        }
    };
    for (auto& entry : recordControls) {
        const InputControl& control = *entry.control;
        switch (entry.field) {
            case InputLayout::Field::Bit:
                // A press that came and went since the last sample still shows for one frame.
                store(control.slot, RecordBit(entry) || entry.pressedSinceSample ? 1.0f : 0.0f);
                entry.pressedSinceSample = false;
                break;
            case InputLayout::Field::Int16:
                if (entry.offset + 2 <= record.size()) {
                    int16_t raw = 0;
                    std::memcpy(&raw, record.data() + entry.offset, sizeof raw);
                    // -32768 divided by 32767 is a little below -1; the clamp brings it back to
                    // -1.
                    store(control.slot, std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f));
                }
                break;
            case InputLayout::Field::Float2:
                if (entry.offset + 8 <= record.size()) {
                    float xy[2];
                    std::memcpy(xy, record.data() + entry.offset, sizeof xy);
                    // A NaN never equals itself, so storing one would also report a change at each
                    // sample.
                    store(control.slot, std::isfinite(xy[0]) ? xy[0] : 0.0f);
                    store(control.slot + 1, std::isfinite(xy[1]) ? xy[1] : 0.0f);
                }
                break;
            case InputLayout::Field::None:
                break;
        }
    }
    return changed;
}

}  // namespace Engine
