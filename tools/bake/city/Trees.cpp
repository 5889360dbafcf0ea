#include "city/Trees.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>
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
        // The whole tree gives way at once, judged by the middle of its crown, and shrinks onto its foot, so that
        // neither a bare trunk nor a loose clump is left standing by the camera, and a tree part of the way gone is
        // a smaller tree on the ground. The way is packed as the file holds it, whose x runs the other way from the
        // town's; the alpha says how high the middle stands over the foot.
        // Each tree's leaves are a little warmer or cooler, and lighter or darker, than its neighbours' of the same
        // kind and tint, so that a row of them is no row of copies.
        const float warmth = Hash(1) * 2.0f - 1.0f, lightness = 0.94f + 0.12f * Hash(2);
        const glm::vec4 hue(lightness * (1.0f + 0.07f * warmth), lightness * (1.0f + 0.02f * std::abs(warmth)),
                            lightness * (1.0f - 0.1f * warmth), 1.0f);
        for (Mesh* mesh : {&tree.leaves, &tree.leavesFar})
            for (Vertex& v : mesh->vertices)
                v.colour *= hue;
        FarthestCrown();
        const float rise = std::clamp(middle.y / kTreeMiddleReach, 0.0f, 1.0f);
        for (Mesh* mesh : {&tree.leaves, &tree.leavesFar, &tree.leavesFarthest, &tree.barkFar, &tree.crownShadow, &tree.bark})
            for (Vertex& v : mesh->vertices) {
                v.lamp = PackTreeOffset((middle - v.position) * glm::vec3(-1.0f, 1.0f, 1.0f));
                v.colour.a = rise;
            }
        tree.middle = middle;
        return std::move(tree);
    }

private:
    /// Corners of each ring of a crown's shadow.
    static constexpr size_t kShadowRim = 8;

    float Between(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    /// 0 to 1 from the tree's seed alone, apart from the draws that shape it.
    [[nodiscard]] float Hash(uint32_t salt) const {
        uint32_t h = (look.seed + salt * 0x9e3779b9u) * 0x85ebca6bu;
        h ^= h >> 13;
        h *= 0xc2b2ae35u;
        h ^= h >> 16;
        return static_cast<float>(h & 0xffffu) / 65535.0f;
    }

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
        v.colour = c;
        // The picture is wrapped round the clump: across by the way round from `across`, the same either side, so
        // that it has no seam, and up by how high the corner stands. A face turned any way then shows the leaves at
        // about their own size, where a picture laid flat across the crown drew them out into streaks on the faces
        // that turn along it.
        const glm::vec2 round(away.x, away.z);
        const float way =
            glm::length(round) > 1e-4f ? std::acos(std::clamp(glm::dot(round / glm::length(round), across), -1.0f, 1.0f)) : 0.0f;
        // A crest or a keel over the middle takes the middle of the picture, so that the faces round it do not fan
        // out across it.
        const float outward = std::clamp(glm::length(round) / std::max(0.5f * reach.x, 1e-3f), 0.0f, 1.0f);
        const float u = 0.5f + (0.08f + 0.84f * way / glm::pi<float>() - 0.5f) * outward;
        v.uv = leavesUv({std::clamp(u, 0.0f, 1.0f), std::clamp(0.1f + 0.8f * rise, 0.0f, 1.0f)});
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
    /// A `rounded` clump has a second, narrower ring above the first, half a step round, so that its outline is a
    /// dome rather than a point; one with a `belly` has a third below, so that from under the crown, where the chase
    /// camera looks up at it, it is a bulge of leaves and no flat plate. `shade` darkens the whole clump (the lower
    /// and inner ones), `foot` its underside further. 2 x sides triangles, 4 x sides when rounded, 6 x sides with a
    /// belly.
    void Clump(Mesh& into, glm::vec3 heart, glm::vec3 reach, int sides, const glm::vec4& green, float shade, float top, float foot,
               bool rounded = false, bool belly = false) {
        const float start = Between(0.0f, glm::two_pi<float>());
        // Each clump leans its own way, so that no two sit level like stacked gems.
        const glm::vec2 tilt(Between(-0.3f, 0.3f), Between(-0.3f, 0.3f));
        auto lean = [&](glm::vec3 offset) {
            offset.y += offset.x * tilt.x + offset.z * tilt.y;
            return heart + offset;
        };
        if (&into == &tree.leaves)
            clumps.push_back({into.vertices.size(), heart, reach, Between(0.0f, 0.6f)});
        const float step = glm::two_pi<float>() / static_cast<float>(sides);
        auto ring = [&](float turn, float height, float width, float light) {
            std::vector<uint32_t> corners;
            for (int k = 0; k < sides; ++k) {
                const float a = start + step * (static_cast<float>(k) + turn + Between(-0.2f, 0.2f));
                // Lumpy: the corners stand in and out by turns and rise and fall round the clump, so that its
                // outline is no gem's, and the ones that stand out catch more light.
                // Gently, though: close by, corners pushed far in and out read as a crumpled rock's facets.
                const bool out = k % 2 == 0;
                const float push = width * (out ? Between(1.0f, 1.06f) : Between(0.91f, 0.97f));
                const glm::vec3 at =
                    lean({std::cos(a) * reach.x * push, reach.y * (height + Between(-0.06f, 0.06f)), std::sin(a) * reach.z * push});
                corners.push_back(Leaf(into, at, heart, reach, green, shade * light * (out ? 1.02f : 0.95f)));
            }
            return corners;
        };
        // A tall clump (a poplar's column) keeps its width further up and down.
        const bool tall = reach.y > 1.5f * reach.x;
        const std::vector<uint32_t> belt = ring(0.0f, rounded ? (tall ? -0.4f : -0.2f) : -0.02f, 1.0f, 1.0f);
        const std::vector<uint32_t> shoulder = rounded ? ring(0.5f, tall ? 0.5f : 0.42f, tall ? 0.86f : 0.84f, 1.06f) : belt;
        // The belly's corners stand between the belt's, like the shoulder's, and hang in and out by turns, so that
        // the underside is lumpy rather than a cone of one shade.
        const std::vector<uint32_t> under = belly ? ring(0.5f, -0.62f, 0.7f, 0.8f) : belt;
        // A crest and a rounded belly, so that from the side a clump reads as a mound rather than a point.
        const glm::vec3 crest =
            lean({reach.x * Between(-0.15f, 0.15f), reach.y * (rounded ? 0.95f : 0.8f), reach.z * Between(-0.15f, 0.15f)});
        const uint32_t up = Leaf(into, crest, heart, reach, green, shade * top);
        const glm::vec3 bottom(reach.x * Between(-0.12f, 0.12f),
                               -reach.y * (belly     ? 0.88f
                                           : rounded ? 0.85f
                                                     : 0.7f),
                               reach.z * Between(-0.12f, 0.12f));
        const uint32_t down =
            Leaf(into, belly ? lean(bottom) : heart + bottom * glm::vec3(0.0f, 1.0f, 0.0f), heart, reach, green, shade * foot);
        for (int k = 0; k < sides; ++k) {
            const auto here = static_cast<size_t>(k), next = static_cast<size_t>((k + 1) % sides);
            Outward(into, under[here], under[next], down, heart);
            Outward(into, shoulder[here], shoulder[next], up, heart);
            if (belly) {
                // The belly's corner k stands between the belt's corners k and k + 1.
                Outward(into, belt[here], belt[next], under[here], heart);
                Outward(into, belt[next], under[next], under[here], heart);
            }
            if (rounded) {
                // The shoulder's corner k stands between the belt's corners k and k + 1.
                Outward(into, belt[here], belt[next], shoulder[here], heart);
                Outward(into, belt[next], shoulder[next], shoulder[here], heart);
            }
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

    /// The crown between `low` and `high`, seen from afar and cast in the sun's shadow, on a trunk of `girth` and
    /// `bark`; and the clumps close by shaded as one crown over the same room.
    void FarCrown(glm::vec3 low, glm::vec3 high, const glm::vec4& green, const glm::vec4& bark, float girth) {
        const glm::vec3 heart = (low + high) * 0.5f, reach = (high - low) * 0.5f;
        middle = heart;
        ShadowCrown(heart, reach, green);
        Soften(heart, reach, green);
        DistantCrown(heart, reach * 0.95f, green);
        FarTrunk(heart.y, girth, bark);
        ShadowTrunk(heart.y, girth);
    }

    /// The trunk in the sun's shadow, up into the crown: one upright sliver across the town's north-south line,
    /// tapering from the trunk's width at the foot, so that the crown's shadow meets the trunk's foot. The sun of
    /// the morning, the afternoon and the evening stands well off that line, so each casts it near its full width.
    /// 1 triangle: a street's trees cast together, and the shadow pass draws them all.
    void ShadowTrunk(float top, float girth) {
        const auto base = static_cast<uint32_t>(tree.crownShadow.vertices.size());
        const glm::vec3 side(0.0f, 0.0f, 1.3f * girth), across(1.0f, 0.0f, 0.0f);
        for (const glm::vec3& at : {-side, side, glm::vec3(0.0f, top, 0.0f)})
            tree.crownShadow.vertices.push_back({at, across, glm::vec4(1.0f)});
        tree.crownShadow.AddTriangle(base, base + 1, base + 2);
    }

    /// The sun's shadow of the crown, traced from the leaves close by: a lumpy ball of two rings of `kShadowRim`
    /// corners each between a crest and a keel. Round the crown's middle, each corner of the lower ring stands at the
    /// leaf that reaches out furthest its way, and each of the upper ring, half a step round, at the one that
    /// reaches out furthest above the middle; the crest and the keel at the highest and the lowest leaf. So whatever
    /// the time of day its shadow on the lawn is the crown's own outline, rounded and broken where its masses stand
    /// out and the gaps between them bite in, a fir's a spire with ragged sides: the upper ring draws the far side,
    /// the lower one and the keel the side towards the sun and the trunk. 4 x `kShadowRim` triangles.
    void ShadowCrown(glm::vec3 heart, glm::vec3 reach, const glm::vec4& green) {
        Mesh& into = tree.crownShadow;
        const float step = glm::two_pi<float>() / static_cast<float>(kShadowRim);
        // The leaf furthest out in each of the rim's sectors, starting `turn` steps round and only from `above` m up.
        auto ring = [&](float turn, float above) {
            std::array<glm::vec3, kShadowRim> furthest{};
            std::array<float, kShadowRim> out{};
            out.fill(-1.0f);
            for (const Vertex& v : tree.leaves.vertices) {
                const glm::vec2 away(v.position.x - heart.x, v.position.z - heart.z);
                if (v.position.y < above || glm::length(away) < 1e-3f)
                    continue;
                const float angle = std::atan2(away.y, away.x) / step - turn + 0.5f;
                const auto sector = static_cast<size_t>(
                    std::fmod(std::floor(angle) + static_cast<float>(kShadowRim) * 2.0f, static_cast<float>(kShadowRim)));
                if (glm::length(away) > out[sector]) {
                    out[sector] = glm::length(away);
                    furthest[sector] = v.position;
                }
            }
            std::array<uint32_t, kShadowRim> corners{};
            for (size_t k = 0; k < corners.size(); ++k) {
                // A sector with no leaf of its own, in a crown too small for its corners, stands on its middle.
                const float a = step * (static_cast<float>(k) + turn);
                const glm::vec3 at =
                    out[k] >= 0.0f ? furthest[k] : heart + glm::vec3(std::cos(a) * reach.x * 0.5f, 0.0f, std::sin(a) * reach.z * 0.5f);
                corners[k] = Leaf(into, at, heart, reach, green, 0.8f);
            }
            return corners;
        };
        const auto rim = ring(0.0f, -1e9f);
        const auto shoulder = ring(0.5f, heart.y);
        glm::vec3 top = heart;
        for (const Vertex& v : tree.leaves.vertices)
            top = v.position.y > top.y ? v.position : top;
        const uint32_t crest = Leaf(into, top, heart, reach, green, 0.8f);
        glm::vec3 bottom = heart;
        for (const Vertex& v : tree.leaves.vertices)
            bottom = v.position.y < bottom.y ? v.position : bottom;
        const uint32_t keel = Leaf(into, bottom, heart, reach, green, 0.8f);
        // The shoulder's corner k stands between the rim's corners k and k + 1.
        for (size_t k = 0; k < rim.size(); ++k) {
            const size_t next = (k + 1) % rim.size();
            Outward(into, rim[k], rim[next], keel, heart);
            Outward(into, rim[k], rim[next], shoulder[k], heart);
            Outward(into, rim[next], shoulder[next], shoulder[k], heart);
            Outward(into, shoulder[k], shoulder[next], crest, heart);
        }
    }

    /// Shades the clumps close by as one crown round `heart`, `reach` its half size: each leaf's normal points out
    /// of the crown, leaning a little towards its own clump's way, so that the sun lights the crown as one soft mass
    /// with lumps rather than as stacked gems; the colour darkens towards the underside and the inside, where
    /// little light gets in, and each clump takes a little more or less of a sunnier green.
    void Soften(glm::vec3 heart, glm::vec3 reach, const glm::vec4& green) {
        const glm::vec4 sunnier = green * glm::vec4(1.1f, 1.08f, 0.78f, 1.0f);
        for (size_t c = 0; c < clumps.size(); ++c) {
            const size_t end = c + 1 < clumps.size() ? clumps[c + 1].first : tree.leaves.vertices.size();
            const glm::vec4 own = glm::mix(green, sunnier, clumps[c].sunny);
            for (size_t i = clumps[c].first; i < end; ++i) {
                Vertex& v = tree.leaves.vertices[i];
                const glm::vec3 e = (v.position - heart) / reach;
                const float depth = glm::length(e);
                // The ellipsoid's own normal, steeper where it is flatter.
                const glm::vec3 out = depth > 1e-4f ? glm::normalize(e / reach) : glm::vec3(0.0f, 1.0f, 0.0f);
                const glm::vec3 away = v.position - clumps[c].heart;
                const glm::vec3 lumps = glm::length(away) > 1e-4f ? glm::normalize(away) : out;
                // Each clump is a mass of its own in the crown: its own bulge turns its faces to the light by more
                // than the crown's shape alone, most under it, where one looks up into the crown, so that the masses
                // stand apart in light and shade rather than melting into one blob.
                // Gently, though: the crown is lit as one smooth mass first, or its clumps read as faceted lumps.
                const float bulge = away.y < 0.0f ? 0.3f : 0.22f;
                const glm::vec3 blend = out * (1.0f - bulge) + lumps * bulge;
                v.normal = glm::length(blend) > 0.1f ? glm::normalize(blend) : out;
                const float rise = std::clamp(e.y * 0.5f + 0.5f, 0.0f, 1.0f);
                const float inside = std::clamp((depth - 0.4f) / 0.55f, 0.0f, 1.0f);
                // A clump's own top catches the sun and its underside lies in the shade of its leaves, over the
                // crown's own darkening towards its foot: a dark seam where one mass hangs over the next.
                const float ownRise = std::clamp(away.y / std::max(clumps[c].reach.y, 1e-3f) * 0.5f + 0.5f, 0.0f, 1.0f);
                // Neighbouring corners differ little in shade, or the faces of a clump show as facets close by.
                glm::vec4 colour =
                    own * ((0.56f + 0.44f * rise) * (0.78f + 0.22f * inside) * (0.76f + 0.32f * ownRise) * Between(0.98f, 1.02f));
                // Sun-warmed on top, cooler where the sky alone lights the leaves.
                colour.r *= 0.92f + 0.16f * rise;
                colour.b *= 1.12f - 0.2f * rise;
                colour.a = v.colour.a;
                v.colour = colour;
            }
        }
    }

    /// Shades a fir's tiers as one spire from `foot` up to `top` m, `radius` m wide at its foot: the upper side of
    /// each tier faces out of the spire, leaning a fifth of the way towards the tier's own slope, so that the sun
    /// lights the fir down one side and the tiers show as boughs on one tree; faced each from its own heart, a tier's
    /// peak pointed up and its rim out and it lit as a cone of its own, a stack of flat slabs. The tiers' undersides,
    /// which face down, keep their own way.
    void SoftenFir(float foot, float top, float radius) {
        const float height = std::max(top - foot, 1e-3f);
        for (size_t i = 0; i < tree.leaves.vertices.size(); ++i) {
            Vertex& v = tree.leaves.vertices[i];
            if (std::ranges::find(undersides, i) != undersides.end())
                continue;
            glm::vec2 round(v.position.x, v.position.z);
            bool peak = false;
            for (const auto& [corner, way] : peaks)
                if (corner == i)
                    round = way, peak = true;
            const float out = glm::length(round);
            const glm::vec3 spire =
                out > 1e-6f ? glm::normalize(glm::vec3(round.x / out, radius / height, round.y / out)) : glm::vec3(0.0f, 1.0f, 0.0f);
            // A peak's own way, straight up, is the slab's top: it takes the spire's alone.
            v.normal = peak ? spire : glm::normalize(spire * 0.8f + v.normal * 0.2f);
        }
    }

    /// The crown from afar: a rounded mass, broadest a little below its middle, over an underside that rounds in to
    /// a keel, so that its outline reads as a tree's crown and neither as a gem nor, from above, as a plate; shaded
    /// as the crown close by is on the whole, since a full cell draws it from some 45 m on. 24 triangles.
    void DistantCrown(glm::vec3 heart, glm::vec3 reach, const glm::vec4& green) {
        Mesh& into = tree.leavesFar;
        constexpr int kBelt = 8, kShoulder = kBelt / 2;
        const float step = glm::two_pi<float>() / static_cast<float>(kBelt);
        uint32_t belt[kBelt], shoulder[kShoulder];
        for (int k = 0; k < kBelt; ++k) {
            const glm::vec3 out = Out(step * static_cast<float>(k) + Between(-0.12f, 0.12f));
            belt[k] = Leaf(into, heart + glm::vec3(out.x * reach.x, -0.2f * reach.y, out.z * reach.z), heart, reach, green, 0.62f);
        }
        for (int k = 0; k < kShoulder; ++k) {
            const glm::vec3 out = Out(step * static_cast<float>(2 * k + 1));
            shoulder[k] = Leaf(into, heart + glm::vec3(out.x * reach.x * 0.74f, 0.55f * reach.y, out.z * reach.z * 0.74f), heart, reach,
                               green, 0.86f);
        }
        const uint32_t top = Leaf(into, heart + glm::vec3(0.0f, reach.y, 0.0f), heart, reach, green, 1.0f);
        // The shoulder's corner k stands over the belt's corner 2k + 1, between 2k and 2k + 2.
        for (int k = 0; k < kShoulder; ++k) {
            const size_t corner = 2 * static_cast<size_t>(k);
            const uint32_t a = belt[corner], b = belt[corner + 1], c = belt[(corner + 2) % kBelt];
            const uint32_t here = shoulder[k], next = shoulder[(k + 1) % kShoulder];
            Outward(into, a, b, here, heart);
            Outward(into, b, c, here, heart);
            Outward(into, c, next, here, heart);
            Outward(into, here, next, top, heart);
        }
        // Under the belt the leaves round in to a keel, so that from the side the crown's lower edge is no plate's. Its
        // faces take the light from above, as the crown's mass does (see `FarCrownNormal`), darker by their colour alone.
        const uint32_t keel = Leaf(into, heart + glm::vec3(0.0f, -0.85f * reach.y, 0.0f), heart, reach, green, 0.5f);
        into.vertices[keel].normal = glm::vec3(0.0f, 1.0f, 0.0f);
        for (int k = 0; k < kBelt; ++k)
            Outward(into, belt[k], belt[(k + 1) % kBelt], keel, heart);
    }

    /// The crown from across the town, traced round the far crown: a belt of four corners where that is broadest, the
    /// top over them and a keel under them that reaches down the trunk, each corner taking the colour and the leaves
    /// of the far crown's nearest. A fir stays a spire and a poplar a column; 8 triangles. It is lit as one mass (see
    /// `FarCrownNormal`), its keel in the colour of its belt a shade darker.
    void FarthestCrown() {
        const Mesh& far = tree.leavesFar;
        if (far.vertices.empty())
            return;
        glm::vec3 low(1e9f), high(-1e9f);
        for (const Vertex& v : far.vertices)
            low = glm::min(low, v.position), high = glm::max(high, v.position);
        const glm::vec3 heart = (low + high) * 0.5f;
        float widest = 0.0f, belt = heart.y;
        for (const Vertex& v : far.vertices)
            if (const float r = glm::length(glm::vec2(v.position.x - heart.x, v.position.z - heart.z)); r > widest)
                widest = r, belt = v.position.y;
        Mesh& into = tree.leavesFarthest;
        const glm::vec3 middleOf(heart.x, belt, heart.z);
        auto corner = [&](glm::vec3 at) {
            const Vertex* nearest = &far.vertices.front();
            for (const Vertex& v : far.vertices)
                if (glm::distance(v.position, at) < glm::distance(nearest->position, at))
                    nearest = &v;
            Vertex v = *nearest;
            v.position = at;
            v.normal = FarCrownNormal(at, middleOf);
            return into.AddVertex(v);
        };
        uint32_t ring[4];
        glm::vec4 beltColour(0.0f);
        for (int k = 0; k < 4; ++k) {
            ring[k] = corner(middleOf + Out(glm::half_pi<float>() * (static_cast<float>(k) + 0.5f)) * widest);
            beltColour += into.vertices[ring[k]].colour * 0.25f;
        }
        const uint32_t top = corner({heart.x, high.y, heart.z});
        // The trunk is a pixel wide from across the town: the keel stands in for it, down to under its middle.
        const uint32_t keel = corner({heart.x, low.y * 0.45f, heart.z});
        const float alpha = into.vertices[keel].colour.a;
        into.vertices[keel].colour = glm::vec4(glm::vec3(beltColour) * 0.8f, alpha);
        for (int k = 0; k < 4; ++k) {
            Outward(into, ring[k], ring[(k + 1) % 4], top, middleOf);
            Outward(into, ring[k], ring[(k + 1) % 4], keel, middleOf);
        }
    }

    /// The trunk from afar: a post of three faces up into the crown, `top` m high.
    void FarTrunk(float top, float girth, const glm::vec4& bark) {
        Limb(tree.barkFar, {0, 0, 0}, {0.0f, top, 0.0f}, girth, girth * 0.6f, 3, bark * 0.8f, bark);
    }

    /// Grows the bounds of the crown by a clump.
    void Grow(glm::vec3 heart, glm::vec3 reach) {
        low = glm::min(low, heart - glm::vec3(reach.x, reach.y * 0.6f, reach.z));
        high = glm::max(high, heart + reach);
    }

    /// A broad crown in layers: a clump on top over four lower ones that stand out round a stout trunk, which forks
    /// under the crown into a limb for each of them, so that the boughs show between the masses and below them. Two in
    /// five spread wider and flatter; the rest are domes a little taller than they are wide, as the avenues' limes
    /// are.
    void Broadleaf() {
        const float s = look.scale, r = look.spread;
        // One in twelve is a copper beech among the greens, its leaves turning: a deep copper that the sun warms
        // towards rust, never the grey brown of a stone.
        const glm::vec4 green = look.tint > 0.92f ? glm::mix(Linear(0x8c3b1c), Linear(0xb0602a), (look.tint - 0.92f) / 0.08f)
                                                  : glm::mix(Linear(0x4f7338), Linear(0x7d8f45), look.tint / 0.92f);
        const bool spreading = Between(0.0f, 1.0f) < 0.4f;
        const float wide = spreading ? 1.1f : 0.94f, tall = spreading ? 0.92f : 1.0f;
        const float crownFoot = (spreading ? 2.3f : 2.6f) * s;
        const float girth = 0.2f * s;
        tree.trunkHeight = 2.6f * s;
        const glm::vec3 lean(Between(-0.15f, 0.15f) * s, 0.0f, Between(-0.15f, 0.15f) * s);
        const glm::vec3 main = glm::vec3(0.0f, crownFoot + 1.12f * r * tall, 0.0f) + lean;
        const glm::vec3 mainReach = glm::vec3(0.66f * wide, 0.64f * tall, 0.66f * wide) * r;
        Clump(tree.leaves, main, mainReach, 8, green, 1.04f, 1.12f, 0.72f, true);
        Grow(main, mainReach);
        const glm::vec4 bark = Linear(0x5b4636), barkFoot = Linear(0x3a2e25);
        // The trunk stands upright into the crown, which leans a little over it; it forks a little under the crown's
        // foot, and its limbs reach out and up into the lower masses, thinning as they go.
        const glm::vec3 fork(0.0f, crownFoot * 0.82f, 0.0f);
        Limb(tree.bark, {0, 0, 0}, {0.0f, main.y - 0.3f * mainReach.y, 0.0f}, girth, 0.35f * girth, 4, barkFoot, bark);
        const float start = Between(0.0f, glm::two_pi<float>());
        constexpr int kLower = 4;
        for (int k = 0; k < kLower; ++k) {
            const float a = start + glm::two_pi<float>() / static_cast<float>(kLower) * static_cast<float>(k) + Between(-0.3f, 0.3f);
            const glm::vec3 heart = Out(a) * (Between(0.52f, 0.62f) * r * wide) +
                                    glm::vec3(0.0f, crownFoot + Between(0.46f, 0.66f) * r * tall, 0.0f) + lean * 0.5f;
            const glm::vec3 reach = glm::vec3(0.47f * wide, 0.48f * tall, 0.47f * wide) * r * Between(0.88f, 1.06f);
            Clump(tree.leaves, heart, reach, 7, green, Between(0.82f, 0.94f), 1.1f, 0.62f, true, true);
            Grow(heart, reach);
            Limb(tree.bark, fork, heart, 0.55f * girth, 0.2f * girth, 3, bark * 0.85f, bark);
        }
        FarCrown(low, high, green, bark, girth);
    }

    /// A pale slender trunk under a light, open crown of three small clumps, one at the top and two lower at its
    /// sides.
    void Birch() {
        const float s = look.scale, r = look.spread * 0.62f;
        const glm::vec4 green = glm::mix(Linear(0x7a9a45), Linear(0x9fae52), look.tint);
        const float crownFoot = 2.9f * s;
        const float girth = 0.12f * s;
        tree.trunkHeight = 2.6f * s;
        const glm::vec3 top = glm::vec3(Between(-0.2f, 0.2f) * s, crownFoot + 1.7f * r, Between(-0.2f, 0.2f) * s);
        // White bark, dark and rough at the foot, up into a rounded crest.
        Limb(tree.bark, {0, 0, 0}, top, girth, 0.035f * s, 4, Linear(0x4a443d), Linear(0xe2ded3));
        const glm::vec3 crestReach(0.66f * r, 0.85f * r, 0.66f * r);
        Clump(tree.leaves, top, crestReach, 7, green, 1.0f, 1.12f, 0.7f, true);
        Grow(top, crestReach);
        // Two clumps hang lower either side, close in under the crest, so that the three make one light oval crown
        // with the sky showing only at its edges.
        const float start = Between(0.0f, 6.28f);
        for (int k = 0; k < 2; ++k) {
            const glm::vec3 heart =
                Out(start + glm::pi<float>() * static_cast<float>(k) + Between(-0.5f, 0.5f)) * (Between(0.32f, 0.44f) * r) +
                glm::vec3(top.x * 0.5f, crownFoot + Between(0.55f, 0.8f) * r, top.z * 0.5f);
            const glm::vec3 reach = glm::vec3(0.56f, 0.64f, 0.56f) * r * Between(0.88f, 1.08f);
            Clump(tree.leaves, heart, reach, 7, green, Between(0.82f, 0.95f), 1.1f, 0.7f, true);
            Grow(heart, reach);
            // A thin white bough from the trunk out to each side clump, under an open crown where it shows.
            const glm::vec3 from = top * glm::vec3(0.35f, 0.0f, 0.35f) + glm::vec3(0.0f, crownFoot * 0.85f, 0.0f);
            Limb(tree.bark, from, heart, 0.4f * girth, 0.15f * girth, 3, Linear(0xd6d1c4), Linear(0xe2ded3));
        }
        FarCrown(low, high, green, Linear(0xe2ded3), girth);
    }

    /// A tall narrow column of leaves in two layers, the upper one narrower and leaning a little its own way, the
    /// lower one drawn in at its foot as well as at its top, so that the column tapers both ways like a flame.
    void Poplar() {
        const float s = look.scale, r = look.spread * 0.45f;
        const glm::vec4 green = glm::mix(Linear(0x557f36), Linear(0x6d8a32), look.tint);
        const float crownFoot = 1.6f * s;
        const float girth = 0.15f * s;
        tree.trunkHeight = 2.0f * s;
        const glm::vec3 lower(Between(-0.1f, 0.1f) * r, crownFoot + 1.5f * r, Between(-0.1f, 0.1f) * r), lowerReach(r, 1.55f * r, r);
        // The upper layer sinks well into the lower, so that the column runs on without a waist between them.
        const glm::vec3 upper = lower + glm::vec3(Between(-0.1f, 0.1f) * r, 1.5f * r, Between(-0.1f, 0.1f) * r);
        const glm::vec3 upperReach(0.82f * r, 1.6f * r, 0.82f * r);
        Limb(tree.bark, {0, 0, 0}, lower + glm::vec3(0.0f, 0.4f * r, 0.0f), girth, 0.05f * s, 4, Linear(0x3d342c), Linear(0x6a5a48));
        Clump(tree.leaves, lower, lowerReach, 7, green, 0.92f, 1.08f, 0.66f, true, true);
        Grow(lower, lowerReach);
        Clump(tree.leaves, upper, upperReach, 7, green, 1.04f, 1.12f, 0.8f, true);
        Grow(upper, upperReach);
        FarCrown(low, high, green, Linear(0x6a5a48), girth);
    }

    /// Tiers of drooping boughs, each a shallow cone whose rim hangs lower than its underside's middle, darker
    /// towards the foot.
    void Conifer() {
        const float s = look.scale, r = look.spread * 0.7f;
        const glm::vec4 green = glm::mix(Linear(0x2f5a3a), Linear(0x3e6a40), look.tint);
        const float crownFoot = 0.9f * s;
        const float girth = 0.16f * s;
        tree.trunkHeight = 1.2f * s;
        Limb(tree.bark, {0, 0, 0}, {0.0f, crownFoot + r, 0.0f}, girth, 0.07f * s, 4, Linear(0x33291f), Linear(0x5b4636));
        struct Tier {
            float radius, rise, height;
            int sides;
            float shade;
        };
        // Four tiers, each narrower and a little brighter than the one under it, the lowest the broadest and darkest.
        const Tier tiers[] = {
            {1.04f, 0.0f, 1.5f, 7, 0.74f}, {0.82f, 0.8f, 1.35f, 6, 0.86f}, {0.6f, 1.55f, 1.25f, 6, 0.98f}, {0.38f, 2.25f, 1.2f, 5, 1.08f}};
        for (const Tier& tier : tiers) {
            const float foot = crownFoot + tier.rise * r, height = tier.height * r, radius = tier.radius * r * Between(0.92f, 1.08f);
            const glm::vec3 heart(0.0f, foot + 0.3f * height, 0.0f);
            const glm::vec3 reach(radius, height, radius);
            // A tier's peak stands in the shade of the tier over it, which hangs its boughs' lit tips round it: the
            // seam between two tiers reads as the shadow under a bough, not as the lit top of one slab under the
            // dark rim of the next. The topmost is in the open and lit.
            const bool topmost = &tier == &tiers[std::size(tiers) - 1];
            const uint32_t apex =
                Leaf(tree.leaves, {0.0f, foot + height, 0.0f}, heart, reach, green, tier.shade * (topmost ? 1.2f : 0.62f));
            const uint32_t under = Leaf(tree.leaves, glm::vec3(0.0f, foot + 0.29f * height, 0.0f), heart, reach, green, tier.shade * 0.4f);
            undersides.push_back(under);
            std::vector<uint32_t> rim;
            const float start = Between(0.0f, 6.28f);
            for (int k = 0; k < tier.sides; ++k) {
                const float a = start + glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(tier.sides);
                // Boughs and the gaps between them by turns: a bough's tip reaches out and hangs lower, lit; the gap
                // between two stands in, in shade, so that a tier's rim is ragged rather than a cone's clean edge.
                const bool bough = k % 2 == 0 || k + 1 == tier.sides;
                const float push = bough ? Between(1.0f, 1.14f) : Between(0.68f, 0.8f);
                const float hang = bough ? Between(-0.16f, -0.06f) : Between(0.02f, 0.1f);
                rim.push_back(Leaf(tree.leaves, {std::cos(a) * radius * push, foot + hang * height, std::sin(a) * radius * push}, heart,
                                   reach, green, tier.shade * (bough ? 1.1f : 0.78f)));
            }
            const Vertex peakVertex = tree.leaves.vertices[apex];
            for (int k = 0; k < tier.sides; ++k) {
                const uint32_t a = rim[static_cast<size_t>(k)], b = rim[static_cast<size_t>((k + 1) % tier.sides)];
                // A peak is a corner of each face apart, which faces that face's way (see `SoftenFir`), so that the
                // face is the spire's side right up to it.
                const glm::vec3 way = tree.leaves.vertices[a].position + tree.leaves.vertices[b].position;
                const uint32_t peak = k > 0 ? tree.leaves.AddVertex(peakVertex) : apex;
                peaks.push_back({peak, glm::vec2(way.x, way.z)});
                Outward(tree.leaves, a, b, peak, heart);
                // The underside faces down and in; turned away from a point above it.
                const glm::vec3 above(0.0f, foot + 2.0f * height, 0.0f);
                Outward(tree.leaves, a, b, under, above);
            }
            Grow(heart, reach);
        }
        SoftenFir(crownFoot, high.y, r);
        // From afar one cone of four sides.
        const float height = high.y - crownFoot, radius = r;
        const glm::vec3 heart(0.0f, crownFoot + 0.3f * height, 0.0f), reach(radius, height, radius);
        middle = heart;
        const uint32_t apex = Leaf(tree.leavesFar, {0.0f, high.y, 0.0f}, heart, reach, green, 1.1f);
        const uint32_t under = Leaf(tree.leavesFar, {0.0f, crownFoot + 0.05f * height, 0.0f}, heart, reach, green, 0.4f);
        // The rim faces out as the cone's sides do, a little up: faced from the heart above it, down and out, the
        // lower half of every fir took the ground's dim light only and faded into the haze under its lit top.
        uint32_t rim[4];
        for (int k = 0; k < 4; ++k) {
            const glm::vec3 out = Out(glm::half_pi<float>() * static_cast<float>(k));
            rim[k] = Leaf(tree.leavesFar, out * radius + glm::vec3(0.0f, crownFoot, 0.0f), heart, reach, green, 0.8f);
            tree.leavesFar.vertices[rim[k]].normal = glm::normalize(out * height + glm::vec3(0.0f, radius, 0.0f));
        }
        for (int k = 0; k < 4; ++k) {
            Outward(tree.leavesFar, rim[k], rim[(k + 1) % 4], apex, heart);
            Outward(tree.leavesFar, rim[k], rim[(k + 1) % 4], under, glm::vec3(0.0f, high.y + height, 0.0f));
        }
        ShadowCrown(heart, reach, green);
        FarTrunk(crownFoot + 0.3f * height, girth, Linear(0x5b4636));
        ShadowTrunk(crownFoot + 0.3f * height, girth);
    }

    const TreeLook& look;
    const std::function<glm::vec2(glm::vec2)>& leavesUv;
    std::mt19937 random;
    glm::vec2 across;
    glm::vec3 low{1e9f}, high{-1e9f};
    glm::vec3 middle{0.0f};  ///< where the tree shrinks to when it gives way: the heart of its far crown
    /// A clump of the leaves close by: its first vertex (its last is the next one's first), its heart, and how much
    /// of a sunnier green it takes, 0 to 1.
    struct ClumpMark {
        size_t first = 0;
        glm::vec3 heart{0.0f};
        glm::vec3 reach{1.0f};  ///< m, its half width, height and depth
        float sunny = 0.0f;
    };
    std::vector<ClumpMark> clumps;
    /// A fir's tiers' peaks, each of one face alone, and that face's way out, level.
    std::vector<std::pair<size_t, glm::vec2>> peaks;
    std::vector<size_t> undersides;  ///< a fir's tiers' undersides' middles, which face down
    TreeMeshes tree;
};

}  // namespace

glm::vec3 FarCrownNormal(glm::vec3 corner, glm::vec3 middle) {
    const glm::vec3 out(corner.x - middle.x, 0.0f, corner.z - middle.z);
    return glm::length(out) > 1e-4f ? glm::normalize(glm::normalize(out) + glm::vec3(0.0f, 0.8f, 0.0f)) : glm::vec3(0.0f, 1.0f, 0.0f);
}

float PackTreeOffset(glm::vec3 offset) {
    auto step = [](float metres, float size) { return static_cast<float>(std::clamp(std::lround(metres / size) + 128L, 0L, 255L)); };
    return 1.0f + step(offset.x, kTreeOffsetStep) + 256.0f * step(offset.y, 2.0f * kTreeOffsetStep) +
           65536.0f * step(offset.z, kTreeOffsetStep);
}

TreeMeshes MakeTree(const TreeLook& look, const std::function<glm::vec2(glm::vec2)>& leavesUv) { return TreeMaker(look, leavesUv).Make(); }

}  // namespace Bake
