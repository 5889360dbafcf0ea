#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// The street lamps of one city cell as light sources: on while the scene's night glow is up (dusk, night and the
/// early morning), at a strength that follows it, and off by day. The time of day sets the glow of every scene.
class StreetLights : public Engine::Component {
public:
    std::vector<Engine::Ref<Engine::Light>> lamps;
    float intensity = 2.2f;  ///< at full night

    void LateUpdate() override;

private:
    float applied = -1.0f;
};

}  // namespace Taviq::Kelvor
