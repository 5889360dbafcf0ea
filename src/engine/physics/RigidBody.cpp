/*
 * Presents one rigid body to game code whether or not Bullet is simulating it. Live makes that
 * choice: while the body is in the physics scene, velocities and pose are read from Bullet and
 * velocity setters write through to it; otherwise the component's own fields and its transform
 * answer. OnEnable joins the physics of the object's world, and OnDisable leaves it and drops the
 * pointer, which sends later calls to the fallbacks. Forces and torques only add up in fields
 * here, without touching Bullet.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/scene/Object.h"

namespace Engine {
namespace {

/// The body's Bullet state when it is in the physics scene.
btRigidBody* Live(const std::shared_ptr<Detail::PhysicsWorld>& physics, const RigidBody& body) {
    if (!physics) {
        return nullptr;
    }
    Detail::BodyState* state = physics->StateOf(body);
    return state && state->inWorld ? state->rigid.get() : nullptr;
}

}  // namespace

// OnDisable clears the pointer, so this removes only a body destroyed while still registered.
RigidBody::~RigidBody() {
    if (physics) {
        physics->Remove(*this);
    }
}

void RigidBody::OnEnable() {
    physics = Detail::PhysicsWorld::Of(GetWorld());
    physics->Add(*this);
}

void RigidBody::OnDisable() {
    if (physics) {
        physics->Remove(*this);
        physics.reset();
    }
}

void RigidBody::SetMass(float kg) {
    // The negated comparison also rejects NaN, which a plain `kg <= 0` would let through; the
    // second test rejects infinity.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        Log::Error("rigid body on '{}' was given a mass of {} kg; it keeps {} kg", Owner().Name(), kg, mass);
        return;
    }
    mass = kg;
    if (physics) {
        if (auto* state = physics->StateOf(*this)) {
            state->shapeDirty = true;
            physics->StructureChanged();
        }
    }
}

void RigidBody::SetKinematic(bool value) {
    if (kinematic == value) {
        return;
    }
    // This must come before `kinematic` is assigned: the setters skip the live body once it is
    // true, so Bullet would keep its old velocities.
    if (value) {
        SetVelocity(glm::vec3(0.0f));
        SetAngularVelocity(glm::vec3(0.0f));
    }
    kinematic = value;
    if (physics) {
        physics->StructureChanged();
    }
}

void RigidBody::SetInterpolation(bool value) { interpolate = value; }

glm::vec3 RigidBody::Velocity() const {
    btRigidBody* rigid = Live(physics, *this);
    return rigid ? Detail::FromBullet(rigid->getLinearVelocity()) : velocity;
}

void RigidBody::SetVelocity(const glm::vec3& value) {
    velocity = value;
    if (btRigidBody* rigid = Live(physics, *this); rigid && !kinematic) {
        rigid->setLinearVelocity(Detail::ToBullet(value));
        // Wakes a sleeping body, which would otherwise not move with its new velocity.
        rigid->activate(true);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    btRigidBody* rigid = Live(physics, *this);
    return rigid ? Detail::FromBullet(rigid->getAngularVelocity()) : angularVelocity;
}

void RigidBody::SetAngularVelocity(const glm::vec3& value) {
    angularVelocity = value;
    // Too fast a spin is scaled down about the same axis: with a limit of 7, (0, 14, 0) is
    // multiplied by 0.5 and becomes (0, 7, 0).
    if (glm::length(angularVelocity) > maxAngularVelocity) {
        angularVelocity *= maxAngularVelocity / glm::length(angularVelocity);
    }
    if (btRigidBody* rigid = Live(physics, *this); rigid && !kinematic) {
        rigid->setAngularVelocity(Detail::ToBullet(angularVelocity));
        rigid->activate(true);
    }
}

glm::vec3 RigidBody::PointVelocity(const glm::vec3& worldPoint) const {
    return Velocity() + glm::cross(AngularVelocity(), worldPoint - WorldCentreOfMass());
}

glm::vec3 RigidBody::CentreOfMass() const {
    // A centre set by the game wins over the one physics holds; with neither, it is the object's
    // origin.
    if (centreOfMass) {
        return *centreOfMass;
    }
    if (physics) {
        if (auto* state = physics->StateOf(*this)) {
            return state->centreOfMass;
        }
    }
    return glm::vec3(0.0f);
}

void RigidBody::SetCentreOfMass(const glm::vec3& local) {
    centreOfMass = local;
    if (physics) {
        if (auto* state = physics->StateOf(*this); state && state->rigid) {
            physics->ApplyCentreOfMass(*state);
        }
    }
}

glm::vec3 RigidBody::WorldCentreOfMass() const {
    if (btRigidBody* rigid = Live(physics, *this)) {
        return Detail::FromBullet(rigid->getCenterOfMassPosition());
    }
    return Position() + Rotation() * CentreOfMass();
}

void RigidBody::SetMaxAngularVelocity(float value) { maxAngularVelocity = std::max(value, 0.0f); }
void RigidBody::SetMaxDepenetrationVelocity(float value) { maxDepenetrationVelocity = std::max(value, 0.0f); }

void RigidBody::AddForce(const glm::vec3& value) { force += value; }

void RigidBody::AddForceAtPosition(const glm::vec3& value, const glm::vec3& worldPoint) {
    force += value;
    // The lever arm uses the centre of mass at the time of the call: 10 N along y, 2 m from it
    // along x, adds 20 N·m about z.
    torque += glm::cross(worldPoint - WorldCentreOfMass(), value);
}

void RigidBody::AddTorque(const glm::vec3& value) { torque += value; }

glm::vec3 RigidBody::Position() const {
    if (btRigidBody* rigid = Live(physics, *this)) {
        auto* state = physics->StateOf(*this);
        // Bullet's transform has its origin at the centre of mass, so the object-to-body offset is
        // undone to get the object's own origin.
        return Detail::FromBullet((rigid->getWorldTransform() * state->ObjectToBody().inverse()).getOrigin());
    }
    return GetTransform().Position();
}

glm::quat RigidBody::Rotation() const {
    if (btRigidBody* rigid = Live(physics, *this)) {
        return Detail::FromBullet(rigid->getWorldTransform().getRotation());
    }
    return GetTransform().Rotation();
}

bool RigidBody::IsSleeping() const {
    btRigidBody* rigid = Live(physics, *this);
    return rigid && rigid->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
    if (btRigidBody* rigid = Live(physics, *this); rigid && !kinematic) {
        rigid->setLinearVelocity(btVector3(0, 0, 0));
        rigid->setAngularVelocity(btVector3(0, 0, 0));
        rigid->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::WakeUp() {
    if (btRigidBody* rigid = Live(physics, *this); rigid && !kinematic) {
        rigid->activate(true);
    }
}

}  // namespace Engine
