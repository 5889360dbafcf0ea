#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "app/IInitWithApplicationManager.h"
#include "engine/scene/Component.h"
#include "roadnet/RoadPosition.h"

namespace Taviq::Kelvor {

class Bus;

/// Follows the player's bus for everybody in the drive who needs its pose or its place on the road network: the
/// pose of the bus body (and of an articulated bus's rear part) and the lane it drives on, refreshed at most once a
/// frame however many read them.
class BusPositionTracker : public Engine::Component, public IGameplay {
public:
    void HandleGameplayEvent(GameplayEvent gameplayEvent, Engine::Ref<Bus> bus, std::shared_ptr<BusRoute> route) override;
    void SetTargetBus(Engine::Ref<Bus> bus);
    /// Refreshes every value now.
    void ForceUpdate();
    /// Refreshes unless a refresh that found the bus already ran in this frame.
    void UpdateIfRequired();
    void Update() override { UpdateIfRequired(); }

    [[nodiscard]] const Engine::Ref<Bus>& TargetBus() const { return targetBus; }
    [[nodiscard]] bool HasValidBus() const { return hasValidBus && targetBus; }
    [[nodiscard]] bool HasValidRear() const { return hasValidRear; }
    [[nodiscard]] const glm::vec3& BusPosition() const { return busPosition; }  ///< m
    [[nodiscard]] const glm::quat& BusRotation() const { return busRotation; }
    [[nodiscard]] const glm::vec3& BusForward() const { return busForward; }
    [[nodiscard]] const glm::vec3& BusRearPosition() const { return busRearPosition; }  ///< m, while `HasValidRear`
    [[nodiscard]] const glm::quat& BusRearRotation() const { return busRearRotation; }
    [[nodiscard]] const glm::vec3& BusRearForward() const { return busRearForward; }
    /// The bus's lane; empty off the network.
    [[nodiscard]] const std::optional<RoadPosition>& BusRoadPosition() const { return busRoadPosition; }
    [[nodiscard]] const IRoadPositionProvider* BusPositionProvider() const { return provider.get(); }

private:
    Engine::Ref<Bus> targetBus;
    Engine::Ref<Engine::Object> rear;
    std::unique_ptr<IRoadPositionProvider> provider;
    bool hasValidBus = false;
    bool hasValidRear = false;
    glm::vec3 busPosition{0.0f};
    glm::quat busRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 busForward{0.0f, 0.0f, 1.0f};
    glm::vec3 busRearPosition{0.0f};
    glm::quat busRearRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 busRearForward{0.0f, 0.0f, 1.0f};
    std::optional<RoadPosition> busRoadPosition;
    int64_t lastUpdateFrame = -1;
};

}  // namespace Taviq::Kelvor
