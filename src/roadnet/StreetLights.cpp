#include "roadnet/StreetLights.h"

#include "roadnet/AutoLights.h"

namespace Taviq::Kelvor {

void StreetLights::LateUpdate() {
    const float on = streetLights && streetLights->GetFloat(AutoLightsManager::kEmissionToggle) > 0.5f ? 1.0f : 0.0f;
    if (on == applied) {
        return;
    }
    applied = on;
    for (const auto& pool : pools) {
        pool->SetColour("_Color", glm::vec4(0.0f, 0.0f, 0.0f, poolStrength * on));
    }
    for (const auto& lamp : lamps) {
        lamp->SetFloat(AutoLightsManager::kEmissionToggle, on);
    }
}

}  // namespace Taviq::Kelvor
