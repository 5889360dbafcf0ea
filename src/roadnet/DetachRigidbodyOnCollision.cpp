/*
 * Turns a standing kinematic prop into a falling body when it is hit, then runs two countdowns one
 * after the other: the least time of falling and, once the body is slow enough, the time until its
 * object is destroyed. Awake subscribes to the trigger only if the collider is set by then.
 */
#include "roadnet/DetachRigidbodyOnCollision.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

DetachRigidbodyOnCollision::DetachRigidbodyOnCollision() { targetLayer = Engine::Physics::LayerFromName("Bus"); }

void DetachRigidbodyOnCollision::Validate() {
    if (!targetCollider) {
        targetCollider = Owner().GetComponent<Engine::Collider>();
    }
    if (!targetRigidbody) {
        targetRigidbody = Owner().GetComponent<Engine::RigidBody>();
    }
}

void DetachRigidbodyOnCollision::Awake() {
    if (targetCollider) {
        targetCollider->TriggerEntered.Add(*this, [this](Engine::Collider& other) { OnTriggerEntered(other); });
    }
}

void DetachRigidbodyOnCollision::OnTriggerEntered(Engine::Collider& other) {
    // A further contact during the fall is ignored, as the body is no longer kinematic, so it
    // cannot restart the countdown.
    if (other.Owner().Layer() != targetLayer || !targetRigidbody || !targetRigidbody->IsKinematic()) {
        return;
    }
    targetRigidbody->SetKinematic(false);
    if (targetCollider) {
        targetCollider->SetTrigger(false);
    }
    if (auto body = other.AttachedRigidBody()) {
        targetRigidbody->SetVelocity(body->Velocity());
    }
    if (fallenLayer >= 0) {
        Owner().SetLayer(fallenLayer);
    }
    minTimeBeforeStop = kLeastFall;
}

void DetachRigidbodyOnCollision::Update() {
    const float delta = Engine::Time::Delta();
    if (targetRigidbody && !targetRigidbody->IsKinematic() && minTimeBeforeStop != kNone) {
        minTimeBeforeStop -= delta;
        const glm::vec3 velocity = targetRigidbody->Velocity();
        // Squared speeds are compared, 0.01 for 0.1 m/s. The countdown keeps running below zero,
        // so a prop still sliding after its second is tested again each frame.
        if (minTimeBeforeStop < 0.0f && glm::dot(velocity, velocity) < kRestSpeed * kRestSpeed) {
            targetRigidbody->SetKinematic(true);
            for (const auto& collider : Owner().GetComponentsInChildren<Engine::Collider>(true)) {
                collider->SetEnabled(false);
            }
            minTimeBeforeStop = kNone;
            despawnTime = kLieStill;
        }
    }
    // Also runs in the frame in which the prop comes to rest, so that frame's delta already
    // counts.
    if (despawnTime != kNone) {
        despawnTime -= delta;
        if (despawnTime < 0.0f) {
            despawnTime = kNone;
            Owner().Destroy();
        }
    }
}

}  // namespace Taviq::Kelvor
