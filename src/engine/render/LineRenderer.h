#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace Engine {

/// A polyline drawn as a ribbon that faces the camera, or lies flat (facing +y) for lines on a map or a road.
class LineRenderer : public Component {
public:
    std::vector<glm::vec3> points;  ///< m, in the object's space unless `worldSpace`
    bool worldSpace = false;
    float width = 0.2f;  ///< m
    bool flat = false;
    glm::vec4 colour{1.0f};
    /// Unlit white when empty; "_MainTex" runs along the line, one repeat for each `width` of length.
    std::shared_ptr<Material> material;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RenderLists;
    size_t listIndex = 0;
};

/// Simple particles: points emitted from the object with a random spread, rising or falling, fading from one
/// colour to another, drawn as camera-facing squares.
class ParticleSystem : public Component {
public:
    float rate = 20.0f;       ///< particles a second
    float lifetime = 2.0f;    ///< s
    float speed = 1.0f;       ///< m/s along the object's up
    float spread = 0.3f;      ///< m/s of random sideways speed
    glm::vec3 gravity{0.0f};  ///< m/s², world space
    float startSize = 0.3f;   ///< m
    float endSize = 0.8f;     ///< m
    glm::vec4 startColour{1.0f, 1.0f, 1.0f, 0.8f};
    glm::vec4 endColour{1.0f, 1.0f, 1.0f, 0.0f};
    int maxParticles = 200;
    bool emitting = true;
    std::shared_ptr<Material> material;  ///< unlit, blended; a soft round dot when empty

    struct Particle {
        glm::vec3 position;  ///< m, world space
        glm::vec3 velocity;  ///< m/s
        float age;           ///< s
    };
    [[nodiscard]] const std::vector<Particle>& Particles() const { return particles; }
    /// Advances by `seconds`; called once a frame with the game's delta.
    void Simulate(float seconds);
    /// Sends out `count` particles now, emitting or not: a flash or a puff.
    void Emit(int count);
    void LateUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RenderLists;
    size_t listIndex = 0;
    std::vector<Particle> particles;
    float owed = 0.0f;
    uint32_t seed = 12345;
};

/// The sky: a `Shading::Sky` material whose values the time of day drives; turning its object turns the clouds and
/// stars. The first enabled one in the world is used; without one the sky follows the scene's render settings.
class Skybox : public Component {
public:
    std::shared_ptr<Material> material;
};

}  // namespace Engine
