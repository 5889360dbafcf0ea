// The town's trees, its street furniture and the traffic's cars as the bake makes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ranges>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "cars/CarBuilder.h"
#include "city/StreetFurniture.h"
#include "city/Trees.h"

namespace {

namespace fs = std::filesystem;

glm::vec2 Picture(glm::vec2 uv) { return uv; }

/// The piece of `mesh` (a part that shares no corner with the rest) that each vertex belongs to, named by one of
/// its vertices.
std::vector<size_t> Pieces(const Bake::Mesh& mesh) {
    std::vector<size_t> piece(mesh.vertices.size());
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = i;
    std::function<size_t(size_t)> root = [&](size_t i) { return piece[i] == i ? i : piece[i] = root(piece[i]); };
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
        for (size_t k : {1u, 2u})
            piece[root(mesh.indices[i + k])] = root(mesh.indices[i]);
    for (size_t i = 0; i < piece.size(); ++i)
        piece[i] = root(i);
    return piece;
}

/// Checks a fir's tiers, shaded as one spire round its trunk: each tier's upper side faces out from the trunk and up,
/// and across any one of its faces the normals rise alike, so that the face is lit as a piece of the spire's side;
/// the undersides face down. Faced each from its own tier's heart, a peak pointed straight up and the
/// rim under it out, and every tier was lit as a flat cone of its own: a stack of slabs.
void ExpectSpire(const Bake::Mesh& mesh, const std::string& what) {
    ASSERT_FALSE(mesh.Empty()) << what;
    for (const auto& v : mesh.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << what;
        const glm::vec2 out(v.position.x, v.position.z);
        if (v.normal.y > -0.5f && glm::length(out) > 0.01f) {
            EXPECT_GT(glm::dot(glm::vec2(v.normal.x, v.normal.z), out), 0.0f) << what << ": a normal in towards the trunk";
            EXPECT_GT(v.normal.y, 0.0f) << what << ": an upper side that faces down";
        }
    }
    size_t uppers = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        const glm::vec3 middle = (a.position + b.position + c.position) / 3.0f;
        if (std::min({a.normal.y, b.normal.y, c.normal.y}) < -0.5f) {
            EXPECT_LT(face.y, 0.0f) << what << ": an underside triangle " << i / 3 << " that faces up";
            continue;
        }
        ++uppers;
        EXPECT_GT(face.x * middle.x + face.z * middle.z, 0.0f) << what << ": triangle " << i / 3 << " faces in";
        const auto [lowest, highest] = std::minmax({a.normal.y, b.normal.y, c.normal.y});
        EXPECT_LT(highest - lowest, 0.3f) << what << ": triangle " << i / 3 << " is lit as a cone of its own";
    }
    EXPECT_GE(uppers, mesh.indices.size() / 6) << what << ": the tiers have their upper sides";
}

/// Checks a crown from afar, one mass round the tree's `middle`: its faces are turned away from the middle, and its
/// lowest corner, its keel or a fir's rim, faces up, so that the underside takes the light from above as the rest
/// does. Faced down, the lower half of every crown from across the town was a faded ghost under its lit top.
void ExpectMassLitFromAbove(const Bake::Mesh& mesh, glm::vec3 middle, const std::string& what) {
    ASSERT_FALSE(mesh.Empty()) << what;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        EXPECT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.0f - middle), 0.0f) << what << " triangle " << i / 3;
    }
    const auto lowest = std::ranges::min_element(mesh.vertices, {}, [](const auto& v) { return v.position.y; });
    EXPECT_NEAR(glm::length(lowest->normal), 1.0f, 1e-3f) << what;
    EXPECT_GT(lowest->normal.y, 0.0f) << what << ": the underside faces down";
}

/// Checks a crown of clumps shaded as one round `middle`: each clump (a piece of the mesh that shares no corner
/// with the others) has its faces turned away from its own centre; every normal points out of the crown; and the
/// underside is darker than the top.
void ExpectSoftCrown(const Bake::Mesh& mesh, glm::vec3 middle, const std::string& what) {
    ASSERT_FALSE(mesh.Empty()) << what;
    const std::vector<size_t> piece = Pieces(mesh);
    auto root = [&](size_t i) { return piece[i]; };
    std::map<size_t, std::pair<glm::vec3, int>> centres;
    for (size_t i = 0; i < piece.size(); ++i) {
        auto& [sum, count] = centres[root(i)];
        sum += mesh.vertices[i].position;
        ++count;
    }
    float low = 1e9f, high = -1e9f;
    for (const auto& v : mesh.vertices) {
        low = std::min(low, v.position.y);
        high = std::max(high, v.position.y);
    }
    float under = 0.0f, over = 0.0f;
    int unders = 0, overs = 0;
    for (size_t i = 0; i < piece.size(); ++i) {
        const auto& v = mesh.vertices[i];
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << what;
        EXPECT_GT(glm::dot(v.normal, v.position - middle), 0.0f) << what << ": a normal into the crown";
        const float light = v.colour.r + v.colour.g + v.colour.b;
        if (v.position.y < low + (high - low) / 3.0f)
            under += light, ++unders;
        else if (v.position.y > high - (high - low) / 3.0f)
            over += light, ++overs;
    }
    ASSERT_GT(unders * overs, 0) << what;
    EXPECT_LT(under / static_cast<float>(unders), 0.8f * over / static_cast<float>(overs))
        << what << ": the underside is as bright as the top";
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const auto& [sum, count] = centres[root(mesh.indices[i])];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        EXPECT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.0f - sum / static_cast<float>(count)), 0.0f)
            << what << " triangle " << i / 3;
    }
}

/// A tree of `kind`, `scale` times a street tree's size, with the small differences of `seed`.
Bake::TreeMeshes MakeTree(Bake::TreeKind kind, float scale, uint32_t seed) {
    Bake::TreeLook look;
    look.kind = kind;
    look.scale = scale;
    look.spread = 2.4f * scale;
    look.seed = seed;
    return Bake::MakeTree(look, Picture);
}

/// Where the shadow of `p` falls on the ground under a sun that stands `towardsSun` from it (m, x and z).
glm::vec2 ShadowOf(glm::vec3 p, glm::vec3 towardsSun) {
    return glm::vec2(p.x, p.z) - glm::vec2(towardsSun.x, towardsSun.z) * (p.y / towardsSun.y);
}

/// The ground that `meshes` shade under a sun that stands `towardsSun` from them: a grid of `kShadowGrid` squares
/// either way over the rectangle from `low` to `high` (m, x and z), each marked when a triangle's shadow covers its
/// middle.
constexpr int kShadowGrid = 160;
std::vector<bool> ShadowOnGround(std::initializer_list<const Bake::Mesh*> meshes, glm::vec3 towardsSun, glm::vec2 low, glm::vec2 high) {
    std::vector<bool> shade(size_t{kShadowGrid} * kShadowGrid, false);
    const glm::vec2 square = (high - low) / static_cast<float>(kShadowGrid);
    auto side = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
    for (const Bake::Mesh* mesh : meshes)
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const glm::vec2 a = ShadowOf(mesh->vertices[mesh->indices[i]].position, towardsSun);
            const glm::vec2 b = ShadowOf(mesh->vertices[mesh->indices[i + 1]].position, towardsSun);
            const glm::vec2 c = ShadowOf(mesh->vertices[mesh->indices[i + 2]].position, towardsSun);
            const glm::ivec2 from = glm::clamp(glm::ivec2((glm::min(a, glm::min(b, c)) - low) / square), 0, kShadowGrid - 1);
            const glm::ivec2 to = glm::clamp(glm::ivec2((glm::max(a, glm::max(b, c)) - low) / square), 0, kShadowGrid - 1);
            for (int z = from.y; z <= to.y; ++z)
                for (int x = from.x; x <= to.x; ++x) {
                    const glm::vec2 p = low + (glm::vec2(x, z) + 0.5f) * square;
                    const float ab = side(a, b, p), bc = side(b, c, p), ca = side(c, a, p);
                    if ((ab >= 0.0f && bc >= 0.0f && ca >= 0.0f) || (ab <= 0.0f && bc <= 0.0f && ca <= 0.0f))
                        shade[static_cast<size_t>(z) * kShadowGrid + static_cast<size_t>(x)] = true;
                }
        }
    return shade;
}

// The sun's shadow of a tree is cast from a plain stand-in, which the shadow pass draws in place of the leaves and
// bark: at each of the day's three times its shadow on the ground is the tree's own, the crown's rounded outline
// on the trunk's thin line, and not a box of about that size, as the plain clumps of before cast.
TEST(Trees, TheShadowOfTheStandInIsTheShadowOfTheTree) {
    using Bake::TreeKind;
    // The sun of the morning, the afternoon and the evening, as the town's latitude and midsummer set it.
    const glm::vec3 suns[] = {glm::normalize(glm::vec3(0.54f, 0.73f, -0.43f)), glm::normalize(glm::vec3(-0.63f, 0.69f, -0.36f)),
                              glm::normalize(glm::vec3(-0.89f, 0.22f, 0.40f))};
    for (TreeKind kind : {TreeKind::Broadleaf, TreeKind::Birch, TreeKind::Poplar, TreeKind::Conifer}) {
        for (auto [scale, seed] : {std::pair{0.8f, 3u}, std::pair{1.2f, 901u}}) {
            const Bake::TreeMeshes tree = MakeTree(kind, scale, seed);
            for (const glm::vec3& sun : suns) {
                const std::string what =
                    "kind " + std::to_string(static_cast<int>(kind)) + " seed " + std::to_string(seed) + " sun " + std::to_string(sun.y);
                // The rectangle the tree's shadow falls in.
                glm::vec2 low(1e9f), high(-1e9f);
                for (const Bake::Mesh* mesh : {&tree.leaves, &tree.bark, &tree.crownShadow})
                    for (const auto& v : mesh->vertices) {
                        low = glm::min(low, ShadowOf(v.position, sun));
                        high = glm::max(high, ShadowOf(v.position, sun));
                    }
                const std::vector<bool> full = ShadowOnGround({&tree.leaves, &tree.bark}, sun, low, high);
                const std::vector<bool> stand = ShadowOnGround({&tree.crownShadow}, sun, low, high);
                int both = 0, either = 0;
                for (size_t i = 0; i < full.size(); ++i) {
                    both += full[i] && stand[i] ? 1 : 0;
                    either += full[i] || stand[i] ? 1 : 0;
                }
                ASSERT_GT(either, 0) << what;
                const float overlap = static_cast<float>(both) / static_cast<float>(either);
                EXPECT_GT(overlap, 0.7f) << what << ": the shadow is not the tree's";
                // The trunk's shadow reaches the foot, so that no crown's shadow lies on the lawn apart from its tree.
                const glm::vec2 byFoot = -glm::normalize(glm::vec2(sun.x, sun.z)) * 0.3f;
                const glm::ivec2 at((byFoot - low) / (high - low) * static_cast<float>(kShadowGrid));
                EXPECT_TRUE(stand[static_cast<size_t>(at.y) * kShadowGrid + static_cast<size_t>(at.x)])
                    << what << ": no shadow by the foot";
            }
        }
    }
}

TEST(Trees, EveryKindStandsOnItsTrunkUnderClumpsThatKnowTheirHearts) {
    using Bake::TreeKind;
    for (TreeKind kind : {TreeKind::Broadleaf, TreeKind::Birch, TreeKind::Poplar, TreeKind::Conifer}) {
        for (auto [scale, seed] : {std::pair{0.7f, 1u}, std::pair{1.0f, 77u}, std::pair{2.0f, 4242u}}) {
            const Bake::TreeMeshes tree = MakeTree(kind, scale, seed);
            const std::string what = "kind " + std::to_string(static_cast<int>(kind)) + " seed " + std::to_string(seed);
            // Every vertex, bark and leaves near and far, finds one and the same middle inside the crown, so that
            // the whole tree gives way together. The way there is packed as the file holds it, x mirrored, as the
            // game's shader reads it.
            auto middleOf = [](const Bake::Vertex& v) {
                const auto packed = static_cast<uint32_t>(v.lamp) - 1u;
                const glm::vec3 steps(static_cast<float>(packed & 0xFFu), static_cast<float>((packed >> 8u) & 0xFFu),
                                      static_cast<float>(packed >> 16u));
                return v.position + (steps - 128.0f) * Bake::kTreeOffsetStep * glm::vec3(-1.0f, 2.0f, 1.0f);
            };
            ASSERT_GE(tree.leavesFar.vertices.front().lamp, 1.0f) << what;
            const glm::vec3 middle = middleOf(tree.leavesFar.vertices.front());
            if (kind == TreeKind::Conifer)
                ExpectSpire(tree.leaves, what + " near");
            else
                ExpectSoftCrown(tree.leaves, middle, what + " near");
            ExpectMassLitFromAbove(tree.leavesFar, middle, what + " far");
            ExpectMassLitFromAbove(tree.leavesFarthest, middle, what + " farthest");
            // The sun's shadow is cast from the crown and the trunk under it, down to the foot: a crown's shadow
            // alone would lie on the ground apart from the trunk that stands there.
            const auto [shadowFoot, shadowTop] =
                std::ranges::minmax(tree.crownShadow.vertices | std::views::transform([](const auto& v) { return v.position.y; }));
            EXPECT_NEAR(shadowFoot, 0.0f, 0.01f) << what;
            EXPECT_GT(shadowTop, middle.y) << what;
            // The trunk stands on the ground and reaches up into the leaves: no crown floats, no trunk pokes out;
            // from afar too.
            auto heights = [](const Bake::Mesh& mesh) {
                glm::vec2 span(1e9f, -1e9f);
                for (const auto& v : mesh.vertices)
                    span = {std::min(span.x, v.position.y), std::max(span.y, v.position.y)};
                return span;
            };
            for (auto [bark, leaves] : {std::pair{&tree.bark, &tree.leaves}, std::pair{&tree.barkFar, &tree.leavesFar}}) {
                const glm::vec2 trunk = heights(*bark), crown = heights(*leaves);
                EXPECT_NEAR(trunk.x, 0.0f, 0.01f) << what;
                EXPECT_GT(trunk.y, crown.x) << what;
                EXPECT_LT(trunk.y, crown.y) << what;
            }
            EXPECT_GT(tree.trunkHeight, 0.5f) << what;
            const glm::vec2 crown = heights(tree.leaves);
            EXPECT_GT(middle.y, crown.x) << what;
            EXPECT_LT(middle.y, crown.y) << what;
            for (const Bake::Mesh* mesh : {&tree.leaves, &tree.leavesFar, &tree.barkFar, &tree.crownShadow, &tree.bark})
                for (const auto& v : mesh->vertices) {
                    ASSERT_GE(v.lamp, 1.0f) << what;
                    EXPECT_LE(glm::length(middleOf(v) - middle), 0.16f) << what;
                    EXPECT_NEAR(v.colour.a * Bake::kTreeMiddleReach, middle.y, 0.16f) << what << ": the middle's height over the foot";
                }
            // A street holds many trees, each cast in the sun's shadow from a plain stand-in, drawn in full only
            // within some tens of metres and from afar beyond, and the ring of distant cells holds many more: the
            // frame's share for them holds at these counts. A broad crown of five rounded masses on a trunk that
            // forks into a limb for each lower one takes the most close by.
            EXPECT_LE(tree.leaves.TriangleCount() + tree.bark.TriangleCount(), 240u) << what;
            EXPECT_LE(tree.leavesFar.TriangleCount() + tree.barkFar.TriangleCount(), 30u) << what;
            EXPECT_LE(tree.crownShadow.TriangleCount(), 33u) << what;
        }
    }
}

// The game gives each traffic car a paint of its own over the paint's light and shade, so the body's vertices must
// carry no colour of their own, and the factory's colour sits in the material for a car left as it came.
TEST(Cars, ThePaintCarriesLightAndShadeAloneAndTheFactoryColourInItsMaterial) {
    const fs::path cars = fs::path(KELVOR_SOURCE_DIR) / "assets" / "cars";
    for (const auto& entry : fs::directory_iterator(cars)) {
        if (entry.path().extension() != ".json")
            continue;
        const Bake::CarDescription description = Bake::ReadCarDescription(entry.path());
        const Bake::Model model = Bake::BuildCar(description);
        const Bake::Node* body = model.root.Find("Body");
        ASSERT_NE(body, nullptr) << description.name;
        const auto paint = body->meshes.find("Paint");
        ASSERT_NE(paint, body->meshes.end()) << description.name;
        for (const auto& v : paint->second.vertices) {
            EXPECT_FLOAT_EQ(v.colour.r, v.colour.g) << description.name;
            EXPECT_FLOAT_EQ(v.colour.g, v.colour.b) << description.name;
        }
        EXPECT_EQ(glm::vec3(model.materials.at("Paint").baseColour), description.paint) << description.name;
        // The glasshouse: windscreen, side and rear windows are there to be seen through the paint.
        const Bake::Node* windows = model.root.Find("Windows");
        ASSERT_NE(windows, nullptr) << description.name;
        EXPECT_GT(TriangleCount(windows->meshes), 20u) << description.name;
    }
}

}  // namespace

namespace {

/// The triangles of `mesh` whose corners turn the other way round from their normals: seen from outside they are
/// culled, and the piece shows its inside there.
size_t WoundInwards(const Bake::Mesh& mesh) {
    size_t wrong = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 turn = glm::cross(b.position - a.position, c.position - a.position);
        wrong += glm::length(turn) > 1e-9f && glm::dot(turn, a.normal + b.normal + c.normal) < 0.0f;
    }
    return wrong;
}

}  // namespace

TEST(StreetFurniture, EveryPieceShowsItsOutsideAndTheSpeedCameraItsFaceToTheDrivers) {
    const std::pair<const char*, Bake::MeshSet> pieces[] = {{"bench", Bake::StreetBench()},
                                                            {"bin", Bake::StreetBin()},
                                                            {"bollard", Bake::StreetBollard()},
                                                            {"lamp", Bake::StreetLamp().meshes},
                                                            {"wall lamp", Bake::WallLamp(3.2f, 0.6f).meshes},
                                                            {"post lantern", Bake::PostLantern(4.8f, 0.9f).meshes},
                                                            {"signal", Bake::TrafficSignal()},
                                                            {"speed camera", Bake::SpeedCamera()},
                                                            {"speed camera afar", Bake::SpeedCamera(true)},
                                                            {"tree grate", Bake::TreeGrate()}};
    for (const auto& [name, set] : pieces)
        for (const auto& [material, mesh] : set) {
            EXPECT_FALSE(mesh.Empty()) << name << " " << material;
            EXPECT_EQ(WoundInwards(mesh), 0u) << name << " " << material;
        }
    // The flash's window lies on the housing's front, facing the way the camera looks, with nothing before it; the
    // game fires the flash there. From afar the camera keeps its outline in fewer triangles.
    const Bake::MeshSet camera = Bake::SpeedCamera();
    const Bake::Mesh& drawn = camera.at("Fittings");
    float frontmost = -1e9f;
    bool window = false;
    for (const auto& v : drawn.vertices) {
        frontmost = std::max(frontmost, v.position.z);
        const glm::vec2 off(v.position.x - Bake::kSpeedCameraFlash.x, v.position.y - Bake::kSpeedCameraFlash.y);
        window = window || (glm::length(off) < 0.12f && v.normal.z > 0.99f && std::abs(v.position.z - Bake::kSpeedCameraFlash.z) < 0.01f);
    }
    EXPECT_TRUE(window) << "no face towards the drivers at the flash";
    EXPECT_LT(Bake::kSpeedCameraFlash.z, frontmost + 0.01f);
    glm::vec3 low(1e9f), high(-1e9f), lowAfar(1e9f), highAfar(-1e9f);
    for (const auto& v : drawn.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
    }
    const Bake::MeshSet far = Bake::SpeedCamera(true);
    const Bake::Mesh& afar = far.at("Fittings");
    for (const auto& v : afar.vertices) {
        lowAfar = glm::min(lowAfar, v.position);
        highAfar = glm::max(highAfar, v.position);
    }
    EXPECT_LT(afar.indices.size(), drawn.indices.size() / 3);
    EXPECT_LT(glm::distance(high.y, highAfar.y), 0.05f) << "as tall from afar";
    EXPECT_LT(glm::distance(glm::vec2(low.x, high.x), glm::vec2(lowAfar.x, highAfar.x)), 0.05f) << "as wide";
}

// A tree's grate reads as iron round the tree's foot, not as a hole in the pavement: it covers its square, its rim is
// a metal grey that stands apart from the paving without reading as black, and from there it only darkens, softly, in
// towards the trunk and the soil it grows from. A flat dark square, as the grates were once, fails at its rim.
TEST(StreetFurniture, ATreeGrateDarkensSoftlyTowardsTheTrunk) {
    auto luminance = [](const glm::vec4& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    for (float half : {0.5f, 0.7f}) {
        const Bake::MeshSet set = Bake::TreeGrate(half);
        ASSERT_EQ(set.size(), 1u);
        const Bake::Mesh& grate = set.at("Fittings");
        glm::vec2 low(1e9f), high(-1e9f);
        float rim = 1.0f, darkest = 1.0f;
        for (const auto& v : grate.vertices) {
            const glm::vec2 at(v.position.x, v.position.z);
            low = glm::min(low, at);
            high = glm::max(high, at);
            EXPECT_GT(v.position.y, 0.0f) << "the grate lies under the paving";
            EXPECT_LT(v.position.y, 0.02f) << "the grate stands out of the paving";
            if (std::max(std::abs(at.x), std::abs(at.y)) > half - 1e-4f)
                rim = std::min(rim, luminance(v.colour));
            darkest = std::min(darkest, luminance(v.colour));
            // Out along the line from the middle through this corner nothing is darker, the middle included.
            for (const auto& w : grate.vertices) {
                const glm::vec2 to(w.position.x, w.position.z);
                const bool inside = glm::length(to) < 1e-4f || (glm::length(to) < glm::length(at) - 1e-4f &&
                                                                glm::dot(glm::normalize(to), glm::normalize(at)) > 0.9999f);
                if (glm::length(at) > 1e-4f && inside) {
                    EXPECT_GE(luminance(v.colour), luminance(w.colour) - 1e-6f)
                        << half << ": darker at " << glm::length(at) << " m than at " << glm::length(to) << " m";
                }
            }
        }
        EXPECT_LT(glm::distance(low, glm::vec2(-half)), 1e-4f) << half;
        EXPECT_LT(glm::distance(high, glm::vec2(half)), 1e-4f) << half;
        // Linear light: the rim about a mid grey, the hole by the trunk dark but not black.
        EXPECT_GT(rim, 0.2f) << half << ": the rim reads as a hole";
        EXPECT_LT(rim, 0.45f) << half << ": the rim is as pale as the paving";
        EXPECT_GT(darkest, 0.02f) << half << ": the soil is black";
    }
}
