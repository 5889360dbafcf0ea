#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class MeshRenderer;
}

namespace Pellacor::Flowmere {

class AITrafficCar;

/// Lights a traffic car's lamps from its drive: the brake lamps while it brakes, the position lamps while it is out
/// on the road, the head and tail lamps while the town's lights are on (`AutoLightsManager`), and the hazard lights
/// while asked for. A parked car stands dark
/// but for its hazards. Cars whose lamps show the same share one set of values, so they are still drawn together.
class AITrafficCarLights : public Engine::Component {
public:
    Engine::Ref<AITrafficCar> car;  ///< on the same object when unset
    /// The parts with lamps; those below the car whose material has the lamp shader when left empty.
    std::vector<Engine::Ref<Engine::MeshRenderer>> renderers;
    std::string lampShader = "Kelvor/BusLightsControlled";
    /// The light the head lamps throw on the road, shown while they are on; those below the car whose material is
    /// `beamMaterial` when left empty.
    std::vector<Engine::Ref<Engine::MeshRenderer>> beams;
    std::string beamMaterial = "HeadlightBeam";
    float hazardBlinkDuration = 0.5f;  ///< s of game time, one lit or dark phase

    static constexpr const char* shaderPropertyBrake = "_isBreakActive";
    static constexpr const char* shaderPropertyNear = "_isNearActive";
    static constexpr const char* shaderPropertyPosition = "_isEngineActive";
    static constexpr const char* shaderPropertyLeftIndicator = "_isLeftIndicatorActive";
    static constexpr const char* shaderPropertyRightIndicator = "_isRightIndicatorActive";

    /// Hazard lights on or off; each call to switch them on needs one to switch them off.
    void SetHazards(bool on);
    [[nodiscard]] bool HazardsOn() const { return hazardRequests > 0; }

    [[nodiscard]] bool BrakeLightsOn() const { return (shown & kBrake) != 0; }
    [[nodiscard]] bool HeadLightsOn() const { return (shown & kHead) != 0; }
    [[nodiscard]] bool IndicatorsLit() const { return (shown & kIndicators) != 0; }

    void LateUpdate() override;

protected:
    void Start() override;

private:
    static constexpr int kPosition = 1;
    static constexpr int kHead = 2;
    static constexpr int kBrake = 4;
    static constexpr int kIndicators = 8;

    int shown = -1;  // the lamps last applied, as bits; -1 before the first
    int hazardRequests = 0;
    double hazardsSince = 0;  // s of game time
};

/// Switches the hazard lights of the traffic car above it on while it is enabled: the look of a car that blocks the
/// bus's stop.
class AITrafficCarHazards : public Engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<AITrafficCarLights> lights;
};

}  // namespace Pellacor::Flowmere
