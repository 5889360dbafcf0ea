/*
 * Turns the state of a bus into lamp values on its light shader and into switched light sources.
 * For the shader, Update compares the current state with the one kept from the previous frame and
 * has ApplyLights rewrite the lamps when something differs. Apart from the blink phase,
 * ApplyLights reads the kept copies, so these must be brought up to date before it is called. The
 * light sources are handled by a second component, which shares no state with the first and
 * applies the headlight state in each Update.
 */
#include "vehicle/BusLightHookup.h"

#include <cmath>
#include <limits>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "vehicle/Bus.h"
#include "vehicle/IVehicleInput.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

namespace {
float Now() { return static_cast<float>(Engine::Time::GameTime()); }
}  // namespace

bool BusLightHookup::IsBrakeLightOn() const { return vehicleInput && vehicleInput->Brake() > 0.0f; }

// Both conditions are needed: a bus still rolling forward with a negative throttle shows no
// reversing light, while one at a speed of 0 with a negative throttle does.
bool BusLightHookup::IsReversingLightOn() const {
    if (!bus) {
        return false;
    }
    auto controller = bus->GetVehicleController();
    return bus->GetForwardSpeed() <= 0.0f && controller && controller->throttleInput < 0.0f;
}

// Counts whole phases since the start; even counts are lit. With a duration of 0.5 s, 0.7 s gives
// t = 1.4, cut to 1, so dark, and 1.2 s gives 2.4, cut to 2, so lit. A duration of 0 or less gives
// infinity, which means a steady light.
bool BusLightHookup::IsIndicatorTimerOn() const {
    float t =
        indicatorBlinkDuration > 0.0f ? (Now() - indicatorStartTime) / indicatorBlinkDuration : std::numeric_limits<float>::infinity();
    // Infinity must be caught before the cast below, which is undefined for a value that `long
    // long` can't hold.
    if (std::isinf(t) && t > 0.0f) {
        return true;
    }
    return static_cast<long long>(std::trunc(t)) % 2 == 0;
}

void BusLightHookup::OnEnable() {
    if (!bus) {
        bus = GetComponent<Bus>();
    }
    if (!vehicleInput) {
        vehicleInput = GetComponent<IVehicleInput>();
    }
    targets.clear();
    for (const auto& renderer : busRenderers) {
        if (!renderer) {
            continue;
        }
        bool lit = std::any_of(renderer->materials.begin(), renderer->materials.end(),
                               [&](const auto& material) { return material && material->shader == rendererLightsShaderName; });
        if (lit && std::find(targets.begin(), targets.end(), renderer) == targets.end()) {
            targets.push_back(renderer);
        }
    }
    if (bus) {
        lastIndicatorLeft = bus->getIndicatorState() == -1;
        lastIndicatorRight = bus->getIndicatorState() == 1;
        lastHazards = bus->areWarningLightsOn();
        lastLights = bus->VehicleLightState();
        lastEngineOn = bus->IsEngineRunning();
    }
    lastBrakeOn = IsBrakeLightOn();
    lastReversing = IsReversingLightOn();
    indicatedBefore = AnyIndicator();
    indicatorStartTime = Now();
    // Sampled after the start time is set and before ApplyLights, which then finds the same phase,
    // so enabling the component plays no tick.
    lastIndicatorsOn = IsIndicatorTimerOn();
    ApplyLights();
}

void BusLightHookup::Update() {
    if (!bus) {
        return;
    }
    bool left = bus->getIndicatorState() == -1;
    bool right = bus->getIndicatorState() == 1;
    bool hazards = bus->areWarningLightsOn();
    // A signal that comes on restarts the sequence, so it begins with a full lit phase instead of
    // joining the running one midway. Hazards put on over an indicator do this too.
    if ((left && !lastIndicatorLeft) || (right && !lastIndicatorRight) || (hazards && !lastHazards)) {
        indicatorStartTime = Now();
    }
    bool phase = IsIndicatorTimerOn();
    bool blinkChange = ((hazards || left || right) && phase != lastIndicatorsOn) || left != lastIndicatorLeft ||
                       right != lastIndicatorRight || hazards != lastHazards;
    // Taken before the kept flags are overwritten, so it still tells of the previous frame.
    indicatedBefore = AnyIndicator();
    lastIndicatorLeft = left;
    lastIndicatorRight = right;
    lastHazards = hazards;
    Vehicle::VehicleLight lights = bus->VehicleLightState();
    bool engine = bus->IsEngineRunning();
    bool brake = IsBrakeLightOn();
    bool reversing = IsReversingLightOn();
    bool changed = lights != lastLights || engine != lastEngineOn || brake != lastBrakeOn || reversing != lastReversing;
    lastLights = lights;
    lastEngineOn = engine;
    lastBrakeOn = brake;
    lastReversing = reversing;
    if (changed || blinkChange) {
        ApplyLights();
    }
    // Comes after ApplyLights, which finds a blink by comparing the phase with this older value;
    // set any earlier, it would silence the ticks.
    lastIndicatorsOn = phase;
}

void BusLightHookup::ApplyLights() {
    bool phase = IsIndicatorTimerOn();
    // The phase runs on while nothing blinks, so tick only while an indicator or the hazards are on, or were a frame
    // ago (the tick of switching off).
    if (phase != lastIndicatorsOn && (AnyIndicator() || indicatedBefore)) {
        ToggleIndicatorAudio(phase);
    }
    if (targets.empty()) {
        Engine::Log::Warning("No target material for bus lights!");
        return;
    }
    float lamp = phase ? 1.0f : 0.0f;
    if (lastHazards) {
        SetFloat(shaderPropertyWarningLight, lamp);
        SetFloat(shaderPropertyLeftIndicator, lamp);
        SetFloat(shaderPropertyRightIndicator, lamp);
    } else {
        SetFloat(shaderPropertyWarningLight, 0.0f);
        SetFloat(shaderPropertyLeftIndicator, lastIndicatorLeft ? lamp : 0.0f);
        SetFloat(shaderPropertyRightIndicator, !lastIndicatorLeft && lastIndicatorRight ? lamp : 0.0f);
    }
    switch (lastLights) {
        case Vehicle::VehicleLight::AllOff:
            SetFloat(shaderPropertyLightNear, 0.0f);
            SetFloat(shaderPropertyLightFar, 0.0f);
            break;
        case Vehicle::VehicleLight::LowBeam:
            SetFloat(shaderPropertyLightNear, 1.0f);
            SetFloat(shaderPropertyLightFar, 0.0f);
            break;
        case Vehicle::VehicleLight::HighBeam:
            SetFloat(shaderPropertyLightNear, 1.0f);
            SetFloat(shaderPropertyLightFar, 1.0f);
            break;
        default:
            break;
    }
    SetFloat(shaderPropertyEngineOn, lastEngineOn ? 1.0f : 0.0f);
    SetFloat(shaderPropertyBrake, lastBrakeOn ? 1.0f : 0.0f);
    SetFloat(shaderPropertyReverse, lastReversing ? 1.0f : 0.0f);
}

void BusLightHookup::SetFloat(const char* property, float value) {
    for (const auto& renderer : targets) {
        if (renderer) {
            renderer->Values().SetFloat(property, value);
        }
    }
}

void BusLightHookup::ToggleIndicatorAudio(bool on) {
    // Counted ahead of the checks, so a blink with no event path or no audio system counts as
    // well.
    ++ticks;
    const std::string& event = on ? IndicatorBlinkOnEvent : IndicatorBlinkOffEvent;
    if (event.empty() || !Engine::AudioSystem::HasCurrent()) {
        return;
    }
    Engine::Object& at = dashboard ? *dashboard : Owner();
    Engine::AudioSystem::Current().PlayOneShotAttached(event, at);
}

void BusVisual::LightState::SetValue(bool on) const {
    if (!Light) {
        return;
    }
    Light->SetEnabled(on);
    if (on) {
        Light->intensity = Intensity;
    }
}

// Two passes are needed because one light may stand in the entries of several states. If a lamp is
// listed for low beam and then for high beam, a single pass at low beam would switch it on and
// straight off again. Two matching entries for one lamp, with intensities 0.8 and 0.3, are written
// as 0.3 and then 0.8.
void BusVisual::ApplyState(const std::vector<LightState>& states, Vehicle::VehicleLight state) {
    std::vector<const LightState*> matching;
    for (const LightState& entry : states) {
        if (entry.State != state) {
            entry.SetValue(false);
        } else {
            matching.push_back(&entry);
        }
    }
    for (auto it = matching.rbegin(); it != matching.rend(); ++it) {
        (*it)->SetValue(true);
    }
}

void BusVisual::Update() {
    if (!bus) {
        bus = GetComponent<Bus>();
    }
    if (!bus) {
        return;
    }
    const Vehicle::VehicleLight state = bus->VehicleLightState();
    ApplyState(VehicleLightLights, state);
    const bool lit = state != Vehicle::VehicleLight::AllOff;
    for (const auto& beam : beams) {
        if (beam && beam->Enabled() != lit) {
            beam->SetEnabled(lit);
        }
    }
}

}  // namespace Taviq::Kelvor
