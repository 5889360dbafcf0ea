/*
 * Checks which lanes TrafficSpawnManager lets spawn as the bus nears a junction, and how
 * ERITrafficMapper ties road lanes to routes. The fixture builds a small road network in memory
 * and hands a route for each lane to both the mapper and the traffic controller. A test places the
 * bus by assigning `bus`, which the manager reads through a callback, and then runs some frames.
 * Spawning() takes the controller's spawning routes back through the mapper, so the tests compare
 * road and side instead of pointers.
 */
#include <set>

#include "TrafficFixture.h"
#include "drive/traffic/TrafficSpawnManager.h"

namespace {

using Taviq::Kelvor::ERIConnectorData;
using Taviq::Kelvor::ERINetwork;
using Taviq::Kelvor::ERIRoadData;
using Taviq::Kelvor::ERIRoadEnd;
using Taviq::Kelvor::ERIRoadLaneReference;
using Taviq::Kelvor::ERIRoadSide;
using Taviq::Kelvor::ERITrafficMapper;
using Taviq::Kelvor::RoadPosition;
using Taviq::Kelvor::TrafficSpawnManager;
using Route = std::shared_ptr<Flowmere::AITrafficWaypointRoute>;
constexpr ERIRoadSide L = ERIRoadSide::Left;
constexpr ERIRoadSide R = ERIRoadSide::Right;

/// Road 4 runs into a plain joint (1), road 0 on from it into a four-way junction (0), whose roads 1 to 3 lead away
/// to dead ends. Roads 5 and 6 form a closed ring through the joints 2 and 3. Every road has one lane a side.
class SpawnManagerTest : public TrafficTest {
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
        // Ids follow the order of these calls, 0 to 6, and the junctions below refer to them. An
        // end of -1 joins nothing.
        road(1, 0), road(0, -1), road(0, -1), road(0, -1), road(-1, 1), road(2, 3), road(3, 2);
        auto junction = [&](std::vector<int32_t> ids, std::vector<ERIRoadEnd> ends) {
            ERIConnectorData data;
            data.connectedRoadIds = std::move(ids);
            data.connectedRoadEnds = std::move(ends);
            net->connectors.push_back(data);
        };
        using E = ERIRoadEnd;
        junction({0, 1, 2, 3}, {E::End, E::Start, E::Start, E::Start});
        junction({4, 0}, {E::End, E::Start});
        junction({6, 5}, {E::End, E::Start});
        junction({5, 6}, {E::End, E::Start});
        network = net;

        std::vector<Taviq::Kelvor::ERITrafficMapEntry> entries;
        for (int32_t id = 0; id < 7; ++id) {
            for (ERIRoadSide side : {L, R}) {
                routes[{id, side}] = Lane(0.0f, 0.0f, 40.0f);
                routes[{id, side}]->spawnPoints.push_back({1});
                entries.push_back({{id, side, 0}, routes[{id, side}]});
            }
        }
        mapper = &Scene().CreateObject("mapper").AddComponent<ERITrafficMapper>();
        mapper->SetData(entries, {});
        std::vector<Route> all;
        all.reserve(routes.size());
        for (const auto& [lane, route] : routes) {
            all.push_back(route);
        }
        Controller(all, 1);
        manager = &Scene().CreateObject("spawning").AddComponent<TrafficSpawnManager>([&](TrafficSpawnManager& m) {
            m.network = network;
            m.busRoadPosition = [this]() -> std::optional<RoadPosition> { return bus; };
        });
    }
    std::set<std::pair<int32_t, ERIRoadSide>> Spawning() const {
        std::set<std::pair<int32_t, ERIRoadSide>> found;
        for (const Route& route : Flowmere::AITrafficController::Instance()->SpawningRoutes()) {
            auto lane = mapper->GetRoadLaneRefForRoute(*route);
            EXPECT_TRUE(lane);
            found.insert({lane->roadId, lane->side});
        }
        return found;
    }

    std::shared_ptr<ERINetwork> network;
    std::map<std::pair<int32_t, ERIRoadSide>, Route> routes;
    ERITrafficMapper* mapper = nullptr;
    TrafficSpawnManager* manager = nullptr;
    std::optional<RoadPosition> bus;
};

TEST_F(SpawnManagerTest, TheApproachesOfTheJunctionAheadAndTheOncomingLanesSpawn) {
    // Right lanes run from a road's start to its end, left lanes back. So {0, R} and {1, L} to {3,
    // L} lead into junction 0, {4, R} is the bus's own lane before the joint, and {0, L} and {4,
    // L} are the oncoming ones.
    const std::set<std::pair<int32_t, ERIRoadSide>> expected{{0, R}, {4, R}, {1, L}, {2, L}, {3, L}, {0, L}, {4, L}};
    bus = RoadPosition({4, R, 0}, 0.5f);
    Run(0.1f);
    EXPECT_EQ(Spawning(), expected);
    EXPECT_FALSE(routes[std::pair(1, R)]->spawnPoints[0].active) << "lanes leaving the junction do not spawn";
    EXPECT_TRUE(routes[std::pair(2, L)]->spawnPoints[0].active);

    bus = RoadPosition({0, R, 0}, 0.1f);  // over the joint: the same junction ahead
    Run(0.1f);
    EXPECT_EQ(Spawning(), expected);

    // Road 1 ends at -1, so there is no next junction to choose lanes for, and the earlier set has
    // to stay.
    bus = RoadPosition({1, R, 0}, 0.5f);  // towards a dead end: nothing changes
    Run(0.1f);
    EXPECT_EQ(Spawning(), expected);
}

TEST_F(SpawnManagerTest, AClosedRingOfJointsEnds) {
    int roads = 0;
    // The walk calls back for roads 5, 6 and 5 again, which gives 3. Without a stop on the first
    // road it would go round for ever, as neither joint offers another way out.
    auto reached = TrafficSpawnManager::FollowRoadToNextNonIConnector(*network, 5, R, false, [&](int, ERIRoadSide) { ++roads; });
    EXPECT_EQ(roads, 3) << "once round the ring, back on the first road, and no further";
    EXPECT_GE(reached.connectorId, 2);
    auto none = TrafficSpawnManager::FollowRoadToNextNonIConnector(*network, 1, R, false);
    EXPECT_EQ(none.connectorId, -1);
    EXPECT_EQ(TrafficSpawnManager::GetNextConnector(*network, 99, R, false).connectorId, -1) << "an unknown road";
}

TEST_F(SpawnManagerTest, ANewDriveOnTheSameRoadStillGetsItsSpawningRoutes) {
    bus = RoadPosition({4, R, 0}, 0.5f);
    Run(0.1f);
    ASSERT_FALSE(Spawning().empty());
    // The bus stays where it was, so a manager that acted on a changed position alone would leave
    // the new controller without its lanes. That controller is created with one route, yet seven
    // must spawn.
    Flowmere::AITrafficController::Instance()->Owner().Destroy();
    Run(0.1f);
    Controller({routes[std::pair(2, L)]}, 1);
    Run(0.1f);
    EXPECT_EQ(Spawning().size(), 7u);
}

TEST_F(SpawnManagerTest, ALaneMappedTwiceIsFoundThroughTheLaterEntry) {
    Route first = Lane(0.0f, 0.0f, 40.0f);
    Route second = Lane(0.0f, 0.0f, 40.0f);
    // This replaces the fixture's data, so road 3 has three entries and not five. The lookups by
    // lane and by route both go to the later entry: `first` is found at {3, R, 1}, though
    // GetRoutesForRoad still counts both of its entries.
    mapper->SetData({{{3, L, 0}, first}, {{3, L, 0}, second}, {{3, R, 1}, first}}, {});
    EXPECT_EQ(mapper->GetRouteForRoadLane({3, L, 0}), second);
    EXPECT_EQ(mapper->GetRouteForRoadLane({3, L, 1}), nullptr);
    EXPECT_EQ(mapper->GetRoadLaneRefForRoute(*first), (ERIRoadLaneReference{3, R, 1}));
    EXPECT_EQ(mapper->GetRoutesForRoad(3).size(), 3u);
    EXPECT_TRUE(mapper->GetRoutesForRoad(8).empty());
    EXPECT_TRUE(mapper->GetRoutesForConnector(0).empty());
}

}  // namespace
