/*
 * Queues raw device events into a running drive and checks what comes out: throttle, brake and
 * steering values, the input method in force, and the key or pad names given for an action. The
 * DriveInput tests call Start, then feed events through Send, which runs one frame, or let time
 * pass with Hold. What was sent before Start, and which device was used last, both decide the
 * outcome, so the order of events is part of each case.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "DriveInputFixture.h"
#include "engine/host/App.h"
#include "input/GyroHelper.h"
#include "input/InputOptions.h"

namespace InputTests {
namespace {

using Taviq::Kelvor::InputMethod;
using Taviq::Kelvor::UserAction;

/// What the low-sensitivity curve does to a raw value at the default global sensitivity of -0.4.
float Softened(float raw) { return raw + 0.4f * (raw * raw * raw - raw); }

TEST_F(DriveInput, KeyboardDrivesTheBusAndTheSteeringAverageFollowsOverHalfASecond) {
    Start();
    Send(Engine::KeyEvent{"w", true});
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 1.0f);
    EXPECT_EQ(Method(), InputMethod::Keyboard);
    Send(Engine::KeyEvent{"w", false});
    Send(Engine::KeyEvent{"s", true});
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 0.0f);
    EXPECT_FLOAT_EQ(vehicleInput->Brake(), 1.0f);
    Send(Engine::KeyEvent{"s", false});

    Send(Engine::KeyEvent{"d", true});
    // With the frame that Send ran, the key has been down for three frames here.
    Hold(2);
    EXPECT_GT(vehicleInput->Steering(), 0.0f);
    EXPECT_LT(vehicleInput->Steering(), 0.1f) << "a key turns the wheel over a moment, not at once";
    Hold(30);
    EXPECT_LT(vehicleInput->Steering(), 0.1f) << "and slowly in the first half second";
    // The key has now been down for 1 + 2 + 30 + 65 = 98 frames. The soft curve leaves the end
    // point alone: 1 + 0.4 * (1 - 1) = 1.
    Hold(65);
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 1.0f) << "full keyboard steering stays full under the soft curve";
    // The average lags behind the steering value, so full steering is held for longer than the
    // averaging window before both must agree.
    Hold(60);
    EXPECT_NEAR(vehicleInput->SteeringFilterd(), 1.0f, 1e-4f);
    Send(Engine::KeyEvent{"d", false});
    EXPECT_GT(vehicleInput->Steering(), 0.5f);
    Hold(30);
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 0.0f) << "and back to the middle once let go";
    // The fixture's reportAction hook fills this list. Searching it leaves open how often and in
    // what order the actions were reported.
    EXPECT_NE(std::ranges::find(reported, UserAction::BusSteer), reported.end());
    EXPECT_NE(std::ranges::find(reported, UserAction::BusThrottle), reported.end());
}

TEST_F(DriveInput, TheSteeringAverageSpansTheSameTimeAtThirtyFrames) {
    Start();
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    Send(Engine::PadControlEvent{0, "leftStick", 0.0f, {-1.0f, 0.0f}});
    // Ticks the world directly to set a step of 1/30 s. The frame run by Send and these 12 ticks
    // make 13 samples; a 0.83 s window holds 25 at this rate, so a stick held at -1 averages
    // -13/25 = -0.52.
    for (int i = 0; i < 12; ++i) {
        world.Tick(1.0f / 30.0f);
    }
    EXPECT_NEAR(vehicleInput->SteeringFilterd(), -13.0f / 25.0f, 0.05f) << "0.43 s of a 0.83 s window";
}

TEST_F(DriveInput, APadDrivesWithItsOwnSensitivityAndLetsGoWhenUnplugged) {
    Start();
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    // Queued without a frame, so the trigger and the stick arrive together in the frame that the
    // next Send runs.
    input.Queue(Engine::PadControlEvent{0, "rightTrigger", 0.6f});
    Send(Engine::PadControlEvent{0, "leftStick", 0.0f, {0.5f, 0.0f}});
    EXPECT_EQ(Method(), InputMethod::GamePad);
    EXPECT_NEAR(vehicleInput->Throttle(), 0.6f, 1e-4f);
    // The value is read back from the action instead of being taken as 0.5, so the check allows
    // for what the action itself does to the stick. The lower bound keeps it where the curve makes
    // a clear difference: 0.3 would become about 0.19.
    float raw = Action("InGame/Steer").ReadVector().x;
    ASSERT_GT(raw, 0.3f);
    EXPECT_NEAR(vehicleInput->Steering(), Softened(raw), 2e-3f);

    Taviq::Kelvor::InputSteerGamePadSensitivityOptions sharper;
    sharper.ApplySetting(9, 11);  // +0.8: with the global -0.4 the sum is +0.4, on the high curve
    // Init runs a second time on the live manager, and no frame follows before the check, so the
    // new sensitivity must act on the stick position already held. Only the third option, the
    // pad's steering, is supplied.
    methods->Init(InputMethod::GamePad, Taviq::Kelvor::InputDisplayType::Automatic, {nullptr, nullptr, &sharper, nullptr, nullptr});
    // The high curve bends towards the square root: a raw 0.5 gives 0.5 + 0.4 * (0.707 - 0.5) =
    // 0.583, where the soft curve gave 0.35.
    EXPECT_NEAR(vehicleInput->Steering(), raw + 0.4f * (std::sqrt(raw) - raw), 5e-3f);

    // No release is sent for the trigger or the stick; the disconnection alone must bring both
    // values back to zero.
    Send(Engine::PadDisconnectedEvent{0});
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 0.0f);
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 0.0f);
}

TEST_F(DriveInput, TiltSteersOnlyWithTheTiltMethodChosenAndATouchDevice) {
    Send(Engine::TiltEvent{Engine::TiltAbout(25.0f)});  // the sensor is known before the options are built
    Start();
    Taviq::Kelvor::MobileSteeringMethodOption steering;
    ASSERT_EQ(steering.ValueCount(), 4);
    steering.ApplySetting(2, 4);
    EXPECT_EQ(Taviq::Kelvor::MobileSteeringMethodOption::SteeringMethod(),
              Taviq::Kelvor::MobileSteeringMethodOption::MobileSteeringMethod::Buttons);
    // The sensor still reports 25 degrees, so zero here means that tilt is ignored while the
    // buttons are chosen.
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 0.0f);

    steering.ApplySetting(3, 4);
    ASSERT_TRUE(Taviq::Kelvor::GyroHelper::IsGyroEnabled()) << "the bus input switched the sensor on";
    EXPECT_EQ(Method(), InputMethod::Touch);
    // (25 - 5) / (45 - 5) = 0.5, which the soft curve turns into 0.5 + 0.4 * (0.125 - 0.5) = 0.35.
    // No frame has run since the option changed.
    EXPECT_NEAR(vehicleInput->Steering(), Softened(0.5f), 1e-3f) << "25° is half way from 5° to 45°";
    // Past 45 degrees the value is held at full steering, and the 4 degrees sent next fall inside
    // the 5 degree dead range around the middle.
    Send(Engine::TiltEvent{Engine::TiltAbout(-60.0f)});
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), -1.0f);
    Send(Engine::TiltEvent{Engine::TiltAbout(4.0f)});
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 0.0f);

    Send(Engine::KeyEvent{"a", true});
    EXPECT_EQ(Method(), InputMethod::Keyboard);
    Hold(95);
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), -1.0f) << "the keys steer once the player uses them";
}

// Turns about x and z must give nothing, so only a turn about y steers. The result is in radians
// and keeps its sign: 30 degrees is 0.5236.
TEST(GyroHelper, TheSteerAngleIsTheTurnAboutTheSensorsYAxis) {
    using Taviq::Kelvor::GyroHelper;
    EXPECT_FLOAT_EQ(GyroHelper::SteerAngle(glm::quat(1, 0, 0, 0)), 0.0f);
    EXPECT_NEAR(GyroHelper::SteerAngle(glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0))), 0.0f, 1e-6f);
    EXPECT_NEAR(GyroHelper::SteerAngle(glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 0, 1))), 0.0f, 1e-6f);
    EXPECT_NEAR(GyroHelper::SteerAngle(Engine::TiltAbout(30.0f)), 0.5236f, 1e-4f);
    EXPECT_NEAR(GyroHelper::SteerAngle(Engine::TiltAbout(-80.0f)), glm::radians(-80.0f), 1e-4f);
    // This input system has had no tilt event, so there is no sensor to find and switching it on
    // reports failure.
    Engine::InputSystem input;
    EXPECT_FALSE(GyroHelper::IsGyroSupported());
    EXPECT_FALSE(GyroHelper::EnableGyro());
}

TEST_F(DriveInput, ChangingDeviceInMidDriveMovesTheMethodAndTheIconsWithIt) {
    Start();
    const Engine::InputAction& horn = Action("InGame/Horn");
    std::string key, sprite;
    // The call returns false but still fills in the key, so the help text is there even without an
    // icon.
    EXPECT_FALSE(methods->TryGetActionMappedInfo(&horn, key, sprite)) << "touch shows no button icons";
    EXPECT_EQ(key, "ui_gamepadHelp_Horn");

    Send(Engine::KeyEvent{"w", true});
    EXPECT_TRUE(methods->TryGetActionMappedInfo(&horn, key, sprite));
    EXPECT_EQ(sprite, "KeyH");
    // Steering is a pair of keys, and the help once showed only the left one. The keys named are those beside W and
    // S, as the README and the controls notes name them; the arrows steer too.
    const Engine::InputAction& steer = Action("InGame/Steer");
    EXPECT_TRUE(methods->TryGetActionMappedInfo(&steer, key, sprite));
    EXPECT_EQ(sprite, "KeyA");
    EXPECT_EQ(methods->PairedKeySprite(&steer), "KeyD");
    EXPECT_TRUE(methods->TryGetActionMappedInfo(&Action("InGame/NextCamera"), key, sprite));
    EXPECT_EQ(sprite, "Tab");
    EXPECT_EQ(methods->PairedKeySprite(&horn), "") << "a key on its own has no partner";
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    EXPECT_EQ(Method(), InputMethod::Keyboard) << "a pad plugged in is not yet used";
    Send(Engine::PadControlEvent{0, "buttonSouth", 1.0f});
    EXPECT_EQ(Method(), InputMethod::GamePad);
    EXPECT_TRUE(methods->TryGetActionMappedInfo(&horn, key, sprite));
    EXPECT_EQ(sprite, "Pad_rightStickPress");
    EXPECT_EQ(methods->PairedKeySprite(&steer), "") << "the pad steers with one stick";
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 1.0f) << "the held key still drives";

    Send(Engine::MouseButtonEvent{"leftButton", true});
    Send(Engine::MouseButtonEvent{"leftButton", false});
    EXPECT_EQ(Method(), InputMethod::GamePad) << "a click without moving changes nothing";
    // Movement is what makes the mouse count as used, and it counts as Keyboard, not as a method
    // of its own.
    Send(Engine::MouseMoveEvent{{300, 300}, {4, 0}});
    EXPECT_EQ(Method(), InputMethod::Keyboard);
    Send(Engine::TouchEvent{7, Engine::TouchPhase::Began, {900, 500}});
    EXPECT_EQ(Method(), InputMethod::Touch);
    Send(Engine::TouchEvent{7, Engine::TouchPhase::Ended, {900, 500}});
    // One notice for each real change: Touch to Keyboard, to GamePad, back to Keyboard, then to
    // Touch. Plugging in the pad, the click and the lifted finger add none.
    EXPECT_EQ(notices, (std::vector<std::string>{"SetLastInput", "SetLastInput", "SetLastInput", "SetLastInput"}));

    Taviq::Kelvor::InputDisplaySettingsOption display;
    display.ApplySetting(2, 3);
    EXPECT_EQ(Method(), InputMethod::GamePad) << "a forced display wins over what is used";
    EXPECT_TRUE(methods->TryGetActionMappedInfo(&horn, key, sprite));
    display.ApplySetting(0, 3);
}

TEST_F(DriveInput, AKeyboardThatIsReallyAPadDoesNotSwitchToKeys) {
    Start();
    // The same key press switches the method to Keyboard in the first test; only the product name
    // differs here.
    input.Keyboard().SetProductName("Wireless CONTROLLER keys");
    Send(Engine::KeyEvent{"w", true});
    EXPECT_EQ(Method(), InputMethod::Touch);
}

TEST_F(DriveInput, APlatformThatExpectsAPadNamesTheKeysWhileThereIsNone) {
    Start(InputMethod::GamePad);
    EXPECT_EQ(Method(), InputMethod::Keyboard) << "no pad is plugged in";
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    EXPECT_EQ(Method(), InputMethod::GamePad) << "a pad that comes before anything was used is the one to play with";
    Send(Engine::PadConnectedEvent{1, "Second Pad"});
    // The pad that goes is the first one, so the method must depend on whether any pad is left,
    // not on a particular index.
    Send(Engine::PadDisconnectedEvent{0});
    EXPECT_EQ(Method(), InputMethod::GamePad) << "another pad is still there";
    Send(Engine::PadDisconnectedEvent{1});
    EXPECT_EQ(Method(), InputMethod::Keyboard) << "the pad in use is gone";

    Send(Engine::KeyEvent{"w", true});
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    EXPECT_EQ(Method(), InputMethod::Keyboard) << "once keys were used, a pad counts from its first press";
    Send(Engine::PadControlEvent{0, "buttonSouth", 1.0f});
    Send(Engine::PadControlEvent{0, "buttonSouth", 0.0f});
    EXPECT_EQ(Method(), InputMethod::GamePad);
}

TEST_F(DriveInput, APhoneWhosePadGoesShowsTheScreensControlsAgain) {
    // The default platform here is Touch. Unlike one that expects a pad, it waits for a button
    // press before it changes method, and falls back to Touch, not Keyboard.
    Start();
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    EXPECT_EQ(Method(), InputMethod::Touch) << "a phone does not take a pad for granted";
    Send(Engine::PadControlEvent{0, "buttonSouth", 1.0f});
    Send(Engine::PadControlEvent{0, "buttonSouth", 0.0f});
    ASSERT_EQ(Method(), InputMethod::GamePad);
    Send(Engine::PadDisconnectedEvent{0});
    EXPECT_EQ(Method(), InputMethod::Touch);
}

TEST_F(DriveInput, LosingTheFocusReleasesWhatWasHeld) {
    Start();
    input.Queue(Engine::KeyEvent{"w", true});
    Send(Engine::KeyEvent{"h", true});
    ASSERT_FLOAT_EQ(vehicleInput->Throttle(), 1.0f);
    ASSERT_EQ(bus->calls, std::vector<std::string>{"horn on"});
    // Focus is set first so that the next call is a real change from focused to unfocused. No key
    // release is sent, so the zero throttle and the "horn off" must come from losing the focus.
    Engine::App::SetFocus(true);
    Engine::App::SetFocus(false);
    Frame();
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 0.0f);
    EXPECT_EQ(bus->calls, (std::vector<std::string>{"horn on", "horn off"}));
    // Focus is set through a static call and not on the fixture, so it is given back before the
    // next test.
    Engine::App::SetFocus(true);
}

}  // namespace
}  // namespace InputTests
