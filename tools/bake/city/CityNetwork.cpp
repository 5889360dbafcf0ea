#include "city/CityNetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "kit/BakeError.h"
#include "kit/Source.h"
#include "roadnet/ERISerialization.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/RoadPosition.h"

namespace Bake {

using namespace Taviq::Kelvor;

namespace {

constexpr float kStep = 4.0f;  ///< m between the points of a centre line

glm::vec3 At(glm::vec2 p) { return {p.x, 0.0f, p.y}; }

/// A Catmull-Rom curve through the points, a point every metre or so.
std::vector<glm::vec3> Smooth(const std::vector<glm::vec3>& points) {
    std::vector<glm::vec3> out;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        glm::vec3 p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1];
        glm::vec3 p3 = points[std::min(i + 2, points.size() - 1)];
        int steps = std::max(1, static_cast<int>(glm::length(p2 - p1)));
        for (int s = 0; s < steps; ++s) {
            float t = static_cast<float>(s) / static_cast<float>(steps);
            float t2 = t * t, t3 = t2 * t;
            out.push_back(0.5f * (2.0f * p1 + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
        }
    }
    out.push_back(points.back());
    return out;
}

/// Evenly spaced points between `from` and `to` metres along a fine polyline.
std::vector<glm::vec3> Resample(const std::vector<glm::vec3>& fine, float from, float to) {
    std::vector<float> distance(fine.size(), 0.0f);
    for (size_t i = 1; i < fine.size(); ++i)
        distance[i] = distance[i - 1] + glm::length(fine[i] - fine[i - 1]);
    int count = std::max(2, static_cast<int>(std::round((to - from) / kStep)) + 1);
    std::vector<glm::vec3> out;
    size_t k = 1;
    for (int i = 0; i < count; ++i) {
        float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(count - 1);
        while (k + 1 < fine.size() && distance[k] < d)
            ++k;
        float span = std::max(distance[k] - distance[k - 1], 1e-6f);
        out.push_back(glm::mix(fine[k - 1], fine[k], std::clamp((d - distance[k - 1]) / span, 0.0f, 1.0f)));
    }
    return out;
}

float Length(const std::vector<glm::vec3>& points) {
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        length += glm::length(points[i] - points[i - 1]);
    return length;
}

float AngleOf(const glm::vec3& d) {
    float a = std::atan2(d.z, d.x);
    return a < 0.0f ? a + 6.2831855f : a;
}

std::shared_ptr<const LineSegmentSpline> Line(std::vector<glm::vec3> points) {
    return std::make_shared<const LineSegmentSpline>(std::move(points));
}

/// A turn through a junction: a cubic curve leaving the one lane and meeting the other along their directions.
/// Round a right-hand corner a bus cannot keep to a curve beside the kerb: its rear wheels cut inside the front ones
/// and over the pavement. So the tighter a right turn, the further the curve runs on into the junction before it
/// turns, and the further it comes out before it straightens, as a bus driver swings wide of the corner.
std::vector<glm::vec3> Turn(const glm::vec3& a, const glm::vec3& aDir, const glm::vec3& b, const glm::vec3& bDir) {
    const float rightward = std::atan2(bDir.x * aDir.z - bDir.z * aDir.x, glm::dot(aDir, bDir));  // rad the turn goes right
    // Beyond a right angle the nose would swing over the far kerb instead: tighter turns get the room of a wider
    // junction (`JunctionEdges`).
    const float swing = 0.45f * std::clamp(rightward / glm::half_pi<float>(), 0.0f, 1.0f);
    float reach = glm::length(b - a) * (0.4f + swing);
    glm::vec3 c1 = a + aDir * reach, c2 = b - bDir * reach;
    std::vector<glm::vec3> points;
    const int steps = swing > 0.05f ? 12 : 8;  // the swung curve bends hard in its middle
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps), u = 1.0f - t;
        points.push_back(u * u * u * a + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * b);
    }
    return points;
}

glm::vec3 RightOf(const glm::vec3& d) { return {d.z, 0.0f, -d.x}; }

/// Points every metre and a half round `pivot` from `from` to `to`, counter-clockwise or clockwise; `from` itself is
/// left out.
void Arc(std::vector<glm::vec3>& points, const glm::vec3& pivot, const glm::vec3& from, const glm::vec3& to, bool counterClockwise) {
    const float radius = glm::distance(from, pivot);
    const float start = std::atan2(from.z - pivot.z, from.x - pivot.x);
    float sweep = std::atan2(to.z - pivot.z, to.x - pivot.x) - start;
    while (counterClockwise && sweep < 0.0f)
        sweep += glm::two_pi<float>();
    while (!counterClockwise && sweep > 0.0f)
        sweep -= glm::two_pi<float>();
    const int steps = std::max(2, static_cast<int>(std::abs(sweep) * radius / 1.5f));
    for (int i = 1; i <= steps; ++i) {
        const float angle = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        points.push_back(pivot + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius);
    }
}

/// The middle of the right-hand bend that leaves the lane through `p`, running along `dir`, there and comes round to
/// touch the ring `ringRadius` m round `centre`: the one bend of constant radius that meets both.
std::optional<glm::vec3> BendOntoRing(const glm::vec3& centre, float ringRadius, const glm::vec3& p, const glm::vec3& dir) {
    const glm::vec3 d = p - centre, right = RightOf(dir);
    const float across = glm::dot(d, right);
    if (ringRadius <= across + 0.1f)
        return std::nullopt;
    const float radius = (glm::dot(d, d) - ringRadius * ringRadius) / (2.0f * (ringRadius - across));
    return p + right * radius;
}

/// How far before the point where the lanes' lines meet the bend to a roundabout's first exit begins, as a share of
/// the shorter way there: at half the way, an articulated bus driven round it ran a wheel over the kerb between the
/// two streets.
constexpr float kFirstExitBend = 0.4f;

/// The way to a roundabout's first exit, a right turn round the outside of its ring: on along the lane ending at `a`,
/// round one bend that begins `kFirstExitBend` of the shorter way before the lanes' lines meet, and on into the lane
/// starting at `b`. The bend keeps the way off the island, which a corner's turn, run deep in for the room of a bus
/// swinging round a kerb, came within 3.5 m of; none where the lanes' lines do not meet ahead of both.
std::optional<std::vector<glm::vec3>> FirstExit(const glm::vec3& a, const glm::vec3& aDir, const glm::vec3& b, const glm::vec3& bDir) {
    // Where a + aDir t meets b - bDir s.
    const float cross = aDir.x * bDir.z - aDir.z * bDir.x;
    if (std::abs(cross) < 0.2f)
        return std::nullopt;
    const glm::vec3 ab = b - a;
    const float t = (ab.x * bDir.z - ab.z * bDir.x) / cross, s = (aDir.x * ab.z - aDir.z * ab.x) / cross;
    const bool right = bDir.x * aDir.z - bDir.z * aDir.x > 0.0f;
    if (t <= 0.0f || s <= 0.0f || !right)
        return std::nullopt;
    const glm::vec3 meet = a + aDir * t;
    const float turn = std::acos(std::clamp(glm::dot(aDir, bDir), -1.0f, 1.0f));  // rad
    const float tangent = std::min(t, s) * kFirstExitBend, radius = tangent / std::tan(turn * 0.5f);
    const glm::vec3 onto = meet - aDir * tangent, off = meet + bDir * tangent;
    std::vector<glm::vec3> points{a};
    if (t - tangent > 0.5f)
        points.push_back(onto);
    Arc(points, onto + RightOf(aDir) * radius, onto, off, false);
    if (s - tangent > 0.5f)
        points.push_back(b);
    return points;
}

/// A way round a roundabout: from the lane ending at `a` a right-hand bend onto the ring `ringRadius` m round
/// `centre`, counter-clockwise round it, and a right-hand bend off it onto the lane starting at `b`. Each bend is of
/// one radius, so that a long bus swings into and out of it evenly. Where the way out comes so soon that the two bends
/// would overlap, the way turns from the one road into the other as round any corner. The island's radius `island`
/// shrinks to keep clear of the way.
std::vector<glm::vec3> RoundaboutTurn(const glm::vec3& centre, float ringRadius, const glm::vec3& a, const glm::vec3& aDir,
                                      const glm::vec3& b, const glm::vec3& bDir, float& island) {
    auto keepOff = [&](const std::vector<glm::vec3>& points, float clearance) {
        for (const glm::vec3& p : points)
            island = std::min(island, glm::distance(p, centre) - clearance);
        return points;
    };
    const float from = std::atan2(a.z - centre.z, a.x - centre.x);
    auto round = [&](const glm::vec3& p) {  // rad counter-clockwise from `a`
        float angle = std::atan2(p.z - centre.z, p.x - centre.x) - from;
        while (angle < 0.0f)
            angle += glm::two_pi<float>();
        return angle;
    };
    std::vector<glm::vec3> points{a};
    const auto in = BendOntoRing(centre, ringRadius, a, aDir), out = BendOntoRing(centre, ringRadius, b, bDir);
    if (in && out) {
        const glm::vec3 joins = centre + glm::normalize(*in - centre) * ringRadius;
        const glm::vec3 leaves = centre + glm::normalize(*out - centre) * ringRadius;
        if (round(leaves) >= round(joins)) {
            Arc(points, *in, a, joins, false);
            if (round(leaves) - round(joins) > 1e-3f)
                Arc(points, centre, joins, leaves, true);
            Arc(points, *out, leaves, b, false);
            return keepOff(points, kIslandClearance);
        }
    }
    // Turning right the bus's left side, away from which its rear wheels cut in, faces the island.
    if (const auto exit = FirstExit(a, aDir, b, bDir))
        return keepOff(*exit, kFirstExitClearance);
    return keepOff(Turn(a, aDir, b, bDir), kFirstExitClearance);
}

glm::vec3 EndDirection(std::span<const glm::vec3> points, bool atEnd) {
    glm::vec3 d = atEnd ? points[points.size() - 1] - points[points.size() - 2] : points[1] - points[0];
    return glm::normalize(d);
}

ERISideWalkData Sidewalk(std::vector<glm::vec3> points, int32_t id) {
    ERISideWalkData sidewalk;
    sidewalk.centerSpline = Line(std::move(points));
    sidewalk.width = kSidewalkWidth;
    sidewalk.sidewalkId = id;
    return sidewalk;
}

/// How far out each junction's roads begin: `kJunctionEdge`, or `kNarrowForkEdge` where two of them part at a narrow
/// angle, as far as the bends of its roads leave room; at least the room the plan gives it.
std::vector<float> JunctionEdges(const CityPlan& plan) {
    std::vector<std::vector<float>> headings(plan.junctions.size());
    std::vector<float> room(plan.junctions.size(), kNarrowForkEdge);
    for (const PlanRoad& road : plan.roads) {
        for (bool atEnd : {false, true}) {
            const size_t j = static_cast<size_t>(atEnd ? road.to : road.from);
            const glm::vec2 towards = road.via.empty() ? plan.junctions[static_cast<size_t>(atEnd ? road.from : road.to)].at
                                      : atEnd          ? road.via.back()
                                                       : road.via.front();
            const glm::vec2 d = towards - plan.junctions[j].at;
            headings[j].push_back(std::atan2(d.y, d.x));
            for (const glm::vec2& bend : road.via)
                room[j] = std::min(room[j], glm::distance(bend, plan.junctions[j].at) - kStep);
        }
    }
    std::vector<float> edges(plan.junctions.size(), kJunctionEdge);
    for (size_t j = 0; j < plan.junctions.size(); ++j) {
        // The room the plan gives it; a bend of one of its roads within that room fails the bake, naming the bend.
        edges[j] = std::max(edges[j], plan.junctions[j].room);
        auto& around = headings[j];
        if (around.size() < 3)
            continue;  // a bend in the road: nobody turns off it
        std::ranges::sort(around);
        float narrowest = around.front() + glm::two_pi<float>() - around.back();
        for (size_t i = 1; i < around.size(); ++i)
            narrowest = std::min(narrowest, around[i] - around[i - 1]);
        if (narrowest < kNarrowFork)
            edges[j] = std::max(edges[j], room[j]);
    }
    return edges;
}

/// Whether a drive along `path` goes past the place of `stop` in its lane's direction, through the stop's bay: the
/// game takes entering the bay of a stop further on for missing the one the drive is bound for.
bool PassesStop(const ERIPath& path, const CityStopPlace& stop) {
    return std::ranges::any_of(path.Segments(), [&](const ERIPathSegment& segment) {
        const auto& lane = segment.RoadLaneRefEnd();
        return lane && lane->roadId == stop.lane.roadId && lane->side == stop.lane.side && segment.StartLaneT() <= stop.laneT &&
               stop.laneT <= segment.EndLaneT();
    });
}

}  // namespace

CityNetwork BuildCityNetwork(const CityPlan& plan) {
    CityNetwork city;
    ERINetwork& network = city.network;
    city.junctionEdges = JunctionEdges(plan);
    auto edgeOf = [&](int junction) { return city.junctionEdges[static_cast<size_t>(junction)]; };
    for (size_t r = 0; r < plan.roads.size(); ++r) {
        const PlanRoad& source = plan.roads[r];
        std::string entry = fmt::format("roads[{}] \"{}\"", r, source.id);
        std::vector<glm::vec3> guide{At(plan.junctions[static_cast<size_t>(source.from)].at)};
        for (size_t v = 0; v < source.via.size(); ++v) {
            // A bend where the junction's roads have not yet begun bends nothing of the road; and the curve through
            // it swings out past it and back, so that the road would begin inside the junction, under its corners.
            for (int end : {source.from, source.to}) {
                const PlanJunction& junction = plan.junctions[static_cast<size_t>(end)];
                const float gap = glm::distance(source.via[v], junction.at);
                if (gap < edgeOf(end) + kStep)
                    throw BakeError(plan.file, fmt::format("{}.via[{}]", entry, v),
                                    fmt::format("lies {:.0f} m from junction \"{}\", where its roads begin {:.0f} m out: bend the road "
                                                "further off or not at all",
                                                gap, junction.id, edgeOf(end)));
            }
            guide.push_back(At(source.via[v]));
        }
        guide.push_back(At(plan.junctions[static_cast<size_t>(source.to)].at));
        std::vector<glm::vec3> fine = Smooth(guide);
        float length = Length(fine);
        const float starts = edgeOf(source.from), ends = edgeOf(source.to);
        if (length < starts + ends + 8.0f)
            throw BakeError(plan.file, entry,
                            fmt::format("is {:.0f} m long; its two junctions need at least {:.0f} m", length, starts + ends + 8.0f));
        CityRoadShape shape;
        shape.centre = Resample(fine, starts, length - ends);
        int lanes = source.right + source.left;
        shape.width = kLaneWidth * static_cast<float>(std::max(2, lanes));

        ERIRoadData road;
        road.connectionStartId = source.from;
        road.connectionEndId = source.to;
        road.centerSpline = Line(shape.centre);
        road.width = shape.width;
        road.speedLimitKPH = source.speedLimitKPH;
        road.isUnsafe = source.unsafe;
        // A one-way road keeps its lanes about the middle; a two-way one has them either side of the centre line.
        float first = source.left == 0 ? static_cast<float>(source.right) * 0.5f * kLaneWidth : 0.0f;
        std::vector<glm::vec3> reversed(shape.centre.rbegin(), shape.centre.rend());
        for (int i = 0; i < source.right; ++i) {
            ERIRoadLaneData lane;
            lane.spline = Line(SplineHelper::OffsetSplineInXAxis(shape.centre, first - (static_cast<float>(i) + 0.5f) * kLaneWidth));
            road.laneDatasRight.push_back(lane);
        }
        for (int i = 0; i < source.left; ++i) {
            ERIRoadLaneData lane;
            lane.spline = Line(SplineHelper::OffsetSplineInXAxis(reversed, -(static_cast<float>(i) + 0.5f) * kLaneWidth));
            road.laneDatasLeft.push_back(lane);
        }
        float kerbToWalk = shape.width * 0.5f + kSidewalkWidth * 0.5f;
        road.sideWalkLeftId = static_cast<int32_t>(network.sideWalks.size());
        road.sideWalkDataLeft = Sidewalk(SplineHelper::OffsetSplineInXAxis(shape.centre, kerbToWalk), road.sideWalkLeftId);
        network.sideWalks.push_back(road.sideWalkDataLeft);
        road.sideWalkRightId = static_cast<int32_t>(network.sideWalks.size());
        road.sideWalkDataRight = Sidewalk(SplineHelper::OffsetSplineInXAxis(shape.centre, -kerbToWalk), road.sideWalkRightId);
        network.sideWalks.push_back(road.sideWalkDataRight);
        network.roads.push_back(std::move(road));
        city.roads.push_back(std::move(shape));
    }

    for (size_t j = 0; j < plan.junctions.size(); ++j) {
        struct Slot {
            int road;
            ERIRoadEnd end;
            float angle;
            glm::vec3 point;
        };
        std::vector<Slot> slots;
        for (size_t r = 0; r < plan.roads.size(); ++r) {
            const auto& centre = city.roads[r].centre;
            if (plan.roads[r].from == static_cast<int>(j))
                slots.push_back({static_cast<int>(r), ERIRoadEnd::Start, AngleOf(centre[1] - centre[0]), centre.front()});
            if (plan.roads[r].to == static_cast<int>(j))
                slots.push_back({static_cast<int>(r), ERIRoadEnd::End, AngleOf(centre[centre.size() - 2] - centre.back()), centre.back()});
        }
        std::ranges::stable_sort(slots, {}, &Slot::angle);
        const PlanJunction& source = plan.junctions[j];
        if (slots.size() < 2)
            throw BakeError(plan.file, fmt::format("junctions[{}] \"{}\"", j, source.id),
                            "is a dead end: the off-road test cannot see its end, so give it a second road");
        ERIConnectorData connector;
        connector.centerPoint = At(source.at);
        connector.speedLimitKPH = 30;
        for (const Slot& slot : slots) {
            connector.connectedRoadIds.push_back(slot.road);
            connector.connectedRoadEnds.push_back(slot.end);
            connector.connectionPoints.push_back(slot.point);
            connector.connectionPointValid.push_back(true);
            connector.roadAnglesFromXAxisCCW.push_back(slot.angle);
            connector.roundaboutSegments.push_back(source.kind == JunctionKind::Roundabout);
            connector.priorities.push_back(source.kind == JunctionKind::Priority && plan.roads[static_cast<size_t>(slot.road)].main);
        }
        const size_t n = slots.size();
        connector.roadConnectionMatrix.assign(n * n, {});
        // A roundabout's island comes as near its ways round as leaves a bus's wheels off its kerb.
        float island = std::numeric_limits<float>::max();
        for (size_t from = 0; from < n; ++from) {
            for (size_t to = 0; to < n; ++to) {
                if (from == to)
                    continue;  // no U-turns
                ERIRoadSide in = slots[from].end == ERIRoadEnd::End ? ERIRoadSide::Right : ERIRoadSide::Left;
                ERIRoadSide out = slots[to].end == ERIRoadEnd::Start ? ERIRoadSide::Right : ERIRoadSide::Left;
                const auto& inLanes = network.GetRoad(slots[from].road).GetLaneDatasForSide(in);
                const auto& outLanes = network.GetRoad(slots[to].road).GetLaneDatasForSide(out);
                if (outLanes.empty())
                    continue;
                for (size_t i = 0; i < inLanes.size(); ++i) {
                    size_t o = std::min(i, outLanes.size() - 1);
                    ERIConnectorLaneData lane;
                    lane.fromRef = {slots[from].road, in, static_cast<int32_t>(i)};
                    lane.toRef = {slots[to].road, out, static_cast<int32_t>(o)};
                    auto a = inLanes[i].spline->ControlPoints();
                    auto b = outLanes[o].spline->ControlPoints();
                    const glm::vec3 aDir = EndDirection(a, true), bDir = EndDirection(b, false);
                    lane.spline = Line(source.kind == JunctionKind::Roundabout
                                           ? RoundaboutTurn(connector.centerPoint, city.junctionEdges[j] * kRingShare, a.back(), aDir,
                                                            b.front(), bDir, island)
                                           : Turn(a.back(), aDir, b.front(), bDir));
                    connector.roadConnectionMatrix[from * n + to].push_back(lane);
                }
            }
        }
        if (source.kind == JunctionKind::Roundabout && island < kSmallestIsland)
            throw BakeError(
                plan.file, fmt::format("junctions[{}] \"{}\"", j, source.id),
                fmt::format("leaves its island {:.1f} m round, the buses' ways through it considered: give it more room", island));
        city.islands.push_back(source.kind == JunctionKind::Roundabout ? island : 0.0f);
        network.connectors.push_back(std::move(connector));
    }
    network.runtimeRoads.resize(network.roads.size());
    network.runtimeConnectors.resize(network.connectors.size());

    for (const PlanStop& stop : plan.stops) {
        CityStopPlace place;
        place.lane = {stop.road, stop.right ? ERIRoadSide::Right : ERIRoadSide::Left, 0};
        place.laneT = ERINetwork::RoadTToLaneT(place.lane.side, stop.along);
        auto posDir = network.GetPosDir(place.lane, place.laneT);
        if (posDir) {
            glm::vec3 right(posDir->dir.z, 0.0f, -posDir->dir.x);
            const auto& shape = city.roads[static_cast<size_t>(stop.road)];
            const auto& centre = shape.centre;
            glm::vec3 mid = centre[static_cast<size_t>(stop.along * static_cast<float>(centre.size() - 1))];
            float fromCentre = glm::dot(posDir->pos - mid, right);
            place.kerb = posDir->pos + right * (shape.width * 0.5f - fromCentre + 1.2f);
            place.direction = posDir->dir;
        }
        city.stops.push_back(place);
    }
    return city;
}

std::vector<float> CheckCityNetwork(const CityPlan& plan, const CityNetwork& city, const std::string& networkText, const std::string& file,
                                    const RouteTiming& timing) {
    // It must load back as the game reads it.
    ERINetwork loaded;
    try {
        loaded = ERISerialization::ParseNetwork(networkText, file);
    } catch (const std::exception& error) {
        throw BakeError(file, "document", fmt::format("does not load back: {}", error.what()));
    }
    if (loaded.roads.size() != city.network.roads.size() || loaded.connectors.size() != city.network.connectors.size())
        throw BakeError(file, "document", "loads back with other counts of roads or junctions than were written");

    for (size_t r = 0; r < loaded.roads.size(); ++r) {
        const ERIRoadData& road = loaded.roads[r];
        std::string entry = fmt::format("roads[{}] \"{}\"", r, plan.roads[r].id);
        if (!road.centerSpline || road.centerSpline->ControlPoints().size() < 2 || road.centerSpline->Length() < 1.0f)
            throw BakeError(file, entry, "has no centre line of two distinct points");
        if (road.width <= 0.0f || road.speedLimitKPH <= 0)
            throw BakeError(file, entry, "has no width or no speed limit");
        for (const auto* lanes : {&road.laneDatasLeft, &road.laneDatasRight})
            for (const auto& lane : *lanes)
                if (!lane.spline || lane.spline->ControlPoints().size() != road.centerSpline->ControlPoints().size())
                    throw BakeError(file, entry, "has a lane whose point count differs from the centre line's");
        for (ERIRoadSide side : {ERIRoadSide::Left, ERIRoadSide::Right}) {
            const auto& lanes = road.GetLaneDatasForSide(side);
            if (!lanes.empty() && lanes[0].IsExcluded())
                throw BakeError(file, entry, fmt::format("excludes lane 0 of the {} side", ToString(side)));
        }
    }
    for (size_t j = 0; j < loaded.connectors.size(); ++j) {
        const ERIConnectorData& connector = loaded.connectors[j];
        std::string entry = fmt::format("junctions[{}] \"{}\"", j, plan.junctions[j].id);
        if (!std::ranges::is_sorted(connector.roadAnglesFromXAxisCCW))
            throw BakeError(file, entry, "has its slots out of angle order");
        for (int from = 0; from < connector.RoadCount(); ++from)
            for (int to = 0; to < connector.RoadCount(); ++to)
                for (const auto& lane : connector.Cell(from, to))
                    if (!lane.spline || lane.spline->ControlPoints().size() < 2)
                        throw BakeError(file, entry, fmt::format("has a junction lane from slot {} to {} without a line", from, to));
    }

    // Stops and routes first, so that a stop nobody can reach is named as such.
    for (size_t s = 0; s < plan.stops.size(); ++s) {
        const CityStopPlace& place = city.stops[s];
        std::string entry = fmt::format("stops[{}] \"{}\"", s, plan.stops[s].name);
        const ERIRoadData& road = loaded.GetRoad(place.lane.roadId);
        if (!loaded.IsValid(place.lane, false))
            throw BakeError(plan.file, entry, "lies on no usable lane");
        if (road.GetConnectionIdAtStartForSide(place.lane.side) < 0)
            throw BakeError(plan.file, entry, "lies on a lane that starts without a junction");
    }
    std::vector<float> lengths;
    for (size_t r = 0; r < plan.routes.size(); ++r) {
        const PlanRoute& route = plan.routes[r];
        std::string entry = fmt::format("routes[{}] \"{}\"", r, route.name);
        if (static_cast<int>(route.stops.size()) > timing.mostStops)
            throw BakeError(plan.file, entry,
                            fmt::format("has {} stops, more than the {} a drive may have", route.stops.size(), timing.mostStops));
        float length = 0.0f;
        for (size_t i = 0; i + 1 < route.stops.size(); ++i) {
            auto path = DriveBetweenStops(city, loaded, route.stops[i], route.stops[i + 1]);
            if (!path)
                throw BakeError(
                    plan.file, entry,
                    fmt::format("stop \"{}\" cannot be reached from \"{}\"", plan.stops[static_cast<size_t>(route.stops[i + 1])].name,
                                plan.stops[static_cast<size_t>(route.stops[i])].name));
            for (size_t later = i + 2; later < route.stops.size(); ++later)
                if (PassesStop(*path, city.stops[static_cast<size_t>(route.stops[later])]))
                    throw BakeError(plan.file, entry,
                                    fmt::format("runs from \"{}\" to \"{}\" through the bay of \"{}\", a later stop",
                                                plan.stops[static_cast<size_t>(route.stops[i])].name,
                                                plan.stops[static_cast<size_t>(route.stops[i + 1])].name,
                                                plan.stops[static_cast<size_t>(route.stops[later])].name));
            length += path->TotalLength();
        }
        float minutes = (length / timing.averageSpeed + timing.secondsAtStop * static_cast<float>(route.stops.size())) / 60.0f;
        if (minutes > timing.longestMinutes)
            throw BakeError(
                plan.file, entry,
                fmt::format("takes about {:.1f} minutes to drive ({:.0f} m), more than {:.0f}", minutes, length, timing.longestMinutes));
        lengths.push_back(length);
    }

    // Every direction of every road reaches every other, and is reached, without turning on the spot.
    auto index = [&](int road, ERIRoadSide side) { return static_cast<size_t>(road) * 2 + static_cast<size_t>(side); };
    size_t count = loaded.roads.size() * 2;
    std::vector<std::vector<size_t>> forward(count), backward(count);
    std::vector<bool> exists(count, false);
    for (size_t r = 0; r < loaded.roads.size(); ++r) {
        for (ERIRoadSide side : {ERIRoadSide::Left, ERIRoadSide::Right}) {
            const ERIRoadData& road = loaded.roads[r];
            if (road.GetLaneDatasForSide(side).empty())
                continue;
            exists[index(static_cast<int>(r), side)] = true;
            int32_t junction = road.GetConnectionIdAtEndForSide(side);
            if (junction < 0)
                continue;
            const ERIConnectorData& connector = loaded.GetConnector(junction);
            for (int from = 0; from < connector.RoadCount(); ++from) {
                if (connector.connectedRoadIds[static_cast<size_t>(from)] != static_cast<int>(r))
                    continue;
                bool arrives = (connector.connectedRoadEnds[static_cast<size_t>(from)] == ERIRoadEnd::End) == (side == ERIRoadSide::Right);
                if (!arrives)
                    continue;
                for (int to = 0; to < connector.RoadCount(); ++to)
                    for (const auto& lane : connector.Cell(from, to)) {
                        size_t a = index(static_cast<int>(r), side), b = index(lane.toRef.roadId, lane.toRef.side);
                        forward[a].push_back(b);
                        backward[b].push_back(a);
                    }
            }
        }
    }
    auto reach = [&](const std::vector<std::vector<size_t>>& edges, size_t start) {
        std::vector<bool> seen(count, false);
        std::queue<size_t> open;
        open.push(start);
        seen[start] = true;
        while (!open.empty()) {
            size_t at = open.front();
            open.pop();
            for (size_t next : edges[at])
                if (!seen[next]) {
                    seen[next] = true;
                    open.push(next);
                }
        }
        return seen;
    };
    size_t start = static_cast<size_t>(std::ranges::find(exists, true) - exists.begin());
    auto there = reach(forward, start), back = reach(backward, start);
    for (size_t i = 0; i < count; ++i) {
        if (!exists[i] || (there[i] && back[i]))
            continue;
        size_t r = i / 2;
        throw BakeError(plan.file, fmt::format("roads[{}] \"{}\"", r, plan.roads[r].id),
                        fmt::format("its {} lanes {} the rest of the network", i % 2 == 0 ? "left" : "right",
                                    there[i] ? "cannot get back to" : "cannot be reached from"));
    }
    return lengths;
}

std::string StableGuid(const std::string& kind, const std::string& name) {
    uint64_t a = Fingerprint(kind + "/" + name);
    uint64_t b = Fingerprint(name + "/" + kind, a);
    return fmt::format("{:08x}-{:04x}-4{:03x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xffff, a & 0xfff, 0x8000 | (b >> 48 & 0x3fff),
                       b & 0xffffffffffffull);
}

nlohmann::ordered_json StopCatalogue(const CityPlan& plan, const CityNetwork& city) {
    nlohmann::ordered_json stops = nlohmann::ordered_json::array();
    for (size_t s = 0; s < plan.stops.size(); ++s) {
        const CityStopPlace& place = city.stops[s];
        int district = DistrictAt(plan, {place.kerb.x, place.kerb.z});
        stops.push_back({{"guid", StableGuid("stop", plan.stops[s].name)},
                         {"name", plan.stops[s].name},
                         {"district", district >= 0 ? plan.districts[static_cast<size_t>(district)].name : ""},
                         {"roadId", place.lane.roadId},
                         {"side", static_cast<int>(place.lane.side)},
                         {"laneIndex", place.lane.laneIndex},
                         {"laneT", place.laneT},
                         {"position", {{"x", place.kerb.x}, {"y", place.kerb.y}, {"z", place.kerb.z}}}});
    }
    return {{"stops", stops}};
}

nlohmann::ordered_json RouteCatalogue(const CityPlan& plan, const nlohmann::ordered_json& career) {
    nlohmann::ordered_json routes = nlohmann::ordered_json::array();
    for (const PlanRoute& route : plan.routes) {
        nlohmann::ordered_json stops = nlohmann::ordered_json::array();
        for (int s : route.stops)
            stops.push_back(StableGuid("stop", plan.stops[static_cast<size_t>(s)].name));
        std::string guid = StableGuid("route", route.name);
        for (const auto& entry : career["routes"])
            if (entry.value("DebugName", "") == route.debugName)
                guid = entry.value("RouteID", guid);
        routes.push_back({{"guid", guid}, {"name", route.name}, {"debugName", route.debugName}, {"tag", route.tag}, {"stops", stops}});
    }
    return {{"routes", routes}};
}

std::optional<ERIPath> DriveBetweenStops(const CityNetwork& city, const ERINetwork& network, int from, int to) {
    const CityStopPlace& a = city.stops[static_cast<size_t>(from)];
    const CityStopPlace& b = city.stops[static_cast<size_t>(to)];
    RoadPositionProviderPassthrough start(RoadPosition(a.lane, a.laneT));
    RoadPositionProviderPassthrough end(RoadPosition(b.lane, b.laneT));
    const IRoadPositionProvider* ends[] = {&end};
    return PathfindingHelper::FindShortestPath(network, start, ends);
}

}  // namespace Bake
