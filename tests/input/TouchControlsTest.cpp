/*
 * Drives simulated finger, mouse and key events through on-screen controls and checks what reaches
 * the vehicle input. A touch moves a control, the control writes its value into the shared
 * on-screen device state, and the vehicle's throttle, brake and steering are read after a frame
 * has run, so a test sends its events first and calls Frame() before it looks. Some checks read
 * the raw device state instead, where no softening has been applied. Finger numbers tell the
 * controls apart, so two can be held at once. The last test runs without the fixture and resets
 * the engine globals itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DriveInputFixture.h"
#include "engine/ui/Graphic.h"
#include "input/OnScreenControls.h"

namespace InputTests {
namespace {

using Engine::TouchEvent;
using Engine::TouchPhase;
using Taviq::Kelvor::OnScreenInputDevice;

/// The drive HUD's touch controls on a 1920 × 1080 canvas: a pedal at the right, a wheel at the left, and two
/// steering buttons, each writing into the on-screen device.
class TouchControls : public DriveInput {
protected:
    // The positions in the tests follow from the anchors here: 0.9 × 1920 = 1728 and 0.3 × 1080 =
    // 324 for the pedal. Moving an area means changing the touch points and OnRing as well.
    void SetUp() override {
        Start();
        Engine::Object& pedalArea = Area("PedalArea", {0.9f, 0.3f}, {160, 300});  // centre (1728, 324)
        Engine::Object& pedalKnob = Element(pedalArea, "Pedal", {0.5f, 0.5f}, {120, 120});
        Panel(pedalKnob);
        pedal = &pedalKnob.AddComponent<Taviq::Kelvor::OnScreen1DStick>([](Taviq::Kelvor::OnScreen1DStick& s) {
            // Input and movement share one range from 0 to 120 upwards, so a finger 60 above its
            // starting point gives 60 / 120 = 0.5.
            s.m_InputRangeMin = s.m_MovementRangeMin = {0, 0};
            s.m_InputRangeMax = s.m_MovementRangeMax = {0, 120};
            s.SetControlPath("<OnScreenInputDevice>/Accelerate");
        });
        Engine::Object& wheelArea = Area("WheelArea", {0.15f, 0.3f}, {400, 400});  // centre (288, 324)
        Engine::Object& wheelObject = Element(wheelArea, "Wheel", {0.5f, 0.5f}, {400, 400});
        Panel(wheelObject);
        wheel = &wheelObject.AddComponent<Taviq::Kelvor::OnScreenWheel>(
            [](Taviq::Kelvor::OnScreenWheel& w) { w.SetControlPath("<OnScreenInputDevice>/Steer"); });
        Engine::Object& right = Area("SteerRight", {0.5f, 0.1f}, {120, 120});  // centre (960, 108)
        Panel(right);
        right.AddComponent<Taviq::Kelvor::OnScreenButton>(
            [](Taviq::Kelvor::OnScreenButton& b) { b.SetControlPath("<OnScreenInputDevice>/SteerRight"); });
        Frame();
    }

    /// An element centred on a point of the screen, given as a fraction of it.
    Engine::Object& Area(std::string name, glm::vec2 anchor, glm::vec2 size) {
        Engine::Object& area = Element(std::move(name), anchor, size);
        // With the pivot in the middle, the anchored point is the element's centre, which the
        // touch coordinates rely on.
        RectOf(area).SetPivot({0.5f, 0.5f});
        return area;
    }
    void Touch(int finger, TouchPhase phase, glm::vec2 at) { Send(TouchEvent{finger, phase, at}); }
    /// A point on the wheel's ring, `degrees` clockwise from the top.
    static glm::vec2 OnRing(float degrees) {
        float a = glm::radians(degrees);
        // Sine goes to x and cosine to y because the angle starts at the top and y grows upwards:
        // 0° is (288, 474) and 90° is (438, 324). The radius of 150 stays inside the wheel's half
        // width of 200.
        return glm::vec2(288.0f, 324.0f) + 150.0f * glm::vec2(std::sin(a), std::cos(a));
    }

    Taviq::Kelvor::OnScreen1DStick* pedal = nullptr;
    Taviq::Kelvor::OnScreenWheel* wheel = nullptr;
};

// A key is pressed and released first so that the method is Keyboard; otherwise the change to
// Touch would prove nothing.
TEST_F(TouchControls, ThePedalAndTheWheelDriveTogetherAndTheMethodIsTouch) {
    Send(Engine::KeyEvent{"a", true});
    Send(Engine::KeyEvent{"a", false});
    ASSERT_EQ(Method(), Taviq::Kelvor::InputMethod::Keyboard);

    Touch(1, TouchPhase::Began, {1728, 324});
    Touch(1, TouchPhase::Moved, {1728, 384});
    Frame();
    EXPECT_EQ(Method(), Taviq::Kelvor::InputMethod::Touch);
    EXPECT_NEAR(vehicleInput->Throttle(), 0.5f, 1e-3f);
    // The finger is now 276 above its start, far past the range of 120, so the value is held at 1.
    Touch(1, TouchPhase::Moved, {1728, 600});
    Frame();
    EXPECT_NEAR(vehicleInput->Throttle(), 1.0f, 1e-3f) << "the pedal stops at its range";

    Touch(2, TouchPhase::Began, OnRing(0));
    Touch(2, TouchPhase::Moved, OnRing(45));
    Touch(2, TouchPhase::Moved, OnRing(90));
    Frame();
    EXPECT_NEAR(wheel->CurrentAngle(), glm::radians(90.0f), 1e-3f);
    // The raw value is 90 / 180 = 0.5 and its cube is 0.125. The softened steering is therefore
    // 0.5 + 0.4 × (0.125 − 0.5) = 0.35.
    EXPECT_NEAR(vehicleInput->Steering(), 0.5f + 0.4f * (0.125f - 0.5f), 2e-3f) << "a quarter turn is half steering, softened";
    EXPECT_NEAR(vehicleInput->Throttle(), 1.0f, 1e-3f) << "the pedal is still held";

    // Letting go of the wheel centres the steering while finger 1 still holds the pedal; each
    // finger ends only its own drag.
    Touch(2, TouchPhase::Ended, OnRing(90));
    Frame();
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 0.0f);
    Touch(1, TouchPhase::Ended, {1728, 600});
    Frame();
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 0.0f);
}

TEST_F(TouchControls, TheWheelStopsAtHalfATurnInsteadOfJumpingAcross) {
    Touch(2, TouchPhase::Began, OnRing(-30));  // grabbed off the top: turning is relative to the grab
    // Four steps of 45° lead from −30° to 150°, a turn of 180° since the grab, which is full
    // steering.
    for (float degrees : {15.0f, 60.0f, 105.0f, 150.0f}) {
        Touch(2, TouchPhase::Moved, OnRing(degrees));
    }
    Frame();
    EXPECT_NEAR(OnScreenInputDevice::GlobalState().Steer[0], 1.0f, 1e-5f);
    Touch(2, TouchPhase::Moved, OnRing(200));
    Frame();
    EXPECT_NEAR(OnScreenInputDevice::GlobalState().Steer[0], 1.0f, 1e-5f) << "past half a turn it holds";
    // The turn counts from the grab: 120 − (−30) = 150 of 180 degrees. Taking the 80° of return
    // off the held 180° would give 100, so the overshoot to 200° must not be lost.
    Touch(2, TouchPhase::Moved, OnRing(120));
    Frame();
    EXPECT_NEAR(OnScreenInputDevice::GlobalState().Steer[0], 150.0f / 180.0f, 1e-3f) << "coming back it follows again";
    // No direction can be read from the centre itself, so this move has to leave the last value
    // standing.
    Touch(2, TouchPhase::Moved, {288, 324});  // the centre is outside the ring
    Frame();
    EXPECT_NEAR(OnScreenInputDevice::GlobalState().Steer[0], 150.0f / 180.0f, 1e-3f);
    Touch(2, TouchPhase::Ended, {288, 324});
}

// The wheel at 60° gives 1/3 raw and about 0.21 softened, hence the low bound for steering. The
// pedal is at its full 120.
TEST_F(TouchControls, HidingAControlInMidDragLetsGoOfIt) {
    Touch(1, TouchPhase::Began, {1728, 324});
    Touch(1, TouchPhase::Moved, {1728, 444});
    Touch(2, TouchPhase::Began, OnRing(0));
    Touch(2, TouchPhase::Moved, OnRing(60));
    Frame();
    ASSERT_GT(vehicleInput->Throttle(), 0.9f);
    ASSERT_GT(vehicleInput->Steering(), 0.1f);

    // The parent areas are switched off, not the controls, so the release must also work when an
    // ancestor is hidden. No Ended event is sent: a value left in the device would keep the bus
    // driving.
    pedal->Owner().Parent()->SetActive(false);
    wheel->Owner().Parent()->SetActive(false);
    Frame();
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 0.0f);
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 0.0f);
    EXPECT_FALSE(pedal->IsDragging());
}

// A button has only pressed and released, so the steering ramps in both directions. The press gets
// 96 frames to reach exactly 1, the return to 0 gets 30.
TEST_F(TouchControls, SteeringButtonsTurnTheWheelAsKeysDo) {
    Touch(3, TouchPhase::Began, {960, 108});
    Frame();
    EXPECT_GT(vehicleInput->Steering(), 0.0f);
    EXPECT_LT(vehicleInput->Steering(), 0.1f) << "over a moment, not at once";
    for (int i = 0; i < 95; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 1.0f) << "fully while held";
    Touch(3, TouchPhase::Ended, {960, 108});
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), 0.0f);
}

// The click presses the same on-screen button as a finger would and steers through the same
// device, yet it must not count as touch. The touch at the same point afterwards shows that the
// difference lies in the pointer, not in the button.
TEST_F(TouchControls, ABusButtonClickedWithTheMouseKeepsTheTextsOfKeysAndMouse) {
    Send(Engine::MouseMoveEvent{{960, 108}, {4, 0}});
    ASSERT_EQ(Method(), Taviq::Kelvor::InputMethod::Keyboard);
    Send(Engine::MouseButtonEvent{"leftButton", true});
    Frame();
    ASSERT_GT(vehicleInput->Steering(), 0.0f) << "the click holds the button";
    EXPECT_EQ(Method(), Taviq::Kelvor::InputMethod::Keyboard);
    Send(Engine::MouseButtonEvent{"leftButton", false});
    // Two frames run after the release, so a device change that arrives one frame later is covered
    // too.
    Frame();
    Frame();
    EXPECT_EQ(Method(), Taviq::Kelvor::InputMethod::Keyboard) << "nor when the release comes a frame late";

    Touch(3, TouchPhase::Began, {960, 108});
    Frame();
    EXPECT_EQ(Method(), Taviq::Kelvor::InputMethod::Touch);
    Touch(3, TouchPhase::Ended, {960, 108});
}

// Follow() moves only the picture of a control to a given steering value. It must neither write to
// the device nor pull a control out from under a finger.
TEST_F(TouchControls, KeysSteeringShowsOnTheWheelAndTheSliderUntilAFingerTakesThem) {
    Engine::Object& track = Area("Slider", {0.5f, 0.5f}, {400, 144});
    Engine::Object& knobObject = Element(track, "Knob", {0.5f, 0.5f}, {128, 128});
    Panel(knobObject);
    auto& knob = knobObject.AddComponent<Taviq::Kelvor::OnScreen2DStick>([](Taviq::Kelvor::OnScreen2DStick& s) {
        s.m_InputRangeMax = {130, 0};
        s.m_MovementRangeMin = {-130, 0};
        s.m_MovementRangeMax = {130, 0};
        s.SetControlPath("<OnScreenInputDevice>/Steer");
    });
    Frame();
    auto turned = [this] {
        const glm::quat& q = wheel->Owner().GetTransform().LocalRotation();
        // A turn by an angle about z has z = sin(angle / 2) and w = cos(angle / 2). A quarter turn
        // clockwise gives z = −0.707 and w = 0.707, so the result is 2 × 45 = 90.
        return glm::degrees(2.0f * std::atan2(-q.z, q.w));  // clockwise about the back axis
    };

    wheel->Follow(0.5f);
    // The value −2 lies outside −1 to 1 and must stop at the movement range's end, −130, not at
    // −260.
    knob.Follow(-2.0f);
    EXPECT_NEAR(turned(), 90.0f, 1e-3f) << "half steering is a quarter turn";
    EXPECT_NEAR(RectOf(knobObject).AnchoredPosition().x, -130.0f, 1e-3f) << "held at the end of the track";
    EXPECT_EQ(OnScreenInputDevice::GlobalState().Steer[0], 0.0f) << "showing the steering steers nothing";

    Touch(2, TouchPhase::Began, OnRing(0));
    Touch(2, TouchPhase::Moved, OnRing(30));
    Frame();
    // Finger 2 still holds the wheel at 30°, so the followed value is ignored; after the release
    // the next Follow() takes effect again.
    wheel->Follow(-1.0f);
    EXPECT_NEAR(turned(), 30.0f, 1e-3f) << "the finger's turn stands";
    Touch(2, TouchPhase::Ended, OnRing(30));
    Frame();
    wheel->Follow(0.0f);
    EXPECT_NEAR(turned(), 0.0f, 1e-3f);
}

// Minimum and maximum are equal here, so scaling by the range would divide by zero. The result
// must be 32767, the largest 16-bit value, and not one that has wrapped to a negative number.
TEST_F(TouchControls, AStickWithAZeroRangeWritesFullValueNotAWrappedOne) {
    Engine::Object& area = Area("Brake", {0.7f, 0.3f}, {160, 300});  // centre (1344, 324)
    Engine::Object& knob = Element(area, "Knob", {0.5f, 0.5f}, {120, 120});
    Panel(knob);
    knob.AddComponent<Taviq::Kelvor::OnScreen1DStick>(
        [](Taviq::Kelvor::OnScreen1DStick& s) { s.SetControlPath("<OnScreenInputDevice>/Break"); });  // ranges (50, 50) .. (50, 50)
    Frame();
    Touch(4, TouchPhase::Began, {1344, 324});
    Touch(4, TouchPhase::Moved, {1384, 364});
    Frame();
    EXPECT_EQ(OnScreenInputDevice::GlobalState().Break, 32767);
    EXPECT_FLOAT_EQ(vehicleInput->Brake(), 1.0f);
    Touch(4, TouchPhase::Ended, {1384, 364});
}

TEST(OnScreenDevice, ButtonsAndValuesLandInTheirBitsAndFields) {
    Engine::ResetGlobals();
    Engine::InputSystem input;
    OnScreenInputDevice::MakePressent();
    // The second call must find the device already present; the count below allows just one of
    // this layout.
    OnScreenInputDevice::MakePressent();
    EXPECT_EQ(std::ranges::count_if(input.Devices(), [](auto* d) { return d->Layout() == "OnScreenInputDevice"; }), 1);
    EXPECT_TRUE(OnScreenInputDevice::TryHandleDirect("Horn", true));
    EXPECT_TRUE(OnScreenInputDevice::TryHandleDirect("GearUp", true));
    EXPECT_TRUE(OnScreenInputDevice::TryHandleDirect("Accelerate", int16_t{16383}));
    EXPECT_TRUE(OnScreenInputDevice::TryHandleDirect("Lights", int16_t{1}));
    EXPECT_FALSE(OnScreenInputDevice::TryHandleDirect("horn", true)) << "names match exactly";
    // A name alone is not enough, the kind of value must fit too: Steer refuses a bool and Horn
    // refuses a pair of floats.
    EXPECT_FALSE(OnScreenInputDevice::TryHandleDirect("Steer", true));
    EXPECT_FALSE(OnScreenInputDevice::TryHandleDirect("Horn", 1.0f, 0.0f));
    const auto& state = OnScreenInputDevice::GlobalState();
    // Horn and GearUp are the two presses, and each of the two button words holds exactly one bit.
    EXPECT_EQ(state.buttons, 1u << 17) << "raw 1 is no press";
    EXPECT_EQ(state.buttons2, 1u << 3);
    EXPECT_EQ(state.Accelerate, 16383);
    // The calls above change only the shared state; the device's controls are read after this
    // update has run.
    input.Update();
    EXPECT_TRUE(OnScreenInputDevice::DeviceInstance()->FindControl("Horn")->IsPressed());
    // 16383 / 32767 is 0.49998, which is why the tolerance is 1e-4.
    EXPECT_NEAR(OnScreenInputDevice::DeviceInstance()->FindControl("Accelerate")->ReadFloat(), 0.5f, 1e-4f);
    Engine::ResetGlobals();
}

}  // namespace
}  // namespace InputTests
