#include "people/PersonFace.h"

#include <algorithm>
#include <cmath>

#include "people/PersonBuilder.h"

namespace Bake {

namespace {

constexpr int kPictureHeight = kOutfits * kOutfitBand;
/// The skull's edge in the face's square: a texel in from it, so that reading never strays into the next band.
constexpr float kEdge = 0.96f;

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

/// Whether `p` lies in the ellipse round `centre` of radii `radii`.
bool Inside(glm::vec2 p, glm::vec2 centre, glm::vec2 radii) {
    const glm::vec2 d = (p - centre) / radii;
    return glm::dot(d, d) <= 1.0f;
}

/// The face's colour at `f`, in skull radii from its centre, +y up: `side` is the eye's side, so that both eyes look
/// the same way.
glm::vec3 FaceAt(glm::vec2 f, const glm::vec3& skin, const glm::vec3& brows) {
    const float side = f.x < 0.0f ? -1.0f : 1.0f;
    const glm::vec2 eye{side * 0.36f, 0.07f};
    glm::vec3 colour = skin;
    // The cheeks a little warm, the sockets and the underside of the nose in shade.
    const glm::vec2 cheek = (f - glm::vec2(side * 0.47f, -0.16f)) / 0.2f;
    colour = glm::mix(colour, skin * glm::vec3(1.0f, 0.82f, 0.78f), 0.35f * (1.0f - Smooth(0.3f, 1.0f, glm::length(cheek))));
    if (Inside(f, eye + glm::vec2(0.0f, 0.03f), {0.2f, 0.13f}))
        colour *= 0.9f;
    if (Inside(f, {0.0f, -0.2f}, {0.11f, 0.035f}))
        colour *= 0.8f;
    // The brows arch over the eyes, thinning to their outer ends.
    const float along = (f.x - side * 0.37f) / 0.18f;
    if (std::abs(along) <= 1.0f) {
        const float arch = 0.27f + 0.05f * (1.0f - along * along);
        const float thickness = 0.045f - 0.015f * std::max(0.0f, along * side);
        if (std::abs(f.y - arch) <= thickness)
            colour = brows;
    }
    if (Inside(f, eye, {0.145f, 0.075f})) {
        colour = {0.9f, 0.88f, 0.84f};
        if (f.y > eye.y + 0.04f)
            colour = skin * 0.55f;  // the upper lid's lashes
        if (Inside(f, eye + glm::vec2(-side * 0.015f, 0.0f), {0.07f, 0.07f}))
            colour = {0.24f, 0.15f, 0.09f};
        if (Inside(f, eye + glm::vec2(-side * 0.015f, 0.0f), {0.032f, 0.032f}))
            colour = {0.03f, 0.025f, 0.02f};
    }
    // The mouth: the lips in a deeper colour than the skin, the line between them darker again.
    if (Inside(f, {0.0f, -0.4f}, {0.2f, 0.05f})) {
        colour = glm::mix(skin, glm::vec3(0.55f, 0.22f, 0.2f), 0.55f);
        if (std::abs(f.y + 0.4f) < 0.012f)
            colour = glm::mix(skin, glm::vec3(0.25f, 0.08f, 0.07f), 0.8f);
    }
    return colour;
}

/// The hair's shade at `p`, in radii from the middle of the head seen from above, +y towards the face: strands fall
/// away from the parting to the sides and round from the crown behind it; the parting shows the skin.
glm::vec3 HairAt(glm::vec2 p, const glm::vec3& hair, const glm::vec3& skin, Parting parting) {
    const glm::vec2 crown{0.0f, -0.3f};
    const float line = parting == Parting::Side ? 0.32f : 0.0f;
    float strand = 0.0f;
    if (parting == Parting::Back || p.y < crown.y)
        strand = std::atan2(p.x - crown.x, p.y - crown.y) * 0.45f;
    else
        strand = (p.y + (p.x - line) * 0.25f) * (p.x < line ? -1.0f : 1.0f);
    const float streak = 0.5f + 0.5f * std::sin(strand * 46.0f + 2.0f * std::sin(strand * 13.0f));
    float shade = 0.86f + 0.22f * streak * streak;
    shade *= glm::mix(1.0f, 0.8f, Smooth(0.65f, 1.0f, glm::length(p)));  // the hair's lower edge in its own shade
    glm::vec3 colour = hair * shade;
    if (parting != Parting::Back && p.y > crown.y && std::abs(p.x - line) < 0.035f)
        colour = glm::mix(hair, skin, 0.5f);
    return colour;
}

/// Paints a square of `size` texels at (`left`, `top`) by `at`, three by three samples to a texel so that its
/// edges are soft.
template <typename At>
void PaintSquare(Image& picture, int left, int top, int size, At at) {
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            glm::vec3 sum(0.0f);
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const glm::vec2 p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 3.0f) / static_cast<float>(size),
                                      (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 3.0f) / static_cast<float>(size)};
                    sum += at(glm::vec2(p.x * 2.0f - 1.0f, 1.0f - p.y * 2.0f));
                }
            picture.Set(left + x, top + y, glm::vec4(sum / 9.0f, 1.0f));
        }
}

/// Texture coordinates in the first band of a square at `column` `size` texels wide, for `p` in [-1, 1], +y up.
glm::vec2 SquareUv(int column, int size, glm::vec2 p) {
    p = glm::clamp(p, glm::vec2(-kEdge), glm::vec2(kEdge));
    const float across = static_cast<float>(size) * 0.5f;
    return {(static_cast<float>(column) + (p.x + 1.0f) * across) / static_cast<float>(kOutfitsWidth),
            (1.0f - p.y) * across / static_cast<float>(kPictureHeight)};
}

}  // namespace

void PaintFace(Image& picture, int top, const glm::vec3& skin, const glm::vec3& brows) {
    PaintSquare(picture, kFaceColumn, top, kFaceTexels, [&](glm::vec2 f) { return FaceAt(f, skin, brows); });
}

void PaintHair(Image& picture, int top, const glm::vec3& hair, const glm::vec3& skin, Parting parting) {
    PaintSquare(picture, kHairColumn, top, kHairTexels, [&](glm::vec2 p) { return HairAt(p, hair, skin, parting); });
}

void MapFace(Mesh& skull, float r) {
    // Triangle by triangle, each corner its own: a triangle that reached from the front round to the back would
    // read across the face's square and show its eyes on the crown or the nape. One wholly in front reads the face
    // by where its corners lie across it; any other reads plain skin from the face's lower corner.
    Mesh mapped;
    mapped.vertices.reserve(skull.indices.size());
    mapped.indices.reserve(skull.indices.size());
    for (size_t i = 0; i + 2 < skull.indices.size(); i += 3) {
        const Vertex* corners[3] = {&skull.vertices[skull.indices[i]], &skull.vertices[skull.indices[i + 1]],
                                    &skull.vertices[skull.indices[i + 2]]};
        const bool front = std::ranges::all_of(corners, [&](const Vertex* v) { return v->position.z >= -0.01f * r; });
        for (const Vertex* corner : corners) {
            Vertex v = *corner;
            const glm::vec3 p = v.position / r;
            v.uv = SquareUv(kFaceColumn, kFaceTexels, front ? glm::vec2(p.x, p.y) : glm::vec2(-kEdge));
            mapped.indices.push_back(static_cast<uint32_t>(mapped.vertices.size()));
            mapped.vertices.push_back(v);
        }
    }
    mapped.Weld();
    skull = std::move(mapped);
}

void MapHair(Mesh& hair, float r, const glm::vec3& crown) {
    for (auto& v : hair.vertices) {
        const glm::vec3 p = (v.position - crown) / r;
        v.uv = SquareUv(kHairColumn, kHairTexels, {p.x, p.z});
    }
}

}  // namespace Bake
