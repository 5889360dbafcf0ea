#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Taviq::Kelvor {

/// Projection helpers for a camera given by its matrices.
namespace CameraUtils {

/// The camera's projection after its world-to-camera matrix.
[[nodiscard]] inline glm::mat4 GetWorldToNDCMatrix(const glm::mat4& projection, const glm::mat4& worldToCamera) {
    return projection * worldToCamera;
}

/// (0.5 - 0.5 x / w, 0.5 - 0.5 y / w, -w) of the projected point.
[[nodiscard]] inline glm::vec3 WorldToViewport(const glm::mat4& worldToNdc, const glm::vec3& point) {
    glm::vec4 v = worldToNdc * glm::vec4(point, 1.0f);
    return {0.5f - 0.5f * v.x / v.w, 0.5f - 0.5f * v.y / v.w, -v.w};
}

}  // namespace CameraUtils
}  // namespace Taviq::Kelvor
