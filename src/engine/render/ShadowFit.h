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
    float depth = 0.0f;           ///< m, from the map's near plane to its far one

    /// A low sun's shadows reach far beyond what casts them, and seen along the ground their ends break into stripes
    /// across lawns and roads; the haze of a low sun blurs them anyway. So a shadow fades along its length, from
    /// `kTailFrom` m beyond what casts it (along the sun's rays) to `kTailTo` m, by as much as this gives for the
    /// sun's height (the sine of its elevation): most of it at dusk, nothing with the sun high.
    static constexpr float kTailFrom = 5.0f, kTailTo = 28.0f;
    [[nodiscard]] static float LongShadowFade(float sunHeight);

    [[nodiscard]] static SunShadowFit For(const Camera& camera, const glm::vec3& towardsSun, float distance, int resolution);
};

}  // namespace Engine
