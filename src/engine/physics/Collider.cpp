/*
 * Connects colliders to their world's physics scene and forwards shape edits to it. Enabling
 * fetches the shared scene and registers the collider; disabling or destroying removes it again.
 * Setters store a value, clamping sizes at zero, and end in MarkShapeChanged, which bumps a
 * version and alerts the scene if there is one. Body and bounds lookups ask the scene while
 * enabled and otherwise fall back to the object hierarchy.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace Engine {

// OnDisable clears the pointer, so removal here happens only for a collider destroyed while still
// registered.
Collider::~Collider() {
    if (physics) {
        physics->Remove(*this);
    }
}

void Collider::OnEnable() {
    physics = Detail::PhysicsWorld::Of(GetWorld());
    physics->Add(*this);
}

void Collider::OnDisable() {
    if (physics) {
        physics->Remove(*this);
        physics.reset();
    }
}

void Collider::MarkShapeChanged() {
    // Counts up even while disabled, when there is no scene to tell.
    ++shapeVersion;
    if (physics) {
        physics->StructureChanged();
    }
}

void Collider::SetTrigger(bool value) {
    if (trigger != value) {
        trigger = value;
        MarkShapeChanged();
    }
}

void Collider::SetCentre(const glm::vec3& value) {
    centre = value;
    MarkShapeChanged();
}

void Collider::SetMaterial(std::shared_ptr<const PhysicsMaterial> value) {
    material = std::move(value);
    MarkShapeChanged();
}

Ref<RigidBody> Collider::AttachedRigidBody() const {
    if (physics) {
        physics->Sync();
        if (auto* state = physics->StateOf(*this); state && state->body) {
            return Ref<RigidBody>(*state->body->body);
        }
        // A registered collider without a body is static, so the hierarchy is not searched.
        return {};
    }
    return Owner().GetComponentInParent<RigidBody>();
}

Bounds Collider::WorldBounds() const {
    if (physics) {
        return physics->BoundsOf(*this);
    }
    glm::vec3 at = Owner().GetTransform().TransformPoint(centre);
    return {at, at};
}

void BoxCollider::SetSize(const glm::vec3& value) {
    // Negative edges become zero: (-2, 1, 3) is stored as (0, 1, 3).
    size = glm::max(value, glm::vec3(0.0f));
    MarkShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    radius = std::max(value, 0.0f);
    MarkShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    radius = std::max(value, 0.0f);
    MarkShapeChanged();
}

void CapsuleCollider::SetHeight(float value) {
    height = std::max(value, 0.0f);
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(Axis value) {
    direction = value;
    MarkShapeChanged();
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> value) {
    mesh = std::move(value);
    MarkShapeChanged();
}

void MeshCollider::SetConvex(bool value) {
    convex = value;
    MarkShapeChanged();
}

}  // namespace Engine
