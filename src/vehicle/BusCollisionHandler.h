#pragma once

#include <vector>

#include <glm/vec3.hpp>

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
/// bus object. Listeners add themselves when enabled and remove themselves when disabled. It also tells whether what
/// touched the bus ran into it: the bus stood still, or it came up behind the bus faster than the bus went on ahead
/// and met its tail. Neither is the driver's doing.
class BusCollisionHandler : public Engine::Component {
public:
    /// m/s: slower than this the bus counts as standing. A bus held on its brake stands well below it; one that is
    /// creeping into something stands above it.
    static constexpr float kStandingSpeed = 0.3f;

    using CarEvent = Engine::Event<Engine::Object&, const Engine::Collision&, const Engine::Ref<IBusCollisionCar>&>;
    using HitEvent = Engine::Event<Engine::Object&, const Engine::Collision&>;

    [[nodiscard]] static CarEvent& OnCollisonNPV();
    [[nodiscard]] static HitEvent& OnCollisonPedestrian();
    [[nodiscard]] static HitEvent& OnCollisonEnvironment();

    /// Classifies one collision that began.
    void HandleCollision(const Engine::Collision& collision);
    /// Notes that what ran into the bus is still against it.
    void KeepTouching(const Engine::Collision& collision);
    /// s after something that ran into the bus last touched it during which its touching the bus again is
    /// the same knock: the bus it pushed is moving by then, or started off with it still leaning on it.
    static constexpr double kSameKnock = 1.0;

    /// Whether the body stood still at the start of the physics step whose contacts are being reported. False
    /// without a body.
    [[nodiscard]] bool StoodStill() const;
    /// While a collision is being reported: whether what the bus touched ran into it, where it stood or from behind,
    /// now or a moment ago.
    [[nodiscard]] bool ReportsStruckStanding() const { return reportingStruck; }
    /// The same, for the collision that the handler on `bus` is reporting now; false with no handler there.
    [[nodiscard]] static bool StruckStanding(const Engine::Object& bus);

    /// Remembers the body's velocity before the solver meets what it touches in this step.
    void FixedUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Whether the collision begins with the bus standing or with something running into its tail, or is the same
    /// thing that ran into it then.
    [[nodiscard]] bool Struck(const Engine::Collision& collision);
    /// Whether the other side came up behind the bus, which was not backing, closed on it and met its tail.
    [[nodiscard]] bool RunIntoFromBehind(const Engine::Collision& collision) const;

    struct Knock {
        Engine::Ref<Engine::Object> by;
        double at = 0.0;  ///< s of game time
    };
    glm::vec3 velocityBeforeStep{0.0f};  ///< m/s
    bool hasBody = false;
    bool reportingStruck = false;
    std::vector<Knock> knocks;  ///< what ran into the bus lately
};

}  // namespace Taviq::Kelvor
