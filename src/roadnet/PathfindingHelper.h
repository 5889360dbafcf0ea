#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <glm/vec3.hpp>

#include "roadnet/ERINetwork.h"
#include "roadnet/ERIPath.h"
#include "roadnet/RoadPosition.h"

namespace Taviq::Kelvor {

/// A road driven one way: Right from its start to its end, Left back.
struct RoadWithSide {
    int32_t RoadId = 0;
    ERIRoadSide Side = ERIRoadSide::Left;

    RoadWithSide() = default;
    RoadWithSide(int32_t roadId, ERIRoadSide side) : RoadId(roadId), Side(side) {}
    RoadWithSide(const ERIRoadLaneReference& lane) : RoadId(lane.roadId), Side(lane.side) {}  // NOLINT: the lane index is dropped
    bool operator==(const RoadWithSide&) const = default;
    [[nodiscard]] std::string ToString() const;
};

/// Being at a junction, having arrived along a road in a direction.
struct PathfindingNode {
    int32_t ConnectorId = 0;
    RoadWithSide PreviousRoad;

    PathfindingNode() = default;
    PathfindingNode(int32_t connectorId, RoadWithSide previousRoad) : ConnectorId(connectorId), PreviousRoad(previousRoad) {}
    bool operator==(const PathfindingNode&) const = default;
    [[nodiscard]] std::string ToString() const;
};

/// A place the search may end at, with the nodes from which its lane can be entered.
struct PathfindingEndPosition {
    RoadPosition roadPosition;
    std::vector<PathfindingNode> allowedPreviousNodes;

    /// Needs a junction at the start of the end lane; without one the list stays empty.
    void CalculateAllowedPreviousNodes(const ERINetwork& network);
};

/// The nearest point of a road's centre line to a point.
struct RoadPoint {
    float distanceSq = 0.0f;  ///< m², from the point asked about
    glm::vec3 point{0.0f};
    glm::vec3 direction{0.0f};  ///< unit, from the road's start towards its end
    float roadT = 0.0f;
};

/// The nearest road to a point; road -1 and roadT -1 when there is none.
struct ClosestRoad {
    int32_t roadId = -1;
    float roadT = -1.0f;
    glm::vec3 point{0.0f};
    glm::vec3 direction{0.0f};
};

/// A point projected onto a road whose ends are capped.
struct RoadProjection {
    std::optional<RoadPosition> roadPosition;
    std::optional<glm::vec3> point;
    bool onRoad = false;
    bool facingSideHasLanes = false;
};

/// Queries over the road network: the nearest road to a point, shortest paths between road positions, the nearest
/// junction and road-end tests. Everything here is plain computation on the main thread.
namespace PathfindingHelper {

inline constexpr float RoadEndCapSize = 2.0f;  ///< m

// Roads near a point.

/// The road's centre line projected to; the road must have one.
[[nodiscard]] RoadPoint GetDistanceSqRoadPoint(const ERINetwork& network, int32_t roadId, const glm::vec3& p);
/// The next element after (currDist, currInd) in rising order of value, equal values by index; false at the end.
/// Start a walk with 0 and -1. Not-a-number is never chosen.
bool FindSmallestIndex(std::span<const float> values, float& currDist, int& currInd);
/// The road whose centre line is nearest; a road found before makes a good first guess.
[[nodiscard]] ClosestRoad GetClosestRoadIndex(const ERINetwork& network, const glm::vec3& p, std::optional<int32_t> previousClosestId = {});
/// The same, counting only roads with lanes on the side that `dir` drives along.
[[nodiscard]] ClosestRoad GetClosestRoadIndex(const ERINetwork& network, const glm::vec3& p, const glm::vec3& dir,
                                              std::optional<int32_t> previousClosestId = {});
/// The lane's point; the lane must exist, not be excluded and have a spline.
[[nodiscard]] glm::vec3 GetPos(const ERINetwork& network, const RoadPosition& position);
[[nodiscard]] PosDir GetPosDir(const ERINetwork& network, const RoadPosition& position);

// Shortest paths.

/// The shortest way from the start to the nearest reachable end: the rest of the start road, every road entered on
/// the way and the end road up to the end position, junction lanes costing nothing. Empty when no end can be
/// reached. The start must report a position (`std::logic_error` otherwise); ends that report none are skipped.
[[nodiscard]] std::optional<ERIPath> FindShortestPath(const ERINetwork& network, const IRoadPositionProvider& startPositionProvider,
                                                      std::span<const IRoadPositionProvider* const> possibleEndPositionProviders);
/// Makes the table of junction lanes that searches walk, which the first search would make otherwise. The network
/// must not change afterwards.
void PrepareShortestPaths(const ERINetwork& network);
/// The slot at which a road driven that way arrives at the junction; -1 when none.
[[nodiscard]] int GetConnectorSourceRoadIndex(const ERIConnectorData& connector, const RoadWithSide& previousRoad);
/// The slot at which a road driven that way leaves the junction; -1 when none.
[[nodiscard]] int GetConnectorDestinationRoadIndex(const ERIConnectorData& connector, const RoadWithSide& road);
/// Every junction lane out of the node's road into another slot, slot by slot, lane by lane.
[[nodiscard]] std::vector<ERIConnectorLaneReference> GetOutgoingConnections(const ERINetwork& network, const PathfindingNode& node);
/// The lane of the cell with the lowest lane indices (from, then to); empty for an empty cell.
[[nodiscard]] std::optional<ERIConnectorLaneReference> GetShortestConnectorLaneReferenceTo(const ERINetwork& network, int32_t connectorId,
                                                                                           int fromSlot, int toSlot);
[[nodiscard]] std::optional<ERIConnectorLaneReference> GetShortestConnectorLaneReferenceTo(const ERINetwork& network,
                                                                                           const PathfindingNode& node,
                                                                                           const PathfindingEndPosition& endPosition);
[[nodiscard]] std::optional<ERIConnectorLaneReference> GetShortestConnectorLaneReferenceTo(const ERINetwork& network,
                                                                                           const PathfindingNode& node,
                                                                                           const RoadWithSide& roadTo);

// Junctions and road ends.

/// The junction whose centre is nearest, and the distance to it (m); empty without junctions.
[[nodiscard]] std::optional<std::pair<int32_t, float>> GetClosestConnectorId(const ERINetwork& network, const glm::vec3& pos);
/// Projects a point onto a road (the nearest one for road -1) whose ends are capped: up to 2 m beyond an end the
/// point is kept, farther out it is held 2 m beyond the end and counts as off the road.
[[nodiscard]] RoadProjection ProjectOntoRoadWithEndCapClamped(const ERINetwork& network, int32_t roadId, const glm::vec3& pos,
                                                              const glm::vec3& dir);
/// The road's end, moved 2 m outwards, lies within the junction's radius.
[[nodiscard]] bool CheckRoadCapInConnector(const ERINetwork& network, int32_t roadId, ERIRoadEnd end, int32_t connectorId);

}  // namespace PathfindingHelper

}  // namespace Taviq::Kelvor
