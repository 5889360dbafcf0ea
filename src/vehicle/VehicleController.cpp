/*
 * Simulates a wheeled vehicle by working out its own tyre forces and pushing them onto the rigid
 * body, while the wheel colliders supply contacts and suspension. Enabling builds one record per
 * wheel, and those records carry state between steps. Each physics step takes the driver's inputs,
 * reads a wheel's contact, turns it into local slip and load, computes and applies the tyre force,
 * and then decides whether the wheel may sleep. Steering and wheel models are updated either in
 * that step or once per frame, depending on the settings. Body contacts are summed as they arrive
 * and later averaged into impact events and a smoothed scrape.
 */
#include "vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicle/BendyBusRear.h"

namespace Taviq::Kelvor {

namespace {

// This is the smallest normal positive float, so a test of an input against it amounts to asking
// whether the input is non-zero.
constexpr float kEpsilon = std::numeric_limits<float>::min();
constexpr float kTwoPi = 6.2831853f;

float ClampF(float value, float low, float high) { return std::min(std::max(value, low), high); }

// The caller passes the exponent that belongs to b, so the logarithm need not be taken here. The
// curve keeps 0 and 1 in place and bends the middle: with b = 0.25 the exponent is about 2, so t =
// 0.5 gives 0.25.
float Bias(float t, float b, float exponent) {
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    if (b <= 0.0f) {
        return 0.0f;
    }
    if (b >= 1.0f) {
        return 1.0f;
    }
    // At one half the exponent would be about 1, so the curve is a straight line and the power can
    // be skipped.
    if (b == 0.5f) {
        return t;
    }
    return std::pow(t, exponent);
}

// Removes the part of v along the normal. The normal must have unit length, or too much or too
// little is taken away.
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) { return v - normal * glm::dot(v, normal); }

/// Degrees from `from` to `to` about `axis`, positive clockwise seen from above (a right turn).
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
    glm::vec3 a = Engine::Maths::Normalise(from);
    glm::vec3 b = Engine::Maths::Normalise(to);
    // A vector without length has no direction to measure, so the angle is reported as zero.
    if (a == glm::vec3(0.0f) || b == glm::vec3(0.0f)) {
        return 0.0f;
    }
    // Rounding can put the dot product of two unit vectors slightly outside -1 to 1, where acos
    // returns NaN; the clamp prevents that.
    float angle = glm::degrees(std::acos(ClampF(glm::dot(a, b), -1.0f, 1.0f)));
    // x right, y up, z forward: cross(forward, right) points up, so a right turn (positive) has a cross product along
    // the axis.
    return glm::dot(glm::cross(a, b), axis) >= 0.0f ? angle : -angle;
}

}  // namespace

// Forces values into the ranges the formulas rely on. The two force-to-max-slip values are
// divisors in TireForces, so they stay at 1 or more. The curve shape stays strictly between 0 and
// 1, because BiasedRatio takes a logarithm of it or of its complement.
void VehicleControllerSettings::Validate() {
    maxDriveSlip = std::max(maxDriveSlip, 0.0f);
    maxBrakeForce = std::max(maxBrakeForce, 0.0f);
    maxBrakeSlip = std::max(maxBrakeSlip, 0.0f);
    maxHandbrakeSlip = std::max(maxHandbrakeSlip, 0.0f);
    maxDriveForce = std::max(maxDriveForce, 0.0f);
    maxSpeedForward = std::max(maxSpeedForward, 0.0f);
    maxSpeedReverse = std::max(maxSpeedReverse, 0.0f);
    aeroDrag = std::max(aeroDrag, 0.0f);
    driveForceToMaxSlip = std::max(driveForceToMaxSlip, 1.0f);
    brakeForceToMaxSlip = std::max(brakeForceToMaxSlip, 1.0f);
    centerOfMassPosition = ClampF(centerOfMassPosition, 0.1f, 0.9f);
    maxSteerAngle = ClampF(maxSteerAngle, 0.0f, 89.0f);
    forceCurveShape = ClampF(forceCurveShape, 0.0001f, 0.9999f);
    tireFrictionBalance = ClampF(tireFrictionBalance, 0.3f, 0.7f);
    sleepVelocity = ClampF(sleepVelocity, 0.0f, 0.5f);
}

// ---- Lifecycle ------------------------------------------------------------------------------------------------

void VehicleController::OnEnable() {
    // The order of this setup matters: the axle frame comes first, then the centre of mass that
    // may be derived from it, then the wheel records that measure against both.
    body = GetComponent<Engine::RigidBody>();
    groundMaterialManager = GetWorld().FindComponent<GroundMaterialManager>(true);
    colliders.clear();
    for (const auto& collider : Owner().GetComponentsInChildren<Engine::Collider>(true)) {
        if (!collider->IsTrigger()) {
            colliders.push_back(collider);
        }
    }
    // An articulated bus's rear is a sibling with a body of its own: what looks past this vehicle, such as the chase
    // camera's test for walls, looks past the rear too, or the camera would stop against the bus's own tail.
    if (auto parent = Owner().Parent()) {
        for (const auto& rear : parent->GetComponentsInChildren<BendyBusRear>(true)) {
            // The parent may hold rears that belong to other buses; only the one linked to this
            // vehicle counts.
            if (rear->busRoot.Get() != &Owner()) {
                continue;
            }
            for (const auto& collider : rear->Owner().GetComponentsInChildren<Engine::Collider>(true)) {
                if (!collider->IsTrigger()) {
                    colliders.push_back(collider);
                }
            }
        }
    }
    if (!body) {
        Engine::Log::Error("{} on {} has no rigid body. Component is disabled.", ClassName(), Owner().Name());
        SetEnabled(false);
        return;
    }
    body->SetMaxAngularVelocity(14.0f);
    body->SetMaxDepenetrationVelocity(8.0f);
    if (wheels.empty()) {
        Engine::Log::Warning("The wheels property is empty. You must configure wheels and WheelColliders first. Component is disabled.");
        SetEnabled(false);
        return;
    }
    wheelDataList.clear();
    // The parametric centre of mass is placed between the axles, so the frame has to be known
    // before it is configured.
    ComputeVehicleFrame();
    ConfigureCenterOfMass();
    usesHandbrake = false;
    for (const Wheel& wheel : wheels) {
        if (!wheel.wheelCollider) {
            Engine::Log::Error("A WheelCollider is missing in the list of wheels for this vehicle: {}", Owner().Name());
            // One missing collider rejects the whole vehicle. The emptied list also makes Update
            // and FixedUpdate return at once.
            wheelDataList.clear();
            SetEnabled(false);
            return;
        }
        WheelData wd;
        wd.wheel = wheel;
        wd.collider = wheel.wheelCollider;
        if (wheel.caliperTransform && wheel.wheelTransform) {
            if (wheel.caliperTransform->ParentPointer() == wheel.wheelTransform.Get()) {
                Engine::Log::Warning(
                    "{}: caliper ({}) should not be child of wheel ({}).\nVisual issues will surely appear. Either make wheel child of "
                    "caliper, or put both at the same level (siblings).",
                    ClassName(), wheel.caliperTransform->Name(), wheel.wheelTransform->Name());
            }
            wd.isWheelChildOfCaliper = wheel.wheelTransform->ParentPointer() == wheel.caliperTransform.Get();
        }
        usesHandbrake = usesHandbrake || wheel.handbrake;
        // The spring goes first, because it sets the suspension's target position, which
        // ComputeForceDistance reads.
        RefreshSpring(wd);
        ComputeForceDistance(wd);
        glm::vec3 local = GetTransform().InverseTransformPoint(wd.collider->WorldCentre());
        // The ratio marks the end of the vehicle: 1 for a wheel at or ahead of the mean wheel
        // position, 0 for one behind it. The brake, drive and friction balances and the rear
        // steering all select by it.
        wd.positionRatio = local.z < frame.middlePoint ? 0.0f : 1.0f;
        wheelDataList.push_back(std::move(wd));
    }
    for (WheelData& wd : wheelDataList) {
        // A tiny non-zero torque is the mark of a wheel that must stay awake; WheelSleep later
        // sets or clears it each step.
        wd.collider->motorTorque = 1e-5f;
        RefreshSpring(wd);
    }
    // Subscribing comes last, after every early return, so a vehicle that failed its setup gets no
    // contact callbacks. OnDisable removes the same two handlers.
    body->CollisionEntered.Add(*this, &VehicleController::OnCollisionEntered);
    body->CollisionStayed.Add(*this, &VehicleController::OnCollisionStayed);
}

void VehicleController::OnDisable() {
    if (body) {
        body->CollisionEntered.Remove(*this, &VehicleController::OnCollisionEntered);
        body->CollisionStayed.Remove(*this, &VehicleController::OnCollisionStayed);
    }
}

void VehicleController::OnCollisionEntered(const Engine::Collision& collision) {
    // The time of a hard hit is noted even when contact processing is off, because WheelSleep uses
    // it to keep the wheels awake for a moment afterwards.
    if (glm::length(collision.relativeVelocity) > 4.0f) {
        lastStrongImpactTime = Engine::Time::GameTime();
    }
    if (settings.processContacts) {
        ProcessContacts(collision, true);
    }
}

void VehicleController::OnCollisionStayed(const Engine::Collision& collision) {
    if (settings.processContacts) {
        ProcessContacts(collision, false);
    }
}

// Sorts the contacts of one collision into hits and scrapes, averages each group, and adds at most
// one entry per group to the running sums. ReportImpacts consumes the hits and RefreshDragState
// the scrapes.
void VehicleController::ProcessContacts(const Engine::Collision& collision, bool begun) {
    const VehicleControllerSettings& s = settings;
    const bool fast = begun && glm::length(collision.relativeVelocity) > s.impactMinSpeed;
    glm::vec3 impactPoint(0.0f);
    int impacts = 0;
    glm::vec3 dragPoint(0.0f);
    glm::vec3 dragSpeed(0.0f);
    int drags = 0;
    for (const Engine::ContactPoint& contact : collision.contacts) {
        if (contact.otherCollider) {
            // The last contact that has a collider decides the material that is remembered.
            impactedMaterial = contact.otherCollider->Material();
        }
        glm::vec3 velocity = body->PointVelocity(contact.point);
        // Against another moving body only the relative motion counts, so two vehicles travelling
        // side by side at equal speed do not scrape.
        if (collision.rigidBody) {
            velocity -= collision.rigidBody->PointVelocity(contact.point);
        }
        // The normal points from the other side towards this vehicle: moving into it is negative.
        const float into = glm::dot(velocity, contact.normal);
        // With a threshold of 0.6, a contact closing at 2 m/s (into = -2) is a hit, one at 0.1 is
        // a scrape, and one separating at 1 m/s is neither. A new collision above the minimum
        // speed turns all its contacts into hits.
        if (into < -s.impactThreeshold || fast) {
            impactPoint += contact.point;
            ++impacts;
        } else if (into < s.impactThreeshold) {
            dragPoint += contact.point;
            dragSpeed += velocity;
            ++drags;
        }
    }
    const Engine::Transform& transform = GetTransform();
    if (impacts > 0) {
        // The sums are kept in the vehicle's own space, so entries from different steps can be
        // averaged although the vehicle moves and turns between them.
        impactPositionSum += transform.InverseTransformPoint(impactPoint / static_cast<float>(impacts));
        impactVelocitySum += transform.InverseTransformDirection(collision.relativeVelocity);
        ++impactCount;
    }
    if (drags > 0) {
        dragPositionSum += transform.InverseTransformPoint(dragPoint / static_cast<float>(drags));
        dragVelocitySum += transform.InverseTransformDirection(dragSpeed / static_cast<float>(drags));
        ++dragCount;
    }
}

// Raises one event for all hits gathered since the last report. Hits that arrive before the
// interval has passed stay in the sums and are included in the next one.
void VehicleController::ReportImpacts() {
    const VehicleControllerSettings& s = settings;
    const double now = Engine::Time::GameTime();
    if (impactCount < 1 || now - lastImpactReportTime < s.impactInterval) {
        return;
    }
    const float count = static_cast<float>(impactCount);
    impactPosition = impactPositionSum / count;
    impactVelocity = impactVelocitySum / count;
    // The sums are cleared before the event is raised, so the next report starts from nothing.
    impactPositionSum = glm::vec3(0.0f);
    impactVelocitySum = glm::vec3(0.0f);
    impactCount = 0;
    if (!impactRandom) {
        impactRandom.emplace();
    }
    // Shifting the stored time makes the next wait irregular. With an interval of 0.2 s and a
    // randomness of 0.5, the stored time is now plus or minus 0.1 s, so the next report can come
    // after 0.1 to 0.3 s.
    lastImpactReportTime = now + s.impactInterval * impactRandom->Range(-s.impactIntervalRandom, s.impactIntervalRandom);
    onImpact.Raise();
}

void VehicleController::RefreshDragState(float delta) {
    // The scrape follows its contacts within a tenth of a second, and fades as quickly once they are gone, so that a
    // sound or a trail of sparks does not flicker with contacts that come and go from step to step.
    constexpr float kSmoothing = 0.1f;  ///< s
    // The exponential makes the smoothing independent of the frame length: a frame of 0.02 s
    // closes 1 - exp(-0.2), about 18%, of the gap. A frame without length changes nothing.
    const float follow = delta > 0.0f ? 1.0f - std::exp(-delta / kSmoothing) : 0.0f;
    glm::vec3 target(0.0f);
    // Without contacts the target stays zero and the velocity fades out, while the position keeps
    // its last value so the fading scrape stays where it was.
    if (dragCount > 0) {
        const float count = static_cast<float>(dragCount);
        dragPosition = dragPositionSum / count;
        target = dragVelocitySum / count;
    }
    dragVelocity += (target - dragVelocity) * follow;
    dragPositionSum = glm::vec3(0.0f);
    dragVelocitySum = glm::vec3(0.0f);
    dragCount = 0;
}

// The manager is asked only when the physics material under the wheel changes. A wheel in the air
// keeps the ground material it last had.
void VehicleController::LookUpGroundMaterial(WheelData& wd) const {
    if (!groundMaterialManager || !wd.grounded || !wd.hit.collider) {
        return;
    }
    const auto& material = wd.hit.collider->Material();
    if (material != wd.lastPhysicMaterial) {
        wd.lastPhysicMaterial = material;
        wd.groundMaterial = groundMaterialManager->GetGroundMaterial(material.get());
    }
}

void VehicleController::SetPaused(bool value) {
    // Only a real change drops pending single steps; setting the same value again leaves a
    // requested step in place.
    if (value != paused) {
        singleFixedStep = false;
        singleUpdateStep = false;
    }
    paused = value;
}

// Requests one physics step and one frame update. A second request is ignored until both flags
// have been used up.
void VehicleController::SingleStep() {
    if (paused && !singleFixedStep && !singleUpdateStep) {
        singleFixedStep = true;
        singleUpdateStep = true;
    }
}

// ---- Frame and centre of mass ---------------------------------------------------------------------------------

void VehicleController::ComputeVehicleFrame() {
    // Reduces the wheels to two axles in the vehicle's local space. Wheels with z = 3, -2 and -4
    // have their middle at -1, so the front axle lies at 3 and the rear axle at -3.
    frame = VehicleFrame{};
    std::vector<glm::vec3> positions;
    for (const Wheel& wheel : wheels) {
        if (wheel.wheelCollider) {
            positions.push_back(GetTransform().InverseTransformPoint(wheel.wheelCollider->WorldCentre()));
        }
    }
    if (positions.empty()) {
        return;
    }
    for (const glm::vec3& p : positions) {
        frame.middlePoint += p.z;
        frame.baseHeight += p.y;
    }
    frame.middlePoint /= static_cast<float>(positions.size());
    frame.baseHeight /= static_cast<float>(positions.size());
    int front = 0;
    int rear = 0;
    float frontWidth = 0.0f;
    float rearWidth = 0.0f;
    float frontZ = 0.0f;
    float rearZ = 0.0f;
    for (const glm::vec3& p : positions) {
        if (p.z >= frame.middlePoint) {
            ++front;
            frontZ += p.z;
            // Sides are folded together by the absolute value, so the stored width is the mean
            // distance from the centre line: wheels at x = -1.1 and 1.1 give 1.1, not 2.2.
            frontWidth += std::abs(p.x);
        } else {
            ++rear;
            rearZ += p.z;
            rearWidth += std::abs(p.x);
        }
    }
    frame.frontPosition = frontZ / static_cast<float>(front);
    frame.frontWidth = frontWidth / static_cast<float>(front);
    // When no wheel lies behind the middle, the rear takes over the front's values instead of
    // dividing by zero.
    frame.rearPosition = rear > 0 ? rearZ / static_cast<float>(rear) : frame.frontPosition;
    frame.rearWidth = rear > 0 ? rearWidth / static_cast<float>(rear) : frame.frontWidth;
}

// Places the centre of mass either from parameters or from a marker object; with neither, the
// body's own value stays. In parametric mode, axles at -3 and 3 with a position of 0.4 put it at z
// = -0.6.
void VehicleController::ConfigureCenterOfMass() {
    glm::vec3 target;
    if (settings.centerOfMassMode == CenterOfMassMode::Parametric) {
        float along =
            frame.rearPosition + (frame.frontPosition - frame.rearPosition) * Engine::Maths::Clamp01(settings.centerOfMassPosition);
        target = {0.0f, frame.baseHeight + settings.centerOfMassHeightOffset, along};
    } else if (centerOfMassTransform) {
        target = GetTransform().InverseTransformPoint(centerOfMassTransform->GetTransform().Position());
    } else {
        return;
    }
    glm::vec3 difference = body->CentreOfMass() - target;
    // Differences below about a hundredth of a millimetre are ignored, so the body is not
    // rewritten each time this runs during play.
    if (glm::dot(difference, difference) >= 1e-10f) {
        body->SetCentreOfMass(target);
    }
}

// Sets the rest position of the suspension to the point where the spring carries its share of the
// weight. It does nothing without travel, which would be a division by zero.
void VehicleController::RefreshSpring(WheelData& wd) const {
    Engine::WheelCollider& collider = *wd.collider;
    if (!collider.IsActiveAndEnabled() || collider.suspensionDistance <= 0.0f) {
        return;
    }
    float weight = collider.SprungMass() * -Engine::Physics::Gravity().y;
    float springRate = std::max(collider.spring, 1.0f);
    // A load of 10000 N on a spring of 50000 N/m compresses it by 0.2 m, which is a target of 0.67
    // for 0.3 m of travel.
    collider.targetPosition = Engine::Maths::Clamp01((weight / springRate) / collider.suspensionDistance);
    // The spring is raised until full travel can carry the load, and is never lowered here. With
    // 10000 N and 0.3 m the least is about 33333 N/m.
    collider.spring = std::max(collider.spring, weight / collider.suspensionDistance);
}

void VehicleController::ComputeForceDistance(WheelData& wd) const {
    const Engine::WheelCollider& collider = *wd.collider;
    float colliderY = GetTransform().InverseTransformPoint(collider.WorldCentre()).y;
    float comY = body->CentreOfMass().y;
    // The height of the centre of mass above the road with the suspension at rest. A radius of
    // 0.5, a centre of mass 0.2 above the collider, and 0.1 of travel left below the rest position
    // add up to 0.8.
    wd.forceDistance = collider.radius + (comY - colliderY) + collider.suspensionDistance * (1.0f - collider.targetPosition);
}

glm::vec3 VehicleController::FrontAxlePosition() const {
    return GetTransform().TransformPoint({0.0f, frame.baseHeight, frame.frontPosition});
}

glm::vec3 VehicleController::RearAxlePosition() const {
    return GetTransform().TransformPoint({0.0f, frame.baseHeight, frame.rearPosition});
}

// ---- Physics step ---------------------------------------------------------------------------------------------

void VehicleController::FixedUpdate() {
    // Inputs are cleaned first, then speed and reference body are settled, then each wheel runs
    // its chain, and the forces on the whole body come last.
    if (!body || wheelDataList.empty()) {
        return;
    }
    // While paused, a step runs only if one was requested, and running it uses up the request.
    // Update waits for this flag to clear before it draws the result.
    if (paused) {
        if (!singleFixedStep) {
            return;
        }
        singleFixedStep = false;
    }
    // A step taken in the frame that stopped time lasts no time: the tyre forces divide by it.
    const float delta = Engine::Time::Delta();
    if (delta <= 0.0f) {
        return;
    }
    if (!settings.disallowRuntimeChanges) {
        ConfigureCenterOfMass();
    }
    throttleInput = engineRunning ? ClampF(throttleInput, -1.0f, 1.0f) : 0.0f;
    brakeInput = ClampF(brakeInput, 0.0f, 1.0f);
    handbrakeInput = ClampF(handbrakeInput, 0.0f, 1.0f);
    if (std::abs(throttleInput) > kEpsilon) {
        lastThrottleInputTime = static_cast<float>(Engine::Time::GameTime());
    }

    // More than half of the wheels must agree before the vehicle measures its speed against
    // another body: three of four, or four of six. The votes come from LocalFrame in the previous
    // step. An empty candidate with a majority returns the reference to the fixed ground.
    if (referenceCandidateCount > static_cast<int>(wheelDataList.size()) / 2) {
        referenceBody = referenceCandidate;
    }
    glm::vec3 velocity = body->Velocity();
    if (referenceBody) {
        velocity -= referenceBody->Velocity();
    }
    const Engine::Transform& transform = GetTransform();
    glm::vec3 forward = transform.Forward();
    speed = glm::dot(velocity, forward);
    speedAngle = 0.0f;
    if (glm::length(velocity) > 1e-5f) {
        // The angle between heading and travel, in degrees, positive when the vehicle moves
        // towards its right. Below the length limit the direction means nothing, and the angle
        // stays zero.
        speedAngle = glm::degrees(std::acos(ClampF(glm::dot(glm::normalize(velocity), forward), -1.0f, 1.0f)));
        if (glm::dot(velocity, transform.Right()) < 0.0f) {
            speedAngle = -speedAngle;
        }
    }

    // The votes are cleared only after they have been read above, and LocalFrame collects new ones
    // in the loop below.
    referenceCandidateCount = 0;
    // In this combination steering and wheel models belong to the physics step, and Update returns
    // early under the same condition, so they are not handled twice.
    bool fixedWheels = settings.wheelUpdateRate == WheelUpdateRate::OnFixedUpdate && settings.wheelPositionMode == WheelPositionMode::Fast;
    if (fixedWheels) {
        ComputeSteering();
    }
    for (WheelData& wd : wheelDataList) {
        if (!wd.collider || !wd.collider->IsActiveAndEnabled()) {
            continue;
        }
        if (!settings.disallowRuntimeChanges) {
            RefreshSpring(wd);
        }
        if (fixedWheels) {
            UpdateWheelSteering(wd);
        }
        // Each call feeds the next: the contact gives the local velocity and the wanted force,
        // those give the tyre force, and WheelSleep compares the wanted force with the grip that
        // was found.
        Suspension(wd, delta);
        LocalFrame(wd, delta);
        LookUpGroundMaterial(wd);
        TireForces(wd, delta);
        ApplyTireForces(wd);
        WheelSleep(wd);
        if (fixedWheels) {
            UpdateWheelVisual(wd, delta);
        }
    }
    // A wheel that must not sleep wakes the body, or a force too small for one step would leave a standing bus asleep.
    bool awake = std::any_of(wheelDataList.begin(), wheelDataList.end(),
                             [](const WheelData& wd) { return wd.collider && wd.collider->motorTorque != 0.0f; });
    if (awake && body->IsSleeping()) {
        body->WakeUp();
    }
    Aerodynamics();
    if (settings.processContacts) {
        ReportImpacts();
    }
}

void VehicleController::Suspension(WheelData& wd, float delta) const {
    const auto& contact = wd.collider->GroundHit();
    wd.grounded = contact.has_value();
    wd.origin = wd.collider->WorldCentre();
    if (wd.grounded) {
        wd.hit = *contact;
        // The contact point is carried along by the distance the body covers in one step.
        wd.hit.point += body->Velocity() * delta;
        wd.suspensionCompression = wd.collider->Compression();
        // The load limits the grip later, so it must not be negative.
        wd.downforce = std::max(wd.hit.force, 0.0f);
    } else {
        wd.suspensionCompression = 0.0f;
        wd.downforce = 0.0f;
    }
}

// Expresses the wheel's motion in its contact plane, x sideways and y along the heading, and works
// out the force that would hold the wheel still. TireForces then decides how much of that force
// the tyre can deliver.
void VehicleController::LocalFrame(WheelData& wd, float delta) {
    const Engine::Transform& colliderTransform = wd.collider->GetTransform();
    if (!wd.grounded) {
        glm::vec3 up = colliderTransform.Up();
        wd.hit = Engine::WheelHit{};
        wd.hit.point = wd.origin - up * (wd.collider->suspensionDistance + wd.collider->radius);
        wd.hit.normal = up;
        glm::quat steer = glm::angleAxis(glm::radians(wd.collider->steerAngle), up);
        wd.hit.forward = steer * colliderTransform.Forward();
        wd.hit.sideways = steer * colliderTransform.Right();
    }
    glm::vec3 v = body->PointVelocity(wd.hit.point);
    if (wd.grounded) {
        Engine::Ref<Engine::RigidBody> other = wd.hit.collider ? wd.hit.collider->AttachedRigidBody() : Engine::Ref<Engine::RigidBody>();
        if (other && !(other == *body)) {
            // On a moving body the wheel's speed is taken relative to the surface, so a vehicle
            // parked on a moving platform counts as standing.
            v -= other->PointVelocity(wd.hit.point);
            // A wheel on a body other than the current reference votes for that body; the branch
            // below votes for none, once the wheel is no longer on another body.
            if (!(other == referenceBody)) {
                referenceCandidate = other;
                ++referenceCandidateCount;
            }
        } else if (referenceBody) {
            referenceCandidate = nullptr;
            ++referenceCandidateCount;
        }
    }
    wd.velocity = ProjectOnPlane(v, wd.hit.normal);
    wd.localVelocity = {glm::dot(wd.hit.sideways, wd.velocity), glm::dot(wd.hit.forward, wd.velocity)};
    if (!wd.grounded) {
        wd.localRigForce = glm::vec2(0.0f);
        return;
    }
    glm::vec2 slope(0.0f);
    // The slope share fades with speed: full up to 0.5 m/s, about half at 0.8 m/s, and gone from 1
    // m/s.
    float f = Engine::Maths::Clamp01((1.0f - glm::dot(wd.velocity, wd.velocity)) / 0.75f);
    if (f > 0.0f) {
        glm::vec3 up(0.0f, 1.0f, 0.0f);
        float upDot = glm::dot(up, wd.hit.normal);
        // The upward vector is scaled until its part along the normal equals the contact force;
        // what remains in the plane is the uphill force that balances the slope. For 10000 N on a
        // 10 degree slope that is about 1763 N. On a near-vertical surface the scaling would blow
        // up, so a fixed large force is used.
        glm::vec3 p = upDot <= 1e-6f ? up * 100000.0f : ProjectOnPlane(up * (wd.hit.force / upDot), wd.hit.normal);
        slope = f * glm::vec2(glm::dot(wd.hit.sideways, p), glm::dot(wd.hit.forward, p));
    }
    // The mass is capped at what the wheel normally carries, so a spike in the contact force does
    // not inflate the stopping force.
    float m = std::min(wd.hit.force / std::abs(Engine::Physics::Gravity().y), wd.collider->SprungMass());
    // This force takes away half of the wheel's velocity in one step. For 1000 kg at 0.2 m/s and a
    // step of 0.02 s it is 5000 N against the motion.
    glm::vec2 stop = -0.5f * m * wd.localVelocity / delta;
    wd.localRigForce = slope + stop;
}

// Shares a maximum between the axles without lifting either above 1. A balance of 0.5 gives both
// ends the full value; 0.7 leaves the front at 1 and cuts the rear to 0.6.
float VehicleController::Balance(float balance, float positionRatio) const {
    return positionRatio * Engine::Maths::Clamp01(2.0f * balance) +
           (1.0f - positionRatio) * Engine::Maths::Clamp01(2.0f * (1.0f - balance));
}

// Remembers where a braked wheel came to rest and pulls it back there. It changes localRigForce,
// so it has to run after LocalFrame has set that value and before TireForces limits it.
void VehicleController::HoldContact(WheelData& wd, bool held, float delta) const {
    if (!held || !wd.grounded) {
        wd.heldAt.reset();
        return;
    }
    // The first held step only records the spot; the pull starts with the next one.
    if (!wd.heldAt) {
        wd.heldAt = wd.hit.point;
        return;
    }
    // The pull back, along the wheel's heading, to where it stands: with the velocity term alone, any error in the
    // slope's share of the weight left a steady creep of millimetres a second. Sideways the velocity term holds as
    // before; pulled there too, an articulated bus's wheels fought its joint when it backed away. A wheel pushed
    // further than the tyre can hold has slipped, and stands where it is now.
    constexpr float kGain = 0.1f;       ///< share of the drift taken back in one step
    constexpr float kMaxDrift = 0.05f;  ///< m
    const glm::vec3 drift = ProjectOnPlane(wd.hit.point - *wd.heldAt, wd.hit.normal);
    if (glm::dot(drift, drift) > kMaxDrift * kMaxDrift) {
        wd.heldAt = wd.hit.point;
        return;
    }
    const float m = std::min(wd.hit.force / std::abs(Engine::Physics::Gravity().y), wd.collider->SprungMass());
    // A force of m times drift over delta squared would undo the whole drift in one step, and the
    // gain takes a tenth of that. With 1000 kg, 1 cm of drift and a step of 0.02 s the pull is
    // 2500 N.
    wd.localRigForce.y -= kGain * m / (delta * delta) * glm::dot(wd.hit.forward, drift);
}

// Turns pedals, slip and load into the tyre's force and the wheel's spin. Demand is computed
// first, then the grip available, and what the grip cannot take becomes spin or lock.
void VehicleController::TireForces(WheelData& wd, float delta) {
    const VehicleControllerSettings& s = settings;
    const Wheel& wheel = wd.wheel;
    bool anyInput = std::abs(throttleInput) > kEpsilon || std::abs(brakeInput) > kEpsilon || handbrakeInput != 0.0f;

    float d = wheel.drive ? throttleInput : 0.0f;
    float sd = d >= 0.0f ? 1.0f : -1.0f;
    float sv = wd.localVelocity.y >= 0.0f ? 1.0f : -1.0f;
    // When the drive works against the rolling direction, the allowed slip grows by the speed.
    // Rolling back at 3 m/s with forward throttle adds 3, so the wheel can still turn forwards.
    float driveSlip = sd == sv ? s.maxDriveSlip : s.maxDriveSlip - wd.localVelocity.y * sd;

    float brake = 0.0f;
    float brakeSlip = 0.0f;
    float brakeRatio = 0.0f;
    // Slip mode sets a fixed slip limit with a full ratio. The other mode limits the slip to the
    // wheel's own speed and scales it by the given ratio.
    auto select = [&](BrakeMode mode, float maxSlip, float maxRatio) {
        if (mode == BrakeMode::Slip) {
            brakeSlip = maxSlip;
            brakeRatio = 1.0f;
        } else {
            brakeSlip = std::abs(wd.localVelocity.y);
            brakeRatio = maxRatio;
        }
    };
    if (wheel.brake && wheel.handbrake) {
        brake = std::max(brakeInput, handbrakeInput);
        // The stronger of the two brakes also chooses the slip limits, and a tie goes to the
        // handbrake.
        if (handbrakeInput >= brakeInput) {
            select(s.handbrakeMode, s.maxHandbrakeSlip, s.maxHandbrakeRatio);
        } else {
            select(s.brakeMode, s.maxBrakeSlip, s.maxBrakeRatio);
        }
    } else if (wheel.brake) {
        brake = brakeInput;
        select(s.brakeMode, s.maxBrakeSlip, s.maxBrakeRatio);
    } else if (wheel.handbrake) {
        brake = handbrakeInput;
        select(s.handbrakeMode, s.maxHandbrakeSlip, s.maxHandbrakeRatio);
    }

    // Throttle, brake and rolling resistance are merged into one number from -1 to 1. With a
    // resistance of 0.05, full throttle gives 1, full brake gives -1, no pedal gives -0.05, and
    // half of each cancels out. A negative result means the wheel brakes.
    float q = std::abs(d) * (1.0f + s.rollingResistance) - s.rollingResistance - brake * (1.0f - s.rollingResistance);
    float wheelForce = 0.0f;
    if (q >= 0.0f) {
        wd.finalInput = sd * q;
        wd.isBraking = false;
        float maximum = s.maxDriveForce * Balance(s.driveBalance, wd.positionRatio);
        wheelForce = DriveForce(maximum * wd.finalInput, maximum);
    } else {
        wd.finalInput = -q;
        wd.isBraking = true;
        float maximum = s.maxBrakeForce * Balance(s.brakeBalance, wd.positionRatio);
        // With no pedal touched at all, the retarder curve sets the braking from the time since
        // the last throttle, in place of the plain rolling resistance.
        if (anyInput) {
            wheelForce = maximum * -q;
        } else {
            float coasting = static_cast<float>(Engine::Time::GameTime()) - lastThrottleInputTime;
            wheelForce = s.retarder.Evaluate(coasting) * maximum;
        }
    }

    // Only its brake or handbrake holds a standing wheel in place: on the rolling resistance or the retarder alone
    // it rolls, down a slope or away when the bus pulls off.
    const bool held = wd.isBraking && brake > kEpsilon && glm::length(wd.localVelocity) < s.sleepVelocity;
    HoldContact(wd, held, delta);

    if (!wd.grounded) {
        wd.tireSlip = glm::vec2(0.0f);
        wd.tireForce = glm::vec2(0.0f);
        wd.dragForce = glm::vec2(0.0f);
        wd.rawTireForce = glm::vec2(0.0f);
    } else {
        if (s.tractionControl) {
            // Traction control moves the allowed slip towards 0.1: a ratio of 0.5 turns a limit of
            // 4 into 2.05. Brake assist below does the same for braking, but only when the foot
            // brake is stronger than the handbrake.
            driveSlip += (0.1f - driveSlip) * Engine::Maths::Clamp01(s.tractionControlRatio);
        }
        if (s.brakeAssist && brakeInput > handbrakeInput) {
            float c = Engine::Maths::Clamp01(s.brakeAssistRatio);
            brakeSlip += (0.1f - brakeSlip) * c;
            brakeRatio += (0.1f * brakeRatio - brakeRatio) * c;
        }
        // The slip along the heading is road speed minus rim speed. The spin used here is the one
        // stored at the end of the previous step.
        wd.tireSlip = {wd.localVelocity.x, wd.localVelocity.y - wd.angularVelocity * wd.collider->radius};
        const float grip = wd.groundMaterial ? wd.groundMaterial->grip : s.defaultGroundGrip;
        const float groundDrag = wd.groundMaterial ? wd.groundMaterial->drag : s.defaultGroundDrag;
        // The factor 2 makes a balance of 0.5 neutral. At 0.6 the front tyres get 1.2 times the
        // friction and the rear ones 0.8 times, and the load on the wheel scales the result.
        float limit = grip * s.tireFriction * 2.0f *
                      (s.tireFrictionBalance * wd.positionRatio + (1.0f - s.tireFrictionBalance) * (1.0f - wd.positionRatio)) *
                      wd.downforce;
        float minSlip = 0.0f;
        bool haveMinSlip = limit > 0.0f;
        if (haveMinSlip) {
            // Grip is shared by the direction of slip, so a tyre sliding sideways needs some slip
            // along its heading to pass on force there. For 5000 N wanted, a limit of 10000 N and
            // a side slip of 0.5, that is 0.25.
            float e = std::abs(wheelForce * wd.tireSlip.x) / limit;
            if (wd.isBraking) {
                minSlip = std::min(e, std::max(std::abs(brakeRatio * wd.localVelocity.y), brakeSlip));
            } else {
                minSlip = std::min(e, driveSlip);
                if (minSlip < 0.1f && wheelForce != 0.0f) {
                    minSlip = 0.1f;
                }
            }
            if (std::abs(wd.tireSlip.y) < minSlip) {
                wd.tireSlip.y = minSlip * Engine::Maths::Sign(wd.tireSlip.y);
            }
        }
        // A held wheel barely slips, in no telling direction: its grip points where the force that holds it does,
        // as static friction's would.
        const glm::vec2 pull = wd.heldAt ? wd.localRigForce : wd.tireSlip;
        float slipLength = glm::length(pull);
        glm::vec2 n = slipLength > 1e-5f ? pull / slipLength : glm::vec2(0.0f);
        // The limit is split along the two axes so that both parts together stay within it: a
        // direction of 3 to 4 leaves 0.6 of the limit sideways and 0.8 along the heading.
        wd.rawTireForce = {std::abs(n.x) * limit, std::abs(n.y) * limit};
        wd.tireForce.x = ClampF(wd.localRigForce.x, -wd.rawTireForce.x, wd.rawTireForce.x);
        if (wd.isBraking) {
            // Braking gives no more than the force that slows the wheel, within both the grip and
            // the brake's own strength. Using the brake force directly would push a nearly
            // standing vehicle backwards.
            float hold = std::min(wd.rawTireForce.y, wheelForce);
            wd.tireForce.y = ClampF(wd.localRigForce.y, -hold, hold);
        } else {
            wd.tireForce.y = ClampF(wheelForce, -wd.rawTireForce.y, wd.rawTireForce.y);
        }
        // Ground drag points against the motion and grows with the square of the speed, since the
        // velocity is multiplied by its own length.
        wd.dragForce = wd.localVelocity * (-0.001f * groundDrag * limit * glm::length(wd.localVelocity));
    }

    float toMaxSlip = wd.isBraking ? s.brakeForceToMaxSlip : s.driveForceToMaxSlip;
    // Force the tyre could not pass to the ground shows up as slip, reaching its maximum once the
    // surplus equals the force-to-max-slip setting. In the air the tyre force is zero, so the
    // whole demand counts as surplus.
    float excess = Engine::Maths::Clamp01((std::abs(wheelForce) - std::abs(wd.tireForce.y)) / toMaxSlip);
    // When braking, the extra speed is opposite to the rolling: with a ratio of 1, a full surplus
    // and a slip limit at or above the road speed, the rim speed becomes zero and the wheel locks.
    // When driving, the extra speed follows the drive force.
    float extra = wd.isBraking ? ClampF(-brakeRatio * excess * wd.localVelocity.y, -brakeSlip, brakeSlip)
                               : (wheelForce >= 0.0f ? 1.0f : -1.0f) * driveSlip * excess;
    wd.angularVelocity = (extra + wd.localVelocity.y) / wd.collider->radius;
}

// Force times speed, summed over the driven wheels on the ground, gives watts. The sum goes
// negative while those wheels slow the vehicle.
float VehicleController::DrivenWheelPower() const {
    float power = 0.0f;
    for (const WheelData& wd : wheelDataList) {
        if (wd.wheel.drive && wd.grounded) {
            power += wd.tireForce.y * wd.localVelocity.y;
        }
    }
    return power;
}

// Applies the bias curve to the size of t and puts the sign back. For b above one half the curve
// is mirrored, so 0.25 maps 0.5 to 0.25 and 0.75 maps it to 0.75.
float VehicleController::BiasedRatio(float t, float b) {
    auto bias = [this](float x, float bb) {
        if (bb != cachedBias) {
            cachedBias = bb;
            // The factor is about 1 / ln(0.5), which makes the curve pass through b at one half.
            // The exponent is kept until another b is asked for, so a constant curve shape costs
            // no further logarithms.
            cachedBiasExponent = bb > 0.0f ? std::log(bb) * -1.4427f : 0.0f;
        }
        return Bias(x, bb, cachedBiasExponent);
    };
    float result = b <= 0.5f ? bias(std::abs(t), b) : 1.0f - bias(1.0f - std::abs(t), 1.0f - b);
    return t < 0.0f ? -result : result;
}

// Limits the demanded force by the vehicle's speed. Force against the direction of travel skips
// the fading curve, so pulling away from a backward roll has the full maximum.
float VehicleController::DriveForce(float demand, float maximum) {
    float top = speed < 0.0f ? settings.maxSpeedReverse : settings.maxSpeedForward;
    bool opposes = (demand > 0.0f && speed < 0.0f) || (demand < 0.0f && speed > 0.0f);
    float magnitude = std::abs(speed);
    if (magnitude < top) {
        if (opposes) {
            return ClampF(demand, -maximum, maximum);
        }
        // The pull fades towards a point past the top speed, so that near the top it still beats the drag and
        // the rolling resistance; at the top speed the governor below takes over. A curve that ended at the top
        // speed itself left a bus some 3 m/s short of it.
        constexpr float kCurveReach = 1.3f;
        // At 10 m/s with a top speed of 20 the ratio is 1 - 10/26, about 0.62; at the top speed it
        // is still about 0.23. The shape setting then bends that ratio.
        float curved = maximum * BiasedRatio(1.0f - magnitude / (top * kCurveReach), settings.forceCurveShape);
        return ClampF(demand, -curved, curved);
    }
    // The governor pushes against the motion in proportion to the excess: 22 m/s with a top speed
    // of 20 gives a tenth of the maximum. It is capped at the full maximum, which also applies
    // when the top speed is zero. Throttle in the direction of travel is ignored here.
    float counter = (speed >= 0.0f ? 1.0f : -1.0f) * std::max(top > 0.0f ? 1.0f - magnitude / top : -1.0f, -1.0f) * maximum;
    return opposes ? ClampF(counter + demand, -maximum, maximum) : counter;
}

// Applies the two parts of the tyre force at different points: the one along the heading at the
// contact, the sideways one raised to limit the roll.
void VehicleController::ApplyTireForces(WheelData& wd) const {
    if (!wd.grounded) {
        return;
    }
    if (!settings.disallowRuntimeChanges) {
        ComputeForceDistance(wd);
    }
    const Engine::Transform& colliderTransform = wd.collider->GetTransform();
    glm::vec3 longitudinal = wd.hit.forward * (wd.tireForce.y + wd.dragForce.y);
    glm::vec3 lateral = wd.hit.sideways * (wd.tireForce.x + wd.dragForce.x);
    // An anti-roll setting of 0 leaves the side force at the road, where it tips the body most. At
    // 1 it acts level with the resting centre of mass and hardly tips it.
    glm::vec3 lateralPoint = wd.hit.point + colliderTransform.Up() * (settings.antiRoll * wd.forceDistance);
    if (wd.wheel.steer && wd.steerAngle != 0.0f && Engine::Maths::Sign(wd.steerAngle) != Engine::Maths::Sign(wd.tireSlip.x)) {
        // The side force of a steered wheel is moved along the wheelbase, which changes how
        // strongly it turns the vehicle. A bias of 0.5 moves nothing; 0.6 on a wheelbase of 6 m
        // moves it 0.6 m forwards.
        lateralPoint += colliderTransform.Forward() * ((frame.frontPosition - frame.rearPosition) * (settings.handlingBias - 0.5f));
    }
    body->AddForceAtPosition(longitudinal, wd.hit.point);
    body->AddForceAtPosition(lateral, lateralPoint);
    Engine::Ref<Engine::RigidBody> other = wd.hit.collider ? wd.hit.collider->AttachedRigidBody() : Engine::Ref<Engine::RigidBody>();
    if (other && !(other == *body) && !other->IsKinematic()) {
        // A movable body under the wheel receives the opposite forces at the same points, so
        // driving on it pushes it back.
        other->AddForceAtPosition(-longitudinal, wd.hit.point);
        other->AddForceAtPosition(-lateral, lateralPoint);
    }
}

// Lets a wheel rest only when it is slow, no strong impact happened within the last 0.2 s, and
// either the brakes hold it within its grip or the handbrake is on. FixedUpdate wakes the body if
// any wheel keeps its tiny torque.
void VehicleController::WheelSleep(WheelData& wd) const {
    bool slow = glm::length(wd.localVelocity) < settings.sleepVelocity;
    bool calm = Engine::Time::GameTime() - lastStrongImpactTime > 0.2;
    bool held = wd.isBraking && std::abs(wd.localRigForce.y) <= wd.rawTireForce.y && std::abs(wd.localRigForce.x) <= wd.rawTireForce.x;
    bool handbraked = usesHandbrake && handbrakeInput > 0.1f;
    wd.collider->motorTorque = slow && calm && (held || handbraked) ? 0.0f : 1e-5f;
}

void VehicleController::Aerodynamics() {
    glm::vec3 v = body->Velocity();
    float w = glm::dot(v, v);
    glm::vec3 u = Engine::Maths::Normalise(v);
    const Engine::Transform& transform = GetTransform();
    // Drag and downforce act at one point between the axles, at the height of the centre of mass:
    // a balance of 0 is the rear axle and 1 the front.
    float along = frame.rearPosition + (frame.frontPosition - frame.rearPosition) * Engine::Maths::Clamp01(settings.aeroBalance);
    glm::vec3 point = transform.TransformPoint({0.0f, body->CentreOfMass().y, along});
    body->AddForceAtPosition(-settings.aeroDrag * w * u, point);
    bool anyGrounded = std::any_of(wheelDataList.begin(), wheelDataList.end(), [](const WheelData& wd) { return wd.grounded; });
    if (anyGrounded) {
        // Downforce needs at least one wheel on the ground. It scales with the part of the motion
        // along the heading, so travel at 60 degrees to it gives half.
        body->AddForceAtPosition(-settings.aeroDownforce * w * glm::dot(u, transform.Forward()) * transform.Up(), point);
    }
}

// ---- Per frame: steering and wheel models -----------------------------------------------------------------------

void VehicleController::Update() {
    // Handles what belongs to the frame and not to the physics step: the scrape, and, unless the
    // physics step does it, steering and wheel models.
    if (!body || wheelDataList.empty()) {
        return;
    }
    float delta = Engine::Time::Delta();
    if (paused) {
        // A requested single frame waits until the physics step has used its own flag, so the
        // models show the state after that step.
        if (!singleUpdateStep || singleFixedStep) {
            return;
        }
        singleUpdateStep = false;
        // The single frame stands for one physics step, so the wheels turn by that much.
        delta = Engine::Time::kFixedDelta;
    }
    if (settings.processContacts) {
        // This comes before the early return below, so the scrape is refreshed in either update
        // mode.
        RefreshDragState(delta);
    }
    if (settings.wheelUpdateRate == WheelUpdateRate::OnFixedUpdate && settings.wheelPositionMode == WheelPositionMode::Fast) {
        return;
    }
    ComputeSteering();
    bool visuals = settings.wheelUpdateRate != WheelUpdateRate::Disabled;
    bool hide = visuals && settings.wheelPositionMode == WheelPositionMode::Accurate;
    if (hide) {
        // The accurate mode casts rays from inside the vehicle. They would hit its own colliders,
        // so these are hidden for the whole loop and restored after it.
        HideOwnColliders();
    }
    for (WheelData& wd : wheelDataList) {
        UpdateWheelSteering(wd);
        if (visuals) {
            UpdateWheelVisual(wd, delta);
        }
    }
    if (hide) {
        RestoreOwnColliders();
    }
}

void VehicleController::ComputeSteering() {
    float maxAngle = settings.maxSteerAngle;
    float a = maxAngle * steerInput;
    // Limit and assist fade in between 0.1 and 3 m/s. When reversing the factor is 0, so the
    // divisor below is 0 too and the full angle stays available.
    float k = Engine::Maths::Clamp01((speed - 0.1f) / 2.9f);
    if (settings.steeringLimit) {
        float divisor = speed * settings.steeringLimitRatio * k;
        float limit = maxAngle;
        if (divisor != 0.0f) {
            // The faster the vehicle, the smaller the angle: 12 m/s with a ratio of 0.5 gives a
            // divisor of 6, and asin(3/6) is 30 degrees. A divisor of 3 or less gives 90 degrees,
            // which the maximum then cuts.
            limit = glm::degrees(std::asin(Engine::Maths::Clamp01(3.0f / divisor)));
            // The limit is not allowed below the current drift angle, so the wheels can still be
            // turned into the direction of a slide.
            limit = std::min(std::max(limit, std::abs(speedAngle)), maxAngle);
        }
        a = ClampF(a, -limit, limit);
    }
    if (settings.steeringAssist) {
        // The assist turns the wheels towards the direction of travel. It is off up to 2 degrees
        // of drift and full from 3, so small angles do not make the steering nervous.
        a += speedAngle * settings.steeringAssistRatio * k * Engine::Maths::Clamp01(std::abs(speedAngle) - 2.0f);
    }
    steerAngle = ClampF(a, -maxAngle, maxAngle);
}

void VehicleController::UpdateWheelSteering(WheelData& wd) const {
    if (!wd.collider) {
        return;
    }
    // Steered wheels at the rear turn the opposite way to the front ones, which tightens the turn.
    wd.steerAngle = wd.wheel.steer ? (wd.positionRatio < 0.5f ? -steerAngle : steerAngle) : 0.0f;
    float angle = wd.steerAngle;
    // A collider may be mounted tilted, so the turned heading is measured again in the vehicle's
    // own plane. Only the collider gets the corrected angle; the record keeps the plain one for
    // the model and the handling bias.
    if (!settings.disableSteerAngleCorrection && angle != 0.0f) {
        const Engine::Transform& vehicle = GetTransform();
        const Engine::Transform& collider = wd.collider->GetTransform();
        glm::vec3 turned = glm::angleAxis(glm::radians(angle), collider.Up()) * collider.Forward();
        angle = SignedAngle(vehicle.Forward(), ProjectOnPlane(turned, vehicle.Up()), vehicle.Up());
    }
    wd.collider->steerAngle = angle;
}

void VehicleController::UpdateWheelVisual(WheelData& wd, float delta) const {
    if (!wd.collider) {
        return;
    }
    const Engine::Ref<Engine::Object>& model = wd.wheel.wheelTransform;
    const Engine::Ref<Engine::Object>& caliper = wd.wheel.caliperTransform;
    bool shown = wd.collider->IsActiveAndEnabled();
    // The models follow the collider: switching the wheel off hides them and skips the rest.
    if (model) {
        model->SetActive(shown);
    }
    if (caliper) {
        caliper->SetActive(shown);
    }
    if (!shown) {
        return;
    }
    float spin = wd.angularVelocity * delta * (invertSpin ? -1.0f : 1.0f);
    // Keeping the angle within one turn preserves float precision on long drives. fmod keeps the
    // sign, so a wheel rolling backwards needs a full turn added.
    wd.angularPosition = std::fmod(wd.angularPosition + spin, kTwoPi);
    if (wd.angularPosition < 0.0f) {
        wd.angularPosition += kTwoPi;
    }
    const Engine::Transform& colliderTransform = wd.collider->GetTransform();
    float travel = wd.collider->suspensionDistance;
    float radius = wd.collider->radius;
    // Estimates how far the wheel hangs below its mounting from the compression alone: 0.4
    // compressed of 0.3 m leaves 0.18 m, plus 5% of a 0.5 m radius makes 0.205 m.
    float fast = (1.0f - wd.collider->Compression()) * travel + 0.05f * radius;
    float distance = fast;
    glm::vec3 origin = wd.collider->WorldCentre();
    glm::vec3 down = -colliderTransform.Up();
    if (settings.wheelPositionMode == WheelPositionMode::Accurate) {
        auto hit = Engine::Physics::Raycast(origin, down, travel + radius, Engine::Physics::kDefaultRaycastLayers);
        if (!hit) {
            distance = travel + 0.05f * radius;
        } else if (Engine::Physics::LayersCollide(hit->collider->Owner().Layer(), wd.collider->Owner().Layer())) {
            // Taking off 95% of the radius sinks the tyre slightly into the ground, by the same 5%
            // as in the estimate.
            distance = hit->distance - 0.95f * radius;
        }
    }
    glm::vec3 centre = origin + down * distance;
    glm::quat steering = glm::angleAxis(glm::radians(wd.steerAngle), colliderTransform.Up()) * colliderTransform.Rotation();
    // The caliper follows the steering without spinning. It is placed before the wheel, because a
    // wheel that is its child would be carried along by a later move.
    if (caliper) {
        caliper->GetTransform().SetPose(centre, steering);
    }
    if (model) {
        model->GetTransform().SetPose(centre, steering * glm::angleAxis(wd.angularPosition, glm::vec3(1.0f, 0.0f, 0.0f)));
    }
}

// ---- Operations -------------------------------------------------------------------------------------------------

void VehicleController::ResetVehicle() {
    // Sets the vehicle upright and lifts it by 1.6, keeping only its yaw. Both velocities are
    // cleared so it does not carry on its old motion or tumble.
    Engine::Transform& transform = GetTransform();
    float yaw = transform.LocalEulerAngles().y;
    glm::vec3 position = transform.Position() + glm::vec3(0.0f, 1.6f, 0.0f);
    transform.SetPose(position, Engine::Maths::Euler({0.0f, yaw, 0.0f}));
    if (body) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
}

// Moves the vehicle's colliders to the layer that rays ignore and saves their old layers by index.
// Each call needs a RestoreOwnColliders before the next one, or the ignored layer itself would be
// saved as the original.
void VehicleController::HideOwnColliders() {
    colliderLayers.clear();
    for (const auto& collider : colliders) {
        if (collider) {
            colliderLayers.push_back(collider->Owner().Layer());
            collider->Owner().SetLayer(Engine::Physics::kIgnoreRaysLayer);
        } else {
            // A collider that no longer exists still gets an entry, so the indices of both lists
            // stay aligned.
            colliderLayers.push_back(0);
        }
    }
}

void VehicleController::RestoreOwnColliders() {
    // In reverse, so an object holding several colliders gets its first saved layer back.
    for (size_t i = colliders.size(); i-- > 0;) {
        // An object on layer 8 with two colliders has saved 8 first and the ignored layer second;
        // going backwards writes the ignored layer and then 8.
        if (colliders[i] && i < colliderLayers.size()) {
            colliders[i]->Owner().SetLayer(colliderLayers[i]);
        }
    }
}

// Finds the first thing between two points that is not part of this vehicle or its rear, and
// returns the end point if the way is clear. Points that nearly coincide return early, before the
// division by their distance.
glm::vec3 VehicleController::RaycastOthers(const glm::vec3& from, const glm::vec3& to, uint32_t layerMask) {
    glm::vec3 direction = to - from;
    float distance = glm::length(direction);
    if (distance <= 1e-5f) {
        return to;
    }
    HideOwnColliders();
    // The ignored layer is taken out of the caller's mask, since a mask that included it would
    // bring the hidden colliders back into the result.
    auto hit = Engine::Physics::Raycast(from, direction / distance, distance, layerMask & ~(1u << Engine::Physics::kIgnoreRaysLayer));
    RestoreOwnColliders();
    return hit ? hit->point : to;
}

// The same test with a sphere, for callers that need clearance around the line. It returns a
// distance, and a clear path gives maxDistance, so the result can be used without a separate check
// for a miss.
float VehicleController::SphereRaycastOthers(const glm::vec3& origin, const glm::vec3& direction, float radius, float maxDistance,
                                             uint32_t layerMask) {
    HideOwnColliders();
    auto hit = Engine::Physics::SphereCast(origin, radius, direction, maxDistance, layerMask & ~(1u << Engine::Physics::kIgnoreRaysLayer));
    RestoreOwnColliders();
    return hit ? hit->distance : maxDistance;
}

}  // namespace Taviq::Kelvor
