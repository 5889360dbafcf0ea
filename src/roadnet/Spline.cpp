/*
 * Measures, samples and reshapes polylines. A SplinePosition names a segment and a local parameter
 * from 0 to 1 within it, and carries the segment count, which LineSegmentSpline checks before it
 * uses a position as an index. Distances in metres become positions first, and positions then
 * become points or directions. The walking iterators get PosOf or PosDirOf as the function that
 * samples the spline for them. The helpers read the control points of an existing spline and build
 * new points or a new spline, leaving the source as it was.
 */
#include "roadnet/Spline.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "app/common/MathUtils.h"
#include "engine/core/Maths.h"
#include "roadnet/SplineIterator.h"

namespace Taviq::Kelvor {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// A point is the same whichever way the walk goes, so the flag is ignored. It is there to give
// this function the same shape as PosDirOf.
glm::vec3 PosOf(const ISpline& spline, const SplinePosition& pos, bool) { return spline.GetPos(pos); }

PosDir PosDirOf(const ISpline& spline, const SplinePosition& pos, bool inverted) {
    PosDir value = spline.GetPosDir(pos);
    if (inverted) {
        value.dir = -value.dir;
    }
    return value;
}

/// The direction at point i: towards the next point, from the previous one at the last.
glm::vec3 DirectionAt(std::span<const glm::vec3> points, size_t i) {
    // At a corner the outgoing segment alone decides; the two directions are not averaged. A
    // single point has no direction and gets zero.
    if (i + 1 < points.size()) {
        return Engine::Maths::Normalise(points[i + 1] - points[i]);
    }
    return i > 0 ? Engine::Maths::Normalise(points[i] - points[i - 1]) : glm::vec3(0.0f);
}

// Marks the points to keep strictly between first and last; both ends must already be marked by
// the caller. It finds the point farthest from the line joining the ends and, if that is beyond
// the tolerance, keeps it and repeats on both halves. The split point always lies strictly inside
// the range, so each call gets a shorter one and the recursion ends.
void Simplify(std::span<const glm::vec3> points, size_t first, size_t last, float tolerance, std::vector<bool>& keep) {
    if (last <= first + 1) {
        return;
    }
    float worst = -1.0f;
    size_t worstIndex = first;
    for (size_t i = first + 1; i < last; ++i) {
        float distance = 0.0f;
        // When the ends coincide, as on a closed loop, there is no line to measure against, so the
        // distance to the shared end is used instead.
        if (glm::length(points[last] - points[first]) <= 1e-5f) {
            distance = glm::length(points[i] - points[first]);
        } else {
            glm::vec3 closest;
            float scalar = 0.0f;
            distance = std::sqrt(GeometryFuncs::GetDistanceSqLinePoint(points[first], points[last], points[i], closest, scalar));
        }
        if (distance > worst) {
            worst = distance;
            worstIndex = i;
        }
    }
    // A distance equal to the tolerance does not count. For (0,0,0), (5,0,1), (10,0,0) the middle
    // point is 1 m off: it stays at tolerance 0.5 and goes at 1.
    if (worst > tolerance) {
        keep[worstIndex] = true;
        Simplify(points, first, worstIndex, tolerance, keep);
        Simplify(points, worstIndex, last, tolerance, keep);
    }
}

}  // namespace

void SplineBounds::Encapsulate(const glm::vec3& point) {
    // Both corners are worked out before centre or extents change, since Min() and Max() read
    // those fields. A box of zero size at the origin that takes in (4,0,0) gets centre (2,0,0) and
    // extents (2,0,0).
    glm::vec3 low = glm::min(Min(), point);
    glm::vec3 high = glm::max(Max(), point);
    center = (low + high) * 0.5f;
    extents = (high - low) * 0.5f;
}

float SplineBounds::SqrDistance(const glm::vec3& point) const {
    // How far the point sticks out on each axis, 0 where it lies within the box. With centre 0 and
    // extents 1, the point (4,5,0) gives (3,4,0) and so 25.
    glm::vec3 outside = glm::max(glm::abs(point - center) - extents, glm::vec3(0.0f));
    return glm::dot(outside, outside);
}

SplineIterator<glm::vec3> IterableSpline::IteratorPos(std::optional<SplinePosition> start, std::optional<SplinePosition> end) const {
    return {*this, PosOf, start.value_or(Start()), end.value_or(End())};
}

SplineIterator<PosDir> IterableSpline::IteratorPosDir(std::optional<SplinePosition> start, std::optional<SplinePosition> end) const {
    return {*this, PosDirOf, start.value_or(Start()), end.value_or(End())};
}

FixedSplineIterator<glm::vec3> IterableSpline::FixedIteratorPos(float stepDistance, std::optional<SplinePosition> start,
                                                                std::optional<SplinePosition> end) const {
    return {*this, PosOf, start.value_or(Start()), end.value_or(End()), stepDistance};
}

FixedSplineIterator<PosDir> IterableSpline::FixedIteratorPosDir(float stepDistance, std::optional<SplinePosition> start,
                                                                std::optional<SplinePosition> end) const {
    return {*this, PosDirOf, start.value_or(Start()), end.value_or(End()), stepDistance};
}

LineSegmentSpline::LineSegmentSpline(std::vector<glm::vec3> points) : controlPoints(std::move(points)) {
    // Start() throws on too few points, so this has to run before controlPoints[0] is read.
    length = GetDistanceBetween(Start(), End());
    // Starting from the first point keeps the origin out of the box, which the default centre
    // would otherwise bring in.
    bounds.center = controlPoints[0];
    for (size_t i = 1; i < controlPoints.size(); ++i) {
        bounds.Encapsulate(controlPoints[i]);
    }
}

LineSegmentSpline::LineSegmentSpline(std::vector<glm::vec3> points, float cachedLength, const glm::vec3& cachedBoundsCenter,
                                     const glm::vec3& cachedBoundsSize)
    : controlPoints(std::move(points)), bounds{cachedBoundsCenter, cachedBoundsSize * 0.5f}, length(cachedLength) {}

SplinePosition LineSegmentSpline::Start() const { return {SegmentCount(), 0, 0.0f}; }

// The last point is parameter 1 on the last segment, not 0 on a segment after it, so reading
// controlPoints[i + 1] stays in range at the end.
SplinePosition LineSegmentSpline::End() const { return {SegmentCount(), SegmentCount() - 1, 1.0f}; }

bool LineSegmentSpline::IsSplinePositionValid(const SplinePosition& pos) const { return pos.SegmentCount() == SegmentCount(); }

void LineSegmentSpline::CheckPosition(const SplinePosition& pos) const {
    if (!IsSplinePositionValid(pos)) {
        throw std::invalid_argument("Invalid position!");
    }
}

float LineSegmentSpline::GetSegmentLength(int segmentIndex) const {
    if (segmentIndex < 0 || segmentIndex >= SegmentCount()) {
        return 0.0f;
    }
    auto i = static_cast<size_t>(segmentIndex);
    return glm::length(controlPoints[i + 1] - controlPoints[i]);
}

float LineSegmentSpline::GetDistanceBetween(const SplinePosition& from, const SplinePosition& to) const {
    CheckPosition(from);
    CheckPosition(to);
    // Within one segment the difference already carries its sign. Past this test the indices
    // differ, so the sum below can treat the first and last segments separately.
    if (from.Index() == to.Index()) {
        return (to.LocalT() - from.LocalT()) * GetSegmentLength(from.Index());
    }
    if (to < from) {
        return -GetDistanceBetween(to, from);
    }
    // The rest of the first segment, all of those between, and the used part of the last. With
    // segments of 3, 5 and 2 m, going from the middle of the first to the middle of the last gives
    // 1.5 + 5 + 1 = 7.5 m.
    float distance = (1.0f - from.LocalT()) * GetSegmentLength(from.Index());
    for (int i = from.Index() + 1; i < to.Index(); ++i) {
        distance += GetSegmentLength(i);
    }
    return distance + to.LocalT() * GetSegmentLength(to.Index());
}

std::optional<SplinePosition> LineSegmentSpline::GetSplinePositionAtDistance(float distance) const {
    if (distance < 0.0f || distance > length) {
        return std::nullopt;
    }
    const int n = SegmentCount();
    for (int i = 0; i < n; ++i) {
        float segment = GetSegmentLength(i);
        // What remains of the distance is compared with each segment in turn. With segments of 3
        // and 5 m, 4 m leaves 1 m for the second, so 0.2 there. Exactly 3 m stays on the first
        // segment at parameter 1.
        if (distance <= segment) {
            return SplinePosition::FromCalculatedLocalT(n, i, segment > 0.0f ? distance / segment : 0.0f);
        }
        distance -= segment;
    }
    return std::nullopt;
}

glm::vec3 LineSegmentSpline::GetPos(const SplinePosition& pos) const {
    CheckPosition(pos);
    auto i = static_cast<size_t>(pos.Index());
    return controlPoints[i] + (controlPoints[i + 1] - controlPoints[i]) * pos.LocalT();
}

PosDir LineSegmentSpline::GetPosDir(const SplinePosition& pos) const {
    CheckPosition(pos);
    auto i = static_cast<size_t>(pos.Index());
    glm::vec3 segment = controlPoints[i + 1] - controlPoints[i];
    // The direction belongs to the segment named by the position, so at a corner it depends on
    // which of the two segments the position is on.
    return {controlPoints[i] + segment * pos.LocalT(), Engine::Maths::Normalise(segment)};
}

SplinePosition LineSegmentSpline::ProjectPoint(const glm::vec3& point) const {
    // Remains the answer when no segment wins, as when all of them have zero length.
    SplinePosition best = Start();
    float bestDistance = std::numeric_limits<float>::max();
    const int n = SegmentCount();
    for (int i = 0; i < n; ++i) {
        auto k = static_cast<size_t>(i);
        glm::vec3 closest;
        float scalar = 0.0f;
        float distance = GeometryFuncs::GetDistanceSqLinePoint(controlPoints[k], controlPoints[k + 1], point, closest, scalar);
        if (distance < bestDistance) {  // a zero-length segment gives no number and never wins
            bestDistance = distance;
            best = SplinePosition::FromCalculatedLocalT(n, i, scalar);
        }
    }
    return best;
}

float LineSegmentSpline::GetSegmentLocalTAtLocalDistance(int segmentIndex, float localDistance) const {
    // GetSegmentLength answers 0 for a bad index, which would pass for an empty segment below and
    // return 1, so the index is tested here first.
    if (segmentIndex < 0 || segmentIndex >= SegmentCount()) {
        throw std::invalid_argument("Invalid segment index");
    }
    float segment = GetSegmentLength(segmentIndex);
    if (segment <= 0.0f) {
        return 1.0f;
    }
    // On a 5 m segment, 2 m gives 0.4 and 7 m is held at 1.
    return Engine::Maths::Clamp01(localDistance / segment);
}

std::vector<glm::vec3> SplineHelper::OffsetSplineInXAxis(std::span<const glm::vec3> points, float offset) {
    std::vector<glm::vec3> result(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // The side vector is level because it is perpendicular to kUp. A direction of (0,0,1)
        // gives (-1,0,0), so an offset of 2 lowers x by 2.
        glm::vec3 side = Engine::Maths::Normalise(glm::cross(DirectionAt(points, i), kUp));
        result[i] = points[i] + side * offset;
    }
    return result;
}

std::vector<glm::vec3> SplineHelper::OffsetSplineInYAxis(std::span<const glm::vec3> points, float offset) {
    std::vector<glm::vec3> result(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        glm::vec3 d = DirectionAt(points, i);
        glm::vec3 side = Engine::Maths::Normalise(glm::cross(d, kUp));
        // The second cross product tilts with the slope, so the shift is square to the segment and
        // not simply vertical. For (0,0,1) the side is (-1,0,0) and the normal (0,-1,0).
        glm::vec3 normal = Engine::Maths::Normalise(glm::cross(d, side));
        result[i] = points[i] + normal * offset;
    }
    return result;
}

std::shared_ptr<const LineSegmentSpline> SplineHelper::OffsetInXAxis(const ISpline& spline, float offset) {
    return std::make_shared<const LineSegmentSpline>(OffsetSplineInXAxis(spline.ControlPoints(), offset));
}

std::shared_ptr<const LineSegmentSpline> SplineHelper::OffsetInYAxis(const ISpline& spline, float offset) {
    return std::make_shared<const LineSegmentSpline>(OffsetSplineInYAxis(spline.ControlPoints(), offset));
}

std::shared_ptr<const LineSegmentSpline> SplineHelper::GetSubSpline(const ISpline& spline, float from, float to) {
    auto a = spline.GetSplinePositionAtDistance(from);
    auto b = spline.GetSplinePositionAtDistance(to);
    if (!a || !b) {
        throw std::invalid_argument("input distance not valid!");
    }
    auto points = spline.ControlPoints();
    std::vector<glm::vec3> result{spline.GetPos(*a)};
    // Adds the control points between the two cuts. With points at 0, 3 and 8 m, the piece from 1
    // to 5 m has points at 1, 3 and 5 m.
    for (int i = a->Index() + 1; i <= b->Index(); ++i) {
        result.push_back(points[static_cast<size_t>(i)]);
    }
    result.push_back(spline.GetPos(*b));
    return std::make_shared<const LineSegmentSpline>(std::move(result));
}

glm::vec3 SplineHelper::GetPositionFromDistance(const ISpline& spline, float distance) {
    auto pos = spline.GetSplinePositionAtDistance(distance);
    if (!pos) {
        throw std::invalid_argument("Invalid position!");
    }
    return spline.GetPos(*pos);
}

std::shared_ptr<const LineSegmentSpline> SplineHelper::SimplifySpline(const ISpline& spline, float tolerance) {
    auto points = spline.ControlPoints();
    std::vector<bool> keep(points.size(), false);
    // Simplify never marks the ends of its range, so they are marked here; the result then begins
    // and ends where the source does.
    keep.front() = true;
    keep.back() = true;
    Simplify(points, 0, points.size() - 1, tolerance, keep);
    std::vector<glm::vec3> kept;
    for (size_t i = 0; i < points.size(); ++i) {
        if (keep[i]) {
            kept.push_back(points[i]);
        }
    }
    // This constructor measures the remaining points afresh, so length and box describe the
    // simplified line, not the source.
    return std::make_shared<const LineSegmentSpline>(std::move(kept));
}

}  // namespace Taviq::Kelvor
