#pragma once

#include <memory>
#include <span>

#include "roadnet/Spline.h"

namespace Taviq::Kelvor {

/// Builds the line a bus follows to change lane: along the first lane, across on a smooth curve, then along the
/// second lane to its end. Every call makes new splines and keeps nothing.
class SplineMergeHelper {
public:
    /// A piece of a spline, from `localSegmentStart` to `localSegmentEnd` (not before the start).
    struct SubSpline {
        std::shared_ptr<const LineSegmentSpline> spline;
        SplinePosition localSegmentStart;
        SplinePosition localSegmentEnd;
    };

    /// Crosses from `fromMergeStart` on `from` to `toMergeEnd` on `to`; `mergeTightness` scales the curve's handles.
    [[nodiscard]] static std::shared_ptr<const LineSegmentSpline> MergeSplines(const std::shared_ptr<const LineSegmentSpline>& from,
                                                                               const std::shared_ptr<const LineSegmentSpline>& to,
                                                                               const SplinePosition& fromMergeStart,
                                                                               const SplinePosition& toMergeEnd, float mergeTightness);
    /// The crossing centred at a position of `from`, reaching `mergeDistance` metres back along `from` and forward
    /// along `to`. Empty when a position cannot be found.
    [[nodiscard]] static std::shared_ptr<const LineSegmentSpline> MergeSplines(const std::shared_ptr<const LineSegmentSpline>& from,
                                                                               const std::shared_ptr<const LineSegmentSpline>& to,
                                                                               const SplinePosition& fromMergeCenterPos,
                                                                               float mergeDistance, float mergeTightness);
    /// The same with the centre given as metres along `from`; empty when that lies outside it.
    [[nodiscard]] static std::shared_ptr<const LineSegmentSpline> MergeSplines(const std::shared_ptr<const LineSegmentSpline>& from,
                                                                               const std::shared_ptr<const LineSegmentSpline>& to,
                                                                               float fromMergeCenterDist, float mergeDistance,
                                                                               float mergeTightness);
    /// One polyline through the pieces in order; points closer than 1 cm at the joints merge into their midpoint.
    [[nodiscard]] static std::shared_ptr<const LineSegmentSpline> CreateCombinedLineSegmentSpline(std::span<const SubSpline> pieces);
};

}  // namespace Taviq::Kelvor
