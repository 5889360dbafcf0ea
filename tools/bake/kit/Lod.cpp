#include "kit/Lod.h"

#include <algorithm>

#include <meshoptimizer.h>
#include <glm/common.hpp>

namespace Bake {

MeshSet Simplify(const MeshSet& set, float ratio, float error) {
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
        size_t count = meshopt_simplify(indices.data(), mesh.indices.data(), mesh.indices.size(), &mesh.vertices[0].position.x,
                                        mesh.vertices.size(), sizeof(Vertex), target, error / extent, 0, &reached);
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
