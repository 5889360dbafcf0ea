#include "vehicle/VehicleStandardInput.h"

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
    float speed = target->Speed();
    if (continuousForwardAndReverse && speed <= 0.1f) {
        if (brake > 0.1f) {
            throttle = -brake;  // the brake pedal reverses
            brake = 0.0f;
        } else if (throttle > 0.1f) {
            if (speed < -0.1f) {
                brake = throttle;  // rolling backwards: the throttle brakes
                throttle = 0.0f;
            } else {
                brake = 0.0f;
            }
        } else {
            throttle = 0.0f;
            brake = 0.0f;
        }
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
