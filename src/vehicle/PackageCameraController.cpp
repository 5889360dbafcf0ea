/*
 * Places a camera rig by handing each late update to one of several interchangeable view objects.
 * The controller resolves vehicle, input and view settings from its target, keeps the
 * centre-of-mass offset turned with it, and passes all of these to the current view, which writes
 * the pose into the rig's transform. A view change goes through OnDisable of the old view, then
 * OnEnable and Reset of the new one, before the new one's first Update. Views smooth from values
 * kept between frames, so Reset has to seed them whenever the view or target changes.
 */
#include "vehicle/PackageCameraController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/VehicleCameraRig.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleStandardInput.h"

namespace Taviq::Kelvor::Torvane {
namespace {

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

/// Into -180 .. 180.
float WrapDegrees(float angle) {
    angle = std::fmod(angle + 180.0f, 360.0f);
    // fmod keeps the sign of its input, so negative results are lifted by a full turn first: -190
    // gives -10, then 350, then 170. Exactly 180 comes out as -180.
    return (angle < 0.0f ? angle + 360.0f : angle) - 180.0f;
}

/// From `from` towards `to` the short way round, by the share `t` (clamped).
float LerpAngle(float from, float to, float t) { return from + WrapDegrees(to - from) * Engine::Maths::Clamp01(t); }

float Yaw(const Engine::Transform& transform) { return Engine::Maths::EulerAngles(transform.Rotation()).y; }

}  // namespace

// ---- First person --------------------------------------------------------------------------------------------

void CameraAttachFirstPerson::SetViewConfig(const VehicleViewConfig& config) { attachTarget = config.driverView; }

void CameraAttachFirstPerson::Update(Engine::Transform& self, Engine::Transform* target, glm::vec3 /*offset*/, float deltaTime,
                                     IVehicleInput* input, VehicleController* vehicle) {
    // Without an input, a vehicle or any view point the rig keeps its last pose.
    Engine::Transform* view = attachTarget ? &attachTarget->GetTransform() : target;
    if (input == nullptr || view == nullptr || vehicle == nullptr) {
        return;
    }
    // Steering is followed at a limited rate, not copied: at 0.1 per second, going from straight
    // to full lock takes ten seconds. With the default curve, 25 m/s is half of the maximum speed
    // and gives 12.5 degrees at full look-ahead.
    const float step = lookAheadRate * deltaTime;
    lookAhead += std::clamp(std::clamp(input->Steering(), -1.0f, 1.0f) - lookAhead, -step, step);
    const float yawAhead = lookAheadRotPerSpeed.Evaluate(vehicle->Speed() / lookAheadRotMaxSpeed) * lookAheadRotScale * lookAhead;
    // The look is where the input points now, not a turn that adds up.
    const glm::vec2 orbit = input->CameraOrbit();
    const float pitch = std::clamp(orbit.y, -1.0f, 1.0f) * lookMaxAngle.y;
    const float yaw = std::clamp(orbit.x, -1.0f, 1.0f) * lookMaxAngle.x;
    // The look-ahead yaw is applied in the view's own frame and the look input on top of it, so
    // the driver looks round relative to the turn and the picture still tilts with the vehicle.
    const glm::quat wanted = view->Rotation() * Engine::Maths::Euler({0.0f, yawAhead, 0.0f}) * Engine::Maths::Euler({pitch, yaw, 0.0f});
    glm::quat current = self.Rotation();
    if (glm::dot(wanted, current) < 0.0f) {
        current = -current;  // the same turn; blend towards the nearer one
    }
    // `filter` is the weight of the old rotation per call, whatever the frame time. It is clamped
    // because glm's quaternion lerp asserts a share within 0 to 1.
    const glm::quat smoothed = glm::normalize(glm::lerp(wanted, current, Engine::Maths::Clamp01(filter)));
    const glm::vec3 smoothedAngles = Engine::Maths::EulerAngles(smoothed);
    const glm::vec3 wantedAngles = Engine::Maths::EulerAngles(wanted);
    // Only pitch and roll are smoothed. Yaw and position are taken at once, so the view does not
    // trail behind the vehicle in a turn.
    self.SetPose(view->Position(), Engine::Maths::Euler({smoothedAngles.x, wantedAngles.y, smoothedAngles.z}));
}

// ---- Fixed view ----------------------------------------------------------------------------------------------

void CameraAttachTo::SetViewConfig(const VehicleViewConfig& config) { attachTarget = config.driverView; }

void CameraAttachTo::Update(Engine::Transform& self, Engine::Transform* target, glm::vec3, float, IVehicleInput*, VehicleController*) {
    const Engine::Transform* view = attachTarget ? &attachTarget->GetTransform() : target;
    if (view != nullptr) {
        self.SetPose(view->Position(), view->Rotation());
    }
}

// ---- Third person ----------------------------------------------------------------------------------------------

void CameraThirdPerson::SetViewConfig(const VehicleViewConfig& config) {
    distance = config.viewDistance;
    rearDistance = config.rearViewDistance;
    height = config.viewHeight;
    rearHeight = config.rearViewHeight;
    rotationDamping = config.viewDamping;
}

// Whether a camera is found here decides how Update tests for collisions: a sphere sized from its
// near plane, or a plain ray.
void CameraThirdPerson::Initialize(Engine::Transform& self) { camera = self.Owner().GetComponentInChildren<Engine::Camera>(true); }

void CameraThirdPerson::Reset(Engine::Transform& self, Engine::Transform* target, glm::vec3 offset) {
    if (target == nullptr) {
        return;
    }
    // Seeding the last position keeps the next Update from reading the jump to a new target as a
    // huge velocity. The velocity starts along the target's forward so that it has a direction
    // even at a standstill.
    smoothLastPos = target->Position() + offset;
    smoothVelocity = target->Forward() * 2.0f;
    smoothTargetAngle = Yaw(*target);
    // Angle and height start from where the rig is now, so the camera swings over to its place
    // instead of jumping. The player's orbit angles are left as they were.
    selfRotationAngle = Yaw(self);
    selfHeight = self.Position().y;
    orbitDistance = distance;
}

void CameraThirdPerson::Update(Engine::Transform& self, Engine::Transform* target, glm::vec3 offset, float deltaTime, IVehicleInput* input,
                               VehicleController* vehicle) {
    if (target == nullptr || input == nullptr) {
        return;
    }
    // The idle timer and the swing back run on game time, while the other smoothing uses the
    // `deltaTime` passed in, which may be unscaled.
    const auto now = static_cast<float>(Engine::Time::GameTime());
    const float gameDelta = Engine::Time::Delta();

    const glm::vec2 orbit = input->CameraOrbit();
    if (glm::dot(orbit, orbit) >= 1e-10f) {
        lastInputTime = now;
    }
    // Held in half-turns and wrapped through degrees: 0.9 plus 0.2 is 198 degrees, which wraps to
    // -162 and is stored as -0.9.
    orbitX = WrapDegrees((orbitX + orbit.x) * 180.0f) / 180.0f;
    orbitY = std::clamp(orbitY + orbit.y * verticalSpeed, minVerticalAngle, maxVerticalAngle);

    const glm::vec3 followed = target->Position() + offset;
    // A zero time step counts as standing still, which avoids a division by zero. Height is
    // dropped next, so slopes and suspension movement do not affect the heading.
    glm::vec3 velocity = deltaTime > 0.0f ? (followed - smoothLastPos) / deltaTime : glm::vec3(0.0f);
    velocity.y = 0.0f;
    if (lookBehind) {
        velocity = -velocity;
    }
    smoothLastPos = followed;

    const bool reversing = glm::dot(velocity, target->Forward()) < -0.1f;
    const float wantedDistance = reversing ? rearDistance : distance;
    const float wantedHeight = reversing ? rearHeight : height;
    // In reverse the smoothed velocity points backwards, turning the heading by half a turn. An
    // orbit of one more half-turn cancels that, so the camera settles behind the vehicle again.
    // With `followVelocity` off the heading does not flip, and the half-turn brings the camera
    // round to the front.
    const float orbitTarget = reversing ? 1.0f : 0.0f;

    // Positive zoom input moves closer: at a distance of 10, an input of 0.2 asks for 8 m. The
    // limits apply to the wanted distance before it is smoothed.
    orbitDistance =
        Engine::Maths::Lerp(orbitDistance, std::clamp(wantedDistance - input->CameraZoom() * distanceSpeed, minDistance, maxDistance),
                            distanceDamping * deltaTime);
    // At 1 m/s or less the heading and the orbit are held, since the direction of a tiny velocity
    // is mostly noise.
    if (glm::length(velocity) > 1.0f) {
        if (now - lastInputTime >= cameraReturnDelay) {
            orbitX = Engine::Maths::Lerp(orbitX, orbitTarget, 2.0f * gameDelta);
        }
        smoothVelocity =
            glm::mix(smoothVelocity, glm::vec3(velocity.x, 0.0f, velocity.z), Engine::Maths::Clamp01(velocityDamping * deltaTime));
        // With x before z, zero degrees lies along +z, matching `kForward`, and +x gives 90.
        smoothTargetAngle = glm::degrees(std::atan2(smoothVelocity.x, smoothVelocity.z));
    }
    if (!followVelocity) {
        smoothTargetAngle = Yaw(*target);
    }
    selfRotationAngle = LerpAngle(selfRotationAngle, smoothTargetAngle, rotationDamping * deltaTime);
    selfHeight = Engine::Maths::Lerp(selfHeight, target->Position().y + offset.y + wantedHeight, heightDamping * deltaTime);

    const glm::vec3 direction =
        (Engine::Maths::Euler({0.0f, selfRotationAngle, 0.0f}) * Engine::Maths::Euler({orbitY, orbitX * 180.0f, 0.0f})) * kForward;
    glm::vec3 wanted = followed - direction * orbitDistance;
    // The smoothed height replaces the orbit's own, so vertical orbit only changes the horizontal
    // distance: at 60 degrees, 10 m shrinks to 5 m.
    wanted.y = selfHeight;
    const glm::vec3 lookAtPoint = followed + kUp * height * viewHeightRatio;

    if (vehicle != nullptr && controller != nullptr && controller->cameraCollisions) {
        const glm::vec3 probe = wanted - lookAtPoint;
        const float length = glm::length(probe);
        // A zero direction stands in when both points coincide, as normalising would divide by
        // zero.
        const glm::vec3 unit = length > 1e-5f ? probe / length : glm::vec3(0.0f);
        if (camera) {
            // The sphere covers half the near plane's extent plus a margin, so that walls are not
            // cut open by the near plane: a near clip of 0.3 and a 60 degree field of view give
            // about 0.27.
            const float radius = camera->nearClip * std::tan(glm::radians(camera->fieldOfView) / 2.0f) + 0.1f;
            const float reach = vehicle->SphereRaycastOthers(lookAtPoint, unit, radius, std::max(length - camera->nearClip, 0.0f),
                                                             controller->collisionMask);
            wanted = lookAtPoint + unit * reach;
        } else {
            wanted = vehicle->RaycastOthers(lookAtPoint, wanted, controller->collisionMask);
        }
    }
    // The rotation is worked out after the collision test, so a camera that was pulled in still
    // aims at the same point.
    self.SetPose(wanted, Engine::Maths::LookRotation(lookAtPoint - wanted));
}

// ---- The rig ---------------------------------------------------------------------------------------------------

Engine::Transform* VehicleCameraController::TargetTransform() const { return target ? &target->GetTransform() : nullptr; }

void VehicleCameraController::OnEnable() {
    // The order must match the numbering of `Mode`, because ModeObject and LateUpdate index this
    // array by it. The entries point at this component's own members.
    cameraModes = {&firstPerson, &attachTo, &smoothFollow, &mouseOrbit, &lookAt, &free, &thirdPerson};
    for (CameraMode* cameraMode : cameraModes) {
        cameraMode->controller = this;
        cameraMode->Initialize(GetTransform());
    }
    AdquireTarget();
    ComputeTargetOffset();
    // Taken after AdquireTarget, which may swap the target for its look-at point; an earlier copy
    // would look like a new target in the next LateUpdate.
    prevTarget = target;
    ModeObject(mode).OnEnable(GetTransform(), TargetTransform(), targetOffset);
    ModeObject(mode).Reset(GetTransform(), TargetTransform(), targetOffset);
    prevMode = mode;
    enabledOnce = true;
}

void VehicleCameraController::OnDisable() {
    // Until the first enable the view array holds null pointers, so no view may be called.
    if (enabledOnce) {
        ModeObject(mode).OnDisable(GetTransform(), TargetTransform(), targetOffset);
    }
}

void VehicleCameraController::NextCameraMode() {
    if (!IsActiveAndEnabled() || !enabledOnce) {
        return;
    }
    const int count = static_cast<int>(cameraModes.size());
    const int current = static_cast<int>(mode);
    // Stops short of a full round, so the mode stays when no other view is enabled. From 5 of 7
    // the candidates are 6, 0, 1 and so on up to 4. Only `mode` changes here; LateUpdate does the
    // hand-over.
    for (int step = 1; step < count; ++step) {
        const int candidate = (current + step) % count;
        if (cameraModes[static_cast<size_t>(candidate)]->enabled) {
            mode = static_cast<Mode>(candidate);
            return;
        }
    }
}

void VehicleCameraController::ResetCamera() {
    if (IsActiveAndEnabled() && enabledOnce) {
        ModeObject(mode).Reset(GetTransform(), TargetTransform(), targetOffset);
    }
}

void VehicleCameraController::SetViewConfig(const VehicleViewConfig& config) {
    // Names the members directly instead of using `cameraModes`, so it also works before OnEnable
    // has filled that array. The casts give the braced list a single element type.
    for (CameraMode* cameraMode : {static_cast<CameraMode*>(&firstPerson), static_cast<CameraMode*>(&attachTo), &smoothFollow, &mouseOrbit,
                                   &lookAt, &free, static_cast<CameraMode*>(&thirdPerson)}) {
        cameraMode->SetViewConfig(config);
    }
}

void VehicleCameraController::AdquireTarget() {
    // Cleared first so that a target without a body, or with `followCenterOfMass` off, gets a zero
    // offset instead of one based on the previous body.
    targetRigidbody = {};
    if (target) {
        targetVehicle = target->GetComponentInParent<VehicleController>();
        auto standard = target->GetComponentInParent<VehicleStandardInput>();
        input = standard && standard->input ? standard->input : target->GetComponentInParent<IVehicleInput>();
        // The settings are read from the original target before the look-at point replaces it; the
        // body is then searched for from the new target.
        if (auto config = target->GetComponent<VehicleViewConfig>()) {
            if (config->lookAtPoint) {
                target = config->lookAtPoint;
            }
            SetViewConfig(*config);
        }
        if (followCenterOfMass) {
            targetRigidbody = target->GetComponentInParent<Engine::RigidBody>();
            if (targetRigidbody) {
                localTargetOffset = targetRigidbody->CentreOfMass();
            }
        }
    }
    ResetCamera();
}

void VehicleCameraController::ComputeTargetOffset() {
    targetOffset =
        followCenterOfMass && targetRigidbody && target ? target->GetTransform().Rotation() * localTargetOffset : glm::vec3(0.0f);
}

void VehicleCameraController::LateUpdate() {
    if (!(target == prevTarget)) {
        AdquireTarget();
        prevTarget = target;
    }
    // Repeated each frame because the offset turns with the target.
    ComputeTargetOffset();
    if (input) {
        if (input->ChangeCamera()) {
            NextCameraMode();
        }
        // A direct choice is applied after cycling and overrides it, and it ignores a view's
        // `enabled` flag. If several are requested at once, the last index wins.
        for (size_t i = 0; i < cameraModes.size(); ++i) {
            if (input->SwitchCameraMode(static_cast<Mode>(i))) {
                mode = static_cast<Mode>(i);
            }
        }
    }
    // Comparing with the previous mode also catches changes made from outside, and folds several
    // changes in one frame into a single hand-over.
    if (mode != prevMode) {
        ModeObject(prevMode).OnDisable(GetTransform(), TargetTransform(), targetOffset);
        ModeObject(mode).OnEnable(GetTransform(), TargetTransform(), targetOffset);
        ModeObject(mode).Reset(GetTransform(), TargetTransform(), targetOffset);
        prevMode = mode;
    }
    const float deltaTime = useUnscaledTime ? Engine::Time::UnscaledDelta() : Engine::Time::Delta();
    ModeObject(mode).Update(GetTransform(), TargetTransform(), targetOffset, deltaTime, input.Get(), targetVehicle.Get());
}

}  // namespace Taviq::Kelvor::Torvane
