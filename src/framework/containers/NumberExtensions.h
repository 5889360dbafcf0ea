#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Random.h"

namespace Taviq::Core::Extensions {

/// Range mapping, rounding, clamping and interpolation of numbers. The integer forms compute wide enough never to
/// overflow; a zero source range or divider gives the destination's start (Map) or 0 (DivideRound).
namespace DoubleExtensions {
/// Not clamped.
[[nodiscard]] inline double Map(double value, double srcMin, double srcMax, double destMin, double destMax) {
    return (value - srcMin) / (srcMax - srcMin) * (destMax - destMin) + destMin;
}
[[nodiscard]] inline double MapPrecomputedRange(double value, double srcMin, double srcRange, double destMin, double destRange) {
    return (value - srcMin) / srcRange * destRange + destMin;
}
/// The nearest multiple of `precision`, halves to even: (2.5, 1) gives 2, (12.5, 5) gives 10.
[[nodiscard]] inline double Round(double value, double precision) { return std::nearbyint(value / precision) * precision; }
/// (1 - value) * min + value * max; not clamped.
[[nodiscard]] inline double Lerp(double value, double min, double max) { return (1 - value) * min + value * max; }
/// `min` wins when it is above `max`.
[[nodiscard]] inline double Clamp(double value, double min, double max) { return std::max(min, std::min(value, max)); }
}  // namespace DoubleExtensions

namespace FloatExtensions {
[[nodiscard]] inline float Map(float value, float srcMin, float srcMax, float destMin, float destMax) {
    return (value - srcMin) / (srcMax - srcMin) * (destMax - destMin) + destMin;
}
[[nodiscard]] inline float MapPrecomputedRange(float value, float srcMin, float srcRange, float destMin, float destRange) {
    return (value - srcMin) / srcRange * destRange + destMin;
}
[[nodiscard]] inline float Clamp(float value, float min, float max) { return std::max(min, std::min(value, max)); }
}  // namespace FloatExtensions

namespace IntExtensions {
namespace Detail {
/// Back to 32 bits, wrapping as the game has always done when a result does not fit.
[[nodiscard]] inline int32_t Wrap(__int128 value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }
}  // namespace Detail

/// Rounded to the nearest: half the source range is added before the (truncating) division.
[[nodiscard]] inline int32_t MapPrecomputedRange(int32_t value, int32_t srcMin, int32_t srcRange, int32_t destMin, int32_t destRange) {
    if (srcRange == 0) {
        return destMin;
    }
    __int128 scaled = (static_cast<__int128>(value) - srcMin) * destRange + srcRange / 2;
    return Detail::Wrap(destMin + scaled / srcRange);
}
[[nodiscard]] inline int32_t Map(int32_t value, int32_t srcMin, int32_t srcMax, int32_t destMin, int32_t destMax) {
    int64_t srcRange = static_cast<int64_t>(srcMax) - srcMin;
    int64_t destRange = static_cast<int64_t>(destMax) - destMin;
    if (srcRange == 0) {
        return destMin;
    }
    __int128 scaled = static_cast<__int128>(destRange) * (static_cast<int64_t>(value) - srcMin) + srcRange / 2;
    return Detail::Wrap(destMin + scaled / srcRange);
}
/// (value + divider / 2) / divider, both truncating: (7, 2) gives 4, (-7, 2) gives -3.
[[nodiscard]] inline int32_t DivideRound(int32_t value, int32_t divider) {
    if (divider == 0) {
        return 0;
    }
    return Detail::Wrap((static_cast<int64_t>(value) + divider / 2) / divider);
}
[[nodiscard]] inline int32_t Clamp(int32_t value, int32_t min, int32_t max) { return std::max(min, std::min(value, max)); }
}  // namespace IntExtensions

namespace LongExtensions {
namespace Detail {
/// Single precision on purpose, as the game has always mapped; truncated back, saturating where it does not fit.
[[nodiscard]] inline int64_t Truncate(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 9.2233720e18f) {
        return std::numeric_limits<int64_t>::max();
    }
    if (value <= -9.2233720e18f) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(value);
}
[[nodiscard]] inline float Difference(int64_t a, int64_t b) { return static_cast<float>(static_cast<__int128>(a) - b); }
}  // namespace Detail

[[nodiscard]] inline int64_t Map(int64_t value, int64_t srcMin, int64_t srcMax, int64_t destMin, int64_t destMax) {
    float result = Detail::Difference(value, srcMin) / Detail::Difference(srcMax, srcMin) * Detail::Difference(destMax, destMin) +
                   static_cast<float>(destMin);
    return Detail::Truncate(result);
}
[[nodiscard]] inline int64_t MapPrecomputedRange(int64_t value, int64_t srcMin, int64_t srcRange, int64_t destMin, int64_t destRange) {
    float result =
        Detail::Difference(value, srcMin) / static_cast<float>(srcRange) * static_cast<float>(destRange) + static_cast<float>(destMin);
    return Detail::Truncate(result);
}
[[nodiscard]] inline int64_t Clamp(int64_t value, int64_t min, int64_t max) { return std::max(min, std::min(value, max)); }
}  // namespace LongExtensions

namespace RandomExtensios {
/// Uniform in [min, max).
[[nodiscard]] inline double NextDouble(Engine::Random& random, double min, double max) { return (max - min) * random.NextDouble() + min; }
}  // namespace RandomExtensios

}  // namespace Taviq::Core::Extensions
