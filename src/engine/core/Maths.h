#pragma once

#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Engine::Maths {

inline constexpr float kNormaliseEpsilon = 1e-5f;

/// Unit vector, or zero when the length is 1e-5 or less.
[[nodiscard]] glm::vec3 Normalise(const glm::vec3& v);

/// Rotation from Euler degrees, applied z, then x, then y.
[[nodiscard]] glm::quat Euler(const glm::vec3& degrees);
/// Euler degrees of a rotation, each in [0, 360).
[[nodiscard]] glm::vec3 EulerAngles(const glm::quat& rotation);

/// Rotation whose forward (+z) is `forward` and whose up is as near `up` as it can be. A zero forward gives identity.
[[nodiscard]] glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

/// +1 for zero and above, -1 below.
[[nodiscard]] constexpr float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

[[nodiscard]] constexpr float Clamp01(float value) { return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }

/// From `a` at t = 0 to `b` at t = 1; `t` is clamped to [0, 1].
[[nodiscard]] constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
[[nodiscard]] glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
/// The same, extrapolating beyond 0 and 1.
[[nodiscard]] constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where `value` lies between `a` and `b`, clamped to [0, 1]; 0 when `a` equals `b`.
[[nodiscard]] float InverseLerp(float a, float b, float value);

/// The nearest integer, halves to the even one (2.5 gives 2, 3.5 gives 4).
[[nodiscard]] float Round(float value);
[[nodiscard]] int RoundToInt(float value);

/// A curve through keys, Hermite-interpolated with each key's tangents. Before the first key it holds the first
/// value, after the last the last value; an empty curve is 0 everywhere.
class Curve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;   ///< slope arriving at the key, value per unit of time
        float outTangent = 0.0f;  ///< slope leaving the key
    };

    Curve() = default;
    /// Keys in any order; they are sorted by time.
    explicit Curve(std::vector<Key> keys);
    /// Straight lines between (time, value) points.
    [[nodiscard]] static Curve Linear(std::span<const std::pair<float, float>> points);
    [[nodiscard]] static Curve Linear(std::initializer_list<std::pair<float, float>> points) {
        return Linear(std::span<const std::pair<float, float>>(points.begin(), points.size()));
    }

    [[nodiscard]] float Evaluate(float time) const;
    [[nodiscard]] const std::vector<Key>& Keys() const { return keys; }
    [[nodiscard]] bool Empty() const { return keys.empty(); }

private:
    std::vector<Key> keys;
};

}  // namespace Engine::Maths
