/*
 * Evaluates cubic and quadratic curves by repeated interpolation between neighbouring control
 * points, so that the last pair of intermediate points yields both the position and the direction
 * of travel.
 */
#include "roadnet/BezierCurves.h"

#include <algorithm>

#include "engine/core/Maths.h"

namespace Taviq::Kelvor {
namespace {

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

std::pair<glm::vec3, glm::vec3> BezierCubicCurve::GetPositionAndTangetAtT(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 q0 = Lerp(p0, p1, t), q1 = Lerp(p1, p2, t), q2 = Lerp(p2, p3, t);
    const glm::vec3 r0 = Lerp(q0, q1, t), r1 = Lerp(q1, q2, t);
    // r1 - r0 is a third of the derivative; normalising removes that factor.
    return {Lerp(r0, r1, t), Engine::Maths::Normalise(r1 - r0)};
}

std::pair<glm::vec3, glm::vec3> BezierQuadraticCurve::GetPositionAndTangetAtT(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 q0 = Lerp(p0, p1, t), q1 = Lerp(p1, p2, t);
    return {Lerp(q0, q1, t), Engine::Maths::Normalise(q1 - q0)};
}

}  // namespace Taviq::Kelvor
