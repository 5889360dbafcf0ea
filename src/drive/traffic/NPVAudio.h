#pragma once

#include <optional>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Pellacor::Flowmere {
class AITrafficCar;
}

namespace Taviq::Kelvor {

/// A traffic car's engine: one sound attached to the car whose "NPVSpeed" follows the car's speed.
class NPVAudio : public Engine::Component {
public:
    std::string NPVEvent = "event:/Traffic/Car";
    Engine::Ref<Pellacor::Flowmere::AITrafficCar> car;

    [[nodiscard]] float CurrentSpeed() const { return currentSpeed; }  ///< m/s, as last sent
    [[nodiscard]] const Engine::EventInstance& Instance() const { return instance; }

    void Update() override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::EventInstance instance;
    std::optional<int> speedParameter;
    float currentSpeed = 0;
};

/// Hears the bus's horn on a traffic car, and lets the car go on as it was.
class BusHornReceiverAITrafficCar : public Engine::Component {
public:
    Engine::Ref<Pellacor::Flowmere::AITrafficCar> aiTrafficCar;

    void BusHornOn(float /*distance*/) {}

protected:
    void Awake() override;
};

}  // namespace Taviq::Kelvor
