#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// The street lamps of one city cell as light sources, and the pools of light they throw on the ground: on while the
/// scene's night glow is up (dusk, night and the early morning), at a strength that follows it, and off by day. The
/// time of day sets the glow of every scene.
class StreetLights : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Light>> lamps;
    /// The material of the cell's pools of light under the lamps: blended over the ground as far as its alpha says,
    /// which the glow scales, and not drawn by day. They cost a few triangles for each lamp and no light source, so
    /// every lamp near the camera has one.
    std::vector<std::shared_ptr<Engine::Material>> pools;
    float intensity = 2.2f;     ///< at full night
    float poolStrength = 1.0f;  ///< 0 to 1, the pools' opacity at full night

    void LateUpdate() override;

private:
    float applied = -1.0f;
};

}  // namespace Taviq::Kelvor
