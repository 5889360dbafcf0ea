#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "city/CityPlan.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/ERIPath.h"

namespace Bake {

/// The shapes the cells are built around: each road's centre line as the network holds it.
struct CityRoadShape {
    std::vector<glm::vec3> centre;  ///< from junction edge to junction edge, a point every few metres
    float width = 7.0f;             ///< m, kerb to kerb
};

struct CityStopPlace {
    Taviq::Kelvor::ERIRoadLaneReference lane;
    float laneT = 0.5f;
    glm::vec3 kerb{0.0f};       ///< the point on the kerb where the shelter stands
    glm::vec3 direction{0.0f};  ///< driving direction at the stop
};

struct CityNetwork {
    Taviq::Kelvor::ERINetwork network;
    std::vector<CityRoadShape> roads;  ///< one per plan road, same order as network roads
    std::vector<CityStopPlace> stops;  ///< one per plan stop
    std::vector<float> junctionEdges;  ///< m from each plan junction's centre to where its roads begin
    std::vector<float> islands;        ///< m, the radius of each plan junction's island; 0 where it has none
};

inline constexpr float kLaneWidth = 3.5f;      ///< m
inline constexpr float kSidewalkWidth = 2.5f;  ///< m
inline constexpr float kJunctionEdge = 13.0f;  ///< m from a junction's centre to where its roads begin
/// m from the centre of a junction where two neighbouring roads part at less than `kNarrowFork` rad: a bus turning
/// from the one into the other turns through more than a right angle and needs the room of a wider junction.
inline constexpr float kNarrowForkEdge = 16.0f;
inline constexpr float kNarrowFork = 1.45f;  ///< rad, some 83 degrees
/// How far out from a roundabout's middle the middle of the lane round its ring runs, as a share of how far out its
/// roads begin: a bus needs as much room again to bend off the ring into a street.
inline constexpr float kRingShare = 0.45f;
/// m from the middle of a roundabout's lanes, where they come nearest it, to the kerb of its island: an 18 m bus's
/// rear wheels cut inside its front ones by that much on the ring.
inline constexpr float kIslandClearance = 4.5f;
/// m from the middle of the way to a roundabout's first exit, a right turn, to the kerb of its island, which lies on
/// the outside of the turn: half a bus's width and the swing of its front corner.
inline constexpr float kFirstExitClearance = 2.1f;
/// m round: any less reads as a spot in the middle of its ring, not an island; the ways to the first exits, run in
/// deep as at a corner, once left islands of 1.5 and 2 m.
inline constexpr float kSmallestIsland = 2.5f;

/// Lays out lanes, junction lanes and sidewalks from the plan.
[[nodiscard]] CityNetwork BuildCityNetwork(const CityPlan& plan);

/// The shortest drive on `network` from one of the city's stops to another (indices into `city.stops`), as the
/// game's navigation finds it; none when the second cannot be reached from the first.
[[nodiscard]] std::optional<Taviq::Kelvor::ERIPath> DriveBetweenStops(const CityNetwork& city, const Taviq::Kelvor::ERINetwork& network,
                                                                      int from, int to);

/// How long a route takes to drive, for the check that none is tiresome: town driving with its junctions and lights,
/// and the time at each stop.
struct RouteTiming {
    float averageSpeed = 7.0f;    ///< m/s between stops
    float secondsAtStop = 30.0f;  ///< pulling in, the doors, the tickets
    float longestMinutes = 8.0f;
    int mostStops = 8;
};

/// Checks what the game relies on: the file loads back as it was written, every lane can be reached from every other
/// without a U-turn, every stop sits on a usable lane and every route can be driven stop to stop, in no more than the
/// stops and minutes of `timing`. Throws a BakeError naming `file` and the entry at fault. Returns the length of
/// each route's drive from its first stop to its last, m.
std::vector<float> CheckCityNetwork(const CityPlan& plan, const CityNetwork& city, const std::string& networkText, const std::string& file,
                                    const RouteTiming& timing = {});

/// The stop and route catalogues; stop GUIDs follow from the names, so they stay the same from bake to bake, and a
/// route takes the `RouteID` of its entry in the career's catalogue (`career`, as `FillRouteCatalogue` made it).
[[nodiscard]] nlohmann::ordered_json StopCatalogue(const CityPlan& plan, const CityNetwork& city);
[[nodiscard]] nlohmann::ordered_json RouteCatalogue(const CityPlan& plan, const nlohmann::ordered_json& career);
[[nodiscard]] std::string StableGuid(const std::string& kind, const std::string& name);

}  // namespace Bake
