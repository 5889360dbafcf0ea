#pragma once

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "drive/traffic/ERITrafficMapper.h"
#include "drive/traffic/YieldIntersectionManager.h"
#include "roadnet/ERINetwork.h"

namespace Taviq::Kelvor {

/// The spacing and speeds the traffic's routes are laid out with.
struct TrafficNetworkSettings {
    float waypointSpacing = 9.0f;   ///< m between the points of a lane
    float junctionSpeed = 7.0f;     ///< m/s through a junction
    float minCongestion = 7.5f;     ///< m: a lane holds at least one car of 7 m
    float spawnSpacing = 40.0f;     ///< m between spawn points on a lane
    float yieldAreaInset = 3.5f;    ///< m between a junction's edge and its crossing zone
    float waitingHalfWidth = 1.3f;  ///< m either side of a lane's middle that a waiting car takes, with a little room
    float setbackMargin = 1.5f;     ///< m between a turning bus's swing and the nose of a car that waits for it
    float maxSetback = 16.0f;       ///< m; a stop line never stands further back
    float crossingSetback = 4.5f;   ///< m: at a junction with zebra crossings (the lights), cars wait behind them
};

/// One light-controlled junction as built: its groups by road slot, for the light manager and the junction's light.
struct TrafficLightJunction {
    int connectorId = -1;
    std::vector<std::vector<int>> groups;                                                               ///< road slots per group
    std::vector<std::vector<std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute>>> groupRoutes;  ///< lanes stopping at each group
    std::vector<int> slotGroups;  ///< by road slot; -1 without a group
};

/// The traffic's view of the road network: one waypoint route for every road lane and junction lane, the map between
/// them, the crossing zones of junctions without lights and the groups of the light junctions.
struct TrafficNetwork {
    std::vector<std::shared_ptr<Pellacor::Flowmere::AITrafficWaypointRoute>> routes;
    std::vector<ERITrafficMapEntry> entries;
    std::vector<ERITrafficMapConnectorEntry> connectorEntries;
    std::vector<YieldIntersectionEntry> yieldIntersections;
    std::vector<TrafficLightJunction> lightJunctions;
};

/// How far back from the junction the cars of each lane wait so that a bus of up to 18 m turning in from another
/// road swings past them; lanes that no bus swings over are not listed.
[[nodiscard]] std::unordered_map<ERIRoadLaneReference, float> BusTurningSetbacks(const ERINetwork& network,
                                                                                 const TrafficNetworkSettings& settings = {});

/// Where the cars of each arriving lane wait, m back from the junction's edge: behind the zebra crossings of the
/// junctions in `crossingJunctions`, and back where a turning bus swings past them. Lanes whose cars wait at the
/// edge are not listed. The city's stop lines are painted there.
[[nodiscard]] std::unordered_map<ERIRoadLaneReference, float> WaitingSetbacks(const ERINetwork& network,
                                                                              const std::set<int>& crossingJunctions,
                                                                              const TrafficNetworkSettings& settings = {});

/// Lays the traffic out on the network. Junctions in `lightJunctions` get light groups (opposite approaches share
/// one); every other junction of three roads or more gets a crossing zone that its approaches give way to, except
/// its priority roads (round a roundabout, a zone before each approach as wide as the ring between them, which that
/// approach gives way to as well). Cars wait where `WaitingSetbacks` says.
[[nodiscard]] TrafficNetwork BuildTrafficNetwork(const ERINetwork& network, const std::set<int>& lightJunctions,
                                                 const TrafficNetworkSettings& settings = {}, const std::set<int>& crossingJunctions = {});

}  // namespace Taviq::Kelvor
