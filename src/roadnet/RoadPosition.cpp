/*
 * Turns points, headings and scene objects into lane positions on the road network. The providers
 * here ask PathfindingHelper for the closest road and its roadT, then pass both to
 * RoadPositionProviderHelper. Its overloads that take a road id or a heading narrow the request
 * down to one road and one side, and end in the overload that builds the position. A road id of -1
 * stands for no road and comes out as an empty result.
 */
#include "roadnet/RoadPosition.h"

#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/scene/Object.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"

namespace Taviq::Kelvor {

std::string RoadPosition::ToString() const { return fmt::format("({}, {})", RoadLaneReference.ToString(), LaneT); }

// The search sees only the point. If the closest road has no lanes on the wanted side, the result
// is empty and no farther road is tried.
std::optional<RoadPosition> RoadPositionProviderVector3::GetRoadPosition(const ERINetwork& network) const {
    ClosestRoad closest = PathfindingHelper::GetClosestRoadIndex(network, pos);
    return RoadPositionProviderHelper::BuildRoadPosition(network, closest.roadId, side, closest.roadT);
}

// The heading plays no part in the search. It only picks the side of the road already found, even
// where that road crosses the heading.
std::optional<RoadPosition> RoadPositionProviderPosDir::GetRoadPosition(const ERINetwork& network) const {
    ClosestRoad closest = PathfindingHelper::GetClosestRoadIndex(network, pos);
    return RoadPositionProviderHelper::BuildRoadPosition(network, closest.roadId, dir, closest.roadT);
}

RoadPositionProviderTransform::RoadPositionProviderTransform(Engine::Transform& transform, bool forceCorrectDirection)
    : object(transform.Owner()), forceCorrectDirection(forceCorrectDirection) {}

glm::vec3 RoadPositionProviderTransform::Position() const { return object->GetTransform().Position(); }

glm::vec3 RoadPositionProviderTransform::Direction() const { return object->GetTransform().Forward(); }

std::optional<RoadPosition> RoadPositionProviderTransform::GetRoadPosition(const ERINetwork& network) const {
    // Has to come first, because Position() and Direction() dereference the object without a test.
    if (!object) {
        return std::nullopt;
    }
    glm::vec3 p = Position();
    glm::vec3 f = Direction();
    ClosestRoad closest =
        forceCorrectDirection ? PathfindingHelper::GetClosestRoadIndex(network, p, f) : PathfindingHelper::GetClosestRoadIndex(network, p);
    return RoadPositionProviderHelper::BuildRoadPosition(network, closest.roadId, f, closest.roadT);
}

std::optional<std::pair<bool, RoadPosition>> RoadPositionProviderTransform::GetRoadPositionClosest(const ERINetwork& network) const {
    if (!object) {
        return std::nullopt;
    }
    glm::vec3 f = Direction();
    ClosestRoad closest = PathfindingHelper::GetClosestRoadIndex(network, Position());
    // Throwing here keeps the empty result for a missing object or a road without lanes, and keeps
    // a negative id away from GetRoad.
    if (closest.roadId < 0) {
        throw std::logic_error("No road is near enough to place a position on");
    }
    const ERIRoadData& road = network.GetRoad(closest.roadId);
    ERIRoadSide side = RoadPositionProviderHelper::GetSideForDir(&road, f, closest.roadT);
    if (auto position = RoadPositionProviderHelper::BuildRoadPosition(network, &road, closest.roadId, side, closest.roadT)) {
        return std::pair{true, *position};
    }
    // On a road with only right lanes, an object facing back towards the start gets Left first,
    // finds no lanes there, and ends up on Right with false.
    if (auto position = RoadPositionProviderHelper::BuildRoadPosition(network, &road, closest.roadId, Other(side), closest.roadT)) {
        return std::pair{false, *position};
    }
    return std::nullopt;
}

ERIRoadSide RoadPositionProviderHelper::GetSideForDir(const ERIRoadData* road, const glm::vec3& dir, float roadT) {
    if (road == nullptr || !road->centerSpline) {
        return ERIRoadSide::Left;
    }
    const auto& spline = *road->centerSpline;
    glm::vec3 d = spline.GetPosDir(SplinePosition::FromSplineParameter(spline.SegmentCount(), roadT)).dir;
    // A road running (1, 0, 0) and a heading of (-0.6, 0, 0.8) give -0.6, so Left. A heading
    // square to the road gives 0 and counts as Right.
    return glm::dot(dir, d) >= 0.0f ? ERIRoadSide::Right : ERIRoadSide::Left;
}

std::optional<RoadPosition> RoadPositionProviderHelper::BuildRoadPosition(const ERINetwork&, const ERIRoadData* road, int32_t roadIndex,
                                                                          ERIRoadSide side, float roadT) {
    // The lane test ensures that the default lane reference built below names a side that has
    // lanes.
    if (road == nullptr || road->GetLaneDatasForSide(side).empty()) {
        return std::nullopt;
    }
    return RoadPosition(ERINetwork::GetDefaultLaneRef(roadIndex, side), ERINetwork::RoadTToLaneT(side, roadT));
}

std::optional<RoadPosition> RoadPositionProviderHelper::BuildRoadPosition(const ERINetwork& network, int32_t roadIndex, ERIRoadSide side,
                                                                          float roadT) {
    if (roadIndex == -1) {
        return std::nullopt;
    }
    return BuildRoadPosition(network, &network.GetRoad(roadIndex), roadIndex, side, roadT);
}

std::optional<RoadPosition> RoadPositionProviderHelper::BuildRoadPosition(const ERINetwork& network, int32_t roadIndex,
                                                                          const glm::vec3& dir, float roadT) {
    if (roadIndex == -1) {
        return std::nullopt;
    }
    const ERIRoadData& road = network.GetRoad(roadIndex);
    // The side is judged at roadT, so on a bending road the same heading can give different sides
    // at different places.
    return BuildRoadPosition(network, &road, roadIndex, GetSideForDir(&road, dir, roadT), roadT);
}

}  // namespace Taviq::Kelvor
