/*
 * Evaluates keyed curves by cubic Hermite interpolation between the two keys around a time. Both
 * ways of building from data sort the keys by time, which the binary search in Evaluate relies on.
 */
#include "engine/animation/Curve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Curve::Curve(std::vector<CurveKey> keys) : keys(std::move(keys)) { std::ranges::stable_sort(this->keys, {}, &CurveKey::time); }

Curve Curve::Linear(std::initializer_list<std::pair<float, float>> points) {
    std::vector<CurveKey> keys;
    for (auto [time, value] : points) {
        keys.push_back({time, value, 0.0f, 0.0f});
    }
    std::ranges::stable_sort(keys, {}, &CurveKey::time);
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        float span = keys[i + 1].time - keys[i].time;
        // Points (0, 0) and (2, 1) give slope 0.5 on both sides, which makes the cubic a straight
        // line; two points at one time get 0.
        float slope = span > 0.0f ? (keys[i + 1].value - keys[i].value) / span : 0.0f;
        keys[i].outTangent = slope;
        keys[i + 1].inTangent = slope;
    }
    Curve curve;
    curve.keys = std::move(keys);
    return curve;
}

float Curve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    // NaN fails every comparison, so without this test the search would return the end iterator.
    if (std::isnan(time) || time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    auto next = std::ranges::upper_bound(keys, time, {}, &CurveKey::time);
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    float span = b.time - a.time;
    if (span <= 0.0f) {
        return b.value;
    }
    float s = (time - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    // Halfway, at s = 0.5, the weights are 0.5, 0.125, 0.5 and -0.125. Tangents are per unit of
    // time, hence the factor `span`.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace Engine
