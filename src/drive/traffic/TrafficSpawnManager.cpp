/*
 * Chooses the lanes on which traffic spawns around the bus and hands their routes to the traffic
 * controller when the bus changes road or side. Update fetches the mapper and the controller while
 * they are missing, then calls the rebuild, which returns early as long as the bus stays on the
 * same road and side. A rebuild walks forward to the junction ahead, back up the roads that lead
 * into it, and finally out of it along the bus's own street. Those last two walks report each road
 * through a callback that collects its routes.
 */
#include "drive/traffic/TrafficSpawnManager.h"

#include <algorithm>

namespace Taviq::Kelvor {

namespace {
ERIRoadSide Flipped(ERIRoadSide side) { return side == ERIRoadSide::Right ? ERIRoadSide::Left : ERIRoadSide::Right; }
}  // namespace

ConnectorReached TrafficSpawnManager::GetNextConnector(const ERINetwork& network, int roadId, ERIRoadSide side, bool reverse) {
    if (roadId < 0 || roadId >= static_cast<int>(network.roads.size())) {
        return {};
    }
    const ERIRoadData& road = network.GetRoad(roadId);
    int32_t id = reverse ? road.GetConnectionIdAtStartForSide(side) : road.GetConnectionIdAtEndForSide(side);
    // A side without lanes yields no connector, so a walk along a one-way street ends where its
    // lanes do.
    if (id < 0 || id >= static_cast<int32_t>(network.connectors.size()) || road.GetLaneDatasForSide(side).empty()) {
        return {};
    }
    const ERIConnectorData& connector = network.GetConnector(id);
    // Right lanes run from Start to End and left lanes from End to Start; `reverse` looks at where
    // the lanes begin instead. Right forward and Left reversed therefore both meet the connector
    // at the road's End.
    ERIRoadEnd end = ((side == ERIRoadSide::Right) != reverse) ? ERIRoadEnd::End : ERIRoadEnd::Start;
    return {id, &connector, connector.GetRoadConnectionIndexFromId(roadId, end)};
}

ConnectorReached TrafficSpawnManager::FollowRoadToNextNonIConnector(const ERINetwork& network, int roadId, ERIRoadSide side, bool reverse,
                                                                    const std::function<void(int, ERIRoadSide)>& forEachRoad) {
    if (forEachRoad) {
        forEachRoad(roadId, side);
    }
    ConnectorReached reached = GetNextConnector(network, roadId, side, reverse);
    std::vector<int32_t> visited;
    // The slot must be valid here: with -1, `1 - slot` would give 2, past the two roads of a
    // joint.
    while (reached.connector && reached.connector->RoadCount() == 2 && reached.slot >= 0) {
        visited.push_back(reached.connectorId);
        const int other = 1 - reached.slot;
        const int nextRoad = reached.connector->connectedRoadIds[static_cast<size_t>(other)];
        ERIRoadSide nextSide =
            reached.connector->connectedRoadEnds[static_cast<size_t>(other)] == ERIRoadEnd::Start ? ERIRoadSide::Right : ERIRoadSide::Left;
        // Walking forward takes the lanes that leave the joint, walking in reverse those that feed
        // it. For a next road attached by its Start, that is Right forward and Left in reverse.
        if (reverse) {
            nextSide = Flipped(nextSide);
        }
        if (forEachRoad) {
            forEachRoad(nextRoad, nextSide);
        }
        ConnectorReached next = GetNextConnector(network, nextRoad, nextSide, reverse);
        // On a dead end or a closed ring `reached` keeps the last joint, so the result can still
        // be a two-road connector. The callback has already had `nextRoad` by then, and in a ring
        // it can get the same road twice.
        if (!next.connector || std::ranges::find(visited, next.connectorId) != visited.end()) {
            break;
        }
        reached = next;
    }
    return reached;
}

void TrafficSpawnManager::AddRoutesOf(int roadId, ERIRoadSide side) {
    const int lanes = static_cast<int>(network->GetRoad(roadId).GetLaneDatasForSide(side).size());
    for (int lane = 0; lane < lanes; ++lane) {
        auto route = trafficMapper->GetRouteForRoadLane({roadId, side, lane});
        // Walks may overlap, so a route already in the list is skipped; lanes without a route are
        // left out.
        if (route && std::ranges::find(spawningRoutes, route) == spawningRoutes.end()) {
            spawningRoutes.push_back(route);
        }
    }
}

void TrafficSpawnManager::Update() {
    if (!trafficMapper) {
        trafficMapper = ERITrafficMapper::Instance();
    }
    if (!trafficController) {
        trafficController = Pellacor::Flowmere::AITrafficController::Instance();
        // A new drive's controller has spawned nowhere yet: rebuild even if the bus starts where the last drive was.
        lastRoadPos = -1;
    }
    RebuildSpawnRoutes();
}

void TrafficSpawnManager::RebuildSpawnRoutes() {
    if (!network || !trafficMapper || !trafficController || !busRoadPosition) {
        return;
    }
    std::optional<RoadPosition> position = busRoadPosition();
    if (!position) {
        return;
    }
    const ERIRoadLaneReference& bus = position->RoadLaneReference;
    if (bus.roadId < 0 || bus.roadId >= static_cast<int>(network->roads.size()) ||
        (bus.roadId == lastRoadPos && bus.side == lastRoadSide)) {
        return;
    }
    // Recorded before the search, so a road with no connector ahead is not searched again on each
    // update; the previous spawning routes then stay in force.
    lastRoadPos = bus.roadId;
    lastRoadSide = bus.side;
    ConnectorReached ahead = FollowRoadToNextNonIConnector(*network, bus.roadId, bus.side, false);
    if (!ahead.connector) {
        return;
    }
    spawningRoutes.clear();
    auto add = [this](int roadId, ERIRoadSide side) { AddRoutesOf(roadId, side); };
    const ERIConnectorData& junction = *ahead.connector;
    for (int slot = 0; slot < junction.RoadCount(); ++slot) {
        // Picks the lanes that arrive at the junction, then follows them upstream. A road attached
        // by its End arrives on its Right lanes.
        ERIRoadSide side =
            junction.connectedRoadEnds[static_cast<size_t>(slot)] == ERIRoadEnd::End ? ERIRoadSide::Right : ERIRoadSide::Left;
        (void)FollowRoadToNextNonIConnector(*network, junction.connectedRoadIds[static_cast<size_t>(slot)], side, true, add);
    }
    if (ahead.slot >= 0) {
        const int road = junction.connectedRoadIds[static_cast<size_t>(ahead.slot)];
        // Here the lanes leaving the junction are wanted: a bus arriving on the Right lanes at a
        // road's End gets that road's Left lanes, followed downstream past the bus to the junction
        // behind it.
        ERIRoadSide side =
            junction.connectedRoadEnds[static_cast<size_t>(ahead.slot)] == ERIRoadEnd::Start ? ERIRoadSide::Right : ERIRoadSide::Left;
        (void)FollowRoadToNextNonIConnector(*network, road, side, false, add);
    }
    trafficController->SetSpawningRoutes(spawningRoutes);
}

}  // namespace Taviq::Kelvor
