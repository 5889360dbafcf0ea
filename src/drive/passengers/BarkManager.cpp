/*
 * Times the generic remarks of seated passengers and passes requested lines on to the audio
 * manager. A BusSpawn event starts the Tick routine, which checks once a second whether the
 * interval has run out and then lets SpeakGeneric choose a voice. Requested lines go through
 * PlayBark and leave the timer alone, so they do not put off the next remark.
 */
#include "drive/passengers/BarkManager.h"

#include "app/ApplicationManager.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "routes/GameRandom.h"
#include "settings/audio/AudioManager.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

void BarkManager::InitDependencies(ApplicationManager& applicationManager) {
    auto* passengers = applicationManager.Get<PassengerManager>();
    auto* audio = applicationManager.Get<AudioManager>();
    SetServices(passengers ? Engine::Ref<PassengerManager>(*passengers) : Engine::Ref<PassengerManager>(),
                audio ? Engine::Ref<AudioManager>(*audio) : Engine::Ref<AudioManager>());
}

void BarkManager::Init(ApplicationManager&) { timeToNextBark = DrawInterval(); }

void BarkManager::SetServices(Engine::Ref<PassengerManager> passengers, Engine::Ref<AudioManager> audio) {
    passengerManager = std::move(passengers);
    audioManager = std::move(audio);
}

void BarkManager::HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute>) {
    if (gameplayEvent == GameplayEvent::BusSpawn) {
        // The old routine has to stop first: StartObservingBus overwrites its handle, and two
        // ticks would then share one timer.
        StopObservingBus();
        StartObservingBus(std::move(bus));
    }
}

float BarkManager::DrawInterval() const { return GameRandom().Range(minTimeBetweenBarks, maxTimeBetweenBarks); }

void BarkManager::PlayBark(Engine::Object& attachTo, std::string_view audioEvent, CharacterInfo character,
                           std::optional<std::string> parameterToReset) {
    // With nobody seated a requested line is dropped silently, whereas PlayBarkRandomPassenger
    // logs an error.
    if (!passengerManager || passengerManager->AmountOfPassengersInBus() <= 0 || !audioManager) {
        return;
    }
    audioManager->PlayBark(attachTo, audioEvent, character, std::move(parameterToReset));
}

bool BarkManager::AnybodyAboard() const { return passengerManager && passengerManager->AmountOfPassengersInBus() > 0; }

void BarkManager::PlayBarkRandomPassenger(Engine::Object& attachTo, std::string_view audioEvent,
                                          std::optional<std::string> parameterToReset) {
    auto passenger = passengerManager ? passengerManager->GetRandomPassengerInBus() : std::nullopt;
    if (!passenger) {
        Engine::Log::Error("Couldn't get random passenger to play bark {}", audioEvent);
        return;
    }
    PlayBark(attachTo, audioEvent, (*passenger)->Character(), std::move(parameterToReset));
}

void BarkManager::StartObservingBus(Engine::Ref<Bus> bus) {
    // Time spent on an earlier bus does not count, but the interval already drawn stays.
    lastBarkTime = Engine::Time::GameTime();
    tick = StartRoutine(Tick(std::move(bus)));
}

void BarkManager::StopObservingBus() {
    if (tick.IsRunning()) {
        StopRoutine(tick);
    }
    tick = {};
}

// Needs a passenger manager, which is used here unchecked; Tick calls it only after finding one
// with somebody aboard.
void BarkManager::SpeakGeneric(const Engine::Ref<Bus>& bus) {
    std::optional<Engine::Ref<PassengerComponent>> speaker;
    if (lastRandomPassengerChosen) {
        // Somebody else than the last voice, when there is somebody else.
        const CharacterInfo last = *lastRandomPassengerChosen;
        // Compares age and gender, not the person: after a young man has spoken, other young men
        // are passed over too. If nobody differs, the random choice below may pick the same voice
        // again.
        speaker =
            passengerManager->GetPassengerInBusWithPredicate([last](const PassengerComponent& p) { return !(p.Character() == last); });
    }
    if (!speaker) {
        speaker = passengerManager->GetRandomPassengerInBus();
    }
    if (speaker) {
        // Remembered even when no sound follows, as with an empty genericBark.
        lastRandomPassengerChosen = (*speaker)->Character();
        if (audioManager && bus && !genericBark.empty()) {
            audioManager->PlayBark(bus->Owner(), genericBark, (*speaker)->Character());
        }
    } else {
        Engine::Log::Warning("Couldn't get a random passenger to play a random bark!");
    }
}

Engine::Routine BarkManager::Tick(Engine::Ref<Bus> bus) {
    while (true) {
        const double now = Engine::Time::GameTime();
        const bool anybodyAboard = passengerManager && passengerManager->AmountOfPassengersInBus() > 0;
        if (!anybodyAboard) {
            // The interval counts only time with passengers aboard.
            lastBarkTime = now;
        } else if (now - lastBarkTime > timeToNextBark) {
            SpeakGeneric(bus);
            lastBarkTime = now;
            // A fresh draw each time keeps the remarks from falling into a fixed rhythm.
            timeToNextBark = DrawInterval();
        }
        // Checking by the second makes a remark slightly late: an interval of 12.3 s is noticed at
        // about 13 s.
        const auto second = Engine::Wait::Seconds(1.0);
        co_await second;
    }
}

}  // namespace Taviq::Kelvor
