/*
 * Gives the listed parts of a bus either the manufacturer's material or a recoloured copy of the
 * company's, then brings the flank decals into line. Material slots are filled first, and the
 * livery, if there is one, is passed to ShowLivery last. The paint receives colours converted to
 * linear light, while the livery lookup receives the picked values unconverted.
 */
#include "vehicle/BusCustomizationHookup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/MeshRenderer.h"
#include "vehicle/CompanyLivery.h"

namespace Taviq::Kelvor {

namespace {

glm::vec4 ToColour(const SerializableColor& c) { return {c.R, c.G, c.B, c.A}; }

}  // namespace

glm::vec4 PaintColour(const SerializableColor& c) {
    auto linear = [](float s) {
        s = std::clamp(s, 0.0f, 1.0f);
        // The standard sRGB curve: 0.5 becomes about 0.214. Alpha is no light value and passes
        // through unchanged.
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    return {linear(c.R), linear(c.G), linear(c.B), c.A};
}

void BusCustomizationHookup::ApplyBusCustomization(const BusCustomization& data) {
    // The colours go on a copy of the company's material in the paint's own slot: values on the renderer would
    // reach every other material it draws (trim, glass, seats) as well.
    std::vector<std::pair<const Engine::Material*, std::shared_ptr<Engine::Material>>> painted;
    for (const SubElement& element : elements) {
        if (!element.renderer || element.materialIndex < 0) {
            continue;
        }
        // Also the result in the company's paint for an element that has no customizable material.
        std::shared_ptr<Engine::Material> material = element.manufatureDefault;
        if (data.OverrideColor && element.customizableMaterial) {
            const Engine::Material* source = element.customizableMaterial.get();
            // Elements with the same source material share one copy, found by pointer. The source
            // keeps its own colours, so a later call starts from it afresh.
            auto found = std::ranges::find(painted, source, &std::pair<const Engine::Material*, std::shared_ptr<Engine::Material>>::first);
            if (found == painted.end()) {
                auto copy = std::make_shared<Engine::Material>(*source);
                copy->SetColour("_PrimaryColor", PaintColour(data.PrimaryColor));
                copy->SetColour("_SecondaryColor", PaintColour(data.SecondaryColor));
                found = painted.insert(painted.end(), {source, std::move(copy)});
            }
            material = found->second;
        }
        auto materials = element.renderer->materials;
        auto slot = static_cast<size_t>(element.materialIndex);
        // Slot 3 on a renderer with one material grows the list to four; slots already present
        // keep their materials.
        if (materials.size() <= slot) {
            materials.resize(slot + 1);
        }
        materials[slot] = material;
        element.renderer->materials = std::move(materials);
    }

    std::optional<CompanyLivery> livery;
    if (data.OverrideColor) {
        livery = CompanyLiveries::Current(ToColour(data.PrimaryColor), ToColour(data.SecondaryColor));
    }
    // Called without a livery too, since that is what hides decals left showing by an earlier
    // paint.
    ShowLivery(livery);
}

void BusCustomizationHookup::ShowLivery(const std::optional<CompanyLivery>& livery) {
    // An empty livery counts as none, and a null texture switches the decals off in the same way.
    std::shared_ptr<Engine::Texture> decal = livery && !livery->Empty() ? CompanyLiveries::DecalTexture(*livery) : nullptr;
    for (const auto& renderer : liveryDecals) {
        if (!renderer) {
            continue;
        }
        if (decal) {
            renderer->Values().SetTexture("_MainTex", decal);
        }
        renderer->SetEnabled(decal != nullptr);
    }
}

}  // namespace Taviq::Kelvor
