#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Event.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace Engine {

class RigidBody;
namespace Detail {
class PhysicsWorld;
}

/// What a surface is made of. Colliders share one by pointer, so identity tells two surfaces apart.
struct PhysicsMaterial {
    std::string name;
    float friction = 0.6f;    ///< Coulomb coefficient; a contact takes the mean of its two sides
    float bounciness = 0.0f;  ///< 0 .. 1; a contact takes the larger of its two sides
};

/// A shape that takes part in physics and queries while it is enabled on an active object. Colliders on a rigid
/// body's object or below it move with that body; others are static. The object's scale scales the shape. The layer
/// is the object's: the collision matrix and query masks read it at the moment they run.
///
/// A trigger takes no part in collisions and reports colliders entering and leaving it, once for each collider. A
/// collider that is destroyed or disabled inside a trigger leaves without an exit.
class Collider : public Component {
public:
    ~Collider() override;

    [[nodiscard]] bool IsTrigger() const { return trigger; }
    void SetTrigger(bool value);
    /// m, in the object's frame.
    [[nodiscard]] const glm::vec3& Centre() const { return centre; }
    void SetCentre(const glm::vec3& value);
    [[nodiscard]] const std::shared_ptr<const PhysicsMaterial>& Material() const { return material; }
    void SetMaterial(std::shared_ptr<const PhysicsMaterial> value);

    /// The body this collider moves with, if any.
    [[nodiscard]] Ref<RigidBody> AttachedRigidBody() const;
    /// World bounds at the present pose, right from the start.
    [[nodiscard]] Bounds WorldBounds() const;

    /// A collider entered or left this trigger; or this collider entered or left the trigger given.
    Event<Collider&> TriggerEntered;
    Event<Collider&> TriggerExited;
    /// For colliders without a body; a body's colliders report through the body.
    Event<const Collision&> CollisionEntered;
    Event<const Collision&> CollisionStayed;

    /// Recomputes the shape at the next physics step or query. Setters call it; the engine's own code too.
    void MarkShapeChanged();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Detail::PhysicsWorld;

    std::shared_ptr<Detail::PhysicsWorld> physics;
    std::shared_ptr<const PhysicsMaterial> material;
    glm::vec3 centre{0.0f};
    bool trigger = false;
    uint32_t shapeVersion = 0;
};

/// A box of `Size`, centred on `Centre`.
class BoxCollider : public Collider {
public:
    /// m, full edge lengths.
    [[nodiscard]] const glm::vec3& Size() const { return size; }
    void SetSize(const glm::vec3& value);

private:
    glm::vec3 size{1.0f};
};

class SphereCollider : public Collider {
public:
    /// m; scaled by the largest axis of the object's scale.
    [[nodiscard]] float Radius() const { return radius; }
    void SetRadius(float value);

private:
    float radius = 0.5f;
};

/// A capsule along one of the object's axes; `Height` includes both caps.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X, Y, Z };

    [[nodiscard]] float Radius() const { return radius; }  ///< m
    void SetRadius(float value);
    [[nodiscard]] float Height() const { return height; }  ///< m, at least twice the radius
    void SetHeight(float value);
    [[nodiscard]] Axis Direction() const { return direction; }
    void SetDirection(Axis value);

private:
    float radius = 0.5f;
    float height = 2.0f;
    Axis direction = Axis::Y;
};

/// Triangles for a mesh collider, in the object's frame. Front faces wind clockwise.
struct CollisionMesh {
    std::vector<glm::vec3> vertices;  ///< m
    std::vector<uint32_t> indices;    ///< three per triangle
};

/// A triangle mesh. On a moving body it collides as its convex hull, as it does when `Convex` is set.
class MeshCollider : public Collider {
public:
    [[nodiscard]] const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh; }
    void SetMesh(std::shared_ptr<const CollisionMesh> value);
    [[nodiscard]] bool Convex() const { return convex; }
    void SetConvex(bool value);

private:
    std::shared_ptr<const CollisionMesh> mesh;
    bool convex = false;
};

}  // namespace Engine
