/*
 * Sends device events to an input system frame by frame and reads the controls themselves, mostly
 * without any action in between. Covered are the path language that finds controls, the processing
 * of sticks, mouse and tilt values, the fingers kept from touches and the mouse, and a custom
 * device written as a raw record. State changes when Frame runs, so each check follows the frame
 * whose events it is about.
 */
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "InputFixture.h"

namespace InputTests {
namespace {

using Engine::InputLayout;
using Engine::MatchControlPath;
using Engine::PadConnectedEvent;
using Engine::PadControlEvent;
using Strings = std::vector<std::string>;

class Devices : public InputFixture {};

// Keeps the order in which the controls were matched, so the expected lists below fix that order
// as well.
std::vector<std::string> Match(const std::string& path, const Engine::InputDevice& device) {
    std::vector<std::string> found;
    for (const auto* control : MatchControlPath(path, device)) {
        found.push_back(control->LocalPath());
    }
    return found;
}

TEST_F(Devices, PathsKnowLayoutsWithInheritanceSubControlsWildcardsUsagesAndCharacters) {
    Frame(PadConnectedEvent{1, "Pro", "SwitchProControllerHID"}, PadConnectedEvent{2, "Plain"});
    const auto& pro = *input.Gamepad(1);
    const auto& plain = *input.Gamepad(2);
    const auto& keyboard = input.Keyboard();
    struct Case {
        std::string path;
        const Engine::InputDevice* device;
        Strings expected;
    };
    // Angle brackets name a layout, braces a usage and #( ) a character, and letter case does not
    // matter. A layout also matches devices that inherit from it, but not the reverse: the plain
    // pad is no SwitchProControllerHID. A star may stand for nothing, as f1* finds f1 itself. A
    // path that names only a device, or breaks off early, finds no control. The path with dozens
    // of stars guards the running time, since a matcher that tries every split would hardly
    // finish.
    std::vector<Case> cases{
        {"<Gamepad>/buttonWest", &pro, {"buttonWest"}},
        {"<SwitchProControllerHID>/buttonWest", &pro, {"buttonWest"}},
        {"<SwitchProControllerHID>/buttonWest", &plain, {}},
        {"<gamepad>/LEFTSTICK/up", &plain, {"leftStick/up"}},
        {"<Gamepad>/dpad/down", &plain, {"dpad/down"}},
        {"*/{Submit}", &plain, {"buttonSouth"}},
        {"*/{Submit}", &keyboard, {"enter"}},
        {"*/{Cancel}", &keyboard, {"escape"}},
        {"<Keyboard>/#(1)", &keyboard, {"digit1"}},
        {"<Keyboard>/#(a)", &keyboard, {"a"}},
        {"<Keyboard>/#(A)", &keyboard, {"a"}},
        {"<Keyboard>/f1*", &keyboard, {"f1", "f10", "f11", "f12"}},
        {"<Touchscreen>/touch*/position",
         &input.Touchscreen(),
         {"touch0/position", "touch1/position", "touch2/position", "touch3/position", "touch4/position", "touch5/position",
          "touch6/position", "touch7/position", "touch8/position", "touch9/position"}},
        {"<Mouse>/leftButton", &keyboard, {}},
        {"<Keyboard>", &keyboard, {}},
        {"", &keyboard, {}},
        {"<Gamepad>/leftStick/nothing", &plain, {}},
        {"<Keyboard>/*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*q", &keyboard, {}},
        {"<Keyboard>/*arrow", &keyboard, {"leftArrow", "rightArrow", "upArrow", "downArrow"}},
        {"<Keyboard>/#(", &keyboard, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Match(c.path, *c.device), c.expected) << c.path << " on " << c.device->Name();
    }
}

TEST_F(Devices, StickYPointsUpAndSticksHaveADeadZone) {
    Frame(PadConnectedEvent{1, "Pad"}, PadControlEvent{1, "leftStick/y", 0.1f});
    auto& stick = *input.Gamepad(1)->FindControl("leftStick");
    EXPECT_EQ(stick.ReadVector(), glm::vec2(0.0f)) << "inside the dead zone";
    Frame(PadControlEvent{1, "leftStick/y", 1.0f});
    EXPECT_FLOAT_EQ(stick.ReadVector().y, 1.0f);
    EXPECT_TRUE(input.Gamepad(1)->FindControl("leftStick/up")->IsPressed());
    EXPECT_FALSE(input.Gamepad(1)->FindControl("leftStick/down")->IsPressed());
    // 0.525 reads as 0.5, so on a linear scale it lies midway between the two ends, which then add
    // up to 1.05. As 0.1 still reads 0, the lower end is at least 0.1 and the upper at most 0.95,
    // and a full push is capped at 1.
    Frame(PadControlEvent{1, "leftStick/y", 0.525f});
    EXPECT_NEAR(stick.ReadVector().y, 0.5f, 1e-5f) << "rescaled between the dead zone's ends";
}

TEST_F(Devices, ATouchscreenAlwaysExistsAndTheLeftMouseButtonIsAFingerOnIt) {
    EXPECT_TRUE(input.Touchscreen().IsA("Touchscreen"));
    std::vector<Engine::TouchPhase> phases;
    input.onFinger.Add(*this, [&](const Engine::Finger& f) { phases.push_back(f.phase); });
    // The move comes first in the same frame, so the finger begins at the new position and not
    // where the mouse was before.
    Frame(Engine::MouseMoveEvent{{100, 200}, {0, 0}}, Engine::MouseButtonEvent{"leftButton", true});
    ASSERT_EQ(input.Fingers().size(), 1u);
    EXPECT_TRUE(input.Fingers()[0].fromMouse);
    EXPECT_EQ(input.Fingers()[0].position, glm::vec2(100, 200));
    EXPECT_TRUE(input.Touchscreen().FindControl("touch0/press")->IsPressed());

    Frame(Engine::MouseMoveEvent{{130, 190}, {30, -10}});
    EXPECT_EQ(input.Fingers()[0].delta, glm::vec2(30, -10));
    Frame(Engine::MouseButtonEvent{"leftButton", false});
    EXPECT_FALSE(input.Touchscreen().FindControl("touch0/press")->IsPressed());
    // A finger that has ended stays listed for the frame of its release, so that its last phase
    // can be seen. It takes one more frame for the list to become empty.
    Frame();
    EXPECT_TRUE(input.Fingers().empty());
    EXPECT_EQ(phases, (std::vector{Engine::TouchPhase::Began, Engine::TouchPhase::Moved, Engine::TouchPhase::Ended}));
}

TEST_F(Devices, FingersAreTrackedApart) {
    Frame(Engine::TouchEvent{11, Engine::TouchPhase::Began, {10, 10}}, Engine::TouchEvent{12, Engine::TouchPhase::Began, {500, 10}});
    Frame(Engine::TouchEvent{11, Engine::TouchPhase::Ended, {10, 10}}, Engine::TouchEvent{12, Engine::TouchPhase::Moved, {520, 30}});
    // Finger 11 ended in this very frame and is still counted.
    ASSERT_EQ(input.Fingers().size(), 2u);
    EXPECT_EQ(input.Fingers()[1].slot, 1);
    EXPECT_EQ(input.Fingers()[1].delta, glm::vec2(20, 20));
    EXPECT_EQ(input.Fingers()[1].startPosition, glm::vec2(500, 10));
    // Finger 11 has now left and freed slot 0. The new finger takes that slot but is added at the
    // end of the list, so an index in the list is not a slot number. Index 0 is now finger 12,
    // which had no event this frame.
    Frame(Engine::TouchEvent{13, Engine::TouchPhase::Began, {0, 0}});
    EXPECT_EQ(input.Fingers().back().slot, 0) << "the freed slot is used again";
    EXPECT_EQ(input.Fingers()[0].phase, Engine::TouchPhase::Stationary);
}

TEST_F(Devices, MouseMovementIsCountedPerFrameAndScaledToTheReferenceHeight) {
    Frame(Engine::ScreenSizeEvent{{3840, 2160}}, Engine::MouseMoveEvent{{0, 0}, {10, 4}}, Engine::MouseMoveEvent{{0, 0}, {10, 4}});
    // The two moves add up to (20, 8). The screen is 2160 high, twice the reference height of
    // 1080, so the sum is halved to (10, 4).
    EXPECT_EQ(input.Mouse().FindControl("delta")->ReadVector(), glm::vec2(10, 4)) << "40 px on a 2160 px screen are 20 reference px";
    Frame();
    EXPECT_EQ(input.Mouse().FindControl("delta")->ReadVector(), glm::vec2(0, 0));
}

TEST_F(Devices, ValuesThatAreNoNumbersReadAsRest) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    Frame(PadConnectedEvent{1, "Pad"}, PadControlEvent{1, "leftStick/x", nan}, PadControlEvent{1, "rightTrigger", nan},
          Engine::MouseMoveEvent{{nan, 5}, {nan, nan}}, Engine::TiltEvent{glm::quat(0, 0, 0, 0)});
    EXPECT_EQ(input.Gamepad(1)->FindControl("leftStick")->ReadVector(), glm::vec2(0.0f));
    EXPECT_EQ(input.Gamepad(1)->FindControl("rightTrigger")->ReadFloat(), 0.0f);
    // Only the component that is not a number is replaced; the valid y of 5 is kept.
    EXPECT_EQ(input.Mouse().FindControl("position")->ReadVector(), glm::vec2(0, 5));
    // A quaternion of length zero stands for no rotation and cannot be normalised, so the sensor
    // reads the identity, whose w comes first in glm.
    EXPECT_EQ(input.TiltSensor()->FindControl("attitude")->ReadQuaternion(), glm::quat(1, 0, 0, 0));
}

TEST_F(Devices, TheTiltSensorMayBeAbsent) {
    EXPECT_EQ(input.TiltSensor(), nullptr);
    // The sensor comes into being with its first event, so callers must expect null until then.
    Frame(Engine::TiltEvent{Engine::TiltAbout(30.0f)});
    ASSERT_NE(input.TiltSensor(), nullptr);
    EXPECT_FALSE(input.TiltSensor()->Enabled()) << "sensors start switched off";
    glm::quat attitude = input.TiltSensor()->FindControl("attitude")->ReadQuaternion();
    EXPECT_NEAR(glm::degrees(glm::angle(attitude)), 30.0f, 1e-3f);
}

/// A device of the game's own, written as a state record like the on-screen controls.
struct PanelRecord {
    // The offsets are 0 for the buttons, 4 for the pedal and 8 for the steering, 16 bytes in all.
    // The layout in the test below repeats these numbers, so a change here must be made there too.
    uint32_t buttons = 0;
    int16_t pedal = 0;
    // Fills bytes 6 and 7 explicitly, so that the record, which is passed on as raw bytes, has no
    // unset ones.
    int16_t padding = 0;
    float steer[2] = {0, 0};
};

TEST_F(Devices, CustomDevicesSampleTheirRecordOnceAFrameAndDeferAQuickRelease) {
    InputLayout layout("Panel");
    layout.format = Engine::FourCC('M', 'Y', 'D', 'V');
    layout.recordSize = sizeof(PanelRecord);
    layout.BitButton("Horn", 0, 17).Int16Axis("Accelerate", 4).Float2Vector("Steer", 8);
    input.RegisterLayout(layout);
    auto& device = input.AddCustomDevice("Panel");
    EXPECT_FALSE(device.IsNative());
    // The first letter goes into the highest byte: M is 0x4D, Y 0x59, D 0x44 and V 0x56.
    EXPECT_EQ(device.Format(), 0x4D594456u);

    auto asset = Load(MapJson(
        Action("Horn", "Button") + "," + Action("Accelerate", "Value", "Axis") + "," + Action("Steer", "Value", "Vector2"),
        Binding("Horn", "<Panel>/Horn") + "," + Binding("Accelerate", "<Panel>/Accelerate") + "," + Binding("Steer", "<Panel>/Steer")));
    Watch(*asset->FindAction("Horn"));
    asset->Enable();
    int reports = 0;
    // Listeners hear about every device, so reports from others are left out by comparing
    // addresses.
    input.onDeviceEvent.Add(*this, [&](const Engine::InputDevice& d) { reports += &d == &device ? 1 : 0; });
    auto write = [&](const PanelRecord& record) { device.WriteRecord(std::as_bytes(std::span(&record, 1))); };

    PanelRecord record;
    record.buttons = 1u << 17;
    // Half of the 16-bit range: 16383 / 32767 is 0.49998, within the tolerance of 0.5 checked
    // below.
    record.pedal = 16383;
    record.steer[0] = -0.25f;
    write(record);
    EXPECT_TRUE(heard.empty()) << "nothing happens before the frame samples it";
    // The second write replaces the first before any frame has sampled it. The press must not be
    // lost, so the first frame shows the button down and the second one brings the release.
    record.buttons = 0;
    write(record);  // released within the same frame
    Frame();
    EXPECT_EQ(heard, (Strings{"Horn.started", "Horn.performed"}));
    EXPECT_NEAR(asset->FindAction("Accelerate")->ReadFloat(), 0.5f, 1e-4f);
    EXPECT_EQ(asset->FindAction("Steer")->ReadVector(), glm::vec2(-0.25f, 0.0f));
    Frame();
    EXPECT_EQ(heard, (Strings{"Horn.started", "Horn.performed", "Horn.canceled"})) << "the release comes one frame later";
    Frame();
    EXPECT_EQ(reports, 3) << "it reports its state every frame";
}

TEST_F(Devices, EveryEventReachesListenersWithItsDeviceAfterTheStateChanged) {
    std::vector<std::string> seen;
    // The sign is taken inside the callback. The first entry is Keyboard+ although the release
    // sits in the same frame, so listeners run after each single event and not once at the end.
    input.onDeviceEvent.Add(*this, [&](const Engine::InputDevice& d) { seen.push_back(d.Name() + (d.AnyControlPressed() ? "+" : "-")); });
    Frame(Engine::KeyEvent{"space", true}, Engine::KeyEvent{"space", false}, PadConnectedEvent{3, "Pad"},
          PadControlEvent{3, "buttonNorth", 1.0f});
    // Four events give three entries: connecting the pad is not reported here, only the input that
    // follows it.
    EXPECT_EQ(seen, (Strings{"Keyboard+", "Keyboard-", "Gamepad+"}));
    EXPECT_TRUE(input.Keyboard().FindControl("anyKey") != nullptr);
}

}  // namespace
}  // namespace InputTests
