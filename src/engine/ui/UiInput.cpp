#include "engine/ui/UiInput.h"

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextField.h"

namespace Engine {
namespace {

bool Pressed(const InputDevice& device, std::string_view control) {
    const InputControl* found = device.FindControl(control);
    return found != nullptr && found->IsPressed();
}

}  // namespace

UiInput::UiInput(World& world, InputSystem& input) : world(&world), input(&input) {
    input.onFinger.Add(*this, [this](const Finger& finger) { OnFinger(finger); });
    input.onText.Add(*this, [](std::string_view text) { EventSystem::Current().TypeText(text); });
    systemId = world.AddSystem(FramePhase::Devices, [this] { Poll(); });
}

UiInput::~UiInput() {
    input->onFinger.RemoveAll(*this);
    input->onText.RemoveAll(*this);
    world->RemoveSystem(systemId);
}

void UiInput::OnFinger(const Finger& finger) {
    EventSystem& events = EventSystem::Current();
    int pointer = finger.fromMouse ? EventSystem::kMousePointer : static_cast<int>(finger.id);
    switch (finger.phase) {
        case TouchPhase::Began:
            events.PointerDown(pointer, finger.position);
            break;
        case TouchPhase::Moved:
            events.PointerMove(pointer, finger.position);
            break;
        case TouchPhase::Ended:
            events.PointerUp(pointer, finger.position);
            break;
        case TouchPhase::Stationary:
            break;
    }
}

bool UiInput::Editing() const {
    auto* events = EventSystem::Find();
    if (events == nullptr || !events->Selected()) {
        return false;
    }
    auto field = events->Selected()->GetComponent<TextField>();
    return field && field->IsEditing();
}

bool UiInput::Held(Command command) const {
    const InputDevice& keys = input->Keyboard();
    bool held = false;
    auto anyPad = [&](auto&& test) {
        for (InputDevice* device : input->Devices()) {
            if (device->IsA("Gamepad") && test(*device)) {
                return true;
            }
        }
        return false;
    };
    auto stick = [&](glm::vec2 direction) {
        return anyPad([&](const InputDevice& pad) {
            const InputControl* control = pad.FindControl("leftStick");
            return control != nullptr && glm::dot(control->ReadVector(), direction) > 0.6f;
        });
    };
    switch (command) {
        case Up:
            held = Pressed(keys, "upArrow") || anyPad([](const InputDevice& p) { return Pressed(p, "dpad/up"); }) || stick({0, 1});
            break;
        case Down:
            held = Pressed(keys, "downArrow") || anyPad([](const InputDevice& p) { return Pressed(p, "dpad/down"); }) || stick({0, -1});
            break;
        case Left:
            held = Pressed(keys, "leftArrow") || anyPad([](const InputDevice& p) { return Pressed(p, "dpad/left"); }) || stick({-1, 0});
            break;
        case Right:
            held = Pressed(keys, "rightArrow") || anyPad([](const InputDevice& p) { return Pressed(p, "dpad/right"); }) || stick({1, 0});
            break;
        case Submit:
            held = Pressed(keys, "enter") || Pressed(keys, "numpadEnter") || (!Editing() && Pressed(keys, "space")) ||
                   anyPad([](const InputDevice& p) { return Pressed(p, "buttonSouth"); });
            break;
        case Cancel:
            held = Pressed(keys, "escape") || anyPad([](const InputDevice& p) { return Pressed(p, "buttonEast"); });
            break;
        case Backspace:
            held = Pressed(keys, "backspace");
            break;
        case Delete:
            held = Pressed(keys, "delete");
            break;
        case Home:
            held = Pressed(keys, "home");
            break;
        case End:
            held = Pressed(keys, "end");
            break;
        case kCommands:
            break;
    }
    return held;
}

void UiInput::Fire(Command command) {
    EventSystem& events = EventSystem::Current();
    bool editing = Editing();
    switch (command) {
        case Up:
            events.Navigate(MoveDirection::Up);
            break;
        case Down:
            events.Navigate(MoveDirection::Down);
            break;
        case Left:
            events.Navigate(MoveDirection::Left);
            break;
        case Right:
            events.Navigate(MoveDirection::Right);
            break;
        case Submit:
            if (editing) {
                events.PressEditKey(EditKey::Enter);
            } else {
                events.Submit();
            }
            break;
        case Cancel:
            events.Cancel();
            break;
        case Backspace:
            events.PressEditKey(EditKey::Backspace);
            break;
        case Delete:
            events.PressEditKey(EditKey::Delete);
            break;
        case Home:
            events.PressEditKey(EditKey::Home);
            break;
        case End:
            events.PressEditKey(EditKey::End);
            break;
        case kCommands:
            break;
    }
}

void UiInput::Poll() {
    EventSystem& events = EventSystem::Current();
    // The mouse hovers without a button.
    if (const InputControl* position = input->Mouse().FindControl("position")) {
        glm::vec2 at = position->ReadVector();
        if (at != lastMouse && lastMouse.x >= 0.0f && !events.IsPointerDown(EventSystem::kMousePointer)) {
            events.PointerMove(EventSystem::kMousePointer, at);
        }
        lastMouse = at;
        if (const InputControl* scroll = input->Mouse().FindControl("scroll")) {
            glm::vec2 notches = scroll->ReadVector();
            if (notches != glm::vec2(0.0f)) {
                events.Scroll(EventSystem::kMousePointer, at, notches);
            }
        }
    }
    double now = Time::RealTime();
    for (int c = 0; c < kCommands; ++c) {
        auto command = static_cast<Command>(c);
        bool held = Held(command);
        bool repeats = command != Submit && command != Cancel;
        if (held && !wasHeld[c]) {
            Fire(command);
            nextRepeat[c] = now + repeatDelay;
        } else if (held && repeats && now >= nextRepeat[c]) {
            Fire(command);
            nextRepeat[c] = now + repeatInterval;
        }
        wasHeld[c] = held;
    }
}

}  // namespace Engine
