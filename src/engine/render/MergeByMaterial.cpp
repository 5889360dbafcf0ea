/*
 * Bakes many posed meshes into one vertex and index array. `MergeByMaterial` first collects the
 * renderers that qualify and sorts their sub-meshes by material, then lets `AppendMoved` copy each
 * one's geometry in the root's frame, closing one index range per material. The source renderers
 * are disabled only after the new mesh is complete.
 */
#include "engine/render/MergeByMaterial.h"

#include <map>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

namespace Engine {

void AppendMoved(Mesh& out, const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount, const glm::mat4& pose, glm::vec2 uvOffset) {
    // The inverse transpose keeps normals square to their surface when `pose` scales unevenly,
    // where the plain matrix would tilt them. It needs a pose that can be inverted.
    glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(pose)));
    bool mirrored = glm::determinant(glm::mat3(pose)) < 0.0f;  // a mirror turns the winding round
    // Taken before any vertex is added: the mesh's own index 5 becomes 105 when `out` already
    // holds 100 vertices.
    auto base = static_cast<uint32_t>(out.positions.size());
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        out.positions.push_back(glm::vec3(pose * glm::vec4(mesh.positions[i], 1.0f)));
        glm::vec3 n = i < mesh.normals.size() ? normals * mesh.normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
        float length = glm::length(n);
        out.normals.push_back(length > 1e-8f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f));
        out.colours.push_back(i < mesh.colours.size() ? mesh.colours[i] : glm::vec4(1.0f));
        out.uvs.push_back((i < mesh.uvs.size() ? mesh.uvs[i] : glm::vec2(0.0f)) + uvOffset);
    }
    // `lamps` must be empty or as long as `positions`, or `Check` fails. If 100 vertices without
    // lamps are followed by 20 with them, the first 100 get 0 and the array ends at 120.
    if (!mesh.lamps.empty() || !out.lamps.empty()) {
        out.lamps.resize(base, 0.0f);
        for (size_t i = 0; i < mesh.positions.size(); ++i) {
            out.lamps.push_back(i < mesh.lamps.size() ? mesh.lamps[i] : 0.0f);
        }
    }
    for (uint32_t k = 0; k + 2 < indexCount; k += 3) {
        uint32_t a = mesh.indices[firstIndex + k];
        uint32_t b = mesh.indices[firstIndex + k + 1];
        uint32_t c = mesh.indices[firstIndex + k + 2];
        if (mirrored) {
            std::swap(b, c);
        }
        out.indices.insert(out.indices.end(), {base + a, base + b, base + c});
    }
}

namespace {

struct Part {
    const Mesh* mesh;
    size_t subMesh;
    glm::mat4 toRoot;
};

}  // namespace

int MergeByMaterial(Object& root) {
    std::map<std::shared_ptr<Material>, std::vector<Part>> byMaterial;
    std::vector<Ref<MeshRenderer>> merged;
    glm::mat4 toRoot = root.GetTransform().WorldToLocal();
    for (const auto& renderer : root.GetComponentsInChildren<MeshRenderer>()) {
        if (!renderer->Enabled() || !renderer->mesh || renderer->values || !renderer->slotValues.empty() || renderer->lodGroup ||
            renderer->shadowsOnly || !renderer->mesh->Check()) {
            continue;
        }
        glm::mat4 pose = toRoot * renderer->GetTransform().LocalToWorld();
        for (size_t sub = 0; sub < renderer->mesh->SubMeshCount(); ++sub) {
            if (auto material = renderer->MaterialAt(sub)) {
                byMaterial[material].push_back({renderer->mesh.get(), sub, pose});
            }
        }
        merged.push_back(renderer);
    }
    // Comes before any renderer is disabled, so this return leaves the scene as it was.
    if (merged.size() < 2) {
        return 0;  // nothing to gain
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->name = root.Name() + " merged";
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = false;
    for (const auto& renderer : merged) {
        castShadows = castShadows || renderer->castShadows;
    }
    // Sub-meshes and `materials` grow in the same pass, which keeps slot n matched to range n. The
    // map orders by pointer, so the slot order may differ between runs.
    for (const auto& [material, parts] : byMaterial) {
        auto first = static_cast<uint32_t>(mesh->indices.size());
        for (const auto& part : parts) {
            const Mesh::SubMesh sub = part.mesh->SubMeshAt(part.subMesh);
            AppendMoved(*mesh, *part.mesh, sub.firstIndex, sub.indexCount, part.toRoot);
        }
        mesh->AddSubMesh(first, static_cast<uint32_t>(mesh->indices.size()) - first);
        materials.push_back(material);
    }
    mesh->MarkChanged();
    for (const auto& renderer : merged) {
        renderer->SetEnabled(false);
    }
    auto& combined = root.AddChild("Merged").AddComponent<MeshRenderer>();
    combined.mesh = std::move(mesh);
    combined.materials = std::move(materials);
    combined.castShadows = castShadows;
    return static_cast<int>(merged.size());
}

}  // namespace Engine
