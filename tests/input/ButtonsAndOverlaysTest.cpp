#include <gtest/gtest.h>

#include "DriveInputFixture.h"

namespace InputTests {
namespace {

using Strings = std::vector<std::string>;
using Taviq::Kelvor::UserAction;

TEST_F(DriveInput, BusButtonsActOnlyInADriveAndBehindNoOverlay) {
    Start();
    auto press = [this](const std::string& key) {
        Send(Engine::KeyEvent{key, true});
        Send(Engine::KeyEvent{key, false});
    };
    press("q");
    press("digit2");
    press("x");
    EXPECT_EQ(bus->calls, (Strings{"indicator-1", "door1", "lights"}));

    radialOpen = true;
    press("digit2");
    press("e");
    EXPECT_EQ(bus->calls, (Strings{"indicator-1", "door1", "lights", "indicator1"})) << "the radial menu holds back doors, not indicators";
    radialOpen = false;

    ticketOpen = true;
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
    players->SetPlayerBus({});
    reported.clear();
    press("x");
    EXPECT_EQ(reported, std::vector<UserAction>{UserAction::BusToggleLights}) << "without a bus the action is still reported";
}

TEST_F(DriveInput, AHornStartedBeforeAnOverlayStopsOnRelease) {
    Start();
    Send(Engine::KeyEvent{"h", true});
    ticketOpen = true;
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
    EXPECT_FLOAT_EQ(vehicleInput->Steering(), -1.0f);
    throttleBlocked = false;
    EXPECT_FLOAT_EQ(vehicleInput->Throttle(), 1.0f);
}

TEST_F(DriveInput, ALookHeldWhenAnOverlayOpensStopsTurningTheCamera) {
    Start();
    Send(Engine::PadConnectedEvent{0, "Test Pad"});
    Send(Engine::PadControlEvent{0, "rightStick", 0.0f, {1.0f, 0.0f}});
    EXPECT_LT(vehicleInput->CameraOrbit().x, -0.5f);
    EXPECT_GT(vehicleInput->CameraLook().x, 0.5f);

    ticketOpen = true;
    Frame();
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
    EXPECT_NEAR(turn, -0.002f * 30.0f * 10.0f, 1e-4f);
    Send(Engine::MouseButtonEvent{"rightButton", false});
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
    Taviq::Kelvor::InputUtil::FloatFunction missing;
    Taviq::Kelvor::InputUtil::MapActionValue(&map, "Nope", missing);
    Engine::Log::RemoveHook(hook);
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(ran);
    EXPECT_FLOAT_EQ(missing(), 0.0f);
}

}  // namespace
}  // namespace InputTests
