#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

class VehicleController;

/// The tuning of a simulated gearbox.
struct TransmissionSettings {
    float idleRpm = 600.0f;
    float maxRpm = 6000.0f;
    float wheelsToEngineRatio = 16.0f;  ///< engine rpm per wheel rpm
    float throttleRpmBoost = 500.0f;
    int gears = 5;                            ///< forward gears
    float gearDownRpm = 2500.0f;              ///< engine rpm right after an up-shift
    float gearUpRpm = 5000.0f;                ///< engine rpm at which the next gear is taken
    float gearUpRpmRate = 5.0f;               ///< 1/s, easing after an up-shift
    float gearDownRpmRate = 6.0f;             ///< 1/s, easing after a down-shift
    float wheelsRpmChangeRateLimit = 400.0f;  ///< wheel rpm per second
};

/// Derives a plausible engine speed and gear from the driven wheels, for the sound and the rev counter. It does not
/// touch the physics.
class Transmission : public Engine::Component {
public:
    Engine::Ref<VehicleController> vehicleController;  ///< taken from its own object when empty
    TransmissionSettings settings;

    [[nodiscard]] float SimulatedEngineRpm() const { return engineRpm; }
    [[nodiscard]] int Gear() const { return gear; }  ///< -1 reverse, 0 neutral, 1.. forward
    [[nodiscard]] float WheelsRpm() const { return wheelsRpm; }

    /// rad/s: the mean of the driven wheels; 0 without any.
    [[nodiscard]] float SampleAverageWheelRate() const;
    /// One step of `dt` seconds.
    void UpdateEngine(float dt);

    void Update() override;

protected:
    void OnEnable() override;

private:
    float wheelsRpm = 0.0f;
    float engineRpm = 0.0f;
    float engineRpmDamp = 0.0f;
    int gear = 0;
    int lastGear = 0;
};

}  // namespace Taviq::Kelvor
