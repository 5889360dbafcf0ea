#include "city/Trees.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "city/Palette.h"

namespace Bake {

namespace {

/// The bake of one tree: its clumps and limbs go into the meshes as they are made.
class TreeMaker {
public:
    TreeMaker(const TreeLook& look, const std::function<glm::vec2(glm::vec2)>& leavesUv)
        : look(look), leavesUv(leavesUv), random(look.seed), across(std::cos(look.phase), std::sin(look.phase)) {}

    TreeMeshes Make() {
        // The collider is one post of the same girth for every kind, a little wider than most trunks, so that the
        // drivers keep the same room from every tree.
        tree.trunkRadius = 0.16f * look.scale;
        switch (look.kind) {
            case TreeKind::Broadleaf:
                Broadleaf();
                break;
            case TreeKind::Birch:
                Birch();
                break;
            case TreeKind::Poplar:
                Poplar();
                break;
            case TreeKind::Conifer:
                Conifer();
                break;
        }
        // The whole tree gives way at once, round the middle of its crown, so that neither a bare trunk nor a loose
        // clump is left standing by the camera.
        for (Mesh* mesh : {&tree.leaves, &tree.leavesFar, &tree.bark})
            for (Vertex& v : mesh->vertices)
                v.lamp = PackTreeOffset(middle - v.position);
        return std::move(tree);
    }

private:
    float Between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }

    /// The way out from the trunk at `angle` radians past the tree's own turn, level.
    [[nodiscard]] glm::vec3 Out(float angle) const { return {std::cos(look.turn + angle), 0.0f, std::sin(look.turn + angle)}; }

    /// A leaf vertex of a clump round `heart`; `light` darkens the underside and brightens the top.
    uint32_t Leaf(Mesh& into, glm::vec3 at, glm::vec3 heart, glm::vec3 reach, const glm::vec4& green, float light) {
        Vertex v;
        v.position = at;
        const glm::vec3 away = at - heart;
        const float out = glm::length(away);
        v.normal = out > 1e-4f ? away / out : glm::vec3(0.0f, 1.0f, 0.0f);
        // Sun-warmed on top, cooler where the sky alone lights the leaves.
        const float rise = std::clamp(away.y / std::max(reach.y, 1e-3f) * 0.5f + 0.5f, 0.0f, 1.0f);
        glm::vec4 c = green * (light * Between(0.9f, 1.1f));
        c.r *= 0.92f + 0.16f * rise;
        c.b *= 1.12f - 0.2f * rise;
        c.a = std::min(out / kClumpReach, 0.98f);
        v.colour = c;
        const float side = glm::dot(glm::vec2(away.x, away.z), across) / std::max(reach.x, 1e-3f);
        v.uv = leavesUv({std::clamp(0.5f + 0.4f * side, 0.0f, 1.0f), rise});
        return into.AddVertex(v);
    }

    /// Adds a triangle turned to face away from `heart`.
    static void Outward(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, glm::vec3 heart) {
        const glm::vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position, pc = mesh.vertices[c].position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), (pa + pb + pc) / 3.0f - heart) < 0.0f)
            std::swap(b, c);
        mesh.AddTriangle(a, b, c);
    }

    /// A clump of leaves round `heart`, `reach` its half width, height and depth: a ring of `sides` corners a little
    /// below its middle, each pushed in or out and up or down, closed by a crest above and a flatter point below.
    /// `shade` darkens the whole clump (the lower and inner ones), `foot` its underside further. 2 x sides triangles.
    void Clump(Mesh& into, glm::vec3 heart, glm::vec3 reach, int sides, const glm::vec4& green, float shade, float top, float foot) {
        const float start = Between(0.0f, glm::two_pi<float>());
        // Each clump leans its own way, so that no two sit level like stacked gems.
        const glm::vec2 tilt(Between(-0.3f, 0.3f), Between(-0.3f, 0.3f));
        auto lean = [&](glm::vec3 offset) {
            offset.y += offset.x * tilt.x + offset.z * tilt.y;
            return heart + offset;
        };
        std::vector<uint32_t> ring;
        for (int k = 0; k < sides; ++k) {
            const float a = start + glm::two_pi<float>() * (static_cast<float>(k) + Between(-0.2f, 0.2f)) / static_cast<float>(sides);
            // Lumpy: the corners stand in and out by turns and rise and fall round the clump, so that its outline
            // is no gem's, and the ones that stand out catch more light.
            const bool out = k % 2 == 0;
            const float push = out ? Between(1.02f, 1.18f) : Between(0.74f, 0.9f);
            const glm::vec3 at = lean({std::cos(a) * reach.x * push, reach.y * Between(-0.35f, 0.3f), std::sin(a) * reach.z * push});
            ring.push_back(Leaf(into, at, heart, reach, green, shade * (out ? 1.06f : 0.86f)));
        }
        // A low crest and a rounded belly, so that from the side a clump reads as a mound rather than a point.
        const glm::vec3 crest = lean({reach.x * Between(-0.2f, 0.2f), reach.y * 0.7f, reach.z * Between(-0.2f, 0.2f)});
        const uint32_t up = Leaf(into, crest, heart, reach, green, shade * top);
        const uint32_t down = Leaf(into, heart - glm::vec3(0.0f, reach.y * 0.7f, 0.0f), heart, reach, green, shade * foot);
        for (int k = 0; k < sides; ++k) {
            const uint32_t a = ring[static_cast<size_t>(k)], b = ring[static_cast<size_t>((k + 1) % sides)];
            Outward(into, a, b, up, heart);
            Outward(into, a, b, down, heart);
        }
    }

    /// A tapering limb of `sides` faces from `from` to `to`, open at both ends (they stand in the ground or the
    /// leaves). 2 x sides triangles.
    static void Limb(Mesh& into, glm::vec3 from, glm::vec3 to, float radiusFrom, float radiusTo, int sides, const glm::vec4& foot,
                     const glm::vec4& head) {
        const glm::vec3 axis = glm::normalize(to - from);
        const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 u = glm::normalize(glm::cross(axis, helper)), w = glm::cross(axis, u);
        const auto base = static_cast<uint32_t>(into.vertices.size());
        for (int k = 0; k < sides; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(sides);
            const glm::vec3 radial = u * std::cos(a) + w * std::sin(a);
            into.vertices.push_back({from + radial * radiusFrom, radial, foot});
            into.vertices.push_back({to + radial * radiusTo, radial, head});
        }
        for (int k = 0; k < sides; ++k) {
            const uint32_t a = base + 2 * static_cast<uint32_t>(k), b = base + 2 * static_cast<uint32_t>((k + 1) % sides);
            const glm::vec3 middle = (from + to) * 0.5f;
            Outward(into, a, b, b + 1, middle);
            Outward(into, a, b + 1, a + 1, middle);
        }
    }

    /// The whole crown in one clump of eight faces, over the same room as the clumps: what is seen from afar and
    /// what the sun casts a shadow from.
    void FarCrown(glm::vec3 low, glm::vec3 high, const glm::vec4& green) {
        const glm::vec3 heart = (low + high) * 0.5f, reach = (high - low) * 0.5f * 0.92f;
        middle = heart;
        const glm::vec3 corners[6] = {heart + glm::vec3(reach.x, 0, 0), heart - glm::vec3(reach.x, 0, 0), heart + glm::vec3(0, reach.y, 0),
                                      heart - glm::vec3(0, reach.y, 0), heart + glm::vec3(0, 0, reach.z), heart - glm::vec3(0, 0, reach.z)};
        const float light[6] = {0.8f, 0.8f, 1.0f, 0.5f, 0.8f, 0.8f};
        uint32_t index[6];
        for (int k = 0; k < 6; ++k)
            index[k] = Leaf(tree.leavesFar, corners[k], heart, reach, green, light[k]);
        for (int x : {0, 1})
            for (int y : {2, 3})
                for (int z : {4, 5})
                    Outward(tree.leavesFar, index[x], index[y], index[z], heart);
    }

    /// Grows the bounds of the crown by a clump.
    void Grow(glm::vec3 heart, glm::vec3 reach) {
        low = glm::min(low, heart - glm::vec3(reach.x, reach.y * 0.6f, reach.z));
        high = glm::max(high, heart + reach);
    }

    void Broadleaf() {
        const float s = look.scale, r = look.spread;
        // One in twelve is a copper beech, dark red among the greens.
        const glm::vec4 green = look.tint > 0.92f ? glm::mix(Linear(0x5e3431), Linear(0x7a4a3c), (look.tint - 0.92f) / 0.08f)
                                                  : glm::mix(Linear(0x4f7338), Linear(0x7d8f45), look.tint / 0.92f);
        const float crownFoot = 2.4f * s;
        const float girth = 0.17f * s;
        tree.trunkHeight = 2.6f * s;
        const glm::vec3 lean(Between(-0.15f, 0.15f) * s, 0.0f, Between(-0.15f, 0.15f) * s);
        // A crown of four clumps: a big one on top, leaning over, and three lower ones round it, one of them at the
        // end of a branch that shows below the leaves where the trunk forks.
        const glm::vec3 main = glm::vec3(0.0f, crownFoot + 1.05f * r, 0.0f) + lean;
        const glm::vec3 mainReach(0.72f * r, 0.62f * r, 0.72f * r);
        Clump(tree.leaves, main, mainReach, 5, green, 1.02f, 1.12f, 0.7f);
        Grow(main, mainReach);
        const glm::vec4 bark = Linear(0x5b4636), barkFoot = Linear(0x3a2e25);
        const float fork = crownFoot * Between(0.78f, 0.9f);
        Limb(tree.bark, {0, 0, 0}, main + glm::vec3(0.0f, -0.3f * r, 0.0f), girth, 0.07f * s, 4, barkFoot, bark);
        const float first = Between(0.0f, 0.6f);
        for (int k = 0; k < 3; ++k) {
            const float angle = first + glm::two_pi<float>() * static_cast<float>(k) / 3.0f + Between(-0.4f, 0.4f);
            const float reachOut = Between(0.5f, 0.65f) * r;
            const glm::vec3 heart = Out(angle) * reachOut + glm::vec3(0.0f, crownFoot + Between(0.5f, 0.75f) * r, 0.0f) + lean * 0.5f;
            const glm::vec3 reach = glm::vec3(0.58f, 0.5f, 0.58f) * r * Between(0.85f, 1.1f);
            Clump(tree.leaves, heart, reach, 5, green, Between(0.82f, 0.95f), 1.12f, 0.65f);
            Grow(heart, reach);
            if (k == 0) {
                const glm::vec3 from = glm::vec3(0.0f, fork, 0.0f) + lean * (fork / main.y);
                Limb(tree.bark, from, heart - glm::vec3(0.0f, 0.25f * reach.y, 0.0f), 0.07f * s, 0.025f * s, 3, bark, bark);
            }
        }
        FarCrown(low, high, green);
    }

    void Birch() {
        const float s = look.scale, r = look.spread * 0.62f;
        const glm::vec4 green = glm::mix(Linear(0x7a9a45), Linear(0x9fae52), look.tint);
        const float crownFoot = 2.9f * s;
        const float girth = 0.11f * s;
        tree.trunkHeight = 2.6f * s;
        const glm::vec3 top = glm::vec3(Between(-0.2f, 0.2f) * s, crownFoot + 1.6f * r, Between(-0.2f, 0.2f) * s);
        // White bark, dark and rough at the foot.
        Limb(tree.bark, {0, 0, 0}, top, girth, 0.04f * s, 4, Linear(0x4a443d), Linear(0xe2ded3));
        const glm::vec3 crestReach(0.78f * r, 0.9f * r, 0.78f * r);
        Clump(tree.leaves, top, crestReach, 5, green, 1.0f, 1.12f, 0.7f);
        Grow(top, crestReach);
        const float first = Between(0.0f, 6.28f);
        for (int k = 0; k < 2; ++k) {
            const float angle = first + static_cast<float>(k) * Between(2.4f, 3.6f);
            const glm::vec3 heart =
                Out(angle) * (Between(0.45f, 0.6f) * r) + glm::vec3(top.x * 0.5f, crownFoot + Between(0.55f, 0.85f) * r, top.z * 0.5f);
            const glm::vec3 reach = glm::vec3(0.62f, 0.58f, 0.62f) * r * Between(0.85f, 1.1f);
            Clump(tree.leaves, heart, reach, 5, green, Between(0.82f, 0.95f), 1.1f, 0.7f);
            Grow(heart, reach);
            if (k == 0)
                Limb(tree.bark, glm::vec3(top.x * 0.4f, crownFoot * 0.85f, top.z * 0.4f), heart, 0.05f * s, 0.02f * s, 3, Linear(0xd8d3c6),
                     Linear(0xe2ded3));
        }
        FarCrown(low, high, green);
    }

    void Poplar() {
        const float s = look.scale, r = look.spread * 0.45f;
        const glm::vec4 green = glm::mix(Linear(0x557f36), Linear(0x6d8a32), look.tint);
        const float crownFoot = 1.6f * s;
        const float girth = 0.14f * s;
        tree.trunkHeight = 2.0f * s;
        const glm::vec3 lower(0.0f, crownFoot + 1.55f * r, 0.0f), lowerReach(r, 1.6f * r, r);
        const glm::vec3 upper(Between(-0.15f, 0.15f) * r, crownFoot + 3.7f * r, Between(-0.15f, 0.15f) * r),
            upperReach(0.72f * r, 1.35f * r, 0.72f * r);
        Limb(tree.bark, {0, 0, 0}, lower + glm::vec3(0.0f, 0.4f * r, 0.0f), girth, 0.06f * s, 4, Linear(0x3d342c), Linear(0x6a5a48));
        Clump(tree.leaves, lower, lowerReach, 6, green, 0.92f, 1.12f, 0.7f);
        Clump(tree.leaves, upper, upperReach, 5, green, 1.05f, 1.12f, 0.75f);
        Grow(lower, lowerReach);
        Grow(upper, upperReach);
        FarCrown(low, high, green);
    }

    /// Tiers of drooping boughs, each a shallow cone whose rim hangs lower than its underside's middle, darker
    /// towards the foot.
    void Conifer() {
        const float s = look.scale, r = look.spread * 0.7f;
        const glm::vec4 green = glm::mix(Linear(0x2f5a3a), Linear(0x3e6a40), look.tint);
        const float crownFoot = 0.9f * s;
        const float girth = 0.14f * s;
        tree.trunkHeight = 1.2f * s;
        Limb(tree.bark, {0, 0, 0}, {0.0f, crownFoot + r, 0.0f}, girth, 0.07f * s, 4, Linear(0x33291f), Linear(0x5b4636));
        struct Tier {
            float radius, rise, height;
            int sides;
            float shade;
        };
        const Tier tiers[] = {{1.0f, 0.0f, 1.75f, 6, 0.78f}, {0.74f, 1.05f, 1.5f, 5, 0.92f}, {0.48f, 2.0f, 1.35f, 4, 1.05f}};
        for (const Tier& tier : tiers) {
            const float foot = crownFoot + tier.rise * r, height = tier.height * r, radius = tier.radius * r * Between(0.92f, 1.08f);
            const glm::vec3 heart(0.0f, foot + 0.3f * height, 0.0f);
            const glm::vec3 reach(radius, height, radius);
            const uint32_t apex = Leaf(tree.leaves, {0.0f, foot + height, 0.0f}, heart, reach, green, tier.shade * 1.2f);
            const uint32_t under = Leaf(tree.leaves, glm::vec3(0.0f, foot + 0.29f * height, 0.0f), heart, reach, green, tier.shade * 0.4f);
            std::vector<uint32_t> rim;
            const float start = Between(0.0f, 6.28f);
            for (int k = 0; k < tier.sides; ++k) {
                const float a = start + glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(tier.sides);
                const float push = Between(0.85f, 1.1f);
                rim.push_back(Leaf(tree.leaves,
                                   {std::cos(a) * radius * push, foot + Between(-0.06f, 0.06f) * height, std::sin(a) * radius * push},
                                   heart, reach, green, tier.shade * 1.05f));
            }
            for (int k = 0; k < tier.sides; ++k) {
                const uint32_t a = rim[static_cast<size_t>(k)], b = rim[static_cast<size_t>((k + 1) % tier.sides)];
                Outward(tree.leaves, a, b, apex, heart);
                // The underside faces down and in; turned away from a point above it.
                const glm::vec3 above(0.0f, foot + 2.0f * height, 0.0f);
                Outward(tree.leaves, a, b, under, above);
            }
            Grow(heart, reach);
        }
        // From afar one cone of four sides.
        const float height = high.y - crownFoot, radius = r;
        const glm::vec3 heart(0.0f, crownFoot + 0.3f * height, 0.0f), reach(radius, height, radius);
        middle = heart;
        const uint32_t apex = Leaf(tree.leavesFar, {0.0f, high.y, 0.0f}, heart, reach, green, 1.1f);
        const uint32_t under = Leaf(tree.leavesFar, {0.0f, crownFoot + 0.05f * height, 0.0f}, heart, reach, green, 0.4f);
        uint32_t rim[4];
        for (int k = 0; k < 4; ++k) {
            const glm::vec3 out = Out(glm::half_pi<float>() * static_cast<float>(k));
            rim[k] = Leaf(tree.leavesFar, out * radius + glm::vec3(0.0f, crownFoot, 0.0f), heart, reach, green, 0.8f);
        }
        for (int k = 0; k < 4; ++k) {
            Outward(tree.leavesFar, rim[k], rim[(k + 1) % 4], apex, heart);
            Outward(tree.leavesFar, rim[k], rim[(k + 1) % 4], under, glm::vec3(0.0f, high.y + height, 0.0f));
        }
    }

    const TreeLook& look;
    const std::function<glm::vec2(glm::vec2)>& leavesUv;
    std::mt19937 random;
    glm::vec2 across;
    glm::vec3 low{1e9f}, high{-1e9f};
    glm::vec3 middle{0.0f};  ///< where the tree shrinks to when it gives way: the heart of its far crown
    TreeMeshes tree;
};

}  // namespace

float PackTreeOffset(glm::vec3 offset) {
    auto step = [](float metres, float size) { return static_cast<float>(std::clamp(std::lround(metres / size) + 128L, 0L, 255L)); };
    return 1.0f + step(offset.x, kTreeOffsetStep) + 256.0f * step(offset.y, 2.0f * kTreeOffsetStep) +
           65536.0f * step(offset.z, kTreeOffsetStep);
}

TreeMeshes MakeTree(const TreeLook& look, const std::function<glm::vec2(glm::vec2)>& leavesUv) { return TreeMaker(look, leavesUv).Make(); }

}  // namespace Bake
