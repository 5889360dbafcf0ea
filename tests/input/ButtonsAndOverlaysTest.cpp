/*
 * Tests how key, mouse and pad input reaches the bus, the camera, the indicator and the sliding
 * button panel. Flags of the base fixture stand for the radial menu, the ticket sale and a blocked
 * throttle, and the tests check what each of them holds back. Two records show the outcome: the
 * calls made on the bus and the user actions reported, and these can differ, since an action may
 * be reported without a bus. Camera and steering values are read from the vehicle input after the
 * events have been sent.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DriveInputFixture.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "input/InputPanel.h"
#include "vehicle/Vehicle.h"

namespace InputTests {
namespace {

using Strings = std::vector<std::string>;
using Taviq::Kelvor::UserAction;

TEST_F(DriveInput, BusButtonsActOnlyInADriveAndBehindNoOverlay) {
    Start();
    // Sends the press and the release separately, so the game sees the key held before it is let
    // go.
    auto press = [this](const std::string& key) {
        Send(Engine::KeyEvent{key, true});
        Send(Engine::KeyEvent{key, false});
    };
    press("q");
    press("digit2");
    press("x");
    EXPECT_EQ(bus->calls, (Strings{"indicator-1", "door1", "lights"}));

    radialOpen = true;
    // The door key adds nothing to the list and the indicator key adds "indicator1", so three
    // calls become four.
    press("digit2");
    press("e");
    EXPECT_EQ(bus->calls, (Strings{"indicator-1", "door1", "lights", "indicator1"})) << "the radial menu holds back doors, not indicators";
    radialOpen = false;

    ticketOpen = true;
    // Clears the actions reported so far, so an empty list below speaks for the ticket sale alone.
    reported.clear();
    press("q");
    press("o");
    EXPECT_EQ(bus->calls.size(), 4u) << "the ticket sale holds back every button";
    EXPECT_TRUE(reported.empty());
    ticketOpen = false;

    players->HandleGameplayEvent(Taviq::Kelvor::GameplayEvent::Complited);
    press("x");
    EXPECT_EQ(bus->calls.size(), 4u) << "between drives the map is off";
    players->HandleGameplayEvent(Taviq::Kelvor::GameplayEvent::Start);
    // Takes the bus away from the manager; the fixture's own pointer stays, but the check below
    // needs only the reported action.
    players->SetPlayerBus({});
    reported.clear();
    press("x");
    EXPECT_EQ(reported, std::vector<UserAction>{UserAction::BusToggleLights}) << "without a bus the action is still reported";
}

TEST_F(DriveInput, AQuickTapOfTheCameraKeyCountsOnceAlsoWhenItIsLetGoWithinTheFrame) {
    // At a low frame rate a tap's press and release reach the same frame; the camera key then did nothing.
    Start();
    reported.clear();
    // Queue leaves the press waiting, and Send then delivers it together with the release.
    input.Queue(Engine::KeyEvent{"tab", true});
    Send(Engine::KeyEvent{"tab", false});
    // The extra frames give a late or repeated camera change time to show up in the count.
    Hold(2);
    EXPECT_EQ(std::ranges::count(reported, UserAction::ChangeCamera), 1);

    reported.clear();
    Send(Engine::KeyEvent{"tab", true});
    Hold(3);
    Send(Engine::KeyEvent{"tab", false});
    EXPECT_EQ(std::ranges::count(reported, UserAction::ChangeCamera), 1) << "a held key changes the camera once";
}

TEST_F(DriveInput, DoorsHeldOpenAreNoToggleForTheGuide) {
    Start();
    for (const char* key : {"f", "digit1"}) {
        reported.clear();
        // The door keys still arrive, but the bus leaves its doors as they are, so nothing may be
        // reported.
        bus->doorsMove = false;
        Send(Engine::KeyEvent{key, true});
        Send(Engine::KeyEvent{key, false});
        EXPECT_TRUE(reported.empty()) << key << ": the doors stayed open, so the lesson on closing them waits";
        bus->doorsMove = true;
        Send(Engine::KeyEvent{key, true});
        Send(Engine::KeyEvent{key, false});
        // The list was empty before the second press, so equality also rules out a double report.
        EXPECT_EQ(reported, std::vector<UserAction>{UserAction::BusToggleDoor}) << key;
    }
}

TEST_F(DriveInput, AHornStartedBeforeAnOverlayStopsOnRelease) {
    Start();
    Send(Engine::KeyEvent{"h", true});
    ticketOpen = true;
    // The release has to reach the bus although the overlay is open, or the horn would go on
    // sounding. The new press below is held back, so the calls stay at two.
    Send(Engine::KeyEvent{"h", false});
    EXPECT_EQ(bus->calls, (Strings{"horn on", "horn off"}));
    Send(Engine::KeyEvent{"h", true});
    EXPECT_EQ(bus->calls.size(), 2u);
}

TEST_F(DriveInput, ThrottleIsHeldBackDuringTheStartAnimationWhileSteeringWorks) {
    Start();
    throttleBlocked = true;
    input.Queue(Engine::KeyEvent{"w", true});
    Send(Engine::KeyEvent{"a", true});
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 0.0f);
    EXPECT_LT(vehicleInput->Steering(), 0.0f);
    throttleBlocked = false;
    // No frame runs between clearing the block and this read, so the block is applied when the
    // throttle is read and the held W counts at once.
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 1.0f);
}

TEST_F(DriveInput, ALookHeldWhenAnOverlayOpensStopsTurningTheCamera) {
    Start();
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    Send(Engine::PadControlEvent{0, "rightStick", 0.0f, {1.0f, 0.0f}});
    // The same push to the right gives a negative orbit and a positive look: the two values use
    // opposite signs.
    EXPECT_LT(vehicleInput->CameraOrbit().x, -0.5f);
    EXPECT_GT(vehicleInput->CameraLook().x, 0.5f);

    ticketOpen = true;
    Frame();
    // The stick comes back to the centre while the overlay is open, so the old deflection must not
    // return when it closes.
    Send(Engine::PadControlEvent{0, "rightStick", 0.0f, {0.0f, 0.0f}});
    EXPECT_EQ(vehicleInput->CameraOrbit(), glm::vec2(0.0f));
    EXPECT_EQ(vehicleInput->CameraLook(), glm::vec2(0.0f));
    ticketOpen = false;
    Frame();
    EXPECT_EQ(vehicleInput->CameraOrbit(), glm::vec2(0.0f)) << "nothing is left over once the overlay closes";
}

TEST_F(DriveInput, TheMouseLooksRoundWhileTheRightButtonIsHeldAlsoWithTheRadialMenuOpen) {
    Start();
    radialOpen = true;
    Send(Engine::MouseButtonEvent{"rightButton", true});
    Send(Engine::MouseMoveEvent{{500, 500}, {10, 0}});
    float turn = vehicleInput->CameraOrbit().x;
    EXPECT_LT(turn, 0.0f) << "moving right orbits the camera the other way round, as the touch swipe does";
    // The 10 is the mouse's sideways movement, and the product is -0.6.
    EXPECT_NEAR(turn, -0.002f * 30.0f * 10.0f, 1e-4f);
    Send(Engine::MouseButtonEvent{"rightButton", false});
    // The same movement with the button up must give no turn, and the earlier -0.6 must be gone as
    // well.
    Send(Engine::MouseMoveEvent{{520, 500}, {10, 0}});
    EXPECT_EQ(vehicleInput->CameraOrbit(), glm::vec2(0.0f));
}

TEST_F(DriveInput, AMissingActionLogsOneWarningAndLeavesTheRestBound) {
    Engine::InputActionAsset asset;
    auto& map = asset.AddMap("InGame");
    map.AddAction("Horn", Engine::InputActionType::Button);
    int warnings = 0;
    int hook = Engine::Log::AddHook([&](Engine::LogLevel level, std::string_view text) {
        warnings += level == Engine::LogLevel::Warning && text.find("Unable to bind Nope") != std::string_view::npos ? 1 : 0;
    });
    bool ran = false;
    Taviq::Kelvor::InputUtil::MapActionTriggerCallback(&map, "Nope", Root(), [&] { ran = true; });
    // Starts out unset. Even for an unknown action it must end up callable, since it is called
    // below and has to give 0.
    Taviq::Kelvor::InputUtil::FloatFunction missing;
    Taviq::Kelvor::InputUtil::MapActionValue(&map, "Nope", missing);
    // The hook writes to a local variable through a reference, so it has to be removed before the
    // test returns.
    Engine::Log::RemoveHook(hook);
    // Two lookups of the same unknown name give one matching warning in all.
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(ran);
    EXPECT_FLOAT_EQ(missing(), 0.0f);
}

// A vehicle with a silent horn; its indicator state comes from the base class.
class TestVehicle : public Taviq::Kelvor::Vehicle {
public:
    void SoundHorn(bool) override {}
};

TEST_F(DriveInput, TheIndicatorSwitchesItselfOffWhenTheWheelComesBackAfterATurn) {
    Start();
    Engine::Object& object = vehicleInput->Owner();
    auto& vehicle = object.AddComponent<TestVehicle>();
    object.AddComponent<Taviq::Kelvor::SelfCancelingIndicator>();

    vehicle.setIndicator(1);
    Send(Engine::KeyEvent{"d", true});
    Hold(60);  // the average stays under 0.6: no sharp turn yet
    Send(Engine::KeyEvent{"d", false});
    Hold(60);
    EXPECT_EQ(vehicle.getIndicatorState(), 1) << "a gentle turn leaves the indicator on";

    Send(Engine::KeyEvent{"d", true});
    // The key is now held for 130 frames instead of 60, which makes it a sharp turn. After the
    // release the indicator is still on at 20 frames and off at 20 + 40 = 60, the same wait that
    // left it on after the gentle turn.
    Hold(130);
    Send(Engine::KeyEvent{"d", false});
    Hold(20);
    EXPECT_EQ(vehicle.getIndicatorState(), 1) << "still on while the wheel comes back";
    Hold(40);
    EXPECT_EQ(vehicle.getIndicatorState(), 0);
}

TEST_F(DriveInput, TheButtonPanelSlidesByItsKeyButNotWhilePaused) {
    Start();
    Engine::Object& panelObject = world.PersistentScene().CreateObject("InputPanel");
    auto& player = panelObject.AddComponent<Engine::ClipPlayer>();
    auto clip = std::make_shared<Engine::Clip>();
    // The height runs in a straight line from -200 to 0 in a quarter of a second, so it is -100
    // halfway through.
    clip->curves.push_back({"", Engine::Channel::PositionY, "", Engine::Maths::Curve::Linear({{0.0f, -200.0f}, {0.25f, 0.0f}})});
    player.AddClip(clip, "SlideIn");
    auto& panel = panelObject.AddComponent<Taviq::Kelvor::InputPanel>([&](Taviq::Kelvor::InputPanel& p) {
        p.toggleAction = &Action("InGame/ToggleInputPanel");
        // Has to match the name under which the clip was added to the player.
        p.animationName = "SlideIn";
    });
    Frame();
    EXPECT_FLOAT_EQ(panelObject.GetTransform().LocalPosition().y, -200.0f) << "it starts hidden, in the clip's first pose";

    Send(Engine::KeyEvent{"f11", true});
    Send(Engine::KeyEvent{"f11", false});
    Hold(30);
    EXPECT_TRUE(panel.IsShown());
    EXPECT_NEAR(panelObject.GetTransform().LocalPosition().y, 0.0f, 1e-3f);

    Engine::Time::SetScale(0.0f);
    Send(Engine::KeyEvent{"f11", true});
    Send(Engine::KeyEvent{"f11", false});
    EXPECT_TRUE(panel.IsShown()) << "the key does nothing while paused";
    // Called directly, Toggle changes the shown state even at a time scale of zero. The position
    // is checked only after time runs again and the panel has had 30 frames to slide back to -200.
    panel.Toggle();
    EXPECT_FALSE(panel.IsShown()) << "a button still does";
    Engine::Time::SetScale(1.0f);
    Hold(30);
    EXPECT_NEAR(panelObject.GetTransform().LocalPosition().y, -200.0f, 1e-3f);
}

}  // namespace
}  // namespace InputTests
