// The shapes that every part of the town is drawn with: quads, blocks, strips and walls.

#include "city/CityMaker.h"

namespace Bake::Town {

void Triangle(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& ca, glm::vec4 cb, glm::vec4 cc, const glm::vec3& facing) {
    if (glm::dot(glm::cross(b - a, c - a), facing) < 0.0f) {
        std::swap(b, c);
        std::swap(cb, cc);
    }
    if (glm::length(glm::cross(b - a, c - a)) < 1e-6f)
        return;  // no area, and no normal
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    uint32_t i = mesh.AddVertex({a, n, ca});
    uint32_t j = mesh.AddVertex({b, n, cb});
    uint32_t k = mesh.AddVertex({c, n, cc});
    mesh.AddTriangle(i, j, k);
}

void PoolOfLight(Mesh& mesh, glm::vec3 centre, float radius) {
    constexpr int kSides = 8;
    // The rim stands out far enough that the round pool fits inside it, from the middle of each side too.
    const float reach = 1.0f / std::cos(glm::pi<float>() / kSides);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    auto corner = [&](glm::vec2 way) {
        Vertex v{centre + glm::vec3(way.x, 0.0f, way.y) * radius, up, glm::vec4(1.0f, 1.0f, 1.0f, kPoolHeart), way};
        v.lamp = kPoolLamp;
        return mesh.AddVertex(v);
    };
    const uint32_t heart = corner(glm::vec2(0.0f));
    std::array<uint32_t, kSides> rim{};
    for (int k = 0; k < kSides; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / kSides;
        rim[static_cast<size_t>(k)] = corner(glm::vec2(std::cos(a), std::sin(a)) * reach);
    }
    for (size_t k = 0; k < kSides; ++k)
        mesh.AddTriangle(heart, rim[(k + 1) % kSides], rim[k]);  // clockwise seen from above, as front faces are
}

void GlowOfLight(Mesh& mesh, glm::vec3 centre, float radius) {
    std::array<uint32_t, 4> corner{};
    const std::array<glm::vec2, 4> way{glm::vec2(-1.0f, -1.0f), {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (size_t k = 0; k < corner.size(); ++k) {
        Vertex v{centre, {0.0f, 1.0f, 0.0f}, glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), way[k]};
        v.lamp = radius;
        corner[k] = mesh.AddVertex(v);
    }
    // Seen from both sides: a blended surface is drawn without culling.
    mesh.AddTriangle(corner[0], corner[1], corner[2]);
    mesh.AddTriangle(corner[0], corner[2], corner[3]);
}

void Block(Mesh& mesh, glm::vec3 base, glm::vec3 along, glm::vec3 size, const glm::vec4& colour, bool bottom, bool top) {
    Mesh box = Box(size);
    if (!bottom || !top) {
        std::vector<uint32_t> kept;
        for (size_t i = 0; i + 2 < box.indices.size(); i += 3) {
            const float y = box.vertices[box.indices[i]].normal.y;
            if ((bottom || y > -0.5f) && (top || y < 0.5f))
                kept.insert(kept.end(), {box.indices[i], box.indices[i + 1], box.indices[i + 2]});
        }
        box.indices = kept;
    }
    box.Colour(colour);
    glm::vec3 x = glm::normalize(glm::vec3(along.x, 0.0f, along.z));
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    mesh.Append(box, AxesFrame(x, up, glm::cross(x, up), base + up * (size.y * 0.5f)));
}

void ClippedBox(Mesh& mesh, const FacadeAtlas& atlas, glm::vec3 base, glm::vec3 along, glm::vec3 size, const glm::vec4& colour) {
    constexpr float kLeavesAcross = 2.5f;  ///< m of hedge that the whole picture of leaves covers, at the most
    const auto first = static_cast<uint32_t>(mesh.vertices.size());
    Block(mesh, base, along, size, colour);
    const glm::vec3 x = glm::normalize(glm::vec3(along.x, 0.0f, along.z)), z = glm::cross(x, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 centre = base + glm::vec3(0.0f, size.y * 0.5f, 0.0f), half = size * 0.5f;
    auto share = [&](float metres) { return std::min(metres / kLeavesAcross, 1.0f); };
    for (uint32_t i = first; i < mesh.vertices.size(); ++i) {
        Vertex& v = mesh.vertices[i];
        const glm::vec3 d = v.position - centre;
        const glm::vec3 e(glm::dot(d, x) / half.x, d.y / half.y, glm::dot(d, z) / half.z);
        // The box's own normal says which face the corner belongs to: the top, an end or a long side.
        const glm::vec3 f = (e + 1.0f) * 0.5f;
        if (v.normal.y > 0.5f)
            v.uv = atlas.Leaves({f.x * share(size.x), f.z * share(size.z)});
        else if (std::abs(glm::dot(v.normal, x)) > 0.5f)
            v.uv = atlas.Leaves({f.z * share(size.z), f.y * share(size.y)});
        else
            v.uv = atlas.Leaves({f.x * share(size.x), f.y * share(size.y)});
        v.normal = glm::normalize(x * (e.x * 0.6f) + glm::vec3(0.0f, e.y + 0.6f, 0.0f) + z * (e.z * 1.2f));
        // Leaves thin out low down, where the hedge gets little light; a little more or less sun along it, from
        // where the corner stands, so that no draw of the town's seeded choices is spent on it.
        const float wave = std::sin(v.position.x * 1.3f + v.position.z * 0.7f) * std::sin(v.position.z * 1.9f - v.position.x * 0.4f);
        const float light = (0.8f + 0.24f * e.y) * (1.0f + 0.08f * wave);
        v.colour = glm::vec4(glm::vec3(colour) * light * glm::vec3(0.96f + 0.06f * e.y, 1.0f, 1.06f - 0.08f * e.y), colour.a);
    }
}

void Hedge(Mesh& mesh, Mesh& shadow, const FacadeAtlas& atlas, glm::vec3 base, glm::vec3 along, glm::vec3 size, const glm::vec4& colour) {
    // The sun's shadow map cannot tell the hedge from a plain box, which costs the shadow pass a fraction of it.
    Block(shadow, base, along, size, colour);
    // A shrub in a bed or a forecourt is too small for its shape to show: a box of leaves does.
    if (size.x < kShapedHedge) {
        ClippedBox(mesh, atlas, base, along, size, colour);
        return;
    }
    constexpr float kLeavesAcross = 2.5f;  ///< m of hedge that the whole picture of leaves covers, at the most
    constexpr float kStep = 8.0f;          ///< m between the hedge's cross-sections at the most
    /// The cross-section, across from -1 to 1 and up from 0 to 1: the foot, the swelling side, the rounded shoulder.
    constexpr std::array<glm::vec2, 6> kProfile = {
        {{-1.0f, 0.0f}, {-1.05f, 0.6f}, {-0.62f, 0.98f}, {0.62f, 0.98f}, {1.05f, 0.6f}, {1.0f, 0.0f}}};
    const glm::vec3 x = glm::normalize(glm::vec3(along.x, 0.0f, along.z)), z = glm::cross(x, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 up(0.0f, 1.0f, 0.0f), half = size * 0.5f;
    auto share = [&](float metres) { return std::min(metres / kLeavesAcross, 1.0f); };
    // A little more or less hedge and sun along it, from where it stands, so that no draw of the town's seeded
    // choices is spent on it.
    auto wave = [](glm::vec3 p) { return std::sin(p.x * 1.3f + p.z * 0.7f) * std::sin(p.z * 1.9f - p.x * 0.4f); };
    float arc = 0.0f;
    std::array<float, kProfile.size()> around{};
    for (size_t k = 1; k < kProfile.size(); ++k) {
        arc += glm::length((kProfile[k] - kProfile[k - 1]) * glm::vec2(half.z, size.y));
        around[k] = arc;
    }
    auto corner = [&](float s, size_t k, float pull) {
        const glm::vec2 q = kProfile[k];
        const glm::vec3 foot = base + x * s;
        const float swell = 1.0f + 0.05f * wave(foot + z * q.x), rise = 1.0f + 0.06f * wave(foot * 0.7f);
        Vertex v;
        v.position = foot + z * (q.x * half.z * swell * pull) + up * (q.y * size.y * (q.y > 0.5f ? rise : 1.0f) * (0.9f + 0.1f * pull));
        const glm::vec3 e(s / half.x, q.y * 2.0f - 1.0f, q.x);
        v.normal = glm::normalize(x * (e.x * 0.6f) + up * (e.y + 0.6f) + z * (e.z * 1.2f));
        v.uv = atlas.Leaves({(s / size.x + 0.5f) * share(size.x), around[k] / std::max(arc, 1e-3f) * share(arc)});
        const float light = (0.8f + 0.24f * e.y) * (1.0f + 0.08f * wave(v.position));
        v.colour = glm::vec4(glm::vec3(colour) * light * glm::vec3(0.96f + 0.06f * e.y, 1.0f, 1.06f - 0.08f * e.y), colour.a);
        return mesh.AddVertex(v);
    };
    // Adds a triangle turned to face away from the hedge's core.
    auto outward = [&](uint32_t a, uint32_t b, uint32_t c, glm::vec3 core) {
        const glm::vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position, pc = mesh.vertices[c].position;
        if (glm::dot(glm::cross(pb - pa, pc - pa), (pa + pb + pc) / 3.0f - core) < 0.0f)
            std::swap(b, c);
        mesh.AddTriangle(a, b, c);
    };
    const int pieces = std::max(1, static_cast<int>(std::ceil(size.x / kStep)));
    std::vector<uint32_t> previous;
    for (int i = 0; i <= pieces; ++i) {
        const float s = -half.x + size.x * static_cast<float>(i) / static_cast<float>(pieces);
        // The ends are clipped round: their cross-sections come in a little.
        const float pull = i == 0 || i == pieces ? 0.82f : 1.0f;
        std::vector<uint32_t> ring;
        for (size_t k = 0; k < kProfile.size(); ++k)
            ring.push_back(corner(s, k, pull));
        const glm::vec3 core = base + x * s + up * (size.y * 0.4f);
        if (!previous.empty())
            for (size_t k = 0; k + 1 < ring.size(); ++k) {
                outward(previous[k], previous[k + 1], ring[k + 1], core);
                outward(previous[k], ring[k + 1], ring[k], core);
            }
        if (i == 0 || i == pieces) {
            // The end, its cross-section drawn in round it.
            const glm::vec3 inside = base + x * (s - (i == 0 ? -0.5f : 0.5f)) + up * (size.y * 0.4f);
            for (size_t k = 1; k + 1 < ring.size(); ++k)
                outward(ring[0], ring[k], ring[k + 1], inside);
        }
        previous = std::move(ring);
    }
}

void Strip(Mesh& mesh, std::span<const glm::vec3> centre, float from, float to, float height, const glm::vec4& colour, int every,
           int skip) {
    auto a = OffsetSplineInXAxis(centre, from), b = OffsetSplineInXAxis(centre, to);
    for (size_t i = 0; i + 1 < centre.size(); ++i) {
        if (every > 1 && static_cast<int>(i) % every >= every - skip)
            continue;
        glm::vec3 up(0.0f, height, 0.0f);
        Quad(mesh, a[i] + up, b[i] + up, b[i + 1] + up, a[i + 1] + up, colour, {0.0f, 1.0f, 0.0f});
    }
}

void Wall(Mesh& mesh, std::span<const glm::vec3> centre, float offset, float low, float high, const glm::vec4& colour, float side) {
    auto a = OffsetSplineInXAxis(centre, offset);
    for (size_t i = 0; i + 1 < centre.size(); ++i) {
        glm::vec3 d = a[i + 1] - a[i];
        glm::vec3 facing = Left(glm::normalize(d)) * side;
        Quad(mesh, a[i] + glm::vec3(0, low, 0), a[i + 1] + glm::vec3(0, low, 0), a[i + 1] + glm::vec3(0, high, 0),
             a[i] + glm::vec3(0, high, 0), colour, facing);
    }
}

District::Kind KindOf(const std::string& name) {
    static const char* names[] = {"Meadowside", "Linden", "Park", "Northgate", "Harbor", "OldTown"};
    for (int i = 0; i < 6; ++i)
        if (name == names[i])
            return static_cast<District::Kind>(i);
    return District::None;
}

}  // namespace Bake::Town
