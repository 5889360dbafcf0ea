#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "vehicle/BusCustomization.h"
#include "vehicle/CompanyLivery.h"

namespace Engine {
class Material;
class MeshRenderer;
class MaterialValues;
}  // namespace Engine

namespace Taviq::Kelvor {

/// A colour as the player picked it from a swatch (sRGB) turned into paint, which is lit in linear light as every
/// baked colour and texture is: so a bus or a model wears the very colour of its swatch.
[[nodiscard]] glm::vec4 PaintColour(const SerializableColor& colour);

/// Switches the painted parts of a bus between the manufacturer's paint and the company's two colours, and shows
/// the company's name and logo on the flanks while it wears them.
class BusCustomizationHookup : public Engine::Component {
public:
    struct SubElement {
        Engine::Ref<Engine::MeshRenderer> renderer;
        std::shared_ptr<Engine::Material> manufatureDefault;
        std::shared_ptr<Engine::Material> customizableMaterial;  ///< with "_PrimaryColor" and "_SecondaryColor"
        int materialIndex = 0;
    };
    std::vector<SubElement> elements;
    /// The decals on the flanks, near and far levels alike: hidden in the manufacturer's paint, and in the company's
    /// paint showing the company's livery ("_MainTex") where one is installed.
    std::vector<Engine::Ref<Engine::MeshRenderer>> liveryDecals;

    /// The paint, and in the company's paint the installed company livery.
    void ApplyBusCustomization(const BusCustomization& data);
    /// The decals show `livery`, or nothing without one.
    void ShowLivery(const std::optional<CompanyLivery>& livery);
};

}  // namespace Taviq::Kelvor
