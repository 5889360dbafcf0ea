#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "vehicle/Vehicle.h"

namespace Engine {
class Light;
class MeshRenderer;
class Object;
}  // namespace Engine

namespace Taviq::Kelvor {

class Bus;
class IVehicleInput;

/// Drives the lamps of the bus body's light shader from the bus state: indicators and hazard lights blinking, near
/// and far headlights, brake, reverse and engine-on lamps, with a tick at each blink.
class BusLightHookup : public Engine::Component {
public:
    Engine::Ref<Bus> bus;
    Engine::Ref<IVehicleInput> vehicleInput;
    Engine::Ref<Engine::Object> dashboard;  ///< where the tick sounds
    /// The body parts with lamps; their own values carry the lamp flags.
    std::vector<Engine::Ref<Engine::MeshRenderer>> busRenderers;
    std::string rendererLightsShaderName = "Kelvor/BusLightsControlled";
    float indicatorBlinkDuration = 0.5f;  ///< s, one lit or dark phase
    std::string IndicatorBlinkOnEvent;    ///< sound event paths; either may be empty
    std::string IndicatorBlinkOffEvent;

    static constexpr const char* shaderPropertyWarningLight = "_isWarningLightActive";
    static constexpr const char* shaderPropertyLeftIndicator = "_isLeftIndicatorActive";
    static constexpr const char* shaderPropertyRightIndicator = "_isRightIndicatorActive";
    static constexpr const char* shaderPropertyLightNear = "_isNearActive";
    static constexpr const char* shaderPropertyLightFar = "_isFarActive";
    static constexpr const char* shaderPropertyBrake = "_isBreakActive";
    static constexpr const char* shaderPropertyReverse = "_isReverseActive";
    static constexpr const char* shaderPropertyEngineOn = "_isEngineActive";

    [[nodiscard]] bool IsBrakeLightOn() const;
    [[nodiscard]] bool IsReversingLightOn() const;
    /// The blink phase: lit for one duration from the start of a sequence, dark for the next, and so on.
    [[nodiscard]] bool IsIndicatorTimerOn() const;
    /// The number of ticks played, on and off.
    [[nodiscard]] int TickCount() const { return ticks; }

    void ApplyLights();
    void Update() override;

protected:
    void OnEnable() override;

private:
    void SetFloat(const char* property, float value);
    void ToggleIndicatorAudio(bool on);
    [[nodiscard]] bool AnyIndicator() const { return lastIndicatorLeft || lastIndicatorRight || lastHazards; }

    std::vector<Engine::Ref<Engine::MeshRenderer>> targets;
    float indicatorStartTime = 0.0f;  // s of game time
    bool lastIndicatorsOn = false;
    bool lastIndicatorLeft = false;
    bool lastIndicatorRight = false;
    bool lastHazards = false;
    bool indicatedBefore = false;  // an indicator or the hazards were on in the previous frame
    Vehicle::VehicleLight lastLights = Vehicle::VehicleLight::AllOff;
    bool lastEngineOn = false;
    bool lastBrakeOn = false;
    bool lastReversing = false;
    int ticks = 0;
};

/// Switches the bus's light sources that belong to the headlight state, with their intensity, and shows the light
/// that the headlamps throw on the road while they are on.
class BusVisual : public Engine::Component {
public:
    struct LightState {
        Vehicle::VehicleLight State = Vehicle::VehicleLight::AllOff;
        Engine::Ref<Engine::Light> Light;
        float Intensity = 1.0f;
        void SetValue(bool on) const;
    };

    Engine::Ref<Bus> bus;
    std::vector<LightState> VehicleLightLights;
    /// The headlamps' light on the road ahead, a glow laid over it: shown in every state but `AllOff`.
    std::vector<Engine::Ref<Engine::MeshRenderer>> beams;

    /// Off first for every other state; then the matching entries on, last to first, so the first one's intensity holds.
    static void ApplyState(const std::vector<LightState>& states, Vehicle::VehicleLight state);
    void Update() override;
};

}  // namespace Taviq::Kelvor
