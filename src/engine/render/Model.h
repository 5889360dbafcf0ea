#pragma once

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

class Object;
class Scene;
class Texture;

/// The distance of a level that only a seated figure seen through glass is drawn with.
inline constexpr float kSeenThroughGlass = std::numeric_limits<float>::infinity();

/// A glTF 2.0 file (.gltf or .glb) turned into engine meshes, materials and a tree of named nodes. glTF is
/// right-handed with its front towards +z and its right towards -x; the engine is left-handed, so x is mirrored on
/// reading, which keeps the front at +z and the right at +x. Triangles are turned round, since glTF's front faces
/// are anticlockwise and the engine's clockwise. Writing glTF does the same in reverse.
///
/// Materials: the base colour (factor, texture and vertex colour), roughness (as smoothness), alpha modes, double
/// sidedness and KHR_materials_unlit are read. Emission glows at night; with `"glowAlways": true` in the
/// material's extras it glows always, and with `"emissionSwitch": "_isNearActive"` while that value is on. Extras
/// may also name its `"shader"`; with a `"lampAttribute"` the vertices' `_LAMP` groups light by the bus's lamp
/// switches. A blended material with `"additive": true` adds its light over what lies behind it (`Material::additive`);
/// with `"thrown": true` as well, it is light thrown on what it lies on (`Material::thrown`).
/// A material whose name contains "glass" (any case) is glass. A node with `"castShadows": false` in its
/// extras is left out of the shadow pass, and so is a material with it in its extras; one with `"shadowsOnly": true` is drawn by the shadow
/// pass alone, and one with `"shadowReach": m` casts only within that distance of the eye.
///
/// Distance levels: a node's `"lods"` extras list coarser meshes (`{"mesh": index, "distance": m}`, a mesh of -1
/// drawing nothing) from the distance at which each takes over; an instance then has one `LodGroup` on its root,
/// so that all its parts change level together. With `"coarseShadows": true` on such a node, its instance's shadow is
/// drawn from the coarsest level. A node drawn for shadows only that has no levels of its own casts at every level,
/// and no longer once the instance is no longer drawn. A last level `{"mesh": index, "seenThroughGlass": true}` is reached by no
/// distance (it stands at `kSeenThroughGlass`): a figure seated inside another is drawn with it from outside (see
/// `LodGroup::enclosure`).
struct Model {
    struct Level {
        int mesh = -1;          ///< into `meshes`; -1 for nothing
        float distance = 0.0f;  ///< m from which it is drawn
    };
    struct Node {
        std::string name;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        int mesh = -1;             ///< into `meshes`
        bool castShadows = true;   ///< false with `"castShadows": false` in the node's extras
        bool shadowsOnly = false;  ///< true with `"shadowsOnly": true`
        /// m from the eye within which it casts, from `"shadowReach": m` (see `MeshRenderer::shadowReach`)
        float shadowReach = std::numeric_limits<float>::infinity();
        std::vector<Level> lods;  ///< coarser levels of `mesh`, by rising distance
        bool coarseShadows = false;
        /// With `"inside": MESH` in the extras: what an eye inside the model's own bounds draws in place of `mesh`
        /// (a bus's body less the skin, the roof and the tail that no one aboard sees); -1 draws nothing from there.
        std::optional<int> inside;
        /// With `"openings"` in the extras (seven numbers each: a box's lowest corner, its highest, and the faces
        /// that one sees in through, as `Opening::faces` in glTF's frame): where an eye outside the model sees into
        /// it, such as a bus's panes and doorways, for `LodGroup::openings`. On a node below the roots they make it a
        /// part of its own that encloses what rides in it (an articulated bus's rear), with a group that has no levels
        /// and whose `neighbour` is the instance's; the faces' seventh bit is `Opening::kFromNeighbour`. Such a part's
        /// `"apartWithin": m` lets each part choose its level by its own distance while the eye is that near the whole
        /// (`LodGroup::partsApartWithin`).
        std::vector<Opening> openings;
        /// The numbers of the node's extras, by name: a number as one value, a list of numbers as its values in
        /// order (what a game keeps beside the look, such as a collider's `"box"` size). Other extras are left out.
        std::map<std::string, std::vector<float>, std::less<>> values;
        std::vector<int> children;
    };

    std::string path;
    std::vector<std::shared_ptr<Mesh>> meshes;
    /// For each mesh, the material of each sub-mesh.
    std::vector<std::vector<std::shared_ptr<Material>>> meshMaterials;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<Node> nodes;
    std::vector<int> roots;

    /// Reads a file; a missing or damaged one logs an error that names it and gives nothing.
    [[nodiscard]] static std::optional<Model> Load(const std::string& path);
    /// Reads a file, throwing with a message that names it when it is missing or damaged; logs nothing and makes
    /// no scene object, so it may run on a worker thread (the pictures that models share are looked up under a lock).
    [[nodiscard]] static Model Read(const std::string& path);

    /// Builds the node tree under a new root object named `name` (the file's name when empty), with a
    /// `MeshRenderer` on each node that has a mesh. Meshes and materials are shared, not copied.
    Object& Instantiate(Scene& scene, std::string name = {}) const;
    Object& Instantiate(Object& parent, std::string name = {}) const;

    /// Around every mesh, in the model's space.
    [[nodiscard]] Bounds ModelBounds() const;
    /// The same, leaving out the node of that name and all below it: what a model shows that is no part of its body.
    [[nodiscard]] Bounds ModelBounds(std::string_view leaveOut) const;
    [[nodiscard]] size_t TriangleCount() const;
};

}  // namespace Engine
