/*
 * Checks how a point in the world, with or without a heading, is turned into a place on the road
 * network. The distance map narrows the roads down by grid cell, the pathfinding helper measures
 * the candidates, and the position providers turn the result into a lane position. Small
 * hand-built networks pin down ties, empty networks, headings without lanes and road ends, while a
 * larger grid compares the fast lookup with measuring each road in turn. Lane positions count
 * along the direction of travel, so on the left side they are one minus the road's own parameter.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Maths.h"
#include "engine/scene/World.h"
#include "roadnet/NetworkBuilder.h"
#include "roadnet/PathfindingHelper.h"

namespace {

using namespace Taviq::Kelvor;
using Testing::NetworkBuilder;

/// Two one-way roads along +x, 10 m apart: road 0 at z = 0, road 1 at z = 10.
ERINetwork ParallelRoads() {
    NetworkBuilder builder;
    builder.AddRoad({{0, 0, 0}, {100, 0, 0}}, -1, -1, 1, 0);
    builder.AddRoad({{0, 0, 10}, {100, 0, 10}}, -1, -1, 1, 0);
    return builder.Build();
}

TEST(RoadDistanceMap, CellsAndBoxes) {
    using Map = ERIRoadDistanceMap;
    // Cells are 50 m wide and rounded down: -0.1 falls into cell -1, where cutting off the
    // fraction would give 0, and exactly 50 already belongs to cell 1. Height plays no part.
    EXPECT_EQ(Map::CellOf({-0.1f, 0, 49.9f}), (Map::Cell{-1, 0}));
    EXPECT_EQ(Map::CellOf({50, 7, 0}), (Map::Cell{1, 0}));
    // A box is a centre and half extents, so this one covers 0 to 10 in x and in z.
    SplineBounds a{{5, 0, 5}, {5, 0, 5}};
    SplineBounds b{{17.5f, 0, 5}, {2.5f, 0, 5}};
    EXPECT_FLOAT_EQ(Map::BoundsMinDistanceXZSq(a, b), 25.0f) << "x from 0 to 10 and from 15 to 20";
    EXPECT_FLOAT_EQ(Map::BoundsMinDistanceXZSq(a, {{8, 3, 8}, {4, 0, 4}}), 0.0f) << "overlapping";
    EXPECT_FLOAT_EQ(Map::BoundsMaxDistanceXZSq(a, b), 500.0f) << "from (0, 0) to (20, 10)";

    ERINetwork network = ParallelRoads();
    // Both points fall into cell (0, 0). Comparing the addresses of the returned lists shows that
    // the second query gets the stored list and not an equal copy.
    const auto& first = network.roadDistanceMap.GetPossibleClosestRoadsForPoint(network, {20, 0, 2});
    EXPECT_EQ(&first, &network.roadDistanceMap.GetPossibleClosestRoadsForPoint(network, {30, 0, 4})) << "kept, not recomputed";
    // A point far from the roads still has to receive candidates, or the closest road search would
    // have nothing to measure there.
    EXPECT_FALSE(network.roadDistanceMap.GetPossibleClosestRoadsForPoint(network, {5000, 0, -9000}).empty());

    ERINetwork none;
    EXPECT_TRUE(none.roadDistanceMap.GetPossibleClosestRoadsForPoint(none, {0, 0, 0}).empty());
    ClosestRoad nothing = PathfindingHelper::GetClosestRoadIndex(none, {0, 0, 0});
    EXPECT_EQ(nothing.roadId, -1);
    EXPECT_EQ(nothing.roadT, -1.0f);
}

TEST(PathfindingHelper, FindSmallestIndexWalksInOrderWithoutSorting) {
    std::vector<float> values{3, 1, 1, 2, std::numeric_limits<float>::quiet_NaN()};
    // These two variables carry the walk's state from call to call: the value and index chosen
    // last. Equal values are told apart by index, so the two ones come out as 1 and then 2, and
    // neither is repeated or skipped.
    float distance = 0;
    int index = -1;
    std::vector<int> order;
    while (PathfindingHelper::FindSmallestIndex(values, distance, index)) {
        order.push_back(index);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 0})) << "not-a-number is never chosen";
    EXPECT_EQ(index, 0) << "left as it was at the end";
}

TEST(PathfindingHelper, ClosestRoadMatchesMeasuringEveryRoad) {
    ERINetwork network = Testing::GridNetwork(6, 110.0f, 3);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-200.0f, 900.0f);
    for (int i = 0; i < 2000; ++i) {
        glm::vec3 p(coordinate(random), 0.0f, coordinate(random));
        float best = std::numeric_limits<float>::max();
        // Measuring each road directly bypasses the distance map, which makes the result
        // independent of the cells being tested.
        for (int r = 0; r < static_cast<int>(network.roads.size()); ++r) {
            best = std::min(best, PathfindingHelper::GetDistanceSqRoadPoint(network, r, p).distanceSq);
        }
        // every other query with a guess, mostly a wrong one
        ClosestRoad found = PathfindingHelper::GetClosestRoadIndex(network, p, i % 2 == 0 ? std::optional(3) : std::nullopt);
        ASSERT_GE(found.roadId, 0);
        // Distances are compared and not road ids, because two roads meeting near a point can be
        // equally close.
        EXPECT_FLOAT_EQ(glm::dot(p - found.point, p - found.point), best) << p.x << ", " << p.z;
    }
}

TEST(PathfindingHelper, ClosestRoadTiesAndHeadings) {
    ERINetwork network = ParallelRoads();
    ClosestRoad halfway = PathfindingHelper::GetClosestRoadIndex(network, {50, 0, 5});
    EXPECT_EQ(halfway.roadId, 0) << "the lower road keeps a tie";
    EXPECT_FLOAT_EQ(halfway.roadT, 0.5f);
    // The point is 6 m from the guessed road 0 and 4 m from road 1. A guess may speed the search
    // up but must not decide it.
    EXPECT_EQ(PathfindingHelper::GetClosestRoadIndex(network, {50, 0, 6}, std::optional(0)).roadId, 1) << "a nearer road beats the guess";

    glm::vec3 against(-1, 0, 0);
    // Given a heading, the search passes over roads without lanes in that direction. Both roads
    // are one-way along +x, so none is left and the id is -1.
    EXPECT_EQ(PathfindingHelper::GetClosestRoadIndex(network, {50, 0, 1}, against).roadId, -1) << "no road has lanes running that way";
    EXPECT_EQ(PathfindingHelper::GetClosestRoadIndex(network, {50, 0, 1}, glm::vec3(1, 0, 0)).roadId, 0);
    EXPECT_FALSE(RoadPositionProviderPosDir({50, 0, 1}, against).GetRoadPosition(network)) << "the nearest road has no lanes that way";
    // The heading need not be parallel to the road. Road 1 is 1 m away, and x = 25 of 100 gives
    // 0.25.
    auto along = RoadPositionProviderPosDir({25, 0, 9}, {1, 0, 0.2f}).GetRoadPosition(network);
    ASSERT_TRUE(along);
    EXPECT_EQ(*along, RoadPosition({1, ERIRoadSide::Right, 0}, 0.25f));
    EXPECT_FALSE(RoadPositionProviderVector3({25, 0, 9}, ERIRoadSide::Left).GetRoadPosition(network));
}

TEST(RoadPositionProviders, BuildLaneZeroOfTheSideFaced) {
    NetworkBuilder builder;
    builder.AddRoad({{0, 0, 0}, {100, 0, 0}}, -1, -1, 2, 1);
    builder.Exclude(0, ERIRoadSide::Right, 1);
    ERINetwork network = builder.Build();
    // The 0.2 passed in is measured along the road; a left lane runs the other way, so the lane
    // position is 1 - 0.2 = 0.8.
    EXPECT_EQ(RoadPositionProviderHelper::BuildRoadPosition(network, 0, ERIRoadSide::Left, 0.2f),
              RoadPosition({0, ERIRoadSide::Left, 0}, 0.8f));
    EXPECT_FALSE(RoadPositionProviderHelper::BuildRoadPosition(network, -1, ERIRoadSide::Left, 0.2f));
    EXPECT_EQ(RoadPositionProviderHelper::GetSideForDir(&network.GetRoad(0), {1, 0, 0}, 0.5f), ERIRoadSide::Right);
    EXPECT_EQ(RoadPositionProviderHelper::GetSideForDir(nullptr, {1, 0, 0}, 0.5f), ERIRoadSide::Left);

    // The passthrough hands back what it was given without checking the lane, even an excluded
    // one.
    RoadPosition onExcluded({0, ERIRoadSide::Right, 1}, 0.5f);
    EXPECT_EQ(RoadPositionProviderPassthrough(onExcluded).GetRoadPosition(network), onExcluded);
    EXPECT_EQ(onExcluded.ToString(), "((0, Right, 1), 0.5)");

    Engine::World world;
    Engine::Object& bus = world.CreateScene("City").CreateObject("Bus");
    bus.GetTransform().SetPosition({30, 0, 2});
    // Facing -x puts the bus on the left side, so x = 30 becomes 1 - 0.3 = 0.7 along the lane.
    bus.GetTransform().SetRotation(Engine::Maths::LookRotation({-1, 0, 0}));
    RoadPositionProviderTransform follower(bus.GetTransform(), false);
    EXPECT_EQ(follower.GetRoadPosition(network), RoadPosition({0, ERIRoadSide::Left, 0}, 0.7f));
    auto closest = follower.GetRoadPositionClosest(network);
    ASSERT_TRUE(closest);
    EXPECT_TRUE(closest->first);
    bus.Destroy();
    // The world is ticked after Destroy before the follower is asked again. The follower outlives
    // the bus, and from then on has to answer with no position.
    world.Tick(0.016f);
    EXPECT_FALSE(follower.GetRoadPosition(network)) << "the bus is gone";
    EXPECT_FALSE(follower.GetRoadPositionClosest(network));
}

TEST(PathfindingHelper, RoadEndsAreCapped) {
    NetworkBuilder builder;
    builder.AddRoad({{0, 0, 0}, {100, 0, 0}}, -1, -1, 1, 0);
    ERINetwork network = builder.Build();
    // A width of 4 m gives the 2 m by which the checks below let a projection run past either end.
    network.roads[0].width = 4.0f;
    auto project = [&](const glm::vec3& p, const glm::vec3& d) {
        // With -1 in place of a road id the helper finds the road itself, and road 0 comes back
        // below. An id that names no road, like the 5 at the end, yields no position.
        return PathfindingHelper::ProjectOntoRoadWithEndCapClamped(network, -1, p, d);
    };

    // The point is 5 m past the end but its projection stops at 100 + 2 = 102, leaving it 3 m away
    // and so off the road.
    RoadProjection beyond = project({105, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(beyond.point);
    EXPECT_NEAR(beyond.point->x, 102.0f, 1e-4f) << "held 2 m beyond the end";
    EXPECT_FALSE(beyond.onRoad);
    RoadProjection justBeyond = project({101, 0, 1}, {1, 0, 0});
    EXPECT_NEAR(justBeyond.point->x, 101.0f, 1e-4f);
    EXPECT_TRUE(justBeyond.onRoad);
    RoadProjection before = project({-1.5f, 0, 0}, {1, 0, 0});
    EXPECT_NEAR(before.point->x, -1.5f, 1e-4f) << "the start is capped the other way";
    EXPECT_TRUE(before.onRoad);
    // Nothing runs towards -x here, so the position falls back to the right side and a flag
    // reports it.
    RoadProjection wrongWay = project({50, 0, 3}, {-1, 0, 0});
    EXPECT_FALSE(wrongWay.facingSideHasLanes);
    EXPECT_EQ(wrongWay.roadPosition, RoadPosition({0, ERIRoadSide::Right, 0}, 0.5f));
    EXPECT_FALSE(wrongWay.onRoad) << "3 m from the middle of a 4 m road";
    EXPECT_FALSE(PathfindingHelper::ProjectOntoRoadWithEndCapClamped(network, 5, {0, 0, 0}, {1, 0, 0}).roadPosition);
}

TEST(PathfindingHelper, ClosestJunctionAndRoadCaps) {
    NetworkBuilder builder;
    builder.AddJunction({0, 0, 0});
    builder.AddJunction({20, 0, 0});
    builder.AddJunction({0, 0, 200});
    builder.Connect(0, 1, 1, 1, 4.0f);
    builder.Connect(0, 2, 1, 1, 4.0f);
    // This gives junction 0 its third road, and the next one gives junction 2 its second, so the
    // cap checks below meet both kinds of junction.
    builder.AddRoad({{-4, 0, 0}, {-100, 0, 0}}, 0, -1, 1, 1);
    builder.AddRoad({{0, 0, 204}, {0, 0, 300}}, 2, -1, 1, 1);
    ERINetwork network = builder.Build();
    auto closest = PathfindingHelper::GetClosestConnectorId(network, {10, 0, 0});
    ASSERT_TRUE(closest);
    EXPECT_EQ(closest->first, 0) << "a tie goes to the lower id";
    EXPECT_FLOAT_EQ(closest->second, 10.0f);
    EXPECT_FALSE(PathfindingHelper::GetClosestConnectorId(ERINetwork(), {0, 0, 0}));

    EXPECT_TRUE(PathfindingHelper::CheckRoadCapInConnector(network, 1, ERIRoadEnd::Start, 0)) << "2 m out lies within the 4 m radius";
    // Road 1 runs from junction 0 to junction 2, so its end is nowhere near junction 0.
    EXPECT_FALSE(PathfindingHelper::CheckRoadCapInConnector(network, 1, ERIRoadEnd::End, 0));
    EXPECT_TRUE(PathfindingHelper::CheckRoadCapInConnector(network, 1, ERIRoadEnd::End, 2)) << "a junction of two roads";
    EXPECT_FALSE(PathfindingHelper::CheckRoadCapInConnector(network, 9, ERIRoadEnd::End, 0));
}

}  // namespace
