#pragma once

#include <utility>

#include <glm/vec3.hpp>

namespace Taviq::Kelvor {

/// A cubic Bezier curve through `P0` and `P3`, pulled towards `P1` and `P2`. A parameter runs from 0 at the start to
/// 1 at the end and is clamped to that range.
class BezierCubicCurve {
public:
    BezierCubicCurve(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) : p0(p0), p1(p1), p2(p2), p3(p3) {}

    [[nodiscard]] const glm::vec3& P0() const { return p0; }
    [[nodiscard]] const glm::vec3& P1() const { return p1; }
    [[nodiscard]] const glm::vec3& P2() const { return p2; }
    [[nodiscard]] const glm::vec3& P3() const { return p3; }
    [[nodiscard]] const glm::vec3& StartPosition() const { return p0; }
    [[nodiscard]] const glm::vec3& EndPosition() const { return p3; }

    [[nodiscard]] glm::vec3 GetPositionAtT(float t) const { return GetPositionAndTangetAtT(t).first; }
    /// The unit direction of travel; zero where the curve stands still (coinciding control points).
    [[nodiscard]] glm::vec3 GetTangentAtT(float t) const { return GetPositionAndTangetAtT(t).second; }
    [[nodiscard]] std::pair<glm::vec3, glm::vec3> GetPositionAndTangetAtT(float t) const;

private:
    glm::vec3 p0, p1, p2, p3;
};

/// A quadratic Bezier curve through `P0` and `P2`, pulled towards `P1`; parameters as for the cubic one.
class BezierQuadraticCurve {
public:
    BezierQuadraticCurve(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2) : p0(p0), p1(p1), p2(p2) {}

    [[nodiscard]] const glm::vec3& P0() const { return p0; }
    [[nodiscard]] const glm::vec3& P1() const { return p1; }
    [[nodiscard]] const glm::vec3& P2() const { return p2; }
    [[nodiscard]] const glm::vec3& StartPosition() const { return p0; }
    [[nodiscard]] const glm::vec3& EndPosition() const { return p2; }

    [[nodiscard]] glm::vec3 GetPositionAtT(float t) const { return GetPositionAndTangetAtT(t).first; }
    [[nodiscard]] glm::vec3 GetTangentAtT(float t) const { return GetPositionAndTangetAtT(t).second; }
    [[nodiscard]] std::pair<glm::vec3, glm::vec3> GetPositionAndTangetAtT(float t) const;

private:
    glm::vec3 p0, p1, p2;
};

}  // namespace Taviq::Kelvor
