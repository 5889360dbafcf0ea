/*
 * Answers questions about the road network: which lane a reference means, where a point on it
 * lies, and which way a turn through a junction goes. The network is loaded on first use and kept
 * for the whole process, and splines are converted to and from the plain fields of a descriptor. A
 * junction's lanes lie in a flat matrix with a row for each slot traffic comes from and a column
 * for each slot it goes to. Some lookups throw on a bad reference, while others report it with
 * null, false, zero or an empty optional.
 */
#include "roadnet/ERINetwork.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/geometric.hpp>

#include "app/common/EnumHelper.h"
#include "app/common/MathUtils.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"
#include "engine/text/Json.h"
#include "roadnet/ERISerialization.h"

namespace Taviq::Kelvor {

namespace {

// At most one of the two is set: a failure is recorded only when loading threw, and setting a
// network clears it.
struct KeptNetwork {
    std::shared_ptr<ERINetwork> network;
    std::optional<std::string> failure;  ///< why the file could not be read, so that it is read and reported once
};

Engine::Global<KeptNetwork> kept;

// Reached for a value that is neither Left nor Right. As it never returns, the functions that end
// with it need no return value there.
[[noreturn]] void InvalidSide(ERIRoadSide side) { throw std::invalid_argument("Invalid ERIRoadSide: " + ToString(side)); }

}  // namespace

std::string ToString(ERIRoadSide side) {
    std::string_view name;
    if (EnumHelper::TryEncodeString(side, name)) {
        return std::string(name);
    }
    // A value without a name is written as its number, so that an error message can still show it.
    return std::to_string(static_cast<int32_t>(side));
}

std::string ERIRoadLaneReference::ToString() const { return fmt::format("({}, {}, {})", roadId, Kelvor::ToString(side), laneIndex); }

std::string ERIConnectorLaneReference::ToString() const {
    return fmt::format("({}, {}, {}, {})", connectorId, fromRoadIndex, toRoadIndex, laneIndex);
}

// Only line segments can be rebuilt. Any other type gives null, which the caller has to check for.
std::shared_ptr<const LineSegmentSpline> SplineDescriptor::CreateSpline() const {
    if (splineType != SplineType::LineSegment) {
        return nullptr;
    }
    return std::make_shared<const LineSegmentSpline>(controlPoints, cachedLength, cachedBoundsCenter, cachedBoundsSize);
}

// The reverse of CreateSpline: it stores the points together with the length and bounds that
// CreateSpline hands back. Null resets the descriptor to its defaults, and a spline that is not a
// polyline throws.
void SplineDescriptor::Describe(const ISpline* spline) {
    curvature = 0.0f;
    if (spline == nullptr) {
        *this = {};
        return;
    }
    const auto* polyline = dynamic_cast<const LineSegmentSpline*>(spline);
    if (polyline == nullptr) {
        throw std::invalid_argument(fmt::format("A spline of type {} can't be described!", Engine::TypeNameOf(typeid(*spline))));
    }
    splineType = SplineType::LineSegment;
    controlPoints = polyline->Points();
    cachedLength = polyline->Length();
    cachedBoundsCenter = polyline->Bounds().center;
    cachedBoundsSize = polyline->Bounds().Size();
}

const std::vector<ERIRoadLaneData>& ERIRoadData::GetLaneDatasForSide(ERIRoadSide side) const {
    switch (side) {
        case ERIRoadSide::Left:
            return laneDatasLeft;
        case ERIRoadSide::Right:
            return laneDatasRight;
    }
    InvalidSide(side);
}

// Lanes on the left side run against the road, so they start where the road ends. With
// connectionStartId 3 and connectionEndId 7, Left gives 7 and Right gives 3;
// GetConnectionIdAtEndForSide gives the opposite.
int32_t ERIRoadData::GetConnectionIdAtStartForSide(ERIRoadSide side) const {
    switch (side) {
        case ERIRoadSide::Left:
            return connectionEndId;
        case ERIRoadSide::Right:
            return connectionStartId;
    }
    InvalidSide(side);
}

int32_t ERIRoadData::GetConnectionIdAtEndForSide(ERIRoadSide side) const {
    switch (side) {
        case ERIRoadSide::Left:
            return connectionStartId;
        case ERIRoadSide::Right:
            return connectionEndId;
    }
    InvalidSide(side);
}

const std::vector<ERIConnectorLaneData>& ERIConnectorData::Cell(int from, int to) const {
    int n = RoadCount();
    // The index check by at() would not be enough, since a column that is too large lands in the
    // next row: with 4 roads, from 0 to 5 would read entry 5, which belongs to from 1 to 1.
    if (from < 0 || to < 0 || from >= n || to >= n) {
        throw std::out_of_range(fmt::format("junction lanes from slot {} to slot {} of a junction of {} roads", from, to, n));
    }
    return roadConnectionMatrix.at(static_cast<size_t>(from) * n + to);
}

int ERIConnectorData::LaneCount(int from, int to) const {
    int n = RoadCount();
    // Returns 0 where Cell would throw. A negative slot makes this index meaningless, but the
    // tests below reject it before the matrix is read.
    auto cell = static_cast<size_t>(from) * n + to;
    if (from < 0 || to < 0 || from >= n || to >= n || cell >= roadConnectionMatrix.size()) {
        return 0;
    }
    return static_cast<int>(roadConnectionMatrix[cell].size());
}

// Gives the first matching slot, or -1 if the road does not meet this junction. A road that meets
// it with both ends has two slots, which only the overload with the road end can tell apart.
int ERIConnectorData::GetRoadConnectionIndexFromId(int32_t roadId) const {
    for (size_t i = 0; i < connectedRoadIds.size(); ++i) {
        if (connectedRoadIds[i] == roadId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ERIConnectorData::GetRoadConnectionIndexFromId(int32_t roadId, ERIRoadEnd end) const {
    for (size_t i = 0; i < connectedRoadIds.size() && i < connectedRoadEnds.size(); ++i) {
        if (connectedRoadIds[i] == roadId && connectedRoadEnds[i] == end) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ERIConnectorData::HasRoundaboutSegments() const { return std::ranges::find(roundaboutSegments, true) != roundaboutSegments.end(); }

bool ERIConnectorData::HasPriorityRoads() const { return std::ranges::find(priorities, true) != priorities.end(); }

// Compares squared distances and takes one root at the end. Points not marked valid are skipped,
// and without a valid one the radius is 0.
float ERIConnectorData::Radius() const {
    float farthest = 0.0f;
    for (size_t i = 0; i < connectionPoints.size() && i < connectionPointValid.size(); ++i) {
        if (connectionPointValid[i]) {
            glm::vec3 offset = connectionPoints[i] - centerPoint;
            farthest = std::max(farthest, glm::dot(offset, offset));
        }
    }
    return std::sqrt(farthest);
}

int ERIConnectorData::GetRoadClosestToTurnDirection(int fromRoadIndex, ERITurnDirection direction) const {
    const int n = RoadCount();
    switch (direction) {
        case ERITurnDirection::Right:
            // Right is the next slot and Left the one before, wrapping round: with 4 roads, Right
            // of slot 3 is 0 and Left of slot 0 is 3.
            return MathUtils::PositiveMod(fromRoadIndex + 1, n);
        case ERITurnDirection::Left:
            return MathUtils::PositiveMod(fromRoadIndex - 1, n);
        case ERITurnDirection::Straight: {
            // Straight on is half a turn from the road traffic comes from; the road whose angle is
            // nearest to that wins, and of two equally near the lower slot.
            float target = MathUtils::PositiveMod2Pi(roadAnglesFromXAxisCCW.at(static_cast<size_t>(fromRoadIndex)) + MathUtils::kPi);
            int best = -1;
            float bestDifference = std::numeric_limits<float>::max();
            for (int i = 0; i < n; ++i) {
                if (i == fromRoadIndex) {
                    continue;
                }
                float difference = std::abs(MathUtils::AngleDiff(roadAnglesFromXAxisCCW.at(static_cast<size_t>(i)), target));
                if (difference < bestDifference) {
                    bestDifference = difference;
                    best = i;
                }
            }
            // With no other road at the junction, the answer is the road itself.
            return best >= 0 ? best : MathUtils::PositiveMod(fromRoadIndex, n);
        }
    }
    throw std::invalid_argument("Invalid turn direction!");
}

float ERIConnectorData::AngleBetween(int fromRoadIndex, int toRoadIndex) const {
    return MathUtils::AngleDiff(MathUtils::PositiveMod2Pi(roadAnglesFromXAxisCCW.at(static_cast<size_t>(fromRoadIndex))),
                                MathUtils::PositiveMod2Pi(roadAnglesFromXAxisCCW.at(static_cast<size_t>(toRoadIndex))));
}

// Decides in three stages: a junction of two roads is straight however sharply it bends, then
// direction overrides apply if there are any, and only without them do the angles count.
ERITurnDirection ERIConnectorData::GetTurnDirection(int fromRoadIndex, int toRoadIndex) const {
    if (RoadCount() == 2) {
        return ERITurnDirection::Straight;
    }
    if (!directionOverrides.empty()) {
        std::optional<int32_t> fromGroup;
        std::optional<int32_t> toGroup;
        for (const auto& entry : directionOverrides) {
            if (entry.roadIndex == fromRoadIndex) {
                fromGroup = entry.directionGroupIndex;
            }
            if (entry.roadIndex == toRoadIndex) {
                toGroup = entry.directionGroupIndex;
            }
            if (fromGroup && toGroup) {
                break;
            }
        }
        // Once a junction has overrides, its angles are no longer consulted: a road without an
        // entry, or with group -1, makes the turn straight.
        if (!fromGroup || !toGroup || *fromGroup == -1 || *toGroup == -1) {
            return ERITurnDirection::Straight;
        }
        // Groups act as four quarters of a circle. From group 3 to group 0 the difference -3
        // becomes 1, a right turn; from 0 to 3 it is 3, a left turn; 0 and 2 mean straight.
        switch (MathUtils::PositiveMod(*toGroup - *fromGroup, 4)) {
            case 1:
                return ERITurnDirection::Right;
            case 3:
                return ERITurnDirection::Left;
            default:
                return ERITurnDirection::Straight;
        }
    }
    float from = roadAnglesFromXAxisCCW.at(static_cast<size_t>(fromRoadIndex));
    float to = roadAnglesFromXAxisCCW.at(static_cast<size_t>(toRoadIndex));
    constexpr float kThreeQuarterPi = 2.3561945f;
    // Being nearest to straight on is not enough: the roads must also lie more than 135 degrees
    // apart. With the only candidate 2.0 rad from the incoming road, the test against 2.356 fails
    // and the turn is classed by side below.
    if (toRoadIndex == GetRoadClosestToTurnDirection(fromRoadIndex, ERITurnDirection::Straight)) {
        float difference = MathUtils::AngleDiff(from, to);
        if (difference > kThreeQuarterPi || difference < -kThreeQuarterPi) {
            return ERITurnDirection::Straight;
        }
    }
    // Angles grow counterclockwise and are those of the roads, not of the travel. A road less than
    // half a turn counterclockwise from the one traffic arrives on is therefore to its right.
    return MathUtils::AngleFromToCCW(from, to) < MathUtils::kPi ? ERITurnDirection::Right : ERITurnDirection::Left;
}

// Moves on to the nearest lane that exists, leaving a valid position alone. The order is a road's
// left lanes, its right lanes, then the next road, so roads or sides without lanes are passed
// over.
void RoadLaneSequence::Iterator::Settle() {
    while (road < roads->size()) {
        const ERIRoadData& data = (*roads)[road];
        if (side == ERIRoadSide::Left) {
            if (lane < data.laneDatasLeft.size()) {
                return;
            }
            side = ERIRoadSide::Right;
            lane = 0;
        }
        if (lane < data.laneDatasRight.size()) {
            return;
        }
        ++road;
        side = ERIRoadSide::Left;
        lane = 0;
    }
    // Past the last road, side and lane get fixed values, so that exhausted iterators over the
    // same roads end in the same state.
    side = ERIRoadSide::Left;
    lane = 0;
}

ERINetwork& ERINetwork::Instance() {
    if (!kept->network) {
        // A file that failed once is not read or logged again: later calls throw the kept message.
        // Only a Json error is kept this way; after any other exception the next call tries to
        // load again.
        if (kept->failure) {
            throw Engine::Json::Error(*kept->failure);
        }
        try {
            kept->network = std::make_shared<ERINetwork>(ERISerialization::LoadNetwork());
        } catch (const Engine::Json::Error& error) {
            kept->failure = error.what();
            Engine::Log::Error("The road network cannot be used: {}", error.what());
            throw;
        }
    }
    return *kept->network;
}

// Clears a kept failure too, so passing null makes the next Instance call load the file afresh.
// References obtained from Instance before dangle if this was the last owner of the old network.
void ERINetwork::SetInstance(std::shared_ptr<ERINetwork> network) {
    kept->network = std::move(network);
    kept->failure.reset();
}

const std::vector<ERIRoadLaneData>& ERINetwork::LanesOf(const ERIRoadLaneReference& lane) const {
    const ERIRoadData& road = GetRoad(lane.roadId);
    // Any side other than Left reads the right lanes here, whereas GetLaneDatasForSide throws for
    // an unknown one.
    return lane.side == ERIRoadSide::Left ? road.laneDatasLeft : road.laneDatasRight;
}

const ERIRuntimeRoadLaneData& ERINetwork::GetRuntimeRoadLane(const ERIRoadLaneReference& lane) const {
    const ERIRuntimeRoadData& road = GetRuntimeRoad(lane.roadId);
    const auto& lanes = lane.side == ERIRoadSide::Left ? road.laneDatasLeft : road.laneDatasRight;
    // A negative index becomes a huge unsigned one, which at() rejects by throwing.
    return lanes.at(static_cast<size_t>(lane.laneIndex));
}

const ERIRuntimeConnectorLaneData& ERINetwork::GetRuntimeConnectorLane(const ERIConnectorLaneReference& lane) const {
    const ERIConnectorData& connector = GetConnector(lane.connectorId);
    const ERIRuntimeConnectorData& runtime = GetRuntimeConnector(lane.connectorId);
    // The slot count comes from the junction's own data and sets the row length of the runtime
    // matrix, so both must describe the same number of roads.
    auto n = static_cast<size_t>(connector.RoadCount());
    if (lane.fromRoadIndex < 0 || lane.toRoadIndex < 0 || static_cast<size_t>(lane.fromRoadIndex) >= n ||
        static_cast<size_t>(lane.toRoadIndex) >= n) {
        throw std::out_of_range("no junction lane " + lane.ToString());
    }
    return runtime.roadConnectionMatrix.at(static_cast<size_t>(lane.fromRoadIndex) * n + static_cast<size_t>(lane.toRoadIndex))
        .at(static_cast<size_t>(lane.laneIndex));
}

// The id is the position in the list. The pointer is into that list and lasts only until the list
// is changed or reallocated.
const ERISideWalkData* ERINetwork::GetSideWalk(int32_t sideWalkId) const {
    if (sideWalkId < 0 || static_cast<size_t>(sideWalkId) >= sideWalks.size()) {
        return nullptr;
    }
    return &sideWalks[static_cast<size_t>(sideWalkId)];
}

bool ERINetwork::HasRoadLane(const ERIRoadLaneReference& lane) const {
    if (lane.roadId < 0 || lane.laneIndex < 0 || static_cast<size_t>(lane.roadId) >= roads.size()) {
        return false;
    }
    return static_cast<size_t>(lane.laneIndex) < LanesOf(lane).size();
}

// Tells two cases apart: a lane that does not exist throws, while one that exists but is excluded
// gives null unless the caller asks for excluded lanes.
const ERIRoadLaneData* ERINetwork::GetRoadLane(const ERIRoadLaneReference& lane, bool includeExcluded) const {
    if (lane.laneIndex < 0) {
        throw std::out_of_range("no lane " + lane.ToString());
    }
    const ERIRoadLaneData& data = LanesOf(lane).at(static_cast<size_t>(lane.laneIndex));
    return data.isExcluded && !includeExcluded ? nullptr : &data;
}

const ERIConnectorLaneData& ERINetwork::GetConnectorLane(const ERIConnectorLaneReference& lane) const {
    if (lane.laneIndex < 0) {
        throw std::out_of_range("no junction lane " + lane.ToString());
    }
    return GetConnector(lane.connectorId).Cell(lane.fromRoadIndex, lane.toRoadIndex).at(static_cast<size_t>(lane.laneIndex));
}

bool ERINetwork::IsValid(const ERIRoadLaneReference& lane, bool allowExcluded) const {
    // HasRoadLane has to come first, as the indexing after it is unchecked.
    return HasRoadLane(lane) && (allowExcluded || !LanesOf(lane)[static_cast<size_t>(lane.laneIndex)].isExcluded);
}

std::optional<glm::vec3> ERINetwork::GetPos(const ERIRoadLaneReference& lane, float laneT) const {
    auto posDir = GetPosDir(lane, laneT);
    return posDir ? std::optional(posDir->pos) : std::nullopt;
}

std::optional<PosDir> ERINetwork::GetPosDir(const ERIRoadLaneReference& lane, float laneT) const {
    // Testing for the lane first turns a missing one into an empty result instead of an exception;
    // an excluded lane ends the same way through null.
    const ERIRoadLaneData* data = HasRoadLane(lane) ? GetRoadLane(lane, false) : nullptr;
    // Fewer than two points make no segment, so there would be no direction to give.
    if (data == nullptr || !data->spline || data->spline->ControlPoints().size() < 2) {
        return std::nullopt;
    }
    return data->spline->GetPosDir(SplinePosition::FromSplineParameter(data->spline->SegmentCount(), laneT));
}

}  // namespace Taviq::Kelvor
