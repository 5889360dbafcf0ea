#include "vehicle/VehicleCameraRig.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/IVehicleInput.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleStandardInput.h"

namespace Taviq::Kelvor {

namespace {

float GameNow() { return static_cast<float>(Engine::Time::GameTime()); }
float GameDelta() { return Engine::Time::Delta(); }
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
    float lengths = glm::length(a) * glm::length(b);
    if (lengths < 1e-15f) {
        return 0.0f;
    }
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

/// Into -180 .. 180.
float WrapDegrees(float angle) {
    while (angle > 180.0f) {
        angle -= 360.0f;
    }
    while (angle < -180.0f) {
        angle += 360.0f;
    }
    return angle;
}

/// Into -180 .. 180, from the engine's 0 .. 360 read-back.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

}  // namespace

// ---- First person --------------------------------------------------------------------------------------------

void CameraAttachFirstPerson::SetViewConfig(const VehicleViewConfig& config) {
    attachTarget = config.driverView;
    rearViewAttachTarget = config.driverRearView;
    currentTarget = config.driverView;
}

void CameraAttachFirstPerson::Initialize(Engine::Transform& self) { camera = self.Owner().GetComponentInChildren<Engine::Camera>(true); }

float CameraAttachFirstPerson::FieldOfViewFor(float aspect) const {
    if (!(aspect > 0.0f) || aspect >= narrowestAspect) {
        return fieldOfView;
    }
    const float across = std::tan(glm::radians(fieldOfView) * 0.5f) * narrowestAspect;
    return std::min(glm::degrees(2.0f * std::atan(across / aspect)), 120.0f);
}

void CameraAttachFirstPerson::OnEnable(Engine::Transform& /*self*/, Engine::Transform* /*target*/) {
    if (camera && !savedFov) {
        savedFov = camera->fieldOfView;
        camera->fieldOfView = FieldOfViewFor(camera->Aspect());
    }
}

void CameraAttachFirstPerson::OnDisable(Engine::Transform& /*self*/, Engine::Transform* /*target*/) {
    if (camera && savedFov) {
        camera->fieldOfView = *savedFov;
    }
    savedFov.reset();
}

void CameraAttachFirstPerson::Reset(Engine::Transform& /*self*/, Engine::Transform* /*target*/) { currentTarget = attachTarget; }

void CameraAttachFirstPerson::Update(Engine::Transform& self, Engine::Transform* /*target*/, float /*deltaTime*/, IVehicleInput* input,
                                     VehicleController* vehicle, bool blockPlayerInput) {
    if (camera && savedFov) {
        camera->fieldOfView = FieldOfViewFor(camera->Aspect());  // the window may have changed its shape
    }
    if (!vehicle) {
        return;
    }
    float speed = vehicle->Speed();
    if (speed > 1.0f) {
        currentTarget = attachTarget;
    } else if (speed < -1.0f && rearViewAttachTarget) {
        currentTarget = rearViewAttachTarget;
    }
    if (!input || !currentTarget) {
        return;
    }
    float dt = GameDelta();
    float steering = std::clamp(input->Steering(), -1.0f, 1.0f);
    glm::vec2 look(0.0f);
    if (!blockPlayerInput) {
        look = input->CameraLook();
        currentLookAngle += look * lookRotationSpeed * dt;
        currentLookAngle = glm::clamp(currentLookAngle, -lookMaxAngle, lookMaxAngle);
    }
    if (blockPlayerInput || glm::dot(look, look) >= 1e-10f) {
        lastInputTime = GameNow();
    }
    if (std::abs(speed) > 1.0f && GameNow() - lastInputTime > cameraReturnDelay) {
        currentLookAngle.x = Engine::Maths::Lerp(currentLookAngle.x, 0.0f, dt);
        currentLookAngle.y = Engine::Maths::Lerp(currentLookAngle.y, 0.0f, dt);
    }
    float step = lookAheadRate * dt;
    lookAhead += std::clamp(steering - lookAhead, -step, step);
    float yawAhead = lookAheadRotPerSpeed.Evaluate(speed / lookAheadRotMaxSpeed) * lookAheadRotScale * lookAhead;
    const Engine::Transform& view = currentTarget->GetTransform();
    glm::quat wanted = view.Rotation() * Engine::Maths::Euler({0.0f, yawAhead, 0.0f}) *
                       Engine::Maths::Euler({currentLookAngle.y, currentLookAngle.x, 0.0f});
    // q and -q are the same turn: blend towards the nearer one, or the blend swings through the other side.
    glm::quat current = self.Rotation();
    if (glm::dot(wanted, current) < 0.0f) {
        current = -current;
    }
    glm::quat smoothed = glm::normalize(glm::lerp(wanted, current, Engine::Maths::Clamp01(filter)));
    glm::vec3 smoothedAngles = Engine::Maths::EulerAngles(smoothed);
    glm::vec3 wantedAngles = Engine::Maths::EulerAngles(wanted);
    float offset = Engine::Maths::Lerp(minYOffset, maxYOffset, static_cast<float>(CameraYOffsetOption::GlobalValue()) / 10.0f);
    self.SetPose(view.Position() + kUp * offset, Engine::Maths::Euler({smoothedAngles.x, wantedAngles.y, 0.0f}));
}

// ---- Fixed view ----------------------------------------------------------------------------------------------

void CameraAttachTo::Update(Engine::Transform& self, Engine::Transform* target, float, IVehicleInput*, VehicleController*, bool) {
    const Engine::Transform* view = attachTarget ? &attachTarget->GetTransform() : target;
    if (view) {
        self.SetPose(view->Position(), view->Rotation());
    }
}

// ---- Third person ----------------------------------------------------------------------------------------------

void CameraThirdPerson::SetViewConfig(const VehicleViewConfig& config) {
    distance = config.viewDistance;
    rearDistance = config.rearViewDistance;
    targetDistance = config.viewDistance;
    height = config.viewHeight;
    rearHeight = config.rearViewHeight;
    targetHeight = config.viewHeight;
    rotationDamping = config.viewDamping;
    goToDefaultPosition = false;
    isAtDefaultPosition = true;
}

void CameraThirdPerson::Initialize(Engine::Transform& self) {
    camera = self.Owner().GetComponentInChildren<Engine::Camera>(true);
    orbitX = orbitTarget = sideAngle;
}

void CameraThirdPerson::FitLens(float pulledIn) {
    if (!camera || !ownFov) {
        return;
    }
    const float reach = reachNow - pulledIn;
    float fov = *ownFov;
    if (reach > 0.1f && reach < fullReach - 0.01f) {
        const float opened = glm::degrees(2.0f * std::atan(std::tan(glm::radians(*ownFov) * 0.5f) * fullReach / reach));
        fov = std::clamp(opened, *ownFov, std::max(maxPulledInFov, *ownFov));
    }
    camera->fieldOfView = fov;
}

void CameraThirdPerson::OnEnable(Engine::Transform& /*self*/, Engine::Transform* /*target*/) {
    if (camera && !ownFov) {
        ownFov = camera->fieldOfView;
    }
}

float CameraThirdPerson::WantedAngle(const Engine::Transform& target) const {
    glm::vec3 v = target.Forward() * targetDistance - kUp * targetHeight;
    return AngleBetween(v, target.Forward());
}

void CameraThirdPerson::Reset(Engine::Transform& /*self*/, Engine::Transform* target) {
    if (!target) {
        return;
    }
    lastPos = target->Position();
    baseRotation = glm::angleAxis(glm::radians(Engine::Maths::EulerAngles(target->Rotation()).y), kUp);
    targetDistance = currentDistance = distance;
    targetHeight = height;
    orbitY = WantedAngle(*target);
    auto vehicle = target->Owner().GetComponentInParent<VehicleController>();
    if (vehicle && vehicle->Speed() < -1.0f) {
        orbitX = orbitTarget = 180.0f;
    }
}

void CameraThirdPerson::Update(Engine::Transform& self, Engine::Transform* target, float deltaTime, IVehicleInput* input,
                               VehicleController* vehicle, bool blockPlayerInput) {
    if (!target || !input) {
        return;
    }
    float dt = GameDelta();
    if (!blockPlayerInput) {
        glm::vec2 orbit = input->CameraOrbit();
        if (glm::dot(orbit, orbit) >= 1e-10f) {
            lastInputTime = GameNow();
        }
        orbitX = WrapDegrees(orbitX + orbit.x * horizontalSpeed * dt);
        orbitY = std::clamp(orbitY + orbit.y * verticalSpeed * dt, minVerticalAngle, maxVerticalAngle);
    }
    glm::vec3 position = target->Position();
    glm::vec2 planar = deltaTime > 0.0f ? glm::vec2(position.x - lastPos.x, position.z - lastPos.z) / deltaTime : glm::vec2(0.0f);
    lastPos = position;
    float t = orbitReturnSpeed * dt;
    if (goToDefaultPosition) {
        orbitTarget = sideAngle;
        targetDistance = std::clamp(distance, minDistance, maxDistance);
        targetHeight = height;
        orbitX = Engine::Maths::Lerp(orbitX, orbitTarget, t);
        orbitY = Engine::Maths::Lerp(orbitY, WantedAngle(*target), t);
        currentDistance = Engine::Maths::Lerp(currentDistance, targetDistance, distanceDamping * deltaTime);
        isAtDefaultPosition = std::abs(orbitX - orbitTarget) <= 1.0f && std::abs(orbitY - WantedAngle(*target)) <= 1.0f;
    } else {
        isAtDefaultPosition = false;
        if (glm::length(planar) >= 0.3f) {
            float speed = vehicle ? vehicle->Speed() : 0.0f;
            if (speed < 0.1f && input->Brake() > 0.0f) {
                orbitTarget = 180.0f;
                targetDistance = rearDistance;
                targetHeight = rearHeight;
            } else {
                orbitTarget = sideAngle;
                targetDistance = distance;
                targetHeight = height;
            }
            if (GameNow() - lastInputTime >= orbitReturnDelay) {
                orbitX = Engine::Maths::Lerp(orbitX, orbitTarget, t);
                orbitY = Engine::Maths::Lerp(orbitY, WantedAngle(*target), t);
                targetDistance = std::clamp(targetDistance - input->CameraZoom() * zoomSpeed, minDistance, maxDistance);
                currentDistance = Engine::Maths::Lerp(currentDistance, targetDistance, distanceDamping * deltaTime);
            }
        }
    }
    baseRotation = glm::slerp(baseRotation, target->Rotation(), Engine::Maths::Clamp01(rotationDamping * deltaTime));
    const bool collides = vehicle && controller && controller->cameraCollisions;
    if (collides) {
        Lift(position, *vehicle, deltaTime);
    } else {
        lift = 0.0f;
    }
    glm::vec3 wanted = position - Direction(lift) * currentDistance;
    if (collides) {
        wanted = position - Direction(lift) * Reach(position, Direction(lift), *vehicle);
    }
    self.SetPose(wanted, Engine::Maths::LookRotation(position - wanted));
    if (camera) {
        camera->keepInView = position;  // the trees between the camera and the bus make way for it
        // Unobstructed, the camera stands its near plane short of the full distance.
        fullReach = std::max(currentDistance - (collides ? camera->nearClip : 0.0f), 0.1f);
        reachNow = glm::distance(wanted, position);
        FitLens(0.0f);
    }
}

glm::vec3 CameraThirdPerson::Direction(float rise) const {
    const float pitch = std::min(orbitY + rise, std::max(orbitY, maxVerticalAngle));
    return (baseRotation * Engine::Maths::Euler({pitch, orbitX, 0.0f})) * kForward;
}

float CameraThirdPerson::Reach(const glm::vec3& from, const glm::vec3& direction, VehicleController& vehicle) const {
    const uint32_t mask = controller->collisionMask;
    if (camera) {
        const float radius = camera->nearClip * std::tan(glm::radians(camera->fieldOfView) / 2.0f) + 0.1f;
        return vehicle.SphereRaycastOthers(from, -direction, radius, std::max(currentDistance - camera->nearClip, 0.0f), mask);
    }
    return glm::distance(from, vehicle.RaycastOthers(from, from - direction * currentDistance, mask));
}

void CameraThirdPerson::Lift(const glm::vec3& from, VehicleController& vehicle, float dt) {
    // Pulled in close, the camera would stand on the bus's tail or inside it, with a wall filling the picture: it
    // climbs instead, to the lowest line over what stands behind, and settles back down once the way is clear.
    // A line is good enough when the camera keeps most of its distance, or, close in, stands well over the roof.
    // Where none is, under a roof or an arch, the one that leaves the camera furthest out will do.
    float bestReach = -1.0f;
    float best = 0.0f;
    auto clear = [&](float rise) {
        const glm::vec3 direction = Direction(rise);
        const float reach = Reach(from, direction, vehicle);
        if (reach > bestReach + 0.01f) {
            bestReach = reach;
            best = rise;
        }
        return reach >= liftBelow * currentDistance || (reach >= liftLeast && -direction.y * reach >= roofClearance);
    };
    float wanted = 0.0f;
    if (maxLift > 0.0f && liftStep > 0.0f && !clear(0.0f)) {
        wanted = -1.0f;
        for (float rise = liftStep; rise <= maxLift + 1e-3f && wanted < 0.0f; rise += liftStep) {
            if (clear(std::min(rise, maxLift))) {
                wanted = std::min(rise, maxLift);
            }
        }
        if (wanted < 0.0f) {
            wanted = best;
        }
    }
    const float rate = wanted > lift ? liftRate : lowerRate;
    lift = Engine::Maths::Lerp(lift, wanted, rate * dt);
}

void CameraThirdPerson::OnDisable(Engine::Transform& /*self*/, Engine::Transform* /*target*/) {
    if (camera) {
        camera->keepInView.reset();
        if (ownFov) {
            camera->fieldOfView = *ownFov;
        }
    }
    ownFov.reset();
}

// ---- Free camera -----------------------------------------------------------------------------------------------

void CameraFree::Initialize(Engine::Transform& self) {
    camera = self.Owner().GetComponent<Engine::Camera>();
    if (!camera) {
        camera = self.Owner().GetComponentInChildren<Engine::Camera>(true);
    }
}

void CameraFree::OnEnable(Engine::Transform& self, Engine::Transform* /*target*/) {
    position = self.Position();
    glm::vec3 angles = Engine::Maths::EulerAngles(self.Rotation());
    horizontal = Signed(angles.y);
    vertical = -Signed(angles.x);
    if (camera) {
        fov = savedFov = camera->fieldOfView;
        savedNearPlane = camera->nearClip;
    }
}

void CameraFree::OnDisable(Engine::Transform& /*self*/, Engine::Transform* /*target*/) {
    if (camera) {
        camera->fieldOfView = savedFov;
        camera->nearClip = savedNearPlane;
    }
}

void CameraFree::Update(Engine::Transform& self, Engine::Transform*, float deltaTime, IVehicleInput* input, VehicleController*,
                        bool blockPlayerInput) {
    if (input && !blockPlayerInput) {
        glm::vec2 look = input->CameraLook();
        horizontal += look.x * horizontalSpeed;
        vertical = std::clamp(vertical + look.y * verticalSpeed, minVerticalAngle, maxVerticalAngle);
    }
    if (input && enableMovement) {
        glm::vec3 delta = input->CameraMovementDelta();
        float k = movementSpeed * deltaTime;
        position += Engine::Maths::Normalise(self.Forward()) * k * delta.x;
        position += self.Right() * k * delta.y;
        position += self.Up() * k * delta.z;
    }
    self.SetPose(
        Engine::Maths::Lerp(self.Position(), position, movementDamping * deltaTime),
        glm::slerp(self.Rotation(), Engine::Maths::Euler({-vertical, horizontal, 0.0f}), Engine::Maths::Clamp01(damping * deltaTime)));
    if (camera) {
        if (input) {
            fov -= input->CameraFov() * fovSpeed;
        }
        fov = std::clamp(fov, minFov, maxFov);
        if (adjustFov) {
            camera->fieldOfView = Engine::Maths::Lerp(camera->fieldOfView, fov, fovDamping * deltaTime);
        }
        if (adjustNearPlane) {
            const float zoomed = minFov == maxFov ? 0.0f : Engine::Maths::Clamp01((camera->fieldOfView - maxFov) / (minFov - maxFov));
            camera->nearClip = Engine::Maths::Lerp(savedNearPlane, nearPlaneAtMinFov, zoomed);
        }
    }
}

// ---- The rig ---------------------------------------------------------------------------------------------------

CameraMode& TaviqVehicleCameraController::ModeObject(Mode value) { return *cameraModes[static_cast<size_t>(value)]; }

Engine::Transform* TaviqVehicleCameraController::TargetTransform() const { return target ? &target->GetTransform() : nullptr; }

void TaviqVehicleCameraController::OnEnable() {
    selfCamera = Owner().GetComponentInChildren<Engine::Camera>(true);
    cameraModes = {&firstPerson, &attachTo, &thirdPerson, &freeCam};
    SetCameraMode(Mode::ThirdPerson);
    for (CameraMode* cameraMode : cameraModes) {
        cameraMode->controller = this;
        cameraMode->Initialize(GetTransform());
    }
    AdquireTarget();
    prevTarget = target;
    ModeObject(mode).OnEnable(GetTransform(), TargetTransform());
    ModeObject(mode).Reset(GetTransform(), TargetTransform());
    prevMode = mode;
    enabledOnce = true;
}

void TaviqVehicleCameraController::OnDisable() {
    if (enabledOnce) {
        ModeObject(prevMode).OnDisable(GetTransform(), TargetTransform());
    }
}

void TaviqVehicleCameraController::SetCameraMode(Mode value) {
    if (LockCameraMode) {
        return;
    }
    mode = value;
    NotifyPropertyChanged("SetCameraMode");
}

void TaviqVehicleCameraController::NextCameraMode() {
    if (LockCameraMode || !IsActiveAndEnabled()) {
        return;
    }
    int count = static_cast<int>(cameraModes.size());
    int current = static_cast<int>(mode);
    for (int step = 1; step <= count; ++step) {
        int candidate = (current + step) % count;
        if (cameraModes[static_cast<size_t>(candidate)]->enabled) {
            mode = static_cast<Mode>(candidate);
            break;
        }
    }
    NotifyPropertyChanged("NextCameraMode");
}

void TaviqVehicleCameraController::ToggleFreeCamera() {
    if (LockCameraMode) {
        return;
    }
    mode = mode == Mode::FreeCamera ? Mode::ThirdPerson : Mode::FreeCamera;
    NotifyPropertyChanged("ToggleFreeCamera");
}

void TaviqVehicleCameraController::ResetCamera() {
    if (IsActiveAndEnabled() && enabledOnce) {
        ModeObject(mode).Reset(GetTransform(), TargetTransform());
    }
}

void TaviqVehicleCameraController::SetViewConfig(const VehicleViewConfig& config) {
    for (CameraMode* cameraMode : cameraModes) {
        cameraMode->SetViewConfig(config);
    }
}

void TaviqVehicleCameraController::GoToDefaultPosition(bool go) {
    for (CameraMode* cameraMode : cameraModes) {
        cameraMode->GoToDefaultPosition(go);
    }
}

bool TaviqVehicleCameraController::HasReachedDefaultPosition() const {
    return cameraModes[static_cast<size_t>(mode)] && cameraModes[static_cast<size_t>(mode)]->HasReachedDefaultPosition();
}

void TaviqVehicleCameraController::AdquireTarget() {
    if (target) {
        targetVehicle = target->GetComponentInParent<VehicleController>();
        // A bus keeps its resting input beside the player's: the camera reads the one the bus is driven with.
        auto standard = target->GetComponentInParent<VehicleStandardInput>();
        vehicleInput = standard && standard->input ? standard->input : target->GetComponentInParent<IVehicleInput>();
        if (auto config = target->GetComponent<VehicleViewConfig>()) {
            if (config->lookAtPoint) {
                target = config->lookAtPoint;
            }
            SetViewConfig(*config);
        }
    }
    ResetCamera();
}

void TaviqVehicleCameraController::LateUpdate() {
    if (!(target == prevTarget)) {
        AdquireTarget();
        prevTarget = target;
    }
    if (vehicleInput && vehicleInput->ChangeCamera()) {
        NextCameraMode();
    }
    if (mode != prevMode) {
        ModeObject(prevMode).OnDisable(GetTransform(), TargetTransform());
        ModeObject(mode).OnEnable(GetTransform(), TargetTransform());
        ModeObject(mode).Reset(GetTransform(), TargetTransform());
        prevMode = mode;
    }
    float deltaTime = useUnscaledTime ? Engine::Time::UnscaledDelta() : Engine::Time::Delta();
    ModeObject(mode).Update(GetTransform(), TargetTransform(), deltaTime, vehicleInput.Get(), targetVehicle.Get(), BlockInput);
    KeepViewClear();
}

void TaviqVehicleCameraController::KeepViewClear() {
    if (!selfCamera || &selfCamera->GetTransform() == &GetTransform()) {
        return;
    }
    Engine::Transform& eye = selfCamera->GetTransform();
    // Where the flight puts it, each frame again: last frame's pull-in is no part of the flight, nor of another view.
    eye.SetLocalPose(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (mode != Mode::ThirdPerson || !cameraCollisions || !targetVehicle || !target) {
        clearancePull = clearanceSpeed = 0.0f;
        flightShare = 1.0f;
        return;
    }
    const glm::vec3 from = target->GetTransform().Position();
    KeepFlightClear(eye, from);
    const glm::vec3 d = eye.Position() - from;
    const float length = glm::length(d);
    const float reachable = length - selfCamera->nearClip;
    if (length <= 1e-5f || reachable <= 0.0f) {
        return;
    }
    const glm::vec3 unit = d / length;
    const float radius = selfCamera->nearClip * std::tan(glm::radians(selfCamera->fieldOfView) / 2.0f) + 0.1f;
    // A wall right on the line stops the camera where the narrow probe meets it.
    const float reach = targetVehicle->SphereRaycastOthers(from, unit, radius, reachable, collisionMask);
    const float limit = reach < reachable - 1e-4f ? reach : length;
    // The wider probe draws the camera in before a wall, an awning or a post beside the line fills the edge of the
    // picture. It sets out part of the way back, as what stands beside the bus itself is scenery in plain view, and
    // the narrow probe keeps the line to the bus clear there.
    float clear = length;
    const float start = std::clamp(clearanceFrom, 0.0f, 1.0f) * reachable;
    if (viewClearance > radius && start < reachable) {
        const float hit = targetVehicle->SphereRaycastOthers(from + unit * start, unit, viewClearance, reachable - start, collisionMask);
        if (hit < reachable - start - 1e-4f) {
            clear = start + hit;
        }
    }
    // Both ways on a critically damped spring, in quicker than out: the wide probe sees a post coming in good time,
    // so the camera glides in before it, with no jerk at the start or the end, and a post passing by does not make it
    // jump. Only the narrow probe is obeyed at once; the camera then stands there, and goes back out from there.
    const float wanted = length - clear;
    const float omega = wanted > clearancePull ? clearanceInRate : clearanceOutRate;
    const float dt = Engine::Time::UnscaledDelta();
    const float offset = clearancePull - wanted;
    const float decay = std::exp(-omega * dt);
    const float drive = (clearanceSpeed + omega * offset) * dt;
    clearanceSpeed = (clearanceSpeed - omega * drive) * decay;
    clearancePull = wanted + (offset + drive) * decay;
    if (length - limit > clearancePull) {
        clearancePull = length - limit;
        clearanceSpeed = 0.0f;
    }
    if (clearancePull < 1e-3f && wanted <= 0.0f) {
        clearancePull = clearanceSpeed = 0.0f;
        return;
    }
    eye.SetPosition(from + unit * std::max(length - clearancePull, 0.0f));
    thirdPerson.FitLens(clearancePull);
}

void TaviqVehicleCameraController::KeepFlightClear(Engine::Transform& eye, const glm::vec3& from) {
    // A flight out beside the bus, where a street's houses stand in its way, was pulled in along the line to the bus
    // until it cleared them: in a lane, to a few metres over the roof, looking past the bus over all that is beyond.
    // It comes in from the other side instead where that one is open, and is otherwise flown short, drawn towards
    // the chase view it ends in, which is kept clear, by the share of it that clears what stands round.
    Engine::Ref<Engine::Object> carrier = eye.Owner().Parent();
    if (!carrier || carrier.Get() == &Owner() || carrier->Parent().Get() != &Owner()) {
        return;
    }
    const Engine::Transform& offset = carrier->GetTransform();
    const bool started = glm::distance(offset.LocalPosition(), lastFlight) > flightJump;
    lastFlight = offset.LocalPosition();
    if (glm::dot(lastFlight, lastFlight) < 1e-6f) {
        flightShare = 1.0f;
        flightSide = 1.0f;
        return;
    }
    const Engine::Transform& rig = GetTransform();
    const float radius = selfCamera->nearClip * std::tan(glm::radians(selfCamera->fieldOfView) / 2.0f) + 0.1f;
    auto flown = [&](float side) { return glm::vec3(side * lastFlight.x, lastFlight.y, lastFlight.z); };
    auto clears = [&](float side, float share) {
        const glm::vec3 d = rig.Position() + rig.Rotation() * (flown(side) * share) - from;
        const float length = glm::length(d);
        const float reachable = length - selfCamera->nearClip;
        if (reachable <= 0.0f) {
            return true;
        }
        const glm::vec3 unit = d / length;
        if (targetVehicle->SphereRaycastOthers(from, unit, radius, reachable, collisionMask) < reachable - 1e-4f) {
            return false;
        }
        // Nor with a wall at the picture's edge: the pull-in would draw the camera in onto the bus there all the same.
        const float start = std::clamp(clearanceFrom, 0.0f, 1.0f) * reachable;
        return viewClearance <= radius || start >= reachable ||
               targetVehicle->SphereRaycastOthers(from + unit * start, unit, viewClearance, reachable - start, collisionMask) >=
                   reachable - start - 1e-4f;
    };
    auto clearShare = [&](float side) {
        for (int step = flightSteps; step > 0; --step) {
            const float share = static_cast<float>(step) / static_cast<float>(flightSteps);
            if (clears(side, share)) {
                return share;
            }
        }
        return 0.0f;
    };
    // The side is chosen where the flight leaps out and kept to its end, and a view that glides out, as the one
    // along the doors, keeps its own; the share is set at once there, so that the first frame is not in a wall, and
    // then eased like the pull-in, quicker in than out, as the flight goes past what stands round.
    if (started) {
        flightSide = 1.0f;
        flightShare = clearShare(1.0f);
        if (flightShare < 1.0f) {
            const float other = clearShare(-1.0f);
            if (other > flightShare) {
                flightSide = -1.0f;
                flightShare = other;
            }
        }
    } else {
        const float wanted = clearShare(flightSide);
        const float rate = wanted < flightShare ? clearanceInRate : clearanceOutRate;
        flightShare = Engine::Maths::Lerp(flightShare, wanted, Engine::Maths::Clamp01(rate * Engine::Time::UnscaledDelta()));
    }
    if (flightShare >= 1.0f - 1e-4f && flightSide > 0.0f) {
        return;
    }
    const glm::quat turn = offset.LocalRotation();
    const glm::quat mirrored(turn.w, turn.x, flightSide * turn.y, flightSide * turn.z);
    eye.SetPosition(rig.Position() + rig.Rotation() * (flown(flightSide) * flightShare));
    eye.SetRotation(rig.Rotation() * glm::slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), mirrored, flightShare));
}

}  // namespace Taviq::Kelvor
