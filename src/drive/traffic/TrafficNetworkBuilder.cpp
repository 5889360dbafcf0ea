#include "drive/traffic/TrafficNetworkBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Taviq::Kelvor {

namespace Flowmere = Pellacor::Flowmere;

namespace {

constexpr float kKphToMs = 1.0f / 3.6f;

/// Points along a polyline, `spacing` apart or a little less, its first and last point included.
std::vector<glm::vec3> Resample(std::span<const glm::vec3> line, float spacing) {
    std::vector<glm::vec3> points;
    if (line.empty()) {
        return points;
    }
    float length = 0;
    for (size_t i = 1; i < line.size(); ++i) {
        length += glm::distance(line[i - 1], line[i]);
    }
    const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
    const float step = length / static_cast<float>(steps);
    points.push_back(line.front());
    size_t segment = 1;
    float walked = 0;  // m along the line to the start of `segment`
    for (int n = 1; n < steps; ++n) {
        const float at = step * static_cast<float>(n);
        while (segment + 1 < line.size() && walked + glm::distance(line[segment - 1], line[segment]) < at) {
            walked += glm::distance(line[segment - 1], line[segment]);
            ++segment;
        }
        const float piece = glm::distance(line[segment - 1], line[segment]);
        const float t = piece > 1e-5f ? std::clamp((at - walked) / piece, 0.0f, 1.0f) : 0.0f;
        points.push_back(glm::mix(line[segment - 1], line[segment], t));
    }
    points.push_back(line.back());
    return points;
}

std::shared_ptr<Flowmere::AITrafficWaypointRoute> MakeRoute(std::span<const glm::vec3> line, float spacing, float speedLimit,
                                                            float minCongestion) {
    auto route = std::make_shared<Flowmere::AITrafficWaypointRoute>();
    for (const glm::vec3& point : Resample(line, spacing)) {
        Flowmere::AITrafficWaypoint waypoint;
        waypoint.pos = point;
        waypoint.speedLimit = speedLimit;
        route->waypointDataList.push_back(waypoint);
    }
    float length = 0;
    for (size_t i = 1; i < route->waypointDataList.size(); ++i) {
        length += glm::distance(route->waypointDataList[i - 1].pos, route->waypointDataList[i].pos);
    }
    route->maxCongestion = std::max(length, minCongestion);
    return route;
}

/// The side of a road whose lanes arrive at the junction through that slot.
ERIRoadSide ArrivingSide(const ERIConnectorData& connector, int slot) {
    return connector.connectedRoadEnds[static_cast<size_t>(slot)] == ERIRoadEnd::End ? ERIRoadSide::Right : ERIRoadSide::Left;
}

/// Each approach has a green of its own. Approaches straight across from each other once shared one, but a car
/// turning across the oncoming lane has no rule to give way by inside a lit junction, and two such cars met nose to
/// nose in the middle and stood there until they were taken off.
std::vector<std::vector<int>> LightGroups(const ERIConnectorData& connector) {
    std::vector<std::vector<int>> groups;
    groups.reserve(static_cast<size_t>(connector.RoadCount()));
    for (int slot = 0; slot < connector.RoadCount(); ++slot) {
        groups.push_back({slot});
    }
    return groups;
}

/// The room a bus takes seen from above: the front part, and an articulated bus's rear part behind its joint.
struct BusOutline {
    float width = 2.55f;             ///< m
    float front = 2.7f;              ///< m from the front axle to the nose
    float wheelbase = 6.0f;          ///< m
    float tail = 3.3f;               ///< m from the rear axle to the front part's tail
    float joint = 0.0f;              ///< m from the rear axle back to the joint; 0 for a rigid bus
    float rearPartWheelbase = 0.0f;  ///< m from the joint to the rear part's axle
    float rearPartTail = 0.0f;       ///< m from the rear part's axle to its tail
};

/// A 12 m bus and an 18 m articulated one, the longest of the fleet.
constexpr BusOutline kRigidBus{};
constexpr BusOutline kArticulatedBus{2.55f, 2.6f, 5.8f, 1.4f, 1.4f, 6.0f, 2.2f};

glm::vec2 Flat2(const glm::vec3& v) { return {v.x, v.z}; }

/// Points of the outline of a box from `back` to `front` along `along`, `width` wide, a little under a metre apart.
void OutlinePoints(glm::vec2 back, glm::vec2 front, float width, std::vector<glm::vec2>& points) {
    const glm::vec2 along = front - back;
    const float length = glm::length(along);
    if (length < 1e-3f) {
        return;
    }
    const glm::vec2 side = glm::vec2(-along.y, along.x) / length * (width * 0.5f);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / 0.9f)));
    for (int i = 0; i <= steps; ++i) {
        const glm::vec2 at = back + along * (static_cast<float>(i) / static_cast<float>(steps));
        points.push_back(at + side);
        points.push_back(at - side);
    }
    points.push_back(front);
}

/// The outline of the bus at every half metre of its way, its wheelbase's middle on the way as a driver steers
/// it: round a corner the nose swings out and the rear cuts in, and an articulated bus's rear part cuts in further.
std::vector<std::vector<glm::vec2>> SweptOutlines(std::span<const glm::vec2> way, const BusOutline& bus) {
    std::vector<std::vector<glm::vec2>> outlines;
    if (way.size() < 2) {
        return outlines;
    }
    glm::vec2 heading = glm::normalize(way[1] - way[0] + glm::vec2(1e-6f));
    glm::vec2 middle = way[0];
    glm::vec2 rearAxle = middle - heading * (bus.wheelbase * 0.5f);
    glm::vec2 rearPartAxle = rearAxle - heading * (bus.joint + bus.rearPartWheelbase);
    constexpr float kStep = 0.5f;  // m
    for (size_t i = 1; i < way.size(); ++i) {
        const glm::vec2 piece = way[i] - way[i - 1];
        const float length = glm::length(piece);
        if (length < 1e-4f) {
            continue;
        }
        const glm::vec2 tangent = piece / length;
        for (float walked = 0.0f; walked < length; walked += kStep) {
            const float ds = std::min(kStep, length - walked);
            // The middle on the way turns the bus towards the way's direction, twice as fast as a front axle would.
            const float off = tangent.x * -heading.y + tangent.y * heading.x;
            const float turn = 2.0f * off * ds / bus.wheelbase;
            heading = glm::normalize(glm::vec2(heading.x * std::cos(turn) - heading.y * std::sin(turn),
                                               heading.x * std::sin(turn) + heading.y * std::cos(turn)));
            middle += tangent * ds;
            rearAxle = middle - heading * (bus.wheelbase * 0.5f);
            std::vector<glm::vec2> points;
            OutlinePoints(rearAxle - heading * bus.tail, middle + heading * (bus.wheelbase * 0.5f + bus.front), bus.width, points);
            if (bus.rearPartWheelbase > 0.0f) {
                const glm::vec2 joint = rearAxle - heading * bus.joint;
                rearPartAxle = joint - glm::normalize(joint - rearPartAxle + glm::vec2(1e-6f)) * bus.rearPartWheelbase;
                const glm::vec2 rearHeading = glm::normalize(joint - rearPartAxle + glm::vec2(1e-6f));
                OutlinePoints(rearPartAxle - rearHeading * bus.rearPartTail, joint, bus.width, points);
            }
            outlines.push_back(std::move(points));
        }
    }
    return outlines;
}

/// How far back from its end a lane is crossed by any of `outlines` within `halfWidth` of its middle; 0 when never.
float FarthestCrossing(std::span<const glm::vec3> lane, const std::vector<std::vector<glm::vec2>>& outlines, float halfWidth) {
    float farthest = 0.0f;
    float fromEnd = 0.0f;  // m from the lane's end to the end of the piece looked at
    for (size_t i = lane.size() - 1; i > 0; --i) {
        const glm::vec2 a = Flat2(lane[i - 1]);
        const glm::vec2 b = Flat2(lane[i]);
        const float length = glm::distance(a, b);
        if (length < 1e-4f) {
            continue;
        }
        const glm::vec2 along = (b - a) / length;
        for (const auto& outline : outlines) {
            for (const glm::vec2& p : outline) {
                const float t = glm::dot(p - a, along);
                if (t < 0.0f || t > length) {
                    continue;
                }
                const float lateral = std::abs(along.x * (p.y - a.y) - along.y * (p.x - a.x));
                if (lateral <= halfWidth) {
                    farthest = std::max(farthest, fromEnd + (length - t));
                }
            }
        }
        fromEnd += length;
        if (fromEnd > 30.0f) {
            break;  // no bus swings further into a road
        }
    }
    return farthest;
}

/// The way of a bus through one junction lane: the end of the lane it comes along, the junction lane, and the start
/// of the lane it leaves by.
std::vector<glm::vec2> WayThrough(std::span<const glm::vec3> in, std::span<const glm::vec3> junction, std::span<const glm::vec3> out) {
    constexpr float kBefore = 20.0f;  // m of the lane before the junction, where the bus runs straight
    constexpr float kAfter = 25.0f;   // m of the lane after, until the rear part has followed
    std::vector<glm::vec2> way;
    float walked = 0.0f;
    size_t first = in.size() - 1;
    while (first > 0 && walked < kBefore) {
        walked += glm::distance(in[first], in[first - 1]);
        --first;
    }
    for (size_t i = first; i < in.size(); ++i) {
        way.push_back(Flat2(in[i]));
    }
    for (const glm::vec3& p : junction) {
        way.push_back(Flat2(p));
    }
    walked = 0.0f;
    for (size_t i = 0; i < out.size() && walked < kAfter; ++i) {
        if (i > 0) {
            walked += glm::distance(out[i], out[i - 1]);
        }
        way.push_back(Flat2(out[i]));
    }
    return way;
}

/// The lane's points from `setback` metres before its end, and those up to there: where cars wait, and the stretch
/// that the junction's lanes out of it take over.
std::pair<std::vector<glm::vec3>, std::vector<glm::vec3>> SplitBeforeEnd(std::span<const glm::vec3> line, float setback) {
    float length = 0.0f;
    for (size_t i = 1; i < line.size(); ++i) {
        length += glm::distance(line[i - 1], line[i]);
    }
    const float cut = length - setback;
    std::vector<glm::vec3> head{line.front()};
    std::vector<glm::vec3> tail;
    float walked = 0.0f;
    for (size_t i = 1; i < line.size(); ++i) {
        const float piece = glm::distance(line[i - 1], line[i]);
        if (tail.empty() && walked + piece >= cut) {
            const glm::vec3 at = glm::mix(line[i - 1], line[i], piece > 1e-5f ? (cut - walked) / piece : 0.0f);
            head.push_back(at);
            tail.push_back(at);
        }
        (tail.empty() ? head : tail).push_back(line[i]);
        walked += piece;
    }
    return {head, tail};
}

/// m from a junction's middle to the nearest point of its lanes: round a roundabout, the ring's.
float RingRadius(const ERIConnectorData& connector) {
    float nearest = connector.Radius();
    for (int from = 0; from < connector.RoadCount(); ++from) {
        for (int to = 0; to < connector.RoadCount(); ++to) {
            for (const ERIConnectorLaneData& lane : connector.Cell(from, to)) {
                if (lane.spline) {
                    for (const glm::vec3& point : lane.spline->ControlPoints()) {
                        nearest = std::min(nearest, glm::distance(Flat2(point), Flat2(connector.centerPoint)));
                    }
                }
            }
        }
    }
    return nearest;
}

/// A short lane keeps room for a car to wait on.
void ClampSetbacks(const ERINetwork& network, const TrafficNetworkSettings& settings,
                   std::unordered_map<ERIRoadLaneReference, float>& setbacks) {
    for (auto& [reference, setback] : setbacks) {
        const ERIRoadLaneData* lane = network.GetRoadLane(reference, false);
        const float length = lane != nullptr && lane->spline ? lane->spline->Length() : 0.0f;
        setback = std::clamp(setback, 0.0f, std::min(settings.maxSetback, std::max(0.0f, length - settings.minCongestion - 2.0f)));
    }
}

}  // namespace

std::unordered_map<ERIRoadLaneReference, float> BusTurningSetbacks(const ERINetwork& network, const TrafficNetworkSettings& settings) {
    std::unordered_map<ERIRoadLaneReference, float> setbacks;
    for (int32_t connectorId = 0; connectorId < static_cast<int32_t>(network.connectors.size()); ++connectorId) {
        const ERIConnectorData& connector = network.GetConnector(connectorId);
        const int n = connector.RoadCount();
        if (n < 3) {
            continue;  // a bend in the road: nobody waits there
        }
        for (int from = 0; from < n; ++from) {
            for (int to = 0; to < n; ++to) {
                for (const ERIConnectorLaneData& data : connector.Cell(from, to)) {
                    if (!data.spline || data.spline->ControlPoints().size() < 2) {
                        continue;
                    }
                    const ERIRoadLaneData* in = network.GetRoadLane(data.fromRef, false);
                    const ERIRoadLaneData* out = network.GetRoadLane(data.toRef, false);
                    if (in == nullptr || out == nullptr || !in->spline || !out->spline) {
                        continue;
                    }
                    const std::vector<glm::vec2> way =
                        WayThrough(in->spline->ControlPoints(), data.spline->ControlPoints(), out->spline->ControlPoints());
                    for (const BusOutline* bus : {&kRigidBus, &kArticulatedBus}) {
                        const auto outlines = SweptOutlines(way, *bus);
                        // Every other approach's waiting cars: the bus's own comes after it.
                        for (int slot = 0; slot < n; ++slot) {
                            if (slot == from) {
                                continue;
                            }
                            const int32_t roadId = connector.connectedRoadIds[static_cast<size_t>(slot)];
                            const ERIRoadSide side = ArrivingSide(connector, slot);
                            const auto& lanes = network.GetRoad(roadId).GetLaneDatasForSide(side);
                            for (int32_t lane = 0; lane < static_cast<int32_t>(lanes.size()); ++lane) {
                                const auto& arriving = lanes[static_cast<size_t>(lane)];
                                if (arriving.IsExcluded() || !arriving.spline || arriving.spline->ControlPoints().size() < 2) {
                                    continue;
                                }
                                const float crossed =
                                    FarthestCrossing(arriving.spline->ControlPoints(), outlines, settings.waitingHalfWidth);
                                if (crossed > 0.0f) {
                                    float& setback = setbacks[{roadId, side, lane}];
                                    setback = std::max(setback, crossed + settings.setbackMargin);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    ClampSetbacks(network, settings, setbacks);
    return setbacks;
}

std::unordered_map<ERIRoadLaneReference, float> WaitingSetbacks(const ERINetwork& network, const std::set<int>& crossingJunctions,
                                                                const TrafficNetworkSettings& settings) {
    auto setbacks = BusTurningSetbacks(network, settings);
    for (int connectorId : crossingJunctions) {
        if (connectorId < 0 || connectorId >= static_cast<int>(network.connectors.size())) {
            continue;
        }
        const ERIConnectorData& connector = network.GetConnector(connectorId);
        for (int slot = 0; slot < connector.RoadCount(); ++slot) {
            const int32_t roadId = connector.connectedRoadIds[static_cast<size_t>(slot)];
            const ERIRoadSide side = ArrivingSide(connector, slot);
            const auto& lanes = network.GetRoad(roadId).GetLaneDatasForSide(side);
            for (int32_t lane = 0; lane < static_cast<int32_t>(lanes.size()); ++lane) {
                if (!lanes[static_cast<size_t>(lane)].IsExcluded()) {
                    float& setback = setbacks[{roadId, side, lane}];
                    setback = std::max(setback, settings.crossingSetback);
                }
            }
        }
    }
    ClampSetbacks(network, settings, setbacks);
    return setbacks;
}

TrafficNetwork BuildTrafficNetwork(const ERINetwork& network, const std::set<int>& lightJunctions, const TrafficNetworkSettings& settings,
                                   const std::set<int>& crossingJunctions) {
    TrafficNetwork traffic;
    std::unordered_map<ERIRoadLaneReference, std::shared_ptr<Flowmere::AITrafficWaypointRoute>> laneRoutes;
    // Where a bus turning in swings over the lane in which cars wait, or a zebra crosses it, they wait further back:
    // the junction's lanes out of such a lane begin at its stop line.
    const auto setbacks = WaitingSetbacks(network, crossingJunctions, settings);
    std::unordered_map<ERIRoadLaneReference, std::vector<glm::vec3>> approaches;
    for (int32_t roadId = 0; roadId < static_cast<int32_t>(network.roads.size()); ++roadId) {
        const ERIRoadData& road = network.GetRoad(roadId);
        const float limit = static_cast<float>(std::max(road.speedLimitKPH, 20)) * kKphToMs;
        for (ERIRoadSide side : {ERIRoadSide::Left, ERIRoadSide::Right}) {
            const auto& lanes = road.GetLaneDatasForSide(side);
            for (int32_t lane = 0; lane < static_cast<int32_t>(lanes.size()); ++lane) {
                const ERIRoadLaneData& data = lanes[static_cast<size_t>(lane)];
                if (data.IsExcluded() || !data.spline || data.spline->ControlPoints().size() < 2) {
                    continue;
                }
                ERIRoadLaneReference reference{roadId, side, lane};
                std::vector<glm::vec3> line(data.spline->ControlPoints().begin(), data.spline->ControlPoints().end());
                if (auto found = setbacks.find(reference); found != setbacks.end() && found->second > 0.5f) {
                    auto [head, tail] = SplitBeforeEnd(line, found->second);
                    line = std::move(head);
                    approaches[reference] = std::move(tail);
                }
                auto route = MakeRoute(line, settings.waypointSpacing, limit, settings.minCongestion);
                // Spawn points along the lane, clear of both junctions.
                const int points = static_cast<int>(route->waypointDataList.size());
                const int every = std::max(1, static_cast<int>(settings.spawnSpacing / settings.waypointSpacing));
                for (int i = 1; i + 2 < points; i += every) {
                    route->spawnPoints.push_back({i, {1.0f, 1.0f, 3.0f}, true});
                }
                laneRoutes[reference] = route;
                traffic.entries.push_back({reference, route});
                traffic.routes.push_back(route);
            }
        }
    }
    for (int32_t connectorId = 0; connectorId < static_cast<int32_t>(network.connectors.size()); ++connectorId) {
        const ERIConnectorData& connector = network.GetConnector(connectorId);
        const int n = connector.RoadCount();
        const float limit = std::min(static_cast<float>(std::max(connector.speedLimitKPH, 20)) * kKphToMs, settings.junctionSpeed);
        // The crossing zone in front of each approach. A car arriving on one approach waits while a car is in the
        // zone of any other: every approach has areas of its own, so that the game can hold one road and let another
        // go. Its own zone it leaves out, as the car in it is on its way out along the lane beside; but not round a
        // roundabout.
        YieldIntersectionEntry entry;
        entry.connectorId = connectorId;
        const bool lights = lightJunctions.contains(connectorId);
        if (!lights && n >= 3) {
            const float reach = std::max(connector.Radius() - settings.yieldAreaInset, 2.0f);
            // Round a roundabout the ring runs past every approach: what circles in front of one, a car coming out
            // of the junction there or the bus going round, is in that approach's own zone, which its cars then
            // give way to as well; and the zones are as wide as the ring's arcs between the approaches, so that the
            // ring has no stretch that nobody gives way to.
            const bool roundabout = connector.HasRoundaboutSegments();
            const float halfWidth =
                roundabout ? std::max(4.0f, RingRadius(connector) * std::sin(glm::pi<float>() / static_cast<float>(n)) + 2.0f) : 4.0f;
            for (int slot = 0; slot < n; ++slot) {
                YieldIntersectionRoadEntry road{connector.connectedRoadIds[static_cast<size_t>(slot)], {}};
                for (int other = 0; other < n; ++other) {
                    if (other == slot && !roundabout) {
                        continue;
                    }
                    const float angle = connector.roadAnglesFromXAxisCCW[static_cast<size_t>(other)];
                    const glm::vec3 out{std::cos(angle), 0.0f, std::sin(angle)};
                    auto zone = std::make_shared<Flowmere::AITrafficYieldTrigger>();
                    zone->junctionId = connectorId;
                    zone->boundingBox.centre = connector.centerPoint + out * (reach * 0.5f) + glm::vec3(0.0f, 1.0f, 0.0f);
                    zone->boundingBox.halfExtents = {halfWidth, 2.0f, reach * 0.5f};
                    zone->boundingBox.rotation = glm::quatLookAtLH(out, glm::vec3(0.0f, 1.0f, 0.0f));
                    road.yieldTriggers.push_back(std::move(zone));
                }
                entry.roads.push_back(std::move(road));
            }
        }
        for (int from = 0; from < n; ++from) {
            for (int to = 0; to < n; ++to) {
                const auto& cell = connector.Cell(from, to);
                for (int32_t lane = 0; lane < static_cast<int32_t>(cell.size()); ++lane) {
                    const ERIConnectorLaneData& data = cell[static_cast<size_t>(lane)];
                    auto in = laneRoutes.find(data.fromRef);
                    auto out = laneRoutes.find(data.toRef);
                    if (!data.spline || data.spline->ControlPoints().size() < 2 || in == laneRoutes.end() || out == laneRoutes.end()) {
                        continue;
                    }
                    std::vector<glm::vec3> line;
                    if (auto approach = approaches.find(data.fromRef); approach != approaches.end() && !approach->second.empty()) {
                        line.assign(approach->second.begin(), approach->second.end() - 1);
                    }
                    line.insert(line.end(), data.spline->ControlPoints().begin(), data.spline->ControlPoints().end());
                    auto route = MakeRoute(line, settings.waypointSpacing * 0.5f, limit, settings.minCongestion);
                    route->junctionId = connectorId;
                    // Both ends lie where the lanes they join end and begin: cars go on from the point after. A
                    // point's limit holds from it on, so the lane into the junction ends at the junction's.
                    auto& last = in->second->waypointDataList.back();
                    last.speedLimit = std::min(last.speedLimit, limit);
                    last.newRoutePoints.push_back({route, std::min<int>(1, static_cast<int>(route->waypointDataList.size()) - 1)});
                    route->waypointDataList.back().newRoutePoints.push_back(
                        {out->second, std::min<int>(1, static_cast<int>(out->second->waypointDataList.size()) - 1)});
                    traffic.connectorEntries.push_back({{connectorId, from, to, lane}, route});
                    traffic.routes.push_back(route);
                }
            }
        }
        // The approaches give way at their last point, priority roads excepted.
        if (!entry.roads.empty()) {
            for (int slot = 0; slot < n; ++slot) {
                if (connector.HasPriorityRoads() && connector.priorities[static_cast<size_t>(slot)]) {
                    continue;
                }
                const int32_t roadId = connector.connectedRoadIds[static_cast<size_t>(slot)];
                const ERIRoadSide side = ArrivingSide(connector, slot);
                for (int32_t lane = 0; lane < static_cast<int32_t>(network.GetRoad(roadId).GetLaneDatasForSide(side).size()); ++lane) {
                    if (auto found = laneRoutes.find({roadId, side, lane}); found != laneRoutes.end()) {
                        found->second->waypointDataList.back().yieldTriggers = entry.roads[static_cast<size_t>(slot)].yieldTriggers;
                    }
                }
            }
            traffic.yieldIntersections.push_back(std::move(entry));
        }
        if (lights) {
            TrafficLightJunction junction;
            junction.connectorId = connectorId;
            junction.groups = LightGroups(connector);
            junction.slotGroups.assign(static_cast<size_t>(n), -1);
            for (size_t group = 0; group < junction.groups.size(); ++group) {
                std::vector<std::shared_ptr<Flowmere::AITrafficWaypointRoute>> stopping;
                for (int slot : junction.groups[group]) {
                    junction.slotGroups[static_cast<size_t>(slot)] = static_cast<int>(group);
                    const int32_t roadId = connector.connectedRoadIds[static_cast<size_t>(slot)];
                    const ERIRoadSide side = ArrivingSide(connector, slot);
                    for (int32_t lane = 0; lane < static_cast<int32_t>(network.GetRoad(roadId).GetLaneDatasForSide(side).size()); ++lane) {
                        if (auto found = laneRoutes.find({roadId, side, lane}); found != laneRoutes.end()) {
                            stopping.push_back(found->second);
                        }
                    }
                }
                junction.groupRoutes.push_back(std::move(stopping));
            }
            traffic.lightJunctions.push_back(std::move(junction));
        }
    }
    return traffic;
}

}  // namespace Taviq::Kelvor
