#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace Engine {

class Collider;
class RigidBody;

/// One point where two colliders touch.
struct ContactPoint {
    glm::vec3 point{0.0f};    ///< world, m
    glm::vec3 normal{0.0f};   ///< world, unit, pointing from the other collider towards this one
    float separation = 0.0f;  ///< m, negative when they overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

/// A collision as one side sees it, reported after the solver of the step.
struct Collision {
    Ref<Collider> collider;    ///< the other side's collider of the first contact
    Ref<RigidBody> rigidBody;  ///< the other side's body; empty for a static collider
    /// m/s: the other side's velocity minus this side's, at the first contact and before the solver acted, so an
    /// impact reads as the speed it happened at.
    glm::vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};

}  // namespace Engine
