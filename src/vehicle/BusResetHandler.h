#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Routine.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "roadnet/RoadPosition.h"

namespace Engine {
class Object;
}

namespace Taviq::Kelvor {

class Bus;
class ERINetwork;

/// Keeps the player's bus on the road network. A bus that stays off the road (outside every junction, stop and road
/// width plus a margin) for `resetTime` is faded out and put back on the last safe lane position it held, with the
/// traffic around that point cleared; the player may ask for the same, and running into a pedestrian does it too.
class BusResetHandler : public Application::NotifyPropertyChangedComponent {
public:
    static constexpr float BusWidth = 2.65f;            ///< m
    static constexpr float ClearTrafficRadius = 30.0f;  ///< m

    float roadResetMargin = 5.0f;  ///< m beyond the road's drivable width
    float resetTime = 5.0f;        ///< s off the road before the reset
    float fadeOutTime = 0.5f;      ///< s
    float fadeInTime = 1.0f;       ///< s
    bool SupressAutoReset = false;

    /// Whether the bus is inside a stop's trigger; the stops answer it. Empty counts as no.
    std::function<bool()> insideBusStop;
    /// Sends the traffic near a point of that lane back to its pool; the traffic answers it.
    std::function<void(const RoadPosition& lane, const glm::vec3& point, float radius)> clearCarsFromRoad;

    /// A new bus of a drive (its spawn): the state starts afresh.
    void SetTargetBus(const Engine::Ref<Bus>& target);
    /// A new drive: the bus counts as off the road until seen on one.
    void ResetDrive() { isOnRoad = false; }
    /// Puts the bus back on its last safe lane position, when it has one.
    void ResetBus();

    [[nodiscard]] bool IsOnRoad() const { return isOnRoad; }
    [[nodiscard]] float FadeInValue() const { return fadeInValue; }
    [[nodiscard]] float FadeOutValue() const { return fadeOutValue; }
    [[nodiscard]] float FadeValue() const { return std::max(fadeInValue, fadeOutValue); }
    [[nodiscard]] const std::optional<RoadPosition>& LastValidRoadPosition() const { return lastValidRoadPosition; }
    [[nodiscard]] float TimeUntilReset() const { return timeUntilReset; }

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// On the road, and remembering the position when the road is safe.
    [[nodiscard]] bool UpdateClosestRoadPos(const ERINetwork& network);
    void SetFadeInValue(float value);
    void SetFadeOutValue(float value);
    void OnPedestrianHit(Engine::Object& bus, const Engine::Collision& collision);
    Engine::Routine FadeIn(float duration);

    Engine::Ref<Bus> bus;
    std::unique_ptr<IRoadPositionProvider> busPositionProvider;
    std::optional<RoadPosition> lastValidRoadPosition;
    Engine::RoutineHandle fadeIn;
    bool isOnRoad = false;
    float timeUntilReset = 0.0f;
    float fadeInValue = 0.0f;
    float fadeOutValue = 0.0f;
};

}  // namespace Taviq::Kelvor
