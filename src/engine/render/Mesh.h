#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Bounds.h"

namespace Engine {

struct GpuMesh;

/// Triangles in engine coordinates (left-handed, front faces clockwise), with one index range for each material
/// slot. Meshes are shared between renderers with `std::shared_ptr`; the data reaches the GPU when first drawn, and
/// again after `MarkChanged`. A mesh marked `gpuOnly` (the city's large drawn meshes, which nothing reads back) lets
/// its vertices and indices go once uploaded, keeping their counts, its ranges, blocks and bounds.
class Mesh {
public:
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        uint32_t firstBlock = 0;  ///< into `blocks`
        uint32_t blockCount = 0;  ///< none: the range is drawn whole
    };

    /// A run of a sub-mesh's triangles that lie close together, with their bounds: a camera that sees a corner of a
    /// large mesh (a city cell) draws only the blocks in its view.
    struct Block {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        Bounds bounds;  ///< local
    };

    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    std::string name;
    std::vector<glm::vec3> positions;  ///< m
    std::vector<glm::vec3> normals;    ///< unit; computed by `RecalculateNormals` when missing
    std::vector<glm::vec4> colours;    ///< linear RGBA, multiplied into the material's colour; white when missing
    std::vector<glm::vec2> uvs;        ///< (0, 0) is the top-left of a texture
    /// The lamp group of each vertex (0 for none), which a material's `lampSwitches` turn on; empty for most meshes.
    std::vector<float> lamps;
    std::vector<uint32_t> indices;   ///< three for each triangle, clockwise seen from the front
    std::vector<SubMesh> subMeshes;  ///< none means one range over all indices
    std::vector<Block> blocks;       ///< of all sub-meshes, each one's in the order of its indices

    /// Adds a triangle range for the next material slot over `count` indices starting at `first`.
    void AddSubMesh(uint32_t first, uint32_t count) { subMeshes.push_back({first, count}); }
    [[nodiscard]] size_t SubMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    [[nodiscard]] SubMesh SubMeshAt(size_t index) const;
    [[nodiscard]] size_t TriangleCount() const { return IndexCount() / 3; }
    /// The counts of the arrays, also once they were let go.
    [[nodiscard]] size_t VertexCount() const { return dataLetGo ? keptVertices : positions.size(); }
    [[nodiscard]] size_t IndexCount() const { return dataLetGo ? keptIndices : indices.size(); }
    /// Cuts the last sub-mesh into blocks of `indexCounts` indices each, in order, and finds their bounds from the
    /// positions. False, with nothing changed, unless the counts are whole triangles that add up to the sub-mesh.
    [[nodiscard]] bool SetBlocks(std::span<const uint32_t> indexCounts);
    [[nodiscard]] std::span<const Block> BlocksOf(const SubMesh& sub) const {
        return std::span<const Block>(blocks).subspan(sub.firstBlock, sub.blockCount);
    }

    /// Smooth normals from the triangles.
    void RecalculateNormals();
    void RecalculateBounds();
    [[nodiscard]] const Bounds& LocalBounds() const { return bounds; }
    /// Call after editing the arrays, so that the bounds and the GPU copy follow.
    void MarkChanged();
    [[nodiscard]] uint32_t Version() const { return version; }

    /// Checks that the arrays agree and the indices are in range; logs what is wrong, naming the mesh.
    [[nodiscard]] bool Check() const;

    /// A box centred on the origin, `size` m, with flat faces.
    [[nodiscard]] static std::shared_ptr<Mesh> Box(const glm::vec3& size, const glm::vec4& colour = glm::vec4(1.0f));
    /// A flat square facing +y, `size` m across, with uvs repeating once a metre times `uvScale`.
    [[nodiscard]] static std::shared_ptr<Mesh> Plane(float size, const glm::vec4& colour = glm::vec4(1.0f), float uvScale = 1.0f);
    /// A smooth sphere of `radius` m.
    [[nodiscard]] static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, const glm::vec4& colour = glm::vec4(1.0f));

    /// Frees the vertices and indices, for the renderer once they are on the GPU.
    void LetDataGo();
    [[nodiscard]] bool DataLetGo() const { return dataLetGo; }

    /// May let its data go once uploaded: set on meshes that are only drawn, never read back or merged.
    bool gpuOnly = false;
    /// The renderer's copy; null until first drawn.
    std::unique_ptr<GpuMesh> gpu;

private:
    bool dataLetGo = false;
    size_t keptVertices = 0;
    size_t keptIndices = 0;
    Bounds bounds;
    uint32_t version = 1;
};

}  // namespace Engine
