#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace Engine {
struct PhysicsMaterial;
}

namespace Taviq::Kelvor {

/// What a surface of the town does to the tyres that roll on it.
struct GroundMaterial {
    std::string physicMaterial;  ///< the name of the surface's physics material: "Asphalt", "Grass"
    float grip = 1.0f;           ///< share of the tyres' friction that the surface gives, 0 .. 2
    float drag = 0.0f;           ///< how much the surface holds a rolling wheel back; 0 on a hard road

    /// The records of a ground-material file, in file order; entries that cannot be read are logged, naming the file
    /// and the entry, and left out.
    [[nodiscard]] static std::vector<GroundMaterial> FromJson(std::string_view text, const std::string& file);
};

/// The scene's ground materials, which the wheels of every vehicle in it look their surface up in.
class GroundMaterialManager : public Engine::Component {
public:
    std::vector<GroundMaterial> groundMaterials;

    /// The first record of that surface material, or none (no material, or none on file).
    [[nodiscard]] std::optional<GroundMaterial> GetGroundMaterial(const Engine::PhysicsMaterial* material) const;
};

}  // namespace Taviq::Kelvor
