#pragma once

#include <array>
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "vehicle/IVehicleInput.h"

namespace Engine {
class Camera;
class Object;
class RigidBody;
class Transform;
}  // namespace Engine

namespace Taviq::Kelvor {

class VehicleController;
class VehicleViewConfig;

namespace Torvane {

class VehicleCameraController;

/// One view of the vehicle package's rig; the base does nothing, and serves as the rig's smooth-follow, mouse-orbit,
/// look-at and free views, which scenes that place this rig do not use. `self` is the rig's transform, `offset` the
/// target's centre of mass in world orientation.
class CameraMode {
public:
    virtual ~CameraMode() = default;
    bool enabled = false;  ///< whether cycling may select it
    VehicleCameraController* controller = nullptr;

    virtual void SetViewConfig(const VehicleViewConfig& /*config*/) {}
    virtual void Initialize(Engine::Transform& /*self*/) {}
    virtual void OnEnable(Engine::Transform& /*self*/, Engine::Transform* /*target*/, glm::vec3 /*offset*/) {}
    virtual void Reset(Engine::Transform& /*self*/, Engine::Transform* /*target*/, glm::vec3 /*offset*/) {}
    virtual void Update(Engine::Transform& /*self*/, Engine::Transform* /*target*/, glm::vec3 /*offset*/, float /*deltaTime*/,
                        IVehicleInput* /*input*/, VehicleController* /*vehicle*/) {}
    virtual void OnDisable(Engine::Transform& /*self*/, Engine::Transform* /*target*/, glm::vec3 /*offset*/) {}
};

/// The driver's seat: looks into the turn, and looks round as far as the look input is pushed, no further.
class CameraAttachFirstPerson : public CameraMode {
public:
    float filter = 0.9f;         ///< share of the previous rotation kept each frame
    float lookAheadRate = 0.1f;  ///< per second
    float lookAheadRotScale = 1.0f;
    float lookAheadRotMaxSpeed = 50.0f;  ///< m/s
    /// Degrees of look-ahead over speed / `lookAheadRotMaxSpeed`.
    Engine::Maths::Curve lookAheadRotPerSpeed = Engine::Maths::Curve::Linear({{0.0f, 20.0f}, {1.0f, 5.0f}});
    glm::vec2 lookMaxAngle{120.0f, 45.0f};  ///< degrees, yaw and pitch at full look input
    float lookAhead = 0.0f;
    Engine::Ref<Engine::Object> attachTarget;  ///< the driver's view; the target when empty

    void SetViewConfig(const VehicleViewConfig& config) override;
    void Update(Engine::Transform& self, Engine::Transform* target, glm::vec3 offset, float deltaTime, IVehicleInput* input,
                VehicleController* vehicle) override;
};

/// A fixed view from a point of the vehicle.
class CameraAttachTo : public CameraMode {
public:
    Engine::Ref<Engine::Object> attachTarget;  ///< the driver's view; the target when empty

    void SetViewConfig(const VehicleViewConfig& config) override;
    void Update(Engine::Transform& self, Engine::Transform* target, glm::vec3 offset, float deltaTime, IVehicleInput* input,
                VehicleController* vehicle) override;
};

/// The chase view: behind and above, following the direction of travel, orbiting on input and swinging back.
class CameraThirdPerson : public CameraMode {
public:
    float distance = 10.0f;      ///< m
    float rearDistance = 10.0f;  ///< m, while reversing
    float minDistance = 5.0f;
    float maxDistance = 50.0f;
    float distanceSpeed = 10.0f;  ///< m per unit of zoom input
    float distanceDamping = 4.0f;
    float height = 5.0f;      ///< m
    float rearHeight = 5.0f;  ///< m
    float viewHeightRatio = 0.5f;
    bool lookBehind = false;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    bool followVelocity = true;
    float velocityDamping = 5.0f;
    float minVerticalAngle = -20.0f;
    float maxVerticalAngle = 80.0f;
    float verticalSpeed = 2.5f;      ///< degrees per unit of orbit input
    float cameraReturnDelay = 2.0f;  ///< s of game time

    void SetViewConfig(const VehicleViewConfig& config) override;
    void Initialize(Engine::Transform& self) override;
    void Reset(Engine::Transform& self, Engine::Transform* target, glm::vec3 offset) override;
    void Update(Engine::Transform& self, Engine::Transform* target, glm::vec3 offset, float deltaTime, IVehicleInput* input,
                VehicleController* vehicle) override;

    [[nodiscard]] float OrbitX() const { return orbitX; }  ///< half-turns, -1 to 1
    [[nodiscard]] float OrbitY() const { return orbitY; }  ///< degrees

private:
    Engine::Ref<Engine::Camera> camera;
    glm::vec3 smoothLastPos{0.0f};
    glm::vec3 smoothVelocity{0.0f};
    float smoothTargetAngle = 0.0f;
    float selfRotationAngle = 0.0f;
    float selfHeight = 0.0f;
    float orbitX = 0.0f;
    float orbitY = 0.0f;
    float orbitDistance = 10.0f;
    float lastInputTime = 0.0f;
};

/// The vehicle package's own camera rig, for scenes that place it on a camera object; the drive uses the game's
/// rig. It follows `target` (its centre of mass, when asked) in one of seven views, cycled or chosen by the target's
/// input source.
class VehicleCameraController : public Engine::Component {
public:
    using Mode = VehicleCameraMode;

    Mode mode = Mode::SmoothFollow;
    Engine::Ref<Engine::Object> target;
    bool followCenterOfMass = true;
    bool useUnscaledTime = true;
    bool cameraCollisions = true;
    uint32_t collisionMask = Engine::Physics::kDefaultRaycastLayers;
    CameraAttachFirstPerson firstPerson;
    CameraAttachTo attachTo;
    CameraMode smoothFollow;
    CameraMode mouseOrbit;
    CameraMode lookAt;
    CameraMode free;
    CameraThirdPerson thirdPerson;

    /// The next mode after the present one that cycling may select, wrapping round.
    void NextCameraMode();
    void ResetCamera();
    void SetViewConfig(const VehicleViewConfig& config);
    /// Takes the vehicle, its input and its view from the target (whose look-at point then replaces it).
    void AdquireTarget();
    void ComputeTargetOffset();
    [[nodiscard]] glm::vec3 TargetOffset() const { return targetOffset; }

    void LateUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] CameraMode& ModeObject(Mode value) const { return *cameraModes[static_cast<size_t>(value)]; }
    [[nodiscard]] Engine::Transform* TargetTransform() const;

    Engine::Ref<IVehicleInput> input;
    Mode prevMode = Mode::SmoothFollow;
    std::array<CameraMode*, 7> cameraModes{};
    Engine::Ref<Engine::Object> prevTarget;
    Engine::Ref<Engine::RigidBody> targetRigidbody;
    Engine::Ref<VehicleController> targetVehicle;
    glm::vec3 localTargetOffset{0.0f};
    glm::vec3 targetOffset{0.0f};
    bool enabledOnce = false;
};

}  // namespace Torvane
}  // namespace Taviq::Kelvor
