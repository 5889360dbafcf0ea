/*
 * Culls boxes against a view volume: FromMatrix turns a world-to-clip matrix into six inward
 * planes, and Intersects tests a box against them.
 */
#include "engine/render/Bounds.h"

#include <glm/geometric.hpp>

namespace Engine {

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    Frustum f;
    // glm indexes by column first, so each row is gathered across columns. A point is inside when
    // -w <= x <= w, which gives the planes row3 + row0 and row3 - row0; y and z follow alike.
    glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    f.planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (auto& plane : f.planes) {
        float length = glm::length(glm::vec3(plane));
        if (length > 0.0f) {
            plane /= length;
        }
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    if (box.Empty()) {
        return false;
    }
    for (const auto& plane : planes) {
        glm::vec3 normal(plane);
        // The corner furthest along the inward normal: if even that is behind the plane, the whole
        // box is.
        glm::vec3 farthest(normal.x >= 0 ? box.max.x : box.min.x, normal.y >= 0 ? box.max.y : box.min.y,
                           normal.z >= 0 ? box.max.z : box.min.z);
        if (glm::dot(normal, farthest) + plane.w < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace Engine
