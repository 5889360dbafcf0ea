/*
 * Checks the shortest path search between lane positions, partly against a deliberately simple
 * second search and partly on small networks with a known answer. For random pairs, ReferenceCost
 * gives the best cost, Search runs the code under test, and CheckedCost walks the returned pieces,
 * verifies that they join up and adds up their cost in the same way. Costs count road centre lines
 * and leave junction curves out, and both sides have to keep to that or the comparison means
 * nothing. The remaining tests cover ends straight ahead, dead ends, lane choice and the ban on
 * turning straight back onto the same road.
 */
#include <gtest/gtest.h>

#include <limits>
#include <queue>
#include <random>
#include <stdexcept>
#include <vector>

#include <glm/geometric.hpp>

#include "roadnet/NetworkBuilder.h"
#include "roadnet/PathfindingHelper.h"

namespace {

using namespace Taviq::Kelvor;
using Testing::NetworkBuilder;
// Stands for "not reached". Costs are compared with it exactly, which works because the reference
// search never adds anything to it.
constexpr float kFar = std::numeric_limits<float>::max();

std::optional<ERIPath> Search(const ERINetwork& network, const RoadPosition& start, std::vector<RoadPosition> ends) {
    RoadPositionProviderPassthrough from(start);
    // The providers are complete before their addresses are taken. Growing the vector afterwards
    // would move them and leave the pointers dangling.
    std::vector<RoadPositionProviderPassthrough> providers(ends.begin(), ends.end());
    std::vector<const IRoadPositionProvider*> to;
    to.reserve(providers.size());
    for (const auto& provider : providers) {
        to.push_back(&provider);
    }
    return PathfindingHelper::FindShortestPath(network, from, to);
}

bool Usable(const ERINetwork& network, const ERIConnectorLaneData& lane) {
    // With false, IsValid turns down excluded lanes. A lane leading back onto its own road is
    // refused too, which rules out turning round in a junction and driving a loop road twice in a
    // row.
    return network.IsValid(lane.toRef, false) && lane.fromRef.roadId != lane.toRef.roadId;
}

/// A plain Dijkstra over roads driven one way, written apart from the game's search: the rest of the start road, every
/// road entered in full and the end road up to the end. kFar when the end cannot be reached.
float ReferenceCost(const ERINetwork& network, const RoadPosition& start, const RoadPosition& end) {
    auto length = [&](int32_t road) { return network.GetRoad(road).CenterSplineLength(); };
    const auto& s = start.RoadLaneReference;
    const auto& e = end.RoadLaneReference;
    // The lane index is not compared, since changing lanes on one road costs nothing here. An end
    // level with the start or behind it has to be reached by driving round.
    if (s.roadId == e.roadId && s.side == e.side && start.LaneT < end.LaneT) {
        return (end.LaneT - start.LaneT) * length(s.roadId);
    }
    // Each road gives two states, one per direction: road 3 has 6 and 7. Dividing by 2 and taking
    // the remainder below undoes this, so the side values have to stay 0 and 1.
    auto id = [](int32_t road, ERIRoadSide side) { return static_cast<size_t>(road) * 2 + static_cast<size_t>(side); };
    // the junction lanes out of a road driven one way
    auto outgoing = [&](int32_t road, ERIRoadSide side) {
        std::vector<const ERIConnectorLaneData*> lanes;
        int32_t c = network.GetRoad(road).GetConnectionIdAtEndForSide(side);
        // A negative id means the road ends without a junction in this direction, so nothing leads
        // out of it.
        if (c < 0) {
            return lanes;
        }
        for (const auto& cell : network.GetConnector(c).roadConnectionMatrix) {
            for (const auto& lane : cell) {
                if (lane.fromRef.roadId == road && lane.fromRef.side == side && Usable(network, lane)) {
                    lanes.push_back(&lane);
                }
            }
        }
        return lanes;
    };
    std::vector<float> distance(network.roads.size() * 2, kFar);
    using Item = std::pair<float, size_t>;
    // With std::greater the smallest distance is on top; the default order would hand out the
    // farthest road first.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    distance[id(s.roadId, s.side)] = (1.0f - start.LaneT) * length(s.roadId);
    open.push({distance[id(s.roadId, s.side)], id(s.roadId, s.side)});
    float best = kFar;
    while (!open.empty()) {
        auto [d, state] = open.top();
        open.pop();
        // A state is pushed again when a shorter way to it turns up, and the older entry stays in
        // the queue. It is recognised by its larger distance and dropped.
        if (d > distance[state]) {
            continue;
        }
        auto road = static_cast<int32_t>(state / 2);
        auto side = static_cast<ERIRoadSide>(state % 2);
        for (const ERIConnectorLaneData* lane : outgoing(road, side)) {
            // The end is tested on the junction lane leading into it and not when its state is
            // taken out. An end behind the start shares the start's state, whose distance is
            // already smaller than any way round, so it would never be queued again. On a 100 m
            // road from 0.8 to 0.2 the cost is 20 m, the roads between and another 20 m.
            if (lane->toRef.roadId == e.roadId && lane->toRef.side == e.side) {
                best = std::min(best, d + end.LaneT * length(e.roadId));
            }
            const ERIRoadData& next = network.GetRoad(lane->toRef.roadId);
            // Nothing leads on from such a road, so it is not queued. It can still hold the end,
            // which was tested just before.
            if (next.GetConnectionIdAtEndForSide(lane->toRef.side) < 0) {
                continue;
            }
            size_t to = id(lane->toRef.roadId, lane->toRef.side);
            if (d + next.CenterSplineLength() < distance[to]) {
                distance[to] = d + next.CenterSplineLength();
                open.push({distance[to], to});
            }
        }
    }
    return best;
}

/// Checks that the path is drivable from piece to piece and returns what the search counts as its length.
float CheckedCost(const ERINetwork& network, const ERIPath& path, const RoadPosition& start, const RoadPosition& end) {
    const auto& segments = path.Segments();
    EXPECT_EQ(segments.size() % 2, 1u) << "road, junction, road, ... road";
    const auto& first = *segments.front().RoadLaneRefEnd();
    const auto& last = *segments.back().RoadLaneRefEnd();
    // The path may begin in another lane than the one asked for, so only road and side have to
    // match. At the end the lane has to match as well.
    EXPECT_EQ(RoadWithSide(first), RoadWithSide(start.RoadLaneReference));
    EXPECT_EQ(last, end.RoadLaneReference);
    auto length = [&](const ERIRoadLaneReference& lane) { return network.GetRoad(lane.roadId).CenterSplineLength(); };
    if (segments.size() == 1) {
        return (end.LaneT - start.LaneT) * length(first);
    }
    float cost = (1.0f - start.LaneT) * length(first) + end.LaneT * length(last);
    // Junction pieces sit at the odd indices, each between the road it leaves and the road it
    // enters.
    for (size_t i = 1; i + 1 < segments.size(); i += 2) {
        const ERIPathSegment& before = segments[i - 1];
        const ERIPathSegment& junction = segments[i];
        const ERIPathSegment& after = segments[i + 1];
        EXPECT_TRUE(before.RoadLaneRefEnd() && junction.ConnectorLaneRef() && after.RoadLaneRefEnd());
        const ERIConnectorLaneData& lane = network.GetConnectorLane(*junction.ConnectorLaneRef());
        EXPECT_EQ(lane.fromRef, *before.RoadLaneRefEnd());
        EXPECT_EQ(RoadWithSide(lane.toRef), RoadWithSide(*after.RoadLaneRefEnd()));
        // The junction has to lead into the lane where the next road piece starts. That piece's
        // own reference names the lane it ends in, which differs when it changes lanes.
        EXPECT_EQ(lane.toRef.laneIndex, after.RoadLaneIndexStart());
        EXPECT_EQ(junction.ConnectorLaneRef()->connectorId,
                  network.GetRoad(before.RoadLaneRefEnd()->roadId).GetConnectionIdAtEndForSide(before.RoadLaneRefEnd()->side));
        EXPECT_TRUE(Usable(network, lane)) << "into an excluded lane or back onto its own road";
        // Two joints are measured in each round: from the road into the junction, then from the
        // junction into the next road.
        for (const auto* pair : {&before, &junction}) {
            const ERIPathSegment& next = pair == &before ? junction : after;
            glm::vec3 out = pair->Spline()->GetPos(*pair->End());
            glm::vec3 in = next.Spline()->GetPos(*next.Start());
            EXPECT_LT(glm::length(out - in), 0.01f) << "a gap in the path after piece " << (pair == &before ? i - 1 : i);
        }
        // Roads between the first and the last count in full. With five pieces, i = 1 adds piece
        // 2, while i = 3 adds nothing because piece 4 is the last road and was counted in part
        // above.
        if (i + 1 < segments.size() - 1) {
            cost += length(*after.RoadLaneRefEnd());
        }
    }
    return cost;
}

/// Random lane positions on a city-like grid with one-way streets and a few excluded lanes.
TEST(ShortestPath, IsConnectedAndAsShortAsAPlainSearch) {
    ERINetwork network = Testing::GridNetwork(6, 110.0f, 3);
    for (size_t r = 0; r < network.roads.size(); r += 4) {
        for (auto* lanes : {&network.roads[r].laneDatasLeft, &network.roads[r].laneDatasRight}) {
            // Closing the second lane and leaving lane 0 open keeps each direction drivable, yet
            // forces the search to avoid some junction lanes.
            if (lanes->size() > 1) {
                (*lanes)[1].isExcluded = true;
            }
        }
    }
    std::vector<ERIRoadLaneReference> lanes;
    for (ERIRoadLaneReference lane : network.AllRoadLanes()) {
        if (network.IsValid(lane, false)) {
            lanes.push_back(lane);
        }
    }
    // A fixed seed draws the same sequence on each run, so a failing pair can be reproduced.
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> pick(0, lanes.size() - 1);
    std::uniform_real_distribution<float> t(0.0f, 1.0f);
    int found = 0;
    int unreachable = 0;
    for (int i = 0; i < 400; ++i) {
        RoadPosition start(lanes[pick(random)], t(random));
        RoadPosition end(lanes[pick(random)], t(random));
        float reference = ReferenceCost(network, start, end);
        std::optional<ERIPath> path = Search(network, start, {end});
        if (reference == kFar) {
            EXPECT_FALSE(path) << "found a way the plain search does not know, from " << start.ToString() << " to " << end.ToString();
            ++unreachable;
            continue;
        }
        ASSERT_TRUE(path) << "no way from " << start.ToString() << " to " << end.ToString();
        ++found;
        float cost = CheckedCost(network, *path, start, end);
        // Roads and junctions alternate, so 5 pieces hold 3 roads; the tolerance is then 3 * 0.05
        // + 0.01 = 0.16 m.
        size_t roads = path->Segments().size() / 2 + 1;
        EXPECT_GE(cost, reference - 0.01f);
        // each road entered may settle up to 5 cm above the best, where the search keeps the route it found first
        EXPECT_LE(cost, reference + 0.05f * static_cast<float>(roads) + 0.01f) << start.ToString() << " to " << end.ToString();
    }
    // Guards the loop itself: without enough found and some unreachable pairs among the 400, the
    // checks above would prove little.
    EXPECT_GT(found, 300);
    EXPECT_GT(unreachable, 0) << "the grid's one-way dead ends should cut some pairs off";
}

TEST(ShortestPath, AnEndAheadOnTheSameRoadIsDrivenDirectly) {
    NetworkBuilder builder;
    builder.AddJunction({0, 0, 0});
    builder.AddJunction({200, 0, 0});
    builder.AddJunction({200, 0, 200});
    builder.AddJunction({0, 0, 200});
    builder.Connect(0, 1, 2, 2);
    builder.Connect(1, 2, 1, 1);
    builder.Connect(2, 3, 1, 1);
    builder.Connect(3, 0, 1, 1);
    ERINetwork network = builder.Build();
    RoadPosition start({0, ERIRoadSide::Right, 1}, 0.2f);

    auto direct = Search(network, start, {RoadPosition({0, ERIRoadSide::Right, 0}, 0.6f)});
    ASSERT_TRUE(direct);
    // A single piece leads from lane 1 to lane 0, so no junction is involved.
    ASSERT_EQ(direct->Segments().size(), 1u);
    const ERIPathSegment& only = direct->Segments()[0];
    EXPECT_EQ(only.RoadLaneIndexStart(), 1);
    EXPECT_TRUE(only.OverrideSpline()) << "a lane change";
    EXPECT_EQ(only.Ts(), (std::pair{0.0f, 1.0f})) << "which covers the whole road, as every lane change does";

    // The end listed first would need a drive through two junctions. The one listed second lies
    // ahead on the start's own road and lane and is taken at once.
    auto second = Search(network, start, {RoadPosition({2, ERIRoadSide::Right, 0}, 0.5f), RoadPosition({0, ERIRoadSide::Right, 1}, 0.9f)});
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Segments().size(), 1u) << "the second end lies ahead: taken without comparing";
    EXPECT_EQ(second->Segments()[0].Ts(), (std::pair{0.2f, 0.9f}));

    auto behind = Search(network, start, {RoadPosition({0, ERIRoadSide::Right, 0}, 0.1f)});
    ASSERT_TRUE(behind);
    // Road 0 comes first and again last, with roads 1, 2 and 3 between: five roads and four
    // junctions.
    EXPECT_EQ(behind->Segments().size(), 9u) << "once round the block";
    // The roads alone add up to 147.2 + 552 + 18.4 = 717.6 m. The wide tolerance leaves room for
    // the four junction curves, which TotalLength includes and this sum does not.
    EXPECT_NEAR(behind->TotalLength(), 0.8f * 184 + 3 * 184 + 0.1f * 184 + 0.0f, 60.0f);

    EXPECT_FALSE(Search(network, start, {}));
    RoadPositionProviderVector3 nowhere({0, 0, 0}, ERIRoadSide::Right);
    RoadPositionProviderPassthrough from(start);
    const IRoadPositionProvider* none[] = {&nowhere};
    EXPECT_FALSE(PathfindingHelper::FindShortestPath(ERINetwork(), from, none)) << "an end that reports no position is skipped";
    // An end without a position is merely left out, but a start without one leaves nothing to
    // search from and is reported as an error.
    EXPECT_THROW((void)PathfindingHelper::FindShortestPath(ERINetwork(), nowhere, none), std::logic_error) << "a start off the network";
}

TEST(ShortestPath, DeadEndsAndLanesThatStartNowhere) {
    NetworkBuilder builder;
    int junction = builder.AddJunction({0, 0, 0});
    builder.AddRoad({{-200, 0, 0}, {-8, 0, 0}}, -1, junction, 1, 1);
    builder.AddRoad({{8, 0, 0}, {200, 0, 0}}, junction, -1, 1, 1);
    ERINetwork network = builder.Build();
    RoadPosition onFirst({0, ERIRoadSide::Right, 0}, 0.5f);
    EXPECT_TRUE(Search(network, onFirst, {RoadPosition({1, ERIRoadSide::Right, 0}, 0.5f)}));
    EXPECT_FALSE(Search(network, onFirst, {RoadPosition({0, ERIRoadSide::Left, 0}, 0.5f)})) << "no junction leads into that lane";
    // Road 1 driven to the right stops at x = 200 without a junction, so road 0 cannot be reached
    // from there.
    EXPECT_FALSE(Search(network, {{1, ERIRoadSide::Right, 0}, 0.5f}, {RoadPosition({0, ERIRoadSide::Right, 0}, 0.5f)})) << "a dead end";
    EXPECT_TRUE(Search(network, {{1, ERIRoadSide::Right, 0}, 0.2f}, {RoadPosition({1, ERIRoadSide::Right, 0}, 0.5f)})) << "unless ahead";
}

TEST(ShortestPath, LanesOfOneCellGoByTheLowestIndices) {
    NetworkBuilder builder;
    for (int i = 0; i < 4; ++i) {
        builder.AddJunction({static_cast<float>(i) * 150.0f, 0, 0});
    }
    builder.AddRoad({{-200, 0, 0}, {-8, 0, 0}}, -1, 0, 2, 0);
    for (int i = 0; i < 3; ++i) {
        builder.Connect(i, i + 1, 2, 0);
    }
    builder.AddRoad({{458, 0, 0}, {600, 0, 0}}, 3, -1, 2, 0);
    // Two parallel lanes now run through four junctions in a row. Road 0 leads into the first
    // junction, roads 1 to 3 join neighbouring junctions and road 4 leads out of the last.
    ERINetwork network = builder.Build();

    auto path = Search(network, {{1, ERIRoadSide::Right, 1}, 0.3f}, {RoadPosition({3, ERIRoadSide::Right, 1}, 0.4f)});
    ASSERT_TRUE(path);
    const auto& segments = path->Segments();
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(*segments[0].RoadLaneRefEnd(), ERIRoadLaneReference(1, ERIRoadSide::Right, 0)) << "the lane feeding the junction lane";
    // The start asked for lane 1, but the piece lies in lane 0 without a lane change: it keeps its
    // own 0.3 to 1, where a change would read 0 to 1.
    EXPECT_EQ(segments[0].Ts(), (std::pair{0.3f, 1.0f}));
    EXPECT_EQ(segments[1].ConnectorLaneRef()->laneIndex, 0);
    // The last piece enters in lane 0 and has to end in lane 1, so the lane change happens here.
    EXPECT_EQ(segments[4].RoadLaneIndexStart(), 0);
    EXPECT_EQ(segments[4].Ts(), (std::pair{0.0f, 1.0f})) << "the change into the end's lane runs past the end position";
}

TEST(ShortestPath, TheLastJunctionLaneAvoidsExcludedLanes) {
    NetworkBuilder builder;
    int junction = builder.AddJunction({0, 0, 0});
    builder.AddRoad({{-200, 0, 0}, {-8, 0, 0}}, -1, junction, 2, 0);
    builder.AddRoad({{8, 0, 0}, {200, 0, 0}}, junction, -1, 2, 0);
    builder.Exclude(1, ERIRoadSide::Right, 1);
    ERINetwork network = builder.Build();
    // lane 0 leads into the excluded lane, lane 1 into lane 0
    ERIConnectorData& junctionData = network.connectors[0];
    auto from = static_cast<size_t>(junctionData.GetRoadConnectionIndexFromId(0, ERIRoadEnd::End));
    auto to = static_cast<size_t>(junctionData.GetRoadConnectionIndexFromId(1, ERIRoadEnd::Start));
    // The matrix is stored row by row with one row per incoming connection. Two roads meet here,
    // so a row has two cells; from 0 to 1 would be cell 1.
    auto& cell = junctionData.roadConnectionMatrix[from * 2 + to];
    ASSERT_EQ(cell.size(), 2u);
    cell[0].toRef.laneIndex = 1;
    cell[1].toRef.laneIndex = 0;

    // Start and end are both in lane 0, but junction lane 0 now leads into the excluded lane. The
    // search has to take junction lane 1, which is fed by lane 1 of the first road, so the first
    // piece ends in lane 1.
    auto path = Search(network, {{0, ERIRoadSide::Right, 0}, 0.5f}, {RoadPosition({1, ERIRoadSide::Right, 0}, 0.5f)});
    ASSERT_TRUE(path);
    ASSERT_EQ(path->Segments().size(), 3u);
    EXPECT_EQ(path->Segments()[1].ConnectorLaneRef()->laneIndex, 1);
    EXPECT_EQ(*path->Segments()[0].RoadLaneRefEnd(), ERIRoadLaneReference(0, ERIRoadSide::Right, 1));
    EXPECT_EQ(path->Segments()[2].RoadLaneIndexStart(), 0);
}

TEST(ShortestPath, NeverTurnsBackOntoTheRoadItLeaves) {
    // A loop whose both ends meet one junction, and a dead-end road out of it.
    NetworkBuilder builder;
    int junction = builder.AddJunction({0, 0, 0});
    builder.AddRoad({{8, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}, {0, 0, 8}}, junction, junction, 1, 1);
    builder.AddRoad({{-8, 0, 0}, {-100, 0, 0}}, junction, -1, 1, 1);
    ERINetwork network = builder.Build();
    const ERIConnectorData& loop = network.GetConnector(0);
    int arriving = loop.GetRoadConnectionIndexFromId(0, ERIRoadEnd::End);
    int leaving = loop.GetRoadConnectionIndexFromId(0, ERIRoadEnd::Start);
    // Makes sure that the forbidden lane exists. Without it the failed search below would show
    // merely that the loop is not connected to itself.
    ASSERT_EQ(loop.LaneCount(arriving, leaving), 1) << "the junction does have a lane round the loop again";

    // The end lies behind the start, and the direct way back to it is the junction lane onto the
    // same road. The side road offers no way round, because it is a dead end.
    EXPECT_FALSE(Search(network, {{0, ERIRoadSide::Right, 0}, 0.8f}, {RoadPosition({0, ERIRoadSide::Right, 0}, 0.2f)}));
    auto roundTheLoop = Search(network, {{1, ERIRoadSide::Left, 0}, 0.5f}, {RoadPosition({1, ERIRoadSide::Right, 0}, 0.2f)});
    ASSERT_TRUE(roundTheLoop) << "back out along the road it came in by, once round the loop";
    // Side road, junction, loop, junction, side road. Using a road twice is allowed as long as
    // another road lies between.
    EXPECT_EQ(roundTheLoop->Segments().size(), 5u);
}

}  // namespace
