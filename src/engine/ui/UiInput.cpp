/*
 * Turns device events and the devices' state in each frame into calls on the current event system.
 * Fingers, text and key presses arrive through callbacks and are passed on at once, while Poll
 * runs as a world system and adds mouse hover, wheel scrolling, pad presses and repeats. Keys and
 * pads share one set of commands, which Fire translates into navigation, submit, cancel or edit
 * keys. OnKey and Poll also share nextRepeat, so a press already fired from its event is not fired
 * again by Poll until the delay has passed.
 */
#include "engine/ui/UiInput.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextField.h"

namespace Engine {
namespace {

// A control the device does not have counts as not pressed.
bool Pressed(const InputDevice& device, std::string_view control) {
    const InputControl* found = device.FindControl(control);
    return found != nullptr && found->IsPressed();
}

}  // namespace

UiInput::UiInput(World& world, InputSystem& input) : world(&world), input(&input) {
    input.onFinger.Add(*this, [this](const Finger& finger) { OnFinger(finger); });
    input.onText.Add(*this, [](std::string_view text) { EventSystem::Current().TypeText(text); });
    input.onKey.Add(*this, [this](std::string_view key, bool down) { OnKey(key, down); });
    systemId = world.AddSystem(FramePhase::Devices, "interface input", [this] { Poll(); });
}

// The callbacks and the system hold this object's address, so they go before it does. Both the
// world and the input system must still be alive here.
UiInput::~UiInput() {
    input->onFinger.RemoveAll(*this);
    input->onText.RemoveAll(*this);
    input->onKey.RemoveAll(*this);
    world->RemoveSystem(systemId);
}

void UiInput::OnFinger(const Finger& finger) {
    EventSystem& events = EventSystem::Current();
    // The mouse gets one fixed pointer id, the same that Poll uses for hover and scrolling, so
    // press, drag and hover belong to one pointer.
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

// True only when the selected object has a text field that is in edit mode; a missing event system
// or an empty selection gives false.
bool UiInput::Editing() const {
    auto* events = EventSystem::Find();
    if (events == nullptr || !events->Selected()) {
        return false;
    }
    auto field = events->Selected()->GetComponent<TextField>();
    return field && field->IsEditing();
}

void UiInput::OnKey(std::string_view key, bool down) {
    if (!down) {
        return;
    }
    static constexpr std::pair<std::string_view, Command> kKeys[] = {
        {"upArrow", Up},   {"downArrow", Down}, {"leftArrow", Left},      {"rightArrow", Right}, {"enter", Submit}, {"numpadEnter", Submit},
        {"space", Submit}, {"escape", Cancel},  {"backspace", Backspace}, {"delete", Delete},    {"home", Home},    {"end", End},
    };
    const auto* found = std::ranges::find(kKeys, key, &std::pair<std::string_view, Command>::first);
    if (found == std::end(kKeys) || (key == "space" && Editing())) {
        return;  // while editing, Space types
    }
    Fire(found->second);
    // Sets when Poll may first repeat the command. With a delay of 0.4, a key pressed at 10.0 s
    // fires now and again in the first frame at or after 10.4 s, if it is still held.
    nextRepeat[found->second] = Time::RealTime() + repeatDelay;
}

bool UiInput::HeldByKeys(Command command) const {
    const InputDevice& keys = input->Keyboard();
    switch (command) {
        case Up:
            return Pressed(keys, "upArrow");
        case Down:
            return Pressed(keys, "downArrow");
        case Left:
            return Pressed(keys, "leftArrow");
        case Right:
            return Pressed(keys, "rightArrow");
        case Submit:
            // Space is left out during editing here as in OnKey, so both agree on what counts as
            // Submit.
            return Pressed(keys, "enter") || Pressed(keys, "numpadEnter") || (!Editing() && Pressed(keys, "space"));
        case Cancel:
            return Pressed(keys, "escape");
        case Backspace:
            return Pressed(keys, "backspace");
        case Delete:
            return Pressed(keys, "delete");
        case Home:
            return Pressed(keys, "home");
        case End:
            return Pressed(keys, "end");
        case kCommands:
            break;
    }
    return false;
}

bool UiInput::HeldByPads(Command command) const {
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
            // The dot product is how far the stick leans in this direction. At (0.5, 0.8) only Up
            // passes 0.6; at (0.7, 0.7) Up and Right both do, so a diagonal gives two commands.
            return control != nullptr && glm::dot(control->ReadVector(), direction) > 0.6f;
        });
    };
    switch (command) {
        case Up:
            return anyPad([](const InputDevice& p) { return Pressed(p, "dpad/up"); }) || stick({0, 1});
        case Down:
            return anyPad([](const InputDevice& p) { return Pressed(p, "dpad/down"); }) || stick({0, -1});
        case Left:
            return anyPad([](const InputDevice& p) { return Pressed(p, "dpad/left"); }) || stick({-1, 0});
        case Right:
            return anyPad([](const InputDevice& p) { return Pressed(p, "dpad/right"); }) || stick({1, 0});
        case Submit:
            return anyPad([](const InputDevice& p) { return Pressed(p, "buttonSouth"); });
        case Cancel:
            return anyPad([](const InputDevice& p) { return Pressed(p, "buttonEast"); });
        // The editing commands have no pad control.
        default:
            return false;
    }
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
            // Enter goes to the field being edited; otherwise it submits.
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
        // lastMouse starts at -1, so the first reading is only stored and causes no move. While
        // the button is down, moves come through OnFinger instead.
        if (at != lastMouse && lastMouse.x >= 0.0f && !events.IsPointerDown(EventSystem::kMousePointer)) {
            events.PointerMove(EventSystem::kMousePointer, at);
        }
        // Stored during a drag too, so that releasing the button does not produce a hover move for
        // the distance already dragged.
        lastMouse = at;
        if (const InputControl* scroll = input->Mouse().FindControl("scroll")) {
            glm::vec2 notches = scroll->ReadVector();
            if (notches != glm::vec2(0.0f)) {
                events.Scroll(EventSystem::kMousePointer, at, notches);
            }
        }
    }
    // Keys fire on their event; here pads fire on their press, and whatever is held repeats.
    double now = Time::RealTime();
    // kCommands comes last in the enum, so it is the number of real commands and the size of both
    // arrays.
    for (int c = 0; c < kCommands; ++c) {
        auto command = static_cast<Command>(c);
        bool keys = HeldByKeys(command);
        bool pads = HeldByPads(command);
        // Submit and Cancel act once per press, however long they are held.
        bool repeats = command != Submit && command != Cancel;
        // Fires only in the frame the pad's press begins. If a key already holds the same command,
        // the pad adds no second one and the key's repeat timing carries on.
        if (pads && !padWasHeld[c] && !keys) {
            Fire(command);
            nextRepeat[c] = now + repeatDelay;
        } else if ((keys || pads) && repeats && now >= nextRepeat[c]) {
            Fire(command);
            // Counted from this frame, not from the time that was due, so a slow frame gives one
            // repeat and not a burst to catch up. At 0.12, a repeat fired at 10.45 s allows the
            // next from 10.57 s.
            nextRepeat[c] = now + repeatInterval;
        }
        // Updated whether or not anything fired, so the next press is noticed only after a frame
        // in which no pad held the command.
        padWasHeld[c] = pads;
    }
}

}  // namespace Engine
