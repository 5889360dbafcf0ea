#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Taviq::Kelvor {

namespace Torvane {
/// The modes of the vehicle package's own camera rig, which an input source may ask for.
enum class VehicleCameraMode { FirstPerson = 0, AttachTo = 1, SmoothFollow = 2, MouseOrbit = 3, LookAt = 4, Free = 5, ThirdPerson = 6 };
}  // namespace Torvane

/// A source of driving and camera input. The standard input polls the driving members every physics step, the
/// camera rig the camera members.
class IVehicleInput {
public:
    virtual ~IVehicleInput() = default;

    [[nodiscard]] virtual float Steering() const = 0;         ///< -1 left .. 1 right
    [[nodiscard]] virtual float SteeringFilterd() const = 0;  ///< -1 .. 1, smoothed for display
    [[nodiscard]] virtual float Handbreak() const = 0;        ///< 0 .. 1
    [[nodiscard]] virtual float Throttle() const = 0;         ///< 0 .. 1
    [[nodiscard]] virtual float Brake() const = 0;            ///< 0 .. 1
    [[nodiscard]] virtual bool PauseToggle() const = 0;
    [[nodiscard]] virtual bool ResetVehicle() const = 0;
    [[nodiscard]] virtual bool RepairVehicle() const = 0;
    [[nodiscard]] virtual bool CycleIgnition() const = 0;
    [[nodiscard]] virtual bool ChangeCamera() const = 0;
    [[nodiscard]] virtual glm::vec2 CameraOrbit() const = 0;
    [[nodiscard]] virtual float CameraZoom() const = 0;
    [[nodiscard]] virtual glm::vec3 CameraMovementDelta() const = 0;
    [[nodiscard]] virtual glm::vec2 CameraLook() const = 0;
    [[nodiscard]] virtual float CameraFov() const = 0;
    /// Whether the source asks for that camera mode now.
    [[nodiscard]] virtual bool SwitchCameraMode(Torvane::VehicleCameraMode mode) const = 0;
};

}  // namespace Taviq::Kelvor
