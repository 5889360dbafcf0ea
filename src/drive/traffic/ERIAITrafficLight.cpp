/*
 * Lets other code find a junction's traffic light by its connector id. Lights enter themselves in
 * a shared map when enabled and leave it when disabled.
 */
#include "drive/traffic/ERIAITrafficLight.h"

#include "engine/core/Global.h"

namespace Taviq::Kelvor {

namespace {
struct Registry {
    std::map<int, Engine::Ref<ERIAITrafficLight>> mapTrafficLight;
};
Engine::Global<Registry> registry;
}  // namespace

int ERIAITrafficLight::GroupForSlot(int slot) const {
    // A slot outside the list gives -1, the same value the light manager takes as no bus group.
    return slot >= 0 && slot < static_cast<int>(connectionLightGroups.size()) ? connectionLightGroups[static_cast<size_t>(slot)] : -1;
}

void ERIAITrafficLight::OnEnable() { ERIAITrafficLightCoupler::RegisterTrafficLight(connectorId, *this); }
void ERIAITrafficLight::OnDisable() { ERIAITrafficLightCoupler::UnregisterTrafficLight(connectorId, *this); }

namespace ERIAITrafficLightCoupler {

// A second light with the same id replaces the first.
void RegisterTrafficLight(int connectorId, ERIAITrafficLight& light) { registry->mapTrafficLight[connectorId] = light; }

void UnregisterTrafficLight(int connectorId, const ERIAITrafficLight& light) {
    auto found = registry->mapTrafficLight.find(connectorId);
    // Only the light's own entry or an empty one is removed. If light B has replaced A under id 4,
    // disabling A leaves B registered.
    if (found != registry->mapTrafficLight.end() && (!found->second || found->second.Get() == &light)) {
        registry->mapTrafficLight.erase(found);
    }
}

Engine::Ref<ERIAITrafficLight> GetTrafficLight(int connectorId) {
    auto found = registry->mapTrafficLight.find(connectorId);
    return found != registry->mapTrafficLight.end() ? found->second : Engine::Ref<ERIAITrafficLight>();
}

}  // namespace ERIAITrafficLightCoupler
}  // namespace Taviq::Kelvor
