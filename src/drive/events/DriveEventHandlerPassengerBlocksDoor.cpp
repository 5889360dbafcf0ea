/*
 * Has a boarding passenger stand in the door until the driver presses the interact button.
 * Preparing only raises a request on the passenger manager; the per-frame update then watches that
 * manager and starts the incident once somebody is blocking, or cancels it when the request has
 * been dropped. A press starts a routine that waits and reports success. The clean-up withdraws
 * the request, releases the passenger and closes the doors, so it must run for every ending.
 */
#include "drive/events/DriveEventHandlerPassengerBlocksDoor.h"

#include "app/ApplicationManager.h"
#include "drive/passengers/BarkManager.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAudio.h"

namespace Taviq::Kelvor::DriveEventHandlers {

namespace {
constexpr float kMarkerHeight = 2.3f;  ///< m over the feet of the passenger in the door, for a bus without a marker height
}

void DriveEventHandlerPassengerBlocksDoor::GetDependencies(ApplicationManager& registry) {
    DriveEventHandlerAtBusStop::GetDependencies(registry);
    auto* passengers = registry.Get<PassengerManager>();
    passengerManager = passengers != nullptr ? Engine::Ref<PassengerManager>(*passengers) : Engine::Ref<PassengerManager>();
}

std::vector<DriveEventHandlerAtBusStop::BusStopDriveEvent> DriveEventHandlerPassengerBlocksDoor::BusStopDriveEvents() const {
    if (!passengerManager || !playerBus || playerBus->AreAnyDoorsOpen()) {
        return {};
    }
    // No least distance, no upper limit (-1) and a start distance of 0, which leaves the start to
    // this handler's own Update. The incident can thus be offered at any distance from the stop,
    // provided the doors are shut.
    return {{DriveEvent::PassengerBlocksDoor, 0.0f, -1.0f, 0.0f}};
}

bool DriveEventHandlerPassengerBlocksDoor::DoPrepareEvent(DriveEvent driveEvent) {
    if (!DriveEventHandlerAtBusStop::DoPrepareEvent(driveEvent) || driveEvent != DriveEvent::PassengerBlocksDoor || !passengerManager) {
        return false;
    }
    // Raised last, after every check has passed, so a refused preparation leaves no request behind
    // for a later boarder to act on.
    passengerManager->PassengerBlockRequested = true;
    return true;
}

void DriveEventHandlerPassengerBlocksDoor::Update() {
    DriveEventHandlerAtBusStop::Update();
    if (!passengerManager || !IsInEvent(DriveEvent::PassengerBlocksDoor)) {
        return;
    }
    if (state == State::Prepared) {
        if (passengerManager->HasBlockingPassenger()) {
            StartEvent(DriveEvent::PassengerBlocksDoor);
        } else if (!passengerManager->PassengerBlockRequested) {
            // Nobody boarded and the bus left the stop, which drops the request: give the next incident its turn.
            CancelEvent(DriveEvent::PassengerBlocksDoor, true);
        }
    } else if (state == State::Started && !passengerManager->HasBlockingPassenger()) {
        // The passenger has left the door without the driver's help, so the incident ends as
        // cancelled, with its end reported, and not as a success.
        CancelEvent(DriveEvent::PassengerBlocksDoor, true);
    }
}

void DriveEventHandlerPassengerBlocksDoor::StartEvent(DriveEvent driveEvent) {
    if (!IsInEventPrepared(driveEvent)) {
        return;
    }
    DriveEventHandlerAtBusStop::StartEvent(driveEvent);
    auto blocking = passengerManager ? passengerManager->BlockingPassenger() : std::nullopt;
    // Two separate cases are caught: no blocking passenger at all, and one whose reference is
    // empty.
    if (!blocking || !*blocking) {
        Engine::Log::Error("Didn't have a blocking passenger when starting blocked door event");
    } else {
        std::vector<Engine::Ref<PassengerComponent>> others;
        // The one in the door is left out, so that the complaint comes from somebody else. With
        // nobody else on board there is no complaint, but the marker is still shown.
        for (const auto& seated : passengerManager->GetPassengersInBus()) {
            if (seated && seated != *blocking) {
                others.push_back(seated);
            }
        }
        if (!others.empty() && barkManager && busAudio) {
            // With three others the index must lie in 0 to 2, so this counts on the integer Range
            // leaving out its upper bound.
            const auto& speaker = others[static_cast<size_t>(GameRandom().Range(0, static_cast<int>(others.size())))];
            barkManager->PlayBark(busAudio->Owner(), DoorBlockedBark, speaker->Character());
        }
        ShowMarker(EffectType::PassengerBlocking, (*blocking)->GetTransform().Position() + glm::vec3(0.0f, kMarkerHeight, 0.0f));
    }
    if (!blocking) {
        HideMarker(EffectType::PassengerBlocking);
    }
}

bool DriveEventHandlerPassengerBlocksDoor::IsInteractable(DriveEvent driveEvent) const {
    return driveEvent == DriveEvent::PassengerBlocksDoor && IsInEvent(driveEvent) && !unblocking.IsRunning();
}

void DriveEventHandlerPassengerBlocksDoor::InteractPressed(DriveEvent driveEvent) {
    // Stricter than IsInteractable, which does not ask for the started state: a press while the
    // incident is only prepared does nothing.
    if (driveEvent != DriveEvent::PassengerBlocksDoor || !IsInEventStarted(driveEvent) || unblocking.IsRunning()) {
        return;
    }
    unblocking = StartRoutine(Unblock(interactDelay));
    if (busAudio) {
        busAudio->PlayPassengerOneShotEvent(DoorBeepEvent);
    }
}

Engine::Routine DriveEventHandlerPassengerBlocksDoor::Unblock(float delay) {
    co_await Engine::Wait::RealSeconds(delay);
    // Emptied before reporting, since the success leads to DoEndEvent, which stops any routine
    // still held here. The state is then checked again because the incident may have changed
    // during the wait.
    unblocking = {};
    if (IsInEventStarted(DriveEvent::PassengerBlocksDoor)) {
        SetResult(true);
    }
}

void DriveEventHandlerPassengerBlocksDoor::DoEndEvent(DriveEvent driveEvent, bool success) {
    if (unblocking.IsRunning()) {
        StopRoutine(unblocking);
    }
    unblocking = {};
    if (driveEvent == DriveEvent::PassengerBlocksDoor && passengerManager) {
        passengerManager->PassengerBlockRequested = false;
        // Read before the passenger is released, as the answer would be lost afterwards. The doors
        // are closed only when somebody was standing in them; an incident cancelled while waiting
        // for a boarder leaves them alone.
        const bool wasBlocking = passengerManager->HasBlockingPassenger();
        passengerManager->StopBlockingPassenger();
        if (playerBus && wasBlocking) {
            playerBus->CloseAllDoors();
        }
    }
    DriveEventHandlerAtBusStop::DoEndEvent(driveEvent, success);
    HideMarker(EffectType::PassengerBlocking);
}

// A disabled handler must not keep a pending success, so the wait is dropped here as well as in
// DoEndEvent.
void DriveEventHandlerPassengerBlocksDoor::OnDisable() {
    if (unblocking.IsRunning()) {
        StopRoutine(unblocking);
    }
    unblocking = {};
}

}  // namespace Taviq::Kelvor::DriveEventHandlers
