/*
 * Runs an incident in which a passenger snores until the driver wakes them with the radio. It
 * needs only a passenger on board and starts by itself once prepared, which plays the snoring and
 * shows a marker. A press of the interact button starts a routine that plays the radio, waits and
 * reports success. The clean-up stops that routine, the snoring and the marker however the
 * incident ends.
 */
#include "drive/events/DriveEventHandlerPassengerAsleep.h"

#include "app/ApplicationManager.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAudio.h"

namespace Taviq::Kelvor::DriveEventHandlers {

namespace {
constexpr float kMarkerHeight = 1.9f;  ///< m over a seated passenger's origin
}

void DriveEventHandlerPassengerAsleep::GetDependencies(ApplicationManager& registry) {
    DriveEventHandlerBase::GetDependencies(registry);
    auto* passengers = registry.Get<PassengerManager>();
    // A registry without a passenger manager leaves an empty reference, and then the incident is
    // neither listed nor prepared.
    passengerManager = passengers != nullptr ? Engine::Ref<PassengerManager>(*passengers) : Engine::Ref<PassengerManager>();
}

std::vector<DriveEvent> DriveEventHandlerPassengerAsleep::ListValidEvents() {
    if (state == State::HasBus && passengerManager && passengerManager->AmountOfPassengersInBus() > 0) {
        return {DriveEvent::PassengerAsleep};
    }
    return {};
}

bool DriveEventHandlerPassengerAsleep::DoPrepareEvent(DriveEvent) {
    // Counted again because the bus may have emptied since the listing.
    return passengerManager && passengerManager->AmountOfPassengersInBus() > 0;
}

void DriveEventHandlerPassengerAsleep::StartEvent(DriveEvent driveEvent) {
    if (!IsInEventPrepared(driveEvent)) {
        return;
    }
    DriveEventHandlerBase::StartEvent(driveEvent);
    if (busAudio) {
        busAudio->PlaySleepingPassengerSound(SleepingSoundEvent);
    }
    // Whoever sits nearest the driver is the one the marker shows: any seated passenger will do.
    const auto seated = passengerManager ? passengerManager->GetPassengersInBus() : std::vector<Engine::Ref<PassengerComponent>>{};
    // With no passenger to point at, the marker goes 3 m over the bus's origin instead, so the
    // incident still shows.
    if (!seated.empty() && seated.front()) {
        ShowMarker(EffectType::PassengerSleep, seated.front()->GetTransform().Position() + glm::vec3(0.0f, kMarkerHeight, 0.0f));
    } else {
        ShowMarker(EffectType::PassengerSleep,
                   playerBus ? playerBus->GetTransform().Position() + glm::vec3(0.0f, 3.0f, 0.0f) : glm::vec3(0.0f));
    }
}

bool DriveEventHandlerPassengerAsleep::IsInteractable(DriveEvent driveEvent) const {
    // Turns false as soon as the waking routine runs, and InteractPressed asks this first, so a
    // second press cannot restart the radio or the wait.
    return driveEvent == DriveEvent::PassengerAsleep && IsInEventStarted(driveEvent) && !waking.IsRunning();
}

void DriveEventHandlerPassengerAsleep::InteractPressed(DriveEvent driveEvent) {
    if (IsInteractable(driveEvent)) {
        waking = StartRoutine(Wake(wakeDelay));
    }
}

Engine::Routine DriveEventHandlerPassengerAsleep::Wake(float delay) {
    if (busAudio && !RadioMusicSoundEvent.empty()) {
        busAudio->PlayRadioMusicSound(RadioMusicSoundEvent);
    }
    co_await Engine::Wait::Seconds(delay);
    // The handle is emptied before the result is reported, so that DoEndEvent does not stop the
    // routine that is still executing.
    waking = {};
    SetResult(true);
}

void DriveEventHandlerPassengerAsleep::DoEndEvent(DriveEvent, bool) {
    if (waking.IsRunning()) {
        StopRoutine(waking);
    }
    waking = {};
    if (busAudio) {
        // The outcome is not looked at: a cancelled incident also silences the snoring and plays
        // the wake-up sound.
        busAudio->StopSleepingPassengerSound();
        busAudio->PlayPassengerOneShotEvent(WakeUpSoundEvent);
    }
    HideMarker(EffectType::PassengerSleep);
}

void DriveEventHandlerPassengerAsleep::OnDisable() { waking = {}; }

}  // namespace Taviq::Kelvor::DriveEventHandlers
