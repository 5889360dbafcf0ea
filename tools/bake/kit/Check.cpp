/*
 * Walks a model's node tree and throws a `BakeError` at the first fault, so one run reports one
 * problem. Each node's name is checked before its meshes, and its meshes before its children; the
 * triangle budget comes last, once the whole tree has passed. The search for required nodes is a
 * separate call that relies on none of this.
 */
#include "kit/Check.h"

#include <cctype>
#include <cmath>
#include <functional>
#include <set>

#include <glm/geometric.hpp>

#include "kit/BakeError.h"

namespace Bake {

namespace {

// Digits pass after the first letter, so "Door2" is accepted, while "door" and "Front_Door" are
// not. The casts matter because the character tests are undefined for negative values.
bool UpperCamelCase(const std::string& name) {
    if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The order counts: indices are proved in range before the winding loop reads vertices through
// them, and non-finite values are caught before the length test, whose comparison is false for a
// NaN and would let it through.
void CheckMesh(const Mesh& mesh, const std::string& file, const std::string& entry) {
    if (mesh.indices.size() % 3 != 0)
        throw BakeError(file, entry, "the index count is not a multiple of three");
    for (uint32_t index : mesh.indices)
        if (index >= mesh.vertices.size())
            throw BakeError(file, entry, fmt::format("index {} is past the {} vertices", index, mesh.vertices.size()));
    if (auto bad = FirstNonFinite(mesh))
        throw BakeError(file, entry, fmt::format("vertex {} has a position or a normal that is not a number", *bad));
    for (const Vertex& v : mesh.vertices)
        if (std::abs(glm::length(v.normal) - 1.0f) > 0.01f)
            throw BakeError(file, entry, "a normal is not of unit length");
    // More than one face in fifty must disagree to fail: of 100 counted, 2 pass and 3 throw. Below
    // 50 faces a single one is enough.
    size_t inwards = 0, counted = 0;
    glm::vec3 first(0.0f);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A face with no area has no direction to compare, so it counts on neither side.
        if (glm::length(face) < 1e-9f)
            continue;
        ++counted;
        // The count is raised only for a face that disagrees, so `first` keeps the middle of the
        // earliest one for the message.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f && inwards++ == 0)
            first = (a.position + b.position + c.position) / 3.0f;
    }
    // A few slivers on tight curves may tip over; a wrongly wound part shows as many.
    if (counted > 0 && inwards * 50 > counted)
        throw BakeError(file, entry,
                        fmt::format("{} of {} triangles are wound against their normals, the first near ({:.2f}, {:.2f}, {:.2f})", inwards,
                                    counted, first.x, first.y, first.z));
}

}  // namespace

std::optional<size_t> FirstNonFinite(const Mesh& mesh) {
    auto finite = [](const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    for (size_t i = 0; i < mesh.vertices.size(); ++i)
        if (!finite(mesh.vertices[i].position) || !finite(mesh.vertices[i].normal))
            return i;
    return std::nullopt;
}

void CheckModel(const Model& model, const std::string& file, size_t triangleBudget) {
    // Shared by the whole walk, so a name may not recur even in distant branches.
    std::set<std::string> names;
    std::function<void(const Node&)> visit = [&](const Node& node) {
        if (!UpperCamelCase(node.name))
            throw BakeError(file, node.name.empty() ? "(unnamed node)" : node.name, "node names are English words in UpperCamelCase");
        if (!names.insert(node.name).second)
            throw BakeError(file, node.name, "two nodes have this name");
        auto checkSet = [&](const MeshSet& set, const std::string& level) {
            for (const auto& [material, mesh] : set) {
                std::string entry = fmt::format("{}{} ({})", node.name, level, material);
                if (!model.materials.contains(material))
                    throw BakeError(file, entry, "uses a material that the model does not define");
                CheckMesh(mesh, file, entry);
            }
        };
        checkSet(node.meshes, "");
        // Levels are numbered from 1 in messages, since the nearest set carries no suffix:
        // `lods[0]` of a node Wheel reads "Wheel level 1".
        for (size_t level = 0; level < node.lods.size(); ++level)
            checkSet(node.lods[level].second, fmt::format(" level {}", level + 1));
        if (node.inside)
            checkSet(*node.inside, " inside");
        for (const auto& child : node.children)
            visit(child);
    };
    visit(model.root);
    size_t triangles = model.TriangleCount();
    // A count equal to the budget still passes.
    if (triangles > triangleBudget)
        throw BakeError(file, model.name,
                        fmt::format("{} triangles at the nearest level, over the budget of {}", triangles, triangleBudget));
}

// Stops at the first missing name; an empty list passes.
void CheckNodes(const Model& model, const std::string& file, const std::vector<std::string>& required) {
    for (const auto& name : required)
        if (!model.root.Find(name))
            throw BakeError(file, name, "the game needs this node and the model has none");
}

}  // namespace Bake
