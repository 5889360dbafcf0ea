#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "roadnet/SplinePosition.h"

namespace Taviq::Kelvor {

template <class T>
class SplineIterator;
template <class T>
class FixedSplineIterator;

/// An axis-aligned box, as a centre and half sizes.
struct SplineBounds {
    glm::vec3 center{0.0f};   ///< m
    glm::vec3 extents{0.0f};  ///< m, half the size

    [[nodiscard]] glm::vec3 Min() const { return center - extents; }
    [[nodiscard]] glm::vec3 Max() const { return center + extents; }
    [[nodiscard]] glm::vec3 Size() const { return extents * 2.0f; }
    /// Grows to hold `point`.
    void Encapsulate(const glm::vec3& point);
    /// 0 inside the box.
    [[nodiscard]] float SqrDistance(const glm::vec3& point) const;
};

/// A point on a spline and the unit direction of the segment there (zero on a segment shorter than 1e-5 m).
struct PosDir {
    glm::vec3 pos{0.0f};
    glm::vec3 dir{0.0f};
};

/// A line through the city: lanes, road centre lines, junction lanes and sidewalks are all splines. Operations on a
/// position of another spline (another segment count) throw `std::invalid_argument` "Invalid position!".
class ISpline {
public:
    virtual ~ISpline() = default;

    [[nodiscard]] virtual std::span<const glm::vec3> ControlPoints() const = 0;
    [[nodiscard]] virtual int SegmentCount() const = 0;
    [[nodiscard]] virtual const SplineBounds& Bounds() const = 0;
    [[nodiscard]] virtual float Length() const = 0;  ///< m
    [[nodiscard]] virtual SplinePosition Start() const = 0;
    [[nodiscard]] virtual SplinePosition End() const = 0;
    [[nodiscard]] virtual bool IsSplinePositionValid(const SplinePosition& pos) const = 0;
    /// Metres along the spline, negative when `to` lies before `from`.
    [[nodiscard]] virtual float GetDistanceBetween(const SplinePosition& from, const SplinePosition& to) const = 0;
    /// Empty for a distance below 0 or beyond the length.
    [[nodiscard]] virtual std::optional<SplinePosition> GetSplinePositionAtDistance(float distance) const = 0;
    [[nodiscard]] virtual glm::vec3 GetPos(const SplinePosition& pos) const = 0;
    [[nodiscard]] virtual PosDir GetPosDir(const SplinePosition& pos) const = 0;
    /// The nearest position to `point`; ties keep the earlier segment.
    [[nodiscard]] virtual SplinePosition ProjectPoint(const glm::vec3& point) const = 0;
    /// m; 0 for an index outside the spline.
    [[nodiscard]] virtual float GetSegmentLength(int segmentIndex) const = 0;
    /// The local parameter `localDistance` metres into the segment, clamped to 0 to 1; 1 on an empty segment.
    [[nodiscard]] virtual float GetSegmentLocalTAtLocalDistance(int segmentIndex, float localDistance) const = 0;
};

/// A spline that can be walked by distance (see SplineIterator.h). The iterators keep a pointer to the spline, which
/// must outlive them.
class IterableSpline : public ISpline {
public:
    /// Points from `start` (the spline's start when empty) to `end` (its end); backwards when end lies before start.
    [[nodiscard]] SplineIterator<glm::vec3> IteratorPos(std::optional<SplinePosition> start = {},
                                                        std::optional<SplinePosition> end = {}) const;
    /// Points and directions; the direction points the way the walk goes.
    [[nodiscard]] SplineIterator<PosDir> IteratorPosDir(std::optional<SplinePosition> start = {},
                                                        std::optional<SplinePosition> end = {}) const;
    /// The same, stepping `stepDistance` metres (above 0) at a time, as a sequence.
    [[nodiscard]] FixedSplineIterator<glm::vec3> FixedIteratorPos(float stepDistance, std::optional<SplinePosition> start = {},
                                                                  std::optional<SplinePosition> end = {}) const;
    [[nodiscard]] FixedSplineIterator<PosDir> FixedIteratorPosDir(float stepDistance, std::optional<SplinePosition> start = {},
                                                                  std::optional<SplinePosition> end = {}) const;
};

/// A polyline: control points joined by straight segments. Never changes after construction.
class LineSegmentSpline final : public IterableSpline {
public:
    /// Measures the points. Fewer than two throw `std::invalid_argument` (no start can be formed).
    explicit LineSegmentSpline(std::vector<glm::vec3> points);
    /// Takes length and box as given, computing and testing nothing: the road network file stores them.
    LineSegmentSpline(std::vector<glm::vec3> points, float cachedLength, const glm::vec3& cachedBoundsCenter,
                      const glm::vec3& cachedBoundsSize);

    [[nodiscard]] std::span<const glm::vec3> ControlPoints() const override { return controlPoints; }
    [[nodiscard]] const std::vector<glm::vec3>& Points() const { return controlPoints; }
    [[nodiscard]] int SegmentCount() const override { return static_cast<int>(controlPoints.size()) - 1; }
    [[nodiscard]] const SplineBounds& Bounds() const override { return bounds; }
    [[nodiscard]] float Length() const override { return length; }
    [[nodiscard]] SplinePosition Start() const override;
    [[nodiscard]] SplinePosition End() const override;
    [[nodiscard]] bool IsSplinePositionValid(const SplinePosition& pos) const override;
    [[nodiscard]] float GetDistanceBetween(const SplinePosition& from, const SplinePosition& to) const override;
    [[nodiscard]] std::optional<SplinePosition> GetSplinePositionAtDistance(float distance) const override;
    [[nodiscard]] glm::vec3 GetPos(const SplinePosition& pos) const override;
    [[nodiscard]] PosDir GetPosDir(const SplinePosition& pos) const override;
    [[nodiscard]] SplinePosition ProjectPoint(const glm::vec3& point) const override;
    [[nodiscard]] float GetSegmentLength(int segmentIndex) const override;
    [[nodiscard]] float GetSegmentLocalTAtLocalDistance(int segmentIndex, float localDistance) const override;

private:
    void CheckPosition(const SplinePosition& pos) const;

    std::vector<glm::vec3> controlPoints;
    SplineBounds bounds;
    float length = 0.0f;  ///< m
};

/// Making new splines out of old ones.
namespace SplineHelper {

/// Every point moved sideways: a positive offset moves it to the left of the direction of travel.
[[nodiscard]] std::vector<glm::vec3> OffsetSplineInXAxis(std::span<const glm::vec3> points, float offset);
/// Every point moved along the segment normal: for a level segment a positive offset moves it down.
[[nodiscard]] std::vector<glm::vec3> OffsetSplineInYAxis(std::span<const glm::vec3> points, float offset);
[[nodiscard]] std::shared_ptr<const LineSegmentSpline> OffsetInXAxis(const ISpline& spline, float offset);
[[nodiscard]] std::shared_ptr<const LineSegmentSpline> OffsetInYAxis(const ISpline& spline, float offset);
/// The piece between two distances (m); a distance outside the spline throws `std::invalid_argument`.
[[nodiscard]] std::shared_ptr<const LineSegmentSpline> GetSubSpline(const ISpline& spline, float from, float to);
/// A distance outside the spline throws `std::invalid_argument` "Invalid position!".
[[nodiscard]] glm::vec3 GetPositionFromDistance(const ISpline& spline, float distance);
/// Fewer points, none of the dropped ones farther than `tolerance` metres from the result.
[[nodiscard]] std::shared_ptr<const LineSegmentSpline> SimplifySpline(const ISpline& spline, float tolerance);

}  // namespace SplineHelper

}  // namespace Taviq::Kelvor
