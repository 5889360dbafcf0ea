#pragma once

#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace Engine {

namespace Detail {
class PhysicsWorld;
}

/// Makes its object move under forces, gravity and contacts. The colliders on its object and below it (down to
/// another body) are its shape. Physics writes the object's pose after every step; anybody else's write to the
/// transform is a teleport, which keeps the velocities.
///
/// Forces are summed until the next step and then applied over it. A body that rests long enough sleeps; a force
/// too small to move it past the sleep speed within one step leaves it asleep.
class RigidBody : public Component {
public:
    ~RigidBody() override;

    [[nodiscard]] float Mass() const { return mass; }  ///< kg, above 0
    void SetMass(float kg);

    /// A kinematic body moves only when its transform is written, and pushes others without being pushed.
    /// Switching it on clears the velocities.
    [[nodiscard]] bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool value);

    /// Between steps, the object's pose is blended from the last two steps for smooth pictures; game code in
    /// FixedUpdate sees the pose of the last step.
    [[nodiscard]] bool Interpolates() const { return interpolate; }
    void SetInterpolation(bool value);

    /// m/s, of the centre of mass.
    [[nodiscard]] glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& value);
    /// rad/s, world axes.
    [[nodiscard]] glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& value);
    /// m/s of the body's material at a world point.
    [[nodiscard]] glm::vec3 PointVelocity(const glm::vec3& worldPoint) const;

    /// m, in the object's frame. Until set, the centre of the colliders' volumes. It may move every step.
    [[nodiscard]] glm::vec3 CentreOfMass() const;
    void SetCentreOfMass(const glm::vec3& local);
    [[nodiscard]] glm::vec3 WorldCentreOfMass() const;

    [[nodiscard]] float MaxAngularVelocity() const { return maxAngularVelocity; }  ///< rad/s
    void SetMaxAngularVelocity(float value);
    /// m/s: the fastest that contacts push overlapping bodies apart.
    [[nodiscard]] float MaxDepenetrationVelocity() const { return maxDepenetrationVelocity; }
    void SetMaxDepenetrationVelocity(float value);

    /// N, world, through the centre of mass.
    void AddForce(const glm::vec3& force);
    /// N at a world point.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint);
    /// N·m, world axes.
    void AddTorque(const glm::vec3& torque);

    /// The pose physics holds, which an interpolating body's transform trails.
    [[nodiscard]] glm::vec3 Position() const;
    [[nodiscard]] glm::quat Rotation() const;

    [[nodiscard]] bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// A collision of one of its colliders began in this step, or goes on (not while both sides sleep).
    Event<const Collision&> CollisionEntered;
    Event<const Collision&> CollisionStayed;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Detail::PhysicsWorld;

    std::shared_ptr<Detail::PhysicsWorld> physics;
    float mass = 1.0f;
    float maxAngularVelocity = 7.0f;
    float maxDepenetrationVelocity = 10.0f;
    bool kinematic = false;
    bool interpolate = false;
    std::optional<glm::vec3> centreOfMass;
    // What the body holds while it is not in the physics scene.
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    glm::vec3 force{0.0f};
    glm::vec3 torque{0.0f};
};

}  // namespace Engine
