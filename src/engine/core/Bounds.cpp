#include "engine/core/Bounds.h"

#include <glm/common.hpp>

namespace Engine {

bool Bounds::Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
}

void Bounds::Encapsulate(const glm::vec3& point) {
    min = glm::min(min, point);
    max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
    if (!other.Empty()) {
        Encapsulate(other.min);
        Encapsulate(other.max);
    }
}

Bounds Bounds::Transformed(const glm::mat4& matrix) const {
    if (Empty()) {
        return *this;
    }
    // Centre and extent: the extent of the moved box is the absolute matrix applied to the half size.
    glm::vec3 centre = glm::vec3(matrix * glm::vec4(Centre(), 1.0f));
    glm::vec3 half = (max - min) * 0.5f;
    glm::vec3 extent(0.0f);
    for (int axis = 0; axis < 3; ++axis) {
        extent += glm::abs(glm::vec3(matrix[axis])) * half[axis];
    }
    return Bounds{centre - extent, centre + extent};
}

}  // namespace Engine
