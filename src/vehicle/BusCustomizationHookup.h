#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "vehicle/BusCustomization.h"

namespace Engine {
class Material;
class MeshRenderer;
class MaterialValues;
}  // namespace Engine

namespace Taviq::Kelvor {

/// Switches the painted parts of a bus between the manufacturer's paint and the company's two colours.
class BusCustomizationHookup : public Engine::Component {
public:
    struct SubElement {
        Engine::Ref<Engine::MeshRenderer> renderer;
        std::shared_ptr<Engine::Material> manufatureDefault;
        std::shared_ptr<Engine::Material> customizableMaterial;  ///< with "_PrimaryColor" and "_SecondaryColor"
        int materialIndex = 0;
    };
    std::vector<SubElement> elements;

    void ApplyBusCustomization(const BusCustomization& data);
};

}  // namespace Taviq::Kelvor
