/*
 * Assembles and tidies indexed triangle lists, keeping each triangle's winding in step with the
 * normals of its corners. Parts are placed by copying their vertices through a transform and
 * shifting the copied indices past the vertices already there. Welding then removes duplicate
 * corners through a table that leads from each old vertex to the one kept for it. The functions at
 * the end carry appending and counting over to a whole set, one material at a time.
 */
#include "kit/Mesh.h"

#include <array>
#include <cmath>
#include <map>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace Bake {

void Mesh::Append(const Mesh& other, const glm::mat4& transform) {
    blocks.clear();
    auto base = static_cast<uint32_t>(vertices.size());
    // Under uneven scaling a normal moved like a position would lean off its surface: with x
    // doubled, a normal along (1, 1, 0) has to become (0.5, 1, 0) before it is brought back to
    // unit length. This needs a transform whose 3 x 3 part can be inverted.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        glm::vec3 n = normalMatrix * v.normal;
        float length = glm::length(n);
        // A normal that shrinks to almost nothing becomes straight up instead of being divided by
        // nearly zero.
        v.normal = length > 1e-8f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
        vertices.push_back(v);
    }
    // Takes whole triples only, so one or two leftover indices at the end are dropped.
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base, c = other.indices[i + 2] + base;
        // A mirroring transform turns the winding round; keep the front at the front.
        if (mirrored)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
}

void Mesh::Transform(const glm::mat4& transform) {
    // Append reads one mesh while growing another, so the moved copy is built apart and then takes
    // this mesh's place. Going through Append also keeps the winding right under a mirroring
    // transform.
    Mesh moved;
    moved.Append(*this, transform);
    *this = std::move(moved);
}

Mesh& Mesh::Colour(const glm::vec4& colour) {
    for (auto& v : vertices)
        v.colour = colour;
    return *this;
}

Mesh& Mesh::Mask(float mask) {
    for (auto& v : vertices)
        v.mask = mask;
    return *this;
}

Mesh& Mesh::Lamp(LampKind kind) {
    for (auto& v : vertices)
        v.lamp = static_cast<float>(kind);
    return *this;
}

void Mesh::Flip() {
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        std::swap(indices[i + 1], indices[i + 2]);
    for (auto& v : vertices)
        v.normal = -v.normal;
}

void Mesh::ComputeNormals() {
    std::vector<glm::vec3> sums(vertices.size(), glm::vec3(0.0f));
    // Only corners that share an index are smoothed together; separate vertices at the same place
    // keep a crease between them.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3& a = vertices[indices[i]].position;
        const glm::vec3& b = vertices[indices[i + 1]].position;
        const glm::vec3& c = vertices[indices[i + 2]].position;
        glm::vec3 n = glm::cross(b - a, c - a);  // area-weighted
        for (int k = 0; k < 3; ++k)
            sums[indices[i + k]] += n;
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        float length = glm::length(sums[i]);
        // A vertex that no triangle uses, or whose triangles cancel out, keeps the normal it had.
        if (length > 1e-12f)
            vertices[i].normal = sums[i] / length;
    }
}

void Mesh::Weld() {
    blocks.clear();
    // Attributes are compared as whole steps: with a step of 1e-3, 0.7071 and 0.7073 both become
    // 707 and agree. Two values on either side of a rounding boundary stay apart however close
    // they are.
    auto quantise = [](float value, float step) { return static_cast<int64_t>(std::llround(value / step)); };
    std::map<std::array<int64_t, 14>, uint32_t> seen;
    std::vector<Vertex> kept;
    std::vector<uint32_t> remap(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& v = vertices[i];
        // The baked occlusion is not part of the key, so of the vertices merged here the first
        // one's value stays.
        std::array<int64_t, 14> key = {quantise(v.position.x, 1e-5f), quantise(v.position.y, 1e-5f), quantise(v.position.z, 1e-5f),
                                       quantise(v.normal.x, 1e-3f),   quantise(v.normal.y, 1e-3f),   quantise(v.normal.z, 1e-3f),
                                       quantise(v.colour.r, 1e-3f),   quantise(v.colour.g, 1e-3f),   quantise(v.colour.b, 1e-3f),
                                       quantise(v.colour.a, 1e-3f),   quantise(v.uv.x, 1e-4f),       quantise(v.uv.y, 1e-4f),
                                       quantise(v.mask, 1e-3f),       quantise(v.lamp, 1.0f)};
        // The number offered is the place the vertex would take in `kept`; when the key is known
        // already, the earlier vertex's number comes back instead.
        auto [place, inserted] = seen.try_emplace(key, static_cast<uint32_t>(kept.size()));
        if (inserted)
            kept.push_back(v);
        remap[i] = place->second;
    }
    std::vector<uint32_t> welded;
    welded.reserve(indices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = remap[indices[i]], b = remap[indices[i + 1]], c = remap[indices[i + 2]];
        if (a == b || b == c || a == c)
            continue;  // collapsed to a line
        welded.insert(welded.end(), {a, b, c});
    }
    vertices = std::move(kept);
    indices = std::move(welded);
}

uint32_t Mesh::AddVertex(const Vertex& vertex) {
    vertices.push_back(vertex);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

void Mesh::AddQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec4& colour) {
    // Crossing the diagonals still gives a direction when two neighbouring corners coincide. For
    // the unit square from (0, 0, 0) to (1, 1, 0) it is (1, 1, 0) x (-1, 1, 0) = (0, 0, 2), so the
    // front faces +z.
    glm::vec3 n = glm::cross(c - a, d - b);
    float length = glm::length(n);
    n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    auto base = static_cast<uint32_t>(vertices.size());
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const glm::vec3* corners[4] = {&a, &b, &c, &d};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.position = *corners[i];
        v.normal = n;
        v.colour = colour;
        v.uv = uvs[i];
        vertices.push_back(v);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Append(MeshSet& into, const MeshSet& other, const glm::mat4& transform) {
    for (const auto& [material, mesh] : other)
        into[material].Append(mesh, transform);
}

size_t TriangleCount(const MeshSet& set) {
    size_t count = 0;
    for (const auto& [material, mesh] : set)
        count += mesh.TriangleCount();
    return count;
}

}  // namespace Bake
