#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Taviq::Kelvor {

/// Angles (radians) and 2D geometry. Single precision, with the single-precision pi.
namespace MathUtils {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

/// The remainder of a / m moved into [0, m) for positive m.
[[nodiscard]] float PositiveMod(float a, float m);
/// In [0, 2 pi).
[[nodiscard]] float PositiveMod2Pi(float a);
/// The signed difference from `from` to `to`, in [-pi, pi).
[[nodiscard]] float AngleDiff(float from, float to);
/// The counter-clockwise angle from `from` to `to`, in [0, 2 pi).
[[nodiscard]] float AngleFromToCCW(float from, float to);
/// The remainder with the sign of `a`, moved up by `m` when negative; `a` for m = 0, 0 for m = -1.
[[nodiscard]] int PositiveMod(int a, int m);
/// Not clamped.
[[nodiscard]] float FRemap(float value, float from1, float to1, float from2, float to2);
[[nodiscard]] float CrossProduct2D(const glm::vec2& a, const glm::vec2& b);
/// Where line B crosses line A, measured along A's unit direction from A's origin. Parallel lines (|cross| < 1e-5)
/// give false and (0, 0).
bool Line2DIntersection(const glm::vec2& aOrigin, const glm::vec2& aDirection, const glm::vec2& bOrigin, const glm::vec2& bDirection,
                        glm::vec2& point);
/// L + D * dot(P - L, D), with D as it is: the foot of the perpendicular for a unit D.
[[nodiscard]] glm::vec3 ProjectPointOntoLine(const glm::vec3& point, const glm::vec3& linePoint, const glm::vec3& direction);

}  // namespace MathUtils

namespace GeometryFuncs {
/// The squared distance from `point` to the segment from `a` to `b` (distinct), with the closest point and its
/// place along the segment (0 at a, 1 at b).
float GetDistanceSqLinePoint(const glm::vec3& a, const glm::vec3& b, const glm::vec3& point, glm::vec3& closest, float& scalar);
}  // namespace GeometryFuncs

}  // namespace Taviq::Kelvor
