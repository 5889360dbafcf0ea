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

void Navigation::Plan(NavigationPath& navigation) const {
    navigation.roadPositionStart = *busPositionTracker->BusRoadPosition();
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
    if (BeyondItsRoad(network, *busPositionTracker->BusRoadPosition(), p, d)) {
        return;  // planned again once the bus is on the road it turned into
    }
    Plan(navigation);
}

}  // namespace Taviq::Kelvor
