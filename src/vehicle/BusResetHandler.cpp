/*
 * Watches from frame to frame whether the bus is on the road and puts it back when it has been off
 * for too long. Update tests junction, stop and road in turn; the first that holds ends the check
 * and drops a fade-out in progress, and if none holds, a countdown runs towards ResetBus. The stop
 * and road tests also store the lane position that ResetBus uses later. A pedestrian hit can reach
 * ResetBus without the countdown.
 */
#include "vehicle/BusResetHandler.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/Spline.h"
#include "vehicle/Bus.h"
#include "vehicle/BusCollisionHandler.h"

namespace Taviq::Kelvor {

// The handler hears pedestrian hits only while enabled, so a handler of an ended drive is never called.
void BusResetHandler::OnEnable() {
    lastValidRoadPosition.reset();
    BusCollisionHandler::OnCollisonPedestrian().Add(*this, &BusResetHandler::OnPedestrianHit);
}

void BusResetHandler::OnDisable() { BusCollisionHandler::OnCollisonPedestrian().Remove(*this, &BusResetHandler::OnPedestrianHit); }

void BusResetHandler::OnPedestrianHit(Engine::Object& bus, const Engine::Collision& /*collision*/) {
    // Somebody who walks into the bus where it stands is no reason to move it.
    if (!BusCollisionHandler::StruckStanding(bus)) {
        ResetBus();
    }
}

void BusResetHandler::SetTargetBus(const Engine::Ref<Bus>& target) {
    bus = target;
    busPositionProvider = bus ? std::make_unique<RoadPositionProviderTransform>(bus->GetTransform(), false) : nullptr;
    lastValidRoadPosition.reset();
    // Set here because a new bus starts as off the road, and Update refills the time on leaving a
    // road or after a reset, not for a bus that has yet to reach one.
    timeUntilReset = resetTime;
    SetFadeInValue(0.0f);
    SetFadeOutValue(0.0f);
    isOnRoad = false;
    if (fadeIn.IsRunning()) {
        StopRoutine(fadeIn);
    }
}

// Both fade setters announce `FadeValue`, as that is the greater of the two values and either can
// change it.
void BusResetHandler::SetFadeInValue(float value) {
    fadeInValue = value;
    NotifyPropertyChanged("FadeValue");
}

void BusResetHandler::SetFadeOutValue(float value) {
    fadeOutValue = value;
    NotifyPropertyChanged("FadeValue");
}

void BusResetHandler::Update() {
    if (!bus) {
        return;
    }
    const ERINetwork& network = ERINetwork::Instance();
    glm::vec3 position = bus->GetTransform().Position();
    // Junctions and stops count as road. A fade-out begun before ends there, or the screen would stay dark for as
    // long as the bus stood in one.
    auto junction = PathfindingHelper::GetClosestConnectorId(network, position);
    // The pair holds the connector and its distance: a radius of 12 with a distance of 9 counts as
    // road. The stored lane position is left as it was.
    if (junction && network.GetConnector(junction->first).Radius() >= junction->second) {
        isOnRoad = true;
        SetFadeOutValue(0.0f);
        return;
    }
    if (insideBusStop && insideBusStop()) {
        isOnRoad = true;
        SetFadeOutValue(0.0f);
        // Remember where the bus stands, but never on an unsafe road.
        if (auto roadPosition = busPositionProvider ? busPositionProvider->GetRoadPosition(network) : std::nullopt) {
            if (!network.GetRoad(roadPosition->RoadLaneReference.roadId).isUnsafe) {
                lastValidRoadPosition = roadPosition;
            }
        }
        return;
    }
    if (UpdateClosestRoadPos(network)) {
        isOnRoad = true;
        SetFadeOutValue(0.0f);
        return;
    }
    if (isOnRoad) {
        timeUntilReset = resetTime;
    }
    isOnRoad = false;
    if (SupressAutoReset) {
        SetFadeOutValue(0.0f);
        return;
    }
    // With a reset time of 5 s and a fade-out of 0.5 s, the fade starts after 4.5 s off the road;
    // with 0.25 s left its value is 1 - 0.25 / 0.5 = 0.5.
    timeUntilReset -= Engine::Time::Delta();
    if (timeUntilReset >= 0.0f && timeUntilReset <= fadeOutTime) {
        SetFadeOutValue(fadeOutTime > 0.0f ? Engine::Maths::Clamp01(1.0f - timeUntilReset / fadeOutTime) : 0.0f);
    }
    // When ResetBus moves the bus, it sets the fade-in value to 1 before the fade-out drops to 0,
    // so the greater of the two stays at 1 across the jump. Without a stored position it does
    // nothing, and the refilled time leads to another try later.
    if (timeUntilReset < 0.0f) {
        ResetBus();
        SetFadeOutValue(0.0f);
        timeUntilReset = resetTime;
    }
}

bool BusResetHandler::UpdateClosestRoadPos(const ERINetwork& network) {
    if (!busPositionProvider) {
        return false;
    }
    auto roadPosition = busPositionProvider->GetRoadPosition(network);
    if (!roadPosition) {
        return false;
    }
    const ERIRoadData& road = network.GetRoad(roadPosition->RoadLaneReference.roadId);
    if (!road.centerSpline || road.centerSpline->SegmentCount() < 1) {
        return false;
    }
    ERIRoadSide side = roadPosition->RoadLaneReference.side;
    float roadT = std::clamp(ERINetwork::LaneTToRoadT(side, roadPosition->LaneT), 0.0f, 1.0f);
    PosDir centre = road.centerSpline->GetPosDir(SplinePosition::FromSplineParameter(road.centerSpline->SegmentCount(), roadT));
    glm::vec3 direction = ERINetwork::LaneTToRoadTSwaps(side) ? centre.dir : -centre.dir;
    glm::vec3 axis = Engine::Maths::Normalise(glm::cross(direction, glm::vec3(0.0f, 1.0f, 0.0f)));
    float offset = glm::dot(bus->GetTransform().Position() - centre.pos, axis);
    // A road 8 m wide gives (8 - 2.65) / 2 + 5 = 7.675 m to either side of the centre line. The
    // axis is level, so a difference in height doesn't count.
    float half = (road.width - BusWidth) / 2.0f + roadResetMargin;
    if (!(-half < offset && offset < half)) {
        return false;
    }
    if (!road.isUnsafe) {
        lastValidRoadPosition = roadPosition;
    }
    return true;
}

void BusResetHandler::ResetBus() {
    if (!bus || !lastValidRoadPosition) {
        return;
    }
    const ERINetwork& network = ERINetwork::Instance();
    auto posDir = network.GetPosDir(lastValidRoadPosition->RoadLaneReference, lastValidRoadPosition->LaneT);
    if (!posDir) {
        return;
    }
    if (clearCarsFromRoad) {
        clearCarsFromRoad(*lastValidRoadPosition, posDir->pos, ClearTrafficRadius);
    }
    // An earlier fade-in left running would go on writing its own, lower value beside the new one.
    if (fadeIn.IsRunning()) {
        StopRoutine(fadeIn);
    }
    SetFadeInValue(1.0f);
    bus->SetPosition(posDir->pos, posDir->dir, true, true);
    fadeIn = StartRoutine(FadeIn(fadeInTime));
}

// The value falls from 1 to 0 in unscaled time, so a slowed game clock doesn't stretch it; 0.25 s
// into a fade of 1 s it is 0.75. A duration of 0 skips the loop and goes straight to 0.
Engine::Routine BusResetHandler::FadeIn(float duration) {
    float remaining = duration;
    while (remaining > 0.0f) {
        SetFadeInValue(duration > 0.0f ? Engine::Maths::Clamp01(remaining / duration) : 0.0f);
        co_await Engine::Wait::Frames(1);
        remaining -= Engine::Time::UnscaledDelta();
    }
    SetFadeInValue(0.0f);
}

}  // namespace Taviq::Kelvor
