#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace Engine {

/// One corner of an interface triangle. Screen canvases give px from the lower left of the screen; world canvases
/// give metres in the scene.
struct UiVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::u8vec4 colour{255};  ///< straight, not premultiplied
};

/// A run of triangles with one texture, drawn with alpha blending in order.
struct DrawBatch {
    std::shared_ptr<Bitmap> texture;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// What the interface gives the renderer each frame: screen canvases back to front, then the world canvases.
struct DrawList {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawBatch> screenBatches;
    std::vector<DrawBatch> worldBatches;
    glm::ivec2 screenSize{0};

    void Clear();
};

/// Collects one graphic's triangles in its own units and writes them into a draw list: transformed, faded by
/// the groups above, and clipped.
class MeshBuilder {
public:
    MeshBuilder(DrawList& list, std::vector<DrawBatch>& batches) : list(&list), batches(&batches) {}

    /// True while it builds a world canvas: its graphics stand in the scene and are seen from any distance.
    [[nodiscard]] bool InScene() const { return batches == &list->worldBatches; }

    /// Where the next graphic goes.
    void Begin(const glm::mat4& localToWorld, float alpha, const std::optional<Rect>& clip, bool snapToPixels);

    /// A quad over `local` showing `uv` of `texture`. `snap` puts it on whole pixels (glyphs).
    void Quad(const Rect& local, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 colour, const std::shared_ptr<Bitmap>& texture,
              bool snap = false);
    /// A triangle fan or any polygon: corners in local units, with their uvs.
    void Polygon(const std::vector<glm::vec2>& corners, const std::vector<glm::vec2>& uvs, glm::vec4 colour,
                 const std::shared_ptr<Bitmap>& texture);

private:
    void UseTexture(const std::shared_ptr<Bitmap>& texture);
    uint32_t Push(glm::vec3 position, glm::vec2 uv, glm::u8vec4 colour);

    DrawList* list;
    std::vector<DrawBatch>* batches;
    glm::mat4 matrix{1.0f};
    float alpha = 1.0f;
    std::optional<Rect> clip;
    bool axisAligned = true;
    bool pixelSnap = false;
};

[[nodiscard]] glm::u8vec4 ToBytes(glm::vec4 colour);

}  // namespace Engine
