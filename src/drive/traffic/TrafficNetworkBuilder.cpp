#include "drive/traffic/TrafficNetworkBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>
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

}  // namespace

TrafficNetwork BuildTrafficNetwork(const ERINetwork& network, const std::set<int>& lightJunctions, const TrafficNetworkSettings& settings) {
    TrafficNetwork traffic;
    std::unordered_map<ERIRoadLaneReference, std::shared_ptr<Flowmere::AITrafficWaypointRoute>> laneRoutes;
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
                auto route = MakeRoute(data.spline->ControlPoints(), settings.waypointSpacing, limit, settings.minCongestion);
                // Spawn points along the lane, clear of both junctions.
                const int points = static_cast<int>(route->waypointDataList.size());
                const int every = std::max(1, static_cast<int>(settings.spawnSpacing / settings.waypointSpacing));
                for (int i = 1; i + 2 < points; i += every) {
                    route->spawnPoints.push_back({i, {1.0f, 1.0f, 3.0f}, true});
                }
                ERIRoadLaneReference reference{roadId, side, lane};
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
        // go. Its own zone it leaves out, as the car in it is on its way out along the lane beside.
        YieldIntersectionEntry entry;
        entry.connectorId = connectorId;
        const bool lights = lightJunctions.contains(connectorId);
        if (!lights && n >= 3) {
            const float reach = std::max(connector.Radius() - settings.yieldAreaInset, 2.0f);
            for (int slot = 0; slot < n; ++slot) {
                YieldIntersectionRoadEntry road{connector.connectedRoadIds[static_cast<size_t>(slot)], {}};
                for (int other = 0; other < n; ++other) {
                    if (other == slot) {
                        continue;
                    }
                    const float angle = connector.roadAnglesFromXAxisCCW[static_cast<size_t>(other)];
                    const glm::vec3 out{std::cos(angle), 0.0f, std::sin(angle)};
                    auto zone = std::make_shared<Flowmere::AITrafficYieldTrigger>();
                    zone->junctionId = connectorId;
                    zone->boundingBox.centre = connector.centerPoint + out * (reach * 0.5f) + glm::vec3(0.0f, 1.0f, 0.0f);
                    zone->boundingBox.halfExtents = {4.0f, 2.0f, reach * 0.5f};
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
                    auto route = MakeRoute(data.spline->ControlPoints(), settings.waypointSpacing * 0.5f, limit, settings.minCongestion);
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
