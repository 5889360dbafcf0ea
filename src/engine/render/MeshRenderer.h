#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace Engine {

class Camera;
class LodGroup;

/// Draws a mesh with one material for each of its sub-meshes (the last material serves the rest). Renderers that
/// share a mesh, materials and values are drawn together in one instanced call.
class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::vector<std::shared_ptr<Material>> materials;
    /// Values for this renderer alone, over its materials' own; may be shared by several renderers (one set per
    /// paint colour, say), which keeps them in one batch.
    std::shared_ptr<MaterialValues> values;
    /// Values for one material slot alone, by slot, over `values`: the paint of a body whose glass, tyres and lamps
    /// share its renderer and keep their own colours. An empty entry adds nothing; entries may be shared like `values`.
    std::vector<std::shared_ptr<MaterialValues>> slotValues;
    /// Added to the mesh's texture coordinates for this renderer alone. Renderers that differ only in it still draw
    /// in one call: one mesh over a palette picture shows another row of colours on each copy.
    glm::vec2 uvOffset{0.0f};
    bool castShadows = true;
    /// Drawn by the shadow pass alone: a caster that stands in, in the sun's light, for what the cameras draw.
    bool shadowsOnly = false;
    /// Drawn as far as a camera's far plane, past the quality's draw distance: the land, the sea and the hills in
    /// which every view ends.
    bool toFarPlane = false;
    /// m from the eye within which it casts, square by square for a mesh cut in blocks: the poles and rails whose
    /// shadows are a line a texel wide, a pixel on screen from afar, cast no further.
    float shadowReach = std::numeric_limits<float>::infinity();

    [[nodiscard]] std::shared_ptr<Material> MaterialAt(size_t slot) const;
    /// The renderer's own values, made on first use.
    [[nodiscard]] MaterialValues& Values();
    /// The own values of `slot`'s material, made on first use.
    [[nodiscard]] MaterialValues& SlotValues(size_t slot);
    /// The values of the slot that draws sub-mesh `subMesh` (the last slot serves the rest, as for materials); none
    /// when it has none.
    [[nodiscard]] const MaterialValues* SlotValuesAt(size_t subMesh) const;
    [[nodiscard]] Bounds WorldBounds() const;
    /// Whether `camera` would draw it this frame, as far as its layers and view volume say; needs no renderer.
    [[nodiscard]] bool IsVisibleFrom(const Camera& camera) const;

    /// Set by a `LodGroup` that lists this renderer: it then draws only while the chosen level lies between its first
    /// and last listed levels.
    Ref<LodGroup> lodGroup;
    int lodLevel = 0;
    int lodLastLevel = 0;
    /// Set for a renderer of a part that turns apart from its group's root (an articulated bus's rear): from outside
    /// the whole model the part's own box chooses its level, and the box of the rest the others' (see `LodGroup`).
    Ref<LodGroup> lodPart;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RenderLists;
    size_t listIndex = 0;
};

/// Chooses one of several sets of renderers: by how far the camera is from the object when the levels have
/// distances, else by how tall the object looks. By height, level 0 is drawn while the bounds fill at least
/// `levels[0].screenHeight` of the picture, and so on, and below the last level nothing is drawn. By distance, level n
/// is drawn from `levels[n].distance` on and the last one however far; a finer level comes back only once the camera
/// is a `hysteresis` share nearer than where it left, so that an object at the edge does not flicker between two.
/// A renderer may be listed in several neighbouring levels.
class LodGroup : public Component {
public:
    struct Level {
        float screenHeight = 0.0f;  ///< fraction of the picture's height, descending from level to level
        std::vector<Ref<MeshRenderer>> renderers;
        float distance = -1.0f;  ///< m from the camera to the nearest point of the bounds, rising; -1 chooses by height
    };
    std::vector<Level> levels;
    float hysteresis = 0.1f;  ///< 0 to 1
    /// m: the nearest the whole model may be for its parts to go by their own distances (`PartLevelSeenFrom`); 0 for
    /// never.
    float partsApartWithin = 0.0f;
    /// The level that the shadow pass draws whatever the camera's choice (the coarsest, where its outline is as good);
    /// -1 draws the camera's.
    int shadowLevel = -1;
    /// While set, the object is inside another (a passenger aboard a bus) and an eye outside that one's bounds (in
    /// its own frame) sees it only through glass: then no level finer than `enclosedLevel` is drawn, however near the
    /// eye stands.
    Ref<LodGroup> enclosure;
    int enclosedLevel = 0;
    /// Where an eye outside the group's own bounds sees into it (a bus's panes and doorways), in its own frame; the
    /// rest of it hides what it encloses. An object enclosed in it is not drawn for an eye that sees it through none
    /// of them. None: it is seen into from anywhere.
    std::vector<Opening> openings;
    /// The part on the far side of the openings marked `Opening::kFromNeighbour` (an articulated bus's other part): a
    /// line in through one of those must have come in through one of that part's own openings first, unless the eye
    /// stands inside it.
    Ref<LodGroup> neighbour;
    /// For a group with no levels of its own that only encloses (an articulated bus's rear part, whose body the
    /// front's levels draw): the box round it in its own frame, its own bounds.
    Bounds shell;

    /// Ties the listed renderers to this group; call after filling `levels`.
    void Apply();
    /// The level for a picture-height fraction and a quality bias (above 1 keeps detail longer); -1 for none.
    [[nodiscard]] int LevelFor(float screenHeight, float bias) const;
    /// The level at `distance` (m) with a quality bias, when `current` was chosen before (-1 for none).
    [[nodiscard]] int LevelAt(float distance, float bias, int current) const;
    /// The level for an eye at `eye` (world, m): by the distance to the nearest point of the bounds, and no finer
    /// than `enclosedLevel` from outside the enclosure; -1 when the enclosure's openings hide it from there.
    [[nodiscard]] int LevelSeenFrom(const glm::vec3& eye, float bias, int current) const;
    /// The level of the renderers whose `lodPart` is `part` (none: those of no part) for an eye at `eye`. An eye
    /// outside the whole model and within `partsApartWithin` of it measures to that part's own box alone, or to the
    /// box round the renderers of no part: seen from off the tail of an articulated bus, the front part, ten metres
    /// on, takes the level its own distance gives. Otherwise, as for an eye inside or a model without parts,
    /// `LevelSeenFrom`'s one level for all.
    [[nodiscard]] int PartLevelSeenFrom(const glm::vec3& eye, float bias, int current, const LodGroup* part) const;
    [[nodiscard]] bool ByDistance() const { return !levels.empty() && levels.back().distance >= 0.0f; }
    /// The coarsest level that some distance reaches and that draws something: not one seen only through glass, nor
    /// one from which the object is no longer drawn.
    [[nodiscard]] int PlainestLevel() const;
    [[nodiscard]] Bounds WorldBounds() const;
    /// Round every level's renderers, in the frame of the group's own object; worked out once a frame, as every
    /// passenger of a bus asks for its bus's.
    [[nodiscard]] Bounds OwnBounds() const;
    /// Whether an eye at `eye` (world) outside the group may see `figure` (enclosed in it) through its openings, a line
    /// through one from the neighbour having come through one of the neighbour's own; true without openings.
    [[nodiscard]] bool SeesInto(const glm::vec3& eye, const LodGroup& figure, bool fromNeighbour = true) const;

    /// One of a crowd of alike objects (the people): while the quality level's `crowdDetailed` nearer ones of the crowd
    /// take levels finer than this one, it draws no finer than this. -1: of no crowd. One with an enclosure is not
    /// of the crowd while it has it.
    int crowdLevel = -1;

    int chosenLevel = -1;    ///< by the main camera, the last time it drew
    bool crowdHeld = false;  ///< this frame: held at `crowdLevel` by the nearer ones of its crowd
    /// This frame: one of a crowd that the main camera's `Camera::hides` says is hidden from it wholly, which neither
    /// draws it nor counts it among the crowd's nearest.
    bool hidden = false;

protected:
    void Awake() override { Apply(); }

private:
    /// The level at `distance` (m) from an eye at `eye`, with the enclosure's rules.
    [[nodiscard]] int LevelFrom(const glm::vec3& eye, float distance, float bias, int current) const;

    mutable Bounds ownBounds;
    mutable Bounds unpartedBounds;  ///< round the renderers of no part, in the group's own frame
    mutable int64_t ownBoundsFrame = -1;
};

}  // namespace Engine
