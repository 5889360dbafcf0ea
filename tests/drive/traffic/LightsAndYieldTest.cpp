/*
 * Checks what makes cars wait at a junction and what lets them go again: a red light, a bus in a
 * yield area, a bus override node and forced yield states. The junction tests put one car on a
 * lane that leads into a second and judge by whether it turns up there. The light manager tests
 * tick the world and watch which group shows which colour, with and without a bus override. The
 * last test covers the lookup of a light by its junction's id.
 */
#include "TrafficFixture.h"
#include "drive/traffic/AITrafficLightManager.h"
#include "drive/traffic/ERIAITrafficLight.h"

namespace {

using Flowmere::AITrafficController;
using Flowmere::AITrafficLight;
using Flowmere::AITrafficLightManager;
using Flowmere::AITrafficYieldTrigger;
using Flowmere::TrafficLightCycle;
using Flowmere::YieldOverrideState;

/// A lane that ends at z = 80 and goes on into a second one.
class JunctionTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        approach = Lane(0.0f, 0.0f, 80.0f, 10.0f);
        beyond = Lane(0.0f, 88.0f, 300.0f, 10.0f);
        // The last point of the first lane, at z = 80, leads to point 0 of the second, at z = 88;
        // without this link no car could cross.
        approach->waypointDataList.back().newRoutePoints.push_back({beyond, 0});
        // Only the first lane has a spawn point, so a car found on the second must have driven
        // there.
        approach->spawnPoints.push_back({1});
    }
    [[nodiscard]] bool Crossed(const AITrafficController& controller) const { return !CarsOn(controller, *beyond).empty(); }
    // 2.2 m is half the length of the fixture's 4.4 m car box; the sum is the nose only while the
    // car faces +z, as it does on these lanes.
    [[nodiscard]] float FrontOfCar(const AITrafficController& controller) const { return controller.CarState(0).position.z + 2.2f; }

    std::shared_ptr<Flowmere::AITrafficWaypointRoute> approach;
    std::shared_ptr<Flowmere::AITrafficWaypointRoute> beyond;
};

TEST_F(JunctionTest, ACarStopsAtARedLightAndGoesOnGreen) {
    AITrafficLight light;
    light.waypointRoute = approach;
    // The light is red before the controller exists, so the car meets it red from its first frame.
    light.EnableRedLight();
    AITrafficController& controller = Controller({approach, beyond}, 1);
    Run(20.0f);
    EXPECT_FALSE(Crossed(controller));
    EXPECT_LT(controller.CarState(0).speed, 0.2f);
    // The lane ends at z = 80, which leaves the nose half a metre of tolerance.
    EXPECT_LT(FrontOfCar(controller), 80.5f) << "not over the line";
    EXPECT_GT(FrontOfCar(controller), 66.0f) << "it drove up to the light";
    EXPECT_EQ(controller.GetCarLastStoppedForRoute(0), approach);
    light.EnableGreenLight();
    Run(5.0f);
    EXPECT_TRUE(Crossed(controller));
    EXPECT_GT(controller.CarState(0).speed, 3.0f);
}

TEST_F(JunctionTest, ACarGivesWayWhileTheBusIsInTheYieldArea) {
    auto area = std::make_shared<AITrafficYieldTrigger>();
    area->boundingBox = {{0.0f, 1.0f, 92.0f}, {6.0f, 2.0f, 4.0f}};
    approach->waypointDataList.back().yieldTriggers.push_back(area);
    Engine::Object& bus = Scene().CreateObject("bus");
    bus.GetTransform().SetPosition({3.0f, 1.5f, 92.0f});
    // The quarter turn lays the 12 m length across the lane: the bus covers x from -3 to 9 and z
    // from 90.75 to 93.25, and so blocks the lane at x = 0.
    bus.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto& box = bus.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& b) { b.SetSize({2.5f, 3.0f, 12.0f}); });
    AITrafficController& controller = Controller({approach, beyond}, 1);
    // The test never registers the bus with the area itself; the count of 1 below has to come
    // about through this list while the world runs.
    controller.busColliders.push_back(box);
    Run(20.0f);
    EXPECT_EQ(area->CarsInYieldTrigger(), 1) << "the bus";
    EXPECT_FALSE(Crossed(controller));
    EXPECT_LT(controller.CarState(0).speed, 0.2f);
    EXPECT_LT(FrontOfCar(controller), 86.0f) << "waits short of the area";
    // At x = 40 the bus spans 34 to 46, well clear of the area and the lane.
    bus.GetTransform().SetPosition({40.0f, 1.5f, 92.0f});
    Run(5.0f);
    EXPECT_EQ(area->CarsInYieldTrigger(), 0) << "the car on its way through does not count until inside";
    EXPECT_TRUE(Crossed(controller));
}

TEST_F(JunctionTest, ACarWaitsAtTheBusOverrideNodeUntilItIsCleared) {
    AITrafficController& controller = Controller({approach, beyond}, 1);
    // Points lie 8 m apart, so point 5 is at z = 40, halfway along the lane. The car holds there
    // with no light or yield area involved.
    controller.SetBusOverrideNode(Flowmere::AITrafficRoutePoint{approach, 5});
    Run(15.0f);
    EXPECT_EQ(controller.CarState(0).currentWaypoint, 5);
    EXPECT_LT(controller.CarState(0).speed, 0.2f);
    controller.SetBusOverrideNode(std::nullopt);
    Run(10.0f);
    EXPECT_TRUE(Crossed(controller));
}

TEST(YieldTriggerTest, OverridesDecideWhetherCarsWait) {
    struct Case {
        YieldOverrideState state;
        bool occupied;
        bool yields;
    };
    for (Case c : {Case{YieldOverrideState::NoOverride, false, false}, Case{YieldOverrideState::NoOverride, true, true},
                   Case{YieldOverrideState::ForceYield, false, true}, Case{YieldOverrideState::ForceNoYield, true, false}}) {
        AITrafficYieldTrigger area;
        if (c.occupied) {
            // The same car enters twice and leaves twice, and the count must end at 0. In the
            // cases without a car, the two calls to leave must not push it below 0 either.
            area.RegisterCar(3);
            area.RegisterCar(3);
        }
        // ForceYield makes an empty area hold cars and ForceNoYield opens an occupied one; with
        // NoOverride the occupancy decides.
        area.SetYieldOverride(c.state);
        EXPECT_EQ(area.YieldForTrafficLight(), c.yields) << static_cast<int>(c.state) << " occupied " << c.occupied;
        area.UnregisterCar(3);
        area.UnregisterCar(3);
        EXPECT_EQ(area.CarsInYieldTrigger(), 0);
    }
}

/// A junction with three light groups of one light each, one lane behind each light.
class LightManagerTest : public TrafficTest {
protected:
    AITrafficLightManager& Manager(float green, float yellow, float red) {
        // The object stays inactive until its groups are filled in. A manager that starts without
        // groups switches itself off, as a later test shows.
        Engine::Object& object = Scene().CreateObject("junction", false);
        auto& manager = object.AddComponent<AITrafficLightManager>([&](AITrafficLightManager& m) {
            for (int group = 0; group < 3; ++group) {
                auto light = std::make_shared<AITrafficLight>();
                light->waypointRoute = Lane(static_cast<float>(group) * 4.0f, 0.0f, 40.0f);
                m.trafficLightCycles.push_back({green, yellow, red, {light}});
            }
        });
        object.SetActive(true);
        world.Tick(1.0f / 60.0f);
        return manager;
    }
    static TrafficLightCycle Shown(const AITrafficLightManager& manager, int group) {
        return manager.trafficLightCycles[static_cast<size_t>(group)].trafficLights[0]->Shown();
    }
    /// Runs until the group shows that state; the seconds it took, or -1 within `limit`.
    float Until(const AITrafficLightManager& manager, int group, TrafficLightCycle state, float limit = 120.0f) {
        // The state is checked before the first tick, so a group that already shows it gives 0 and
        // the world does not advance.
        for (float t = 0; t < limit; t += 1.0f / 60.0f) {
            if (Shown(manager, group) == state) {
                return t;
            }
            world.Tick(1.0f / 60.0f);
        }
        return -1;
    }
};

TEST_F(LightManagerTest, GroupsTakeTurnsAndOnlyOneIsEverOpen) {
    AITrafficLightManager& manager = Manager(12, 3, 3);
    // Waiting for group 1 first proves that the turn passes on from one group to the next before
    // the invariants are checked over 90 s.
    ASSERT_GE(Until(manager, 1, TrafficLightCycle::Green), 0.0f);
    for (float t = 0; t < 90; t += 1.0f / 60.0f) {
        int open = 0;
        for (int group = 0; group < 3; ++group) {
            bool stop =
                manager.trafficLightCycles[static_cast<size_t>(group)].trafficLights[0]->waypointRoute->routeInfo.stopForTrafficLight;
            // Yellow stops the lane just as red does: a route is open on green alone, whereas the
            // manager's red flag is set on red alone.
            EXPECT_EQ(stop, Shown(manager, group) != TrafficLightCycle::Green);
            EXPECT_EQ(manager.isTrafficLightGroupRed[static_cast<size_t>(group)], Shown(manager, group) == TrafficLightCycle::Red);
            open += stop ? 0 : 1;
        }
        // At most one, not exactly one: during yellow and red phases no group need be open.
        ASSERT_LE(open, 1);
        world.Tick(1.0f / 60.0f);
    }
    // Green lasts one second short of its timer, as the count-down is built.
    ASSERT_GE(Until(manager, 0, TrafficLightCycle::Red), 0.0f);
    ASSERT_GE(Until(manager, 0, TrafficLightCycle::Green), 0.0f);
    EXPECT_NEAR(Until(manager, 0, TrafficLightCycle::Yellow), 11.0f, 0.1f);
}

TEST_F(LightManagerTest, TheBusGroupIsServedNextAndHeldWhileTheBusComes) {
    AITrafficLightManager& manager = Manager(12, 3, 3);
    ASSERT_GE(Until(manager, 0, TrafficLightCycle::Green), 0.0f);
    // One second into a green of about 11 s some 10 s would remain, so the limit of 3.1 s below
    // can only be met if the override shortens it.
    Run(1.0f);
    manager.BeginBusOverride(2);
    float greenLeft = Until(manager, 0, TrafficLightCycle::Yellow);
    EXPECT_GE(greenLeft, 0.0f);
    // Cut to 2 s at the next tick of the count-down, which may be a second away.
    EXPECT_LE(greenLeft, 3.1f) << "the other group's green is cut short";
    EXPECT_GE(Until(manager, 2, TrafficLightCycle::Green, 10.0f), 0.0f) << "group 2 comes before group 1";
    EXPECT_EQ(Shown(manager, 1), TrafficLightCycle::Red);
    // 60 s is five times the 12 s timer, so an ordinary green would have ended long before.
    Run(60.0f);
    EXPECT_EQ(Shown(manager, 2), TrafficLightCycle::Green) << "held while the override lasts";
    manager.StopBusOverride();
    EXPECT_LE(Until(manager, 2, TrafficLightCycle::Yellow, 5.0f), 3.1f);
}

TEST_F(LightManagerTest, TimersOfZeroStillLetTheFrameGoOn) {
    AITrafficLightManager& manager = Manager(0, 0, 0);
    std::set<int> seen;
    for (int frame = 0; frame < 120; ++frame) {
        world.Tick(1.0f / 60.0f);
        seen.insert(static_cast<int>(Shown(manager, 0)));
    }
    EXPECT_GE(seen.size(), 1u);
    // Manager() has ticked once already, so the 120 ticks above bring the frame count to 121. The
    // point is that the loop ends at all: with every timer at zero, a count-down must not spin
    // within one frame.
    EXPECT_GT(Engine::Time::Frame(), 120);
}

TEST_F(LightManagerTest, WithoutGroupsTheManagerWarnsAndSwitchesOff) {
    Engine::Object& object = Scene().CreateObject("junction");
    auto& manager = object.AddComponent<AITrafficLightManager>();
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(manager.Enabled());
}

TEST_F(TrafficTest, TheLightEnabledLastForAJunctionIsFound) {
    using Taviq::Kelvor::ERIAITrafficLight;
    namespace Coupler = Taviq::Kelvor::ERIAITrafficLightCoupler;
    auto make = [&](const char* name) -> ERIAITrafficLight& {
        return Scene().CreateObject(name).AddComponent<ERIAITrafficLight>([](ERIAITrafficLight& light) {
            // Both lights claim junction 7, which makes the second one replace the first in the
            // lookup.
            light.connectorId = 7;
            light.connectionLightGroups = {0, 1, 0};
        });
    };
    ERIAITrafficLight& first = make("first");
    ERIAITrafficLight& second = make("second");
    EXPECT_EQ(Coupler::GetTrafficLight(7).Get(), &second);
    first.SetEnabled(false);
    EXPECT_EQ(Coupler::GetTrafficLight(7).Get(), &second) << "disabling the earlier one leaves the later";
    second.SetEnabled(false);
    // Once the second light goes too, nothing is found: the first was disabled before and does not
    // come back.
    EXPECT_FALSE(Coupler::GetTrafficLight(7));
    EXPECT_FALSE(Coupler::GetTrafficLight(8));
    EXPECT_EQ(second.GroupForSlot(1), 1);
    // The list {0, 1, 0} has slots 0 to 2; a slot past either end gives -1. The lookup works
    // although the light is disabled by now.
    EXPECT_EQ(second.GroupForSlot(3), -1);
    EXPECT_EQ(second.GroupForSlot(-1), -1);
}

}  // namespace
