/*
 * Wraps numbers and angles into a positive range and solves small line and segment problems. The
 * angle functions build on one another: both angle differences go through PositiveMod2Pi, which
 * relies on the float PositiveMod.
 */
#include "app/common/MathUtils.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace Taviq::Kelvor {

float MathUtils::PositiveMod(float a, float m) {
    float r = std::fmod(a, m);
    // fmod keeps the sign of a, so -1 with m = 4 leaves -1, which is moved up to 3.
    return r < 0.0f ? r + m : r;
}

float MathUtils::PositiveMod2Pi(float a) { return PositiveMod(a, kTwoPi); }

// Adding pi before the wrap and taking it off afterwards centres the range on zero: from 0.1 to
// 6.2 gives 9.242, wrapped 2.958, result about -0.183.
float MathUtils::AngleDiff(float from, float to) { return PositiveMod2Pi(to - from + kPi) - kPi; }

float MathUtils::AngleFromToCCW(float from, float to) { return PositiveMod2Pi(to - from); }

int MathUtils::PositiveMod(int a, int m) {
    // An integer remainder by zero is undefined, so this case is answered before the division.
    if (m == 0) {
        return a;
    }
    if (m == -1) {
        return 0;  // a % -1 overflows for the lowest int
    }
    int r = a % m;
    return r < 0 ? r + m : r;
}

float MathUtils::FRemap(float value, float from1, float to1, float from2, float to2) {
    // from1 and to1 must differ, as their difference is the divisor.
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

float MathUtils::CrossProduct2D(const glm::vec2& a, const glm::vec2& b) { return a.x * b.y - a.y * b.x; }

bool MathUtils::Line2DIntersection(const glm::vec2& aOrigin, const glm::vec2& aDirection, const glm::vec2& bOrigin,
                                   const glm::vec2& bDirection, glm::vec2& point) {
    float c = CrossProduct2D(aDirection, bDirection);
    // The cross product shrinks with the directions' lengths, so two directions of length 0.001
    // count as parallel at any angle.
    if (std::abs(c) < 1e-5f) {
        point = glm::vec2(0.0f);
        return false;
    }
    float length = glm::length(aDirection);
    glm::vec2 unit = length > 1e-5f ? aDirection / length : glm::vec2(0.0f);
    float t = CrossProduct2D(bOrigin - aOrigin, bDirection) / c;
    point = aOrigin + t * unit;
    return true;
}

glm::vec3 MathUtils::ProjectPointOntoLine(const glm::vec3& point, const glm::vec3& linePoint, const glm::vec3& direction) {
    return linePoint + direction * glm::dot(point - linePoint, direction);
}

float GeometryFuncs::GetDistanceSqLinePoint(const glm::vec3& a, const glm::vec3& b, const glm::vec3& point, glm::vec3& closest,
                                            float& scalar) {
    glm::vec3 segment = b - a;
    // For a = (0,0,0), b = (10,0,0) and point (15,2,0), t is 1.5, so it is clamped to 1, closest
    // becomes b and the result is 29.
    float t = glm::dot(point - a, segment) / glm::dot(segment, segment);
    if (t < 0.0f) {
        t = 0.0f;
        closest = a;
    } else if (t > 1.0f) {
        t = 1.0f;
        closest = b;
    } else {
        closest = a + segment * t;
    }
    scalar = t;
    glm::vec3 offset = point - closest;
    return glm::dot(offset, offset);
}

}  // namespace Taviq::Kelvor
