/*
 * Collects what the on-screen controls report into one process-wide record and passes that record
 * to a virtual device of the input system. A control calls `TryHandleDirect` with its name; the
 * matching field or bit changes, and `Publish` then sends the whole record. `MakePressent` has to
 * run for the current input system first: until then values land in the record but reach no
 * device, and the reset at its end clears them.
 */
#include "input/OnScreenInputDevice.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "engine/core/Global.h"
#include "engine/input/InputSystem.h"

namespace Taviq::Kelvor {

namespace {

struct ButtonBit {
    std::string_view name;
    int word;  // 0 `buttons`, 1 `buttons2`
    // Counted from the lowest bit. No two rows share a word and bit, or pressing one control would
    // press another; the rows fill bits 1 to 31 of word 0 and 1 to 5 of word 1.
    int bit;
};

// In the declaration order of the device's controls.
constexpr std::array<ButtonBit, 36> kButtons{{
    {"Reset", 0, 1},
    {"Ignition", 0, 2},
    {"OpenAllDoors", 0, 3},
    {"OpenDoor1", 0, 4},
    {"OpenDoor2", 0, 5},
    {"OpenDoor3", 0, 6},
    {"OpenDoor4", 0, 7},
    {"IndicatorLeft", 0, 8},
    {"IndicatorRight", 0, 9},
    {"IndicatorOff", 0, 10},
    {"GearUp", 1, 3},
    {"GearDown", 0, 12},
    {"GearP", 0, 13},
    {"GearR", 0, 14},
    {"GearD", 0, 15},
    {"GearN", 0, 16},
    {"Horn", 0, 17},
    {"HazardWarning", 0, 18},
    {"DriverDoor", 0, 19},
    {"DriverWindow", 0, 20},
    {"WindshieldWiper", 0, 21},
    {"WindowBlinds", 0, 22},
    {"Lights", 0, 23},
    {"Radio", 0, 24},
    {"NextCamera", 0, 25},
    {"LastCamera", 0, 26},
    {"CameraFirstPerson", 0, 27},
    {"CameraThirdPerson", 0, 28},
    {"Mirror", 0, 29},
    {"MenuPause", 0, 30},
    {"SpeedLimiter", 0, 31},
    {"Misc", 1, 1},
    {"RadialMenuClose", 1, 2},
    {"EventInteract", 0, 11},
    {"SteerLeft", 1, 4},
    {"SteerRight", 1, 5},
}};

struct DeviceState {
    OnScreenInputDeviceState record;
    // Tells which input system `deviceId` belongs to; the pointer is compared, not followed.
    const Engine::InputSystem* system = nullptr;
    int deviceId = 0;
};

Engine::Global<DeviceState> shared;

Engine::InputLayout Layout() {
    Engine::InputLayout layout{std::string(OnScreenInputDevice::kLayout)};
    layout.displayName = std::string(OnScreenInputDevice::InterfaceId);
    layout.format = OnScreenInputDeviceState::kFormat;
    layout.recordSize = sizeof(OnScreenInputDeviceState);
    for (const ButtonBit& button : kButtons) {
        // Offsets come from the struct, so moving a field moves its control too: `buttons` is at
        // byte 0, `buttons2` at 4, the pedals at 8 and 10, the vectors at 12, 20 and 28.
        layout.BitButton(std::string(button.name),
                         button.word == 0 ? offsetof(OnScreenInputDeviceState, buttons) : offsetof(OnScreenInputDeviceState, buttons2),
                         button.bit);
    }
    layout.Int16Axis("Accelerate", offsetof(OnScreenInputDeviceState, Accelerate));
    layout.Int16Axis("Break", offsetof(OnScreenInputDeviceState, Break));
    layout.Float2Vector("Steer", offsetof(OnScreenInputDeviceState, Steer));
    layout.Float2Vector("Look", offsetof(OnScreenInputDeviceState, Look));
    layout.Float2Vector("LookRelative", offsetof(OnScreenInputDeviceState, LookRelative));
    return layout;
}

// Hands the record to the device; it samples it in the next input update.
void Publish() {
    if (Engine::InputDevice* device = OnScreenInputDevice::DeviceInstance()) {
        device->WriteRecord(std::as_bytes(std::span(&shared->record, 1)));
    }
}

}  // namespace

void OnScreenInputDevice::MakePressent() {
    // A repeated call changes nothing while the device is there, so controls held at that moment
    // stay held.
    if (DeviceInstance() != nullptr) {
        return;
    }
    Engine::InputSystem& input = Engine::InputSystem::Current();
    // The device is created by layout name, so the layout has to be registered before
    // `AddCustomDevice`.
    if (input.FindLayout(kLayout) == nullptr) {
        input.RegisterLayout(Layout());
    }
    Engine::InputDevice* found = nullptr;
    for (Engine::InputDevice* device : input.Devices()) {
        // Only a device of our own layout can carry our record; another "OnScreen" device is left alone.
        if (device->Layout() == kLayout && device->Format() == OnScreenInputDeviceState::kFormat) {
            found = device;
            break;
        }
    }
    if (found == nullptr) {
        found = &input.AddCustomDevice(kLayout);
    }
    // Both are set before `ResetState`, because `Publish` finds the device through them.
    shared->system = &input;
    shared->deviceId = found->Id();
    ResetState();
}

Engine::InputDevice* OnScreenInputDevice::DeviceInstance() {
    if (!Engine::InputSystem::HasCurrent()) {
        return nullptr;
    }
    Engine::InputSystem& input = Engine::InputSystem::Current();
    // While the current system is not the remembered one, this answers null rather than look up an
    // id that belongs elsewhere.
    return shared->system == &input ? input.FindDevice(shared->deviceId) : nullptr;
}

const OnScreenInputDeviceState& OnScreenInputDevice::GlobalState() { return shared->record; }

void OnScreenInputDevice::ResetState() {
    shared->record.Reset();
    Publish();
}

bool OnScreenInputDevice::TryHandleDirect(std::string_view name, bool pressed) {
    for (const ButtonBit& button : kButtons) {
        if (button.name == name) {
            // "Horn" has word 0 and bit 17, so its mask is 0x20000: a press sets that bit, a
            // release clears it, and the other buttons keep theirs.
            uint32_t& word = button.word == 0 ? shared->record.buttons : shared->record.buttons2;
            const uint32_t mask = 1u << button.bit;
            word = pressed ? (word | mask) : (word & ~mask);
            Publish();
            return true;
        }
    }
    return false;
}

bool OnScreenInputDevice::TryHandleDirect(std::string_view name, int16_t value) {
    if (name == "Accelerate" || name == "Break") {
        (name == "Accelerate" ? shared->record.Accelerate : shared->record.Break) = value;
        Publish();
        return true;
    }
    // The comparison yields a bool, so this picks the button overload instead of calling itself; 2
    // presses, while 1, 0 and negative values release.
    return TryHandleDirect(name, value > 1);
}

bool OnScreenInputDevice::TryHandleDirect(std::string_view name, float x, float y) {
    float* target = name == "Steer"          ? shared->record.Steer
                    : name == "Look"         ? shared->record.Look
                    : name == "LookRelative" ? shared->record.LookRelative
                                             : nullptr;
    if (target == nullptr) {
        return false;
    }
    target[0] = x;
    target[1] = y;
    Publish();
    return true;
}

}  // namespace Taviq::Kelvor
