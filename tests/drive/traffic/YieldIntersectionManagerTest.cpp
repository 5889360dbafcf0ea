/*
 * Checks how YieldIntersectionManager steers yield areas and traffic lights around the bus. The
 * fixture builds two junctions and hands the manager the bus in two forms: its transform, and its
 * road position through a callback. The two are independent, so a test that moves the bus along
 * has to set both. Junctions under test go into the manager's public lists, and after a frame the
 * tests read the overrides from the areas or light managers they kept hold of. The last test asks
 * the manager directly for the waypoint where cars should wait.
 */
#include <numbers>

#include "TrafficFixture.h"
#include "drive/traffic/YieldIntersectionManager.h"

namespace {

using Flowmere::AITrafficYieldTrigger;
using Flowmere::YieldOverrideState;
using Taviq::Kelvor::ERIConnectorData;
using Taviq::Kelvor::ERINetwork;
using Taviq::Kelvor::ERIRoadData;
using Taviq::Kelvor::ERIRoadEnd;
using Taviq::Kelvor::ERIRoadSide;
using Taviq::Kelvor::RoadPosition;
using Taviq::Kelvor::YieldIntersectionEntry;
using Taviq::Kelvor::YieldIntersectionManager;
using Trigger = std::shared_ptr<AITrafficYieldTrigger>;

/// Junction 0 at the origin joins road 0 (from the south, ending there), 1 (east), 2 (north) and 3 (west), which
/// start there; road 2 leads on to junction 1, 200 m north, with two more roads. Edges are 10 m from the centres.
class YieldManagerTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        auto net = std::make_shared<ERINetwork>();
        auto road = [&](int32_t start, int32_t end) {
            ERIRoadData data;
            data.connectionStartId = start;
            data.connectionEndId = end;
            data.laneDatasLeft.resize(1);
            data.laneDatasRight.resize(1);
            net->roads.push_back(data);
        };
        road(-1, 0), road(0, -1), road(0, 1), road(0, -1), road(1, -1), road(1, -1);
        auto junction = [&](glm::vec3 centre, std::vector<int32_t> ids, std::vector<ERIRoadEnd> ends, std::vector<float> angles) {
            ERIConnectorData data;
            data.centerPoint = centre;
            data.connectedRoadIds = std::move(ids);
            data.connectedRoadEnds = std::move(ends);
            data.roadAnglesFromXAxisCCW = std::move(angles);
            for (float angle : data.roadAnglesFromXAxisCCW) {
                data.connectionPoints.push_back(centre + 10.0f * glm::vec3(std::cos(angle), 0.0f, std::sin(angle)));
                data.connectionPointValid.push_back(true);
            }
            net->connectors.push_back(data);
        };
        using E = ERIRoadEnd;
        constexpr float pi = std::numbers::pi_v<float>;
        // As plain numbers the angles of roads 0 and 3 differ by nearly 3/2 pi, but on the circle
        // by a quarter turn. Road 3 is therefore a side road for a bus on road 0, just as road 1
        // is.
        junction({0, 0, 0}, {0, 1, 2, 3}, {E::Start, E::Start, E::Start, E::Start}, {-pi / 2, 0, pi / 2, pi - 0.001f});
        net->connectors[0].connectedRoadEnds[0] = E::End;
        junction({0, 0, 200}, {2, 4, 5}, {E::End, E::Start, E::Start}, {-pi / 2, 0, pi / 2});
        network = net;
        bus = &Scene().CreateObject("bus");
        bus->GetTransform().SetPosition({0.0f, 0.0f, -50.0f});
        manager = &Scene().CreateObject("yield").AddComponent<YieldIntersectionManager>([&](YieldIntersectionManager& m) {
            m.network = network;
            m.busTransform = *bus;
            m.busRoadPosition = [this]() { return busPosition; };
        });
    }
    /// Junction 0 as a yield junction, one area for each road.
    std::vector<Trigger> YieldJunction() {
        std::vector<Trigger> areas;
        YieldIntersectionEntry entry{0, {}};
        for (int road = 0; road < 4; ++road) {
            areas.push_back(std::make_shared<AITrafficYieldTrigger>());
            entry.roads.push_back({road, {areas.back()}});
        }
        manager->yieldIntersections.push_back(entry);
        return areas;
    }
    void Frame() { world.Tick(1.0f / 60.0f); }

    std::shared_ptr<ERINetwork> network;
    Engine::Object* bus = nullptr;
    YieldIntersectionManager* manager = nullptr;
    std::optional<RoadPosition> busPosition;
};

TEST_F(YieldManagerTest, TheSideRoadsGiveWayToTheBusButNotTheRoadAcross) {
    std::vector<Trigger> areas = YieldJunction();
    busPosition = RoadPosition({0, ERIRoadSide::Right, 0}, 0.5f);
    Frame();
    EXPECT_EQ(areas[0]->YieldOverride(), YieldOverrideState::NoOverride) << "the bus's own road";
    EXPECT_EQ(areas[1]->YieldOverride(), YieldOverrideState::ForceYield);
    EXPECT_EQ(areas[2]->YieldOverride(), YieldOverrideState::NoOverride) << "straight across";
    EXPECT_EQ(areas[3]->YieldOverride(), YieldOverrideState::ForceYield);
    // The manager holds the same network object, so the change counts from the next frame. Roads 0
    // and 3 now have priority: the bus's road goes from no override to ForceNoYield, and road 3 is
    // no longer made to yield.
    network->connectors[0].priorities = {true, false, false, true};
    Frame();
    EXPECT_EQ(areas[0]->YieldOverride(), YieldOverrideState::ForceNoYield) << "a priority road goes";
    EXPECT_EQ(areas[3]->YieldOverride(), YieldOverrideState::NoOverride) << "a priority road keeps its normal yielding";
    // The road position still says road 0; just the transform moves. The junction is now 300 m
    // away instead of 50, so distance alone has to clear the overrides.
    bus->GetTransform().SetPosition({0.0f, 0.0f, -300.0f});
    Frame();
    for (const Trigger& area : areas) {
        EXPECT_EQ(area->YieldOverride(), YieldOverrideState::NoOverride) << "too far to matter";
    }
}

TEST_F(YieldManagerTest, AJammedJunctionLetsItsFirstApproachGo) {
    std::vector<Trigger> areas = YieldJunction();
    // One car waits in every area, so no approach is free. The first is let go and the others are
    // held through the traffic light flag, so that they do not set off together with it.
    for (int i = 0; i < 4; ++i) {
        areas[static_cast<size_t>(i)]->RegisterCar(i);
    }
    Frame();
    EXPECT_EQ(areas[0]->YieldOverride(), YieldOverrideState::ForceNoYield);
    EXPECT_FALSE(areas[0]->YieldForTrafficLight());
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(areas[static_cast<size_t>(i)]->YieldOverride(), YieldOverrideState::NoOverride);
        EXPECT_TRUE(areas[static_cast<size_t>(i)]->YieldForTrafficLight());
    }
    // With road 2 empty the junction no longer counts as jammed, and the forced start has to end.
    areas[2]->UnregisterCar(2);
    Frame();
    EXPECT_EQ(areas[0]->YieldOverride(), YieldOverrideState::NoOverride);
}

TEST_F(YieldManagerTest, ManyJunctionsAreHandledInTurns) {
    struct Case {
        int junctions;
        int perFrame;
    };
    // The counts fit a fifth of the junctions, but at least 20 and no more than there are: 500
    // gives 100, 30 gives 20 rather than 6, and 10 gives 10.
    for (Case c : {Case{10, 10}, Case{500, 100}, Case{30, 20}}) {
        manager->yieldIntersections.clear();
        std::vector<Trigger> areas;
        for (int j = 0; j < c.junctions; ++j) {
            areas.push_back(std::make_shared<AITrafficYieldTrigger>());
            // Starting from ForceYield marks the areas not yet visited. Connector 99 is not in the
            // network, so a visit leaves NoOverride behind, and counting those gives the number
            // handled in one frame.
            areas.back()->SetYieldOverride(YieldOverrideState::ForceYield);
            manager->yieldIntersections.push_back({99, {{7, {areas.back()}}}});
        }
        Frame();
        EXPECT_EQ(std::ranges::count_if(areas, [](const Trigger& a) { return a->YieldOverride() == YieldOverrideState::NoOverride; }),
                  c.perFrame)
            << c.junctions << " junctions";
    }
}

TEST_F(YieldManagerTest, TheLightsAheadServeTheBusAndLetGoWhenItMovesOn) {
    auto lights = [&](int connector, int busSlot) -> Flowmere::AITrafficLightManager& {
        auto& lightManager = Scene().CreateObject("lights").AddComponent<Flowmere::AITrafficLightManager>();
        // Group 0 serves the next slot and group 1 the bus's, so simply taking the first group
        // would fail. Slots are places in connectedRoadIds, not road ids: at junction 1, slot 0 is
        // road 2.
        Taviq::Kelvor::TrafficLightIntersectionEntry entry{connector, {{{(busSlot + 1) % 3}}, {{busSlot}}}, lightManager};
        manager->trafficLightIntersections.push_back(entry);
        return lightManager;
    };
    auto& first = lights(0, 0);
    auto& second = lights(1, 0);
    manager->RebuildLookups();
    busPosition = RoadPosition({0, ERIRoadSide::Right, 0}, 0.5f);
    Frame();
    EXPECT_EQ(first.busOverrideIndex, 1) << "the group serving the bus's road";
    EXPECT_EQ(second.busOverrideIndex, -1);
    // Road 2 leads to junction 1, and z = 150 is 50 m short of it. The light left behind must
    // return to -1, or it would go on favouring a bus that has passed.
    busPosition = RoadPosition({2, ERIRoadSide::Right, 0}, 0.5f);
    bus->GetTransform().SetPosition({0.0f, 0.0f, 150.0f});
    Frame();
    EXPECT_EQ(first.busOverrideIndex, -1);
    EXPECT_EQ(second.busOverrideIndex, 1);
    busPosition.reset();
    Frame();
    EXPECT_EQ(second.busOverrideIndex, -1) << "no bus, no priority";
}

TEST_F(YieldManagerTest, CarsBehindABusLeavingAStopWaitTenMetresBack) {
    auto lane = Lane(0.0f, -100.0f, -10.0f, 10.0f, 10.0f);  // points at z = -100, -90 ... -10
    auto& mapper = Scene().CreateObject("mapper").AddComponent<Taviq::Kelvor::ERITrafficMapper>();
    mapper.SetData({{{0, ERIRoadSide::Right, 0}, lane}}, {});
    bool leaving = false;
    manager->busLeavingStop = [&] { return leaving; };
    busPosition = RoadPosition({0, ERIRoadSide::Right, 0}, 0.5f);
    bus->GetTransform().SetPosition({0.0f, 0.0f, -52.0f});
    Frame();
    leaving = true;
    // The bus is at z = -52. Point 4 at z = -60 is behind it but 8 m away, which is too near;
    // point 3 at z = -70 is 18 m away and is the first that fits.
    auto node = manager->WalkTowardsBus(*busPosition);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->route.lock(), lane);
    EXPECT_EQ(node->index, 3) << "z = -70: the nearest point behind that is 10 m away or more";
}

}  // namespace
