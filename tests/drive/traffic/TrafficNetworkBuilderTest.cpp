#include <algorithm>
#include <set>

#include <glm/geometric.hpp>

#include "TrafficFixture.h"
#include "drive/traffic/TrafficNetworkBuilder.h"
#include "roadnet/NetworkBuilder.h"

namespace {

using Taviq::Kelvor::BuildTrafficNetwork;
using Taviq::Kelvor::ERINetwork;
using Taviq::Kelvor::ERIRoadSide;
using Taviq::Kelvor::TrafficNetwork;

/// A grid of 3 x 3 junctions 90 m apart: corners join two roads, edges three, the middle one (4) four.
ERINetwork Grid() { return Taviq::Kelvor::Testing::GridNetwork(3, 90.0f); }

int LaneCount(const ERINetwork& network) {
    int lanes = 0;
    for (const auto& road : network.roads) {
        lanes += static_cast<int>(road.laneDatasLeft.size() + road.laneDatasRight.size());
    }
    return lanes;
}

TEST(TrafficNetworkBuilderTest, EveryLaneHasARouteThatLeadsOnThroughItsJunctions) {
    const ERINetwork network = Grid();
    const TrafficNetwork traffic = BuildTrafficNetwork(network, {4});
    ASSERT_EQ(static_cast<int>(traffic.entries.size()), LaneCount(network));
    for (const auto& entry : traffic.entries) {
        const auto& points = entry.route->waypointDataList;
        ASSERT_GE(points.size(), 2u);
        for (size_t i = 1; i < points.size(); ++i) {
            EXPECT_LE(glm::distance(points[i - 1].pos, points[i].pos), 9.01f);
        }
        EXPECT_GE(entry.route->maxCongestion, 7.0f) << "a lane shorter than a car still takes one";
        // Every lane ends at a junction in the grid, and every junction lane out of it ends on a road lane.
        ASSERT_FALSE(points.back().newRoutePoints.empty()) << "road " << entry.roadLaneReference.roadId;
        for (const auto& next : points.back().newRoutePoints) {
            auto through = next.route.lock();
            ASSERT_TRUE(through);
            EXPECT_FALSE(through->waypointDataList.back().newRoutePoints.empty());
            EXPECT_LT(glm::distance(through->waypointDataList.front().pos, points.back().pos), 0.01f);
        }
    }
    EXPECT_FALSE(traffic.connectorEntries.empty());
}

TEST(TrafficNetworkBuilderTest, LightsGiveEachApproachItsOwnGreenAndYieldZonesNeverHoldTheCarWaitingForThem) {
    const ERINetwork network = Grid();
    const TrafficNetwork traffic = BuildTrafficNetwork(network, {4});
    ASSERT_EQ(traffic.lightJunctions.size(), 1u);
    const auto& lights = traffic.lightJunctions.front();
    EXPECT_EQ(lights.groups.size(), 4u) << "nobody turns across a lane that has green at the same time";
    std::set<int> groups(lights.slotGroups.begin(), lights.slotGroups.end());
    EXPECT_EQ(groups, (std::set<int>{0, 1, 2, 3}));
    // Corners join two roads and give way to nobody; the four edges do, the lit middle does not.
    EXPECT_EQ(traffic.yieldIntersections.size(), 4u);
    int yielding = 0;
    for (const auto& entry : traffic.entries) {
        const auto& last = entry.route->waypointDataList.back();
        const auto& road = network.GetRoad(entry.roadLaneReference.roadId);
        const int into = entry.roadLaneReference.side == ERIRoadSide::Right ? road.connectionEndId : road.connectionStartId;
        EXPECT_EQ(!last.yieldTriggers.empty(), into == 1 || into == 3 || into == 5 || into == 7) << "junction " << into;
        for (const auto& zone : last.yieldTriggers) {
            ++yielding;
            // A car stands short of its last point; were it inside a zone it gives way to, it would wait for itself.
            const glm::vec3 forward =
                glm::normalize(last.pos - entry.route->waypointDataList[entry.route->waypointDataList.size() - 2].pos);
            for (float back : {0.0f, 2.0f, 6.0f}) {
                EXPECT_FALSE(zone->boundingBox.Contains(last.pos - forward * back + glm::vec3(0.0f, 0.5f, 0.0f)));
            }
        }
    }
    EXPECT_GT(yielding, 0);
}

TEST(TrafficNetworkBuilderTest, HoldingOneApproachOfAYieldJunctionHoldsNoOther) {
    // The bus's priority holds the side roads; were their areas shared, the bus's own road would be held with them,
    // and the bus would wait behind a car that waits for the bus for as long as it comes.
    const ERINetwork network = Grid();
    const TrafficNetwork traffic = BuildTrafficNetwork(network, {4});
    ASSERT_FALSE(traffic.yieldIntersections.empty());
    for (const auto& junction : traffic.yieldIntersections) {
        ASSERT_GE(junction.roads.size(), 3u);
        for (auto& trigger : junction.roads.front().yieldTriggers) {
            trigger->SetYieldOverride(Pellacor::Flowmere::YieldOverrideState::ForceYield);
        }
        // What the cars arriving on the other approaches read at their last point.
        int others = 0;
        for (const auto& entry : traffic.entries) {
            const auto& road = network.GetRoad(entry.roadLaneReference.roadId);
            const int into = entry.roadLaneReference.side == ERIRoadSide::Right ? road.connectionEndId : road.connectionStartId;
            if (into != junction.connectorId || entry.roadLaneReference.roadId == junction.roads.front().roadId) {
                continue;
            }
            const auto& last = entry.route->waypointDataList.back();
            EXPECT_EQ(last.yieldTriggers.size(), junction.roads.size() - 1) << "the zones of the other approaches";
            for (const auto& trigger : last.yieldTriggers) {
                EXPECT_FALSE(trigger->YieldForTrafficLight()) << "junction " << junction.connectorId << ", road " << road.connectionEndId;
            }
            ++others;
        }
        EXPECT_GE(others, 2);
    }
}

TEST(TrafficNetworkBuilderTest, RoundARoundaboutEveryApproachGivesWayToWhatCirclesInFrontOfIt) {
    // Four roads into a roundabout whose ways circle a ring 9 m round its middle. What goes round past an approach,
    // the bus or a car leaving there, was in that approach's own zone alone, which its cars left out, and between
    // two approaches the ring lay in nobody's zone: cars came out in front of the bus circling there.
    Taviq::Kelvor::Testing::NetworkBuilder plan;
    const int centre = plan.AddJunction({0.0f, 0.0f, 0.0f});
    for (const glm::vec3 arm : {glm::vec3(0, 0, -100), glm::vec3(100, 0, 0), glm::vec3(0, 0, 100), glm::vec3(-100, 0, 0)}) {
        plan.Connect(plan.AddJunction(arm), centre, 1, 1, 20.0f);
    }
    ERINetwork network = plan.Build();
    auto& junction = network.connectors[static_cast<size_t>(centre)];
    constexpr float kRing = 9.0f;
    auto onRing = [&](float angle) { return glm::vec3(kRing * std::cos(angle), 0.0f, kRing * std::sin(angle)); };
    for (auto& cell : junction.roadConnectionMatrix) {
        for (auto& lane : cell) {
            const glm::vec3 a = lane.spline->ControlPoints().front();
            const glm::vec3 b = lane.spline->ControlPoints().back();
            const float from = std::atan2(a.z, a.x);
            float sweep = std::atan2(b.z, b.x) - from;
            while (sweep <= 0.0f) {
                sweep += 6.2831853f;
            }
            std::vector<glm::vec3> points{a};
            for (int k = 0; k <= 12; ++k) {
                points.push_back(onRing(from + sweep * static_cast<float>(k) / 12.0f));
            }
            points.push_back(b);
            lane.spline = std::make_shared<const Taviq::Kelvor::LineSegmentSpline>(points);
        }
    }
    std::fill(junction.roundaboutSegments.begin(), junction.roundaboutSegments.end(), true);
    const TrafficNetwork traffic = BuildTrafficNetwork(network, {});
    int approaches = 0;
    for (const auto& entry : traffic.entries) {
        const auto& points = entry.route->waypointDataList;
        const glm::vec3 line = points.back().pos;
        if (glm::length(line) > 30.0f) {
            continue;  // a lane out of the roundabout
        }
        ++approaches;
        const auto& zones = points.back().yieldTriggers;
        auto given = [&](const glm::vec3& at) {
            return std::ranges::any_of(zones,
                                       [&](const auto& zone) { return zone->boundingBox.Contains(at + glm::vec3(0.0f, 0.5f, 0.0f)); });
        };
        const float facing = std::atan2(line.z, line.x);
        EXPECT_TRUE(given(onRing(facing))) << "in front of the approach";
        EXPECT_TRUE(given(onRing(facing + 0.785f)) && given(onRing(facing - 0.785f))) << "between it and the next ones";
        EXPECT_FALSE(given(line)) << "a car waiting at its line stands in none of the zones it gives way to";
    }
    EXPECT_EQ(approaches, 4);
}

TEST(TrafficNetworkBuilderTest, CarsWaitBackFromTheJunctionWhereABusTurningInSwingsOverTheirLane) {
    // A T junction at the origin: roads to the south, the east and the north, each starting 8 m from the centre.
    Taviq::Kelvor::Testing::NetworkBuilder plan;
    const int centre = plan.AddJunction({0.0f, 0.0f, 0.0f});
    const int south = plan.AddJunction({0.0f, 0.0f, -100.0f});
    const int east = plan.AddJunction({100.0f, 0.0f, 0.0f});
    const int north = plan.AddJunction({0.0f, 0.0f, 100.0f});
    plan.Connect(south, centre, 1, 1);
    const int eastRoad = plan.Connect(centre, east, 1, 1);
    plan.Connect(centre, north, 1, 1);
    const ERINetwork network = plan.Build();
    // A bus turning from the south into the east road swings its nose over the lane that comes back from there.
    const Taviq::Kelvor::ERIRoadLaneReference waiting{eastRoad, ERIRoadSide::Left, 0};
    const auto setbacks = Taviq::Kelvor::BusTurningSetbacks(network);
    ASSERT_TRUE(setbacks.contains(waiting));
    const float setback = setbacks.at(waiting);
    EXPECT_GT(setback, 3.0f);
    EXPECT_LE(setback, 16.0f);

    // Cars on that lane stop that far back; the junction's lanes out of it take them on from there.
    const TrafficNetwork traffic = BuildTrafficNetwork(network, {});
    const auto entry = std::ranges::find_if(traffic.entries, [&](const auto& e) { return e.roadLaneReference == waiting; });
    ASSERT_NE(entry, traffic.entries.end());
    const glm::vec3 laneEnd = network.GetRoadLane(waiting, false)->spline->ControlPoints().back();
    const glm::vec3 stopLine = entry->route->waypointDataList.back().pos;
    EXPECT_NEAR(glm::distance(stopLine, laneEnd), setback, 0.01f);
    ASSERT_FALSE(entry->route->waypointDataList.back().newRoutePoints.empty());
    for (const auto& next : entry->route->waypointDataList.back().newRoutePoints) {
        const auto& points = next.route.lock()->waypointDataList;
        EXPECT_LT(glm::distance(points.front().pos, stopLine), 0.01f);
        EXPECT_TRUE(std::ranges::any_of(points, [&](const auto& p) { return glm::distance(p.pos, laneEnd) < 2.5f; }))
            << "the way on runs up to the junction along the lane";
    }
}

TEST(TrafficNetworkBuilderTest, CarsWaitBehindTheZebraOfAJunctionWithCrossingsAndAtTheEdgeOfOneWithout) {
    // The middle of the grid has zebra crossings, the edge junction 1 has none: every lane into the middle waits at
    // least the crossing's depth back (a bus's swing may take it further), and the traffic stops where it says.
    const ERINetwork network = Grid();
    const Taviq::Kelvor::TrafficNetworkSettings settings;
    const auto setbacks = Taviq::Kelvor::WaitingSetbacks(network, {4}, settings);
    const auto turning = Taviq::Kelvor::BusTurningSetbacks(network, settings);
    const TrafficNetwork traffic = BuildTrafficNetwork(network, {}, settings, {4});
    int intoMiddle = 0;
    for (const auto& entry : traffic.entries) {
        const auto& road = network.GetRoad(entry.roadLaneReference.roadId);
        const int into = entry.roadLaneReference.side == ERIRoadSide::Right ? road.connectionEndId : road.connectionStartId;
        const auto found = setbacks.find(entry.roadLaneReference);
        const float setback = found == setbacks.end() ? 0.0f : found->second;
        if (into == 4) {
            EXPECT_GE(setback, settings.crossingSetback - 0.01f) << "road " << entry.roadLaneReference.roadId;
            ++intoMiddle;
        } else {
            const auto bus = turning.find(entry.roadLaneReference);
            EXPECT_FLOAT_EQ(setback, bus == turning.end() ? 0.0f : bus->second) << "no crossing: only a bus's swing sets it back";
        }
        const glm::vec3 laneEnd = network.GetRoadLane(entry.roadLaneReference, false)->spline->ControlPoints().back();
        EXPECT_NEAR(glm::distance(entry.route->waypointDataList.back().pos, laneEnd), setback > 0.5f ? setback : 0.0f, 0.01f);
    }
    EXPECT_GE(intoMiddle, 4) << "a lane from each of the middle's four roads";
}

/// Cars let loose on the grid go through its junctions, lit and not, and never drive into one another.
TEST_F(TrafficTest, CarsOnABuiltGridPassItsJunctionsWithoutTouching) {
    const ERINetwork network = Grid();
    const TrafficNetwork traffic = BuildTrafficNetwork(network, {4});
    centre->GetTransform().SetPosition({190.0f, 0.0f, 190.0f});
    for (const auto& lights : traffic.lightJunctions) {
        Engine::Object& object = Scene().CreateObject("lights", false);
        auto& manager = object.AddComponent<Flowmere::AITrafficLightManager>();
        for (const auto& routes : lights.groupRoutes) {
            Flowmere::AITrafficLightCycle cycle;
            auto light = std::make_shared<Flowmere::AITrafficLight>();
            light->waypointRoutes = routes;
            cycle.trafficLights.push_back(light);
            manager.trafficLightCycles.push_back(cycle);
        }
        object.SetActive(true);
    }
    Flowmere::AITrafficController& controller = Controller(traffic.routes, 16);
    ASSERT_GT(controller.CurrentDensity(), 8);
    int touching = 0;
    std::set<int> routesDriven;
    for (int frame = 0; frame < 60 * 120; ++frame) {
        world.Tick(1.0f / 60.0f);
        for (int a = 0; a < controller.CarCount(); ++a) {
            const auto& car = controller.CarState(a);
            if (!car.isActive) {
                continue;
            }
            routesDriven.insert(car.routeIndex);
            Flowmere::OrientedBox box{car.position, car.halfExtents * glm::vec3(0.8f, 1.0f, 0.85f), car.rotation};
            for (int b = a + 1; b < controller.CarCount(); ++b) {
                const auto& other = controller.CarState(b);
                if (other.isActive && box.Overlaps({other.position, other.halfExtents * glm::vec3(0.8f, 1.0f, 0.85f), other.rotation})) {
                    ++touching;
                }
            }
        }
    }
    EXPECT_EQ(touching, 0);
    EXPECT_GT(routesDriven.size(), traffic.entries.size() / 2) << "the cars got round the grid";
    EXPECT_GT(controller.CurrentDensity(), 0);
}

}  // namespace
