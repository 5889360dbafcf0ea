#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Engine {

class Camera;

/// Where the sun's shadow map lies for a camera: round its view up to `distance`, as a sphere whose size depends
/// only on the view's shape, with its centre moved in whole texels. So shadow edges stand still while the camera
/// turns or moves: a point of the world always falls at the same place within its texel.
struct SunShadowFit {
    glm::mat4 worldToClip{1.0f};  ///< into the map's clip space, z in -w..w
    float radius = 0.0f;          ///< m, half the map's width
    float texel = 0.0f;           ///< m, one texel's width

    [[nodiscard]] static SunShadowFit For(const Camera& camera, const glm::vec3& towardsSun, float distance, int resolution);
};

}  // namespace Engine
