#pragma once

#include <memory>
#include <vector>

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
    bool castShadows = true;

    [[nodiscard]] std::shared_ptr<Material> MaterialAt(size_t slot) const;
    /// The renderer's own values, made on first use.
    [[nodiscard]] MaterialValues& Values();
    [[nodiscard]] Bounds WorldBounds() const;
    /// Whether `camera` would draw it this frame, as far as its layers and view volume say; needs no renderer.
    [[nodiscard]] bool IsVisibleFrom(const Camera& camera) const;

    /// Set by a `LodGroup` that lists this renderer: it then draws only while its level is the chosen one.
    Ref<LodGroup> lodGroup;
    int lodLevel = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct RenderLists;
    size_t listIndex = 0;
};

/// Chooses one of several sets of renderers by how tall the object looks: level 0 while its bounds fill at least
/// `levels[0].screenHeight` of the picture, and so on; below the last level nothing is drawn.
class LodGroup : public Component {
public:
    struct Level {
        float screenHeight = 0.0f;  ///< fraction of the picture's height, descending from level to level
        std::vector<Ref<MeshRenderer>> renderers;
    };
    std::vector<Level> levels;

    /// Ties the listed renderers to this group; call after filling `levels`.
    void Apply();
    /// The level for a picture-height fraction and a quality bias (above 1 keeps detail longer); -1 for none.
    [[nodiscard]] int LevelFor(float screenHeight, float bias) const;
    [[nodiscard]] Bounds WorldBounds() const;

    int chosenLevel = 0;  ///< for the camera that is drawing

protected:
    void Awake() override { Apply(); }
};

}  // namespace Engine
