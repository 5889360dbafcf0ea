// Where an eye outside a bus sees into it: its panes and doors, as the game's boxes.

#include "buses/BusMaker.h"

#include <numeric>
#include <tuple>

#include <nlohmann/json.hpp>

#include "kit/Occlusion.h"

namespace Bake::Buses {

nlohmann::ordered_json SeenInto(const Model& bus, std::string_view skipped, std::optional<Opening> joint) {
    const Node& root = bus.root;
    RayScene solid;  // what the eye sees no further than
    struct Pane {
        Opening box;
        glm::vec3 facing{0.0f};  ///< how much of its glass turns to each axis
    };
    std::vector<Pane> panes;
    auto take = [](Opening& opening, const glm::vec3& p) {
        opening.low = glm::min(opening.low, p);
        opening.high = glm::max(opening.high, p);
    };
    std::function<void(const Node&, const glm::mat4&)> visit = [&](const Node& node, const glm::mat4& parent) {
        if (node.name == skipped)
            return;
        const glm::mat4 frame = parent * glm::translate(glm::mat4(1.0f), node.translation) * glm::mat4_cast(node.rotation) *
                                glm::scale(glm::mat4(1.0f), node.scale);
        const bool leaf = node.name.find("Leaf") != std::string::npos;
        const bool drawn = !node.extras.value("shadowsOnly", false) && node.name.find("MirrorFlank") == std::string::npos;
        for (const auto& [material, mesh] : node.meshes) {
            const Material& m = bus.materials.at(material);
            if (drawn && !m.blend && m.alphaCutoff <= 0.0f && material != "Mirror")
                solid.Add(mesh, frame);
        }
        Pane door{{}, {1.0f, 0.0f, 0.0f}};
        for (const auto& [material, mesh] : node.meshes) {
            if (!leaf && material.find("Glass") == std::string::npos)
                continue;
            std::vector<glm::vec3> points;
            points.reserve(mesh.vertices.size());
            for (const auto& v : mesh.vertices)
                points.push_back(glm::vec3(frame * glm::vec4(v.position, 1.0f)));
            if (leaf) {
                for (const glm::vec3& p : points)
                    take(door.box, p);
                continue;
            }
            // The panes are the pieces of the glass that hang together: corners at the same place join them.
            std::vector<size_t> up(points.size());
            std::iota(up.begin(), up.end(), size_t{0});
            std::function<size_t(size_t)> top = [&](size_t i) { return up[i] == i ? i : up[i] = top(up[i]); };
            std::map<std::tuple<long, long, long>, size_t> at;
            for (size_t i = 0; i < points.size(); ++i) {
                const glm::vec3 mm = glm::round(points[i] * 1000.0f);
                auto [found, added] = at.try_emplace({static_cast<long>(mm.x), static_cast<long>(mm.y), static_cast<long>(mm.z)}, i);
                up[top(i)] = top(found->second);
            }
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                for (size_t k = 1; k < 3; ++k)
                    up[top(mesh.indices[i + k])] = top(mesh.indices[i]);
            std::map<size_t, Pane> pieces;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                Pane& pane = pieces[top(mesh.indices[i])];
                const glm::vec3 a = points[mesh.indices[i]], b = points[mesh.indices[i + 1]], c = points[mesh.indices[i + 2]];
                for (const glm::vec3& p : {a, b, c})
                    take(pane.box, p);
                pane.facing += glm::abs(glm::cross(b - a, c - a));  // twice the area
            }
            for (auto& [first, pane] : pieces)
                panes.push_back(pane);
        }
        if (leaf)
            panes.push_back(door);
        for (const Node& child : node.children)
            visit(child, frame);
    };
    visit(root, glm::mat4(1.0f));
    solid.Build();
    // The outer side of an axis: away from the middle of all the glass, and upwards. A pane across the middle, such as
    // a windscreen wrapped round its corners, is seen into from both sides of that axis.
    Opening all;
    for (const Pane& pane : panes)
        take(all, pane.box.low), take(all, pane.box.high);
    auto outer = [&](const Opening& box, int axis) {
        const float off = (box.low[axis] + box.high[axis] - all.low[axis] - all.high[axis]) / 2;
        if (axis == 1 || off > (all.high[axis] - all.low[axis]) / 4)
            return 2u;
        return off < -(all.high[axis] - all.low[axis]) / 4 ? 1u : 3u;
    };
    std::vector<Opening> openings;
    if (joint)
        openings.push_back(*joint);
    for (const Pane& pane : panes) {
        const glm::vec3& f = pane.facing;
        const int thin = f.x >= f.y && f.x >= f.z ? 0 : (f.y >= f.z ? 1 : 2);
        Opening whole = pane.box;
        for (int axis = 0; axis < 3; ++axis)
            if (axis == thin || f[axis] > 0.1f * (f.x + f.y + f.z))
                whole.faces |= outer(pane.box, axis) << (2 * axis);
        const uint32_t side = outer(pane.box, thin);
        // Glass laid over a closed skin, such as a roof light over the ceiling, shows nothing aboard: every look
        // inwards from it meets the skin at once.
        if (side != 3u) {
            const int u = (thin + 1) % 3, v = (thin + 2) % 3;
            glm::vec3 inwards{0.0f};
            inwards[thin] = side == 2u ? -1.0f : 1.0f;
            bool closed = true;
            for (const glm::vec2 at :
                 {glm::vec2(0.5f), glm::vec2(0.25f), glm::vec2(0.75f), glm::vec2(0.25f, 0.75f), glm::vec2(0.75f, 0.25f)}) {
                glm::vec3 from = (pane.box.low + pane.box.high) / 2.0f;
                from[u] = glm::mix(pane.box.low[u], pane.box.high[u], at.x);
                from[v] = glm::mix(pane.box.low[v], pane.box.high[v], at.y);
                closed = closed && solid.Hits(from, inwards, 0.3f);
            }
            if (closed)
                continue;
        }
        openings.push_back(whole);
        if (side == 3u)
            continue;
        Opening rims = pane.box;
        // A pane that wraps round a corner (it turns a fair share of its glass to another axis too) is glass across
        // its whole box there: a line down over its top comes in over the inner half as well.
        const float middle = (pane.box.low[thin] + pane.box.high[thin]) / 2;
        if ((whole.faces & ~(3u << (2 * thin))) == 0)
            (side == 2u ? rims.low : rims.high)[thin] = middle;
        rims.faces = 0x3fu & ~(3u << (2 * thin));
        openings.push_back(rims);
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    constexpr float kMargin = 0.05f;  // m round each, for the rounding of the game's own boxes
    for (const Opening& opening : openings) {
        for (const glm::vec3& corner : {opening.low - kMargin, opening.high + kMargin})
            for (int axis = 0; axis < 3; ++axis)
                list.push_back(std::round(corner[axis] * 1000.0f) / 1000.0f);
        list.push_back(opening.faces);
    }
    return list;
}

}  // namespace Bake::Buses
