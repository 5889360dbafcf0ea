/*
 * Builds and takes apart rotations, interpolates and rounds values, and evaluates keyframe curves.
 * Angles go in and out in degrees; `EulerAngles` reads its matrix by the multiplication order that
 * `Euler` uses, so the two must change together. A `Curve` sorts its keys when it is built, and
 * `Linear` and `Evaluate` both rely on that order.
 */
#include "engine/core/Maths.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace Engine::Maths {
namespace {

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // Adding 360 to a tiny negative angle such as -1e-9 rounds to exactly 360, which would fall
    // outside [0, 360).
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::vec3 Normalise(const glm::vec3& v) {
    float length = glm::length(v);
    return length > kNormaliseEpsilon ? v / length : glm::vec3(0.0f);
}

glm::quat Euler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 EulerAngles(const glm::quat& rotation) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));  // m[column][row]
    float sx = -m[2][1];
    float x = std::asin(std::clamp(sx, -1.0f, 1.0f));
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = 90 or -90, y and z turn about the same axis, so z stays 0 and y takes the whole
        // turn: (90, 30, 10) comes back as about (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    glm::vec3 f = Normalise(forward);
    if (f == glm::vec3(0.0f)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    glm::vec3 right = Normalise(glm::cross(up, f));
    if (right == glm::vec3(0.0f)) {
        // Looking straight along `up`: any right will do, pick one that is stable.
        right = Normalise(glm::cross(glm::vec3(0, 0, 1), f));
        if (right == glm::vec3(0.0f)) {
            right = glm::vec3(1, 0, 0);
        }
    }
    // This order of the cross product keeps the basis right-handed, as `quat_cast` needs.
    glm::vec3 trueUp = glm::cross(f, right);
    glm::mat3 basis(right, trueUp, f);
    return glm::normalize(glm::quat_cast(basis));
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * Clamp01(t); }

float InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

float Round(float value) {
    // The default rounding mode rounds halves to even; std::round would round them away from zero.
    return std::nearbyint(value);
}

int RoundToInt(float value) { return static_cast<int>(Round(value)); }

// Stable, so keys that share a time keep their given order and can form a step.
Curve::Curve(std::vector<Key> keys) : keys(std::move(keys)) { std::ranges::stable_sort(this->keys, {}, &Key::time); }

Curve Curve::Linear(std::span<const std::pair<float, float>> points) {
    std::vector<Key> keys;
    keys.reserve(points.size());
    for (const auto& [time, value] : points) {
        keys.push_back({time, value});
    }
    Curve curve(std::move(keys));
    auto& sorted = curve.keys;
    for (size_t i = 0; i + 1 < sorted.size(); ++i) {
        float span = sorted[i + 1].time - sorted[i].time;
        float slope = span > 0.0f ? (sorted[i + 1].value - sorted[i].value) / span : 0.0f;
        sorted[i].outTangent = slope;
        sorted[i + 1].inTangent = slope;
    }
    return curve;
}

float Curve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (!(time > keys.front().time)) {
        return keys.front().value;  // also for NaN
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // The checks above leave a time strictly between the first and last key, so `next` has a key
    // before it and is not the end.
    auto next = std::ranges::upper_bound(keys, time, {}, &Key::time);
    const Key& b = *next;
    const Key& a = *std::prev(next);
    float span = b.time - a.time;
    if (span <= 0.0f) {
        return b.value;
    }
    float t = (time - a.time) / span;
    float t2 = t * t;
    float t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    // Tangents are slopes per unit of time while t runs from 0 to 1, hence the factor `span`.
    // Linear keys (0, 0) and (2, 4) have slope 2; at time 0.5, t is 0.25 and the terms 0 + 0.5625
    // + 0.625 - 0.1875 give 1.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace Engine::Maths
