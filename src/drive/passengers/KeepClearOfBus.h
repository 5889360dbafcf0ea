#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace Engine {
class BoxCollider;
}  // namespace Engine

namespace Taviq::Kelvor {

class Bus;

/// Moves a person on foot out of the way of the bus's body as it comes close, as people at a kerb step back from a
/// bus that pulls in beside them: straight away from the nearest side of it, at a brisk step; somebody ahead of its nose
/// or behind its tail steps aside, out of its path.
class KeepClearOfBus {
public:
    static constexpr float kRoom = 0.75f;      ///< m from the person's middle to the bus's side that they keep
    static constexpr float kStepSpeed = 2.0f;  ///< m/s they step back at

    /// Takes the solid boxes of `bus`, an articulated bus's rear part included; none without a bus.
    void SetBus(const Bus* bus);
    [[nodiscard]] bool HasBus() const { return !boxes.empty(); }

    /// Where a person standing at `at` is after `seconds` of stepping clear; `at` itself when the bus is not that close.
    [[nodiscard]] glm::vec3 StepFrom(const glm::vec3& at, float seconds) const;

private:
    std::vector<Engine::Ref<Engine::BoxCollider>> boxes;
};

}  // namespace Taviq::Kelvor
