/*
 * Registers a joint with its world's physics scene while it is enabled, and passes on rebuild
 * requests, which do nothing while it is disabled.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorldInternal.h"

namespace Engine {

void Joint::OnEnable() {
    physics = Detail::PhysicsWorld::Of(GetWorld());
    physics->Add(*this);
}

void Joint::OnDisable() {
    if (physics) {
        physics->Remove(*this);
        physics.reset();
    }
}

void Joint::Rebuild() {
    if (physics) {
        physics->RebuildJoint(*this);
    }
}

}  // namespace Engine
