#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace Engine {

/// A spot or point light without shadows: headlights, street lamps. It shines along its object's forward. The
/// renderer lights each camera's picture with the `kMaxLights` nearest that reach into its view; the sun comes
/// from the scene's render settings.
class Light : public Component {
public:
    static constexpr int kMaxLights = 4;
    enum class Type { Spot, Point };

    Type type = Type::Spot;
    glm::vec3 colour{1.0f, 0.92f, 0.78f};  ///< linear RGB
    float intensity = 1.0f;
    float range = 25.0f;      ///< m, where the light has faded to nothing
    float spotAngle = 70.0f;  ///< degrees, the whole cone

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RenderLists;
    size_t listIndex = 0;
};

}  // namespace Engine
