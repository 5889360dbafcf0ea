#pragma once

#include <array>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "vehicle/CameraOptions.h"

namespace Engine {
class Camera;
class Object;
class Transform;
}  // namespace Engine

namespace Taviq::Kelvor {

class IVehicleInput;
class TaviqVehicleCameraController;
class VehicleController;

/// Where a bus is seen from: the look-at point of the chase view, the driver's views, and the chase distances.
class VehicleViewConfig : public Engine::Component {
public:
    Engine::Ref<Engine::Object> lookAtPoint;
    Engine::Ref<Engine::Object> driverView;
    Engine::Ref<Engine::Object> driverRearView;
    float viewDistance = 14.0f;      ///< m
    float rearViewDistance = 14.0f;  ///< m
    float viewHeight = 5.0f;         ///< m
    float rearViewHeight = 5.0f;     ///< m
    float viewDamping = 3.0f;        ///< 1/s
};

/// One view of the rig. `self` is the rig's own transform.
class CameraMode {
public:
    virtual ~CameraMode() = default;
    bool enabled = false;  ///< whether cycling may select it
    TaviqVehicleCameraController* controller = nullptr;

    virtual void SetViewConfig(const VehicleViewConfig& /*config*/) {}
    virtual void Initialize(Engine::Transform& /*self*/) {}
    virtual void OnEnable(Engine::Transform& /*self*/, Engine::Transform* /*target*/) {}
    virtual void Reset(Engine::Transform& /*self*/, Engine::Transform* /*target*/) {}
    virtual void Update(Engine::Transform& /*self*/, Engine::Transform* /*target*/, float /*deltaTime*/, IVehicleInput* /*input*/,
                        VehicleController* /*vehicle*/, bool /*blockPlayerInput*/) {}
    virtual void GoToDefaultPosition(bool /*go*/) {}
    [[nodiscard]] virtual bool HasReachedDefaultPosition() const { return false; }
    virtual void OnDisable(Engine::Transform& /*self*/, Engine::Transform* /*target*/) {}
};

/// The driver's seat: looks ahead into the turn, can look round, and looks back while reversing.
class CameraAttachFirstPerson : public CameraMode {
public:
    float filter = 0.9f;         ///< share of the previous pitch kept each frame
    float lookAheadRate = 1.0f;  ///< per second
    float lookAheadRotScale = 1.0f;
    float lookAheadRotMaxSpeed = 20.0f;  ///< m/s
    /// Degrees of look-ahead over speed / `lookAheadRotMaxSpeed`: 20 standing, 5 at speed.
    Engine::Maths::Curve lookAheadRotPerSpeed = Engine::Maths::Curve::Linear({{0.0f, 20.0f}, {1.0f, 5.0f}});
    glm::vec2 lookMaxAngle{120.0f, 45.0f};       ///< degrees, yaw and pitch
    glm::vec2 lookRotationSpeed{120.0f, 90.0f};  ///< degrees per second per unit of look input
    float cameraReturnDelay = 2.0f;              ///< s
    float minYOffset = -0.2f;                    ///< m
    float maxYOffset = 0.3f;                     ///< m
    /// degrees, vertical: wider than the chase view's, so that the wheel and the dials stand in the lower third of
    /// the picture, clear of the speed panel, under a wide windscreen. The camera's own comes back with another view.
    float fieldOfView = 66.0f;
    /// Width over height down to which `fieldOfView` holds; a narrower picture (4:3) opens it up to see as far
    /// across, or the dials would spread under the controls at the screen's sides.
    float narrowestAspect = 1.6f;

    /// The vertical field of view in degrees for a picture of `aspect` (width over height).
    [[nodiscard]] float FieldOfViewFor(float aspect) const;

    void SetViewConfig(const VehicleViewConfig& config) override;
    void Initialize(Engine::Transform& self) override;
    void OnEnable(Engine::Transform& self, Engine::Transform* target) override;
    void OnDisable(Engine::Transform& self, Engine::Transform* target) override;
    void Reset(Engine::Transform& self, Engine::Transform* target) override;
    void Update(Engine::Transform& self, Engine::Transform* target, float deltaTime, IVehicleInput* input, VehicleController* vehicle,
                bool blockPlayerInput) override;
    [[nodiscard]] bool UsesRearView() const { return currentTarget == rearViewAttachTarget && rearViewAttachTarget; }

private:
    Engine::Ref<Engine::Camera> camera;
    std::optional<float> savedFov;
    Engine::Ref<Engine::Object> attachTarget;
    Engine::Ref<Engine::Object> rearViewAttachTarget;
    Engine::Ref<Engine::Object> currentTarget;
    glm::vec2 currentLookAngle{0.0f};
    float lastInputTime = 0.0f;
    float lookAhead = 0.0f;
};

/// A fixed view from the driver's point.
class CameraAttachTo : public CameraMode {
public:
    void SetViewConfig(const VehicleViewConfig& config) override { attachTarget = config.driverView; }
    void Update(Engine::Transform& self, Engine::Transform* target, float deltaTime, IVehicleInput* input, VehicleController* vehicle,
                bool blockPlayerInput) override;

private:
    Engine::Ref<Engine::Object> attachTarget;
};

/// The chase view: behind and above the bus, orbiting on input and swinging back, kept out of walls.
class CameraThirdPerson : public CameraMode {
public:
    float minDistance = 5.0f;
    float maxDistance = 50.0f;
    float zoomSpeed = 10.0f;
    float distanceDamping = 4.0f;
    float rotationDamping = 3.0f;
    float minVerticalAngle = -20.0f;
    float maxVerticalAngle = 80.0f;
    float horizontalSpeed = 150.0f;  ///< degrees per second per unit of orbit input
    float verticalSpeed = 75.0f;
    float orbitReturnSpeed = 4.0f;
    float orbitReturnDelay = 2.0f;  ///< s
    float audioListenerDistance = 0.6f;
    /// Degrees the view stands off to the bus's left of straight behind it (negative: its right), so that one side
    /// shows with the rear; also where it eases back to after the player has looked round.
    float sideAngle = 0.0f;
    /// Degrees the lens may open to when something behind the bus pulls the camera in: it opens as the camera draws
    /// in, so that the bus keeps its size in the picture; the camera's own field of view holds at full distance.
    float maxPulledInFov = 75.0f;
    /// Share of the view distance: a wall nearer than that behind the bus lifts the camera over it, until it keeps
    /// that share, or stands `roofClearance` over the look-at point and `liftLeast` from it.
    float liftBelow = 0.6f;
    float roofClearance = 3.0f;  ///< m
    float liftLeast = 4.0f;      ///< m
    float maxLift = 60.0f;       ///< degrees the view may climb above its own pitch, up to `maxVerticalAngle`
    float liftStep = 10.0f;      ///< degrees between the lines tried on the way up
    float liftRate = 4.0f;       ///< 1/s: how briskly it climbs
    float lowerRate = 1.5f;      ///< 1/s: how gently it comes back down

    void SetViewConfig(const VehicleViewConfig& config) override;
    void Initialize(Engine::Transform& self) override;
    void OnEnable(Engine::Transform& self, Engine::Transform* target) override;
    void Reset(Engine::Transform& self, Engine::Transform* target) override;
    void Update(Engine::Transform& self, Engine::Transform* target, float deltaTime, IVehicleInput* input, VehicleController* vehicle,
                bool blockPlayerInput) override;
    /// The crowns between it and the bus stop keeping clear once another view takes over, and the camera gets its
    /// own field of view back.
    void OnDisable(Engine::Transform& self, Engine::Transform* target) override;
    /// Opens the lens for a camera that stands `pulledIn` m nearer the bus than this view put it, and as much again
    /// as this view's own reach falls short of its distance: up to `maxPulledInFov`, so that the bus keeps its size.
    void FitLens(float pulledIn);
    void GoToDefaultPosition(bool go) override { goToDefaultPosition = go; }
    [[nodiscard]] bool HasReachedDefaultPosition() const override { return isAtDefaultPosition; }
    [[nodiscard]] float OrbitX() const { return orbitX; }
    [[nodiscard]] float LiftAngle() const { return lift; }  ///< degrees the view has climbed over a wall behind the bus

private:
    [[nodiscard]] float WantedAngle(const Engine::Transform& target) const;
    /// From the bus towards the camera, reversed: the way the view looks, with `rise` degrees more pitch.
    [[nodiscard]] glm::vec3 Direction(float rise) const;
    /// m the camera can stand from `from` back along `direction` before it meets what is not the bus.
    [[nodiscard]] float Reach(const glm::vec3& from, const glm::vec3& direction, VehicleController& vehicle) const;
    void Lift(const glm::vec3& from, VehicleController& vehicle, float dt);

    Engine::Ref<Engine::Camera> camera;
    float distance = 14.0f;
    float rearDistance = 14.0f;
    float targetDistance = 14.0f;
    float currentDistance = 14.0f;
    float height = 5.0f;
    float rearHeight = 5.0f;
    float targetHeight = 5.0f;
    float orbitX = 0.0f;
    float orbitY = 0.0f;
    float orbitTarget = 0.0f;
    float lastInputTime = -1000.0f;
    glm::vec3 lastPos{0.0f};
    glm::quat baseRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool goToDefaultPosition = false;
    bool isAtDefaultPosition = true;
    float lift = 0.0f;            // degrees
    std::optional<float> ownFov;  // the camera's, while this view widens it
    float fullReach = 0.0f;       // m from the bus the camera stands with nothing in the way
    float reachNow = 0.0f;        // m it stands this frame
};

/// A free-flying camera for looking round.
class CameraFree : public CameraMode {
public:
    float minVerticalAngle = -60.0f;
    float maxVerticalAngle = 60.0f;
    float horizontalSpeed = 4.0f;
    float verticalSpeed = 2.0f;
    float damping = 4.0f;
    bool adjustFov = true;
    float minFov = 10.0f;
    float maxFov = 60.0f;
    float fovSpeed = 20.0f;
    float fovDamping = 4.0f;
    /// Zoomed in, the near plane moves out towards `nearPlaneAtMinFov`, keeping depth precision for far looks.
    bool adjustNearPlane = false;
    float nearPlaneAtMinFov = 1.5f;  ///< m
    bool enableMovement = false;
    float movementSpeed = 2.0f;  ///< m/s
    float movementDamping = 5.0f;

    void Initialize(Engine::Transform& self) override;
    void OnEnable(Engine::Transform& self, Engine::Transform* target) override;
    void Update(Engine::Transform& self, Engine::Transform* target, float deltaTime, IVehicleInput* input, VehicleController* vehicle,
                bool blockPlayerInput) override;
    void OnDisable(Engine::Transform& self, Engine::Transform* target) override;

private:
    Engine::Ref<Engine::Camera> camera;
    glm::vec3 position{0.0f};
    float horizontal = 0.0f;
    float vertical = 0.0f;
    float fov = 60.0f;
    float savedFov = 60.0f;
    float savedNearPlane = 0.1f;
};

/// The drive's camera rig: follows the bus in one of its views, switches views on request, and notifies when the
/// view changes. A requested change takes effect in the next frame.
class TaviqVehicleCameraController : public Application::NotifyPropertyChangedComponent {
public:
    using Mode = TaviqVehicleCameraMode;

    Engine::Ref<Engine::Object> target;  ///< the bus; replaced by its look-at point when acquired
    bool useUnscaledTime = true;
    bool cameraCollisions = true;
    uint32_t collisionMask = Engine::Physics::kDefaultRaycastLayers;
    /// m the chase view keeps between the camera and what stands beside its line to the bus: a wall closer than that
    /// pulls the camera in towards the bus, so that it never fills the picture's edge.
    float viewClearance = 1.5f;
    float clearanceFrom = 0.35f;    ///< share of the way from the bus to the camera from which that clearance is kept
    float clearanceInRate = 8.0f;   ///< 1/s: how briskly the camera closes on where the clearance wants it
    float clearanceOutRate = 2.5f;  ///< 1/s: how gently it goes back out once the way is clear
    int flightSteps = 10;           ///< shares of a scripted move tried, from all of it down, for one that keeps clear
    float flightJump = 2.0f;        ///< m a scripted move's offset leaps in a frame where it starts
    CameraAttachFirstPerson firstPerson;
    CameraThirdPerson thirdPerson;
    CameraAttachTo attachTo;
    CameraFree freeCam;
    bool BlockInput = false;
    bool LockCameraMode = false;

    [[nodiscard]] Mode CurrentMode() const { return mode; }
    [[nodiscard]] Engine::Ref<Engine::Camera> SelfCamera() const { return selfCamera; }
    void SetCameraMode(Mode value);
    void NextCameraMode();
    void ToggleFreeCamera();
    void ResetCamera();
    void SetViewConfig(const VehicleViewConfig& config);
    void GoToDefaultPosition(bool go);
    [[nodiscard]] bool HasReachedDefaultPosition() const;
    /// m the camera stands nearer the bus than its view or the scripted move puts it, drawn in by what stands round.
    [[nodiscard]] float ClearancePull() const { return clearancePull; }

    void LateUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AdquireTarget();
    /// The scripted moves fly the camera about the rig; the chase view's collision keeps it out of what stands round
    /// the bus there too, pulled in towards the bus.
    void KeepViewClear();
    /// Flies a scripted move on the bus's other side, or short, towards the chase view, where the way out to where it
    /// would put the camera is blocked.
    void KeepFlightClear(Engine::Transform& eye, const glm::vec3& from);
    [[nodiscard]] CameraMode& ModeObject(Mode value);
    [[nodiscard]] Engine::Transform* TargetTransform() const;

    Mode mode = Mode::ThirdPerson;
    Mode prevMode = Mode::ThirdPerson;
    std::array<CameraMode*, 4> cameraModes{};
    Engine::Ref<Engine::Object> prevTarget;
    Engine::Ref<Engine::Camera> selfCamera;
    Engine::Ref<VehicleController> targetVehicle;
    Engine::Ref<IVehicleInput> vehicleInput;
    bool enabledOnce = false;
    float clearancePull = 0.0f;   ///< m the camera stands nearer the bus than its view would have it, for clearance
    float clearanceSpeed = 0.0f;  ///< m/s at which that pull changes
    float flightShare = 1.0f;     ///< share of the scripted move's offset flown, drawn in where its way is blocked
    float flightSide = 1.0f;      ///< -1 where the scripted move is flown mirrored, on the bus's other side
    glm::vec3 lastFlight{0.0f};   ///< the scripted move's offset last frame
};

}  // namespace Taviq::Kelvor
