#include "city/CityCells.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <ranges>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "city/Facades.h"
#include "city/StreetFurniture.h"
#include "city/Trees.h"
#include "city/Underfoot.h"
#include "drive/traffic/TrafficNetworkBuilder.h"
#include "kit/BakeError.h"
#include "kit/Image.h"
#include "kit/Shapes.h"
#include "kit/Source.h"
#include "roadnet/Spline.h"

namespace Bake {

using Taviq::Kelvor::ERIRoadSide;
using Taviq::Kelvor::ERITurnDirection;
using Taviq::Kelvor::SplineHelper::OffsetSplineInXAxis;

namespace {

/// The column a front's doors stand in: its middle one, or the one right of the middle on an even count.
constexpr int MiddleColumn(int columns) { return columns / 2; }

constexpr float kKerbHeight = 0.15f;  ///< m
/// m over the kerb within which the ground that dressing stands on is looked for: no higher, or a bench would stand on
/// a boulder or a planter beside it.
constexpr float kStepUp = 0.3f;
// A street's edge line runs from `kEdgeLineIn` to `kEdgeLineOut` m in from its kerb: close to it, so that the
// painted lane keeps its middle where the lane's own runs. Nearly half a metre in, a bus in the middle of its lane
// had its right flank on the line and looked to the driver as if it rode the kerb.
constexpr float kEdgeLineIn = 0.17f;
constexpr float kEdgeLineOut = 0.05f;
constexpr float kApronWidth = 6.0f;  ///< m of paving beyond the pavement where the town's fronts stand close
/// m between the pavement and Northgate's fronts: room for trees, benches and planters off the walking line.
constexpr float kForecourt = 3.2f;
// The shelter's fascia, in the stop's frame: `kShelterFasciaOut` m in front of the shelter's middle towards the road,
// which stands 0.6 m beyond the kerb point, from `kShelterFasciaLow` to `kShelterFasciaHigh` m above the pavement.
constexpr float kShelterFasciaOut = 0.88f;
// Deep enough for a name read from the driver's seat as the bus pulls in.
constexpr float kShelterFasciaLow = 2.12f;
constexpr float kShelterFasciaHigh = 2.74f;
constexpr float kQuayApron = 42.0f;   ///< m of open quay the harbour keeps between its water and its warehouses
constexpr float kWaterLevel = -1.4f;  ///< m below the street
constexpr float kPondLevel = -0.2f;   ///< m below the lawn: a park's pond stands nearly full to its lip
// A junction's zebra crossing runs across its roads from `kCrossingFrom` to `kCrossingFrom + kCrossingDepth` m from the
// junction's edge, inside the setback behind which the traffic waits; the stop lines stand `kLineGap` m further
// back than the waiting cars' mark, just ahead of their noses. Where the cars wait nearer the junction than that,
// the zebra lies `kWaitingCar` m behind their line instead, past the car that waits there.
constexpr float kCrossingFrom = 0.6f;
constexpr float kCrossingDepth = 3.0f;
constexpr float kLineGap = 0.3f;
constexpr float kWaitingCar = 5.5f;

// The town's parked cars, as the game's car models are at the most, for the boxes that stop a bus.
constexpr float kLongestCar = 4.9f;       ///< m
constexpr float kWidestCar = 1.95f;       ///< m
constexpr float kParkedCarHeight = 1.6f;  ///< m
constexpr float kVanRoom = 5.2f;          ///< m of a trader's van's place on the fish quay
// Where seated people's hips are: a little above a seat and behind its middle.
constexpr float kHipsOverSeat = 0.07f;    ///< m
constexpr float kHipsBehindSeat = 0.03f;  ///< m
constexpr float kBenchSitters = 0.35f;    ///< share of the town's benches where somebody sits

glm::vec4 Rgb(uint32_t hex, float shade = 1.0f) {
    auto channel = [&](int shift) { return std::pow(static_cast<float>((hex >> shift) & 0xff) / 255.0f, 2.2f) * shade; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

glm::vec3 Left(const glm::vec3& d) { return {-d.z, 0.0f, d.x}; }

/// Adds a quad, turning it to face along `facing`.
void Quad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec4& colour, const glm::vec3& facing) {
    if (glm::dot(glm::cross(b - a, c - a), facing) < 0.0f)
        std::swap(b, d);
    mesh.AddQuad(a, b, c, d, colour);
}

/// A triangle whose corners take their own colours, `ca` at `a` and so on, turned to face along `facing`.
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

/// A disc of light lying on the ground round `centre`: its vertex alpha is highest under the lamp and falls away
/// over two rings, gently near the heart and on to nothing at `radius`, so the pool has no edge to see and its rings
/// no crease. Its light reaches as far as a lamp's own would, some way out over the road, so that every lamp along the
/// street shows its pool, not only the few that the renderer lights with real light.
void PoolOfLight(Mesh& mesh, glm::vec3 centre, float radius) {
    constexpr int kSides = 8;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const uint32_t heart = mesh.AddVertex({centre, up, glm::vec4(1.0f, 1.0f, 1.0f, kPoolHeart)});
    std::array<uint32_t, kSides> inner{}, middle{}, outer{};
    for (int k = 0; k < kSides; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / kSides;
        const glm::vec3 d(std::cos(a), 0.0f, std::sin(a));
        inner[static_cast<size_t>(k)] = mesh.AddVertex({centre + d * radius * 0.3f, up, glm::vec4(1.0f, 1.0f, 1.0f, 0.48f)});
        middle[static_cast<size_t>(k)] = mesh.AddVertex({centre + d * radius * 0.62f, up, glm::vec4(1.0f, 1.0f, 1.0f, 0.22f)});
        outer[static_cast<size_t>(k)] = mesh.AddVertex({centre + d * radius, up, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)});
    }
    for (size_t k = 0; k < kSides; ++k) {
        const size_t next = (k + 1) % kSides;
        // Clockwise seen from above, as front faces are.
        mesh.AddTriangle(heart, inner[next], inner[k]);
        mesh.AddTriangle(inner[k], inner[next], middle[next]);
        mesh.AddTriangle(inner[k], middle[next], middle[k]);
        mesh.AddTriangle(middle[k], middle[next], outer[next]);
        mesh.AddTriangle(middle[k], outer[next], outer[k]);
    }
}

/// The glow round a lit lamp's head, as the evening haze shows it: a sprite that the game turns to face the camera,
/// its light falling off from the heart to nothing at `radius`, so that from any side and from above the lamp reads as
/// a soft ball of light over the street, also from afar. Each of its corners stands at the heart, its lamp number the
/// radius and its texture coordinates the way to the corner in radii. Drawn with the pools' material.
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

void Triangle(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& colour, const glm::vec3& facing) {
    Triangle(mesh, a, b, c, colour, colour, colour, facing);
}

/// A vertex of a lawn: the grass's picture lies square to the world, as the asphalt's grain does, from the cell's
/// corner or the world's (a cell holds whole tiles); where it is drawn over the lawn (`textured`), the lawn's colour
/// is raised by its gain, so that it is as bright as where it is plain.
void Grass(Vertex& v, bool textured) {
    v.uv = glm::vec2(v.position.x, v.position.z) / kLawnTile;
    if (textured)
        v.colour = glm::vec4(glm::vec3(v.colour) * kLawnGain, v.colour.a);
}

/// A box standing on `base`, turned so that its local +x runs along `along`; its `bottom` and its `top` faces only as
/// asked.
void Block(Mesh& mesh, glm::vec3 base, glm::vec3 along, glm::vec3 size, const glm::vec4& colour, bool bottom = false, bool top = true) {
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
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    m[2] = glm::vec4(glm::cross(x, glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f);
    m[3] = glm::vec4(base + glm::vec3(0.0f, size.y * 0.5f, 0.0f), 1.0f);
    mesh.Append(box, m);
}

/// A small clipped shrub of `size` (length along `along`, height, depth) standing on `base`, of the triangles of a
/// box without its bottom: its normals lean out from its core and up, so that the sun rounds its top edges as a clipped
/// hedge's are, rather than lighting a crate; it darkens towards its foot, and its green varies a little along it.
/// Its faces carry the trees' leaves from `atlas`, so that it reads as clipped twigs and not as a green slab; for the
/// "Hedge" material, which keeps them.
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

/// A clipped hedge of `size` (length along `along`, height, depth) standing on `base`: no box but a clipped shape,
/// its sides swelling a little below rounded shoulders and a top that rises and falls along it, and its ends drawn
/// in, so that its outline reads as a hedge against the lawn; 10 triangles every 8 m and 4 at each end. Its normals lean out from its core
/// and up, so that the sun rounds its top as a clipped hedge's is; it darkens towards its foot, and its green varies a little along it. Its
/// faces carry the trees' leaves from `atlas`, so that it reads as clipped twigs and not as a green slab; for the "Hedge" material, which
/// keeps them.
constexpr float kShapedHedge = 2.0f;  ///< m: a shorter hedge is drawn as a clipped box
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

/// A strip beside a centre line, between two sideways offsets (positive to the left), at one height.
void Strip(Mesh& mesh, std::span<const glm::vec3> centre, float from, float to, float height, const glm::vec4& colour, int every = 1,
           int skip = 0) {
    auto a = OffsetSplineInXAxis(centre, from), b = OffsetSplineInXAxis(centre, to);
    for (size_t i = 0; i + 1 < centre.size(); ++i) {
        if (every > 1 && static_cast<int>(i) % every >= every - skip)
            continue;
        glm::vec3 up(0.0f, height, 0.0f);
        Quad(mesh, a[i] + up, b[i] + up, b[i + 1] + up, a[i + 1] + up, colour, {0.0f, 1.0f, 0.0f});
    }
}

/// A vertical face along an offset line, from one height to another, facing sideways by `side`.
void Wall(Mesh& mesh, std::span<const glm::vec3> centre, float offset, float low, float high, const glm::vec4& colour, float side) {
    auto a = OffsetSplineInXAxis(centre, offset);
    for (size_t i = 0; i + 1 < centre.size(); ++i) {
        glm::vec3 d = a[i + 1] - a[i];
        glm::vec3 facing = Left(glm::normalize(d)) * side;
        Quad(mesh, a[i] + glm::vec3(0, low, 0), a[i + 1] + glm::vec3(0, low, 0), a[i + 1] + glm::vec3(0, high, 0),
             a[i] + glm::vec3(0, high, 0), colour, facing);
    }
}

/// A walk along a centre line by distance: the point at `d` m from its start and the way the line runs there.
class LineWalk {
public:
    explicit LineWalk(const std::vector<glm::vec3>& line) : line(line), distance(line.size(), 0.0f) {
        for (size_t i = 1; i < line.size(); ++i)
            distance[i] = distance[i - 1] + glm::length(line[i] - line[i - 1]);
    }
    [[nodiscard]] float Length() const { return distance.back(); }
    void At(float d, glm::vec3& p, glm::vec3& dir) const {
        size_t k = 1;
        while (k + 1 < line.size() && distance[k] < d)
            ++k;
        const float t = std::clamp((d - distance[k - 1]) / std::max(distance[k] - distance[k - 1], 1e-4f), 0.0f, 1.0f);
        p = glm::mix(line[k - 1], line[k], t);
        dir = glm::normalize(line[k] - line[k - 1]);
    }

private:
    const std::vector<glm::vec3>& line;
    std::vector<float> distance;
};

struct District {
    enum Kind { Meadowside, Linden, Park, Northgate, Harbor, OldTown, None } kind = None;
};

District::Kind KindOf(const std::string& name) {
    static const char* names[] = {"Meadowside", "Linden", "Park", "Northgate", "Harbor", "OldTown"};
    for (int i = 0; i < 6; ++i)
        if (name == names[i])
            return static_cast<District::Kind>(i);
    return District::None;
}

/// What something standing in the street takes of the ground round its foot, m: `low` near the ground, where a
/// bench, a bin or a fir's lowest boughs reach; `high` over a passer-by's head, where a post, a sign's face, a
/// shelter's roof or a tree's crown do (0 for what stands lower than that).
struct Reach {
    float low = 0.0f;
    float high = 0.0f;
    float fromCrowns = 0.0f;  ///< m more kept between it and a tree's crown overhead
};

/// A plot's footprint: a rectangle seen from above.
struct Footprint {
    glm::vec2 centre;
    glm::vec2 axis;  ///< unit, along the street
    glm::vec2 half;  ///< half width along the street, half depth

    [[nodiscard]] bool Overlaps(const Footprint& other) const {
        glm::vec2 axes[] = {axis, {-axis.y, axis.x}, other.axis, {-other.axis.y, other.axis.x}};
        glm::vec2 d = other.centre - centre;
        for (glm::vec2 a : axes) {
            auto reach = [&](const Footprint& f) {
                glm::vec2 n(-f.axis.y, f.axis.x);
                return std::abs(glm::dot(f.axis, a)) * f.half.x + std::abs(glm::dot(n, a)) * f.half.y;
            };
            if (std::abs(glm::dot(d, a)) > reach(*this) + reach(other))
                return false;
        }
        return true;
    }
};

/// The city is laid out in the game's frame, whose x runs the other way from the file's: the file holds it mirrored,
/// and the reader mirrors it back.
Vertex ToFile(Vertex v) {
    v.position.x = -v.position.x;
    v.normal.x = -v.normal.x;
    return v;
}

class CityMaker {
public:
    CityMaker(const CityPlan& plan, const CityNetwork& city) : plan(plan), city(city), random(static_cast<uint32_t>(plan.seed)) {
        meetings.assign(plan.junctions.size(), 0);
        rims.resize(plan.junctions.size());
        for (const PlanRoad& road : plan.roads) {
            ++meetings[static_cast<size_t>(road.from)];
            ++meetings[static_cast<size_t>(road.to)];
        }
        // Zebras at the lights, where the traffic waits behind them, and at the town's corners where three roads or
        // more meet (not at roundabouts, nor among the harbour's warehouses). At a corner the cars give way at the
        // junction's edge, so a zebra lies there only on the arms where nobody waits, and behind the waiting car on
        // the others.
        for (size_t j = 0; j < plan.junctions.size(); ++j) {
            const PlanJunction& junction = plan.junctions[j];
            const District::Kind kind = KindAt({junction.at.x, 0.0f, junction.at.y});
            if (junction.kind == JunctionKind::Lights)
                crossingJunctions.insert(static_cast<int>(j));
            else if (junction.kind != JunctionKind::Roundabout && meetings[j] >= 3 && kind != District::Harbor && kind != District::None)
                cornerJunctions.insert(static_cast<int>(j));
        }
        setbacks = Taviq::Kelvor::WaitingSetbacks(city.network, crossingJunctions);
        for (size_t r = 0; r < city.roads.size(); ++r) {
            const auto& c = city.roads[r].centre;
            const float half = city.roads[r].width * 0.5f, reach = half + kSidewalkWidth + 1.0f;
            for (size_t i = 0; i + 1 < c.size(); ++i) {
                const glm::vec2 a(c[i].x, c[i].z), b(c[i + 1].x, c[i + 1].z);
                const glm::ivec2 lo(glm::floor((glm::min(a, b) - reach) / kStreetGrid)),
                    hi(glm::floor((glm::max(a, b) + reach) / kStreetGrid));
                for (int x = lo.x; x <= hi.x; ++x)
                    for (int z = lo.y; z <= hi.y; ++z)
                        kerbGrid[{x, z}].push_back({a, b, half, r});
            }
        }
        driven = DrivenWays();
    }

    CityCells Make() {
        // The stops' shelters are kept free first: the streets' signs, lamps and trees stand clear of them.
        for (const CityStopPlace& stop : city.stops)
            KeepShelter(stop);
        for (size_t r = 0; r < city.roads.size(); ++r) {
            const OwnDraws own(*this, 12, NameKey(plan.roads[r].id));
            Road(r);
        }
        for (size_t j = 0; j < plan.junctions.size(); ++j) {
            Junction(j);
            GuideLines(j);
        }
        for (const auto& sign : pendingSigns)
            sign();
        pendingSigns.clear();
        for (size_t s = 0; s < city.stops.size(); ++s)
            Shelter(city.stops[s]);
        Water();
        std::vector<MeshSet> landmarks;
        for (size_t i = 0; i < plan.landmarks.size(); ++i) {
            Reseed(0, NameKey(plan.landmarks[i].name));
            landmarks.push_back(Landmark(plan.landmarks[i], i));
        }
        for (size_t i = 0; i < plan.landmarks.size(); ++i)
            if (plan.landmarks[i].kind == "chapel") {
                Reseed(8, NameKey(plan.landmarks[i].name));
                ChapelSquare(plan.landmarks[i]);
            }
        for (size_t r = 0; r < city.roads.size(); ++r)
            for (float side : {1.0f, -1.0f}) {
                Reseed(side > 0.0f ? 1 : 16, NameKey(plan.roads[r].id));
                Frontage(r, side);
            }
        for (size_t j = 0; j < plan.junctions.size(); ++j)
            CornerRows(j);
        Planters();
        PlantLindenAvenues();
        for (const auto& [a, b, outward, edge] : workingQuays)
            QuayCargo(a, b, outward, edge);
        StreetLamps();
        for (const auto& district : plan.districts)
            Infill(district);
        for (const auto& district : plan.districts)
            if (KindOf(district.name) == District::Park)
                Parkland(district);
        for (size_t j = 0; j < plan.junctions.size(); ++j)
            CornerGreens(j);
        Ground();
        CityCells cells = Cut();
        cells.landmarks = std::move(landmarks);
        return cells;
    }

private:
    /// Surfaces (streets, water) are cut into cells triangle by triangle; an object (a house, a tree, a lamp) goes
    /// whole into the cell of the point it stands on, so that no part of it streams in without the rest.
    Mesh& Near(const std::string& material) { return Laying(material, anchor ? anchoredNear[*anchor][material] : near[material]); }
    Mesh& Both(const std::string& material) { return Laying(material, anchor ? anchoredBoth[*anchor][material] : both[material]); }
    /// Notes `mesh` among what the dressing stands on where `material` is one of the surfaces walked on: the paving,
    /// the setts, the quays' slabs, the lawns and paths, and the asphalt and its paint.
    Mesh& Laying(const std::string& material, Mesh& mesh) {
        static const std::set<std::string, std::less<>> walkedOn = {"Stone", "Cobbles", "Quay", "Asphalt", "Markings", "Lawn"};
        if (walkedOn.contains(material) && laidInto.insert(&mesh).second)
            laid.emplace_back(&mesh, 0);
        return mesh;
    }

    /// m: the height of the ground at `p` as it is laid so far, which whatever stands there stands on: the top of the
    /// pavement, the lawn, the path or the square under it, up to a step over the kerb; the land's own where nothing
    /// is laid.
    float GroundAt(glm::vec2 p) {
        for (auto& [mesh, fed] : laid)
            if (mesh->indices.size() > fed) {
                underfoot.Add(*mesh, fed);
                fed = mesh->indices.size();
            }
        return underfoot.Under(p, kKerbHeight + kStepUp).value_or(GroundHeight(p.x, p.y));
    }
    float GroundAt(glm::vec3 p) { return GroundAt(glm::vec2(p.x, p.z)); }

    /// What stands in for near detail in the distant level only, such as a wall's windows in one picture.
    Mesh& Far(const std::string& material) { return anchor ? anchoredFar[*anchor][material] : farOnly[material]; }
    /// Glass that is a building's shape rather than a pane on its wall, such as a glazed storey: the distant ring
    /// drops the glass, so from afar it is drawn with the walls, in its own tint, or the roof over it would float.
    template <typename Draw>
    void Glazing(Draw draw) {
        draw(Near("Glass"));
        draw(Far("Walls"));
    }

    class Anchor {
    public:
        Anchor(CityMaker& maker, glm::vec3 at) : maker(maker), before(maker.anchor) {
            if (!before)
                maker.anchor = CellOf(at);
        }
        ~Anchor() { maker.anchor = before; }
        Anchor(const Anchor&) = delete;
        Anchor& operator=(const Anchor&) = delete;

    private:
        CityMaker& maker;
        std::optional<std::pair<int, int>> before;
    };

    static std::pair<int, int> CellOf(glm::vec3 p) {
        return {std::clamp(static_cast<int>(std::floor(p.x / kCellSize)), 0, kCellColumns - 1),
                std::clamp(static_cast<int>(std::floor(p.z / kCellSize)), 0, kCellRows - 1)};
    }

    /// The pavement's stone: the old town's pale flags, greyer by the harbour.
    static glm::vec4 PavingOf(District::Kind kind) {
        return kind == District::OldTown ? Rgb(0xbab3a6) : kind == District::Harbor ? Rgb(0x9a958c) : Rgb(0xa8a49b);
    }
    /// m of paving behind a street's kerb: a pavement by the gardens and the park, and out to the house fronts in the
    /// towns, where it goes on as a broad apron a shade darker.
    static float PavingWidth(District::Kind kind) {
        return kind == District::Meadowside || kind == District::Park ? kSidewalkWidth : kSidewalkWidth + kApronWidth;
    }

    /// What the broad apron between the pavement and the house fronts is laid in: the quay's slabs in the harbour,
    /// setts in the old town, plain paving elsewhere.
    static std::string ApronOf(District::Kind kind) {
        return kind == District::Harbor ? "Quay" : kind == District::OldTown ? "Cobbles" : "Stone";
    }
    /// A dark, faintly blue grey under the asphalt's grain, which keeps it reading as asphalt and not as earth in the
    /// warm sun; browner on the old town's setts (as their picture averages out from afar).
    static glm::vec4 AsphaltOf(District::Kind kind) { return kind == District::OldTown ? Rgb(0x736d66) : Rgb(0x5d6064); }
    /// What tints the setts' light picture close by: warm on the squares, the aprons and the quay.
    static glm::vec4 SettsTint() { return Rgb(0xa39886); }
    /// The carriageway's setts are of a darker, greyer stone than the squares' and the aprons', and the pavements
    /// of pale flags: a street of the old town reads as a carriageway between its kerbs, not as one paved square.
    static glm::vec4 LaneSettsTint() { return Rgb(0x8c8782); }
    static glm::vec4 FlagsTint() { return Rgb(0xdcd6ca); }
    /// The quay walk's flags, a shade darker than the pavement's, which the kerb's stone sets apart.
    static glm::vec4 QuayWalkTint() { return FlagsTint() * 0.93f; }
    /// The harbour's pavement is of the quay's slabs, which the slabs' picture darkens: a tint that keeps it as pale
    /// as the plain pavement it stands for from afar.
    static glm::vec4 HarbourFlagsTint() { return PavingOf(District::Harbor) * 1.15f; }
    /// The fish quay is laid in grey granite setts, as the carriageways are and cooler than the squares' warm stone:
    /// in the squares' tint its broad open ground read from the street as a lot of bare sand.
    static glm::vec4 FishQuaySettsTint() { return Rgb(0x8c8a8a); }
    /// What the fish quay's setts stand for from afar.
    static glm::vec4 SettsFar() { return Rgb(0x73706b); }

    /// The carriageway's triangles go where they are drawn and into what the bus drives on, under the surface the
    /// tyres feel. The old town's lanes are cobbled close by, and a plain surface of their colour from afar.
    void Carriageway(District::Kind kind, const std::function<void(Mesh&, const glm::vec4&)>& draw) {
        if (kind == District::OldTown) {
            draw(Near("Cobbles"), LaneSettsTint());
            draw(Far("Asphalt"), AsphaltOf(kind));
        } else {
            draw(Both("Asphalt"), AsphaltOf(kind));
        }
        draw(drivable[kind == District::OldTown ? Surface::Setts : Surface::Asphalt], AsphaltOf(kind));
    }

    /// The indices of a line of `count` points, all of them.
    static std::vector<size_t> EveryPoint(size_t count) {
        std::vector<size_t> all(count);
        std::iota(all.begin(), all.end(), size_t{0});
        return all;
    }

    /// m: the longest piece of a straight street's paving, a square of the cells' blocks, so that the blocks a camera
    /// culls keep their size.
    static constexpr float kStraightRun = 12.5f;

    /// The points of a road's centre line `centre` that its carriageway, kerbs and paving need: its ends and bends,
    /// every point where the paving is not clear out to its full `width` on both sides (`clears`, m at each point),
    /// and one at least every `kStraightRun` m and wherever the line passes into another cell. Between two of them
    /// the line runs straight to within a centimetre: a straight street's every few metres cost triangles that drew
    /// nothing different.
    static std::vector<size_t> StraightRuns(std::span<const glm::vec3> centre, const std::array<std::vector<float>, 2>& clears,
                                            float width) {
        constexpr float kOff = 0.01f;  ///< m that a point left out may lie off the piece between its neighbours
        auto clear = [&](size_t i) { return clears[0][i] >= width - 1e-3f && clears[1][i] >= width - 1e-3f; };
        std::vector<size_t> kept{0};
        for (size_t j = 1; j < centre.size(); ++j) {
            const size_t from = kept.back();
            // Whether the piece from the last point kept may reach on to the point after `j`.
            bool further = j + 1 < centre.size() && clear(j) && CellOf(centre[from]) == CellOf(centre[j + 1]) &&
                           glm::distance(centre[from], centre[j + 1]) <= kStraightRun;
            for (size_t k = from + 1; further && k <= j; ++k) {
                const glm::vec3 a = centre[from], d = centre[j + 1] - a;
                const float t = glm::clamp(glm::dot(centre[k] - a, d) / glm::dot(d, d), 0.0f, 1.0f);
                further = glm::distance(centre[k], a + d * t) <= kOff;
            }
            if (!further)
                kept.push_back(j);
        }
        return kept;
    }

    /// A cobbled strip, its rows of setts running across the road.
    static void SettsStrip(Mesh& mesh, std::span<const glm::vec3> centre, float half, const glm::vec4& colour) {
        auto a = OffsetSplineInXAxis(centre, -half), b = OffsetSplineInXAxis(centre, half);
        float along = 0.0f;
        for (size_t i = 0; i + 1 < centre.size(); ++i) {
            float next = along + glm::length(centre[i + 1] - centre[i]);
            float v0 = along / kSettsTile, v1 = next / kSettsTile, u0 = -half / kSettsTile, u1 = half / kSettsTile;
            Textured(mesh, {a[i], b[i], b[i + 1], a[i + 1]}, {u0, v0}, {u1, v1}, colour, {0.0f, 1.0f, 0.0f});
            along = next;
        }
    }

    /// Starts the town's seeded choices afresh for one piece of it, from the plan's seed and the piece's own numbers:
    /// what stands on one side of a street, on one plot behind it or round one landmark then follows from where it
    /// is, so that a landmark added to the plan changes its neighbourhood and not the whole town.
    void Reseed(uint32_t piece, uint32_t part) {
        random.seed(static_cast<uint32_t>(plan.seed) * 0x9e3779b1u ^ (piece + 1u) * 0x85ebca6bu ^ (part + 1u) * 0xc2b2ae35u);
    }

    /// Draws the town's seeded choices for one thing (a house, a tree, a yard) from its own key while it lives, and
    /// then gives back the draws of the street side or the block that it stands in as they were: what one house or
    /// tree draws moves nothing that is dealt after it.
    class OwnDraws {
    public:
        OwnDraws(CityMaker& maker, uint32_t piece, uint32_t key) : maker(maker), kept(maker.random) { maker.Reseed(piece, key); }
        ~OwnDraws() { maker.random = kept; }
        OwnDraws(const OwnDraws&) = delete;
        OwnDraws& operator=(const OwnDraws&) = delete;

    private:
        CityMaker& maker;
        std::mt19937 kept;
    };

    /// A repeatable key for a name of the plan (a street's, a junction's, a landmark's), which stays when the entries
    /// before it change.
    static uint32_t NameKey(std::string_view name) {
        uint32_t h = 2166136261u;
        for (const char ch : name)
            h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
        return h;
    }
    /// The key of a place, to the decimetre, for `OwnDraws`.
    static uint32_t PlaceDraws(glm::vec3 at) { return static_cast<uint32_t>(PlaceKey(at)); }

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }

    District::Kind KindAt(glm::vec3 p) const {
        int d = DistrictAt(plan, {p.x, p.z});
        return d < 0 ? District::None : KindOf(plan.districts[static_cast<size_t>(d)].name);
    }

    void Road(size_t r) {
        const CityRoadShape& shape = city.roads[r];
        const PlanRoad& source = plan.roads[r];
        const auto& c = shape.centre;
        float half = shape.width * 0.5f;
        District::Kind kind = KindAt(c[c.size() / 2]);
        glm::vec4 asphalt = AsphaltOf(kind);
        const glm::vec4 paving = PavingOf(kind), kerb = Rgb(0xc9c5bb);
        // The paving stops short of any other street or junction that it would run out over, as where two streets
        // part at a narrow angle.
        const std::array<std::vector<float>, 2> clears = {ClearBeside(r, 1.0f, half, PavingWidth(kind)),
                                                          ClearBeside(r, -1.0f, half, PavingWidth(kind))};
        // The carriageway, the kerbs and the paving are drawn in pieces as long as the street runs straight and
        // clear; the old town's setts keep every point, as their rows of setts are laid from point to point, and so
        // do the colliders that the wheels roll on.
        const std::vector<size_t> kept = kind == District::OldTown ? EveryPoint(c.size()) : StraightRuns(c, clears, PavingWidth(kind));
        std::vector<glm::vec3> runs(kept.size());
        std::ranges::transform(kept, runs.begin(), [&](size_t i) { return c[i]; });
        Carriageway(kind, [&](Mesh& mesh, const glm::vec4& colour) {
            const bool collider = std::ranges::any_of(drivable, [&](const auto& surface) { return &surface.second == &mesh; });
            if (&mesh == &Near("Cobbles"))
                SettsStrip(mesh, c, half, colour);
            else
                Strip(mesh, collider ? c : runs, -half, half, 0.0f, colour);
        });
        for (float side : {1.0f, -1.0f}) {
            const std::vector<float>& clear = clears[side > 0.0f ? 0 : 1];
            std::vector<float> limit(kept.size());  // m from the centre line that the paving may reach at each point kept
            std::ranges::transform(kept, limit.begin(), [&](size_t i) { return half + clear[i]; });
            PavingStrip(Near("Stone"), runs, side, half, half + 0.25f, limit, kerb);
            Wall(Both("Stone"), runs, side * half, 0.0f, kKerbHeight, kerb * 0.8f, -side);
            if (kind == District::OldTown)  // flags: the setts' picture at a flagstone's size
                PavingStrip(Near("Cobbles"), runs, side, half + 0.25f, half + kSidewalkWidth, limit, FlagsTint(), kFlagsTile);
            else if (kind == District::Harbor)  // the quay's concrete slabs, paler than the apron's
                PavingStrip(Near("Quay"), runs, side, half + 0.25f, half + kSidewalkWidth, limit, HarbourFlagsTint());
            else
                PavingStrip(Near("Stone"), runs, side, half + 0.25f, half + kSidewalkWidth, limit, paving);
            if (kind == District::Meadowside || kind == District::Park)
                Wall(Near("Stone"), runs, side * (half + kSidewalkWidth), -0.3f, kKerbHeight, paving * 0.7f, side);
            else if (kind == District::OldTown && OverTheQuay(r, side))
                // Along the fish quay the flags run on as a quay walk out to the bollards, where the quay's
                // darker setts begin (`FishQuayApron`).
                PavingStrip(Near("Cobbles"), runs, side, half + kSidewalkWidth, half + kSidewalkWidth + kApronWidth, limit, QuayWalkTint(),
                            kFlagsTile);
            else  // the harbour's apron is of the quay's slabs, the old town's of setts
                PavingStrip(Near(ApronOf(kind)), runs, side, half + kSidewalkWidth, half + kSidewalkWidth + kApronWidth, limit,
                            kind == District::OldTown ? SettsTint() * 1.12f : paving * 0.92f);
            // From the ring of distant cells the kerb's stone, the pavement and the apron are one band of paving,
            // a third of the triangles; only the kerb's face is kept, or the ground would show under its edge.
            PavingStrip(Far("Stone"), runs, side, half, half + PavingWidth(kind), limit, paving);
        }
        // Markings: a dashed centre line between the directions, dashed lines between lanes of one direction, and
        // solid edge lines.
        // Paint wears by road: some lines are fresh, some have faded towards the asphalt.
        glm::vec4 white = glm::mix(Rgb(0xe8e6df), asphalt, Uniform(0.0f, 0.35f));
        Mesh& paint = Near("Markings");
        constexpr float kPaint = 0.012f;
        // Patches of newer and older asphalt over the road, below the paint.
        for (size_t at = 2; kind != District::OldTown && at + 2 < c.size(); at += 3) {
            if (!Chance(0.35f))
                continue;
            glm::vec3 d = glm::normalize(c[at + 1] - c[at - 1]), l = Left(d);
            float w = Uniform(1.2f, std::min(3.5f, half)), len = Uniform(1.5f, 5.0f);
            float across = Uniform(-half + w * 0.5f, half - w * 0.5f);
            glm::vec3 m = c[at] + l * across + glm::vec3(0.0f, kPaint * 0.5f, 0.0f);
            glm::vec4 tone = asphalt * (Chance(0.5f) ? Uniform(0.84f, 0.92f) : Uniform(1.07f, 1.14f));
            tone.a = 1.0f;
            Quad(Near("Asphalt"), m - l * w * 0.5f - d * len * 0.5f, m + l * w * 0.5f - d * len * 0.5f, m + l * w * 0.5f + d * len * 0.5f,
                 m - l * w * 0.5f + d * len * 0.5f, tone, {0, 1, 0});
        }
        if (source.left > 0) {
            if (source.left + source.right >= 4) {
                Strip(paint, c, -0.25f, -0.1f, kPaint, white);
                Strip(paint, c, 0.1f, 0.25f, kPaint, white);
            } else {
                Strip(paint, c, -0.07f, 0.07f, kPaint, white, 2, 1);
            }
        }
        float first = source.left == 0 ? static_cast<float>(source.right) * 0.5f * kLaneWidth : 0.0f;
        for (int i = 1; i < source.right; ++i) {
            float at = first - static_cast<float>(i) * kLaneWidth;
            Strip(paint, c, at - 0.07f, at + 0.07f, kPaint, white, 3, 2);
        }
        for (int i = 1; i < source.left; ++i) {
            float at = static_cast<float>(i) * kLaneWidth;
            Strip(paint, c, at - 0.07f, at + 0.07f, kPaint, white, 3, 2);
        }
        Strip(paint, c, half - kEdgeLineIn, half - kEdgeLineOut, kPaint, white);
        Strip(paint, c, -half + kEdgeLineOut, -half + kEdgeLineIn, kPaint, white);

        // Where the lanes arrive at a junction where anybody waits, a line across each lane at the point its cars wait
        // (back where a turning bus swings past them): solid at lights, a row of give-way teeth where the lane gives
        // way; the priority road carries on through. Zebra crossings lie ahead of the lines.
        float length = 0.0f;
        for (size_t i = 1; i < c.size(); ++i)
            length += glm::length(c[i] - c[i - 1]);
        for (bool atEnd : {true, false}) {
            const int here = atEnd ? source.to : source.from;
            const PlanJunction& junction = plan.junctions[static_cast<size_t>(here)];
            const glm::vec3 p = atEnd ? c.back() : c.front();
            const glm::vec3 inward = glm::normalize(atEnd ? c[c.size() - 2] - c.back() : c[1] - c.front());  // into the road
            const glm::vec3 side = Left(inward);  // seen from the junction looking down the road
            const ERIRoadSide arriving = atEnd ? ERIRoadSide::Right : ERIRoadSide::Left;
            const bool waits = Meeting(here) >= 3 && !(junction.kind == JunctionKind::Priority && source.main);
            const auto& lanes = city.network.GetRoad(static_cast<int32_t>(r)).GetLaneDatasForSide(arriving);
            bool zebraClear = true;  // no car of this arm waits on the zebra
            float line = 0.0f;       // m out from the junction to the furthest of the arm's lines
            for (int32_t lane = 0; waits && lane < static_cast<int32_t>(lanes.size()); ++lane) {
                const auto& data = lanes[static_cast<size_t>(lane)];
                if (data.IsExcluded() || !data.spline || data.spline->ControlPoints().size() < 2)
                    continue;
                auto found = setbacks.find({static_cast<int32_t>(r), arriving, lane});
                const float back = found == setbacks.end() ? 0.0f : found->second;
                zebraClear = zebraClear && back >= kCrossingFrom + kCrossingDepth;
                line = std::max(line, back + kLineGap);
                WaitLine(paint, data.spline->ControlPoints(), back, junction.kind == JunctionKind::Lights, white);
            }
            if (crossingJunctions.contains(here) || cornerJunctions.contains(here)) {
                // At the lights the traffic waits behind the zebra. At a corner the cars give way at the edge, or
                // back where a turning bus swings past them: there the zebra lies a car's length behind their line,
                // as zebras by a junction do, so that the car waiting to pull out stands clear of the people crossing.
                const float from = crossingJunctions.contains(here) || zebraClear ? kCrossingFrom : line + kWaitingCar;
                if (from + kCrossingDepth < length * 0.5f) {
                    const glm::vec3 q = p + inward * from;
                    for (float s = -half + 0.5f; s < half - 0.3f; s += 1.0f) {
                        glm::vec3 a = q + side * s + glm::vec3(0.0f, kPaint, 0.0f);
                        Quad(paint, a, a + side * 0.5f, a + side * 0.5f + inward * kCrossingDepth, a + inward * kCrossingDepth, white,
                             {0, 1, 0});
                    }
                    zebras.push_back({here, static_cast<int>(r), from, from + kCrossingDepth});
                }
            }
            EndSigns(r, atEnd, waits && !lanes.empty() && junction.kind != JunctionKind::Lights, line);
        }

        // Street lamps about every 30 m (22 m in Meadowside) on alternate sides, each in the middle of its stretch, so that a short road
        // between two junctions has its lamp too. At the kerb a post passes close beside the chase camera and fills
        // the edge of the picture: they stand at the back of the pavement instead, their arms reaching out over the
        // gutter, or hang on the house fronts where those stand at the pavement's back (`StreetLamps`, once the
        // houses are built). A lamp's place is kept before the avenue's trees are planted, which leave it room; it
        // moves a few metres along the kerb off what stands already, or else crosses the street.
        std::vector<glm::vec3> lampFeet;
        const float lampStep = kind == District::Meadowside ? kMeadowLampStep : kLampStep;
        const int lamps = std::max(1, static_cast<int>(std::lround(length / lampStep)));
        for (int i = 0; i < lamps && c.size() >= 3; ++i) {
            const float share = (static_cast<float>(i) + 0.5f) / static_cast<float>(lamps);
            const size_t at =
                std::clamp<size_t>(static_cast<size_t>(std::lround(share * static_cast<float>(c.size() - 1))), 1, c.size() - 2);
            const glm::vec3 d = glm::normalize(c[at + 1] - c[at - 1]);
            // Where the routes drive one way only, every lamp stands on the far side from the bus, its camera
            // riding by the near kerb; else they take turns.
            const auto& ways = driven[r];
            const bool right = ways[static_cast<size_t>(ERIRoadSide::Right)], left = ways[static_cast<size_t>(ERIRoadSide::Left)];
            const float side = right != left ? (right ? 1.0f : -1.0f) : i % 2 == 0 ? 1.0f : -1.0f;
            PendingLamp lamp{c[at], d, side, half, kind};
            // Where its head hangs, out from the kerb and up: Meadowside's lanterns lower and over the pavement.
            const bool lantern = kind == District::Meadowside;
            const float headOut = lantern ? kLampBack - meadowLamp.light.z : -kLampOver;
            const float headUp = lantern ? meadowLamp.light.y : kLampHead;
            // Off what stands already, and out of the chase camera's way where a bus waits at a stop; where it
            // can keep out of that only further along, it goes there.
            [&] {
                for (bool byTheStops : {true, false})
                    for (float way : {side, -side})
                        for (float shift : {0.0f, 2.5f, -2.5f, 5.0f, -5.0f, 7.5f, -7.5f, 10.0f, -10.0f, 12.5f, -12.5f}) {
                            const glm::vec3 along = c[at] + d * shift, foot = along + Left(d) * way * (half + kLampBack);
                            if ((std::abs(shift) > 5.0f && !byTheStops) || !Clear(foot, kLampReach))
                                continue;
                            if (byTheStops && ByAStopsCamera(along + Left(d) * way * (half + headOut) + glm::vec3(0, headUp, 0)))
                                continue;
                            lamp.along = along;
                            lamp.side = way;
                            return;
                        }
            }();
            lampFeet.push_back(lamp.along + Left(d) * lamp.side * (half + kLampBack));
            Occupy(lampFeet.back(), kLampReach);
            pendingLamps.push_back(lamp);
        }
        bool avenue = kind == District::Linden || kind == District::Park || kind == District::Meadowside || source.main;
        if (kind == District::Linden) {
            LindenAvenue(r);
        } else if (avenue) {
            // Uneven spacing: gaps of two to five points, now and then a tree missing on one side, and where a lamp
            // or a sign stands.
            int base = kind == District::Park ? 3 : 4;
            for (size_t at = 3; at + 3 < c.size(); at += static_cast<size_t>(base - 1 + std::uniform_int_distribution<int>(0, 2)(random))) {
                glm::vec3 d = glm::normalize(c[at + 1] - c[at - 1]);
                for (float side : {1.0f, -1.0f})
                    if (!Chance(0.08f)) {
                        const glm::vec3 spot = c[at] + Left(d) * side * (half + 1.6f) + d * Uniform(-1.5f, 1.5f);
                        if (Tree(spot, Uniform(0.8f, 1.15f)))
                            streetTrees.push_back(spot);
                    }
            }
        }
        if (source.seafront)
            Seafront(r, lampFeet);
        // Benches and bins now and then, where no lamp stands.
        for (size_t at = 5; at + 5 < c.size(); at += 11) {
            glm::vec3 d = glm::normalize(c[at + 1] - c[at - 1]);
            const glm::vec3 spot = c[at] + Left(d) * (half + 2.0f);
            if (std::ranges::none_of(lampFeet, [&](glm::vec3 f) { return glm::distance(f, spot) < 2.2f; }))
                Bench(spot, d, -Left(d));
        }
    }

    /// Linden's avenue: a tree in a grate every `kLindenTreeStep` m on both pavements, the two rows opposite each
    /// other, where the pavement is whole; the rhythm keeps its beat where a tree must go without, by a stop, a lamp
    /// or a sign, or near the junctions at either end, where the crossings lie. The spots are kept until the houses
    /// stand: a café keeps its awning and the tree before it goes, any other shop goes without one.
    void LindenAvenue(size_t r) {
        const auto& c = city.roads[r].centre;
        const float half = city.roads[r].width * 0.5f;
        float length = 0.0f;
        for (size_t i = 1; i < c.size(); ++i)
            length += glm::length(c[i] - c[i - 1]);
        const float ends = 9.0f, room = length - 2.0f * ends;
        if (room < 0.0f)
            return;
        const int beats = static_cast<int>(room / kLindenTreeStep);
        const float first = ends + (room - static_cast<float>(beats) * kLindenTreeStep) * 0.5f;
        for (float side : {1.0f, -1.0f}) {
            const std::vector<float> clear = ClearBeside(r, side, half, kSidewalkWidth);
            float walked = 0.0f;
            size_t i = 1;
            for (int beat = 0; beat <= beats; ++beat) {
                const float d = first + static_cast<float>(beat) * kLindenTreeStep;
                while (i + 1 < c.size() && walked + glm::length(c[i] - c[i - 1]) < d)
                    walked += glm::length(c[i] - c[i - 1]), ++i;
                const glm::vec3 dir = glm::normalize(c[i] - c[i - 1]);
                const float t = std::clamp((d - walked) / std::max(glm::length(c[i] - c[i - 1]), 1e-4f), 0.0f, 1.0f);
                if (std::min(clear[i - 1], clear[i]) < kSidewalkWidth - 0.1f)
                    continue;  // another street or a junction cuts into the pavement here
                const glm::vec3 spot = glm::mix(c[i - 1], c[i], t) + Left(dir) * side * (half + 1.6f);
                if (Clear(spot, kTreeRoom, false))
                    avenueSpots.push_back({spot, Left(dir)});
            }
        }
    }

    /// Plants Linden's avenue trees on the spots that the cafés left them, once the houses stand, each moved along the
    /// pavement out of the way of a door it would stand before.
    void PlantLindenAvenues() {
        for (AvenueSpot& spot : avenueSpots) {
            if (spot.taken || !ClearOfDoors(spot.at))
                continue;
            const OwnDraws own(*this, 23, PlaceDraws(spot.at));
            if (!Tree(spot.at, Uniform(0.85f, 1.05f), TreeKind::Broadleaf))
                continue;
            streetTrees.push_back(spot.at);
            Anchor hold(*this, spot.at);
            Grate(spot.at + glm::vec3(0, kKerbHeight + 0.002f, 0), spot.out);
        }
    }

    /// Whether a tree at `p` would stand in the way across the pavement to `door`.
    static bool Blocks(const CityDoor& door, glm::vec3 p) {
        const glm::vec3 d = p - door.at, along(-door.facing.z, 0.0f, door.facing.x);
        const float out = glm::dot(d, door.facing);
        return out > 0.0f && out < kDoorWay && std::abs(glm::dot(d, along)) < door.width * 0.5f + kTrunkClear;
    }
    /// The way to `door` across the pavement, as wide as the doorway, `kDoorWay` m out from it.
    static Footprint WayTo(const CityDoor& door) {
        const glm::vec3 middle = door.at + door.facing * (kDoorWay * 0.5f);
        return {{middle.x, middle.z}, {-door.facing.z, door.facing.x}, {door.width * 0.5f, kDoorWay * 0.5f}};
    }
    [[nodiscard]] bool BeforeADoor(glm::vec3 p) const {
        return std::ranges::any_of(doors, [&](const CityDoor& door) { return Blocks(door, p); });
    }

    /// Whether a tree at `at` stands before no door, in the way to it across the pavement, once moved along the
    /// front by as little as that takes; false where it can go neither way, to another door or where it has no room.
    [[nodiscard]] bool ClearOfDoors(glm::vec3& at) const {
        const auto door = std::ranges::find_if(doors, [&](const CityDoor& d) { return Blocks(d, at); });
        if (door == doors.end())
            return true;
        const glm::vec3 along(-door->facing.z, 0.0f, door->facing.x);
        const float off = glm::dot(at - door->at, along), clear = door->width * 0.5f + kTrunkClear + 0.05f;
        // The nearer way first, past the next door too where two stand side by side.
        for (float way : {off < 0.0f ? -1.0f : 1.0f, off < 0.0f ? 1.0f : -1.0f}) {
            glm::vec3 moved = at + along * (way * clear - off);
            for (int next = 0; next < 3 && BeforeADoor(moved); ++next)
                moved += along * (way * door->width);
            if (glm::distance(moved, at) < 2.0f * clear + door->width && !BeforeADoor(moved) && Clear(moved, kTreeRoom, false)) {
                at = moved;
                return true;
            }
        }
        return false;
    }

    /// The side of a street along the water: a low sea wall of stone at the back of the pavement, with a gap now and
    /// then; benches before it looking out over the water; and beyond it, on the open ground by the shore, tarred
    /// fishermen's sheds with stacks of creels and an upturned boat beside them.
    void Seafront(size_t r, std::span<const glm::vec3> lampFeet) {
        const auto& c = city.roads[r].centre;
        const float half = city.roads[r].width * 0.5f;
        const glm::vec3 mid = c[c.size() / 2], midDir = glm::normalize(c[c.size() / 2 + 1] - c[c.size() / 2 - 1]);
        float side = 1.0f;
        auto wet = [&](float sd) {
            int count = 0;
            for (float reach : {25.0f, 40.0f, 60.0f})
                count += InWater(plan, {mid.x + Left(midDir).x * sd * reach, mid.z + Left(midDir).z * sd * reach}) ? 1 : 0;
            return count;
        };
        if (wet(-1.0f) > wet(1.0f))
            side = -1.0f;
        const float wall = half + kSidewalkWidth + 0.25f;
        const auto inner = OffsetSplineInXAxis(c, side * wall), outer = OffsetSplineInXAxis(c, side * (wall + 0.45f));
        const glm::vec4 stone = Rgb(0x9a9284), coping = Rgb(0xb3ab9c);
        const glm::vec3 low(0.0f, kKerbHeight, 0.0f), high(0.0f, kKerbHeight + 0.75f, 0.0f);
        float walked = 0.0f, length = 0.0f;
        for (size_t i = 1; i < c.size(); ++i)
            length += glm::length(c[i] - c[i - 1]);
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            const float step = glm::length(c[i + 1] - c[i]);
            walked += step;
            // Clear of the junctions at either end, and open every 40 m or so where a path leads down to the shore.
            if (walked < 10.0f || walked > length - 10.0f || std::fmod(walked, 40.0f) < step)
                continue;
            const glm::vec3 out = Left(glm::normalize(c[i + 1] - c[i])) * side;
            Quad(Near("Walls"), inner[i] + low, inner[i + 1] + low, inner[i + 1] + high, inner[i] + high, stone, -out);
            Quad(Near("Walls"), outer[i] + low - glm::vec3(0, 0.4f, 0), outer[i + 1] + low - glm::vec3(0, 0.4f, 0), outer[i + 1] + high,
                 outer[i] + high, stone * 0.85f, out);
            Quad(Near("Stone"), inner[i] + high, inner[i + 1] + high, outer[i + 1] + high, outer[i] + high, coping, {0, 1, 0});
        }
        // Benches before the wall, and the sheds beyond it.
        std::vector<float> distance(c.size(), 0.0f);
        for (size_t i = 1; i < c.size(); ++i)
            distance[i] = distance[i - 1] + glm::length(c[i] - c[i - 1]);
        auto sample = [&](float d) {
            size_t k = 1;
            while (k + 1 < c.size() && distance[k] < d)
                ++k;
            const float t = std::clamp((d - distance[k - 1]) / std::max(distance[k] - distance[k - 1], 1e-4f), 0.0f, 1.0f);
            return std::pair{glm::mix(c[k - 1], c[k], t), glm::normalize(c[k] - c[k - 1])};
        };
        int seed = static_cast<int>(NameKey(plan.roads[r].id) % 65536u) * 31;
        for (float d = 22.0f; d < length - 15.0f; d += 34.0f) {
            auto [p, dir] = sample(d);
            const glm::vec3 out = Left(dir) * side;
            const glm::vec3 seat = p + out * (wall - 0.7f);
            if (std::ranges::none_of(lampFeet, [&](glm::vec3 f) { return glm::distance(f, seat) < 2.6f; }))
                Bench(seat, dir, -out);
            const glm::vec3 shed = p + dir * 9.0f + out * (wall + 5.5f);
            if (StreetClearance(shed) < 3.5f || NearLandmark(shed, 18.0f) || InWater(plan, {shed.x, shed.z}) ||
                InWater(plan, {shed.x + out.x * 4.0f, shed.z + out.z * 4.0f}))
                continue;
            Anchor hold(*this, shed);
            FishermansShed(shed + glm::vec3(0, kKerbHeight, 0), dir, out, ++seed);
        }
    }

    /// A tarred timber shed with its door towards the street, under a pitched roof; creels stacked by its side and a
    /// small boat upturned on trestles.
    void FishermansShed(glm::vec3 at, glm::vec3 along, glm::vec3 out, int seed) {
        static const uint32_t tars[] = {0x2b2724, 0x5a2a22, 0x2f3b44, 0x3d4a3a};
        const glm::vec4 timber = Rgb(tars[static_cast<size_t>(seed) % 4]), trim = Rgb(0xe8e1d2);
        const float w = 4.6f, d = 3.4f, eaves = 2.4f, ridge = 3.6f;
        Block(Near("Walls"), at, along, {w, eaves, d}, timber);
        const glm::vec3 top = at + glm::vec3(0, eaves, 0);
        for (float sd : {1.0f, -1.0f}) {
            Quad(Near("Roofs"), top - along * (w * 0.5f + 0.2f) + out * sd * (d * 0.5f + 0.25f),
                 top + along * (w * 0.5f + 0.2f) + out * sd * (d * 0.5f + 0.25f),
                 top + along * (w * 0.5f + 0.2f) + glm::vec3(0, ridge - eaves, 0),
                 top - along * (w * 0.5f + 0.2f) + glm::vec3(0, ridge - eaves, 0), Rgb(0x3a3f45), out * sd + glm::vec3(0, 1, 0));
            Triangle(Near("Walls"), top + along * sd * (w * 0.5f) - out * (d * 0.5f), top + along * sd * (w * 0.5f) + out * (d * 0.5f),
                     top + along * sd * (w * 0.5f) + glm::vec3(0, ridge - eaves, 0), timber, along * sd);
        }
        // The door and a small window on the street side, in a white frame.
        const glm::vec3 front = at - out * (d * 0.5f + 0.02f);
        Block(Near("Props"), front + along * 0.8f, along, {1.1f, 2.0f, 0.04f}, trim);
        Block(Near("Props"), front + along * 0.8f - out * 0.01f + glm::vec3(0, 0.05f, 0), along, {0.9f, 1.85f, 0.04f}, timber * 1.4f);
        Block(Near("Props"), front - along * 1.2f + glm::vec3(0, 1.0f, 0), along, {0.8f, 0.7f, 0.04f}, trim);
        Block(Near("Props"), front - along * 1.2f - out * 0.01f + glm::vec3(0, 1.08f, 0), along, {0.62f, 0.54f, 0.04f}, Rgb(0x1d2226));
        // Creels, three stacks of them at the shed's end.
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 stack = at + along * (w * 0.5f + 1.0f + 0.75f * static_cast<float>(k)) + out * (Hash01(seed, k) - 0.5f);
            const int tiers = 2 + static_cast<int>(Hash01(seed, k + 5) * 2.0f);
            for (int y = 0; y < tiers; ++y)
                Block(Near("Props"), stack + glm::vec3(0, 0.45f * static_cast<float>(y), 0), along, {0.7f, 0.42f, 0.5f},
                      Rgb(y % 2 == 0 ? 0x3f5a3c : 0x6a4a2f));
        }
        // A dinghy upturned on two trestles beyond it.
        const glm::vec3 dinghy = at - along * (w * 0.5f + 2.6f) + glm::vec3(0, 0.6f, 0);
        for (float u : {-1.0f, 1.0f})
            Block(Near("Props"), dinghy + along * u - glm::vec3(0, 0.6f, 0), out, {1.4f, 0.6f, 0.12f}, Rgb(0x6a5a48));
        Block(Near("Props"), dinghy, along, {3.6f, 0.35f, 1.3f}, Rgb(seed % 2 == 0 ? 0x2f6f9e : 0xc23b3b));
        Block(Near("Props"), dinghy + glm::vec3(0, 0.35f, 0), along, {3.2f, 0.12f, 0.8f}, Rgb(0xe8e1d2));
    }

    /// A strip of paving at kerb height beside a centre line, from `from` m out to `to` m (on the side `side`), of
    /// which each point keeps what lies within `limit` m of the centre. Both its edges are held in: where another
    /// street comes near between two points, a strip held only at its far edge would reach over it from the point
    /// where it still starts at its full distance.
    /// With a `tile`, the strip carries a picture that repeats every `tile` m along the street and across it.
    static void PavingStrip(Mesh& mesh, std::span<const glm::vec3> centre, float side, float from, float to, std::span<const float> limit,
                            const glm::vec4& colour, float tile = 0.0f) {
        auto a = OffsetSplineInXAxis(centre, side * from), b = OffsetSplineInXAxis(centre, side * to);
        const glm::vec3 up(0.0f, kKerbHeight, 0.0f);
        // A point at `offset` m from the centre, on the line through the strip's two edges there.
        auto offsetAt = [&](size_t i, float offset) { return std::min(offset, limit[i]); };
        auto at = [&](size_t i, float offset) { return glm::mix(a[i], b[i], (offsetAt(i, offset) - from) / (to - from)) + up; };
        float along = 0.0f;
        for (size_t i = 0; i + 1 < centre.size(); ++i) {
            const float next = along + glm::length(centre[i + 1] - centre[i]);
            if (limit[i] < from + 0.02f && limit[i + 1] < from + 0.02f) {
                along = next;
                continue;
            }
            const glm::vec3 a0 = at(i, from), a1 = at(i + 1, from), b0 = at(i, to), b1 = at(i + 1, to);
            const size_t first = mesh.vertices.size();
            Triangle(mesh, a0, b0, b1, colour, {0.0f, 1.0f, 0.0f});
            Triangle(mesh, a0, b1, a1, colour, {0.0f, 1.0f, 0.0f});
            if (tile > 0.0f) {
                // Each corner by where it lies: across from the centre line, and along the street.
                for (size_t k = first; k < mesh.vertices.size(); ++k) {
                    Vertex& v = mesh.vertices[k];
                    const bool second = glm::distance(v.position, a1) < 1e-4f || glm::distance(v.position, b1) < 1e-4f;
                    const bool outer = glm::distance(v.position, b0) < 1e-4f || glm::distance(v.position, b1) < 1e-4f;
                    const size_t point = second ? i + 1 : i;
                    v.uv = glm::vec2(offsetAt(point, outer ? to : from), second ? next : along) / tile;
                }
            }
            along = next;
        }
    }

    /// Whether a street's side looks out over a quay close behind its paving, as a waterfront street's does.
    bool OverTheQuay(size_t road, float side) const {
        const auto& c = city.roads[road].centre;
        const glm::vec3 mid = c[c.size() / 2], d = glm::normalize(c[c.size() / 2 + 1] - c[c.size() / 2 - 1]);
        const glm::vec3 behind = mid + Left(d) * side * (city.roads[road].width * 0.5f + kSidewalkWidth + kApronWidth + 2.0f);
        return NearQuay({behind.x, behind.z}, kQuayWalkReach);
    }
    /// m from just behind a street's paving to a quay's edge within which the paving is a quay walk
    static constexpr float kQuayWalkReach = 25.0f;

    /// m of ground clear beside each point of a road's kerb, out to `most`: up to where another street's carriageway
    /// or a junction begins.
    std::vector<float> ClearBeside(size_t road, float side, float half, float most) {
        const auto& c = city.roads[road].centre;
        const auto edge = OffsetSplineInXAxis(c, side * half), far = OffsetSplineInXAxis(c, side * (half + most));
        std::vector<float> clear(c.size(), most);
        constexpr float kStep = 0.5f, kGap = 0.3f;
        for (size_t i = 0; i < c.size(); ++i) {
            for (float w = 0.0f; w <= most + 1e-3f; w += kStep) {
                const glm::vec3 p = glm::mix(edge[i], far[i], w / most);
                if (OnOtherStreet({road, road}, {p.x, p.z})) {
                    clear[i] = std::max(0.0f, w - kStep - kGap);
                    break;
                }
            }
        }
        return clear;
    }

    /// True well inside the carriageway of `road`, clear of its edges.
    bool OnRoad(size_t road, glm::vec2 p) {
        (void)OnOtherStreet({road, road}, p);  // lays out the pieces
        auto found = streetGrid.find({static_cast<int>(std::floor(p.x / kStreetGrid)), static_cast<int>(std::floor(p.y / kStreetGrid))});
        if (found == streetGrid.end())
            return false;
        return std::ranges::any_of(found->second, [&](const StreetPiece& piece) {
            const glm::vec2 ab = piece.b - piece.a;
            const float t = std::clamp(glm::dot(p - piece.a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            return piece.road == road && glm::distance(p, piece.a + ab * t) < piece.half - 0.3f;
        });
    }

    /// True on the carriageway of a road other than those `own`, or in the middle of a junction other than `home`.
    bool OnOtherStreet(std::array<size_t, 2> own, glm::vec2 p, size_t home = SIZE_MAX) {
        if (streetGrid.empty()) {
            for (size_t r = 0; r < city.roads.size(); ++r) {
                const auto& c = city.roads[r].centre;
                for (size_t i = 0; i + 1 < c.size(); ++i) {
                    const glm::vec2 a(c[i].x, c[i].z), b(c[i + 1].x, c[i + 1].z);
                    const float reach = city.roads[r].width * 0.5f;
                    const glm::ivec2 lo = glm::ivec2(glm::floor((glm::min(a, b) - reach) / kStreetGrid)),
                                     hi = glm::ivec2(glm::floor((glm::max(a, b) + reach) / kStreetGrid));
                    for (int x = lo.x; x <= hi.x; ++x)
                        for (int z = lo.y; z <= hi.y; ++z)
                            streetGrid[{x, z}].push_back({a, b, reach, r});
                }
            }
        }
        for (size_t j = 0; j < plan.junctions.size(); ++j)
            if (j != home && glm::distance(plan.junctions[j].at, p) < city.junctionEdges[j] - 0.5f)
                return true;
        auto found = streetGrid.find({static_cast<int>(std::floor(p.x / kStreetGrid)), static_cast<int>(std::floor(p.y / kStreetGrid))});
        if (found == streetGrid.end())
            return false;
        for (const StreetPiece& piece : found->second) {
            if (piece.road == own[0] || piece.road == own[1])
                continue;
            const glm::vec2 ab = piece.b - piece.a;
            const float t = std::clamp(glm::dot(p - piece.a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            if (glm::distance(p, piece.a + ab * t) < piece.half)
                return true;
        }
        return false;
    }

    static constexpr int kMostGuidedArms = 4;  ///< roads meeting at a junction, at most, for guide lines across it

    /// Where a priority road runs on through a junction, dashed lines carry its edges and its middle across, so
    /// that the drivers who give way see where it goes.
    /// At the lights they carry the kerb-side edge of each way straight across, so that the broad middle of a big
    /// junction does not lie bare.
    /// Where two of a junction's roads part at a narrow angle, the junction is widened for the buses that turn
    /// between them (`JunctionEdges`), and the nose between the two lies well back from the turning lanes: dashed
    /// lines carry the edge of each turn round the nose on its side, so that the broad asphalt there is not bare.
    /// None are drawn on the old town's setts, where a junction is a paved square and dashes laid over it read as
    /// loose litter, nor where more than four roads meet, as their turns cross each other and fan out from each
    /// road end into a star.
    void GuideLines(size_t j) {
        const auto& connector = city.network.GetConnector(static_cast<int32_t>(j));
        const bool lights = plan.junctions[j].kind == JunctionKind::Lights;
        const int count = connector.RoadCount();
        if (count > kMostGuidedArms || KindAt({plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y}) == District::OldTown)
            return;
        // Whether the roads in two neighbouring slots part at a narrow angle, as the junction was widened for: by the
        // ways they set out in from its middle, as the plan lays them, towards their first bends. Slots are in
        // counter-clockwise order.
        auto heading = [&](int slot) {
            const PlanRoad& road = plan.roads[static_cast<size_t>(connector.connectedRoadIds[static_cast<size_t>(slot)])];
            const bool start = connector.connectedRoadEnds[static_cast<size_t>(slot)] == Taviq::Kelvor::ERIRoadEnd::Start;
            const glm::vec2 towards = road.via.empty() ? plan.junctions[static_cast<size_t>(start ? road.to : road.from)].at
                                      : start          ? road.via.front()
                                                       : road.via.back();
            return std::atan2(towards.y - plan.junctions[j].at.y, towards.x - plan.junctions[j].at.x);
        };
        const bool widened = city.junctionEdges[j] > kJunctionEdge + 0.5f && plan.junctions[j].kind != JunctionKind::Roundabout;
        auto fork = [&](int a, int b) {
            if (!widened || count < 3 || PositiveModulo(b - a, count) != 1)
                return false;
            float sector = heading(b) - heading(a);
            while (sector <= 0.0f)
                sector += glm::two_pi<float>();
            return sector < kNarrowFork;
        };
        const glm::vec4 white = Rgb(0xe8e6df);
        for (int from = 0; from < count; ++from) {
            for (int to = 0; to < count; ++to) {
                if (from == to)
                    continue;
                const bool priority = connector.HasPriorityRoads() && connector.priorities[static_cast<size_t>(from)] &&
                                      connector.priorities[static_cast<size_t>(to)];
                const bool straight = lights && count >= 3 && connector.GetTurnDirection(from, to) == ERITurnDirection::Straight;
                // Into the next road counter-clockwise the nose lies on the turn's right, into the one before on its left.
                const bool noseRight = fork(from, to), noseLeft = fork(to, from);
                if (!priority && !straight && !noseRight && !noseLeft)
                    continue;
                for (const auto& lane : connector.Cell(from, to)) {
                    if (!lane.spline || lane.spline->ControlPoints().size() < 2 || lane.fromRef.laneIndex != 0)
                        continue;
                    // The kerb-side edge of each way, and the middle once, from the way of the lower slot.
                    const auto& points = lane.spline->ControlPoints();
                    auto dashes = [&](float offset, float half) {
                        const auto line = GuideLine(points, offset, 1.5f);
                        if (!line.empty())
                            Strip(Near("Markings"), line, -half, half, 0.012f, white, 2, 1);
                    };
                    if (priority || straight || noseRight)
                        dashes(-kGuideEdge, 0.075f);
                    if (noseLeft)
                        dashes(kGuideEdge, 0.075f);
                    if (from < to && priority)
                        dashes(kLaneWidth * 0.5f, 0.07f);
                }
            }
        }
    }

    static int PositiveModulo(int a, int m) { return ((a % m) + m) % m; }

    /// A corner's kerb from the edge of one road end to the edge of the next: a curve tangent to both kerbs where
    /// they would meet, so that the corner reads round from the bus, or a straight kerb where they never meet (across
    /// the straight side of a T, or round a corner wider than a half turn).
    struct CornerCurve {
        glm::vec3 from, via, to;
        bool round = false;
        /// Round a corner wider than a half turn the kerb keeps its distance from the junction's middle, `via`,
        /// sweeping this far round it (radians, counter-clockwise); 0 for the other shapes.
        float sweep = 0.0f;

        [[nodiscard]] glm::vec3 At(float t) const {
            if (sweep > 0.0f) {
                const glm::vec3 a = from - via, b = to - via;
                const float angle = std::atan2(a.z, a.x) + sweep * t, reach = glm::mix(glm::length(a), glm::length(b), t);
                return via + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * reach;
            }
            return round ? glm::mix(glm::mix(from, via, t), glm::mix(via, to, t), t) : glm::mix(from, to, t);
        }
    };

    /// Where the line from `a` along `da` meets the line from `b` along `db`, level, if it lies ahead on both.
    static std::optional<glm::vec3> Meet(glm::vec3 a, glm::vec3 da, glm::vec3 b, glm::vec3 db) {
        const float cross = da.x * db.z - da.z * db.x;
        if (std::abs(cross) < 0.08f)  // within some 5 degrees of parallel
            return std::nullopt;
        const glm::vec3 ab = b - a;
        const float ta = (ab.x * db.z - ab.z * db.x) / cross, tb = (ab.x * da.z - ab.z * da.x) / cross;
        if (ta <= 0.05f || tb <= 0.05f)
            return std::nullopt;
        return a + da * ta;
    }

    /// Where two streets part at a wide angle their kerbs would meet far out in the junction: the corner between them
    /// is rounded off this far out from the chord between the road ends at the most, m.
    static constexpr float kCornerReach = 4.0f;
    /// Where they part at a narrow angle (`kNarrowFork`) the nose between them, rounded off nearer its chord: an 18 m
    /// bus turning from one of them into the other runs its rear wheels round the nose, and with the corners' 4 m put
    /// them 0.75 m over it.
    static constexpr float kNoseReach = 0.75f;

    static CornerCurve Corner(glm::vec3 a, glm::vec3 aAhead, glm::vec3 b, glm::vec3 bAhead, float reach) {
        const glm::vec3 mid = (a + b) * 0.5f;
        auto meet = Meet(a, aAhead, b, bAhead);
        if (!meet)
            return {a, mid, b, false};
        const float out = glm::distance(*meet, mid);
        return {a, out > reach * 2.0f ? glm::mix(mid, *meet, reach * 2.0f / out) : *meet, b, true};
    }

    /// Steps along a corner's kerb: enough that a bus driver sees a curve and not a chamfer, and few on short ones.
    static int CornerSteps(const CornerCurve& curve) {
        if (curve.sweep > 0.0f)
            return std::clamp(static_cast<int>(curve.sweep / glm::radians(20.0f)), 2, 12);
        if (!curve.round)
            return 1;
        const float reach = glm::distance(curve.from, curve.via) + glm::distance(curve.via, curve.to);
        return std::clamp(static_cast<int>(reach / 2.5f), 3, 8);
    }

    /// One triangle of a junction corner's paving, on the pavement by the kerb or behind it, on the apron or by the
    /// fish quay the quay walk, as its streets have them close by: the old town's flags and setts, the harbour's
    /// apron of the quay's slabs; plain stone from afar, and plain stone elsewhere.
    enum class Paving { Pavement, Apron, QuayWalk };
    void Pave(District::Kind kind, Paving paving, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& colour) {
        if (kind == District::Harbor && paving != Paving::QuayWalk) {
            Triangle(Near("Quay"), a, b, c, paving == Paving::Pavement ? HarbourFlagsTint() : colour, {0, 1, 0});
            Triangle(Far("Stone"), a, b, c, colour, {0, 1, 0});
            return;
        }
        if (kind != District::OldTown) {
            Triangle(Both("Stone"), a, b, c, colour, {0, 1, 0});
            return;
        }
        Mesh& near = Near("Cobbles");
        const size_t first = near.vertices.size();
        const bool flags = paving != Paving::Apron;
        Triangle(near, a, b, c, paving == Paving::Pavement ? FlagsTint() : flags ? QuayWalkTint() : SettsTint() * 1.12f, {0, 1, 0});
        // The flags lie square to the world round a corner; the apron's setts take theirs when the cells are cut.
        for (size_t k = first; flags && k < near.vertices.size(); ++k)
            near.vertices[k].uv = glm::vec2(near.vertices[k].position.x, near.vertices[k].position.z) / kFlagsTile + glm::vec2(1e-3f);
        Triangle(Far("Stone"), a, b, c, colour, {0, 1, 0});
    }

    /// Where a road meets a junction, as the junction's corners are laid round it.
    struct JunctionEnd {
        glm::vec3 point, inward, side;  // side: to the left looking down the road from the junction
        float half, angle, paving;      // paving: m of pavement behind the kerb
        size_t road;
        bool arriving;  // some lane of it arrives here
        bool atEnd;     // the road's end meets the junction, not its start
    };

    /// The ends of the roads that meet at junction `j`, in the order of their angle round its middle.
    [[nodiscard]] std::vector<JunctionEnd> EndsAt(size_t j) const {
        std::vector<JunctionEnd> ends;
        const glm::vec3 centre(plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y);
        for (size_t r = 0; r < plan.roads.size(); ++r) {
            const auto& c = city.roads[r].centre;
            for (bool atEnd : {false, true}) {
                if ((atEnd ? plan.roads[r].to : plan.roads[r].from) != static_cast<int>(j))
                    continue;
                JunctionEnd e;
                e.point = atEnd ? c.back() : c.front();
                e.inward = glm::normalize(atEnd ? c[c.size() - 2] - c.back() : c[1] - c.front());
                e.side = Left(e.inward);
                e.half = city.roads[r].width * 0.5f;
                e.angle = std::atan2(e.point.z - centre.z, e.point.x - centre.x);
                e.paving = PavingWidth(KindAt(c[c.size() / 2]));
                e.road = r;
                e.arriving = atEnd ? plan.roads[r].right > 0 : plan.roads[r].left > 0;
                e.atEnd = atEnd;
                ends.push_back(e);
            }
        }
        std::ranges::sort(ends, {}, &JunctionEnd::angle);
        return ends;
    }

    /// How far round `centre` it is from `from` to `to`, counter-clockwise: radians above 0, up to a whole turn.
    static float SweepRound(glm::vec3 centre, glm::vec3 from, glm::vec3 to) {
        float angle = std::atan2(to.z - centre.z, to.x - centre.x) - std::atan2(from.z - centre.z, from.x - centre.x);
        while (angle <= 0.0f)
            angle += glm::two_pi<float>();
        return angle;
    }

    /// How far round the junction the corner from end `e` to the next end `n` reaches, radians.
    static float CornerSector(const JunctionEnd& e, const JunctionEnd& n) {
        float sector = std::atan2(n.inward.z, n.inward.x) - std::atan2(e.inward.z, e.inward.x);
        while (sector <= 0.0f)
            sector += glm::two_pi<float>();
        return sector;
    }

    /// The kerb of the corner from end `e`'s edge on its left round to the next end `n`'s on its right: tangent to
    /// both where they would meet, or round the middle of a corner wider than a half turn, and of a roundabout's
    /// corners (`round`), whose ring runs on round them.
    static CornerCurve CornerKerb(const JunctionEnd& e, const JunctionEnd& n, glm::vec3 centre, bool round = false) {
        const glm::vec3 a = e.point + e.side * e.half, b = n.point - n.side * n.half;
        const float sector = CornerSector(e, n);
        if (sector > kWideCorner || (round && SweepRound(centre, a, b) < glm::pi<float>()))
            return CornerCurve{a, centre, b, false, SweepRound(centre, a, b)};
        return Corner(a, -e.inward, b, -n.inward, sector < kNarrowFork ? kNoseReach : kCornerReach);
    }
    static constexpr float kWideCorner = 3.316f;  ///< rad, some 190 degrees: wider than a half turn

    /// The junction's asphalt between its road ends, and the pavement round each corner: a kerb that curves from one
    /// road's edge into the next, and the pavement behind it as wide as the streets' own.
    void Junction(size_t j) {
        using End = JunctionEnd;
        const std::vector<End> ends = EndsAt(j);
        glm::vec3 centre(plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y);
        District::Kind kind = KindAt(centre);
        const bool oldTown = kind == District::OldTown;
        const glm::vec4 paving = PavingOf(kind), apron = paving * 0.92f, kerbFace = Rgb(0xc9c5bb) * 0.8f;
        const glm::vec4 edgeWhite = glm::mix(Rgb(0xe8e6df), AsphaltOf(kind), 0.2f);
        const glm::vec3 up(0.0f, kKerbHeight, 0.0f);
        // The asphalt's rim runs round the road ends and their corners, in order; it is seen whole from the middle.
        std::vector<glm::vec3> rim;
        // A corner with no room for its lamp hands it on to the next corner round.
        bool lampOwed = false;
        // The posts of its signals and lamps stand once the corners they stand on are paved.
        std::vector<std::function<void()>> posts;
        for (size_t i = 0; i < ends.size(); ++i) {
            const End& e = ends[i];
            const End& n = ends[(i + 1) % ends.size()];
            // The corner runs round from this end's edge on its counter-clockwise side to the next end's edge on its
            // clockwise side. Which edge is nearer the other end tells nothing across the straight side of a T, where
            // both are as near: the pavement would cross the mouth of the third road.
            const glm::vec3 a = e.point + e.side * e.half, aOut = e.side;
            const glm::vec3 b = n.point - n.side * n.half, bOut = -n.side;
            if (plan.junctions[j].kind == JunctionKind::Lights) {
                // The pole for the drivers arriving on this road stands at their right-hand corner, by their stop
                // line, its lamps looking down the road at them.
                Occupy(a + aOut * 0.7f + e.inward * 0.8f, kSignalReach);
                posts.emplace_back([this, j, at = a + aOut * 0.7f + e.inward * 0.8f, facing = e.inward] {
                    TrafficLight(static_cast<int>(j), at, facing);
                });
            }
            rim.push_back(a);
            if (OnRoad(n.road, {a.x, a.z}) || OnRoad(e.road, {b.x, b.z})) {
                // Two broad streets in a narrow fork overlap before they reach the junction: the asphalt runs on
                // between them, with no corner to round.
                lampOwed = lampOwed || (ends.size() >= 3 && i % 2 == 0);
                continue;
            }
            // How far round the junction this corner reaches, counter-clockwise from one road to the next.
            const float sector = CornerSector(e, n);
            const bool roundabout = plan.junctions[j].kind == JunctionKind::Roundabout;
            // Round a roundabout the kerb keeps to its ring, but where two roads' ends overlap it runs between them.
            const bool wide = sector > kWideCorner || (roundabout && SweepRound(centre, a, b) < glm::pi<float>());
            const float reach = sector < kNarrowFork ? kNoseReach : kCornerReach;
            const CornerCurve kerb = CornerKerb(e, n, centre, roundabout);
            const int steps = CornerSteps(kerb);
            if (ends.size() >= 3 && (i % 2 == 0 || lampOwed)) {
                // A lamp of its own on every other corner, its arm out over the middle: the streets' lamps stand
                // halfway along them, and a broad junction between them would lie dark.
                lampOwed = true;
                const glm::vec3 kerbMiddle = kerb.At(0.5f);
                glm::vec3 towards = centre - kerbMiddle;
                towards.y = 0.0f;
                if (glm::length(towards) > 1.0f) {
                    towards = glm::normalize(towards);
                    // At the back of the corner's pavement, as the streets' own lamps stand, out of the way of the
                    // chase camera as the bus swings round the corner.
                    // In the narrow nose between two streets that part at a small angle every spot is by a kerb:
                    // no lamp there.
                    const glm::vec3 foot = kerbMiddle - towards * kLampBack;
                    if (!OnOtherStreet({SIZE_MAX, SIZE_MAX}, {foot.x, foot.z}, j) && FromKerb(foot) > kLampBack - 0.4f &&
                        Clear(foot, kLampReach)) {
                        Occupy(foot, kLampReach);
                        posts.emplace_back([this, foot, towards] { Lamp(foot, towards, roadLamp); });
                        lampOwed = false;
                    }
                }
            }
            // The pavement's far edge: the same curve behind the kerb, as far back as the narrower street's paving.
            // Round a tight corner the two streets' far edges meet at a point instead; and nowhere does the paving
            // run out over a street, in a narrow fork not even over the two it lies between.
            const float width = std::min(e.paving, n.paving);
            // Pulled back towards the kerb off any street it would lie on.
            auto clear = [&](glm::vec3 from, glm::vec3 o) {
                for (int tries = 0; tries < 6 && OnOtherStreet({SIZE_MAX, SIZE_MAX}, {o.x, o.z}, j); ++tries)
                    o = glm::mix(from, o, 0.5f);
                return o;
            };
            const glm::vec3 ao = a + aOut * width, bo = b + bOut * width;
            const CornerCurve outer =
                // Between two roads close round a roundabout the pavements' far edges cross: they meet as at a corner.
                wide && SweepRound(centre, ao, bo) < glm::pi<float>() ? CornerCurve{ao, centre, bo, false, SweepRound(centre, ao, bo)}
                                                                      : Corner(ao, -e.inward, bo, -n.inward, reach);
            std::optional<glm::vec3> point;
            if (kerb.round && !outer.round) {
                auto meet = Meet(ao, e.inward, bo, n.inward);
                if (meet && glm::distance(*meet, kerb.via) < 2.0f * width + 1.0f &&
                    !OnOtherStreet({SIZE_MAX, SIZE_MAX}, {meet->x, meet->z}, j))
                    point = meet;
            }
            auto outerAt = [&](float t) {
                return clear(kerb.At(t), point                                              ? *point
                                         : outer.round || outer.sweep > 0.0f || !kerb.round ? outer.At(t)
                                                                                            : glm::mix(ao, bo, t));
            };
            // By the fish quay the corner's apron is of the quay walk's flags, as its streets' is.
            const glm::vec3 behind = outerAt(0.5f) + glm::normalize(outerAt(0.5f) - kerb.At(0.5f) + glm::vec3(1e-4f, 0.0f, 0.0f)) * 2.0f;
            const Paving behindKerb = oldTown && NearQuay({behind.x, behind.z}, kQuayWalkReach) ? Paving::QuayWalk : Paving::Apron;
            if (point) {
                Pave(kind, behindKerb, a + up, *point + up, clear(a, ao) + up, apron);
                Pave(kind, behindKerb, b + up, clear(b, bo) + up, *point + up, apron);
            }
            for (int k = 1; k <= steps; ++k) {
                const float t0 = static_cast<float>(k - 1) / static_cast<float>(steps),
                            t1 = static_cast<float>(k) / static_cast<float>(steps);
                const glm::vec3 k0 = kerb.At(t0), k1 = kerb.At(t1), o0 = outerAt(t0), o1 = outerAt(t1);
                // Two triangles, each turned up on its own: where the far edge was pulled in towards the kerb the
                // piece may fold over itself, and a quad would show its back, a hole, on one half.
                // Where the streets' paving runs on past the pavement to the house fronts, the corner keeps the
                // pavement's stone by the kerb and the apron's darker shade behind it, as the streets do.
                const float share = width > kSidewalkWidth + 0.1f ? kSidewalkWidth / width : 1.0f;
                const glm::vec3 m0 = glm::mix(k0, o0, share), m1 = glm::mix(k1, o1, share);
                Pave(kind, Paving::Pavement, k0 + up, k1 + up, m0 + up, paving);
                Pave(kind, Paving::Pavement, k1 + up, m1 + up, m0 + up, paving);
                if (share < 1.0f) {
                    Pave(kind, behindKerb, m0 + up, m1 + up, o0 + up, apron);
                    Pave(kind, behindKerb, m1 + up, o1 + up, o0 + up, apron);
                }
                // The kerb's face looks into the junction: away from the pavement behind it.
                const glm::vec3 along = k1 - k0;
                glm::vec3 facing = glm::vec3(along.z, 0.0f, -along.x);
                if (glm::dot(facing, (o0 + o1) * 0.5f - (k0 + k1) * 0.5f) > 0.0f)
                    facing = -facing;
                Quad(Both("Stone"), k0, k1, k1 + up, k0 + up, kerbFace, facing);
                // On the old town's setts the streets' edge lines run on round the corner, or the carriageway
                // would open into one paved square with the pavements; elsewhere the asphalt's rim shows it.
                if (oldTown && glm::length(along) > 1e-3f) {
                    const glm::vec3 in = glm::normalize(facing), lift(0.0f, 0.012f, 0.0f);
                    Quad(Near("Markings"), k0 + in * kEdgeLineOut + lift, k1 + in * kEdgeLineOut + lift, k1 + in * kEdgeLineIn + lift,
                         k0 + in * kEdgeLineIn + lift, edgeWhite, {0, 1, 0});
                }
                rim.push_back(k1);
            }
        }
        for (const auto& post : posts)
            post();
        // Across a junction with lights, a second signal faces each approach from beyond it, at the right-hand kerb
        // of the road straight ahead: the one that the drivers waiting at the line, and the chase camera over the
        // bus's roof, see best.
        for (const End& e : ends) {
            const auto ahead = std::ranges::max_element(ends, {}, [&](const End& x) { return glm::dot(x.inward, -e.inward); });
            if (plan.junctions[j].kind != JunctionKind::Lights || !e.arriving || &*ahead == &e ||
                glm::dot(ahead->inward, -e.inward) < std::cos(glm::radians(35.0f)))
                continue;
            TrafficLight(static_cast<int>(j), ahead->point - ahead->side * (ahead->half + 0.7f) + ahead->inward * 0.8f, e.inward);
        }
        // The middle, where every wheel that turns runs over it, is worn darker than the edges by the kerbs.
        Carriageway(kind, [&](Mesh& mesh, const glm::vec4& colour) {
            const glm::vec4 worn(glm::vec3(colour) * 0.78f, colour.a);
            for (size_t i = 0; i < rim.size(); ++i)
                Triangle(mesh, centre, rim[i], rim[(i + 1) % rim.size()], worn, colour, colour, {0, 1, 0});
        });
        rims[j].clear();
        for (const glm::vec3& k : rim)
            rims[j].emplace_back(k.x, k.z);
        if (plan.junctions[j].kind != JunctionKind::Roundabout && ends.size() >= 3)
            Ironwork(j, centre, ends.front().inward, rim);
        if (plan.junctions[j].kind == JunctionKind::Roundabout) {
            // The island's turf on top; its kerb of a side stays plain, where the grass's picture would stand on end.
            Mesh island = Cylinder(city.islands[j], 0.3f, 24, true);
            island.Colour(Rgb(0x5f8a45));
            Mesh turf = island, bank = island;
            turf.indices.clear();
            bank.indices.clear();
            for (size_t i = 0; i + 2 < island.indices.size(); i += 3) {
                Mesh& into = island.vertices[island.indices[i]].normal.y > 0.5f ? turf : bank;
                into.indices.insert(into.indices.end(), {island.indices[i], island.indices[i + 1], island.indices[i + 2]});
            }
            Both("Lawn").Append(turf, glm::translate(glm::mat4(1.0f), centre));
            Both("Stone").Append(bank, glm::translate(glm::mat4(1.0f), centre));
            IslandDressing(j, centre);
            RingMarkings(j, centre);
        }
    }

    /// m from a roundabout's middle to the nearest of the ways round it.
    float NearestWayRound(size_t j, glm::vec3 centre) const {
        float nearest = std::numeric_limits<float>::max();
        for (const auto& cell : city.network.GetConnector(static_cast<int32_t>(j)).roadConnectionMatrix)
            for (const auto& lane : cell)
                if (lane.spline)
                    for (const glm::vec3& p : lane.spline->ControlPoints())
                        nearest = std::min(nearest, glm::distance(glm::vec2(p.x, p.z), glm::vec2(centre.x, centre.z)));
        return nearest;
    }

    /// A roundabout's paint: the ring's edge line by its kerb, broken where each road comes in and goes out, and
    /// where the ring is broad enough for two cars abreast a dashed line between its lanes. Its entries' give-way
    /// teeth are the roads' own, where their cars wait.
    void RingMarkings(size_t j, glm::vec3 centre) {
        const auto& connector = city.network.GetConnector(static_cast<int32_t>(j));
        const float edge = city.junctionEdges[j], inside = NearestWayRound(j, centre) - kApronClear;
        // Each road's mouth, as the angle round the middle of its end and half the angle that it spans, with a
        // little room either side where its kerbs turn into the ring's.
        std::vector<std::pair<float, float>> mouths;
        for (size_t slot = 0; slot < connector.connectionPoints.size(); ++slot) {
            const glm::vec3 at = connector.connectionPoints[slot] - centre;
            const float half = city.roads[static_cast<size_t>(connector.connectedRoadIds[slot])].width * 0.5f + 2.0f;
            mouths.emplace_back(std::atan2(at.z, at.x), std::asin(std::min(half / edge, 1.0f)));
        }
        auto open = [&](float angle) {
            return std::ranges::any_of(mouths, [&](const auto& mouth) {
                return std::abs(std::remainder(angle - mouth.first, glm::two_pi<float>())) < mouth.second;
            });
        };
        Mesh& paint = Near("Markings");
        const glm::vec4 white = Rgb(0xe8e6df);
        const glm::vec3 lift(0.0f, 0.012f, 0.0f);
        // A piece of a line round the middle from `a0` to `a1` rad, from `r0` to `r1` m out.
        auto arc = [&](float a0, float a1, float r0, float r1) {
            const glm::vec3 u0(std::cos(a0), 0.0f, std::sin(a0)), u1(std::cos(a1), 0.0f, std::sin(a1));
            Quad(paint, centre + u0 * r0 + lift, centre + u1 * r0 + lift, centre + u1 * r1 + lift, centre + u0 * r1 + lift, white,
                 {0, 1, 0});
        };
        // The edge line follows the kerb, which keeps to the ring only roughly: m from the middle to the rim that way.
        // The old town's corners draw their own round their kerbs.
        auto kerb = [&](float angle) {
            const glm::vec2 way(std::cos(angle), std::sin(angle)), from(centre.x, centre.z);
            float nearest = std::numeric_limits<float>::max();
            const auto& rim = rims[j];
            for (size_t i = 0; i < rim.size(); ++i) {
                const glm::vec2 a = rim[i] - from, ab = rim[(i + 1) % rim.size()] - rim[i];
                const float across = way.x * ab.y - way.y * ab.x;
                if (std::abs(across) < 1e-6f)
                    continue;
                const float t = (a.x * ab.y - a.y * ab.x) / across, u = (a.x * way.y - a.y * way.x) / across;
                if (t > 1.0f && u >= 0.0f && u <= 1.0f)
                    nearest = std::min(nearest, t);
            }
            return nearest == std::numeric_limits<float>::max() ? edge : nearest;
        };
        constexpr float kPiece = 1.0f;  // m of the edge line's arc a quad
        const int pieces = static_cast<int>(std::ceil(glm::two_pi<float>() * edge / kPiece));
        const float step = glm::two_pi<float>() / static_cast<float>(pieces);
        const bool oldTown = KindAt(centre) == District::OldTown;
        for (int k = 0; k < pieces && !oldTown; ++k) {
            const float a0 = step * static_cast<float>(k), a1 = a0 + step;
            if (open(a0 + step * 0.5f))
                continue;
            const float r0 = kerb(a0), r1 = kerb(a1);
            const glm::vec3 u0(std::cos(a0), 0.0f, std::sin(a0)), u1(std::cos(a1), 0.0f, std::sin(a1));
            Quad(paint, centre + u0 * (r0 - kEdgeLineIn) + lift, centre + u1 * (r1 - kEdgeLineIn) + lift,
                 centre + u1 * (r1 - kEdgeLineOut) + lift, centre + u0 * (r0 - kEdgeLineOut) + lift, white, {0, 1, 0});
        }
        // Two lanes and room at the island's apron and the kerb: dashes of 3 m with gaps of 2 m, which the cars
        // coming in and going out cross.
        if (edge - inside < 2.0f * kLaneWidth + 1.0f)
            return;
        const float middle = (edge + inside) * 0.5f;
        const int dashes = static_cast<int>(std::round(glm::two_pi<float>() * middle / 5.0f));
        const float beat = glm::two_pi<float>() / static_cast<float>(dashes);
        for (int k = 0; k < dashes; ++k) {
            const float a0 = beat * static_cast<float>(k);
            arc(a0, a0 + beat * 0.3f, middle - 0.07f, middle + 0.07f);
            arc(a0 + beat * 0.3f, a0 + beat * 0.6f, middle - 0.07f, middle + 0.07f);
        }
    }

    /// m a car's middle keeps off the setts round a roundabout's island
    static constexpr float kApronClear = 1.3f;
    /// A roundabout's island dressed as a kept one: round its kerb a band of setts flush with the asphalt, out to where
    /// the nearest of the ways round it leaves a car room, so that the island and its apron fill the middle of the
    /// ring; on its turf a tree in the middle and a ring of low shrubs round it.
    void IslandDressing(size_t j, glm::vec3 centre) {
        const float island = city.islands[j];
        const float apron = NearestWayRound(j, centre) - kApronClear;
        if (apron > island + 0.3f) {
            constexpr int kSegments = 32;
            const glm::vec3 lift(0.0f, 0.012f, 0.0f);
            for (int k = 0; k < kSegments; ++k) {
                const float a0 = glm::two_pi<float>() * static_cast<float>(k) / kSegments,
                            a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / kSegments;
                const glm::vec3 w0(std::cos(a0), 0.0f, std::sin(a0)), w1(std::cos(a1), 0.0f, std::sin(a1));
                Quad(Near("Cobbles"), centre + w0 * island + lift, centre + w1 * island + lift, centre + w1 * apron + lift,
                     centre + w0 * apron + lift, SettsTint(), {0, 1, 0});
            }
        }
        Tree(centre, 1.3f);
        const int seed = static_cast<int>(NameKey(plan.junctions[j].id) % 65536u) * 53;
        const int shrubs = std::max(4, static_cast<int>(island * 1.6f));
        for (int k = 0; k < shrubs; ++k) {
            const float a = glm::two_pi<float>() * (static_cast<float>(k) + 0.3f * Hash01(seed, k)) / static_cast<float>(shrubs);
            const float size = 0.8f + 0.4f * Hash01(seed + 1, k);
            const glm::vec2 at = glm::vec2(centre.x, centre.z) + glm::vec2(std::cos(a), std::sin(a)) * (island - 0.4f - size * 0.5f);
            PlantShrub(at, size, seed + k, true);
        }
    }

    /// What the drains and pipes under a junction show of themselves: a cover a little off its middle, and a gully
    /// grate in the gutter of each corner.
    void Ironwork(size_t j, glm::vec3 centre, glm::vec3 towards, std::span<const glm::vec3> rim) {
        const glm::vec4 iron = Rgb(0x3a3c40), rimColour = Rgb(0x6b6d70), slot = Rgb(0x1c1d20);
        const glm::vec3 lift(0.0f, 0.008f, 0.0f), across = Left(towards);
        const glm::vec3 cover = centre + towards * 2.2f + across * (j % 2 == 0 ? 1.3f : -1.3f);
        constexpr int kSides = 8;
        for (int k = 0; k < kSides; ++k) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(k) / kSides,
                        a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / kSides;
            const glm::vec3 p0(std::cos(a0), 0.0f, std::sin(a0)), p1(std::cos(a1), 0.0f, std::sin(a1));
            Triangle(Near("Markings"), cover + lift, cover + p0 * 0.33f + lift, cover + p1 * 0.33f + lift, iron, rimColour, rimColour,
                     {0, 1, 0});
        }
        // A grate in the gutter of each corner, where its kerb comes nearest the middle.
        for (size_t i = 0; i + 2 < rim.size(); ++i) {
            const glm::vec3 a = rim[i], b = rim[i + 1], c = rim[i + 2];
            if (glm::distance(b, centre) >= glm::distance(a, centre) || glm::distance(b, centre) >= glm::distance(c, centre))
                continue;  // the grate sits where the corner's kerb comes nearest the middle
            // A frame of worn iron round dark slots across the gutter: a plain dark patch reads as a hole in the road.
            const glm::vec3 along = glm::normalize(c - a), in = glm::normalize(centre - b) * 0.45f;
            Quad(Near("Markings"), b + along * 0.45f + lift, b - along * 0.45f + lift, b - along * 0.45f + in + lift,
                 b + along * 0.45f + in + lift, rimColour, {0, 1, 0});
            constexpr int kSlots = 5;
            const glm::vec3 slotLift = lift + glm::vec3(0.0f, 0.003f, 0.0f);
            for (int k = 0; k < kSlots; ++k) {
                const float u0 = -0.37f + 0.74f * static_cast<float>(k) / kSlots, u1 = u0 + 0.74f / kSlots - 0.05f;
                Quad(Near("Markings"), b + along * u1 + in * 0.12f + slotLift, b + along * u0 + in * 0.12f + slotLift,
                     b + along * u0 + in * 0.88f + slotLift, b + along * u1 + in * 0.88f + slotLift, slot, {0, 1, 0});
            }
        }
    }

    /// A signal on its pole, its head looking along `facing` at the drivers it holds; the game lights the lamps in
    /// it, as the junction's groups take turns.
    void TrafficLight(int junction, glm::vec3 at, glm::vec3 facing) {
        Anchor hold(*this, at);
        at.y = GroundAt(at);
        Occupy(at, kSignalReach);
        fixtures.push_back({CityFixture::Kind::Post, at, kSignalPost});
        for (const auto& [material, mesh] : trafficSignal)
            Near(material).Append(mesh, Placed(at, facing));
        trafficLights.push_back({junction, at, facing});
    }

    [[nodiscard]] int Meeting(int junction) const { return meetings[static_cast<size_t>(junction)]; }

    /// The point `back` m before the end of a line, and the way the line runs there, level.
    static std::pair<glm::vec3, glm::vec3> BeforeEnd(std::span<const glm::vec3> line, float back) {
        glm::vec3 ahead(0.0f, 0.0f, 1.0f);
        for (size_t i = line.size() - 1; i > 0; --i) {
            glm::vec3 d = line[i] - line[i - 1];
            d.y = 0.0f;
            const float piece = glm::length(d);
            if (piece < 1e-4f)
                continue;
            ahead = d / piece;
            if (piece >= back || i == 1)
                return {line[i] - ahead * std::min(back, piece), ahead};
            back -= piece;
        }
        return {line.back(), ahead};
    }

    /// Where the cars of a lane wait, `back` m before its end: a solid line at lights, with the lane's arrow behind
    /// it; else the give-way line's teeth.
    void WaitLine(Mesh& paint, std::span<const glm::vec3> lane, float back, bool lights, const glm::vec4& white) {
        const glm::vec3 up(0.0f, 0.012f, 0.0f);
        auto [at, ahead] = BeforeEnd(lane, back + kLineGap);
        const glm::vec3 across = Left(ahead);
        const float half = kLaneWidth * 0.5f - 0.15f;
        if (lights) {
            Quad(paint, at - across * half + up, at + across * half + up, at + across * half - ahead * 0.45f + up,
                 at - across * half - ahead * 0.45f + up, white, {0, 1, 0});
            auto [tail, way] = BeforeEnd(lane, back + 7.5f);
            Arrow(paint, tail, way);
            return;
        }
        // A row of teeth across the lane, their tips towards the driver.
        constexpr float kTooth = 0.6f, kPitch = 0.9f;
        const int teeth = static_cast<int>((2.0f * half + kPitch - kTooth) / kPitch);
        for (int k = 0; k < teeth; ++k) {
            const float s = -(static_cast<float>(teeth) * kPitch - (kPitch - kTooth)) * 0.5f + static_cast<float>(k) * kPitch;
            const glm::vec3 a = at + across * s, b = at + across * (s + kTooth);
            Triangle(paint, a + up, b + up, (a + b) * 0.5f - ahead * 0.75f + up, white, {0, 1, 0});
        }
    }

    void Arrow(Mesh& paint, glm::vec3 tail, glm::vec3 forward) {
        glm::vec3 side = Left(forward) * 0.15f;
        glm::vec3 up(0.0f, 0.012f, 0.0f);
        Quad(paint, tail - side + up, tail + side + up, tail + side + forward * 3.0f + up, tail - side + forward * 3.0f + up, Rgb(0xe8e6df),
             {0, 1, 0});
        glm::vec3 head = tail + forward * 3.0f;
        Triangle(paint, head - side * 3.0f + up, head + side * 3.0f + up, head + forward * 1.6f + up, Rgb(0xe8e6df), {0, 1, 0});
    }

    /// A sign's picture on a flat face that looks along `facing`: a fan round `centre` through `rim`, m across (to
    /// the right as one looks at it) and up, whose points show `uv` of the picture (v from its top) as `picture` maps
    /// them into the atlas. With `backed`, grey metal behind it.
    void SignFace(glm::vec3 centre, glm::vec3 facing, std::span<const glm::vec2> rim, std::span<const glm::vec2> uv, glm::vec2 middle,
                  const std::function<glm::vec2(glm::vec2)>& picture, bool backed) {
        const glm::vec3 right = glm::normalize(glm::cross(facing, glm::vec3(0, 1, 0))), up(0, 1, 0);
        Mesh& face = Near("Facade");
        for (size_t k = 0; k < rim.size(); ++k) {
            const size_t next = (k + 1) % rim.size();
            const glm::vec3 p0 = centre + right * rim[k].x + up * rim[k].y, p1 = centre + right * rim[next].x + up * rim[next].y;
            const bool turned = glm::dot(glm::cross(p0 - centre, p1 - centre), facing) < 0.0f;
            auto base = static_cast<uint32_t>(face.vertices.size());
            face.vertices.push_back({centre, facing, glm::vec4(1.0f), picture(middle)});
            face.vertices.push_back({p0, facing, glm::vec4(1.0f), picture(uv[k])});
            face.vertices.push_back({p1, facing, glm::vec4(1.0f), picture(uv[next])});
            face.AddTriangle(base, turned ? base + 2 : base + 1, turned ? base + 1 : base + 2);
            if (backed)
                Triangle(Near("Metal"), centre - facing * 0.02f, p0 - facing * 0.02f, p1 - facing * 0.02f, Rgb(0x8a8f96), -facing);
        }
    }

    /// A round sign of `radius` m on the top of a post `height` m tall, its face towards `facing`.
    void RoundSign(glm::vec3 at, glm::vec3 facing, float height, const std::function<glm::vec2(glm::vec2)>& picture, float radius = 0.31f) {
        constexpr int kSides = 12;
        std::array<glm::vec2, kSides> rim{}, uv{};
        for (size_t k = 0; k < kSides; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / kSides;
            rim[k] = glm::vec2(std::cos(a), std::sin(a)) * radius;
            uv[k] = {0.5f + 0.47f * std::cos(a), 0.5f - 0.47f * std::sin(a)};
        }
        SignFace(at + glm::vec3(0, height, 0) + facing * 0.05f, facing, rim, uv, {0.5f, 0.5f}, picture, true);
    }

    /// A round sign with the road's limit on it, on a post, its face towards `facing`; grey metal behind. Below it,
    /// on both sides, the name of the street, on a plate that reaches out along `away` over the pavement.
    void SpeedSign(glm::vec3 at, glm::vec3 facing, int kph, const std::string& street, glm::vec3 away) {
        Anchor hold(*this, at);
        at.y = GroundAt(at);
        fixtures.push_back({CityFixture::Kind::Post, at, kSignPost});
        Block(Near("Metal"), at, facing, {0.07f, 2.3f, 0.07f}, Rgb(0x8a8f96));
        RoundSign(at, facing, 2.3f, [&](glm::vec2 uv) { return facades.LimitSign(kph, uv); });
        if (street.empty())
            return;
        constexpr float kWidth = 1.12f, kHeight = kWidth / FacadeAtlas::kNamePlateAspect;
        const glm::vec3 middle = at + away * (kWidth * 0.5f + 0.04f) + glm::vec3(0.0f, 1.82f, 0.0f);
        Block(Near("Metal"), middle - glm::vec3(0.0f, kHeight * 0.5f + 0.01f, 0.0f), away, {kWidth + 0.02f, kHeight + 0.02f, 0.02f},
              Rgb(0x8a8f96), true);
        const std::array<glm::vec2, 4> rim = {glm::vec2(-kWidth, -kHeight) * 0.5f, glm::vec2(kWidth, -kHeight) * 0.5f,
                                              glm::vec2(kWidth, kHeight) * 0.5f, glm::vec2(-kWidth, kHeight) * 0.5f};
        const std::array<glm::vec2, 4> uv = {glm::vec2(0.0f, 1.0f), glm::vec2(1.0f, 1.0f), glm::vec2(1.0f, 0.0f), glm::vec2(0.0f, 0.0f)};
        for (float side : {1.0f, -1.0f})
            SignFace(
                middle + facing * (side * 0.012f), facing * side, rim, uv, {0.5f, 0.5f},
                [&](glm::vec2 point) { return facades.StreetName(street, point); }, false);
    }

    /// The give-way triangle on its post, its face towards the drivers who give way.
    void GiveWaySign(glm::vec3 at, glm::vec3 facing) {
        Anchor hold(*this, at);
        at.y = GroundAt(at);
        fixtures.push_back({CityFixture::Kind::Post, at, kSignPost});
        Block(Near("Metal"), at, facing, {0.07f, 2.2f, 0.07f}, Rgb(0x8a8f96));
        constexpr float kSide = 0.8f, kTall = kSide * 0.866f;
        // Corners as the picture has them, round the triangle's middle, a third of its height from the top.
        const std::array<glm::vec2, 3> rim = {glm::vec2(-kSide * 0.5f, kTall / 3.0f), glm::vec2(0.0f, -kTall * 2.0f / 3.0f),
                                              glm::vec2(kSide * 0.5f, kTall / 3.0f)};
        const std::array<glm::vec2, 3> uv = {glm::vec2(0.04f, 0.08f), glm::vec2(0.5f, 0.92f), glm::vec2(0.96f, 0.08f)};
        SignFace(
            at + glm::vec3(0.0f, 2.2f + kTall / 3.0f - 0.05f, 0.0f) + facing * 0.05f, facing, rim, uv, {0.5f, 0.36f},
            [&](glm::vec2 point) { return facades.TrafficSign(FacadeAtlas::RoadSign::GiveWay, point); }, true);
    }

    /// A round traffic sign on its post: the ahead-only arrow or the no-entry bar of a one-way street.
    void OneWaySign(glm::vec3 at, glm::vec3 facing, FacadeAtlas::RoadSign sign) {
        Anchor hold(*this, at);
        at.y = GroundAt(at);
        fixtures.push_back({CityFixture::Kind::Post, at, kSignPost});
        Block(Near("Metal"), at, facing, {0.07f, 2.2f, 0.07f}, Rgb(0x8a8f96));
        RoundSign(
            at, facing, 2.2f, [&](glm::vec2 uv) { return facades.TrafficSign(sign, uv); }, 0.3f);
    }

    /// m along a street from its junction to its limit sign and its one-way sign.
    static constexpr float kSignIn = 8.0f;

    /// The signs where road `r` meets a junction, at its end if `atEnd`: its limit, with the street's name under it,
    /// on the kerb of the lanes that leave the junction; where the arriving cars give way (`givesWay`, behind their
    /// line `line` m out), the give-way triangle on their kerb; on a one-way street the arrow where it may be entered
    /// and the no-entry bar where it may not. Each stands on its pavement square to the street where it stands, so
    /// that its face looks down the street also where the street bends away from the junction, and moves along it a
    /// little off what stands there already. Their places are kept now; they are put up once the junctions are paved
    /// (`pendingSigns`), since a sign near one may stand on the junction's pavement, not yet laid.
    void EndSigns(size_t r, bool atEnd, bool givesWay, float line) {
        const PlanRoad& source = plan.roads[r];
        const float half = city.roads[r].width * 0.5f;
        const LineWalk walk(city.roads[r].centre);
        // The point `in` m from this end along the street, on its kerb `across` m to the left looking in from the
        // junction, and the way into the street there; tried `in`, then a little further in or out.
        auto spot = [&](float in, float across, Reach reach, std::initializer_list<float> shifts) {
            std::pair<glm::vec3, glm::vec3> best;
            bool first = true;
            for (float shift : shifts) {
                const float s = std::clamp(in + shift, 0.0f, walk.Length());
                glm::vec3 p, d;
                walk.At(atEnd ? walk.Length() - s : s, p, d);
                d = atEnd ? -d : d;
                const glm::vec3 foot = p + Left(d) * across;
                if (first)
                    best = {foot, d};
                first = false;
                if (Clear(foot, reach)) {
                    best = {foot, d};
                    break;
                }
            }
            Occupy(best.first, reach);
            return best;
        };
        // Short streets keep their signs clear of those of the junction at their other end.
        const float in = std::min(kSignIn, walk.Length() * 0.3f);
        const bool leaving = atEnd ? source.left > 0 : source.right > 0;
        if (leaving) {
            const auto [foot, d] = spot(in, -(half + 0.6f), kSignReach, {0.0f, 1.5f, -1.5f, 3.0f, -3.0f});
            pendingSigns.emplace_back(
                [this, foot = foot, d = d, &source] { SpeedSign(foot, -d, source.speedLimitKPH, source.name, -Left(d)); });
        }
        if (givesWay) {
            const auto [foot, d] = spot(line + 0.8f, half + 0.5f, kSignReach, {0.0f, 0.8f, 1.6f, 2.4f});
            pendingSigns.emplace_back([this, foot = foot, d = d] { GiveWaySign(foot, d); });
        }
        if ((source.left == 0) != (source.right == 0)) {
            const auto [foot, d] = spot(in, half + 0.6f, kSignReach, {0.0f, 1.5f, -1.5f, 3.0f, -3.0f});
            const auto sign = leaving ? FacadeAtlas::RoadSign::AheadOnly : FacadeAtlas::RoadSign::NoEntry;
            pendingSigns.emplace_back([this, foot = foot, d = d, sign] { OneWaySign(foot, -d, sign); });
        }
    }

    void Lamp(glm::vec3 at, glm::vec3 out) { Lamp(at, out, streetLamp); }
    void Lamp(glm::vec3 at, glm::vec3 out, const StreetLampShape& shape) {
        Anchor hold(*this, at);
        at.y = GroundAt(at);
        Occupy(at, kLampReach);
        fixtures.push_back({CityFixture::Kind::Post, at, kLampPost});
        const glm::mat4 place = Placed(at, out);
        const glm::vec3 light(place * glm::vec4(shape.light, 1.0f));
        PlaceLamp(shape, place, light, light.y - at.y);
        // Wider than the post, so that the camera gives way before the post fills the picture.
        Block(viewBlockers, at, out, {0.5f, 6.2f, 0.5f}, glm::vec4(1.0f), true);
        lamps[*anchor].push_back(light);
        // Its pool of light on the road and the pavement under it, a little over the kerb, and the glow round its head,
        // larger from afar, where a row of them shows the street's line; they show after dark only.
        PoolOfLight(Near("LampPool"), {light.x, kKerbHeight + 0.03f, light.z}, 8.0f);
        GlowOfLight(Near("LampPool"), light, 1.1f);
        GlowOfLight(Far("LampPool"), light, 1.5f);
    }

    /// Places `shape` with `place` as one street lamp that the game moves out of the chase camera's way as a whole:
    /// judged by its head at `head` (m, the game's frame), it shrinks onto the point `drop` m below that, its foot.
    /// Every vertex the cameras draw packs the way to the head as a tree's do to its middle, but as a negative
    /// number, and holds the drop in its alpha.
    void PlaceLamp(const StreetLampShape& shape, const glm::mat4& place, glm::vec3 head, float drop) {
        const float rise = std::clamp(drop / kTreeMiddleReach, 0.0f, 1.0f);
        for (const auto& [material, mesh] : shape.meshes) {
            Mesh placed;
            placed.Append(mesh, place);
            if (material != "Casters")
                for (Vertex& v : placed.vertices) {
                    v.lamp = -PackTreeOffset((head - v.position) * glm::vec3(-1.0f, 1.0f, 1.0f));
                    v.colour.a = rise;
                }
            Near(material).Append(placed);
        }
    }

    /// Which ways of each road the routes drive, by road and side (`ERIRoadSide`): where the chase camera rides.
    [[nodiscard]] std::vector<std::array<bool, 2>> DrivenWays() const {
        std::vector<std::array<bool, 2>> ways(city.roads.size(), {false, false});
        for (const PlanRoute& route : plan.routes)
            for (size_t i = 0; i + 1 < route.stops.size(); ++i) {
                const auto path = DriveBetweenStops(city, city.network, route.stops[i], route.stops[i + 1]);
                if (!path)
                    continue;
                for (const auto& segment : path->Segments())
                    if (const auto& lane = segment.RoadLaneRefEnd();
                        lane && lane->roadId >= 0 && static_cast<size_t>(lane->roadId) < ways.size())
                        ways[static_cast<size_t>(lane->roadId)][static_cast<size_t>(lane->side)] = true;
            }
        return ways;
    }

    /// A street's lamp waiting for the houses: where along the road it stands, the way the road runs there, which
    /// side (1 left), the road's half width and its district.
    struct PendingLamp {
        glm::vec3 along{0.0f}, d{0.0f};
        float side = 1.0f, half = 0.0f;
        District::Kind kind = District::None;
    };

    /// The streets' lamps: a lantern on the house front where the old town's and Linden's houses stand at the back of
    /// the pavement, else a lamp at the pavement's back (or, among trees, at the kerb).
    void StreetLamps() {
        for (const PendingLamp& lamp : pendingLamps) {
            const glm::vec3 out = Left(lamp.d) * lamp.side;  // away from the road
            if (lamp.kind == District::OldTown || lamp.kind == District::Linden) {
                const float setback = lamp.kind == District::Linden ? 0.5f : 0.0f;
                const glm::vec3 wall = lamp.along + out * (lamp.half + kSidewalkWidth + setback);
                auto inside = [&](glm::vec3 p) {
                    return std::ranges::any_of(houseFronts, [&](const Footprint& f) {
                        const glm::vec2 q = glm::vec2(p.x, p.z) - f.centre, across(-f.axis.y, f.axis.x);
                        return std::abs(glm::dot(q, f.axis)) < f.half.x - 0.4f && std::abs(glm::dot(q, across)) < f.half.y;
                    });
                };
                if (inside(wall + out * 0.4f) && !inside(wall - out * 0.4f)) {
                    WallLantern(wall, -out, lamp.kind == District::Linden ? lindenWallLamp : wallLamp);
                    continue;
                }
            }
            Lamp(lamp.along + out * (lamp.half + kLampBack), -out, lamp.kind == District::Meadowside ? meadowLamp : roadLamp);
        }
    }

    /// Whether a lamp's head at `head` would hang within `kCameraNear` of where the chase camera stands while the bus
    /// waits at a stop: over the middle of the stop's lane, from a 9 m bus's length to an articulated one's behind
    /// the shelter. Passing by, a lamp so near gives way as a whole; at a stop it stood half gone at the picture's
    /// edge for as long as the doors were open.
    [[nodiscard]] bool ByAStopsCamera(glm::vec3 head) const {
        return std::ranges::any_of(city.stops, [&](const CityStopPlace& stop) {
            if (glm::length(stop.direction) < 0.5f)
                return false;
            const glm::vec3 out(stop.direction.z, 0.0f, -stop.direction.x);  // from the road onto the pavement
            const glm::vec3 near = stop.kerb - out * (kLaneWidth * 0.5f) + glm::vec3(0, kStopCamera.z, 0);
            const glm::vec3 a = near - stop.direction * kStopCamera.x, b = near - stop.direction * kStopCamera.y;
            const float t = std::clamp(glm::dot(head - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
            return glm::distance(head, a + (b - a) * t) < kCameraNear;
        });
    }

    /// A lantern on a house front at `wall`, reaching out along `out` over the pavement.
    void WallLantern(glm::vec3 wall, glm::vec3 out, const StreetLampShape& shape) {
        Anchor hold(*this, wall);
        wall.y = kKerbHeight;
        const glm::mat4 place = Placed(wall, out);
        const glm::vec3 light(place * glm::vec4(shape.light, 1.0f));
        PlaceLamp(shape, place, light, 0.0f);  // a lantern goes into itself, on its bracket
        lamps[*anchor].push_back(light);
        PoolOfLight(Near("LampPool"), {light.x, kKerbHeight + 0.03f, light.z}, 6.5f);
        GlowOfLight(Near("LampPool"), light, 0.9f);
        GlowOfLight(Far("LampPool"), light, 1.3f);
    }

    /// What a piece of street furniture takes. A lamp keeps well off the trees' crowns, its arm and head too: a post
    /// just outside a crown's edge seemed from the chase camera to grow out of the tree.
    static constexpr Reach kLampReach{0.35f, 0.25f, 1.6f}, kSignReach{0.3f, 0.6f}, kSignalReach{0.4f, 0.45f}, kBenchReach{1.0f, 0.0f},
        kBinReach{0.35f, 0.0f};
    /// m across and deep of the feet of a bench and of a bin, which stand level on the ground.
    static constexpr glm::vec2 kBenchStand{1.6f, 0.4f};
    static constexpr float kBinFoot = 0.4f;
    static constexpr float kLevelFeet = 0.02f;  ///< m in height that the feet of one piece may stand apart
    /// m round the middle of a sign's post, a signal's and a street lamp's at its foot.
    static constexpr float kSignPost = 0.05f, kSignalPost = 0.1f, kLampPost = 0.1f;
    struct Standing {
        glm::vec2 at;
        Reach reach;
        bool tree = false;
    };
    static constexpr float kStandingGrid = 8.0f;    ///< m
    static constexpr float kWidestStanding = 7.0f;  ///< m: no tree's crown reaches further
    static constexpr float kStandingGap = 0.2f;     ///< m kept between two things that stand side by side

    static std::pair<int, int> StandingCell(glm::vec2 p) {
        return {static_cast<int>(std::floor(p.x / kStandingGrid)), static_cast<int>(std::floor(p.y / kStandingGrid))};
    }

    /// Keeps the ground round `at` for what stands there.
    void Occupy(glm::vec3 at, Reach reach, bool tree = false) {
        standing[StandingCell({at.x, at.z})].push_back({{at.x, at.z}, reach, tree});
    }

    /// Whether something that takes `reach` round `at` stands clear of all that stands already: apart near the
    /// ground, and apart overhead where both reach up there (a bench may stand under a tree's crown, a lamp may
    /// not). Trees are looked at only `withTrees`: one tree of a grove may stand beside the next. What is looked at
    /// without them is a tree itself, which keeps the room that a lamp asks of a crown.
    [[nodiscard]] bool Clear(glm::vec3 at, Reach reach, bool withTrees = true) const {
        const glm::vec2 p(at.x, at.z);
        const int span = static_cast<int>(std::ceil((std::max(reach.low, reach.high) + kWidestStanding + kStandingGap) / kStandingGrid));
        const auto [cx, cz] = StandingCell(p);
        for (int x = cx - span; x <= cx + span; ++x)
            for (int z = cz - span; z <= cz + span; ++z) {
                const auto found = standing.find({x, z});
                if (found == standing.end())
                    continue;
                for (const Standing& s : found->second) {
                    if (s.tree && !withTrees)
                        continue;
                    const float d = glm::distance(s.at, p);
                    const float apart = s.tree ? reach.fromCrowns : withTrees ? 0.0f : s.reach.fromCrowns;
                    if (d < s.reach.low + reach.low + kStandingGap ||
                        (s.reach.high > 0.0f && reach.high > 0.0f && d < s.reach.high + reach.high + kStandingGap + apart))
                        return false;
                }
            }
        return true;
    }

    /// What a tree takes: near the ground its trunk, or a fir's boughs, which hang down to a metre over it; overhead
    /// its crown, as wide as its kind grows it.
    static Reach TreeReach(const TreeLook& look) {
        switch (look.kind) {
            case TreeKind::Conifer:
                return {look.spread * 0.7f, look.spread * 0.7f};
            case TreeKind::Birch:
                return {0.3f, look.spread * 0.62f};
            case TreeKind::Poplar:
                return {0.35f, look.spread * 0.45f};
            case TreeKind::Broadleaf:
                break;
        }
        return {0.4f, look.spread};
    }
    /// What a tree may take at the most where one is yet to be planted.
    static constexpr Reach kTreeRoom{0.8f, 2.4f};

    /// A tree of one of four kinds (a broad crown of several clumps, a birch, a tall narrow poplar or a dark conifer),
    /// whose size, green and turn differ from its neighbours'. Close by it is drawn in full; from afar it is a
    /// rounded crown on a post, and in the sun's shadow a lumpy ball traced round its leaves.
    /// A tree of `kind` (or of any), its foot on the ground under it, or at `ground` m where it is planted in
    /// something raised, such as a planter. One that no street comes `detailed` near is drawn as from afar even close
    /// by: no camera comes close enough to tell. One of a park's stands on the skyline too (`acrossTheTown`), where the
    /// street trees are hidden by the houses along them. None grows where a lamp, a sign, a bench or a shelter stands in
    /// its way: false then.
    bool Tree(glm::vec3 at, float scale, std::optional<TreeKind> kind = std::nullopt, std::optional<float> ground = std::nullopt,
              bool detailed = true, bool acrossTheTown = false) {
        Anchor hold(*this, at);
        at.y = ground.value_or(GroundAt(at));
        // Its looks follow from where it stands.
        TreeLook look;
        const OwnDraws own(*this, 17, PlaceDraws(at));
        look.scale = scale * Uniform(0.8f, 1.25f);
        const float pick = Uniform(0.0f, 1.0f);
        look.kind = pick < 0.45f ? TreeKind::Broadleaf : pick < 0.6f ? TreeKind::Birch : pick < 0.8f ? TreeKind::Poplar : TreeKind::Conifer;
        look.kind = kind.value_or(look.kind);
        look.spread = Uniform(2.0f, 2.8f) * look.scale;
        look.tint = Uniform(0.0f, 1.0f);
        look.phase = Uniform(0.0f, 6.28f);
        look.turn = Uniform(0.0f, 6.28f);
        // Its clumps' own small differences follow from where it stands.
        look.seed =
            static_cast<uint32_t>(std::lround(at.x * 10.0f)) * 73856093u ^ static_cast<uint32_t>(std::lround(at.z * 10.0f)) * 19349663u;
        Reach reach = TreeReach(look);
        if (!Clear(at, reach, false) || BeforeADoor(at))
            return false;
        // Overhead it takes as far as its leaves spread, which its kind's clumps may take past the spread it was
        // given: a lamp post by it stood in a fir's lowest boughs.
        const TreeMeshes tree = MakeTree(look, [&](glm::vec2 uv) { return facades.Leaves(uv); });
        for (const auto& v : tree.leaves.vertices)
            reach.high = std::max(reach.high, std::min(glm::length(glm::vec2(v.position.x, v.position.z)), kWidestStanding));
        if (!Clear(at, reach, false))
            return false;
        Occupy(at, reach, true);
        const glm::mat4 place = glm::translate(glm::mat4(1.0f), at);
        Near("Bark").Append(detailed ? tree.bark : tree.barkFar, place);
        Near("Crowns").Append(detailed ? tree.leaves : tree.leavesFar, place);
        // A full cell reaches a hundred metres and more from the camera: past a few tens of them its trees too are
        // drawn as from afar, square by square.
        Near("BarkAfar").Append(tree.barkFar, place);
        Near("CrownsAfar").Append(tree.leavesFar, place);
        Far("Crowns").Append(tree.leavesFar, place);
        // A shrub of a tree is lost across the town, and its crown's underside would lie in the ground there.
        constexpr float kLowestBelt = 2.0f;  ///< m over its foot
        if (acrossTheTown && !tree.leavesFarthest.Empty() && tree.leavesFarthest.vertices.front().position.y >= kLowestBelt) {
            Mesh farthest;
            farthest.Append(tree.leavesFarthest, place);
            farTrees[GroveOf(at)].push_back(std::move(farthest));
        }
        // Among a grove far from the streets the trunks stand hidden under the crowns from afar.
        if (detailed)
            Far("Bark").Append(tree.barkFar, place);
        Far("CrownShadow").Append(tree.crownShadow, place);
        const float girth = 2.0f * tree.trunkRadius;
        Block(trunks, at, {1.0f, 0.0f, 0.0f}, {girth, tree.trunkHeight, girth}, glm::vec4(1.0f), true);
        fixtures.push_back({CityFixture::Kind::Trunk, at, tree.trunkRadius});
        return true;
    }

    /// A hedge of `size` (length along `along`, height, depth) standing on `base`, which stops the bus as a wall does
    /// while the vegetation shows: driven onto the verge beside one, the bus stood in it, its leaves in the cab.
    void SolidHedge(glm::vec3 base, glm::vec3 along, glm::vec3 size, const glm::vec4& colour) {
        Hedge(Near("Hedge"), Far("CrownShadow"), facades, base, along, size, colour);
        Block(trunks, base, along, size, glm::vec4(1.0f), true);
    }

    /// A tree's grate, its middle at `at` and its sides square to `facing`: flat on the pavement, it is drawn within
    /// the fronts' relief reach.
    void Grate(glm::vec3 at, glm::vec3 facing) {
        for (const auto& [material, mesh] : treeGrate)
            WithinRelief(mesh, Placed(at, facing));
    }

    /// Puts `mesh`, a small part of what stands in the street, at `place` among what is drawn only within the fronts'
    /// relief reach (the material "Relief", whose pictures it leaves out).
    void WithinRelief(Mesh mesh, const glm::mat4& place) {
        for (Vertex& v : mesh.vertices)
            v.uv = facades.White();
        Near("Relief").Append(mesh, place);
    }

    /// A street bench's meshes at `place`, its cast-iron ends among what is drawn within the fronts' relief reach.
    void BenchAt(const glm::mat4& place) {
        for (const auto& [material, mesh] : bench) {
            if (material == "Relief")
                WithinRelief(mesh, place);
            else
                Near(material).Append(mesh, place);
        }
    }

    /// A bench facing `facing`, with a bin at its side along `along`, each on the ground under it. Nothing is put where
    /// something else stands, nor where its feet would not stand level, as across the back of a pavement: false then.
    bool Bench(glm::vec3 at, glm::vec3 along, glm::vec3 facing, bool withBin = true) {
        const glm::vec3 binAt = at + along * 1.3f;
        if (!Clear(at, kBenchReach) || (withBin && !Clear(binAt, kBinReach)))
            return false;
        const auto ground = LevelGround(at, facing, kBenchStand);
        if (!ground)
            return false;
        Anchor hold(*this, at);
        at.y = *ground;
        Occupy(at, kBenchReach);
        fixtures.push_back({CityFixture::Kind::Bench, at, kBenchStand.x * 0.5f});
        BenchAt(Placed(at, facing));
        SeatOnBench(
            Seat(at, facing, kStreetBenchSeatTop, {kStreetBenchSeatWidth, kStreetBenchSeatDepth}, kStreetBenchSeatForward, kBenchStand),
            kBenchSitters);
        const auto binGround = withBin ? LevelGround(binAt, facing, {kBinFoot, kBinFoot}) : std::nullopt;
        if (!binGround)
            return true;
        Occupy(binAt, kBinReach);
        const glm::vec3 bin(binAt.x, *binGround, binAt.z);
        fixtures.push_back({CityFixture::Kind::Bin, bin, kBinFoot * 0.5f});
        props[CellOf(at)].push_back({kStreetBinModel, bin, glm::normalize(facing)});
        return true;
    }

    /// m: the height of the ground that a stand `stand` m across and along `facing` stands level on at `at`, the
    /// highest under its four feet; nothing where they would stand further apart in height than a foot may stand off
    /// the ground unseen.
    std::optional<float> LevelGround(glm::vec3 at, glm::vec3 facing, glm::vec2 stand) {
        facing.y = 0.0f;
        facing = glm::normalize(facing);
        const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), facing);
        float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
        for (float u : {-0.5f, 0.5f})
            for (float v : {-0.5f, 0.5f}) {
                const float y = GroundAt(at + side * (u * stand.x) + facing * (v * stand.y));
                low = std::min(low, y);
                high = std::max(high, y);
            }
        if (high - low > kLevelFeet)
            return std::nullopt;
        return high;
    }

    /// Keeps the ground of a stop's shelter and of its name board's post, as `Shelter` builds them.
    void KeepShelter(const CityStopPlace& stop) {
        if (glm::length(stop.direction) < 0.5f)
            return;
        const glm::vec3 out(stop.direction.z, 0.0f, -stop.direction.x);
        for (float s : {-1.4f, 0.0f, 1.4f})
            Occupy(stop.kerb + out * 0.6f + stop.direction * s, {1.1f, 1.1f});
        Occupy(stop.kerb - out * 0.3f + stop.direction * 3.0f, kSignReach);
    }

    /// Somebody standing at `feet`, looking along `facing`; `salt` and the place choose the look.
    void Stander(glm::vec3 feet, glm::vec3 facing, int salt) {
        facing.y = 0.0f;
        feet.y = GroundAt(feet);
        figures[CellOf(feet)].push_back({feet, glm::normalize(facing), false, Hash01(PlaceKey(feet), salt)});
    }

    /// Notes a seat standing at `feet` and looking along `facing`, its top `top` m up, `size` m across and deep, its
    /// middle `forward` m in front of the feet, on a stand `stand` m across and deep.
    const CitySeat& Seat(glm::vec3 feet, glm::vec3 facing, float top, glm::vec2 size, float forward, glm::vec2 stand) {
        facing.y = 0.0f;
        seats.push_back({feet, glm::normalize(facing), top, size.x, size.y, forward, stand});
        return seats.back();
    }

    /// Somebody seated on `seat`, `across` m from its middle towards its +x side: the hips a little above and behind
    /// the seat's middle line. `salt` and the place choose the look.
    void Sitter(const CitySeat& seat, float across, int salt) {
        const glm::vec3 side = glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), seat.facing);  // the seat's +x, as `Placed` turns it
        const glm::vec3 hips =
            seat.feet + seat.facing * (seat.forward - kHipsBehindSeat) + side * across + glm::vec3(0.0f, seat.top + kHipsOverSeat, 0.0f);
        figures[CellOf(hips)].push_back({hips, seat.facing, true, Hash01(PlaceKey(hips), salt)});
    }

    /// One or two people on a bench's seat, at a share of the benches chosen by the place.
    void SeatOnBench(const CitySeat& seat, float share) {
        const int key = PlaceKey(seat.feet);
        if (Hash01(key, 41) >= share)
            return;
        if (Hash01(key, 42) < 0.35f) {
            for (float u : {-0.42f, 0.42f})
                Sitter(seat, u, 43 + static_cast<int>(u * 10.0f));
        } else {
            Sitter(seat, Hash01(key, 44) * 1.0f - 0.5f, 45);
        }
    }

    /// A car parked with its middle at `at` (on the ground) and its nose along `facing`, in a bay `room` m long.
    /// Its box stops the bus as a house does.
    void ParkCar(glm::vec3 at, glm::vec3 facing, float room, int salt) {
        facing.y = 0.0f;
        facing = glm::normalize(facing);
        parkedCars[CellOf(at)].push_back({at, facing, room, Hash01(PlaceKey(at), salt)});
        Block(solids, at, facing, {std::min(room, kLongestCar), kParkedCarHeight, kWidestCar}, glm::vec4(1.0f), true);
    }

    /// A repeatable number for a place, to the decimetre.
    static int PlaceKey(glm::vec3 at) {
        return static_cast<int>(std::lround(at.x * 10.0f)) * 7919 + static_cast<int>(std::lround(at.z * 10.0f));
    }

    /// A shelter on the kerb with a roof, a glass back, posts and the board that carries the stop's name.
    void Shelter(const CityStopPlace& stop) {
        if (glm::length(stop.direction) < 0.5f)
            return;
        Anchor hold(*this, stop.kerb);
        glm::vec3 along = stop.direction, out = glm::vec3(stop.direction.z, 0.0f, -stop.direction.x);  // away from the road
        glm::vec3 at = stop.kerb + out * 0.6f;
        at.y = kKerbHeight;
        Block(Near("Metal"), at + glm::vec3(0, 2.5f, 0), along, {4.2f, 0.12f, 1.7f}, Rgb(0x2b3b52));
        // The fascia along the roof's front, facing the road, on which the game writes the stop's name.
        Block(Near("Props"), at - out * kShelterFasciaOut + glm::vec3(0, kShelterFasciaLow, 0), along,
              {4.2f, kShelterFasciaHigh - kShelterFasciaLow, 0.06f}, Rgb(0x101b2d));
        Block(Near("Props"), at - out * kShelterFasciaOut + glm::vec3(0, kShelterFasciaLow - 0.05f, 0), along, {4.2f, 0.05f, 0.07f},
              Rgb(0xffc233));
        for (float s : {-1.95f, 1.95f})
            for (float o : {-0.75f, 0.75f})
                Block(Near("Metal"), at + along * s + out * o, along, {0.08f, 2.5f, 0.08f}, Rgb(0x5d6873));
        Block(Near("Glass"), at + out * 0.78f + glm::vec3(0, 0.2f, 0), along, {3.8f, 2.1f, 0.03f}, Rgb(0x9fb6c4));
        Block(Near("Props"), at + out * 0.5f + glm::vec3(0, 0.45f, 0), along, {2.4f, 0.05f, 0.4f}, Rgb(0x6d7780));
        // A strip light under the roof: after dark it lights the bench and the kerb, so that a stop shows from afar
        // also where no house stands, as in the park.
        const glm::vec3 strip = at - out * 0.45f + glm::vec3(0, 2.44f, 0);
        Block(Near("LampGlow"), strip, along, {3.2f, 0.05f, 0.14f}, glm::vec4(1.0f), true);
        PoolOfLight(Near("LampPool"), {strip.x, kKerbHeight + 0.03f, strip.z}, 3.5f);
        // A backlit poster in a frame across the end where the bus comes in: after dark it shows the stop from the road,
        // over the roof that hides the strip light from the driver.
        const glm::vec3 poster = at - along * 1.98f + out * 0.05f;
        Block(Near("Metal"), poster + glm::vec3(0, 0.29f, 0), out, {1.1f, 1.62f, 0.03f}, Rgb(0x5d6873));
        Block(Near("LampGlow"), poster + glm::vec3(0, 0.35f, 0), out, {1.0f, 1.5f, 0.05f}, glm::vec4(1.0f));
        // The name board on a post at the front, in the company's navy with an amber band.
        glm::vec3 post = stop.kerb - out * 0.3f + along * 3.0f;
        post.y = kKerbHeight;
        Block(Near("Metal"), post, along, {0.08f, 2.9f, 0.08f}, Rgb(0x5d6873));
        Block(Near("Props"), post + glm::vec3(0, 2.35f, 0), out, {0.05f, 0.5f, 0.7f}, Rgb(0x101b2d));
        Block(Near("Props"), post + glm::vec3(0, 2.7f, 0), out, {0.06f, 0.12f, 0.7f}, Rgb(0xffc233));
        Block(viewBlockers, at, along, {4.3f, kShelterFasciaHigh, 1.8f}, glm::vec4(1.0f), true);
        Block(viewBlockers, post, along, {0.8f, 2.9f, 0.8f}, glm::vec4(1.0f), true);
        stands.push_back({{at.x, at.z}, {along.x, along.z}, {2.6f, 1.6f}});
    }

    void Water() {
        glm::vec4 deep = Rgb(0x27505e);
        // Water in 25 m squares, so that it falls into cells: every square that the water reaches, for the land lies
        // over it and draws the shore.
        for (float x = 0.0f; x < 1500.0f; x += 25.0f) {
            for (float z = 0.0f; z < 2000.0f; z += 25.0f) {
                if (!Wet(x, z, 25.0f))
                    continue;
                glm::vec3 a(x, Wet(x, z, 25.0f, true) ? kPondLevel : kWaterLevel, z);
                Quad(Both("Water"), a, a + glm::vec3(25, 0, 0), a + glm::vec3(25, 0, 25), a + glm::vec3(0, 0, 25), deep, {0, 1, 0});
            }
        }
        for (const auto& body : plan.water) {
            if (Pond(body)) {
                PondShore(body);
                continue;
            }
            for (size_t i = 0; i < body.outline.size(); ++i) {
                glm::vec2 a2 = body.outline[i], b2 = body.outline[(i + 1) % body.outline.size()];
                glm::vec3 a(a2.x, 0.0f, a2.y), b(b2.x, 0.0f, b2.y);
                float length = glm::length(b - a);
                if (length < 0.01f)
                    continue;
                glm::vec3 d = (b - a) / length;
                glm::vec3 mid = (a + b) * 0.5f;
                glm::vec3 outward = Left(d);  // towards the land
                if (InWater(plan, {mid.x + outward.x * 2.0f, mid.z + outward.z * 2.0f}))
                    outward = -outward;
                // Edges outside the city are open sea.
                if (mid.x <= 20.0f || mid.x >= 1480.0f || mid.z <= 20.0f || mid.z >= 1980.0f)
                    continue;
                const PlanShore shore = i < body.shores.size() ? body.shores[i] : PlanShore::Quay;
                if (shore != PlanShore::Quay) {
                    Bank(a, b, outward, shore, static_cast<int>(i));
                    continue;
                }
                for (float s = 0.0f; s < length; s += 20.0f) {
                    glm::vec3 p = a + d * s, q = a + d * std::min(s + 20.0f, length);
                    glm::vec4 stone = Rgb(0x7d776d);
                    // The quay's face, in a material that casts its shadow onto the water.
                    Quad(Both("Walls"), p + glm::vec3(0, kWaterLevel - 0.2f, 0), q + glm::vec3(0, kWaterLevel - 0.2f, 0),
                         q + glm::vec3(0, kKerbHeight, 0), p + glm::vec3(0, kKerbHeight, 0), stone, -outward);
                    // The quay's top: a band of paving along the edge, of the harbour's slabs close by, and bollards.
                    const bool slabs = KindAt(mid + outward * 10.0f) == District::Harbor;
                    for (Mesh* top : {&Near(slabs ? "Quay" : "Stone"), &Far("Stone")})
                        Quad(*top, p + glm::vec3(0, kKerbHeight, 0), q + glm::vec3(0, kKerbHeight, 0),
                             q + outward * 6.0f + glm::vec3(0, kKerbHeight, 0), p + outward * 6.0f + glm::vec3(0, kKerbHeight, 0),
                             Rgb(0x8d877c), {0, 1, 0});
                    Quad(Both("Stone"), p + outward * 6.0f + glm::vec3(0, kKerbHeight, 0),
                         q + outward * 6.0f + glm::vec3(0, kKerbHeight, 0), q + outward * 6.0f, p + outward * 6.0f, Rgb(0x6d675e), outward);
                }
                // Where the shore turns away from the land, the next edge's band of paving leaves a wedge open round
                // the corner: it is paved too, so that a small pond's edge reads as one ring and not as slabs apart.
                const size_t next = (i + 2) % body.outline.size();
                const glm::vec2 c2 = body.outline[next];
                const glm::vec3 e = glm::vec3(c2.x, 0.0f, c2.y) - b;
                if (glm::length(e) > 0.01f && glm::dot(glm::cross(d, glm::normalize(e)), glm::cross(d, outward)) < 0.0f &&
                    (i + 1 >= body.shores.size() || body.shores[i + 1] == PlanShore::Quay)) {
                    glm::vec3 turned = Left(glm::normalize(e));
                    if (glm::dot(turned, outward) < 0.0f)
                        turned = -turned;
                    const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
                    const bool slabs = KindAt(mid + outward * 10.0f) == District::Harbor;
                    for (Mesh* paving : {&Near(slabs ? "Quay" : "Stone"), &Far("Stone")})
                        Triangle(*paving, b + top, b + outward * 6.0f + top, b + turned * 6.0f + top, Rgb(0x8d877c), {0, 1, 0});
                }
                QuayFurniture(a, b, outward, static_cast<int>(i));
            }
        }
    }

    /// The middle of a water's outline, the mean of its points.
    static glm::vec2 Middle(const PlanWater& body) {
        glm::vec2 middle(0.0f);
        for (glm::vec2 p : body.outline)
            middle += p / static_cast<float>(body.outline.size());
        return middle;
    }

    /// Whether `body` is a park's pond: still water inland, with its middle in the park. It stands nearly level with
    /// the lawn inside a low natural bank, and has no quay wall, bollards nor fenders.
    [[nodiscard]] bool Pond(const PlanWater& body) const {
        const auto open = [](glm::vec2 p) { return p.x <= 20.0f || p.x >= 1480.0f || p.y <= 20.0f || p.y >= 1980.0f; };
        const glm::vec2 middle = Middle(body);
        return body.outline.size() >= 3 && std::ranges::none_of(body.outline, open) && KindAt({middle.x, 0.0f, middle.y}) == District::Park;
    }

    /// True in one of the park's ponds.
    [[nodiscard]] bool InPond(glm::vec2 p) const {
        return std::ranges::any_of(plan.water, [&](const PlanWater& body) { return Pond(body) && InOutline(body.outline, p); });
    }

    /// A timber jetty out into a park's pond from its shore.
    struct Jetty {
        glm::vec2 root{0.0f};    ///< m, where it leaves the shore
        glm::vec2 street{0.0f};  ///< m, the nearest point of the middle of the street it is seen from
        glm::vec2 out{0.0f};     ///< level, the way it runs out over the water
        float length = 0.0f;     ///< m over the water
        bool boathouse = false;  ///< a lake big enough for boats has its boathouse beside it
    };

    /// A pond's jetty, where the pond is big enough for one: from the corner of its shore nearest a street, so that
    /// the road sees it and the path comes to it. None where the water before it is too narrow.
    [[nodiscard]] std::optional<Jetty> PondJetty(const PlanWater& body) const {
        const auto& line = body.outline;
        float perimeter = 0.0f;
        for (size_t i = 0; i < line.size(); ++i)
            perimeter += glm::distance(line[i], line[(i + 1) % line.size()]);
        if (perimeter < 60.0f)
            return std::nullopt;
        size_t nearest = 0;
        float best = 1e9f;
        Jetty jetty;
        for (size_t k = 0; k < line.size(); ++k)
            for (const auto& road : city.roads)
                for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                    const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
                    const float t = std::clamp(glm::dot(line[k] - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                    if (const float d = glm::distance(line[k], a + ab * t); d < best)
                        best = d, nearest = k, jetty.street = a + ab * t;
                }
        jetty.root = line[nearest];
        const glm::vec2 d = glm::normalize(line[(nearest + 1) % line.size()] - line[(nearest + line.size() - 1) % line.size()]);
        jetty.out = glm::vec2(-d.y, d.x);
        if (!InWater(plan, jetty.root + jetty.out * 2.0f))
            jetty.out = -jetty.out;
        jetty.boathouse = perimeter > 400.0f;
        jetty.length = jetty.boathouse ? 9.0f : 5.0f;
        if (!InWater(plan, jetty.root + jetty.out * (jetty.length + 2.0f)))
            return std::nullopt;
        return jetty;
    }

    /// A pond's shore, laid round its water in steps of about 2 m: a low bank of trodden grass and mud that juts
    /// out over the water by a wandering amount, so that the shore bends in little coves and points instead of
    /// following the plan's line, and fades into the lawn behind it; beds of reeds in the shallows along stretches of
    /// it, a few boulders at the water's edge, and the pond's jetty, and its boathouse where it has one.
    void PondShore(const PlanWater& body) {
        const glm::vec2 middle = Middle(body);
        const int district = DistrictAt(plan, middle);
        const glm::vec4 lawn = glm::vec4(plan.districts[static_cast<size_t>(std::max(district, 0))].ground, 1.0f);
        const glm::vec4 mud = Rgb(0x51492f), earth = Rgb(0x76714a);
        std::vector<glm::vec2> at;
        for (size_t i = 0; i < body.outline.size(); ++i) {
            const glm::vec2 a = body.outline[i], b = body.outline[(i + 1) % body.outline.size()];
            const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / 2.0f)));
            for (int k = 0; k < steps; ++k)
                at.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(steps)));
        }
        const size_t n = at.size();
        if (n < 3)
            return;
        const auto jetty = PondJetty(body);
        const int key = PlaceKey({middle.x, 0.0f, middle.y});
        // Its own draws, which leave the town's seeded choices after it as they were.
        const OwnDraws own(*this, 11, static_cast<uint32_t>(key));
        const float phase = Hash01(key, 31) * 6.28f;
        std::vector<glm::vec3> wet(n), top(n), outer(n);
        std::vector<glm::vec2> land(n);
        std::vector<float> arc(n, 0.0f), over(n);
        for (size_t k = 0; k < n; ++k) {
            if (k > 0)
                arc[k] = arc[k - 1] + glm::distance(at[k], at[k - 1]);
            const glm::vec2 d = glm::normalize(at[(k + 1) % n] - at[(k + n - 1) % n] + glm::vec2(1e-6f, 0.0f));
            land[k] = glm::vec2(-d.y, d.x);
            if (InWater(plan, at[k] + land[k] * 0.8f))
                land[k] = -land[k];
            const float s = arc[k];
            const float wander =
                std::sin(s * 0.21f + phase) * 0.6f + std::sin(s * 0.53f + phase * 1.7f) * 0.4f + std::sin(s * 1.3f + phase * 0.3f) * 0.2f;
            over[k] = 0.3f + 1.1f * std::max(wander + 0.3f, 0.0f);
            const float inland = 1.8f + 0.9f * std::sin(s * 0.33f + phase * 2.3f);
            const glm::vec2 w = at[k] - land[k] * over[k], t = at[k] + land[k] * 0.5f, u = at[k] + land[k] * inland;
            wet[k] = glm::vec3(w.x, kPondLevel + 0.015f, w.y);
            top[k] = glm::vec3(t.x, GroundHeight(t.x, t.y) + 0.05f, t.y);
            outer[k] = glm::vec3(u.x, GroundHeight(u.x, u.y) + 0.03f, u.y);
        }
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        for (size_t k = 0; k < n; ++k) {
            const size_t j = (k + 1) % n;
            const glm::vec4 bank = earth * (0.9f + 0.2f * Hash01(key + static_cast<int>(k), 32));
            Triangle(Both("Lawn"), wet[k], wet[j], top[j], mud, mud, bank, up);
            Triangle(Both("Lawn"), wet[k], top[j], top[k], mud, bank, bank, up);
            Triangle(Both("Lawn"), top[k], top[j], outer[j], bank, bank, lawn, up);
            Triangle(Both("Lawn"), top[k], outer[j], outer[k], bank, lawn, lawn, up);
        }
        // Reeds where the shore is sheltered, a few boulders at its edge; none where the jetty leaves it.
        const float length = arc.back() + glm::distance(at.back(), at.front());
        for (size_t k = 0; k < n; ++k) {
            const float s = arc[k];
            if (jetty && glm::distance(at[k], jetty->root) < 7.0f)
                continue;
            const glm::vec2 edge = at[k] - land[k] * over[k];
            Anchor hold(*this, glm::vec3(edge.x, 0.0f, edge.y));
            const float sheltered = std::sin(s * 0.11f + phase * 2.9f) + 0.5f * std::sin(s * 0.37f + phase * 0.7f);
            if (sheltered > 0.45f && length > 40.0f)
                for (int c = 0; c < 2; ++c)
                    Reeds(edge - land[k] * Uniform(0.1f, 1.2f) + glm::vec2(land[k].y, -land[k].x) * Uniform(-0.7f, 0.7f), land[k],
                          key + static_cast<int>(k) * 2 + c);
            if (Hash01(key + static_cast<int>(k), 33) < 0.035f)
                for (int r = 0; r < 1 + static_cast<int>(Hash01(key + static_cast<int>(k), 34) * 2.9f); ++r) {
                    const glm::vec2 p = edge + land[k] * Uniform(-0.6f, 0.8f) + glm::vec2(land[k].y, -land[k].x) * Uniform(-1.2f, 1.2f);
                    Boulder(glm::vec3(p.x, kPondLevel - 0.25f, p.y), Uniform(0.35f, 0.8f), key + static_cast<int>(k) * 5 + r);
                }
        }
        if (jetty)
            JettyOut(*jetty);
    }

    /// A clump of reeds standing in the shallows at `at`, leaning out from the shore (`land` points to it): a tuft of
    /// broad blades of green and straw, each facing out of the tuft, so that from any side the nearer half of them
    /// shows; a few of them with a brown head.
    void Reeds(glm::vec2 at, glm::vec2 land, int seed) {
        const glm::vec3 base(at.x, kPondLevel - 0.05f, at.y);
        constexpr int kBlades = 9;
        for (int b = 0; b < kBlades; ++b) {
            const float a = (static_cast<float>(b) + Hash01(seed, 40 + b)) * glm::two_pi<float>() / kBlades;
            const glm::vec3 way(std::cos(a), 0.0f, std::sin(a));
            const glm::vec3 foot = base + way * (0.15f + 0.35f * Hash01(seed, 60 + b));
            const glm::vec3 across(way.z, 0.0f, -way.x);
            const float height = 0.9f + 0.9f * Hash01(seed, 70 + b), lean = 0.2f + 0.3f * Hash01(seed, 50 + b);
            const glm::vec3 tip = foot + way * (lean * 0.6f) + glm::vec3(-land.x, 0.0f, -land.y) * lean + glm::vec3(0.0f, height, 0.0f);
            const glm::vec4 stem = glm::mix(Rgb(0x5d7a34), Rgb(0xa59b5a), Hash01(seed, 80 + b));
            const glm::vec4 head = b % 4 == 0 ? Rgb(0x6b4a2c) : stem * 1.15f;
            Triangle(Near("Foliage"), foot - across * 0.11f, foot + across * 0.11f, tip, stem * 0.75f, stem * 0.75f, head, way);
        }
    }

    /// A boulder half sunk at `at`: a rough rounded stone of five faces round, turned and tipped by the place.
    void Boulder(glm::vec3 at, float size, int seed) {
        const std::array<glm::vec2, 4> profile{{{0.0f, 0.0f}, {size, 0.15f * size}, {size * 0.75f, size * 0.7f}, {0.0f, size * 0.95f}}};
        Mesh stone = Revolve(profile, 5);
        stone.Colour(Rgb(0x7b766c) * (0.8f + 0.3f * Hash01(seed, 1)));
        glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
        m = glm::rotate(m, Hash01(seed, 2) * 6.28f, glm::vec3(0.0f, 1.0f, 0.0f));
        m = glm::rotate(m, (Hash01(seed, 3) - 0.5f) * 0.5f, glm::vec3(1.0f, 0.0f, 0.0f));
        m = glm::scale(m, glm::vec3(1.0f + 0.5f * Hash01(seed, 4), 1.0f, 0.8f));
        Near("Stone").Append(stone, m);
    }

    /// A pond's jetty of planks on posts, a little over the water, with a rowing boat tied up at it, and beside it a
    /// boathouse where the pond has one:
    /// a timber shed standing out over the water under a pitched roof, its wide door to the lake.
    void JettyOut(const Jetty& jetty) {
        const glm::vec3 root(jetty.root.x, 0.0f, jetty.root.y), out(jetty.out.x, 0.0f, jetty.out.y), side = Left(out);
        const glm::vec4 planks = Rgb(0x8c6d4a), posts = Rgb(0x4a3a2c);
        Anchor hold(*this, root);
        constexpr float kDeck = 0.3f, kHalf = 0.85f;
        const glm::vec3 middle = root + out * ((jetty.length - 1.5f) * 0.5f);
        Block(Both("Props"), middle + glm::vec3(0.0f, kDeck - 0.12f, 0.0f), out, {jetty.length + 1.5f, 0.12f, kHalf * 2.0f}, planks);
        for (float s = 1.0f; s <= jetty.length + 0.01f; s += 2.0f)
            for (float sd : {-1.0f, 1.0f})
                Block(Near("Props"), root + out * s + side * (sd * (kHalf - 0.1f)) + glm::vec3(0.0f, kPondLevel - 0.4f, 0.0f), out,
                      {0.16f, kDeck + 0.45f - kPondLevel, 0.16f}, posts);
        // A rowing boat tied up across its end: a white hull under a red gunwale, dark inside.
        {
            const std::array<glm::vec2, 5> hull{{{0.0f, -0.15f}, {0.42f, -0.12f}, {0.55f, 0.18f}, {0.56f, 0.28f}, {0.0f, 0.14f}}};
            Mesh boat = Revolve(hull, 8);
            for (Vertex& v : boat.vertices)
                v.colour = glm::length(glm::vec2(v.position.x, v.position.z)) < 0.05f ? Rgb(0x4e3d2e)
                           : v.position.y > 0.22f                                     ? Rgb(0xb23a2e)
                                                                                      : Rgb(0xeeeae0);
            const glm::vec3 berth = root + out * (jetty.length + 0.85f) + side * 0.4f + glm::vec3(0.0f, kPondLevel, 0.0f);
            glm::mat4 m = glm::translate(glm::mat4(1.0f), berth);
            m = glm::rotate(m, std::atan2(-side.z, side.x), glm::vec3(0.0f, 1.0f, 0.0f));
            Near("Props").Append(boat, glm::scale(m, glm::vec3(2.6f, 1.0f, 1.0f)));
        }
        if (!jetty.boathouse)
            return;
        // The shed, 6 m out along the jetty's side and 4 m across, its back on the bank.
        const glm::vec3 shed = root + side * 3.6f + out * 1.5f, up(0.0f, 1.0f, 0.0f);
        const glm::vec4 boards = Rgb(0x7e3a2c), roof = Rgb(0x3f3b38), trim = Rgb(0xe6dfd0);
        constexpr float kLong = 6.0f, kWide = 4.2f, kWall = 2.6f, kRidge = 1.6f;
        Block(Both("Walls"), shed + glm::vec3(0.0f, -0.2f, 0.0f), out, {kLong, kWall + 0.2f, kWide}, boards);
        Block(solids, shed, out, {kLong, kWall, kWide}, boards, true);
        const glm::vec3 eaves = shed + up * kWall, a = out * (kLong * 0.5f + 0.3f), b = side * (kWide * 0.5f + 0.4f);
        for (float sd : {-1.0f, 1.0f}) {
            Quad(Both("Roofs"), eaves - a + b * sd, eaves + a + b * sd, eaves + a + up * kRidge, eaves - a + up * kRidge, roof,
                 side * sd + up);
            Triangle(Both("Walls"), eaves + out * (sd * kLong * 0.5f) + side * (kWide * 0.5f),
                     eaves + out * (sd * kLong * 0.5f) - side * (kWide * 0.5f), eaves + out * (sd * kLong * 0.5f) + up * kRidge, boards,
                     out * sd);
        }
        // Its door to the water, dark in a white frame.
        const glm::vec3 door = shed + out * (kLong * 0.5f + 0.02f);
        Quad(Near("Props"), door - side * 1.5f + up * -0.15f, door + side * 1.5f + up * -0.15f, door + side * 1.5f + up * 2.2f,
             door - side * 1.5f + up * 2.2f, trim, out);
        Quad(Near("Props"), door + out * 0.02f - side * 1.3f + up * -0.15f, door + out * 0.02f + side * 1.3f + up * -0.15f,
             door + out * 0.02f + side * 1.3f + up * 2.0f, door + out * 0.02f - side * 1.3f + up * 2.0f, Rgb(0x2a2420), out);
    }

    /// What stands along a quay's edge: iron bollards with rounded heads, a kerb of timber fenders down the wall and,
    /// where the harbour works, the cranes' rails, painted lines, lamp masts and rows of containers in their bays.
    void QuayFurniture(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
        const float length = glm::length(b - a);
        const glm::vec3 d = (b - a) / length;
        const bool harbour = KindAt((a + b) * 0.5f + outward * 10.0f) == District::Harbor;
        const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
        for (float s = 6.0f; s < length - 3.0f; s += 12.0f) {
            glm::vec3 at = a + d * s + outward * 0.7f + top;
            Anchor hold(*this, at);
            // In the working harbour a chain hangs from each bollard to the next along the edge.
            if (harbour && s + 12.0f < length - 3.0f)
                QuayChain(at + glm::vec3(0, 0.42f, 0), at + d * 12.0f + glm::vec3(0, 0.42f, 0));
            Bollard(at, harbour);
            // A timber fender on the wall's face below each bollard: its face alone, which only the water sees.
            Pane(Near("Props"), a + d * s + glm::vec3(0, kWaterLevel - 0.2f, 0), d, -outward, 0.35f, 1.5f, 0.23f, Rgb(0x4a3a2c));
            // Every third one, halfway to the next, a ladder down the wall and a lifebuoy in its stand.
            if (harbour && static_cast<int>(s / 12.0f) % 3 == 1 && s + 9.0f < length - 3.0f) {
                const glm::vec3 rescue = a + d * (s + 6.0f);
                QuayLadder(rescue, d, outward);
                Lifebuoy(rescue + outward * 1.6f + top + d * 1.2f, outward);
            }
        }
        if (!harbour) {
            // The old town's fish quay has no cranes' rails nor cargo, but its fish boxes, barrels, nets, benches and
            // a kiosk, and small boats at its edge, as the harbour's quays do.
            if (KindAt((a + b) * 0.5f + outward * 10.0f) == District::OldTown) {
                FishQuayApron(a, b, outward, edge);
                QuayClutter(a, b, outward, edge);
            }
            return;
        }
        // Behind the quay's raised edge the yard lies on the harbour's slabs: the cranes' rails, painted lines, lamps
        // and the containers waiting in their bays.
        const glm::vec3 yard(0.0f, -0.02f, 0.0f);
        Mesh& paint = Near("Markings");
        // A line runs in stretches where the yard is open: where a street runs along the quay it stops at the
        // pavement, and does not lie under the street, where it would show through the asphalt far off.
        auto line = [&](float from, float width, const glm::vec4& colour, glm::vec3 level) {
            const glm::vec3 lift = level + glm::vec3(0, 0.012f, 0);
            constexpr float kPiece = 3.0f;  ///< m
            std::optional<float> open;
            for (float s = 0.0f; s < length; s += kPiece) {
                const float end = std::min(s + kPiece, length);
                const glm::vec3 across = outward * (from + width * 0.5f);
                const bool clear = StreetClearance(a + d * s + across) > 0.0f && StreetClearance(a + d * end + across) > 0.0f;
                if (clear && !open)
                    open = s;
                if (open && (!clear || end >= length)) {
                    const glm::vec3 p = a + d * *open, q = a + d * (clear ? end : s);
                    Quad(paint, p + outward * from + lift, q + outward * from + lift, q + outward * (from + width) + lift,
                         p + outward * (from + width) + lift, colour, {0, 1, 0});
                    open.reset();
                }
            }
        };
        line(2.0f, 0.14f, Rgb(0x3a3936), top);  // the cranes' seaward rail on the edge
        line(12.0f, 0.14f, Rgb(0x3a3936), yard);
        line(1.1f, 0.12f, Rgb(0xd9a92a), top);  // keeps feet and wheels off the wall's last metre
        // The lane that the straddle carriers and lorries drive along behind the cranes, between white lines.
        line(14.0f, 0.15f, Rgb(0xd8d6cf), yard);
        line(19.6f, 0.15f, Rgb(0xd8d6cf), yard);
        for (float s = 20.0f; s < length - 10.0f; s += 40.0f)
            if (StreetClearance(a + d * s + outward * 16.8f) > 0.6f)
                Lamp(a + d * s + outward * 16.8f, -outward);
        // The container bays, in rows of stacks one to three high, past the lane and clear of the street and of the
        // cranes' portals. Where a street runs close behind the yard the bays stay empty: stacks there would wall the
        // street off from the basin, and a harbour street should look over the water at the boats and the cranes.
        constexpr int kBays = 3, kRows = 3;
        constexpr float kOpenBehind = 18.0f;  ///< m behind a bay within which a street keeps the view of the water
        const float depth = static_cast<float>(kRows) * kContainerPitch.y, span = static_cast<float>(kBays) * kContainerPitch.x;
        int yards = 0;
        for (float s = 6.0f + span * 0.5f; s < length - span * 0.5f - 4.0f; s += span + 9.0f) {
            const glm::vec3 centre = a + d * s + outward * (21.0f + depth * 0.5f) + yard;
            const glm::vec3 corners[] = {centre + (d * span + outward * depth) * 0.5f, centre + (d * span - outward * depth) * 0.5f,
                                         centre - (d * span + outward * depth) * 0.5f, centre - (d * span - outward * depth) * 0.5f};
            const glm::vec3 behind = centre + outward * (depth * 0.5f + kOpenBehind);
            if (NearLandmark(centre, 24.0f) ||
                std::ranges::any_of(corners, [&](glm::vec3 corner) { return StreetClearance(corner) < 1.0f; }) ||
                StreetClearance(behind - d * (span * 0.5f)) < 0.0f || StreetClearance(behind + d * (span * 0.5f)) < 0.0f)
                continue;
            Anchor hold(*this, centre);
            ContainerRows(centre, d, outward, kBays, kRows, edge * 131 + static_cast<int>(s));
            stands.push_back({{centre.x, centre.z}, {d.x, d.z}, {span * 0.5f, depth * 0.5f}});
            ++yards;
        }
        if (yards == 0)
            StagedContainers(a, b, outward, edge);
        // Between the edge and the cargo, the harbour's work lies about the quay: crates, drums, fish boxes, a bench
        // to sit and watch the boats from, so that where a street runs along it the quay is no empty apron of slabs.
        bool kiosk = true;
        ClutterRow(a, b, outward, edge, {5.0f, 15.0f, 9.0f, 1.0f}, kiosk);
        ClutterRow(a, b, outward, edge, {3.4f, 13.0f, 15.0f, 0.4f, true}, kiosk);
        // Its cargo waits for the streets' trailer bays, which it keeps clear of.
        workingQuays.push_back({a, b, outward, edge});
        MooredBoats(a, b, outward, edge);
    }

    /// An iron mooring bollard on the quay's edge, its foot at `at`: a post under a rounded head; the working
    /// harbour's are stouter, for the ships' lines.
    void Bollard(glm::vec3 at, bool stout) {
        const float size = stout ? 1.35f : 1.0f;
        Mesh post = Cylinder(0.17f * size, 0.5f * size, 6, false);
        post.Colour(Rgb(0x2a2d31));
        Near("Metal").Append(post, glm::translate(glm::mat4(1.0f), at));
        Mesh head = Revolve(std::vector<glm::vec2>{{0.25f * size, 0.0f}, {0.24f * size, 0.1f * size}, {0.0f, 0.2f * size}}, 6);
        head.Colour(Rgb(0x2a2d31));
        Near("Metal").Append(head, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, 0.5f * size, 0)));
    }

    /// A steel ladder down the quay's wall from its edge at `at` to below the water, with the grab hoops that stand
    /// over the edge, painted yellow so that it is found from the water.
    void QuayLadder(glm::vec3 at, glm::vec3 along, glm::vec3 outward) {
        const glm::vec4 steel = Rgb(0xd9a92a);
        const glm::vec3 face = at - outward * 0.12f, up(0.0f, 1.0f, 0.0f);
        for (float sd : {-0.22f, 0.22f}) {
            Beam(Near("Metal"), face + along * sd + up * (kWaterLevel - 0.6f), face + along * sd + up * kKerbHeight, 0.05f, steel);
            // The hoop: up from the edge, over and back down a little way in.
            const glm::vec3 foot = at + along * sd + up * kKerbHeight;
            Beam(Near("Metal"), foot, foot + up * 0.9f, 0.05f, steel);
            Beam(Near("Metal"), foot + up * 0.9f, foot + up * 0.9f + outward * 0.35f, 0.05f, steel);
        }
        for (float y = kWaterLevel - 0.3f; y < kKerbHeight - 0.1f; y += 0.3f)
            Beam(Near("Metal"), face - along * 0.22f + up * y, face + along * 0.22f + up * y, 0.035f, steel);
    }

    /// A lifebuoy, red with white quarters, hung in its stand on the quay, its face towards the water.
    void Lifebuoy(glm::vec3 foot, glm::vec3 outward) {
        const glm::vec3 along = Left(outward), up(0.0f, 1.0f, 0.0f);
        Block(Near("Props"), foot, along, {0.08f, 1.35f, 0.08f}, Rgb(0x2f3338));
        Block(Near("Props"), foot + up * 0.5f - outward * 0.02f, along, {0.9f, 0.9f, 0.05f}, Rgb(0xe8e4da));
        // The ring: a flat annulus standing on edge, its quarters red and white by where each corner lies round it.
        Mesh ring = Revolve(std::vector<glm::vec2>{{0.22f, -0.05f}, {0.35f, -0.05f}, {0.35f, 0.05f}, {0.22f, 0.05f}, {0.22f, -0.05f}}, 12);
        for (auto& v : ring.vertices) {
            const float angle = std::atan2(v.position.z, v.position.x) + glm::quarter_pi<float>();
            v.colour = static_cast<int>(std::floor(angle / glm::half_pi<float>() + 4.0f)) % 2 == 0 ? Rgb(0xd0342a) : Rgb(0xf2eee6);
        }
        glm::mat4 stand(1.0f);
        stand[0] = glm::vec4(along, 0.0f);
        stand[1] = glm::vec4(-outward, 0.0f);
        stand[2] = glm::vec4(up, 0.0f);
        stand[3] = glm::vec4(foot + up * 0.95f + outward * 0.05f, 1.0f);
        Near("Props").Append(ring, stand);
    }

    /// Cargo waiting on the quay to be loaded or taken away, a group every dozen metres or so between the cranes'
    /// rails and again beyond the lane behind them, where no containers stand: crates on their pallets, oil drums,
    /// a coil of rope, fish boxes and nets, a forklift, and beyond the lane now and then a gear shed; low enough for
    /// the street to see the water over them, and clear of the cranes, the street and what stands there already.
    void QuayCargo(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
        const float length = glm::length(b - a);
        const glm::vec3 d = (b - a) / length, yard(0.0f, -0.02f, 0.0f);
        for (const auto& [first, step, from] : {std::tuple{9.0f, 15.0f, 4.5f}, std::tuple{20.0f, 23.0f, 23.0f}}) {
            const bool beyondTheLane = from > 20.0f;
            for (float s = first; s < length - 10.0f; s += step) {
                const int key = edge * 97 + static_cast<int>(s) + (beyondTheLane ? 5000 : 0);
                const float pick = Hash01(key, 71);
                const glm::vec3 at = a + d * (s + (pick - 0.5f) * 6.0f) + outward * (from + 3.0f * Hash01(key, 72)) + yard;
                const Footprint ground{{at.x, at.z}, {d.x, d.z}, {3.8f, 2.6f}};
                if (NearLandmark(at, 16.0f) || StreetClearance(at) < 5.0f || !Unbuilt(ground, {}))
                    continue;
                stands.push_back(ground);
                Anchor hold(*this, at);
                if (beyondTheLane && pick < 0.35f) {
                    GearShed(at, d, outward, key);
                    continue;
                }
                if (pick < 0.3f || (beyondTheLane && pick < 0.5f)) {
                    CrateStack(at, d, key);
                    Barrels(at + d * 2.4f, d, key);
                } else if (pick < 0.55f) {
                    Pallets(at, d, key);
                    RopeCoil(at + d * 2.6f + outward * 0.4f);
                } else if (pick < 0.75f) {
                    FishBoxes(at, d, key);
                    Barrels(at - d * 2.6f, d, key + 1);
                } else {
                    Forklift(at, d);
                    Pallets(at + d * 2.8f, d, key);
                }
            }
        }
    }

    /// A gear shed of ribbed steel sheet on the quay, its long side along `along`, under a low pitched roof, its
    /// sliding door on the side of `out` half open, with a stack of crates by its end.
    void GearShed(glm::vec3 at, glm::vec3 along, glm::vec3 out, int seed) {
        static const uint32_t sheets[] = {0x5f7f8c, 0x7a8a6a, 0x8c5a46, 0x9aa1a6};
        const glm::vec4 sheet = Rgb(sheets[static_cast<size_t>(seed) % 4]), dark = Rgb(0x2a2d31);
        constexpr float kLength = 5.6f, kDepth = 3.6f, kEaves = 2.6f, kRidge = 3.2f;
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        Block(Both("Walls"), at, along, {kLength, kEaves, kDepth}, sheet);
        Block(solids, at, along, {kLength, kRidge, kDepth}, glm::vec4(1.0f), true);
        // The sheet's ribs, a shade darker, up both long sides.
        for (float sd : {1.0f, -1.0f})
            for (float u = -kLength * 0.5f + 0.5f; u < kLength * 0.5f - 0.3f; u += 0.9f)
                Block(Near("Walls"), at + along * u + out * (sd * (kDepth * 0.5f + 0.02f)), along, {0.08f, kEaves, 0.04f}, sheet * 0.8f);
        for (float sd : {1.0f, -1.0f}) {
            const glm::vec3 eave = at + up * kEaves + out * (sd * (kDepth * 0.5f + 0.2f));
            Quad(Both("Roofs"), eave - along * (kLength * 0.5f + 0.15f), eave + along * (kLength * 0.5f + 0.15f),
                 at + up * kRidge + along * (kLength * 0.5f + 0.15f), at + up * kRidge - along * (kLength * 0.5f + 0.15f), Rgb(0x4d5257),
                 out * sd + up * 2.0f);
            Triangle(Both("Walls"), at + up * kEaves + along * (sd * kLength * 0.5f) - out * (kDepth * 0.5f),
                     at + up * kEaves + along * (sd * kLength * 0.5f) + out * (kDepth * 0.5f),
                     at + up * kRidge + along * (sd * kLength * 0.5f), sheet, along * sd);
        }
        // The door's dark opening and the door slid half across it.
        const glm::vec3 face = at + out * (kDepth * 0.5f + 0.03f);
        Block(Near("Props"), face + along * 0.6f, along, {2.4f, 2.2f, 0.03f}, dark);
        Block(Near("Props"), face + out * 0.05f + along * 1.5f, along, {1.3f, 2.25f, 0.05f}, sheet * 1.1f);
        CrateStack(at - along * (kLength * 0.5f + 1.4f) + out * 0.6f, along, seed);
    }

    /// Timber pallets stacked one to four high, and beside them one loaded with sacks under a net.
    void Pallets(glm::vec3 at, glm::vec3 along, int seed) {
        const glm::vec4 wood = Rgb(0xa08660), sacks = Rgb(0xcdbf9f);
        const int high = 1 + static_cast<int>(Hash01(seed, 3) * 3.99f);
        for (int k = 0; k < high; ++k) {
            const glm::vec3 turn = glm::normalize(along + Left(along) * (Hash01(seed, k) - 0.5f) * 0.08f);
            Block(Near("Props"), at + glm::vec3(0, 0.15f * static_cast<float>(k), 0), turn, {1.2f, 0.13f, 1.0f},
                  wood * (0.85f + 0.1f * static_cast<float>(k % 2)));
        }
        const glm::vec3 loaded = at + Left(along) * 1.3f;
        Block(Near("Props"), loaded, along, {1.2f, 0.13f, 1.0f}, wood * 0.9f);
        Block(Near("Props"), loaded + glm::vec3(0, 0.13f, 0), along, {1.1f, 0.75f, 0.9f}, sacks);
    }

    /// A coil of mooring rope lying flat on the quay.
    void RopeCoil(glm::vec3 at) {
        Mesh coil = Revolve(std::vector<glm::vec2>{{0.15f, 0.0f}, {0.55f, 0.0f}, {0.55f, 0.18f}, {0.15f, 0.18f}, {0.15f, 0.0f}}, 10);
        coil.Colour(Rgb(0xc9b07a));
        Near("Props").Append(coil, glm::translate(glm::mat4(1.0f), at));
    }

    /// A small yellow forklift, its forks towards `along`, with its mast, its roof over the seat and its
    /// counterweight.
    void Forklift(glm::vec3 at, glm::vec3 along) {
        const glm::vec4 paint = Rgb(0xe0a424), dark = Rgb(0x24272b);
        const glm::vec3 y(0.0f, 1.0f, 0.0f);
        Block(Near("Props"), at + y * 0.25f, along, {2.2f, 0.9f, 1.1f}, paint);
        Block(Near("Props"), at - along * 0.8f + y * 1.15f, along, {0.6f, 0.5f, 1.05f}, paint * 0.9f);  // the counterweight
        for (float sd : {-0.45f, 0.45f}) {
            Beam(Near("Metal"), at - along * 0.5f + Left(along) * sd + y * 1.15f, at - along * 0.5f + Left(along) * sd + y * 2.1f, 0.06f,
                 dark);
            Beam(Near("Metal"), at + along * 0.5f + Left(along) * sd + y * 1.15f, at + along * 0.5f + Left(along) * sd + y * 2.1f, 0.06f,
                 dark);
            Beam(Near("Metal"), at + along * 1.15f + Left(along) * sd, at + along * 1.15f + Left(along) * sd + y * 2.4f, 0.1f,
                 dark);  // the mast
            Block(Near("Metal"), at + along * 1.75f + Left(along) * (sd * 0.6f) + y * 0.02f, along, {1.1f, 0.06f, 0.12f}, dark);
        }
        Block(Near("Props"), at + y * 2.1f, along, {1.2f, 0.06f, 1.0f}, dark);  // the roof over the seat
        for (float u : {-0.7f, 0.7f})
            for (float sd : {-0.5f, 0.5f})
                Block(Near("Metal"), at + along * u + Left(along) * sd, along, {0.5f, 0.5f, 0.2f}, dark);
    }

    /// Where a street runs so close behind a quay that no yard fits, the containers waiting to be loaded stand
    /// between the cranes' rails, low and in short rows with gaps between them, through which and over which the
    /// street still sees the water; a lorry lane's dashed middle runs behind them. Only where the street runs within
    /// `kStagedReach` of them: further back, across the open slabs and the trailers' bays, they would stand across
    /// the street's whole view of the basin.
    static constexpr float kStagedReach = 22.0f;  ///< m
    void StagedContainers(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
        const float length = glm::length(b - a);
        const glm::vec3 d = (b - a) / length, yard(0.0f, -0.02f, 0.0f);
        constexpr int kBays = 2, kRows = 2;
        constexpr float kGap = 11.0f;  ///< m between two rows, along the quay
        const float span = static_cast<float>(kBays) * kContainerPitch.x, depth = static_cast<float>(kRows) * kContainerPitch.y;
        int placed = 0;
        for (float s = 10.0f + span * 0.5f; s < length - span * 0.5f - 6.0f; s += span + kGap) {
            // Behind the quay's raised edge, short of the landward rail.
            const glm::vec3 centre = a + d * s + outward * (6.3f + depth * 0.5f) + yard;
            const float street = StreetClearance(centre + outward * (depth * 0.5f + 1.0f));
            if (NearLandmark(centre, 20.0f) || street < 1.0f || street > kStagedReach)
                continue;
            plots.push_back(Footprint{{centre.x, centre.z}, {d.x, d.z}, {span * 0.5f + 0.5f, depth * 0.5f + 0.5f}});
            Anchor hold(*this, centre);
            // Every third place holds the tally clerks' cabin, where the lorries check in and out.
            if (++placed % 3 == 2) {
                QuayCabin(centre, d, outward);
                continue;
            }
            ContainerRows(centre, d, outward, kBays, kRows, edge * 173 + static_cast<int>(s), 2);
            Block(solids, centre, d, {span, 5.2f, depth}, glm::vec4(1.0f), true);
        }
        const glm::vec3 lift = yard + glm::vec3(0, 0.012f, 0), middle = outward * 16.8f;
        for (float s = 2.0f; s + 3.0f < length; s += 6.0f)
            if (StreetClearance(a + d * s + middle) > 0.0f && StreetClearance(a + d * (s + 3.0f) + middle) > 0.0f)
                Quad(Near("Markings"), a + d * s + middle + lift, a + d * (s + 3.0f) + middle + lift,
                     a + d * (s + 3.0f) + middle + outward * 0.15f + lift, a + d * s + middle + outward * 0.15f + lift, Rgb(0xd8d6cf),
                     {0, 1, 0});
    }

    /// A site cabin on the quay, its long sides along `along`: white walls under a blue roof edge, windows on both
    /// long sides and its door on the side of `out`.
    void QuayCabin(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        constexpr float kLength = 6.0f, kWidth = 2.5f, kHeight = 2.7f;
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        const glm::vec4 wall = Rgb(0xdedbd2), trim = Rgb(0x2f6f9e), glass = Rgb(0x2e3a44);
        Block(Both("Walls"), at, along, {kLength, kHeight, kWidth}, wall);
        Block(Near("Metal"), at + up * kHeight, along, {kLength + 0.2f, 0.18f, kWidth + 0.2f}, trim);
        for (float side : {1.0f, -1.0f}) {
            const glm::vec3 face = at + out * (side * kWidth * 0.5f);
            for (float u : {-1.9f, 0.0f, 1.9f}) {
                if (side > 0.0f && u == 0.0f) {
                    Pane(Near("Props"), face + along * u, along, out * side, 1.0f, 2.1f, 0.0f, trim);
                    continue;
                }
                Pane(Near("Glass"), face + along * u + up * 1.0f, along, out * side, 1.3f, 0.9f, 0.0f, glass);
            }
        }
        Block(solids, at, along, {kLength, kHeight, kWidth}, glm::vec4(1.0f), true);
    }

    /// A container's footprint in its bay, with the gaps between neighbours: m along it and across it.
    static constexpr glm::vec2 kContainerPitch{6.46f, 2.74f};

    /// Containers in a yard centred on `centre`: `bays` along `along` by `rows` across it, each stack one to
    /// `highest` high in the lines' colours, inside a painted yellow outline with a line between the bays.
    void ContainerRows(glm::vec3 centre, glm::vec3 along, glm::vec3 out, int bays, int rows, int seed, int highest = 3) {
        static const uint32_t paints[] = {0x2f6f9e, 0xc23b3b, 0x3f8a4f, 0xe0a030, 0x7a7f86, 0x8a4a38, 0xd9d4c7, 0x1f4e79};
        const float span = static_cast<float>(bays) * kContainerPitch.x, depth = static_cast<float>(rows) * kContainerPitch.y;
        for (int i = 0; i < bays; ++i)
            for (int k = 0; k < rows; ++k) {
                const glm::vec3 at = centre + along * ((static_cast<float>(i) + 0.5f) * kContainerPitch.x - span * 0.5f) +
                                     out * ((static_cast<float>(k) + 0.5f) * kContainerPitch.y - depth * 0.5f);
                const int high = 1 + static_cast<int>(Hash01(seed + i, k + 11) * (static_cast<float>(highest) - 0.001f));
                for (int y = 0; y < high; ++y) {
                    const glm::vec4 paint = Rgb(paints[static_cast<size_t>(Hash01(seed + i * 7 + y, k * 3 + 17) * 7.999f)]) *
                                            (0.9f + 0.12f * Hash01(seed, i + k + y));
                    Container(at + glm::vec3(0, static_cast<float>(y) * 2.59f, 0), along, paint, y + 1 == high);
                }
            }
        // The bay's outline and the lines between its bays, in the yard's yellow.
        Mesh& paint = Near("Markings");
        const glm::vec4 yellow = Rgb(0xd9a92a);
        const glm::vec3 lift(0, 0.012f, 0);
        auto strip = [&](glm::vec3 p, glm::vec3 q, glm::vec3 side) {
            Quad(paint, p + lift, q + lift, q + side * 0.15f + lift, p + side * 0.15f + lift, yellow, {0, 1, 0});
        };
        const glm::vec3 halfAlong = along * (span * 0.5f + 0.4f), halfOut = out * (depth * 0.5f + 0.4f);
        strip(centre - halfAlong - halfOut, centre + halfAlong - halfOut, out);
        strip(centre - halfAlong + halfOut, centre + halfAlong + halfOut, -out);
        for (int i = 0; i <= bays; ++i) {
            const glm::vec3 x = centre + along * (static_cast<float>(i) * kContainerPitch.x - span * 0.5f) +
                                along * (i == 0      ? -0.4f
                                         : i == bays ? 0.4f
                                                     : 0.0f);
            strip(x - halfOut, x + halfOut, i == bays ? -along : along);
        }
    }

    /// A shipping container standing on `base`, its length along `along`: corrugated sides and doors from the
    /// facade atlas in `paint`, and its roof only when nothing stands on it.
    void Container(glm::vec3 base, glm::vec3 along, const glm::vec4& paint, bool roof) {
        constexpr float kLength = 6.06f, kWidth = 2.44f, kHeight = 2.59f;
        // Pictures of the facade atlas, as a house front's are, but casting the shadows of what stands on the quay.
        Mesh& mesh = Both("Cargo");
        const glm::vec3 across = Left(along), up(0, kHeight, 0);
        for (float sd : {1.0f, -1.0f}) {
            const glm::vec3 side = base + across * (sd * kWidth * 0.5f), right = along * (sd * kLength * 0.5f);
            Textured(mesh, {side + right, side - right, side - right + up, side + right + up}, facades.Container(false, {0, 1}),
                     facades.Container(false, {1, 0}), paint, across * sd);
            const glm::vec3 end = base + along * (sd * kLength * 0.5f), wide = across * (sd * kWidth * 0.5f);
            Textured(mesh, {end - wide, end + wide, end + wide + up, end - wide + up}, facades.Container(true, {0, 1}),
                     facades.Container(true, {1, 0}), paint * (sd > 0.0f ? 1.0f : 0.92f), along * sd);
        }
        if (roof) {
            const glm::vec3 r = base + up, l = along * (kLength * 0.5f), w = across * (kWidth * 0.5f);
            Textured(mesh, {r - l - w, r + l - w, r + l + w, r - l + w}, facades.White(), facades.White(), paint * 0.94f, {0, 1, 0});
        }
    }

    /// Small boats moored against a quay's wall, clear of the ships and boats that the plan lays at the quays.
    void MooredBoats(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
        const float length = glm::length(b - a);
        const glm::vec3 d = (b - a) / length;
        for (float s = 24.0f; s < length - 12.0f; s += 46.0f) {
            const glm::vec3 at = a + d * (s + 6.0f * Hash01(edge, static_cast<int>(s) + 5)) - outward * 2.6f;
            bool taken = false;
            for (const auto& l : plan.landmarks)
                if ((l.kind == "ship" && glm::length(l.at - glm::vec2(at.x, at.z)) < 45.0f) ||
                    (l.kind == "boat" && glm::length(l.at - glm::vec2(at.x, at.z)) < 16.0f))
                    taken = true;
            if (taken || !InWater(plan, {at.x - outward.x * 3.0f, at.z - outward.z * 3.0f}))
                continue;
            Anchor hold(*this, at);
            Vessel(at, Hash01(edge, static_cast<int>(s)) < 0.5f ? d : -d, false, edge * 53 + static_cast<int>(s));
        }
    }

    /// The old town's fish quay at work: stacks of crates, barrels, fish boxes and nets, a kiosk, benches, and small
    /// boats moored at the edge, so that the paving reads as a quay in use and not as an empty square. Each piece stands only where it
    /// keeps clear of every street's pavement; none has a collider.
    void QuayClutter(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
        bool kiosk = false;
        // Two rows: one in front of the cargo that waits further back, behind the cranes' landward rail, and where
        // the quay is deep one behind it, towards the warehouses.
        ClutterRow(a, b, outward, edge, {13.5f, 17.0f, 14.0f, 2.5f}, kiosk);
        ClutterRow(a, b, outward, edge, {28.0f, 23.0f, 20.0f, 9.0f}, kiosk);
        MooredBoats(a, b, outward, edge);
    }

    /// Where a row of a quay's pieces stands: m out from the edge, m from one piece to the next along it, m along to
    /// the first, and how much deeper than `from` a piece may stand.
    struct ClutterLine {
        float from = 0.0f, step = 0.0f, first = 0.0f, deep = 0.0f;
        bool small = false;  ///< only what stands within 2 m, a bench or a few drums, for a strip before a street
    };

    /// One row of `QuayClutter`'s pieces along the quay from `a` to `b`; the first that has room becomes the quay's
    /// kiosk while it has none.
    void ClutterRow(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge, ClutterLine line, bool& kiosk) {
        const float length = glm::length(b - a);
        const glm::vec3 d = (b - a) / length;
        const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
        for (float s = line.first; s < length - 8.0f; s += line.step) {
            auto hash = [&](int salt) { return Hash01(edge * 977 + static_cast<int>(s + line.from * 10.0f), salt); };
            glm::vec3 at = a + d * (s + 4.0f * hash(2)) + outward * (line.from + line.deep * hash(1)) + top;
            // The largest piece reaches some 4 m from where it stands.
            // On a narrow mole the rows would reach across it, out over the water beyond its other edge.
            const float room = StreetClearance(at), reach = line.small ? 2.0f : 4.5f, radius = line.small ? 1.2f : 2.5f;
            if (room < reach || NearLandmark(at, 16.0f) || !Clear(at, {radius, 0.0f}) || InWater(plan, {at.x, at.z}) ||
                NearQuay({at.x, at.z}, line.small ? 3.0f : 4.0f))
                continue;
            Anchor hold(*this, at);
            Occupy(at, {radius, 0.0f});
            // A small piece is a bench (0.7 to 0.85 of the picks) or the drums (0.3 to 0.5).
            const float pick = line.small ? (hash(3) < 0.5f ? 0.72f : 0.35f) : hash(3);
            QuayPiece(at, d, outward, edge * 977 + static_cast<int>(s + line.from * 10.0f), pick,
                      !kiosk && room > 6.0f && s > length * 0.3f);
            kiosk = kiosk || (room > 6.0f && s > length * 0.3f);
        }
    }

    /// Whether `p` lies on a junction's asphalt or within `margin` m behind its kerb: on the pavement round its
    /// corners, which along the straight side of a T runs no deeper than the street's own.
    [[nodiscard]] bool NearJunction(size_t j, glm::vec2 p, float margin) const {
        const auto& rim = rims[j];
        for (size_t i = 0, k = rim.size() - 1; i < rim.size(); k = i++) {
            const glm::vec2 a = rim[k], ab = rim[i] - a;
            const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            if (glm::distance(p, a + ab * t) < margin)
                return true;
        }
        return InOutline(rim, p);
    }

    /// A quad of setts whose picture lies square to the world, as a square's does. A plain quad's corners would
    /// carry the picture once across the whole piece, stretched into a smear of flat colour over a deep quay.
    void SettsQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec4& colour) {
        Mesh& mesh = Near("Cobbles");
        const size_t first = mesh.vertices.size();
        Quad(mesh, a, b, c, d, colour, {0, 1, 0});
        for (size_t k = first; k < mesh.vertices.size(); ++k)
            mesh.vertices[k].uv = glm::vec2(mesh.vertices[k].position.x, mesh.vertices[k].position.z) / kSettsTile + glm::vec2(1e-3f);
    }

    /// The old town's fish quay behind its paved edge, out to the street: the open ground between the edge and the
    /// street's own apron laid in setts as well, so that the quay reads as one working yard up to the street; and on
    /// it, as deep as it is, fishermen's tarred sheds with their doors to the water, the fish trade's vans parked
    /// along the edge, stacks of crates, and a row of bollards along the street's side that keeps the vans off the
    /// pavement.
    void FishQuayApron(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge) {
        const float length = glm::length(b - a);
        const glm::vec3 d = (b - a) / length;
        constexpr float kStep = 2.0f, kEdge = 6.0f, kMost = 45.0f;
        const float apron = PavingWidth(District::OldTown);
        // m out from the quay's edge to where the setts end at `s` m along it: at the street's apron, a junction's
        // corner, what is built, or the water.
        auto open = [&](glm::vec3 p) {
            if (FromKerb(p) < apron || InWater(plan, {p.x, p.z}) || OnAPlot(Footprint{{p.x, p.z}, {d.x, d.z}, {0.3f, 0.3f}}))
                return false;
            for (size_t j = 0; j < plan.junctions.size(); ++j)
                if (glm::distance(plan.junctions[j].at, glm::vec2(p.x, p.z)) < city.junctionEdges[j] + apron &&
                    NearJunction(j, {p.x, p.z}, apron))
                    return false;
            return true;
        };
        auto reach = [&](float s) {
            const glm::vec3 from = a + d * s;
            float w = kEdge;
            while (w < kMost && open(from + outward * (w + 0.5f)))
                w += 0.5f;
            // Then to within a few centimetres of where it ends, so that the setts meet the street's own.
            float lo = w, hi = w + 0.5f;
            for (int k = 0; k < 5 && w < kMost; ++k)
                (open(from + outward * ((lo + hi) * 0.5f)) ? lo : hi) = (lo + hi) * 0.5f;
            return lo;
        };
        std::vector<float> depth;
        for (float s = 0.0f; s <= length + 1e-3f; s += kStep)
            depth.push_back(reach(std::min(s, length)));
        const glm::vec3 level(0.0f, kKerbHeight - 0.004f, 0.0f);
        const glm::vec4 setts = FishQuaySettsTint(), far = SettsFar();
        for (size_t i = 0; i + 1 < depth.size(); ++i) {
            if (depth[i] < kEdge + 0.3f && depth[i + 1] < kEdge + 0.3f)
                continue;
            const float s0 = static_cast<float>(i) * kStep, s1 = std::min(s0 + kStep, length);
            const glm::vec3 p0 = a + d * s0 + level, p1 = a + d * s1 + level;
            const std::array<glm::vec3, 4> piece = {p0 + outward * kEdge, p1 + outward * kEdge,
                                                    p1 + outward * std::max(depth[i + 1], kEdge), p0 + outward * std::max(depth[i], kEdge)};
            SettsQuad(piece[0], piece[1], piece[2], piece[3], setts);
            Quad(Far("Stone"), piece[0], piece[1], piece[2], piece[3], far, {0, 1, 0});
        }
        // Where the land runs on seaward past the edge's start, at the root of a mole, the setts run on across it,
        // from the mole's own edge out to the street, or the root lies bare between two aprons.
        float lead = 0.0f;
        while (lead < 14.0f &&
               !InWater(plan, glm::vec2(a.x - d.x * (lead + 0.5f) - outward.x * 2.0f, a.z - d.z * (lead + 0.5f) - outward.z * 2.0f)))
            lead += 0.5f;
        for (float s0 = -lead; s0 < -0.01f; s0 += kStep) {
            const float s1 = std::min(s0 + kStep, 0.0f), r0 = reach(s0), r1 = reach(s1);
            const glm::vec3 p0 = a + d * s0 + level, p1 = a + d * s1 + level;
            SettsQuad(p0, p1, p1 + outward * r1, p0 + outward * r0, setts);
            Quad(Far("Stone"), p0, p1, p1 + outward * r1, p0 + outward * r0, far, {0, 1, 0});
        }
        auto deepAt = [&](float s) { return depth[std::min(depth.size() - 1, static_cast<size_t>(std::lround(s / kStep)))] - kEdge; };
        const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
        FishMarket(a, d, length, outward, kEdge, edge, deepAt);
        for (float s = 8.0f; s < length - 8.0f; s += 13.0f) {
            const float pick = Hash01(edge * 613 + static_cast<int>(s), 3),
                        room = std::min({deepAt(s - 3.0f), deepAt(s), deepAt(s + 3.0f)});
            const glm::vec3 along = a + d * (s + 3.0f * (Hash01(edge, static_cast<int>(s)) - 0.5f)) + top;
            if (room >= 11.0f && pick < 0.4f) {
                const glm::vec3 shed = along + outward * (kEdge + 4.0f);
                if (Clear(shed, {3.4f, 3.4f})) {
                    Anchor hold(*this, shed);
                    Occupy(shed, {3.4f, 3.4f});
                    FishermansShed(shed, d, outward, edge * 7 + static_cast<int>(s));
                    Block(solids, shed, d, {4.6f, 3.6f, 3.4f}, glm::vec4(1.0f), true);
                }
            } else if (room >= 4.5f && pick < 0.8f) {
                const glm::vec3 van = along + outward * (kEdge + 1.8f);
                if (Clear(van, {2.6f, 2.6f})) {
                    Occupy(van, {2.6f, 2.6f});
                    ParkedVan(van, pick < 0.6f ? d : -d, edge * 11 + static_cast<int>(s));
                }
            } else if (room >= 2.5f && Clear(along + outward * (kEdge + 1.4f), {1.5f, 0.0f})) {
                Anchor hold(*this, along + outward * (kEdge + 1.4f));
                Occupy(along + outward * (kEdge + 1.4f), {1.5f, 0.0f});
                CrateStack(along + outward * (kEdge + 1.4f), d, edge * 31 + static_cast<int>(s));
            }
        }
        // Between the sheds and vans by the edge and the stalls by the street, the day's landing waits where the quay
        // is deep: fish boxes by their nets, pallets, drums, crates.
        for (float s = 12.5f; s < length - 8.0f; s += 11.0f) {
            const float room = std::min({deepAt(s - 2.0f), deepAt(s), deepAt(s + 2.0f)});
            const int key = edge * 389 + static_cast<int>(s);
            const glm::vec3 at =
                a + d * (s + 4.0f * (Hash01(key, 8) - 0.5f)) + outward * (kEdge + room * 0.5f + 1.5f * (Hash01(key, 9) - 0.5f)) + top;
            if (room < 12.0f || !Clear(at, {2.0f, 0.0f}))
                continue;
            Anchor hold(*this, at);
            Occupy(at, {2.0f, 0.0f});
            const float pick = Hash01(key, 7);
            if (pick < 0.45f) {
                FishBoxes(at, d, key);
            } else if (pick < 0.7f) {
                Pallets(at, d, key);
                RopeCoil(at + d * 2.4f);
            } else if (pick < 0.9f) {
                Barrels(at, d, key);
            } else {
                CrateStack(at, d, key);
            }
        }
        // The bollards along the street's side of the setts, half a metre in from where they meet the street's.
        for (float s = 3.0f; s < length - 3.0f; s += 4.0f) {
            if (deepAt(s) < 1.5f)
                continue;
            const glm::vec3 post = a + d * s + outward * (kEdge + deepAt(s) - 0.5f) + top;
            if (!Clear(post, {0.2f, 0.0f}))
                continue;
            Occupy(post, {0.2f, 0.0f});
            props[CellOf(post)].push_back({kStreetBollardModel, post, d});
        }
    }

    /// The fish market along a fish quay's edge, `length` m from `a` along `d`: every few dozen metres, where the
    /// setts are deep enough, a row of stalls under striped canvas just inside the bollards of the street's side,
    /// their counters laid with fish on ice towards the quay walk, the fishmonger behind the middle one and a customer
    /// before one at its end. `room(s)` is the depth of the setts beyond the quay's paved edge, `edge` m deep, `s` m
    /// along.
    void FishMarket(glm::vec3 a, glm::vec3 d, float length, glm::vec3 outward, float edge, int seed,
                    const std::function<float(float)>& room) {
        constexpr int kStalls = 3;
        constexpr float kPitch = 4.2f, kEvery = 46.0f, kNeeds = 9.0f;  ///< m between stalls and rows; m of setts a row takes
        static const uint32_t canvases[] = {0x2f6f9e, 0xc23b3b, 0x3f8a4f, 0xe0a030};
        const float span = kPitch * static_cast<float>(kStalls - 1);
        const glm::vec3 top(0.0f, kKerbHeight, 0.0f);
        int row = 0;
        for (float s = 14.0f; s + span + 10.0f < length; s += kEvery, ++row) {
            float least = 1e9f;
            for (float t = s - 2.0f; t <= s + span + 2.0f; t += 2.0f)
                least = std::min(least, room(t));
            if (least < kNeeds)
                continue;
            const int buyer = Hash01(seed, row) < 0.5f ? 0 : kStalls - 1;
            for (int k = 0; k < kStalls; ++k) {
                const float u = s + kPitch * static_cast<float>(k);
                // The counter 2.6 m in from the bollards, which stand half a metre inside where the setts end.
                const glm::vec3 at = a + d * u + outward * (edge + room(u) - 3.1f) + top;
                if (!Clear(at, {2.2f, 2.2f}))
                    continue;
                Anchor hold(*this, at);
                Occupy(at, {2.2f, 2.2f});
                MarketStall(at, d, outward, Rgb(canvases[static_cast<size_t>(seed + row + k) % 4]));
                FishOnIce(at + glm::vec3(0, 0.9f, 0), d, outward, seed * 17 + row * 5 + k);
                if (k == kStalls / 2)
                    Stander(at - outward * 1.1f, outward, 81 + row);
                else if (k == buyer)
                    Stander(at + outward * 1.45f + d * (0.6f * Hash01(seed + row, k) - 0.3f), -outward, 91 + row);
            }
        }
    }

    /// A trader's van parked on `at` (the middle of its footprint, on the ground), its nose along `along`: one of the
    /// town's vans, which the game parks there as it does the cars, with its box that stops the bus.
    void ParkedVan(glm::vec3 at, glm::vec3 along, int seed) {
        along.y = 0.0f;
        along = glm::normalize(along);
        parkedCars[CellOf(at)].push_back({at, along, kVanRoom, Hash01(seed, 1), true});
        Block(solids, at, along, {kLongestCar, 2.3f, kWidestCar}, glm::vec4(1.0f), true);
    }

    /// One piece of the quay's clutter at `at`, picked by `pick` (0 to 1), or the quay's kiosk when `kiosk`.
    void QuayPiece(glm::vec3 at, glm::vec3 d, glm::vec3 outward, int seed, float pick, bool kiosk) {
        if (kiosk) {
            Kiosk(at, outward);
        } else if (pick < 0.3f) {
            CrateStack(at, d, seed * 31);
        } else if (pick < 0.5f) {
            Barrels(at, d, seed * 17);
        } else if (pick < 0.7f) {
            FishBoxes(at, d, seed * 13);
        } else if (pick < 0.85f) {
            BenchAt(Placed(at, outward * -1.0f));
        } else {
            CrateStack(at, d, seed * 29);
            Barrels(at + d * 3.2f, d, seed * 11);
        }
    }

    /// True within `reach` m of a landmark that stands on land (a crane, a tower, a stack of containers).
    [[nodiscard]] bool NearLandmark(glm::vec3 at, float reach) const {
        return std::ranges::any_of(plan.landmarks, [&](const auto& l) {
            return l.kind != "ship" && l.kind != "boat" && glm::length(l.at - glm::vec2(at.x, at.z)) < reach;
        });
    }

    /// A chain hanging between two bollard heads, sagging in the middle.
    void QuayChain(glm::vec3 from, glm::vec3 to) {
        const glm::vec3 sag = (from + to) * 0.5f - glm::vec3(0, 0.22f, 0);
        const glm::vec4 iron = Rgb(0x2a2d31);
        for (auto [p, q] : {std::pair{from, glm::mix(from, sag, 0.55f) - glm::vec3(0, 0.05f, 0)},
                            std::pair{glm::mix(from, sag, 0.55f) - glm::vec3(0, 0.05f, 0), sag},
                            std::pair{sag, glm::mix(to, sag, 0.55f) - glm::vec3(0, 0.05f, 0)},
                            std::pair{glm::mix(to, sag, 0.55f) - glm::vec3(0, 0.05f, 0), to}})
            Beam(Near("Metal"), p, q, 0.045f, iron);
    }

    /// A stack of timber crates of a few sizes, the upper ones set back and turned a little.
    void CrateStack(glm::vec3 at, glm::vec3 along, int seed) {
        const glm::vec3 across = Left(along);
        static const uint32_t woods[] = {0x9a7a52, 0x8a6a44, 0xa88a5e, 0x6f5a40};
        for (int k = 0; k < 4; ++k) {
            const float size = 0.8f + 0.5f * Hash01(seed, k);
            const int row = k / 2;
            const glm::vec3 place = at + along * (static_cast<float>(k % 2) * 1.4f) + across * (static_cast<float>(row) * 1.3f);
            const glm::vec4 wood = Rgb(woods[static_cast<size_t>(seed + k) % 4]);
            Block(Near("Props"), place, along, {size, size * 0.85f, size}, wood);
            // The batten round its middle, darker and standing a little proud: it reads as a crate of boards.
            Block(Near("Props"), place + glm::vec3(0, size * 0.4f, 0), along, {size + 0.03f, 0.07f, size + 0.03f}, wood * 0.62f);
            if (Hash01(seed, k + 9) < 0.45f) {
                const glm::vec3 turn = glm::normalize(along + across * (Hash01(seed, k + 3) * 0.5f - 0.25f));
                Block(Near("Props"), place + glm::vec3(0, size * 0.85f, 0), turn, glm::vec3(size * 0.8f), wood * 1.08f);
            }
        }
        // A blue tarpaulin over the pallet beside them.
        Block(Near("Props"), at - along * 1.6f, along, {1.2f, 0.75f, 1.0f}, Rgb(0x2f5f8e));
    }

    /// A group of oil drums, some standing, in the harbour's faded colours.
    void Barrels(glm::vec3 at, glm::vec3 along, int seed) {
        static const uint32_t paints[] = {0x2f5f8e, 0xb0442e, 0x3f7a4a, 0x6d7178};
        const glm::vec3 across = Left(along);
        for (int k = 0; k < 5; ++k) {
            const glm::vec4 paint = Rgb(paints[static_cast<size_t>(seed + k / 2) % 4]) * (0.9f + 0.2f * Hash01(seed, k));
            // Six sides: a drum is a hand's breadth across from the street, and a town's quays hold hundreds.
            Mesh drum = Cylinder(0.3f, 0.88f, 6);
            drum.Colour(paint);
            const int row = k / 3;
            const glm::vec3 place = at + along * (static_cast<float>(k % 3) * 0.64f) + across * (static_cast<float>(row) * 0.62f);
            Near("Metal").Append(drum, glm::translate(glm::mat4(1.0f), place));
            // Its two rolling hoops, a shade darker: a plain cylinder reads as a post.
            for (float y : {0.29f, 0.57f}) {
                Mesh hoop = Cylinder(0.312f, 0.035f, 6, false);
                hoop.Colour(paint * 0.7f);
                Near("Metal").Append(hoop, glm::translate(glm::mat4(1.0f), place + glm::vec3(0.0f, y, 0.0f)));
            }
        }
    }

    /// A market stall on `at`: a timber counter 3 m long along `along` under a ridged canvas roof on four poles, the
    /// half of the roof towards `out` in `canvas` and the other half white.
    void MarketStall(glm::vec3 at, glm::vec3 along, glm::vec3 out, const glm::vec4& canvas) {
        Block(Near("Props"), at, along, {3.0f, 0.9f, 1.6f}, Rgb(0x8a5a3a));
        for (float a : {-1.4f, 1.4f})
            for (float b : {-0.7f, 0.7f})
                Block(Near("Metal"), at + along * a + out * b, along, {0.06f, 2.4f, 0.06f}, Rgb(0xdedbd2));
        const glm::vec3 ridge = at + glm::vec3(0, 2.9f, 0);
        for (float sd : {1.0f, -1.0f})
            Quad(Near("Props"), ridge - along * 1.7f, ridge + along * 1.7f, ridge + along * 1.7f + out * sd * 1.1f - glm::vec3(0, 0.5f, 0),
                 ridge - along * 1.7f + out * sd * 1.1f - glm::vec3(0, 0.5f, 0), sd > 0 ? canvas : Rgb(0xf2eee4),
                 out * sd + glm::vec3(0, 1, 0));
    }

    /// The day's catch laid out on a stall's counter, whose top is at `top`: a bed of crushed ice and on it fish in
    /// rows, silver and a few darker ones, their heads towards `front`, where the customers stand.
    void FishOnIce(glm::vec3 top, glm::vec3 along, glm::vec3 front, int seed) {
        Block(Near("Props"), top, along, {2.8f, 0.08f, 1.3f}, Rgb(0xdfeaf0));
        const glm::vec3 bed = top + glm::vec3(0, 0.08f, 0);
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 4; ++k) {
                const float pick = Hash01(seed + row * 5, k);
                const glm::vec4 scales = pick < 0.6f ? Rgb(0x8c9ba6) : pick < 0.85f ? Rgb(0x55626c) : Rgb(0xc9603f);
                const glm::vec3 fish =
                    bed + along * (-1.05f + 0.7f * static_cast<float>(k)) + front * (0.3f - 0.6f * static_cast<float>(row));
                Block(Near("Props"), fish, front, {0.55f, 0.09f, 0.18f}, scales);
            }
    }

    /// Stacked fish boxes in bright plastic, and a heap of nets with their floats.
    void FishBoxes(glm::vec3 at, glm::vec3 along, int seed) {
        static const uint32_t plastics[] = {0x2f7fb8, 0xe0a030, 0xc23b3b, 0x3f8a4f};
        const glm::vec3 across = Left(along);
        for (int k = 0; k < 3; ++k) {
            const int tiers = 2 + static_cast<int>(Hash01(seed, k) * 3.0f);
            const glm::vec4 plastic = Rgb(plastics[static_cast<size_t>(seed + k) % 4]);
            const glm::vec3 stack = at + along * (static_cast<float>(k) * 0.9f);
            Block(Near("Props"), stack, along, {0.8f, 0.3f * static_cast<float>(tiers), 0.55f}, plastic);
            // Each box's rolled lip, where the one above sits on it.
            for (int tier = 1; tier <= tiers; ++tier)
                Block(Near("Props"), stack + glm::vec3(0, 0.3f * static_cast<float>(tier) - 0.045f, 0), along, {0.83f, 0.04f, 0.58f},
                      plastic * 0.7f);
        }
        // The net: a low mound of dark green, and a few orange floats on it.
        Block(Near("Props"), at + across * 1.4f + along * 0.8f, glm::normalize(along + across * 0.3f), {2.2f, 0.45f, 1.5f}, Rgb(0x31473a));
        for (int k = 0; k < 3; ++k) {
            Mesh buoy = Cylinder(0.14f, 0.2f, 5);
            buoy.Colour(Rgb(0xe86a2a));
            Near("Props").Append(
                buoy, glm::translate(glm::mat4(1.0f), at + across * (1.0f + 0.35f * static_cast<float>(k)) +
                                                          along * (0.3f + 0.4f * static_cast<float>(k)) + glm::vec3(0, 0.42f, 0)));
        }
    }

    /// A harbour kiosk facing `facing`: a green timber hut with a serving hatch under a striped awning and a sign
    /// board on its roof, and a table with two stools by it.
    void Kiosk(glm::vec3 at, glm::vec3 facing) {
        const glm::vec3 along = Left(facing);
        const glm::vec4 timber = Rgb(0x2f6a55), trim = Rgb(0xe8e1d2);
        Block(Near("Props"), at, facing, {2.4f, 2.5f, 2.2f}, timber);
        Block(Near("Props"), at + glm::vec3(0, 2.5f, 0), facing, {2.8f, 0.14f, 2.6f}, trim);
        // The hatch, dark behind its counter, and the counter itself.
        Block(Near("Props"), at + facing * 1.1f + glm::vec3(0, 1.05f, 0), facing, {1.7f, 0.9f, 0.04f}, Rgb(0x1d2124));
        Block(Near("Props"), at + facing * 1.2f + glm::vec3(0, 1.0f, 0), facing, {1.9f, 0.06f, 0.35f}, trim);
        // The awning: red and white bands, leaning out over the hatch.
        for (int k = 0; k < 5; ++k) {
            const glm::vec3 band = at + facing * 1.45f + along * (static_cast<float>(k) * 0.5f - 1.0f) + glm::vec3(0, 2.05f, 0);
            Block(Near("Props"), band, facing, {0.5f, 0.06f, 0.75f}, k % 2 == 0 ? Rgb(0xc23b3b) : trim);
        }
        Block(Near("Props"), at + glm::vec3(0, 2.64f, 0), facing, {2.2f, 0.5f, 0.08f}, Rgb(0x101b2d));
        Block(Near("Props"), at + facing * 3.0f + along * 1.6f, facing, {0.7f, 0.75f, 0.7f}, Rgb(0x6d5a44));
    }

    /// m from `at` to the nearest street's kerb, over every road (negative on its carriageway).
    [[nodiscard]] float FromKerb(glm::vec3 at) const {
        const glm::vec2 p(at.x, at.z);
        float kerb = 1e9f;
        for (const auto& road : city.roads) {
            const auto& c = road.centre;
            for (size_t i = 0; i + 1 < c.size(); ++i) {
                const glm::vec2 a(c[i].x, c[i].z), ab = glm::vec2(c[i + 1].x, c[i + 1].z) - a;
                const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                kerb = std::min(kerb, glm::length(p - (a + ab * t)) - road.width * 0.5f);
            }
        }
        return kerb;
    }

    /// m from `at` to the nearest street's pavement (negative on it), over every road and junction.
    [[nodiscard]] float StreetClearance(glm::vec3 at) const {
        const glm::vec2 p(at.x, at.z);
        float clear = FromKerb(at) - kSidewalkWidth;
        for (size_t j = 0; j < plan.junctions.size(); ++j)
            clear = std::min(clear, glm::length(plan.junctions[j].at - p) - city.junctionEdges[j] - kSidewalkWidth);
        return clear;
    }

    /// True within `margin` m of a quay's edge, on either side: the quays stay open, for the cranes and the cargo and
    /// so that the water is seen from the streets behind them.
    bool NearQuay(glm::vec2 p, float margin) const {
        for (const auto& body : plan.water)
            for (size_t i = 0; i < body.outline.size(); ++i) {
                if (i < body.shores.size() && body.shores[i] != PlanShore::Quay)
                    continue;
                glm::vec2 a = body.outline[i], b = body.outline[(i + 1) % body.outline.size()];
                glm::vec2 mid = (a + b) * 0.5f;
                if (mid.x <= 20.0f || mid.x >= 1480.0f || mid.y <= 20.0f || mid.y >= 1980.0f)
                    continue;  // the open sea
                glm::vec2 ab = b - a;
                float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                if (glm::length(p - (a + ab * t)) < margin)
                    return true;
            }
        return false;
    }

    /// True when any of a square's samples lies in water; with `pond`, in one of the park's ponds.
    bool Wet(float x, float z, float step, bool pond = false) const {
        for (float u : {0.02f, 0.5f, 0.98f})
            for (float v : {0.02f, 0.5f, 0.98f}) {
                const glm::vec2 p(x + step * u, z + step * v);
                if (pond ? InPond(p) : InWater(plan, p))
                    return true;
            }
        return false;
    }

    /// A natural shore along one edge of the water, from `a` to `b`: a band of sand or shingle on the land that runs
    /// down under the water, and on a rocky stretch boulders along the waterline. `outward` points to the land.
    void Bank(glm::vec3 a, glm::vec3 b, glm::vec3 outward, PlanShore shore, int edge) {
        const bool beach = shore == PlanShore::Beach;
        const float inland = beach ? 12.0f : 5.0f, below = beach ? 9.0f : 4.0f;
        const glm::vec4 top = beach ? Rgb(0xcdbb94) : Rgb(0x8a8474), wet = beach ? Rgb(0x9c8a68) : Rgb(0x5e5a50);
        const glm::vec3 up(0.0f, 0.005f, 0.0f), down(0.0f, kWaterLevel - 0.5f, 0.0f);
        // The land's edge is traced in pieces of a few metres: the band starts a little out over the water so that
        // it covers the edge of the ground wherever that falls.
        const float lip = 2.0f;
        // Each edge's band runs on a few metres past its ends, so that no notch opens where two edges meet at an angle.
        const glm::vec3 reach = glm::normalize(b - a) * 4.0f;
        const glm::vec3 start = a, end = b;
        a -= reach;
        b += reach;
        Quad(Both("Stone"), a - outward * lip + up, b - outward * lip + up, b + outward * inland + up, a + outward * inland + up, top,
             {0, 1, 0});
        Quad(Both("Stone"), a - outward * lip + up, b - outward * lip + up, b - outward * (lip + below) + down,
             a - outward * (lip + below) + down, wet, {0, 1, 0});
        if (beach)
            return;
        // Boulders along the waterline, turned and sized by a hash of their place so that the town's layout stays put.
        a = start;
        b = end;
        const float length = glm::length(b - a);
        const glm::vec3 d = (b - a) / length;
        for (float s = 1.5f; s < length - 1.0f; s += 3.5f) {
            auto hash = [&](int salt) { return Hash01(edge * 131 + static_cast<int>(s * 10.0f), salt); };
            glm::vec3 at = a + d * s + outward * (hash(1) * 3.0f - 1.5f) + glm::vec3(0, -0.6f, 0);
            glm::vec3 turn = glm::normalize(d + outward * (hash(2) * 1.6f - 0.8f));
            float size = 0.9f + hash(3) * 1.4f;
            Block(Near("Stone"), at, turn, {size * 1.3f, size * 0.9f + 0.5f, size}, Rgb(0x77726a) * (0.8f + 0.35f * hash(4)));
        }
    }

    /// A repeatable number from 0 to 1 for a place and a salt.
    static float Hash01(int place, int salt) {
        uint32_t h = static_cast<uint32_t>(place) * 374761393u + static_cast<uint32_t>(salt) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    }

    /// Plots along one side of a road: a continuous street front whose houses differ in width, height, colour and roof.
    void Frontage(size_t r, float side) {
        const CityRoadShape& shape = city.roads[r];
        // Where the gardens meet the pavement.
        const std::vector<glm::vec3> pavementBack = OffsetSplineInXAxis(shape.centre, side * (shape.width * 0.5f + kSidewalkWidth));
        // A street's side that looks out over the fish quay keeps its quay walk open to the water: no house stands
        // on it, as none does round its corners (`CornerRows`).
        if (KindAt(shape.centre[shape.centre.size() / 2]) == District::OldTown && OverTheQuay(r, side))
            return;
        const LineWalk walk(shape.centre);
        const float length = walk.Length();
        auto sample = [&](float d, glm::vec3& p, glm::vec3& dir) { walk.At(d, p, dir); };
        float front = shape.width * 0.5f + kSidewalkWidth;
        float at = 4.0f;
        float gapFrom = -1.0f;   // m along the road where the street front broke off; below 0 while it runs on
        std::vector<House> row;  // the houses in order along the road, whose side walls wait for their neighbours
        // The last house's front corner further along the road, while the next one may stand against it.
        glm::vec3 joinTo(0.0f);
        size_t joinPlot = 0;
        bool joining = false;
        District::Kind joinKind = District::None;
        int untilDrive =
            static_cast<int>(Hash01(static_cast<int>(NameKey(plan.roads[r].id)) * 2 + (side > 0.0f ? 1 : 0), 17) * 4.999f);  // gardens
        while (at < length - 4.0f) {
            glm::vec3 p, dir;
            sample(at, p, dir);
            District::Kind kind = KindAt(p);
            float width = 8.0f, depth = 11.0f, setback = 0.0f;
            switch (kind) {
                case District::OldTown:
                    width = Uniform(6.0f, 9.0f), depth = Uniform(10.0f, 13.0f);
                    break;
                case District::Harbor:
                    width = Uniform(14.0f, 26.0f), depth = Uniform(16.0f, 22.0f), setback = 1.0f;
                    break;
                case District::Meadowside:
                    width = Uniform(9.0f, 11.0f), depth = 9.0f, setback = 5.0f;
                    break;
                case District::Linden:
                    width = Uniform(12.0f, 18.0f), depth = 13.0f, setback = 0.5f;
                    break;
                case District::Northgate:
                    width = Uniform(18.0f, 30.0f), depth = Uniform(16.0f, 22.0f), setback = kForecourt;
                    break;
                case District::Park:
                    width = 10.0f, depth = 10.0f, setback = 12.0f;
                    break;
                case District::None:
                    width = Uniform(8.0f, 11.0f), depth = 10.0f, setback = 2.0f;
                    break;
            }
            if (at + width > length - 4.0f)
                width = length - 4.0f - at;
            if (width < 5.0f)
                break;
            if (kind == District::Park) {
                // The park's lawns come up to the pavement; its trees stand in groves of their own (`Parkland`).
                glm::vec3 mid, midDir;
                sample(at + width * 0.5f, mid, midDir);
                ParkEdge(r, mid, midDir, Left(midDir) * side, front, width);
                at += width;
                joining = false;
                continue;
            }
            // Where the house the street asks for does not fit, a narrower one may in the old town and Linden, whose
            // fronts are of narrow houses; where none does, the front moves on a little and tries again, so that the
            // street front closes up to its corners. Elsewhere a gap is left to a yard or a garden: a row of small
            // houses there would cost the frame as many triangles as the big ones.
            const bool narrow = kind == District::OldTown || kind == District::Linden;
            bool built = false;
            for (float w : {width, narrow ? width * 0.7f : 0.0f, narrow ? std::min(width, 6.5f) : 0.0f}) {
                glm::vec3 mid, midDir;
                float start = at;
                sample(start + w * 0.5f, mid, midDir);
                glm::vec3 out = Left(midDir) * side;
                // Houses are set square to the road at their middles, so on a bend two fronts side by side part (on
                // the outer side) or cross (on the inner) by the bend's angle times their distance from the road's
                // middle: a slit down which one saw the blank side walls. The next house slides along the road until
                // its front meets the last one's corner.
                float slide = 0.0f;
                for (int step = 0; joining && joinKind == kind && step < 4; ++step) {
                    const glm::vec3 corner = mid + out * (front + setback) - midDir * (w * 0.5f);
                    const float g = glm::dot(corner - joinTo, midDir);
                    if (std::abs(g) < 0.005f || std::abs(slide + g) > 4.0f)
                        break;
                    slide += g;
                    start = at - slide;
                    sample(start + w * 0.5f, mid, midDir);
                    out = Left(midDir) * side;
                }
                glm::vec3 frontMid = mid + out * (front + setback);
                float wide = w;
                if (slide != 0.0f) {
                    // Sliding leaves the corners a few centimetres apart across the front, a step that showed a strip of
                    // side wall: the house turns a little about its far corner to meet the last one's exactly.
                    glm::vec3 far = frontMid + midDir * (w * 0.5f);
                    far.y = joinTo.y;
                    wide = glm::distance(far, joinTo);
                    midDir = (far - joinTo) / wide;
                    out = Left(midDir) * side;
                    frontMid = (far + joinTo) * 0.5f;
                }
                const glm::vec3 centre = frontMid + out * (depth * 0.5f);
                // A house slid up to its neighbour touches it at the front corner: the test for room leaves it that.
                const Footprint plot{{centre.x, centre.z}, {midDir.x, midDir.z}, {wide * 0.5f, depth * 0.5f}};
                Footprint room = plot;
                room.half.x -= slide != 0.0f ? 0.1f : 0.0f;
                if (w < 5.0f || !Free(room, r, slide != 0.0f ? std::optional<size_t>(joinPlot) : std::nullopt))
                    continue;
                if (gapFrom >= 0.0f && at - gapFrom >= 3.0f)
                    Yard(r, side, gapFrom, at, kind);
                gapFrom = -1.0f;
                joinPlot = plots.size();
                plots.push_back(plot);
                shopping = plan.roads[r].shops;
                houseFronts.push_back(plot);
                Building(kind, frontMid, midDir, out, wide, depth, true, &row);
                shopping = false;
                // Along the road it still starts where the last one ended, so that the two stand against each other.
                row.back().from = at;
                row.back().to = start + w;
                joinTo = frontMid + midDir * (wide * 0.5f);
                joining = true;
                joinKind = kind;
                if (kind == District::Northgate)
                    Forecourt(row.back(), r);
                if (kind == District::Meadowside) {
                    // One garden in about five has a drive, every fourth to sixth along the street: dealt garden by
                    // garden by where each stood, the drives were dealt again whenever a change to the streets moved
                    // the houses a few centimetres, and the intro route's streets once lost half their cars.
                    if (Garden(frontMid, midDir, out, wide, setback, pavementBack, untilDrive <= 0))
                        untilDrive = 4 + static_cast<int>(Hash01(PlaceKey(frontMid), 16) * 2.999f);
                    --untilDrive;
                }
                at = start + w;
                built = true;
                break;
            }
            if (built)
                continue;
            joining = false;
            if (gapFrom < 0.0f)
                gapFrom = at;
            if (kind == District::Meadowside && Chance(0.15f)) {
                glm::vec3 mid, midDir;
                sample(at, mid, midDir);
                const glm::vec3 spot = mid + Left(midDir) * side * (front + Uniform(3.0f, 8.0f));
                // Not on a corner, where a turning bus swings its rear over the garden's edge.
                if (std::ranges::none_of(plan.junctions, [&](const PlanJunction& j) {
                        return glm::distance(j.at, glm::vec2(spot.x, spot.z)) < kJunctionEdge + 12.0f;
                    }))
                    if (Tree(spot, Uniform(0.9f, 1.3f)))  // on the lawn
                        streetTrees.push_back(spot);
            }
            at += 2.0f;
        }
        if (gapFrom >= 0.0f && at - gapFrom >= 3.0f) {
            glm::vec3 p, dir;
            sample(gapFrom, p, dir);
            Yard(r, side, gapFrom, std::min(at, length - 4.0f), KindAt(p));
        }
        SideWalls(row);
    }

    /// Corners narrower than this are left open: rows of houses could not close round so sharp a point.
    static constexpr float kSharpCorner = 0.87f;  ///< rad, some 50 degrees
    /// m out along each street from a corner within which its rows close round the corner.
    static constexpr float kCornerRun = 18.0f;

    /// Where the old town's streets meet, their rows close round each corner: narrow houses stand behind the
    /// corner's pavement, from where one street's row ends to where the next one's begins, each front meeting the
    /// next as a row's do round a bend. The houses of a row keep off a junction's middle, and a corner left open
    /// lay as a broad paved square, with the lawns and back houses of the block beyond it. So does a junction that
    /// the plan gives room for the buses' swing in the terraces, offices and warehouses of the other districts: its
    /// streets begin further out, their rows end short of the corner, and the corner house would be lost.
    /// Meadowside's houses stand apart in their gardens, and the park's lawns come up to its corners.
    void CornerRows(size_t j) {
        const glm::vec3 centre(plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y);
        const District::Kind kind = KindAt(centre);
        const bool closes =
            kind == District::OldTown ||
            (plan.junctions[j].room > 0.0f && (kind == District::Linden || kind == District::Northgate || kind == District::Harbor));
        if (!closes || plan.junctions[j].kind == JunctionKind::Roundabout)
            return;
        const std::vector<JunctionEnd> ends = EndsAt(j);
        for (size_t i = 0; ends.size() >= 2 && i < ends.size(); ++i) {
            const JunctionEnd& e = ends[i];
            const JunctionEnd& n = ends[(i + 1) % ends.size()];
            const glm::vec3 a = e.point + e.side * e.half, b = n.point - n.side * n.half;
            const float sector = CornerSector(e, n);
            if (OnRoad(n.road, {a.x, a.z}) || OnRoad(e.road, {b.x, b.z}) || sector < kSharpCorner || sector > kWideCorner)
                continue;
            // A street's side that looks out over the fish quay keeps its quay walk open to the water.
            if (OverTheQuay(e.road, e.atEnd ? -1.0f : 1.0f) || OverTheQuay(n.road, n.atEnd ? 1.0f : -1.0f))
                continue;
            Reseed(9, NameKey(plan.junctions[j].id) + static_cast<uint32_t>(i));
            shopping = plan.roads[e.road].shops || plan.roads[n.road].shops;
            turningCorner = true;
            CornerRow(kind, CornerFrontLine(e, n, centre), centre, Vistas(centre));
            shopping = turningCorner = false;
        }
    }

    /// m from a junction within which a landmark over the roofs closes the view across it
    static constexpr float kVistaReach = 90.0f;

    /// The ground between a junction's middle and each landmark over the roofs that stands close behind it, some
    /// metres wide: a street that runs up to the junction ends on the landmark, and no corner house stands before it.
    [[nodiscard]] std::vector<Footprint> Vistas(glm::vec3 centre) const {
        std::vector<Footprint> vistas;
        const glm::vec2 from(centre.x, centre.z);
        for (const PlanLandmark& landmark : plan.landmarks) {
            const float apart = glm::distance(from, landmark.at);
            if (OverTheRoofs(landmark) && apart < kVistaReach && apart > 1.0f)
                vistas.push_back({(from + landmark.at) * 0.5f, (landmark.at - from) / apart, {apart * 0.5f, 6.0f}});
        }
        return vistas;
    }

    /// The line that the fronts of a corner's houses stand on, at the back of the pavement: in along the street of
    /// end `e` from `kCornerRun` out, round the corner behind its kerb, and out along the street of the next end `n`.
    [[nodiscard]] std::vector<glm::vec3> CornerFrontLine(const JunctionEnd& e, const JunctionEnd& n, glm::vec3 centre) const {
        // The street's building line `d` m out from the junction, on the corner's side of it (`side` 1 on the left
        // looking down the street from the junction).
        auto street = [&](const JunctionEnd& end, float d, float side) {
            const LineWalk walk(city.roads[end.road].centre);
            glm::vec3 p, dir;
            walk.At(end.atEnd ? walk.Length() - d : d, p, dir);
            return p + Left(end.atEnd ? -dir : dir) * (side * (end.half + kSidewalkWidth));
        };
        auto run = [&](const JunctionEnd& end) { return std::min(kCornerRun, LineWalk(city.roads[end.road].centre).Length() * 0.45f); };
        std::vector<glm::vec3> line;
        for (float d = run(e); d > 0.5f; d -= 1.0f)
            line.push_back(street(e, d, 1.0f));
        const CornerCurve kerb = CornerKerb(e, n, centre);
        constexpr int kSteps = 16;
        for (int k = 0; k <= kSteps; ++k) {
            const float t = static_cast<float>(k) / kSteps;
            const glm::vec3 at = kerb.At(t);
            glm::vec3 tangent = kerb.At(std::min(t + 0.01f, 1.0f)) - kerb.At(std::max(t - 0.01f, 0.0f));
            tangent.y = 0.0f;
            glm::vec3 away = glm::length(tangent) > 1e-4f ? Left(glm::normalize(tangent)) : glm::normalize(at - centre);
            if (glm::dot(away, at - centre) < 0.0f)
                away = -away;
            line.push_back(at + away * kSidewalkWidth);
        }
        for (float d = 1.0f; d < run(n) + 0.01f; d += 1.0f)
            line.push_back(street(n, d, -1.0f));
        for (glm::vec3& p : line)
            p.y = 0.0f;
        return line;
    }

    /// How wide and deep the houses of a district's corner stand, m: the old town's as narrow as its rows', the
    /// others' narrower than their streets' fronts, so that they can follow the corner's curve.
    struct CornerHouses {
        float narrowest, least, most;  ///< widths: the narrowest that fits, and the range each is drawn from
        float deepestLeast, deepestMost;
        std::array<float, 3> shallower;  ///< depths tried where the deepest does not fit, the last the shallowest
        float back;                      ///< behind the pavement, as the district's fronts stand
    };
    static CornerHouses CornerHousesOf(District::Kind kind) {
        switch (kind) {
            case District::Linden:
                return {6.0f, 8.0f, 12.0f, 12.0f, 13.0f, {10.0f, 8.5f, 7.0f}, 0.5f};
            case District::Northgate:
                return {8.0f, 12.0f, 18.0f, 15.0f, 19.0f, {13.0f, 11.0f, 9.0f}, kForecourt};
            case District::Harbor:
                return {8.0f, 10.0f, 16.0f, 14.0f, 18.0f, {12.0f, 10.0f, 8.0f}, 1.0f};
            default:
                return {4.0f, 5.0f, 7.5f, 10.0f, 12.0f, {9.0f, 7.5f, 5.5f}, 0.0f};
        }
    }

    /// A district's houses along a corner's front line, from where the row before them ends to where the row after
    /// them begins; each stands square to the chord of the line that its front spans, so that the fronts meet at the
    /// line and the houses' backs, inside the block, overlap.
    void CornerRow(District::Kind kind, const std::vector<glm::vec3>& line, glm::vec3 centre, std::span<const Footprint> vistas) {
        const CornerHouses sizes = CornerHousesOf(kind);
        std::vector<float> distance(line.size(), 0.0f);
        for (size_t i = 1; i < line.size(); ++i)
            distance[i] = distance[i - 1] + glm::distance(line[i - 1], line[i]);
        const float length = distance.back();
        auto at = [&](float s) {
            const size_t k = static_cast<size_t>(std::distance(distance.begin(), std::ranges::lower_bound(distance, s)));
            if (k == 0)
                return line.front();
            if (k >= line.size())
                return line.back();
            return glm::mix(line[k - 1], line[k], (s - distance[k - 1]) / std::max(distance[k] - distance[k - 1], 1e-4f));
        };
        // The plot of a house whose front runs from `s` to `s + w` along the line, set `back` m behind it and
        // `depth` m deep.
        struct Piece {
            glm::vec3 front, along, out;
            float width, depth;
            Footprint plot;
        };
        auto piece = [&](float s, float w, float back, float depth) {
            const glm::vec3 p0 = at(s), p1 = at(s + w);
            Piece h;
            h.width = std::max(glm::distance(p0, p1), 0.1f);
            h.depth = depth;
            h.along = (p1 - p0) / h.width;
            h.out = Left(h.along);
            if (glm::dot(h.out, (p0 + p1) * 0.5f - centre) < 0.0f)
                h.out = -h.out;
            h.front = (p0 + p1) * 0.5f + h.out * back;
            const glm::vec3 middle = h.front + h.out * (depth * 0.5f);
            h.plot = Footprint{{middle.x, middle.z}, {h.along.x, h.along.z}, {h.width * 0.5f, depth * 0.5f}};
            return h;
        };
        std::vector<size_t> own;  // the plots of this corner's houses, whose backs overlap
        // Whether a house fits there: a few centimetres where it meets the rows are let overlap them.
        auto fits = [&](const Piece& h) {
            Footprint room = h.plot;
            room.half.x -= 0.1f;
            return OnBuildingLand(room) && Unbuilt(room, own) && OffThePavement(room) && NothingStandsOn(room) &&
                   std::ranges::none_of(vistas, [&](const Footprint& v) { return v.Overlaps(room); });
        };
        // The deepest house that fits from `s` to `s + w`, stepping back off the pavement where the corner turns the
        // other way and a chord would cut it: the backs of the streets' rows reach into the corner, and a house
        // there is shallower than they are.
        const float deepest = Uniform(sizes.deepestLeast, sizes.deepestMost);
        const float shallowest = sizes.shallower.back();
        auto house = [&](float s, float w) -> std::optional<Piece> {
            for (float back = 0.0f; back < 1.3f; back += 0.3f)
                for (float depth : {deepest, sizes.shallower[0], sizes.shallower[1], shallowest})
                    if (const Piece h = piece(s, w, sizes.back + back, depth); fits(h))
                        return h;
            return std::nullopt;
        };
        const float thinnest = sizes.narrowest;
        constexpr float kScan = 0.25f;
        auto narrowest = [&](float s) { return fits(piece(s, thinnest, sizes.back, shallowest)); };
        // Where the rows end and begin: the first and the last place from which the narrowest house fits, found to
        // a few centimetres between a place where it does not (`out`) and one where it does (`in`), so that the
        // corner's houses stand against the rows.
        auto edge = [&](float out, float in) {
            for (int k = 0; k < 8; ++k) {
                const float mid = (out + in) * 0.5f;
                (narrowest(mid) ? in : out) = mid;
            }
            return in;
        };
        float first = -1.0f, last = -1.0f;
        for (float s = 0.0f; s + thinnest <= length && first < 0.0f; s += kScan)
            if (narrowest(s))
                first = s > 0.0f ? edge(s - kScan, s) - 0.05f : 0.0f;
        for (float s = length - thinnest; first >= 0.0f && s >= first && last < 0.0f; s -= kScan)
            if (narrowest(s))
                last = s + thinnest < length - 1e-3f ? edge(s + kScan, s) + thinnest + 0.05f : length;
        if (first < 0.0f || last - first < thinnest)
            return;
        std::vector<House> row;
        // A row that the corner's houses stand against closes their end wall: no window is seen there.
        auto neighbour = [&](float from, float to) {
            House wall{};
            wall.from = from, wall.to = to;
            row.push_back(wall);
        };
        if (first > 0.0f)
            neighbour(first - 1.0f, first);
        // The old town's houses are drawn once all stand, so that side by side they can share their walls.
        struct Placed {
            Piece h;
            Style style;
            float from, to;
        };
        std::vector<Placed> placed;
        // Houses of the district's widths, each a little wider or narrower than the next, or as much narrower as fits;
        // where none does, the row moves on a little and tries again.
        for (float s = first; last - s > thinnest - 0.01f;) {
            float w = std::min(Uniform(sizes.least, sizes.most), last - s);
            if (last - s - w < thinnest)
                w = last - s;
            std::optional<Piece> found;
            while (w > thinnest - 0.01f && !(found = house(s, w)))
                w -= 0.5f;
            if (!found) {
                s += 0.5f;
                continue;
            }
            own.push_back(plots.size());
            plots.push_back(found->plot);
            houseFronts.push_back(found->plot);
            if (kind == District::OldTown) {
                placed.push_back({*found, StyleFor(District::OldTown), s, s + w});
            } else {
                Building(kind, found->front, found->along, found->out, found->width, found->depth, true, &row);
                row.back().from = s;
                row.back().to = s + w;
            }
            s += w;
        }
        // Each turns from the last round the corner, so that two houses square to their fronts overlapped behind
        // them, and the roof of one ran on through the other's: side by side they share the wall that halves the
        // angle between their fronts, as the houses of a corner are built.
        auto joins = [&](size_t a, size_t b) {
            const Piece &p = placed[a].h, &q = placed[b].h;
            return glm::distance(p.front + p.along * (p.width * 0.5f), q.front - q.along * (q.width * 0.5f)) < 0.05f;
        };
        for (size_t k = 0; k < placed.size(); ++k) {
            const Piece& h = placed[k].h;
            const bool joinsLast = k > 0 && joins(k - 1, k), joinsNext = k + 1 < placed.size() && joins(k, k + 1);
            const glm::vec3 left = joinsLast ? glm::normalize(placed[k - 1].h.out + h.out) : h.out;
            const glm::vec3 right = joinsNext ? glm::normalize(h.out + placed[k + 1].h.out) : h.out;
            const auto plan = CornerHouse(placed[k].style, h.front - h.along * (h.width * 0.5f), h.front + h.along * (h.width * 0.5f), left,
                                          right, h.along, h.out, h.depth, !joinsLast, !joinsNext);
            groundPlans[own[k]] = plan;
            // From afar it stands on the same plan, its roof along the street as close by: the neighbours' walls hide
            // its own shared ones up to their eaves.
            CornerFarShape(
                placed[k].style, plan,
                {joinsLast ? StoreyHeight(placed[k - 1].style) - 0.4f : 0.0f, joinsNext ? StoreyHeight(placed[k + 1].style) - 0.4f : 0.0f});
            Style roofAlong = placed[k].style;
            roofAlong.roofKind = Style::GableAlong;
            const float depth = CornerDepth(h.width, left, right, h.along, h.out, h.depth);
            House house{roofAlong,
                        District::OldTown,
                        h.front + h.out * (depth * 0.5f),
                        h.along,
                        h.out,
                        h.width,
                        depth,
                        StoreyHeight(placed[k].style),
                        placed[k].from,
                        placed[k].to};
            house.farShaped = true;
            row.push_back(house);
        }
        if (last < length)
            neighbour(last, last + 1.0f);
        SideWalls(row);
    }

    /// Whether nothing of `plot` lies on a pavement, a carriageway or a junction: its outline keeps the pavement's
    /// width from every kerb.
    [[nodiscard]] bool OffThePavement(const Footprint& plot) const {
        const glm::vec2 across(-plot.axis.y, plot.axis.x);
        const glm::vec2 corners[] = {
            plot.centre - plot.axis * plot.half.x - across * plot.half.y, plot.centre + plot.axis * plot.half.x - across * plot.half.y,
            plot.centre + plot.axis * plot.half.x + across * plot.half.y, plot.centre - plot.axis * plot.half.x + across * plot.half.y};
        for (size_t k = 0; k < 4; ++k) {
            const glm::vec2 from = corners[k], to = corners[(k + 1) % 4];
            const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(from, to) / 0.5f)));
            for (int i = 0; i < steps; ++i) {
                const glm::vec2 p = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(steps));
                if (NearKerb(p, kSidewalkWidth - 0.05f))
                    return false;
                // The junction's kerb is drawn in a few straight pieces round each corner, which cut inside its curve.
                for (size_t j = 0; j < plan.junctions.size(); ++j)
                    if (glm::distance(plan.junctions[j].at, p) < city.junctionEdges[j] + 12.0f && NearJunction(j, p, kSidewalkWidth - 0.3f))
                        return false;
            }
        }
        return true;
    }

    /// Whether `p` lies on a carriageway or within `margin` m of its kerb, up to the pavement's width and a metre.
    [[nodiscard]] bool NearKerb(glm::vec2 p, float margin) const {
        const auto found =
            kerbGrid.find({static_cast<int>(std::floor(p.x / kStreetGrid)), static_cast<int>(std::floor(p.y / kStreetGrid))});
        if (found == kerbGrid.end())
            return false;
        return std::ranges::any_of(found->second, [&](const StreetPiece& piece) {
            const glm::vec2 ab = piece.b - piece.a;
            const float t = std::clamp(glm::dot(p - piece.a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            return glm::distance(p, piece.a + ab * t) < piece.half + margin;
        });
    }

    /// Whether nothing stands on `plot` already: no lamp, sign, bench or tree, nobody standing or seated, and no
    /// parked car.
    [[nodiscard]] bool NothingStandsOn(const Footprint& plot) const {
        const glm::vec2 across(-plot.axis.y, plot.axis.x);
        auto inside = [&](glm::vec2 p, float margin) {
            const glm::vec2 q = p - plot.centre;
            return std::abs(glm::dot(q, plot.axis)) < plot.half.x + margin && std::abs(glm::dot(q, across)) < plot.half.y + margin;
        };
        const float reach = glm::length(plot.half) + kWidestStanding;
        const auto [x0, z0] = StandingCell(plot.centre - glm::vec2(reach));
        const auto [x1, z1] = StandingCell(plot.centre + glm::vec2(reach));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                if (const auto found = standing.find({x, z}); found != standing.end())
                    for (const Standing& s : found->second)
                        if (inside(s.at, s.reach.low))
                            return false;
        const auto cell = CellOf({plot.centre.x, 0.0f, plot.centre.y});
        for (int x = cell.first - 1; x <= cell.first + 1; ++x)
            for (int z = cell.second - 1; z <= cell.second + 1; ++z) {
                if (const auto found = figures.find({x, z}); found != figures.end())
                    for (const CityFigure& f : found->second)
                        if (inside({f.at.x, f.at.z}, 0.5f))
                            return false;
                if (const auto found = parkedCars.find({x, z}); found != parkedCars.end())
                    for (const CityParkedCar& c : found->second)
                        if (inside({c.at.x, c.at.z}, 2.5f))
                            return false;
            }
        return true;
    }

    /// What fills a gap in a street front that no house fits: in the towns a low wall on the building line with a
    /// planted plot or a small car park behind it, whose drive crosses the pavement to the street, and in Northgate
    /// a paved pocket square with trees and benches that opens onto the pavement; each piece only where it is clear.
    void Yard(size_t r, float side, float from, float to, District::Kind kind) {
        if (kind == District::Meadowside || kind == District::Park || kind == District::None)
            return;  // gardens and lawns show there already
        const OwnDraws own(*this, side > 0.0f ? 19 : 20,
                           NameKey(plan.roads[r].id) ^ static_cast<uint32_t>(std::lround(from * 10.0f)) * 2654435761u);
        if (kind == District::Harbor)
            HarbourApron(r, side, from, to);
        const LineWalk walk(city.roads[r].centre);
        auto sample = [&](float d, glm::vec3& p, glm::vec3& dir) { walk.At(d, p, dir); };
        const float front = city.roads[r].width * 0.5f + kSidewalkWidth + 0.5f;
        constexpr float kPiece = 4.0f, kDepth = 7.0f;
        const int pieces = static_cast<int>((to - from) / kPiece);
        // Half of Northgate's gaps are car parks for its offices, chosen by the place.
        const bool deck =
            kind == District::Northgate && Hash01(static_cast<int>(r) * 977 + static_cast<int>(std::lround(from * side)), 25) < 0.5f;
        const bool square = kind == District::Northgate && !deck;
        // Linden's terraces have no drives of their own: most of its gaps are its residents' car parks.
        const bool parking = deck || (!square && (kind == District::Harbor || Chance(kind == District::Linden ? 0.8f : 0.4f)));
        const int drive = pieces / 2;  // the piece whose wall is open to the drive
        const glm::vec4 wall = kind == District::Harbor ? Rgb(0x7a3f31) : kind == District::OldTown ? Rgb(0xcdb89a) : Rgb(0xbdb4a2);
        const glm::vec4 lawn = Rgb(0x5f8a45), tarmac = Rgb(0x5d5a55), white = Rgb(0xe3e1da), hedge = Rgb(0x3f6a34);
        for (int k = 0; k < pieces; ++k) {
            glm::vec3 mid, dir;
            sample(from + (static_cast<float>(k) + 0.5f) * kPiece, mid, dir);
            const glm::vec3 out = Left(dir) * side;
            const glm::vec3 centre = mid + out * (front + kDepth * 0.5f);
            const Footprint plot{{centre.x, centre.z}, {dir.x, dir.z}, {kPiece * 0.5f, kDepth * 0.5f}};
            if (!Free(plot, r))
                continue;
            plots.push_back(plot);
            Anchor hold(*this, centre);
            const glm::vec3 along = dir * (kPiece * 0.5f), deep = out * (kDepth * 0.5f), lift(0.0f, kKerbHeight + 0.02f, 0.0f);
            Quad(Near(square || deck || parking ? "Stone" : "Lawn"), centre - along - deep + lift, centre + along - deep + lift,
                 centre + along + deep + lift, centre - along + deep + lift,
                 square    ? Rgb(0xb4aea3)
                 : deck    ? Rgb(0x9a9792)  // Northgate's car parks are paved in pale concrete, as its squares are
                 : parking ? tarmac
                           : lawn,
                 {0, 1, 0});
            glm::vec3 line = mid + out * front;
            line.y = kKerbHeight;
            if (square) {
                // A tree in a grate now and then, a bench beside it, a clipped hedge in a planter closing the back.
                if (k % 3 == 1 && Clear(centre - deep * 0.15f, kTreeRoom, false)) {
                    Grate(centre - deep * 0.15f + glm::vec3(0, kKerbHeight + 0.025f, 0), out);
                    Tree(centre - deep * 0.15f, Uniform(0.85f, 1.05f));
                } else if (k % 3 == 0) {
                    Bench(centre - deep * 0.15f, dir, -out, true);
                }
                Block(Near("Walls"), centre + deep * 0.7f, dir, {kPiece, 0.5f, 1.0f}, Rgb(0x8f9398));
                SolidHedge(centre + deep * 0.7f + glm::vec3(0, 0.5f, 0), dir, {kPiece - 0.2f, 0.7f, 0.8f}, hedge);
            } else if (parking) {
                // A bay a piece, its lines square to the street, and a kerb-high wall along the pavement.
                const glm::vec3 p = centre - along + glm::vec3(0.0f, kKerbHeight + 0.03f, 0.0f);
                const glm::vec3 w = dir * 0.12f;
                Quad(Near("Markings"), p - deep * 0.6f, p - deep * 0.6f + w, p + deep * 0.9f + w, p + deep * 0.9f, white, {0, 1, 0});
                if (k != drive) {
                    Block(Near("Walls"), line, dir, {kPiece, 0.55f, 0.3f}, wall);
                    // Most bays hold a car, nose in or backed in.
                    const int key = PlaceKey(centre);
                    if (Hash01(key, 21) < 0.7f) {
                        glm::vec3 bay = centre + out * 0.3f;
                        bay.y = kKerbHeight + 0.02f;
                        ParkCar(bay, Hash01(key, 22) < 0.6f ? out : -out, kDepth - 0.8f, 23);
                    }
                } else {
                    // The drive: the wall open, and the asphalt carried across the pavement to the kerb.
                    const glm::vec3 kerb = mid + out * (city.roads[r].width * 0.5f) + glm::vec3(0, kKerbHeight + 0.015f, 0);
                    const glm::vec3 gate = line + glm::vec3(0, 0.015f, 0), a = dir * 1.6f;
                    Quad(Near("Markings"), kerb - a, kerb + a, gate + a, gate - a, tarmac, {0, 1, 0});
                }
            } else {
                // A planted plot: a hedge inside a low wall, a gap in it now and then for the path.
                if (k % 3 != 1)
                    Block(Near("Walls"), line, dir, {kPiece, 0.8f, 0.3f}, wall);
                SolidHedge(centre + deep * 0.7f, dir, {kPiece, 1.4f, 0.8f}, hedge);
                if (k % 2 == 0 && Chance(0.5f))
                    Tree(centre, Uniform(0.8f, 1.0f));
            }
        }
    }

    /// The open quay apron beside a harbour street, where no warehouse may stand so near the water: a painted
    /// walkway behind the pavement with bollards along it, and bays for lorry trailers square to the street, some
    /// with a trailer and its container waiting; each piece only where it stands clear of the street, what is built
    /// and the cranes.
    void HarbourApron(size_t r, float side, float from, float to) {
        const LineWalk walk(city.roads[r].centre);
        auto sample = [&](float d, glm::vec3& p, glm::vec3& dir) { walk.At(d, p, dir); };
        static const uint32_t paints[] = {0x2f6f9e, 0xc23b3b, 0x3f8a4f, 0xe0a030, 0x7a7f86, 0x1f4e79};
        const float back = city.roads[r].width * 0.5f + PavingWidth(District::Harbor);
        const glm::vec3 lift(0.0f, -0.02f + 0.012f, 0.0f);
        constexpr float kBay = 3.6f, kDeep = 14.0f;
        constexpr float kWaterInSight = 30.0f;  ///< m from a bay's far end to the quay's edge within which it keeps low
        for (float at = from + kBay * 0.5f; at + kBay * 0.5f < to; at += kBay) {
            glm::vec3 mid, dir;
            sample(at, mid, dir);
            const glm::vec3 out = Left(dir) * side;
            const glm::vec3 centre = mid + out * (back + 1.5f + kDeep * 0.5f);
            const glm::vec2 c2(centre.x, centre.z);
            const Footprint bay{c2, {dir.x, dir.z}, {kBay * 0.5f, kDeep * 0.5f + 1.5f}};
            if (!NearQuay(c2, kQuayApron) || InWater(plan, c2 + glm::vec2(out.x, out.z) * (kDeep * 0.5f + 2.0f)) ||
                NearLandmark(centre, 24.0f) || OnAPlot(bay) ||
                std::ranges::any_of(stands, [&](const Footprint& s) { return s.Overlaps(bay); }) || StreetUnder(bay, r) ||
                StreetClearance(centre + out * (kDeep * 0.5f)) < 1.0f)
                continue;
            plots.push_back(bay);
            Anchor hold(*this, centre);
            Mesh& paint = Near("Markings");
            const glm::vec3 line = mid + out * (back + 1.2f) + lift, half = dir * (kBay * 0.5f);
            // The walkway's yellow line behind the pavement, and a bollard by it every other bay.
            Quad(paint, line - half, line + half, line + half + out * 0.15f, line - half + out * 0.15f, Rgb(0xd9a92a), {0, 1, 0});
            const glm::vec3 start = mid + out * (back + 2.0f) + lift - half;
            Quad(paint, start, start + dir * 0.12f, start + dir * 0.12f + out * kDeep, start + out * kDeep, Rgb(0xd8d6cf), {0, 1, 0});
            const int k = static_cast<int>(std::lround(at / kBay));
            if (k % 2 == 0) {
                const glm::vec3 post = mid + out * (back + 0.6f) + glm::vec3(0.0f, -0.02f, 0.0f);
                Block(Near("Metal"), post, dir, {0.22f, 0.9f, 0.22f}, Rgb(0xd9a92a));
                Block(Near("Metal"), post + glm::vec3(0.0f, 0.9f, 0.0f), dir, {0.24f, 0.08f, 0.24f}, Rgb(0x2a2d31));
            }
            // A trailer in one bay in three: a dark chassis on its wheels and a container on it, nose to the street;
            // not where the water lies just past the bay, for a row of them would hide the basin from the street.
            const glm::vec3 bayEnd = centre + out * (kDeep * 0.5f);
            if (!NearQuay({bayEnd.x, bayEnd.z}, kWaterInSight) && Hash01(static_cast<int>(r) * 131 + k, side > 0.0f ? 7 : 3) < 0.34f) {
                const glm::vec3 foot = mid + out * (back + 2.6f + 6.5f) + glm::vec3(0.0f, -0.02f, 0.0f);
                Block(Near("Metal"), foot + glm::vec3(0.0f, 0.75f, 0.0f), out, {12.0f, 0.35f, 2.3f}, Rgb(0x2b2e33));
                for (float s : {-4.6f, -3.4f})
                    for (float w : {-1.0f, 1.0f})
                        Block(Near("Metal"), foot + out * s + Left(out) * w, out, {0.9f, 0.9f, 0.3f}, Rgb(0x1c1e21));
                Block(Near("Metal"), foot + out * 4.8f, out, {0.2f, 0.75f, 1.8f}, Rgb(0x3a3d42));  // the landing legs
                const glm::vec4 colour = Rgb(paints[static_cast<size_t>(Hash01(k, static_cast<int>(r)) * 5.999f)]);
                Container(foot + out * 2.9f + glm::vec3(0.0f, 1.1f, 0.0f), out, colour, true);
                Container(foot - out * 3.2f + glm::vec3(0.0f, 1.1f, 0.0f), out, colour * 0.95f, true);
                Block(solids, foot, out, {12.0f, 3.7f, 2.4f}, glm::vec4(1.0f), true);
            } else if (Hash01(static_cast<int>(r) * 131 + k, side > 0.0f ? 9 : 5) < 0.3f) {
                // A dock worker's car or a van at the street end of an empty bay, backed in.
                const glm::vec3 car = mid + out * (back + 2.6f + 3.0f) + glm::vec3(0.0f, -0.02f, 0.0f);
                ParkCar(car, -out, 5.4f, 24);
            } else {
                // Or what a lorry has left there to be shipped, or the boats have landed: crates, pallets, drums, fish
                // boxes by a heap of nets, low in the bay's middle, so that the street looks over them at the water.
                const float pick = Hash01(static_cast<int>(r) * 131 + k, side > 0.0f ? 13 : 11);
                const glm::vec3 goods = mid + out * (back + 2.6f + 5.5f) + glm::vec3(0.0f, -0.02f, 0.0f);
                const int seed = static_cast<int>(r) * 59 + k;
                if (pick < 0.25f) {
                    CrateStack(goods, out, seed);
                } else if (pick < 0.45f) {
                    Pallets(goods, out, seed);
                    RopeCoil(goods + out * 2.2f + Left(out) * 0.6f);
                } else if (pick < 0.7f) {
                    FishBoxes(goods, out, seed);
                } else {
                    Barrels(goods, out, seed);
                }
            }
        }
    }

    /// Fills the inside of the blocks behind the street fronts: back houses and sheds in the towns, warehouses in
    /// the harbour, trees in the yards; so that a view between two houses ends in more town.
    void Infill(const PlanDistrict& district) {
        District::Kind kind = KindOf(district.name);
        float step = kind == District::Harbor ? 38.0f : 28.0f;
        for (float x = district.min.x + step * 0.5f; x < district.max.x; x += step) {
            for (float z = district.min.y + step * 0.5f; z < district.max.y; z += step) {
                Reseed(3, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
                glm::vec2 at(x + Uniform(-3.0f, 3.0f), z + Uniform(-3.0f, 3.0f));
                // Face the nearest street.
                float best = 1e9f;
                glm::vec3 dir(1.0f, 0.0f, 0.0f);
                for (const auto& road : city.roads)
                    for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                        float d = glm::length(glm::vec2(road.centre[i].x, road.centre[i].z) - at);
                        if (d < best) {
                            best = d;
                            dir = glm::normalize(road.centre[i + 1] - road.centre[i]);
                        }
                    }
                if (best > 75.0f)
                    continue;
                // The harbour's sheds are broad, and Northgate's back offices broader than a house, for the few
                // storeys they have (see `Building`): on a house's plot they would stand up as pencils of towers.
                float width = kind == District::Harbor      ? Uniform(18.0f, 28.0f)
                              : kind == District::Northgate ? Uniform(12.0f, 16.0f)
                                                            : Uniform(8.0f, 13.0f);
                float depth = kind == District::Harbor      ? Uniform(14.0f, 22.0f)
                              : kind == District::Northgate ? Uniform(10.0f, 13.0f)
                                                            : Uniform(8.0f, 11.0f);
                Footprint plot{at, {dir.x, dir.z}, {width * 0.5f, depth * 0.5f}};
                if (!Free(plot, city.roads.size())) {
                    if (kind == District::Meadowside || kind == District::Linden || kind == District::OldTown)
                        PocketGreen(at, dir);
                    continue;
                }
                if (kind == District::Park)
                    continue;  // lawns and groves instead of houses (`Parkland`)
                plots.push_back(plot);
                glm::vec3 out = Left(dir);
                glm::vec3 front = glm::vec3(at.x, 0.0f, at.y) - out * (depth * 0.5f);
                Building(kind, front, dir, out, width, depth, false);
                if (kind != District::Harbor && Chance(0.6f))
                    Tree(glm::vec3(at.x, 0.0f, at.y) + dir * (width * 0.5f + 3.0f), Uniform(0.8f, 1.2f));  // in the yard
            }
        }
    }

    /// Whether the ground `half` m round `p` is open grass that a shrub, a bench or a tree may take: off the streets
    /// and their pavements, the water and what is built, and a little way from the landmarks. Unlike `Free` it
    /// lets a corner's lawn come up to the back of the pavement round a junction.
    [[nodiscard]] bool OpenGround(glm::vec2 p, glm::vec2 along, float half) const {
        const Footprint room{p, along, {half, half}};
        return OnBuildingLand(room, 12.0f) && Unbuilt(room, std::span<const size_t>()) && !StreetUnder(room, city.roads.size()) &&
               !ShoreWithin(p, 4.0f) && std::ranges::none_of(vistas, [&](const Footprint& view) { return view.Overlaps(room); });
    }

    /// The lawns in the corners of a junction, where no row of houses closes it: low shrubs along the back of the
    /// pavement round the corner, in twos and ones, so that the corner reads as a kept verge rather than bare grass.
    /// Laid last, round what stands already. No tree: one in each corner cost too many of the drive's triangles
    /// where the streets meet.
    void CornerGreens(size_t j) {
        const glm::vec3 centre(plan.junctions[j].at.x, 0.0f, plan.junctions[j].at.y);
        const District::Kind kind = KindAt(centre);
        if (kind != District::Meadowside && kind != District::Linden && kind != District::OldTown)
            return;
        const std::vector<JunctionEnd> ends = EndsAt(j);
        for (size_t i = 0; ends.size() >= 2 && i < ends.size(); ++i) {
            const JunctionEnd& e = ends[i];
            const JunctionEnd& n = ends[(i + 1) % ends.size()];
            const float sector = CornerSector(e, n);
            if (sector < kSharpCorner || sector > kWideCorner)
                continue;
            Reseed(10, NameKey(plan.junctions[j].id) + static_cast<uint32_t>(i));
            const std::vector<glm::vec3> line = CornerFrontLine(e, n, centre);
            if (line.size() < 3)
                continue;
            // Off the line at the back of the pavement, `in` m further from the junction's middle.
            auto behind = [&](size_t k, float in) {
                const glm::vec3 p = line[k], away = glm::normalize(glm::vec3(p.x - centre.x, 0.0f, p.z - centre.z));
                return glm::vec2(p.x + away.x * in, p.z + away.z * in);
            };
            const size_t middle = line.size() / 2;
            const glm::vec3 out = glm::normalize(line[middle] - centre), across = Left(out);
            const glm::vec2 way(across.x, across.z);
            const int seed = static_cast<int>(j) * 131 + static_cast<int>(i) * 17;
            // Shrubs in ones and twos along the pavement's back, a larger one behind a smaller.
            for (size_t k = 2; k + 2 < line.size(); k += 4) {
                for (int bush = 0; bush < (Chance(0.4f) ? 2 : 1); ++bush) {
                    const float size = bush == 0 ? Uniform(0.7f, 1.1f) : Uniform(1.1f, 1.5f);
                    const glm::vec2 p = behind(k, 0.4f + size * 0.5f + static_cast<float>(bush) * 1.1f) + way * Uniform(-0.6f, 0.6f);
                    const glm::vec3 foot(p.x, GroundHeight(p.x, p.y), p.y);
                    if (OpenGround(p, way, size * 0.5f) && Clear(foot, {size * 0.5f, 0.0f}))
                        PlantShrub(p, size, seed + static_cast<int>(k) * 3 + bush, true);
                }
            }
        }
    }

    /// The grass where no house has room, between a junction's corner and the next houses or by a landmark, dressed
    /// as a kept corner of the town rather than left bare: low shrubs. Each keeps off the streets and what is built,
    /// and what stands already. No tree: where no house had room, a tree's trunk stood in a street's way.
    void PocketGreen(glm::vec2 at, glm::vec3 along) {
        const glm::vec2 a(along.x, along.z), out(-along.z, along.x);
        auto open = [&](glm::vec2 p, float half) { return OpenGround(p, a, half); };
        const int seed = static_cast<int>(std::lround(at.x)) * 977 + static_cast<int>(std::lround(at.y));
        for (int k = 0; k < 4; ++k) {
            const float turn = glm::two_pi<float>() * (static_cast<float>(k) + Uniform(0.0f, 0.6f)) / 4.0f;
            const glm::vec2 p = at + (a * std::cos(turn) + out * std::sin(turn)) * Uniform(4.0f, 6.5f);
            if (open(p, 1.2f))
                Shrub(p, Uniform(0.9f, 1.5f), seed + k);
        }
    }

    /// How thickly the park's trees stand at `p`, from 0 on an open lawn to 1 in a wood: broad groves and glades a
    /// few hundred metres across, with smaller clearings and copses in them, laid out from the plan's seed.
    [[nodiscard]] float ParkStand(glm::vec2 p) const {
        const float s = static_cast<float>(plan.seed % 997);
        const float broad = std::sin(p.x * 0.027f + s) * std::cos(p.y * 0.023f - s * 0.7f);
        const float small = std::sin((p.x + p.y) * 0.047f + s * 1.3f) * std::sin((p.x - p.y) * 0.041f + s * 0.4f);
        return std::clamp(0.5f + 0.4f * broad + 0.3f * small, 0.0f, 1.0f);
    }

    /// Which kind of tree a grove at `p` is mostly of: stands of birch and of fir among the broad-leaved trees, and
    /// poplars in rows here and there.
    [[nodiscard]] TreeKind ParkKind(glm::vec2 p) const {
        const float s = static_cast<float>(plan.seed % 991);
        const float v = std::sin(p.x * 0.027f - s * 0.3f + 1.7f) * std::sin(p.y * 0.031f + s * 0.9f);
        return v > 0.55f ? TreeKind::Conifer : v < -0.6f ? TreeKind::Birch : v < -0.45f ? TreeKind::Poplar : TreeKind::Broadleaf;
    }

    /// The park: lawns of different greens, gravel paths round the water with benches on them, and trees in
    /// irregular groves of mostly one kind, big and old in the middle and younger at the edges, with open lawns and
    /// a lone broad tree here and there between them. Its own seeded choices follow from where each thing stands.
    void Parkland(const PlanDistrict& district) {
        ParkPaths(district);
        ParkLawns(district);
        for (const PendingGroup& g : lawnGroups)
            if (DistrictAt(plan, {g.mid.x, g.mid.z}) >= 0 &&
                &plan.districts[static_cast<size_t>(DistrictAt(plan, {g.mid.x, g.mid.z}))] == &district)
                LawnGroup(g.mid, g.along, g.out, g.front);
        ParkBeds(district);
        ParkTrees(district);
        ParkCopses(district);
    }

    /// m over the ground of the park's lawns and its paths: far enough apart that the depth buffer, a few hundred
    /// metres off, keeps them from flickering into each other and into the ground.
    static constexpr float kLawnLift = 0.04f, kPathLift = 0.1f;

    /// A gravel path round each water in the park, wandering 5 to 15 m off its shore, broken where a street crosses
    /// it, with benches on the water's side looking over it; from it a few winding paths out to the nearest streets,
    /// and one down to the pond's jetty.
    void ParkPaths(const PlanDistrict& district) {
        const glm::vec4 gravel = Rgb(0xb9a888), edge = Rgb(0x9c8e72);
        for (const auto& body : plan.water) {
            const glm::vec2 middle = Middle(body);
            if (body.outline.size() < 3 || middle.x < district.min.x || middle.x > district.max.x || middle.y < district.min.y ||
                middle.y > district.max.y)
                continue;
            // The shore rounded by corner cutting, then pushed out from the water.
            std::vector<glm::vec2> ring = body.outline;
            for (int round = 0; round < 3; ++round) {
                std::vector<glm::vec2> cut;
                for (size_t i = 0; i < ring.size(); ++i) {
                    const glm::vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
                    cut.push_back(glm::mix(a, b, 0.25f));
                    cut.push_back(glm::mix(a, b, 0.75f));
                }
                ring = std::move(cut);
            }
            // It wanders nearer the water and away from it again as it goes round, as a walk laid out for the
            // views does, from 5 to 15 m off the shore.
            const float phase = Hash01(PlaceKey({middle.x, 0.0f, middle.y}), 35) * 6.28f;
            std::vector<glm::vec2> path;
            float walked = 0.0f;
            for (size_t i = 0; i < ring.size(); ++i) {
                const glm::vec2 d = glm::normalize(ring[(i + 1) % ring.size()] - ring[(i + ring.size() - 1) % ring.size()]);
                glm::vec2 away(-d.y, d.x);
                if (InWater(plan, ring[i] + away * 3.0f))
                    away = -away;
                if (i > 0)
                    walked += glm::distance(ring[i], ring[i - 1]);
                const float off = 10.0f + 3.5f * std::sin(walked * 0.045f + phase) + 1.5f * std::sin(walked * 0.11f + phase * 2.1f);
                path.push_back(ring[i] + away * off);
            }
            // Pieces of about 4 m, so that a street crossing it breaks it at the pavement.
            std::vector<glm::vec2> fine;
            for (size_t i = 0; i < path.size(); ++i) {
                const glm::vec2 a = path[i], b = path[(i + 1) % path.size()];
                const int steps = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / 4.0f)));
                for (int k = 0; k < steps; ++k)
                    fine.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(steps)));
            }
            Reseed(5, static_cast<uint32_t>(std::lround(middle.x)) * 4096u + static_cast<uint32_t>(std::lround(middle.y)));
            PathRibbon(fine, true, 1.3f, gravel, edge, true);
            // Down from it to the jetty, which the trees keep off too.
            if (const auto jetty = PondJetty(body)) {
                const glm::vec2 from = *std::ranges::min_element(fine, {}, [&](glm::vec2 p) { return glm::distance(p, jetty->root); });
                std::vector<glm::vec2> link;
                const float apart = glm::distance(from, jetty->root);
                for (float t = 0.0f; t < apart; t += 3.0f)
                    link.push_back(glm::mix(from, jetty->root - jetty->out * 0.6f, t / apart));
                link.push_back(jetty->root - jetty->out * 0.6f);
                if (link.size() >= 2)
                    PathRibbon(link, false, 1.0f, gravel, edge, false);
                parkPaths.push_back({jetty->root + jetty->out * (jetty->length * 0.5f), jetty->out, {jetty->length * 0.5f + 1.0f, 1.2f}});
                // From the street the lawn lies open down to it, so that the water and the jetty are seen from the road.
                const glm::vec2 look = jetty->root - jetty->street;
                if (glm::length(look) > 1.0f)
                    vistas.push_back({(jetty->root + jetty->street) * 0.5f, glm::normalize(look), {glm::length(look) * 0.5f, 14.0f}});
                if (jetty->boathouse) {
                    const glm::vec2 side(-jetty->out.y, jetty->out.x);
                    parkPaths.push_back({jetty->root + side * 3.6f + jetty->out * 1.5f, jetty->out, {3.5f, 2.6f}});
                }
            }
            // Out to the streets from three points of the ring.
            for (size_t k = 0; k < 3; ++k) {
                const glm::vec2 from = fine[(fine.size() * k) / 3 + fine.size() / 7];
                glm::vec2 away = glm::normalize(from - middle);
                std::vector<glm::vec2> spur{from};
                for (int step = 1; step < 40; ++step) {
                    // Bending a little as it goes, as a path worn across a lawn does.
                    const float bend = std::sin(static_cast<float>(step) * 0.3f + static_cast<float>(k) * 2.1f) * 0.16f +
                                       std::sin(static_cast<float>(step) * 0.11f + static_cast<float>(k)) * 0.1f;
                    away = glm::normalize(away + glm::vec2(-away.y, away.x) * bend);
                    const glm::vec2 next = spur.back() + away * 4.0f;
                    if (StreetUnder(Footprint{next, away, {1.5f, 1.5f}}, city.roads.size()) || InWater(plan, next))
                        break;
                    spur.push_back(next);
                }
                if (spur.size() >= 3)
                    PathRibbon(spur, false, 1.1f, gravel, edge, true);
            }
        }
    }

    /// Whether `p` lies within `margin` m of what the water's edges lay on the land: a quay's paving, 6 m deep, or a
    /// bank's sand or shingle, 12 or 5 m deep and run on 4 m past each edge's ends. Each lies over a park's path. A
    /// park's pond lays only its narrow bank, which its paths keep off anyway.
    [[nodiscard]] bool OnAShore(glm::vec2 p, float margin) const {
        for (const auto& body : plan.water)
            for (size_t i = 0; i < body.outline.size() && !Pond(body); ++i) {
                const PlanShore shore = i < body.shores.size() ? body.shores[i] : PlanShore::Quay;
                const float inland = shore == PlanShore::Quay ? 6.0f : shore == PlanShore::Beach ? 12.0f : 5.0f;
                const float runOn = shore == PlanShore::Quay ? 0.0f : 4.0f;
                const glm::vec2 a = body.outline[i], ab = body.outline[(i + 1) % body.outline.size()] - a;
                const float t = glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), run = runOn / std::max(glm::length(ab), 1e-3f);
                if (glm::distance(p, a + ab * std::clamp(t, -run, 1.0f + run)) < inland + margin)
                    return true;
            }
        return false;
    }

    /// A gravel path along `line` (closed into a ring when `closed`), `half` m either side, with a darker edge; its
    /// pieces that would reach onto a street or into the water are left out. With `benches`, benches now and then, at
    /// 15 to 50 m apart (see `BenchesBy`). Every piece keeps trees off the path.
    void PathRibbon(const std::vector<glm::vec2>& line, bool closed, float half, const glm::vec4& gravel, const glm::vec4& edge,
                    bool benches) {
        const size_t count = closed ? line.size() : line.size() - 1;
        auto sideAt = [&](size_t i) {
            const glm::vec2 before = line[closed ? (i + line.size() - 1) % line.size() : (i == 0 ? 0 : i - 1)];
            const glm::vec2 after = line[closed ? (i + 1) % line.size() : std::min(i + 1, line.size() - 1)];
            const glm::vec2 d = glm::normalize(after - before + glm::vec2(1e-6f, 0.0f));
            return glm::vec2(-d.y, d.x);
        };
        // The benches stand where the view is, in ones and twos, at no fixed step: m to walk before the next.
        float untilBench = Uniform(6.0f, 30.0f);
        std::vector<Footprint> drawn;  // the pieces laid so far, which a bench's feet stand on
        for (size_t i = 0; i < count; ++i) {
            const glm::vec2 a = line[i], b = line[(i + 1) % line.size()];
            const glm::vec2 along = glm::normalize(b - a + glm::vec2(1e-6f, 0.0f));
            const Footprint piece{(a + b) * 0.5f, along, {glm::distance(a, b) * 0.5f + 0.1f, half}};
            if (StreetUnder(piece, city.roads.size()) || InWater(plan, a) || InWater(plan, b) || OnAPlot(piece))
                continue;
            parkPaths.push_back(piece);
            drawn.push_back(piece);
            const glm::vec2 sa = sideAt(i), sb = sideAt((i + 1) % line.size());
            auto at = [&](glm::vec2 p, glm::vec2 side, float off, float lift) {
                const glm::vec2 q = p + side * off;
                return glm::vec3(q.x, GroundHeight(q.x, q.y) + lift, q.y);
            };
            Quad(Near("Stone"), at(a, sa, -half, kPathLift), at(b, sb, -half, kPathLift), at(b, sb, half, kPathLift),
                 at(a, sa, half, kPathLift), gravel, {0, 1, 0});
            for (float s : {-1.0f, 1.0f})
                Quad(Near("Stone"), at(a, sa, s * half, kPathLift - 0.01f), at(b, sb, s * half, kPathLift - 0.01f),
                     at(b, sb, s * (half + 0.25f), kPathLift - 0.01f), at(a, sa, s * (half + 0.25f), kPathLift - 0.01f), edge, {0, 1, 0});
            untilBench -= glm::distance(a, b);
            if (!benches || untilBench > 0.0f)
                continue;
            if (BenchesBy(a, b, sa, half, closed, drawn))
                untilBench = Uniform(15.0f, 50.0f);
        }
    }

    /// One bench, or now and then two side by side, at the edge of the path's piece from `a` to `b` (`side` square
    /// to it), looking out at what is to be seen: on a walk round the water, over the water, turned a little towards
    /// its middle; on a path across the lawn, out over the more open side. False where there is no room.
    bool BenchesBy(glm::vec2 a, glm::vec2 b, glm::vec2 side, float half, bool round, std::span<const Footprint> drawn) {
        const glm::vec2 along = glm::normalize(b - a + glm::vec2(1e-6f, 0.0f)), middle = (a + b) * 0.5f;
        glm::vec2 view(-along.y, along.x);
        if (round) {
            // The water's side: whichever reaches the water first, as the walk wanders off the shore and back.
            float towards = 0.0f;
            for (float reach = 6.0f; reach < 30.0f && towards == 0.0f; reach += 4.0f)
                towards = InWater(plan, middle + side * reach) ? 1.0f : InWater(plan, middle - side * reach) ? -1.0f : 0.0f;
            if (towards == 0.0f)
                return false;
            if (glm::dot(view, side * towards) < 0.0f)
                view = -view;
        } else if (ParkStand(middle + view * 15.0f) > ParkStand(middle - view * 15.0f)) {
            view = -view;
        }
        const glm::vec2 seat = middle + view * (half - 0.4f);
        // Turned towards the water's middle, or off square to the path a little, as benches are set by hand.
        glm::vec2 facing = view;
        if (round) {
            glm::vec2 nearest = seat;
            float best = 1e9f;
            for (const auto& body : plan.water)
                if (InOutline(body.outline, seat + view * 20.0f) || InOutline(body.outline, seat + view * 40.0f))
                    if (const float d = glm::distance(seat, Middle(body)); d < best)
                        best = d, nearest = Middle(body);
            if (best < 1e8f)
                facing = glm::normalize(view * 2.0f + glm::normalize(nearest - seat));
        } else {
            facing = glm::normalize(view + along * Uniform(-0.15f, 0.15f));
        }
        // A second bench stands beside the first back along the path, on the gravel already laid, and the bin,
        // where there is one, beyond the last.
        const int count = Chance(0.3f) ? 2 : 1;
        glm::vec2 across(facing.y, -facing.x);
        if (glm::dot(across, along) > 0.0f)
            across = -across;
        auto onGravel = [&](glm::vec2 p) {
            return std::ranges::any_of(drawn, [&](const Footprint& piece) { return piece.Overlaps(Footprint{p, along, {0.01f, 0.01f}}); });
        };
        for (int k = 0; k < count; ++k) {
            const glm::vec2 at = seat - along * (static_cast<float>(k) * 2.6f);
            const Footprint spot{at, along, {1.2f, 0.6f}};
            // Nor where the water, the shore's paving or sand, a street or a plot come up to it, nor off the gravel.
            bool stands = !InWater(plan, at + view * 3.0f) && !OnAShore(at, 1.0f) && !StreetUnder(spot, city.roads.size()) &&
                          !OnAPlot(spot) && !(round && ShoreWithin(at, 3.0f));
            for (float u : {-0.8f, 0.8f})
                for (float v : {-0.2f, 0.2f})
                    stands = stands && onGravel(at + across * u + facing * v);
            if (!stands)
                return k > 0;
            const bool bin = k == count - 1 && onGravel(at + across * 1.3f) && Chance(0.6f);
            if (!Bench(glm::vec3(at.x, 0.0f, at.y), glm::vec3(across.x, 0.0f, across.y), glm::vec3(facing.x, 0.0f, facing.y), bin))
                return k > 0;
            parkPaths.push_back(spot);
        }
        return true;
    }

    /// Whether `piece` reaches onto a plot that something is built on, a landmark's among them.
    [[nodiscard]] bool OnAPlot(const Footprint& piece) const {
        return std::ranges::any_of(plots, [&](const Footprint& plot) { return plot.Overlaps(piece); });
    }

    /// Lawns of their own over the park's ground, each an irregular round clear of the streets, the water, what is
    /// built and the other lawns, whose edge fades into the ground's own green: long meadow grass in a straw green,
    /// broad and mottled, out on the open ground away from the streets; darker, shadier grass in and by the groves;
    /// and between them mown lawns of a fresher green, a little lighter or darker each.
    void ParkLawns(const PlanDistrict& district) {
        const glm::vec4 mown[] = {Rgb(0x7fab52), Rgb(0x628c42), Rgb(0x86b05a)};
        const glm::vec4 meadow[] = {Rgb(0xa6a25a), Rgb(0x97a150), Rgb(0xb0a262)};
        const glm::vec4 shady = Rgb(0x4e7238);
        const glm::vec4 ground(district.ground, 1.0f);
        constexpr float kStep = 30.0f, kFade = 1.4f;  // the fading edge reaches this far out of the lawn's own round
        std::vector<std::pair<glm::vec2, float>> lawns;
        for (float x = district.min.x + kStep * 0.5f; x < district.max.x; x += kStep)
            for (float z = district.min.y + kStep * 0.5f; z < district.max.y; z += kStep) {
                Reseed(6, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
                const glm::vec2 at(x + Uniform(-8.0f, 8.0f), z + Uniform(-8.0f, 8.0f));
                const float stand = ParkStand(at);
                const bool wild = stand < 0.45f && !StreetWithin(at, 26.0f);
                const int pick = std::uniform_int_distribution<int>(0, 2)(random);
                const glm::vec4 green = stand > 0.5f ? shady * Uniform(0.94f, 1.06f) : wild ? meadow[pick] : mown[pick];
                const float mottle = wild ? 0.16f : 0.06f;
                for (float radius : {wild ? Uniform(17.0f, 24.0f) : Uniform(13.0f, 18.0f), Uniform(8.0f, 11.0f)}) {
                    const float reach = radius * kFade;
                    const Footprint room{at, {1.0f, 0.0f}, {reach, reach}}, heart{at, {1.0f, 0.0f}, {radius * 0.4f, radius * 0.4f}};
                    // Clear of the junctions too: a roomy one reaches out beyond the ends of its streets. Where a
                    // street or a junction comes near, the lawn draws its edge back from it, so that the lawns come
                    // up to the pavements as well; and from the water, to the pond's bank.
                    const bool nearStreet = StreetUnder(room, city.roads.size()).has_value();
                    bool clear = !StreetUnder(heart, city.roads.size()) && !OnAPlot(room) &&
                                 std::ranges::none_of(lawns, [&](const auto& l) { return glm::distance(l.first, at) < l.second + reach; });
                    for (size_t j = 0; j < rims.size() && clear; ++j)
                        clear = rims[j].empty() || !NearJunction(j, at, radius * 0.4f);
                    const bool nearWater = ShoreWithin(at, reach + 4.0f);
                    auto open = [&](glm::vec2 p) {
                        if (nearWater && (InWater(plan, p) || ShoreWithin(p, 4.0f)))
                            return false;
                        if (!nearStreet)
                            return true;
                        if (StreetUnder(Footprint{p, {1.0f, 0.0f}, {0.5f, 0.5f}}, city.roads.size()))
                            return false;
                        for (size_t j = 0; j < rims.size(); ++j)
                            if (!rims[j].empty() && NearJunction(j, p, 1.0f))
                                return false;
                        return true;
                    };
                    clear = clear && !InWater(plan, at) && !ShoreWithin(at, radius * 0.5f);
                    if (!clear)
                        continue;
                    lawns.emplace_back(at, reach);
                    Anchor hold(*this, glm::vec3(at.x, 0.0f, at.y));
                    constexpr int kCorners = 8;  // its edge fades: more corners would not show
                    const float turn = Uniform(0.0f, 6.28f);
                    auto lift = [&](glm::vec2 p) { return glm::vec3(p.x, GroundHeight(p.x, p.y) + kLawnLift, p.y); };
                    std::vector<glm::vec3> rim, edge;
                    std::vector<glm::vec4> shade;
                    for (int k = 0; k < kCorners; ++k) {
                        const float a = turn + glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(kCorners);
                        const glm::vec2 way(std::cos(a), std::sin(a));
                        float r = radius * Uniform(0.72f, 1.0f);
                        while (r > radius * 0.3f && !open(at + way * (r * kFade)))
                            r -= radius * 0.1f;
                        rim.push_back(lift(at + way * r));
                        edge.push_back(lift(at + way * (r * kFade)));
                        shade.push_back(green * Uniform(1.0f - mottle, 1.0f + mottle * 0.6f));
                    }
                    const glm::vec3 centre = lift(at);
                    for (size_t k = 0; k < kCorners; ++k) {
                        const size_t next = (k + 1) % kCorners;
                        Triangle(Near("Lawn"), centre, rim[k], rim[next], green, shade[k], shade[next], {0, 1, 0});
                        Triangle(Near("Lawn"), rim[k], edge[k], edge[next], shade[k], ground, ground, {0, 1, 0});
                        Triangle(Near("Lawn"), rim[k], edge[next], rim[next], shade[k], ground, shade[next], {0, 1, 0});
                    }
                    break;
                }
            }
    }

    /// The park's trees, on a jittered grid thinned by `ParkStand`: groves of mostly one kind, thicker and bigger
    /// towards their middles, where a tree often has a younger one at its side; a lone broad tree now and then out on
    /// the open lawn; none on a path.
    void ParkTrees(const PlanDistrict& district) {
        constexpr float kStep = 8.0f;
        for (float x = district.min.x + kStep * 0.5f; x < district.max.x; x += kStep)
            for (float z = district.min.y + kStep * 0.5f; z < district.max.y; z += kStep) {
                Reseed(7, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
                const glm::vec2 at(x + Uniform(-2.5f, 2.5f), z + Uniform(-2.5f, 2.5f));
                const float stand = ParkStand(at);
                const float grove = std::clamp((stand - 0.45f) / 0.3f, 0.0f, 1.0f);
                const bool lone = stand < 0.35f && Chance(0.03f);
                if (!lone && (grove <= 0.0f || !Chance(0.25f + 0.7f * grove)))
                    continue;
                // The lawns run down to the water open, so that the lake is seen from the streets and the paths.
                if (!lone && ShoreWithin(at, kOpenShore))
                    continue;
                const TreeKind own = lone ? TreeKind::Broadleaf : ParkKind(at);
                const float scale = lone ? Uniform(1.5f, 1.8f) : 0.7f + 0.8f * grove * Uniform(0.6f, 1.0f);
                ParkTree(at, scale, own, !lone && Chance(0.25f));
                if (!lone && Chance(0.45f * grove)) {
                    const float a = Uniform(0.0f, 6.28f);
                    ParkTree(at + glm::vec2(std::cos(a), std::sin(a)) * Uniform(2.8f, 3.6f), scale * Uniform(0.55f, 0.8f), own, false);
                }
            }
    }

    /// m from the water's edge within which the park's groves and copses leave the lawn open.
    static constexpr float kOpenShore = 24.0f;

    /// Whether the edge of any water runs within `reach` m of `p`.
    [[nodiscard]] bool ShoreWithin(glm::vec2 p, float reach) const {
        for (const auto& body : plan.water)
            for (size_t i = 0; i < body.outline.size(); ++i) {
                const glm::vec2 a = body.outline[i], ab = body.outline[(i + 1) % body.outline.size()] - a;
                const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                if (glm::distance(p, a + ab * t) < reach)
                    return true;
            }
        return false;
    }

    /// Copses on the park's open lawns within sight of its streets, so that no lawn lies flat and bare across a
    /// view: a few trees of one kind close together, the biggest in the middle, on a jittered grid where the
    /// groves leave the lawn open.
    void ParkCopses(const PlanDistrict& district) {
        constexpr float kStep = 24.0f;
        for (float x = district.min.x + kStep * 0.5f; x < district.max.x; x += kStep)
            for (float z = district.min.y + kStep * 0.5f; z < district.max.y; z += kStep) {
                Reseed(9, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
                const glm::vec2 at(x + Uniform(-7.0f, 7.0f), z + Uniform(-7.0f, 7.0f));
                if (ParkStand(at) > 0.45f || !StreetWithin(at, 60.0f) || StreetWithin(at, 11.0f) || !Chance(0.85f) ||
                    ShoreWithin(at, kOpenShore))
                    continue;
                const TreeKind kind = ParkKind(at + glm::vec2(40.0f, 17.0f));
                const int trees = 4 + static_cast<int>(Uniform(0.0f, 4.99f));
                for (int k = 0; k < trees; ++k) {
                    const float a = Uniform(0.0f, 6.28f), r = k == 0 ? 0.0f : Uniform(2.8f, 6.0f);
                    ParkTree(at + glm::vec2(std::cos(a), std::sin(a)) * r, k == 0 ? Uniform(1.2f, 1.5f) : Uniform(0.7f, 1.1f), kind,
                             Chance(0.2f));
                }
                // Shrubs round its foot, on the side that they happen to grow.
                const float side = Uniform(0.0f, 6.28f);
                for (int k = 0; k < 1 + static_cast<int>(Uniform(0.0f, 2.99f)); ++k) {
                    const float a = side + Uniform(-1.1f, 1.1f);
                    Shrub(at + glm::vec2(std::cos(a), std::sin(a)) * Uniform(5.5f, 8.5f), Uniform(1.4f, 2.6f),
                          static_cast<int>(x * 3.0f + z) * 7 + k);
                }
            }
    }

    /// A loose shrub on the park's lawn at `at`, `size` m across: a mound of leaves of five sides, of a green
    /// and a stretch chosen by the place; where it has room.
    void Shrub(glm::vec2 at, float size, int seed) {
        const Footprint room{at, {1.0f, 0.0f}, {size * 0.5f, size * 0.5f}};
        const glm::vec3 foot(at.x, GroundHeight(at.x, at.y), at.y);
        if (!Free(room, city.roads.size()) || InWater(plan, at) || ShoreWithin(at, 4.0f) || !Clear(foot, {size * 0.5f, 0.0f}) ||
            std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(room); }) ||
            std::ranges::any_of(vistas, [&](const Footprint& view) { return view.Overlaps(room); }))
            return;
        PlantShrub(at, size, seed);
    }

    /// A low shrub `size` m across at `at`, on the ground, wherever it is put: a plain mound, or a `rounded` bush
    /// with a domed top, as a kept verge's are, for where the street's camera passes close; its foot is open, as
    /// nobody sees under a shrub.
    void PlantShrub(glm::vec2 at, float size, int seed, bool rounded = false) {
        const glm::vec3 foot(at.x, GroundAt(at), at.y);
        static const uint32_t greens[] = {0x4d7436, 0x5a7f3a, 0x466b33, 0x687d3b};
        const std::vector<glm::vec2> profile = rounded
                                                   ? std::vector<glm::vec2>{{size * 0.44f, 0.0f},
                                                                            {size * 0.5f, size * 0.32f},
                                                                            {size * 0.34f, size * 0.6f},
                                                                            {0.0f, size * 0.7f}}
                                                   : std::vector<glm::vec2>{{0.0f, 0.0f}, {size * 0.5f, size * 0.3f}, {0.0f, size * 0.66f}};
        Mesh bush = Revolve(profile, 5);
        bush.Colour(Rgb(greens[static_cast<size_t>(Hash01(seed, 1) * 3.999f)]));
        Anchor hold(*this, foot);
        glm::mat4 m = glm::translate(glm::mat4(1.0f), foot - glm::vec3(0.0f, 0.05f, 0.0f));
        m = glm::rotate(m, Hash01(seed, 2) * 6.28f, glm::vec3(0.0f, 1.0f, 0.0f));
        m = glm::scale(m, glm::vec3(1.0f + 0.5f * Hash01(seed, 3), 1.0f, 0.85f));
        Near("Foliage").Append(bush, m);
        Occupy(foot, {size * 0.5f, 0.0f});
    }

    /// Flower beds on the park's open lawns by its streets, each with a gravel path out to the nearest pavement and
    /// a bench beside it looking at it; laid before the trees, which keep off them.
    void ParkBeds(const PlanDistrict& district) {
        constexpr float kStep = 40.0f;
        const glm::vec4 gravel = Rgb(0xb9a888), edge = Rgb(0x9c8e72);
        for (float x = district.min.x + kStep * 0.5f; x < district.max.x; x += kStep)
            for (float z = district.min.y + kStep * 0.5f; z < district.max.y; z += kStep) {
                Reseed(10, static_cast<uint32_t>(std::lround(x)) * 4096u + static_cast<uint32_t>(std::lround(z)));
                const glm::vec2 at(x + Uniform(-10.0f, 10.0f), z + Uniform(-10.0f, 10.0f));
                if (ParkStand(at) > 0.5f || !StreetWithin(at, 32.0f) || StreetWithin(at, 12.0f) || !Chance(0.8f))
                    continue;
                // The way to the nearest street, square to it.
                glm::vec2 kerb(0.0f);
                float best = 1e9f, half = 0.0f;
                for (const auto& road : city.roads)
                    for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                        const glm::vec2 a(road.centre[i].x, road.centre[i].z),
                            ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
                        const glm::vec2 q = a + ab * std::clamp(glm::dot(at - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                        if (glm::distance(at, q) < best)
                            best = glm::distance(at, q), kerb = q, half = road.width * 0.5f;
                    }
                const glm::vec2 towards = glm::normalize(kerb - at), across(-towards.y, towards.x);
                const Footprint bed{at, across, {2.6f, 1.6f}};
                if (!Free(bed, city.roads.size()) || std::ranges::any_of(parkPaths, [&](const Footprint& p) { return p.Overlaps(bed); }))
                    continue;
                const glm::vec3 foot(at.x, GroundHeight(at.x, at.y), at.y);
                FlowerBed(foot, {across.x, 0.0f, across.y}, {4.2f, 2.2f}, kLawnLift, static_cast<int>(x * 7.0f + z));
                parkPaths.push_back(bed);
                std::vector<glm::vec2> path;
                for (float s = 2.0f; s < best - half - 1.0f; s += 4.0f)
                    path.push_back(at + towards * s);
                path.push_back(kerb - towards * (half + kSidewalkWidth - 0.3f));
                if (path.size() >= 2)
                    PathRibbon(path, false, 1.0f, gravel, edge, false);
                const glm::vec2 seat = at - towards * 2.6f;
                Bench(glm::vec3(seat.x, 0.0f, seat.y), {across.x, 0.0f, across.y}, {towards.x, 0.0f, towards.y}, Chance(0.5f));
                parkPaths.push_back({seat, across, {1.2f, 0.8f}});
            }
    }

    /// One of the park's trees at `at`, of `kind` or, as a `stranger` among a grove, of any kind; where it has room.
    void ParkTree(glm::vec2 at, float scale, TreeKind kind, bool stranger) {
        const Footprint trunk{at, {1.0f, 0.0f}, {1.2f, 1.2f}};
        if (!Free(trunk, city.roads.size()) ||
            std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(trunk); }) ||
            std::ranges::any_of(vistas, [&](const Footprint& view) { return view.Overlaps(trunk); }))
            return;
        const glm::vec3 foot(at.x, 0.0f, at.y);
        const bool detailed = StreetWithin(at, kParkDetail);
        Tree(foot, scale, stranger ? std::nullopt : std::optional(kind), std::nullopt, detailed, true);
    }

    /// m from a street's middle within which the park's trees are drawn in full close by; the chase camera, which
    /// rides over the street, sees those further off no bigger than a tree of the next cell.
    static constexpr float kParkDetail = 28.0f;

    /// Whether a street's middle runs within `reach` m of `p`.
    [[nodiscard]] bool StreetWithin(glm::vec2 p, float reach) const {
        for (const auto& road : city.roads)
            for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                const glm::vec2 a(road.centre[i].x, road.centre[i].z), b(road.centre[i + 1].x, road.centre[i + 1].z);
                const glm::vec2 d = b - a;
                const float t = std::clamp(glm::dot(p - a, d) / std::max(glm::dot(d, d), 1e-6f), 0.0f, 1.0f);
                if (glm::distance(p, a + d * t) < reach)
                    return true;
            }
        return false;
    }

    /// A stretch of the park's edge along a street: where the lawn lies open to it, now and then a clipped hedge at
    /// the back of the pavement, gapped at its ends.
    void ParkEdge(size_t r, glm::vec3 mid, glm::vec3 along, glm::vec3 out, float front, float width) {
        lawnGroups.push_back({mid, along, out, front});  // stood once the lawns and paths are laid (`Parkland`)
        if (VisitorParking(r, mid, along, out, front, width))
            return;
        const glm::vec3 at = mid + out * (front + 0.7f);
        const OwnDraws own(*this, 21, PlaceDraws(at));
        if (ParkStand({at.x, at.z}) > 0.5f || !Chance(0.45f))
            return;
        const Footprint hedge{{at.x, at.z}, {along.x, along.z}, {width * 0.5f - 0.6f, 0.45f}};
        if (!Free(hedge, r))
            return;
        parkPaths.push_back(hedge);
        Anchor hold(*this, at);
        SolidHedge(glm::vec3(at.x, GroundAt(at), at.z), along, {width - 1.2f, 1.1f, 0.9f}, Rgb(0x3f6a34));
    }

    /// Now and then, where the lawn is open, a small car park for the park's visitors behind the pavement: bays square
    /// to the street between white lines, most of them taken, and a drive across the pavement. The trees keep off it.
    bool VisitorParking(size_t r, glm::vec3 mid, glm::vec3 along, glm::vec3 out, float front, float width) {
        constexpr float kBay = 3.0f, kDepth = 6.0f;
        const int key = PlaceKey(mid);
        const int bays = static_cast<int>((width - 1.0f) / kBay);
        if (bays < 2 || Hash01(key, 86) >= 0.15f || ParkStand({mid.x, mid.z}) > 0.6f)
            return false;
        const glm::vec3 centre = mid + out * (front + 0.4f + kDepth * 0.5f);
        const glm::vec2 c2(centre.x, centre.z);
        const float half = static_cast<float>(bays) * kBay * 0.5f;
        const Footprint lot{c2, {along.x, along.z}, {half, kDepth * 0.5f}};
        if (!Free(lot, r) || std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(lot); }) ||
            !Clear(centre, {half, 0.0f}, true))
            return false;
        plots.push_back(lot);
        parkPaths.push_back(lot);
        Anchor hold(*this, centre);
        // Paved level with the pavement, as the town's yards are, with a kerb round its back.
        const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f), a = along * half, d = out * (kDepth * 0.5f);
        Quad(Near("Stone"), centre - a - d + lift, centre + a - d + lift, centre + a + d + lift, centre - a + d + lift, Rgb(0x5d5a55),
             {0, 1, 0});
        Block(Near("Walls"), centre + d + glm::vec3(0.0f, -0.02f, 0.0f), along, {2.0f * half, kKerbHeight + 0.08f, 0.2f}, Rgb(0xbdb4a2));
        // The drive at one end, over the pavement to the kerb.
        const glm::vec3 end = mid + along * (half - 1.6f);
        const glm::vec3 kerb = end + out * (front - kSidewalkWidth) + glm::vec3(0, kKerbHeight + 0.015f, 0);
        const glm::vec3 gate = end + out * (front + 0.4f) + glm::vec3(0, kKerbHeight + 0.015f, 0);
        Quad(Near("Markings"), kerb - along * 1.5f, kerb + along * 1.5f, gate + along * 1.5f, gate - along * 1.5f, Rgb(0x5d5a55),
             {0, 1, 0});
        for (int b = 0; b <= bays; ++b) {
            const glm::vec3 line = centre + along * (static_cast<float>(b) * kBay - half) - d * 0.6f + lift + glm::vec3(0, 0.01f, 0);
            Quad(Near("Markings"), line, line + along * 0.12f, line + along * 0.12f + out * (kDepth * 0.8f), line + out * (kDepth * 0.8f),
                 Rgb(0xe3e1da), {0, 1, 0});
        }
        for (int b = 0; b < bays; ++b) {
            glm::vec3 bay = centre + along * ((static_cast<float>(b) + 0.5f) * kBay - half) + out * 0.3f;
            bay.y = centre.y + kKerbHeight + 0.02f;
            if (Hash01(PlaceKey(bay), 88) < 0.75f)
                ParkCar(bay, Hash01(PlaceKey(bay), 89) < 0.6f ? out : -out, kDepth - 0.6f, 90);
        }
        return true;
    }

    /// Now and then two or three people who stand talking on an open lawn of the park, in sight of the street; the
    /// trees keep off them.
    void LawnGroup(glm::vec3 mid, glm::vec3 along, glm::vec3 out, float front) {
        const int key = PlaceKey(mid);
        if (Hash01(key, 81) >= 0.14f)
            return;
        const glm::vec3 centre = mid + out * (front + 5.0f + Hash01(key, 82) * 9.0f);
        const glm::vec2 c2(centre.x, centre.z);
        const Footprint ground{c2, {along.x, along.z}, {1.5f, 1.5f}};
        if (ParkStand(c2) > 0.3f || InWater(plan, c2) || NearNaturalShore(c2, 4.0f) || OnAPlot(ground) ||
            StreetUnder(ground, city.roads.size()) ||
            std::ranges::any_of(parkPaths, [&](const Footprint& path) { return path.Overlaps(ground); }))
            return;
        parkPaths.push_back(ground);
        const int people = Hash01(key, 83) < 0.5f ? 2 : 3;
        const float turn = Hash01(key, 84) * glm::two_pi<float>();
        for (int k = 0; k < people; ++k) {
            const float a = turn + glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(people);
            const glm::vec3 offset = (along * std::cos(a) + out * std::sin(a)) * 0.55f;
            glm::vec3 feet = centre + offset;
            Stander(feet, -offset, 85 + k);
        }
    }

    /// True within `margin` m of a beach or a rocky bank: those stay open, with nothing built to the water.
    bool NearNaturalShore(glm::vec2 p, float margin) const {
        for (const auto& body : plan.water)
            for (size_t i = 0; i < body.outline.size() && i < body.shores.size(); ++i) {
                if (body.shores[i] == PlanShore::Quay)
                    continue;
                glm::vec2 a = body.outline[i], b = body.outline[(i + 1) % body.outline.size()];
                glm::vec2 ab = b - a;
                float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                if (glm::length(p - (a + ab * t)) < margin)
                    return true;
            }
        return false;
    }

    /// Fails the bake when `plot`, what the `index`th landmark stands on (`what` names it), reaches onto a street.
    void KeepOffTheStreets(const Footprint& plot, size_t index, const std::string& what) const {
        if (const auto road = StreetUnder(plot, city.roads.size())) {
            const PlanRoad& street = plan.roads[*road];
            throw BakeError(plan.file, fmt::format("landmarks[{}].x", index),
                            fmt::format("{} stands on the street \"{}\"", what, street.name.empty() ? street.id : street.name));
        }
        // The roads end at the junctions' edges, so a junction is looked at on its own.
        for (size_t j = 0; j < plan.junctions.size(); ++j)
            if (OnJunction(plot, j))
                throw BakeError(plan.file, fmt::format("landmarks[{}].x", index),
                                fmt::format("{} stands on the junction \"{}\"", what, plan.junctions[j].id));
    }

    /// Whether `plot` reaches onto the `j`th junction: the ground between the ends of the roads that meet there, from
    /// the back of one's pavement round to the next's.
    [[nodiscard]] bool OnJunction(const Footprint& plot, size_t j) const {
        std::vector<glm::vec2> corners;
        for (size_t r = 0; r < city.roads.size(); ++r) {
            const auto& c = city.roads[r].centre;
            for (const bool start : {true, false}) {
                if ((start ? plan.roads[r].from : plan.roads[r].to) != static_cast<int>(j) || c.size() < 2)
                    continue;
                const glm::vec3 end = start ? c.front() : c.back(), next = start ? c[1] : c[c.size() - 2];
                const glm::vec3 side = Left(glm::normalize(next - end)) * (city.roads[r].width * 0.5f + kSidewalkWidth);
                corners.push_back({end.x + side.x, end.z + side.z});
                corners.push_back({end.x - side.x, end.z - side.z});
            }
        }
        if (corners.size() < 3)
            return false;
        // The ground is the hull of the roads' ends, which the plot keeps off unless a line parts the two.
        std::ranges::sort(corners, {}, [](glm::vec2 p) { return std::pair{p.x, p.y}; });
        auto turnsLeft = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0.0f; };
        std::vector<glm::vec2> hull;
        for (int pass = 0; pass < 2; ++pass) {
            const size_t base = hull.size();
            for (const glm::vec2 p : corners) {
                while (hull.size() >= base + 2 && !turnsLeft(hull[hull.size() - 2], hull.back(), p))
                    hull.pop_back();
                hull.push_back(p);
            }
            hull.pop_back();
            std::ranges::reverse(corners);
        }
        corners = hull;
        const glm::vec2 across(-plot.axis.y, plot.axis.x);
        const std::array<glm::vec2, 4> box = {
            plot.centre + plot.axis * plot.half.x + across * plot.half.y, plot.centre - plot.axis * plot.half.x + across * plot.half.y,
            plot.centre - plot.axis * plot.half.x - across * plot.half.y, plot.centre + plot.axis * plot.half.x - across * plot.half.y};
        std::vector<glm::vec2> axes = {plot.axis, across};
        for (size_t k = 0; k < corners.size(); ++k) {
            const glm::vec2 edge = corners[(k + 1) % corners.size()] - corners[k];
            axes.push_back({-edge.y, edge.x});
        }
        // The span of a set of points along an axis.
        auto span = [](const auto& points, glm::vec2 a) {
            std::pair<float, float> range(std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest());
            for (const glm::vec2 p : points)
                range = {std::min(range.first, glm::dot(p, a)), std::max(range.second, glm::dot(p, a))};
            return range;
        };
        for (const glm::vec2 a : axes) {
            const auto [lo, hi] = span(corners, a);
            const auto [boxLo, boxHi] = span(box, a);
            if (boxHi < lo || boxLo > hi)
                return false;
        }
        return true;
    }

    /// The first street whose carriageway or pavement `plot` reaches onto, or none. Its own street `road` (if any)
    /// it may meet 0.3 m inside the pavement's back edge; every other it keeps 0.5 m clear of.
    [[nodiscard]] std::optional<size_t> StreetUnder(const Footprint& plot, size_t road) const {
        for (size_t r = 0; r < city.roads.size(); ++r) {
            const auto& c = city.roads[r].centre;
            float clear = city.roads[r].width * 0.5f + kSidewalkWidth - (r == road ? 0.3f : -0.5f);
            for (size_t i = 0; i + 1 < c.size(); ++i) {
                Footprint piece{{(c[i].x + c[i + 1].x) * 0.5f, (c[i].z + c[i + 1].z) * 0.5f},
                                glm::normalize(glm::vec2(c[i + 1].x - c[i].x, c[i + 1].z - c[i].z) + glm::vec2(1e-6f, 0.0f)),
                                {glm::length(c[i + 1] - c[i]) * 0.5f + 0.5f, clear}};
                if (piece.Overlaps(plot))
                    return r;
            }
        }
        return std::nullopt;
    }

    /// Whether `plot` stands clear of the water, the quays, the streets and what is built; `besides` is a plot it may
    /// overlap, the house it stands against on the inner side of a bend, whose back meets its own; its middle keeps
    /// `fromLandmarks` m from every landmark's.
    bool Free(const Footprint& plot, size_t road, std::optional<size_t> besides = std::nullopt, float fromLandmarks = 30.0f) const {
        if (!OnBuildingLand(plot, fromLandmarks) ||
            !Unbuilt(plot, besides ? std::span<const size_t>(&*besides, 1) : std::span<const size_t>()))
            return false;
        // Clear of every street and junction, the own street's pavement included.
        if (StreetUnder(plot, road))
            return false;
        // Clear of the junctions' middles and the kerbs that curve round their corners.
        for (size_t j = 0; j < plan.junctions.size(); ++j) {
            const glm::vec2 d = plan.junctions[j].at - plot.centre, across(-plot.axis.y, plot.axis.x);
            const glm::vec2 outside(std::max(std::abs(glm::dot(d, plot.axis)) - plot.half.x, 0.0f),
                                    std::max(std::abs(glm::dot(d, across)) - plot.half.y, 0.0f));
            if (glm::length(outside) < city.junctionEdges[j] + kSidewalkWidth + 1.0f)
                return false;
        }
        return true;
    }

    /// Whether `plot` keeps within the town, off the water, the quays and the natural shores, and its middle
    /// `fromLandmarks` m from every landmark's.
    [[nodiscard]] bool OnBuildingLand(const Footprint& plot, float fromLandmarks = 30.0f) const {
        glm::vec2 axis2(-plot.axis.y, plot.axis.x);
        for (float u : {-1.0f, 0.0f, 1.0f})
            for (float v : {-1.0f, 0.0f, 1.0f}) {
                glm::vec2 p = plot.centre + plot.axis * plot.half.x * u + axis2 * plot.half.y * v;
                if (InWater(plan, p) || p.x < 105.0f || p.x > 1395.0f || p.y < 105.0f || p.y > 1895.0f || NearNaturalShore(p, 10.0f))
                    return false;
                const int district = DistrictAt(plan, p);
                const bool harbour = district >= 0 && KindOf(plan.districts[static_cast<size_t>(district)].name) == District::Harbor;
                if (NearQuay(p, harbour ? kQuayApron : 10.0f))
                    return false;
            }
        return std::ranges::none_of(plan.landmarks, [&](const PlanLandmark& l) { return glm::length(l.at - plot.centre) < fromLandmarks; });
    }

    /// Whether `plot` keeps off every plot that is built on, but those numbered in `besides`, and off what the
    /// landmarks stand on.
    [[nodiscard]] bool Unbuilt(const Footprint& plot, std::span<const size_t> besides) const {
        for (size_t k = 0; k < plots.size(); ++k)
            if (std::ranges::find(besides, k) == besides.end() && plots[k].Overlaps(plot))
                return false;
        return std::ranges::none_of(stands, [&](const Footprint& other) { return other.Overlaps(plot); });
    }

    struct Style {
        glm::vec4 wall, trim, roof, plinth;
        int floors;
        float floorHeight;
        enum RoofKind { Flat, GableAlong, GableFront } roofKind;
        float roofPitch;  ///< rise over half depth
        bool shop;
        bool glassy;
        int windowKind = 0;     ///< which of the look's windows its storeys have
        bool cafe = false;      ///< its shop is a café, with tables out on the pavement
        float bayWidth = 2.6f;  ///< m, a window and the wall round it: houses side by side keep different rhythms
        int cornice = -1;       ///< the moulding under its eaves, or none
        /// How an office's flat roof meets the sky: a parapet in its trim, a deep band of metal, or a storey set
        /// back behind a terrace.
        enum Crown { Parapet, Band, SetBack } crown = Parapet;
        glm::vec4 base{0.0f};  ///< an office's ground floor: the dark stone its lobby or shops stand in, or none
        bool awning = true;    ///< a canvas awning over its shop, else a metal canopy (offices only)
        int shopKind = 0;      ///< the paint of its shop front
        int awningKind = 0;
        /// How bright its lit rooms are after dark, 0 where nobody is at home; its shop, lit or not.
        float lights = 1.0f;
        bool shopLit = true;
    };

    /// A house of a street front, kept until its neighbours are known.
    struct House {
        Style style;
        District::Kind kind;
        glm::vec3 base, along, out;    ///< the middle of its ground plan; along the street, and away from it
        float width, depth, height;    ///< m, the height to the eaves
        float from = 0.0f, to = 0.0f;  ///< m along the street
        /// Its far shape is drawn already: an old town corner's house, whose side walls lean, follows its own plan.
        bool farShaped = false;
    };

    /// The far town's shape of a row as seen from further still: each run of houses that stand against each other as
    /// one block, its front following theirs round a bend as a few straight walls, as deep as the shallowest of them
    /// (its back, in the block, is seen from nowhere far off) and of their mean height with half of each one's own
    /// roof, in the colour and windows of its first house. One box over a bending row stood up to 20 m off its
    /// houses, and a gable facing the street rises with its own house's width, not the run's, or a row of cottages
    /// stands up as a wall of 40 m against the hills.
    void FarRow(const std::vector<House>& row) {
        constexpr float kCorner = 0.9f;   ///< cosine: where the fronts turn further, round a corner, a run ends
        constexpr float kOffLine = 0.8f;  ///< m the run's front may stand before or behind a house's
        auto level = [](glm::vec3 v) { return glm::normalize(glm::vec3(v.x, 0.0f, v.z)); };
        auto against = [&](size_t a, size_t b) { return std::abs(row[a].to - row[b].from) < 0.3f; };
        // Where two fronts meet, the one's corner by the other's, and not where one stands back from the street.
        auto corner = [&](const House& h, float side) {
            return h.base - level(h.out) * (h.depth * 0.5f - kFarInside) + level(h.along) * (side * h.width * 0.5f);
        };
        auto flush = [&](size_t a, size_t b) { return glm::distance(corner(row[a], 1.0f), corner(row[b], -1.0f)) < kOffLine; };
        struct Run {
            size_t first, last;
            float eave;  ///< m
        };
        std::vector<Run> runs;
        for (size_t i = 0; i < row.size();) {
            if (row[i].height <= 0.0f) {
                ++i;
                continue;
            }
            size_t last = i;
            while (last + 1 < row.size() && row[last + 1].height > 0.0f && against(last, last + 1) && flush(last, last + 1) &&
                   glm::dot(level(row[last].along), level(row[last + 1].along)) > kCorner)
                ++last;
            float top = 0.0f, length = 0.0f;
            for (size_t k = i; k <= last; ++k) {
                top += (row[k].height + RoofRise(row[k]) * 0.5f) * row[k].width;
                length += row[k].width;
            }
            runs.push_back({i, last, top / length - kFarInside});
            i = last + 1;
        }
        for (size_t r = 0; r < runs.size(); ++r) {
            const Run& run = runs[r];
            // Where a bend parts two runs they stand against each other, and each end wall shows only over the
            // other's top.
            std::array<float, 2> hidden{0.0f, 0.0f};
            if (r > 0 && runs[r - 1].last + 1 == run.first && against(runs[r - 1].last, run.first))
                hidden[0] = runs[r - 1].eave;
            if (r + 1 < runs.size() && run.last + 1 == runs[r + 1].first && against(run.last, runs[r + 1].first))
                hidden[1] = runs[r + 1].eave;
            // The fronts' corners, a little inside the walls, meeting halfway between two houses.
            std::vector<glm::vec3> front, rear;  // and the houses' backs behind those corners, square to each
            float depth = 1e9f;
            for (size_t k = run.first; k <= run.last; ++k)
                depth = std::min(depth, row[k].depth - 2.0f * kFarInside);
            for (size_t k = run.first; k <= run.last; ++k) {
                const House& h = row[k];
                const glm::vec3 x = level(h.along), in = level(h.out) * depth;
                const glm::vec3 left = corner(h, -1.0f) + x * (k == run.first ? kFarInside : 0.0f);
                if (k == run.first) {
                    front.push_back(left);
                    rear.push_back(left + in);
                } else {
                    front.back() = (front.back() + left) * 0.5f;
                    rear.back() = (rear.back() + left + in) * 0.5f;
                }
                front.push_back(corner(h, 1.0f) - x * (k == run.last ? kFarInside : 0.0f));
                rear.push_back(front.back() + in);
            }
            FarRun(row[run.first], Straighten(front, kOffLine, rear), depth, run.eave, hidden);
        }
    }

    /// The corners of `line` that it cannot do without: the rest lie within `reach` m of the straight walls between
    /// those kept (in plan). With `rear`, the back behind each corner of a block whose front is `line`: a wall is kept
    /// straight only while the back square behind it stays within `reach` of that one too, or the far block of a row
    /// that turns a little at its end stood its end wall's back a couple of metres out past the last house's.
    static std::vector<glm::vec3> Straighten(const std::vector<glm::vec3>& line, float reach, std::span<const glm::vec3> rear = {}) {
        auto off = [](glm::vec3 p, glm::vec3 a, glm::vec3 b) {
            const glm::vec2 q(p.x - a.x, p.z - a.z), ab(b.x - a.x, b.z - a.z);
            const float t = std::clamp(glm::dot(q, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            return glm::length(q - ab * t);
        };
        std::vector<glm::vec3> kept{line.front()};
        for (size_t from = 0; from + 1 < line.size();) {
            size_t to = from + 1;
            for (size_t next = to + 1; next < line.size(); ++next) {
                bool fits = true;
                for (size_t m = from + 1; m < next && fits; ++m)
                    fits = off(line[m], line[from], line[next]) <= reach && (rear.empty() || off(rear[m], rear[from], rear[next]) <= reach);
                if (fits && !rear.empty()) {
                    // The back square behind the straight wall, at either end, stands where the houses' does.
                    const glm::vec3 way = glm::normalize(glm::vec3(line[next].x - line[from].x, 0.0f, line[next].z - line[from].z));
                    for (const size_t end : {from, next}) {
                        const glm::vec3 in = rear[end] - line[end];
                        const glm::vec3 square = in - way * glm::dot(in, way);
                        fits = fits && glm::length(in - square) <= reach;
                    }
                }
                if (!fits)
                    break;
                to = next;
            }
            kept.push_back(line[to]);
            from = to;
        }
        return kept;
    }

    /// A run of houses as one block from afar: its front along `front`, `depth` m deep behind it, under a flat top
    /// `eave` m up, in the colours and windows of its `first` house; its end walls show from `sideFrom` m up.
    void FarRun(const House& first, const std::vector<glm::vec3>& front, float depth, float eave, std::array<float, 2> sideFrom) {
        const Style& s = first.style;
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        const size_t n = front.size();
        std::vector<glm::vec3> way(n - 1), back(n);
        for (size_t i = 0; i + 1 < n; ++i)
            way[i] = glm::normalize(glm::vec3(front[i + 1].x - front[i].x, 0.0f, front[i + 1].z - front[i].z));
        const float inwards = glm::dot(Left(way[0]), first.out) > 0.0f ? 1.0f : -1.0f;
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3 before = Left(way[i == 0 ? 0 : i - 1]) * inwards, after = Left(way[std::min(i, n - 2)]) * inwards;
            const glm::vec3 mitre = glm::normalize(before + after);
            back[i] = front[i] + mitre * (depth / std::max(glm::dot(mitre, after), 0.5f));
        }
        const glm::vec4 wall = FarWall(s);
        const glm::vec4 top = s.roofKind == Style::Flat ? s.trim * 0.9f : s.roof * 0.8f;
        float bays = 0.0f;
        for (size_t i = 0; i + 1 < n; ++i) {
            const float next = bays + glm::distance(front[i], front[i + 1]) / s.bayWidth;
            Textured(farTownAfar, {front[i], front[i + 1], front[i + 1] + up * eave, front[i] + up * eave}, {bays, 0.0f},
                     {next, eave / s.floorHeight}, wall, -Left(way[i]) * inwards);
            Quad(farTownAfar, front[i] + up * eave, front[i + 1] + up * eave, back[i + 1] + up * eave, back[i] + up * eave, top, up);
            bays = next;
        }
        for (size_t end : {size_t{0}, n - 1}) {
            const float from = sideFrom[end == 0 ? 0 : 1];
            if (from >= eave - 0.5f)
                continue;
            const glm::vec3 facing = end == 0 ? -way.front() : way.back();
            Textured(farTownAfar, {front[end] + up * from, back[end] + up * from, back[end] + up * eave, front[end] + up * eave},
                     {0.0f, from / s.floorHeight}, {depth / s.bayWidth, eave / s.floorHeight}, wall, facing);
        }
    }

    /// The colour of a building's walls from afar, its alpha how bright its lit rooms are after dark: offices' fronts
    /// are mostly glass, which reads as a darker, bluer wall.
    static glm::vec4 FarWall(const Style& s) {
        glm::vec4 wall = s.glassy ? glm::mix(s.wall, Rgb(0x3d4f60), 0.4f) : s.wall;
        wall.a = s.lights;
        return wall;
    }

    /// The side walls of a row of houses get their windows where no neighbour stands against them: on the row's end
    /// walls, and on a taller house above its lower neighbour's eaves. A window between two houses would be seen
    /// from nowhere and cost the frame as much as one on the street. Of the old town's narrow houses only a row's
    /// end walls get windows, at its corners and gaps, and from afar as well as near: a corner house has windows on
    /// both streets.
    void SideWalls(const std::vector<House>& row) {
        FarRow(row);
        for (size_t i = 0; i < row.size(); ++i) {
            const House& h = row[i];
            // The far town's shape of the house: its side walls only where they show over a neighbour's eaves.
            std::array<float, 2> hidden{0.0f, 0.0f};
            for (float sd : {-1.0f, 1.0f}) {
                const size_t other = sd < 0.0f ? i - 1 : i + 1;  // wraps past either end to an index beyond the row
                if (other < row.size() && std::abs((sd < 0.0f ? row[other].to - h.from : h.to - row[other].from)) < 0.3f)
                    hidden[sd < 0.0f ? 0 : 1] = row[other].height - 0.4f;
            }
            if (h.height > 0.0f && !h.farShaped)  // not the stand-in for another row's house at a corner
                FarShape(farTown, h, hidden, false);
            if (h.style.floors < 2)
                continue;
            const bool oldTown = h.kind == District::OldTown;
            for (float sd : {-1.0f, 1.0f}) {
                const size_t other = sd < 0.0f ? i - 1 : i + 1;  // wraps past either end to an index beyond the row
                const bool against = other < row.size() && std::abs((sd < 0.0f ? row[other].to - h.from : h.to - row[other].from)) < 0.3f;
                if (against && oldTown)
                    continue;
                const int first = against ? static_cast<int>(std::ceil((row[other].height + 0.3f - 0.6f) / h.style.floorHeight)) : 0;
                if (first >= h.style.floors)
                    continue;
                Anchor hold(*this, h.base);
                const glm::vec3 wallPoint = h.base + h.along * sd * (h.width * 0.5f + 0.02f);
                // Narrow and mostly hidden by the neighbours, but where a street bends or ends one may close the
                // view down it from far off: from afar too it keeps its windows, as one picture of a few quads, so
                // that it is no blank gable at the end of an avenue.
                Facade(h.style, wallPoint, -h.out * sd, h.along * sd, h.depth * 0.5f, false, h.kind, false, true, first);
            }
        }
    }

    /// m from the ground to a house's eaves.
    static float StoreyHeight(const Style& s) { return static_cast<float>(s.floors) * s.floorHeight + 0.6f; }

    /// One of an old town corner's houses, its front from `p0` to `p1` and its side walls running back from them
    /// along `left` and `right`, `depth` m behind its front, under a roof whose ridge runs along the street: where
    /// a side wall is shared with the next house the two roofs meet on it. Its walls are drawn where it is `open`
    /// at an end, and against its neighbours too, where one house stands higher than the next.
    /// Answers its ground plan, for the map.
    std::array<glm::vec2, 4> CornerHouse(const Style& s, glm::vec3 p0, glm::vec3 p1, glm::vec3 left, glm::vec3 right, glm::vec3 along,
                                         glm::vec3 out, float depth, bool openLeft, bool openRight) {
        const float width = glm::distance(p0, p1);
        depth = CornerDepth(width, left, right, along, out, depth);
        const glm::vec3 b0 = p0 + left * (depth / glm::dot(left, out)), b1 = p1 + right * (depth / glm::dot(right, out));
        const glm::vec3 middle = (p0 + p1 + b0 + b1) * 0.25f;
        Anchor hold(*this, middle);
        const float height = StoreyHeight(s), rise = s.roofPitch * depth * 0.5f;
        const glm::vec3 up(0.0f, 1.0f, 0.0f), eave = up * height;
        auto wall = [&](glm::vec3 a, glm::vec3 b, glm::vec3 facing, const glm::vec4& colour) {
            Quad(Both("Walls"), a, b, b + eave, a + eave, colour, facing);
            Quad(solids, a, b, b + eave, a + eave, glm::vec4(1.0f), facing);
        };
        // Level and square to a side wall, away from the house.
        auto outside = [](glm::vec3 side, glm::vec3 away) {
            const glm::vec3 n(side.z, 0.0f, -side.x);
            return glm::dot(n, away) > 0.0f ? n : -n;
        };
        const glm::vec3 leftFacing = outside(left, -along), rightFacing = outside(right, along);
        wall(p0, p1, -out, s.wall);
        wall(b1, b0, out, s.wall);
        wall(p0, b0, leftFacing, s.wall);
        wall(p1, b1, rightFacing, s.wall);
        // A darker plinth along the street, and round an open end.
        const glm::vec3 plinth(0.0f, 0.7f, 0.0f), proud = -out * 0.03f;
        Quad(Near("Plinth"), p0 + proud, p1 + proud, p1 + proud + plinth, p0 + proud + plinth, s.plinth, -out);
        if (openLeft)
            Quad(Near("Plinth"), p0 + leftFacing * 0.03f, b0 + leftFacing * 0.03f, b0 + leftFacing * 0.03f + plinth,
                 p0 + leftFacing * 0.03f + plinth, s.plinth, leftFacing);
        if (openRight)
            Quad(Near("Plinth"), p1 + rightFacing * 0.03f, b1 + rightFacing * 0.03f, b1 + rightFacing * 0.03f + plinth,
                 p1 + rightFacing * 0.03f + plinth, s.plinth, rightFacing);
        // The roof: its eaves overhang the front and the back, and an open end; on a shared wall they end where the
        // neighbour's begin.
        constexpr float o = 0.35f;
        const glm::vec3 r0 = (p0 + b0) * 0.5f + eave + up * rise, r1 = (p1 + b1) * 0.5f + eave + up * rise;
        // Over a shared wall the roof's verge reaches a hand's breadth over the neighbour's, so that the step
        // between two heights reads as the edge of the higher roof and not as a pale seam of wall.
        constexpr float kVerge = 0.15f;
        const glm::vec3 endLeft = openLeft ? -along * o : leftFacing * kVerge, endRight = openRight ? along * o : rightFacing * kVerge;
        // The eaves overhang along the side walls, where the neighbours' eaves meet them.
        const glm::vec3 overLeft = openLeft ? out * o : left * (o / glm::dot(left, out)),
                        overRight = openRight ? out * o : right * (o / glm::dot(right, out));
        const glm::vec3 drop = up * (o * s.roofPitch);
        const glm::vec3 e0 = p0 + eave - overLeft - drop + endLeft, e1 = p1 + eave - overRight - drop + endRight;
        const glm::vec3 g0 = b0 + eave + overLeft - drop + endLeft, g1 = b1 + eave + overRight - drop + endRight;
        const FacadeLook look = LookOf(District::OldTown);
        auto slope = [&](glm::vec3 lo0, glm::vec3 lo1, glm::vec3 top1, glm::vec3 top0, glm::vec3 facing) {
            Textured(Both("RoofTiles"), {lo0, lo1, top1, top0}, facades.Roof(look, {0, 1}), facades.Roof(look, {1, 0}), s.roof,
                     facing + up);
            Quad(Both("Roofs"), lo0 - up * 0.12f, lo1 - up * 0.12f, lo1, lo0, s.roof * 0.6f, facing);
            Quad(solids, lo0, lo1, top1, top0, glm::vec4(1.0f), facing + up);
        };
        slope(e0, e1, r1 + endRight, r0 + endLeft, -out);
        slope(g1, g0, r0 + endLeft, r1 + endRight, out);
        // The verges' boards over the shared walls.
        for (const auto& [lo, hi, facing, shared] :
             {std::tuple{e0, r0 + endLeft, leftFacing, !openLeft}, std::tuple{g0, r0 + endLeft, leftFacing, !openLeft},
              std::tuple{e1, r1 + endRight, rightFacing, !openRight}, std::tuple{g1, r1 + endRight, rightFacing, !openRight}})
            if (shared)
                Quad(Both("Roofs"), lo - up * 0.12f, hi - up * 0.12f, hi, lo, s.roof * 0.6f, facing);
        Triangle(Both("Walls"), p0 + eave, b0 + eave, r0, s.wall, leftFacing);
        Triangle(Both("Walls"), p1 + eave, b1 + eave, r1, s.wall, rightFacing);
        Triangle(solids, p0 + eave, b0 + eave, r0, glm::vec4(1.0f), leftFacing);
        Triangle(solids, p1 + eave, b1 + eave, r1, glm::vec4(1.0f), rightFacing);
        // The chimney stands in the full cells alone, as the streets' houses' do.
        Block(Near("Walls"), middle - along * (width * 0.25f) + out * (depth * 0.1f) + eave, along, {0.6f, rise + 1.2f, 0.6f},
              Rgb(0x7a4a3a));
        const glm::vec3 frontMiddle = (p0 + p1) * 0.5f;
        Facade(s, frontMiddle - out * 0.02f, along, -out, width, s.shop, District::OldTown, true);
        return {glm::vec2(p0.x, p0.z), glm::vec2(p1.x, p1.z), glm::vec2(b1.x, b1.z), glm::vec2(b0.x, b0.z)};
    }

    /// How deep an old town corner's house `width` m wide stands, its side walls running back along `left` and
    /// `right`: as `depth`, but no deeper than its side walls leave a metre of back wall, where they close in round a
    /// tight corner.
    static float CornerDepth(float width, glm::vec3 left, glm::vec3 right, glm::vec3 along, glm::vec3 out, float depth) {
        const float closing = glm::dot(right, along) / glm::dot(right, out) - glm::dot(left, along) / glm::dot(left, out);
        return closing < 0.0f ? std::min(depth, (width - 1.0f) / -closing) : depth;
    }

    /// The far town's shape of an old town corner's house on its ground `plan` (its front's corners, then its back's,
    /// as `CornerHouse` answers it), a little inside its walls: its front and its side walls, which show from
    /// `sideFrom` m up (the side by the front's first corner, then by its second), under the roof along the street
    /// that it has close by. Its back faces the inside of the block.
    void CornerFarShape(const Style& s, const std::array<glm::vec2, 4>& plan, std::array<float, 2> sideFrom) {
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        // Each corner moved in so that every wall stands `kFarInside` inside its own.
        std::array<glm::vec3, 4> c;
        for (size_t k = 0; k < 4; ++k) {
            const glm::vec2 p = plan[k], before = plan[(k + 3) % 4], after = plan[(k + 1) % 4];
            auto inward = [&](glm::vec2 a, glm::vec2 b) {
                const glm::vec2 d = glm::normalize(b - a);
                glm::vec2 n(-d.y, d.x);
                return glm::dot(n, (plan[0] + plan[1] + plan[2] + plan[3]) * 0.25f - a) < 0.0f ? -n : n;
            };
            const glm::vec2 n1 = inward(before, p), n2 = inward(p, after);
            const glm::vec2 q = p + (n1 + n2) * (kFarInside / std::max(1.0f + glm::dot(n1, n2), 0.2f));
            c[k] = glm::vec3(q.x, 0.0f, q.y);
        }
        const glm::vec3 p0 = c[0], p1 = c[1], b1 = c[2], b0 = c[3];
        const float depth = (glm::distance(p0, b0) + glm::distance(p1, b1)) * 0.5f;
        const float eave = StoreyHeight(s) - kFarInside, rise = s.roofPitch * depth * 0.5f;
        const glm::vec3 middle = (p0 + p1 + b0 + b1) * 0.25f;
        auto facing = [&](glm::vec3 a, glm::vec3 b) {
            const glm::vec3 d = glm::normalize(b - a), n(d.z, 0.0f, -d.x);
            return glm::dot(n, (a + b) * 0.5f - middle) > 0.0f ? n : -n;
        };
        const glm::vec4 wall = FarWall(s);
        auto side = [&](glm::vec3 a, glm::vec3 b, float from) {
            if (from >= eave - 0.5f)
                return;
            const glm::vec2 bays(glm::distance(a, b) / s.bayWidth, eave / s.floorHeight);
            Textured(farTown, {a + up * from, b + up * from, b + up * eave, a + up * eave}, {0.0f, from / s.floorHeight}, bays, wall,
                     facing(a, b));
        };
        side(p0, p1, 0.0f);
        side(b0, p0, sideFrom[0]);
        side(p1, b1, sideFrom[1]);
        const glm::vec3 r0 = (p0 + b0) * 0.5f + up * (eave + rise), r1 = (p1 + b1) * 0.5f + up * (eave + rise);
        const glm::vec3 frontWay = facing(p0, p1), backWay = -frontWay;
        Quad(farTown, p0 + up * eave, p1 + up * eave, r1, r0, s.roof * 0.8f, frontWay + up);
        Quad(farTown, b1 + up * eave, b0 + up * eave, r0, r1, s.roof * 0.8f, backWay + up);
        glm::vec4 gable = s.wall;
        gable.a = 1.0f;
        // A gable against a neighbour as high is hidden.
        if (sideFrom[0] < eave)
            Triangle(farTown, p0 + up * eave, b0 + up * eave, r0, gable, facing(b0, p0));
        if (sideFrom[1] < eave)
            Triangle(farTown, p1 + up * eave, b1 + up * eave, r1, gable, facing(p1, b1));
    }

    /// The paints of shop fronts that an office's shops take: black and navy.
    static constexpr int kBlackShopFront = 3, kNavyShopFront = 1;

    Style StyleFor(District::Kind kind) {
        // The old town's fronts are limewashed in a harbour town's colours: ochre, straw and sand, a salmon pink, a
        // sage and a sea green, a pale and a slate blue, cream and white, and here and there a deep red or
        // terracotta, which its white mouldings stand out on.
        static const uint32_t pastel[] = {0xe8c9a0, 0xd9a49a, 0xb8cdb5, 0xe6dba7, 0xa9c2d6, 0xd6a24a, 0xf0e2cf, 0x9fb9ae,
                                          0xe3b98a, 0xc7a98f, 0xeed7a4, 0xa8503e, 0x7d96a3, 0xece8dc, 0xc57f55, 0x8fa882};
        static const uint32_t brick[] = {0x8a4a38, 0x7a3f31, 0x955a42, 0x6e3b2f, 0x9a6a4e};
        static const uint32_t render[] = {0xe9e2d4, 0xd8cfbd, 0xcbbfa8, 0xe2d6c0, 0xbfb6a6};
        // Linden's terraces are rendered in light stone, ochre, sage, rose and a pale blue.
        static const uint32_t terrace[] = {0xe9e2d4, 0xd8cfbd, 0xe6d2a8, 0xcdd7c6, 0xdcc4b4,
                                           0xc9d3dc, 0xe2d6c0, 0xd6c9a0, 0xcfb79a, 0xb9c4b0};
        static const uint32_t roofs[] = {0xa0523a, 0x6a6e78, 0xb8683f, 0x7d5040, 0x8c8f96, 0x9a4a3a};
        // Mouldings in white, cream, stone or a pale grey.
        static const uint32_t trims[] = {0xf1ece2, 0xf3e6c8, 0xd9cdb6, 0xe8e4dc};
        auto pick = [&](auto& list) { return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)]; };
        auto any = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
        Style s{};
        s.trim = Rgb(pick(trims));
        s.roof = Rgb(pick(roofs));
        s.floorHeight = 3.1f;
        s.shop = false;
        s.glassy = false;
        switch (kind) {
            case District::OldTown:
                s.wall = Rgb(pick(pastel));
                s.floors = 3 + static_cast<int>(Uniform(0.0f, 2.0f));
                s.floorHeight = Uniform(2.85f, 3.35f);
                s.bayWidth = Uniform(2.2f, 2.9f);
                s.roofKind = Chance(0.55f) ? Style::GableFront : Style::GableAlong;
                s.roofPitch = Uniform(1.1f, 1.5f);
                s.shop = Chance(0.7f);
                s.cornice = Chance(0.6f) ? any(FacadeAtlas::kCorniceKinds) : -1;
                break;
            case District::Harbor:
                s.wall = Rgb(pick(brick));
                s.trim = Rgb(0xd8cbb2);
                s.floors = 2 + static_cast<int>(Uniform(0.0f, 2.0f));
                s.floorHeight = Uniform(4.0f, 4.8f);
                s.bayWidth = Uniform(3.6f, 4.6f);
                s.roofKind = Style::GableAlong;
                s.roofPitch = 0.35f;
                s.roof = Rgb(Chance(0.5f) ? 0x4d5257 : 0x5e4a40);
                s.cornice = Chance(0.5f) ? 2 : -1;
                break;
            case District::Meadowside:
                s.wall = Rgb(Chance(0.5f) ? pick(render) : pick(brick));
                s.floors = 2;
                s.floorHeight = Uniform(2.8f, 3.1f);
                s.bayWidth = Uniform(2.4f, 3.0f);
                s.roofKind = Chance(0.5f) ? Style::GableFront : Style::GableAlong;
                s.roofPitch = Uniform(0.8f, 1.1f);
                break;
            case District::Linden:
                // The terraces differ from house to house: their windows, their height and their render, and most
                // have a shop or a café on the ground floor.
                s.wall = Rgb(pick(terrace));
                s.floors = 4 + static_cast<int>(Uniform(0.0f, 2.0f));
                s.floorHeight = Uniform(3.1f, 3.6f);
                s.bayWidth = Uniform(2.4f, 3.2f);
                s.roofKind = Chance(0.3f) ? Style::Flat : Style::GableAlong;
                s.roofPitch = 0.6f;
                s.shop = Chance(0.8f);
                s.cafe = s.shop && Chance(0.3f);
                s.cornice = Chance(0.8f) ? any(FacadeAtlas::kCorniceKinds) : -1;
                break;
            case District::Northgate: {
                // Offices of four kinds, each in its own materials: a curtain wall of tinted glass, ribbon windows in
                // pale cladding, tall windows between stone piers, or glass behind pale fins. Their ground floors
                // are shops or a lobby in a dark stone base, and their tops a parapet, a metal band or a storey set
                // back behind a terrace.
                static const uint32_t glass[] = {0x9fb9cf, 0x8db3b0, 0xc0c8cf, 0xb39f86, 0x86a2bd, 0xa7b7a5};
                static const uint32_t clad[] = {0xeeece6, 0xcfd2d4, 0xded4c2, 0xa3acb4, 0x7b838b, 0xe6dccb};
                // The stone of its piers is a cool granite, limestone or dark sandstone: warm cream render is
                // Linden's, and a tall office in it read as one of Linden's terraces.
                static const uint32_t stone[] = {0xb9b7b0, 0xa6a39c, 0x8e918f, 0xc7c2b6, 0x9a8474, 0x7c8286};
                static const uint32_t fins[] = {0xeceae4, 0xd3d7da, 0xbfae92, 0x9aa4ad};
                static const uint32_t bases[] = {0x4a4c50, 0x5b5450, 0x3c4248, 0x6a655e};
                s.windowKind = any(FacadeAtlas::WindowKinds(FacadeLook::Northgate));
                s.wall = Rgb(s.windowKind == 0   ? pick(glass)
                             : s.windowKind == 1 ? pick(clad)
                             : s.windowKind == 2 ? pick(stone)
                                                 : pick(fins));
                s.floors = s.windowKind == 2 ? 6 + any(4) : 6 + any(7);
                s.floorHeight = s.windowKind == 2 ? Uniform(3.5f, 3.9f) : Uniform(3.3f, 3.7f);
                s.bayWidth = s.windowKind == 2 ? Uniform(2.6f, 3.1f) : Uniform(2.7f, 3.6f);
                s.roofKind = Style::Flat;
                s.roofPitch = 0.0f;
                s.glassy = true;
                s.shop = shopping || Chance(0.6f);
                // Its shops stand under metal canopies in dark frames; striped canvas is for the terraces' cafés.
                s.awning = false;
                s.cornice = s.windowKind == 2 ? (Chance(0.5f) ? 0 : 2) : -1;
                s.crown = s.windowKind == 2 ? Style::Parapet : Chance(0.5f) ? Style::Band : Style::SetBack;
                s.trim = s.windowKind == 2 ? Rgb(0xefe8da) : Rgb(Chance(0.5f) ? 0x3b4047 : 0xd9dcdf);
                s.base = Rgb(pick(bases));
                break;
            }
            default:
                s.wall = Rgb(pick(render));
                s.floors = 2;
                s.roofKind = Style::GableAlong;
                s.roofPitch = 0.9f;
                break;
        }
        if (kind != District::Northgate)
            s.windowKind = any(FacadeAtlas::WindowKinds(LookOf(kind)));
        s.shopKind = kind == District::Northgate ? (Chance(0.6f) ? FacadeAtlas::kBlackShopFront : FacadeAtlas::kNavyShopFront)
                                                 : any(FacadeAtlas::kShopKinds);
        if (kind == District::Linden) {
            // Linden's shop fronts are painted light as often as dark, so that a street of them under five storeys
            // and its avenue's trees is no dark canyon at the foot; cream twice over, green, oxblood and navy.
            static constexpr int kLindenPaints[FacadeAtlas::kShopKinds] = {FacadeAtlas::kCreamShopFront, 0, FacadeAtlas::kCreamShopFront, 2,
                                                                           FacadeAtlas::kNavyShopFront};
            s.shopKind = kLindenPaints[s.shopKind];
        }
        s.awningKind = any(FacadeAtlas::kAwningKinds);
        // After dark: a house here and there more dimly lit, the others more or less brightly. None is dark: a front
        // with every room dark keeps the look of the day in the dusk, all the more in the low sun, as the end wall
        // that closes Linden Avenue did. The old town's shops stay open the longest, the offices' the shortest.
        s.lights = Chance(0.12f) ? Uniform(0.5f, 0.65f) : Uniform(0.75f, 1.0f);
        s.shopLit = Chance(kind == District::OldTown ? 0.95f : kind == District::Northgate ? 0.6f : 0.85f);
        s.plinth = s.base.a > 0.0f ? s.base : s.wall * 0.55f;
        return s;
    }

    /// m that a building's far shape stands inside its walls
    static constexpr float kFarInside = 0.4f;

    /// m: the side of the squares in which the trees from across the town stand together as one crown, the grove's.
    static constexpr float kGrove = 25.0f;

    static std::pair<int, int> GroveOf(glm::vec3 at) {
        return {static_cast<int>(std::floor(at.x / kGrove)), static_cast<int>(std::floor(at.z / kGrove))};
    }

    /// The trees as the skyline shows them from across the town, where a park holds thousands: a tree that stands
    /// alone in its square keeps its own crown, and the trees of a square that holds more are one crown of the same
    /// eight facets over all of theirs, broad where they spread, as high as the tallest, and in its colours. The
    /// corners are a tree's own (see `TreeMeshes::leavesFarthest`): the belt's four, the top and the keel.
    Mesh Groves() const {
        Mesh all;
        for (const auto& [square, trees] : farTrees) {
            if (trees.size() == 1) {
                all.Append(trees.front());
                continue;
            }
            const Mesh* tallest = &trees.front();
            glm::vec3 low(1e9f), high(-1e9f);
            float belt = 0.0f;
            for (const Mesh& tree : trees) {
                for (const Vertex& v : tree.vertices)
                    low = glm::min(low, v.position), high = glm::max(high, v.position);
                belt += tree.vertices.front().position.y;
                if (tree.vertices[4].position.y > tallest->vertices[4].position.y)
                    tallest = &tree;
            }
            belt /= static_cast<float>(trees.size());
            const glm::vec3 heart((low.x + high.x) * 0.5f, belt, (low.z + high.z) * 0.5f);
            const glm::vec3 reach = (high - low) * 0.5f;
            const glm::vec3 at[6] = {heart + glm::vec3(reach.x, 0.0f, 0.0f),
                                     heart + glm::vec3(0.0f, 0.0f, reach.z),
                                     heart - glm::vec3(reach.x, 0.0f, 0.0f),
                                     heart - glm::vec3(0.0f, 0.0f, reach.z),
                                     {heart.x, high.y, heart.z},
                                     {heart.x, low.y, heart.z}};
            Mesh grove = *tallest;
            for (size_t k = 0; k < 6; ++k) {
                grove.vertices[k].position = at[k];
                grove.vertices[k].normal = glm::normalize(at[k] - heart);
            }
            // Turned outwards as the tree's own were.
            for (size_t i = 0; i + 2 < grove.indices.size(); i += 3) {
                const glm::vec3 a = grove.vertices[grove.indices[i]].position, b = grove.vertices[grove.indices[i + 1]].position,
                                c = grove.vertices[grove.indices[i + 2]].position;
                if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - heart) < 0.0f)
                    std::swap(grove.indices[i + 1], grove.indices[i + 2]);
            }
            all.Append(grove);
        }
        return all;
    }

    /// m from the eaves of a building's far shape to its ridge.
    static float RoofRise(const House& h) {
        const Style& s = h.style;
        if (s.roofKind == Style::Flat)
            return 0.0f;
        return s.roofPitch * ((s.roofKind == Style::GableAlong ? h.depth : h.width) * 0.5f - kFarInside);
    }

    /// The building as the far town shows it, past the distant ring of cells: its walls with a grid of windows
    /// whose rooms light up after dark, under the plain shape of its roof. It stands a little inside the building,
    /// so that where the distant ring draws the building as well, the ring's own walls and roof are the ones seen.
    /// A side wall shows from `sideFrom` m up (by the side towards -along, then +along): from the neighbour's eaves
    /// in a row, whose walls hide the rest. Without `back`, a house in a row leaves out its back wall, which faces
    /// the inside of its block and is seen from nowhere far off. With `plain` it is a box under a flat top at half
    /// its roof's height, as from further still.
    void FarShape(Mesh& into, const House& h, std::array<float, 2> sideFrom, bool back, bool plain = false) {
        const Style& s = h.style;
        const glm::vec3 up(0.0f, 1.0f, 0.0f), x = glm::normalize(glm::vec3(h.along.x, 0.0f, h.along.z)), z = glm::cross(x, up);
        const float halfWidth = h.width * 0.5f - kFarInside, halfDepth = h.depth * 0.5f - kFarInside;
        const float rise = RoofRise(h);
        const float eave = h.height - kFarInside + (plain ? rise * 0.5f : 0.0f);
        const glm::vec4 wall = FarWall(s);
        const glm::vec3 corner[4] = {h.base - x * halfWidth - z * halfDepth, h.base + x * halfWidth - z * halfDepth,
                                     h.base + x * halfWidth + z * halfDepth, h.base - x * halfWidth + z * halfDepth};
        for (int k = 0; k < 4; ++k) {
            const glm::vec3 a = corner[k], b = corner[(k + 1) % 4];
            const glm::vec3 facing = glm::normalize((a + b) * 0.5f - h.base);
            float from = 0.0f;
            if (std::abs(glm::dot(facing, x)) > 0.5f)
                from = sideFrom[glm::dot(facing, x) < 0.0f ? 0 : 1];
            else if (!back && glm::dot(facing, h.out) > 0.5f)
                continue;
            if (from >= eave - 0.5f)
                continue;
            const glm::vec2 bays(glm::distance(a, b) / s.bayWidth, eave / s.floorHeight);
            Textured(into, {a + up * from, b + up * from, b + up * eave, a + up * eave}, {0.0f, from / s.floorHeight}, bays, wall, facing);
        }
        const glm::vec3 top = h.base + up * eave;
        if (s.roofKind == Style::Flat || plain) {
            Quad(into, corner[0] + up * eave, corner[1] + up * eave, corner[2] + up * eave, corner[3] + up * eave,
                 s.roofKind == Style::Flat ? s.trim * 0.9f : s.roof * 0.8f, up);
            return;
        }
        // The roof's two slopes and its gables; what is no wall samples the picture's plain corner.
        const bool alongStreet = s.roofKind == Style::GableAlong;
        const glm::vec3 ridgeAxis = alongStreet ? x : z, spanAxis = alongStreet ? z : x;
        const float halfSpan = alongStreet ? halfDepth : halfWidth, halfRun = alongStreet ? halfWidth : halfDepth;
        const glm::vec3 ridge = up * rise;
        glm::vec4 gable = s.wall;
        gable.a = 1.0f;
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 e0 = top - ridgeAxis * halfRun + spanAxis * (side * halfSpan),
                            e1 = top + ridgeAxis * halfRun + spanAxis * (side * halfSpan);
            Quad(into, e0, e1, top + ridgeAxis * halfRun + ridge, top - ridgeAxis * halfRun + ridge, s.roof * 0.8f, spanAxis * side + up);
            // A gable against a neighbour as high is hidden.
            if (alongStreet && sideFrom[side < 0.0f ? 0 : 1] >= eave)
                continue;
            const glm::vec3 g = top + ridgeAxis * (side * halfRun);
            Triangle(into, g - spanAxis * halfSpan, g + spanAxis * halfSpan, g + ridge, gable, ridgeAxis * side);
        }
    }

    /// One building, its front on the line through `front`, `along` the street, `out` away from it.
    /// A house on a plot; with `row`, one of a street front, whose side walls wait there for their neighbours.
    void Building(District::Kind kind, glm::vec3 front, glm::vec3 along, glm::vec3 out, float width, float depth, bool onStreet = true,
                  std::vector<House>* row = nullptr) {
        Anchor hold(*this, front + out * (depth * 0.5f));
        const OwnDraws own(*this, 18, PlaceDraws(front));
        Style s = StyleFor(kind);
        // Behind Northgate's street fronts stand lower blocks of offices, not pencils of towers.
        if (kind == District::Northgate && !onStreet)
            s.floors = std::min(s.floors, 3 + static_cast<int>(Hash01(static_cast<int>(front.x * 5.0f + front.z * 11.0f), 9) * 3.0f));
        float height = StoreyHeight(s);
        glm::vec3 base = front + out * (depth * 0.5f);
        base.y = 0.0f;
        // The walls' top is under the roof, whatever its kind.
        Block(Both("Walls"), base, along, {width, height, depth}, s.wall, false, false);
        Block(solids, base, along, {width, height, depth}, s.wall, true);
        // A house in a row takes its far shape with the row's side walls. Of the blocks behind the street fronts only
        // the harbour's warehouses show over them from afar, across the open quays.
        if (!row && (onStreet || kind == District::Harbor))
            for (Mesh* into : {&farTown, &farTownAfar})
                FarShape(*into, {s, kind, base, along, out, width, depth, height}, {0.0f, 0.0f}, true, into == &farTownAfar);
        // A darker plinth where the wall meets the pavement, a shade under the eaves. It hugs the wall, whose shadow
        // is its own, and from the distant ring it is a line under a pixel high. Its top is inside the wall but for a
        // rim of 3 cm, a hair's breadth from the chase camera.
        Block(Near("Plinth"), base, along, {width + 0.06f, 0.7f, depth + 0.06f}, s.plinth, false, false);
        float eave = height;
        if (s.roofKind == Style::Flat && s.crown == Style::Band) {
            // A deep band of metal over the top storey, standing proud of the front.
            Block(Both("Roofs"), base + glm::vec3(0, height - 0.05f, 0), along, {width + 0.3f, 1.3f, depth + 0.3f}, s.trim);
            Block(Both("Roofs"), base + glm::vec3(0, height + 1.25f, 0), along, {width * 0.4f, 1.6f, depth * 0.4f}, Rgb(0x7b8087));
        } else if (s.roofKind == Style::Flat && s.crown == Style::SetBack) {
            // A glazed storey set back behind a terrace, under a thin roof that overhangs it.
            Block(Both("Roofs"), base + glm::vec3(0, height, 0), along, {width + 0.2f, 0.45f, depth + 0.2f}, s.trim * 0.9f);
            Glazing([&](Mesh& glass) {
                Block(glass, base + glm::vec3(0, height + 0.45f, 0), along, {width - 3.0f, s.floorHeight - 0.4f, depth - 3.0f},
                      glm::mix(s.wall, Rgb(0x3d4f60), 0.6f));
            });
            Block(Both("Roofs"), base + glm::vec3(0, height + 0.05f + s.floorHeight, 0), along, {width - 2.2f, 0.3f, depth - 2.2f}, s.trim);
        } else if (s.roofKind == Style::Flat) {
            Block(Both("Roofs"), base + glm::vec3(0, height, 0), along, {width + 0.2f, 0.5f, depth + 0.2f}, s.trim * 0.9f);
            Block(Both("Roofs"), base + glm::vec3(0, height + 0.5f, 0), along, {width * 0.4f, 1.6f, depth * 0.4f}, Rgb(0x7b8087));
        } else {
            bool alongStreet = s.roofKind == Style::GableAlong;
            glm::vec3 ridgeAxis = alongStreet ? along : out;
            glm::vec3 spanAxis = alongStreet ? out : along;
            float span = alongStreet ? depth : width;
            float run = alongStreet ? width : depth;
            float rise = s.roofPitch * span * 0.5f;
            glm::vec3 top = base + glm::vec3(0, eave, 0);
            float o = 0.35f;
            glm::vec3 r0 = top - ridgeAxis * (run * 0.5f + o) + glm::vec3(0, rise, 0);
            glm::vec3 r1 = top + ridgeAxis * (run * 0.5f + o) + glm::vec3(0, rise, 0);
            for (float sd : {1.0f, -1.0f}) {
                glm::vec3 e = spanAxis * sd * (span * 0.5f + o) - glm::vec3(0, o * s.roofPitch, 0);
                glm::vec3 e0 = top - ridgeAxis * (run * 0.5f + o) + e, e1 = top + ridgeAxis * (run * 0.5f + o) + e;
                glm::vec3 facing = spanAxis * sd + glm::vec3(0, 1, 0);
                Textured(Both("RoofTiles"), {e0, e1, r1, r0}, facades.Roof(LookOf(kind), {0, 1}), facades.Roof(LookOf(kind), {1, 0}),
                         s.roof, facing);
                Quad(Both("Roofs"), e0 - glm::vec3(0, 0.12f, 0), e1 - glm::vec3(0, 0.12f, 0), e1, e0, s.roof * 0.6f, spanAxis * sd);
                // The roof is solid too, so that the chase camera, climbing over a house behind the bus, stays out
                // of it rather than only out of the walls below.
                Quad(solids, e0, e1, r1, r0, glm::vec4(1.0f), facing);
            }
            for (float sd : {1.0f, -1.0f}) {
                glm::vec3 g = top + ridgeAxis * sd * (run * 0.5f);
                Triangle(Both("Walls"), g - spanAxis * (span * 0.5f), g + spanAxis * (span * 0.5f), g + glm::vec3(0, rise, 0), s.wall,
                         ridgeAxis * sd);
                Triangle(solids, g - spanAxis * (span * 0.5f), g + spanAxis * (span * 0.5f), g + glm::vec3(0, rise, 0), glm::vec4(1.0f),
                         ridgeAxis * sd);
            }
            // The chimney is a pixel or two from the distant ring, where a street of them costs as much as its
            // walls: it stands in the full cells alone.
            if (kind == District::OldTown || kind == District::Meadowside)
                Block(Near("Walls"), top - ridgeAxis * run * 0.25f + spanAxis * span * 0.1f, along, {0.6f, rise + 1.2f, 0.6f},
                      Rgb(0x7a4a3a));
        }
        // Windows on the street front and the back, a door, and a shop front with an awning and a name board.
        for (float face : {1.0f, -1.0f}) {
            // The back of a street front in a terrace is seen from nowhere much: it keeps a plain wall.
            if (face < 0.0f && onStreet && kind != District::Meadowside && kind != District::Harbor)
                continue;
            glm::vec3 wallPoint = base - out * face * (depth * 0.5f + 0.02f);
            glm::vec3 facing = -out * face;
            Facade(s, wallPoint, along, facing, width, onStreet && face > 0.0f && s.shop, kind, onStreet && face > 0.0f);
        }
        if (row) {
            row->push_back({s, kind, base, along, out, width, depth, height});
            return;
        }
        // The gable or side walls get a column of windows too, where a neighbour might not cover them.
        if (s.floors >= 2 && kind != District::OldTown && (onStreet || s.glassy)) {
            for (float sd : {1.0f, -1.0f}) {
                glm::vec3 wallPoint = base + along * sd * (width * 0.5f + 0.02f);
                // Narrow and mostly hidden by the neighbours: from afar these walls stay plain, windows and lit rooms
                // alike, which saves the distant ring a picture and the panes of every house.
                Facade(s, wallPoint, -out * sd, along * sd, depth * 0.5f, false, kind, false, false);
            }
        }
    }

    static FacadeLook LookOf(District::Kind kind) {
        switch (kind) {
            case District::OldTown:
                return FacadeLook::OldTown;
            case District::Harbor:
                return FacadeLook::Harbor;
            case District::Meadowside:
                return FacadeLook::Meadowside;
            case District::Linden:
                return FacadeLook::Linden;
            case District::Northgate:
                return FacadeLook::Northgate;
            default:
                return FacadeLook::Plain;
        }
    }

    /// Which of a front's `columns` bays its door stands in: the middle one, or with `clearOfTrees`, where a tree
    /// planted on the pavement already stands before it, the nearest bay to it that has the way to the door free; a
    /// narrow house that has none is entered from behind, -1, a `shop` keeps its door in the middle. (Linden's
    /// avenue trees are moved along instead, once its houses stand.)
    int DoorColumn(glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, int columns, bool clearOfTrees, bool shop,
                   FacadeLook look) const {
        const int middle = MiddleColumn(columns);
        const float step = width / static_cast<float>(columns);
        auto free = [&](int i) {
            const CityDoor door{wallPoint + along * (-width * 0.5f + step * (static_cast<float>(i) + 0.5f)), facing,
                                step * (shop ? kShopDoorway : Doorway(look))};
            return std::ranges::none_of(streetTrees, [&](glm::vec3 tree) { return Blocks(door, tree); });
        };
        if (!clearOfTrees || free(middle))
            return middle;
        for (int k = 1; k < columns; ++k)
            for (int i : {middle - k, middle + k})
                if (i >= 0 && i < columns && free(i))
                    return i;
        return shop ? middle : -1;
    }

    /// A room's light `light` (0 to 1) as the vertex alpha that the house fronts' material reads both its brightness
    /// and its hue from, moved by a step or two of the alpha's 8 bits to where that hue is a lamp's warm light or a
    /// shade's amber: the material takes the alpha's share of 1/53 under 0.3 for a cool tube's white.
    static float WarmRoomLight(float light) {
        if (light <= 0.0f)
            return light;
        const int at = static_cast<int>(std::lround(std::clamp(light, 0.0f, 1.0f) * 255.0f));
        for (int step = 0; step < 4; ++step)
            for (int byte : {at - step, at + step}) {
                const float hue = std::fmod(static_cast<float>(byte) * 53.0f / 255.0f, 1.0f);
                if (byte >= 1 && byte <= 255 && hue > 0.33f && hue < 0.97f)
                    return static_cast<float>(byte) / 255.0f;
            }
        return light;
    }

    /// One wall's front, a picture a bay and a storey: windows, a door on the ground floor, or a shop front under its
    /// name board and awning. After dark the rooms behind a share of the windows light up: the bays copy which from
    /// the picture of the whole wall that stands in for them from afar, so that the lit rooms stay where they are at
    /// every distance, and none costs a triangle.
    void Facade(const Style& s, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, bool shop, District::Kind kind,
                bool street, bool distant = true, int firstFloor = 0) {
        const FacadeLook look = LookOf(kind);
        const int columns = std::max(1, static_cast<int>(width / s.bayWidth));
        const float step = width / static_cast<float>(columns);
        const int doorKind = std::uniform_int_distribution<int>(0, FacadeAtlas::kDoorKinds - 1)(random);
        const glm::vec3 tint(s.wall);
        // Which part of the picture of lit rooms each piece of the wall shows.
        constexpr int kColumns = FacadeAtlas::kGridColumns, kRows = FacadeAtlas::kGridRows;
        const int across = (columns + kColumns - 1) / kColumns, up = (s.floors + kRows - 1) / kRows;
        std::vector<glm::ivec2> pieces(static_cast<size_t>(across * up));
        // Each piece shows at least one lit room, so that no wall is dark after dark.
        const glm::ivec2 size(std::min(kColumns, columns), std::min(kRows, s.floors));
        for (auto& piece : pieces)
            piece = FacadeAtlas::LitPiece(look, s.windowKind, size,
                                          {std::uniform_int_distribution<int>(0, FacadeAtlas::kPatternColumns - size.x)(random),
                                           std::uniform_int_distribution<int>(0, FacadeAtlas::kPatternRows - size.y)(random)});
        auto pieceOf = [&](int i, int f) {
            return pieces[static_cast<size_t>(f / kRows) * static_cast<size_t>(across) + static_cast<size_t>(i / kColumns)];
        };
        // Meadowside's cottages are lit by lamps and shades alone: a tube's white behind a cottage's curtains read
        // as a pane painted white.
        const bool homely = look == FacadeLook::Meadowside;
        auto room = [&](int i, int f) {
            const glm::ivec2 o = pieceOf(i, f);
            const float light = s.lights * FacadeAtlas::RoomLight(look, s.windowKind, o.x + i % kColumns, o.y + f % kRows);
            return homely ? WarmRoomLight(light) : light;
        };
        // How each room is dressed behind its window, from where the window is, so that a row of windows is no
        // wallpaper and no draw of the town's seeded choices is spent on it: most have curtains, fewer a blind, one
        // curtain or bare glass.
        const int wallKey = PlaceKey(wallPoint);
        auto dressOf = [&](int i, int f) {
            const float pick = Hash01(wallKey + i * 131 + f * 17, 29);
            return pick < 0.4f ? 0 : pick < 0.65f ? 1 : pick < 0.85f ? 2 : 3;
        };
        const Relief relief = street && kind == District::Linden ? PlanRelief(s, columns, shop) : Relief{};
        const OldTownRelief oldTown = street && kind == District::OldTown ? PlanOldTownRelief(s, wallPoint, shop) : OldTownRelief{};
        // The shop's name and what its windows show follow from what the district's streets keep.
        const int sign = shop ? ShopSign(look, wallPoint, s.cafe) : 0;
        const FacadeAtlas::ShopDisplay display = s.cafe ? FacadeAtlas::ShopDisplay::Cafe : FacadeAtlas::SignDisplay(sign);
        Mesh& front = Near("Facade");
        const bool lobby = street && !shop && s.base.a > 0.0f;
        const int doorColumn =
            DoorColumn(wallPoint, along, facing, width, columns, street && !lobby && kind != District::Linden, shop, look);
        constexpr int kLobbyWindows = 2;  // tall windows between stone piers
        for (int f = firstFloor; f < s.floors; ++f) {
            float y = 0.6f + static_cast<float>(f) * s.floorHeight;
            for (int i = 0; i < columns; ++i) {
                float u = -width * 0.5f + step * (static_cast<float>(i) + 0.5f);
                glm::vec3 lo = wallPoint + along * u + glm::vec3(0, y, 0);
                if (f == 0 && shop) {
                    // The shop's door in the middle, its display windows round it, every other one laid out the
                    // other way round.
                    const bool door = i == doorColumn;
                    if (door && street)
                        doors.push_back({lo - glm::vec3(0, y, 0), facing, step * kShopDoorway});
                    const float mirror = i % 2 == 0 ? 0.0f : 1.0f;
                    Picture(front, lo + facing * (door ? 0.0f : relief.shopOut), facing, step, s.floorHeight,
                            door ? facades.ShopDoor(s.shopKind, {0, 1}) : facades.ShopWindow(s.shopKind, display, {mirror, 1}),
                            door ? facades.ShopDoor(s.shopKind, {1, 0}) : facades.ShopWindow(s.shopKind, display, {1.0f - mirror, 0}),
                            glm::vec4(1.0f, 1.0f, 1.0f, s.shopLit ? 1.0f : 0.0f));
                    continue;
                }
                if (f == 0 && lobby) {
                    // An office's lobby: glass doors in the middle of a ground floor of dark stone.
                    const bool door = std::abs(i - columns / 2) <= (columns >= 7 ? 1 : 0);
                    if (door)
                        doors.push_back({lo - glm::vec3(0, y, 0), facing, step * kWideDoorway});
                    const glm::vec4 stone(glm::vec3(s.base) * 2.2f, 0.0f);
                    Picture(front, lo, facing, step, s.floorHeight,
                            door ? facades.Door(look, doorKind, {0, 1}) : facades.Window(look, {0, 1}, kLobbyWindows),
                            door ? facades.Door(look, doorKind, {1, 0}) : facades.Window(look, {1, 0}, kLobbyWindows),
                            glm::vec4(glm::vec3(stone), door ? 0.8f : room(i, f)));
                    continue;
                }
                if (f == 0 && i == doorColumn && (street || kind != District::Northgate)) {
                    if (street)
                        doors.push_back({lo - glm::vec3(0, y, 0), facing, step * Doorway(look)});
                    // The hall's light shows in the fanlight.
                    // Where the old town's wall stands out round it, its leaf sits back already.
                    Picture(front, lo, facing, step, s.floorHeight, facades.Door(look, doorKind, {0, 1}),
                            facades.Door(look, doorKind, {1, 0}), glm::vec4(tint, 0.8f), oldTown.front && oldTown.from == 0);
                    if (oldTown.front && oldTown.from == 0)
                        ReliefBay(oldTown, lo, facing, step, s.floorHeight, facades.Door(look, doorKind, {0, 1}),
                                  facades.Door(look, doorKind, {1, 0}), FacadeAtlas::DoorLeafIn(look), glm::vec4(tint, 0.8f), true);
                    continue;
                }
                // A window of a bay that stands out from the front is on the bay's face.
                const bool oriel = relief.Oriel(i, f);
                Picture(front, lo + facing * (oriel ? kOrielDepth : 0.0f), facing, oriel ? step * kOrielShare : step, s.floorHeight,
                        facades.Window(look, {0, 1}, s.windowKind, dressOf(i, f)),
                        facades.Window(look, {1, 0}, s.windowKind, dressOf(i, f)), glm::vec4(tint, room(i, f)),
                        oldTown.front && f >= oldTown.from);
                if (oldTown.front && f >= oldTown.from)
                    ReliefBay(oldTown, lo, facing, step, s.floorHeight, facades.Window(look, {0, 1}, s.windowKind, dressOf(i, f)),
                              facades.Window(look, {1, 0}, s.windowKind, dressOf(i, f)), FacadeAtlas::GlassIn(look, s.windowKind),
                              glm::vec4(tint, room(i, f)), false);
            }
        }
        // From afar the bays' pictures give way to pieces of one picture of the whole wall's windows, laid on the
        // same bays and storeys, and further before the wall: a few centimetres, which the depth buffer cannot tell
        // apart a few hundred metres off, broke a far front's windows into ragged patches of bare wall.
        for (int f0 = 0; distant && f0 < s.floors; f0 += kRows) {
            const int rows = std::min(kRows, s.floors - f0);
            for (int i0 = 0; i0 < columns; i0 += kColumns) {
                const int count = std::min(kColumns, columns - i0);
                const glm::ivec2 o = pieceOf(i0, f0);
                float u = -width * 0.5f + step * (static_cast<float>(i0) + static_cast<float>(count) * 0.5f);
                glm::vec3 lo =
                    wallPoint + along * u + glm::vec3(0, 0.6f + static_cast<float>(f0) * s.floorHeight, 0) + facing * kFarPictureOut;
                const glm::vec2 grid(FacadeAtlas::kPatternColumns, FacadeAtlas::kPatternRows);
                const glm::vec2 bottomLeft(static_cast<float>(o.x) / grid.x, 1.0f - static_cast<float>(o.y) / grid.y);
                const glm::vec2 topRight(static_cast<float>(o.x + count) / grid.x, 1.0f - static_cast<float>(o.y + rows) / grid.y);
                Picture(Far("Facade"), lo, facing, step * static_cast<float>(count), s.floorHeight * static_cast<float>(rows),
                        facades.WindowGrid(look, bottomLeft, s.windowKind), facades.WindowGrid(look, topRight, s.windowKind),
                        glm::vec4(tint, homely ? WarmRoomLight(s.lights) : s.lights));
            }
        }
        const float top = 0.6f + static_cast<float>(s.floors) * s.floorHeight;
        if (street && s.cornice >= 0) {
            // The cornice under the eaves, standing a little proud of the windows' pictures, and from afar as far
            // before the wall as they; where the front has its relief, a moulding that stands out over the street
            // close by.
            const glm::vec3 foot = wallPoint + glm::vec3(0, top - 0.42f, 0) + facing * 0.02f;
            auto cornice = [&](Mesh& mesh, glm::vec3 lo) {
                Picture(mesh, lo, facing, width, 0.42f, facades.Cornice(s.cornice, {0, 1}), facades.Cornice(s.cornice, {1, 0}),
                        glm::vec4(glm::vec3(s.trim), 1.0f));
            };
            if (!relief.front)
                cornice(Near("Facade"), foot);
            cornice(Far("Facade"), foot + facing * kFarPictureOut);
        }
        if (relief.front)
            DrawRelief(s, relief, wallPoint, along, facing, width, columns, shop);
        if (oldTown.front)
            OldTownFront(s, oldTown, wallPoint, along, facing, width, step, doorColumn);
        if (lobby) {
            // A canopy over the doors, at the dark band along their head.
            const float doors = columns >= 7 ? 3.0f : 1.0f;
            const float middle = -width * 0.5f + step * (static_cast<float>(MiddleColumn(columns)) + 0.5f);
            Canopy(wallPoint + along * middle + glm::vec3(0, 0.6f + s.floorHeight * 0.86f, 0), along, facing, step * doors + 0.6f);
        }
        if (shop) {
            // The name board on the fascia, over the awning and as large as the fascia holds, so that its letters
            // read from across the street; they light up with the shop. An old-town board stands out on the band
            // under the first floor, up to the band's middle.
            const float boardFoot = 0.6f + s.floorHeight * 0.755f;
            const float boardHigh = std::min({(width - 0.8f) / FacadeAtlas::kSignAspect, kWidestBoard / FacadeAtlas::kSignAspect,
                                              s.floorHeight * 0.245f + (oldTown.front ? 0.1f : -0.02f)});
            const float boardOut = oldTown.front ? oldTown.depth + 0.09f : 0.03f + relief.fasciaOut;
            Picture(front, wallPoint + glm::vec3(0, boardFoot, 0) + facing * boardOut, facing, boardHigh * FacadeAtlas::kSignAspect,
                    boardHigh, facades.Sign(sign, {0, 1}), facades.Sign(sign, {1, 0}), glm::vec4(1.0f, 1.0f, 1.0f, s.shopLit ? 1.0f : 0.0f),
                    true);
            if (oldTown.front)
                Proud(Near("Relief"), wallPoint + glm::vec3(0, boardFoot, 0) + facing * 0.02f, along, facing,
                      boardHigh * FacadeAtlas::kSignAspect, boardHigh, boardOut, FacadeAtlas::ShopPaint(s.shopKind) * 0.7f, true, false);
            const float under = 0.6f + s.floorHeight * 0.75f - 0.03f;  // the foot of the fascia
            // An awning reaches 1.3 m out over the pavement, where the trees along an avenue stand: a shop with one
            // before it goes without, rather than have the trunk and a limb run through the canvas.
            auto before = [&](const glm::vec3& tree) {
                const glm::vec3 d = tree - wallPoint;
                const float out = glm::dot(d, facing);
                return std::abs(glm::dot(d, along)) < width * 0.5f + 1.0f && out > -0.5f && out < 2.8f;
            };
            // Linden's avenue trees are yet to be planted: a café keeps its awning, and the tree before it goes.
            for (AvenueSpot& spot : avenueSpots)
                spot.taken = spot.taken || (s.cafe && before(spot.at));
            const bool treeBefore =
                std::ranges::any_of(streetTrees, before) ||
                std::ranges::any_of(avenueSpots, [&](const AvenueSpot& spot) { return !spot.taken && before(spot.at); });
            if (kind == District::Northgate && !s.awning)
                Canopy(wallPoint + glm::vec3(0, under, 0), along, facing, width - 0.4f);
            else if (!treeBefore)
                Awning(wallPoint + glm::vec3(0, under, 0) + facing * relief.fasciaOut, along, facing, width - 0.6f, s.awningKind);
            if (kind == District::Northgate)
                HangingSign(wallPoint + along * (width * 0.5f - 0.7f) + glm::vec3(0, 0.6f + s.floorHeight + 0.6f, 0), facing, along, sign,
                            s.shopLit);
            // An old-town trader hangs what the shop sells over the pavement at the front's end, clear of any tree.
            const glm::vec3 hang = wallPoint + along * (width * 0.5f - 0.45f) + glm::vec3(0, 0.6f + s.floorHeight + 1.0f, 0);
            if (oldTown.front && std::ranges::none_of(streetTrees, [&](glm::vec3 tree) {
                    return glm::distance(glm::vec2(tree.x, tree.z), glm::vec2(hang.x, hang.z) + glm::vec2(facing.x, facing.z) * 0.7f) <
                           1.8f;
                }))
                TradeSign(hang, facing, along, display);
            Block(viewBlockers, wallPoint + facing * 0.8f + glm::vec3(0, 1.8f, 0), along, {width - 1.0f, 0.85f, 1.6f}, glm::vec4(1.0f),
                  true);
            if (s.cafe)
                CafeTables(wallPoint, along, facing, width, Rgb(0xf1e8d2));
            else if (street && !turningCorner)
                ShopGoers(wallPoint, along, facing, width);
        }
    }

    /// m: the longest name board a shop front carries
    static constexpr float kWidestBoard = 5.6f;

    /// The name of a shop whose board hangs at `at`: of its district's, the one seen furthest off, so that no name
    /// repeats within `kShopSignSight`. Linden's cafés set their tables out and keep the cafés' names; its other
    /// shops take the rest.
    int ShopSign(FacadeLook look, glm::vec3 at, bool cafe) {
        const std::vector<int> all = FacadeAtlas::SignsOf(look);
        std::vector<int> trades = all;
        if (cafe || look == FacadeLook::Linden)
            std::erase_if(trades, [&](int t) { return (FacadeAtlas::SignDisplay(t) == FacadeAtlas::ShopDisplay::Cafe) != cafe; });
        if (trades.empty())
            trades = all;
        const size_t first = std::uniform_int_distribution<size_t>(0, trades.size() - 1)(random);
        int best = trades[first];
        float furthest = -1.0f;
        for (size_t k = 0; k < trades.size(); ++k) {
            const int trade = trades[(first + k) % trades.size()];
            // Past sight every name is as good as the next, so that the shops out of sight leave the choice alone.
            float nearest = kShopSignSight;
            for (const CityShopSign& other : shopSigns)
                if (other.sign == trade)
                    nearest = std::min(nearest, glm::distance(glm::vec2(other.at.x, other.at.z), glm::vec2(at.x, at.z)));
            if (nearest > furthest) {
                furthest = nearest;
                best = trade;
            }
        }
        shopSigns.push_back({at, best, FacadeAtlas::SignName(best)});
        return best;
    }

    /// People at a shop's front: one looking in its window, or two who met there and talk, facing each other. They
    /// stand close to the wall, out of the walkers' way along the pavement.
    void ShopGoers(glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width) {
        const int key = PlaceKey(wallPoint);
        const float roll = Hash01(key, 51);
        const float u = (Hash01(key, 52) - 0.5f) * std::max(width - 2.5f, 0.0f);
        glm::vec3 at = wallPoint + along * u + facing * 0.5f;
        at.y = kKerbHeight;
        if (roll < 0.3f) {
            Stander(at, -facing + along * (Hash01(key, 53) - 0.5f) * 0.6f, 54);
        } else if (roll < 0.5f) {
            for (float sd : {-1.0f, 1.0f})
                Stander(at + along * (sd * 0.38f) + facing * 0.15f, along * -sd + facing * 0.25f, 55 + static_cast<int>(sd));
        }
    }

    /// m: how far a Linden front's bay window stands out from the wall, and the share of its bay's width it takes.
    static constexpr float kOrielDepth = 0.62f;
    static constexpr float kOrielShare = 0.84f;
    /// m that the distant ring's pictures of a wall's windows stand further before it than the near ones.
    static constexpr float kFarPictureOut = 0.12f;

    /// What stands out from a terrace's front close by, planned before its pictures are laid: the bay windows that
    /// stand out over the street on its upper storeys, and how far its shop front stands out from the wall.
    struct Relief {
        bool front = false;                 ///< the front has its relief at all
        std::array<int, 2> oriels{-1, -1};  ///< the columns of its bay windows, or -1
        int orielFrom = 1, orielTo = 1;     ///< their storeys, the last one not included
        float shopOut = 0.0f;               ///< m: the shop's windows in front of the wall; its door stays in it
        float fasciaOut = 0.0f;             ///< m: the face of the shop's fascia in front of the wall
        [[nodiscard]] bool Oriel(int column, int floor) const {
            return floor >= orielFrom && floor < orielTo && (column == oriels[0] || column == oriels[1]);
        }
    };

    /// A Linden terrace's relief: most have one bay window up the middle of their front, or two on a broad one,
    /// over the ground floor and short of the top storey; a shop's windows stand out under a deep fascia.
    Relief PlanRelief(const Style& s, int columns, bool shop) {
        Relief relief;
        relief.front = true;
        if (shop) {
            relief.shopOut = 0.22f;
            relief.fasciaOut = 0.38f;
        }
        if (columns >= 3 && s.floors >= 4 && Chance(0.65f)) {
            relief.oriels = columns >= 6 ? std::array<int, 2>{1, columns - 2} : std::array<int, 2>{columns / 2, -1};
            relief.orielFrom = 1;
            relief.orielTo = std::min(s.floors - 1, 4);
        }
        return relief;
    }

    /// A box standing out from a wall, of plain faces: from `lo` (the middle of its foot on the wall) `out` along
    /// `facing`, `width` along `along` and `height` up; its underside and the sides darker than its face, so that it
    /// reads as standing out in any light. `ends` draws the sides.
    void Proud(Mesh& mesh, glm::vec3 lo, glm::vec3 along, glm::vec3 facing, float width, float height, float out, const glm::vec4& colour,
               bool ends = true, bool face = true) {
        ProudFaces(mesh, lo, along, facing, width, height, out, colour, kUnderside | kTop | (ends ? kEnds : 0u) | (face ? kFace : 0u));
    }

    /// The faces of a box that stands out from a wall (`Proud`), as bits.
    static constexpr unsigned kFace = 1, kUnderside = 2, kTop = 4, kEnds = 8;

    /// Of the box `Proud` draws, only the `faces` given: those that something else hides, or that are drawn apart.
    void ProudFaces(Mesh& mesh, glm::vec3 lo, glm::vec3 along, glm::vec3 facing, float width, float height, float out,
                    const glm::vec4& colour, unsigned faces) {
        const glm::vec3 up(0.0f, 1.0f, 0.0f), a = along * (width * 0.5f), o = facing * out, h = up * height;
        const glm::vec4 side = colour * glm::vec4(glm::vec3(0.82f), 1.0f), under = colour * glm::vec4(glm::vec3(0.5f), 1.0f);
        auto plain = [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, const glm::vec4& c, glm::vec3 normal) {
            Textured(mesh, {p0, p1, p2, p3}, facades.White(), facades.White(), c, normal);
        };
        if ((faces & kFace) != 0u)
            plain(lo - a + o, lo + a + o, lo + a + o + h, lo - a + o + h, colour, facing);
        if ((faces & kUnderside) != 0u)
            plain(lo - a, lo + a, lo + a + o, lo - a + o, under, -up);
        if ((faces & kTop) != 0u)
            plain(lo - a + h + o, lo + a + h + o, lo + a + h, lo - a + h, colour * glm::vec4(glm::vec3(1.06f), 1.0f), up);
        if ((faces & kEnds) != 0u)
            for (float sd : {-1.0f, 1.0f}) {
                const glm::vec3 e = lo + along * (sd * width * 0.5f);
                plain(e, e + o, e + o + h, e + h, side, along * sd);
            }
    }

    /// A Linden terrace's front close by: pilasters between its bays from the first floor up, a cornice that stands
    /// out under the eaves, bay windows with their sides, lead roofs and undersides, and a shop front under a deep
    /// fascia with its door set back between the windows; a house without a shop has a hood over its door. Of the
    /// fronts' material, which casts no shadow: its darker undersides and sides give the depth instead. Further off
    /// than `kReliefReach` the pilasters keep only their sides, the lines down the front that one sees along the
    /// street: their faces differ from the wall's by a shade, and their undersides are a sliver over the first floor.
    void DrawRelief(const Style& s, const Relief& relief, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, int columns,
                    bool shop) {
        Mesh& mesh = Near("Facade");
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        const float step = width / static_cast<float>(columns), storey = s.floorHeight;
        const float first = 0.6f + storey, top = 0.6f + static_cast<float>(s.floors) * storey;
        const glm::vec4 wall = s.wall * glm::vec4(glm::vec3(1.05f), 1.0f), trim(glm::vec3(s.trim), 1.0f);
        const glm::vec3 wallFace = wallPoint + facing * 0.02f;
        // The pilasters, between the bays and at the front's ends, from the first floor to the cornice.
        for (int k = 0; k <= columns; ++k) {
            const float u = -width * 0.5f + step * static_cast<float>(k);
            const float w = k == 0 || k == columns ? 0.2f : 0.34f;
            const float middle = k == 0 ? u + w * 0.5f : k == columns ? u - w * 0.5f : u;
            // Their tops stand inside the cornice.
            const glm::vec3 foot = wallFace + along * middle + up * first;
            ProudFaces(mesh, foot, along, facing, w, top - 0.42f - first, 0.12f, wall, kEnds);
            ProudFaces(Near("Relief"), foot, along, facing, w, top - 0.42f - first, 0.12f, wall, kFace | kUnderside);
        }
        // The cornice, its moulding on its face.
        {
            const glm::vec3 lo = wallFace + up * (top - 0.5f);
            Proud(mesh, lo, along, facing, width, 0.5f, 0.42f, trim, true, false);
            const glm::vec3 a = along * (width * 0.5f), o = facing * 0.42f;
            Textured(mesh, {lo - a + o, lo + a + o, lo + a + o + up * 0.5f, lo - a + o + up * 0.5f},
                     facades.Cornice(s.cornice < 0 ? 1 : s.cornice, {0, 1}), facades.Cornice(s.cornice < 0 ? 1 : s.cornice, {1, 0}), trim,
                     facing);
        }
        // The bay windows: their faces carry the windows; sides of the wall, a lead roof and an underside.
        for (int column : relief.oriels) {
            if (column < 0 || relief.orielTo <= relief.orielFrom)
                continue;
            const float u = -width * 0.5f + step * (static_cast<float>(column) + 0.5f), w = step * kOrielShare;
            const float from = 0.6f + static_cast<float>(relief.orielFrom) * storey,
                        to = 0.6f + static_cast<float>(relief.orielTo) * storey;
            // Its top stands inside its lead roof, and its underside inside the moulding under its sill.
            ProudFaces(mesh, wallFace + along * u + up * from, along, facing, w, to - from, kOrielDepth, wall, kEnds);
            // A lead roof over it, a little wider, and a moulding under its sill.
            Proud(mesh, wallFace + along * u + up * (to - 0.05f), along, facing, w + 0.16f, 0.22f, kOrielDepth + 0.08f, Rgb(0x5b636b));
            Proud(mesh, wallFace + along * u + up * (from - 0.18f), along, facing, w + 0.12f, 0.2f, kOrielDepth + 0.06f, trim);
        }
        if (shop) {
            // The fascia over the whole shop front, in the shop's paint; the windows stand out under it, the door
            // between them set back in the wall.
            const glm::vec4 paint = FacadeAtlas::ShopPaint(s.shopKind);
            const float foot = 0.6f + storey * 0.75f;
            Proud(mesh, wallFace + up * foot, along, facing, width, storey * 0.25f, relief.fasciaOut, paint);
            const float door = -width * 0.5f + step * (static_cast<float>(MiddleColumn(columns)) + 0.5f);
            for (float sd : {-1.0f, 1.0f}) {
                // The reveals of the doorway, and the ends of the shop front.
                const glm::vec3 jamb = wallFace + along * (door + sd * step * 0.5f);
                Textured(mesh, {jamb, jamb + facing * relief.shopOut, jamb + facing * relief.shopOut + up * foot, jamb + up * foot},
                         facades.White(), facades.White(), paint * glm::vec4(glm::vec3(0.75f), 1.0f), -along * sd);
                const glm::vec3 end = wallFace + along * (sd * width * 0.5f);
                Textured(mesh, {end, end + facing * relief.shopOut, end + facing * relief.shopOut + up * foot, end + up * foot},
                         facades.White(), facades.White(), paint * glm::vec4(glm::vec3(0.75f), 1.0f), along * sd);
            }
            // The stall risers down to the pavement, under the windows' pictures.
            for (float sd : {-1.0f, 1.0f}) {
                const float from = sd < 0.0f ? -width * 0.5f : door + step * 0.5f, to = sd < 0.0f ? door - step * 0.5f : width * 0.5f;
                if (to - from < 0.05f)
                    continue;
                const glm::vec3 a = wallFace + along * from + facing * relief.shopOut, b = wallFace + along * to + facing * relief.shopOut;
                Textured(mesh, {a, b, b + up * 0.62f, a + up * 0.62f}, facades.White(), facades.White(),
                         paint * glm::vec4(glm::vec3(0.6f), 1.0f), facing);
            }
        } else {
            // The front door's hood on two brackets.
            const float door = -width * 0.5f + step * (static_cast<float>(MiddleColumn(columns)) + 0.5f);
            Proud(mesh, wallFace + along * door + up * (0.6f + storey * 0.9f), along, facing, step * 0.8f, 0.24f, 0.45f, trim);
        }
    }

    /// What an old-town front has close by, chosen from where it stands, so that it spends none of the town's
    /// seeded choices: how far its wall stands out round the glass and the doors, from which storey up, and what
    /// trims it.
    struct OldTownRelief {
        bool front = false;
        float depth = 0.0f;  ///< m that the wall stands out of the pictures' plane round the openings
        int from = 1;        ///< the lowest storey that stands out: the ground floor's, but over a shop
        bool hoods = false;  ///< a moulded hood over each window
        bool bands = false;  ///< a band at every floor, not only under the first
        enum Corners { None, Quoins, Pilasters } corners = None;
        glm::vec4 sill{1.0f};  ///< the sills' colour: the trim's, or a darker shade of the wall
    };

    /// The relief of the old-town front on `wallPoint`: over a `shop` its ground floor stays flat.
    OldTownRelief PlanOldTownRelief(const Style& s, glm::vec3 wallPoint, bool shop) const {
        const int key = PlaceKey(wallPoint);
        OldTownRelief relief;
        relief.front = true;
        relief.depth = kRevealLeast + (kRevealMost - kRevealLeast) * Hash01(key, 301);
        relief.from = shop ? 1 : 0;
        relief.hoods = Hash01(key, 302) < 0.4f;
        relief.bands = Hash01(key, 303) < 0.5f;
        const float corners = Hash01(key, 304);
        relief.corners = corners < 0.4f ? OldTownRelief::Quoins : corners < 0.7f ? OldTownRelief::Pilasters : OldTownRelief::None;
        relief.sill = Hash01(key, 305) < 0.7f ? glm::vec4(glm::vec3(s.trim), 1.0f) : s.wall * glm::vec4(glm::vec3(0.78f), 1.0f);
        return relief;
    }

    /// m: how far the old town's walls stand out round their openings, at the least and the most.
    static constexpr float kRevealLeast = 0.12f, kRevealMost = 0.22f;

    /// One bay of an old-town front close by: the wall of its picture (`bottomLeft` to `topRight`, laid as `Picture`
    /// lays it from `lo`) stands the relief's depth out round `hole`, the glass or the door's leaf (left, top, right
    /// and bottom as shares of the picture from its top left), which sits back in its reveals; a window has its sill,
    /// and on a house with hoods a moulding over it.
    void ReliefBay(const OldTownRelief& relief, glm::vec3 lo, glm::vec3 facing, float w, float h, glm::vec2 bottomLeft, glm::vec2 topRight,
                   glm::vec4 hole, const glm::vec4& colour, bool door) {
        Mesh& mesh = Near("Relief");
        const glm::vec3 up(0.0f, 1.0f, 0.0f), right = glm::normalize(glm::cross(facing, up));
        const glm::vec3 back = lo + facing * 0.02f, skin = back + facing * relief.depth;
        // A point `sx` across the picture from its left and `ty` down from its top, on the plane through `plane`.
        auto at = [&](glm::vec3 plane, float sx, float ty) { return plane + right * (w * (sx - 0.5f)) + up * (h * (1.0f - ty)); };
        auto uv = [&](float sx, float ty) { return glm::mix(bottomLeft, topRight, glm::vec2(sx, 1.0f - ty)); };
        auto wall = [&](float s0, float t0, float s1, float t1) {
            if (s1 - s0 < 1e-3f || t1 - t0 < 1e-3f)
                return;
            Textured(mesh, {at(skin, s0, t1), at(skin, s1, t1), at(skin, s1, t0), at(skin, s0, t0)}, uv(s0, t1), uv(s1, t0), colour,
                     facing);
        };
        const float l = hole.x, t = hole.y, r = hole.z, b = door ? 1.0f : hole.w;
        wall(0.0f, 0.0f, l, 1.0f);
        wall(r, 0.0f, 1.0f, 1.0f);
        wall(l, 0.0f, r, t);
        wall(l, b, r, 1.0f);
        // The reveals: the jambs a shade darker than the wall, the head in its shadow, the sill's top in the light.
        const glm::vec4 tint(glm::vec3(colour), 1.0f);
        auto reveal = [&](float s0, float t0, float s1, float t1, const glm::vec4& shade, glm::vec3 normal) {
            Textured(mesh, {at(back, s0, t0), at(back, s1, t1), at(skin, s1, t1), at(skin, s0, t0)}, facades.White(), facades.White(),
                     tint * shade, normal);
        };
        reveal(l, b, l, t, glm::vec4(glm::vec3(0.7f), 1.0f), right);
        reveal(r, t, r, b, glm::vec4(glm::vec3(0.7f), 1.0f), -right);
        reveal(r, t, l, t, glm::vec4(glm::vec3(0.5f), 1.0f), -up);
        reveal(l, b, r, b, glm::vec4(glm::vec3(door ? 0.6f : 0.95f), 1.0f), up);
        if (door)
            return;
        const float width = w * (r - l);
        const glm::vec3 middle = at(skin, (l + r) * 0.5f, b);
        Proud(mesh, middle - up * 0.1f, right, facing, width + 0.18f, 0.1f, 0.07f, relief.sill, false);
        if (relief.hoods) {
            const glm::vec3 head = at(skin, (l + r) * 0.5f, t);
            Proud(mesh, head + up * 0.06f, right, facing, width + 0.26f, 0.13f, 0.09f, relief.sill, false);
        }
    }

    /// What frames an old-town front close by, round the bays that `ReliefBay` stands out: the wall's ends where it
    /// stands out, a plinth under a ground floor that does (else a band under the first floor), bands at the other
    /// floors on some houses, quoins or pilasters up the corners of some, and a cornice under the eaves, or a plain
    /// band where the house has none. A house without a shop has a hood over its door.
    void OldTownFront(const Style& s, const OldTownRelief& relief, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width,
                      float step, int doorColumn) {
        Mesh& mesh = Near("Relief");
        const glm::vec3 up(0.0f, 1.0f, 0.0f), right = glm::normalize(glm::cross(facing, up));
        const float storey = s.floorHeight, d = relief.depth;
        const float bottom = 0.6f + static_cast<float>(relief.from) * storey, top = 0.6f + static_cast<float>(s.floors) * storey;
        const glm::vec3 back = wallPoint + facing * 0.02f;
        const glm::vec4 trim(glm::vec3(s.trim), 1.0f), wall(glm::vec3(s.wall), 1.0f);
        for (float sd : {-1.0f, 1.0f}) {
            const glm::vec3 end = back + right * (sd * width * 0.5f);
            Textured(mesh, {end + up * bottom, end + facing * d + up * bottom, end + facing * d + up * top, end + up * top},
                     facades.White(), facades.White(), wall * glm::vec4(glm::vec3(0.8f), 1.0f), right * sd);
        }
        if (relief.from == 0)
            Proud(mesh, back, right, facing, width, 0.62f, d + 0.06f, s.plinth);
        else
            Proud(mesh, back + up * (bottom - 0.12f), right, facing, width, 0.24f, d + 0.06f, trim);
        for (int f = relief.from + 1; relief.bands && f < s.floors; ++f)
            Proud(mesh, back + up * (0.6f + static_cast<float>(f) * storey - 0.08f), right, facing, width, 0.16f, d + 0.05f, trim);
        if (relief.corners == OldTownRelief::Quoins) {
            constexpr float kQuoin = 0.5f;
            for (float sd : {-1.0f, 1.0f}) {
                const glm::vec3 corner = back + right * (sd * (width * 0.5f - kQuoin * 0.5f)) + facing * (d + 0.05f);
                for (int f = relief.from; f < s.floors; ++f) {
                    const glm::vec3 foot = corner + up * (0.6f + static_cast<float>(f) * storey);
                    Textured(mesh,
                             {foot - right * (kQuoin * 0.5f), foot + right * (kQuoin * 0.5f), foot + right * (kQuoin * 0.5f) + up * storey,
                              foot - right * (kQuoin * 0.5f) + up * storey},
                             facades.Quoins({0, 1}), facades.Quoins({1, 0}), trim, facing);
                }
                // The side of the quoins towards the middle of the front.
                const glm::vec3 side = corner - right * (sd * kQuoin * 0.5f);
                Textured(mesh, {side - facing * 0.05f + up * bottom, side + up * bottom, side + up * top, side - facing * 0.05f + up * top},
                         facades.White(), facades.White(), trim * glm::vec4(glm::vec3(0.75f), 1.0f), -right * sd);
            }
        } else if (relief.corners == OldTownRelief::Pilasters) {
            for (float sd : {-1.0f, 1.0f})
                Proud(mesh, back + right * (sd * (width * 0.5f - 0.22f)) + up * bottom, right, facing, 0.44f, top - bottom, d + 0.08f,
                      wall * glm::vec4(glm::vec3(1.06f), 1.0f));
        }
        if (s.cornice >= 0) {
            const glm::vec3 lo = back + up * (top - 0.5f);
            Proud(mesh, lo, right, facing, width, 0.5f, d + 0.32f, trim, true, false);
            const glm::vec3 a = right * (width * 0.5f), o = facing * (d + 0.32f);
            Textured(mesh, {lo - a + o, lo + a + o, lo + a + o + up * 0.5f, lo - a + o + up * 0.5f}, facades.Cornice(s.cornice, {0, 1}),
                     facades.Cornice(s.cornice, {1, 0}), trim, facing);
        } else {
            Proud(mesh, back + up * (top - 0.22f), right, facing, width, 0.22f, d + 0.08f, trim);
        }
        if (relief.from == 0 && doorColumn >= 0) {
            // The door's hood, over the leaf that `DoorLeafIn` gives.
            const glm::vec4 leaf = FacadeAtlas::DoorLeafIn(FacadeLook::OldTown);
            const float u = -width * 0.5f + step * (static_cast<float>(doorColumn) + 0.5f);
            Proud(mesh, back + along * u + up * (0.6f + storey * (1.0f - leaf.y) + 0.12f), right, facing, step * (leaf.z - leaf.x) + 0.6f,
                  0.2f, d + 0.34f, trim);
        }
    }

    /// A canvas awning over a shop front from `top`, the foot of its fascia on the wall, `width` long: striped
    /// canvas sloping out over the pavement with a valance at its front, in lengths of a few metres so that the
    /// stripes keep their width, and a cheek at each end that closes it against the wall.
    void Awning(glm::vec3 top, glm::vec3 along, glm::vec3 facing, float width, int kind) {
        constexpr float kOut = 1.45f, kDrop = 0.55f, kValance = 0.26f, kLength = 5.0f;
        const int lengths = std::max(1, static_cast<int>(std::ceil(width / kLength)));
        const float piece = width / static_cast<float>(lengths);
        const glm::vec3 out = facing * kOut - glm::vec3(0, kDrop, 0), down(0, kValance, 0);
        Mesh& canvas = Near("RoofTiles");
        const float v = FacadeAtlas::kAwningValance;
        for (int k = 0; k < lengths; ++k) {
            const glm::vec3 a = top + along * (-width * 0.5f + piece * static_cast<float>(k)) + facing * 0.03f;
            const glm::vec3 b = a + along * piece;
            Textured(canvas, {a + out, b + out, b, a}, facades.Awning(kind, {0, v}), facades.Awning(kind, {1, 0}), glm::vec4(1.0f),
                     facing + glm::vec3(0, 1, 0));
            Textured(canvas, {a + out - down, b + out - down, b + out, a + out}, facades.Awning(kind, {0, 1}), facades.Awning(kind, {1, v}),
                     glm::vec4(1.0f), facing);
        }
        // The cheeks, in the canvas's colour.
        const glm::vec2 plain = facades.Awning(kind, {0.03f, 0.5f});
        for (float sd : {-1.0f, 1.0f}) {
            const glm::vec3 a = top + along * (sd * width * 0.5f) + facing * 0.03f;
            auto base = static_cast<uint32_t>(canvas.vertices.size());
            for (glm::vec3 p : {a, a + out, a - glm::vec3(0, kDrop, 0)}) {
                Vertex vertex;
                vertex.position = p;
                vertex.normal = along * sd;
                vertex.colour = glm::vec4(0.85f, 0.85f, 0.85f, 1.0f);
                vertex.uv = plain;
                canvas.AddVertex(vertex);
            }
            if (glm::dot(glm::cross(out, -glm::vec3(0, kDrop, 0)), along * sd) > 0.0f)
                canvas.AddTriangle(base, base + 1, base + 2);
            else
                canvas.AddTriangle(base, base + 2, base + 1);
        }
    }

    /// A fixed canopy over an office's shop front: a slim slab of dark metal standing out from the wall.
    void Canopy(glm::vec3 top, glm::vec3 along, glm::vec3 facing, float width) {
        constexpr float kOut = 1.3f, kThick = 0.16f;
        const glm::vec4 metal = Rgb(0x3b4047);
        const glm::vec3 a = top - along * (width * 0.5f) + facing * 0.03f, b = top + along * (width * 0.5f) + facing * 0.03f;
        const glm::vec3 out = facing * kOut, down(0, kThick, 0);
        Mesh& mesh = Near("Metal");
        Quad(mesh, a + out, b + out, b, a, metal * 1.2f, glm::vec3(0, 1, 0));
        Quad(mesh, a + out - down, b + out - down, b + out, a + out, metal, facing);
        Quad(mesh, a - down, b - down, b + out - down, a + out - down, metal * 0.6f, glm::vec3(0, -1, 0));
    }

    /// A shop's name on a board hung square to the wall from an iron bracket over the pavement, so that it reads
    /// from down the street: `at` is where the bracket leaves the wall, over the shop's end.
    void HangingSign(glm::vec3 at, glm::vec3 facing, glm::vec3 along, int sign, bool lit) {
        // Its name in two lines on a board 2 m across, whose letters read from 20 m down the street.
        constexpr float kBoard = 2.0f, kHigh = kBoard / FacadeAtlas::kBladeAspect, kReach = kBoard + 0.3f;
        const glm::vec4 iron = Rgb(0x25282c);
        Block(Near("Metal"), at + facing * (kReach * 0.5f), facing, {kReach, 0.06f, 0.06f}, iron);
        const glm::vec3 middle = at + facing * (0.2f + kBoard * 0.5f) - glm::vec3(0, kHigh + 0.05f, 0);
        for (float sd : {-1.0f, 1.0f}) {
            // Each face reads the right way round to those who look at it; the letters light with the shop.
            Picture(Near("Facade"), middle + along * (sd * 0.01f), along * sd, kBoard, kHigh, facades.Blade(sign, {0, 1}),
                    facades.Blade(sign, {1, 0}), glm::vec4(1.0f, 1.0f, 1.0f, lit ? 1.0f : 0.0f), true);
        }
    }

    /// An old-town trader's sign on an iron arm with a stay under it, hung square to the wall so that what the shop
    /// sells reads from down the street: `at` is where the arm leaves the wall. It is drawn with the fronts' relief,
    /// within `kReliefReach`: the old town has a shop in most houses, and a street of signs from afar cost more than
    /// its fronts.
    void TradeSign(glm::vec3 at, glm::vec3 facing, glm::vec3 along, FacadeAtlas::ShopDisplay display) {
        // One sign of a kind within sight down the street: the next trader of the same wares goes without, or a lane
        // of keys and loaves reads as a pattern rather than as shops.
        const FacadeAtlas::ShopDisplay shown = FacadeAtlas::TradeSignShown(display);
        if (std::ranges::any_of(tradeSigns,
                                [&](const auto& hung) { return hung.second == shown && glm::distance(hung.first, at) < kTradeSignSight; }))
            return;
        tradeSigns.emplace_back(at, shown);
        constexpr float kBoard = 0.8f, kReach = kBoard + 0.35f;
        const glm::vec4 iron = Rgb(0x25282c);
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        Mesh& mesh = Near("Relief");
        const size_t first = mesh.vertices.size();
        Block(mesh, at + facing * (kReach * 0.5f), facing, {kReach, 0.05f, 0.05f}, iron);
        Beam(mesh, at - up * 0.5f, at + facing * (kReach * 0.65f), 0.035f, iron);
        for (size_t k = first; k < mesh.vertices.size(); ++k)
            mesh.vertices[k].uv = facades.White();
        const glm::vec3 foot = at + facing * (0.25f + kBoard * 0.5f) - up * (kBoard + 0.06f);
        for (float sd : {-1.0f, 1.0f})
            Picture(mesh, foot + along * (sd * 0.015f), along * sd, kBoard, kBoard, facades.TradeSign(display, {0, 1}),
                    facades.TradeSign(display, {1, 0}), glm::vec4(1.0f));
        Block(viewBlockers, foot + facing * 0.02f, along, {0.1f, kBoard + 0.1f, kBoard}, glm::vec4(1.0f), true);
    }

    /// What stands between an office's front and the pavement in Northgate, off the walking line: trees in grates
    /// and a bench before the offices, bollards either side of a lobby's door, and planters and a bench
    /// before the shops, whose awnings and canopies leave no room for a crown. Nothing stands where a corner's
    /// paving or another street begins, nor by a stop's shelter.
    /// A shop's planter of clipped shrubs on its forecourt, at the end of its front that it was given or else at the
    /// other, wherever it keeps out of the way to every door; none where it would stand before a door at both.
    struct PendingPlanter {
        glm::vec3 at, otherEnd, along;
        glm::vec4 colour;
    };
    static constexpr glm::vec2 kPlanter{1.8f, 0.8f};  ///< m long and deep
    void Planters() {
        for (const PendingPlanter& p : pendingPlanters) {
            const std::array ends{p.at, p.otherEnd};
            const auto free = std::ranges::find_if(ends, [&](glm::vec3 at) {
                const Footprint box{{at.x, at.z}, {p.along.x, p.along.z}, kPlanter * 0.5f};
                return std::ranges::none_of(doors, [&](const CityDoor& door) { return WayTo(door).Overlaps(box); });
            });
            if (free == ends.end())
                continue;
            const glm::vec3 at = *free;
            Anchor hold(*this, at);
            const glm::vec3 on = at + glm::vec3(0, GroundAt(at), 0);
            Block(Near("Walls"), on, p.along, {kPlanter.x, 0.55f, kPlanter.y}, p.colour);
            SolidHedge(on + glm::vec3(0, 0.55f, 0), p.along, {kPlanter.x - 0.2f, 0.5f, kPlanter.y - 0.2f}, Rgb(0x4a7038));
        }
    }

    void Forecourt(const House& h, size_t r) {
        const glm::vec3 front = h.base - h.out * (h.depth * 0.5f);
        const OwnDraws own(*this, 22, PlaceDraws(front));
        auto clear = [&](glm::vec3 p) {
            if (OnOtherStreet({r, SIZE_MAX}, {p.x, p.z}))
                return false;
            for (size_t j = 0; j < plan.junctions.size(); ++j)
                if (glm::distance(plan.junctions[j].at, glm::vec2(p.x, p.z)) < city.junctionEdges[j] + kSidewalkWidth + 3.0f)
                    return false;
            return std::ranges::none_of(city.stops, [&](const CityStopPlace& stop) { return glm::distance(stop.kerb, p) < 9.0f; });
        };
        auto spot = [&](float u, float depth) {
            glm::vec3 p = front + h.along * u - h.out * depth;
            p.y = 0.0f;
            return p;
        };
        const glm::vec4 concrete = Rgb(0xb9b5ac), box = Rgb(0x5a5e63);
        const float half = h.width * 0.5f;
        if (h.style.shop) {
            // A planter at one end of the shop front, set down once the doors beside it are known (`Planters`), and
            // on a broad one a bench facing the street.
            {
                const float sd = Hash01(static_cast<int>(h.base.x * 7.0f + h.base.z * 3.0f), 5) < 0.5f ? -1.0f : 1.0f;
                const glm::vec3 at = spot(sd * (half - 1.4f), kForecourt * 0.45f);
                if (!clear(at))
                    return;
                const glm::vec3 other = spot(-sd * (half - 1.4f), kForecourt * 0.45f);
                pendingPlanters.push_back({at, clear(other) ? other : at, h.along, sd > 0.0f ? box : concrete});
            }
            // Only before the broadest, and without a bin of its own: a street of them held more benches than people.
            const glm::vec3 seat = spot(half * 0.35f, kForecourt * 0.45f);
            if (h.width > 26.0f && clear(seat))
                Bench(seat, h.along, -h.out, false);
            return;
        }
        // Before an office: trees in grates either side of the lobby and a bench between two of them; a narrow one,
        // with a single tree, has bollards that keep cars off its forecourt.
        const int trees = h.width >= 22.0f ? 2 : 1;
        for (int k = 0; k < trees; ++k) {
            const float u = -half + h.width * (static_cast<float>(k) + 0.5f) / static_cast<float>(trees);
            glm::vec3 at = spot(std::abs(u) < 3.0f ? u + (u < 0.0f ? -2.5f : 2.5f) : u, kForecourt * 0.5f);
            if (!clear(at) || !Clear(at, kTreeRoom, false) || !ClearOfDoors(at) || !clear(at))  // no grate left empty by a lamp
                continue;
            {
                Anchor hold(*this, at);
                Grate(at + glm::vec3(0, kKerbHeight + 0.002f, 0), h.out);
            }
            Tree(at, Uniform(0.75f, 0.95f));
            if (k == 0 && trees >= 2 && clear(at + h.along * 3.0f))
                Bench(at + h.along * 3.0f, h.along, -h.out, false);
        }
        for (float u : {-2.2f, 2.2f}) {
            const glm::vec3 at = spot(u, kForecourt - 0.4f);
            if (trees >= 2)
                break;
            if (!clear(at))
                continue;
            Anchor hold(*this, at);
            Block(Near("Metal"), at + glm::vec3(0, kKerbHeight, 0), h.along, {0.18f, 0.75f, 0.18f}, Rgb(0x6d7278));
        }
    }

    /// A café's tables out on the pavement under its awning: a round top with a cloth in the awning's colour on a
    /// post with a foot, and two chairs each, facing each other across it.
    // A diner's chest stands a hand's breadth back from the table's edge, its top at the waist, the forearms
    // reaching to the edge above it: with the chairs any nearer, the top ran through the diners as the camera saw them.
    static constexpr float kCafeTableRadius = 0.37f;  ///< m
    static constexpr float kCafeTableTop = 0.73f;     ///< m over the pavement
    static constexpr float kCafeChairOut = 0.72f;     ///< m from the table's middle to a chair's
    static constexpr float kCafeTablesApart = 2.4f;   ///< m between two tables' middles at the least, their chairs back to back
    void CafeTables(glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, const glm::vec4& awning) {
        // Two tables at the most, of few sides each: a street has many cafés.
        const int count = std::clamp(static_cast<int>(width / 4.0f), 1, 2);
        const glm::vec4 iron = Rgb(0x2c3036);
        for (int k = 0; k < count; ++k) {
            float u = (static_cast<float>(k) + 0.5f) / static_cast<float>(count) * (width - 1.0f) - (width - 1.0f) * 0.5f;
            glm::vec3 at = wallPoint + along * u + facing * 1.1f;
            at.y = kKerbHeight;
            // The next café's tables may stand just past the party wall, and a bench on the pavement: their seats
            // and this table's keep apart.
            const auto near = [&](glm::vec3 other, float apart) {
                return glm::distance(glm::vec2(other.x, other.z), glm::vec2(at.x, at.z)) < apart;
            };
            if (std::ranges::any_of(tables, [&](const CityTable& other) { return near(other.foot, kCafeTablesApart); }) ||
                std::ranges::any_of(seats, [&](const CitySeat& seat) { return near(seat.feet, kCafeTablesApart * 0.5f + 0.6f); }))
                continue;
            Mesh top = Revolve(std::vector<glm::vec2>{{kCafeTableRadius, 0.0f}, {kCafeTableRadius, 0.05f}, {0.0f, 0.05f}}, 6);
            top.Colour(glm::mix(awning, glm::vec4(1.0f), 0.6f));
            Near("Props").Append(top, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, kCafeTableTop - 0.05f, 0)));
            Mesh stand = Revolve(std::vector<glm::vec2>{{0.22f, 0.0f}, {0.04f, 0.05f}, {0.03f, kCafeTableTop - 0.05f}}, 4);
            stand.Colour(iron);
            IronStand(stand, at);
            tables.push_back({at, kCafeTableRadius, kCafeTableTop});
            // The table with its chairs, for the walkers to step round.
            Block(viewBlockers, at, along, {2.0f * (kCafeChairOut + 0.22f), 0.85f, 0.8f}, glm::vec4(1.0f), true);
            for (float sd : {-1.0f, 1.0f}) {
                const glm::vec3 chair = at + along * (sd * kCafeChairOut);
                const CitySeat& seat = CafeChair(chair, along * -sd, Rgb(0x6b4a32));
                // Most tables are taken, some by two who face each other across them.
                if (Hash01(PlaceKey(chair), 31) < 0.6f)
                    Sitter(seat, 0.0f, 32);
            }
        }
    }

    /// A bistro chair on `at`, its seat facing `facing`: a timber seat and back on one dark post.
    const CitySeat& CafeChair(glm::vec3 at, glm::vec3 facing, const glm::vec4& wood) {
        constexpr float kSeat = 0.4f, kSlab = 0.05f, kPost = 0.43f, kFoot = 0.16f;
        facing = glm::normalize(glm::vec3(facing.x, 0.0f, facing.z));
        Block(Near("Props"), at + glm::vec3(0, kPost, 0), facing, {kSeat, kSlab, kSeat}, wood);
        Block(Near("Props"), at - facing * 0.18f + glm::vec3(0, 0.5f, 0), facing, {0.04f, 0.38f, 0.38f}, wood * 0.9f);
        Mesh post = Revolve(std::vector<glm::vec2>{{kFoot, 0.0f}, {0.03f, 0.04f}, {0.025f, kPost}}, 4);
        post.Colour(Rgb(0x2c3036));
        IronStand(post, at);
        return Seat(at, facing, kPost + kSlab, {kSeat, kSeat}, 0.0f, {kFoot * 1.4f, kFoot * 1.4f});
    }

    /// The iron post and foot of a café's table or chair on `at`: a few centimetres across, less than a pixel beyond
    /// the fronts' relief, within whose reach alone it is drawn (the material "Relief"). Its shadow falls as a thin
    /// caster's does.
    void IronStand(const Mesh& stand, glm::vec3 at) {
        const glm::mat4 place = glm::translate(glm::mat4(1.0f), at);
        Near("Casters").Append(stand, place);
        WithinRelief(stand, place);
    }

    /// A picture of the facade atlas standing on a wall: bottom centre `lo`, just in front of the wall, its corners
    /// taken from the atlas at `bottomLeft` and `topRight` as one sees it from the street. A `flat` one, such as a
    /// sign whose letters light up, has no windows set back behind it (`kFlatPicture`).
    static void Picture(Mesh& mesh, glm::vec3 lo, glm::vec3 facing, float w, float h, glm::vec2 bottomLeft, glm::vec2 topRight,
                        const glm::vec4& colour, bool flat = false) {
        glm::vec3 right = glm::normalize(glm::cross(facing, glm::vec3(0, 1, 0)));
        glm::vec3 p = lo + facing * 0.02f;
        const size_t first = mesh.vertices.size();
        Textured(mesh,
                 {p - right * (w * 0.5f), p + right * (w * 0.5f), p + right * (w * 0.5f) + glm::vec3(0, h, 0),
                  p - right * (w * 0.5f) + glm::vec3(0, h, 0)},
                 bottomLeft, topRight, colour, facing);
        for (size_t k = first; flat && k < mesh.vertices.size(); ++k)
            mesh.vertices[k].lamp = kFlatPicture;
    }

    /// A quad with a picture on it: corners bottom left, bottom right, top right and top left as the picture stands
    /// on it, turned to face along `facing`.
    static void Textured(Mesh& mesh, const std::array<glm::vec3, 4>& corners, glm::vec2 bottomLeft, glm::vec2 topRight,
                         const glm::vec4& colour, const glm::vec3& facing) {
        glm::vec2 uvs[4] = {bottomLeft, {topRight.x, bottomLeft.y}, topRight, {bottomLeft.x, topRight.y}};
        glm::vec3 normal = glm::normalize(glm::cross(corners[1] - corners[0], corners[3] - corners[0]));
        if (glm::dot(normal, facing) < 0.0f)
            normal = -normal;
        auto base = static_cast<uint32_t>(mesh.vertices.size());
        for (size_t k = 0; k < 4; ++k) {
            Vertex v;
            v.position = corners[k];
            v.normal = normal;
            v.colour = colour;
            v.uv = uvs[k];
            mesh.AddVertex(v);
        }
        if (glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), facing) < 0.0f) {
            mesh.AddTriangle(base, base + 2, base + 1);
            mesh.AddTriangle(base, base + 3, base + 2);
        } else {
            mesh.AddTriangle(base, base + 1, base + 2);
            mesh.AddTriangle(base, base + 2, base + 3);
        }
    }

    /// A flat rectangle on a wall: bottom centre `lo`, in front of it by `offset`.
    static void Pane(Mesh& mesh, glm::vec3 lo, glm::vec3 along, glm::vec3 facing, float w, float h, float offset, const glm::vec4& colour) {
        glm::vec3 p = lo + facing * (0.02f + offset);
        glm::vec3 a = p - along * (w * 0.5f), b = p + along * (w * 0.5f);
        Quad(mesh, a, b, b + glm::vec3(0, h, 0), a + glm::vec3(0, h, 0), colour, facing);
    }

    bool Garden(glm::vec3 houseFront, glm::vec3 along, glm::vec3 out, float width, float setback, std::span<const glm::vec3> pavementBack,
                bool wantsDrive) {
        const glm::vec3 front = houseFront - out * setback;
        Anchor hold(*this, front + out * (setback + 4.5f));
        // A hedge along the pavement with a gap for the path, and a lawn.
        // Hedge and lawn are street-side detail: from afar the district's green ground shows the gardens.
        glm::vec4 hedge = Rgb(0x3f6a34);
        // The houses whose turn it is have a drive at one end of the garden, in place of that end's hedge, with the car
        // on it; not by a corner, where a turning bus swings its rear over the garden's edge.
        const int key = PlaceKey(front);
        const float driveSide = Hash01(key, 11) < 0.5f ? -1.0f : 1.0f;
        const glm::vec2 plan2(front.x, front.z);
        const bool drive = wantsDrive && std::ranges::none_of(plan.junctions, [&](const PlanJunction& j) {
                               return glm::distance(j.at, plan2) < kJunctionEdge + 14.0f;
                           });
        for (float sd : {-1.0f, 1.0f})
            if (!drive || sd != driveSide)
                SolidHedge(front + out * 0.5f + along * (sd * width * 0.3f), along, {width * 0.38f, 1.1f, 0.7f}, hedge);
        glm::vec3 lawn = front + out * (setback * 0.5f) + glm::vec3(0, 0.04f, 0);
        auto flat = [&](glm::vec3 centre, float w, float d, const glm::vec4& colour, const char* material = "Stone") {
            glm::vec3 a = along * (w * 0.5f), b = out * (d * 0.5f);
            Quad(Near(material), centre - a - b, centre + a - b, centre + a + b, centre - a + b, colour, {0, 1, 0});
        };
        // The lawn runs from the house's front out to the pavement, its sides from the house's front corners to
        // where they are nearest the pavement's edge: a garden beside it, square to its own house where the street
        // bends, meets it along the same line, and no strip of bare ground shows between the two lawns.
        auto nearest = [&](glm::vec3 p) {
            std::pair<size_t, glm::vec3> best{0, pavementBack.front()};
            float apart = std::numeric_limits<float>::max();
            for (size_t i = 0; i + 1 < pavementBack.size(); ++i) {
                const glm::vec3 a = pavementBack[i], ab = pavementBack[i + 1] - a;
                const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                if (const glm::vec3 q = a + ab * t; glm::distance(p, q) < apart) {
                    apart = glm::distance(p, q);
                    best = {i, q};
                }
            }
            return best;
        };
        const glm::vec3 cornerL = houseFront - along * (width * 0.5f), cornerR = houseFront + along * (width * 0.5f);
        const auto [fromL, edgeL] = nearest(cornerL);
        const auto [fromR, edgeR] = nearest(cornerR);
        // Round its edge from the right-hand corner to the left-hand one, with the pavement's points between them.
        std::vector<glm::vec3> ring = {cornerR, edgeR};
        for (size_t i = fromR; i > fromL; --i)
            ring.push_back(pavementBack[i]);
        for (size_t i = fromR + 1; i <= fromL; ++i)
            ring.push_back(pavementBack[i]);
        ring.push_back(edgeL);
        ring.push_back(cornerL);
        const glm::vec3 level(0.0f, 0.04f, 0.0f);
        for (size_t i = 0; i + 1 < ring.size(); ++i)
            Triangle(Near("Lawn"), houseFront + level, glm::vec3(ring[i].x, 0.0f, ring[i].z) + level,
                     glm::vec3(ring[i + 1].x, 0.0f, ring[i + 1].z) + level, Rgb(0x5f8a45), {0, 1, 0});
        flat(lawn + glm::vec3(0, 0.02f, 0), 1.2f, setback, Rgb(0xb4a58e));
        if (drive) {
            const glm::vec3 middle = lawn + along * (driveSide * width * 0.3f);
            flat(middle + glm::vec3(0, 0.02f, 0), 2.8f, setback, Rgb(0x8d8a84));
            ParkCar(middle + glm::vec3(0, 0.02f, 0), Hash01(key, 13) < 0.7f ? out : -out, setback - 0.3f, 14);
        }
        return drive;
    }

    /// Whether a landmark stands on the skyline past the streamed cells: those over the roofs round it, and the
    /// chapels' spires over the gardens round them.
    static bool OnTheSkyline(const PlanLandmark& landmark) { return OverTheRoofs(landmark) || landmark.kind == "chapel"; }
    /// Whether a landmark lies low, under the roofs or on open ground, and is seen past the streamed cells only in its
    /// outline: the school, the university, the depot, the ships and the warehouses.
    static bool LowOnTheSkyline(const PlanLandmark& landmark) {
        static const std::set<std::string, std::less<>> low = {"school", "university", "depot", "ship", "warehouses"};
        return low.contains(landmark.kind);
    }

    /// Whether a landmark stands over the roofs round it and is seen from across the town.
    static bool OverTheRoofs(const PlanLandmark& landmark) {
        static const std::set<std::string, std::less<>> tall = {"tower",   "clocktower", "station",    "church",
                                                                "stadium", "crane",      "lighthouse", "watertower"};
        return tall.contains(landmark.kind);
    }

    /// One of the plan's landmarks, the `index`th; one that is a building of its own and would stand on a street
    /// fails the bake, naming it and the street. Returns what it built, near and afar.
    MeshSet Landmark(const PlanLandmark& landmark, size_t index) {
        Anchor hold(*this, glm::vec3(landmark.at.x, 0.0f, landmark.at.y));
        const std::array<MeshSet*, 3> levels = {&anchoredBoth[*anchor], &anchoredNear[*anchor], &anchoredFar[*anchor]};
        std::array<std::map<std::string, size_t>, 3> before;  // what the landmark's cell held already
        for (size_t l = 0; l < levels.size(); ++l)
            for (const auto& [material, mesh] : *levels[l])
                before[l][material] = mesh.indices.size();
        glm::vec3 at(landmark.at.x, 0.0f, landmark.at.y);
        float h = glm::radians(landmark.heading);
        glm::vec3 along(std::cos(h), 0.0f, std::sin(h)), out = Left(along);
        Footprint claim{landmark.at, {along.x, along.z}, {14.0f, 14.0f}};
        if (landmark.kind == "church") {
            Block(Both("Walls"), at, along, {26.0f, 12.0f, 13.0f}, Rgb(0xcfc3ad));
            Block(Both("Walls"), at, along, {26.1f, 0.9f, 13.1f}, Rgb(0x8a8276));
            glm::vec3 top = at + glm::vec3(0, 12.0f, 0);
            for (float sd : {1.0f, -1.0f})
                Quad(Both("Roofs"), top - along * 13.3f + out * sd * 6.9f, top + along * 13.3f + out * sd * 6.9f,
                     top + along * 13.3f + glm::vec3(0, 8.0f, 0), top - along * 13.3f + glm::vec3(0, 8.0f, 0), Rgb(0x4a5a5e),
                     out * sd + glm::vec3(0, 1, 0));
            for (float sd : {1.0f, -1.0f})
                Triangle(Both("Walls"), top + along * sd * 13.0f - out * 6.5f, top + along * sd * 13.0f + out * 6.5f,
                         top + along * sd * 13.0f + glm::vec3(0, 8.0f, 0), Rgb(0xcfc3ad), along * sd);
            // The tower rises well over the roofs round the square, so that it is seen from the streets about: a
            // plinth, a shaft with narrow windows, a belfry with louvred openings and a clock on every side under
            // its cornice, and a green copper spire with a gilded ball.
            const float shaft = 34.0f;
            glm::vec3 tower = at - along * 16.0f;
            Block(Both("Walls"), tower, along, {7.6f, 2.0f, 7.6f}, Rgb(0x9a8e7a));
            Block(Both("Walls"), tower, along, {7.0f, shaft, 7.0f}, Rgb(0xc6b9a2));
            Block(Both("Walls"), tower + glm::vec3(0, shaft - 0.6f, 0), along, {7.8f, 0.9f, 7.8f}, Rgb(0xa89c86));
            for (float sd : {1.0f, -1.0f})
                for (glm::vec3 face : {out * sd, along * sd}) {
                    glm::vec3 across = glm::normalize(glm::cross(face, glm::vec3(0, 1, 0)));
                    for (float y : {7.0f, 14.0f})
                        Pane(Both("Glass"), tower + face * 3.52f + glm::vec3(0, y, 0), across, face, 0.9f, 2.6f, 0.0f, Rgb(0x2e3a44));
                    for (float u : {-1.3f, 1.3f})  // the belfry's pair of openings
                        Pane(Both("Glass"), tower + face * 3.52f + across * u + glm::vec3(0, shaft - 9.5f, 0), across, face, 1.3f, 4.2f,
                             0.0f, Rgb(0x1c2024));
                    glm::vec3 clock = tower + face * 3.53f + glm::vec3(0, shaft - 3.4f, 0);
                    Mesh dial = Cylinder(1.15f, 0.06f, 12, true);
                    dial.Colour(Rgb(0xf2eee4));
                    glm::mat4 turnDial(1.0f);
                    turnDial[0] = glm::vec4(across, 0.0f);
                    turnDial[1] = glm::vec4(face, 0.0f);
                    turnDial[2] = glm::vec4(glm::cross(across, face), 0.0f);
                    turnDial[3] = glm::vec4(clock, 1.0f);
                    Both("Walls").Append(dial, turnDial);
                    Beam(Near("Metal"), clock + face * 0.08f, clock + face * 0.08f + glm::vec3(0, 0.8f, 0), 0.09f, Rgb(0x1c1f23));
                    Beam(Near("Metal"), clock + face * 0.09f, clock + face * 0.09f + across * 0.55f, 0.09f, Rgb(0x1c1f23));
                }
            Mesh spire = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {5.2f, 0.0f}, {0.0f, 20.0f}}, 4);
            spire.Colour(Rgb(0x5f9a86));
            Both("Roofs").Append(
                spire, glm::rotate(glm::translate(glm::mat4(1.0f), tower + glm::vec3(0, shaft + 0.3f, 0)), h + 0.785f, glm::vec3(0, 1, 0)));
            Mesh ball = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {0.45f, 0.35f}, {0.0f, 0.8f}}, 6);
            ball.Colour(Rgb(0xd8b04a));
            Both("Metal").Append(ball, glm::translate(glm::mat4(1.0f), tower + glm::vec3(0, shaft + 19.6f, 0)));
            Block(Near("Metal"), tower + glm::vec3(0, shaft + 20.3f, 0), along, {0.1f, 2.0f, 0.1f}, Rgb(0xd8b04a));
            // The west door under its arch, facing the square.
            Pane(Both("Walls"), tower - along * 3.52f, -out, -along, 2.6f, 4.2f, 0.0f, Rgb(0x9a8e7a));
            Pane(Both("Walls"), tower - along * 3.52f, -out, -along, 2.0f, 3.4f, 0.01f, Rgb(0x4a2f22));
            for (int i = -4; i <= 4; ++i)
                for (float sd : {1.0f, -1.0f})
                    Pane(Both("Glass"), at + along * (static_cast<float>(i) * 2.8f) + out * sd * 6.52f + glm::vec3(0, 3.0f, 0), along,
                         out * sd, 1.1f, 5.5f, 0.0f, Rgb(0x4b5e7a));
            claim.half = {22.0f, 10.0f};
        } else if (landmark.kind == "market") {
            // Cobbled square with stalls under striped roofs and a fountain, lamps and trees at its corners and
            // benches under them.
            Block(Far("Stone"), at, along, {44.0f, 0.16f, 30.0f}, Rgb(0xa89077));
            Block(Near("Stone"), at, along, {44.0f, 0.155f, 30.0f}, Rgb(0x8e7c66));
            {
                glm::vec3 a = along * 22.0f, b = out * 15.0f, y(0.0f, 0.161f, 0.0f);
                std::array<glm::vec3, 4> corners = {at - a - b + y, at + a - b + y, at + a + b + y, at - a + b + y};
                Mesh& setts = Near("Cobbles");
                auto first = static_cast<uint32_t>(setts.vertices.size());
                Textured(setts, corners, {0, 0}, {1, 1}, SettsTint() * 1.08f, {0, 1, 0});
                for (size_t k = first; k < setts.vertices.size(); ++k)
                    setts.vertices[k].uv = glm::vec2(setts.vertices[k].position.x, setts.vertices[k].position.z) / kSettsTile;
            }
            SquareFronts(at, along, out);
            MarketPaving(at, along, out);
            for (float su : {-1.0f, 1.0f})
                for (float sv : {-1.0f, 1.0f}) {
                    glm::vec3 corner = at + along * (su * 19.0f) + out * (sv * 12.5f);
                    Tree(corner, 1.0f);
                    Lamp(corner + along * (-su * 4.0f), -out * sv);
                    Bench(corner + out * (-sv * 2.2f), along, -out * sv);
                }
            Mesh fountain = Cylinder(3.0f, 0.7f, 12, true);
            fountain.Colour(Rgb(0x9a9184));
            // The fountain stands up from the paving, so it is made of what casts shadows.
            Both("Walls").Append(fountain, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, 0.16f, 0)));
            Block(Both("Water"), at + glm::vec3(0, 0.5f, 0), along, {4.0f, 0.25f, 4.0f}, Rgb(0x4a8090));
            Block(Both("Walls"), at, along, {0.6f, 3.0f, 0.6f}, Rgb(0x9a9184));
            static const uint32_t stripes[] = {0xc23b3b, 0x2f6f9e, 0xe0a030, 0x3f8a4f};
            for (int i = 0; i < 8; ++i) {
                float u = -15.0f + static_cast<float>(i % 4) * 10.0f, v = i < 4 ? -9.0f : 9.0f;
                glm::vec3 p = at + along * u + out * v + glm::vec3(0, 0.16f, 0);
                MarketStall(p, along, out, Rgb(stripes[i % 4]));
                // The stallholder behind the counter, and a customer or two before it, on the side of the fountain.
                const glm::vec3 toMiddle = -out * (v > 0.0f ? 1.0f : -1.0f);
                Stander(p - toMiddle * 1.1f, toMiddle, 61 + i);
                for (int c = 0; c < 1 + i % 2; ++c)
                    Stander(p + toMiddle * 1.45f + along * (static_cast<float>(c) * 1.1f - 0.4f * static_cast<float>(i % 2)), -toMiddle,
                            71 + i * 2 + c);
            }
            claim.half = {24.0f, 17.0f};
        } else if (landmark.kind == "lighthouse") {
            // A tapering tower in bands of white and red, bold enough to be known from across the harbour, under a
            // dark gallery, the lit lantern and its cap.
            constexpr float kHeight = 28.0f, kBand = 4.0f, kFoot = 4.2f, kHead = 2.7f;
            auto radius = [&](float y) { return kFoot + (kHead - kFoot) * y / kHeight; };
            for (int band = 0; band * kBand < kHeight; ++band) {
                const float y0 = static_cast<float>(band) * kBand, y1 = std::min(y0 + kBand, kHeight);
                Mesh ring = Revolve(std::vector<glm::vec2>{{radius(y0), y0}, {radius(y1), y1}}, 14);
                ring.Colour(band % 2 == 0 ? Rgb(0xf1eee6) : Rgb(0xc23b3b));
                Both("Walls").Append(ring, glm::translate(glm::mat4(1.0f), at));
            }
            Mesh gallery = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {kHead + 0.9f, 0.0f}, {kHead + 0.9f, 0.6f}, {0.0f, 0.6f}}, 14);
            gallery.Colour(Rgb(0x2b3b42));
            Both("Roofs").Append(gallery, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, kHeight, 0)));
            Mesh lantern = Cylinder(1.9f, 2.8f, 10, false);
            lantern.Colour(Rgb(0xfff0c0));
            Both("GlassLit").Append(lantern, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, kHeight + 0.6f, 0)));
            Mesh cap = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {2.5f, 0.0f}, {0.0f, 2.4f}}, 10);
            cap.Colour(Rgb(0x2b3b42));
            Both("Roofs").Append(cap, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, kHeight + 3.4f, 0)));
            claim.half = {6.0f, 6.0f};
        } else if (landmark.kind == "crane") {
            Crane(at, along, out);
            claim.half = {10.0f, 10.0f};
        } else if (landmark.kind == "pier") {
            Pier(at, along);
            claim.half = {0.0f, 0.0f};
        } else if (landmark.kind == "hoist") {
            Hoist(at, along);
            claim.half = {2.0f, 2.0f};
        } else if (landmark.kind == "ship" || landmark.kind == "boat") {
            Vessel(at, along, landmark.kind == "ship", static_cast<int>(landmark.at.x * 3.0f + landmark.at.y * 7.0f));
            claim.half = {0.0f, 0.0f};
        } else if (landmark.kind == "warehouses" || landmark.kind == "depot") {
            // Stacks of containers on the quay, or the company's depot hall.
            if (landmark.kind == "depot") {
                DepotYard(at, along, out);
                // The claim keeps houses off the yard between the hall and the street.
                claim.centre += glm::vec2(out.x, out.z) * kDepotYardDepth * 0.5f;
                claim.half = {kDepotHalfWidth + 9.0f, 16.0f + kDepotYardDepth * 0.5f};
            } else {
                ContainerRows(at + glm::vec3(0, kKerbHeight, 0), along, out, 5, 3, static_cast<int>(landmark.at.x + landmark.at.y * 3.0f));
                claim.half = {17.0f, 6.0f};
            }
        } else if (landmark.kind == "tower") {
            OfficeTower(at, along, landmark.height > 0.0f ? landmark.height : 64.0f,
                        landmark.colour ? glm::vec4(*landmark.colour, 1.0f) : Rgb(0x7f97ab));
            claim.half = {12.0f, 12.0f};
        } else if (landmark.kind == "school") {
            School(at, along, out);
            claim.centre += glm::vec2(out.x, out.z) * 7.5f;
            claim.half = {18.0f, 14.5f};
        } else if (landmark.kind == "university") {
            University(at, along, out);
            claim.centre += glm::vec2(out.x, out.z) * 9.0f;
            claim.half = {29.0f, 17.5f};
        } else if (landmark.kind == "station") {
            Station(at, along, out);
            claim.centre -= glm::vec2(out.x, out.z) * 25.0f;
            claim.half = {23.5f, 38.0f};
            // Its square, which keeps the corner before it open, so that the road that leads to it ends in its clock.
            const Footprint square{landmark.at + glm::vec2(out.x, out.z) * 30.0f, claim.axis, {12.0f, 17.0f}};
            KeepOffTheStreets(square, index, fmt::format("the square of the station \"{}\"", landmark.name));
            plots.push_back(square);
        } else if (landmark.kind == "stadium") {
            Stadium(at, along, out, landmark.name);
            claim.half = {61.0f, 42.0f};
        } else if (landmark.kind == "watertower") {
            WaterTower(at, along);
            claim.half = {8.0f, 8.0f};
        } else if (landmark.kind == "chapel") {
            Chapel(at, along, out);
            claim.centre -= glm::vec2(along.x, along.z) * 3.0f;
            claim.half = {17.0f, 7.0f};
        } else if (landmark.kind == "clocktower") {
            // The old town's clock tower, on a little cobbled place of its own: the taller, the stouter, and the
            // steeper its roof, so that one raised to be seen down a street is as broad there as it stands high.
            const float shaft = landmark.height > 0.0f ? landmark.height : 30.0f;
            const float width = std::max(6.4f, shaft * 0.21f);
            const glm::vec4 stone = landmark.colour ? glm::vec4(*landmark.colour, 1.0f) : Rgb(0xcbbb9f);
            ClockTower(at, along, width, shaft, shaft * 0.4f, stone, stone * glm::vec4(glm::vec3(0.8f), 1.0f), Rgb(0x4a5a5e));
            const glm::vec3 a = along * (width * 0.5f + 4.8f), b = out * (width * 0.5f + 4.8f), y(0.0f, kKerbHeight + 0.02f, 0.0f);
            Mesh& setts = Near("Cobbles");
            const auto first = static_cast<uint32_t>(setts.vertices.size());
            Textured(setts, {at - a - b + y, at + a - b + y, at + a + b + y, at - a + b + y}, {0, 0}, {1, 1}, SettsTint(), {0, 1, 0});
            for (size_t k = first; k < setts.vertices.size(); ++k)
                setts.vertices[k].uv = glm::vec2(setts.vertices[k].position.x, setts.vertices[k].position.z) / kSettsTile;
            claim.half = glm::vec2(width * 0.5f + 5.8f);
        }
        static const std::set<std::string, std::less<>> standalone = {"school",  "chapel",     "university", "station",
                                                                      "stadium", "watertower", "clocktower", "tower"};
        if (standalone.contains(landmark.kind))
            KeepOffTheStreets(claim, index, fmt::format("the {} \"{}\"", landmark.kind, landmark.name));
        plots.push_back(claim);
        MeshSet shape;
        for (size_t l = 0; l < levels.size(); ++l)
            for (const auto& [material, mesh] : *levels[l]) {
                Mesh& into = shape[material];
                for (size_t k = before[l].contains(material) ? before[l].at(material) : 0; k + 2 < mesh.indices.size(); k += 3)
                    into.AddTriangle(into.AddVertex(mesh.vertices[mesh.indices[k]]), into.AddVertex(mesh.vertices[mesh.indices[k + 1]]),
                                     into.AddVertex(mesh.vertices[mesh.indices[k + 2]]));
            }
        std::erase_if(shape, [](const auto& entry) { return entry.second.Empty(); });
        // What stands over the roofs or open ground is seen from across the town, past the cells that stream round the
        // camera.
        // Its panes, its trees, its lamps' light and what lies low on its square are lost at that distance, or would
        // meet the ground.
        static const std::set<std::string, std::less<>> skipped = {"Glass", "Bark",        "Crowns",  "CrownsAfar", "BarkAfar", "Foliage",
                                                                   "Hedge", "CrownShadow", "Cobbles", "LampPool",   "LampGlow"};
        constexpr float kLow = 1.5f;  ///< m: what lies no higher all over stays out
        // From across the town a face of a hand's breadth is under a pixel: a clock's hands, a window's frame, a
        // sill. What is that small stays out, and the landmark keeps its outline, its spire, tower or crown.
        constexpr float kSmallest = 0.5f;  ///< m², twice the area of the smallest triangle kept
        // A low one is seen over the street fronts or across open ground and water by its walls, roofs and
        // containers' sides alone: a face smaller than a container's end is gone there.
        const float smallest = LowOnTheSkyline(landmark) ? 8.0f : kSmallest;
        if (OnTheSkyline(landmark) || LowOnTheSkyline(landmark))
            for (const size_t l : {size_t{0}, size_t{2}})
                for (const auto& [material, mesh] : *levels[l]) {
                    if (skipped.contains(material))
                        continue;
                    Mesh& into = skyline[material];
                    for (size_t k = before[l].contains(material) ? before[l].at(material) : 0; k + 2 < mesh.indices.size(); k += 3) {
                        const Vertex &a = mesh.vertices[mesh.indices[k]], &b = mesh.vertices[mesh.indices[k + 1]],
                                     &c = mesh.vertices[mesh.indices[k + 2]];
                        if (std::max({a.position.y, b.position.y, c.position.y}) <= kLow ||
                            glm::length(glm::cross(b.position - a.position, c.position - a.position)) < smallest)
                            continue;
                        into.AddTriangle(into.AddVertex(ToFile(a)), into.AddVertex(ToFile(c)), into.AddVertex(ToFile(b)));
                    }
                }
        return shape;
    }

    /// A tower of offices 22 m a side and `height` m to its roof, turned along `along`, glazed on all four sides: a
    /// lobby of dark stone, then a band of glass for every storey between spandrels of the tower's cladding (`tint`)
    /// that stand proud of it, and corner piers the whole height, so that the sun draws a line of shade under every
    /// floor; crowned by two storeys set back under a thin roof, and a mast. The glass is a picture on the walls'
    /// material, whose offices light up after dark, the same near and afar; the spandrels' and piers' relief is
    /// drawn close by only, where it shows. The walls behind the glass stand back between the piers, and the
    /// crown's behind its own: a tower is seen from across the town, where the depth buffer cannot tell a picture a
    /// few centimetres before its wall from the wall, and the two broke each other into ragged patches.
    void OfficeTower(glm::vec3 at, glm::vec3 along, float height, const glm::vec4& tint) {
        constexpr float kHalf = 11.0f, kGlass = 10.5f, kPier = 1.1f, kLobby = 5.4f, kStorey = 3.7f, kSpandrel = 1.0f, kProud = 0.32f;
        constexpr float kCore = kHalf - kPier;             // m from the middle to the walls behind the glass: the piers' inner faces
        constexpr float kCrown = 8.0f, kCrownCore = 7.5f;  // m from the middle to the crown's glass and to its walls
        const glm::vec4 stone = Rgb(0x3f4347), glass = glm::mix(tint, glm::vec4(1.0f), 0.35f), trim = Rgb(0xdfe2e4);
        const glm::vec4 cladding = glm::mix(tint, glm::vec4(1.0f), 0.55f);
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        Block(Both("Walls"), at, along, {2.0f * kCore, height, 2.0f * kCore}, cladding);
        Block(solids, at, along, {2.0f * kHalf, height, 2.0f * kHalf}, cladding, true);
        Block(Both("Walls"), at, along, {2.0f * kHalf + 0.2f, kLobby, 2.0f * kHalf + 0.2f}, stone);
        for (float su : {-1.0f, 1.0f})
            for (float sv : {-1.0f, 1.0f}) {
                const glm::vec3 corner = at + along * (su * (kHalf - kPier * 0.5f)) + Left(along) * (sv * (kHalf - kPier * 0.5f));
                Block(Both("Walls"), corner, along, {kPier, height + 0.4f, kPier}, cladding * 0.92f);
            }
        const int storeys = static_cast<int>((height - kLobby - 0.4f) / kStorey);
        const float bandWidth = 2.0f * (kHalf - kPier);
        int side = 0;
        for (float sd : {1.0f, -1.0f})
            for (glm::vec3 face : {Left(along) * sd, along * sd}) {
                const glm::vec3 across = glm::normalize(glm::cross(face, up));
                ++side;
                // The lobby: glass doors in the middle of each side under a canopy, tall windows in the stone.
                for (int b = 0; b < 6; ++b) {
                    const float u = -kHalf + 1.5f + 3.17f * (static_cast<float>(b) + 0.5f);
                    const bool door = b == 2 || b == 3;
                    Picture(Near("Facade"), at + face * (kHalf + 0.12f) + across * u + up * 0.2f, face, 3.17f, kLobby - 1.0f,
                            door ? facades.Door(FacadeLook::Northgate, 1, {0, 1}) : facades.Window(FacadeLook::Northgate, {0, 1}, 2),
                            door ? facades.Door(FacadeLook::Northgate, 1, {1, 0}) : facades.Window(FacadeLook::Northgate, {1, 0}, 2),
                            glm::vec4(glm::vec3(stone) * 2.4f, door ? 0.8f : 0.6f));
                }
                Canopy(at + face * (kHalf + 0.1f) + up * (kLobby - 0.9f), across, face, 7.4f);
                for (int f = 0; f < storeys; ++f) {
                    const float floor = kLobby + static_cast<float>(f) * kStorey;
                    const int kind = (f * 3 + side * 7) % FacadeAtlas::kTowerBands;
                    Picture(Both("Facade"), at + face * kGlass + up * (floor + kSpandrel), face, bandWidth, kStorey - kSpandrel,
                            facades.TowerBand(kind, {0, 1}), facades.TowerBand(kind, {1, 0}), glm::vec4(glm::vec3(glass), 0.9f));
                    // The spandrel over this storey's glass stands proud, its underside in shade.
                    const float top = floor + kStorey + kSpandrel;
                    const glm::vec3 inner = at + face * kGlass;
                    // Of the fronts' material, which casts no shadow: a line of the sun's shadow map under every
                    // floor would be a row of steps; the underside's own shade draws the line instead.
                    if (f + 1 < storeys)
                        Proud(Near("Facade"), inner + up * (top - kSpandrel), across, face, bandWidth, kSpandrel, kProud, cladding, false);
                }
            }
        // The crown: two storeys of glass set back behind a terrace, under a thin roof that overhangs them.
        const float crown = 2.0f * kStorey;
        // The roofs overhang walls that stand back: their undersides are seen from the street.
        Block(Both("Roofs"), at + up * height, along, {2.0f * kHalf + 0.3f, 0.5f, 2.0f * kHalf + 0.3f}, trim, true);
        Block(Both("Walls"), at + up * (height + 0.5f), along, {2.0f * kCrownCore, crown, 2.0f * kCrownCore}, cladding * 0.8f);
        for (float sd : {1.0f, -1.0f})
            for (glm::vec3 face : {Left(along) * sd, along * sd})
                for (int f = 0; f < 2; ++f)
                    Picture(Both("Facade"), at + face * kCrown + up * (height + 0.5f + 0.4f + static_cast<float>(f) * kStorey), face,
                            2.0f * kCrown + 0.05f, kStorey - 0.6f, facades.TowerBand(f + 2, {0, 1}), facades.TowerBand(f + 2, {1, 0}),
                            glm::vec4(glm::vec3(glass), 1.0f));
        Block(Both("Roofs"), at + up * (height + 0.5f + crown), along, {18.5f, 0.5f, 18.5f}, trim, true);
        Block(Both("Roofs"), at + up * (height + 1.0f + crown), along, {6.0f, 1.8f, 6.0f}, Rgb(0x7b8087));
        Block(Both("Metal"), at + up * (height + 2.8f + crown), along, {0.5f, 14.0f, 0.5f}, Rgb(0xc9ccd0));
    }

    /// A square tower of `width` m a side on `foot`, turned along `along`: a plinth, a shaft up to `shaft` m, a belfry
    /// whose pairs of openings show dark on every side, a clock on every face under it, a cornice, and a pyramid
    /// roof `roof` m high with a gilded finial. Of the cell's walls and roofs, so that it costs no draw call of its
    /// own; clocks and openings stay from afar, where the tower is what shows over the roofs round it.
    void ClockTower(glm::vec3 foot, glm::vec3 along, float width, float shaft, float roof, const glm::vec4& stone, const glm::vec4& trim,
                    const glm::vec4& cap) {
        const glm::vec3 up(0.0f, 1.0f, 0.0f), x = glm::normalize(glm::vec3(along.x, 0.0f, along.z)), z = Left(x);
        const float half = width * 0.5f, belfry = shaft - 6.5f;
        const glm::vec4 dark = Rgb(0x1e2226), face = Rgb(0xf2eee4), hands = Rgb(0x1c1f23);
        Block(Both("Walls"), foot, x, {width + 0.7f, 2.4f, width + 0.7f}, trim);
        Block(Both("Walls"), foot, x, {width, shaft, width}, stone);
        Block(solids, foot, x, {width + 0.7f, shaft, width + 0.7f}, stone, true);
        Block(Both("Walls"), foot + up * (belfry - 0.5f), x, {width + 0.4f, 0.5f, width + 0.4f}, trim);
        Block(Both("Walls"), foot + up * (shaft - 0.1f), x, {width + 0.9f, 0.9f, width + 0.9f}, trim);
        // The shaft's stone is dressed, or close by it is a blank slab: quoins up its corners, a string course
        // between its stages and a slit window lighting the stair in each stage of every side.
        const glm::vec4 quoin(glm::vec3(stone) * 1.12f, 1.0f);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                Block(Both("Walls"), foot + x * (sx * half) + z * (sz * half), x, {0.7f, belfry - 0.5f, 0.7f}, quoin);
        constexpr int kStages = 3;
        const float stage = (belfry - 0.5f) / kStages;
        for (int k = 1; k < kStages; ++k)
            Block(Both("Walls"), foot + up * (stage * static_cast<float>(k)), x, {width + 0.3f, 0.35f, width + 0.3f}, trim);
        for (const glm::vec3& f : {x, -x, z, -z}) {
            const glm::vec3 across = glm::normalize(glm::cross(f, up)), wall = foot + f * half;
            // Each slit is set in a dressed surround, and the foot of every side opens in a doorway under a stone
            // frame, so that the tower reads as built and entered from the street, where its clock is out of sight.
            for (int k = 0; k < kStages; ++k) {
                const glm::vec3 sill = wall + up * (stage * (static_cast<float>(k) + 0.35f) + (k == 0 ? 1.0f : 0.0f));
                const float tall = std::min(2.2f, stage * 0.4f);
                Pane(Both("Walls"), sill - up * 0.3f, across, f, 1.2f, tall + 0.6f, 0.0f, quoin);
                Pane(Both("Walls"), sill, across, f, 0.6f, tall, 0.01f, dark);
            }
            const glm::vec3 door = foot + f * (half + 0.35f);
            Pane(Both("Walls"), door, across, f, 3.0f, 4.4f, 0.0f, trim);
            Pane(Both("Walls"), door, across, f, 2.2f, 3.7f, 0.01f, Rgb(0x4a2f22));
            for (float u : {-0.24f, 0.24f})
                Pane(Both("Walls"), wall + across * (u * width) + up * (belfry + 0.9f), across, f, width * 0.26f, 4.0f, 0.0f, dark);
            // The dial on a square plate of the trim's stone, its hands at ten to two.
            const glm::vec3 centre = wall + up * (belfry - 2.6f) + f * 0.12f;
            const float r = width * 0.3f;
            Pane(Both("Walls"), wall + up * (belfry - 2.9f - r), across, f, 2.0f * r + 0.6f, 2.0f * r + 0.6f, 0.0f, trim);
            for (int k = 0; k < 8; ++k) {
                const float a0 = glm::two_pi<float>() * static_cast<float>(k) / 8.0f, a1 = a0 + glm::two_pi<float>() / 8.0f;
                Triangle(Both("Walls"), centre, centre + (across * std::cos(a0) + up * std::sin(a0)) * r,
                         centre + (across * std::cos(a1) + up * std::sin(a1)) * r, face, f);
            }
            for (const auto& [angle, length] : {std::pair{2.62f, 0.55f}, std::pair{0.52f, 0.85f}}) {
                const glm::vec3 tip = across * std::cos(angle) + up * std::sin(angle);
                const glm::vec3 side = glm::cross(tip, f) * (r * 0.05f), c = centre + f * 0.04f;
                Quad(Near("Walls"), c - side, c + side, c + side + tip * (r * length), c - side + tip * (r * length), hands, f);
            }
        }
        const glm::vec3 eaves = foot + up * (shaft + 0.8f), apex = eaves + up * roof;
        const float o = half + 0.45f;
        const glm::vec3 corners[] = {eaves + x * o + z * o, eaves - x * o + z * o, eaves - x * o - z * o, eaves + x * o - z * o};
        for (size_t k = 0; k < 4; ++k) {
            const glm::vec3 a = corners[k], b = corners[(k + 1) % 4];
            Triangle(Both("Roofs"), a, b, apex, cap, (a + b) * 0.5f - eaves + up * o);
        }
        Block(Near("Walls"), apex - up * 0.3f, x, {0.18f, 2.2f, 0.18f}, Rgb(0xd8b04a));
    }

    /// A hall of `size` (its length along `along`, its height to the eaves, its depth) whose middle stands on `base`,
    /// under a pitched roof of `look`'s covering whose ridge runs along it `rise` m over the eaves, with gable ends;
    /// and its collider.
    void GabledHall(glm::vec3 base, glm::vec3 along, glm::vec3 size, float rise, FacadeLook look, const glm::vec4& wall,
                    const glm::vec4& roof) {
        const glm::vec3 x = glm::normalize(glm::vec3(along.x, 0.0f, along.z)), z = Left(x), up(0.0f, 1.0f, 0.0f);
        Block(Both("Walls"), base, x, size, wall);
        Block(solids, base, x, size, wall, true);
        Block(Near("Plinth"), base, x, {size.x + 0.06f, 0.8f, size.z + 0.06f}, wall * 0.55f);
        const glm::vec3 top = base + up * size.y;
        const float o = 0.4f, run = size.x * 0.5f + o;
        const glm::vec3 r0 = top - x * run + up * rise, r1 = top + x * run + up * rise;
        for (float sd : {1.0f, -1.0f}) {
            const glm::vec3 e = z * sd * (size.z * 0.5f + o) - up * (o * rise / (size.z * 0.5f));
            const glm::vec3 e0 = top - x * run + e, e1 = top + x * run + e;
            Textured(Both("RoofTiles"), {e0, e1, r1, r0}, facades.Roof(look, {0, 1}), facades.Roof(look, {1, 0}), roof, z * sd + up);
            Quad(Both("Roofs"), e0 - up * 0.14f, e1 - up * 0.14f, e1, e0, roof * 0.6f, z * sd);
            const glm::vec3 g = top + x * sd * (size.x * 0.5f);
            Triangle(Both("Walls"), g - z * (size.z * 0.5f), g + z * (size.z * 0.5f), g + up * rise, wall, x * sd);
        }
    }

    /// The windows of a landmark's wall, in the look of `kind`'s houses: `floors` storeys of bays on the wall of
    /// `width` m whose foot's middle is `wallPoint`, facing `facing`, a door in the middle of the ground floor.
    void LandmarkWindows(District::Kind kind, int windowKind, glm::vec3 wallPoint, glm::vec3 facing, float width, int floors,
                         float floorHeight, float bay, const glm::vec4& wall, const glm::vec4& trim, int cornice, bool door = true) {
        Style s{};
        s.wall = wall;
        s.trim = trim;
        s.floors = floors;
        s.floorHeight = floorHeight;
        s.bayWidth = bay;
        s.windowKind = windowKind;
        s.cornice = cornice;
        s.roofKind = Style::GableAlong;
        s.shop = false;
        s.glassy = false;
        s.lights = 0.85f;
        const glm::vec3 along = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), facing));
        Facade(s, wallPoint + facing * 0.02f, along, facing, width, false, kind, door);
    }

    /// Meadowside's board school: a two-storey range of red brick under a slate roof between two gabled wings that
    /// come forward to the street, a bell tower over the door in the middle (a belfry of white boards under a slate spire), tall enough to
    /// show over the roofs of the lane that leads up to it, and a tarmac playground in front behind a low wall. Its front looks along
    /// `out`.
    void School(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        const glm::vec4 brick = Rgb(0x93503c), trim = Rgb(0xe3d8c2), slate = Rgb(0x5f646c), tarmac = Rgb(0x55585c);
        const float height = 0.6f + 2.0f * 3.7f;
        GabledHall(at, along, {30.0f, height, 12.0f}, 5.6f, FacadeLook::Meadowside, brick, slate);
        LandmarkWindows(District::Meadowside, 1, at + out * 6.0f, out, 20.0f, 2, 3.7f, 3.3f, brick, trim, 1, false);
        LandmarkWindows(District::Meadowside, 1, at - out * 6.0f, -out, 30.0f, 2, 3.7f, 3.3f, brick, trim, 1, false);
        for (float sd : {1.0f, -1.0f}) {
            const glm::vec3 wing = at + along * (sd * 13.0f) + out * 3.0f;
            GabledHall(wing, out, {18.0f, height, 8.0f}, 5.0f, FacadeLook::Meadowside, brick, slate);
            LandmarkWindows(District::Meadowside, 0, wing + out * 9.0f, out, 8.0f, 2, 3.7f, 2.6f, brick, trim, -1);
            LandmarkWindows(District::Meadowside, 0, wing + along * (sd * 4.0f), along * sd, 12.0f, 2, 3.7f, 3.0f, brick, trim, -1, false);
        }
        MeadowsideTower(at + out * 8.2f, along, {2.6f, 14.0f, 3.2f, 7.0f}, brick, trim, slate, 4);
        // The playground, and the wall along the pavement with its gate before the door.
        const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f), yard = at + out * 15.0f + lift;
        Quad(Near("Stone"), yard - along * 17.0f - out * 5.0f, yard + along * 17.0f - out * 5.0f, yard + along * 17.0f + out * 6.0f,
             yard - along * 17.0f + out * 6.0f, tarmac, {0, 1, 0});
        for (float sd : {1.0f, -1.0f})
            Block(Near("Walls"), at + out * 21.2f + along * (sd * 10.0f), along, {14.0f, 1.0f, 0.4f}, brick);
    }

    /// Meadowside's chapel, a village church and no town's: a nave of red brick under a steep slate roof with lancet
    /// windows in pale stone down its sides, and at its west end a brick tower with stone quoins and string courses,
    /// a belfry of white weatherboarding with louvred openings, and a tall octagonal spire of dark shingles with a
    /// gilded vane, whose point shows over the gardens from down the lanes. It keeps no clock: the old town's towers
    /// do. The nave runs along `along`.
    void Chapel(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        const glm::vec4 brick = Rgb(0x8e4b3a), stone = Rgb(0xd9cfbd), slate = Rgb(0x4f555d), dark = Rgb(0x23282e);
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        GabledHall(at, along, {20.0f, 6.5f, 10.0f}, 6.5f, FacadeLook::Meadowside, brick, slate);
        for (float sd : {1.0f, -1.0f})
            for (int k = -1; k <= 2; ++k) {
                const glm::vec3 sill = at + out * (sd * 5.0f) + along * (static_cast<float>(k) * 4.4f - 2.2f) + up * 1.5f;
                Pane(Both("Walls"), sill, along, out * sd, 1.5f, 4.3f, 0.0f, stone);
                Pane(Both("Walls"), sill + up * 0.25f, along, out * sd, 1.0f, 3.8f, 0.01f, dark);
            }
        constexpr float kHalf = 2.7f;
        const glm::vec3 foot = at - along * kChapelTower;
        MeadowsideTower(foot, along, {kHalf, 7.6f, 2.8f, 6.6f}, brick, stone, Rgb(0x4d4845), 8);
        // The west door under a stone arch, and a round window over it.
        Pane(Both("Walls"), foot - along * (kHalf + 0.02f), -out, -along, 2.4f, 3.6f, 0.0f, stone);
        Pane(Both("Walls"), foot - along * (kHalf + 0.02f), -out, -along, 1.7f, 3.0f, 0.01f, Rgb(0x4a2f22));
        Pane(Both("Walls"), foot - along * (kHalf + 0.02f) + up * 5.6f, -out, -along, 1.4f, 1.4f, 0.0f, stone);
        Pane(Both("Walls"), foot - along * (kHalf + 0.02f) + up * 5.8f, -out, -along, 1.0f, 1.0f, 0.01f, dark);
    }
    static constexpr float kChapelTower = 12.5f;  ///< m along a chapel's nave from its middle to its tower's

    /// The size of one of Meadowside's towers, m: half its width, and the heights of its brick shaft, its belfry and
    /// its spire.
    struct TowerSize {
        float half, shaft, belfry, spire;
    };

    /// One of Meadowside's towers, its foot's middle on `foot`: a brick shaft with stone quoins, a string course and
    /// a band under the belfry, a belfry of white weatherboarding with a louvred opening in each side, and a spire of
    /// `sides` faces in `cap` (eight for a chapel's shingles, four for a school's slate) under a gilded vane; no clock,
    /// which the old town's towers have.
    void MeadowsideTower(glm::vec3 foot, glm::vec3 along, TowerSize size, const glm::vec4& brick, const glm::vec4& stone,
                         const glm::vec4& cap, int sides) {
        const glm::vec4 dark = Rgb(0x23282e), boards = Rgb(0xeeeae0), gilt = Rgb(0xd8b04a);
        const glm::vec3 up(0.0f, 1.0f, 0.0f), x = along, z = Left(along);
        const float width = 2.0f * size.half;
        Block(Both("Walls"), foot, x, {width + 0.6f, 1.0f, width + 0.6f}, stone);
        Block(Both("Walls"), foot, x, {width, size.shaft, width}, brick);
        Block(solids, foot, x, {width + 0.6f, size.shaft + size.belfry + size.spire * 0.5f, width + 0.6f}, brick, true);
        Block(Both("Walls"), foot + up * (size.shaft * 0.55f), x, {width + 0.24f, 0.3f, width + 0.24f}, stone);
        Block(Both("Walls"), foot + up * (size.shaft - 0.4f), x, {width + 0.5f, 0.45f, width + 0.5f}, stone);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                Block(Both("Walls"), foot + x * (sx * size.half) + z * (sz * size.half), x, {0.6f, size.shaft - 1.4f, 0.6f}, stone);
        // The belfry, a little narrower than the brick under it.
        const glm::vec3 belfry = foot + up * size.shaft;
        Block(Both("Walls"), belfry, x, {width - 0.3f, size.belfry, width - 0.3f}, boards);
        const int slats = std::max(2, static_cast<int>((size.belfry - 0.9f) / 0.42f));
        for (const glm::vec3& f : {x, -x, z, -z}) {
            const glm::vec3 across = glm::normalize(glm::cross(f, up)), face = belfry + f * (size.half - 0.15f);
            Pane(Both("Walls"), face + up * 0.45f, across, f, width * 0.32f, size.belfry - 0.9f, 0.0f, dark);
            for (int slat = 0; slat < slats; ++slat)
                Pane(Near("Walls"), face + up * (0.65f + 0.42f * static_cast<float>(slat)), across, f, width * 0.3f, 0.1f, 0.02f,
                     boards * 0.75f);
        }
        // The spire from the belfry's eaves, turned so that its faces lie square to the tower's, and its vane.
        const glm::vec3 eaves = belfry + up * size.belfry;
        Block(Both("Walls"), eaves - up * 0.1f, x, {width, 0.3f, width}, boards * 0.9f);
        const float reach = sides == 4 ? size.half * std::sqrt(2.0f) + 0.2f : size.half + 0.15f;
        Mesh spire = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {reach, 0.0f}, {0.0f, size.spire}}, sides);
        spire.Colour(cap);
        const float turn = std::atan2(along.z, along.x);
        Both("Roofs").Append(spire, glm::rotate(glm::translate(glm::mat4(1.0f), eaves + up * 0.2f),
                                                -turn + glm::pi<float>() / static_cast<float>(sides), up));
        const glm::vec3 tip = eaves + up * (size.spire + 0.2f);
        Block(Near("Metal"), tip - up * 0.3f, x, {0.08f, 1.9f, 0.08f}, gilt);
        Block(Near("Metal"), tip + up * 1.1f, z, {0.9f, 0.08f, 0.08f}, gilt);
    }

    /// The square before a chapel's tower, where its street front opens to it: flags of pale stone in a darker frame,
    /// laid from the tower's foot out towards the streets about as far as it keeps clear of their pavements and of
    /// what is built, a stone cross on its steps in the middle, flower beds either side of the way to the door,
    /// benches round it looking in, a lamp at each corner and a lime behind each bench row's end. What it takes is
    /// kept off the houses, so that the street front opens onto it. The chapel's tower stands `kChapelTower` m back
    /// along its nave from `at`, the square beyond it.
    void ChapelSquare(const PlanLandmark& landmark) {
        const float h = glm::radians(landmark.heading);
        const glm::vec3 along(std::cos(h), 0.0f, std::sin(h)), out = Left(along), at(landmark.at.x, 0.0f, landmark.at.y);
        constexpr float kFrom = kChapelTower + 2.5f, kDeep = 24.0f, kHalf = 14.0f, kFlag = 2.0f, kLift = 0.04f;
        // The walk round the nave: its half width, and how far back beyond the tower's face it runs (to past the
        // nave's far end), m.
        constexpr float kWalk = 8.0f, kBack = -2.0f * kChapelTower - 3.0f;
        // A point of the square, `u` m out beyond the tower's face (below 0 beside the nave) and `v` m to its side.
        auto point = [&](float u, float v) { return at - along * (kFrom + u) + out * v; };
        const int rows = static_cast<int>((kDeep - kBack) / kFlag), columns = static_cast<int>(2.0f * kHalf / kFlag);
        auto middleOf = [&](int i, int k) {
            return glm::vec2(kBack + (static_cast<float>(i) + 0.5f) * kFlag, (static_cast<float>(k) + 0.5f) * kFlag - kHalf);
        };
        // Which flags are laid: clear of the streets' pavements, the water and what is built about.
        std::vector<bool> laid(static_cast<size_t>(rows * columns), false);
        for (int i = 0; i < rows; ++i)
            for (int k = 0; k < columns; ++k) {
                const glm::vec2 m = middleOf(i, k);
                if (m.x < 0.0f && std::abs(m.y) > kWalk)
                    continue;
                const glm::vec3 p = point(m.x, m.y);
                const Footprint flag{{p.x, p.z}, {along.x, along.z}, {kFlag * 0.45f, kFlag * 0.45f}};
                const bool built = std::ranges::any_of(
                    plots, [&](const Footprint& plot) { return glm::distance(plot.centre, landmark.at) > 30.0f && plot.Overlaps(flag); });
                laid[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(k)] =
                    StreetClearance(p) > 0.3f && !InWater(plan, {p.x, p.z}) && !built;
            }
        auto isLaid = [&](int i, int k) {
            return i >= 0 && k >= 0 && i < rows && k < columns &&
                   laid[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(k)];
        };
        auto laidUnder = [&](float u, float v) {
            return isLaid(static_cast<int>(std::floor((u - kBack) / kFlag)), static_cast<int>(std::floor((v + kHalf) / kFlag)));
        };
        const glm::vec4 flags = Rgb(0xc2b8a6), frame = Rgb(0x978d7d);
        const glm::vec3 lift(0.0f, kLift, 0.0f);
        for (int i = 0; i < rows; ++i)
            for (int k = 0; k < columns; ++k) {
                if (!isLaid(i, k))
                    continue;
                const float u = kBack + static_cast<float>(i) * kFlag, v = static_cast<float>(k) * kFlag - kHalf;
                // The flags' own shades differ a little, and the frame is of darker stone where the paving ends.
                const bool edge = !isLaid(i - 1, k) || !isLaid(i + 1, k) || !isLaid(i, k - 1) || !isLaid(i, k + 1);
                const glm::vec4 stone = edge ? frame : flags * (0.93f + 0.1f * Hash01(i * 31 + k, static_cast<int>(landmark.at.x)));
                Quad(Near("Stone"), point(u, v) + lift, point(u + kFlag, v) + lift, point(u + kFlag, v + kFlag) + lift,
                     point(u, v + kFlag) + lift, stone, {0, 1, 0});
            }
        // The cross on three steps in the middle, made of what casts shadows.
        const glm::vec3 cross = point(kDeep * 0.5f, 0.0f) + lift;
        if (laidUnder(kDeep * 0.5f, 0.0f)) {
            Anchor hold(*this, cross);
            const glm::vec4 stone = Rgb(0xb3aa98);
            for (int step = 0; step < 3; ++step) {
                const float side = 3.0f - 0.8f * static_cast<float>(step);
                Block(Both("Walls"), cross + glm::vec3(0.0f, 0.28f * static_cast<float>(step), 0.0f), along, {side, 0.28f, side},
                      stone * (0.9f + 0.05f * static_cast<float>(step)));
            }
            Block(Both("Walls"), cross + glm::vec3(0.0f, 0.84f, 0.0f), along, {0.45f, 3.4f, 0.45f}, stone);
            Block(Both("Walls"), cross + glm::vec3(0.0f, 3.2f, 0.0f), out, {1.5f, 0.38f, 0.4f}, stone);
            Block(solids, cross, along, {3.0f, 4.2f, 3.0f}, stone, true);
            Occupy(cross, {2.0f, 0.9f});
        }
        // Beds of flowers either side of the way to the door, benches on both sides looking in, lamps at the
        // square's corners and by the nave, their arms over the flags, and limes along the sides.
        for (float sv : {-1.0f, 1.0f}) {
            if (laidUnder(2.6f, sv * 3.4f))
                FlowerBed(point(2.6f, sv * 3.4f), along, {2.8f, 1.8f}, kLift, static_cast<int>(landmark.at.x) + static_cast<int>(sv));
            for (float u : {7.0f, 16.0f})
                if (laidUnder(u, sv * (kHalf - 2.5f)))
                    Bench(point(u, sv * (kHalf - 2.5f)), along, -out * sv, u > 10.0f);
            for (const auto& [u, v] :
                 {std::pair{1.0f, kHalf - 1.0f}, std::pair{kDeep - 1.5f, kHalf - 1.0f}, std::pair{-12.0f, kWalk - 1.0f}})
                if (laidUnder(u, sv * v) && Clear(point(u, sv * v), kLampReach))
                    Lamp(point(u, sv * v), -out * sv);
            for (const auto& [u, v] :
                 {std::pair{kDeep - 5.0f, kHalf - 0.8f}, std::pair{-6.0f, kWalk + 1.5f}, std::pair{-20.0f, kWalk + 1.5f}})
                if (laidUnder(u, sv * std::min(v, kWalk - 0.5f)))
                    Tree(point(u, sv * v), 1.05f, TreeKind::Broadleaf);
        }
        // What the square and the walk take is kept off the houses, so that the street front opens onto them.
        const glm::vec3 square = point(kDeep * 0.5f, 0.0f), walk = point(kBack * 0.5f, 0.0f);
        plots.push_back({{square.x, square.z}, {along.x, along.z}, {kDeep * 0.5f, kHalf}});
        plots.push_back({{walk.x, walk.z}, {along.x, along.z}, {-kBack * 0.5f, kWalk + 2.0f}});
    }

    /// A bed of flowers of `size` (along `along`, across) on `centre` at `ground` m: dark earth in a low stone rim,
    /// and clumps of red, yellow, white and purple flowers in it, each of a tinted hedge's leaves.
    void FlowerBed(glm::vec3 centre, glm::vec3 along, glm::vec2 size, float ground, int seed) {
        static const uint32_t blooms[] = {0xc8463c, 0xe0b43a, 0xe8e2d6, 0x8a4f9e, 0xd86a8a};
        Anchor hold(*this, centre);
        const glm::vec3 foot = centre + glm::vec3(0.0f, ground, 0.0f), across = Left(along);
        Block(Near("Stone"), foot, along, {size.x + 0.3f, 0.16f, size.y + 0.3f}, Rgb(0x9d9484));
        Block(Near("Stone"), foot + glm::vec3(0.0f, 0.02f, 0.0f), along, {size.x, 0.16f, size.y}, Rgb(0x4a3a2c));
        const int clumps = std::max(2, static_cast<int>(size.x / 0.9f));
        for (int k = 0; k < clumps; ++k) {
            const float u = (static_cast<float>(k) + 0.5f) / static_cast<float>(clumps) - 0.5f;
            const glm::vec4 bloom = Rgb(blooms[static_cast<size_t>(Hash01(seed, k) * 4.999f)]);
            // A green clump, its flowers on top.
            const glm::vec3 clump = foot + along * (u * size.x) + across * ((Hash01(seed + 3, k) - 0.5f) * size.y * 0.3f);
            Hedge(Near("Hedge"), Far("CrownShadow"), facades, clump + glm::vec3(0.0f, 0.18f, 0.0f), along,
                  {size.x / static_cast<float>(clumps) * 0.9f, 0.22f, size.y * 0.8f}, Rgb(0x4f7a3a));
            Hedge(Near("Hedge"), Far("CrownShadow"), facades, clump + glm::vec3(0.0f, 0.4f, 0.0f), along,
                  {size.x / static_cast<float>(clumps) * 0.6f, 0.1f + 0.06f * Hash01(seed + 7, k), size.y * 0.55f}, bloom);
        }
        Occupy(centre, {std::max(size.x, size.y) * 0.5f + 0.2f, 0.0f});
    }

    /// Linden's university: a long hall of pale stone of four tall storeys under a slate roof, and over its door in
    /// the middle a campanile that is seen over the terraces about, with a lawn and a path before it. Its front looks
    /// along `out`.
    void University(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        const glm::vec4 stone = Rgb(0xdcd0b8), trim = Rgb(0xf0e9da), slate = Rgb(0x596069), lawn = Rgb(0x5f8a45);
        const float height = 0.6f + 4.0f * 3.9f;
        GabledHall(at, along, {56.0f, height, 16.0f}, 5.0f, FacadeLook::Linden, stone, slate);
        LandmarkWindows(District::Northgate, 2, at + out * 8.0f, out, 56.0f, 4, 3.9f, 3.1f, stone, trim, 0);
        LandmarkWindows(District::Northgate, 2, at - out * 8.0f, -out, 56.0f, 4, 3.9f, 3.1f, stone, trim, 0, false);
        ClockTower(at + out * 10.5f, along, 8.0f, 36.0f, 9.0f, stone, trim, slate);
        const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f), front = at + out * 20.0f + lift;
        Quad(Near("Lawn"), front - along * 28.0f - out * 5.5f, front + along * 28.0f - out * 5.5f, front + along * 28.0f + out * 6.0f,
             front - along * 28.0f + out * 6.0f, lawn, {0, 1, 0});
        Quad(Near("Stone"), front - along * 1.6f - out * 5.5f + lift * 0.1f, front + along * 1.6f - out * 5.5f + lift * 0.1f,
             front + along * 1.6f + out * 6.0f + lift * 0.1f, front - along * 1.6f + out * 6.0f + lift * 0.1f, Rgb(0xc9bfa8), {0, 1, 0});
    }

    /// Northgate's station: a front building of stone with tall windows and its clock tower over the entrance in the
    /// middle, looking along `out` across its paved square down the road that leads to it, and behind it the train
    /// shed's glazed vault.
    void Station(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        const glm::vec4 stone = Rgb(0xcdbb9b), trim = Rgb(0xeee6d6), roof = Rgb(0x6b747c), glass = Rgb(0x8797a3), brick = Rgb(0x7d4637);
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        const float height = 0.6f + 3.0f * 4.3f;
        Block(Both("Walls"), at, along, {46.0f, height, 14.0f}, stone);
        Block(solids, at, along, {46.0f, height, 14.0f}, stone, true);
        Block(Near("Plinth"), at, along, {46.06f, 0.9f, 14.06f}, stone * 0.55f);
        Block(Both("Roofs"), at + up * height, along, {46.4f, 0.8f, 14.4f}, trim);
        LandmarkWindows(District::Northgate, 2, at + out * 7.0f, out, 46.0f, 3, 4.3f, 3.3f, stone, trim, 0);
        for (float sd : {1.0f, -1.0f})
            LandmarkWindows(District::Northgate, 2, at + along * (sd * 23.0f), along * sd, 14.0f, 3, 4.3f, 3.5f, stone, trim, 0, false);
        ClockTower(at + out * 8.5f, along, 8.0f, 38.0f, 8.0f, stone, trim, roof);
        const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f), square = at + out * 30.0f + lift;
        Quad(Near("Stone"), square - along * 12.0f - out * 17.0f, square + along * 12.0f - out * 17.0f,
             square + along * 12.0f + out * 17.0f, square - along * 12.0f + out * 17.0f, Rgb(0xb4aea3), {0, 1, 0});
        // The shed: brick side walls under a vault of six facets, closed at its far end by a glazed gable.
        const float span = 19.0f, spring = 9.0f, rise = 8.0f, from = -7.0f, to = -62.0f;
        Block(solids, at + out * ((from + to) * 0.5f), along, {2.0f * span, spring, from - to}, brick, true);
        auto arc = [&](int k) {
            const float a = glm::pi<float>() * static_cast<float>(k) / 6.0f;
            return along * (span * std::cos(a)) + up * (spring + rise * std::sin(a));
        };
        for (float sd : {1.0f, -1.0f})
            Quad(Both("Walls"), at + along * (sd * span) + out * from, at + along * (sd * span) + out * to,
                 at + along * (sd * span) + out * to + up * spring, at + along * (sd * span) + out * from + up * spring, brick, along * sd);
        for (int k = 0; k < 6; ++k) {
            const glm::vec3 a = arc(k), b = arc(k + 1), n = glm::normalize(a + b - up * (2.0f * spring));
            Quad(Both("Roofs"), at + a + out * from, at + a + out * to, at + b + out * to, at + b + out * from, k % 2 ? glass : roof, n);
            Triangle(Both("Walls"), at + out * to + up * spring, at + out * to + a, at + out * to + b, glass, -out);
        }
        Quad(Both("Walls"), at + out * to - along * span, at + out * to + along * span, at + out * to + along * span + up * spring,
             at + out * to - along * span + up * spring, glass, -out);
    }

    /// The stadium in the park: four stands round the pitch, each a rake of seats under a roof that overhangs it,
    /// with a back wall to the park, and at the corners four floodlight masts that show over the trees. The pitch
    /// runs along `along`. Its `name` stands in the club's blue in big letters along the stand that looks along
    /// `out`, so that from the park's roads it reads at once as the town's ground.
    void Stadium(glm::vec3 at, glm::vec3 along, glm::vec3 out, const std::string& name) {
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        const glm::vec4 wall = Rgb(0xd4d0c6), roof = Rgb(0xe9e7e1), seats = Rgb(0x2f6f9e), steel = Rgb(0xc9ccd0), grass = Rgb(0x4f8a3c);
        const float pitchU = 50.0f, pitchV = 31.0f, deep = 10.0f, back = 12.0f;
        const glm::vec3 lift(0.0f, kKerbHeight + 0.02f, 0.0f);
        Quad(Near("Lawn"), at - along * pitchU - out * pitchV + lift, at + along * pitchU - out * pitchV + lift,
             at + along * pitchU + out * pitchV + lift, at - along * pitchU + out * pitchV + lift, grass, {0, 1, 0});
        struct Stand {
            glm::vec3 run, away;
            float halfLength, offset;
        };
        const Stand stands[] = {{along, out, pitchU - 6.0f, pitchV},
                                {along, -out, pitchU - 6.0f, pitchV},
                                {out, along, pitchV - 4.0f, pitchU},
                                {out, -along, pitchV - 4.0f, pitchU}};
        for (const Stand& s : stands) {
            const glm::vec3 inner = at + s.away * s.offset, outer = inner + s.away * deep, a = s.run * s.halfLength;
            Quad(Both("Walls"), outer - a, outer + a, outer + a + up * back, outer - a + up * back, wall, s.away);
            StandFront(outer, s.run, s.away, s.halfLength, back);
            if (glm::dot(s.away, out) > 0.9f) {
                std::string capitals = name;
                std::ranges::transform(capitals, capitals.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
                const float pixel = std::min(0.42f, 1.6f * s.halfLength / static_cast<float>(std::max(Image::TextWidth(capitals, 1), 1)));
                Lettering(outer + s.away * 0.4f + up * 5.2f, s.run, s.away, capitals, pixel, seats);
            }
            Quad(Both("Walls"), inner - a + up * 1.2f, inner + a + up * 1.2f, outer + a + up * (back - 2.5f),
                 outer - a + up * (back - 2.5f), seats, up - s.away);
            for (float sd : {1.0f, -1.0f})
                Triangle(Both("Walls"), inner + a * sd, outer + a * sd, outer + a * sd + up * back, wall, s.run * sd);
            const glm::vec3 eaves = inner - s.away * 2.0f + up * (back + 0.8f);
            Quad(Both("Roofs"), eaves - a, eaves + a, outer + a + up * (back + 1.6f), outer - a + up * (back + 1.6f), roof, up);
            Quad(Both("Roofs"), eaves - a - up * 0.8f, eaves + a - up * 0.8f, eaves + a, eaves - a, steel, -s.away);
            Block(solids, (inner + outer) * 0.5f, s.run, {2.0f * s.halfLength, back, deep}, wall, true);
        }
        // The masts lean in a little towards the pitch; their banks of lamps face it and glow after dark.
        for (float su : {-1.0f, 1.0f})
            for (float sv : {-1.0f, 1.0f}) {
                const glm::vec3 foot = at + along * (su * (pitchU + 4.0f)) + out * (sv * (pitchV + 4.0f));
                const glm::vec3 inward = glm::normalize(at - foot), head = foot + up * 36.0f + inward * 1.5f;
                Beam(Both("Walls"), foot, head, 0.9f, steel);
                Block(solids, foot, along, {1.2f, 20.0f, 1.2f}, steel, true);
                const glm::vec3 across = glm::normalize(glm::cross(inward, up));
                Block(Both("Walls"), head - up * 1.5f, across, {6.0f, 3.4f, 0.6f}, steel * 0.8f);
                Pane(Both("GlassLit"), head - up * 1.3f + inward * 0.3f, across, inward, 5.4f, 3.0f, 0.0f, Rgb(0xfff4d6));
            }
    }

    /// The outside of one of the stadium's stands, on its back wall at `outer` (`halfLength` m either way along
    /// `run`, `back` m high, facing `away`): a darker plinth with the turnstiles' gates in it, ribs that carry the
    /// stand, and a band in the club's blue under the roof, so that from the park's roads it reads as a stadium and
    /// not as a blank box. Each stands off the wall by enough that the distant ring draws it without flicker.
    void StandFront(glm::vec3 outer, glm::vec3 run, glm::vec3 away, float halfLength, float back) {
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        const glm::vec4 plinth = Rgb(0x8f8a80), gate = Rgb(0x2c2b2a), rib = Rgb(0xe4e1d9), band = Rgb(0x2f6f9e);
        auto panel = [&](float from, float to, float low, float high, float off, const glm::vec4& colour) {
            const glm::vec3 face = outer + away * off;
            Quad(Both("Walls"), face + run * from + up * low, face + run * to + up * low, face + run * to + up * high,
                 face + run * from + up * high, colour, away);
        };
        panel(-halfLength, halfLength, 0.0f, 2.8f, 0.15f, plinth);
        for (float u = -halfLength + 8.0f; u < halfLength - 4.0f; u += 14.0f)
            panel(u - 1.6f, u + 1.6f, 0.0f, 2.4f, 0.3f, gate);
        for (float u = -halfLength + 4.0f; u < halfLength - 1.0f; u += 7.0f)
            panel(u - 0.35f, u + 0.35f, 2.8f, back - 1.8f, 0.3f, rib);
        panel(-halfLength, halfLength, back - 1.8f, back - 0.4f, 0.3f, band);
    }

    /// The market square's paving, laid over its setts (44 by 30 m round `at`, 0.161 m up): a frame of pale granite
    /// round the edge, bands of it across the square in a grid that stops at a ring round the fountain; and trees in
    /// stone planters along the sides between the stalls, with a bench against each.
    void MarketPaving(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        const glm::vec4 granite = Rgb(0xb9ad98), ring = Rgb(0xc4b8a2), planter = Rgb(0x9a8e7a), soil = Rgb(0x4a3d30);
        const glm::vec3 y(0.0f, 0.175f, 0.0f);
        auto band = [&](glm::vec3 from, glm::vec3 to, float width, const glm::vec4& colour) {
            const glm::vec3 d = glm::normalize(to - from), side = Left(d) * (width * 0.5f);
            Quad(Near("Stone"), from - side + y, to - side + y, to + side + y, from + side + y, colour, {0, 1, 0});
        };
        constexpr float kHalfU = 22.0f, kHalfV = 15.0f, kFountain = 5.0f;
        // The frame, 1.2 m wide, its corners overlapping by no more than its own width.
        for (float sv : {-1.0f, 1.0f})
            band(at - along * kHalfU + out * (sv * (kHalfV - 0.6f)), at + along * kHalfU + out * (sv * (kHalfV - 0.6f)), 1.2f, granite);
        for (float su : {-1.0f, 1.0f})
            band(at + along * (su * (kHalfU - 0.6f)) - out * (kHalfV - 1.2f), at + along * (su * (kHalfU - 0.6f)) + out * (kHalfV - 1.2f),
                 1.2f, granite);
        // Bands across and along, broken round the fountain.
        for (float u = -16.5f; u <= 16.6f; u += 5.5f) {
            const float gap = std::abs(u) < kFountain ? std::sqrt(kFountain * kFountain - u * u) : 0.0f;
            for (float sv : {-1.0f, 1.0f}) {
                const glm::vec3 inner = at + along * u + out * (sv * std::max(gap, 0.3f)),
                                outer = at + along * u + out * (sv * (kHalfV - 1.2f));
                if (glm::distance(inner, outer) > 0.5f)
                    band(inner, outer, 0.3f, granite);
            }
        }
        for (float v = -10.0f; v <= 10.1f; v += 5.0f) {
            const float gap = std::abs(v) < kFountain ? std::sqrt(kFountain * kFountain - v * v) : 0.0f;
            for (float su : {-1.0f, 1.0f}) {
                const glm::vec3 inner = at + out * v + along * (su * std::max(gap, 0.3f)),
                                outer = at + out * v + along * (su * (kHalfU - 1.2f));
                if (glm::distance(inner, outer) > 0.5f)
                    band(inner, outer, 0.3f, granite);
            }
        }
        // The ring round the fountain.
        constexpr int kSegments = 20;
        for (int k = 0; k < kSegments; ++k) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(k) / kSegments,
                        a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / kSegments;
            const glm::vec3 w0 = along * std::cos(a0) + out * std::sin(a0), w1 = along * std::cos(a1) + out * std::sin(a1);
            Quad(Near("Stone"), at + w0 * (kFountain - 0.8f) + y, at + w1 * (kFountain - 0.8f) + y, at + w1 * kFountain + y,
                 at + w0 * kFountain + y, ring, {0, 1, 0});
        }
        // Planters with a tree along the sides, between the stalls' rows and the houses.
        for (float su : {-1.0f, 1.0f})
            for (float sv : {-1.0f, 1.0f}) {
                const glm::vec3 p = at + along * (su * 10.0f) + out * (sv * 12.6f);
                Anchor hold(*this, p);
                Block(Both("Walls"), p + glm::vec3(0.0f, 0.16f, 0.0f), along, {2.2f, 0.45f, 2.2f}, planter);
                Block(Near("Stone"), p + glm::vec3(0.0f, 0.6f, 0.0f), along, {1.9f, 0.02f, 1.9f}, soil);
                Tree(p, 0.9f, std::nullopt, 0.61f);
                Bench(p - out * (sv * 1.8f), along, -out * sv, false);
            }
    }

    /// The water tower on Park Hill: an octagonal shaft of brick with a few narrow windows, and on it the round
    /// tank under a shallow cone of copper.
    void WaterTower(glm::vec3 at, glm::vec3 along) {
        const glm::vec4 brick = Rgb(0x8f4f3c), tank = Rgb(0xcfc7b6), copper = Rgb(0x5f9a86), dark = Rgb(0x1e2226);
        Mesh shaft = Revolve(std::vector<glm::vec2>{{4.2f, 0.0f}, {3.4f, 24.0f}}, 8);
        shaft.Colour(brick);
        const glm::mat4 place = glm::rotate(glm::translate(glm::mat4(1.0f), at), std::atan2(along.z, along.x), glm::vec3(0, 1, 0));
        Both("Walls").Append(shaft, place);
        Mesh top = Revolve(std::vector<glm::vec2>{{3.4f, 24.0f}, {7.0f, 26.0f}, {7.2f, 32.0f}, {7.6f, 32.6f}, {0.0f, 37.0f}}, 12);
        for (auto& v : top.vertices)
            v.colour = v.position.y > 32.3f ? copper : tank;
        Both("Walls").Append(top, place);
        Block(solids, at, along, {8.0f, 24.0f, 8.0f}, brick, true);
        for (int k = 0; k < 4; ++k) {
            const float a = glm::half_pi<float>() * static_cast<float>(k) + std::atan2(along.z, along.x) + glm::pi<float>() / 8.0f;
            const glm::vec3 f(std::cos(a), 0.0f, std::sin(a)), across = glm::normalize(glm::cross(f, glm::vec3(0, 1, 0)));
            for (float y : {7.0f, 15.0f})
                Pane(Both("Walls"), at + f * (4.1f - y * 0.034f) + glm::vec3(0, y, 0), across, f, 0.8f, 2.4f, 0.02f, dark);
        }
    }

    /// The houses that close the market square: a row of narrow old-town fronts along its far side and one along its
    /// end, facing it across a strip of pavement, with shops on their ground floors. The near side is the street's;
    /// the other end is the church's.
    void SquareFronts(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        const float halfLength = 22.0f, halfWidth = 15.0f, pavement = 1.5f;
        struct Side {
            glm::vec3 start, run, away;
            float length;
        };
        const Side sides[] = {{at - along * halfLength - out * (halfWidth + pavement), along, -out, 2.0f * halfLength},
                              {at - along * (halfLength + pavement) + out * halfWidth, -out, -along, 2.0f * halfWidth}};
        for (const Side& side : sides) {
            for (float u = 0.0f; u + 6.0f <= side.length;) {
                float width = std::min(Uniform(6.5f, 9.0f), side.length - u), depth = Uniform(10.0f, 12.0f);
                if (side.length - u - width < 6.0f)
                    width = side.length - u;
                glm::vec3 front = side.start + side.run * (u + width * 0.5f);
                glm::vec3 centre = front + side.away * (depth * 0.5f);
                plots.push_back({{centre.x, centre.z}, {side.run.x, side.run.z}, {width * 0.5f, depth * 0.5f}});
                Building(District::OldTown, front, side.run, side.away, width, depth);
                u += width;
            }
        }
    }

    /// A straight beam of square section `thickness` from `a` to `b`.
    static void Beam(Mesh& mesh, glm::vec3 a, glm::vec3 b, float thickness, const glm::vec4& colour) {
        glm::vec3 d = b - a;
        float length = glm::length(d);
        if (length < 1e-3f)
            return;
        glm::vec3 x = d / length;
        glm::vec3 helper = std::abs(x.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 z = glm::normalize(glm::cross(x, helper)), y = glm::cross(z, x);
        Mesh box = Box({length, thickness, thickness});
        box.Colour(colour);
        glm::mat4 m(1.0f);
        m[0] = glm::vec4(x, 0.0f);
        m[1] = glm::vec4(y, 0.0f);
        m[2] = glm::vec4(z, 0.0f);
        m[3] = glm::vec4((a + b) * 0.5f, 1.0f);
        mesh.Append(box, m);
    }

    static constexpr float kPierLength = 72.0f;  ///< m out from the quay's edge
    static constexpr float kPierWidth = 7.0f;    ///< m

    /// A stone pier out from the quay along `along`, that closes a little fishing harbour off the sound: walls of dressed
    /// stone down into the water with timber fenders, paving on top with bollards along both edges and a pair of lamps,
    /// boulders heaped along its seaward side, and at its head a green beacon with its lantern.
    void Pier(glm::vec3 at, glm::vec3 along) {
        // Its seaward side looks away from the other piers, which close the same harbour.
        glm::vec2 roots(0.0f);
        int piers = 0;
        for (const auto& l : plan.landmarks)
            if (l.kind == "pier") {
                roots += l.at;
                ++piers;
            }
        const glm::vec2 middle = roots / static_cast<float>(std::max(piers, 1)), out2(Left(along).x, Left(along).z);
        const float seaward = glm::dot(glm::vec2(at.x, at.z) - middle, out2) > 0.0f ? 1.0f : -1.0f;
        const glm::vec3 side = Left(along) * -seaward, top(0.0f, kKerbHeight, 0.0f), down(0.0f, kWaterLevel - 0.3f, 0.0f);
        const float half = kPierWidth * 0.5f, from = -3.0f, to = kPierLength;
        auto P = [&](float u, float v) { return at + along * u + side * v; };
        const glm::vec4 stone = Rgb(0x80796e), paving = Rgb(0x8f897e), edge = Rgb(0xa29b8e);
        for (float sv : {1.0f, -1.0f})
            Quad(Both("Walls"), P(from, sv * half) + down, P(to, sv * half) + down, P(to, sv * half) + top, P(from, sv * half) + top, stone,
                 side * sv);
        Quad(Both("Walls"), P(to, half) + down, P(to, -half) + down, P(to, -half) + top, P(to, half) + top, stone, along);
        Quad(Both("Stone"), P(from, -half) + top, P(to, -half) + top, P(to, half) + top, P(from, half) + top, paving, {0, 1, 0});
        // The coping along its edges, a shade lighter, and a kerb of timber fenders down the harbour side.
        for (float sv : {1.0f, -1.0f})
            Quad(Near("Stone"), P(from, sv * (half - 0.6f)) + top * 1.06f, P(to, sv * (half - 0.6f)) + top * 1.06f,
                 P(to, sv * half) + top * 1.06f, P(from, sv * half) + top * 1.06f, edge, {0, 1, 0});
        for (float u = 4.0f; u < to - 2.0f; u += 8.0f) {
            Block(Near("Props"), P(u, half + 0.12f) + glm::vec3(0, kWaterLevel - 0.2f, 0), along, {0.35f, 1.5f, 0.25f}, Rgb(0x4a3a2c));
            for (float sv : {1.0f, -1.0f}) {
                const glm::vec3 post = P(u + (sv > 0.0f ? 0.0f : 4.0f), sv * (half - 0.5f)) + top;
                Mesh bollard = Cylinder(0.16f, 0.45f, 6, false);
                bollard.Colour(Rgb(0x2a2d31));
                Near("Metal").Append(bollard, glm::translate(glm::mat4(1.0f), post));
                Mesh head = Revolve(std::vector<glm::vec2>{{0.23f, 0.0f}, {0.22f, 0.09f}, {0.0f, 0.18f}}, 6);
                head.Colour(Rgb(0x2a2d31));
                Near("Metal").Append(head, glm::translate(glm::mat4(1.0f), post + glm::vec3(0, 0.45f, 0)));
            }
        }
        // Boulders heaped against the seaward wall, where the sound's waves break.
        for (float u = 1.5f; u < to + 3.0f; u += 3.2f) {
            auto hash = [&](int salt) { return Hash01(static_cast<int>(at.x * 7.0f + u * 10.0f), salt); };
            const glm::vec3 stoneAt = P(std::min(u, to + 1.5f), -half - 1.2f - 1.2f * hash(1)) + glm::vec3(0, kWaterLevel - 0.7f, 0);
            const float size = 1.1f + 1.1f * hash(2);
            Block(Near("Stone"), stoneAt, glm::normalize(along + side * (hash(3) - 0.5f)), {size * 1.3f, size + 0.4f, size},
                  Rgb(0x6f6a61) * (0.8f + 0.35f * hash(4)));
        }
        for (float u : {to * 0.35f, to * 0.75f})
            Lamp(P(u, half - 1.2f), -side);
        // The beacon: a round stone foot, a green tower with a white band, a gallery and the lantern under a cap.
        const glm::vec3 head = P(to - 3.0f, 0.0f) + top;
        Mesh tower =
            Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {1.5f, 0.0f}, {1.5f, 1.2f}, {1.0f, 1.3f}, {0.85f, 7.0f}, {0.0f, 7.0f}}, 10);
        for (auto& v : tower.vertices)
            v.colour = v.position.y < 1.25f ? Rgb(0x8a8377) : v.position.y > 4.2f && v.position.y < 5.0f ? Rgb(0xeeebe2) : Rgb(0x2f7a4a);
        Both("Walls").Append(tower, glm::translate(glm::mat4(1.0f), head));
        Mesh gallery = Cylinder(1.25f, 0.12f, 10, true);
        gallery.Colour(Rgb(0x23282d));
        Near("Metal").Append(gallery, glm::translate(glm::mat4(1.0f), head + glm::vec3(0, 7.0f, 0)));
        Mesh lantern = Cylinder(0.55f, 1.1f, 8, false);
        lantern.Colour(Rgb(0x9ff0b8));
        Both("GlassLit").Append(lantern, glm::translate(glm::mat4(1.0f), head + glm::vec3(0, 7.12f, 0)));
        Mesh cap = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {0.75f, 0.0f}, {0.0f, 0.7f}}, 8);
        cap.Colour(Rgb(0x2f7a4a));
        Both("Roofs").Append(cap, glm::translate(glm::mat4(1.0f), head + glm::vec3(0, 8.22f, 0)));
    }

    /// A small crane on the fish quay for landing the catch: a round post on a plinth, a jib out over the water along
    /// `out` braced from the post, and a hook block on its rope.
    void Hoist(glm::vec3 at, glm::vec3 out) {
        const glm::vec4 paint = Rgb(0x2f5f8e), dark = Rgb(0x2a2d31);
        at.y = kKerbHeight;
        Block(Both("Walls"), at, out, {1.6f, 0.5f, 1.6f}, Rgb(0x8a8377));
        Mesh post = Cylinder(0.22f, 5.6f, 8, true);
        post.Colour(paint);
        Both("Metal").Append(post, glm::translate(glm::mat4(1.0f), at + glm::vec3(0, 0.5f, 0)));
        const glm::vec3 root = at + glm::vec3(0, 5.4f, 0), tip = root + out * 6.5f + glm::vec3(0, 0.8f, 0);
        Beam(Both("Metal"), root, tip, 0.28f, paint);
        Beam(Near("Metal"), at + glm::vec3(0, 3.2f, 0), root + out * 3.2f + glm::vec3(0, 0.35f, 0), 0.14f, paint);
        Block(Near("Metal"), at + glm::vec3(0, 6.1f, 0) - out * 0.6f, out, {0.9f, 0.6f, 0.6f}, Rgb(0xe0a424));  // the winch
        Beam(Near("Metal"), tip, tip - glm::vec3(0, 4.2f, 0), 0.04f, dark);
        Block(Near("Metal"), tip - glm::vec3(0, 4.6f, 0), out, {0.3f, 0.4f, 0.22f}, Rgb(0xe0a424));
    }

    /// A quay crane on its portal, which straddles the rails along the quay: braced legs, the machine house and the
    /// operator's cab, and a boom reaching out over the water (along `out`) with its ties back to an A-frame.
    void Crane(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        const glm::vec4 yellow = Rgb(0xe0a424), dark = Rgb(0x2a2d31), white = Rgb(0xe9e4d8);
        Mesh& steel = Both("Metal");
        const float portal = 22.0f, half = 5.0f;
        for (float a : {-half, half})
            for (float b : {-half, half}) {
                glm::vec3 foot = at + along * a + out * b;
                Block(steel, foot, along, {0.9f, portal, 0.9f}, yellow);
                Block(Near("Metal"), foot, along, {1.6f, 0.9f, 1.6f}, dark);  // the bogie on its rail
            }
        // Cross braces between the legs on both sides, and a girder across the portal's top.
        for (float a : {-half, half}) {
            Beam(steel, at + along * a - out * half + glm::vec3(0, 4, 0), at + along * a + out * half + glm::vec3(0, portal - 2, 0), 0.45f,
                 yellow);
            Beam(steel, at + along * a + out * half + glm::vec3(0, 4, 0), at + along * a - out * half + glm::vec3(0, portal - 2, 0), 0.45f,
                 yellow);
        }
        Block(steel, at + glm::vec3(0, portal, 0), along, {2 * half + 1.2f, 1.4f, 2 * half + 1.2f}, yellow);
        // The machine house with the counterweight behind it, the cab under the boom, the A-frame and the boom.
        Block(steel, at + glm::vec3(0, portal + 1.4f, 0) - out * 3.0f, along, {6.0f, 3.6f, 7.0f}, white);
        Block(steel, at + glm::vec3(0, portal + 1.4f, 0) - out * 8.5f, along, {4.0f, 2.4f, 3.0f}, dark);
        Block(steel, at + glm::vec3(0, portal - 3.2f, 0) + out * (half + 1.4f), along, {2.2f, 2.4f, 2.2f}, white);
        Pane(Both("Glass"), at + glm::vec3(0, portal - 2.6f, 0) + out * (half + 2.5f), along, out, 2.0f, 1.4f, 0.0f, Rgb(0x2e3a44));
        const glm::vec3 apex = at + glm::vec3(0, portal + 13.0f, 0) - out * 1.0f;
        for (float a : {-1.6f, 1.6f}) {
            Beam(steel, at + along * a + glm::vec3(0, portal + 1.0f, 0) + out * 1.5f, apex + along * a * 0.3f, 0.5f, yellow);
            Beam(steel, at + along * a + glm::vec3(0, portal + 1.0f, 0) - out * 6.0f, apex + along * a * 0.3f, 0.5f, yellow);
        }
        const glm::vec3 root = at + glm::vec3(0, portal + 1.6f, 0), tip = root + out * 44.0f + glm::vec3(0, 1.0f, 0);
        Beam(steel, root - out * 10.0f, tip, 1.5f, yellow);
        Beam(Near("Metal"), apex, root + out * 22.0f, 0.2f, dark);  // the ties
        Beam(Near("Metal"), apex, tip, 0.2f, dark);
        // The spreader hanging on its ropes over a ship's hold.
        glm::vec3 trolley = root + out * 30.0f;
        Beam(Near("Metal"), trolley, trolley - glm::vec3(0, 14.0f, 0), 0.08f, dark);
        Block(Near("Metal"), trolley - glm::vec3(0, 15.0f, 0), out, {2.6f, 0.6f, 6.2f}, yellow);
    }

    /// A ship or a fishing boat lying at its mooring, bow along `along`: a hull with a red band at the waterline
    /// and a pointed bow, its deck, and above it a cargo ship's white bridge at the stern with its funnel and
    /// containers on deck, or a boat's wheelhouse and mast. The seed picks the colours.
    void Vessel(glm::vec3 at, glm::vec3 along, bool ship, int seed) {
        auto hash = [&](int salt) { return Hash01(seed, salt); };
        const glm::vec3 side = Left(along);
        const float length = ship ? 58.0f + 14.0f * hash(1) : 9.0f + 4.0f * hash(1), beam = ship ? 11.0f : 3.4f;
        const float freeboard = ship ? 4.2f : 1.5f, bottom = kWaterLevel - 0.4f, deck = kWaterLevel + freeboard;
        static const uint32_t hulls[] = {0x1f3347, 0x2b2f33, 0x5a1e1e, 0x1e4a3a, 0xe9e6df, 0x2d5e8c};
        const glm::vec4 hull = Rgb(hulls[static_cast<size_t>(hash(2) * 5.99f)]), band = Rgb(0x9a2a22), white = Rgb(0xf0ede6);
        if (!ship) {
            FishingBoat(at, along, length, hull, hash(3));
            return;
        }
        auto P = [&](float u, float v, float y) { return at + along * u + side * v + glm::vec3(0.0f, y, 0.0f); };
        const float l = length * 0.5f, b = beam * 0.5f, bow = ship ? beam * 1.4f : beam * 1.1f;
        const std::vector<glm::vec2> outline = {
            {-l, -b * 0.85f}, {-l + 1.0f, -b}, {l - bow, -b},  {l - bow * 0.35f, -b * 0.55f}, {l, 0.0f}, {l - bow * 0.35f, b * 0.55f},
            {l - bow, b},     {-l + 1.0f, b},  {-l, b * 0.85f}};
        Mesh& hullMesh = Both("Walls");
        for (size_t i = 0; i < outline.size(); ++i) {
            glm::vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
            glm::vec3 outward = glm::normalize(P(p.x, p.y, 0) + P(q.x, q.y, 0) - 2.0f * at);
            const float waterline = kWaterLevel + (ship ? 0.9f : 0.3f);
            Quad(hullMesh, P(p.x, p.y, bottom), P(q.x, q.y, bottom), P(q.x, q.y, waterline), P(p.x, p.y, waterline), band, outward);
            Quad(hullMesh, P(p.x, p.y, waterline), P(q.x, q.y, waterline), P(q.x, q.y, deck), P(p.x, p.y, deck), hull, outward);
            // The bulwark's cap, a lighter rim along the deck's edge.
            Quad(Near("Walls"), P(p.x, p.y, deck), P(q.x, q.y, deck), P(q.x, q.y, deck + 0.25f), P(p.x, p.y, deck + 0.25f),
                 ship ? hull * 1.3f : white, outward);
        }
        for (size_t i = 1; i + 1 < outline.size(); ++i)
            Triangle(Both("Stone"), P(outline[0].x, outline[0].y, deck), P(outline[i].x, outline[i].y, deck),
                     P(outline[i + 1].x, outline[i + 1].y, deck), ship ? Rgb(0x6b4a3a) : Rgb(0x9a8a72), {0, 1, 0});
        // The bridge at the stern: three decks of cabins, the wheelhouse with its wings, a mast and the funnel.
        const float aft = -l + 8.0f;
        Block(Both("Walls"), P(aft, 0, deck), along, {10.0f, 7.2f, beam - 1.2f}, white);
        Block(Both("Walls"), P(aft + 0.5f, 0, deck + 7.2f), along, {5.0f, 2.6f, beam + 2.0f}, white);
        for (int k = 0; k < 3; ++k)
            Pane(Both("Glass"), P(aft + 5.02f, 0, deck + 0.8f + 2.4f * static_cast<float>(k)), side, along, beam - 2.4f, 0.9f, 0.0f,
                 Rgb(0x2e3a44));
        Pane(Both("Glass"), P(aft + 3.02f, 0, deck + 8.0f), side, along, beam + 1.6f, 1.3f, 0.0f, Rgb(0x2e3a44));
        static const uint32_t funnels[] = {0xc23b3b, 0x2f6f9e, 0xe0a030, 0x3f8a4f};
        Block(Both("Metal"), P(aft - 3.0f, 0, deck + 7.2f), along, {3.0f, 4.5f, 3.4f}, Rgb(funnels[static_cast<size_t>(hash(4) * 3.99f)]));
        Block(Both("Metal"), P(aft - 3.0f, 0, deck + 11.7f), along, {3.05f, 0.9f, 3.45f}, Rgb(0x1c1f23));
        Block(Near("Metal"), P(aft + 1.0f, 0, deck + 9.8f), along, {0.2f, 5.0f, 0.2f}, white);
        // Containers in bays along the deck, stacked two or three high, and a foremast at the bow.
        static const uint32_t boxes[] = {0x2f6f9e, 0xc23b3b, 0x3f8a4f, 0xe0a030, 0x7a7f86, 0x8a4a38, 0xd9d4c8};
        int bay = 0;
        for (float u = aft + 7.5f; u + 6.5f < l - bow * 0.6f; u += 6.6f, ++bay)
            for (int row = -1; row <= 1; ++row) {
                int high = 1 + static_cast<int>(hash(10 + bay * 3 + row) * 2.99f);
                for (int y = 0; y < high; ++y)
                    Block(Both("Metal"), P(u + 3.2f, static_cast<float>(row) * 2.55f, deck + 0.25f + static_cast<float>(y) * 2.6f), along,
                          {6.05f, 2.58f, 2.44f}, Rgb(boxes[(bay * 5 + row * 3 + y + seed) % 7]));
            }
        Block(Near("Metal"), P(l - bow * 0.7f, 0, deck), along, {0.3f, 9.0f, 0.3f}, Rgb(0xe0a424));
        MooringLines(at, along, l, b, deck);
    }

    /// A quay's edge near `p`: the nearest point of it and the way it runs, if one lies within `reach` m.
    [[nodiscard]] std::optional<std::pair<glm::vec2, glm::vec2>> QuayEdgeNear(glm::vec2 p, float reach) const {
        std::optional<std::pair<glm::vec2, glm::vec2>> found;
        float best = reach;
        for (const auto& body : plan.water)
            for (size_t i = 0; i < body.outline.size(); ++i) {
                if (i < body.shores.size() && body.shores[i] != PlanShore::Quay)
                    continue;
                const glm::vec2 a = body.outline[i], ab = body.outline[(i + 1) % body.outline.size()] - a;
                if (glm::length(ab) < 1.0f)
                    continue;
                const glm::vec2 nearest = a + ab * std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                if (const float apart = glm::distance(p, nearest); apart < best) {
                    best = apart;
                    found = std::pair{nearest, glm::normalize(ab)};
                }
            }
        return found;
    }

    /// The lines that hold a ship `2 l` m long and `2 b` wide alongside the quay it lies at: from fairleads at its
    /// bow and stern out ahead and astern, and the two springs back across each other amidships, each to a bollard
    /// of its own on the quay's edge, sagging a little between.
    void MooringLines(glm::vec3 at, glm::vec3 along, float l, float b, float deck) {
        const glm::vec3 side = Left(along);
        // The side that lies alongside a quay, the nearer if both do.
        float towards = 0.0f, nearest = 1e9f;
        std::optional<std::pair<glm::vec2, glm::vec2>> edge;
        for (float sd : {1.0f, -1.0f}) {
            const glm::vec2 beside = glm::vec2(at.x, at.z) + glm::vec2(side.x, side.z) * (sd * b);
            if (const auto near = QuayEdgeNear(beside, 12.0f); near && glm::distance(near->first, beside) < nearest) {
                nearest = glm::distance(near->first, beside);
                edge = near;
                towards = sd;
            }
        }
        if (!edge)
            return;  // lying off at anchor
        const glm::vec2 run = edge->second, shoreEdge = edge->first;
        glm::vec2 land(-run.y, run.x);
        if (glm::dot(land, shoreEdge - glm::vec2(at.x, at.z)) < 0.0f)
            land = -land;
        const glm::vec2 ahead(along.x, along.z);
        // Fairleads along the ship from its middle, and how far along the quay from them each line runs.
        const std::array<std::pair<float, float>, 4> lines = {
            {{l - 7.0f, 11.0f}, {l - 18.0f, -9.0f}, {-l + 14.0f, 9.0f}, {-l + 3.0f, -11.0f}}};
        const glm::vec4 rope = Rgb(0xd8c48e);
        for (const auto& [u, reach] : lines) {
            const glm::vec3 fairlead = at + along * u + side * (towards * (b - 0.3f)) + glm::vec3(0, deck + 0.6f, 0);
            // The bollard on the edge abreast of the fairlead and `reach` m further on, the way the line leads.
            const glm::vec2 abreast = shoreEdge + run * glm::dot(glm::vec2(fairlead.x, fairlead.z) - shoreEdge, run);
            const glm::vec2 foot = abreast + run * (reach * (glm::dot(run, ahead) < 0.0f ? -1.0f : 1.0f)) + land * 1.1f;
            if (InWater(plan, foot) || NearLandmark({foot.x, 0.0f, foot.y}, 8.0f))
                continue;
            const glm::vec3 post(foot.x, kKerbHeight, foot.y);
            Bollard(post, true);
            const glm::vec3 head = post + glm::vec3(0, 0.62f, 0);
            constexpr int kPieces = 6;
            const float sag = glm::distance(fairlead, head) * 0.04f;
            glm::vec3 last = fairlead;
            for (int k = 1; k <= kPieces; ++k) {
                const float t = static_cast<float>(k) / kPieces;
                const glm::vec3 next = glm::mix(fairlead, head, t) - glm::vec3(0, sag * 4.0f * t * (1.0f - t), 0);
                Beam(Near("Props"), last, next, 0.07f, rope);
                last = next;
            }
        }
    }

    /// A fishing boat `length` m long lying at its mooring, bow along `along`: a round-bilged hull that rises to a
    /// sharp bow and ends in a flat transom, in `paint` over a red bottom, under a white rubbing strake; a wooden deck;
    /// a wheelhouse with windows all round under a roof that overhangs its front; a mast with a cross-tree and its
    /// stay; a fish box and a lifebuoy. `pick` (0 to 1) varies the mast. Close by the hull has seven stations, from
    /// afar three.
    void FishingBoat(glm::vec3 at, glm::vec3 along, float length, const glm::vec4& paint, float pick) {
        const glm::vec3 side = Left(along), up(0.0f, 1.0f, 0.0f);
        const float l = length * 0.5f, beam = 3.4f, waterline = kWaterLevel + 0.25f, keel = kWaterLevel - 0.45f;
        const glm::vec4 bottom = Rgb(0x9a2a22), strake = Rgb(0xf0ede6), deckWood = Rgb(0x9a8468), white = Rgb(0xeeebe4),
                        glass = Rgb(0x2a3642), trim = Rgb(0x2b3036);
        // Along the hull, t from the transom (0) to the stem (1): the half beam, fullest a little aft of the middle
        // and drawn in to nothing at the stem, and the deck's edge, which rises towards the bow.
        auto halfBeam = [&](float t) {
            return t < 0.5f ? beam * 0.5f * (0.86f + 0.14f * std::sin(t / 0.5f * glm::half_pi<float>()))
                            : beam * 0.5f * std::pow(std::cos((t - 0.5f) / 0.5f * glm::half_pi<float>()), 0.75f);
        };
        auto sheer = [&](float t) { return kWaterLevel + 1.25f + 0.55f * t * t * t; };
        // Each station's outline on one side, from the deck's edge down to the keel: (out, up) as shares of the half
        // beam and of the height from the keel.
        constexpr glm::vec2 kSection[] = {{1.0f, 1.0f}, {1.0f, 0.88f}, {0.93f, 0.5f}, {0.62f, 0.16f}, {0.0f, 0.0f}};
        auto hullAt = [&](float t, float v, int k) {
            const float top = sheer(t), u = -l + 2.0f * l * t;
            return at + along * u + side * (v * kSection[k].x * halfBeam(t)) + up * (keel + (top - keel) * kSection[k].y);
        };
        for (const auto& [level, stations] : {std::pair{0, 7}, std::pair{1, 3}}) {
            Mesh& walls = level == 0 ? Near("Walls") : Far("Walls");
            Mesh& deck = level == 0 ? Near("Stone") : Far("Stone");
            for (int i = 0; i + 1 < stations; ++i) {
                const float t0 = static_cast<float>(i) / static_cast<float>(stations - 1),
                            t1 = static_cast<float>(i + 1) / static_cast<float>(stations - 1);
                for (float v : {-1.0f, 1.0f}) {
                    for (int k = 0; k + 1 < static_cast<int>(std::size(kSection)); ++k) {
                        const glm::vec4 colour = k == 0 ? strake : k == 1 ? paint : bottom;
                        const glm::vec3 a = hullAt(t0, v, k), b = hullAt(t1, v, k), c = hullAt(t1, v, k + 1), d = hullAt(t0, v, k + 1);
                        const glm::vec3 middle = at + up * waterline + along * (-l + l * (t0 + t1));
                        Quad(walls, a, b, c, d, colour, (a + b + c + d) * 0.25f - middle);
                    }
                }
                Quad(deck, hullAt(t0, -1.0f, 0) - up * 0.2f, hullAt(t1, -1.0f, 0) - up * 0.2f, hullAt(t1, 1.0f, 0) - up * 0.2f,
                     hullAt(t0, 1.0f, 0) - up * 0.2f, deckWood, up);
                // The bulwark's inside, above the deck, seen from across the boat.
                if (level == 0)
                    for (float v : {-1.0f, 1.0f})
                        Quad(walls, hullAt(t0, v, 0), hullAt(t1, v, 0), hullAt(t1, v, 0) - up * 0.2f, hullAt(t0, v, 0) - up * 0.2f,
                             strake * 0.85f, -side * v);
            }
            // The transom: the stern's flat face, in the hull's paint over its red bottom.
            for (int k = 0; k + 1 < static_cast<int>(std::size(kSection)); ++k)
                Quad(walls, hullAt(0.0f, -1.0f, k), hullAt(0.0f, 1.0f, k), hullAt(0.0f, 1.0f, k + 1), hullAt(0.0f, -1.0f, k + 1),
                     k == 0   ? strake
                     : k == 1 ? paint
                              : bottom,
                     -along);
        }
        // The wheelhouse, a little aft of the middle: white walls, windows all round, a roof that overhangs its
        // front as a visor, in the hull's paint.
        const float deckTop = sheer(0.4f) - 0.2f, house = 2.4f, wide = beam * 0.62f, high = 1.85f;
        const glm::vec3 foot = at + along * (-l * 0.18f) + up * deckTop;
        Block(Both("Walls"), foot, along, {house, high, wide}, white);
        Block(Both("Roofs"), foot + up * high + along * 0.15f, along, {house + 0.5f, 0.12f, wide + 0.25f}, paint);
        Pane(Near("Glass"), foot + along * (house * 0.5f) + up * 1.05f, side, along, wide * 0.8f, 0.55f, 0.0f, glass);
        for (float v : {-1.0f, 1.0f})
            Pane(Near("Glass"), foot + side * (v * wide * 0.5f) + up * 1.05f + along * 0.3f, along, side * v, house * 0.55f, 0.5f, 0.0f,
                 glass);
        Pane(Near("Walls"), foot + along * (-house * 0.5f) + up * 0.95f, side, -along, 0.5f, 0.5f, 0.0f, Rgb(0xe2582a));  // a lifebuoy
        // The mast forward of it with a cross-tree and a lamp on top, stayed to the stern, and a fish box on the
        // after deck.
        const float mastHigh = 4.6f + 1.6f * pick;
        const glm::vec3 mast = at + along * (l * 0.28f) + up * (sheer(0.64f) - 0.2f);
        Block(Near("Metal"), mast, along, {0.12f, mastHigh, 0.12f}, Rgb(0xdedbd2));
        Block(Near("Metal"), mast + up * (mastHigh * 0.72f), along, {0.08f, 0.08f, 1.5f}, trim);
        Block(Near("Metal"), mast + up * mastHigh, along, {0.16f, 0.18f, 0.16f}, Rgb(0xf2efe6));
        Beam(Near("Metal"), mast + up * (mastHigh - 0.3f), at - along * (l * 0.85f) + up * (sheer(0.0f) - 0.1f), 0.04f, trim);
        Block(Near("Props"), at - along * (l * 0.62f) + side * 0.4f + up * (sheer(0.1f) - 0.2f), along, {1.1f, 0.55f, 0.85f},
              Rgb(0xe2582a));
    }

    static constexpr float kDepotHalfWidth = 30.0f;  ///< m, half the hall's front
    static constexpr float kDepotHalfDepth = 15.0f;  ///< m
    static constexpr float kDepotYardDepth = 52.0f;  ///< m from the hall's front to the fence on the street
    static constexpr float kDepotBaysFrom = 16.0f;   ///< m along the front from the hall's middle: the parking bays
    static constexpr float kDepotBayWidth = 4.2f;    ///< m
    static constexpr int kDepotBays = 4;

    /// The company's depot: a long hall of five bays under a pitched roof with roof lights, its doors, two of them open
    /// on the dark hall, a lettered fascia and an office at one end; in front a concrete yard with parking bays, a
    /// walkway, lamps, a fence with a gate, and lawns, hedges and trees along the sides. `at` is the hall's middle on
    /// the ground; `out` points from its front across the yard.
    void DepotYard(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
        const float w = kDepotHalfWidth, d = kDepotHalfDepth, wallTop = 8.5f, ridge = 11.0f;
        const glm::vec4 cladding = Rgb(0xc3c9c6), plinth = Rgb(0x6f5448), trim = Rgb(0x2f3a46), roof = Rgb(0x4d545c);
        // The hall: brick plinth, light cladding, dark corner posts.
        Block(Both("Walls"), at, along, {2 * w, 1.2f, 2 * d}, plinth);
        Block(Both("Walls"), P(0, 0, 1.2f), along, {2 * w - 0.1f, wallTop - 1.2f, 2 * d - 0.1f}, cladding);
        for (float su : {-1.0f, 1.0f})
            for (float sv : {-1.0f, 1.0f})
                Block(Both("Walls"), P(su * (w - 0.25f), sv * (d - 0.25f)), along, {0.7f, wallTop + 0.2f, 0.7f}, trim);
        // The roof: two slopes meeting at a ridge along the hall, overhanging the walls, with gables at both ends and
        // a band of roof lights on each slope.
        for (float sv : {-1.0f, 1.0f}) {
            glm::vec3 eaveA = P(-w - 0.6f, sv * (d + 0.8f), wallTop - 0.2f), eaveB = P(w + 0.6f, sv * (d + 0.8f), wallTop - 0.2f);
            glm::vec3 ridgeA = P(-w - 0.6f, 0, ridge), ridgeB = P(w + 0.6f, 0, ridge);
            Quad(Both("Roofs"), eaveA, eaveB, ridgeB, ridgeA, roof, out * sv + glm::vec3(0, 1.5f, 0));
            for (int k = 0; k < 5; ++k) {
                float u = -w + 6.0f + static_cast<float>(k) * 12.0f;
                glm::vec3 lo0 = glm::mix(P(u - 3.5f, sv * d, wallTop), P(u - 3.5f, 0, ridge), 0.35f) + glm::vec3(0, 0.06f, 0);
                glm::vec3 lo1 = glm::mix(P(u + 3.5f, sv * d, wallTop), P(u + 3.5f, 0, ridge), 0.35f) + glm::vec3(0, 0.06f, 0);
                glm::vec3 hi0 = glm::mix(P(u - 3.5f, sv * d, wallTop), P(u - 3.5f, 0, ridge), 0.75f) + glm::vec3(0, 0.06f, 0);
                glm::vec3 hi1 = glm::mix(P(u + 3.5f, sv * d, wallTop), P(u + 3.5f, 0, ridge), 0.75f) + glm::vec3(0, 0.06f, 0);
                Quad(Both("Glass"), lo0, lo1, hi1, hi0, Rgb(0x52687a), out * sv + glm::vec3(0, 1.5f, 0));
            }
            // A gutter along the eave.
            Block(Near("Metal"), P(0, sv * (d + 0.75f), wallTop - 0.45f), along, {2 * w + 1.2f, 0.25f, 0.2f}, trim);
        }
        for (float su : {-1.0f, 1.0f})
            Triangle(Both("Walls"), P(su * w, -d, wallTop), P(su * w, d, wallTop), P(su * w, 0, ridge), cladding, along * su);
        DepotFront(at, along, out, wallTop);
        DepotOffice(P(-w - 7.0f, -d + 8.0f), along, out);
        DepotGrounds(at, along, out);
    }

    /// The hall's front: five doors between posts, two open, roof lights over them, and the fascia with its name.
    void DepotFront(glm::vec3 at, glm::vec3 along, glm::vec3 out, float wallTop) {
        auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
        const float w = kDepotHalfWidth, d = kDepotHalfDepth;
        const glm::vec4 trim = Rgb(0x2f3a46), door = Rgb(0xd9dcd8), slat = Rgb(0xaeb3b2), dark = Rgb(0x16191d);
        const float doorWidth = 7.6f, doorHeight = 5.4f;
        for (int k = 0; k <= 5; ++k)  // posts between the bays
            Block(Both("Walls"), P(-w + static_cast<float>(k) * 12.0f, d + 0.2f), along, {0.8f, wallTop - 1.8f, 0.4f}, trim);
        for (int k = 0; k < 5; ++k) {
            float u = -w + 6.0f + static_cast<float>(k) * 12.0f;
            bool open = k != 2 && k != 4;  // where the depot's own buses look out or stand ready, clear of the stands
            // The frame, then the door itself or the dark hall behind an open one.
            Pane(Both("Walls"), P(u, d), along, out, doorWidth + 0.5f, doorHeight + 0.3f, 0.0f, trim);
            if (open) {
                Pane(Both("Walls"), P(u, d), along, out, doorWidth, doorHeight, 0.01f, dark);
                Doorway(P(u, d), along, out, doorWidth, doorHeight);
                // The door rolled up into its box, its last slats still hanging in the opening.
                Block(Near("Metal"), P(u, d + 0.35f, doorHeight - 0.1f), along, {doorWidth + 0.2f, 0.6f, 0.6f}, slat);
                Pane(Near("Walls"), P(u, d, doorHeight - 0.75f), along, out, doorWidth, 0.75f, 0.08f, door);
                for (float y : {0.25f, 0.5f})
                    Pane(Near("Walls"), P(u, d, doorHeight - y - 0.04f), along, out, doorWidth, 0.08f, 0.1f, slat);
            } else {
                Pane(Both("Walls"), P(u, d), along, out, doorWidth, doorHeight, 0.01f, door);
                for (int r = 1; r < 9; ++r)  // the slats of a roller door
                    Pane(Near("Walls"), P(u, d, static_cast<float>(r) * doorHeight / 9.0f - 0.04f), along, out, doorWidth, 0.08f, 0.02f,
                         slat);
                Pane(Near("Walls"), P(u, d, 1.0f), along, out, 0.5f, 0.5f, 0.03f, Rgb(0xc8a22c));  // a warning panel
            }
            // Roof lights over each door.
            Pane(Both("Glass"), P(u, d, doorHeight + 0.6f), along, out, doorWidth, 1.0f, 0.0f, Rgb(0x3e5163));
            // The bay's number on a white board beside the door, and a lamp over it.
            glm::vec3 board = P(u - doorWidth * 0.5f - 1.05f, d, doorHeight - 1.3f);
            Pane(Near("Walls"), board, along, out, 1.1f, 1.1f, 0.02f, Rgb(0xf4f2ec));
            Lettering(board + out * 0.05f + glm::vec3(0, 0.17f, 0), along, out, std::string(1, static_cast<char>('1' + k)), 0.11f,
                      Rgb(0x1f4a7a));
            Block(Near("Metal"), P(u, d + 0.45f, doorHeight + 0.32f), along, {1.2f, 0.12f, 0.7f}, trim);
            glm::vec3 glow = P(u, d + 0.6f, doorHeight + 0.31f);
            Quad(Near("LampGlow"), glow - along * 0.5f - out * 0.2f, glow + along * 0.5f - out * 0.2f, glow + along * 0.5f + out * 0.2f,
                 glow - along * 0.5f + out * 0.2f, glm::vec4(1.0f), {0, -1, 0});
        }
        // Yellow and black bollards guard the posts between the doors.
        for (int k = 0; k <= 5; ++k) {
            glm::vec3 post = P(-w + static_cast<float>(k) * 12.0f, d + 0.9f);
            Block(Near("Metal"), post, along, {0.24f, 1.0f, 0.24f}, Rgb(0xe0b12a));
            Block(Near("Metal"), post + glm::vec3(0, 0.62f, 0), along, {0.26f, 0.14f, 0.26f}, Rgb(0x1c1f23));
        }
        // The fascia along the top of the front, in the depot's blue, with its name in white letters.
        Block(Both("Walls"), P(0, d + 0.15f, wallTop - 1.55f), along, {2 * w - 0.8f, 1.5f, 0.35f}, Rgb(0x1f4a7a));
        Block(Near("Walls"), P(0, d + 0.15f, wallTop - 1.65f), along, {2 * w - 0.8f, 0.1f, 0.45f}, Rgb(0xe8b82c));
        // The name board stands towards the office's end, where both the garage's and the new company's cameras
        // see it whole, a few centimetres proud of the fascia so that it stays in front from across the yard.
        Picture(Near("Facade"), P(-14.0f, d + 0.36f, wallTop - 1.33f), out, 11.4f, 0.95f, facades.DepotSign({0, 1}),
                facades.DepotSign({1, 0}), glm::vec4(1.0f));
    }

    /// The hall seen through an open door, drawn in the door's plane as a picture in depth: a concrete floor with
    /// its yellow line, the side walls and the ceiling running in towards a back wall, lamps along the ceiling.
    /// Lighter near the door, darker inside, so that it reads as a lit hall from the yard at the cost of a few
    /// triangles. `foot` is the middle of the door's sill.
    void Doorway(glm::vec3 foot, glm::vec3 along, glm::vec3 out, float width, float height) {
        auto At = [&](float x, float y, float offset) { return foot + along * x + out * (0.02f + offset) + glm::vec3(0, y, 0); };
        auto Face = [&](glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 e, const glm::vec4& nearColour, const glm::vec4& farColour,
                        float offset) {
            // a and b at the door, c and e inside
            Triangle(Near("Walls"), At(a.x, a.y, offset), At(b.x, b.y, offset), At(c.x, c.y, offset), nearColour, nearColour, farColour,
                     out);
            Triangle(Near("Walls"), At(a.x, a.y, offset), At(c.x, c.y, offset), At(e.x, e.y, offset), nearColour, farColour, farColour,
                     out);
        };
        const float x = width * 0.5f, backX = width * 0.3f, backFloor = 1.3f, backTop = 3.9f;
        const glm::vec2 doorLo[2] = {{-x, 0.0f}, {x, 0.0f}}, doorHi[2] = {{-x, height}, {x, height}};
        const glm::vec2 backLo[2] = {{-backX, backFloor}, {backX, backFloor}}, backHi[2] = {{-backX, backTop}, {backX, backTop}};
        Face(doorLo[0], doorLo[1], backLo[1], backLo[0], Rgb(0x57534c), Rgb(0x262522), 0.02f);  // floor
        Face(doorHi[0], doorHi[1], backHi[1], backHi[0], Rgb(0x2c3035), Rgb(0x1b1d21), 0.02f);  // ceiling
        for (int side = 0; side < 2; ++side)
            Face(doorLo[side], doorHi[side], backHi[side], backLo[side], Rgb(0x3d4247), Rgb(0x212428), 0.02f);
        // The back wall, with a dark door of its own to the workshop.
        Face(backLo[0], backLo[1], backHi[1], backHi[0], Rgb(0x3a3f46), Rgb(0x454b53), 0.02f);
        Pane(Near("Walls"), At(-backX * 0.45f, backFloor, 0.0f) - out * 0.02f, along, out, 0.9f, 1.7f, 0.04f, Rgb(0x16181b));
        // The yellow line down the middle of the floor.
        Face({-0.09f, 0.0f}, {0.09f, 0.0f}, {0.035f, backFloor}, {-0.035f, backFloor}, Rgb(0xa88a2c), Rgb(0x4f4320), 0.04f);
        // Two rows of lamps along the ceiling, the nearer one the larger.
        for (float t : {0.3f, 0.7f}) {
            float y = glm::mix(height, backTop, t), half = glm::mix(x, backX, t) * 0.55f, thick = glm::mix(0.16f, 0.07f, t);
            Pane(Near("GlassLit"), At(0.0f, y - thick, 0.0f) - out * 0.02f, along, out, 2.0f * half, thick, 0.04f, Rgb(0xfff1cf));
        }
    }

    /// Capital letters of the bake's 5 x 7 face, each run of lit pixels in a row one quad, `pixel` m a pixel, centred
    /// on `bottom` and facing `out`.
    void Lettering(glm::vec3 bottom, glm::vec3 along, glm::vec3 out, const std::string& text, float pixel, const glm::vec4& colour) {
        int width = Image::TextWidth(text, 1);
        Image picture(width, 7);
        picture.Text(0, 0, text, 1, glm::vec4(1.0f));
        // Seen from in front, the text runs against `along` (the frame is left-handed).
        along = -along;
        glm::vec3 left = bottom - along * (static_cast<float>(width) * pixel * 0.5f);
        for (int row = 0; row < 7; ++row) {
            for (int x = 0; x < width;) {
                if (picture.At(x, row).a < 0.5f) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < width && picture.At(end, row).a >= 0.5f)
                    ++end;
                glm::vec3 a = left + along * (static_cast<float>(x) * pixel) + glm::vec3(0, static_cast<float>(6 - row) * pixel, 0);
                glm::vec3 b = left + along * (static_cast<float>(end) * pixel) + glm::vec3(0, static_cast<float>(6 - row) * pixel, 0);
                Quad(Near("Walls"), a, b, b + glm::vec3(0, pixel, 0), a + glm::vec3(0, pixel, 0), colour, out);
                x = end;
            }
        }
    }

    /// Two storeys of offices at the hall's end, with a lit window or two, a door and a flat roof.
    void DepotOffice(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
        const glm::vec4 brick = Rgb(0x8c4f3c), frame = Rgb(0xe6e1d6);
        Block(Both("Walls"), at, along, {14.0f, 7.0f, 16.0f}, brick);
        Block(Both("Roofs"), P(0, 0, 7.0f), along, {14.4f, 0.4f, 16.4f}, Rgb(0x3b4148));
        for (int floor = 0; floor < 2; ++floor)
            for (int k = 0; k < 3; ++k) {
                glm::vec3 lo = P(-4.5f + static_cast<float>(k) * 4.5f, 8.0f, 1.0f + static_cast<float>(floor) * 3.2f);
                Pane(Both("Walls"), lo, along, out, 2.3f, 1.9f, 0.0f, frame);
                bool lit = (floor + k) % 2 == 0;
                Pane(Both(lit ? "GlassLit" : "Glass"), lo + glm::vec3(0, 0.1f, 0), along, out, 2.0f, 1.7f, 0.01f,
                     lit ? Rgb(0xe9d8a8) : Rgb(0x3c4e5e));
            }
        // The side door on the yard, under a small canopy.
        glm::vec3 side = P(-7.0f, 2.0f);
        Pane(Both("Walls"), side, out, -along, 1.4f, 2.4f, 0.0f, frame);
        Pane(Both("Walls"), side, out, -along, 1.1f, 2.2f, 0.01f, Rgb(0x2f4f6f));
        Block(Near("Metal"), side - along * 0.6f + glm::vec3(0, 2.6f, 0), out, {2.0f, 0.12f, 1.2f}, Rgb(0x2f3a46));
    }

    /// The yard: concrete with bays and a walkway, lamps, the fence with its gate, and green along the sides.
    void DepotGrounds(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
        const float w = kDepotHalfWidth + 8.0f, d = kDepotHalfDepth, far = d + kDepotYardDepth;
        const glm::vec4 concrete = Rgb(0x9d9a93), white = Rgb(0xe9e7e0), yellow = Rgb(0xe0b12a);
        auto flat = [&](Mesh& mesh, float u0, float u1, float v0, float v1, float y, const glm::vec4& colour) {
            Quad(mesh, P(u0, v0, y), P(u1, v0, y), P(u1, v1, y), P(u0, v1, y), colour, {0, 1, 0});
        };
        flat(Both("Stone"), -w, w, d, far, 0.02f, concrete);
        // A darker apron before the doors, worn by the wheels, and the walkway along the front in yellow lines.
        flat(Both("Stone"), -kDepotHalfWidth, kDepotHalfWidth, d, d + 7.0f, 0.025f, Rgb(0x8a8780));
        for (float v : {d + 0.4f, d + 1.6f})
            flat(Near("Markings"), -kDepotHalfWidth, kDepotHalfWidth, v, v + 0.15f, 0.035f, yellow);
        // The concrete's joints, a slab every six metres, and the painted stands where the company's buses are shown.
        const glm::vec4 joint = Rgb(0x918e87);
        for (float u = -w + 6.0f; u < w; u += 6.0f)
            flat(Near("Markings"), u - 0.04f, u + 0.04f, d + 7.0f, far, 0.03f, joint);
        for (float v = d + 13.0f; v < far; v += 6.0f)
            flat(Near("Markings"), -w, w, v - 0.04f, v + 0.04f, 0.03f, joint);
        for (float u0 : {-7.5f, -23.5f}) {  // the company's bus and the garage's, side on before the hall
            float u1 = u0 + 15.0f, v0 = d + 7.3f, v1 = d + 10.7f;
            for (auto [a, b, c, e] : {std::array{u0, u1, v0, v0 + 0.12f}, std::array{u0, u1, v1 - 0.12f, v1},
                                      std::array{u0, u0 + 0.12f, v0, v1}, std::array{u1 - 0.12f, u1, v0, v1}})
                flat(Near("Markings"), a, b, c, e, 0.036f, white);
        }
        // Parking bays on the far side of the yard, square to the hall, with the lines' ends squared off.
        for (int k = 0; k <= kDepotBays; ++k) {
            float u = kDepotBaysFrom + static_cast<float>(k) * kDepotBayWidth;
            flat(Near("Markings"), u - 0.07f, u + 0.07f, d + 12.0f, d + 27.0f, 0.035f, white);
        }
        flat(Near("Markings"), kDepotBaysFrom, kDepotBaysFrom + kDepotBays * kDepotBayWidth, d + 26.85f, d + 27.0f, 0.035f, white);
        // A lane line to the gate, with arrows in and out.
        flat(Near("Markings"), -1.0f, 1.0f, d + 30.0f, d + 30.15f, 0.035f, white);
        for (float su : {-1.0f, 1.0f}) {
            glm::vec3 tip = P(su * 3.0f, d + 38.0f + su * 3.0f, 0.036f), dir = out * -su;
            glm::vec3 side = Left(dir) * 0.6f;
            Triangle(Near("Markings"), tip + dir * 1.2f, tip + side, tip - side, white, {0, 1, 0});
            Quad(Near("Markings"), tip + side * 0.35f, tip - side * 0.35f, tip - side * 0.35f - dir * 2.0f, tip + side * 0.35f - dir * 2.0f,
                 white, {0, 1, 0});
        }
        // Lamps along the yard, their heads leaning over it.
        for (float u : {-22.0f, 0.0f, 22.0f})
            Lamp(P(u, far - 3.0f), -out);
        for (float su : {-1.0f, 1.0f})
            Lamp(P(su * (w - 2.0f), d + 20.0f), -along * su);
        // The fence: a low kerb, posts and two rails, round the sides and along the street with a gate in the middle.
        const glm::vec4 green = Rgb(0x2f4a3c);
        auto fence = [&](glm::vec3 a, glm::vec3 b) {
            glm::vec3 dir = b - a;
            float length = glm::length(dir);
            dir /= length;
            glm::vec3 mid = (a + b) * 0.5f;
            Block(Near("Stone"), mid, dir, {length, 0.3f, 0.3f}, Rgb(0x8f8b84));
            for (float y : {0.9f, 1.9f})
                Block(Near("Metal"), mid + glm::vec3(0, y, 0), dir, {length, 0.06f, 0.06f}, green);
            int posts = std::max(1, static_cast<int>(length / 3.0f));
            for (int k = 0; k <= posts; ++k)
                Block(Near("Metal"), glm::mix(a, b, static_cast<float>(k) / static_cast<float>(posts)), dir, {0.1f, 2.1f, 0.1f}, green);
        };
        fence(P(-w, d - 4.0f), P(-w, far));
        fence(P(w, d - 4.0f), P(w, far));
        fence(P(-w, far), P(-7.0f, far));
        fence(P(7.0f, far), P(w, far));
        for (float su : {-1.0f, 1.0f})  // the gate's pillars
            Block(Both("Walls"), P(su * 7.3f, far), along, {0.7f, 2.4f, 0.7f}, Rgb(0x8c4f3c));
        // Lawns, hedges and trees between the fence and the yard's edge, and behind the bays.
        for (float su : {-1.0f, 1.0f}) {
            flat(Both("Lawn"), su > 0 ? w - 5.0f : -w, su > 0 ? w : -w + 5.0f, d + 2.0f, far - 1.0f, 0.03f, Rgb(0x5f8a45));
            SolidHedge(P(su * (w - 0.9f), (d + far) * 0.5f + 0.5f), out, {far - d - 4.0f, 1.2f, 0.9f}, Rgb(0x3f6a34));
            for (int k = 0; k < 3; ++k)
                Tree(P(su * (w - 3.0f), d + 8.0f + static_cast<float>(k) * 15.0f), 1.0f);
        }
        constexpr float kLawn = 0.03f;  ///< m the strip of lawn behind the bays lies over the yard
        flat(Both("Lawn"), kDepotBaysFrom, kDepotBaysFrom + kDepotBays * kDepotBayWidth, d + 27.5f, d + 30.0f, kLawn, Rgb(0x5f8a45));
        for (int k = 0; k < 2; ++k)
            Bench(P(kDepotBaysFrom + 3.0f + static_cast<float>(k) * 8.0f, d + 28.8f), along, -out, true);
        DepotLanes(at, along, out);
        DepotYardKit(at, along, out);
    }

    /// What a working yard has standing about: a wash gantry over the lane, the bins and a notice board by the office
    /// end, cones round the garage's stand, planters at the hall's corners and the company's flags at the gate.
    void DepotYardKit(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
        const float d = kDepotHalfDepth, far = d + kDepotYardDepth, lane0 = d + 11.6f, lane1 = d + 19.0f;
        const glm::vec4 steel = Rgb(0x8e979e), navy = Rgb(0x1f4a7a), amber = Rgb(0xe8b82c);
        // The wash: a portal across the lane with a light box on its beam and a brush on each side.
        const float wash = -27.0f;
        for (float v : {lane0 - 0.5f, lane1 + 0.5f}) {
            Block(Near("Metal"), P(wash - 1.6f, v), along, {0.3f, 4.6f, 0.3f}, steel);
            Block(Near("Metal"), P(wash + 1.6f, v), along, {0.3f, 4.6f, 0.3f}, steel);
        }
        Block(Near("Metal"), P(wash, (lane0 + lane1) * 0.5f, 4.6f), out, {lane1 - lane0 + 1.6f, 0.5f, 3.6f}, navy);
        Block(Near("Metal"), P(wash, (lane0 + lane1) * 0.5f, 4.3f), out, {lane1 - lane0 + 1.0f, 0.3f, 3.0f}, steel);
        for (float v : {lane0 + 0.6f, lane1 - 0.6f}) {
            Mesh brush = Cylinder(0.45f, 3.6f, 8, true);
            brush.Colour(Rgb(0x3a78c4));
            Near("Props").Append(brush, glm::translate(glm::mat4(1.0f), P(wash, v, 0.4f)));
        }
        // Bins, a grit box and the notice board at the office end of the front.
        for (int k = 0; k < 3; ++k)
            Block(Near("Props"), P(-31.5f + static_cast<float>(k) * 0.9f, d + 1.2f), along, {0.7f, 1.1f, 0.7f},
                  k == 2 ? Rgb(0x3f6d3a) : Rgb(0x2c3036));
        Block(Near("Props"), P(-28.4f, d + 1.2f), along, {1.2f, 0.8f, 0.8f}, amber);
        Block(Near("Metal"), P(-26.2f, d + 1.0f), along, {0.08f, 1.9f, 0.08f}, steel);
        Block(Near("Metal"), P(-24.6f, d + 1.0f), along, {0.08f, 1.9f, 0.08f}, steel);
        Block(Near("Props"), P(-25.4f, d + 1.0f, 1.1f), along, {1.8f, 1.0f, 0.08f}, navy);
        Block(Near("Props"), P(-25.4f, d + 1.05f, 1.25f), along, {1.5f, 0.7f, 0.06f}, Rgb(0xf4f2ec));
        // Cones round the garage's stand, where a bus is looked over.
        for (float u : {-24.0f, -20.0f, -12.0f, -8.0f}) {
            Mesh cone = Revolve(std::vector<glm::vec2>{{0.2f, 0.0f}, {0.0f, 0.75f}}, 6);
            cone.Colour(Rgb(0xe2582a));
            Near("Props").Append(cone, glm::translate(glm::mat4(1.0f), P(u, d + 6.6f, 0.03f)));
            Block(Near("Props"), P(u, d + 6.6f, 0.03f), along, {0.5f, 0.05f, 0.5f}, Rgb(0x2a2d31));
        }
        // Planters with clipped shrubs at the hall's corners.
        for (float su : {-1.0f, 1.0f}) {
            glm::vec3 box = P(su * (kDepotHalfWidth + 1.4f), d + 1.6f);
            Block(Near("Stone"), box, along, {1.6f, 0.6f, 1.6f}, Rgb(0x8f8b84));
            Mesh shrub = Revolve(std::vector<glm::vec2>{{0.0f, 0.0f}, {0.75f, 0.25f}, {0.6f, 1.0f}, {0.0f, 1.3f}}, 6);
            shrub.Colour(Rgb(0x4c7a3a));
            Near("Foliage").Append(shrub, glm::translate(glm::mat4(1.0f), box + glm::vec3(0, 0.55f, 0)));
        }
        // Three flags on masts inside the gate: the company's navy, amber and white.
        const glm::vec4 flags[] = {navy, amber, Rgb(0xf4f2ec)};
        for (int k = 0; k < 3; ++k) {
            glm::vec3 mast = P(9.5f + static_cast<float>(k) * 1.6f, far - 2.0f);
            Block(Near("Metal"), mast, along, {0.1f, 7.0f, 0.1f}, Rgb(0xe9e7e0));
            Block(Near("Props"), mast + glm::vec3(0, 5.6f, 0) + along * 0.8f, along, {1.5f, 1.0f, 0.03f}, flags[k]);
        }
    }

    /// Where the buses drive through the yard: a dark tarmac lane along the hall and one from the gate, with their
    /// lines, a zebra crossing from the office, and a hatched box that keeps the closed end door clear.
    void DepotLanes(glm::vec3 at, glm::vec3 along, glm::vec3 out) {
        auto P = [&](float u, float v, float y = 0.0f) { return at + along * u + out * v + glm::vec3(0, y, 0); };
        auto flat = [&](Mesh& mesh, float u0, float u1, float v0, float v1, float y, const glm::vec4& colour) {
            Quad(mesh, P(u0, v0, y), P(u1, v0, y), P(u1, v1, y), P(u0, v1, y), colour, {0, 1, 0});
        };
        const float d = kDepotHalfDepth, far = d + kDepotYardDepth, w = kDepotHalfWidth + 3.0f;
        const glm::vec4 tarmac = Rgb(0x5d5a55), white = Rgb(0xe9e7e0), yellow = Rgb(0xe0b12a);
        const float lane0 = d + 11.6f, lane1 = d + 19.0f, gate = 5.0f, bays = kDepotBaysFrom - 0.8f;
        flat(Both("Stone"), -w, bays, lane0, lane1, 0.031f, tarmac);
        flat(Both("Stone"), -gate, gate, lane1, far, 0.031f, tarmac);
        // Edge lines, broken where the gate lane leaves, and a dashed middle.
        for (auto [u0, u1] : {std::pair{-w, -gate}, std::pair{gate, bays}})
            flat(Near("Markings"), u0, u1, lane1 - 0.25f, lane1 - 0.13f, 0.037f, white);
        flat(Near("Markings"), -w, bays, lane0 + 0.13f, lane0 + 0.25f, 0.037f, white);
        for (float u = -w + 1.0f; u + 2.0f < bays; u += 5.0f)
            flat(Near("Markings"), u, u + 2.5f, (lane0 + lane1) * 0.5f - 0.06f, (lane0 + lane1) * 0.5f + 0.06f, 0.037f, white);
        for (float su : {-1.0f, 1.0f})
            flat(Near("Markings"), su * (gate - 0.25f) - 0.06f, su * (gate - 0.25f) + 0.06f, lane1, far - 0.5f, 0.037f, white);
        // The zebra from the office's side across the lane, to the walkway along the hall.
        for (float v = lane0 + 0.5f; v < lane1 - 0.5f; v += 1.0f)
            flat(Near("Markings"), -w + 1.0f, -w + 4.0f, v, v + 0.5f, 0.038f, white);
        // Yellow hatching before the closed end door: a frame and diagonal bars.
        const float h0 = kDepotHalfWidth - 10.0f, h1 = kDepotHalfWidth - 2.0f, v0 = d + 2.2f, v1 = d + 6.4f;
        for (auto [a, b, c, e] : {std::array{h0, h1, v0, v0 + 0.15f}, std::array{h0, h1, v1 - 0.15f, v1},
                                  std::array{h0, h0 + 0.15f, v0, v1}, std::array{h1 - 0.15f, h1, v0, v1}})
            flat(Near("Markings"), a, b, c, e, 0.038f, yellow);
        for (float u = h0 + 0.4f; u + 1.3f < h1; u += 1.0f)
            Quad(Near("Markings"), P(u, v0 + 0.15f, 0.038f), P(u + 0.3f, v0 + 0.15f, 0.038f), P(u + 1.3f, v1 - 0.15f, 0.038f),
                 P(u + 1.0f, v1 - 0.15f, 0.038f), yellow, {0, 1, 0});
    }

    /// The land round and under the city, the sound and the bay to the south with the bay's far shore, and green
    /// hills all round. It is one piece, kept out of the cells.
    /// True for a square of the town, flat ground, that the water's edge runs through.
    bool Shore(float x, float z, float step) const {
        if (x < kCityMin || z < kCityMin || x + step > kCityMaxX || z + step > kCityMaxZ)
            return false;
        int wet = 0;
        for (float u = 0.125f; u < 1.0f; u += 0.25f)
            for (float v = 0.125f; v < 1.0f; v += 0.25f)
                wet += InWater(plan, {x + step * u, z + step * v}) ? 1 : 0;
        // A pond's point may reach into a square between the points looked at.
        return (wet > 0 && wet < 16) || WaterPointIn({x, z}, step);
    }

    /// Whether a corner of the water's outline lies inside the square of `step` m from `at`.
    [[nodiscard]] bool WaterPointIn(glm::vec2 at, float step) const {
        return std::ranges::any_of(plan.water, [&](const PlanWater& body) {
            return std::ranges::any_of(body.outline,
                                       [&](glm::vec2 p) { return p.x > at.x && p.x < at.x + step && p.y > at.y && p.y < at.y + step; });
        });
    }

    /// The dry part of a square of the shore, as a flat polygon whose edge runs through the points where the
    /// square's sides cross the water's edge: a straight shore comes out exact, a corner is cut within the square.
    void LandOf(Mesh& mesh, glm::vec2 at, float step, const glm::vec4& colour) const {
        const glm::vec2 corners[4] = {at, at + glm::vec2(step, 0.0f), at + glm::vec2(step, step), at + glm::vec2(0.0f, step)};
        bool dry[4];
        for (int k = 0; k < 4; ++k)
            dry[k] = !InWater(plan, corners[k]);
        // The edge below meets each side of the square at most once, which holds unless a corner of the water's
        // outline lies in it or close by: a pond's point then reaches in across a side between two dry corners, or
        // a small pond lies in the square whole, and the land would be laid over it. Such a square is laid in
        // quarters, down to 3 m.
        if (step > 3.5f &&
            (WaterPointIn(at - glm::vec2(step * 0.5f), step * 2.0f) || (dry[0] && dry[1] && dry[2] && dry[3] && Wet(at.x, at.y, step)))) {
            const float half = step * 0.5f;
            for (glm::vec2 quarter : {at, at + glm::vec2(half, 0.0f), at + glm::vec2(0.0f, half), at + glm::vec2(half)})
                LandOf(mesh, quarter, half, colour);
            return;
        }
        auto crossing = [&](glm::vec2 land, glm::vec2 water) {
            for (int k = 0; k < 12; ++k) {
                glm::vec2 half = (land + water) * 0.5f;
                (InWater(plan, half) ? water : land) = half;
            }
            return (land + water) * 0.5f;
        };
        std::vector<glm::vec2> outline;
        for (int k = 0; k < 4; ++k) {
            const int next = (k + 1) % 4;
            if (dry[k])
                outline.push_back(corners[k]);
            if (dry[k] != dry[next])
                outline.push_back(dry[k] ? crossing(corners[k], corners[next]) : crossing(corners[next], corners[k]));
        }
        auto fan = [&](const std::vector<glm::vec2>& polygon) {
            for (size_t k = 1; k + 1 < polygon.size(); ++k) {
                glm::vec3 a(polygon[0].x, -0.02f, polygon[0].y), b(polygon[k].x, -0.02f, polygon[k].y),
                    c(polygon[k + 1].x, -0.02f, polygon[k + 1].y);
                if (glm::length(glm::cross(b - a, c - a)) > 1e-4f)
                    Triangle(mesh, a, b, c, colour, {0, 1, 0});
            }
        };
        // Two dry corners facing each other across a wet middle are two tongues of land, not one piece.
        const bool saddle = dry[0] == dry[2] && dry[1] == dry[3] && dry[0] != dry[1];
        if (saddle && outline.size() == 6 && InWater(plan, at + glm::vec2(step * 0.5f))) {
            fan({outline[0], outline[1], outline[5]});
            fan({outline[2], outline[3], outline[4]});
            return;
        }
        fan(outline);
    }

    /// How far (m) a point outside the town lies inland of the open coast: the hills rise west, east and north of
    /// the city; south of the sound the two shores wind in bays and points and fall back as it widens into a bay,
    /// whose far shore runs in long points under two kilometres south of the harbour. Below 0 lies seaward.
    static float Inland(float x, float z) {
        const float south = std::clamp(-z / 150.0f, 0.0f, 1.0f);  // 0 at the sound's mouth
        const float recede = std::max(0.0f, -z - 150.0f) * 1.0f;
        const float westShore = 60.0f - recede + south * (42.0f * std::sin(z * 0.0123f) + 19.0f * std::sin(z * 0.041f + 1.3f));
        const float eastShore = 1440.0f + recede + south * (36.0f * std::sin(z * 0.0141f + 0.6f) + 16.0f * std::sin(z * 0.047f));
        // Towards either side it curves north to meet the receding shores, so that the bay is closed all round.
        const float farShore = -1650.0f + 150.0f * std::sin(x * 0.0031f + 0.4f) + 45.0f * std::sin(x * 0.0113f + 1.9f) +
                               1.3f * std::max(0.0f, std::abs(x - 750.0f) - 900.0f);
        return std::max({westShore - x, x - eastShore, z - 1940.0f, farShore - z});
    }

    /// How far (m) the land reaches inland of the coast west, east and north of the town, where the ground ends on
    /// the crest of the outer ridge; to the south it ends at `kSouthEdge`.
    static constexpr float kGroundReach = 960.0f;
    static constexpr float kSouthEdge = -2800.0f;  ///< m

    /// The ground outside the town: hills inland that climb to a ridge along the ground's edge, whose crest closes
    /// every view out of the town and hides that the land ends there; and in the sound and the bay a sea floor that
    /// sinks away from the shore, so that the water meets the land wherever it crosses it.
    static float GroundHeight(float x, float z) {
        const float out = Inland(x, z);
        if (out > 0.0f) {
            const float wave = std::sin(x * 0.011f) * std::cos(z * 0.013f) * 0.5f + 0.5f;
            const float swell = std::sin(x * 0.0043f + 1.1f) * std::sin(z * 0.0037f + 0.3f) * 0.5f + 0.5f;
            // The ridge rises with the way inland, and wherever the ground nears its edge, as beyond the bay.
            const float edge =
                std::min({x - (60.0f - kGroundReach), 1440.0f + kGroundReach - x, 1940.0f + kGroundReach - z, z - kSouthEdge});
            const float rise = std::clamp(std::max((out - 350.0f) / (kGroundReach - 350.0f), 1.0f - edge / 500.0f), 0.0f, 1.0f);
            return std::min(out, 500.0f) * (0.12f + 0.1f * wave) + rise * rise * (3.0f - 2.0f * rise) * (70.0f + 70.0f * swell);
        }
        return z <= 0.0f ? std::max(out * 0.09f, -8.0f) - 0.02f : -0.02f;
    }

    /// How thickly wooded the hills are at a point, 0 on open pasture to 1 in a wood: broad woods over the slopes,
    /// which from the town read as dark patches on the green, and more of them up on the far ridges, which would
    /// otherwise pale into the haze in the full sun.
    static float Woodland(float x, float z) {
        const float wood = std::sin(x * 0.0071f + 0.8f) * std::cos(z * 0.0059f - 0.4f) + 0.45f * std::sin(x * 0.019f + z * 0.013f);
        const float far = std::clamp((Inland(x, z) - 300.0f) / 500.0f, 0.0f, 1.0f);
        return std::clamp((wood - 0.1f + 0.6f * far) * 2.5f, 0.0f, 1.0f) * std::clamp(GroundHeight(x, z) / 20.0f, 0.0f, 1.0f);
    }

    /// The land as the tyres feel it: the harbour's slabs, Northgate's paved ground and the grass everywhere else.
    void LandSurfaces(MeshSet& land, MeshSet& into) const {
        into[Surface::Quay] = land["Quay"];
        for (const Mesh* ground : {&land["Ground"], &land["Lawn"]})
            GroundSurfaces(*ground, into);
    }

    /// The triangles of `ground` by the surface the tyres feel: Northgate's paving or grass.
    void GroundSurfaces(const Mesh& ground, MeshSet& into) const {
        for (size_t i = 0; i + 2 < ground.indices.size(); i += 3) {
            const Vertex* v[3] = {&ground.vertices[ground.indices[i]], &ground.vertices[ground.indices[i + 1]],
                                  &ground.vertices[ground.indices[i + 2]]};
            const glm::vec3 centroid = (v[0]->position + v[1]->position + v[2]->position) / 3.0f;
            Mesh& target = into[KindAt(centroid) == District::Northgate ? Surface::Paving : Surface::Grass];
            const auto base = static_cast<uint32_t>(target.vertices.size());
            for (const Vertex* each : v)
                target.vertices.push_back(*each);
            target.AddTriangle(base, base + 1, base + 2);
        }
    }

    void Ground() {
        constexpr float kStep = 100.0f;
        constexpr float kCoastStep = 25.0f;  ///< the squares that the waterline crosses, finer
        auto colourAt = [&](float x, float z) {
            int d = DistrictAt(plan, {x, z});
            glm::vec4 grass = Rgb(0x5d7f45);
            if (d >= 0)
                return glm::vec4(plan.districts[static_cast<size_t>(d)].ground, 1.0f);
            float hill = GroundHeight(x, z);
            // A strip of sand and shingle where the hills come down to the sea.
            if (z < 0.0f && hill < 1.6f)
                return Rgb(0xb9a77f);
            const glm::vec4 pasture = glm::mix(grass, Rgb(0x4a6b3c), std::clamp(hill / 60.0f, 0.0f, 1.0f));
            return glm::mix(pasture, Rgb(0x2c4529), Woodland(x, z));
        };
        // The harbour's land is paved with the quay's slabs all through, under its warehouses and out to the water;
        // Northgate's is paved ground, and the shores beyond the sound sand and shingle. The rest is grass.
        auto landOf = [&](float x, float z) -> Mesh& {
            const int d = DistrictAt(plan, {x, z});
            const District::Kind kind = d >= 0 ? KindOf(plan.districts[static_cast<size_t>(d)].name) : District::None;
            return ground[kind == District::Harbor ? "Quay" : kind == District::Northgate || z < 0.0f ? "Ground" : "Lawn"];
        };
        auto land = [&](float x, float z, float step) {
            glm::vec3 p[4] = {{x, GroundHeight(x, z), z},
                              {x + step, GroundHeight(x + step, z), z},
                              {x + step, GroundHeight(x + step, z + step), z + step},
                              {x, GroundHeight(x, z + step), z + step}};
            Mesh& mesh = landOf(x + step * 0.5f, z + step * 0.5f);
            glm::vec4 colour = colourAt(x + step * 0.5f, z + step * 0.5f);
            uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
            // Outside the town each corner takes its own colour, so the sand shades into the grass and the woods
            // into the pasture.
            const bool outside = DistrictAt(plan, {x + step * 0.5f, z + step * 0.5f}) < 0;
            for (auto& q : p)
                mesh.AddVertex({q, {0, 1, 0}, outside ? colourAt(q.x, q.z) : colour});
            if (glm::cross(p[1] - p[0], p[2] - p[0]).y > 0.0f) {
                mesh.AddTriangle(base, base + 1, base + 2);
                mesh.AddTriangle(base, base + 2, base + 3);
            } else {
                mesh.AddTriangle(base, base + 2, base + 1);
                mesh.AddTriangle(base, base + 3, base + 2);
            }
        };
        // Open water is laid in strips along z, one quad for each run of squares that are all sea.
        auto water = [&](float x, float z0, float z1) {
            glm::vec3 a(x, kWaterLevel, z0);
            Quad(ground["Water"], a, a + glm::vec3(kStep, 0, 0), glm::vec3(x + kStep, kWaterLevel, z1), glm::vec3(x, kWaterLevel, z1),
                 Rgb(0x27505e), {0, 1, 0});
        };
        // The ground reaches the outer ridge's crest on every side: the far shore of the bay to the south.
        constexpr float kSouth = kSouthEdge, kNorth = 1940.0f + kGroundReach;
        for (float x = 60.0f - kGroundReach; x < 1440.0f + kGroundReach; x += kStep) {
            float run = kNorth;  // where the present strip of open water began; kNorth while none is open
            for (float z = kSouth; z < kNorth; z += kStep) {
                glm::vec2 mid(x + kStep * 0.5f, z + kStep * 0.5f);
                bool sea = InWater(plan, mid) || z + kStep <= 0.0f;
                const float corners[4] = {GroundHeight(x, z), GroundHeight(x + kStep, z), GroundHeight(x + kStep, z + kStep),
                                          GroundHeight(x, z + kStep)};
                const float highest = *std::max_element(std::begin(corners), std::end(corners));
                const float lowest = *std::min_element(std::begin(corners), std::end(corners));
                const bool open = sea && highest <= 0.0f && !Shore(x, z, kStep);
                if (open) {
                    run = std::min(run, z);
                    continue;
                }
                if (run < z) {
                    water(x, run, z);
                    run = kNorth;
                }
                // Where the shore crosses a square, the land comes in quay-sized pieces: a street along the water
                // must have ground beside it, or a wheel off the kerb drops into the sea.
                if (Shore(x, z, kStep)) {
                    constexpr float kPiece = 25.0f;
                    for (float px = x; px < x + kStep; px += kPiece)
                        for (float pz = z; pz < z + kStep; pz += kPiece) {
                            glm::vec4 colour = colourAt(px + kPiece * 0.5f, pz + kPiece * 0.5f);
                            if (Wet(px, pz, kPiece)) {
                                glm::vec3 a(px, Wet(px, pz, kPiece, true) ? kPondLevel : kWaterLevel, pz);
                                Quad(ground["Water"], a, a + glm::vec3(kPiece, 0, 0), a + glm::vec3(kPiece, 0, kPiece),
                                     a + glm::vec3(0, 0, kPiece), Rgb(0x27505e), {0, 1, 0});
                                for (float qx = px; qx < px + kPiece; qx += kPiece * 0.5f)
                                    for (float qz = pz; qz < pz + kPiece; qz += kPiece * 0.5f)
                                        LandOf(landOf(px + kPiece * 0.5f, pz + kPiece * 0.5f), {qx, qz}, kPiece * 0.5f, colour);
                                continue;
                            }
                            glm::vec3 a(px, -0.02f, pz);
                            Quad(landOf(px + kPiece * 0.5f, pz + kPiece * 0.5f), a, a + glm::vec3(kPiece, 0, 0),
                                 a + glm::vec3(kPiece, 0, kPiece), a + glm::vec3(0, 0, kPiece), colour, {0, 1, 0});
                        }
                    continue;
                }
                if (z < 0.0f && lowest < kWaterLevel + 0.5f) {
                    // The waterline runs through this square: finer land under a sheet of water, so that the
                    // shore follows the ground's own curve instead of the squares' edges; across the bay, which
                    // is seen from kilometres off, in coarser pieces.
                    const float piece = z < -300.0f ? 2.0f * kCoastStep : kCoastStep;
                    water(x, z, z + kStep);
                    for (float px = x; px < x + kStep; px += piece)
                        for (float pz = z; pz < z + kStep; pz += piece)
                            if (std::max({GroundHeight(px, pz), GroundHeight(px + piece, pz), GroundHeight(px + piece, pz + piece),
                                          GroundHeight(px, pz + piece)}) > kWaterLevel)
                                land(px, pz, piece);
                    continue;
                }
                land(x, z, kStep);
                // Firs in the woods of the nearer slopes, so that the view out of town ends in trees; on the far
                // ridges, where one would be a pixel, the woods are the ground's darker green alone.
                const float middle = GroundHeight(mid.x, mid.y);
                const float wood = Woodland(mid.x, mid.y);
                if (middle > 4.0f && Inland(mid.x, mid.y) < 450.0f && wood > 0.5f) {
                    // The foot goes down into the slope, so that no side of it stands off the ground; the needles
                    // are a mid green, as light as the wooded slope under them, so that the haze pales them with it
                    // towards the hills' green rather than into a blue of their own.
                    Mesh fir = Revolve(std::vector<glm::vec2>{{4.9f, -3.0f}, {0.0f, 18.0f}}, 4);
                    // Its light is the slope's: shaded as if it faced up as much as out, a steep cone took the pale
                    // sky of the horizon and little sun, and stood blue against the green hill.
                    for (auto& v : fir.vertices) {
                        v.colour = glm::mix(Rgb(0x44633a), Rgb(0x587a3c), std::clamp(v.position.y / 18.0f, 0.0f, 1.0f));
                        v.normal = glm::normalize(glm::vec3(v.normal.x, 0.0f, v.normal.z) * 0.6f + glm::vec3(0.0f, 1.0f, 0.0f));
                    }
                    // One in the wood's edge, two in its heart.
                    const glm::vec2 spots[2] = {mid + glm::vec2(-22.0f, -14.0f), mid + glm::vec2(19.0f, 21.0f)};
                    for (size_t k = 0; k < (wood > 0.85f ? 2u : 1u); ++k) {
                        const glm::vec2 at = spots[k];
                        const float foot = std::min({GroundHeight(at.x - 4.5f, at.y), GroundHeight(at.x + 4.5f, at.y),
                                                     GroundHeight(at.x, at.y - 4.5f), GroundHeight(at.x, at.y + 4.5f)});
                        ground["Foliage"].Append(fir, glm::translate(glm::mat4(1.0f), glm::vec3(at.x, foot, at.y)));
                    }
                }
            }
            if (run < kNorth)
                water(x, run, kNorth);
        }
        // The woods keep the round normals they were turned with.
        for (auto& [name, mesh] : ground)
            if (name != "Foliage")
                mesh.ComputeNormals();
    }

    CityCells Cut() {
        CityCells cells;
        for (size_t k = 0; k < plots.size(); ++k) {
            if (const auto cut = groundPlans.find(k); cut != groundPlans.end()) {
                cells.footprints.push_back(cut->second);
                continue;
            }
            const Footprint& plot = plots[k];
            glm::vec2 across(-plot.axis.y, plot.axis.x);
            glm::vec2 a = plot.axis * plot.half.x, b = across * plot.half.y;
            cells.footprints.push_back({plot.centre - a - b, plot.centre + a - b, plot.centre + a + b, plot.centre - a + b});
        }
        // From afar a cell keeps its shapes, its lit windows and its trees; the dark panes and the trunks go, but for
        // what is made for afar, such as a tree's plain post.
        auto distantSkips = [](const std::string& material) { return material == "Glass" || material == "Bark"; };
        auto split = [&](const MeshSet& set, std::map<std::pair<int, int>, MeshSet>& into, bool distant) {
            for (const auto& [material, mesh] : set) {
                if (distant && distantSkips(material))
                    continue;
                for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                    const Vertex* v[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]],
                                          &mesh.vertices[mesh.indices[i + 2]]};
                    glm::vec3 centroid = (v[0]->position + v[1]->position + v[2]->position) / 3.0f;
                    int cx = std::clamp(static_cast<int>(std::floor(centroid.x / kCellSize)), 0, kCellColumns - 1);
                    int cz = std::clamp(static_cast<int>(std::floor(centroid.z / kCellSize)), 0, kCellRows - 1);
                    Mesh& target = into[{cx, cz}][material];
                    glm::vec3 origin(static_cast<float>(cx) * kCellSize, 0.0f, static_cast<float>(cz) * kCellSize);
                    uint32_t base = static_cast<uint32_t>(target.vertices.size());
                    for (const Vertex* each : v) {
                        Vertex copy = *each;
                        // The slabs' joints run on from the ground's into the cells': both lie square to the world.
                        if (material == "Quay")
                            copy.uv = glm::vec2(copy.position.x, copy.position.z) / kQuayTile;
                        copy.position -= origin;
                        // The asphalt's grain lies square to the world, measured from the cell's corner: a cell
                        // holds whole tiles, so it runs on across the cells, and the numbers stay small.
                        if (material == "Asphalt")
                            copy.uv = glm::vec2(copy.position.x, copy.position.z) / kAsphaltTile;
                        if (material == "Lawn")
                            Grass(copy, &into == &cells.near);
                        target.vertices.push_back(ToFile(copy));
                    }
                    target.AddTriangle(base, base + 2, base + 1);
                }
            }
        };
        // The setts of the junctions and squares lie square to the world; the lanes' own run across them.
        for (auto& v : near["Cobbles"].vertices)
            if (v.uv == glm::vec2(0.0f))
                v.uv = glm::vec2(v.position.x, v.position.z) / kSettsTile;
        split(both, cells.near, false);
        split(near, cells.near, false);
        split(both, cells.far, true);
        split(farOnly, cells.far, false);
        auto place = [&](const std::map<std::pair<int, int>, MeshSet>& sets, std::map<std::pair<int, int>, MeshSet>& into, bool distant) {
            for (const auto& [cell, set] : sets) {
                glm::vec3 origin(static_cast<float>(cell.first) * kCellSize, 0.0f, static_cast<float>(cell.second) * kCellSize);
                for (const auto& [material, mesh] : set) {
                    if (distant && distantSkips(material))
                        continue;
                    Mesh& target = into[cell][material];
                    auto base = static_cast<uint32_t>(target.vertices.size());
                    for (Vertex v : mesh.vertices) {
                        v.position -= origin;
                        if (material == "Lawn")
                            Grass(v, &into == &cells.near);
                        target.vertices.push_back(ToFile(v));
                    }
                    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                        target.AddTriangle(base + mesh.indices[i], base + mesh.indices[i + 2], base + mesh.indices[i + 1]);
                }
            }
        };
        place(anchoredBoth, cells.near, false);
        place(anchoredNear, cells.near, false);
        place(anchoredBoth, cells.far, true);
        place(anchoredFar, cells.far, false);
        for (auto* level : {&cells.near, &cells.far})
            for (auto& [cell, set] : *level)
                for (auto& [material, mesh] : set)
                    mesh.Weld();
        cells.surfaces = std::move(drivable);
        LandSurfaces(ground, cells.surfaces);
        for (auto& [material, mesh] : cells.surfaces) {
            for (auto& v : mesh.vertices)
                v = ToFile(v);
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
            mesh.Weld();
        }
        for (auto& [material, mesh] : ground) {
            for (auto& v : mesh.vertices) {
                // The slabs' joints lie square to the world, as the asphalt's grain does.
                if (material == "Quay")
                    v.uv = glm::vec2(v.position.x, v.position.z) / kQuayTile;
                if (material == "Lawn")
                    Grass(v, true);
                v = ToFile(v);
            }
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
        }
        cells.ground = std::move(ground);
        for (Mesh* mesh : {&solids, &trunks, &viewBlockers}) {
            for (auto& v : mesh->vertices)
                v = ToFile(v);
            for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
                std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
        }
        cells.solids = std::move(solids);
        cells.trunks = std::move(trunks);
        cells.viewBlockers = std::move(viewBlockers);
        cells.lamps = std::move(lamps);
        cells.figures = std::move(figures);
        cells.fixtures = std::move(fixtures);
        cells.seats = std::move(seats);
        cells.shopSigns = std::move(shopSigns);
        cells.tables = std::move(tables);
        cells.doors = std::move(doors);
        cells.parkedCars = std::move(parkedCars);
        cells.props = std::move(props);
        Mesh groves = Groves();
        for (auto [mesh, material] : {std::pair{&farTown, kFarTownMaterial}, std::pair{&farTownAfar, kFarTownAfarMaterial},
                                      std::pair{&groves, kFarTreesMaterial}}) {
            for (auto& v : mesh->vertices)
                v = ToFile(v);
            for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
                std::swap(mesh->indices[i + 1], mesh->indices[i + 2]);
            skyline[material] = std::move(*mesh);
        }
        cells.skyline = std::move(skyline);
        for (auto& [material, mesh] : cells.skyline)
            mesh.Weld();

        auto plain = [](float roughness) {
            Material m;
            m.roughness = roughness;
            return m;
        };
        Material asphalt = plain(0.9f);
        asphalt.texture = kAsphaltFile;
        cells.materials["Asphalt"] = asphalt;
        cells.asphalt = Asphalt();
        Material setts = plain(0.8f);
        setts.texture = kSettsFile;
        cells.materials["Cobbles"] = setts;
        cells.setts = Setts();
        Material quay = plain(0.9f);
        quay.texture = kQuayFile;
        cells.materials["Quay"] = quay;
        cells.quay = QuaySlabs();
        Material lawn = plain(0.95f);
        lawn.texture = kLawnFile;
        cells.materials["Lawn"] = lawn;
        cells.lawn = Lawn();
        cells.materials["Stone"] = plain(0.85f);
        cells.materials["Markings"] = plain(0.7f);
        cells.materials["Walls"] = plain(0.8f);
        cells.materials["Plinth"] = plain(0.8f);
        cells.materials["Facade"] = plain(0.8f);
        // The old town's fronts close by, which copy the pictures of the fronts and light up with their rooms.
        Material relief = plain(0.8f);
        relief.texture = FacadeAtlas::kFile;
        relief.extras["windowGlow"] = {0.95f, 0.56f, 0.24f};
        relief.extras["drawWithin"] = kReliefReach;
        cells.materials["Relief"] = relief;
        // The far town's walls repeat one bay of one storey, whose window shows a lit room after dark.
        Material far = plain(0.85f);
        far.texture = kFarFrontsFile;
        far.extras["windowGlow"] = {0.95f, 0.56f, 0.24f};
        cells.materials[kFarTownMaterial] = far;
        cells.materials[kFarTownAfarMaterial] = far;
        cells.farFronts = FarFronts();
        cells.facadeAtlas = facades.Compose();
        cells.facadeWhite = facades.White();
        cells.materials["Roofs"] = plain(0.7f);
        cells.materials["Bark"] = plain(0.9f);
        cells.materials["Foliage"] = plain(0.85f);
        cells.materials["Crowns"] = plain(0.85f);
        cells.materials["Props"] = plain(0.6f);
        cells.materials["Ground"] = plain(0.95f);
        Material metal = plain(0.45f);
        metal.metallic = 0.3f;
        cells.materials["Metal"] = metal;
        Material glass = plain(0.35f);
        cells.materials["Glass"] = glass;
        Material lit = glass;
        lit.emissive = {1.0f, 0.6f, 0.26f};  // shows at dusk, when the night glow is up
        cells.materials["GlassLit"] = lit;
        Material lamp = plain(0.3f);
        lamp.emissive = {2.6f, 2.1f, 1.3f};                 // bright enough to read as a light, and to bleed
        lamp.extras["emissionSwitch"] = "_EmissionToggle";  // lit with the street lamps, dark by day
        lamp.extras["fadeNear"] = kLampsGiveWay;
        cells.materials["LampGlow"] = lamp;
        // The lamps' pools of light: no colour of their own, only their glow, blended over the ground as far as their
        // alpha says, which the time of day scales from nothing by day to full at night.
        Material pool = plain(1.0f);
        pool.baseColour = {0.0f, 0.0f, 0.0f, 1.0f};
        pool.emissive = {1.0f, 0.5f, 0.18f};  // sodium-warm: the tone curve pales it
        pool.blend = true;
        pool.extras["glowAlways"] = true;
        // Light falls on the street rather than a pale film over it: the kerb, the markings and the cobbles show through.
        pool.extras["additive"] = true;
        // The glow round a lamp's head thins out as the chase camera passes under it, instead of filling a corner.
        pool.extras["fadeNear"] = 5.0f;
        cells.materials["LampPool"] = pool;
        cells.trafficLights = trafficLights;
        cells.crossingJunctions.assign(crossingJunctions.begin(), crossingJunctions.end());
        cells.zebras = zebras;
        Material water = plain(0.08f);
        water.metallic = 0.1f;
        water.extras["ripple"] = 0.12f;
        cells.materials["Water"] = water;
        return cells;
    }

    const CityPlan& plan;
    const CityNetwork& city;
    std::mt19937 random;
    std::vector<int> meetings;        ///< by junction: the road ends that meet there
    std::set<int> crossingJunctions;  ///< with lights and zebras: the traffic waits behind them
    std::set<int> cornerJunctions;    ///< with zebras clear of the cars that give way
    std::vector<CityZebra> zebras;
    /// m back from the junction where the cars of each arriving lane wait, as the game's traffic has them.
    std::unordered_map<Taviq::Kelvor::ERIRoadLaneReference, float> setbacks;
    MeshSet near;       ///< drawn close by only
    MeshSet both;       ///< drawn near and far
    MeshSet farOnly;    ///< drawn far only
    Mesh solids;        ///< never drawn: the colliders of houses
    Mesh trunks;        ///< and of the trees and hedges, which go with the vegetation
    Mesh viewBlockers;  ///< never drawn: what the chase camera keeps out of and walkers step round
    MeshSet drivable;   ///< never drawn: every carriageway and junction, for the colliders, by surface
    std::map<std::pair<int, int>, MeshSet> anchoredNear, anchoredBoth, anchoredFar;
    /// The meshes of the surfaces walked on, each with how many of its indices `underfoot` holds already.
    std::vector<std::pair<const Mesh*, size_t>> laid;
    std::set<const Mesh*> laidInto;
    Underfoot underfoot;
    MeshSet skyline;   ///< see `CityCells::skyline`
    Mesh farTown;      ///< every building's far shape, in the game's frame, which joins the skyline
    Mesh farTownAfar;  ///< and as seen from further still: a row of houses as one
    /// Every tree's crown from across the town, in the game's frame, by the square of the grove it stands in (see
    /// `Groves`), which join the skyline.
    std::map<std::pair<int, int>, std::vector<Mesh>> farTrees;
    std::optional<std::pair<int, int>> anchor;
    MeshSet ground;
    std::map<std::pair<int, int>, std::vector<glm::vec3>> lamps;
    std::map<std::pair<int, int>, std::vector<CityFigure>> figures;
    std::vector<CitySeat> seats;
    std::vector<CityTable> tables;
    std::vector<CityDoor> doors;
    std::vector<CityFixture> fixtures;
    std::vector<PendingPlanter> pendingPlanters;
    /// The streets' signs, whose places are kept, waiting for the junctions' pavements to stand on (see `EndSigns`).
    std::vector<std::function<void()>> pendingSigns;
    /// Where the park's edge along a street may have a group of people on its lawn, in sight of the street.
    struct PendingGroup {
        glm::vec3 mid, along, out;
        float front;
    };
    std::vector<PendingGroup> lawnGroups;
    std::map<std::pair<int, int>, std::vector<CityParkedCar>> parkedCars;
    std::map<std::pair<int, int>, std::vector<CityProp>> props;
    std::vector<Footprint> plots;
    std::vector<Footprint> stands;
    /// Each junction's kerb, round its asphalt and across the mouths of its roads, plan x and z.
    std::vector<std::vector<glm::vec2>> rims;
    /// The pieces of every carriageway, by the square of `kStreetGrid` m that they reach into.
    struct StreetPiece {
        glm::vec2 a, b;
        float half;
        size_t road;
    };
    static constexpr float kStreetGrid = 16.0f;
    std::map<std::pair<int, int>, std::vector<StreetPiece>> streetGrid;
    /// The same pieces by every square that their pavements reach into, and a metre more.
    std::map<std::pair<int, int>, std::vector<StreetPiece>> kerbGrid;
    std::vector<CityTrafficLight> trafficLights;
    bool shopping = false;  ///< the street front being built is a shopping street's
    std::vector<CityShopSign> shopSigns;
    /// The houses being built close a row round a corner, where the walkers cross: nobody stops at their windows.
    bool turningCorner = false;
    /// The ground plans of the plots whose houses are no rectangle, by the plot: the corners' houses, each cut to
    /// the walls it shares with its neighbours.
    std::map<size_t, std::array<glm::vec2, 4>> groundPlans;
    FacadeAtlas facades{StreetNames(plan)};
    const MeshSet bench = StreetBench();
    const MeshSet treeGrate = TreeGrate();
    const StreetLampShape streetLamp = StreetLamp();
    /// The streets' own lamps, at the back of the pavement: an arm long enough to hang the head over the gutter.
    static constexpr float kLampBack = 2.0f;  ///< m behind the kerb
    static constexpr float kLampOver = 0.2f;  ///< m that a street lamp's head reaches out over the road
    static constexpr float kLampHead = 6.1f;  ///< m from the road up to a street lamp's head
    /// Where the chase camera stands while a bus waits at a stop: from `x` to `y` m behind the shelter, `z` m up.
    static constexpr glm::vec3 kStopCamera{18.0f, 34.0f, 8.6f};
    /// m from the chase camera within which a street lamp begins to give way, as the shader has it
    static constexpr float kCameraNear = 7.0f;
    static constexpr float kLindenTreeStep = 11.0f;  ///< m between two of Linden's avenue trees
    /// How much of its bay a door's opening takes, in its frame, as the front's pictures draw it: a shop's between
    /// its side lights, a house's, and an office's glass doors or the harbour's loading doors.
    static constexpr float kShopDoorway = 0.45f;
    static constexpr float kWideDoorway = 0.85f;
    static constexpr float kTradeSignSight = 40.0f;                          ///< m within which no two traders' signs show the same wares
    std::vector<std::pair<glm::vec3, FacadeAtlas::ShopDisplay>> tradeSigns;  ///< where each hangs, and what it shows
    static float Doorway(FacadeLook look) { return look == FacadeLook::Harbor || look == FacadeLook::Northgate ? kWideDoorway : 0.5f; }
    static constexpr float kDoorWay = 4.0f;     ///< m out from a door over which a tree would stand in its way
    static constexpr float kTrunkClear = 0.5f;  ///< m from a doorway's side to a trunk's middle
    const StreetLampShape roadLamp = StreetLamp(6.2f, kLampBack + kLampOver);
    /// High enough on the wall to pass over the chase camera's view, reaching out to over the pavement's edge: from
    /// the old town's fronts at the pavement's back, and from Linden's half a metre behind it.
    const StreetLampShape wallLamp = WallLamp(5.8f, 1.35f);
    const StreetLampShape lindenWallLamp = WallLamp(5.8f, 1.75f);
    /// Meadowside's streets of houses and gardens, lit more closely than a main road by lower lanterns.
    const StreetLampShape meadowLamp = PostLantern(4.8f, 0.9f);
    static constexpr float kMeadowLampStep = 22.0f;  ///< m between two of Meadowside's street lamps
    static constexpr float kLampStep = 30.0f;        ///< m between two street lamps elsewhere
    std::vector<PendingLamp> pendingLamps;
    /// Where one of Linden's avenue trees is to stand, its grate square to `out`; `taken` by a café's awning.
    /// Where one of Linden's avenue trees will stand once the houses do.
    struct AvenueSpot {
        glm::vec3 at{0.0f};
        glm::vec3 out{0.0f};
        bool taken = false;  ///< given up to a café's awning
    };
    std::vector<AvenueSpot> avenueSpots;
    std::vector<std::array<bool, 2>> driven;  ///< by road: whether a route drives its left and its right lanes
    std::vector<Footprint> houseFronts;       ///< the plots of the houses along the streets
    /// The harbour's quay edges, from `a` to `b` with the land along `outward`, whose cargo is set down last.
    std::vector<std::tuple<glm::vec3, glm::vec3, glm::vec3, int>> workingQuays;
    std::vector<glm::vec3> streetTrees;  ///< the trunks of the trees along the avenues' pavements
    std::vector<Footprint> parkPaths;    ///< the park's paths, benches and hedges, which its trees keep off
    std::vector<Footprint> vistas;       ///< the park's open views from its streets down to its water, kept free of trees
    const MeshSet trafficSignal = TrafficSignal();
    /// What stands on the pavements, the squares and the quays, by the square of `kStandingGrid` m that its foot is in.
    std::map<std::pair<int, int>, std::vector<Standing>> standing;
};

}  // namespace

CityCells BuildCityCells(const CityPlan& plan, const CityNetwork& city) { return CityMaker(plan, city).Make(); }

std::vector<glm::vec3> GuideCurve(std::span<const glm::vec3> lane, float step) {
    if (lane.size() < 2)
        return {lane.begin(), lane.end()};
    const glm::vec3 a = lane.front(), b = lane.back();
    const float chord = glm::distance(a, b);
    const glm::vec3 aDir = glm::normalize(lane[1] - lane[0]), bDir = glm::normalize(lane[lane.size() - 1] - lane[lane.size() - 2]);
    if (chord < 0.1f || !std::isfinite(aDir.x) || !std::isfinite(bDir.x))
        return {lane.begin(), lane.end()};
    // Handles as long as a circular arc's through the same turn: the bend is even along the curve, where the lane's
    // own curve runs straight on into the junction and then turns hard, which its offset dashes folded over into a
    // zigzag.
    const float turn = std::acos(std::clamp(glm::dot(aDir, bDir), -1.0f, 1.0f));
    const float reach = turn < 1e-3f ? chord / 3.0f : chord * (2.0f / 3.0f) * std::tan(turn / 4.0f) / std::sin(turn / 2.0f);
    const glm::vec3 c1 = a + aDir * std::min(reach, chord * 0.6f), c2 = b - bDir * std::min(reach, chord * 0.6f);
    auto at = [&](float t) {
        const float u = 1.0f - t;
        return u * u * u * a + 3.0f * u * u * t * c1 + 3.0f * u * t * t * c2 + t * t * t * b;
    };
    // Such a curve runs at a nearly even pace, so even steps of its parameter are even steps along it.
    float length = 0.0f;
    for (int i = 1; i <= 32; ++i)
        length += glm::distance(at(static_cast<float>(i - 1) / 32.0f), at(static_cast<float>(i) / 32.0f));
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / step)));
    std::vector<glm::vec3> out;
    out.reserve(static_cast<size_t>(pieces) + 1);
    for (int i = 0; i <= pieces; ++i)
        out.push_back(at(static_cast<float>(i) / static_cast<float>(pieces)));
    return out;
}

std::vector<glm::vec3> GuideLine(std::span<const glm::vec3> lane, float offset, float step) {
    const auto curve = GuideCurve(lane, step);
    auto line = OffsetSplineInXAxis(curve, offset);
    // On the inside of a turn tighter than the offset the line would run back on itself: a piece of it must keep a
    // third of the curve's length and its way.
    for (size_t i = 0; i + 1 < curve.size(); ++i) {
        const glm::vec3 along = curve[i + 1] - curve[i], beside = line[i + 1] - line[i];
        if (glm::dot(along, beside) < glm::dot(along, along) / 3.0f)
            return {};
    }
    return line;
}

}  // namespace Bake
