#include "city/StreetFurniture.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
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

glm::mat4 Placed(glm::vec3 at, glm::vec3 facing) {
    glm::vec3 z = glm::vec3(facing.x, 0.0f, facing.z);
    z = glm::length(z) > 1e-5f ? glm::normalize(z) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 y(0.0f, 1.0f, 0.0f), x = glm::cross(y, z);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(at, 1.0f);
    return m;
}

MeshSet StreetBench() {
    MeshSet m;
    const glm::vec4 wood = Linear(0x8a5a3a), iron = Linear(0x22272b);
    // The seat, and the back leaning away above it.
    m["Fittings"].Append(Slab({1.7f, 0.05f, 0.42f}, wood), At({0.0f, 0.41f, 0.02f}));
    m["Fittings"].Append(Slab({1.7f, 0.3f, 0.04f}, wood * 0.92f),
                         At({0.0f, 0.56f, -0.22f}) * glm::rotate(glm::mat4(1.0f), glm::radians(-14.0f), glm::vec3(1, 0, 0)));
    // Cast iron ends, drawn from the side: two legs splayed under the seat's rail, and the back's post. The outline's
    // x runs towards the back; turned a quarter round y, (x, y, z) becomes (z, y, -x) in the bench's frame.
    const std::vector<glm::vec2> end = {{-0.24f, 0.0f}, {-0.16f, 0.0f}, {0.0f, 0.26f}, {0.17f, 0.0f},
                                        {0.3f, 0.92f},  {0.25f, 0.92f}, {0.2f, 0.41f}, {-0.21f, 0.41f}};
    const Mesh piece = Extrude(end, 0.05f).Colour(iron);
    for (float x : {-0.8f, 0.75f})
        m["Fittings"].Append(piece, At({x, 0.0f, 0.0f}) * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)));
    m["Casters"].Append(Slab({1.7f, 0.44f, 0.45f}, iron), At({0.0f, 0.22f, 0.0f}));
    m["Casters"].Append(Slab({1.7f, 0.4f, 0.05f}, iron), At({0.0f, 0.62f, -0.24f}));
    return m;
}

MeshSet StreetBin() {
    MeshSet m;
    // A tapering drum under a rolled rim and a low lid.
    const std::vector<glm::vec2> body = {{0.19f, 0.0f}, {0.22f, 0.74f}, {0.235f, 0.79f}, {0.0f, 0.83f}};
    Mesh bin = Revolve(body, 6);
    const std::pair<float, glm::vec4> bands[] = {{0.74f, Linear(0x2e5a48)}, {0.79f, Linear(0x8a948f)}, {1.0f, Linear(0x24443a)}};
    BandByHeight(bin, bands);
    m["Fittings"].Append(bin);
    m["Casters"].Append(Slab({0.4f, 0.8f, 0.4f}, glm::vec4(1.0f)), At({0.0f, 0.4f, 0.0f}));
    return m;
}

StreetLampShape StreetLamp(float height) {
    StreetLampShape lamp;
    const glm::vec4 paint = Linear(0x3a4048), dark = Linear(0x2c3138);
    // A post that tapers from a wider foot, a swept arm out over the road, and a flat head.
    const float top = height - 0.3f;
    const std::vector<glm::vec2> post = {{0.11f, 0.0f}, {0.065f, 0.6f}, {0.05f, top + 0.05f}};
    lamp.meshes["Fittings"].Append(Revolve(post, 5).Colour(paint));
    const glm::vec3 head(0.0f, height - 0.26f, 1.35f);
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
    lamp.meshes["Casters"].Append(Slab({0.4f, 0.12f, 1.5f}, glm::vec4(1.0f)), At({0.0f, top, 0.75f}));
    lamp.light = head - glm::vec3(0.0f, 0.1f, 0.0f);
    return lamp;
}

}  // namespace Bake
