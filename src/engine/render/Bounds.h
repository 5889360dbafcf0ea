#pragma once

#include <array>
#include <cstdint>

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

/// Where an eye outside an enclosing object sees into it, such as a bus's pane: a box in the object's frame, and the
/// faces of the box through which a line from outside comes in (bit 2 x axis for the face on the axis's low side,
/// the next bit for its high side).
struct Opening {
    /// With the faces: the opening leads in from the neighbouring part (an articulated bus's joint), so that a line
    /// through it has come into that part first.
    static constexpr uint32_t kFromNeighbour = 1u << 6;

    Bounds box;
    uint32_t faces = 0x3fu;
};

}  // namespace Engine
