#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"

namespace Engine {

float SunShadowFit::LongShadowFade(float sunHeight) {
    // Full with the sun at 12 degrees or lower, gone from 30 degrees up: the afternoon's shadows stay whole.
    constexpr float kMost = 0.85f, kLow = 0.21f, kHigh = 0.5f;
    const float t = std::clamp((sunHeight - kLow) / (kHigh - kLow), 0.0f, 1.0f);
    return kMost * (1.0f - t * t * (3.0f - 2.0f * t));
}

SunShadowFit SunShadowFit::For(const Camera& camera, const glm::vec3& towardsSun, float distance, int resolution) {
    const Transform& t = camera.GetTransform();
    float nearPlane = std::max(camera.nearClip, 1e-3f);
    float reach = std::max(distance, nearPlane + 0.1f);
    glm::vec3 centre;
    float radius;
    if (camera.projection == Camera::Projection::Orthographic) {
        float h = camera.orthographicSize * camera.ViewportReach().y;
        float w = camera.orthographicSize * camera.Aspect() * camera.ViewportReach().x;
        float depth = reach - nearPlane;
        centre = t.Position() + t.Forward() * (nearPlane + depth * 0.5f);
        radius = glm::length(glm::vec3(w, h, depth * 0.5f));
    } else {
        // The whole viewport, also where it reaches past the part the picture is composed for.
        float tanY = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
        float tanX = tanY * camera.Aspect() * camera.ViewportReach().x;
        tanY *= camera.ViewportReach().y;
        float k2 = tanX * tanX + tanY * tanY;
        // The smallest sphere round the slice of the view from the near plane to `reach`.
        float along = std::min(reach, 0.5f * (reach + nearPlane) * (1.0f + k2));
        auto cornerDistance = [&](float z) { return glm::length(glm::vec3(tanX * z, tanY * z, z - along)); };
        radius = std::max(cornerDistance(reach), cornerDistance(nearPlane));
        centre = t.Position() + t.Forward() * along;
    }
    radius = std::ceil(radius);
    glm::vec3 up = std::abs(towardsSun.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    glm::mat4 rotation = glm::lookAtLH(glm::vec3(0.0f), -towardsSun, up);
    float texel = 2.0f * radius / static_cast<float>(std::max(resolution, 1));
    glm::vec3 inLight = glm::vec3(rotation * glm::vec4(centre, 1.0f));
    inLight.x = std::floor(inLight.x / texel) * texel;
    inLight.y = std::floor(inLight.y / texel) * texel;
    float backOff = radius + 150.0f;  // room for tall casters behind the view
    // Built in the light's own frame, so that the snapped centre is not blurred by a round trip through the world.
    glm::mat4 view = glm::translate(glm::mat4(1.0f), glm::vec3(-inLight.x, -inLight.y, -inLight.z + backOff)) * rotation;
    glm::mat4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, backOff + radius);
    return {projection * view, radius, texel, backOff + radius};
}

}  // namespace Engine
