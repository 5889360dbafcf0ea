#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

/// An axis-aligned box. An empty box (min above max) contains nothing.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    [[nodiscard]] bool Empty() const { return min.x > max.x; }
    [[nodiscard]] glm::vec3 Centre() const { return (min + max) * 0.5f; }
    [[nodiscard]] glm::vec3 Size() const { return Empty() ? glm::vec3(0.0f) : max - min; }
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    /// The box around this one moved by `matrix`.
    [[nodiscard]] Bounds Transformed(const glm::mat4& matrix) const;
};

/// The six planes of a camera's view volume, facing inwards, for culling without a renderer.
struct Frustum {
    std::array<glm::vec4, 6> planes{};

    /// From a matrix that maps world space into clip space with z in -w..w.
    [[nodiscard]] static Frustum FromMatrix(const glm::mat4& worldToClip);
    /// True unless the box lies wholly outside one plane.
    [[nodiscard]] bool Intersects(const Bounds& box) const;
};

}  // namespace Engine
