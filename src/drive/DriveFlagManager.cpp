/*
 * Condenses the bus's place on the road, its speed at the stop and the passengers' progress into
 * one bit mask, and raises an event when the mask differs from the one before. The stop triggers
 * only record or forget the stop the bus is in; Refresh then rebuilds the mask from scratch out of
 * that stop and the sources given to SetSources.
 */
#include "drive/DriveFlagManager.h"

#include "engine/core/Log.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/IRoutePassengers.h"
#include "vehicle/Bus.h"
#include "vehicle/BusResetHandler.h"

namespace Taviq::Kelvor {

void DriveFlagManager::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus>, std::shared_ptr<BusRoute>) {
    if (gameplayEvent == GameplayEvent::Reset) {
        // No event is raised here; the next Refresh that finds a flag reports a change from None.
        driveFlag = DriveFlag::None;
    }
}

void DriveFlagManager::SetSources(Engine::Ref<Bus> driven, std::shared_ptr<BusRoute> driving, Engine::Ref<BusResetHandler> handler,
                                  Engine::Ref<IRoutePassengers> riders) {
    bus = std::move(driven);
    route = std::move(driving);
    resetHandler = std::move(handler);
    passengers = std::move(riders);
}

void DriveFlagManager::OnEnable() {
    BusStopTrigger::OnBusEnterdStop().Add(*this, [this](Engine::Ref<Bus>, Engine::Ref<BusStop> stop) { OnStopEntered(stop); });
    BusStopTrigger::OnBusLeftStop().Add(*this, [this](Engine::Ref<Bus>, Engine::Ref<BusStop> stop) { OnStopLeft(stop); });
}

void DriveFlagManager::OnDisable() {
    BusStopTrigger::OnBusEnterdStop().RemoveAll(*this);
    BusStopTrigger::OnBusLeftStop().RemoveAll(*this);
}

void DriveFlagManager::OnStopEntered(Engine::Ref<BusStop> stop) {
    // Entering a stop the route does not expect now changes nothing, so the stop bits belong to
    // the expected one.
    if (route && stop && route->GetCurrentStop() == stop) {
        currentStop = stop;
        currentStopComplited = false;
    }
}

void DriveFlagManager::OnStopLeft(Engine::Ref<BusStop> stop) {
    if (currentStop && currentStop == stop) {
        currentStop.Reset();
    }
}

void DriveFlagManager::Refresh() {
    // Passengers are not required: without them both counts below stay 0 and the stop is completed
    // at once.
    if (!route || !bus || !resetHandler) {
        return;
    }
    DriveFlag flags = resetHandler->IsOnRoad() ? DriveFlag::OnRoad : DriveFlag::None;
    if (currentStop) {
        if (route->IsFirstStop()) {
            flags = flags | DriveFlag::BusStopFirstStop;
        } else if (route->IsLastStop()) {
            flags = flags | DriveFlag::BusStopLastStop;
        }
        if (bus->GetForwardSpeed() <= StandingSpeed) {
            flags = flags | DriveFlag::BusStop;
        } else {
            flags = flags | (currentStopComplited ? DriveFlag::BusStopLeave : DriveFlag::BusStopApproach);
        }
        int notSeated = 0;
        int notAlighted = 0;
        if (passengers) {
            passengers->GetPassengersNotDone(currentStop, notSeated, notAlighted);
        }
        if (notSeated <= 0) {
            flags = flags | DriveFlag::PassangerSeated;
        }
        if (notAlighted <= 0) {
            flags = flags | DriveFlag::PassangerUnBoarded;
        }
        // Takes effect from the next frame on.
        if (notSeated <= 0 && notAlighted <= 0) {
            currentStopComplited = true;
        }
    }
    if (flags != driveFlag) {
        // Stored before the listeners are told, so Flags() already returns the new mask to them.
        // Standing on the road at a middle stop with everyone done gives 1 + 32 + 128 + 256 = 417.
        const DriveFlag previous = driveFlag;
        driveFlag = flags;
        Engine::Log::Info("Drive State Change {} => {}", static_cast<int32_t>(previous), static_cast<int32_t>(flags));
        OnDriveFlagChanged.Raise(previous, flags);
    }
}

}  // namespace Taviq::Kelvor
