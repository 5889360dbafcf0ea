#include "kit/Lod.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include <meshoptimizer.h>
#include <glm/common.hpp>

namespace Bake {

namespace {

/// The places the simplifier measures its error at: each vertex moved out along its normal by `shade` times one and a
/// half less how light it is (its colour times its baked occlusion), the same for every vertex at one place (their
/// mean), so that hard edges stay closed.
std::vector<glm::vec3> ShadedPlaces(const Mesh& mesh, float shade) {
    struct Less {
        bool operator()(const glm::vec3& a, const glm::vec3& b) const { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); }
    };
    std::map<glm::vec3, std::pair<glm::vec3, int>, Less> offsets;
    for (const auto& v : mesh.vertices) {
        auto& [sum, count] = offsets[v.position];
        const float light = v.occlusion * (v.colour.r + v.colour.g + v.colour.b) / 3.0f;
        sum += v.normal * ((1.5f - light) * shade);
        ++count;
    }
    std::vector<glm::vec3> places;
    places.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) {
        const auto& [sum, count] = offsets.at(v.position);
        places.push_back(v.position + sum / static_cast<float>(count));
    }
    return places;
}

}  // namespace

MeshSet Simplify(const MeshSet& set, float ratio, float error, float shade, bool keepEdges) {
    MeshSet result;
    for (const auto& [material, source] : set) {
        Mesh mesh = source;
        mesh.Weld();
        std::vector<uint32_t> indices(mesh.indices.size());
        auto target = static_cast<size_t>(static_cast<float>(mesh.indices.size()) * ratio) / 3 * 3;
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const auto& v : mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        float extent = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 1e-3f});
        float reached = 0.0f;
        const std::vector<glm::vec3> places = shade > 0.0f ? ShadedPlaces(mesh, shade) : std::vector<glm::vec3>{};
        const float* positions = shade > 0.0f ? &places[0].x : &mesh.vertices[0].position.x;
        const size_t stride = shade > 0.0f ? sizeof(glm::vec3) : sizeof(Vertex);
        size_t count = meshopt_simplify(indices.data(), mesh.indices.data(), mesh.indices.size(), positions, mesh.vertices.size(), stride,
                                        target, error / extent, keepEdges ? unsigned{meshopt_SimplifyLockBorder} : 0u, &reached);
        indices.resize(count);
        if (count == 0)
            continue;
        // Drop the vertices that no triangle uses any more.
        std::vector<uint32_t> remap(mesh.vertices.size(), UINT32_MAX);
        Mesh& out = result[material];
        for (uint32_t& index : indices) {
            if (remap[index] == UINT32_MAX) {
                remap[index] = static_cast<uint32_t>(out.vertices.size());
                out.vertices.push_back(mesh.vertices[index]);
            }
            out.indices.push_back(remap[index]);
        }
    }
    return result;
}

}  // namespace Bake
