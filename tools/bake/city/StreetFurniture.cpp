#include "city/StreetFurniture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "city/Palette.h"
#include "kit/Shapes.h"

namespace Bake {

namespace {

glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

/// A box with no face underneath, where nobody looks: ten triangles.
Mesh Slab(glm::vec3 size, const glm::vec4& colour) {
    Mesh box = Box(size);
    std::vector<uint32_t> kept;
    for (size_t i = 0; i + 2 < box.indices.size(); i += 3)
        if (box.vertices[box.indices[i]].normal.y > -0.5f)
            kept.insert(kept.end(), {box.indices[i], box.indices[i + 1], box.indices[i + 2]});
    box.indices = std::move(kept);
    box.Colour(colour);
    return box;
}

/// A board along x with no face underneath and none at its ends, which its neighbours or the bench's iron ends hide,
/// or are a few centimetres across: six triangles.
Mesh Plank(glm::vec3 size, const glm::vec4& colour) {
    Mesh board = Slab(size, colour);
    std::vector<uint32_t> kept;
    for (size_t i = 0; i + 2 < board.indices.size(); i += 3)
        if (std::abs(board.vertices[board.indices[i]].normal.x) < 0.5f)
            kept.insert(kept.end(), {board.indices[i], board.indices[i + 1], board.indices[i + 2]});
    board.indices = std::move(kept);
    return board;
}

/// A quad turned to face along `facing`.
void FacingQuad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec4& colour, glm::vec3 facing) {
    if (glm::dot(glm::cross(b - a, c - a), facing) < 0.0f)
        std::swap(b, d);
    mesh.AddQuad(a, b, c, d, colour);
}

/// Colours each face of a revolved shape by the height of its middle: `bands` gives, from the foot up, the height
/// below which each colour holds.
void BandByHeight(Mesh& mesh, std::span<const std::pair<float, glm::vec4>> bands) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const float y = (mesh.vertices[mesh.indices[i]].position.y + mesh.vertices[mesh.indices[i + 1]].position.y +
                         mesh.vertices[mesh.indices[i + 2]].position.y) /
                        3.0f;
        glm::vec4 colour = bands.back().second;
        for (const auto& [below, each] : bands)
            if (y < below) {
                colour = each;
                break;
            }
        for (size_t k = 0; k < 3; ++k)
            mesh.vertices[mesh.indices[i + k]].colour = colour;
    }
}

}  // namespace

MeshSet SpeedCamera(bool afar) {
    MeshSet m;
    const glm::vec4 grey = Linear(0x74787d), foot = Linear(0x4c5055), housing = Linear(0xa5a8ab), yellow = Linear(0xf5c518),
                    face = Linear(0x1a1d21), rim = Linear(0x8e949a), glass = Linear(0x0c1822), window = Linear(0xe4eaee);
    constexpr float kTop = 2.62f;                                  // m: the post's top, where the housing sits
    constexpr float kWidth = 0.44f, kBack = -0.2f, kFront = 0.4f;  // m: the housing across, and behind and before the post
    constexpr float kHigh = 0.6f;                                  // m: the housing's height over the post
    const glm::vec3 front(0.0f, 0.0f, 1.0f);
    // The yellow band round the housing's foot, on its four sides: sheeting that shows from every way it is driven at.
    auto band = [&](Mesh& mesh, float grow) {
        Mesh ring = Box({kWidth + grow, 0.14f, kFront - kBack + grow});
        std::vector<uint32_t> kept;
        for (size_t i = 0; i + 2 < ring.indices.size(); i += 3)
            if (std::abs(ring.vertices[ring.indices[i]].normal.y) < 0.5f)
                kept.insert(kept.end(), {ring.indices[i], ring.indices[i + 1], ring.indices[i + 2]});
        ring.indices = std::move(kept);
        mesh.Append(ring.Colour(yellow), At({0.0f, kTop + 0.11f, (kBack + kFront) * 0.5f}));
    };
    // The dark face that holds the lens and the flash's window, over the band.
    auto plate = [&](Mesh& mesh) {
        const float z = kFront + 0.003f, y0 = kTop + 0.22f, y1 = kTop + 0.48f, x = kWidth * 0.5f - 0.03f;
        FacingQuad(mesh, {-x, y0, z}, {x, y0, z}, {x, y1, z}, {-x, y1, z}, face, front);
    };
    if (afar) {
        // A few pixels high: the post, the box on it with its band and its dark face.
        m["Fittings"].Append(Slab({0.13f, kTop, 0.13f}, grey), At({0.0f, kTop * 0.5f, 0.0f}));
        m["Fittings"].Append(Slab({kWidth, kHigh, kFront - kBack}, housing), At({0.0f, kTop + kHigh * 0.5f, (kBack + kFront) * 0.5f}));
        band(m["Fittings"], 0.012f);
        plate(m["Fittings"]);
        return m;
    }
    // The post: a wider, darker foot bolted to the pavement, then a plain grey pole with a sleeve of yellow sheeting at
    // a driver's eye; its top is hidden in the housing.
    const std::vector<glm::vec2> post = {{0.15f, 0.0f},   {0.15f, 0.04f},  {0.09f, 0.07f},       {0.07f, 0.12f},
                                         {0.066f, 1.15f}, {0.066f, 1.75f}, {0.06f, kTop + 0.02f}};
    Mesh pole = Revolve(post, 6);
    const std::pair<float, glm::vec4> bands[] = {{0.07f, foot}, {1.15f, grey}, {1.75f, yellow}, {10.0f, grey}};
    BandByHeight(pole, bands);
    m["Fittings"].Append(pole);
    // The box of its wiring on the post's back, away from the road.
    m["Fittings"].Append(Slab({0.2f, 0.34f, 0.1f}, grey * 0.9f), At({0.0f, 0.8f, -0.11f}));
    // The housing, drawn from the side and drawn out across: square below, a hood over its face that leans out
    // against the sun, its back corners cut. The outline's x runs towards the front; turned a quarter round y, (x, y,
    // z) becomes (-z, y, x) in the camera's frame.
    const std::vector<glm::vec2> side = {{kBack, 0.03f},         {kBack + 0.03f, 0.0f},  {kFront, 0.0f},         {kFront, 0.49f},
                                         {kFront + 0.1f, 0.56f}, {kFront + 0.1f, kHigh}, {kBack + 0.03f, kHigh}, {kBack, kHigh - 0.03f}};
    m["Fittings"].Append(Extrude(side, kWidth).Colour(housing),
                         At({kWidth * 0.5f, kTop, 0.0f}) * glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0, 1, 0)));
    band(m["Fittings"], 0.012f);
    plate(m["Fittings"]);
    // The lens: dark glass in a metal rim that stands out of the face, its axis along the road.
    const std::vector<glm::vec2> lens = {{0.085f, 0.0f}, {0.085f, 0.045f}, {0.066f, 0.05f}, {0.0f, 0.056f}};
    Mesh eye = Revolve(lens, 8);
    const std::pair<float, glm::vec4> lensBands[] = {{0.047f, rim}, {1.0f, glass}};
    BandByHeight(eye, lensBands);
    m["Fittings"].Append(
        eye, At({-0.075f, kSpeedCameraFlash.y, kFront + 0.003f}) * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    // The flash's window beside it, pale behind its glass.
    const glm::vec3 flash(kSpeedCameraFlash.x, kSpeedCameraFlash.y, kFront + 0.006f);
    const glm::vec3 w(0.065f, 0.0f, 0.0f), h(0.0f, 0.08f, 0.0f);
    FacingQuad(m["Fittings"], flash - w - h, flash + w - h, flash + w + h, flash - w + h, window, front);
    m["Casters"].Append(Slab({0.13f, kTop, 0.13f}, glm::vec4(1.0f)), At({0.0f, kTop * 0.5f, 0.0f}));
    m["Casters"].Append(Slab({kWidth, kHigh, kFront - kBack}, glm::vec4(1.0f)), At({0.0f, kTop + kHigh * 0.5f, (kBack + kFront) * 0.5f}));
    return m;
}

glm::mat4 Placed(glm::vec3 at, glm::vec3 facing) {
    glm::vec3 z = glm::vec3(facing.x, 0.0f, facing.z);
    z = glm::length(z) > 1e-5f ? glm::normalize(z) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 y(0.0f, 1.0f, 0.0f);
    return AxesFrame(glm::cross(y, z), y, z, at);
}

MeshSet StreetBench() {
    MeshSet m;
    const glm::vec4 wood = Linear(0x8a5a3a), iron = Linear(0x22272b);
    // The seat of three slats with gaps between them, which the cameras look down on, and the back's board leaning
    // away above it: a slab of a seat reads as a box with legs. The boards leave out the ends that nobody sees, so
    // a bench costs no more than its two slabs did, nearly.
    constexpr float kSlab = 0.05f, kGap = 0.03f;
    constexpr int kSeatSlats = 3;
    const float slat = (kStreetBenchSeatDepth - kGap * (kSeatSlats - 1)) / kSeatSlats;
    for (int k = 0; k < kSeatSlats; ++k) {
        const float z = kStreetBenchSeatForward - kStreetBenchSeatDepth * 0.5f + slat * 0.5f + static_cast<float>(k) * (slat + kGap);
        m["Fittings"].Append(Plank({kStreetBenchSeatWidth, kSlab, slat}, wood * (k == 1 ? 0.95f : 1.0f)),
                             At({0.0f, kStreetBenchSeatTop - kSlab * 0.5f, z}));
    }
    const glm::mat4 lean = At({0.0f, 0.56f, -0.22f}) * glm::rotate(glm::mat4(1.0f), glm::radians(-14.0f), glm::vec3(1, 0, 0));
    m["Fittings"].Append(Plank({1.7f, 0.28f, 0.04f}, wood * 0.92f), lean);
    // Cast iron ends, drawn from the side: two legs splayed under the seat's rail, and the back's post. The outline's
    // x runs towards the back; turned a quarter round y, (x, y, z) becomes (z, y, -x) in the bench's frame.
    const std::vector<glm::vec2> end = {{-0.24f, 0.0f}, {-0.16f, 0.0f}, {0.0f, 0.26f}, {0.17f, 0.0f},
                                        {0.3f, 0.92f},  {0.25f, 0.92f}, {0.2f, 0.41f}, {-0.21f, 0.41f}};
    // A few centimetres thick, they are drawn only as near as the house fronts' relief ("Relief").
    const Mesh piece = Extrude(end, 0.05f).Colour(iron);
    for (float x : {-0.8f, 0.75f})
        m["Relief"].Append(piece, At({x, 0.0f, 0.0f}) * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)));
    m["Casters"].Append(Slab({1.7f, 0.44f, 0.45f}, iron), At({0.0f, 0.22f, 0.0f}));
    m["Casters"].Append(Slab({1.7f, 0.4f, 0.05f}, iron), At({0.0f, 0.62f, -0.24f}));
    return m;
}

MeshSet StreetBin() {
    MeshSet m;
    // A tapering drum on a darker foot, the dark mouth of its opening under a rolled rim, and a domed lid: a plain
    // drum of one green reads as a post.
    const std::vector<glm::vec2> body = {{0.17f, 0.0f},   {0.19f, 0.06f},  {0.215f, 0.62f}, {0.2f, 0.64f}, {0.2f, 0.72f},
                                         {0.235f, 0.74f}, {0.235f, 0.79f}, {0.13f, 0.83f},  {0.0f, 0.85f}};
    Mesh bin = Revolve(body, 8);
    const std::pair<float, glm::vec4> bands[] = {{0.06f, Linear(0x1d342b)},
                                                 {0.62f, Linear(0x2e5a48)},
                                                 {0.73f, Linear(0x121614)},
                                                 {0.79f, Linear(0x8a948f)},
                                                 {1.0f, Linear(0x24443a)}};
    BandByHeight(bin, bands);
    m["Fittings"].Append(bin);
    m["Casters"].Append(Slab({0.4f, 0.8f, 0.4f}, glm::vec4(1.0f)), At({0.0f, 0.4f, 0.0f}));
    return m;
}

MeshSet StreetBollard() {
    MeshSet m;
    m["Fittings"].Append(
        Revolve(std::vector<glm::vec2>{{0.11f, 0.0f}, {0.1f, 0.8f}, {0.13f, 0.84f}, {0.0f, 0.95f}}, 6).Colour(Linear(0x2a2d31)));
    m["Casters"].Append(Slab({0.22f, 0.95f, 0.22f}, glm::vec4(1.0f)), At({0.0f, 0.475f, 0.0f}));
    return m;
}

MeshSet TreeGrate(float half) {
    // Rings of eight corners each, from the trunk's hole out to the frame's edge: round the hole, square outside it.
    // Where the soil meets the iron and the iron the frame, two rings lie on one another, so that each keeps its own
    // colour; across the grate the colour runs from the dark iron by the trunk to the open grey at its rim.
    constexpr float kHole = 0.24f, kFrame = 0.12f, kLift = 0.01f;
    const float grate = half - kFrame;
    struct Ring {
        float size;  ///< m: the radius of a round ring, the half side of a square one
        bool square;
        glm::vec4 colour;
    };
    const Ring rings[] = {{kHole, false, Linear(0x4b4035)},
                          {kHole, false, Linear(0x585b5f)},
                          {grate, true, Linear(0x7e8286)},
                          {grate, true, Linear(0x92959a)},
                          {half, true, Linear(0x92959a)}};
    Mesh mesh;
    auto corner = [&](const Ring& ring, int k) {
        const float angle = glm::quarter_pi<float>() * static_cast<float>(k);
        glm::vec2 at(std::cos(angle), std::sin(angle));
        // On a square ring the diagonal corners reach the square's corners.
        at *= ring.square ? ring.size / std::max(std::abs(at.x), std::abs(at.y)) : ring.size;
        Vertex v;
        v.position = {at.x, kLift, at.y};
        v.colour = ring.colour;
        return mesh.AddVertex(v);
    };
    Vertex middle;
    middle.position = {0.0f, kLift, 0.0f};
    middle.colour = Linear(0x3f352b);
    const uint32_t centre = mesh.AddVertex(middle);
    std::vector<uint32_t> inner(8);
    for (int k = 0; k < 8; ++k)
        inner[static_cast<size_t>(k)] = corner(rings[0], k);
    // Each triangle wound to face up.
    for (int k = 0; k < 8; ++k)
        mesh.AddTriangle(centre, inner[(k + 1) % 8], inner[k]);
    for (size_t r = 1; r + 1 < std::size(rings); r += 2) {
        std::vector<uint32_t> from, to;
        for (int k = 0; k < 8; ++k) {
            from.push_back(corner(rings[r], k));
            to.push_back(corner(rings[r + 1], k));
        }
        for (int k = 0; k < 8; ++k) {
            const int next = (k + 1) % 8;
            mesh.AddTriangle(from[k], from[next], to[next]);
            mesh.AddTriangle(from[k], to[next], to[k]);
        }
    }
    MeshSet m;
    m["Fittings"] = std::move(mesh);
    return m;
}

StreetLampShape StreetLamp(float height, float reach) {
    StreetLampShape lamp;
    const glm::vec4 paint = Linear(0x3a4048), dark = Linear(0x2c3138);
    // A post that tapers from a wider foot, a swept arm out over the road, and a flat head.
    const float top = height - 0.3f;
    const std::vector<glm::vec2> post = {{0.11f, 0.0f}, {0.065f, 0.6f}, {0.05f, top + 0.05f}};
    lamp.meshes["Fittings"].Append(Revolve(post, 5).Colour(paint));
    const glm::vec3 head(0.0f, height - 0.26f, reach);
    const std::vector<glm::vec3> arm = {{0.0f, top - 0.2f, 0.0f}, head + glm::vec3(0.0f, 0.05f, -0.25f)};
    lamp.meshes["Fittings"].Append(Tube(arm, 0.035f, 4, false).Colour(paint));
    // The head: a low dome, longer along the arm than across it.
    const glm::mat4 oval = At(head) * glm::scale(glm::mat4(1.0f), {0.78f, 1.0f, 1.0f});
    const std::vector<glm::vec2> hood = {{0.3f, 0.0f}, {0.22f, 0.08f}, {0.0f, 0.11f}};
    lamp.meshes["Fittings"].Append(Revolve(hood, 5).Colour(dark), oval);
    // The lens bulges a hand's breadth under the hood, so that its glow shows from the side and from afar.
    const std::vector<glm::vec2> lens = {{0.0f, -0.2f}, {0.2f, -0.17f}, {0.28f, 0.0f}};
    lamp.meshes["LampGlow"].Append(Revolve(lens, 5).Colour(glm::vec4(1.0f)), oval);
    lamp.meshes["Casters"].Append(Slab({0.12f, top, 0.12f}, glm::vec4(1.0f)), At({0.0f, top * 0.5f, 0.0f}));
    lamp.meshes["Casters"].Append(Slab({0.4f, 0.12f, reach + 0.15f}, glm::vec4(1.0f)), At({0.0f, top, (reach + 0.15f) * 0.5f}));
    lamp.light = head - glm::vec3(0.0f, 0.1f, 0.0f);
    return lamp;
}

StreetLampShape WallLamp(float height, float reach) {
    StreetLampShape lamp;
    const glm::vec4 iron = Linear(0x23282d);
    lamp.meshes["Fittings"].Append(Slab({0.16f, 0.34f, 0.04f}, iron), At({0.0f, height - 0.5f, 0.02f}));
    // The arm out from the wall, and a stay under it that curls up into it.
    const glm::vec3 end(0.0f, height, reach);
    const std::vector<glm::vec3> arm = {{0.0f, height - 0.05f, 0.02f}, end};
    lamp.meshes["Fittings"].Append(Tube(arm, 0.03f, 4, false).Colour(iron));
    const std::vector<glm::vec3> stay = {
        {0.0f, height - 0.62f, 0.03f}, {0.0f, height - 0.3f, reach * 0.45f}, {0.0f, height - 0.02f, reach * 0.8f}};
    lamp.meshes["Fittings"].Append(Tube(stay, 0.02f, 4, false).Colour(iron));
    // The lantern: a glass body wider at the top, under a cap with a finial, on a short drop from the arm's end.
    const glm::vec3 top = end - glm::vec3(0.0f, 0.12f, 0.0f);
    const std::vector<glm::vec2> glass = {{0.0f, -0.5f}, {0.1f, -0.48f}, {0.17f, -0.08f}, {0.0f, -0.06f}};
    lamp.meshes["LampGlow"].Append(Revolve(glass, 6).Colour(glm::vec4(1.0f)), At(top));
    const std::vector<glm::vec2> cap = {{0.21f, -0.1f}, {0.2f, -0.04f}, {0.05f, 0.06f}, {0.0f, 0.13f}};
    lamp.meshes["Fittings"].Append(Revolve(cap, 6).Colour(iron), At(top));
    lamp.meshes["Fittings"].Append(Slab({0.05f, 0.12f, 0.05f}, iron), At(end - glm::vec3(0.0f, 0.06f, 0.0f)));
    lamp.meshes["Casters"].Append(Slab({0.3f, 0.5f, 0.3f}, glm::vec4(1.0f)), At(top - glm::vec3(0.0f, 0.5f, 0.0f)));
    lamp.meshes["Casters"].Append(Slab({0.06f, 0.06f, reach}, glm::vec4(1.0f)), At({0.0f, height - 0.03f, reach * 0.5f}));
    lamp.light = top - glm::vec3(0.0f, 0.35f, 0.0f);
    return lamp;
}

StreetLampShape PostLantern(float height, float reach) {
    StreetLampShape lamp;
    const glm::vec4 iron = Linear(0x23282d);
    // A slim post on a wider foot, a short arm from its top, and under the arm's end a lantern: a glass body wider
    // at the top under a dark cap. Fewer sides than a house front's lantern, as a street holds many of them.
    const std::vector<glm::vec2> post = {{0.1f, 0.0f}, {0.055f, 0.5f}, {0.045f, height + 0.05f}};
    lamp.meshes["Fittings"].Append(Revolve(post, 5).Colour(iron));
    const glm::vec3 end(0.0f, height, reach);
    const std::vector<glm::vec3> arm = {{0.0f, height - 0.05f, 0.0f}, end};
    lamp.meshes["Fittings"].Append(Tube(arm, 0.03f, 4, false).Colour(iron));
    const glm::vec3 top = end - glm::vec3(0.0f, 0.12f, 0.0f);
    const std::vector<glm::vec2> glass = {{0.0f, -0.5f}, {0.1f, -0.48f}, {0.17f, -0.08f}, {0.0f, -0.06f}};
    lamp.meshes["LampGlow"].Append(Revolve(glass, 5).Colour(glm::vec4(1.0f)), At(top));
    const std::vector<glm::vec2> cap = {{0.21f, -0.1f}, {0.05f, 0.06f}, {0.0f, 0.13f}};
    lamp.meshes["Fittings"].Append(Revolve(cap, 5).Colour(iron), At(top));
    lamp.meshes["Casters"].Append(Slab({0.1f, height, 0.1f}, glm::vec4(1.0f)), At({0.0f, height * 0.5f, 0.0f}));
    lamp.meshes["Casters"].Append(Slab({0.3f, 0.5f, 0.3f}, glm::vec4(1.0f)), At(top - glm::vec3(0.0f, 0.3f, 0.0f)));
    lamp.light = top - glm::vec3(0.0f, 0.35f, 0.0f);
    return lamp;
}

MeshSet TrafficSignal() {
    MeshSet m;
    const glm::vec4 pole = Linear(0x646a71), housing = Linear(0x1d2125), plate = Linear(0x0e0f11), rim = Linear(0xe4e1d6);
    const std::vector<glm::vec2> base = {{0.17f, 0.0f}, {0.075f, 0.5f}};
    m["Fittings"].Append(Revolve(base, 6).Colour(pole * 0.8f));
    const std::vector<glm::vec2> shaft = {{0.075f, 0.5f}, {0.062f, 3.62f}, {0.0f, 3.67f}};
    m["Fittings"].Append(Revolve(shaft, 6).Colour(pole));
    // The backplate: black, on a pale rim that shows round it, each a flat face; then the housing in front of them,
    // on the pole. A street of junctions holds many heads, so each is a few dozen triangles.
    const float middle = kSignalLampHeights[1], front = kSignalLampsFront - 0.01f;
    auto face = [&](std::span<const glm::vec2> outline, float z, const glm::vec4& colour) {
        const uint32_t hub = m["Fittings"].AddVertex({{0.0f, middle, z}, {0, 0, 1}, colour});
        std::vector<uint32_t> ring;
        for (const glm::vec2& p : outline)
            ring.push_back(m["Fittings"].AddVertex({{p.x, middle + p.y, z}, {0, 0, 1}, colour}));
        for (size_t k = 0; k < ring.size(); ++k)
            m["Fittings"].AddTriangle(hub, ring[k], ring[(k + 1) % ring.size()]);
    };
    face(RoundedRectangle(0.92f, 1.8f, 0.1f, 1), 0.07f, rim);
    face(RoundedRectangle(0.82f, 1.7f, 0.08f, 1), 0.085f, plate);
    m["Fittings"].Append(Extrude(RoundedRectangle(0.5f, 1.5f, 0.09f, 1), front - 0.095f, 0.0f, false).Colour(housing),
                         At({0.0f, middle, 0.095f}));
    // Each lens is tinted glass while its lamp is off: dark, yet plainly red, amber or green, brighter in its middle
    // where the glass bulges towards the drivers, so that an unlit lamp never reads as a black hole. Over it a visor
    // keeps the sun off: a hood round its top half that reaches forward, open towards the drivers, a dark grey that
    // shows its shape against the backplate, darker inside.
    const glm::vec4 lenses[] = {Linear(0x8a2a1f), Linear(0x8c661d), Linear(0x1f6b4a)}, visor = Linear(0x3b4147);
    constexpr int kLensSides = 10, kVisorSteps = 4;
    constexpr float kLens = kSignalLensRadius, kVisor = 0.23f, kVisorReach = 0.2f;
    for (size_t k = 0; k < 3; ++k) {
        const glm::vec3 centre(0.0f, kSignalLampHeights[k], front + 0.003f);
        Mesh& lens = m["Fittings"];
        const uint32_t hub = lens.AddVertex({centre, {0, 0, 1}, lenses[k] * 0.55f});
        std::vector<uint32_t> ring;
        for (int s = 0; s < kLensSides; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / kLensSides;
            ring.push_back(lens.AddVertex({centre + glm::vec3(std::cos(a), std::sin(a), 0.0f) * kLens, {0, 0, 1}, lenses[k] * 0.25f}));
        }
        for (int s = 0; s < kLensSides; ++s)
            lens.AddTriangle(hub, ring[static_cast<size_t>(s)], ring[static_cast<size_t>((s + 1) % kLensSides)]);
        std::vector<glm::vec3> arc;
        for (int s = 0; s <= kVisorSteps; ++s) {
            const float a = glm::radians(-5.0f + 190.0f * static_cast<float>(s) / kVisorSteps);
            arc.emplace_back(std::cos(a) * kVisor, std::sin(a) * kVisor, 0.0f);
        }
        for (int s = 0; s < kVisorSteps; ++s) {
            const glm::vec3 a = centre + arc[static_cast<size_t>(s)], b = centre + arc[static_cast<size_t>(s) + 1];
            const glm::vec3 reach(0.0f, 0.0f, kVisorReach);
            const glm::vec3 out = glm::normalize((arc[static_cast<size_t>(s)] + arc[static_cast<size_t>(s) + 1]) * 0.5f);
            FacingQuad(m["Fittings"], a, b, b + reach, a + reach, visor, out);
            FacingQuad(m["Fittings"], a, b, b + reach, a + reach, housing * 0.5f, -out);
        }
    }
    m["Casters"].Append(Slab({0.13f, 3.65f, 0.13f}, glm::vec4(1.0f)), At({0.0f, 1.825f, 0.0f}));
    m["Casters"].Append(Slab({0.82f, 1.7f, 0.25f}, glm::vec4(1.0f)), At({0.0f, middle, 0.2f}));  // the head's shadow, round its middle
    return m;
}

}  // namespace Bake
