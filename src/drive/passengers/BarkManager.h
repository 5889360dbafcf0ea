#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/IInitWithApplicationManager.h"
#include "drive/passengers/CharacterInfo.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {

class AudioManager;
class PassengerManager;

/// Lets seated passengers speak: a generic remark now and then while anybody is aboard, and the lines that the
/// scoring and the drive events ask of a given or a random passenger.
class BarkManager : public Engine::Component, public IInitWithApplicationManager, public IGameplay {
public:
    float minTimeBetweenBarks = 10.0f;  ///< s of game time with passengers aboard
    float maxTimeBetweenBarks = 20.0f;  ///< s
    std::string genericBark;            ///< the audio event of the generic remark
    /// s with passengers aboard until the next remark; drawn again at `Init` and after each remark.
    float timeToNextBark = 15.0f;

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager& applicationManager) override;
    /// Every BusSpawn starts listening to the new bus; the other steps leave the tick running.
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;

    /// Only while somebody is seated.
    void PlayBark(Engine::Object& attachTo, std::string_view audioEvent, CharacterInfo character,
                  std::optional<std::string> parameterToReset = std::nullopt);
    /// Somebody is seated who could speak.
    [[nodiscard]] bool AnybodyAboard() const;
    /// A random seated passenger speaks; an error when nobody is seated.
    void PlayBarkRandomPassenger(Engine::Object& attachTo, std::string_view audioEvent,
                                 std::optional<std::string> parameterToReset = std::nullopt);
    void StartObservingBus(Engine::Ref<Bus> bus);
    void StopObservingBus();

    /// For wiring without the registry.
    void SetServices(Engine::Ref<PassengerManager> passengers, Engine::Ref<AudioManager> audio);
    [[nodiscard]] const std::optional<CharacterInfo>& LastRandomPassengerChosen() const { return lastRandomPassengerChosen; }
    [[nodiscard]] double LastBarkTime() const { return lastBarkTime; }

private:
    Engine::Routine Tick(Engine::Ref<Bus> bus);
    void SpeakGeneric(const Engine::Ref<Bus>& bus);
    [[nodiscard]] float DrawInterval() const;

    Engine::Ref<PassengerManager> passengerManager;
    Engine::Ref<AudioManager> audioManager;
    Engine::RoutineHandle tick;
    std::optional<CharacterInfo> lastRandomPassengerChosen;
    double lastBarkTime = 0.0;  ///< s of game time
};

}  // namespace Taviq::Kelvor
