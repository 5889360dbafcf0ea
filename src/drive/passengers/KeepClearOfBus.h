#pragma once

#include <cmath>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

namespace Engine {
class BoxCollider;
class RigidBody;
}  // namespace Engine

namespace Taviq::Kelvor {

class Bus;

/// Moves a person on foot out of the way of the bus's body as it comes close, as people at a kerb step back from a
/// bus that pulls in beside them: sideways, off the strip that the bus covers and a step either side of it, at a brisk
/// pace. Ahead of its nose and behind its tail that strip reaches further, the further the faster the bus comes on, so
/// that somebody in its path steps aside, out of it, rather than on along it; and someone walking keeps out of it, along
/// its edge, instead of walking into the bus.
class KeepClearOfBus {
public:
    static constexpr float kRoom = 0.75f;      ///< m from the person's middle to the bus's side that they keep
    static constexpr float kStepSpeed = 2.0f;  ///< m/s they step aside at
    static constexpr float kWary = 1.5f;       ///< m before its nose or behind its tail that they keep out of its path
    static constexpr float kLead = 1.0f;       ///< s of the bus's coming on that they keep out of its path besides

    /// Takes the solid boxes of `bus`, an articulated bus's rear part included; none without a bus.
    void SetBus(const Bus* bus);
    [[nodiscard]] bool HasBus() const { return !parts.empty(); }

    /// Where a person standing at `at` is after `seconds` of stepping clear; `at` itself when the bus is not that close.
    [[nodiscard]] glm::vec3 StepFrom(const glm::vec3& at, float seconds) const;
    /// Whether the bus's strip covers `point`, so that nobody can stand there now.
    [[nodiscard]] bool Covers(const glm::vec3& point) const;
    /// `step`, a person's walk from `at`, without what would take them into the bus's strip, or deeper into it: they
    /// walk along its edge, or wait there, and step out of it by `StepFrom`.
    [[nodiscard]] glm::vec3 Along(const glm::vec3& at, glm::vec3 step) const;

private:
    struct Part {
        Engine::Ref<Engine::BoxCollider> box;
        Engine::Ref<Engine::RigidBody> body;  ///< how it moves; none stands still
    };
    /// One part's strip, seen from a point: `local` is the point in the box's frame from its middle, level; the rest
    /// are m from the box's middle.
    struct Strip {
        glm::vec3 local{0.0f};
        float halfWidth = 0.0f;
        float halfLength = 0.0f;  ///< the box's own
        float ahead = 0.0f;       ///< the strip's reach before its nose (+z)
        float behind = 0.0f;      ///< and behind its tail (-z)
        [[nodiscard]] bool Holds(const glm::vec3& p) const { return std::abs(p.x) < halfWidth && p.z < ahead && p.z > -behind; }
    };
    [[nodiscard]] static Strip StripOf(const Part& part, const glm::vec3& at);

    std::vector<Part> parts;
};

}  // namespace Taviq::Kelvor
