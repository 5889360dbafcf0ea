#include "drive/traffic/ERITrafficMapper.h"

#include "engine/core/Global.h"

namespace Taviq::Kelvor {

namespace {
struct Current {
    Engine::Ref<ERITrafficMapper> mapper;
};
Engine::Global<Current> current;
}  // namespace

Engine::Ref<ERITrafficMapper> ERITrafficMapper::Instance() { return current->mapper; }

void ERITrafficMapper::Awake() { current->mapper = *this; }

void ERITrafficMapper::OnDestroy() {
    if (current->mapper.Get() == this) {
        current->mapper = nullptr;
    }
}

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

}  // namespace Taviq::Kelvor
