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
}

}  // namespace Taviq::Kelvor
