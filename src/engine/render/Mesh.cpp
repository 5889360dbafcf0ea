/*
 * Keeps a mesh's arrays, ranges and derived data in step, and builds simple shapes. Code fills the
 * public arrays and then calls `MarkChanged`, which renews the bounds and raises the version; the
 * shape builders and `RecalculateNormals` end with that call themselves. `SetBlocks` reads
 * positions and indices, so it has to run while they are still held, before `LetDataGo` frees
 * them.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/render/GpuInternal.h"

namespace Engine {

Mesh::Mesh() = default;
// Defined here rather than in the header, where `GpuMesh` is only declared: destroying the
// `unique_ptr` to it needs the full type.
Mesh::~Mesh() = default;

Mesh::SubMesh Mesh::SubMeshAt(size_t index) const {
    // A mesh without sub-meshes counts as one range, whatever `index` is. Otherwise an index past
    // the end throws `std::out_of_range`.
    if (subMeshes.empty()) {
        return {0, static_cast<uint32_t>(IndexCount())};
    }
    return subMeshes.at(index);
}

void Mesh::LetDataGo() {
    // A second call would otherwise overwrite the kept counts with 0, as the arrays are empty by
    // then.
    if (dataLetGo) {
        return;
    }
    keptVertices = positions.size();
    keptIndices = indices.size();
    dataLetGo = true;
    // Swapping with an empty temporary gives the memory back; `clear` would keep the capacity.
    std::vector<glm::vec3>().swap(positions);
    std::vector<glm::vec3>().swap(normals);
    std::vector<glm::vec4>().swap(colours);
    std::vector<glm::vec2>().swap(uvs);
    std::vector<float>().swap(lamps);
    std::vector<uint32_t>().swap(indices);
}

bool Mesh::SetBlocks(std::span<const uint32_t> indexCounts) {
    if (subMeshes.empty() || subMeshes.back().blockCount > 0) {
        return false;
    }
    SubMesh& sub = subMeshes.back();
    // All counts are checked before anything is written, and the 64-bit sum cannot wrap round to a
    // false match.
    uint64_t total = 0;
    for (uint32_t count : indexCounts) {
        if (count == 0 || count % 3 != 0) {
            return false;
        }
        total += count;
    }
    if (total != sub.indexCount) {
        return false;
    }
    sub.firstBlock = static_cast<uint32_t>(blocks.size());
    sub.blockCount = static_cast<uint32_t>(indexCounts.size());
    // Blocks lie end to end from the sub-mesh's start: with `firstIndex` 30 and counts 6 and 12,
    // they begin at 30 and 36.
    uint32_t first = sub.firstIndex;
    for (uint32_t count : indexCounts) {
        Block block{first, count, {}};
        for (uint32_t i = first; i < first + count; ++i) {
            if (indices[i] < positions.size()) {
                block.bounds.Encapsulate(positions[indices[i]]);
            }
        }
        blocks.push_back(block);
        first += count;
    }
    return true;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i];
        uint32_t b = indices[i + 1];
        uint32_t c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) {
            continue;
        }
        // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out of the front.
        glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        // The cross product is left unnormalised, its length being twice the triangle's area, so
        // large triangles weigh more in a shared vertex's normal. Vertices duplicated at an edge
        // are not joined, and the edge stays hard.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float length = glm::length(n);
        // A vertex that no triangle uses, or whose triangles cancel out, points up instead of
        // dividing by zero.
        n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    MarkChanged();
}

void Mesh::RecalculateBounds() {
    bounds = Bounds{};
    for (const auto& p : positions) {
        bounds.Encapsulate(p);
    }
}

void Mesh::MarkChanged() {
    // After `LetDataGo`, refill the arrays before calling this: the counts and bounds are taken
    // from them again.
    dataLetGo = false;  // edited: the arrays hold the mesh again
    RecalculateBounds();
    ++version;
}

bool Mesh::Check() const {
    size_t n = positions.size();
    // An empty array passes, as it means the attribute is missing; a partly filled one does not.
    auto sizeOk = [n](size_t count) { return count == 0 || count == n; };
    if (!sizeOk(normals.size()) || !sizeOk(colours.size()) || !sizeOk(uvs.size()) || !sizeOk(lamps.size())) {
        Log::Error("Mesh {}: its normals, colours, uvs or lamps do not match its {} positions", name, n);
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error("Mesh {}: {} indices are not whole triangles", name, indices.size());
        return false;
    }
    for (uint32_t index : indices) {
        if (index >= n) {
            Log::Error("Mesh {}: index {} is past its {} vertices", name, index, n);
            return false;
        }
    }
    for (const auto& sub : subMeshes) {
        // Widened before adding, since a 32-bit sum of a large start and count could wrap to a
        // small number and pass.
        if (static_cast<size_t>(sub.firstIndex) + sub.indexCount > indices.size()) {
            Log::Error("Mesh {}: a sub-mesh runs past its {} indices", name, indices.size());
            return false;
        }
    }
    return true;
}

namespace {

/// A quad facing `n` round `centre`, clockwise seen from the front.
void AddFace(Mesh& mesh, const glm::vec3& centre, const glm::vec3& n, const glm::vec3& u, const glm::vec3& v, const glm::vec4& colour,
             float uvScale) {
    auto base = static_cast<uint32_t>(mesh.positions.size());
    // `u` and `v` are half edges, and `cross(v, u)` must point along `n` for the winding to match
    // the normal.
    const glm::vec3 corners[4] = {centre - u - v, centre - u + v, centre + u + v, centre + u - v};
    const glm::vec2 uv[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        mesh.positions.push_back(corners[i]);
        mesh.normals.push_back(n);
        mesh.colours.push_back(colour);
        // Scaled by the full edge lengths, so a texture keeps its size on any face: 3 m by 2 m at
        // scale 1 spans uvs of 3 by 2.
        mesh.uvs.push_back(uv[i] * uvScale * glm::vec2(glm::length(u) * 2.0f, glm::length(v) * 2.0f));
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const glm::vec3& size, const glm::vec4& colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Box";
    glm::vec3 h = size * 0.5f;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            glm::vec3 n = axes[axis] * sign;
            glm::vec3 u = axes[(axis + 1) % 3];
            glm::vec3 v = glm::cross(u, n);  // so that cross(v, u) is n: clockwise from the front
            // `n * h` multiplies by component. For size (2, 4, 6) the +x face has its centre at
            // (1, 0, 0), with half edges (0, 2, 0) and (0, 0, -3). Each face has four vertices of
            // its own, 24 in all, which keeps the edges sharp.
            AddFace(*mesh, n * h, n, u * h, v * h, colour, 1.0f);
        }
    }
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(float size, const glm::vec4& colour, float uvScale) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Plane";
    float h = size * 0.5f;
    AddFace(*mesh, glm::vec3(0.0f), {0, 1, 0}, {h, 0, 0}, {0, 0, h}, colour, uvScale);
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, const glm::vec4& colour) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "Sphere";
    // Fewer than 4 segments would leave a single ring step, from pole to pole, with no volume.
    segments = std::max(segments, 4);
    int rings = segments / 2;
    for (int r = 0; r <= rings; ++r) {
        float phi = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        // Runs one past the last segment: the seam's vertices are doubled, so that u can be 1 on
        // one side and 0 on the other. With 24 segments a row has 25 vertices, the stride that
        // `at` uses.
        for (int s = 0; s <= segments; ++s) {
            float theta = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            mesh->positions.push_back(n * radius);
            mesh->normals.push_back(n);
            mesh->colours.push_back(colour);
            mesh->uvs.emplace_back(static_cast<float>(s) / segments, static_cast<float>(r) / rings);
        }
    }
    auto at = [segments](int r, int s) { return static_cast<uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s), d = at(r + 1, s + 1);
            for (auto [x, y, z] : {std::array<uint32_t, 3>{a, b, c}, std::array<uint32_t, 3>{b, d, c}}) {
                glm::vec3 n = glm::cross(mesh->positions[y] - mesh->positions[x], mesh->positions[z] - mesh->positions[x]);
                // The sphere is centred on the origin, so the sum of the corners points outwards;
                // a normal against it means the triangle is wound the wrong way. At the poles one
                // triangle of each pair has next to no area and is still added.
                glm::vec3 out = mesh->positions[x] + mesh->positions[y] + mesh->positions[z];
                if (glm::dot(n, out) < 0.0f) {
                    std::swap(y, z);
                }
                mesh->indices.insert(mesh->indices.end(), {x, y, z});
            }
        }
    }
    mesh->MarkChanged();
    return mesh;
}

}  // namespace Engine
