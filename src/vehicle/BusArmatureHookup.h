#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class MeshRenderer;
class Object;
}  // namespace Engine

namespace Taviq::Kelvor {

class Bus;
class Transmission;
class VehicleController;

enum class ButtonAnimation {
    TranslateX = 0,
    TranslazeY = 1,
    TranslateZ = 2,
    TranslateAxis = 3,
    RotateX = 4,
    RotateY = 5,
    RotateZ = 6,
    RotateAxis = 7
};

/// A push button: it moves `Amount` (m or degrees) from `Base` when pressed, half the remaining way each frame.
struct ArmatureButton {
    Engine::Ref<Engine::Object> Transform;
    ButtonAnimation Animation = ButtonAnimation::TranslateZ;
    glm::vec3 Base{0.0f};
    glm::vec3 Axis{0.0f, 0.0f, 1.0f};
    float Amount = 0.005f;
    float value = 0.0f;  ///< shown press, 0 .. 1

    void DispalyValue(bool pressed);
};

/// A switch of several positions: step / `Steps` of the full travel.
struct ArmatureMultiButton {
    Engine::Ref<Engine::Object> Transform;
    ButtonAnimation Animation = ButtonAnimation::RotateZ;
    glm::vec3 Base{0.0f};
    glm::vec3 Axis{0.0f, 0.0f, 1.0f};
    float Amount = 30.0f;
    int Steps = 1;
    float value = 0.0f;

    void DispalyStep(int step);
};

/// A needle: `MaxRotation` degrees about `LocalAxis` at `MaxValue`.
struct ArmatureGage {
    Engine::Ref<Engine::Object> Transform;
    glm::vec3 BaseRot{0.0f};  ///< Euler degrees
    float MaxValue = 1.0f;
    float MaxRotation = 270.0f;
    glm::vec3 LocalAxis{0.0f, 0.0f, 1.0f};

    /// Moves half way towards `unitValue` (km/h, rpm ...), clamped to the dial.
    void DispalyUnitValue(float unitValue);
};

/// The steering wheel: `MaxRotation` (Euler degrees) at full lock.
struct ArmatureWheel {
    Engine::Ref<Engine::Object> Transform;
    glm::vec3 BaseRot{0.0f};
    glm::vec3 MaxRotation{0.0f, 450.0f, 0.0f};

    void DispalyValue(float steering);
};

/// A lamp of the dashboard material, by value name.
struct ArmatureLight {
    std::string fieldName;
};

/// An electric bus's battery as its instruments show it: it gives what the motor drives the wheels with, and takes
/// back part of what the motor brakes them with.
struct TractionBattery {
    float capacity = 350.0f;              ///< kWh
    float regenerationLimit = 150.0f;     ///< kW, the most the motor brakes with as a generator
    float regenerationEfficiency = 0.7f;  ///< 0 .. 1, the share of that braking power that reaches the battery
    float charge = 1.0f;                  ///< 0 .. 1; full as the bus leaves the depot's charger

    /// The motor's power for `powerKw` at the wheels (negative: braking), within what it can take back.
    [[nodiscard]] float MotorPower(float powerKw) const { return std::max(powerKw, -regenerationLimit); }
    /// Gives the motor `powerKw` for `seconds`, or takes its braking power back when negative.
    void Supply(float powerKw, float seconds);
};

/// Moves the cockpit with the bus: steering wheel, gauges, switches, buttons and the dashboard's lamps. An electric
/// bus's power dial and charge gauge follow the power at its driven wheels.
class BusArmatureHookup : public Engine::Component {
public:
    Engine::Ref<Bus> bus;
    Engine::Ref<VehicleController> vehicle;
    Engine::Ref<Transmission> transmission;
    ArmatureWheel wheel;
    ArmatureGage speedGage{{}, {}, 120.0f, 270.0f, {0, 0, 1}};
    ArmatureGage rpmGage{{}, {}, 3000.0f, 270.0f, {0, 0, 1}};
    ArmatureGage fuelGage;
    ArmatureGage heatGage;
    /// An electric bus's dials in place of the rev counter and fuel: the motor's power in kW, its braking power
    /// below zero, and the battery's charge.
    ArmatureGage powerGage{{}, {}, 300.0f, 160.0f, {0, 0, 1}};
    ArmatureGage chargeGage;
    bool electric = false;
    TractionBattery battery;
    ArmatureMultiButton egnitionButton;
    ArmatureMultiButton indicatorButton;
    ArmatureMultiButton wiperButton;
    ArmatureMultiButton lightButton;
    ArmatureButton hornButton, rampButton, kneelButton, gearDButton, gearNButton, gearRButton, handBreakButton;
    std::vector<ArmatureButton> doorButtons;
    Engine::Ref<Engine::MeshRenderer> dashboardMeshRender;
    std::vector<ArmatureLight> doorLights;
    ArmatureLight indicatorLightLeft;
    ArmatureLight indicatorLightRight;

    void LateUpdate() override;

protected:
    void OnEnable() override;

private:
    void SetLamp(const ArmatureLight& light, bool on);
};

}  // namespace Taviq::Kelvor
