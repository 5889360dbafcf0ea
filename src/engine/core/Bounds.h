#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Engine {

/// An axis-aligned box in metres, shared by physics and rendering. An empty box (min above max) contains nothing;
/// a default one is empty.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    [[nodiscard]] bool Empty() const { return min.x > max.x; }
    [[nodiscard]] glm::vec3 Centre() const { return (min + max) * 0.5f; }
    [[nodiscard]] glm::vec3 Size() const { return Empty() ? glm::vec3(0.0f) : max - min; }
    [[nodiscard]] bool Contains(const glm::vec3& point) const;
    void Encapsulate(const glm::vec3& point);
    void Encapsulate(const Bounds& other);
    /// The box around this one moved by `matrix`.
    [[nodiscard]] Bounds Transformed(const glm::mat4& matrix) const;
};

}  // namespace Engine
