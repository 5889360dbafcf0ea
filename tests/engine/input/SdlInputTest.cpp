/*
 * Feeds hand-made and real SDL events through Engine::HandleSdlEvent and checks what the input
 * system's devices and actions make of them. Events only pile up until Frame runs an input update,
 * so a test feeds first, calls Frame, and then reads controls. The earlier tests fill SDL_Event
 * structs themselves and need no SDL start; the last two start SDL, and the final one attaches a
 * virtual pad and drains SDL's own queue.
 */
#include <SDL.h>

#include "InputFixture.h"
#include "engine/input/SdlInput.h"

namespace InputTests {
namespace {

class SdlInput : public InputFixture {
protected:
    void Feed(SDL_Event event) { EXPECT_TRUE(Engine::HandleSdlEvent(event)); }
};

TEST_F(SdlInput, KeysArriveByPositionAndRepeatsAreDropped) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    // keysym.sym stays zero, so "w" can only be found by the key's position, whatever the keyboard
    // layout.
    down.key.keysym.scancode = SDL_SCANCODE_W;
    Feed(down);
    SDL_Event repeat = down;
    repeat.key.repeat = 1;
    Feed(repeat);
    Frame();
    EXPECT_TRUE(input.Keyboard().FindControl("w")->IsPressed());
    // Copied while down still holds the W scancode; down is changed to the 1 key only afterwards.
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    Feed(up);
    down.key.keysym.scancode = SDL_SCANCODE_1;
    Feed(down);
    Frame();
    EXPECT_FALSE(input.Keyboard().FindControl("w")->IsPressed());
    EXPECT_TRUE(input.Keyboard().FindControl("digit1")->IsPressed());
}

TEST_F(SdlInput, MouseAndStickYPointUp) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 300;
    motion.motion.y = 100;  // SDL counts from the top
    motion.motion.yrel = -20;
    Feed(motion);
    Frame();
    // The y axis is flipped about the screen height: on a screen 720 high, 100 from the top reads
    // as 620.
    EXPECT_EQ(input.Mouse().FindControl("position")->ReadVector(), glm::vec2(300, input.ScreenSize().y - 100));
    EXPECT_GT(input.Mouse().FindControl("delta")->ReadVector().y, 0.0f) << "moved up";

    // No SDL device stands behind this pad, so its arrival is queued by hand, ahead of the events
    // that carry the same id, 5.
    input.Queue(Engine::PadConnectedEvent{5, "Pad"});
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 5;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32768;  // pushed away from the player
    Feed(axis);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = 5;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Feed(button);
    Frame();
    // The full negative range has to give 1 after the flip; 32768 / 32767 is about 1.00003, too
    // far off for EXPECT_FLOAT_EQ.
    EXPECT_FLOAT_EQ(input.Gamepad(5)->FindControl("leftStick")->ReadVector().y, 1.0f);
    EXPECT_TRUE(input.Gamepad(5)->FindControl("buttonSouth")->IsPressed());
}

TEST_F(SdlInput, AFingerFromSdlIsATouchAndATouchMadeMouseIsIgnored) {
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Feed(finger);
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    Feed(mouse);
    Frame();
    ASSERT_EQ(input.Fingers().size(), 1u);
    EXPECT_EQ(input.Fingers()[0].id, 42);
    // SDL gives finger positions as fractions from the top left, so y 0.25 becomes 0.75 of the
    // height.
    EXPECT_EQ(input.Fingers()[0].position, glm::vec2(input.ScreenSize().x * 0.5f, input.ScreenSize().y * 0.75f));
}

}  // namespace
}  // namespace InputTests

namespace InputTests {
namespace {

TEST_F(SdlInput, StartsWithoutADisplayAndKeepsKeyCharacters) {
    ASSERT_TRUE(Engine::StartSdlInput()) << SDL_GetError();
    SDL_Event keymap{};
    keymap.type = SDL_KEYMAPCHANGED;
    Feed(keymap);
    EXPECT_EQ(Engine::MatchControlPath("<Keyboard>/#(1)", input.Keyboard()).size(), 1u);
    EXPECT_EQ(Engine::MatchControlPath("<Keyboard>/#(q)", input.Keyboard()).front()->Name(), "q");
    Engine::StopSdlInput();
    SDL_Quit();
}

}  // namespace
}  // namespace InputTests

namespace InputTests {
namespace {

/// Plugs a pad into SDL itself, presses a button, and pulls it out again.
TEST_F(SdlInput, APadPluggedIntoSdlDrivesActionsAndIsCancelledWhenPulledOut) {
    ASSERT_TRUE(Engine::StartSdlInput()) << SDL_GetError();
    auto asset = Load(MapJson(Action("Horn", "Button"), Binding("Horn", "<Gamepad>/buttonSouth")));
    Watch(*asset->FindAction("Horn"));
    asset->Enable();
    auto pump = [&] {
        SDL_JoystickUpdate();
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // The result is ignored, unlike in Feed, because SDL's queue can hold kinds of event
            // this test does not choose.
            Engine::HandleSdlEvent(event);
        }
        Frame();
    };

    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    pump();
    ASSERT_NE(input.Gamepad(-1), nullptr) << "the pad arrived through SDL";
    // SDL finds only opened joysticks by instance id, so a result here also shows that the pad was
    // opened.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    EXPECT_EQ(heard, (std::vector<std::string>{"Horn.started", "Horn.performed"}));

    // The button is still held, so the cancel has to come from the pad's removal and not from a
    // release.
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(input.Gamepad(-1), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"Horn.started", "Horn.performed", "Horn.canceled"}));
    Engine::StopSdlInput();
    SDL_Quit();
}

}  // namespace
}  // namespace InputTests
