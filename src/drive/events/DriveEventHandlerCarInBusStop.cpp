/*
 * Parks a traffic car in the stop the bus is heading for and sends it away when the driver sounds
 * the horn. The listing offers the incident only while the bus is far enough off, preparing it
 * places the car, and the per-frame update starts it once the bus is near and then listens for the
 * horn. The car is known by its index in the traffic controller, which placing, horn check,
 * departure and clean-up share, with -1 meaning no car. A horn in range starts a routine that
 * waits briefly, hands the car back to traffic and reports success.
 */
#include "drive/events/DriveEventHandlerCarInBusStop.h"

#include <glm/geometric.hpp>

#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/Spline.h"
#include "roadnet/SplinePosition.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor::DriveEventHandlers {

using Pellacor::Flowmere::AITrafficController;
using Pellacor::Flowmere::AITrafficWaypointRoute;

DriveEventHandlerCarInBusStop::DriveEventHandlerCarInBusStop() = default;
DriveEventHandlerCarInBusStop::~DriveEventHandlerCarInBusStop() = default;

bool DriveEventHandlerCarInBusStop::Initialised() const {
    return network != nullptr && static_cast<bool>(eriTrafficMapper) && static_cast<bool>(aiTrafficController);
}

void DriveEventHandlerCarInBusStop::GetDependencies(ApplicationManager& registry) { DriveEventHandlerBase::GetDependencies(registry); }

void DriveEventHandlerCarInBusStop::SetTargetBus(Engine::Ref<Bus> bus) {
    DriveEventHandlerBase::SetTargetBus(std::move(bus));
    // The argument has been moved into the base by now, so playerBus is what tells whether there
    // is a bus. Without one the road network is not asked for, and a network that came back null
    // is asked for again with the next bus.
    if (network == nullptr && playerBus) {
        network = RoadNetwork();
    }
    // The traffic belongs to the drive scene: a new drive brings new ones.
    if (!eriTrafficMapper) {
        eriTrafficMapper = ERITrafficMapper::Instance();
    }
    if (!aiTrafficController) {
        aiTrafficController = AITrafficController::Instance();
    }
}

std::vector<DriveEvent> DriveEventHandlerCarInBusStop::ListValidEvents() {
    BusRoute* route = Route();
    if (state != State::HasBus || route == nullptr || route->NumberOfRemainingStops() <= 0 || !route->GetCurrentStop()) {
        return {};
    }
    const glm::vec3 offset = playerBus->GetTransform().Position() - route->GetCurrentStop()->GetBusStopPoint();
    // Squared lengths are compared, which spares a square root. With the default of 50 m, a bus 40
    // m away gives 1600 against 2500 and nothing is offered, so the car is not placed right in
    // front of the driver.
    if (glm::dot(offset, offset) < minimumDistance * minimumDistance) {
        return {};
    }
    return {DriveEvent::BusStopBlockedByCar};
}

bool DriveEventHandlerCarInBusStop::DoPrepareEvent(DriveEvent driveEvent) {
    BusRoute* route = Route();
    if (driveEvent != DriveEvent::BusStopBlockedByCar || !Initialised() || route == nullptr || route->NumberOfRemainingStops() <= 0 ||
        !route->GetCurrentStop()) {
        return false;
    }
    targetStop = route->GetCurrentStop();
    // The stop's place on the network gives both the lane the car stands along and the lane it
    // later leaves by. Without a position, a known lane or a spline, preparation fails before any
    // car is placed.
    const auto position = targetStop->GetRoadPosition(*network);
    if (!position) {
        return false;
    }
    const ERIRoadLaneReference& laneRef = position->RoadLaneReference;
    const ERIRoadLaneData* lane = network->HasRoadLane(laneRef) ? network->GetRoadLane(laneRef, false) : nullptr;
    if (lane == nullptr || !lane->spline) {
        return false;
    }
    const float laneT = std::clamp(position->LaneT, 0.0f, 1.0f);
    // Only the direction is taken from the spline; the car's position comes from the stop point
    // below.
    const glm::vec3 direction = lane->spline->GetPosDir(SplinePosition::FromSplineParameter(lane->spline->SegmentCount(), laneT)).dir;
    // Looked up before the car is placed, because a parked car without a route would have no way
    // back into traffic.
    routeToReturnTo = eriTrafficMapper->GetRouteForRoadLane(laneRef);
    if (!routeToReturnTo) {
        return false;
    }
    // Every lane on the stop's side is gathered, not just the stop's own, so a car passing in a
    // neighbouring lane also prevents parking. Lanes without a mapped route are skipped.
    std::vector<std::shared_ptr<AITrafficWaypointRoute>> sideRoutes;
    const auto& lanes = network->GetRoad(laneRef.roadId).GetLaneDatasForSide(laneRef.side);
    for (int32_t i = 0; i < static_cast<int32_t>(lanes.size()); ++i) {
        if (auto mapped = eriTrafficMapper->GetRouteForRoadLane({laneRef.roadId, laneRef.side, i})) {
            sideRoutes.push_back(std::move(mapped));
        }
    }
    const glm::vec3 centre = targetStop->GetBusStopPoint();
    if (!aiTrafficController->NoCarsNear(sideRoutes, centre, NearbyCarDistance)) {
        Engine::Log::Info("Failed due to nearby cars");
        return false;
    }
    busStopPos = centre;
    carIndex = aiTrafficController->PlaceStationaryVehicle(busStopPos, direction, routeToReturnTo);
    // An index of -1 means the controller placed no car, and the preparation fails with it.
    return carIndex != -1;
}

void DriveEventHandlerCarInBusStop::StartEvent(DriveEvent driveEvent) {
    // Tested before the base call, which moves the state on to started and would make this test
    // fail afterwards.
    if (!IsInEventPrepared(driveEvent)) {
        return;
    }
    DriveEventHandlerBase::StartEvent(driveEvent);
    if (carIndex >= 0 && aiTrafficController) {
        aiTrafficController->MakeCarKinematic(carIndex, true);
    }
}

// Finds the effects on the parked car itself, not those of the bus. The result is empty when there
// is no car or it carries no effects, so callers test it before use.
Engine::Ref<EffectHookup> DriveEventHandlerCarInBusStop::CarEffects() const {
    if (carIndex < 0 || !aiTrafficController) {
        return {};
    }
    auto car = aiTrafficController->GetTrafficCar(carIndex);
    return car ? car->Owner().GetComponentInChildren<EffectHookup>(true) : Engine::Ref<EffectHookup>();
}

void DriveEventHandlerCarInBusStop::Update() {
    DriveEventHandlerBase::Update();
    if (!Initialised() || !playerBus || !IsInEvent(DriveEvent::BusStopBlockedByCar)) {
        return;
    }
    if (state == State::Prepared) {
        // Measured to the stop point saved at preparation. The horn is looked at only in the
        // started branch, so it counts from the frame after the start at the earliest, even though
        // its default range of 100 m is wider than the 75 m start distance.
        const glm::vec3 offset = playerBus->GetPosition() - busStopPos;
        if (glm::dot(offset, offset) <= StartDistance * StartDistance) {
            StartEvent(DriveEvent::BusStopBlockedByCar);
            // The marker says which car is in the way from the moment the driver can see it.
            if (auto effects = CarEffects()) {
                effects->TriggerEffectStart(EffectType::CarBlocking);
            }
        }
    } else if (state == State::Started && playerBus->IsHornPressed() && !returning.IsRunning() && carIndex >= 0) {
        auto car = aiTrafficController->GetTrafficCar(carIndex);
        if (car) {
            // Here the distance runs to the car's present position rather than to the saved stop
            // point.
            const glm::vec3 offset = playerBus->GetTransform().Position() - car->GetTransform().Position();
            if (glm::dot(offset, offset) < hornDistance * hornDistance) {
                ReturnCar();
            }
        }
    }
}

void DriveEventHandlerCarInBusStop::ReturnCar() {
    // Further presses during the wait change nothing: neither a second routine nor a new random
    // delay begins.
    if (!returning.IsRunning()) {
        returning = StartRoutine(DriveOff(GameRandom().Range(moveTimeMin, moveTimeMax)));
    }
}

Engine::Routine DriveEventHandlerCarInBusStop::DriveOff(float delay) {
    if (auto effects = CarEffects()) {
        effects->TriggerEffectEnd(EffectType::CarBlocking);  // heard: the marker goes as the driver starts the engine
    }
    co_await Engine::Wait::Seconds(delay);
    // Cleared before the result is reported, so that DoEndEvent finds no running routine and does
    // not try to stop the one that is reporting.
    returning = {};
    if (aiTrafficController) {
        aiTrafficController->ReturnStationaryVehicle(carIndex);
    }
    SetResult(true);
}

void DriveEventHandlerCarInBusStop::DoEndEvent(DriveEvent driveEvent, bool) {
    if (driveEvent != DriveEvent::BusStopBlockedByCar) {
        return;
    }
    // An incident that ends during the wait must take the routine with it, or it would later
    // report success for an incident that is already over.
    if (returning.IsRunning()) {
        StopRoutine(returning);
    }
    returning = {};
    if (carIndex >= 0 && aiTrafficController) {
        // CarEffects finds the car through carIndex, so the marker is ended before the index is
        // reset below.
        if (auto effects = CarEffects()) {
            effects->TriggerEffectEnd(EffectType::CarBlocking);
        }
        aiTrafficController->ReturnStationaryVehicle(carIndex);
    }
    carIndex = -1;
    targetStop = nullptr;
}

}  // namespace Taviq::Kelvor::DriveEventHandlers
