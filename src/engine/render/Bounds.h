#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Bounds.h"

namespace Engine {

/// The six planes of a camera's view volume, facing inwards, for culling without a renderer.
struct Frustum {
    std::array<glm::vec4, 6> planes{};

    /// From a matrix that maps world space into clip space with z in -w..w.
    [[nodiscard]] static Frustum FromMatrix(const glm::mat4& worldToClip);
    /// True unless the box lies wholly outside one plane.
    [[nodiscard]] bool Intersects(const Bounds& box) const;
};

}  // namespace Engine
