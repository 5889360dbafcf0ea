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

float BendLine(const BusOutline& outline, float curvature) {
    const float half = outline.WheelBase() * 0.5f;
    const float radius = std::max(1.0f / std::max(std::abs(curvature), 1e-4f), half + 1.0f);  // m, the middle of the wheelbase's
    // On a steady circle the front part turns about the rear axle's circle; an articulated bus's joint runs on a
    // wider one, and the rear part's axle, drawn along behind it, on a narrower one again.
    const float rear = std::sqrt(radius * radius - half * half);
    const float outer = std::hypot(rear + outline.halfWidth, outline.nose - outline.rearAxle) - radius;
    float inner = radius - (rear - outline.halfWidth);
    if (outline.articulated) {
        const float joint = std::hypot(rear, outline.joint - outline.rearAxle);
        const float trailer = std::sqrt(std::max(joint * joint - outline.trailerAxle * outline.trailerAxle, 1.0f));
        inner = std::max(inner, radius - (trailer - outline.halfWidth));
    }
    // Its rear part cutting in the most, an articulated bus keeps a tenth of the band's width beyond its own on either
    // side away from the kerb in a right-hand bend, leaving its nose to swing that much further over the middle: a
    // tyre on the kerb is felt, the nose's corner over the line only seen. Centred, its rear wheels ran 0.1 m over
    // the kerb of Orchard Way's bend, 38 m round in its right lane.
    constexpr float kKerbShare = 0.1f;
    const float kerb =
        outline.articulated && curvature > 0.0f ? kKerbShare * std::max(outer + inner - 2.0f * outline.halfWidth, 0.0f) : 0.0f;
    return std::copysign(std::max(outer - inner, 0.0f) * 0.5f, curvature) - kerb;
}

float WheelToFollow(const BusOutline& outline, const LineError& error, float across, float maxWheel) {
    constexpr float kOffsetGain = 0.375f;  ///< rad of wheel for each metre off, for a wheelbase of 6 m
    constexpr float kHeadingGain = 2.4f;   ///< rad of wheel for each rad of heading off, likewise
    constexpr float kTurnFacing = 0.35f;   ///< share of the bus's angle on the circle allowed for through a junction's turn
    const float wheelBase = std::max(outline.WheelBase(), 2.0f);
    const float curvature = error.curvature;
    const float line = across + (error.inJunction ? 0.0f : BendLine(outline, curvature));
    // A line to the right of the lane's middle bends tighter in a right-hand bend.
    const float bend = curvature / std::max(1.0f - line * curvature, 0.3f);
    // The middle runs on a circle wider than the rear axle's, which sets the wheel's angle; on it the bus faces
    // outwards of the line's way by the angle that the half wheelbase spans from the circle's centre. Along a road's
    // bend that angle is allowed for: taken for a heading off, the wheel turned in until the middle ran some 19 m
    // divided by the bend's radius inside the line, and an articulated bus's rear wheels over the kerb. Through a
    // junction's turn the bus keeps some 12 m divided by the radius inside, on purpose: the corner has room inside,
    // while outside lies the other lane of the road turned into, which the nose swung over when the bus held the
    // turn's line; 19 m divided by the radius in, the 18 m bus ran its rear wheels over the corner's kerb from Park
    // Hill into Mere Road.
    const float ahead = std::clamp(wheelBase * 0.5f * bend, -0.95f, 0.95f);
    const float rearBend = bend / std::sqrt(1.0f - ahead * ahead);
    const float facing = -std::asin(ahead) * (error.inJunction ? kTurnFacing : 1.0f);  // rad right of the line's way
    const float scale = wheelBase / 6.0f;
    const float wheel =
        std::atan(wheelBase * rearBend) - kHeadingGain * scale * (error.heading - facing) - kOffsetGain * scale * (error.offset - line);
    return std::clamp(wheel, -maxWheel, maxWheel);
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

std::vector<glm::vec2> TyrePoints(const BusOutline& outline, const BusPose& pose) {
    const float edge = outline.halfWidth - 0.05f;  // m: the tyres stand a little inside the body's sides
    std::vector<glm::vec2> tyres;
    for (float z : {outline.frontAxle, outline.rearAxle}) {
        for (float x : {-edge, edge}) {
            tyres.push_back(pose.At(outline, x, z));
        }
    }
    if (outline.articulated) {
        const glm::vec2 across = RightOf(pose.TrailerForward(outline));
        for (float x : {-edge, edge}) {
            tyres.push_back(pose.trailerAxle + across * x);
        }
    }
    return tyres;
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
