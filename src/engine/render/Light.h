#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Bounds.h"
#include "engine/scene/Component.h"

namespace Engine {

class Camera;
class Light;

/// A light as it lights one camera's picture: `share` of its strength, from 0 to 1. Good for the frame it is made
/// in.
struct LightShare {
    const Light* light = nullptr;
    float share = 1.0f;
};

/// A spot or point light without shadows: headlights, street lamps. It shines along its object's forward. The
/// renderer lights each camera's picture with the few that `Lighting` picks; the sun comes from the scene's render
/// settings.
class Light : public Component {
public:
    static constexpr int kMaxLights = 4;
    enum class Type { Spot, Point };

    Type type = Type::Spot;
    glm::vec3 colour{1.0f, 0.92f, 0.78f};  ///< linear RGB
    float intensity = 1.0f;
    float range = 25.0f;      ///< m, where the light has faded to nothing
    float spotAngle = 70.0f;  ///< degrees, the whole cone

    /// The enabled lights that light `camera`'s picture, whose view volume is `view`: at most `kMaxLights`, those
    /// nearest what the picture is about (the point the camera keeps in view, else a point a little ahead of it),
    /// where one whose reach lies outside the view counts as further by how far it lies outside.
    /// Each is dimmed as the first of those left out catches up with it, so that a light gives up its place having
    /// faded out and the one that takes it fades in: as the camera moves and turns, none switches on or off before
    /// the eye. One that lights nothing in the view is left out, though it keeps its place.
    [[nodiscard]] static std::vector<LightShare> Lighting(const Camera& camera, const Frustum& view);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RenderLists;
    size_t listIndex = 0;
};

}  // namespace Engine
