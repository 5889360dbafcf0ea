#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace Engine {

/// One key of a curve: a value at a time, with the slopes on either side.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   ///< value per unit of time, arriving
    float outTangent = 0.0f;  ///< value per unit of time, leaving
};

/// A keyed curve, smooth (cubic Hermite) between its keys. It holds its end values beyond its first and last key;
/// an empty curve gives 0.
class Curve {
public:
    Curve() = default;
    /// Keys in any order; they are sorted by time.
    explicit Curve(std::vector<CurveKey> keys);
    /// Straight lines through (time, value) points.
    [[nodiscard]] static Curve Linear(std::initializer_list<std::pair<float, float>> points);

    [[nodiscard]] float Evaluate(float time) const;
    [[nodiscard]] bool Empty() const { return keys.empty(); }
    [[nodiscard]] const std::vector<CurveKey>& Keys() const { return keys; }
    /// The time of the last key, 0 when empty.
    [[nodiscard]] float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }

private:
    std::vector<CurveKey> keys;
};

}  // namespace Engine
