#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Component.h"

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

/// Marks a traffic car for the bus's collision reports; the car's component implements it on the object that
/// carries the car's collider.
class IBusCollisionCar {
public:
    virtual ~IBusCollisionCar() = default;
};

/// Marks a pedestrian, a decorative pedestrian or a passenger; it may sit on the hit object or any parent.
class IBusCollisionPedestrian {
public:
    virtual ~IBusCollisionPedestrian() = default;
};

/// Tells what the bus body ran into and reports it on one of three process-wide events, whose first argument is the
/// bus object. Listeners add themselves when enabled and remove themselves when disabled.
class BusCollisionHandler : public Engine::Component {
public:
    using CarEvent = Engine::Event<Engine::Object&, const Engine::Collision&, const Engine::Ref<IBusCollisionCar>&>;
    using HitEvent = Engine::Event<Engine::Object&, const Engine::Collision&>;

    [[nodiscard]] static CarEvent& OnCollisonNPV();
    [[nodiscard]] static HitEvent& OnCollisonPedestrian();
    [[nodiscard]] static HitEvent& OnCollisonEnvironment();

    /// Classifies one collision that began.
    void HandleCollision(const Engine::Collision& collision);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Taviq::Kelvor
