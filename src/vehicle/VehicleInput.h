/*
 * Supplies constant neutral answers through the input interface, so VehicleStandardInput can poll
 * it each physics step and write zero steering and pedals to the controller.
 */
#pragma once

#include "engine/scene/Component.h"
#include "vehicle/IVehicleInput.h"

namespace Taviq::Kelvor {

/// An input source that presses nothing: every value is 0, false or zero.
class VehicleInput : public Engine::Component, public IVehicleInput {
public:
    [[nodiscard]] float Steering() const override { return 0.0f; }
    [[nodiscard]] float SteeringFilterd() const override { return 0.0f; }
    [[nodiscard]] float Handbreak() const override { return 0.0f; }
    // Zero stays under the 0.1 pedal threshold in ForwardAndReverse, so neither this nor Brake can
    // latch a stop or start reversing.
    [[nodiscard]] float Throttle() const override { return 0.0f; }
    [[nodiscard]] float Brake() const override { return 0.0f; }
    [[nodiscard]] bool PauseToggle() const override { return false; }
    // VehicleStandardInput::Update latches a true until its next FixedUpdate; a constant false
    // never requests a reset.
    [[nodiscard]] bool ResetVehicle() const override { return false; }
    [[nodiscard]] bool RepairVehicle() const override { return false; }
    [[nodiscard]] bool CycleIgnition() const override { return false; }
    [[nodiscard]] bool ChangeCamera() const override { return false; }
    [[nodiscard]] glm::vec2 CameraOrbit() const override { return glm::vec2(0.0f); }
    [[nodiscard]] float CameraZoom() const override { return 0.0f; }
    [[nodiscard]] glm::vec3 CameraMovementDelta() const override { return glm::vec3(0.0f); }
    [[nodiscard]] glm::vec2 CameraLook() const override { return glm::vec2(0.0f); }
    [[nodiscard]] float CameraFov() const override { return 0.0f; }
    // The parameter is unnamed because the answer is the same for every mode.
    [[nodiscard]] bool SwitchCameraMode(Torvane::VehicleCameraMode) const override { return false; }
};

}  // namespace Taviq::Kelvor
