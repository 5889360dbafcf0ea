/*
 * Poses the cockpit controls from the bus's state once per LateUpdate. BusArmatureHookup reads the
 * bus, vehicle controller and transmission, then hands plain numbers to the small display structs.
 * Those ease their objects half of the remaining way per call, so the motion depends on the frame
 * rate. Buttons and switches keep the eased value themselves, while gauges and the steering wheel
 * ease from the transform's current rotation. For an electric bus the same pass also drains or
 * recharges the battery.
 */
#include "vehicle/BusArmatureHookup.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

namespace {

// Shared by buttons and switches: `value` is the eased fraction and `amount` the full travel. For
// the X, Y and Z cases only one component is written and the other two keep what the transform has
// now, while the axis cases rebuild the whole position or rotation from `base`.
void DisplayButtonValue(Engine::Transform& transform, ButtonAnimation animation, float value, const glm::vec3& base, const glm::vec3& axis,
                        float amount) {
    float v = value * amount;
    switch (animation) {
        case ButtonAnimation::TranslateX:
        case ButtonAnimation::TranslazeY:
        case ButtonAnimation::TranslateZ: {
            glm::vec3 position = transform.LocalPosition();
            // The enum value doubles as the vector index, X = 0 to Z = 2, so the order of the
            // enumerators matters.
            int i = static_cast<int>(animation);
            position[i] = base[i] + v;
            transform.SetLocalPosition(position);
            break;
        }
        case ButtonAnimation::TranslateAxis:
            // The local rotation turns the axis into the parent's space, so the button slides
            // along its own axis however it is tilted.
            transform.SetLocalPosition(base + transform.LocalRotation() * (Engine::Maths::Normalise(axis) * v));
            break;
        case ButtonAnimation::RotateX:
        case ButtonAnimation::RotateY:
        case ButtonAnimation::RotateZ: {
            glm::vec3 angles = transform.LocalEulerAngles();
            // Rotations start at 4 in the enum: RotateY gives 5 - 4 = 1, the y component.
            int i = static_cast<int>(animation) - static_cast<int>(ButtonAnimation::RotateX);
            angles[i] = base[i] + v;
            transform.SetLocalEulerAngles(angles);
            break;
        }
        case ButtonAnimation::RotateAxis: {
            glm::vec3 unit = Engine::Maths::Normalise(axis);
            // angleAxis needs a unit axis, so a zero one gives the identity and the control rests
            // at `base`.
            glm::quat turn = unit == glm::vec3(0.0f) ? glm::quat(1, 0, 0, 0) : glm::angleAxis(glm::radians(v), unit);
            transform.SetLocalRotation(Engine::Maths::Euler(base) * turn);
            break;
        }
    }
}

}  // namespace

void ArmatureButton::DispalyValue(bool pressed) {
    // A NaN in `value` would feed back into itself on each call, so it must not reach the
    // transform.
    if (!Transform || !std::isfinite(value)) {
        return;
    }
    // Held down from rest, the value runs 0.5, 0.75, 0.875; with an Amount of 0.005 that is 2.5 mm
    // of travel after the first call.
    value += ((pressed ? 1.0f : 0.0f) - value) * 0.5f;
    DisplayButtonValue(Transform->GetTransform(), Animation, value, Base, Axis, Amount);
}

void ArmatureMultiButton::DispalyStep(int step) {
    if (!Transform || !std::isfinite(value) || Steps <= 0) {
        return;
    }
    // A negative step travels the other way from Base: step -1 of 1 with Amount 30 tends to -30
    // degrees. The Steps check above keeps this division from dividing by zero.
    value += (static_cast<float>(step) / static_cast<float>(Steps) - value) * 0.5f;
    DisplayButtonValue(Transform->GetTransform(), Animation, value, Base, Axis, Amount);
}

void ArmatureGage::DispalyUnitValue(float unitValue) {
    if (!Transform || !std::isfinite(unitValue)) {
        return;
    }
    // With MaxValue 120 and MaxRotation 270, 60 km/h gives 0.5 and so 135 degrees. Values below
    // zero turn the needle backwards, down to -1, and a MaxValue of 0 leaves it at rest.
    float value = MaxValue != 0.0f ? std::clamp(unitValue / MaxValue, -1.0f, 1.0f) : 0.0f;
    glm::vec3 axis = Engine::Maths::Normalise(LocalAxis);
    glm::quat target = Engine::Maths::Euler(BaseRot);
    if (axis != glm::vec3(0.0f)) {
        target = target * glm::angleAxis(glm::radians(MaxRotation * value), axis);
    }
    Engine::Transform& transform = Transform->GetTransform();
    // A linear blend of two unit quaternions is shorter than unit length, hence the normalise.
    transform.SetLocalRotation(glm::normalize(glm::lerp(transform.LocalRotation(), target, 0.5f)));
}

void ArmatureWheel::DispalyValue(float steering) {
    if (!Transform || !std::isfinite(steering)) {
        return;
    }
    Engine::Transform& transform = Transform->GetTransform();
    glm::quat target = Engine::Maths::Euler(BaseRot + MaxRotation * steering);
    transform.SetLocalRotation(glm::normalize(glm::lerp(transform.LocalRotation(), target, 0.5f)));
}

void TractionBattery::Supply(float powerKw, float seconds) {
    if (!std::isfinite(powerKw) || !(seconds > 0.0f) || !(capacity > 0.0f)) {
        return;
    }
    // Braking is limited first and then loses its share: -200 kW becomes -150, then -105 kW. Over
    // 120 s that is 3.5 kWh, which adds 0.01 to the charge of a 350 kWh battery.
    const float power = powerKw < 0.0f ? MotorPower(powerKw) * regenerationEfficiency : powerKw;
    charge = std::clamp(charge - power * seconds / 3600.0f / capacity, 0.0f, 1.0f);
}

void BusArmatureHookup::OnEnable() {
    // References that are already set are kept; only empty ones are looked up on this object.
    if (!bus) {
        bus = GetComponent<Bus>();
    }
    if (!vehicle) {
        vehicle = GetComponent<VehicleController>();
    }
    if (!transmission) {
        transmission = GetComponent<Transmission>();
    }
}

void BusArmatureHookup::SetLamp(const ArmatureLight& light, bool on) {
    if (dashboardMeshRender && !light.fieldName.empty()) {
        dashboardMeshRender->Values().SetFloat(light.fieldName, on ? 1.0f : 0.0f);
    }
}

void BusArmatureHookup::LateUpdate() {
    if (!bus) {
        return;
    }
    int ignition = bus->getIgnitionState();
    bool engine = bus->IsEngineRunning();
    float speedKmh = bus->GetForwardSpeed() * 3.6f;
    float steering = vehicle ? std::clamp(vehicle->steerInput, -1.0f, 1.0f) : 0.0f;
    float rpm = transmission ? transmission->SimulatedEngineRpm() : 0.0f;

    wheel.DispalyValue(steering);
    speedGage.DispalyUnitValue(speedKmh);
    rpmGage.DispalyUnitValue(rpm);
    fuelGage.DispalyUnitValue(ignition > 1 ? fuelGage.MaxValue : 0.0f);
    if (electric) {
        float kw = 0.0f;
        if (vehicle) {
            kw += vehicle->DrivenWheelPower();
        }
        // The rear part of an articulated bus may have driven wheels of its own, so its power
        // joins the sum before the motor's limit applies to the total.
        if (auto rear = bus->GetBendyBusRearPart(); rear && rear->GetVehicleController()) {
            kw += rear->GetVehicleController()->DrivenWheelPower();
        }
        // Wheel power is divided by 1000 to reach the kW that the battery and dial use. The dial
        // gets the limited figure, not the battery's smaller regenerated share.
        kw = battery.MotorPower(kw / 1000.0f);
        battery.Supply(kw, Engine::Time::Delta());
        powerGage.DispalyUnitValue(kw);
        chargeGage.DispalyUnitValue(ignition > 1 ? battery.charge * chargeGage.MaxValue : 0.0f);
    }
    heatGage.DispalyUnitValue((engine ? 0.5f : (ignition > 1 ? 0.3f : 0.0f)) * heatGage.MaxValue);

    egnitionButton.DispalyStep(ignition);
    indicatorButton.DispalyStep(bus->getIndicatorState());
    wiperButton.DispalyStep(bus->getWindscreenWiperState());
    lightButton.DispalyStep(static_cast<int>(bus->VehicleLightState()));

    hornButton.DispalyValue(bus->IsHornPressed());
    rampButton.DispalyValue(bus->IsRampInOperation());
    kneelButton.DispalyValue(bus->IsKneeling());
    // The gear buttons follow the speed, not a selector: between -1 and 1 km/h both are released.
    gearDButton.DispalyValue(speedKmh > 1.0f);
    gearRButton.DispalyValue(speedKmh < -1.0f);
    // The position in the list is the door index, here and for the lamps below.
    for (size_t i = 0; i < doorButtons.size(); ++i) {
        doorButtons[i].DispalyValue(bus->IsDoorOpen(static_cast<int>(i)));
    }
    for (size_t i = 0; i < doorLights.size(); ++i) {
        SetLamp(doorLights[i], ignition > 1 && bus->IsDoorOpen(static_cast<int>(i)));
    }
    SetLamp(indicatorLightLeft, bus->getIndicatorState() == -1);
    SetLamp(indicatorLightRight, bus->getIndicatorState() == 1);
}

}  // namespace Taviq::Kelvor
