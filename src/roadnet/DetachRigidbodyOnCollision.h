#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Collider;
class RigidBody;
}  // namespace Engine

namespace Taviq::Kelvor {

/// A roadside prop (a bin, a bollard, a small sign) that stands fixed until the bus drives into it, then falls and
/// slides under physics, lies still, and disappears a few seconds after it has come to rest. It is made with a
/// kinematic rigid body and a trigger collider, so that it does not move and the bus passes into its trigger.
class DetachRigidbodyOnCollision : public Engine::Component {
public:
    /// A countdown that does not run.
    static constexpr float kNone = std::numeric_limits<float>::max();
    /// s that a hit prop falls and slides before it may come to rest.
    static constexpr float kLeastFall = 1.0f;
    /// s that a prop lies still before it goes.
    static constexpr float kLieStill = 5.0f;
    /// m/s below which a fallen prop counts as at rest.
    static constexpr float kRestSpeed = 0.1f;

    DetachRigidbodyOnCollision();

    Engine::Ref<Engine::Collider> targetCollider;    ///< its own; taken from its object when unset
    Engine::Ref<Engine::RigidBody> targetRigidbody;  ///< its own; taken from its object when unset
    int32_t targetLayer = -1;                        ///< what knocks it over: the layer "Bus" once made
    float minTimeBeforeStop = kNone;                 ///< s left before it may come to rest
    float despawnTime = kNone;                       ///< s left before it is destroyed
    /// The layer its object moves to once knocked over, so that it falls clear of what hit it rather than being
    /// pushed along by it, wedged under it; -1 keeps its own.
    int32_t fallenLayer = -1;

    /// Something entered its trigger: on `targetLayer`, while it still stands, it falls, moving as what hit it does.
    void OnTriggerEntered(Engine::Collider& other);

    void Validate() override;
    void Update() override;

protected:
    void Awake() override;
};

}  // namespace Taviq::Kelvor
