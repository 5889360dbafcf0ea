#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Bake {

/// One corner of a triangle. The bake works in glTF's axes: y up, +z the model's front, +x its left.
struct Vertex {
    glm::vec3 position{0.0f};  ///< m
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 colour{1.0f};  ///< linear RGBA; the baked occlusion multiplies RGB
    glm::vec2 uv{0.0f};
    float mask = 1.0f;       ///< paint: 1 primary colour, 0 secondary colour
    float lamp = 0.0f;       ///< lamps: which lamp this is (see LampKind)
    float occlusion = 1.0f;  ///< 1 open sky, 0 fully enclosed; filled by the occlusion bake
};

/// Which lamp a vertex of the lamp material belongs to, so that one mesh can carry every lamp of a vehicle.
enum class LampKind : int {
    None = 0,
    Position = 1,  ///< lit while the engine runs
    LowBeam = 2,
    HighBeam = 3,
    IndicatorLeft = 4,
    IndicatorRight = 5,
    Brake = 6,
    Reverse = 7,
    Interior = 8,
};

/// Indexed triangles, counter-clockwise seen from the front.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    /// Index counts of the runs of triangles that lie together, in the order of `indices`, which the game culls
    /// apart (a city cell's squares); empty for a mesh drawn whole. Set last: appending or welding keeps no blocks.
    std::vector<uint32_t> blocks;

    [[nodiscard]] size_t TriangleCount() const { return indices.size() / 3; }
    [[nodiscard]] bool Empty() const { return indices.empty(); }

    /// Adds `other` moved by `transform` (normals follow its inverse transpose).
    void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));
    void Transform(const glm::mat4& transform);
    /// Sets the colour of every vertex; `mask` and `lamp` likewise.
    Mesh& Colour(const glm::vec4& colour);
    Mesh& Mask(float mask);
    Mesh& Lamp(LampKind kind);
    /// Flips the winding and the normals.
    void Flip();
    /// Recomputes normals from the triangles (smooth over shared vertices).
    void ComputeNormals();
    /// Joins vertices that agree in every attribute, so that neighbouring cells share corners. The simplifier and
    /// the occlusion bake both want this.
    void Weld();

    uint32_t AddVertex(const Vertex& vertex);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    /// a, b, c, d counter-clockwise seen from the front; a flat normal.
    void AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec4& colour);
};

/// Meshes of one node, one for each material: everything of a material becomes one draw.
using MeshSet = std::map<std::string, Mesh>;

void Append(MeshSet& into, const MeshSet& other, const glm::mat4& transform = glm::mat4(1.0f));
[[nodiscard]] size_t TriangleCount(const MeshSet& set);

}  // namespace Bake
