/*
 * Registers a wheel with its world's physics while it is enabled and answers queries about it.
 * SprungMass syncs physics before reading its field, so a query ahead of the first step is already
 * valid.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/physics/PhysicsWorldInternal.h"
#include "engine/scene/Transform.h"

namespace Engine {

void WheelCollider::OnEnable() {
    physics = Detail::PhysicsWorld::Of(GetWorld());
    physics->Add(*this);
}

void WheelCollider::OnDisable() {
    if (physics) {
        physics->Remove(*this);
        physics.reset();
    }
}

float WheelCollider::SprungMass() const {
    if (physics) {
        physics->Sync();  // right from the start
    }
    return sprungMass;
}

glm::vec3 WheelCollider::WorldCentre() const { return GetTransform().TransformPoint(centre); }

}  // namespace Engine
