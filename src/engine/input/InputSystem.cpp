/*
 * Runs the input of each frame: it applies queued events to the keyboard, mouse, touchscreen, pads
 * and tilt sensor and has the registered actions evaluated against the new values. Update sets the
 * order: BeginFrame clears per-frame movement, custom devices sample their records, actions with a
 * due first check run, and then the queued events are applied one by one. Overloads of Apply that
 * write a control do so before the actions are evaluated. The left mouse button and real touches
 * meet in Touch, so both drive the same finger slots. Devices enter through AddDevice and leave
 * through RemoveDevice.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace Engine {
namespace {

InputSystem* current = nullptr;

/// Values from outside may be anything; the devices hold finite numbers only.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }
glm::vec2 Finite(glm::vec2 value) { return {Finite(value.x), Finite(value.y)}; }

// The second argument of Key is the character the key types at first. Numpad digits carry none, so
// in this layout `digit5` alone types "5".
InputLayout KeyboardLayout() {
    InputLayout layout("Keyboard");
    layout.Button("anyKey");
    for (char c = 'a'; c <= 'z'; ++c) {
        layout.Key(std::string(1, c), std::string(1, c));
    }
    for (char c = '0'; c <= '9'; ++c) {
        layout.Key(std::string("digit") + c, std::string(1, c));
    }
    for (int i = 1; i <= 12; ++i) {
        layout.Key(fmt::format("f{}", i), "");
    }
    layout.Key("space", " ")
        .Key("enter", "", {"Submit"})
        .Key("escape", "", {"Cancel"})
        .Key("tab", "")
        .Key("backspace", "")
        .Key("leftArrow", "")
        .Key("rightArrow", "")
        .Key("upArrow", "")
        .Key("downArrow", "")
        .Key("home", "")
        .Key("end", "")
        .Key("delete", "")
        .Key("insert", "")
        .Key("pageUp", "")
        .Key("pageDown", "")
        .Key("leftShift", "")
        .Key("rightShift", "")
        .Key("leftCtrl", "")
        .Key("rightCtrl", "")
        .Key("leftAlt", "")
        .Key("rightAlt", "")
        .Key("minus", "-")
        .Key("equals", "=")
        .Key("comma", ",")
        .Key("period", ".")
        .Key("slash", "/")
        .Key("backslash", "\\")
        .Key("semicolon", ";")
        .Key("quote", "'")
        .Key("leftBracket", "[")
        .Key("rightBracket", "]")
        .Key("backquote", "`");
    for (char c = '0'; c <= '9'; ++c) {
        layout.Key(std::string("numpad") + c, "");
    }
    layout.Key("numpadEnter", "");
    return layout;
}

InputLayout MouseLayout() {
    InputLayout layout("Mouse");
    layout.Vector("position").Vector("delta").Vector("scroll").Button("leftButton").Button("rightButton").Button("middleButton");
    return layout;
}

InputLayout TouchscreenLayout() {
    InputLayout layout("Touchscreen");
    for (int i = 0; i < InputSystem::kTouchSlots; ++i) {
        // WriteFinger builds the same names from a finger's slot and uses the controls without a
        // null check, so the two formats have to agree.
        layout.Touch(fmt::format("touch{}", i));
    }
    return layout;
}

InputLayout GamepadLayout() {
    InputLayout layout("Gamepad");
    layout.Button("buttonSouth", {"Submit"})
        .Button("buttonEast", {"Cancel"})
        .Button("buttonWest")
        .Button("buttonNorth")
        .Button("leftShoulder")
        .Button("rightShoulder")
        .Axis("leftTrigger")
        .Axis("rightTrigger")
        .Button("start")
        .Button("select")
        .Button("leftStickPress")
        .Button("rightStickPress")
        .Stick("leftStick")
        .Stick("rightStick")
        .DPad("dpad");
    return layout;
}

}  // namespace

glm::quat TiltAbout(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

// Systems nest: each new one becomes the current one and remembers the one before, which the
// destructor puts back. They therefore have to be destroyed in reverse order of creation, or
// `current` ends up pointing at the wrong one.
InputSystem::InputSystem() : previous(current) {
    current = this;
    RegisterLayout(KeyboardLayout());
    RegisterLayout(MouseLayout());
    RegisterLayout(GamepadLayout());
    for (const char* derived : {"AndroidGamepad", "AndroidGamepadXboxController", "iOSGameController", "NPad", "SwitchProControllerHID"}) {
        // Copies the full gamepad layout, because a device builds only its own layout's controls
        // and takes nothing but the name from `base`. The shared display name makes such pads
        // appear as "Gamepad", "Gamepad1" and so on.
        InputLayout layout = GamepadLayout();
        layout.name = derived;
        layout.base = "Gamepad";
        layout.displayName = "Gamepad";
        RegisterLayout(std::move(layout));
    }
    RegisterLayout(InputLayout("Joystick").Stick("stick").Button("trigger"));
    RegisterLayout(InputLayout("AttitudeSensor").Quaternion("attitude"));
    RegisterLayout(TouchscreenLayout());

    // RemoveDevice refuses these three, so the pointers are used elsewhere without a null check.
    // Their layouts have to be registered first, as the results of FindLayout are dereferenced at
    // once.
    keyboard = &AddDevice(*FindLayout("Keyboard"), true);
    mouse = &AddDevice(*FindLayout("Mouse"), true);
    touchscreen = &AddDevice(*FindLayout("Touchscreen"), true);
}

InputSystem::~InputSystem() {
    *alive = false;
    for (InputAction* action : std::vector(actions)) {
        action->Disable();
    }
    current = previous;
}

InputSystem& InputSystem::Current() {
    if (current == nullptr) {
        throw std::logic_error("there is no input system");
    }
    return *current;
}

bool InputSystem::HasCurrent() { return current != nullptr; }

// The callback keeps its own copy of `alive`, whose flag the destructor sets to false; if the
// world runs it after that, it returns without touching this object.
int InputSystem::Attach(World& world) {
    return world.AddSystem(FramePhase::Devices, "input", [this, flag = alive] {
        if (*flag) {
            Update();
        }
    });
}

// Registering a name again replaces the layout. Devices that already exist keep their controls, as
// they copied what they needed when built.
void InputSystem::RegisterLayout(InputLayout layout) {
    std::string name = layout.name;
    layouts.insert_or_assign(std::move(name), std::move(layout));
}

const InputLayout* InputSystem::FindLayout(std::string_view name) const {
    auto it = layouts.find(name);
    return it == layouts.end() ? nullptr : &it->second;
}

std::vector<InputDevice*> InputSystem::Devices() const {
    std::vector<InputDevice*> list;
    list.reserve(devices.size());
    for (const auto& device : devices) {
        list.push_back(device.get());
    }
    return list;
}

InputDevice* InputSystem::FindDevice(int id) const {
    auto it = std::ranges::find_if(devices, [id](const auto& d) { return d->Id() == id; });
    return it == devices.end() ? nullptr : it->get();
}

// A negative number means the first gamepad in the order of adding, software-made ones included; 0
// and up looks only among the pads plugged in by events.
InputDevice* InputSystem::Gamepad(int pad) const {
    if (pad < 0) {
        for (const auto& device : devices) {
            if (device->IsA("Gamepad")) {
                return device.get();
            }
        }
        return nullptr;
    }
    auto it = pads.find(pad);
    return it == pads.end() ? nullptr : FindDevice(it->second);
}

InputDevice& InputSystem::AddDevice(const InputLayout& layout, bool native) {
    std::vector<std::string> chain;
    // Follows the bases by name: `NPad` gives the chain NPad, Gamepad, which is what IsA searches.
    // An unregistered base ends the chain without an error.
    for (const InputLayout* at = &layout; at != nullptr; at = at->base.empty() ? nullptr : FindLayout(at->base)) {
        if (std::ranges::find(chain, at->name) != chain.end()) {
            break;  // a loop of bases
        }
        chain.push_back(at->name);
    }
    // Names are unique among present devices: "Gamepad", then "Gamepad1", ...
    std::string base = layout.displayName.empty() ? layout.name : layout.displayName;
    std::string name = base;
    for (int n = 1; std::ranges::any_of(devices, [&](const auto& d) { return d->Name() == name; }); ++n) {
        name = fmt::format("{}{}", base, n);
    }
    auto device = std::make_unique<InputDevice>(nextDeviceId++, name, layout, std::move(chain), settings, native);
    InputDevice& added = *device;
    devices.push_back(std::move(device));
    // Raised on each add and remove, so a changed value means the set of devices has changed.
    ++generation;
    return added;
}

InputDevice& InputSystem::AddCustomDevice(std::string_view layoutName) {
    const InputLayout* layout = FindLayout(layoutName);
    if (!layout) {
        throw std::invalid_argument(fmt::format("no input layout is called '{}'", layoutName));
    }
    InputDevice& device = AddDevice(*layout, false);
    CallLogged("device listener", [&] { onDeviceChange.Raise(device, true); });
    Changed(&device, false);
    return device;
}

// Ignores unknown ids and the three built-in devices. Listeners are told while the device is still
// in the list and can be read.
void InputSystem::RemoveDevice(int id) {
    auto it = std::ranges::find_if(devices, [id](const auto& d) { return d->Id() == id; });
    if (it == devices.end() || it->get() == keyboard || it->get() == mouse || it->get() == touchscreen) {
        return;
    }
    InputDevice* device = it->get();
    CallLogged("device listener", [&] { onDeviceChange.Raise(*device, false); });
    // Pull it out of the list first, so the actions re-read without it and cancel what it held. A listener may have
    // added a device meanwhile: find it again rather than trust the old place.
    auto at = std::ranges::find_if(devices, [device](const auto& d) { return d.get() == device; });
    // Keeps the device alive until the function returns, so a control that an action still points
    // to stays valid while EvaluateActions runs.
    auto owned = std::move(*at);
    devices.erase(at);
    ++generation;
    if (device == tiltSensor) {
        tiltSensor = nullptr;
    }
    std::erase_if(pads, [id](const auto& entry) { return entry.second == id; });
    EvaluateActions(nullptr);
}

// --- The update -----------------------------------------------------------------------------------------------

void InputSystem::Queue(DeviceEvent event) { queue.push_back(std::move(event)); }

void InputSystem::Update() {
    BeginFrame();
    // A custom device reports its record every frame, changed or not, as the devices that send state do.
    for (const auto& device : Devices()) {
        if (device->Format() != 0) {
            if (device->SampleRecord()) {
                EvaluateActions(device);
            }
            CallLogged("device event listener", [&] { onDeviceEvent.Raise(*device); });
        }
    }
    for (InputAction* action : std::vector(actions)) {
        if (action->initialCheckDue && std::ranges::find(actions, action) != actions.end()) {
            action->Evaluate();
        }
    }
    // Events queued by callbacks wait for the next update.
    auto batch = std::move(queue);
    // A moved-from container is valid but need not be empty, so it is cleared explicitly.
    queue.clear();
    for (const auto& event : batch) {
        CallLogged("device event", [&] { Apply(event); });
    }
}

void InputSystem::BeginFrame() {
    // Movement is counted per frame.
    bool mouseMoved = mouse->FindControl("delta")->Magnitude() > 0.0f || mouse->FindControl("scroll")->Magnitude() > 0.0f;
    mouse->SetVector(*mouse->FindControl("delta"), {0.0f, 0.0f});
    mouse->SetVector(*mouse->FindControl("scroll"), {0.0f, 0.0f});
    // Actions are evaluated only when there was movement to clear, and no device event is raised
    // for the reset.
    if (mouseMoved) {
        Changed(mouse, false);
    }
    bool touched = false;
    // An ended finger stays in the list, and keeps its slot, until the update after the one in
    // which it ended.
    std::erase_if(fingers, [](const Finger& f) { return f.phase == TouchPhase::Ended; });
    for (Finger& finger : fingers) {
        if (finger.phase != TouchPhase::Stationary || finger.delta != glm::vec2(0.0f)) {
            touched = true;
        }
        finger.phase = TouchPhase::Stationary;
        finger.delta = {0.0f, 0.0f};
        WriteFinger(finger, true);
    }
    if (touched) {
        Changed(touchscreen, false);
    }
}

void InputSystem::Changed(InputDevice* device, bool raiseEvent) {
    EvaluateActions(device);
    if (raiseEvent && device) {
        CallLogged("device event listener", [&] { onDeviceEvent.Raise(*device); });
    }
}

// With null, every action still in the list is evaluated; otherwise those that use the device or
// have an `activeControl`. Resolve runs first in either case. The loop goes over a copy, so
// callbacks may change the live list meanwhile.
void InputSystem::EvaluateActions(const InputDevice* device) {
    for (InputAction* action : std::vector(actions)) {
        if (std::ranges::find(actions, action) == actions.end()) {
            continue;  // disabled by an earlier callback
        }
        action->Resolve(*this);
        if (device == nullptr || action->UsesDevice(*device) || action->activeControl) {
            action->Evaluate();
        }
    }
}

void InputSystem::RegisterAction(InputAction& action) {
    if (std::ranges::find(actions, &action) == actions.end()) {
        actions.push_back(&action);
    }
}

void InputSystem::UnregisterAction(InputAction& action) { std::erase(actions, &action); }

// --- Events ---------------------------------------------------------------------------------------------------

void InputSystem::Apply(const DeviceEvent& event) {
    // The lambda picks the overload for the event's type. A new type in the variant needs its own
    // overload, or it would convert back to DeviceEvent and call this method without end.
    std::visit([this](const auto& e) { Apply(e); }, event);
}

void InputSystem::Apply(const KeyEvent& event) {
    InputControl* key = keyboard->FindControl(event.key);
    if (!key || key->Name() == "anyKey") {
        Log::Warning("no key is called '{}'", event.key);
        return;
    }
    keyboard->SetValue(*key, event.down ? 1.0f : 0.0f);
    // `anyKey` follows from the other keys and leaves itself out; counted in, it would hold itself
    // at 1 once set.
    bool any = std::ranges::any_of(keyboard->Controls(), [](const auto& c) { return c->Name() != "anyKey" && c->ReadFloat() > 0.0f; });
    keyboard->SetValue(*keyboard->FindControl("anyKey"), any ? 1.0f : 0.0f);
    Changed(keyboard);
    // Passes the control's name, not the event's: the lookup ignores case, so "SPACE" reaches
    // listeners as "space".
    CallLogged("key listener", [&] { onKey.Raise(std::string_view(key->Name()), event.down); });
}

void InputSystem::Apply(const TextEvent& event) {
    CallLogged("text listener", [&] { onText.Raise(std::string_view(event.text)); });
}

void InputSystem::Apply(const MouseMoveEvent& event) {
    const InputControl& delta = *mouse->FindControl("delta");
    // Scaled to a screen of the reference height, so looking round feels the same in every window.
    float scale = screenSize.y > 0.0f ? settings.mouseReferenceHeight / screenSize.y : 1.0f;
    glm::vec2 position = Finite(event.position);
    // Adds up, since several moves can arrive in one frame. With a screen 540 high and the default
    // reference of 1080 the scale is 2, so a move of 10 counts as 20; the position stays unscaled.
    mouse->SetVector(delta, delta.ReadVector() + Finite(event.delta) * scale);
    mouse->SetVector(*mouse->FindControl("position"), position);
    if (auto it = std::ranges::find_if(fingers, [](const Finger& f) { return f.fromMouse; }); it != fingers.end()) {
        Touch(kMouseFinger, TouchPhase::Moved, position, true);
    }
    Changed(mouse);
}

void InputSystem::Apply(const MouseButtonEvent& event) {
    InputControl* button = mouse->FindControl(event.button);
    if (!button || button->Type() != ControlType::Button) {
        Log::Warning("no mouse button is called '{}'", event.button);
        return;
    }
    mouse->SetValue(*button, event.down ? 1.0f : 0.0f);
    Changed(mouse);
    if (button->Name() == "leftButton") {
        glm::vec2 position = mouse->FindControl("position")->ReadVector();
        Touch(kMouseFinger, event.down ? TouchPhase::Began : TouchPhase::Ended, position, true);
    }
}

void InputSystem::Apply(const MouseWheelEvent& event) {
    const InputControl& scroll = *mouse->FindControl("scroll");
    mouse->SetVector(scroll, scroll.ReadVector() + Finite(event.scroll));
    Changed(mouse);
}

void InputSystem::Apply(const TouchEvent& event) { Touch(event.finger, event.phase, Finite(event.position), false); }

void InputSystem::Touch(int64_t id, TouchPhase phase, glm::vec2 position, bool fromMouse) {
    // Skips ended fingers, so an id can begin again in the same batch. A finger that taps twice
    // within one update, with no others down, holds slot 0 for the first tap and gets slot 1 for
    // the second.
    auto it = std::ranges::find_if(fingers, [id](const Finger& f) { return f.id == id && f.phase != TouchPhase::Ended; });
    if (phase == TouchPhase::Began) {
        if (it != fingers.end()) {
            phase = TouchPhase::Moved;  // a finger that is already down
        } else {
            std::vector<bool> used(kTouchSlots, false);
            for (const Finger& f : fingers) {
                used[f.slot] = true;
            }
            auto slot = std::ranges::find(used, false);
            if (slot == used.end()) {
                return;  // more fingers than slots
            }
            fingers.push_back({id, static_cast<int>(slot - used.begin()), TouchPhase::Began, position, position, {0.0f, 0.0f}, fromMouse});
            WriteFinger(fingers.back(), true);
            Finger began = fingers.back();
            Changed(touchscreen);
            CallLogged("finger listener", [&] { onFinger.Raise(began); });
            return;
        }
    }
    if (it == fingers.end()) {
        return;  // a move or end of a finger that never began
    }
    // Deltas add up over a frame: moves from 10 to 14 and then to 17 give 7.
    it->delta += position - it->position;
    it->position = position;
    it->phase = phase == TouchPhase::Ended ? TouchPhase::Ended : TouchPhase::Moved;
    WriteFinger(*it, it->phase != TouchPhase::Ended);
    Finger changed = *it;
    Changed(touchscreen);
    CallLogged("finger listener", [&] { onFinger.Raise(changed); });
}

void InputSystem::WriteFinger(const Finger& finger, bool down) {
    std::string touch = fmt::format("touch{}", finger.slot);
    touchscreen->SetValue(*touchscreen->FindControl(touch + "/press"), down ? 1.0f : 0.0f);
    touchscreen->SetVector(*touchscreen->FindControl(touch + "/position"), finger.position);
    touchscreen->SetVector(*touchscreen->FindControl(touch + "/delta"), finger.delta);
}

void InputSystem::Apply(const PadConnectedEvent& event) {
    if (pads.contains(event.pad)) {
        return;
    }
    const InputLayout* layout = FindLayout(event.layout);
    if (!layout || !(layout->name == "Gamepad" || layout->base == "Gamepad")) {
        Log::Warning("the pad '{}' has the unknown layout '{}'; it counts as a plain gamepad", event.product, event.layout);
        layout = FindLayout("Gamepad");
    }
    InputDevice& device = AddDevice(*layout, true);
    device.SetProductName(event.product);
    // Entered before the listeners run, so they can already find the pad by its number.
    pads[event.pad] = device.Id();
    CallLogged("device listener", [&] { onDeviceChange.Raise(device, true); });
    EvaluateActions(nullptr);
}

void InputSystem::Apply(const PadDisconnectedEvent& event) {
    // The sign test is needed because Gamepad takes a negative number as the first gamepad, which
    // would otherwise be removed.
    if (InputDevice* device = Gamepad(event.pad); device && event.pad >= 0) {
        RemoveDevice(device->Id());
    }
}

void InputSystem::Apply(const PadControlEvent& event) {
    InputDevice* device = Gamepad(event.pad);
    if (!device) {
        Log::Warning("a pad control '{}' arrived for a pad that is not plugged in", event.control);
        return;
    }
    // "leftStick/x" writes one axis of the stick's raw state.
    std::string_view control = event.control;
    // The axes have no storage, so a direct write to `leftStick/x` would be dropped; the value
    // goes into the stick's vector. More than two children tells a stick from a plain vector,
    // which has just `x` and `y`.
    if (auto slash = control.rfind('/'); slash != std::string_view::npos && (control.ends_with("/x") || control.ends_with("/y"))) {
        InputControl* stick = device->FindControl(control.substr(0, slash));
        if (stick && stick->Type() == ControlType::Vector2 && stick->Children().size() > 2) {
            // The raw stick state, before the dead zone.
            glm::vec2 raw = device->RawVector(*stick);
            (control.back() == 'x' ? raw.x : raw.y) = std::clamp(Finite(event.value), -1.0f, 1.0f);
            // After x = 0.1 alone, the stick reads as 0 under the default dead zone, so taking x
            // from that reading would lose it when y = 0.1 arrives. Kept raw, the two make a
            // length of 0.141, past the limit of 0.125.
            device->SetVector(*stick, raw);
            Changed(device);
            return;
        }
    }
    InputControl* target = device->FindControl(control);
    if (!target) {
        Log::Warning("a gamepad has no control '{}'", event.control);
        return;
    }
    if (target->Type() == ControlType::Vector2) {
        // Clamps each axis alone, so a corner of (1, 1) is stored with length 1.41; a stick's dead
        // zone brings that down to 1 on reading.
        device->SetVector(*target, glm::clamp(Finite(event.vector), glm::vec2(-1.0f), glm::vec2(1.0f)));
    } else {
        device->SetValue(*target, std::clamp(Finite(event.value), -1.0f, 1.0f));
    }
    Changed(device);
}

void InputSystem::Apply(const TiltEvent& event) {
    // The first tilt event makes the sensor, which starts disabled; listeners run after that, so
    // they can switch it on at once.
    if (!tiltSensor) {
        tiltSensor = &AddDevice(*FindLayout("AttitudeSensor"), true);
        tiltSensor->SetEnabled(false);
        CallLogged("device listener", [&] { onDeviceChange.Raise(*tiltSensor, true); });
    }
    glm::quat attitude = event.attitude;
    float length = glm::length(attitude);
    // Scales to unit length. A zero, NaN or infinite rotation cannot be scaled and becomes the
    // identity.
    attitude = std::isfinite(length) && length > 1e-6f ? attitude / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    tiltSensor->SetQuaternion(*tiltSensor->FindControl("attitude"), attitude);
    Changed(tiltSensor);
}

void InputSystem::Apply(const ScreenSizeEvent& event) {
    // A size that fails this test is ignored and the last good one stays in use for the mouse
    // scale.
    if (event.size.x > 0.0f && event.size.y > 0.0f && std::isfinite(event.size.x) && std::isfinite(event.size.y)) {
        screenSize = event.size;
    }
}

}  // namespace Engine
