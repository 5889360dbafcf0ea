#pragma once

#include <array>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"

namespace Engine {

class InputSystem;
class World;
struct Finger;

/// Feeds the event system from the devices: each finger (and the left mouse button) as its own pointer, the
/// mouse's position as hover and its wheel as scrolling, typed text, and arrow keys, the pad's d-pad and left
/// stick as navigation that repeats while held, Enter, Space and the pad's south button as submit, Escape and
/// the east button as cancel. While a text field is being edited, keys edit it instead. Keys act on their key
/// event, so a tap that begins and ends within one slow frame still counts, in order with the typed text; pads
/// are read once a frame. Make it after the input
/// system is attached to the world, so that it reads each frame's devices after they were updated.
class UiInput : public Trackable {
public:
    UiInput(World& world, InputSystem& input);
    UiInput(const UiInput&) = delete;
    UiInput& operator=(const UiInput&) = delete;
    ~UiInput() override;

    float repeatDelay = 0.4f;      ///< s a direction is held before it repeats
    float repeatInterval = 0.12f;  ///< s between repeats

private:
    enum Command { Up, Down, Left, Right, Submit, Cancel, Backspace, Delete, Home, End, kCommands };

    void OnFinger(const Finger& finger);
    void OnKey(std::string_view key, bool down);
    void Poll();
    [[nodiscard]] bool HeldByKeys(Command command) const;
    [[nodiscard]] bool HeldByPads(Command command) const;
    [[nodiscard]] bool Editing() const;
    void Fire(Command command);

    World* world;
    InputSystem* input;
    int systemId = 0;
    std::array<bool, kCommands> padWasHeld{};
    std::array<double, kCommands> nextRepeat{};
    glm::vec2 lastMouse{-1.0f};
};

}  // namespace Engine
