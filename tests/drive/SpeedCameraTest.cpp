#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drive/DrivingNotificationGameplay.h"
#include "drive/SpeedCameraGameplay.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "roadnet/ERINetwork.h"

namespace {

using Taviq::Kelvor::SpeedCamera;
using Taviq::Kelvor::SpeedCameraGameplay;
using Taviq::Kelvor::SpeedCameraSegment;

/// The speed check with cameras on road 4, and what it reports.
class SpeedCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        Taviq::Kelvor::ERINetwork::SetInstance(std::make_shared<Taviq::Kelvor::ERINetwork>());
        Engine::Object& services = world.PersistentScene().CreateObject("services");
        notifications = &services.AddComponent<Taviq::Kelvor::DrivingNotificationGameplay>();
        notifications->ApplySettings();
        notifications->HandleGameplayEvent(Taviq::Kelvor::GameplayEvent::Start, {}, nullptr);
        gameplay = &services.AddComponent<SpeedCameraGameplay>();
        gameplay->SetNotifications(*notifications);
        gameplay->SpeedCameraSound.clear();
        gameplay->SpeedingEvent.Add(owner, [this](SpeedCamera&, bool speeding) { events.push_back(speeding); });
        notifications->OnDrivingNotification.Add(owner, [this](auto&, const Taviq::Kelvor::DrivingNotification& n) {
            faults += n.type == Taviq::Kelvor::DrivingNotificationsType::Speeding && n.severity < 0 ? 1 : 0;
        });
    }
    void TearDown() override { Taviq::Kelvor::ERINetwork::SetInstance(nullptr); }

    /// A camera watching road 4 over these stretches of its parameter.
    SpeedCamera& Camera(const std::vector<std::pair<float, float>>& stretches) {
        Engine::Object& object = world.PersistentScene().CreateObject("camera", false);
        for (const auto& stretch : stretches) {
            object.AddChild("segment").AddComponent<SpeedCameraSegment>([&](SpeedCameraSegment& s) {
                s.startT = stretch.first;
                s.endT = stretch.second;
                s.SetRoadId(4);
            });
        }
        auto& camera = object.AddComponent<SpeedCamera>();
        object.SetActive(true);
        return camera;
    }

    /// The bus along road 4 from t 0 to 1 at that speed (km/h, limit 50), a step a frame, then onto road 5.
    void Pass(float speed) {
        for (int i = 0; i <= 100; ++i) {
            gameplay->Check(4, static_cast<float>(i) / 100.0f, speed, 50);
            world.Tick(1.0f / 60.0f);
        }
        gameplay->Check(5, 0.1f, speed, 50);
    }

    Engine::World world;
    Engine::Trackable owner;
    Taviq::Kelvor::DrivingNotificationGameplay* notifications = nullptr;
    SpeedCameraGameplay* gameplay = nullptr;
    std::vector<bool> events;
    int faults = 0;
};

TEST_F(SpeedCameraTest, AtTheMarginThePassEarnsAMeritAndAboveItOneFlash) {
    SpeedCamera& camera = Camera({{0.4f, 0.6f}});
    ASSERT_GE(camera.Id(), 0) << "an enabled camera registers itself";
    Pass(53.0f);
    EXPECT_EQ(events, std::vector<bool>{false}) << "exactly the limit and the margin is no speeding";
    EXPECT_EQ(faults, 0);
    // Another camera, a while later: the notifications take one report of a kind from the same camera in a row, and
    // keep a cooldown between two of a kind.
    camera.Owner().SetActive(false);
    Camera({{0.4f, 0.6f}});
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Tick(1.0f / 60.0f);
    }
    events.clear();
    Pass(70.0f);
    EXPECT_EQ(events, std::vector<bool>{true}) << "one flash in the pass, and no merit when it is left";
    EXPECT_EQ(faults, 1);
}

TEST_F(SpeedCameraTest, ACameraPassedSlowlyAndThenAtSpeedFinesTheFlash) {
    // Round a loop, or put back on the road behind it: the merit for the first pass left the camera as the last
    // speeding report's context, and the fine for the flash on the second was refused as a repeat.
    Camera({{0.4f, 0.6f}});
    Pass(45.0f);
    for (int frame = 0; frame < 60 * 10; ++frame) {
        world.Tick(1.0f / 60.0f);
    }
    Pass(70.0f);
    EXPECT_EQ(events, (std::vector<bool>{false, true}));
    EXPECT_EQ(faults, 1) << "the flash fines";
}

TEST_F(SpeedCameraTest, TwoStretchesOfOneCameraFlashOnceAndTheCooldownKeepsItSilent) {
    Camera({{0.1f, 0.3f}, {0.5f, 0.7f}});
    Pass(80.0f);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), true);
    EXPECT_EQ(std::count(events.begin(), events.end(), true), 1) << "the second stretch is within the cooldown";
    events.clear();
    Pass(80.0f);  // some 4 s later: still within 30 s
    EXPECT_EQ(std::count(events.begin(), events.end(), true), 0);
    EXPECT_EQ(faults, 1);
}

TEST_F(SpeedCameraTest, ADisabledCameraIsForgottenAndItsSlotReused) {
    SpeedCamera& first = Camera({{0.4f, 0.6f}});
    const int id = first.Id();
    first.Owner().SetActive(false);
    EXPECT_EQ(first.Id(), -1);
    Pass(90.0f);
    EXPECT_TRUE(events.empty()) << "no camera watches the road";
    SpeedCamera& second = Camera({{0.4f, 0.6f}});
    EXPECT_EQ(second.Id(), id);
    Pass(90.0f);
    EXPECT_EQ(events, std::vector<bool>{true});
}

}  // namespace
