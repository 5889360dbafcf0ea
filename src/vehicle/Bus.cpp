/*
 * Holds the driver's inputs within the bus's limits each physics step, and carries out its
 * ignition, horn, route, placement, kneeling, ramp and cockpit actions. FixedUpdate rewrites
 * throttle and brake on the shared VehicleController, and the articulated rear later copies the
 * resulting brake. Starting a route leads through TeleportToStop to SetPosition, which sets the
 * front on the ground first and then derives the rear from it. Start must run before kneeling,
 * because it records the suspension distances that Kneel scales. Most other actions only change
 * small flags that the header's getters read.
 */
#include "vehicle/Bus.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/PathfindingHelper.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/IBusRoute.h"
#include "vehicle/IVehicleInput.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

Bus::Bus() = default;
Bus::~Bus() = default;

// A missing input component is logged but does not stop the set-up. A missing controller is not
// reported, because FixedUpdate looks for it again.
void Bus::Awake() {
    doorJamScheduled = false;
    vehicleController = GetComponent<VehicleController>();
    input = GetComponent<IVehicleInput>();
    if (!input) {
        Engine::Log::Error("Bus does not have a valid input component!");
    }
    Vehicle::Awake();
}

void Bus::Start() {
    for (int i = 0; i < KneelingSlots; ++i) {
        // Kneel computes its targets from these standing distances, so they must be read before
        // any kneeling changes them. An empty wheel slot counts as 0.
        initialSuspensionDst[i] = allWheels[i] ? allWheels[i]->suspensionDistance : 0.0f;
    }
    maxIgnitionState = 3;
    groundMask = Engine::Physics::kAllLayers;  // every layer: the ground and the road network alike
}

void Bus::OnDestroy() {
    // The rear is an object of its own and is destroyed along with the front. The check avoids a
    // second Destroy when both are already being torn down.
    if (bendyRearPart && !bendyRearPart->Owner().IsBeingDestroyed()) {
        bendyRearPart->Owner().Destroy();
    }
}

size_t Bus::Index(int index) const {
    // The range check comes before the cast, since -1 as a size_t would turn into a huge index.
    if (!ValidDoor(index)) {
        throw std::out_of_range(fmt::format("No door {} on a bus with {}", index, doors.size()));
    }
    return static_cast<size_t>(index);
}

// ---- Physics step and frame -------------------------------------------------------------------------------------

void Bus::FixedUpdate() {
    if (!vehicleController) {
        vehicleController = GetComponent<VehicleController>();  // a template may add it after the bus
    }
    if (!vehicleController) {
        return;
    }
    VehicleController& controller = *vehicleController;
    float forward = GetForwardSpeed();
    // The limiter compares the absolute speed, so it also works in reverse. It acts only while
    // nobody is braking, so its light 0.1 never replaces a stronger brake from the driver.
    if (IsCruiseControlEnabled() && controller.brakeInput <= 0.0f && std::abs(forward) > GetStreetSpeedLimit()) {
        controller.throttleInput = 0.0f;
        controller.brakeInput = 0.1f;
    }
    // Forward speed is negative when rolling backwards, so the cap of 30 km/h is passed below
    // about -8.33 m/s. Only the throttle is cut; no brake is applied.
    if (gearInput < 0 && forward < -ReverseSpeedCap) {
        controller.throttleInput = 0.0f;
    }
    // This comes last so that the full brake of an open door overrides the limiter's 0.1.
    if (IsAnyDoorOpen()) {
        controller.throttleInput = 0.0f;
        controller.brakeInput = 1.0f;
    }
}

void Bus::Update() {
    // A press stays visible for one more frame. After SoundHorn(true), the first Update moves it
    // to hornWasPressed, so IsHornPressed still holds, and the second clears it unless the horn
    // was sounded again.
    hornWasPressed = hornPressed;
    hornPressed = false;
}

// ---- Engine, ignition and horn -----------------------------------------------------------------------------------

void Bus::SetIgnitionState(int state) {
    Vehicle::SetIgnitionState(state);
    // The top state springs back like a starter key: 3 falls to 2 after 0.75 s. The state is read
    // back from the base class, so the timer follows what was actually set.
    if (getIgnitionState() == maxIgnitionState) {
        Invoke(0.75f, [this] { ResetIgnitionState(); });
    }
}

void Bus::ResetIgnitionState() {
    // The state may have changed during the delay, and then it must not be overwritten.
    if (getIgnitionState() == maxIgnitionState) {
        SetIgnitionState(maxIgnitionState - 1);
    }
}

bool Bus::IsEngineRunning() const { return vehicleController && vehicleController->EngineRunning(); }

void Bus::SetEngineRunning(bool run) {
    // Starting needs ignition state 2 or higher, while stopping is passed on in any state.
    if (run && getIgnitionState() <= 1) {
        return;
    }
    if (vehicleController) {
        vehicleController->SetEngineRunning(run);
    }
}

void Bus::SoundHorn(bool on) {
    hornPressed = on;
    OnSoundHornChanged.Raise(on);
    SendHornMessage(on);
}

void Bus::SendHornMessage(bool on) const {
    int layer = Engine::Physics::LayerFromName("BusHornReceiver");
    // A negative layer means that the name is not defined, and shifting by it below would be
    // undefined behaviour.
    if (layer < 0) {
        return;
    }
    glm::vec3 position = GetTransform().Position();
    auto receivers = Engine::Physics::OverlapSphere(position, HornRadius, 1u << layer, Engine::TriggerQuery::Collide);
    for (const auto& collider : receivers) {
        if (!collider) {
            continue;
        }
        // The distance runs to the receiver's origin, not its surface, so it can exceed HornRadius
        // for a large collider that the sphere only touches.
        float distance = glm::distance(position, collider->Owner().GetTransform().Position());
        collider->Owner().SendMessage(on ? "BusHornOn" : "BusHornOff", distance);
    }
}

void Bus::ToggleOptionalFunction(int function) {
    // A mask of several bits is treated as one switch. With function 3 and only bit 1 set, the
    // result is 3, and the next call clears both; a plain XOR would give 2.
    if ((optionalToggleFunction & function) != function) {
        optionalToggleFunction |= function;
    } else {
        optionalToggleFunction &= ~function;
    }
}

// ---- Route ---------------------------------------------------------------------------------------------------------

void Bus::StartRouteForBus(std::shared_ptr<IBusRoute> newRoute) {
    if (!newRoute) {
        Engine::Log::Error("No route passed to start");
        return;
    }
    // The teleport must come before the move below, which leaves newRoute empty.
    TeleportToStop(newRoute->GetStop(0));
    currentRoute = std::move(newRoute);
    currentRoute->StartRoute();
    SetIgnitionState(maxIgnitionState);
}

// Unlike StartRouteForBus, this neither moves the bus nor starts the route. An empty pointer
// leaves the bus without a route.
void Bus::TakeOverRoute(std::shared_ptr<IBusRoute> activeRoute) {
    currentRoute = std::move(activeRoute);
    if (currentRoute) {
        currentRoute->SetAssignedBus(*this);
    }
    SetIgnitionState(maxIgnitionState);
}

void Bus::TeleportToStop(const Engine::Ref<IBusStop>& stop) {
    if (!stop) {
        Engine::Log::Error("No valid busstop passed for teleportation");
        return;
    }
    auto position = stop->StopRoadPosition();
    if (!position) {
        Engine::Log::Error("The bus stop stands on no road; the bus stays where it is");
        return;
    }
    // The heading comes from the lane at the stop's road position, while the bus itself is placed
    // at the stop's own point.
    PosDir lane = PathfindingHelper::GetPosDir(ERINetwork::Instance(), *position);
    SetPosition(stop->GetBusStopPoint(), lane.dir, false, true);
}

void Bus::ServeBusStop() {
    if (currentRoute && currentRoute->IsStarted()) {
        currentRoute->TryServeCurrentStop();
    }
}

// ---- Placement -----------------------------------------------------------------------------------------------------

bool Bus::isKinematic() const {
    auto body = Body();
    return body && body->IsKinematic();
}

void Bus::PlaceBody(Engine::Transform& transform, const RestBodyConfig& config, const glm::vec3& hitPoint,
                    const glm::vec3& hitNormal) const {
    // The frame's z follows the ground normal and its y the current heading, so the transform must
    // already face the right way. An offset of (0, 0, 0.5) lifts the body 0.5 m along the normal,
    // also on a slope.
    glm::quat frame = Engine::Maths::LookRotation(hitNormal, transform.Forward());
    transform.SetPose(hitPoint + frame * config.BodyLocalPositionOffset, frame * config.BodyLocalRotation);
}

void Bus::PlaceWheels(VehicleController& controller, const std::vector<glm::vec3>& positions) {
    // The shorter list decides, so wheels without a configured position stay where they are.
    for (size_t i = 0; i < controller.wheels.size() && i < positions.size(); ++i) {
        const Wheel& wheel = controller.wheels[i];
        if (wheel.wheelTransform) {
            wheel.wheelTransform->GetTransform().SetLocalPosition(positions[i]);
        }
        if (wheel.wheelCollider) {
            wheel.wheelCollider->GetTransform().SetLocalPosition(positions[i]);
        }
    }
}

void Bus::SetPosition(const glm::vec3& pos, const glm::vec3& direction, bool useSpawnOffset, bool enableRiggidbody) {
    auto body = Body();
    if (body) {
        // The body is kinematic while its pose is written, so that the physics does not drive it
        // during the move.
        body->SetKinematic(true);
    }
    Vehicle::SetPosition(pos, direction, useSpawnOffset, enableRiggidbody);

    Engine::Transform& transform = GetTransform();
    // The ray starts 1 m above the bus's origin and is 10 m long, so it finds ground down to 9 m
    // below it. On a miss, the pose from the base class stays.
    glm::vec3 from = transform.TransformPoint({0.0f, 1.0f, 0.0f});
    auto hit = Engine::Physics::Raycast(from, -transform.Up(), 10.0f, groundMask);
    if (hit) {
        PlaceBody(transform, resetConfig.Body, hit->point, hit->normal);
    }
    if (vehicleController) {
        PlaceWheels(*vehicleController, resetConfig.WheelPosition);
    }
    if (body) {
        body->SetKinematic(!enableRiggidbody);
    }

    if (!bendyRearPart) {
        return;
    }
    Engine::Transform& rear = bendyRearPart->GetTransform();
    // The offset is applied to the front's final pose, so this must follow the front's ground
    // placement.
    rear.SetPosition(transform.TransformPoint(resetConfig.RearOffset));
    // A zero direction gives no heading, so the rear keeps its rotation.
    if (Engine::Maths::Normalise(direction) != glm::vec3(0.0f)) {
        rear.SetRotation(Engine::Maths::LookRotation(direction));
    }
    if (hit) {
        // The rear stands on the front's ground hit; its offset holds the distance behind that point.
        PlaceBody(rear, resetConfig.RearBody, hit->point, hit->normal);
    }
    if (auto rearController = bendyRearPart->GetComponent<VehicleController>()) {
        PlaceWheels(*rearController, resetConfig.RearWheelPosition);
    }
    if (auto rearBody = bendyRearPart->GetComponent<Engine::RigidBody>()) {
        rearBody->SetKinematic(!enableRiggidbody);
        // Speed from before the move would otherwise carry on at the new place.
        if (!rearBody->IsKinematic()) {
            rearBody->SetVelocity(glm::vec3(0.0f));
            rearBody->SetAngularVelocity(glm::vec3(0.0f));
        }
    }
}

// ---- Kneeling ------------------------------------------------------------------------------------------------------

void Bus::SetKneelingActive(bool activate) {
    // Two routines running at once would both write the same suspension distances.
    if (kneelingRoutine.IsRunning()) {
        StopRoutine(kneelingRoutine);
    }
    // On an inactive object only the flag changes, and the suspension keeps its distances.
    if (!Owner().ActiveInHierarchy()) {
        kneeling = activate;
        return;
    }
    kneelingRoutine = StartRoutine(Kneel(activate));
}

Engine::Routine Bus::Kneel(bool activate) {
    kneeling = activate;
    double start = Engine::Time::GameTime();
    std::array<float, KneelingSlots> from{};
    std::array<float, KneelingSlots> to{};
    for (int i = 0; i < KneelingSlots; ++i) {
        // Blending starts from the present distance, so reversing a half-finished kneel causes no
        // jump.
        from[i] = allWheels[i] ? allWheels[i]->suspensionDistance : 0.0f;
        float factor = i < 3 ? kneelingFactorRight : kneelingFactorLeft;
        // With a standing distance of 0.3 m and the default factors, the right side goes to 0.18 m
        // and the left to 0.36 m, which tilts the bus to the right. Rising returns both to 0.3 m.
        to[i] = initialSuspensionDst[i] * (activate ? factor : 1.0f);
    }
    float duration = std::max(kneelingProcessDuration, 0.0f);
    // A duration of zero skips the loop, and with it the division, and the targets are set at
    // once.
    while (Engine::Time::GameTime() - start < duration) {
        float t = Engine::Maths::Clamp01(static_cast<float>(Engine::Time::GameTime() - start) / duration);
        for (int i = 0; i < KneelingSlots; ++i) {
            if (allWheels[i]) {
                allWheels[i]->suspensionDistance = from[i] + (to[i] - from[i]) * t;
            }
        }
        co_await Engine::Wait::PhysicsStep();
    }
    // The loop's last blend falls short of the end, so the exact targets are written here.
    for (int i = 0; i < KneelingSlots; ++i) {
        if (allWheels[i]) {
            allWheels[i]->suspensionDistance = to[i];
        }
    }
}

// ---- Articulated rear and queries ------------------------------------------------------------------------------

Engine::Transform* Bus::GetBendyBusRear() const { return bendyRearPart ? &bendyRearPart->GetTransform() : nullptr; }

glm::vec3 Bus::getCameraPivotPosition() const {
    return firstPersonCameraPos ? firstPersonCameraPos->GetTransform().Position() : Vehicle::getCameraPivotPosition();
}

glm::vec3 Bus::getCameraPivotDirection() const { return GetTransform().Forward(); }

// ---- Small cockpit states ------------------------------------------------------------------------------------------

void Bus::TurnLightsOn(LightGroup group, bool on) {
    if (group != LightGroup::None) {
        interiorLights[group] = on;
    }
}

bool Bus::AreLightsOn(LightGroup group) const {
    // A lookup with find adds no entry, and a group that was never switched reads as off.
    auto found = interiorLights.find(group);
    return found != interiorLights.end() && found->second;
}

void Bus::SetBusstopSignal(bool on) {
    // The signal can always be cleared, but it comes on only while all doors are closed.
    if (!on) {
        busstopSignal = false;
    } else if (!busstopSignal && !IsAnyDoorOpen()) {
        busstopSignal = true;
    }
}

void Bus::setCashierTransform(const Engine::Ref<Engine::Object>& cashier) {
    cashierPos = cashier;
    hasCashierFlag = true;
}

glm::vec3 Bus::getCashierPos() const { return cashierPos ? cashierPos->GetTransform().Position() : glm::vec3(0.0f); }
glm::vec3 Bus::getCashierFwd() const { return cashierPos ? cashierPos->GetTransform().Forward() : glm::vec3(0.0f, 0.0f, 1.0f); }

void Bus::SetRamp(const Engine::Ref<Engine::Object>& ramp) {
    rampTransform = ramp;
    hasRampFlag = static_cast<bool>(ramp);
}

glm::vec3 Bus::getRampPos() const { return rampTransform ? rampTransform->GetTransform().Position() : glm::vec3(0.0f); }

// Without a ramp the result is -1, which is no valid door index and makes Index throw.
int Bus::GetDoorWithRamp() const { return hasRampFlag ? GetClosestDoor(getRampPos()) : -1; }

void Bus::passengerRequestsRamp() {
    // A request counts only while the ramp is not already ordered out.
    if (!rampGoalState) {
        rampRequested = true;
    }
}

void Bus::setRampGoalState(bool extend) {
    rampGoalState = extend;
    // Ordering the ramp out answers the pending request; ordering it in leaves a request
    // untouched.
    if (extend) {
        rampRequested = false;
    }
}

}  // namespace Taviq::Kelvor
