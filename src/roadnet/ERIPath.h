#pragma once

#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "roadnet/RoadNetworkTypes.h"
#include "roadnet/Spline.h"
#include "roadnet/SplinePosition.h"

namespace Taviq::Kelvor {

class ERINetwork;

/// A place on a path: a segment of the path and the fraction of that segment's lane-parameter range (not of its
/// length). Follows every rule of `SplinePosition`, with the path's segments as its segments.
class ERIPathPosition {
public:
    explicit ERIPathPosition(const SplinePosition& pos) : pos(pos) {}
    ERIPathPosition(int segmentCount, int index, float localT) : pos(segmentCount, index, localT) {}
    ERIPathPosition(std::tuple<int, int, float> triple) : pos(triple) {}  // NOLINT(google-explicit-constructor)

    [[nodiscard]] static ERIPathPosition FromCalculatedLocalT(int segmentCount, int index, float localT) {
        return ERIPathPosition(SplinePosition::FromCalculatedLocalT(segmentCount, index, localT));
    }

    [[nodiscard]] int SegmentCount() const { return pos.SegmentCount(); }
    [[nodiscard]] int Index() const { return pos.Index(); }
    [[nodiscard]] float LocalT() const { return pos.LocalT(); }
    [[nodiscard]] const SplinePosition& Pos() const { return pos; }
    void Set(int index, float localT) { pos.Set(index, localT); }
    [[nodiscard]] bool IsCompatibleWith(const ERIPathPosition& other) const { return pos.IsCompatibleWith(other.pos); }

    bool operator<(const ERIPathPosition& other) const { return pos < other.pos; }
    bool operator>(const ERIPathPosition& other) const { return pos > other.pos; }
    bool operator<=(const ERIPathPosition& other) const { return pos <= other.pos; }
    bool operator>=(const ERIPathPosition& other) const { return pos >= other.pos; }
    bool operator==(const ERIPathPosition& other) const { return pos == other.pos; }
    bool operator!=(const ERIPathPosition& other) const { return pos != other.pos; }
    [[nodiscard]] std::string ToString() const { return pos.ToString(); }

private:
    SplinePosition pos;
};

/// A piece of a path: part of a road lane (possibly changing lane on the way) or of a junction lane.
class ERIPathSegment {
public:
    /// A piece of road ending in lane `roadLaneRef`, starting in lane `laneIndexStart` of the same road and side.
    /// When the two differ, the piece becomes a lane change along the whole road and the lane parameters given are
    /// replaced by 0 and 1. On an excluded or missing lane the piece has no spline and no length.
    ERIPathSegment(const ERINetwork& network, const ERIRoadLaneReference& roadLaneRef, int32_t laneIndexStart, float startLaneT,
                   float endLaneT);
    /// A piece of a junction lane.
    ERIPathSegment(const ERINetwork& network, const ERIConnectorLaneReference& connectorLaneRef, float startLaneT, float endLaneT);

    [[nodiscard]] const std::optional<ERIRoadLaneReference>& RoadLaneRefEnd() const { return roadLaneRefEnd; }
    [[nodiscard]] int32_t RoadLaneIndexStart() const { return roadLaneIndexStart; }
    [[nodiscard]] const std::optional<ERIConnectorLaneReference>& ConnectorLaneRef() const { return connectorLaneRef; }
    [[nodiscard]] const ERINetwork& Network() const { return *network; }

    /// The lane-change curve, else the lane's spline; null for an excluded or missing lane.
    [[nodiscard]] const std::shared_ptr<const LineSegmentSpline>& Spline() const { return overrideSpline ? overrideSpline : laneSpline; }
    [[nodiscard]] const std::shared_ptr<const LineSegmentSpline>& OverrideSpline() const { return overrideSpline; }
    /// Empty without a spline.
    [[nodiscard]] const std::optional<SplinePosition>& Start() const { return start; }
    [[nodiscard]] const std::optional<SplinePosition>& End() const { return end; }
    /// 0 without a spline.
    [[nodiscard]] float StartLaneT() const { return start ? start->ToSplineParameter() : 0.0f; }
    [[nodiscard]] float EndLaneT() const { return end ? end->ToSplineParameter() : 0.0f; }
    [[nodiscard]] std::pair<float, float> Ts() const { return {StartLaneT(), EndLaneT()}; }
    /// m along the spline from start to end; negative when the end lies before the start.
    [[nodiscard]] float Length() const { return cachedLength; }

private:
    /// Throws `std::logic_error` without a spline and `std::invalid_argument` for a parameter outside 0 to 1.
    void SetTs(float startLaneT, float endLaneT);

    const ERINetwork* network;
    std::optional<ERIRoadLaneReference> roadLaneRefEnd;
    int32_t roadLaneIndexStart = 0;
    std::optional<ERIConnectorLaneReference> connectorLaneRef;
    std::shared_ptr<const LineSegmentSpline> overrideSpline;
    std::shared_ptr<const LineSegmentSpline> laneSpline;
    std::optional<SplinePosition> start;
    std::optional<SplinePosition> end;
    float cachedLength = 0.0f;  ///< m
};

/// The way the bus is guided along: road and junction lanes in driving order.
class ERIPath {
public:
    explicit ERIPath(const ERINetwork& network) : network(&network) {}

    [[nodiscard]] const std::vector<ERIPathSegment>& Segments() const { return segments; }
    /// Replaces every segment and sums the length again.
    void SetSegments(std::vector<ERIPathSegment> newSegments);
    void UpdateTotalLength();
    [[nodiscard]] float TotalLength() const { return totalLength; }  ///< m
    [[nodiscard]] const ERINetwork& Network() const { return *network; }

    /// The place on the path nearest to `p`, preferring pieces that run along `d`: a nearer piece that runs against
    /// it never replaces one that runs along it. Starts from `previousClosest`, when given, so a tracked bus stays on
    /// its piece. Empty when no piece has a spline.
    [[nodiscard]] std::optional<ERIPathPosition> ProjectPoint(const glm::vec3& p, const glm::vec3& d,
                                                              std::optional<ERIPathPosition> previousClosest = {}) const;
    /// The point and unit direction there. Throws `std::invalid_argument` when no segment has a spline.
    [[nodiscard]] PosDir GetPosDir(const ERIPathPosition& pos) const;
    /// The road and road parameter under a position on a road piece; empty on a junction lane. On a lane change the
    /// parameter is that of the curve. Throws like `GetPosDir`.
    [[nodiscard]] std::optional<std::pair<int32_t, float>> GetRoadT(const ERIPathPosition& pos) const;

    /// The segment and the position on its spline for a path position; empty when no segment has a spline.
    [[nodiscard]] std::optional<std::pair<int, SplinePosition>> ToSegmentPosition(const ERIPathPosition& pos) const;
    /// The path position of a position on segment `s`'s spline, held within the segment.
    [[nodiscard]] ERIPathPosition ToPathPosition(int s, const SplinePosition& splinePos) const;

private:
    const ERINetwork* network;
    float totalLength = 0.0f;  ///< m
    std::vector<ERIPathSegment> segments;
};

/// A path with the bus's present place on it and the length still to drive.
class ERITrackedPath {
public:
    /// Starts at the path's start. A path without segments throws `std::invalid_argument`.
    explicit ERITrackedPath(ERIPath path);

    ERIPath path;
    ERIPathPosition position;

    /// Counts from `position` to the path's end; only this and the constructor change the figure.
    void UpdateRemainingLength();
    [[nodiscard]] float CachedRemainingLength() const { return cachedRemainingLength; }  ///< m

private:
    float cachedRemainingLength = 0.0f;  ///< m
};

/// Paths grouped by the road they start on.
struct ERIPathGroup {
    int32_t roadIndexStart = 0;
    std::vector<std::tuple<int32_t, float, ERITrackedPath>> paths;
};

}  // namespace Taviq::Kelvor
