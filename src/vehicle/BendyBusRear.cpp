#include "vehicle/BendyBusRear.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "vehicle/Bus.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

namespace {

/// The shortest rotation that turns unit vector `from` into `to`.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    float d = glm::dot(from, to);
    if (d > 0.999999f) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    if (d < -0.999999f) {
        glm::vec3 axis = std::abs(from.x) < 0.9f ? glm::cross(from, glm::vec3(1, 0, 0)) : glm::cross(from, glm::vec3(0, 1, 0));
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(from, to)));
}

}  // namespace

void BendyBusRear::Validate() {
    if (busRoot && !bus) {
        bus = busRoot->GetComponentInChildren<Bus>(true);
    }
}

Engine::Ref<Engine::RigidBody> BendyBusRear::Body() const { return GetComponent<Engine::RigidBody>(); }

Engine::Ref<VehicleController> BendyBusRear::GetVehicleController() const { return GetComponent<VehicleController>(); }

void BendyBusRear::FixedUpdate() {
    // The rear brakes with the front, after the bus has applied its own overrides (open doors hold it): a rear
    // that rolls on while the front brakes pushes it round the joint and folds the bus.
    auto rearController = GetVehicleController();
    auto frontController = bus ? bus->GetVehicleController() : Engine::Ref<VehicleController>();
    if (rearController && frontController) {
        rearController->brakeInput = frontController->brakeInput;
        rearController->handbrakeInput = frontController->handbrakeInput;
    }
    auto body = Body();
    auto front = bus ? bus->GetComponent<Engine::RigidBody>() : Engine::Ref<Engine::RigidBody>();
    if (!body || !front || articulationDamping <= 0.0f) {
        return;
    }
    // Equal and opposite torques: the damper turns neither part as a whole, it only slows their turning apart.
    glm::vec3 up = GetTransform().Up();
    float turningApart = glm::dot(body->AngularVelocity() - front->AngularVelocity(), up);
    glm::vec3 torque = -articulationDamping * turningApart * up;
    // The bend as the rear's turn away from the front's heading, about the rear's up.
    const glm::vec3 a = bus->GetTransform().Forward();
    const glm::vec3 b = GetTransform().Forward();
    const float bend = std::atan2(glm::dot(glm::cross(a, b), up), glm::dot(a, b));
    if (frontController && frontController->Speed() < -0.1f) {
        torque -= reverseStiffness * bend * up;
    }
    // The end damper: near the stop the joint stiffens and soaks up any further bending, so that the parts come to
    // rest against it gently.
    const float into = std::abs(bend) - glm::radians(std::max(maxBend - cushion, 0.0f));
    if (into > 0.0f && cushion > 0.0f) {
        const float side = bend > 0.0f ? 1.0f : -1.0f;
        const float bending = std::max(turningApart * side, 0.0f);  // rad/s, further into the stop
        torque -= side * (cushionStiffness * into + cushionDamping * bending) * up;
    }
    body->AddTorque(torque);
    front->AddTorque(-torque);
}

void BendyBusRear::LateUpdate() {
    if (!bus) {
        Validate();
    }
    const Engine::Transform& rear = GetTransform();
    glm::vec3 frontForward = busRoot ? busRoot->GetTransform().Forward() : (bus ? bus->GetTransform().Forward() : rear.Forward());
    glm::vec3 rearForward = rear.Forward();
    // The bellows turn by a share of the bend about the joint, between the two parts.
    glm::quat bend =
        glm::slerp(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), FromToRotation(frontForward, rearForward), std::clamp(bellowsShare, 0.0f, 1.0f));

    if (busRearBone) {
        Engine::Transform& bone = busRearBone->GetTransform();
        Engine::Object* parent = busRearBone->ParentPointer();
        glm::quat parentRotation = parent ? parent->GetTransform().Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        bone.SetPose(rear.Position(), bend * parentRotation);
    }

    if (bus) {
        // The bend as seen from above, positive when the rear swings to the right of the front's heading.
        glm::vec3 up = bus->GetTransform().Up();
        glm::vec3 a = glm::normalize(frontForward - up * glm::dot(frontForward, up));
        glm::vec3 b = rearForward - up * glm::dot(rearForward, up);
        float angle = 0.0f;
        if (glm::length(b) > 1e-5f) {
            b = glm::normalize(b);
            angle = glm::degrees(std::atan2(glm::dot(glm::cross(b, a), up), glm::dot(a, b)));
        }
        bus->SetBendyBusRearAngle(angle);
    }

    auto rearController = GetVehicleController();
    auto front = bus ? bus->GetVehicleController() : Engine::Ref<VehicleController>();
    auto body = Body();
    if (!rearController || !front || !body) {
        return;
    }
    // The rear's engine runs with the front's, or the physics would zero its throttle and it would never push.
    rearController->SetEngineRunning(front->EngineRunning());
    glm::vec3 velocity = body->Velocity();
    const bool straight = !bus || std::abs(bus->getBendyBusRearAngle()) <= maxPushBend;
    rearController->throttleInput = front->throttleInput > 0.0f && glm::dot(velocity, velocity) < 1.0f && straight ? 1.0f : 0.0f;
}

}  // namespace Taviq::Kelvor
