#pragma once

#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace Engine {
class Scene;
}  // namespace Engine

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

    /// Gives `scene`, a city cell or whatever is drawn of one, its street lamps, following the switch of
    /// `streetLights` (which may be empty: they stay dark): the pools and lenses found under its roots, dark until the
    /// first frame says otherwise, and a light source shining down from each of `heads` (m), which the `AutoLights`
    /// on the same object switch, dark until then. Empty when the scene has none of them.
    static Engine::Ref<StreetLights> AddTo(Engine::Scene& scene, std::span<const glm::vec3> heads,
                                           std::shared_ptr<const Engine::Material> streetLights);

    void LateUpdate() override;

private:
    float applied = -1.0f;
};

}  // namespace Taviq::Kelvor
