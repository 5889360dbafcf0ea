/*
 * Joins two polylines into one with a cubic Bezier crossing between them. The two overloads that
 * take a merge centre turn it into a start on the first spline and an end on the second, then hand
 * both to the overload that takes positions. That one samples the curve into a spline of its own
 * and passes three pieces, the head of the first spline, the crossing and the tail of the second,
 * to the combining step, which gathers their points into one list.
 */
#include "roadnet/SplineMergeHelper.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Maths.h"

namespace Taviq::Kelvor {

namespace {

// Compares squared lengths, so 1e-4 stands for 1 cm. Only the last point is looked at, and it
// moves when a near one arrives: (0, 0, 0) followed by (0.008, 0, 0) leaves the single point
// (0.004, 0, 0).
void AddPoint(std::vector<glm::vec3>& points, const glm::vec3& point) {
    if (!points.empty()) {
        glm::vec3 offset = point - points.back();
        if (glm::dot(offset, offset) < 1e-4f) {
            points.back() = (points.back() + point) * 0.5f;
            return;
        }
    }
    points.push_back(point);
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

// De Casteljau's construction: three rounds of interpolation give the cubic's point, which is `a`
// at t = 0 and `b` at t = 1.
glm::vec3 Bezier(const glm::vec3& a, const glm::vec3& c1, const glm::vec3& c2, const glm::vec3& b, float t) {
    glm::vec3 p01 = Lerp(a, c1, t);
    glm::vec3 p12 = Lerp(c1, c2, t);
    glm::vec3 p23 = Lerp(c2, b, t);
    return Lerp(Lerp(p01, p12, t), Lerp(p12, p23, t), t);
}

/// The end of the crossing on `to`: beside the centre, `mergeDistance` metres on.
std::optional<SplinePosition> MergeEnd(const LineSegmentSpline& from, const LineSegmentSpline& to, const SplinePosition& centre,
                                       float mergeDistance) {
    // The two splines need not run at equal distances, so the centre is projected onto `to` and
    // measured afresh there. With the projection at 30 m, a merge distance of 20 m and a spline of
    // 45 m, the sum of 50 is held at 45.
    SplinePosition beside = to.ProjectPoint(from.GetPos(centre));
    float d2 = std::clamp(to.GetDistanceBetween(to.Start(), beside) + mergeDistance, 0.0f, to.Length());
    return to.GetSplinePositionAtDistance(d2);
}

}  // namespace

std::shared_ptr<const LineSegmentSpline> SplineMergeHelper::MergeSplines(const std::shared_ptr<const LineSegmentSpline>& from,
                                                                         const std::shared_ptr<const LineSegmentSpline>& to,
                                                                         const SplinePosition& fromMergeStart,
                                                                         const SplinePosition& toMergeEnd, float mergeTightness) {
    PosDir a = from->GetPosDir(fromMergeStart);
    PosDir b = to->GetPosDir(toMergeEnd);
    float straight = glm::length(a.pos - b.pos);
    // One inner sample for each full 3 m between the ends, and at least one: 10 m gives 3, 2 m
    // gives 1.
    int inner = static_cast<int>(std::floor(std::max(straight / 3.0f, 1.0f)));
    glm::vec3 u = Engine::Maths::Normalise(b.pos - a.pos);
    glm::vec3 da = Engine::Maths::Normalise(a.dir);
    glm::vec3 db = Engine::Maths::Normalise(b.dir);
    // Each handle is as long as the straight line's extent along its lane: 20 m at 60 degrees to
    // the lane gives 10 m before the tightness. The absolute value keeps the handle from flipping
    // when the line runs against the lane.
    float ka = straight * std::abs(glm::dot(u, da));
    float kb = straight * std::abs(glm::dot(u, db));
    glm::vec3 c1 = a.pos + da * ka * mergeTightness;
    // Laid backwards from the end, so that the curve arrives heading along `db`.
    glm::vec3 c2 = b.pos - db * kb * mergeTightness;

    std::vector<glm::vec3> crossing{a.pos};
    // The ends are pushed as they are, outside the loop. With 3 inner samples t takes 0.25, 0.5
    // and 0.75.
    for (int i = 1; i <= inner; ++i) {
        crossing.push_back(Bezier(a.pos, c1, c2, b.pos, static_cast<float>(i) / static_cast<float>(inner + 1)));
    }
    crossing.push_back(b.pos);
    auto x = std::make_shared<const LineSegmentSpline>(std::move(crossing));

    const SubSpline pieces[] = {{from, from->Start(), fromMergeStart}, {x, x->Start(), x->End()}, {to, toMergeEnd, to->End()}};
    return CreateCombinedLineSegmentSpline(pieces);
}

std::shared_ptr<const LineSegmentSpline> SplineMergeHelper::MergeSplines(const std::shared_ptr<const LineSegmentSpline>& from,
                                                                         const std::shared_ptr<const LineSegmentSpline>& to,
                                                                         const SplinePosition& fromMergeCenterPos, float mergeDistance,
                                                                         float mergeTightness) {
    // A centre nearer the start than `mergeDistance` begins the crossing at the start: 12 m less
    // 20 m is held at 0.
    float d1 = std::clamp(from->GetDistanceBetween(from->Start(), fromMergeCenterPos) - mergeDistance, 0.0f, from->Length());
    auto start = from->GetSplinePositionAtDistance(d1);
    if (!start) {
        return nullptr;
    }
    auto end = MergeEnd(*from, *to, fromMergeCenterPos, mergeDistance);
    if (!end) {
        return nullptr;
    }
    return MergeSplines(from, to, *start, *end, mergeTightness);
}

std::shared_ptr<const LineSegmentSpline> SplineMergeHelper::MergeSplines(const std::shared_ptr<const LineSegmentSpline>& from,
                                                                         const std::shared_ptr<const LineSegmentSpline>& to,
                                                                         float fromMergeCenterDist, float mergeDistance,
                                                                         float mergeTightness) {
    // The centre is looked up unclamped, unlike the start below, so that a distance off the spline
    // yields null instead of a shifted crossing.
    auto centre = from->GetSplinePositionAtDistance(fromMergeCenterDist);
    if (!centre) {
        return nullptr;
    }
    float d1 = std::clamp(fromMergeCenterDist - mergeDistance, 0.0f, from->Length());
    auto start = from->GetSplinePositionAtDistance(d1);
    if (!start) {
        return nullptr;
    }
    auto end = MergeEnd(*from, *to, *centre, mergeDistance);
    if (!end) {
        return nullptr;
    }
    return MergeSplines(from, to, *start, *end, mergeTightness);
}

std::shared_ptr<const LineSegmentSpline> SplineMergeHelper::CreateCombinedLineSegmentSpline(std::span<const SubSpline> pieces) {
    std::vector<glm::vec3> points;
    for (const SubSpline& piece : pieces) {
        auto controls = piece.spline->ControlPoints();
        AddPoint(points, piece.spline->GetPos(piece.localSegmentStart));
        // Control point i opens segment i, so the loop takes only the joints passed on the way,
        // and `GetPos` supplies the exact ends. From (5, 1, 0.5) to (5, 3, 0.25) it adds controls
        // 2 and 3; within one segment it adds none.
        for (int i = piece.localSegmentStart.Index() + 1; i <= piece.localSegmentEnd.Index(); ++i) {
            AddPoint(points, controls[static_cast<size_t>(i)]);
        }
        AddPoint(points, piece.spline->GetPos(piece.localSegmentEnd));
    }
    return std::make_shared<const LineSegmentSpline>(std::move(points));
}

}  // namespace Taviq::Kelvor
