#pragma once

#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "kit/Mesh.h"

namespace Bake {

/// How a surface is drawn. Written as a glTF material; `extras` carries what the game's shaders need beyond it.
struct Material {
    glm::vec4 baseColour{1.0f};  ///< linear RGBA; multiplied by the vertex colour
    float metallic = 0.0f;
    float roughness = 0.6f;
    glm::vec3 emissive{0.0f};  ///< linear
    bool blend = false;        ///< see-through (glass)
    float alphaCutoff = 0.0f;  ///< above 0: texels below this alpha are cut out (badges, lettering)
    bool doubleSided = false;
    bool unlit = false;      ///< shows its colour as it is, in any light (displays)
    float clearCoat = 0.0f;  ///< 0 .. 1, lacquer over the colour (paint), written as KHR_materials_clearcoat
    std::string texture;     ///< PNG beside the model, or empty
    bool palette = false;    ///< the texture is a palette: read texel by texel, unfiltered and clamped
    nlohmann::ordered_json extras = nlohmann::ordered_json::object();
};

/// A plain material of that colour and finish, everything else at its default.
[[nodiscard]] inline Material MakeMaterial(glm::vec4 baseColour, float metallic, float roughness) {
    Material material;
    material.baseColour = baseColour;
    material.metallic = metallic;
    material.roughness = roughness;
    return material;
}

/// The material of the light that headlamps throw on the road (`HeadlightBeam`): no colour of its own, only its
/// glow, thrown on the road as far as the vertex alpha says, which takes it as its own colour takes light: the
/// markings light up, the asphalt only as far as its dark grey allows. It glows with the night, as windows do:
/// headlamps switched on in daylight light no road. A warm white, as a halogen lamp's.
[[nodiscard]] inline Material HeadlightBeamMaterial() {
    Material beam = MakeMaterial({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 1.0f);
    beam.emissive = {0.95f, 0.7f, 0.38f};
    beam.blend = true;
    beam.extras = {{"castShadows", false}, {"additive", true}, {"thrown", true}};
    return beam;
}

/// The distance of a level that is drawn only for a figure seated inside another model and seen through its glass.
inline constexpr float kSeenThroughGlass = std::numeric_limits<float>::infinity();

/// One named node: a pivot, its meshes in its own frame, and its children.
struct Node {
    std::string name;
    glm::vec3 translation{0.0f};  ///< m, in the parent's frame
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};  ///< an empty node may carry a size in it, such as a display's text box, m
    MeshSet meshes;
    /// Lower distance levels of `meshes`, coarsest last, with the distance (m) from which each is used. A last level
    /// at `kSeenThroughGlass` is reached by no distance: it is drawn for a figure seated inside a bus, seen from outside.
    std::vector<std::pair<float, MeshSet>> lods;
    /// What an eye inside the model draws of the node in place of `meshes`, such as a bus's body without the skin,
    /// the roof and the tail that nobody aboard sees; empty draws nothing from inside. None draws `meshes`.
    std::optional<MeshSet> inside;
    nlohmann::ordered_json extras = nlohmann::ordered_json::object();
    std::vector<Node> children;

    Node& Child(std::string childName, glm::vec3 at = glm::vec3(0.0f));
    [[nodiscard]] Node* Find(std::string_view wanted);
    [[nodiscard]] const Node* Find(std::string_view wanted) const;
};

/// What one bake makes: a node tree with its materials and textures, written as one glTF file.
struct Model {
    std::string name;
    Node root;
    std::map<std::string, Material> materials;

    /// Triangles of the nearest level, or of level `lod`, over all nodes that the cameras draw.
    [[nodiscard]] size_t TriangleCount(int lod = 0) const;
};

/// Writes `path` (.gltf) and its buffer beside it (.bin). Axes and units are glTF's: metres, y up, +z forward.
void WriteGltf(const Model& model, const std::filesystem::path& path);

}  // namespace Bake
