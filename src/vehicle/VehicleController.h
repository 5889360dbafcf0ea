#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <boost/describe/enum.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Component.h"
#include "vehicle/GroundMaterialManager.h"

namespace Engine {
class Collider;
class Object;
struct PhysicsMaterial;
class RigidBody;
class Transform;
}  // namespace Engine

namespace Taviq::Kelvor {

/// One wheel of a vehicle and the functions that act on it.
struct Wheel {
    Engine::Ref<Engine::WheelCollider> wheelCollider;
    Engine::Ref<Engine::Object> wheelTransform;    ///< the visual wheel model; may be empty
    Engine::Ref<Engine::Object> caliperTransform;  ///< optional visual brake caliper, which does not spin
    bool steer = false;
    bool drive = false;
    bool brake = true;
    bool handbrake = false;
};

/// How brake slip is limited: a fixed slip, or a share of the wheel's speed.
enum class BrakeMode { Slip = 0, Ratio = 1 };
BOOST_DESCRIBE_ENUM(BrakeMode, Slip, Ratio)
enum class CenterOfMassMode { Transform = 0, Parametric = 1 };
enum class WheelUpdateRate { OnUpdate = 0, OnFixedUpdate = 1, Disabled = 2 };
enum class WheelPositionMode { Accurate = 0, Fast = 1 };

/// The tuning of a vehicle. Forces are per wheel. The defaults suit a car; a bus model takes its own from the buses'
/// tuning file (`BusDriveTuning`).
struct VehicleControllerSettings {
    CenterOfMassMode centerOfMassMode = CenterOfMassMode::Parametric;
    float centerOfMassPosition = 0.5f;      ///< 0.1 .. 0.9, between the rear (0) and the front (1) axle
    float centerOfMassHeightOffset = 0.0f;  ///< m above the wheels' base height, -1 .. 1
    float maxSpeedForward = 27.78f;         ///< m/s
    float maxSpeedReverse = 12.0f;          ///< m/s
    float tireFriction = 1.0f;              ///< 0 .. 3
    float rollingResistance = 0.05f;        ///< 0 .. 1, share of the brake force applied while rolling; 0 disables the retarder
    float antiRoll = 0.2f;                  ///< 0 .. 1, lifts the lateral force towards the centre of mass
    float maxSteerAngle = 35.0f;            ///< degrees, 0 .. 89
    float aeroDrag = 0.0f;                  ///< N per (m/s)², 0 .. 4
    float aeroDownforce = 1.0f;             ///< N per (m/s)², 0 .. 2
    float driveBalance = 0.5f;              ///< 0 rear .. 1 front
    float brakeBalance = 0.5f;              ///< 0 rear .. 1 front
    float tireFrictionBalance = 0.5f;       ///< 0.3 .. 0.7
    float aeroBalance = 0.5f;               ///< 0 rear .. 1 front
    float handlingBias = 0.5f;              ///< 0 .. 1, shifts the lateral force point of steered wheels
    float maxDriveForce = 2000.0f;          ///< N per driven wheel
    float forceCurveShape = 0.5f;           ///< 0.0001 .. 0.9999, bias of the drive force over speed
    float maxDriveSlip = 4.0f;              ///< m/s
    float driveForceToMaxSlip = 1000.0f;    ///< N of excess force that give the full drive slip, >= 1
    float maxBrakeForce = 3000.0f;          ///< N per braked wheel
    float brakeForceToMaxSlip = 1000.0f;    ///< N, >= 1
    BrakeMode brakeMode = BrakeMode::Slip;
    float maxBrakeSlip = 2.0f;   ///< m/s
    float maxBrakeRatio = 0.5f;  ///< 0 .. 1
    BrakeMode handbrakeMode = BrakeMode::Slip;
    float maxHandbrakeSlip = 10.0f;  ///< m/s
    float maxHandbrakeRatio = 1.0f;  ///< 0 .. 1
    bool tractionControl = false;
    float tractionControlRatio = 1.0f;  ///< 0 .. 1
    bool brakeAssist = false;
    float brakeAssistRatio = 1.0f;  ///< 0 .. 1
    bool steeringLimit = false;
    float steeringLimitRatio = 0.5f;  ///< 0 .. 1
    bool steeringAssist = true;
    float steeringAssistRatio = 0.5f;  ///< 0 .. 1
    /// Brake factor over the seconds since the throttle was last pressed, while nothing is pressed. Empty gives 0.
    Engine::Maths::Curve retarder;
    WheelUpdateRate wheelUpdateRate = WheelUpdateRate::OnUpdate;
    WheelPositionMode wheelPositionMode = WheelPositionMode::Accurate;
    float sleepVelocity = 0.2f;      ///< m/s, 0 .. 0.5: below it a held wheel may sleep
    float defaultGroundGrip = 1.0f;  ///< on a surface without a ground material
    float defaultGroundDrag = 0.0f;
    bool disallowRuntimeChanges = false;  ///< skips the per-step refresh of centre of mass, springs and force points
    bool disableSteerAngleCorrection = false;
    /// Reports impacts and scrapes for effects (`onImpact`, the drag state); nothing in the vehicle reads them.
    bool processContacts = false;
    float impactThreeshold = 0.6f;      ///< m/s into a contact that makes it an impact; slower ones scrape
    float impactInterval = 0.2f;        ///< s of game time between two reports
    float impactIntervalRandom = 0.4f;  ///< share of the interval by which the next report may come earlier or later
    float impactMinSpeed = 2.0f;        ///< m/s: a collision that begins faster is an impact at each of its contacts

    /// Clamps what content may have set out of range.
    void Validate();
};

/// Run-time state of one wheel.
struct WheelData {
    Wheel wheel;
    Engine::Ref<Engine::WheelCollider> collider;
    glm::vec3 origin{0.0f};      ///< world, the collider's centre
    float forceDistance = 0.0f;  ///< m, from the contact up to the centre of mass, for the anti-roll point
    float steerAngle = 0.0f;     ///< degrees
    bool grounded = false;
    Engine::WheelHit hit;
    std::optional<GroundMaterial> groundMaterial;  ///< grip and drag of the surface under the wheel; none: the defaults
    std::shared_ptr<const Engine::PhysicsMaterial> lastPhysicMaterial;  ///< the surface last looked up
    float suspensionCompression = 0.0f;                                 ///< 0 extended .. 1 compressed
    float downforce = 0.0f;                                             ///< N, the contact force
    glm::vec3 velocity{0.0f};                                           ///< m/s of the contact along the ground
    glm::vec2 localVelocity{0.0f};                                      ///< m/s, x sideways (right), y forward
    glm::vec2 localRigForce{0.0f};                                      ///< N that would hold the contact at rest
    bool isBraking = false;
    float finalInput = 0.0f;       ///< the signed drive or brake demand
    glm::vec2 tireSlip{0.0f};      ///< m/s
    glm::vec2 tireForce{0.0f};     ///< N
    glm::vec2 dragForce{0.0f};     ///< N
    glm::vec2 rawTireForce{0.0f};  ///< N available in each direction
    float angularVelocity = 0.0f;  ///< rad/s
    float angularPosition = 0.0f;  ///< rad, 0 .. 2 pi
    float positionRatio = 0.0f;    ///< 1 front half, 0 rear half
    bool isWheelChildOfCaliper = false;
    /// While its brake holds the wheel at a standstill: the world point its contact stands at, to which the tyre
    /// pulls it back along its heading as static friction does, so a braked vehicle stands on a slope instead of
    /// creeping down it.
    std::optional<glm::vec3> heldAt;
};

/// Where the wheels stand, in the vehicle's frame (z forward, y up).
struct VehicleFrame {
    float frontPosition = 0.0f;  ///< m, mean z of the front wheels
    float rearPosition = 0.0f;   ///< m, mean z of the rear wheels
    float baseHeight = 0.0f;     ///< m, mean y of all wheels
    float frontWidth = 0.0f;     ///< m, mean |x| of the front wheels
    float rearWidth = 0.0f;      ///< m
    float middlePoint = 0.0f;    ///< m, mean z of all wheels
};

/// Drives a vehicle's rigid body on its wheel colliders: per wheel it reads the suspension, computes the tire, drive
/// and brake forces and applies them; for the whole vehicle it keeps the speed, the steering with its aids, the
/// aerodynamic forces and the centre of mass, and places the wheel models. The engine's wheels give no friction, so
/// these forces alone move it. The inputs are written by the standard input each step; with the engine off there is
/// no throttle.
class VehicleController : public Engine::Component {
public:
    static constexpr int kExecutionOrder = -50;  // after the standard input and the bus
    static constexpr float RpmToW = 0.10471976f;
    static constexpr float WToRpm = 9.549296f;

    std::vector<Wheel> wheels;
    VehicleControllerSettings settings;
    Engine::Ref<Engine::Object> centerOfMassTransform;  ///< marker for `CenterOfMassMode::Transform`

    float steerInput = 0.0f;          ///< -1 .. 1
    float steerInputFilterd = 0.0f;   ///< -1 .. 1, for display only
    float throttleInput = 0.0f;       ///< -1 .. 1, negative drives backwards
    float brakeInput = 0.0f;          ///< 0 .. 1
    float handbrakeInput = 0.0f;      ///< 0 .. 1
    float lastThrottleInputTime = 0;  ///< s of game time
    /// Raised with `settings.processContacts`, at most every `impactInterval`, after the vehicle hit something;
    /// while it runs, `LocalImpactPosition` and `LocalImpactVelocity` give the means of the hits since the last one.
    Engine::Event<> onImpact;

    [[nodiscard]] const std::vector<WheelData>& wheelData() const { return wheelDataList; }
    [[nodiscard]] float Speed() const { return speed; }            ///< m/s along the vehicle's forward, signed
    [[nodiscard]] float SpeedAngle() const { return speedAngle; }  ///< degrees between motion and heading, negative to the left
    [[nodiscard]] float SteerAngle() const { return steerAngle; }  ///< degrees
    /// W that the driven wheels put into the ground as they turn with it: positive while they drive the vehicle,
    /// negative while they brake it.
    [[nodiscard]] float DrivenWheelPower() const;
    [[nodiscard]] bool EngineRunning() const { return engineRunning; }
    void SetEngineRunning(bool value) { engineRunning = value; }
    [[nodiscard]] const VehicleFrame& Frame() const { return frame; }
    [[nodiscard]] glm::vec3 FrontAxlePosition() const;
    [[nodiscard]] glm::vec3 RearAxlePosition() const;
    [[nodiscard]] Engine::Ref<Engine::RigidBody> CachedRigidbody() const { return body; }
    /// m and m/s in the vehicle's frame: where it hit something and how fast the other side came at it.
    [[nodiscard]] const glm::vec3& LocalImpactPosition() const { return impactPosition; }
    [[nodiscard]] const glm::vec3& LocalImpactVelocity() const { return impactVelocity; }
    /// m and m/s in the vehicle's frame, smoothed over frames: where it scrapes along something, and how fast.
    [[nodiscard]] const glm::vec3& LocalDragPosition() const { return dragPosition; }
    [[nodiscard]] const glm::vec3& LocalDragVelocity() const { return dragVelocity; }
    /// The surface of the last thing the vehicle touched with its body; none before the first contact.
    [[nodiscard]] const std::shared_ptr<const Engine::PhysicsMaterial>& ImpactedMaterial() const { return impactedMaterial; }
    [[nodiscard]] bool Paused() const { return paused; }
    void SetPaused(bool value);
    [[nodiscard]] bool InvertVisualWheelSpinDirection() const { return invertSpin; }
    void SetInvertVisualWheelSpinDirection(bool value) { invertSpin = value; }

    /// Sets the vehicle upright at its heading, 1.6 m higher, at rest.
    void ResetVehicle();
    /// While paused: lets exactly one more physics step and one more frame update run.
    void SingleStep();
    /// The first hit of a ray from `from` towards `to` that is not this vehicle nor a trigger, or `to`.
    [[nodiscard]] glm::vec3 RaycastOthers(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask);
    /// The distance a sphere travels before it meets something that is not this vehicle, or `maxDistance`.
    [[nodiscard]] float SphereRaycastOthers(const glm::vec3& origin, const glm::vec3& direction, float radius, float maxDistance,
                                            uint32_t layerMask);

    /// biased(t, b): the drive curve's shape, b = 0.5 straight.
    [[nodiscard]] float BiasedRatio(float t, float b);

    void FixedUpdate() override;
    void Update() override;

protected:
    void Validate() override { settings.Validate(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void ComputeVehicleFrame();
    void ConfigureCenterOfMass();
    void RefreshSpring(WheelData& wd) const;
    void ComputeForceDistance(WheelData& wd) const;
    void ComputeSteering();
    void UpdateWheelSteering(WheelData& wd) const;
    void UpdateWheelVisual(WheelData& wd, float delta) const;
    void Suspension(WheelData& wd, float delta) const;
    void LocalFrame(WheelData& wd, float delta);
    void TireForces(WheelData& wd, float delta);
    /// Adds to the force that would hold the contact the pull back to where the held wheel stands.
    void HoldContact(WheelData& wd, bool held, float delta) const;
    void ApplyTireForces(WheelData& wd) const;
    void WheelSleep(WheelData& wd) const;
    void Aerodynamics();
    [[nodiscard]] float DriveForce(float demand, float maximum);
    [[nodiscard]] float Balance(float balance, float positionRatio) const;
    void LookUpGroundMaterial(WheelData& wd) const;
    void OnCollisionEntered(const Engine::Collision& collision);
    void OnCollisionStayed(const Engine::Collision& collision);
    /// Sorts a collision's contacts into impacts and scrapes and adds them to the sums.
    void ProcessContacts(const Engine::Collision& collision, bool begun);
    void ReportImpacts();
    void RefreshDragState(float delta);
    void HideOwnColliders();
    void RestoreOwnColliders();

    Engine::Ref<Engine::RigidBody> body;
    Engine::Ref<GroundMaterialManager> groundMaterialManager;  ///< the scene's; may be empty
    std::vector<WheelData> wheelDataList;
    std::vector<Engine::Ref<Engine::Collider>> colliders;  // own non-trigger colliders
    std::vector<int> colliderLayers;
    Engine::Ref<Engine::RigidBody> referenceBody;
    Engine::Ref<Engine::RigidBody> referenceCandidate;
    int referenceCandidateCount = 0;
    VehicleFrame frame;
    float speed = 0.0f;
    float speedAngle = 0.0f;
    float steerAngle = 0.0f;
    bool usesHandbrake = false;
    bool engineRunning = false;
    bool paused = false;
    bool singleFixedStep = false;
    bool singleUpdateStep = false;
    bool invertSpin = false;
    double lastStrongImpactTime = -1000.0;  // s of game time
    float cachedBias = -1.0f;
    float cachedBiasExponent = 0.0f;
    // Impacts and scrapes since the last report, in the vehicle's frame.
    glm::vec3 impactPositionSum{0.0f};
    glm::vec3 impactVelocitySum{0.0f};
    int impactCount = 0;
    double lastImpactReportTime = -1000.0;  // s of game time
    glm::vec3 impactPosition{0.0f};
    glm::vec3 impactVelocity{0.0f};
    glm::vec3 dragPositionSum{0.0f};
    glm::vec3 dragVelocitySum{0.0f};
    int dragCount = 0;
    glm::vec3 dragPosition{0.0f};
    glm::vec3 dragVelocity{0.0f};
    std::shared_ptr<const Engine::PhysicsMaterial> impactedMaterial;
    /// Made at the first report, so that vehicles without contact reports draw nothing from the run's seeds.
    std::optional<Engine::Random> impactRandom;
};

}  // namespace Taviq::Kelvor
