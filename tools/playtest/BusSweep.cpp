#include "BusSweep.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Maths.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "vehicle/BusCollisionHandler.h"

namespace Taviq::Kelvor {

namespace {

glm::vec2 Turned(glm::vec2 forward, float angle) { return forward * std::cos(angle) + RightOf(forward) * std::sin(angle); }

/// The box's four corners.
std::array<glm::vec2, 4> Corners(const FlatBox& box) {
    const glm::vec2 along = box.forward * box.half.y;
    const glm::vec2 across = RightOf(box.forward) * box.half.x;
    return {box.centre + along + across, box.centre + along - across, box.centre - along - across, box.centre - along + across};
}

/// Whether the boxes' shadows on the axis keep apart.
bool Apart(const FlatBox& a, const FlatBox& b, glm::vec2 axis) {
    float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f;
    for (glm::vec2 corner : Corners(a)) {
        minA = std::min(minA, glm::dot(corner, axis));
        maxA = std::max(maxA, glm::dot(corner, axis));
    }
    for (glm::vec2 corner : Corners(b)) {
        minB = std::min(minB, glm::dot(corner, axis));
        maxB = std::max(maxB, glm::dot(corner, axis));
    }
    return maxA < minB || maxB < minA;
}

/// Points from `from` to `to`, the two ends included, at most `spacing` m apart.
void Side(glm::vec2 from, glm::vec2 to, float spacing, std::vector<glm::vec2>& points) {
    const int pieces = std::max(1, static_cast<int>(std::ceil(glm::distance(from, to) / spacing)));
    for (int k = 0; k < pieces; ++k) {
        points.push_back(from + (to - from) * (static_cast<float>(k) / static_cast<float>(pieces)));
    }
}

}  // namespace

glm::vec2 BusPose::At(const BusOutline& outline, float x, float z) const {
    return rearAxle + forward * (z - outline.rearAxle) + RightOf(forward) * x;
}

glm::vec2 BusPose::TrailerForward(const BusOutline& outline) const {
    const glm::vec2 towards = Joint(outline) - trailerAxle;
    return glm::length(towards) > 1e-4f ? glm::normalize(towards) : forward;
}

bool FlatBox::Overlaps(const FlatBox& other) const {
    for (glm::vec2 axis : {forward, RightOf(forward), other.forward, RightOf(other.forward)}) {
        if (Apart(*this, other, axis)) {
            return false;
        }
    }
    return true;
}

bool FlatBox::Contains(glm::vec2 point, float margin) const {
    const glm::vec2 d = point - centre;
    return std::abs(glm::dot(d, RightOf(forward))) <= half.x + margin && std::abs(glm::dot(d, forward)) <= half.y + margin;
}

BusOutline TwelveMetreBus() {
    BusOutline bus;
    bus.halfWidth = 1.275f;
    bus.nose = 6.0f;
    bus.tail = -6.0f;
    bus.frontAxle = 3.3f;
    bus.rearAxle = -2.6f;
    return bus;
}

BusOutline EighteenMetreBus() {
    BusOutline bus = TwelveMetreBus();
    bus.tail = -4.2f;
    bus.articulated = true;
    bus.joint = -4.2f;
    bus.trailerAxle = 4.6f;
    bus.trailerTail = 6.4f;
    return bus;
}

BusPose Advance(const BusOutline& outline, const BusPose& pose, float wheel, float distance) {
    constexpr float kStep = 0.25f;  ///< m rolled between updates: the rear part's pull is worked out step by step
    const float curvature = std::tan(wheel) / std::max(outline.WheelBase(), 1.0f);  // 1/m, positive right
    BusPose next = pose;
    float left = std::abs(distance);
    const float direction = distance < 0.0f ? -1.0f : 1.0f;
    while (left > 1e-5f) {
        const float step = std::min(kStep, left) * direction;
        left -= std::abs(step);
        // Along the chord of the arc: half the turn before the step, half after.
        const float turn = curvature * step;
        next.forward = Turned(next.forward, turn * 0.5f);
        next.rearAxle += next.forward * step;
        next.forward = glm::normalize(Turned(next.forward, turn * 0.5f));
        if (outline.articulated) {
            // The rear part's axle rolls along its own heading, towards where the joint has gone.
            const glm::vec2 joint = next.Joint(outline);
            const glm::vec2 towards = joint - next.trailerAxle;
            const glm::vec2 along = glm::length(towards) > 1e-4f ? glm::normalize(towards) : next.forward;
            next.trailerAxle = joint - along * outline.trailerAxle;
        }
    }
    return next;
}

std::vector<FlatBox> PartsOf(const BusOutline& outline, const BusPose& pose, float margin) {
    std::vector<FlatBox> parts;
    const float middle = (outline.nose + outline.tail) * 0.5f;
    parts.push_back(
        {pose.At(outline, 0.0f, middle), pose.forward, {outline.halfWidth + margin, (outline.nose - outline.tail) * 0.5f + margin}});
    if (outline.articulated) {
        const glm::vec2 along = pose.TrailerForward(outline);
        parts.push_back({pose.Joint(outline) - along * (outline.trailerTail * 0.5f),
                         along,
                         {outline.halfWidth + margin, outline.trailerTail * 0.5f + margin}});
    }
    return parts;
}

std::vector<glm::vec2> OutlinePoints(const BusOutline& outline, const BusPose& pose) {
    constexpr float kSpacing = 3.0f;  ///< m at most between points along a side
    std::vector<glm::vec2> points;
    for (const FlatBox& part : PartsOf(outline, pose)) {
        const auto corners = Corners(part);
        for (size_t k = 0; k < corners.size(); ++k) {
            Side(corners[k], corners[(k + 1) % corners.size()], kSpacing, points);
        }
    }
    return points;
}

InOutline StandsWithin(const BusOutline& outline, const BusPose& pose, float height, float margin, bool peopleOnly) {
    // Cars are on their own layer and the road on its own; what stands on the default layer is the town's.
    static const uint32_t solids = Engine::Physics::Mask({"Default"});
    InOutline found = InOutline::Nothing;
    for (const FlatBox& part : PartsOf(outline, pose, margin)) {
        const glm::vec3 centre{part.centre.x, height + 1.5f, part.centre.y};
        const glm::quat turn = Engine::Maths::LookRotation({part.forward.x, 0.0f, part.forward.y});
        for (const auto& collider : Engine::Physics::OverlapBox(centre, {part.half.x, 1.1f, part.half.y}, turn, solids)) {
            if (!collider || collider->Owner().Layer() != 0) {
                continue;
            }
            if (collider->Owner().GetComponentInParent<IBusCollisionPedestrian>()) {
                return InOutline::Person;
            }
            found = peopleOnly ? found : InOutline::Solid;
        }
    }
    return found;
}

}  // namespace Taviq::Kelvor
