#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "roadnet/ERIRoadDistanceMap.h"
#include "roadnet/RoadNetworkTypes.h"
#include "roadnet/Spline.h"

namespace Taviq::Kelvor {

enum class SplineType : int32_t { Invalid = 0, LineSegment = 1, CubicBezier = 2 };

/// The stored form of a spline in the road network file.
struct SplineDescriptor {
    SplineType splineType = SplineType::Invalid;
    std::vector<glm::vec3> controlPoints;
    float cachedLength = 0.0f;  ///< m
    glm::vec3 cachedBoundsCenter{0.0f};
    glm::vec3 cachedBoundsSize{0.0f};  ///< m, the full size of the box
    float curvature = 0.0f;            ///< always 0

    /// A polyline with the stored length and box, computing nothing; no spline for any other type.
    [[nodiscard]] std::shared_ptr<const LineSegmentSpline> CreateSpline() const;
    /// The stored form of a spline (none gives type Invalid); throws `std::invalid_argument` for a kind of spline
    /// that has none.
    void Describe(const ISpline* spline);
};

struct ERIRoadLaneData {
    SplineDescriptor splineDescriptor;
    bool isExcluded = false;                          ///< takes no part in routing and lane positions
    std::shared_ptr<const LineSegmentSpline> spline;  ///< in driving direction; may be empty

    [[nodiscard]] bool IsExcluded() const { return isExcluded; }
    [[nodiscard]] float SplineLength() const { return spline ? spline->Length() : 0.0f; }
};

struct ERISideWalkData {
    SplineDescriptor splineDescriptor;
    float width = 0.0f;                                     ///< m
    std::shared_ptr<const LineSegmentSpline> centerSpline;  ///< may be empty: then there is no sidewalk
    int32_t sidewalkId = -1;

    [[nodiscard]] float SplineLength() const { return centerSpline ? centerSpline->Length() : 0.0f; }
};

/// One road of the network: its lanes on both sides, its centre line and its sidewalks.
struct ERIRoadData {
    int32_t connectionStartId = -1;               ///< the junction at the road's start; -1 for none
    int32_t connectionEndId = -1;                 ///< the junction at its end; -1 for none
    std::vector<ERIRoadLaneData> laneDatasLeft;   ///< may be empty (a one-way road)
    std::vector<ERIRoadLaneData> laneDatasRight;  ///< may be empty
    SplineDescriptor centerSplineDescriptor;
    float width = 0.0f;                                     ///< m, the whole road
    int32_t speedLimitKPH = 0;                              ///< km/h
    bool isUnsafe = false;                                  ///< no place to put the bus back on
    std::shared_ptr<const LineSegmentSpline> centerSpline;  ///< from start to end; may be empty
    int32_t sideWalkLeftId = 0;
    int32_t sideWalkRightId = 0;
    ERISideWalkData sideWalkDataLeft;
    ERISideWalkData sideWalkDataRight;

    [[nodiscard]] float CenterSplineLength() const { return centerSpline ? centerSpline->Length() : 0.0f; }
    [[nodiscard]] bool HasLeftSideWalk() const { return sideWalkDataLeft.centerSpline != nullptr; }
    [[nodiscard]] bool HasRightSideWalk() const { return sideWalkDataRight.centerSpline != nullptr; }
    [[nodiscard]] const ERISideWalkData* SideWalkDataLeft() const { return HasLeftSideWalk() ? &sideWalkDataLeft : nullptr; }
    [[nodiscard]] const ERISideWalkData* SideWalkDataRight() const { return HasRightSideWalk() ? &sideWalkDataRight : nullptr; }

    /// These three throw `std::invalid_argument` "Invalid ERIRoadSide: " and the value for a side that is neither.
    [[nodiscard]] const std::vector<ERIRoadLaneData>& GetLaneDatasForSide(ERIRoadSide side) const;
    /// The junction where lanes of that side begin.
    [[nodiscard]] int32_t GetConnectionIdAtStartForSide(ERIRoadSide side) const;
    /// The junction lanes of that side lead to; -1 is a dead end.
    [[nodiscard]] int32_t GetConnectionIdAtEndForSide(ERIRoadSide side) const;
};

/// A lane through a junction, from a lane of one road that ends there into a lane of another that begins there.
struct ERIConnectorLaneData {
    ERIRoadLaneReference fromRef;
    ERIRoadLaneReference toRef;
    SplineDescriptor splineDescriptor;
    std::shared_ptr<const LineSegmentSpline> spline;  ///< may be empty

    [[nodiscard]] float SplineLength() const { return spline ? spline->Length() : 0.0f; }
};

/// Decides turn directions at a junction whose angles would mislead: groups one quarter turn apart.
struct ERIInternalDirectionOverrideEntry {
    int32_t roadIndex = 0;  ///< slot
    int32_t directionGroupIndex = 0;
};

/// A junction: the road ends that meet there, one slot each, sorted by rising angle, and the lanes between them.
struct ERIConnectorData {
    glm::vec3 centerPoint{0.0f};
    std::vector<int32_t> connectedRoadIds;      ///< per slot
    std::vector<ERIRoadEnd> connectedRoadEnds;  ///< per slot: End receives the road's right lanes
    std::vector<glm::vec3> connectionPoints;    ///< per slot: where the road meets the junction
    std::vector<bool> connectionPointValid;     ///< per slot
    std::vector<float> roadAnglesFromXAxisCCW;  ///< per slot, radians: the direction the road leaves in, rising
    std::vector<bool> roundaboutSegments;       ///< per slot
    std::vector<bool> priorities;               ///< per slot
    int32_t speedLimitKPH = 0;                  ///< km/h
    /// RoadCount x RoadCount cells, [from * RoadCount + to]: the lanes from the road in slot `from` into slot `to`.
    std::vector<std::vector<ERIConnectorLaneData>> roadConnectionMatrix;
    std::vector<ERIInternalDirectionOverrideEntry> directionOverrides;

    [[nodiscard]] int RoadCount() const { return static_cast<int>(connectedRoadIds.size()); }
    /// Throws `std::out_of_range` outside the matrix.
    [[nodiscard]] const std::vector<ERIConnectorLaneData>& Cell(int from, int to) const;
    /// 0 when the cell is missing.
    [[nodiscard]] int LaneCount(int from, int to) const;
    /// The first slot holding the road; -1 when none.
    [[nodiscard]] int GetRoadConnectionIndexFromId(int32_t roadId) const;
    /// The first slot holding the road with that end; a road whose both ends meet here has two slots.
    [[nodiscard]] int GetRoadConnectionIndexFromId(int32_t roadId, ERIRoadEnd end) const;
    [[nodiscard]] bool HasRoundaboutSegments() const;
    [[nodiscard]] bool HasPriorityRoads() const;
    /// m: the farthest valid connection point from the centre; 0 without one.
    [[nodiscard]] float Radius() const;
    /// Right is the next slot, Left the previous one, Straight the one most nearly opposite. Throws
    /// `std::invalid_argument` "Invalid turn direction!" for another value.
    [[nodiscard]] int GetRoadClosestToTurnDirection(int fromRoadIndex, ERITurnDirection direction) const;
    /// Radians, in [-pi, pi).
    [[nodiscard]] float AngleBetween(int fromRoadIndex, int toRoadIndex) const;
    [[nodiscard]] ERITurnDirection GetTurnDirection(int fromRoadIndex, int toRoadIndex) const;
};

/// Places where run-time data about a lane may be attached; nothing attaches any yet.
struct ERIRuntimeRoadLaneData {};
struct ERIRuntimeConnectorLaneData {};
struct ERIRuntimeRoadData {
    std::vector<ERIRuntimeRoadLaneData> laneDatasLeft;
    std::vector<ERIRuntimeRoadLaneData> laneDatasRight;
};
struct ERIRuntimeConnectorData {
    std::vector<std::vector<ERIRuntimeConnectorLaneData>> roadConnectionMatrix;  ///< shaped like the junction's
};

/// Written by the road tools for their own checks; the game keeps it and reads none of it.
struct DebugCornerViz {
    glm::vec3 aPos{0.0f};
    glm::vec3 bPos{0.0f};
    glm::vec3 aDir{0.0f};
    glm::vec3 bDir{0.0f};
    glm::vec3 corner{0.0f};
    glm::vec3 otherCorner{0.0f};
    glm::vec3 lerpedCorner{0.0f};
};

/// Every lane of the network, road by road, left lanes before right ones, excluded lanes too.
/// The junction lanes as the shortest-path search walks them, worked out on its first run.
struct PathfindingGraph;

class RoadLaneSequence {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ERIRoadLaneReference;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const std::vector<ERIRoadData>* roads, size_t road) : roads(roads), road(road) { Settle(); }
        ERIRoadLaneReference operator*() const { return {static_cast<int32_t>(road), side, static_cast<int32_t>(lane)}; }
        Iterator& operator++() {
            ++lane;
            Settle();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return road == other.road && side == other.side && lane == other.lane; }

    private:
        void Settle();

        const std::vector<ERIRoadData>* roads = nullptr;
        size_t road = 0;
        ERIRoadSide side = ERIRoadSide::Left;
        size_t lane = 0;
    };

    explicit RoadLaneSequence(const std::vector<ERIRoadData>& roads) : roads(&roads) {}
    [[nodiscard]] Iterator begin() const { return {roads, 0}; }
    [[nodiscard]] Iterator end() const { return {roads, roads->size()}; }

private:
    const std::vector<ERIRoadData>* roads;
};

/// The city's drivable roads: roads made of lanes, junctions that join road ends and carry lanes from road to road,
/// and the sidewalks. Read once from "eri_network.json" and never changed afterwards, apart from the closest-road
/// grid filling in cells as they are asked for. Ids are indices; -1 means none.
class ERINetwork {
public:
    std::vector<ERIRoadData> roads;
    std::vector<ERIConnectorData> connectors;
    std::vector<ERISideWalkData> sideWalks;
    std::vector<DebugCornerViz> cornerVizes;
    std::vector<glm::vec3> cornerPoints;
    mutable ERIRoadDistanceMap roadDistanceMap;
    std::vector<ERIRuntimeRoadData> runtimeRoads;            ///< one per road, built after reading
    std::vector<ERIRuntimeConnectorData> runtimeConnectors;  ///< one per junction
    /// Made when the file is read, or by the first shortest-path search; the roads and junctions must not change after.
    mutable std::shared_ptr<const PathfindingGraph> pathfindingGraph;

    /// The game's network, read from the baked data folder on first use. A missing or broken file is logged once as
    /// an error naming it, and this and every later call throw `Engine::Json::Error` with it until `SetInstance`.
    [[nodiscard]] static ERINetwork& Instance();
    /// Replaces the kept network (none makes the next `Instance` read the file again).
    static void SetInstance(std::shared_ptr<ERINetwork> network);

    /// These throw `std::out_of_range` for an id outside their arrays.
    [[nodiscard]] const ERIRoadData& GetRoad(int32_t roadId) const { return roads.at(static_cast<size_t>(roadId)); }
    [[nodiscard]] const ERIConnectorData& GetConnector(int32_t connectorId) const {
        return connectors.at(static_cast<size_t>(connectorId));
    }
    [[nodiscard]] const ERIRuntimeRoadData& GetRuntimeRoad(int32_t roadId) const { return runtimeRoads.at(static_cast<size_t>(roadId)); }
    [[nodiscard]] const ERIRuntimeConnectorData& GetRuntimeConnector(int32_t connectorId) const {
        return runtimeConnectors.at(static_cast<size_t>(connectorId));
    }
    [[nodiscard]] const ERIRuntimeRoadLaneData& GetRuntimeRoadLane(const ERIRoadLaneReference& lane) const;
    [[nodiscard]] const ERIRuntimeConnectorLaneData& GetRuntimeConnectorLane(const ERIConnectorLaneReference& lane) const;
    /// Null for an id outside the list.
    [[nodiscard]] const ERISideWalkData* GetSideWalk(int32_t sideWalkId) const;

    /// The lane exists; exclusion is not looked at.
    [[nodiscard]] bool HasRoadLane(const ERIRoadLaneReference& lane) const;
    /// Null for an excluded lane unless `includeExcluded`; throws `std::out_of_range` for a lane that does not exist.
    [[nodiscard]] const ERIRoadLaneData* GetRoadLane(const ERIRoadLaneReference& lane, bool includeExcluded) const;
    /// Throws `std::out_of_range` for a lane that does not exist.
    [[nodiscard]] const ERIConnectorLaneData& GetConnectorLane(const ERIConnectorLaneReference& lane) const;
    [[nodiscard]] static ERIRoadLaneReference GetDefaultLaneRef(int32_t roadId, ERIRoadSide side) { return {roadId, side, 0}; }
    /// The lane exists and, unless `allowExcluded`, is not excluded.
    [[nodiscard]] bool IsValid(const ERIRoadLaneReference& lane, bool allowExcluded) const;

    [[nodiscard]] static float RoadTToLaneT(ERIRoadSide side, float roadT) { return side == ERIRoadSide::Left ? 1.0f - roadT : roadT; }
    [[nodiscard]] static float LaneTToRoadT(ERIRoadSide side, float laneT) { return side == ERIRoadSide::Left ? 1.0f - laneT : laneT; }
    [[nodiscard]] static bool LaneTToRoadTSwaps(ERIRoadSide side) { return side == ERIRoadSide::Left; }

    /// The point of a usable lane (not excluded, with at least two points) at a lane parameter from 0 to 1; empty
    /// otherwise. A parameter outside 0 to 1 throws `std::invalid_argument`.
    [[nodiscard]] std::optional<glm::vec3> GetPos(const ERIRoadLaneReference& lane, float laneT) const;
    [[nodiscard]] std::optional<PosDir> GetPosDir(const ERIRoadLaneReference& lane, float laneT) const;

    [[nodiscard]] RoadLaneSequence AllRoadLanes() const { return RoadLaneSequence(roads); }

private:
    [[nodiscard]] const std::vector<ERIRoadLaneData>& LanesOf(const ERIRoadLaneReference& lane) const;
};

}  // namespace Taviq::Kelvor
