#include "vehicle/BusCustomizationHookup.h"

#include "engine/render/MeshRenderer.h"

namespace Taviq::Kelvor {

namespace {
glm::vec4 ToColour(const SerializableColor& c) { return {c.R, c.G, c.B, c.A}; }
}  // namespace

void BusCustomizationHookup::ApplyBusCustomization(const BusCustomization& data) {
    std::shared_ptr<Engine::MaterialValues> paint;
    if (data.OverrideColor) {
        paint = std::make_shared<Engine::MaterialValues>();
        paint->SetColour("_PrimaryColor", ToColour(data.PrimaryColor));
        paint->SetColour("_SecondaryColor", ToColour(data.SecondaryColor));
    }
    for (const SubElement& element : elements) {
        if (!element.renderer || element.materialIndex < 0) {
            continue;
        }
        auto& materials = element.renderer->materials;
        auto slot = static_cast<size_t>(element.materialIndex);
        if (materials.size() <= slot) {
            materials.resize(slot + 1);
        }
        materials[slot] = data.OverrideColor ? element.customizableMaterial : element.manufatureDefault;
        // The values apply to the whole renderer; the paint parts are their own renderers.
        element.renderer->values = paint;
    }
}

}  // namespace Taviq::Kelvor
