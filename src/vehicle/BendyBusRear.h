#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Object;
class RigidBody;
}  // namespace Engine

namespace Taviq::Kelvor {

class Bus;
class VehicleController;

/// The rear part of an articulated bus: a separate object with its own body, wheels and controller, joined to the
/// front by a joint. After each frame's physics it bends the articulation bone to the angle between the parts and
/// lets its own drive help the bus pull away: while the front throttles forward, the rear is almost still and the
/// bus is nearly straight, the rear gets full throttle. Its brakes work with the front's, as a trailer's do.
class BendyBusRear : public Engine::Component {
public:
    static constexpr int kExecutionOrder = -60;  // after the bus's own overrides, before the physics controllers

    Engine::Ref<Engine::Object> busRearBone;  ///< the articulation bone that follows the rear
    Engine::Ref<Engine::Object> busRoot;      ///< the front bus's object
    /// The articulation's damper, N·m per rad/s of turning between the parts; it keeps a reversing bus from folding.
    float articulationDamping = 200000.0f;
    /// The articulation's lock while reversing, N·m per rad of bend: a pushed rear folds ever faster, so the joint
    /// stiffens towards straight whenever the bus rolls backwards.
    float reverseStiffness = 150000.0f;
    /// degrees of bend beyond which the rear no longer helps to pull away: pushing on a bent joint folds the bus
    /// further instead of moving it.
    float maxPushBend = 20.0f;
    /// degrees the joint bends at most either way; the joint's own stop stands there.
    float maxBend = 55.0f;
    /// degrees short of `maxBend` from which the joint's end damper takes hold, as on a real articulated bus: it
    /// stiffens towards the stop, so that a bus driven round a tight corner at full lock comes to rest short of it
    /// instead of running hard into it, which every such corner did.
    float cushion = 12.0f;
    /// N·m per rad of bend into the end damper's range, pushing the parts back towards straight.
    float cushionStiffness = 2.5e6f;
    /// N·m per rad/s of further bending within that range, on top of `articulationDamping`.
    float cushionDamping = 1.5e6f;
    /// The share of the bend that the bellows turn by: they stand halfway between the parts, so that their
    /// concertina opens on the outside of a bend and closes on the inside instead of following one part.
    float bellowsShare = 0.5f;

    [[nodiscard]] Engine::Transform& Trans() const { return GetTransform(); }
    [[nodiscard]] Engine::Ref<Engine::RigidBody> Body() const;
    [[nodiscard]] Engine::Ref<VehicleController> GetVehicleController() const;
    void setOwningBus(const Engine::Ref<Bus>& owner) { bus = owner; }
    [[nodiscard]] const Engine::Ref<Bus>& getOwningBus() const { return bus; }

    void FixedUpdate() override;
    void LateUpdate() override;

protected:
    void Validate() override;

private:
    Engine::Ref<Bus> bus;
};

}  // namespace Taviq::Kelvor
