#include "roadnet/StreetLights.h"

#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace Taviq::Kelvor {

void StreetLights::LateUpdate() {
    const float glow = Owner().GetScene().renderSettings.nightGlow;
    if (std::abs(glow - applied) < 0.01f) {
        return;
    }
    applied = glow;
    for (auto& lamp : lamps) {
        if (!lamp) {
            continue;
        }
        lamp->intensity = intensity * glow;
        lamp->SetEnabled(glow > 0.05f);
    }
    for (const auto& pool : pools) {
        pool->SetColour("_Color", glm::vec4(0.0f, 0.0f, 0.0f, glow > 0.05f ? poolStrength * glow : 0.0f));
    }
}

}  // namespace Taviq::Kelvor
