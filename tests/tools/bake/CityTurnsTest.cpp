// Room for a bus at the corners: a 12 m and an 18 m bus, steered through every turn and along every bend of every
// route along the lanes as the careful driver steers, keep their wheels off the pavement, and the 12 m bus's corners
// short of the trees.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "BusSweep.h"
#include "CityPaving.h"
#include "city/CityCells.h"
#include "city/CityNetwork.h"
#include "city/CityPlan.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/RoadPosition.h"
#include "roadnet/Spline.h"

namespace {

using namespace Taviq::Kelvor;
using BakeTest::Paving;

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

/// Points along a lane or a turn, and which of them lie on a junction's turn.
struct Line : std::vector<glm::vec2> {
    size_t turnFrom = 0;  ///< the first point on the turn
    size_t turnTo = 0;    ///< the point past its last
};

/// The line a bus follows through a turn, a point every half metre: the lane it comes in on, the junction lane and
/// the lane it leaves on, each as far as `reach` m from the junction lane, the lane in drawn on straight back where
/// its road is shorter.
Line TurnLine(const ERINetwork& network, const ERIConnectorLaneData& turn, float reach) {
    std::vector<glm::vec2> coarse;
    const auto in = network.GetRoadLane(turn.fromRef, true)->spline->ControlPoints();
    const auto out = network.GetRoadLane(turn.toRef, true)->spline->ControlPoints();
    const glm::vec2 inward = glm::normalize(Flat(in.back()) - Flat(in[in.size() - 2]));
    float back = 0.0f;
    for (size_t i = in.size() - 1; i > 0 && back < reach; --i)
        back += glm::distance(in[i], in[i - 1]);
    coarse.push_back(Flat(in.front()) - inward * std::max(reach - back, 0.0f));
    for (const glm::vec3& p : in)
        coarse.push_back(Flat(p));
    const size_t turnStart = coarse.size();
    for (const glm::vec3& p : turn.spline->ControlPoints())
        coarse.push_back(Flat(p));
    const size_t turnEnd = coarse.size() - 1;
    float ahead = 0.0f;
    for (size_t i = 0; i < out.size() && ahead < reach; ++i) {
        if (i > 0)
            ahead += glm::distance(out[i], out[i - 1]);
        coarse.push_back(Flat(out[i]));
    }
    // Only the last `reach` m of the lane in, evenly spaced.
    Line line;
    float length = 0.0f;
    for (size_t i = 1; i < coarse.size(); ++i)
        length += glm::distance(coarse[i], coarse[i - 1]);
    const float skip = length - reach - (turn.spline->Length() + std::min(ahead, reach));
    float walked = 0.0f;
    for (size_t i = 1; i < coarse.size(); ++i) {
        const float piece = glm::distance(coarse[i], coarse[i - 1]);
        line.turnFrom = i <= turnStart ? line.size() : line.turnFrom;
        for (float s = 0.0f; s < piece; s += 0.5f)
            if (walked + s >= skip)
                line.push_back(glm::mix(coarse[i - 1], coarse[i], s / piece));
        line.turnTo = i <= turnEnd ? line.size() : line.turnTo;
        walked += piece;
    }
    line.push_back(coarse.back());
    return line;
}

/// Steers `bus` along `line` with the middle between its axles on it, calling `see` with each pose; false when the
/// bus lost the line and never came round.
template <typename See>
bool Roll(const BusOutline& bus, const Line& line, See see) {
    const float middleZ = (bus.frontAxle + bus.rearAxle) * 0.5f;
    BusPose pose;
    pose.forward = glm::normalize(line[1] - line[0]);
    pose.rearAxle = line[0] - pose.forward * (middleZ - bus.rearAxle);
    pose.trailerAxle = pose.Joint(bus) - pose.forward * bus.trailerAxle;
    auto rightness = [](glm::vec2 along, glm::vec2 v) { return along.y * v.x - along.x * v.y; };
    size_t at = 0;
    // Rolled a quarter metre a step, as far as the line reaches; a bus that loses the line rolls no further.
    for (size_t step = 0; at + 8 < line.size() && step < line.size() * 4; ++step) {
        const glm::vec2 middle = pose.At(bus, 0.0f, middleZ);
        for (size_t i = at, last = std::min(line.size() - 2, at + 12); i <= last; ++i)
            if (glm::distance(line[i], middle) < glm::distance(line[at], middle))
                at = i;
        // The careful driver's steering, for the bend a little ahead.
        const glm::vec2 along = glm::normalize(line[at + 1] - line[at]);
        const float offset = rightness(along, middle - line[at]);
        const float heading = std::atan2(rightness(along, pose.forward), glm::dot(along, pose.forward));
        // 1/m, positive right: the heading change from a piece of 2 m to another whose middle lies 6 m on, round a
        // point 2 m ahead, as the driver measures its bends on its path's points 2 m apart.
        const size_t bend = std::clamp<size_t>(at + 4, 8, line.size() - 9);
        const glm::vec2 a = line[bend - 4] - line[bend - 8], b = line[bend + 8] - line[bend + 4];
        const float curvature = std::atan2(rightness(a, b), glm::dot(a, b)) / 6.0f;
        const bool turning = bend >= line.turnFrom && bend < line.turnTo;
        const float wheel = WheelToFollow(bus, {curvature, offset, heading, turning}, 0.0f, 0.78f);
        pose = Advance(bus, pose, wheel, 0.25f);
        see(pose);
    }
    return at + 8 >= line.size();
}

/// How the wheels of `bus` fare steered along `line`: the deepest any tyre's outer edge goes over the pavement, m.
float WorstOverPaving(const BusOutline& bus, const Line& line, const Paving& paving) {
    float worst = 0.0f;
    const bool round = Roll(bus, line, [&](const BusPose& pose) {
        for (const glm::vec2& tyre : TyrePoints(bus, pose)) {
            if (!paving.Covers(tyre))
                continue;
            // How deep: measured back towards the lane followed, which runs on the carriageway.
            const auto nearest = std::ranges::min_element(line, {}, [&](glm::vec2 p) { return glm::distance(p, tyre); });
            worst = std::max(worst, paving.Depth(tyre, *nearest));
        }
    });
    // A bus that lost the line never came round: no room at all.
    return round ? worst : std::numeric_limits<float>::infinity();
}

/// m that the side of the bus on the outside of a turn swings over the middle of the road it turns into, over the
/// first 30 m of its lane there.
float OverTheMiddle(const BusOutline& bus, const Line& line, std::span<const glm::vec3> lane) {
    float over = 0.0f;
    Roll(bus, line, [&](const BusPose& pose) {
        for (float z = bus.tail; z <= bus.nose + 0.5f; z += 0.5f) {
            const glm::vec2 side = pose.At(bus, -bus.halfWidth, std::min(z, bus.nose));
            float walked = 0.0f;
            for (size_t i = 0; i + 1 < lane.size() && walked < 30.0f; ++i) {
                const glm::vec2 a = Flat(lane[i]), b = Flat(lane[i + 1]);
                const float length = glm::distance(a, b);
                walked += length;
                const glm::vec2 along = (b - a) / length;
                const float t = glm::dot(side - a, along);
                const float left = along.x * (side.y - a.y) - along.y * (side.x - a.x);
                if (t >= 0.0f && t <= length && left < Bake::kLaneWidth * 2.0f)
                    over = std::max(over, left - Bake::kLaneWidth * 0.5f);
            }
        }
    });
    return over;
}

struct TurnRoom {
    int turns = 0;
    int over = 0;  ///< turns with a tyre over the pavement
    float worst = 0.0f;
    std::string where;
};

/// The city as baked, and the junction lanes its routes take, each once: built once for the tests below.
struct RoutedCity {
    Bake::CityPlan plan;
    Bake::CityNetwork city;
    Bake::CityCells cells;
    std::set<std::tuple<int, int, int, int>> turns;
    std::set<std::tuple<int, int, int>> lanes;  ///< the road lanes the routes drive along

    static const RoutedCity& Get() {
        static const RoutedCity built;
        return built;
    }

    [[nodiscard]] std::string Where(const ERIConnectorLaneData& turn, int connector) const {
        return fmt::format("junction \"{}\" from \"{}\" into \"{}\"", plan.junctions[static_cast<size_t>(connector)].id,
                           plan.roads[static_cast<size_t>(turn.fromRef.roadId)].id, plan.roads[static_cast<size_t>(turn.toRef.roadId)].id);
    }

private:
    RoutedCity()
        : plan(Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json")),
          city(Bake::BuildCityNetwork(plan)),
          cells(Bake::BuildCityCells(plan, city)) {
        for (const Bake::PlanRoute& route : plan.routes) {
            for (size_t i = 0; i + 1 < route.stops.size(); ++i) {
                const auto& a = city.stops[static_cast<size_t>(route.stops[i])];
                const auto& b = city.stops[static_cast<size_t>(route.stops[i + 1])];
                RoadPositionProviderPassthrough from(RoadPosition(a.lane, a.laneT));
                RoadPositionProviderPassthrough to(RoadPosition(b.lane, b.laneT));
                const IRoadPositionProvider* ends[] = {&to};
                auto path = PathfindingHelper::FindShortestPath(city.network, from, ends);
                if (!path)
                    throw std::runtime_error("route " + route.name + " cannot be driven");
                for (const ERIPathSegment& segment : path->Segments()) {
                    if (const auto& lane = segment.ConnectorLaneRef())
                        turns.insert({lane->connectorId, lane->fromRoadIndex, lane->toRoadIndex, lane->laneIndex});
                    if (const auto& lane = segment.RoadLaneRefEnd())
                        lanes.insert({lane->roadId, static_cast<int>(lane->side), lane->laneIndex});
                }
            }
        }
    }
};

TEST(CityTurns, EveryTurnOfEveryRouteLeavesABusItsWheelsOnTheRoad) {
    const RoutedCity& routed = RoutedCity::Get();
    const Paving paving(routed.cells);
    const ERINetwork& network = routed.city.network;
    ASSERT_GT(routed.turns.size(), 60u);

    // How far over the kerb a tyre may run, m: the depth is found in 5 cm steps, so a tyre that grazes the kerb's
    // edge reads 0.05. The 18 m bus ran its rear wheels 0.75 m over the noses of the hairpins, where one road leaves
    // the junction little more than 50 degrees from another, until the noses were rounded off nearer their chords;
    // it still grazes the kerb that sweeps round the wide side of the ring's bend at "L9" by a fifth of a metre.
    struct Case {
        const char* name;
        BusOutline bus;
        float allowed;
    };
    for (const auto& [name, bus, allowed] : {Case{"12 m", TwelveMetreBus(), 0.1f}, Case{"18 m", EighteenMetreBus(), 0.25f}}) {
        TurnRoom room;
        for (const auto& [connector, from, to, index] : routed.turns) {
            const auto& turn = network.GetConnectorLane({connector, from, to, index});
            const float worst = WorstOverPaving(bus, TurnLine(network, turn, 25.0f), paving);
            ++room.turns;
            if (worst > 0.0f)
                ++room.over;
            if (worst > room.worst) {
                room.worst = worst;
                room.where = routed.Where(turn, connector);
            }
        }
        std::printf("%s bus: %d of %d turns put a tyre over the pavement; the worst, %.2f m, at %s\n", name, room.over, room.turns,
                    room.worst, room.where.c_str());
        EXPECT_LE(room.worst, allowed) << name << " bus, at " << room.where;
    }
}

TEST(CityTurns, AlongEveryBendOfEveryRouteABusKeepsItsWheelsOffTheKerb) {
    // Hedge Lane bent round a curve of 36 m and the North Ring, just before a junction, round one of 28 m: through
    // them the rear part of the 18 m bus ran its inner wheels over the kerb on every drive of its route. A bend in
    // a road takes a bus at its pace, and unlike a corner it gives no junction's room to swing in: both buses keep
    // every tyre on the road, the 18 m one too (a tyre that grazes the kerb's edge reads 0.05).
    constexpr float kGraze = 0.05f;  ///< m
    const RoutedCity& routed = RoutedCity::Get();
    const Paving paving(routed.cells);
    const ERINetwork& network = routed.city.network;
    ASSERT_GT(routed.lanes.size(), 60u);
    for (const auto& [name, bus] : {std::pair{"12 m", TwelveMetreBus()}, std::pair{"18 m", EighteenMetreBus()}}) {
        TurnRoom room;
        for (const auto& [road, side, index] : routed.lanes) {
            const auto& points = network.GetRoadLane({road, static_cast<ERIRoadSide>(side), index}, true)->spline->ControlPoints();
            Line line;
            for (size_t i = 1; i < points.size(); ++i) {
                const float piece = glm::distance(Flat(points[i - 1]), Flat(points[i]));
                for (float s = 0.0f; s < piece - 0.1f; s += 0.5f)
                    line.push_back(glm::mix(Flat(points[i - 1]), Flat(points[i]), s / piece));
            }
            line.push_back(Flat(points.back()));
            if (line.size() < 20)
                continue;
            const float worst = WorstOverPaving(bus, line, paving);
            ++room.turns;
            room.over += worst > kGraze ? 1 : 0;
            if (worst > room.worst) {
                room.worst = worst;
                room.where =
                    fmt::format("\"{}\" ({} lanes)", routed.plan.roads[static_cast<size_t>(road)].id, side == 0 ? "left" : "right");
            }
        }
        std::printf("%s bus: %d of %d lanes put a tyre over the kerb; the worst, %.2f m, along %s\n", name, room.over, room.turns,
                    room.worst, room.where.c_str());
        EXPECT_LE(room.worst, kGraze) << name << " bus, along " << room.where;
    }
}

TEST(CityTurns, ABusSteeredThroughEveryTurnOfEveryRouteKeepsItsCornersShortOfTheStreetTrees) {
    // Its wheels may stay on the road while its nose swings out over the pavement. Where a road left a junction 48
    // degrees from the one a route came in on, a 12 m bus turning in swung its front corner 1.95 m over the far
    // kerb, to the line where the street trees stand, and a bus driven there less precisely stood against the first.
    constexpr float kTreeLine = 1.6f;  ///< m behind the kerb that the avenues' trees stand on
    const RoutedCity& routed = RoutedCity::Get();
    const Paving paving(routed.cells);
    const ERINetwork& network = routed.city.network;
    const BusOutline bus = TwelveMetreBus();
    TurnRoom room;
    for (const auto& [connector, from, to, index] : routed.turns) {
        const auto& turn = network.GetConnectorLane({connector, from, to, index});
        const auto line = TurnLine(network, turn, 25.0f);
        float deepest = 0.0f;
        Roll(bus, line, [&](const BusPose& pose) {
            for (float x : {-bus.halfWidth, bus.halfWidth}) {
                for (float z : {bus.nose, bus.tail}) {
                    const glm::vec2 corner = pose.At(bus, x, z);
                    if (!paving.Covers(corner))
                        continue;
                    const auto nearest = std::ranges::min_element(line, {}, [&](glm::vec2 p) { return glm::distance(p, corner); });
                    deepest = std::max(deepest, paving.Depth(corner, *nearest));
                }
            }
        });
        ++room.turns;
        if (deepest > room.worst) {
            room.worst = deepest;
            room.where = routed.Where(turn, connector);
        }
    }
    std::printf("12 m bus: its corners swing at most %.2f m over the pavement, at %s\n", room.worst, room.where.c_str());
    EXPECT_LT(room.worst, kTreeLine) << "at " << room.where;
}

/// A car that keeps to the middle of its lane is missed by a bus whose side comes no further over the middle, m.
constexpr float kPastTheMiddle = Bake::kLaneWidth * 0.5f - 0.95f;

TEST(CityTurns, AnArticulatedBusTurningRightRoundASharpCornerWithRoomKeepsToItsOwnSideOfTheRoad) {
    // A junction whose road to the right leaves at a sharp angle from the one the bus comes along, as two in the park
    // do. With the usual room an 18 m bus at full lock cannot follow the turn, swings wide of it and ends 3.5 to 4.7
    // m over the middle, where it met a car coming the other way and stood in the way of those waiting there. The
    // plan gives such a corner room.
    struct Case {
        float degrees;  ///< between the road the bus comes along and the one it turns into
        float room;     ///< m from the centre where the roads begin
    };
    for (const auto& [degrees, room] : {Case{55.0f, 24.0f}, Case{65.0f, 22.0f}}) {
        const float sector = glm::radians(degrees);
        Bake::CityPlan plan;
        plan.junctions = {{"centre", {0.0f, 0.0f}, Bake::JunctionKind::Plain, room},
                          {"south", {0.0f, -150.0f}},
                          {"north", {0.0f, 150.0f}},
                          {"corner", glm::vec2(std::sin(sector), -std::cos(sector)) * 150.0f}};
        for (const auto& [id, from, to] : {std::tuple{"in", 1, 0}, {"out", 0, 3}, {"on", 0, 2}, {"round", 1, 3}, {"back", 3, 2}}) {
            Bake::PlanRoad road;
            road.id = id;
            road.from = from;
            road.to = to;
            plan.roads.push_back(road);
        }
        const Bake::CityNetwork city = Bake::BuildCityNetwork(plan);
        const ERINetwork& network = city.network;
        const ERIConnectorData& junction = network.GetConnector(0);
        const ERIConnectorLaneData* turn = nullptr;
        for (int from = 0; from < junction.RoadCount(); ++from)
            for (int to = 0; to < junction.RoadCount(); ++to)
                for (const auto& lane : junction.Cell(from, to))
                    if (lane.fromRef.roadId == 0 && lane.toRef.roadId == 1)
                        turn = &lane;
        ASSERT_NE(turn, nullptr) << degrees;
        const float over = OverTheMiddle(EighteenMetreBus(), TurnLine(network, *turn, 25.0f),
                                         network.GetRoadLane(turn->toRef, true)->spline->ControlPoints());
        EXPECT_LE(over, kPastTheMiddle) << "a road leaving " << degrees << " degrees from the bus's, its roads " << room << " m out";
    }
}

TEST(CityTurns, AtEveryTurnOfEveryRouteABusKeepsToItsOwnSideOfTheRoad) {
    // Where the road to the right leaves at a sharp angle from the one a route comes along, an 18 m bus at full lock
    // in a junction of the usual room could not follow the turn: it swung wide and ended up to 4.4 m over the middle
    // of the road it turned into ("N1"; 3.8 m at "H6", 3.3 at "M4", 3.1 at "L1", 1.2 at "W2"), where the cars coming
    // the other way wait; round a right angle in a junction of 13 m it still swung up to 2.6 m over ("H3"; 2.0 at
    // "M2", 1.8 at "N2", where on one drive the bus and seven cars stood over a minute, 1.6 at "O5", 1.1 at
    // "H2", 0.8 at "N3"). The plan gives those corners room.
    const RoutedCity& routed = RoutedCity::Get();
    const ERINetwork& network = routed.city.network;
    int turns = 0;
    for (const auto& [connector, from, to, index] : routed.turns) {
        const auto& turn = network.GetConnectorLane({connector, from, to, index});
        const auto& out = network.GetRoadLane(turn.toRef, true)->spline->ControlPoints();
        ++turns;
        for (const auto& [name, bus] : {std::pair{"12 m", TwelveMetreBus()}, std::pair{"18 m", EighteenMetreBus()}})
            EXPECT_LE(OverTheMiddle(bus, TurnLine(network, turn, 25.0f), out), kPastTheMiddle)
                << name << " bus at " << routed.Where(turn, connector);
    }
    EXPECT_GT(turns, 60);
}

TEST(CityTurns, EveryWayRoundARoundaboutKeepsABusOffItsIslandAndOnItsOwnSide) {
    // The ways through a roundabout were once laid as any junction's turns, across its middle: from Church Lane into
    // Weavers Row at "O2" 1.9 m from it, over the 5 m island, and out into Weavers Row the 18 m bus swung 1.5 m over
    // the middle of the street. Every way, routed or not, for both buses: the tyres stay off the island and, as at
    // the other turns, off the pavement round the ring, and the bus leaves on its own side.
    const RoutedCity& routed = RoutedCity::Get();
    const Paving paving(routed.cells);
    const ERINetwork& network = routed.city.network;
    int roundabouts = 0, ways = 0;
    for (size_t j = 0; j < routed.plan.junctions.size(); ++j) {
        if (routed.plan.junctions[j].kind != Bake::JunctionKind::Roundabout)
            continue;
        ++roundabouts;
        const float island = routed.city.islands[j];
        const ERIConnectorData& connector = network.GetConnector(static_cast<int>(j));
        const glm::vec2 centre = Flat(connector.centerPoint);
        EXPECT_GE(island, Bake::kSmallestIsland) << "the island of \"" << routed.plan.junctions[j].id << "\" is a spot in its ring";
        for (int from = 0; from < connector.RoadCount(); ++from)
            for (int to = 0; to < connector.RoadCount(); ++to)
                for (const auto& way : connector.Cell(from, to)) {
                    ++ways;
                    const auto line = TurnLine(network, way, 25.0f);
                    const auto& out = network.GetRoadLane(way.toRef, true)->spline->ControlPoints();
                    struct Case {
                        const char* name;
                        BusOutline bus;
                        float allowed;  ///< m over the pavement, as at the other turns
                    };
                    for (const auto& [name, bus, allowed] :
                         {Case{"12 m", TwelveMetreBus(), 0.1f}, Case{"18 m", EighteenMetreBus(), 0.25f}}) {
                        float onIsland = 0.0f;  // m, the deepest a tyre runs in over the island's kerb
                        Roll(bus, line, [&](const BusPose& pose) {
                            for (const glm::vec2& tyre : TyrePoints(bus, pose))
                                onIsland = std::max(onIsland, island - glm::distance(tyre, centre));
                        });
                        const std::string where = fmt::format("{} bus at {}", name, routed.Where(way, static_cast<int>(j)));
                        EXPECT_LE(onIsland, 0.0f) << where << ": a tyre runs over the island";
                        EXPECT_LE(WorstOverPaving(bus, line, paving), allowed) << where << ": a tyre runs over the pavement";
                        EXPECT_LE(OverTheMiddle(bus, line, out), kPastTheMiddle) << where;
                    }
                }
    }
    EXPECT_GE(roundabouts, 2);
    EXPECT_GT(ways, 12);
}

}  // namespace

// The dashes that guide a turn across a junction follow a curve of even bend, and so do the lines beside it that
// they are laid along. The turns to the right run straight on deep into the junction and then turn hard, for the
// buses' room; guide dashes laid along them bent sharply in their middle, and those on the kerb side folded back
// over themselves into a zigzag. Inside a hairpin tighter than a line's offset there is no line at all.
TEST(CityTurns, EveryTurnsGuideDashesBendEvenly) {
    const RoutedCity& routed = RoutedCity::Get();
    const ERINetwork& network = routed.city.network;
    constexpr float kStep = 1.5f;
    auto heading = [](glm::vec3 a, glm::vec3 b) { return std::atan2(b.z - a.z, b.x - a.x); };
    auto bend = [](float a, float b) { return std::abs(std::remainder(b - a, glm::two_pi<float>())); };
    int lines = 0, none = 0;
    float worst = 0.0f;
    std::string where;
    for (int c = 0; c < static_cast<int>(network.connectors.size()); ++c) {
        const auto& connector = network.GetConnector(c);
        for (int from = 0; from < connector.RoadCount(); ++from)
            for (int to = 0; to < connector.RoadCount(); ++to)
                for (const auto& lane : connector.Cell(from, to)) {
                    if (!lane.spline || lane.spline->ControlPoints().size() < 2)
                        continue;
                    const auto& points = lane.spline->ControlPoints();
                    const auto middle = Bake::GuideLine(points, 0.0f, kStep);
                    ASSERT_GE(middle.size(), 2u) << routed.Where(lane, c);
                    EXPECT_LT(glm::distance(middle.front(), points.front()), 1e-3f);
                    EXPECT_LT(glm::distance(middle.back(), points.back()), 1e-3f);
                    const float whole = bend(heading(points[0], points[1]), heading(points[points.size() - 2], points.back()));
                    // Each piece may turn twice its share of the whole turn, and a little more where the roads' ends
                    // do not face each other squarely.
                    const float allowed = 2.0f * whole / static_cast<float>(middle.size() - 1) + glm::radians(4.0f);
                    for (float offset : {-Bake::kGuideEdge, 0.0f, Bake::kGuideEdge, Bake::kLaneWidth * 0.5f}) {
                        const auto line = Bake::GuideLine(points, offset, kStep);
                        ++lines;
                        if (line.empty())
                            ++none;
                        for (size_t i = 1; i + 1 < line.size(); ++i) {
                            const float turn = bend(heading(line[i - 1], line[i]), heading(line[i], line[i + 1]));
                            if (turn - allowed > worst) {
                                worst = turn - allowed;
                                where = fmt::format("{} at {:.2f} m off its middle, {:.1f} degrees where {:.1f} may be",
                                                    routed.Where(lane, c), offset, glm::degrees(turn), glm::degrees(allowed));
                            }
                        }
                    }
                }
    }
    ASSERT_GT(lines, 800);
    EXPECT_LE(worst, 0.0f) << where;
    EXPECT_LT(none * 100, lines) << "lines left out inside tight turns";
}

// Where two roads leave a junction close together, their first metres lie over each other. The North Ring and East
// Rise left "L2" 21 degrees apart, as Fennick Mews and the North Ring did at "L9": the walkers on the pavement of the
// one walked in the lane of the other, and the 9 m bus turning into the North Ring crept round one of them with a
// front wheel up the kerb of the nose between the two.
TEST(CityTurns, NoPavementLiesOverAnotherRoadsCarriageway) {
    const RoutedCity& routed = RoutedCity::Get();
    const ERINetwork& network = routed.city.network;
    auto distance = [](glm::vec2 p, std::span<const glm::vec3> line) {
        float nearest = std::numeric_limits<float>::max();
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const glm::vec2 a = Flat(line[i]), ab = Flat(line[i + 1]) - a;
            const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            nearest = std::min(nearest, glm::distance(p, a + ab * t));
        }
        return nearest;
    };
    std::vector<std::string> found;
    for (size_t j = 0; j < network.connectors.size(); ++j) {
        const auto& roads = network.connectors[j].connectedRoadIds;
        for (const int32_t a : roads)
            for (const int32_t b : roads) {
                const ERIRoadData& other = network.GetRoad(b);
                if (a == b || !other.centerSpline)
                    continue;
                for (const ERISideWalkData* walk : {&network.GetRoad(a).sideWalkDataLeft, &network.GetRoad(a).sideWalkDataRight}) {
                    const auto points = walk->centerSpline ? walk->centerSpline->ControlPoints() : std::span<const glm::vec3>{};
                    const auto over = std::ranges::find_if(points, [&](const glm::vec3& p) {
                        return distance(Flat(p), other.centerSpline->ControlPoints()) < other.width * 0.5f;
                    });
                    if (over != points.end())
                        found.push_back(fmt::format("at \"{}\", a pavement of \"{}\" over \"{}\" at ({:.0f}, {:.0f})",
                                                    routed.plan.junctions[j].id, routed.plan.roads[static_cast<size_t>(a)].id,
                                                    routed.plan.roads[static_cast<size_t>(b)].id, over->x, over->z));
                }
            }
    }
    EXPECT_TRUE(found.empty()) << fmt::format("{}", fmt::join(found, "; "));
}
