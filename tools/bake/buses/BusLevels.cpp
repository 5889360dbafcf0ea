// How the bus maker cuts its distance levels: what nobody aboard sees, the slices, and the chase and plain forms.

#include "buses/BusMaker.h"

#include <limits>

#include <tbb/parallel_for.h>

#include "kit/Lod.h"
#include "kit/Occlusion.h"

namespace Bake::Buses {

namespace {

/// Whether `coarse` stands in front of some pane of `glass` where `fine` does not: a look in through the middle of
/// each triangle of glass, and near each of its corners, from either side.
bool CoversGlass(const Mesh& glass, const Mesh& fine, const Mesh& coarse) {
    RayScene before, after;
    before.Add(fine);
    after.Add(coarse);
    before.Build();
    after.Build();
    constexpr float kOff = 0.3f, kReach = kOff - 0.005f;  ///< m
    for (size_t i = 0; i + 2 < glass.indices.size(); i += 3) {
        const glm::vec3 a = glass.vertices[glass.indices[i]].position, b = glass.vertices[glass.indices[i + 1]].position,
                        c = glass.vertices[glass.indices[i + 2]].position;
        const glm::vec3 across = glm::cross(b - a, c - a);
        if (glm::length(across) < 1e-6f)
            continue;
        const glm::vec3 n = glm::normalize(across), middle = (a + b + c) / 3.0f;
        for (const glm::vec3& at : {middle, glm::mix(middle, a, 0.85f), glm::mix(middle, b, 0.85f), glm::mix(middle, c, 0.85f)})
            for (float side : {1.0f, -1.0f}) {
                const glm::vec3 from = at + n * (side * kOff), to = -n * side;
                if (after.Nearest(from, to, kReach) < kReach && before.Nearest(from, to, kReach) >= kReach)
                    return true;
            }
    }
    return false;
}

}  // namespace

MeshSet ChaseForm(const MeshSet& meshes, const std::map<std::string, Material>& materials) {
    MeshSet chase;
    const auto glass = meshes.find("Glass");
    for (const auto& [material, mesh] : meshes) {
        if (materials.at(material).blend || mesh.TriangleCount() < 24) {
            chase[material] = mesh;
            continue;
        }
        // Round a window's opening the trim may fold across the edge of the pane, which from the chase camera
        // stands as a dark sliver in the glass: then the shade's steps, which let a dark seal move further, count
        // for nothing and the open edges keep still; and where that still covers the glass, the part stays whole.
        const Mesh& whole = mesh;
        auto covers = [&](const MeshSet& coarse) {
            return !coarse.empty() && glass != meshes.end() && CoversGlass(glass->second, whole, coarse.begin()->second);
        };
        MeshSet simplified = Simplify(MeshSet{{material, mesh}}, 0.05f, kChaseError, kChaseShade);
        if (covers(simplified))
            simplified = Simplify(MeshSet{{material, mesh}}, 0.05f, kChaseError, 0.0f, true);
        if (simplified.empty() || covers(simplified))
            chase[material] = mesh;
        else
            chase[material] = std::move(simplified.begin()->second);
    }
    return chase;
}

std::vector<glm::vec3> BusMaker::InsideEyes() const {
    std::vector<glm::vec3> eyes;
    if (section.nose) {
        const glm::vec3 eye = DriverEye();
        for (float lift : {-0.2f, 0.0f, 0.3f})
            eyes.push_back(eye + glm::vec3(0.0f, lift, 0.0f));
        eyes.push_back(eye + glm::vec3(-0.3f, 0.1f, 0.0f));
    }
    if (saloonMirror)
        eyes.push_back(*saloonMirror);
    std::vector<float> decks = {d.floorHeight + 1.6f};
    if (d.TwoDecks())
        decks.push_back(std::min(UpperFloor() + 1.5f, d.upperWindowTop));  // over the upper deck's floor
    for (float y : decks)
        for (float z = front - 0.3f; z > rear + 0.2f; z -= 1.0f)
            for (float x : {-0.4f, 0.0f, 0.4f})
                eyes.push_back({x, y, z});
    return eyes;
}

std::vector<glm::vec3> BusMaker::PointsOn(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const float longest = std::max({glm::distance(a, b), glm::distance(b, c), glm::distance(c, a)});
    const int n = std::clamp(static_cast<int>(std::ceil(longest / 0.2f)), 1, 6);
    std::vector<glm::vec3> points = {(a + b + c) / 3.0f};
    for (int i = 0; i <= n; ++i)
        for (int j = 0; i + j <= n; ++j) {
            const float k = static_cast<float>(n - i - j), share = 1.0f / static_cast<float>(n + 1);
            points.push_back(
                ((static_cast<float>(i) + 1.0f / 3.0f) * a + (static_cast<float>(j) + 1.0f / 3.0f) * b + (k + 1.0f / 3.0f) * c) * share);
        }
    return points;
}

bool BusMaker::SeenFrom(std::span<const glm::vec3> eyes, const RayScene& opaque, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                        bool twoSided) {
    const glm::vec3 normal = glm::cross(b - a, c - a);
    const std::vector<glm::vec3> points = PointsOn(a, b, c);
    for (const glm::vec3& eye : eyes) {
        if (!twoSided && glm::dot(normal, eye - a) <= 0.0f)
            continue;  // turned away: the renderer leaves it out
        for (const glm::vec3& p : points) {
            const glm::vec3 sight = p - eye;
            const float length = glm::length(sight);
            if (length < 0.02f || !opaque.Hits(eye, sight / length, length - 0.01f))
                return true;
        }
    }
    return false;
}

Mesh BusMaker::SeenPart(const Mesh& mesh, const glm::mat4& frame,
                        const std::function<bool(const glm::vec3&, const glm::vec3&, const glm::vec3&)>& seen) {
    std::vector<char> kept(mesh.TriangleCount(), 0);
    auto at = [&](size_t index) { return glm::vec3(frame * glm::vec4(mesh.vertices[mesh.indices[index]].position, 1.0f)); };
    tbb::parallel_for(size_t{0}, kept.size(), [&](size_t t) { kept[t] = seen(at(3 * t), at(3 * t + 1), at(3 * t + 2)) ? 1 : 0; });
    Mesh part;
    std::vector<uint32_t> moved(mesh.vertices.size(), UINT32_MAX);
    auto keep = [&](uint32_t index) {
        if (moved[index] == UINT32_MAX)
            moved[index] = part.AddVertex(mesh.vertices[index]);
        return moved[index];
    };
    for (size_t t = 0; t < kept.size(); ++t)
        if (kept[t]) {
            const uint32_t i = keep(mesh.indices[3 * t]), j = keep(mesh.indices[3 * t + 1]), k = keep(mesh.indices[3 * t + 2]);
            part.AddTriangle(i, j, k);
        }
    return part;
}

void BusMaker::LeaveOutWhatNobodyAboardSees() {
    const std::vector<glm::vec3> eyes = InsideEyes();
    RayScene opaque;
    auto solid = [&](const std::string& material) {
        const Material& m = bus.materials.at(material);
        return !m.blend && m.alphaCutoff <= 0.0f && material != "Mirror";
    };
    for (const char* name : {"Body", "Cockpit"})
        if (const Node* node = bus.root.Find(section.prefix + name))
            for (const auto& [material, mesh] : node->meshes)
                if (solid(material))
                    opaque.Add(mesh);
    opaque.Build();
    std::function<void(Node&, glm::mat4)> visit = [&](Node& node, glm::mat4 parent) {
        const glm::mat4 frame = parent * Translate(node.translation) * glm::mat4_cast(node.rotation);
        // The flanks' stand-ins draw only into the mirrors; the glass and what stands outside it the driver must see.
        const bool fixed = node.name.find("MirrorFlank") != std::string::npos;
        if (!node.meshes.empty() && !fixed) {
            MeshSet inside;
            size_t kept = 0, all = 0;
            for (const auto& [material, mesh] : node.meshes) {
                const bool twoSided = bus.materials.at(material).doubleSided;
                Mesh part = SeenPart(mesh, frame, [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
                    return SeenFrom(eyes, opaque, a, b, c, twoSided);
                });
                kept += part.TriangleCount();
                all += mesh.TriangleCount();
                if (!part.Empty())
                    inside[material] = std::move(part);
            }
            // The body keeps what shows; a smaller part is drawn whole or not at all, so that it keeps one mesh.
            if (node.name == section.prefix + "Body" ? kept < all : kept == 0)
                node.inside = std::move(inside);
            if (node.name == section.prefix + "Body" && node.inside)
                CutIntoSlices(*node.inside);
        }
        for (auto& child : node.children)
            visit(child, frame);
    };
    visit(bus.root, glm::mat4(1.0f));
}

void BusMaker::CutIntoSlices(MeshSet& set) const {
    const float upperFloor = d.TwoDecks() ? d.windowTop : std::numeric_limits<float>::infinity();
    for (auto& [material, mesh] : set) {
        const int slices = static_cast<int>(std::ceil((front - rear) / kSlice));
        std::vector<std::vector<uint32_t>> blocks(static_cast<size_t>(slices) * 2);
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const glm::vec3 middle = (mesh.vertices[mesh.indices[i]].position + mesh.vertices[mesh.indices[i + 1]].position +
                                      mesh.vertices[mesh.indices[i + 2]].position) /
                                     3.0f;
            const int slice = std::clamp(static_cast<int>((front - middle.z) / kSlice), 0, slices - 1);
            const int block = slice + (middle.y > upperFloor ? slices : 0);
            auto& into = blocks[static_cast<size_t>(block)];
            into.insert(into.end(), mesh.indices.begin() + static_cast<ptrdiff_t>(i), mesh.indices.begin() + static_cast<ptrdiff_t>(i) + 3);
        }
        mesh.indices.clear();
        mesh.blocks.clear();
        for (const auto& block : blocks)
            if (!block.empty()) {
                mesh.indices.insert(mesh.indices.end(), block.begin(), block.end());
                mesh.blocks.push_back(static_cast<uint32_t>(block.size()));
            }
        if (mesh.blocks.size() < 2)
            mesh.blocks.clear();  // one block is the whole mesh
    }
}

bool BusMaker::SeenFromAfar(std::span<const glm::vec3> directions, const RayScene& opaque, const glm::vec3& low, const glm::vec3& high,
                            float reach, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool twoSided) {
    const glm::vec3 normal = glm::cross(b - a, c - a);
    const std::vector<glm::vec3> points = PointsOn(a, b, c);
    for (const glm::vec3& direction : directions) {
        if (!twoSided && glm::dot(normal, direction) <= 0.0f)
            continue;
        for (const glm::vec3& p : points) {
            if (direction.y < 0.0f) {
                // Where the line comes down to the lowest eye over the road: an eye so low there stands too near.
                const float down = (p.y - kLowestEye) / -direction.y;
                const glm::vec3 q = p + direction * std::max(down, 0.0f);
                if (down <= 0.0f || glm::distance(q, glm::clamp(q, low, high)) < reach)
                    continue;
            }
            // Out of the box: the length of the line inside it, along the axis it leaves by first.
            float out = std::numeric_limits<float>::infinity();
            for (int axis = 0; axis < 3; ++axis)
                if (std::abs(direction[axis]) > 1e-6f)
                    out = std::min(out, ((direction[axis] > 0.0f ? high[axis] : low[axis]) - p[axis]) / direction[axis]);
            if (!opaque.Hits(p + direction * 0.005f, direction, std::max(out, 0.0f) + 0.01f))
                return true;
        }
    }
    return false;
}

void BusMaker::ChaseLevels() {
    std::function<void(Node&)> visit = [&](Node& node) {
        // The flanks' stand-ins draw only into the mirrors, the shadows' only into the sun's map; the soft dark
        // under the bus and the company's decals are a few flat triangles.
        const bool outside = !node.extras.value("shadowsOnly", false) && node.name.find("MirrorFlank") == std::string::npos &&
                             !node.name.ends_with("ContactShadow") && !node.name.ends_with("Livery");
        if (outside && TriangleCount(node.meshes) >= 100 && (node.lods.empty() || node.lods.front().first > kDistanceChase))
            node.lods.insert(node.lods.begin(), {kDistanceChase, ChaseForm(node.meshes, bus.materials)});
        for (auto& child : node.children)
            visit(child);
    };
    visit(bus.root);
    Node* body = bus.root.Find(section.prefix + "Body");
    if (body == nullptr || body->lods.empty() || body->lods.front().first != kDistanceChase)
        return;
    MeshSet& level = body->lods.front().second;
    RayScene opaque;
    glm::vec3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
    for (const auto& [material, mesh] : level) {
        const Material& m = bus.materials.at(material);
        if (!m.blend && m.alphaCutoff <= 0.0f && material != "Mirror")
            opaque.Add(mesh);
        for (const auto& v : mesh.vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
    }
    opaque.Build();
    // Directions evenly over the sphere.
    std::vector<glm::vec3> directions;
    for (int i = 0; i < kChaseDirections; ++i) {
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kChaseDirections);
        const float r = std::sqrt(std::max(0.0f, 1.0f - y * y)), angle = static_cast<float>(i) * 2.39996323f;
        directions.push_back({r * std::cos(angle), y, r * std::sin(angle)});
    }
    // The finer level comes back only once the eye is a tenth nearer: what it sees from there counts too.
    const float reach = kDistanceChase * 0.85f;
    MeshSet seen;
    for (const auto& [material, mesh] : level) {
        const bool twoSided = bus.materials.at(material).doubleSided;
        Mesh part = SeenPart(mesh, glm::mat4(1.0f), [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
            return SeenFromAfar(directions, opaque, low, high, reach, a, b, c, twoSided);
        });
        if (!part.Empty())
            seen[material] = std::move(part);
    }
    level = std::move(seen);
    // Last: simplifying or welding a mesh drops its blocks.
    CutIntoSlices(body->meshes);
    CutIntoSlices(level);
}

MeshSet BusMaker::PlainLevel(const MeshSet& body, const MeshSet& far) {
    MeshSet plain;
    for (const auto& [material, mesh] : body) {
        if (material == "Interior") {
            if (auto found = far.find(material); found != far.end())
                plain[material] = found->second;
            continue;
        }
        if (material == "Lamps" || material == "Decals" || material == "Glass" || mesh.TriangleCount() < 100) {
            plain[material] = mesh;  // lamps glow whole; decals and panes are flat already
            plain[material].Weld();
            continue;
        }
        MeshSet simplified = Simplify(MeshSet{{material, mesh}}, 0.5f, 0.015f);
        if (!simplified.empty())
            plain[material] = std::move(simplified.begin()->second);
    }
    return plain;
}

}  // namespace Bake::Buses
