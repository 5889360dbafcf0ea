#pragma once

#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// The pools of light that one city cell's street lamps throw on the ground, the glow round their heads and their
/// lenses: shown while the street lamps' switch (the "_EmissionToggle" of `AutoLightsManager::streetLights`) is on,
/// hidden by day.
/// The lamps' light sources are the cell's `AutoLights`.
class StreetLights : public Engine::Component {
public:
    /// The street lamps' shared material, whose switch this follows; without one the pools stay dark.
    std::shared_ptr<const Engine::Material> streetLights;
    /// The material of the cell's pools of light under the lamps: blended over the ground as far as its alpha says.
    /// They cost a few triangles for each lamp and no light source, so every lamp near the camera has one.
    std::vector<std::shared_ptr<Engine::Material>> pools;
    float poolStrength = 1.0f;  ///< 0 to 1, the pools' opacity while lit
    /// The cell's lamp heads and lit signs: the materials whose glow the same switch turns on (their
    /// `Engine::Material::emissionSwitch` names "_EmissionToggle"), dark by day.
    std::vector<std::shared_ptr<Engine::Material>> lamps;

    void LateUpdate() override;

private:
    float applied = -1.0f;
};

}  // namespace Taviq::Kelvor
