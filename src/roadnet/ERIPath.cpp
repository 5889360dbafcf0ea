/*
 * Turns routes over road lanes and junction lanes into splines that can be measured and followed.
 * Each segment looks up its lane in the network and stores the driven part as a start and end
 * position with a length; a lane that can't be used leaves the segment without a spline. A path
 * strings segments together and converts between its own positions, which are a segment index plus
 * a local 0 to 1 value, and positions on a segment's spline. Point projection, pose lookup and
 * road parameters all go through those two conversions, and the tracked path adds the length still
 * to drive.
 */
#include "roadnet/ERIPath.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/SplineMergeHelper.h"

namespace Taviq::Kelvor {

namespace {

// Serves both as the distance of a segment without a spline and as the sort key that ends the
// search in ProjectPoint, so the two uses must keep the same value.
constexpr float kFar = std::numeric_limits<float>::max();

/// Where the lane changes on a road: centred on the middle of the lane it starts in, 10 m each way.
constexpr float kMergeDistance = 10.0f;  ///< m
constexpr float kMergeTightness = 0.5f;

// Null for a missing lane and for an excluded one. HasRoadLane has to come first, because
// GetRoadLane throws for a lane that does not exist.
std::shared_ptr<const LineSegmentSpline> LaneSpline(const ERINetwork& network, const ERIRoadLaneReference& lane) {
    if (!network.HasRoadLane(lane)) {
        return nullptr;
    }
    const ERIRoadLaneData* data = network.GetRoadLane(lane, false);
    return data != nullptr ? data->spline : nullptr;
}

// Null for a reference that does not fit the network, where GetConnector or GetConnectorLane would
// throw. Slot indices need no check of their own: LaneCount gives 0 for a missing cell, so no lane
// index passes.
std::shared_ptr<const LineSegmentSpline> JunctionSpline(const ERINetwork& network, const ERIConnectorLaneReference& lane) {
    if (lane.connectorId < 0 || static_cast<size_t>(lane.connectorId) >= network.connectors.size() || lane.laneIndex < 0) {
        return nullptr;
    }
    const ERIConnectorData& connector = network.GetConnector(lane.connectorId);
    if (lane.laneIndex >= connector.LaneCount(lane.fromRoadIndex, lane.toRoadIndex)) {
        return nullptr;
    }
    return network.GetConnectorLane(lane).spline;
}

// Without a spline, the distance stays at kFar and both optionals stay empty.
struct SegmentDistance {
    float distanceSq = kFar;
    std::optional<ERIPathPosition> pos;
    std::optional<glm::vec3> dir;
};

}  // namespace

ERIPathSegment::ERIPathSegment(const ERINetwork& network, const ERIRoadLaneReference& roadLaneRef, int32_t laneIndexStart, float startLaneT,
                               float endLaneT)
    : network(&network), roadLaneRefEnd(roadLaneRef), roadLaneIndexStart(laneIndexStart), laneSpline(LaneSpline(network, roadLaneRef)) {
    // Returning here leaves the segment without positions; SetTs would throw instead.
    if (!laneSpline) {
        return;
    }
    if (laneIndexStart != roadLaneRef.laneIndex) {
        // A lane change covers the whole road, whatever parameters were asked for.
        auto from = LaneSpline(network, {roadLaneRef.roadId, roadLaneRef.side, laneIndexStart});
        // The starting lane may be missing or excluded even though the final lane is usable; no
        // merged spline is made then.
        if (from) {
            overrideSpline = SplineMergeHelper::MergeSplines(from, laneSpline, from->Length() * 0.5f, kMergeDistance, kMergeTightness);
        }
        startLaneT = 0.0f;
        endLaneT = 1.0f;
    }
    SetTs(startLaneT, endLaneT);
}

ERIPathSegment::ERIPathSegment(const ERINetwork& network, const ERIConnectorLaneReference& connectorLaneRef, float startLaneT,
                               float endLaneT)
    : network(&network), connectorLaneRef(connectorLaneRef), laneSpline(JunctionSpline(network, connectorLaneRef)) {
    if (laneSpline) {
        SetTs(startLaneT, endLaneT);
    }
}

void ERIPathSegment::SetTs(float startLaneT, float endLaneT) {
    const auto& spline = Spline();
    if (!spline) {
        throw std::logic_error("Cannot set ERIPathSegment Ts when its Spline is null!");
    }
    // Written as a negated range test so that NaN is rejected too. Both parameters are checked
    // before anything is assigned, so a throw leaves the earlier start, end and length in place.
    if (!(startLaneT >= 0.0f && startLaneT <= 1.0f)) {
        throw std::invalid_argument("Cannot set ERIPathSegment StartLaneT to a value outside of the 0-1 range!");
    }
    if (!(endLaneT >= 0.0f && endLaneT <= 1.0f)) {
        throw std::invalid_argument("Cannot set ERIPathSegment EndLaneT to a value outside of the 0-1 range!");
    }
    start = SplinePosition::FromSplineParameter(spline->SegmentCount(), startLaneT);
    end = SplinePosition::FromSplineParameter(spline->SegmentCount(), endLaneT);
    cachedLength = spline->GetDistanceBetween(*start, *end);
}

void ERIPath::SetSegments(std::vector<ERIPathSegment> newSegments) {
    segments = std::move(newSegments);
    UpdateTotalLength();
}

// Sums from scratch, so it has to run after each change to the segments or their lengths.
void ERIPath::UpdateTotalLength() {
    totalLength = 0.0f;
    for (const auto& segment : segments) {
        totalLength += segment.Length();
    }
}

// Finds the spline position for a path position. If the indexed segment has no spline, or the
// index is past the end, the next segment with one is taken at its start, and failing that the
// nearest earlier one at its end. Empty only if no segment from there on or before it has a
// spline.
std::optional<std::pair<int, SplinePosition>> ERIPath::ToSegmentPosition(const ERIPathPosition& pos) const {
    const int count = static_cast<int>(segments.size());
    int s = pos.Index();
    float local = pos.LocalT();
    if (s >= count || !segments[static_cast<size_t>(s)].Spline()) {
        int found = -1;
        for (int i = s; i < count; ++i) {
            if (segments[static_cast<size_t>(i)].Spline()) {
                found = i;
                local = 0.0f;
                break;
            }
        }
        for (int i = std::min(s, count) - 1; found < 0 && i >= 0; --i) {
            if (segments[static_cast<size_t>(i)].Spline()) {
                found = i;
                local = 1.0f;
            }
        }
        if (found < 0) {
            return std::nullopt;
        }
        s = found;
    }
    const ERIPathSegment& segment = segments[static_cast<size_t>(s)];
    // Local values cover only the driven part: with a segment from 0.2 to 0.6, local 0.5 gives
    // lane parameter 0.4. The clamp keeps rounding from leaving 0 to 1.
    float t = std::clamp(segment.StartLaneT() + (segment.EndLaneT() - segment.StartLaneT()) * local, 0.0f, 1.0f);
    return std::pair{s, SplinePosition::FromSplineParameter(segment.Spline()->SegmentCount(), t)};
}

// The inverse of the mapping in ToSegmentPosition; the segment must have a spline. On a segment
// from 0.2 to 0.6, lane parameter 0.5 becomes local 0.75.
ERIPathPosition ERIPath::ToPathPosition(int s, const SplinePosition& splinePos) const {
    const ERIPathSegment& segment = segments[static_cast<size_t>(s)];
    SplinePosition clamped = splinePos.Clamped(*segment.Start(), *segment.End());
    float startT = segment.StartLaneT();
    float endT = segment.EndLaneT();
    // A segment of almost no extent would otherwise divide by nearly zero.
    float local = std::abs(endT - startT) < 1e-4f ? endT : (clamped.ToSplineParameter() - startT) / (endT - startT);
    return ERIPathPosition::FromCalculatedLocalT(static_cast<int>(segments.size()), s, local);
}

std::optional<ERIPathPosition> ERIPath::ProjectPoint(const glm::vec3& p, const glm::vec3& d,
                                                     std::optional<ERIPathPosition> previousClosest) const {
    auto measure = [&](int s) {
        SegmentDistance result;
        const ERIPathSegment& segment = segments[static_cast<size_t>(s)];
        const auto& spline = segment.Spline();
        if (!spline) {
            return result;
        }
        // The projection looks at the whole spline, so it is clamped to the part this path drives.
        SplinePosition projected = spline->ProjectPoint(p).Clamped(*segment.Start(), *segment.End());
        PosDir at = spline->GetPosDir(projected);
        glm::vec3 offset = p - at.pos;
        result.distanceSq = glm::dot(offset, offset);
        result.pos = ToPathPosition(s, projected);
        result.dir = at.dir;
        return result;
    };
    // Exactly sideways counts as facing; a result without a direction does not.
    auto faces = [&](const SegmentDistance& r) { return r.dir && glm::dot(d, *r.dir) >= 0.0f; };

    const int count = static_cast<int>(segments.size());
    SegmentDistance best;
    int bestSegment = -1;
    // Measuring the earlier segment first gives a bound that can end the search early, and it
    // keeps its place on a tie. A different segment count means the position belongs to another
    // layout, so its index is not used.
    if (previousClosest && previousClosest->SegmentCount() == count) {
        bestSegment = previousClosest->Index();
        best = measure(bestSegment);
    }
    bool bestFaces = faces(best);

    // Kept per thread to reuse its memory between calls; assign resets every entry, so nothing
    // carries over.
    thread_local std::vector<float> keys;
    keys.assign(static_cast<size_t>(count), kFar);
    for (int s = 0; s < count; ++s) {
        if (const auto& spline = segments[static_cast<size_t>(s)].Spline()) {
            keys[static_cast<size_t>(s)] = spline->Bounds().SqrDistance(p);
        }
    }
    float key = 0.0f;
    int s = -1;
    while (PathfindingHelper::FindSmallestIndex(keys, key, s)) {
        // The box distance is never more than the distance to the spline inside it. With a best of
        // 4 and a next key of 9, no remaining segment can be closer. A key of kFar means only
        // segments without splines are left.
        if (key == kFar || key > best.distanceSq) {
            break;
        }
        if (s == bestSegment) {
            continue;  // measured already
        }
        SegmentDistance candidate = measure(s);
        bool candidateFaces = faces(candidate);
        // A closer segment is refused only if it runs against d while the current best does not.
        if (candidate.distanceSq < best.distanceSq && (candidateFaces || !bestFaces)) {
            best = candidate;
            bestSegment = s;
            bestFaces = candidateFaces;
        }
    }
    return best.pos;
}

PosDir ERIPath::GetPosDir(const ERIPathPosition& pos) const {
    auto at = ToSegmentPosition(pos);
    if (!at) {
        throw std::invalid_argument("ERIPathPosition does not describe a valid position on this path - Maybe it has no splines?");
    }
    return segments[static_cast<size_t>(at->first)].Spline()->GetPosDir(at->second);
}

std::optional<std::pair<int32_t, float>> ERIPath::GetRoadT(const ERIPathPosition& pos) const {
    auto at = ToSegmentPosition(pos);
    if (!at) {
        throw std::invalid_argument("ERIPathPosition does not describe a valid position on this path - Maybe it has no splines?");
    }
    const auto& lane = segments[static_cast<size_t>(at->first)].RoadLaneRefEnd();
    if (!lane) {
        return std::nullopt;
    }
    float t = at->second.ToSplineParameter();
    // Left lanes run against the road's direction, so lane parameter 0.25 there is road parameter
    // 0.75. Junction segments have no road lane and give an empty result above.
    return std::pair{lane->roadId, lane->side == ERIRoadSide::Left ? 1.0f - t : t};
}

// The count is read from the member because the parameter has already been moved from; this needs
// path to be declared before position.
ERITrackedPath::ERITrackedPath(ERIPath path) : path(std::move(path)), position(static_cast<int>(this->path.Segments().size()), 0, 0.0f) {
    UpdateRemainingLength();
}

// Adds the rest of the current segment to the full length of those after it: 12 m left, then 30 m
// and 20 m, gives 62 m. Must run again whenever position changes.
void ERITrackedPath::UpdateRemainingLength() {
    const auto& segments = path.Segments();
    const auto s = static_cast<size_t>(position.Index());
    float remaining = 0.0f;
    if (s < segments.size()) {
        const ERIPathSegment& segment = segments[s];
        if (const auto& spline = segment.Spline()) {
            float t = std::clamp(segment.StartLaneT() + (segment.EndLaneT() - segment.StartLaneT()) * position.LocalT(), 0.0f, 1.0f);
            remaining = spline->GetDistanceBetween(SplinePosition::FromSplineParameter(spline->SegmentCount(), t), *segment.End());
        }
        for (size_t i = s + 1; i < segments.size(); ++i) {
            remaining += segments[i].Length();
        }
    }
    cachedRemainingLength = remaining;
}

}  // namespace Taviq::Kelvor
