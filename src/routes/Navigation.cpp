#include "routes/Navigation.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/Spline.h"
#include "roadnet/SplinePosition.h"
#include "routes/BusPositionTracker.h"

namespace Taviq::Kelvor {

namespace {

/// The bus is in a junction, off the end of the road its position was found on. A road's nearest point stops at its
/// ends, so there the bus's road position can name a road the bus is not on and may never enter, such as the sharp
/// turn beside the gentle one it took.
bool BeyondItsRoad(const ERINetwork& network, const RoadPosition& position, const glm::vec3& bus, const glm::vec3& heading) {
    const ERIRoadLaneReference& lane = position.RoadLaneReference;
    const float roadT = ERINetwork::LaneTToRoadT(lane.side, position.LaneT);
    if (roadT > 0.0f && roadT < 1.0f) {
        return false;
    }
    return !PathfindingHelper::ProjectOntoRoadWithEndCapClamped(network, lane.roadId, bus, heading).onRoad;
}

/// Where the way starts: the lane the bus's position names, except in a junction beyond the end of that lane's road.
/// There the way starts at the mouth of the road the bus heads into, if it heads into one more than along the lane
/// named: planned from the named road's end, the way could begin with a turn behind the bus, or one so sharp that a
/// 12 m bus cannot take it from where it stands.
RoadPosition StartOfWay(const ERINetwork& network, const RoadPosition& position, const glm::vec3& bus, const glm::vec3& heading) {
    if (!BeyondItsRoad(network, position, bus, heading)) {
        return position;
    }
    const ERIRoadLaneReference& lane = position.RoadLaneReference;
    const ERIRoadData& road = network.GetRoad(lane.roadId);
    const bool atStart = ERINetwork::LaneTToRoadT(lane.side, position.LaneT) <= 0.0f;
    const int32_t junctionId = atStart ? road.connectionStartId : road.connectionEndId;
    const auto named = network.GetPosDir(lane, position.LaneT);
    if (junctionId < 0 || !named) {
        return position;
    }
    RoadPosition start = position;
    float closest = glm::dot(named->dir, heading);
    const ERIConnectorData& junction = network.GetConnector(junctionId);
    for (int slot = 0; slot < junction.RoadCount(); ++slot) {
        // The lanes that leave the junction along that road, from their first point.
        const int32_t roadId = junction.connectedRoadIds[static_cast<size_t>(slot)];
        const ERIRoadSide side =
            junction.connectedRoadEnds[static_cast<size_t>(slot)] == ERIRoadEnd::Start ? ERIRoadSide::Right : ERIRoadSide::Left;
        if (network.GetRoad(roadId).GetLaneDatasForSide(side).empty()) {
            continue;
        }
        const ERIRoadLaneReference out{roadId, side, 0};
        const auto mouth = network.GetPosDir(out, 0.0f);
        if (mouth && glm::dot(mouth->dir, heading) > closest) {
            closest = glm::dot(mouth->dir, heading);
            start = RoadPosition{out, 0.0f};
        }
    }
    return start;
}

}  // namespace

void Navigation::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> /*bus*/, std::shared_ptr<BusRoute> /*route*/) {
    if (gameplayEvent != GameplayEvent::BusSpawn || !currentNavigationPath || !busPositionTracker) {
        return;
    }
    busPositionTracker->UpdateIfRequired();
    if (busPositionTracker->HasValidBus() && busPositionTracker->BusRoadPosition()) {
        Plan(*currentNavigationPath);
    }
}

void Navigation::SetRouteTarget(const IRoadPositionProvider* target) {
    if (target == nullptr) {
        currentNavigationPath.reset();
        return;
    }
    auto navigation = std::make_shared<NavigationPath>();
    try {
        if (auto end = target->GetRoadPosition(ERINetwork::Instance())) {
            navigation->roadPositionEnd = *end;
        } else {
            Engine::Log::Warning("The navigation target lies on no road; the arrows lead nowhere");
            currentNavigationPath.reset();
            return;
        }
    } catch (const std::exception& error) {
        Engine::Log::Warning("The navigation target cannot be placed on the road network: {}", error.what());
        currentNavigationPath.reset();
        return;
    }
    currentNavigationPath = navigation;
    if (busPositionTracker && busPositionTracker->HasValidBus() && busPositionTracker->BusRoadPosition()) {
        Plan(*navigation);
    }
    navigation->pathChangedThisFrame = true;
}

void Navigation::InvalidateCurrentPath() {
    if (currentNavigationPath) {
        currentNavigationPath->path.reset();
    }
}

RoadPosition Navigation::WhereTheBusIs() const {
    return StartOfWay(ERINetwork::Instance(), *busPositionTracker->BusRoadPosition(), busPositionTracker->BusPosition(),
                      busPositionTracker->BusForward());
}

void Navigation::Plan(NavigationPath& navigation) const {
    navigation.roadPositionStart = WhereTheBusIs();
    const RoadPositionProviderPassthrough start(navigation.roadPositionStart);
    const RoadPositionProviderPassthrough end(navigation.roadPositionEnd);
    const IRoadPositionProvider* ends[] = {&end};
    auto found = PathfindingHelper::FindShortestPath(ERINetwork::Instance(), start, ends);
    if (found && !found->Segments().empty()) {
        navigation.path.emplace(std::move(*found));
    } else {
        navigation.path.reset();
    }
    navigation.pathChangedThisFrame = true;
}

void Navigation::Update() {
    if (!currentNavigationPath) {
        return;
    }
    NavigationPath& navigation = *currentNavigationPath;
    if (!busPositionTracker || !busPositionTracker->HasValidBus() || !busPositionTracker->BusRoadPosition()) {
        navigation.path.reset();
        return;
    }
    try {
        if (!navigation.path) {
            timeSinceLastRetry += Engine::Time::Delta();
            if (timeSinceLastRetry > RetryInterval) {
                const bool changed = navigation.pathChangedThisFrame;
                Plan(navigation);
                navigation.pathChangedThisFrame = changed || navigation.path.has_value();
                timeSinceLastRetry = 0.0f;
            }
            return;
        }
        Follow(navigation);
    } catch (const std::exception& error) {
        Engine::Log::Error("Navigation: {}", error.what());
    }
}

void Navigation::Follow(NavigationPath& navigation) {
    navigation.pathChangedThisFrame = false;
    ERITrackedPath& tracked = *navigation.path;
    const glm::vec3 p = busPositionTracker->BusPosition();
    const glm::vec3 d = busPositionTracker->BusForward();
    const auto projected = tracked.path.ProjectPoint(p, d, tracked.position);
    if (!projected) {
        throw std::logic_error("We tried projecting the bus position onto the path but it failed!");
    }
    const ERINetwork& network = tracked.path.Network();
    const PosDir at = tracked.path.GetPosDir(*projected);
    glm::vec3 reference = at.pos;
    float allowed = 15.0f;  // m on a junction lane
    if (const auto roadT = tracked.path.GetRoadT(*projected)) {
        const ERIRoadData& road = network.GetRoad(roadT->first);
        if (road.centerSpline) {
            reference = road.centerSpline->GetPos(SplinePosition::FromSplineParameter(road.centerSpline->SegmentCount(), roadT->second));
            allowed = road.width * 0.5f + 5.0f;
        }
    }
    const float distanceSq = glm::dot(p - reference, p - reference);
    const bool wrongDirection = glm::dot(d, at.dir) < 0.0f;
    const int segments = static_cast<int>(tracked.path.Segments().size());
    const bool atEnd = projected->Index() == segments - 1 && projected->LocalT() >= 1.0f;
    const auto target = network.GetPos(navigation.roadPositionEnd.RoadLaneReference, navigation.roadPositionEnd.LaneT);
    const bool overshot = atEnd && (!target || glm::dot(*target - p, *target - p) > 400.0f);
    const glm::vec3 own = PathfindingHelper::GetPos(network, *busPositionTracker->BusRoadPosition());
    const bool offPath = distanceSq > allowed * allowed && glm::dot(p - own, p - own) < 0.9f * distanceSq;
    if (!wrongDirection && !overshot && !offPath) {
        tracked.position = *projected;
        tracked.UpdateRemainingLength();
        return;
    }
    // In a junction the way is planned again only from the mouth of another road that the bus heads into; along the
    // lane it came in on, or once planned from that mouth, it is kept until the bus is on a road.
    if (BeyondItsRoad(network, *busPositionTracker->BusRoadPosition(), p, d)) {
        const RoadPosition start = WhereTheBusIs();
        if (start == *busPositionTracker->BusRoadPosition() || start == navigation.roadPositionStart) {
            return;
        }
    }
    Plan(navigation);
}

}  // namespace Taviq::Kelvor
