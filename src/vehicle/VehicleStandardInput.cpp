#include "vehicle/VehicleStandardInput.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "vehicle/IVehicleInput.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

void VehicleStandardInput::OnEnable() {
    if (!target) {
        target = GetComponent<VehicleController>();
    }
    if (!input) {
        input = GetComponent<IVehicleInput>();
    }
}

void VehicleStandardInput::OnDisable() {
    brakeStopped = throttleStopped = false;
    stoppedFor = 0.0f;
    if (target) {
        target->steerInput = 0.0f;
        target->throttleInput = 0.0f;
        target->brakeInput = 0.0f;
        target->handbrakeInput = 0.0f;
    }
}

void VehicleStandardInput::Update() {
    if (target && input && input->ResetVehicle()) {
        doReset = true;
    }
}

void VehicleStandardInput::ForwardAndReverse(float speed, float& throttle, float& brake) {
    constexpr float kPressed = 0.1f;  ///< pedal travel below which a pedal counts as let go
    constexpr float kMoving = 0.1f;   ///< m/s
    // A driver who brakes to a stop and keeps the pedal down means to stand, at a stop or a light, however long, not
    // to back into whoever follows: the brake that stopped the vehicle holds it until it is pressed again. The
    // throttle that stops a reversing vehicle holds it too, but kept down for a moment it means to go forwards.
    brakeStopped = brake > kPressed && (brakeStopped || speed > kMoving);
    throttleStopped = throttle > kPressed && (throttleStopped || speed < -kMoving);
    const bool standing = std::abs(speed) <= kMoving;
    stoppedFor = throttleStopped && standing ? stoppedFor + Engine::Time::kFixedDelta : 0.0f;
    if (stoppedFor >= forwardDelay) {
        throttleStopped = false;
        stoppedFor = 0.0f;
    }
    if (brakeStopped && speed <= kMoving) {
        throttle = 0.0f;  // it holds the vehicle where it came to rest
        return;
    }
    if (speed > kMoving) {
        return;
    }
    if (brake > kPressed) {
        throttle = -brake;  // the brake pedal reverses
        brake = 0.0f;
    } else if (throttle > kPressed) {
        if (speed < -kMoving || throttleStopped) {
            brake = throttle;  // rolling backwards: the throttle brakes, and holds the vehicle once it stands
            throttle = 0.0f;
        } else {
            brake = 0.0f;
        }
    } else {
        throttle = 0.0f;
        brake = 0.0f;
    }
}

void VehicleStandardInput::FixedUpdate() {
    if (!target || !input) {
        OnEnable();  // a template may add the controller or the source after this component
    }
    if (!target) {
        return;
    }
    float steer = 0.0f;
    float steerFiltered = 0.0f;
    float handbrake = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    if (input) {
        steer = input->Steering();
        steerFiltered = input->SteeringFilterd();
        handbrake = input->Handbreak();
        throttle = input->Throttle();
        brake = input->Brake();
    }
    if (continuousForwardAndReverse) {
        ForwardAndReverse(target->Speed(), throttle, brake);
    }
    // Without continuous forward and reverse a keyboard's Ctrl key would turn the brake into reverse; the game's
    // own input layer has its own reverse, so nothing reads the keyboard here.
    if (handbrakeOverridesThrottle) {
        throttle *= 1.0f - handbrake;
    }
    target->steerInput = steer;
    target->steerInputFilterd = steerFiltered;
    target->throttleInput = throttle;
    target->brakeInput = brake;
    target->handbrakeInput = handbrake;
    if (doReset) {
        target->ResetVehicle();
        doReset = false;
    }
}

}  // namespace Taviq::Kelvor
