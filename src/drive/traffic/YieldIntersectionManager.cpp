/*
 * Turns the bus's place on the road network into three kinds of override: a point behind it where
 * cars wait, forced yield states at junctions without lights, and a light group to favour. Update
 * follows two-road joints ahead to the next junction and hands the road and side found there to
 * the yield and light steps; an empty result makes them withdraw earlier overrides. The light
 * lookups store indexes into the light table, so they must be rebuilt after it changes. A waiting
 * point is found only once Start has fetched the mapper.
 */
#include "drive/traffic/YieldIntersectionManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "drive/traffic/AITrafficController.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Taviq::Kelvor {

using Pellacor::Flowmere::YieldOverrideState;

namespace {
// Bounds both walks along the network, so a long chain or a ring of joints can't hold up the
// frame.
constexpr int kMostRoads = 5;
// In radians. A road at 1.57 to the bus's road counts as a side road, one at 3.14 as the road
// opposite.
constexpr float kStraightAcross = 2.3561945f;  // 3/4 of a half turn
bool Valid(const ERINetwork& network, int32_t connectorId) {
    return connectorId >= 0 && connectorId < static_cast<int32_t>(network.connectors.size());
}
}  // namespace

// If entry 2 is connector 7 with cycles {0, 2} and {1}, slots 0 and 2 of connector 7 map to {2, 0}
// and slot 1 to {2, 1}. When a connector or slot is listed twice, the later one wins.
void YieldIntersectionManager::RebuildLookups() {
    connIdToTrafficLightIntersectionMap.clear();
    connFromRoadMap.clear();
    for (size_t i = 0; i < trafficLightIntersections.size(); ++i) {
        const TrafficLightIntersectionEntry& entry = trafficLightIntersections[i];
        connIdToTrafficLightIntersectionMap[entry.connectorId] = i;
        for (size_t cycle = 0; cycle < entry.cycles.size(); ++cycle) {
            for (int slot : entry.cycles[cycle].fromRoadIndices) {
                connFromRoadMap[{entry.connectorId, slot}] = {i, static_cast<int>(cycle)};
            }
        }
    }
}

void YieldIntersectionManager::Start() { mapper = ERITrafficMapper::Instance(); }

// Both arguments are moved along during the walk and stay moved when it fails, so pass copies, as
// Update does.
bool YieldIntersectionManager::GetFinalRoadBeforeConnector(int& roadId, ERIRoadSide& side) const {
    if (!network) {
        return false;
    }
    const int startRoad = roadId;
    for (int step = 0; step < kMostRoads; ++step) {
        if (roadId < 0 || roadId >= static_cast<int>(network->roads.size())) {
            return false;
        }
        int32_t id = network->GetRoad(roadId).GetConnectionIdAtEndForSide(side);
        if (!Valid(*network, id)) {
            return false;
        }
        const ERIConnectorData& connector = network->GetConnector(id);
        // Two roads make a mere joint between pieces of one street. Any other count ends the walk,
        // even a single road.
        if (connector.RoadCount() != 2) {
            return true;
        }
        // The right side drives towards a road's End and the left side towards its Start, so the
        // side tells which end touches this connector.
        int slot = connector.GetRoadConnectionIndexFromId(roadId, side == ERIRoadSide::Right ? ERIRoadEnd::End : ERIRoadEnd::Start);
        if (slot < 0) {
            return false;
        }
        int other = 1 - slot;
        roadId = connector.connectedRoadIds[static_cast<size_t>(other)];
        // Entering the next road at its Start means driving towards its End, which is the right
        // side. Roads may be laid end to end in opposite directions, so the side can flip at a
        // joint.
        side = connector.connectedRoadEnds[static_cast<size_t>(other)] == ERIRoadEnd::Start ? ERIRoadSide::Right : ERIRoadSide::Left;
        // Back on the first road: a ring of joints has no junction to reach.
        if (roadId == startRoad) {
            return false;
        }
    }
    return false;
}

// Walks against the traffic from the bus's road and keeps the nearest waypoint that qualifies over
// all roads visited, not the first one met.
std::optional<Pellacor::Flowmere::AITrafficRoutePoint> YieldIntersectionManager::WalkTowardsBus(const RoadPosition& busRoadPos) const {
    if (!network || !mapper || !busTransform) {
        return std::nullopt;
    }
    const glm::vec3 busPosition = busTransform->GetTransform().Position();
    const glm::vec3 busForward = busTransform->GetTransform().Forward();
    std::optional<Pellacor::Flowmere::AITrafficRoutePoint> best;
    float bestDistance = std::numeric_limits<float>::max();
    int roadId = busRoadPos.RoadLaneReference.roadId;
    ERIRoadSide side = busRoadPos.RoadLaneReference.side;
    for (int step = 0; step < kMostRoads; ++step) {
        if (roadId < 0 || roadId >= static_cast<int>(network->roads.size())) {
            break;
        }
        const ERIRoadData& road = network->GetRoad(roadId);
        const int lanes = static_cast<int>(road.GetLaneDatasForSide(side).size());
        // Only the lane with the highest index is searched. A side without lanes, or a lane
        // without a route, ends the walk but keeps what was found before.
        auto route = lanes > 0 ? mapper->GetRouteForRoadLane({roadId, side, lanes - 1}) : nullptr;
        if (!route) {
            break;
        }
        for (size_t i = 0; i < route->waypointDataList.size(); ++i) {
            glm::vec3 offset = route->waypointDataList[i].pos - busPosition;
            float distance = glm::dot(offset, offset);
            // A negative dot product means behind the bus. Distances stay squared, so 100 is 10 m:
            // a waypoint 12 m back (144) qualifies, one 8 m back (64) does not.
            if (glm::dot(offset, busForward) < 0 && distance >= 100.0f && distance < bestDistance) {
                bestDistance = distance;
                best = Pellacor::Flowmere::AITrafficRoutePoint{route, static_cast<int>(i)};
            }
        }
        int32_t id = road.GetConnectionIdAtStartForSide(side);
        // Past a real junction there is no single road the following cars come from, so the search
        // stops here.
        if (!Valid(*network, id) || network->GetConnector(id).RoadCount() != 2) {
            break;
        }
        const ERIConnectorData& joint = network->GetConnector(id);
        // The ends are the reverse of those in GetFinalRoadBeforeConnector, because this walk
        // leaves each road where its traffic enters.
        int slot = joint.GetRoadConnectionIndexFromId(roadId, side == ERIRoadSide::Right ? ERIRoadEnd::Start : ERIRoadEnd::End);
        if (slot < 0) {
            break;
        }
        int other = 1 - slot;
        roadId = joint.connectedRoadIds[static_cast<size_t>(other)];
        side = joint.connectedRoadEnds[static_cast<size_t>(other)] == ERIRoadEnd::End ? ERIRoadSide::Right : ERIRoadSide::Left;
    }
    return best;
}

// Negative inside the junction's radius. Without a bus the result is the largest float, which
// fails the test against busOverrideDistance.
float YieldIntersectionManager::DistanceToEdge(const ERIConnectorData& connector) const {
    if (!busTransform) {
        return std::numeric_limits<float>::max();
    }
    return glm::distance(busTransform->GetTransform().Position(), connector.centerPoint) - connector.Radius();
}

void YieldIntersectionManager::Update() {
    std::optional<std::pair<int, ERIRoadSide>> busEnd;
    std::optional<Pellacor::Flowmere::AITrafficRoutePoint> waitHere;
    if (std::optional<RoadPosition> position = busRoadPosition ? busRoadPosition() : std::nullopt) {
        int roadId = position->RoadLaneReference.roadId;
        ERIRoadSide side = position->RoadLaneReference.side;
        if (GetFinalRoadBeforeConnector(roadId, side)) {
            busEnd = std::pair(roadId, side);
        }
        if (busLeavingStop && busLeavingStop()) {
            waitHere = WalkTowardsBus(*position);
        }
    }
    if (auto controller = Pellacor::Flowmere::AITrafficController::Instance()) {
        // Sent every frame, also when empty, so a waiting point from an earlier frame is replaced
        // once the bus is no longer pulling out.
        controller->SetBusOverrideNode(waitHere);
    }
    UpdateYieldJunctions(busEnd);
    UpdateLightPriority(busEnd);
}

// Works on changes only: the wanted connector and group are compared with the last ones, and the
// light managers are touched only when they differ.
void YieldIntersectionManager::UpdateLightPriority(const std::optional<std::pair<int, ERIRoadSide>>& busEnd) {
    int wantedConnector = -1;
    int wantedGroup = -1;
    if (busEnd && network) {
        // The road index needs no check here, as GetFinalRoadBeforeConnector has already checked
        // the road it returns.
        int32_t id = network->GetRoad(busEnd->first).GetConnectionIdAtEndForSide(busEnd->second);
        if (Valid(*network, id) && DistanceToEdge(network->GetConnector(id)) < busOverrideDistance) {
            int slot = network->GetConnector(id).GetRoadConnectionIndexFromId(
                busEnd->first, busEnd->second == ERIRoadSide::Right ? ERIRoadEnd::End : ERIRoadEnd::Start);
            // A junction without lights, or a slot no cycle serves, isn't in the map; the wanted
            // pair then stays at -1 and any running override ends.
            if (auto found = connFromRoadMap.find({id, slot}); found != connFromRoadMap.end()) {
                wantedConnector = id;
                wantedGroup = found->second.second;
            }
        }
    }
    if ((wantedConnector == lastBusOverrideConnector && wantedGroup == lastBusOverrideGroup) ||
        (wantedConnector == -1 && lastBusOverrideConnector == -1)) {
        return;
    }
    auto managerOf = [this](int connectorId) -> Engine::Ref<Pellacor::Flowmere::AITrafficLightManager> {
        auto found = connIdToTrafficLightIntersectionMap.find(connectorId);
        return found != connIdToTrafficLightIntersectionMap.end() ? trafficLightIntersections[found->second].lightManager : nullptr;
    };
    // A new group at the same junction just overwrites the index below. Going from (7, 0) to (7,
    // 1) stops nothing; going from (7, 1) to (-1, -1) stops the override at 7.
    if (wantedConnector != lastBusOverrideConnector && lastBusOverrideConnector != -1) {
        if (auto previous = managerOf(lastBusOverrideConnector)) {
            previous->StopBusOverride();
        }
    }
    if (wantedConnector != -1) {
        if (auto manager = managerOf(wantedConnector)) {
            manager->busOverrideIndex = wantedGroup;
        }
    }
    lastBusOverrideConnector = wantedConnector;
    lastBusOverrideGroup = wantedGroup;
}

void YieldIntersectionManager::UpdateYieldJunctions(const std::optional<std::pair<int, ERIRoadSide>>& busEnd) {
    const int count = static_cast<int>(yieldIntersections.size());
    if (count == 0 || !network) {
        return;
    }
    // Spreads large tables over several frames: 12 junctions are all handled, 60 give 20 per frame
    // and 200 give 40. An override can therefore come or go a few frames late.
    const int handled = std::min(count, std::max(20, count / 5));
    for (int n = 0; n < handled; ++n) {
        YieldIntersectionEntry& junction = yieldIntersections[static_cast<size_t>((lastIndex + n) % count)];
        auto setAll = [](YieldIntersectionRoadEntry& road, YieldOverrideState state) {
            for (const auto& trigger : road.yieldTriggers) {
                if (trigger) {
                    trigger->SetYieldOverride(state);
                }
            }
        };
        // Jammed means a car waits on every road. A road without triggers rules it out, and the
        // empty check is needed because all_of is true for no roads.
        const bool jammed = !junction.roads.empty() && std::ranges::all_of(junction.roads, [](const YieldIntersectionRoadEntry& road) {
            return std::ranges::any_of(road.yieldTriggers,
                                       [](const auto& trigger) { return trigger && trigger->CarsInYieldTrigger() >= 1; });
        });
        if (busEnd && Valid(*network, junction.connectorId)) {
            const ERIConnectorData& connector = network->GetConnector(junction.connectorId);
            int busSlot = -1;
            for (size_t t = 0; t < junction.roads.size() && t < connector.connectedRoadEnds.size(); ++t) {
                bool arrivesAtEnd = connector.connectedRoadEnds[t] == ERIRoadEnd::End;
                // The end is compared as well as the road, since one road may meet the same
                // junction with both of its ends.
                if (junction.roads[t].roadId == busEnd->first && arrivesAtEnd == (busEnd->second == ERIRoadSide::Right)) {
                    busSlot = static_cast<int>(t);
                    break;
                }
            }
            if (busSlot >= 0 && DistanceToEdge(connector) < busOverrideDistance) {
                const bool priorities = connector.HasPriorityRoads();
                for (size_t t = 0; t < junction.roads.size(); ++t) {
                    bool priority = priorities && t < connector.priorities.size() && connector.priorities[t];
                    YieldOverrideState state = YieldOverrideState::NoOverride;
                    if (static_cast<int>(t) == busSlot) {
                        // Suppose the bus comes from slot 0, slots 0 and 2 have priority and slot
                        // 1 is a side road at a right angle: 0 gets ForceNoYield, 1 ForceYield and
                        // 2 NoOverride. Without priority roads the bus's own slot keeps its normal
                        // rule and only the side roads are held.
                        state = priority ? YieldOverrideState::ForceNoYield : YieldOverrideState::NoOverride;
                    } else if (!priority && std::abs(connector.AngleBetween(busSlot, static_cast<int>(t))) < kStraightAcross) {
                        state = YieldOverrideState::ForceYield;
                    }
                    setAll(junction.roads[t], state);
                }
                // The bus goes before the jam rule, which would otherwise overwrite the states
                // just set.
                continue;
            }
        }
        for (size_t t = 0; t < junction.roads.size(); ++t) {
            // Letting slot 0 go breaks the deadlock. Once its triggers are empty the junction no
            // longer counts as jammed, and the next visit resets it; the same reset clears what
            // the bus left behind.
            setAll(junction.roads[t], jammed && t == 0 ? YieldOverrideState::ForceNoYield : YieldOverrideState::NoOverride);
        }
    }
    lastIndex = (lastIndex + handled) % count;
}

}  // namespace Taviq::Kelvor
