/*
 * Collects a scene's lamp materials, adds light sources and keeps the materials in step with one
 * switch. `AddTo` sorts the materials into pools and lamps, stores them on a new component and
 * hands a spot light for each head to an `AutoLights` on the same object. `LateUpdate` then copies
 * the shared material's switch to the collected materials, and leaves the light sources alone.
 */
#include "roadnet/StreetLights.h"

#include <algorithm>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "roadnet/AutoLights.h"

namespace Taviq::Kelvor {

Engine::Ref<StreetLights> StreetLights::AddTo(Engine::Scene& scene, std::span<const glm::vec3> heads,
                                              std::shared_ptr<const Engine::Material> streetLights) {
    std::vector<std::shared_ptr<Engine::Material>> pools, lamps;
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        for (const auto& renderer : scene.Root(i).GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            for (const auto& material : renderer->materials) {
                // The name is tested before the switch, so a "LampPool" material counts as a pool
                // even if it names the emission switch too.
                auto* list = !material                                                        ? nullptr
                             : material->name == "LampPool"                                   ? &pools
                             : material->emissionSwitch == AutoLightsManager::kEmissionToggle ? &lamps
                                                                                              : nullptr;
                // Renderers can share a material, so each one is listed once and written once per
                // change.
                if (list != nullptr && std::ranges::find(*list, material) == list->end()) {
                    list->push_back(material);
                }
            }
        }
    }
    // Tested before anything is created, so a scene without lamps gains no empty object.
    if (heads.empty() && pools.empty() && lamps.empty()) {
        return {};
    }
    Engine::Object& holder = scene.CreateObject("StreetLights");
    auto& lights = holder.AddComponent<StreetLights>();
    lights.streetLights = std::move(streetLights);
    for (const auto& pool : pools) {
        pool->SetColour("_Color", glm::vec4(0.0f));  // dark until the first frame says otherwise
    }
    for (const auto& lamp : lamps) {
        lamp->SetFloat(AutoLightsManager::kEmissionToggle, 0.0f);
    }
    lights.pools = std::move(pools);
    lights.lamps = std::move(lamps);
    // Without heads there is no source to switch, so no `AutoLights` is added; the materials still
    // follow the switch.
    if (heads.empty()) {
        return Engine::Ref<StreetLights>(lights);
    }
    std::vector<Engine::Ref<Engine::Light>> sources;
    for (const glm::vec3& head : heads) {
        Engine::Object& lamp = holder.AddChild("Lamp");
        lamp.GetTransform().SetPosition(head);
        lamp.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});  // looking straight down
        auto& light = lamp.AddComponent<Engine::Light>();
        light.type = Engine::Light::Type::Spot;
        // Sodium-warm and not too strong, so that a pool reads as lamplight falling off round the post, not as a
        // pale strip along the pavement between the kerb and the grass.
        light.colour = {1.0f, 0.62f, 0.32f};
        light.intensity = 1.7f;
        light.range = 14.0f;
        light.spotAngle = 110.0f;
        light.SetEnabled(false);
        sources.emplace_back(light);
    }
    holder.AddComponent<AutoLights>([&](AutoLights& a) { a.lights = sources; });
    return Engine::Ref<StreetLights>(lights);
}

void StreetLights::LateUpdate() {
    const float on = streetLights && streetLights->GetFloat(AutoLightsManager::kEmissionToggle) > 0.5f ? 1.0f : 0.0f;
    // `applied` starts at -1, which matches neither 0 nor 1, so the first call writes the
    // materials whatever the switch says. Later calls write only on a change, which is also when a
    // new `poolStrength` takes effect.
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
