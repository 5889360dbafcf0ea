#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {

class Collider;
class RigidBody;
namespace Detail {
class PhysicsWorld;
}

/// Where a wheel touches the ground.
struct WheelHit {
    glm::vec3 point{0.0f};     ///< world, m
    glm::vec3 normal{0.0f};    ///< world, unit
    float force = 0.0f;        ///< N, the suspension force along the wheel's up
    glm::vec3 forward{0.0f};   ///< world, unit: the steered heading along the ground
    glm::vec3 sideways{0.0f};  ///< world, unit: to the right of `forward` along the ground
    Ref<Collider> collider;
};

/// A suspended wheel on the body above it: a ray down the object's -y from `centre`, over the travel and the radius,
/// with a spring and a damper. It gives no tire friction and no drive: it carries the body and reports the contact,
/// and the game applies the tire forces. Its push along the object's up is
///
///     sprung mass × g + spring × (compression − targetPosition) × travel + damper × compression speed
///
/// (never a pull), so it rests at `targetPosition` when it carries its sprung mass on level ground. Every setting
/// may change at any time.
///
/// A body all of whose wheels have a motor torque of 0 may fall asleep; its wheels then keep their last contact.
class WheelCollider : public Component {
public:
    glm::vec3 centre{0.0f};           ///< m, object frame: the wheel's centre with the suspension fully compressed
    float radius = 0.5f;              ///< m
    float suspensionDistance = 0.3f;  ///< m, the travel
    float spring = 35000.0f;          ///< N/m
    float damper = 4500.0f;           ///< N·s/m
    float targetPosition = 0.5f;      ///< rest compression, 0 fully extended .. 1 fully compressed
    float steerAngle = 0.0f;          ///< degrees about the object's up; positive turns right
    /// N·m. It turns nothing: a non-zero torque keeps the body awake.
    float motorTorque = 0.0f;
    /// Bit n lets the ray meet layer n, of those its object's layer collides with: what the body pushes aside, such
    /// as loose litter, need not lift the wheel.
    uint32_t groundLayers = ~0u;

    /// kg of the body that this wheel carries at rest, from where the wheels stand against the centre of mass.
    [[nodiscard]] float SprungMass() const;
    [[nodiscard]] bool IsGrounded() const { return hit.has_value(); }
    [[nodiscard]] const std::optional<WheelHit>& GroundHit() const { return hit; }
    /// 0 extended .. 1 compressed, at the last step.
    [[nodiscard]] float Compression() const { return compression; }
    [[nodiscard]] Ref<RigidBody> AttachedRigidBody() const { return body; }

    /// The world centre of the suspension's top.
    [[nodiscard]] glm::vec3 WorldCentre() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Detail::PhysicsWorld;
    std::shared_ptr<Detail::PhysicsWorld> physics;
    Ref<RigidBody> body;
    std::optional<WheelHit> hit;
    float sprungMass = 0.0f;
    float compression = 0.0f;
};

}  // namespace Engine
