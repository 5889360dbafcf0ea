/*
 * Pairs road lanes and junction lanes with traffic routes and answers look-ups both ways. SetData
 * fills two vectors and indexes them by position, so the maps hold good only while those vectors
 * stay as it left them. GetRoutesAround goes beyond a look-up: it walks the road network upstream
 * and then downstream from a lane, gathers the routes of the roads and junctions it passes through
 * the plain getters, and returns them without nulls or duplicates.
 */
#include "drive/traffic/ERITrafficMapper.h"

#include <algorithm>
#include <set>

#include <glm/geometric.hpp>

#include "engine/scene/InstanceSlot.h"
#include "roadnet/ERINetwork.h"

namespace Taviq::Kelvor {

namespace {
Engine::InstanceSlot<ERITrafficMapper> current;
}  // namespace

Engine::Ref<ERITrafficMapper> ERITrafficMapper::Instance() { return current.Get(); }

void ERITrafficMapper::Awake() { current.Register(*this); }

void ERITrafficMapper::OnDestroy() { current.Unregister(*this); }

void ERITrafficMapper::SetData(std::vector<ERITrafficMapEntry> roadEntries, std::vector<ERITrafficMapConnectorEntry> connectorLaneEntries) {
    entries = std::move(roadEntries);
    connectorEntries = std::move(connectorLaneEntries);
    mapRoadIdToEntries.clear();
    mapRoadLaneRefToEntry.clear();
    mapRouteToEntry.clear();
    mapConnectorIdToEntries.clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        mapRoadIdToEntries[entries[i].roadLaneReference.roadId].push_back(i);
        mapRoadLaneRefToEntry[entries[i].roadLaneReference] = i;
        // An entry without a route stays in the look-ups by road and lane, where it yields null,
        // but it must not put a null key into the reverse map.
        if (entries[i].route) {
            mapRouteToEntry[entries[i].route.get()] = i;
        }
    }
    for (size_t i = 0; i < connectorEntries.size(); ++i) {
        mapConnectorIdToEntries[connectorEntries[i].connectorLaneReference.connectorId].push_back(i);
    }
}

std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute> ERITrafficMapper::GetRouteForRoadLane(const ERIRoadLaneReference& lane) const {
    auto found = mapRoadLaneRefToEntry.find(lane);
    return found != mapRoadLaneRefToEntry.end() ? entries[found->second].route : nullptr;
}

std::optional<ERIRoadLaneReference> ERITrafficMapper::GetRoadLaneRefForRoute(
    const Pellacor::Flowmere::AITrafficWaypointRoute& route) const {
    auto found = mapRouteToEntry.find(&route);
    if (found == mapRouteToEntry.end()) {
        return std::nullopt;
    }
    return entries[found->second].roadLaneReference;
}

std::vector<ERITrafficMapEntry> ERITrafficMapper::GetRoutesForRoad(int roadId) const {
    std::vector<ERITrafficMapEntry> result;
    if (auto found = mapRoadIdToEntries.find(roadId); found != mapRoadIdToEntries.end()) {
        for (size_t i : found->second) {
            result.push_back(entries[i]);
        }
    }
    return result;
}

std::vector<ERITrafficMapConnectorEntry> ERITrafficMapper::GetRoutesForConnector(int connectorId) const {
    std::vector<ERITrafficMapConnectorEntry> result;
    if (auto found = mapConnectorIdToEntries.find(connectorId); found != mapConnectorIdToEntries.end()) {
        for (size_t i : found->second) {
            result.push_back(connectorEntries[i]);
        }
    }
    return result;
}

namespace {

using RouteList = std::vector<std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute>>;

/// Collects routes along the roads that lead into (`backwards`) or out of a road side. A junction is passed once,
/// so a ring of short roads ends.
class RouteWalk {
public:
    RouteWalk(const ERITrafficMapper& mapper, const ERINetwork& network, const glm::vec3& point, float radiusSq, RouteList& routes)
        : mapper(mapper), network(network), point(point), radiusSq(radiusSq), routes(routes) {}

    // Works depth first. The road's own routes are taken before any distance check, so a road
    // reached through a near junction counts in full even if it runs far beyond the radius; the
    // distance of its next junction only decides whether the walk goes on.
    void Walk(int32_t roadId, ERIRoadSide side, bool backwards, bool includeRoad) {
        if (roadId < 0 || static_cast<size_t>(roadId) >= network.roads.size()) {
            return;
        }
        if (includeRoad) {
            for (const ERITrafficMapEntry& entry : mapper.GetRoutesForRoad(roadId)) {
                if (entry.roadLaneReference.side == side) {
                    routes.push_back(entry.route);
                }
            }
        }
        const ERIRoadData& road = network.GetRoad(roadId);
        int32_t junctionId = backwards ? road.GetConnectionIdAtStartForSide(side) : road.GetConnectionIdAtEndForSide(side);
        // Right lanes begin at the road's start; going backwards on them leads there, going forwards to its end.
        ERIRoadEnd end = (side == ERIRoadSide::Right) == backwards ? ERIRoadEnd::Start : ERIRoadEnd::End;
        if (junctionId < 0 || static_cast<size_t>(junctionId) >= network.connectors.size()) {
            return;
        }
        const ERIConnectorData& junction = network.GetConnector(junctionId);
        glm::vec3 offset = EndPoint(road, end, junction) - point;
        // Distance is tested first, so a junction too far off by this road's end is not marked and
        // can still be entered through a road whose end lies nearer. With radiusSq 2500, an offset
        // of (30, 0, 40) gives exactly 2500 and passes; (30, 0, 41) gives 2581 and stops the walk.
        if (glm::dot(offset, offset) > radiusSq || !visited.insert(junctionId).second) {
            return;
        }
        for (const ERITrafficMapConnectorEntry& entry : mapper.GetRoutesForConnector(junctionId)) {
            routes.push_back(entry.route);
        }
        int here = junction.GetRoadConnectionIndexFromId(roadId, end);
        for (int slot = 0; here >= 0 && slot < junction.RoadCount(); ++slot) {
            // The slot that traffic comes from goes first. Walking backwards from slot 0, slot 2
            // is followed only if LaneCount(2, 0) is not zero; walking forwards, LaneCount(0, 2)
            // decides.
            if (slot == here || junction.LaneCount(backwards ? slot : here, backwards ? here : slot) == 0) {
                continue;
            }
            ERIRoadEnd otherEnd = junction.connectedRoadEnds[static_cast<size_t>(slot)];
            // A road that ends here brings its right lanes in and takes its left lanes out.
            bool right = backwards ? otherEnd == ERIRoadEnd::End : otherEnd == ERIRoadEnd::Start;
            Walk(junction.connectedRoadIds[static_cast<size_t>(slot)], right ? ERIRoadSide::Right : ERIRoadSide::Left, backwards, true);
        }
    }

private:
    static glm::vec3 EndPoint(const ERIRoadData& road, ERIRoadEnd end, const ERIConnectorData& junction) {
        // Without a centre line the junction's middle stands in for the road end, so the distance
        // check still has a point to measure.
        if (!road.centerSpline || road.centerSpline->ControlPoints().empty()) {
            return junction.centerPoint;
        }
        auto points = road.centerSpline->ControlPoints();
        return end == ERIRoadEnd::Start ? points.front() : points.back();
    }

    const ERITrafficMapper& mapper;
    const ERINetwork& network;
    glm::vec3 point;
    float radiusSq;
    RouteList& routes;
    std::set<int32_t> visited;
};

}  // namespace

RouteList ERITrafficMapper::GetRoutesAround(const ERINetwork& network, const ERIRoadLaneReference& lane, const glm::vec3& point,
                                            float radiusSq) const {
    RouteList routes;
    RouteWalk(*this, network, point, radiusSq, routes).Walk(lane.roadId, lane.side, true, true);
    // Each direction has a walk of its own, and so its own visited set: a junction passed upstream
    // must stay open to the downstream walk. The starting road is left out here because the first
    // walk has already added it.
    RouteWalk(*this, network, point, radiusSq, routes).Walk(lane.roadId, lane.side, false, false);
    std::erase(routes, nullptr);
    // std::unique drops only neighbouring equals, so the pointers are sorted first. The result is
    // therefore ordered by address, not by distance or table order.
    std::ranges::sort(routes);
    routes.erase(std::unique(routes.begin(), routes.end()), routes.end());
    return routes;
}

}  // namespace Taviq::Kelvor
