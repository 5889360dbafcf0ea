/*
 * Turns quads and polygons in local units into vertices and indices of a DrawList, grouped into
 * batches by texture. Begin sets the transform, fade and clip that Quad and Polygon use until the
 * next Begin. Quad handles upright elements itself, cutting them at the clip, and passes turned
 * ones to Polygon. Both call UseTexture before adding indices, because the indices are counted on
 * the last batch.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Leaves screenSize as it is.
void DrawList::Clear() {
    vertices.clear();
    indices.clear();
    screenBatches.clear();
    worldBatches.clear();
}

glm::u8vec4 ToBytes(glm::vec4 colour) {
    // Adding 0.5 rounds where the cast would truncate: 0.5 gives 128.0 and so 128, while 1 gives
    // 255.5 and still 255.
    glm::vec4 c = glm::clamp(colour, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)};
}

void MeshBuilder::Begin(const glm::mat4& localToWorld, float groupAlpha, const std::optional<Rect>& clipRect, bool snapToPixels) {
    matrix = localToWorld;
    alpha = groupAlpha;
    clip = clipRect;
    pixelSnap = snapToPixels;
    // Only an unrotated element can be clipped exactly; a turned one inside a clip is drawn whole or not at all.
    axisAligned = std::abs(matrix[0][1]) < 1e-5f && std::abs(matrix[1][0]) < 1e-5f && std::abs(matrix[0][2]) < 1e-5f &&
                  std::abs(matrix[1][2]) < 1e-5f && matrix[0][0] > 0.0f && matrix[1][1] > 0.0f;
}

void MeshBuilder::UseTexture(const std::shared_ptr<Bitmap>& texture) {
    // Screen and world batches share one index list: a batch goes on only while nothing of the other list has been
    // put after it, so a world canvas sorted above a screen canvas starts a batch of its own.
    const bool contiguous =
        !batches->empty() && batches->back().firstIndex + batches->back().indexCount == static_cast<uint32_t>(list->indices.size());
    // The new batch starts empty at the end of the index list; the caller raises its indexCount.
    if (batches->empty() || batches->back().texture != texture || !contiguous) {
        batches->push_back({texture, static_cast<uint32_t>(list->indices.size()), 0});
    }
}

uint32_t MeshBuilder::Push(glm::vec3 position, glm::vec2 uv, glm::u8vec4 colour) {
    list->vertices.push_back({position, uv, colour});
    return static_cast<uint32_t>(list->vertices.size() - 1);
}

void MeshBuilder::Quad(const Rect& local, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 colour, const std::shared_ptr<Bitmap>& texture,
                       bool snap) {
    // Leaves before UseTexture, so an invisible quad neither adds an empty batch nor splits a run.
    if (colour.a * alpha <= 0.0f || local.Width() <= 0.0f || local.Height() <= 0.0f || !texture) {
        return;
    }
    if (axisAligned) {
        glm::u8vec4 bytes = ToBytes({colour.r, colour.g, colour.b, colour.a * alpha});
        glm::vec2 a = glm::vec2(matrix * glm::vec4(local.min, 0.0f, 1.0f));
        glm::vec2 b = glm::vec2(matrix * glm::vec4(local.max, 0.0f, 1.0f));
        if (snap && pixelSnap) {
            // Rounding the size apart from the corner keeps a glyph equally wide wherever it
            // lands: 10.4 to 15.8 becomes 10 to 15, where rounding both ends would give 16.
            glm::vec2 size = b - a;
            a = glm::round(a);
            b = a + glm::round(size);
        }
        Rect world{a, b};
        glm::vec2 uvA = uvMin;
        glm::vec2 uvB = uvMax;
        if (clip) {
            if (!world.Overlaps(*clip)) {
                return;
            }
            Rect cut = world.Intersect(*clip);
            glm::vec2 span = world.Size();
            // Fractions of the quad that remain after the cut, applied to the uvs so the picture
            // is cropped, not squeezed: a quad from 0 to 100 clipped at 25 starts a quarter into
            // its uv range.
            glm::vec2 t0 = (cut.min - world.min) / span;
            glm::vec2 t1 = (cut.max - world.min) / span;
            uvA = uvMin + (uvMax - uvMin) * t0;
            uvB = uvMin + (uvMax - uvMin) * t1;
            world = cut;
        }
        // Upright elements have no z slope, so the origin's depth serves all four corners.
        float z = (matrix * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)).z;
        UseTexture(texture);
        uint32_t i0 = Push({world.min.x, world.min.y, z}, uvA, bytes);
        uint32_t i1 = Push({world.min.x, world.max.y, z}, {uvA.x, uvB.y}, bytes);
        uint32_t i2 = Push({world.max.x, world.max.y, z}, uvB, bytes);
        uint32_t i3 = Push({world.max.x, world.min.y, z}, {uvB.x, uvA.y}, bytes);
        list->indices.insert(list->indices.end(), {i0, i1, i2, i0, i2, i3});
        batches->back().indexCount += 6;
        return;
    }
    Polygon({local.min, {local.min.x, local.max.y}, local.max, {local.max.x, local.min.y}},
            {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}}, colour, texture);
}

void MeshBuilder::Polygon(const std::vector<glm::vec2>& corners, const std::vector<glm::vec2>& uvs, glm::vec4 colour,
                          const std::shared_ptr<Bitmap>& texture) {
    colour.a *= alpha;
    if (corners.size() < 3 || uvs.size() != corners.size() || colour.a <= 0.0f || !texture) {
        return;
    }
    std::vector<glm::vec3> world;
    world.reserve(corners.size());
    // Inside out, so the first corner sets both ends.
    Rect bounds{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (auto c : corners) {
        glm::vec3 p = glm::vec3(matrix * glm::vec4(c, 0.0f, 1.0f));
        world.push_back(p);
        bounds.min = glm::min(bounds.min, glm::vec2(p));
        bounds.max = glm::max(bounds.max, glm::vec2(p));
    }
    if (clip && !bounds.Overlaps(*clip)) {
        return;
    }
    glm::u8vec4 bytes = ToBytes(colour);
    UseTexture(texture);
    uint32_t first = static_cast<uint32_t>(list->vertices.size());
    for (size_t i = 0; i < world.size(); ++i) {
        Push(world[i], uvs[i], bytes);
    }
    // A fan round the first corner: five corners give three triangles and nine indices.
    for (uint32_t i = 1; i + 1 < world.size(); ++i) {
        list->indices.insert(list->indices.end(), {first, first + i, first + i + 1});
        batches->back().indexCount += 3;
    }
}

}  // namespace Engine
