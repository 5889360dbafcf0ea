// What the renderer offers beyond the plain scene: batching and culling counts, per-renderer values, render
// targets, several cameras, distance levels, textures, glass, lines, particles, the post chain and the scaled
// 3D buffer.

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "RenderFixture.h"
#include "engine/core/Maths.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MergeByMaterial.h"
#include "engine/render/PostVolume.h"
#include "engine/render/Texture.h"

namespace Engine::Testing {
namespace {

class RenderFeatures : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        Quality::SetShadows(ShadowQuality::Disable);
        renderer->grading = {1.0f, 1.0f, 0.0f, 1.0f};  // neutral, so that pixels compare with colours
    }

    /// One of a crowd of people standing at `at`: a fine level and, from 50 m, its crowd level, each a box.
    LodGroup& Person(const char* name, glm::vec3 at) {
        Object& object = scene->CreateObject(name);
        object.GetTransform().SetPosition(at);
        auto& group = object.AddComponent<LodGroup>();
        auto part = [&](const char* partName) -> MeshRenderer& {
            auto& r = object.AddChild(partName).AddComponent<MeshRenderer>();
            r.mesh = Mesh::Box({0.5f, 1.7f, 0.5f});
            r.materials = {Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit)};
            return r;
        };
        MeshRenderer& fine = part("Fine");
        MeshRenderer& plain = part("Plain");
        group.levels = {{0.0f, {fine}, 0.0f}, {0.0f, {plain}, 50.0f}};
        group.Apply();
        group.crowdLevel = 1;
        return group;
    }

    /// Draws two frames with a new renderer in a new context, which never had what the world's meshes and
    /// textures uploaded: the first frame's picture, and the errors logged meanwhile in `errors`.
    Image TwoFramesInAFreshContext(std::vector<std::string>& errors) {
        renderer.reset();
        device.reset();
        std::string error;
        device = RenderDevice::Open({.width = 32, .height = 32, .hidden = true}, error);
        EXPECT_TRUE(device) << error;
        if (!device) {
            return {};
        }
        renderer = std::make_unique<Renderer>(*world, nullptr);
        renderer->SetScreenSize({320, 180});
        const int hook = Log::AddHook([&](LogLevel level, std::string_view message) {
            if (level == LogLevel::Error) {
                errors.emplace_back(message);
            }
        });
        Image image = Frame();
        Frame();
        Log::RemoveHook(hook);
        return image;
    }

    /// Looks straight down at the origin from `height` m; the picture's top is +z.
    void LookDown(float height) {
        camera->GetTransform().SetPosition({0.0f, height, 0.0f});
        camera->GetTransform().SetRotation(Maths::Euler({90.0f, 0.0f, 0.0f}));
    }

    /// A camera 100 m aside drawing into a 64 px picture, and a plane under the main camera that shows the picture
    /// through `screen` (unlit white); answers the camera.
    Camera& MirrorOnto(std::shared_ptr<Material> screen) {
        auto target = Texture::RenderTarget(64, 64, "mirror");
        Object& mirrorObject = scene->CreateObject("MirrorCamera");
        mirrorObject.GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
        auto& mirror = mirrorObject.AddComponent<Camera>();
        mirror.target = target;
        mirror.depth = -1;
        screen->SetTexture("_MainTex", target);
        Object& surface = scene->CreateObject("Surface");
        auto& plane = surface.AddComponent<MeshRenderer>();
        plane.mesh = Mesh::Plane(4.0f, glm::vec4(1.0f), 0.25f);
        plane.materials = {std::move(screen)};
        return mirror;
    }

    static bool Near(const glm::vec4& a, const glm::vec3& b, float tolerance = 0.08f) { return glm::length(glm::vec3(a) - b) < tolerance; }

    /// Puts a red unlit wall 30 m ahead, clear of the fog, and answers a green material whose parts give way to
    /// the camera (`_FadeDistanceClose` 1).
    std::shared_ptr<Material> GreenThatGivesWayBeforeARedWall() {
        scene->renderSettings.hasSettings = true;
        scene->renderSettings.fogStart = 500.0f;
        Box("Wall", {0.0f, 0.0f, 30.0f}, {60.0f, 40.0f, 0.2f}, Colour({1.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
        auto green = Colour({0.0f, 1.0f, 0.0f, 1.0f});
        green->SetFloat("_FadeDistanceClose", 1.0f);
        return green;
    }

    /// A way from a vertex to its tree's middle or its lamp's head as a lamp number packs it: 1 + x + 256 y + 65536 z,
    /// 1/16 m steps from -8 m, y in 1/8 m from -16 m, x mirrored as in a file.
    static float PackWay(glm::vec3 way) {
        auto step = [](float m, float perMetre) { return std::clamp(std::round(m * perMetre) + 128.0f, 0.0f, 255.0f); };
        return 1.0f + step(-way.x, 16.0f) + 256.0f * step(way.y, 8.0f) + 65536.0f * step(way.z, 16.0f);
    }

    /// An unlit material showing a picture one pixel wide with a row of each colour, read without smoothing.
    static std::shared_ptr<Material> Palette(std::span<const glm::vec3> rows) {
        Image palette;
        palette.width = 1;
        palette.height = static_cast<int>(rows.size());
        palette.pixels.assign(rows.size() * 4, 255);
        for (size_t row = 0; row < rows.size(); ++row) {
            palette.SetPixel(0, static_cast<int>(row), glm::vec4(rows[row], 1.0f));
        }
        auto texture = Texture::FromImage(std::move(palette), "palette");
        texture->smooth = false;
        texture->repeat = false;
        auto material = Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit);
        material->SetTexture("_MainTex", texture);
        return material;
    }
};

// While the interface hides the whole screen the 3D picture is left out: nothing is drawn or uploaded, the
// interface still draws, over black, and the next frame that shows the scene draws it as before.
TEST_F(RenderFeatures, WithTheSceneLeftOutOnlyTheInterfaceDrawsOverBlack) {
    auto& box = Box("Box", {0.0f, 0.0f, 5.0f}, {2.0f, 2.0f, 2.0f}, Colour({0.9f, 0.2f, 0.2f, 1.0f}));
    int overlays = 0;
    renderer->overlay.Add(*camera, [&] { ++overlays; });
    renderer->drawScene = false;
    Image covered = Frame();
    EXPECT_EQ(overlays, 1);
    EXPECT_EQ(renderer->LastFrame().cameras, 0);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 0);
    EXPECT_FALSE(box.mesh->gpu);
    for (glm::ivec2 at : {glm::ivec2(160, 90), glm::ivec2(2, 2)}) {
        EXPECT_EQ(covered.Pixel(at.x, at.y), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << at.x << ", " << at.y;
    }
    renderer->drawScene = true;
    Image shown = Frame();
    EXPECT_EQ(overlays, 2);
    EXPECT_EQ(renderer->LastFrame().cameras, 1);
    EXPECT_TRUE(box.mesh->gpu);
    EXPECT_GT(At(shown, {0.0f, 0.0f, 4.0f}).r, 0.3f);
}

TEST_F(RenderFeatures, SharedMeshesDrawInOneCallAndUnseenOnesCostNothing) {
    auto mesh = Mesh::Box({1.0f, 1.0f, 1.0f});
    auto material = Colour({0.5f, 0.5f, 0.5f, 1.0f});
    for (int i = 0; i < 50; ++i) {
        const int column = i % 10, row = i / 10;
        for (float z : {20.0f, -20.0f}) {  // half in front, half behind the camera
            auto& box = Box("Box", {static_cast<float>(column) - 5.0f, static_cast<float>(row) - 2.0f, z}, {1.0f, 1.0f, 1.0f}, material);
            box.mesh = mesh;
        }
    }
    EXPECT_FALSE(mesh->gpu) << "nothing reaches the GPU before it is drawn";
    Frame();
    EXPECT_TRUE(mesh->gpu);
    const FrameStats& stats = renderer->LastFrame();
    // The boxes, the sky and the final grading pass: three calls; the boxes' 12 triangles each, one for each
    // full-screen pass.
    EXPECT_EQ(stats.drawCalls, 3);
    EXPECT_EQ(stats.triangles, 50 * 12 + 2);
    EXPECT_EQ(stats.visibleRenderers, 50);

    Quality::SetShadows(ShadowQuality::All);
    Frame();
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, 1) << "the shadow pass batches by mesh too";
    EXPECT_EQ(renderer->LastFrame().drawCalls, 4);
}

// A large mesh cut in blocks (a city cell) draws only the blocks in view: a hidden stretch worth a draw call of its
// own is left out, a small one is drawn with its neighbours rather than costing a call.
TEST_F(RenderFeatures, AMeshCutInBlocksDrawsOnlyTheBlocksInView) {
    auto mesh = std::make_shared<Mesh>();
    std::vector<uint32_t> blocks;
    auto add = [&](const Mesh& part, const glm::vec3& at) {
        auto base = static_cast<uint32_t>(mesh->positions.size());
        for (size_t i = 0; i < part.positions.size(); ++i) {
            mesh->positions.push_back(part.positions[i] + at);
            mesh->normals.push_back(part.normals[i]);
        }
        for (uint32_t index : part.indices) {
            mesh->indices.push_back(base + index);
        }
        blocks.push_back(static_cast<uint32_t>(part.indices.size()));
    };
    auto box = Mesh::Box({1.0f, 1.0f, 1.0f});
    auto ball = Mesh::Sphere(1.0f, 32);
    ASSERT_GT(ball->TriangleCount(), 400u) << "worth a call of its own";
    // In the order of the indices: ahead left, a ball behind the camera, ahead, a box behind, ahead right.
    add(*box, {-4.0f, 0.0f, 20.0f});
    add(*ball, {0.0f, 0.0f, -20.0f});
    add(*box, {0.0f, 0.0f, 20.0f});
    add(*box, {0.0f, 0.0f, -20.0f});
    add(*box, {4.0f, 0.0f, 20.0f});
    mesh->AddSubMesh(0, static_cast<uint32_t>(mesh->indices.size()));
    ASSERT_TRUE(mesh->SetBlocks(blocks));
    mesh->MarkChanged();
    auto& cell = Box("Cell", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, Colour({0.9f, 0.1f, 0.1f, 1.0f}));
    cell.mesh = mesh;

    renderer->mergeSmallItems = false;  // the runs would draw moved into one mesh
    Image picture = Frame();
    const FrameStats& stats = renderer->LastFrame();
    EXPECT_EQ(stats.drawCalls, 2 + 2) << "two runs of blocks, the sky and the grading";
    EXPECT_EQ(stats.triangles, 4 * 12 + 2) << "the three boxes ahead and the one between the last two";
    for (float x : {-4.0f, 0.0f, 4.0f}) {
        glm::vec4 seen = At(picture, {x, 0.0f, 19.5f});
        EXPECT_GT(seen.r, seen.g + 0.3f) << "the box ahead at x " << x;
    }

    camera->GetTransform().SetRotation(Maths::Euler({0.0f, 180.0f, 0.0f}));
    Frame();
    EXPECT_EQ(renderer->LastFrame().triangles, static_cast<int>(ball->TriangleCount()) + 2 * 12 + 2)
        << "looking back: the ball and the box behind, with the box ahead between them in the indices";
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1 + 2);
}

// Two materials of a mesh cut in blocks are its near and its far level, square by square: each block is drawn by one
// of them, by how far it is, and a block of the other level is never drawn with a run, however small it is.
TEST_F(RenderFeatures, TwoMaterialsOfABlockedMeshAreItsNearAndFarLevelBlockByBlock) {
    auto mesh = std::make_shared<Mesh>();
    auto box = Mesh::Box({1.0f, 1.0f, 1.0f});
    std::vector<uint32_t> blocks;
    // The same three boxes in each level, side by side, the far one between the near ones in the indices.
    for (int level = 0; level < 2; ++level) {
        const auto first = static_cast<uint32_t>(mesh->indices.size());
        for (float z : {10.0f, 60.0f, 30.0f}) {
            const auto base = static_cast<uint32_t>(mesh->positions.size());
            for (size_t i = 0; i < box->positions.size(); ++i) {
                mesh->positions.push_back(box->positions[i] + glm::vec3(z * 0.1f - 2.0f, 0.0f, z));
                mesh->normals.push_back(box->normals[i]);
            }
            for (uint32_t index : box->indices) {
                mesh->indices.push_back(base + index);
            }
            blocks.push_back(static_cast<uint32_t>(box->indices.size()));
        }
        mesh->AddSubMesh(first, static_cast<uint32_t>(mesh->indices.size()) - first);
        ASSERT_TRUE(mesh->SetBlocks(std::span<const uint32_t>(blocks).last(3)));
    }
    mesh->MarkChanged();
    auto nearLevel = Colour({0.9f, 0.1f, 0.1f, 1.0f}, Shading::Unlit), farLevel = Colour({0.1f, 0.1f, 0.9f, 1.0f}, Shading::Unlit);
    nearLevel->SetFloat("_DrawWithin", 40.0f);
    farLevel->SetFloat("_DrawBeyond", 40.0f);
    auto& cell = Box("Cell", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, nearLevel);
    cell.mesh = mesh;
    cell.materials = {nearLevel, farLevel};

    renderer->mergeSmallItems = false;
    Image picture = Frame();
    EXPECT_EQ(renderer->LastFrame().triangles, 3 * 12 + 2) << "each box once";
    for (auto [z, red] : {std::pair{10.0f, true}, std::pair{30.0f, true}, std::pair{60.0f, false}}) {
        const glm::vec4 seen = At(picture, {z * 0.1f - 2.0f, 0.0f, z - 0.5f});
        EXPECT_EQ(seen.r > seen.b, red) << "the box " << z << " m ahead";
    }

    // Measured square-wise, the levels follow a square round the camera, as a ring of cells does: seen from 28 m to
    // the side, the box 30 m ahead lies 41 m off, past the near level's reach, yet within its square.
    camera->GetTransform().SetPosition({-28.0f, 0.0f, 0.0f});
    camera->GetTransform().SetRotation(Maths::Euler({0.0f, 45.0f, 0.0f}));
    for (bool square : {false, true}) {
        for (const auto& level : {nearLevel, farLevel}) {
            level->SetFloat("_DrawSquare", square ? 1.0f : 0.0f);
        }
        picture = Frame();
        EXPECT_EQ(renderer->LastFrame().triangles, 3 * 12 + 2) << "each box once, square-wise or not";
        const glm::vec4 seen = At(picture, {1.0f, 0.0f, 29.5f});
        EXPECT_EQ(seen.r > seen.b, square) << (square ? "square-wise" : "by its distance");
    }
}

// What the camera stands inside, as a cab round the driver's seat, lies 0 m away: with no distance limits it is
// drawn, whatever its distance.
TEST_F(RenderFeatures, WhatTheCameraStandsInsideIsDrawn) {
    auto inside = Colour({0.9f, 0.1f, 0.1f, 1.0f}, Shading::Unlit);
    inside->doubleSided = true;
    const glm::vec3 eye = camera->GetTransform().Position();
    Box("Cab", eye, {3.0f, 3.0f, 3.0f}, inside);
    renderer->mergeSmallItems = false;
    Image picture = Frame();
    EXPECT_GE(renderer->LastFrame().triangles, 12);
    const glm::vec4 seen = At(picture, eye + camera->GetTransform().Forward() * 1.5f);
    EXPECT_GT(seen.r, seen.b) << "the cab's wall ahead";
}

// Blended surfaces draw back to front; copies of one batch still draw together where nothing blended between them
// overlaps them on screen, since there the order shows nowhere.
// The quality's draw distance cuts what lies past a share of the far plane, block by block; the land and the hills
// a view ends in are drawn to the far plane itself, also where they are cut in blocks.
TEST_F(RenderFeatures, WhatIsDrawnToTheFarPlaneOutreachesTheDrawDistance) {
    Quality::SetLevel(Quality::FindLevel("Medium"));
    Quality::SetShadows(ShadowQuality::Disable);
    ASSERT_LT(Quality::Current().drawDistance, 0.9f);
    camera->farClip = 100.0f;
    auto mesh = std::make_shared<Mesh>();
    auto box = Mesh::Box({1.0f, 1.0f, 1.0f});
    std::vector<uint32_t> blocks;
    for (float z : {20.0f, 95.0f}) {  // well inside the draw distance, and past it but before the far plane
        const auto base = static_cast<uint32_t>(mesh->positions.size());
        for (size_t i = 0; i < box->positions.size(); ++i) {
            mesh->positions.push_back(box->positions[i] + glm::vec3(0.0f, 0.0f, z));
            mesh->normals.push_back(box->normals[i]);
        }
        for (uint32_t index : box->indices) {
            mesh->indices.push_back(base + index);
        }
        blocks.push_back(static_cast<uint32_t>(box->indices.size()));
    }
    mesh->AddSubMesh(0, static_cast<uint32_t>(mesh->indices.size()));
    ASSERT_TRUE(mesh->SetBlocks(blocks));
    mesh->MarkChanged();
    auto& land = Box("Land", {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, Colour({0.3f, 0.6f, 0.3f, 1.0f}));
    land.mesh = mesh;
    auto& far = Box("Far", {2.0f, 0.0f, 95.0f}, {1.0f, 1.0f, 1.0f}, Colour({0.3f, 0.6f, 0.3f, 1.0f}));

    renderer->mergeSmallItems = false;
    renderer->countByGroup = true;  // the meshes alone, without Medium's post chain
    auto meshTriangles = [&] {
        Frame();
        int triangles = 0;
        for (const GroupCost& group : renderer->LastFrame().byGroup) {
            triangles += group.triangles;
        }
        return triangles;
    };
    EXPECT_EQ(meshTriangles(), 12) << "the near block alone: the far one and the far box are past the draw distance";
    // A camera whose far plane reaches far past what it draws of the streets: its draw reach stands for the plane.
    camera->farClip = 1000.0f;
    camera->drawReach = 100.0f;
    EXPECT_EQ(meshTriangles(), 12) << "the draw reach, not the far plane, sets the draw distance";
    land.toFarPlane = true;
    far.toFarPlane = true;
    EXPECT_EQ(meshTriangles(), 3 * 12) << "both blocks and the box";
}

TEST_F(RenderFeatures, BlendedCopiesDrawTogetherUnlessABlendedSurfaceBetweenThemOverlaps) {
    auto glow = Colour({1.0f, 0.8f, 0.4f, 0.5f}, Shading::Transparent);
    auto mesh = Mesh::Box({1.0f, 1.0f, 1.0f});
    for (float z : {10.0f, 30.0f}) {
        Box("Copy", {-2.0f, 0.0f, z}, {1.0f, 1.0f, 1.0f}, glow).mesh = mesh;
    }
    MeshRenderer& between = Box("Between", {4.0f, 0.0f, 20.0f}, {1.0f, 1.0f, 1.0f}, Colour({0.2f, 0.4f, 1.0f, 0.5f}, Shading::Transparent));
    Frame();
    EXPECT_EQ(renderer->LastFrame().drawCalls, 2 + 2) << "the copies in one call, the box between them, the sky and the grading";

    between.GetTransform().SetPosition({-4.0f, 0.0f, 20.0f});  // now behind the near copy, on screen
    Frame();
    EXPECT_EQ(renderer->LastFrame().drawCalls, 3 + 2);
}

// A batch of one copy takes its pose from uniforms rather than from the instance attributes: each must draw, and
// cast its shadow, where it stands, not where the batch before it stood.
TEST_F(RenderFeatures, BatchesOfOneCopyDrawAndCastWhereEachStands) {
    Quality::SetShadows(ShadowQuality::All);
    renderer->mergeSmallItems = false;  // or the small boxes would draw moved into one mesh
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.sunDirection = Maths::Normalise({0.0f, -1.0f, -1.0f});  // shadows fall towards the camera
    auto red = Colour({0.8f, 0.1f, 0.1f, 1.0f});
    Box("Ground", {0.0f, -2.05f, 10.0f}, {40.0f, 0.1f, 40.0f}, Colour({0.6f, 0.6f, 0.6f, 1.0f}));
    Box("Left", {-2.0f, -1.0f, 10.0f}, {1.5f, 1.5f, 1.5f}, red);
    Box("Right", {2.0f, -1.0f, 10.0f}, {1.5f, 1.5f, 1.5f}, red);
    Image picture = Frame();
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, 3) << "three meshes of their own: three batches of one";
    for (float x : {-2.0f, 2.0f}) {
        glm::vec4 box = At(picture, {x, -1.0f, 9.2f});
        EXPECT_GT(box.r, box.g + 0.2f) << "the box at x " << x;
        EXPECT_LT(Brightness(At(picture, {x, -2.0f, 8.2f})), Brightness(At(picture, {0.0f, -2.0f, 8.2f})) - 0.05f)
            << "the shadow of the box at x " << x;
    }
    glm::vec4 between = At(picture, {0.0f, -1.0f, 9.2f});
    EXPECT_LT(between.r, between.g + 0.1f) << "nothing red between the boxes";

    // Two copies of one mesh in the same material make its instanced variant, which the lone copies then share
    // rather than keep a twin of their own (each holds the driver's 2 MB).
    const int programs = renderer->LastFrame().programs;
    auto pair = Mesh::Box({1.0f, 1.0f, 1.0f});
    for (float x : {-4.0f, 4.0f}) {
        Box("Pair", {x, -1.0f, 14.0f}, {1.0f, 1.0f, 1.0f}, red).mesh = pair;
    }
    picture = Frame();
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, 4) << "the pair in one batch";
    EXPECT_EQ(renderer->LastFrame().programs, programs) << "the lone copies' variant gives way to the instanced one";
    picture = Frame();
    for (float x : {-2.0f, 2.0f}) {
        EXPECT_GT(At(picture, {x, -1.0f, 9.2f}).r, At(picture, {x, -1.0f, 9.2f}).g + 0.2f) << "the lone box at x " << x;
    }
    between = At(picture, {0.0f, -1.0f, 9.2f});
    EXPECT_LT(between.r, between.g + 0.1f) << "the lone boxes drawn through the instanced variant, each where it stands";
}

// Once the textured variant of its features is made, an untextured surface is drawn by it, sampling the white
// picture: the same picture from one program rather than two.
TEST_F(RenderFeatures, AnUntexturedSurfaceSharesTheTexturedVariantAndLooksTheSame) {
    renderer->mergeSmallItems = false;
    Box("Plain", {-1.5f, 0.0f, 8.0f}, {1.5f, 1.5f, 1.5f}, Colour({0.8f, 0.3f, 0.1f, 1.0f}));
    const Image plain = Frame();
    const int programs = renderer->LastFrame().programs;
    Image green;
    green.width = 1;
    green.height = 1;
    green.pixels = {40, 200, 60, 255};
    auto textured = Colour({1.0f, 1.0f, 1.0f, 1.0f});
    textured->SetTexture("_MainTex", Texture::FromImage(std::move(green), "green"));
    Box("Textured", {1.5f, 0.0f, 8.0f}, {1.5f, 1.5f, 1.5f}, textured);
    const Image both = Frame();
    EXPECT_EQ(renderer->LastFrame().programs, programs) << "the untextured variant gives way to the textured one";
    const glm::vec4 box = At(both, {1.5f, 0.0f, 7.2f});
    EXPECT_GT(box.g, box.r + 0.2f) << "the textured box shows its picture";
    for (const glm::vec3 point : {glm::vec3(-1.5f, 0.0f, 7.2f), glm::vec3(-2.0f, 0.5f, 7.2f), glm::vec3(-1.0f, -0.5f, 7.2f)}) {
        EXPECT_EQ(At(both, point), At(plain, point)) << "the untextured box as it was, at " << point.x << ", " << point.y;
    }
}

TEST_F(RenderFeatures, CountingByGroupSplitsTheFrameByTopObject) {
    auto mesh = Mesh::Box({1.0f, 1.0f, 1.0f});
    auto material = Colour({0.5f, 0.5f, 0.5f, 1.0f});
    auto& town = Box("Town", {-2.0f, 0.0f, 20.0f}, {1.0f, 1.0f, 1.0f}, material);
    auto& house = Box("House", {0.0f, 0.0f, 20.0f}, {1.0f, 1.0f, 1.0f}, material);
    house.Owner().SetParent(&town.Owner());
    auto& bus = Box("Bus", {2.0f, 0.0f, 20.0f}, {1.0f, 1.0f, 1.0f}, material);
    for (MeshRenderer* each : {&town, &house, &bus}) {
        each->mesh = mesh;  // one instanced draw for all three
    }
    Frame();
    EXPECT_TRUE(renderer->LastFrame().byGroup.empty()) << "counted only when asked";

    renderer->countByGroup = true;
    Frame();
    const FrameStats& stats = renderer->LastFrame();
    ASSERT_EQ(stats.byGroup.size(), 2u);
    int calls = 0, triangles = 0;
    for (const GroupCost& group : stats.byGroup) {
        EXPECT_EQ(group.triangles, group.root == "Town" ? 24 : 12) << group.root << ": the house counts with the town";
        calls += group.drawCalls;
        triangles += group.triangles;
    }
    EXPECT_EQ(calls, 1) << "an instanced draw counts once, for the group of its first item";
    EXPECT_EQ(triangles, 36);
}

TEST_F(RenderFeatures, TheFacesTowardsTheCameraAreTheOnesDrawn) {
    auto& box = Box("Box", {0.0f, 0.0f, 10.0f}, {4.0f, 4.0f, 4.0f}, Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit));
    for (size_t i = 0; i < box.mesh->positions.size(); ++i) {
        bool front = box.mesh->normals[i].z < -0.5f;  // the face towards the camera, at -z
        box.mesh->colours[i] = front ? glm::vec4(0.0f, 1.0f, 0.0f, 1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    }
    box.mesh->MarkChanged();
    EXPECT_TRUE(Near(Frame().Pixel(160, 90), {0.0f, 1.0f, 0.0f})) << "the near face, not the far one seen from inside";
}

TEST_F(RenderFeatures, MeshesAndTexturesOutliveTheirRenderer) {
    auto& box = Box("Box", {0.0f, 0.0f, 10.0f}, {6.0f, 6.0f, 1.0f}, Colour({1.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    Frame();
    const GpuMesh* copy = box.mesh->gpu.get();
    renderer = std::make_unique<Renderer>(*world, nullptr);  // the same context: the copy stays
    renderer->SetScreenSize({320, 180});
    Frame();
    EXPECT_EQ(box.mesh->gpu.get(), copy);
    renderer.reset();
    device.reset();
    std::string error;
    device = RenderDevice::Open({.width = 32, .height = 32, .hidden = true}, error);
    ASSERT_TRUE(device) << error;
    renderer = std::make_unique<Renderer>(*world, nullptr);
    renderer->SetScreenSize({320, 180});
    Image image = Frame();
    EXPECT_TRUE(Near(image.Pixel(160, 90), {1.0f, 0.0f, 0.0f})) << "drawn again through the new context";
    (void)box;
}

TEST_F(RenderFeatures, ATextureLetsItsPixelsGoOnceUploadedAndAnotherContextSaysSo) {
    Image green;
    green.width = 2;
    green.height = 2;
    green.pixels.assign(16, 255);
    for (int i = 0; i < 4; ++i) {
        green.SetPixel(i % 2, i / 2, {0.0f, 1.0f, 0.0f, 1.0f});
    }
    auto texture = Texture::FromImage(std::move(green), "Moss");
    auto material = Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit);
    material->SetTexture("_MainTex", texture);
    Box("Box", {0.0f, 0.0f, 10.0f}, {6.0f, 6.0f, 1.0f}, material);
    Frame();
    EXPECT_TRUE(texture->image.pixels.empty()) << "the driver holds the only copy";
    EXPECT_EQ(texture->Width(), 2);
    renderer = std::make_unique<Renderer>(*world, nullptr);  // the same context keeps the copy
    renderer->SetScreenSize({320, 180});
    EXPECT_TRUE(Near(Frame().Pixel(160, 90), {0.0f, 1.0f, 0.0f})) << "still drawn after its pixels went";

    std::vector<std::string> errors;
    const Image image = TwoFramesInAFreshContext(errors);
    ASSERT_GT(image.width, 0) << "no picture";
    EXPECT_TRUE(Near(image.Pixel(160, 90), {1.0f, 1.0f, 1.0f})) << "white, not garbage, in a context that never had it";
    ASSERT_EQ(errors.size(), 1u) << "once, not every frame";
    EXPECT_NE(errors[0].find("Moss"), std::string::npos) << errors[0];
    Log::ResetErrorCount();
}

TEST_F(RenderFeatures, ALargeDrawnOnlyMeshLetsItsDataGoOnceUploadedAndASmallOneKeepsItForMerging) {
    auto& ball = Box("Ball", {0.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 1.0f}, Colour({1.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    ball.mesh = Mesh::Sphere(3.0f, 40);
    ball.mesh->name = "Ball";
    auto& pebble = Box("Pebble", {20.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 1.0f}, Colour({0.0f, 1.0f, 0.0f, 1.0f}, Shading::Unlit));
    ball.mesh->gpuOnly = true;
    pebble.mesh->gpuOnly = true;
    const size_t vertices = ball.mesh->positions.size(), triangles = ball.mesh->TriangleCount();
    ASSERT_GT(vertices, 800u) << "past what the renderer merges";
    Frame();
    EXPECT_TRUE(ball.mesh->positions.empty() && ball.mesh->indices.empty()) << "the driver holds the only copy";
    EXPECT_EQ(ball.mesh->VertexCount(), vertices);
    EXPECT_EQ(ball.mesh->TriangleCount(), triangles);
    EXPECT_FALSE(pebble.mesh->positions.empty()) << "small meshes are merged from their own arrays";
    renderer = std::make_unique<Renderer>(*world, nullptr);  // the same context keeps the copy
    renderer->SetScreenSize({320, 180});
    EXPECT_TRUE(Near(Frame().Pixel(160, 90), {1.0f, 0.0f, 0.0f})) << "still drawn after its data went";

    std::vector<std::string> errors;
    TwoFramesInAFreshContext(errors);
    ASSERT_EQ(errors.size(), 1u) << "once, not every frame";
    EXPECT_NE(errors[0].find("Ball"), std::string::npos) << errors[0];
    Log::ResetErrorCount();
}

TEST_F(RenderFeatures, AWindowGetsThePictureDrawnStraightIntoIt) {
    // Red on the left, blue on the right; each way to the screen must bring the same picture to the window as to
    // a renderer's own buffer: the graded copy, the smoothed smaller buffer stretched, and the upscaler.
    Box("Left", {-3.0f, 0.0f, 10.0f}, {6.0f, 12.0f, 1.0f}, Colour({1.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    Box("Right", {3.0f, 0.0f, 10.0f}, {6.0f, 12.0f, 1.0f}, Colour({0.0f, 0.0f, 1.0f, 1.0f}, Shading::Unlit));
    struct Way {
        float scale;
        AntiAliasing smoothing;
        int upscaler;
    };
    for (const Way& way : {Way{1.0f, AntiAliasing::None, 0}, Way{0.5f, AntiAliasing::Fast, 0}, Way{1.0f, AntiAliasing::Fast, 2}}) {
        for (bool window : {false, true}) {
            renderer = std::make_unique<Renderer>(*world, window ? device.get() : nullptr);
            renderer->SetScreenSize({32, 32});
            renderer->grading = {1.0f, 1.0f, 0.0f, 1.0f};
            renderer->dynamicScale = glm::vec2(way.scale);
            renderer->antiAliasing = way.smoothing;
            renderer->upscaler = way.upscaler;
            Image image = Frame();
            ASSERT_EQ(image.width, 32) << window;
            EXPECT_TRUE(Near(image.Pixel(6, 16), {1.0f, 0.0f, 0.0f}))
                << way.scale << " " << way.upscaler << (window ? " on the window" : "");
            EXPECT_TRUE(Near(image.Pixel(25, 16), {0.0f, 0.0f, 1.0f}))
                << way.scale << " " << way.upscaler << (window ? " on the window" : "");
        }
    }
}

TEST_F(RenderFeatures, AMeshWithBadIndicesIsAnErrorThatNamesItNotACrash) {
    auto& box = Box("Box", {0.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 2.0f}, Colour({1.0f, 0.0f, 0.0f, 1.0f}));
    box.mesh->name = "Crumpled";
    box.mesh->indices.insert(box.mesh->indices.end(), {0, 1, 999});
    box.mesh->MarkChanged();
    std::vector<std::string> errors;
    int hook = Log::AddHook([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    Frame();
    Frame();
    Log::RemoveHook(hook);
    ASSERT_EQ(errors.size(), 1u) << "once, not every frame";
    EXPECT_NE(errors[0].find("Crumpled"), std::string::npos) << errors[0];
    Log::ResetErrorCount();
}

TEST_F(RenderFeatures, MergingByMaterialDrawsTheSamePictureInFewerCalls) {
    Object& building = scene->CreateObject("Building");
    building.GetTransform().SetPosition({0.0f, 0.0f, 12.0f});
    building.GetTransform().SetRotation(Maths::Euler({0.0f, 20.0f, 0.0f}));
    auto wall = Colour({0.7f, 0.3f, 0.2f, 1.0f});
    auto roof = Colour({0.2f, 0.2f, 0.25f, 1.0f});
    struct Piece {
        glm::vec3 at;
        glm::vec3 scale;
        std::shared_ptr<Material> material;
    };
    for (const auto& piece :
         {Piece{{-2, 0, 0}, {1, 1, 1}, wall}, Piece{{2, 0, 0}, {-1, 1, 1}, wall}, Piece{{0, 2, 0}, {3, 0.5f, 1}, roof}}) {
        Object& part = building.AddChild("Part");
        part.GetTransform().SetLocalPosition(piece.at);
        part.GetTransform().SetLocalScale(piece.scale);  // one of them mirrored
        auto& renderer = part.AddComponent<MeshRenderer>();
        renderer.mesh = Mesh::Box({2.0f, 2.0f, 2.0f});
        renderer.materials = {piece.material};
    }
    renderer->mergeSmallItems = false;  // the renderer would merge the small parts itself
    Image before = Frame();
    int callsBefore = renderer->LastFrame().drawCalls;
    EXPECT_EQ(MergeByMaterial(building), 3);
    Image after = Frame();
    EXPECT_EQ(renderer->LastFrame().drawCalls, callsBefore - 1) << "two materials, two calls for three parts";
    int differing = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i) {
        differing += std::abs(before.pixels[i] - after.pixels[i]) > 3;
    }
    EXPECT_LT(differing, 40) << "the same picture, the mirrored part the right way out in both";
}

// Small meshes that would each take a call are moved into the world and drawn as one, for each material; in the
// shadows, where the material does not matter, all of them in one. The picture stays the same: the mirrored part the
// right way out, the large mesh at its own pose, every triangle drawn once.
TEST_F(RenderFeatures, SmallMeshesOfOneMaterialDrawTheSamePictureInOneCall) {
    Quality::SetShadows(ShadowQuality::All);
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.sunDirection = Maths::Normalise({0.3f, -1.0f, -1.0f});
    auto red = Colour({0.8f, 0.1f, 0.1f, 1.0f});
    auto blue = Colour({0.1f, 0.2f, 0.8f, 1.0f});
    Box("Ground", {0.0f, -2.05f, 10.0f}, {40.0f, 0.1f, 40.0f}, Colour({0.6f, 0.6f, 0.6f, 1.0f}));
    Box("Left", {-2.5f, -1.0f, 10.0f}, {1.5f, 1.0f, 1.5f}, red).Owner().GetTransform().SetRotation(Maths::Euler({0.0f, 30.0f, 0.0f}));
    Box("Mirrored", {0.0f, -1.0f, 10.0f}, {1.0f, 1.5f, 1.0f}, red).Owner().GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    Box("Blue", {2.5f, -1.0f, 10.0f}, {1.0f, 1.0f, 1.0f}, blue);
    MeshRenderer& ball = Box("Ball", {0.0f, 0.5f, 12.0f}, {1.0f, 1.0f, 1.0f}, red);
    ball.mesh = Mesh::Sphere(0.8f, 40);
    ASSERT_GT(ball.mesh->positions.size(), 800u) << "too large to merge";

    renderer->mergeSmallItems = false;
    Image apart = Frame();
    const FrameStats before = renderer->LastFrame();
    renderer->mergeSmallItems = true;
    Image merged = Frame();
    const FrameStats& after = renderer->LastFrame();
    EXPECT_EQ(after.drawCalls - after.shadowDrawCalls, before.drawCalls - before.shadowDrawCalls - 1)
        << "the ground alone, the red boxes together, the blue box, the ball";
    EXPECT_EQ(before.shadowDrawCalls, 5);
    EXPECT_EQ(after.shadowDrawCalls, 2) << "the four boxes in one call, the ball in its own";
    EXPECT_EQ(after.triangles, before.triangles);
    int differing = 0;
    for (size_t i = 0; i < apart.pixels.size(); ++i) {
        differing += std::abs(apart.pixels[i] - merged.pixels[i]) > 3;
    }
    EXPECT_LT(differing, 40) << "the same picture, shadows included, the mirrored box the right way out";
}

// Merged parts keep their own offsets into a shared picture (the outfits of one look), and the frame's counts still
// name the group that each part belongs to.
TEST_F(RenderFeatures, MergedPartsKeepTheirRowsOfThePictureAndTheirGroups) {
    const glm::vec3 outfits[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    auto material = Palette(outfits);
    for (float x : {-1.0f, 1.0f}) {
        Object& part = scene->CreateObject(x < 0.0f ? "Walker" : "Waiter");
        part.GetTransform().SetPosition({x, 0.0f, 0.0f});
        auto& plane = part.AddComponent<MeshRenderer>();
        plane.mesh = Mesh::Plane(1.0f);  // a mesh of its own each
        for (glm::vec2& uv : plane.mesh->uvs) {
            uv = {0.5f, 0.25f};
        }
        plane.materials = {material};
        plane.uvOffset = {0.0f, x < 0.0f ? 0.0f : 0.5f};
    }
    LookDown(3.0f);
    renderer->countByGroup = true;
    Image image = Frame();
    EXPECT_TRUE(Near(At(image, {-1.0f, 0.0f, 0.0f}), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(At(image, {1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f}));
    const FrameStats& stats = renderer->LastFrame();
    EXPECT_EQ(stats.drawCalls, 3) << "both parts in one call, the sky and the grading";
    ASSERT_EQ(stats.byGroup.size(), 2u);
    int calls = 0;
    for (const GroupCost& group : stats.byGroup) {
        EXPECT_EQ(group.triangles, 2) << group.root;
        calls += group.drawCalls;
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(RenderFeatures, RendererValuesOverrideTheSharedMaterialForThatRendererAlone) {
    auto white = Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit);
    Box("Plain", {-2.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 0.2f}, white);
    auto& painted = Box("Painted", {2.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 0.2f}, white);
    painted.Values().SetColour("_Color", {1.0f, 0.0f, 0.0f, 1.0f});
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.fogStart = 500.0f;
    Image image = Frame();
    EXPECT_TRUE(Near(At(image, {-2.0f, 0.0f, 9.8f}), {1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(Near(At(image, {2.0f, 0.0f, 9.8f}), {1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(white->GetColour("_Color"), glm::vec4(1.0f)) << "the material is not copied or changed";
}

TEST_F(RenderFeatures, ASlotsValuesReachItsMaterialAloneSoPaintLeavesTheGlassClear) {
    // One renderer, as a bus body is: a painted panel on the left, a pane of glass on the right, over a white wall.
    Box("Wall", {0.0f, 0.0f, 12.0f}, {8.0f, 6.0f, 0.2f}, Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit));
    auto mesh = std::make_shared<Mesh>();
    for (float x : {-2.0f, 0.5f}) {
        const auto first = static_cast<uint32_t>(mesh->positions.size());
        for (glm::vec2 corner : {glm::vec2(0.0f, -1.0f), {0.0f, 1.0f}, {1.5f, 1.0f}, {1.5f, -1.0f}}) {
            mesh->positions.emplace_back(x + corner.x, corner.y, 0.0f);
        }
        const auto start = static_cast<uint32_t>(mesh->indices.size());
        mesh->indices.insert(mesh->indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        mesh->AddSubMesh(start, 6);
    }
    mesh->RecalculateNormals();
    mesh->MarkChanged();
    Object& bus = scene->CreateObject("Body");
    bus.GetTransform().SetPosition({0.0f, 0.0f, 8.0f});
    auto& body = bus.AddComponent<MeshRenderer>();
    body.mesh = mesh;
    auto paint = Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit);
    auto glass = Colour({0.6f, 0.6f, 0.6f, 0.3f}, Shading::Glass);
    body.materials = {paint, glass};
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.fogStart = 500.0f;
    const glm::vec3 panel{-1.25f, 0.0f, 7.9f};
    const glm::vec3 pane{1.25f, 0.0f, 7.9f};
    const glm::vec4 clearGlass = At(Frame(), pane);

    body.SlotValues(0).SetColour("_PrimaryColor", {0.0f, 0.0f, 1.0f, 1.0f});
    Image image = Frame();
    EXPECT_TRUE(Near(At(image, panel), {0.0f, 0.0f, 1.0f})) << "the panel takes the paint";
    EXPECT_LT(glm::length(At(image, pane) - clearGlass), 0.03f) << "the glass keeps its own colour";
    EXPECT_EQ(body.SlotValuesAt(5), nullptr) << "no values for the glass's slot";
    EXPECT_EQ(paint->values.FindColour("_PrimaryColor"), nullptr) << "the shared material is not changed";

    // The same colour for the whole renderer would reach the glass too: that is what the slot's values are for.
    body.Values().SetColour("_PrimaryColor", {0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_GT(glm::length(At(Frame(), pane) - clearGlass), 0.1f);
}

TEST_F(RenderFeatures, TheAirIsTheOneOfTheSceneTheMainCameraLooksAt) {
    // A scene kept loaded with thick haze, and the scene of the camera with clear air: the box stays its colour.
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.fogStart = 0.0f;
    scene->renderSettings.fogEnd = 1.0f;
    scene->renderSettings.fogColour = {0.0f, 1.0f, 0.0f};
    Scene& looked = world->CreateScene("Looked");
    looked.renderSettings.hasSettings = true;
    looked.renderSettings.fogStart = 500.0f;
    Object& eye = looked.CreateObject("Eye");
    auto& seeing = eye.AddComponent<Camera>();
    seeing.isMain = true;
    camera->Owner().SetActive(false);
    Box("Red", {0.0f, 0.0f, 10.0f}, {2.0f, 2.0f, 0.2f}, Colour({1.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    Image image = Frame();
    EXPECT_TRUE(Near(image.Pixel(image.width / 2, image.height / 2), {1.0f, 0.0f, 0.0f}));
    looked.renderSettings.hasSettings = false;
    image = Frame();
    EXPECT_TRUE(Near(image.Pixel(image.width / 2, image.height / 2), {0.0f, 1.0f, 0.0f})) << "without air of its own, the other scene's";
}

TEST_F(RenderFeatures, TexturesAndVertexColoursMultiplyAndTheImageIsUpright) {
    Image checker;
    checker.width = 2;
    checker.height = 2;
    checker.pixels.assign(16, 255);
    checker.SetPixel(0, 0, {1.0f, 0.0f, 0.0f, 1.0f});  // top left red
    checker.SetPixel(1, 1, {0.0f, 0.0f, 1.0f, 1.0f});  // bottom right blue
    auto texture = Texture::FromImage(std::move(checker), "checker");
    texture->smooth = false;
    auto material = Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit);
    material->SetTexture("_MainTex", texture);
    Object& floor = scene->CreateObject("Floor");
    auto& plane = floor.AddComponent<MeshRenderer>();
    plane.mesh = Mesh::Plane(4.0f, {1.0f, 1.0f, 0.5f, 1.0f}, 0.25f);  // yellowish vertex colour, one repeat
    plane.materials = {material};
    LookDown(3.0f);
    Image image = Frame();
    EXPECT_TRUE(Near(At(image, {-1.0f, 0.0f, 1.0f}), {1.0f, 0.0f, 0.0f})) << "top left";
    EXPECT_TRUE(Near(At(image, {1.0f, 0.0f, 1.0f}), {1.0f, 1.0f, 0.73f})) << "top right: white times the vertex colour";
    EXPECT_TRUE(Near(At(image, {1.0f, 0.0f, -1.0f}), {0.0f, 0.0f, 0.73f})) << "bottom right";
}

TEST_F(RenderFeatures, CopiesOfOneMeshReadOtherRowsOfAPaletteAndStillDrawInOneCall) {
    const glm::vec3 colours[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f}};
    auto material = Palette(colours);
    auto mesh = Mesh::Plane(1.0f);
    for (glm::vec2& uv : mesh->uvs) {
        uv = {0.5f, 0.125f};  // the middle of the first row
    }
    const float xs[] = {-1.5f, -0.5f, 0.5f, 1.5f};
    for (int row = 0; row < 4; ++row) {
        Object& tile = scene->CreateObject("Tile");
        tile.GetTransform().SetPosition({xs[row], 0.0f, 0.0f});
        auto& plane = tile.AddComponent<MeshRenderer>();
        plane.mesh = mesh;
        plane.materials = {material};
        plane.uvOffset = {0.0f, static_cast<float>(row) / 4.0f};
    }
    LookDown(3.0f);
    Image image = Frame();
    for (int row = 0; row < 4; ++row) {
        EXPECT_TRUE(Near(At(image, {xs[row], 0.0f, 0.0f}), colours[row])) << "row " << row;
    }
    EXPECT_EQ(renderer->LastFrame().drawCalls, 3) << "the four tiles in one call, the sky and the grading";
}

TEST_F(RenderFeatures, APaintMaskTakesTheRenderersTwoColours) {
    Image mask;
    mask.width = 2;
    mask.height = 1;
    mask.pixels = {255, 0, 0, 255, 0, 255, 0, 255};  // left primary, right secondary
    auto material = Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit);
    auto texture = Texture::FromImage(std::move(mask), "mask");
    texture->smooth = false;
    material->SetTexture("_PaintMask", texture);
    Object& body = scene->CreateObject("Body");
    auto& plane = body.AddComponent<MeshRenderer>();
    plane.mesh = Mesh::Plane(4.0f, glm::vec4(1.0f), 0.25f);
    plane.materials = {material};
    plane.Values().SetColour("_PrimaryColor", {0.0f, 0.0f, 1.0f, 1.0f});
    plane.Values().SetColour("_SecondaryColor", {1.0f, 1.0f, 0.0f, 1.0f});
    LookDown(3.0f);
    Image image = Frame();
    EXPECT_TRUE(Near(At(image, {-1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(Near(At(image, {1.0f, 0.0f, 0.0f}), {1.0f, 1.0f, 0.0f}));

    material->SetTexture("_PaintMask", nullptr);
    EXPECT_TRUE(Near(At(Frame(), {1.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 1.0f})) << "without a mask the first colour paints it all";
}

TEST_F(RenderFeatures, RenderTargetsShowTheirCameraUprightAndKeepTheLastImage) {
    // A mirror camera looks at a red box above a green ground; the screen looks down at a plane showing it.
    Camera& mirror = MirrorOnto(Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit));
    mirror.clear = Camera::Clear::Colour;
    mirror.background = {0.0f, 1.0f, 0.0f, 1.0f};
    Box("Red", {100.0f, 3.0f, 10.0f}, {20.0f, 6.0f, 1.0f}, Colour({1.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    LookDown(3.0f);

    Image first = Frame();
    EXPECT_TRUE(Near(At(first, {0.0f, 0.0f, 1.2f}), {1.0f, 0.0f, 0.0f})) << "the red box above shows at the top";
    EXPECT_TRUE(Near(At(first, {0.0f, 0.0f, -1.2f}), {0.0f, 1.0f, 0.0f}));

    mirror.background = {1.0f, 0.0f, 1.0f, 1.0f};
    mirror.SetEnabled(false);
    Image kept = Frame();
    EXPECT_TRUE(Near(At(kept, {0.0f, 0.0f, -1.2f}), {0.0f, 1.0f, 0.0f})) << "a camera that is off leaves its last image";
    mirror.SetEnabled(true);
    Image redrawn = Frame();
    EXPECT_TRUE(Near(At(redrawn, {0.0f, 0.0f, -1.2f}), {1.0f, 0.0f, 1.0f}));
}

// A mirror's camera draws its picture encoded for the screen; the glass that shows it must not encode it again, or
// at dusk its dim street shows pale as by day beside the dark one through the windscreen.
TEST_F(RenderFeatures, AMirrorShowsTheDuskAsDarkAsTheWindscreenDoes) {
    SceneRenderSettings& dusk = scene->renderSettings;
    dusk.hasSettings = true;
    dusk.sunIntensity = 0.0f;
    dusk.skyColour = {0.17f, 0.19f, 0.3f};
    dusk.groundColour = {0.04f, 0.04f, 0.05f};
    dusk.fogStart = 500.0f;
    Box("Front", {100.0f, 0.0f, 10.0f}, {40.0f, 40.0f, 0.2f}, Colour({0.5f, 0.45f, 0.4f, 1.0f}));
    Camera& mirror = MirrorOnto(Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit));
    LookDown(3.0f);
    const float inTheMirror = Brightness(At(Frame(), {0.0f, 0.0f, 0.0f}));

    mirror.SetEnabled(false);
    camera->GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
    camera->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const Image direct = Frame();
    const float seenDirectly = Brightness(direct.Pixel(direct.width / 2, direct.height / 2));
    ASSERT_LT(seenDirectly, 0.5f) << "the front is in the dusk's shade";
    EXPECT_NEAR(inTheMirror, seenDirectly, 0.03f);
}

TEST_F(RenderFeatures, ACameraKeptToAVehiclesInsideDrawsItAloneAndThePeopleAboardPlainly) {
    // A bus of 3 x 3 x 12 m round the camera, a seat ahead in it, a house beside it outside, and a passenger aboard
    // whose near level is yellow and whose level for an eye outside the bus is magenta.
    auto unlit = [](glm::vec3 c) { return Colour(glm::vec4(c, 1.0f), Shading::Unlit); };
    Object& bus = scene->CreateObject("Bus");
    auto& busLevels = bus.AddComponent<LodGroup>();
    auto part = [&](Object& parent, const char* name, glm::vec3 at, glm::vec3 size, glm::vec3 colour) -> MeshRenderer& {
        Object& object = parent.AddChild(name);
        object.GetTransform().SetPosition(at);
        auto& r = object.AddComponent<MeshRenderer>();
        r.mesh = Mesh::Box(size);
        r.materials = {unlit(colour)};
        return r;
    };
    MeshRenderer& shell = part(bus, "Shell", {0.0f, 0.0f, 4.0f}, {3.0f, 3.0f, 12.0f}, {0.2f, 0.2f, 0.2f});
    shell.SetEnabled(false);  // its bounds only: the test looks through where its walls would be
    busLevels.levels = {{0.0f, {shell}, 0.0f}};
    part(bus, "Seat", {-0.6f, 0.0f, 6.0f}, {0.8f, 0.8f, 0.8f}, {1.0f, 0.0f, 0.0f});
    Object& passenger = bus.AddChild("Passenger");
    auto& figure = passenger.AddComponent<LodGroup>();
    MeshRenderer& fine = part(passenger, "Fine", {0.6f, 0.0f, 6.0f}, {0.6f, 0.8f, 0.6f}, {1.0f, 1.0f, 0.0f});
    MeshRenderer& plain = part(passenger, "Plain", {0.6f, 0.0f, 6.0f}, {0.6f, 0.8f, 0.6f}, {1.0f, 0.0f, 1.0f});
    figure.levels = {{0.0f, {fine}, 0.0f}, {0.0f, {plain}, 50.0f}};
    figure.Apply();
    figure.enclosure = busLevels;
    figure.enclosedLevel = 1;
    Box("House", {3.5f, 0.0f, 12.0f}, {2.0f, 4.0f, 2.0f}, unlit({0.0f, 0.0f, 1.0f}));
    camera->clear = Camera::Clear::Colour;
    camera->background = {0.0f, 1.0f, 0.0f, 1.0f};

    Image everything = Frame();
    EXPECT_TRUE(Near(At(everything, {3.0f, 0.0f, 11.0f}), {0.0f, 0.0f, 1.0f})) << "the house outside";
    EXPECT_TRUE(Near(At(everything, {0.6f, 0.0f, 5.7f}), {1.0f, 1.0f, 0.0f})) << "aboard, near, the passenger's fine level";

    camera->drawOnlyBelow = bus;
    camera->plainEnclosed = true;
    Image inside = Frame();
    EXPECT_TRUE(Near(At(inside, {-0.6f, 0.0f, 5.6f}), {1.0f, 0.0f, 0.0f})) << "the seat in the bus";
    EXPECT_TRUE(Near(At(inside, {3.0f, 0.0f, 11.0f}), {0.0f, 1.0f, 0.0f})) << "nothing outside: the clear in its place";
    EXPECT_TRUE(Near(At(inside, {0.6f, 0.0f, 5.7f}), {1.0f, 0.0f, 1.0f})) << "the passenger as an eye outside sees it";
}

TEST_F(RenderFeatures, CamerasDrawInDepthOrderIntoTheirViewportsWithTheirLayers) {
    auto& box = Box("OnLayer3", {1.5f, 0.0f, 10.0f}, {6.0f, 6.0f, 1.0f}, Colour({1.0f, 1.0f, 0.0f, 1.0f}, Shading::Unlit));
    box.Owner().SetLayer(3);
    Object& secondObject = scene->CreateObject("Second");
    auto& second = secondObject.AddComponent<Camera>();
    second.depth = 1;
    second.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    second.clear = Camera::Clear::Colour;
    second.background = {0.0f, 0.0f, 0.0f, 1.0f};
    second.cullingMask = ~(1u << 3);
    std::vector<std::string> order;
    camera->beforeRender.Add(*camera, [&](Camera&) { order.push_back("main before"); });
    camera->afterRender.Add(*camera, [&](Camera&) { order.push_back("main after"); });
    second.beforeRender.Add(second, [&](Camera&) { order.push_back("second before"); });
    Camera::AfterAnyRender().Add(second, [&](Camera& c) { order.push_back(c.Owner().Name() + " done"); });

    Image image = Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"main before", "main after", "Camera done", "second before", "Second done"}));
    EXPECT_TRUE(Near(image.Pixel(image.width / 2 - 4, image.height / 2), {1.0f, 1.0f, 0.0f})) << "the main camera draws layer 3";
    EXPECT_TRUE(Near(image.Pixel(image.width * 3 / 4, image.height / 2), {0.0f, 0.0f, 0.0f})) << "the second camera leaves it out";
}

TEST_F(RenderFeatures, DistanceLevelsSwapMeshesAsTheObjectRecedes) {
    Object& tree = scene->CreateObject("Tree");
    auto& lod = tree.AddComponent<LodGroup>();
    Object& detailed = tree.AddChild("Detailed");
    auto& near = detailed.AddComponent<MeshRenderer>();
    near.mesh = Mesh::Box({2.0f, 2.0f, 2.0f});
    near.materials = {Colour({1.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit)};
    Object& rough = tree.AddChild("Rough");
    auto& far = rough.AddComponent<MeshRenderer>();
    far.mesh = Mesh::Box({2.0f, 2.0f, 2.0f});
    far.materials = {Colour({0.0f, 0.0f, 1.0f, 1.0f}, Shading::Unlit)};
    lod.levels = {{0.3f, {near}}, {0.02f, {far}}};
    lod.Apply();
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.fogStart = 900.0f;
    scene->renderSettings.fogEnd = 1000.0f;

    for (auto [distance, colour] : {std::pair{6.0f, glm::vec3(1, 0, 0)}, {40.0f, glm::vec3(0, 0, 1)}}) {
        camera->GetTransform().SetPosition({0.0f, 0.0f, -distance});
        Image image = Frame();
        EXPECT_TRUE(Near(image.Pixel(image.width / 2, image.height / 2), colour)) << "at " << distance << " m";
        EXPECT_EQ(renderer->LastFrame().visibleRenderers, 1);
    }
    camera->GetTransform().SetPosition({0.0f, 0.0f, -600.0f});
    Frame();
    EXPECT_EQ(renderer->LastFrame().visibleRenderers, 0) << "past the last level nothing is drawn";
}

TEST_F(RenderFeatures, OnlyTheNearestOfACrowdInViewTakeTheirFinerLevels) {
    QualityLevel level = Quality::Levels().front();
    level.lodBias = 1.0f;
    level.crowdDetailed = 2;
    Quality::SetLevels({level});
    // Five people ahead at 6 to 10 m, one nearer still behind the camera and one nearer aboard a bus.
    std::vector<LodGroup*> ahead;
    ahead.reserve(5);
    for (int i = 0; i < 5; ++i) {
        ahead.push_back(&Person("Ahead", {static_cast<float>(i - 2), 0.0f, 6.0f + static_cast<float>(i)}));
    }
    LodGroup& behind = Person("Behind", {0.0f, 0.0f, -3.0f});
    LodGroup& aboard = Person("Aboard", {0.5f, 0.0f, 4.0f});
    aboard.enclosure = aboard;
    aboard.enclosedLevel = 0;
    auto levels = [&] {
        Frame();
        std::vector<int> chosen;
        chosen.reserve(ahead.size());
        for (const LodGroup* group : ahead) {
            chosen.push_back(group->chosenLevel);
        }
        return chosen;
    };

    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 1, 1, 1})) << "the two nearest in view; neither the one behind nor the one aboard counts";
    EXPECT_FALSE(behind.crowdHeld);
    EXPECT_EQ(aboard.chosenLevel, 0);
    ahead[2]->GetTransform().SetPosition({0.0f, 0.0f, 6.6f});
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 1, 1, 1})) << "a little nearer than the second does not take its place";
    ahead[2]->GetTransform().SetPosition({0.0f, 0.0f, 5.0f});
    EXPECT_EQ(levels(), (std::vector<int>{0, 1, 0, 1, 1})) << "well nearer it does";
    level.crowdDetailed = 0;
    Quality::SetLevels({level});
    EXPECT_EQ(levels(), (std::vector<int>{0, 0, 0, 0, 0})) << "with no limit, every one by its distance";
}

// The people in the next street, whom the houses hide from the chase camera: one that its camera says is wholly
// hidden is left out of its picture and of the crowd's nearest, and still casts its shadow.
TEST_F(RenderFeatures, ACrowdsMemberHiddenFromTheCameraIsNotDrawnButCastsItsShadow) {
    QualityLevel level = Quality::Levels().front();
    level.lodBias = 1.0f;
    level.crowdDetailed = 1;
    Quality::SetLevels({level});
    Quality::SetShadows(ShadowQuality::All);
    renderer->mergeSmallItems = false;
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.sunDirection = Maths::Normalise({0.0f, -1.0f, 1.0f});
    LodGroup& hidden = Person("Behind a house", {-1.0f, 0.0f, 6.0f});
    LodGroup& shown = Person("In the open", {1.0f, 0.0f, 8.0f});
    camera->hides = [](const glm::vec3&, const Bounds& box) { return box.max.x < 0.0f; };

    Frame();
    EXPECT_TRUE(hidden.hidden);
    EXPECT_FALSE(shown.hidden);
    EXPECT_EQ(shown.chosenLevel, 0) << "the nearest one that shows takes the fine level";
    EXPECT_EQ(renderer->LastFrame().visibleRenderers, 1) << "the hidden one is not drawn";
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, 2) << "both cast their shadows";

    camera->hides = nullptr;
    Frame();
    EXPECT_FALSE(hidden.hidden);
    EXPECT_EQ(renderer->LastFrame().visibleRenderers, 2);
    EXPECT_EQ(shown.chosenLevel, 1) << "held at its crowd level behind the nearer one";
}

TEST_F(RenderFeatures, TheShadowPassDrawsCoarseLevelsOfTheCastersWhoseShadowsShow) {
    Quality::SetShadows(ShadowQuality::All);
    renderer->mergeSmallItems = false;  // each caster drawn apart, so that the calls tell which are drawn
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.sunDirection = Maths::Normalise({0.0f, -1.0f, 1.0f});  // shadows fall towards +z, ahead
    auto material = Colour({0.5f, 0.5f, 0.5f, 1.0f});
    Box("Behind", {0.0f, 0.5f, -10.0f}, {1.0f, 1.0f, 1.0f}, material);  // its short shadow stays behind the camera
    Box("Tall", {3.0f, 15.0f, -10.0f}, {1.0f, 30.0f, 1.0f}, material);  // its long one reaches into the view
    Box("Ahead", {-3.0f, 0.5f, 20.0f}, {1.0f, 1.0f, 1.0f}, material);
    Object& tree = scene->CreateObject("Tree");
    tree.GetTransform().SetPosition({0.0f, 0.5f, 10.0f});
    auto& near = tree.AddChild("Near").AddComponent<MeshRenderer>();
    near.mesh = Mesh::Box({1.0f, 1.0f, 1.0f});
    near.materials = {material};
    auto& far = tree.AddChild("Far").AddComponent<MeshRenderer>();
    far.mesh = Mesh::Plane(1.0f);
    far.materials = {material};
    auto& lod = tree.AddComponent<LodGroup>();
    lod.levels = {{0.0f, {near}, 0.0f}, {0.0f, {far}, 30.0f}};
    lod.shadowLevel = 1;
    lod.Apply();
    // A caster for the shadow pass alone, such as a cell's coarse stand-in for its houses.
    MeshRenderer& standIn = Box("StandIn", {3.0f, 0.5f, 20.0f}, {1.0f, 1.0f, 1.0f}, material);
    standIn.shadowsOnly = true;

    Frame();
    const FrameStats& stats = renderer->LastFrame();
    EXPECT_EQ(stats.shadowDrawCalls, 4) << "the tall box, the box ahead, the tree's far level and the stand-in";
    EXPECT_EQ(stats.shadowTriangles, 12 + 12 + 2 + 12);
    EXPECT_EQ(stats.visibleRenderers, 2) << "the camera sees the box ahead and the near tree, not its far level nor the stand-in";
    EXPECT_EQ(lod.chosenLevel, 0);

    scene->renderSettings.sunDirection = Maths::Normalise({0.0f, -1.0f, -1.0f});  // now they fall back, away from the view
    Frame();
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, 3) << "only the box ahead, the tree and the stand-in";

    // From where the camera no longer draws the tree at all, it casts no shadow either.
    lod.levels = {{0.0f, {near}, 0.0f}, {0.0f, {far}, 3.0f}, {0.0f, {}, 5.0f}};
    lod.Apply();
    Frame();
    EXPECT_EQ(lod.chosenLevel, 2);
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, 2) << "the box ahead and the stand-in";

    // A caster with a reach of its own (a pole, whose shadow is a thin line) casts only that near the eye.
    standIn.shadowReach = 15.0f;
    Frame();
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, 1) << "the stand-in, 20 m off, is past its reach";
    standIn.shadowReach = 25.0f;
    Frame();
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, 2);

    // A long shadow cast across the view's axes: one box round the whole of its way would take in the view.
    scene->renderSettings.sunDirection = Maths::Normalise({1.0f, -1.0f, -1.0f});
    Frame();
    const int without = renderer->LastFrame().shadowDrawCalls;
    MeshRenderer& pole = Box("Pole", {-30.0f, 16.0f, 10.0f}, {1.0f, 32.0f, 1.0f}, material);
    Frame();
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, without) << "its shadow passes behind the camera";
    pole.GetTransform().SetPosition({-30.0f, 16.0f, 45.0f});
    Frame();
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, without + 1) << "now it falls across the view";
}

TEST_F(RenderFeatures, SpotLightsLightTheirConeAtNight) {
    SceneRenderSettings& night = scene->renderSettings;
    night.hasSettings = true;
    night.sunIntensity = 0.0f;
    night.skyColour = night.groundColour = {0.02f, 0.02f, 0.03f};
    Object& ground = scene->CreateObject("Ground");
    auto& plane = ground.AddComponent<MeshRenderer>();
    plane.mesh = Mesh::Plane(100.0f);
    plane.materials = {Colour({0.5f, 0.5f, 0.5f, 1.0f})};
    LookDown(20.0f);
    Object& lamp = scene->CreateObject("Headlight");
    lamp.GetTransform().SetPosition({-4.0f, 2.0f, 0.0f});
    lamp.GetTransform().SetRotation(Maths::LookRotation({0.3f, -1.0f, 0.0f}));
    auto& light = lamp.AddComponent<Light>();
    light.intensity = 3.0f;
    light.spotAngle = 50.0f;
    Image image = Frame();
    float lit = Brightness(At(image, {-3.4f, 0.0f, 0.0f}));
    float outside = Brightness(At(image, {4.0f, 0.0f, 0.0f}));
    EXPECT_GT(lit, 0.3f);
    EXPECT_LT(outside, 0.1f) << "outside the cone it stays dark";
    light.SetEnabled(false);
    EXPECT_LT(Brightness(At(Frame(), {-3.4f, 0.0f, 0.0f})), 0.1f);
}

// Each shader program holds 1 to 2 MB of the driver's: an evening's drive after a day's must not keep the day's
// programs beside its own, nor make a second set for the passes that have no lamp in reach.
TEST_F(RenderFeatures, TheProgramsOfTheDayAndOfTheEveningAreNotKeptTogether) {
    Object& ground = scene->CreateObject("Ground");
    auto& plane = ground.AddComponent<MeshRenderer>();
    plane.mesh = Mesh::Plane(100.0f);
    plane.materials = {Colour({0.5f, 0.5f, 0.5f, 1.0f})};
    LookDown(20.0f);
    SceneRenderSettings& hour = scene->renderSettings;
    hour.hasSettings = true;
    const Image day = Frame();
    const int programs = renderer->LastFrame().programs;
    ASSERT_GT(programs, 0);

    hour.nightGlow = 1.0f;
    Frame();
    EXPECT_EQ(renderer->LastFrame().programs, programs) << "dark, with no lamp in reach";
    Object& lamp = scene->CreateObject("Headlight");
    lamp.GetTransform().SetPosition({-4.0f, 2.0f, 0.0f});
    lamp.GetTransform().SetRotation(Maths::LookRotation({0.3f, -1.0f, 0.0f}));
    lamp.AddComponent<Light>();
    Frame();
    EXPECT_EQ(renderer->LastFrame().programs, programs) << "dark, with a lamp in reach";

    lamp.SetActive(false);
    hour.nightGlow = 0.0f;
    const Image again = Frame();
    EXPECT_EQ(renderer->LastFrame().programs, programs) << "by day again";
    EXPECT_EQ(again.pixels, day.pixels) << "the day's programs, made again, draw the same picture";
}

// A camera that draws no shadows (a bus's mirror) takes the variants of the one that does, with its look-up off,
// and a sun gone down below the shadows' reach leaves one set of variants, not those with shadows and those without.
TEST_F(RenderFeatures, AMirrorSharesTheShadowedProgramsAndASunsetKeepsOneSet) {
    Quality::SetShadows(ShadowQuality::All);
    Object& ground = scene->CreateObject("Ground");
    auto& plane = ground.AddComponent<MeshRenderer>();
    plane.mesh = Mesh::Plane(100.0f);
    plane.materials = {Colour({0.5f, 0.5f, 0.5f, 1.0f})};
    Box("Post", {0.0f, 1.0f, 6.0f}, {0.5f, 2.0f, 0.5f}, Colour({0.5f, 0.5f, 0.5f, 1.0f}));
    camera->GetTransform().SetPosition({0.0f, 4.0f, -6.0f});
    camera->GetTransform().SetRotation(Maths::Euler({25.0f, 0.0f, 0.0f}));
    SceneRenderSettings& hour = scene->renderSettings;
    hour.hasSettings = true;
    hour.sunDirection = Maths::Normalise(glm::vec3(0.3f, -1.0f, 0.4f));
    Frame();
    const int programs = renderer->LastFrame().programs;
    ASSERT_GT(renderer->LastFrame().shadowDrawCalls, 0);

    Object& mirrorObject = scene->CreateObject("MirrorCamera");
    mirrorObject.GetTransform().SetPosition({0.0f, 4.0f, -6.0f});
    mirrorObject.GetTransform().SetRotation(Maths::Euler({25.0f, 0.0f, 0.0f}));
    auto& mirror = mirrorObject.AddComponent<Camera>();
    mirror.target = Texture::RenderTarget(64, 64, "mirror");
    mirror.depth = -1;
    mirror.drawShadows = false;
    // As the bus's mirrors do, the shadows are switched off while the mirror draws.
    mirror.beforeRender.Add(mirror, [](Camera&) { Quality::SetShadows(ShadowQuality::Disable); });
    mirror.afterRender.Add(mirror, [](Camera&) { Quality::SetShadows(ShadowQuality::All); });
    Frame();
    EXPECT_EQ(renderer->LastFrame().cameras, 2);
    EXPECT_EQ(renderer->LastFrame().programs, programs) << "the mirror's pass makes no variant of its own";

    hour.sunDirection = Maths::Normalise(glm::vec3(0.3f, 0.2f, 0.4f));  // below the horizon
    Frame();
    EXPECT_EQ(renderer->LastFrame().shadowDrawCalls, 0);
    EXPECT_EQ(renderer->LastFrame().programs, programs) << "the shadowed variants go as those without come";
}

TEST_F(RenderFeatures, TheSkyTakesItsMaterialsColours) {
    auto sky = std::make_shared<Material>(Shading::Sky);
    sky->SetColour("_ColorZenith", {1.0f, 0.0f, 0.0f, 1.0f});
    sky->SetColour("_ColorHorizon", {0.0f, 1.0f, 0.0f, 1.0f});
    sky->SetColour("_ColorNadir", {0.0f, 0.0f, 1.0f, 1.0f});
    sky->SetColour("_ColorCloud", {1.0f, 1.0f, 1.0f, 0.0f});
    sky->SetColour("_SunMoonColor", {0.0f, 0.0f, 0.0f, 1.0f});
    sky->SetColour("_SunMoonColor2", {0.0f, 0.0f, 0.0f, 1.0f});
    sky->SetFloat("_DistanceFadePower", 400.0f);  // no haze but at the very horizon
    scene->CreateObject("Sky").AddComponent<Skybox>().material = sky;
    struct Case {
        float pitch;
        glm::vec3 colour;
    };
    for (const auto& c : {Case{-90.0f, {1, 0, 0}}, Case{90.0f, {0, 0, 1}}}) {  // the horizon itself melts into the haze
        camera->GetTransform().SetRotation(Maths::Euler({c.pitch, 0.0f, 0.0f}));
        Image image = Frame();
        EXPECT_TRUE(Near(image.Pixel(image.width / 2, image.height / 2), c.colour)) << "pitch " << c.pitch;
    }
}

// A dim hour is taken brighter: a front in the dusk's shade came out of the tone curve's dark end black. The sky is
// drawn in its own colours, and keeps them.
TEST_F(RenderFeatures, ADimHoursExposureBrightensTheLitTownAndLeavesTheSky) {
    auto sky = std::make_shared<Material>(Shading::Sky);
    sky->SetColour("_ColorZenith", {0.05f, 0.08f, 0.27f, 1.0f});
    sky->SetColour("_ColorHorizon", {0.9f, 0.5f, 0.32f, 1.0f});
    sky->SetColour("_ColorCloud", {1.0f, 1.0f, 1.0f, 0.0f});
    scene->CreateObject("Sky").AddComponent<Skybox>().material = sky;
    SceneRenderSettings& dusk = scene->renderSettings;
    dusk.hasSettings = true;
    dusk.sunIntensity = 0.0f;
    dusk.skyColour = {0.17f, 0.19f, 0.3f};
    dusk.groundColour = {0.04f, 0.04f, 0.05f};
    Box("Front", {0.0f, -3.0f, 10.0f}, {30.0f, 6.0f, 0.2f}, Colour({0.4f, 0.2f, 0.15f, 1.0f}));
    const glm::vec3 front{0.0f, -2.0f, 9.85f};
    Image asByDay = Frame();
    dusk.exposure = 1.6f;
    Image exposed = Frame();
    EXPECT_GT(Brightness(At(exposed, front)), 1.25f * Brightness(At(asByDay, front)));
    const glm::vec4 skyByDay = asByDay.Pixel(asByDay.width / 2, 2), skyExposed = exposed.Pixel(exposed.width / 2, 2);
    EXPECT_TRUE(Near(skyExposed, glm::vec3(skyByDay), 1.5f / 255.0f)) << "the sky's colours are its own";
}

// The sky's object turns with the time of day, and the stars with it; the clouds keep to their layer over the town.
// Turned with the rest, that layer stood on its side by the evening and its clouds were drawn as streaks.
TEST_F(RenderFeatures, TheCloudsKeepToTheirLayerHoweverTheSkyTurns) {
    auto sky = std::make_shared<Material>(Shading::Sky);
    sky->SetColour("_ColorZenith", {0.05f, 0.1f, 0.4f, 1.0f});
    sky->SetColour("_ColorHorizon", {0.05f, 0.1f, 0.4f, 1.0f});
    sky->SetColour("_ColorCloud", {1.0f, 1.0f, 1.0f, 1.0f});
    sky->SetColour("_SunMoonColor", {0.0f, 0.0f, 0.0f, 1.0f});
    sky->SetColour("_SunMoonColor2", {0.0f, 0.0f, 0.0f, 1.0f});
    sky->SetFloat("_StarVisibility", 0.0f);
    sky->SetFloat("_CloudCover", 0.5f);
    sky->SetFloat("_DistanceFadePower", 400.0f);
    Object& holder = scene->CreateObject("Sky");
    holder.AddComponent<Skybox>().material = sky;
    camera->GetTransform().SetRotation(Maths::Euler({-50.0f, 30.0f, 0.0f}));
    const Image level = Frame();
    float darkest = 1.0f, brightest = 0.0f;
    for (int y = 0; y < level.height; y += 4)
        for (int x = 0; x < level.width; x += 4) {
            darkest = std::min(darkest, Brightness(level.Pixel(x, y)));
            brightest = std::max(brightest, Brightness(level.Pixel(x, y)));
        }
    ASSERT_GT(brightest - darkest, 0.3f) << "clouds and the blue between them";
    holder.GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(99.0f), glm::vec3(0.0f, 0.0f, 1.0f)));  // the evening's turn
    const Image evening = Frame();
    float difference = 0.0f;
    int samples = 0;
    for (int y = 0; y < level.height; y += 4)
        for (int x = 0; x < level.width; x += 4, ++samples)
            difference += std::abs(Brightness(level.Pixel(x, y)) - Brightness(evening.Pixel(x, y)));
    EXPECT_LT(difference / static_cast<float>(samples), 0.02f) << "the same clouds in the same places";
}

TEST_F(RenderFeatures, ALampGlowsWhenItsSwitchIsOnWhateverTheHour) {
    auto lamp = Colour({0.0f, 0.0f, 0.0f, 1.0f});
    lamp->SetColour("_EmissionColor", {1.0f, 0.9f, 0.6f, 1.0f});
    lamp->emissionSwitch = "_isNearActive";
    auto& headlight = Box("Headlight", {0.0f, 0.0f, 10.0f}, {4.0f, 4.0f, 0.2f}, lamp);
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.nightGlow = 1.0f;
    EXPECT_LT(Brightness(At(Frame(), {0.0f, 0.0f, 9.8f})), 0.3f) << "off at night while its switch is off";
    headlight.Values().SetFloat("_isNearActive", 1.0f);
    scene->renderSettings.nightGlow = 0.0f;
    EXPECT_GT(Brightness(At(Frame(), {0.0f, 0.0f, 9.8f})), 0.7f) << "on by day once switched on";
}

TEST_F(RenderFeatures, ABusLampGlowsByItsGroupsSwitchAndItsLowBeamLightsTheRoad) {
    SceneRenderSettings& dusk = scene->renderSettings;
    dusk.hasSettings = true;
    dusk.sunIntensity = 0.05f;
    dusk.skyColour = dusk.groundColour = {0.03f, 0.03f, 0.05f};
    dusk.nightGlow = 1.0f;
    Object& ground = scene->CreateObject("Road");
    ground.GetTransform().SetPosition({0.0f, -1.5f, 0.0f});
    auto& road = ground.AddComponent<MeshRenderer>();
    road.mesh = Mesh::Plane(100.0f);
    road.materials = {Colour({0.25f, 0.25f, 0.26f, 1.0f})};
    // One mesh and one material for two lamps: the left a low beam (group 2), the right a brake lamp (group 6).
    auto lamps = std::make_shared<Mesh>();
    for (float side : {-1.0f, 1.0f}) {
        auto box = Mesh::Box({1.2f, 0.6f, 0.2f});
        auto base = static_cast<uint32_t>(lamps->positions.size());
        for (size_t i = 0; i < box->positions.size(); ++i) {
            lamps->positions.push_back(box->positions[i] + glm::vec3(side, 0.0f, 0.0f));
            lamps->normals.push_back(box->normals[i]);
            lamps->lamps.push_back(side < 0.0f ? 2.0f : 6.0f);
        }
        for (uint32_t index : box->indices) {
            lamps->indices.push_back(base + index);
        }
    }
    lamps->MarkChanged();
    auto lens = Colour({0.9f, 0.9f, 0.85f, 1.0f});
    lens->shader = "Kelvor/BusLightsControlled";
    lens->lampSwitches = Material::BusLampSwitches();
    Object& front = scene->CreateObject("Lamps");
    front.GetTransform().SetPosition({0.0f, 0.0f, 12.0f});
    auto& bus = front.AddComponent<MeshRenderer>();
    bus.mesh = lamps;
    bus.materials = {lens};
    Object& beam = scene->CreateObject("LowBeam");
    beam.GetTransform().SetPosition({-1.0f, 0.0f, 11.8f});
    beam.GetTransform().SetRotation(Maths::LookRotation({0.0f, -0.25f, -1.0f}));
    auto& light = beam.AddComponent<Light>();
    light.range = 40.0f;
    light.spotAngle = 60.0f;

    const glm::vec3 headlamp{-1.0f, 0.0f, 11.9f};
    const glm::vec3 brakeLamp{1.0f, 0.0f, 11.9f};
    const glm::vec3 roadAhead{-1.0f, -1.5f, 6.0f};
    bus.Values().SetFloat("_isNearActive", 1.0f);
    Image on = Frame();
    bus.Values().SetFloat("_isNearActive", 0.0f);
    light.SetEnabled(false);
    Image off = Frame();
    EXPECT_GT(Brightness(At(on, headlamp)), 0.85f) << "the lit low beam glows";
    EXPECT_GT(Brightness(At(on, headlamp)), Brightness(At(on, brakeLamp)) + 0.4f) << "the brake lamp of the same mesh stays dark";
    EXPECT_GT(Brightness(At(on, headlamp)), Brightness(At(off, headlamp)) + 0.4f) << "switched off, the low beam is a dark lens";
    EXPECT_GT(Brightness(At(on, roadAhead)), Brightness(At(off, roadAhead)) + 0.15f) << "the low beam lights the road ahead";
    EXPECT_LT(Brightness(At(off, roadAhead)), 0.15f) << "without it the road lies in the dusk";

    bus.Values().SetFloat("_isBreakActive", 1.0f);
    glm::vec4 brake = At(Frame(), brakeLamp);
    EXPECT_GT(Brightness(brake), Brightness(At(off, brakeLamp)) + 0.4f) << "its own switch lights the brake lamp";
    bus.Values().SetFloat("_isBreakActive", 0.15f);
    const float tail = Brightness(At(Frame(), brakeLamp));
    EXPECT_GT(tail, Brightness(At(off, brakeLamp)) + 0.1f) << "dimmed, it glows as a tail lamp";
    EXPECT_LT(tail, Brightness(brake) - 0.1f) << "and brightens as the brakes go on";
    // Groups that no switch names, or past the end, stay dark rather than reading out of bounds.
    std::ranges::fill(lamps->lamps, 99.0f);
    lamps->MarkChanged();
    EXPECT_LT(Brightness(At(Frame(), headlamp)), 0.4f);

    // A street lamp of the usual strength, 5 m up beside the road, leaves a pool that reads at dusk.
    const glm::vec3 underLamp{3.0f, -1.5f, 8.0f};
    float dark = Brightness(At(Frame(), underLamp));
    Object& post = scene->CreateObject("StreetLamp");
    post.GetTransform().SetPosition({3.5f, 3.5f, 8.0f});
    auto& bulb = post.AddComponent<Light>();
    bulb.type = Light::Type::Point;
    bulb.range = 14.0f;
    EXPECT_GT(Brightness(At(Frame(), underLamp)), dark + 0.15f);
}

TEST_F(RenderFeatures, GlassTintsWhatLiesBehindIt) {
    Box("Behind", {0.0f, 0.0f, 12.0f}, {6.0f, 6.0f, 1.0f}, Colour({1.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    auto glass = Colour({0.2f, 0.4f, 0.5f, 0.4f}, Shading::Glass);
    Box("Pane", {-1.5f, 0.0f, 8.0f}, {3.0f, 6.0f, 0.05f}, glass);
    Image image = Frame();
    glm::vec4 clear = At(image, {1.5f, 0.0f, 11.4f});
    glm::vec4 throughGlass = At(image, {-1.5f, 0.0f, 11.4f});
    EXPECT_TRUE(Near(clear, {1.0f, 0.0f, 0.0f}));
    EXPECT_GT(throughGlass.r, 0.3f) << "the red shows through";
    EXPECT_GT(throughGlass.b, clear.b + 0.1f) << "tinted";
}

// A pool of lamplight over a dark road and a white marking: laid over them as a film of its own colour, it greyed the
// road and dimmed the marking, and read as a painted shape with an edge.
TEST_F(RenderFeatures, AnAdditiveGlowBrightensWhatLiesBehindItAndNeverDimsIt) {
    Box("Road", {-1.5f, 0.0f, 12.0f}, {3.0f, 6.0f, 1.0f}, Colour({0.05f, 0.05f, 0.05f, 1.0f}, Shading::Unlit));
    Box("Marking", {1.5f, 0.0f, 12.0f}, {3.0f, 6.0f, 1.0f}, Colour({0.95f, 0.95f, 0.95f, 1.0f}, Shading::Unlit));
    auto glow = Colour({0.0f, 0.0f, 0.0f, 0.3f}, Shading::Transparent);
    glow->SetColour("_EmissionColor", {1.0f, 0.5f, 0.15f, 1.0f});
    glow->SetFloat("_Emission", 1.0f);
    Box("Pool", {0.0f, 0.0f, 8.0f}, {6.0f, 6.0f, 0.05f}, glow);
    const glm::vec3 road{-1.5f, 0.0f, 11.4f}, marking{1.5f, 0.0f, 11.4f};
    Image over = Frame();
    glow->additive = true;
    Image added = Frame();
    glow->SetColour("_Color", {0.0f, 0.0f, 0.0f, 0.001f});
    Image faint = Frame();
    glow->additive = false;
    glow->SetColour("_Color", {0.0f, 0.0f, 0.0f, 0.0f});
    Image bare = Frame();
    ASSERT_LT(Brightness(At(over, marking)), Brightness(At(bare, marking)) - 0.03f) << "a film over the marking dims it";
    EXPECT_GT(Brightness(At(added, road)), Brightness(At(bare, road)) + 0.2f) << "the road is lit";
    EXPECT_GT(At(added, road).r, At(added, road).b + 0.1f) << "in the light's colour";
    EXPECT_GE(Brightness(At(added, marking)), Brightness(At(bare, marking)) - 0.01f) << "the marking stays as bright as it was";
    EXPECT_NEAR(Brightness(At(faint, road)), Brightness(At(bare, road)), 0.01f) << "where its alpha ends, the glow ends with no edge";
}

// A headlamp's beam over a dark road, a white marking and a grey kerb: added alike to all it laid a grey film over the
// road and read as a veil before the bus. Thrown, the marking and the kerb take far more of it than the asphalt, as
// a real lamp's light goes.
TEST_F(RenderFeatures, ThrownLightLightsWhatItLiesOnByHowMuchLightThatGivesBack) {
    const glm::vec3 road{-2.0f, 0.0f, 11.4f}, marking{0.0f, 0.0f, 11.4f}, kerb{2.0f, 0.0f, 11.4f};
    Box("Road", road + glm::vec3(0.0f, 0.0f, 0.6f), {2.0f, 6.0f, 1.0f}, Colour({0.03f, 0.03f, 0.03f, 1.0f}, Shading::Unlit));
    Box("Marking", marking + glm::vec3(0.0f, 0.0f, 0.6f), {2.0f, 6.0f, 1.0f}, Colour({0.8f, 0.8f, 0.8f, 1.0f}, Shading::Unlit));
    Box("Kerb", kerb + glm::vec3(0.0f, 0.0f, 0.6f), {2.0f, 6.0f, 1.0f}, Colour({0.3f, 0.3f, 0.3f, 1.0f}, Shading::Unlit));
    auto beam = Colour({0.0f, 0.0f, 0.0f, 0.3f}, Shading::Transparent);
    beam->SetColour("_EmissionColor", {0.95f, 0.74f, 0.46f, 1.0f});
    beam->SetFloat("_Emission", 1.0f);
    beam->additive = true;
    Box("Beam", {0.0f, 0.0f, 8.0f}, {8.0f, 6.0f, 0.05f}, beam);
    auto gain = [this](const Image& lit, const Image& bare, const glm::vec3& at) {
        return Brightness(At(lit, at)) - Brightness(At(bare, at));
    };
    Image added = Frame();
    beam->thrown = true;
    Image thrown = Frame();
    beam->SetColour("_Color", {0.0f, 0.0f, 0.0f, 0.0f});
    Image bare = Frame();

    ASSERT_GT(gain(added, bare, road), 0.2f) << "added alike, the dark road greys";
    EXPECT_GT(gain(thrown, bare, road), 0.03f) << "the road is lit";
    EXPECT_LT(gain(thrown, bare, road), 0.5f * gain(added, bare, road)) << "yet stays a dark road";
    EXPECT_GT(gain(thrown, bare, kerb), 1.8f * gain(thrown, bare, road)) << "a paler surface takes more of the light";
    EXPECT_GT(Brightness(At(thrown, marking)), 0.95f) << "and a marking lights up white";
    EXPECT_GT(At(thrown, road).r, At(thrown, road).b + 0.02f) << "in the light's warm colour";
}

TEST_F(RenderFeatures, LacquerMirrorsTheSkyAndALitSaloonShowsAfterDark) {
    auto plain = Colour({0.05f, 0.05f, 0.05f, 1.0f});
    auto lacquered = Colour({0.05f, 0.05f, 0.05f, 1.0f});
    lacquered->SetFloat("_ClearCoat", 1.0f);
    Box("Plain", {-1.5f, 0.0f, 10.0f}, {3.0f, 4.0f, 0.2f}, plain);
    auto& coated = Box("Lacquered", {1.5f, 0.0f, 10.0f}, {3.0f, 4.0f, 0.2f}, lacquered);
    Image day = Frame();
    EXPECT_GT(Brightness(At(day, {1.5f, 0.0f, 9.9f})), Brightness(At(day, {-1.5f, 0.0f, 9.9f})) + 0.02f)
        << "the lacquer shows some sky even head on";

    coated.Values().SetFloat("_ClearCoat", 0.0f);
    coated.Values().SetFloat("_NightLight", 1.0f);
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.sunIntensity = 0.0f;
    scene->renderSettings.skyColour = scene->renderSettings.groundColour = {0.0f, 0.0f, 0.0f};
    scene->renderSettings.nightGlow = 0.0f;
    EXPECT_LT(Brightness(At(Frame(), {1.5f, 0.0f, 9.9f})), 0.05f) << "no light of its own by day";
    scene->renderSettings.nightGlow = 1.0f;
    Image night = Frame();
    EXPECT_GT(Brightness(At(night, {1.5f, 0.0f, 9.9f})), Brightness(At(night, {-1.5f, 0.0f, 9.9f})) + 0.01f);
    EXPECT_NEAR(At(night, {1.5f, 0.0f, 9.9f}).r, At(night, {1.5f, 0.0f, 9.9f}).b, 0.01f) << "a plain night light shows its own colour";
    coated.Values().SetColour("_NightTint", {1.0f, 0.6f, 0.3f, 1.0f});
    const auto warm = At(Frame(), {1.5f, 0.0f, 9.9f});
    EXPECT_GT(warm.r, warm.b + 0.02f) << "a tinted one in its tint";
}

TEST_F(RenderFeatures, WindowsInAPictureLightAfterDarkWhereTheirRoomsAreLit) {
    // A picture of a window (left, see-through) beside wall (right, opaque), both dark grey.
    Image picture;
    picture.width = 2;
    picture.height = 1;
    picture.pixels.assign(8, 255);
    picture.SetPixel(0, 0, {0.1f, 0.1f, 0.1f, 0.0f});
    picture.SetPixel(1, 0, {0.1f, 0.1f, 0.1f, 1.0f});
    auto texture = Texture::FromImage(std::move(picture), "window");
    texture->smooth = false;
    auto material = Colour({1.0f, 1.0f, 1.0f, 1.0f});
    material->SetTexture("_MainTex", texture);
    material->SetColour("_WindowGlow", {1.0f, 0.6f, 0.3f, 1.0f});
    // The vertex colour's alpha is how bright the room behind is: lit in front, dark behind.
    auto place = [&](const char* name, float z, float room) {
        Object& object = scene->CreateObject(name);
        object.GetTransform().SetPosition({0.0f, 0.0f, z});
        auto& plane = object.AddComponent<MeshRenderer>();
        plane.mesh = Mesh::Plane(2.0f, {1.0f, 1.0f, 1.0f, room}, 0.5f);
        plane.materials = {material};
    };
    place("Lit", -1.0f, 1.0f);
    place("Dark", 1.0f, 0.0f);
    LookDown(4.0f);
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.sunIntensity = 0.0f;
    scene->renderSettings.skyColour = scene->renderSettings.groundColour = {0.0f, 0.0f, 0.0f};
    scene->renderSettings.nightGlow = 0.0f;
    Image day = Frame();
    EXPECT_LT(Brightness(At(day, {-0.5f, 0.0f, -1.0f})), 0.05f) << "no room shows by day";
    scene->renderSettings.nightGlow = 1.0f;
    Image night = Frame();
    EXPECT_GT(Brightness(At(night, {-0.5f, 0.0f, -1.0f})), 0.3f) << "a lit room's window";
    EXPECT_LT(Brightness(At(night, {0.5f, 0.0f, -1.0f})), 0.05f) << "the wall beside it";
    EXPECT_LT(Brightness(At(night, {-0.5f, 0.0f, 1.0f})), 0.05f) << "a dark room's window";
    // In the low sun of the evening the wall takes the light as by day; a dark room's glass darkens with the sky.
    scene->renderSettings.sunIntensity = 1.0f;
    scene->renderSettings.sunDirection = {0.6f, -0.8f, 0.0f};
    scene->renderSettings.nightGlow = 0.0f;
    Image sunny = Frame();
    scene->renderSettings.nightGlow = 1.0f;
    Image evening = Frame();
    const glm::vec3 darkGlass{-0.5f, 0.0f, 1.0f}, wall{0.5f, 0.0f, 1.0f};
    EXPECT_NEAR(Brightness(At(evening, wall)), Brightness(At(sunny, wall)), 0.02f);
    EXPECT_LT(Brightness(At(evening, darkGlass)), 0.75f * Brightness(At(sunny, darkGlass))) << "a dark room's window keeps the day's look";
}

TEST_F(RenderFeatures, WindowsSetBackInAFlatWallShowTheirRevealsCloseBy) {
    // A wall of white round a square of black glass, 2 m across at 3 m ahead, seen from 1.5 m below the window's
    // middle; in the shade alone, so that a face turned down is as bright as one turned out.
    Image picture;
    picture.width = picture.height = 8;
    picture.pixels.assign(size_t{8} * 8 * 4, 255);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            picture.SetPixel(x, y, {0.0f, 0.0f, 0.0f, 0.0f});
    auto texture = Texture::FromImage(std::move(picture), "window");
    texture->smooth = false;
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.sunIntensity = 0.0f;
    // The glass mirrors the horizon in its haze: all one grey.
    scene->renderSettings.skyColour = scene->renderSettings.groundColour = scene->renderSettings.horizonColour =
        scene->renderSettings.fogColour = {0.6f, 0.6f, 0.6f};
    scene->renderSettings.fogStart = 500.0f;
    auto material = Colour({1.0f, 1.0f, 1.0f, 1.0f});
    material->SetTexture("_MainTex", texture);
    material->SetColour("_WindowGlow", {1.0f, 0.6f, 0.3f, 1.0f});
    Object& object = scene->CreateObject("Wall");
    object.GetTransform().SetPosition({0.0f, 0.0f, 3.0f});
    object.GetTransform().SetRotation(Maths::Euler({-90.0f, 0.0f, 0.0f}));
    auto& wall = object.AddComponent<MeshRenderer>();
    wall.mesh = Mesh::Plane(2.0f, glm::vec4(1.0f), 0.5f);
    wall.materials = {material};
    camera->GetTransform().SetPosition({0.0f, -1.5f, 0.0f});
    camera->GetTransform().SetRotation(Maths::LookRotation({0.0f, 1.5f, 3.0f}));
    // Just under the glass's head, and over its sill, where a line of sight from below meets glass at any depth.
    const glm::vec3 head{0.0f, 0.42f, 3.0f}, sill{0.0f, -0.42f, 3.0f};
    Image flat = Frame();
    ASSERT_GT(Brightness(At(flat, {0.0f, 0.8f, 3.0f})), 0.3f) << "the wall faces the camera";
    EXPECT_LT(Brightness(At(flat, head)), 0.15f);
    material->SetFloat("_WindowDepth", 0.2f);
    Image deep = Frame();
    EXPECT_GT(Brightness(At(deep, head)), 0.3f) << "the head of the opening, seen from below";
    EXPECT_LT(Brightness(At(deep, sill)), 0.15f);
    // A picture whose lamp number says it is flat, as a sign's, shows no reveal.
    wall.mesh->lamps.assign(wall.mesh->positions.size(), 1.0f);
    wall.mesh->MarkChanged();
    EXPECT_LT(Brightness(At(Frame(), head)), 0.15f);
}

TEST_F(RenderFeatures, LinesAndParticlesDraw) {
    LookDown(10.0f);
    Object& route = scene->CreateObject("Route");
    auto& line = route.AddComponent<LineRenderer>();
    line.points = {{-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}};
    line.width = 1.0f;
    line.flat = true;
    line.colour = {0.0f, 0.5f, 1.0f, 1.0f};
    Image image = Frame();
    EXPECT_TRUE(Near(At(image, {2.0f, 0.0f, 0.0f}), {0.0f, 0.73f, 1.0f}));
    EXPECT_FALSE(Near(At(image, {2.0f, 0.0f, 2.0f}), {0.0f, 0.73f, 1.0f}));
    int calls = renderer->LastFrame().drawCalls;

    Object& smoke = scene->CreateObject("Smoke");
    smoke.GetTransform().SetPosition({0.0f, 0.0f, 2.0f});
    auto& particles = smoke.AddComponent<ParticleSystem>();
    particles.rate = 50.0f;
    particles.startColour = {1.0f, 1.0f, 1.0f, 1.0f};
    particles.Simulate(0.5f);
    EXPECT_EQ(particles.Particles().size(), 25u);
    Frame();
    EXPECT_EQ(renderer->LastFrame().drawCalls, calls + 1);
    particles.Simulate(5.0f);
    particles.emitting = false;
    particles.Simulate(2.5f);
    EXPECT_TRUE(particles.Particles().empty()) << "they die after their lifetime";
}

TEST_F(RenderFeatures, BloomLetsBrightLightBleedIntoItsSurroundings) {
    camera->clear = Camera::Clear::Colour;
    camera->background = {0.0f, 0.0f, 0.0f, 1.0f};
    Box("Lamp", {0.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 1.0f}, Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit));
    glm::vec3 beside{0.9f, 0.0f, 9.5f};
    float dark = Brightness(At(Frame(), beside));
    renderer->postEffects = MakeBloom();
    Image bloomed = Frame();
    EXPECT_LT(dark, 0.02f);
    EXPECT_GT(Brightness(At(bloomed, beside)), dark + 0.04f);
    EXPECT_GT(Brightness(At(bloomed, {0.0f, 0.0f, 9.5f})), 0.95f);

    // A volume's glow: stronger at its intensity, gone when its profile switches the glow off.
    auto& volume = scene->CreateObject("Volume").AddComponent<PostVolume>();
    volume.profile = std::make_shared<PostProfile>();
    volume.profile->bloom = ProfileEntry<EffectStrength>{true, {true, 1.0f}};
    EXPECT_GT(Brightness(At(Frame(), beside)), Brightness(At(bloomed, beside)) + 0.01f);
    volume.profile->bloom->values.enabled = false;
    EXPECT_LT(Brightness(At(Frame(), beside)), 0.02f);
}

TEST_F(RenderFeatures, ANightBloomLeavesTheDayCrispAndBleedsAtDusk) {
    camera->clear = Camera::Clear::Colour;
    camera->background = {0.0f, 0.0f, 0.0f, 1.0f};
    Box("Lamp", {0.0f, 0.0f, 10.0f}, {1.0f, 1.0f, 1.0f}, Colour({1.0f, 1.0f, 1.0f, 1.0f}, Shading::Unlit));
    glm::vec3 beside{0.9f, 0.0f, 9.5f};
    renderer->postEffects = MakeBloom(0.72f, 0.7f, true);
    scene->renderSettings.hasSettings = true;
    EXPECT_LT(Brightness(At(Frame(), beside)), 0.02f) << "by day nothing bleeds";
    scene->renderSettings.nightGlow = 1.0f;
    EXPECT_GT(Brightness(At(Frame(), beside)), 0.04f) << "at dusk the lamp bleeds light";
}

// Flat ground seen at a slant has nothing to shade it: the occlusion pass, at half the size of the depth it reads,
// once took every other row's slope from one depth texel read twice and striped the ground. A kilometre out, as
// the city lies, so that the depth's points keep their precision too.
TEST_F(RenderFeatures, AmbientOcclusionLeavesFlatGroundEvenlyLit) {
    const glm::vec3 origin{900.0f, 0.0f, 1100.0f};
    renderer->SetScreenSize({1280, 720});  // the stripes came with the game's sizes, not the fixture's small one
    Box("Ground", origin + glm::vec3(0.0f, -0.05f, 30.0f), {80.0f, 0.1f, 80.0f}, Colour({0.7f, 0.7f, 0.7f, 1.0f}, Shading::Unlit));
    camera->GetTransform().SetPosition(origin + glm::vec3(0.0f, 2.5f, 0.0f));
    camera->GetTransform().SetRotation(Maths::Euler({20.0f, 0.0f, 0.0f}));
    const Image plain = Frame();
    renderer->postEffects = MakeAmbientOcclusion(1.2f, 0.65f);
    const Image shaded = Frame();
    float darkest = 1.0f;
    for (int y = plain.height / 2; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; x += 7) {
            darkest = std::min(darkest, Brightness(shaded.Pixel(x, y)) - Brightness(plain.Pixel(x, y)));
        }
    }
    EXPECT_GT(darkest, -0.03f) << "no row of open ground is shaded";

    // A wall standing on the ground still shades the ground at its foot.
    Box("Wall", origin + glm::vec3(0.0f, 1.0f, 8.0f), {10.0f, 2.0f, 0.2f}, Colour({0.7f, 0.7f, 0.7f, 1.0f}, Shading::Unlit));
    renderer->postEffects.clear();
    const glm::vec4 foot = At(Frame(), origin + glm::vec3(0.0f, 0.0f, 7.8f));
    renderer->postEffects = MakeAmbientOcclusion(1.2f, 0.65f);
    EXPECT_LT(Brightness(At(Frame(), origin + glm::vec3(0.0f, 0.0f, 7.8f))), Brightness(foot) - 0.03f);
}

TEST_F(RenderFeatures, PostVolumesLayTheirGradesOverEachOtherByPriorityAndWeight) {
    Box("Wall", {0.0f, 0.0f, 20.0f}, {60.0f, 40.0f, 1.0f}, Colour({0.8f, 0.8f, 0.8f, 1.0f}, Shading::Unlit));
    const glm::vec3 wall{0.0f, 0.0f, 19.0f};
    const glm::vec4 plain = At(Frame(), wall);
    ASSERT_GT(plain.g, 0.6f);
    auto volume = [this](const char* name, float priority, ColourGrading grade) -> PostVolume& {
        auto& made = scene->CreateObject(name).AddComponent<PostVolume>();
        made.priority = priority;
        made.profile = std::make_shared<PostProfile>();
        made.profile->grading = ProfileEntry<ColourGrading>{true, grade};
        return made;
    };
    // Enabled first, laid over last: the higher priority's red tint over the lower one's halved brightness.
    PostVolume& red = volume("Red", 1.0f, {1.0f, 1.0f, 0.0f, 1.0f, true, {1.0f, 0.0f, 0.0f}});
    PostVolume& dim = volume("Dim", 0.0f, {1.0f, 1.0f, 0.0f, 0.5f, true, {1.0f, 1.0f, 1.0f}});
    red.weight = 0.0f;
    EXPECT_NEAR(At(Frame(), wall).g, plain.g * 0.5f, 0.03f) << "a full weight gives the volume's grade";
    dim.weight = 0.5f;
    EXPECT_NEAR(At(Frame(), wall).g, plain.g * 0.75f, 0.03f) << "half the weight, half the way";
    dim.weight = 1.0f;
    red.weight = 1.0f;
    glm::vec4 both = At(Frame(), wall);
    EXPECT_NEAR(both.r, plain.r, 0.03f) << "red's brightness of 1 over dim's 0.5";
    EXPECT_LT(both.g, 0.03f);

    red.profile->grading->active = false;
    EXPECT_NEAR(At(Frame(), wall).g, plain.g * 0.5f, 0.03f) << "an inactive entry leaves the grade below it";
    dim.Owner().SetActive(false);
    EXPECT_NEAR(At(Frame(), wall).g, plain.g, 0.03f) << "a disabled volume counts for nothing";
}

TEST_F(RenderFeatures, TheScenesFogsDriveThePostChainsMistAndHazeAndTheHazeStandsInForTheCamerasFog) {
    // A black wall 200 m off, under a far-reaching red fog of the scene's own; the post chain's haze follows it.
    Box("Wall", {0.0f, 0.0f, 200.0f}, {400.0f, 200.0f, 1.0f}, Colour({0.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.fogColour = {1.0f, 0.0f, 0.0f};
    scene->renderSettings.fogStart = 0.0f;
    scene->renderSettings.fogEnd = 300.0f;
    renderer->postEffects = {MakeStylizedFog(FogMode::Exponential, 0.02f)};
    const glm::vec3 wall{0.0f, 0.0f, 199.0f};
    glm::vec4 hazed = At(Frame(), wall);
    EXPECT_GT(hazed.r, 0.9f) << "density 0.02 over 200 m is nearly all haze";

    scene->renderSettings.stylizedFog = StylizedFogSettings{.enabled = true, .density = 0.001f, .spread = 0.0f};
    glm::vec4 thin = At(Frame(), wall);
    EXPECT_LT(thin.r, 0.4f) << "the scene's thinner haze, and not the cameras' own fog as well";

    scene->renderSettings.stylizedFog->enabled = false;
    glm::vec4 sceneFog = At(Frame(), wall);
    EXPECT_GT(sceneFog.r, thin.r + 0.1f) << "with the haze off the scene's own fog is back";

    // The mist below 5 m: the scene switches it and gives its colour.
    scene->renderSettings.stylizedFog.reset();
    scene->renderSettings.fogStart = 1e5f;
    scene->renderSettings.fogEnd = 1e5f + 1.0f;
    renderer->postEffects = {MakeHeightFog(5.0f, 20.0f, 0.0f)};
    scene->renderSettings.heightFog =
        HeightFogSettings{.enabled = true, .height = 5.0f, .density = 20.0f, .colour = {0.0f, 0.0f, 1.0f, 1.0f}};
    glm::vec4 misty = At(Frame(), wall);
    EXPECT_GT(misty.b, misty.r + 0.3f) << "the mist takes the scene's colour";
    scene->renderSettings.heightFog->enabled = false;
    EXPECT_LT(At(Frame(), wall).b, 0.05f) << "switched off by the scene, the mist is gone";
}

// Land kilometres off keeps a share of its colour under the scene's haze ceiling, in the cameras' own haze and the
// post chain's alike; only over the last stretch before the far plane does the haze become whole.
TEST_F(RenderFeatures, TheHazeCeilingKeepsFarLandInViewUntilTheFarPlane) {
    camera->farClip = 4000.0f;
    scene->renderSettings.hasSettings = true;
    scene->renderSettings.fogColour = {1.0f, 1.0f, 1.0f};
    scene->renderSettings.fogStart = 0.0f;
    scene->renderSettings.fogEnd = 500.0f;
    auto black = Colour({0.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit);
    Box("Hill", {-300.0f, 0.0f, 2000.0f}, {400.0f, 400.0f, 1.0f}, black);   // left of the middle, 2 km off
    Box("Beyond", {300.0f, 0.0f, 3850.0f}, {600.0f, 600.0f, 1.0f}, black);  // right of it, within 5 % of the far plane
    const glm::vec3 hill{-300.0f, 0.0f, 1999.0f}, beyond{300.0f, 0.0f, 3849.0f};
    auto brightness = [](const glm::vec4& c) { return (c.r + c.g + c.b) / 3.0f; };
    struct Case {
        const char* haze;
        std::vector<std::shared_ptr<PostEffect>> chain;
    };
    for (const Case& c : {Case{"the cameras' own", {}}, Case{"the post chain's", {MakeStylizedFog(FogMode::Exponential, 0.02f)}}}) {
        renderer->postEffects = c.chain;
        scene->renderSettings.fogCeiling = 1.0f;
        EXPECT_GT(brightness(At(Frame(), hill)), 0.97f) << c.haze << " haze takes all of the land past its end";
        scene->renderSettings.fogCeiling = 0.7f;
        const Image image = Frame();
        const float kept = brightness(At(image, hill));
        EXPECT_LT(kept, 0.9f) << c.haze << " haze keeps land 2 km off in view";
        EXPECT_GT(kept, 0.6f) << c.haze << " haze still tints it";
        EXPECT_GT(brightness(At(image, beyond)), 0.97f) << c.haze << " haze is whole at the far plane";
    }
}

TEST_F(RenderFeatures, TheScaledBufferAndThePostChainReachTheFullSizeScreen) {
    QualityLevel low = Quality::Levels().front();
    low.renderScale = 0.5f;
    low.postEffects = true;
    Quality::SetLevels({low});
    int overlays = 0;
    renderer->overlay.Add(*camera, [&] { ++overlays; });
    Image plain = Frame();
    EXPECT_EQ(plain.width, 320);
    EXPECT_EQ(plain.height, 180);
    EXPECT_EQ(overlays, 1);

    auto invert = std::make_shared<PostEffect>();
    invert->name = "Invert";
    invert->fragmentBody =
        "uniform float _Amount;\nvoid main() { vec4 c = texture(_MainTex, v_Uv); o_Colour = vec4(mix(c.rgb, 1.0 - c.rgb, _Amount), 1.0); "
        "}\n";
    invert->values.SetFloat("_Amount", 1.0f);
    renderer->postEffects.push_back(invert);
    Image inverted = Frame();
    glm::vec4 before = plain.Pixel(160, 10);
    glm::vec4 after = inverted.Pixel(160, 10);
    EXPECT_NEAR(after.r, 1.0f - before.r, 0.02f);
    EXPECT_NEAR(after.b, 1.0f - before.b, 0.02f);
    invert->enabled = false;
    EXPECT_NEAR(Frame().Pixel(160, 10).r, before.r, 0.02f);

    // Without smoothing the final pass stretches the buffer to the screen itself: the whole screen is covered, as
    // with the smoothing pass and its copy, the post chain still runs, and each corner shows the same picture.
    renderer->antiAliasing = AntiAliasing::None;
    invert->enabled = true;
    Image stretched = Frame();
    ASSERT_EQ(stretched.width, 320);
    for (glm::ivec2 at : {glm::ivec2(160, 10), glm::ivec2(2, 2), glm::ivec2(317, 177), glm::ivec2(2, 177), glm::ivec2(317, 2)}) {
        glm::vec4 expected = inverted.Pixel(at.x, at.y);
        glm::vec4 got = stretched.Pixel(at.x, at.y);
        EXPECT_NEAR(got.r, expected.r, 0.03f) << at.x << ", " << at.y;
        EXPECT_NEAR(got.b, expected.b, 0.03f) << at.x << ", " << at.y;
    }

    // With grading switched off the stretch is a plain copy: the same picture, opaque, whatever the grading's
    // values; switched on, a saturation of 0 still turns it grey.
    invert->enabled = false;
    Image neutral = Frame();
    glm::vec4 coloured = neutral.Pixel(160, 10);
    ASSERT_GT(std::abs(coloured.r - coloured.b), 0.05f);
    renderer->grading = {0.0f, 1.0f, 0.0f, 1.0f, false};
    Image copied = Frame();
    for (glm::ivec2 at : {glm::ivec2(160, 10), glm::ivec2(2, 2), glm::ivec2(317, 177)}) {
        glm::vec4 expected = neutral.Pixel(at.x, at.y);
        glm::vec4 got = copied.Pixel(at.x, at.y);
        EXPECT_NEAR(got.r, expected.r, 0.01f) << at.x << ", " << at.y;
        EXPECT_NEAR(got.b, expected.b, 0.01f) << at.x << ", " << at.y;
        EXPECT_EQ(got.a, 1.0f) << at.x << ", " << at.y;
    }
    renderer->grading.enabled = true;
    glm::vec4 grey = Frame().Pixel(160, 10);
    EXPECT_NEAR(grey.r, grey.b, 0.02f);
}

TEST_F(RenderFeatures, CrownsBetweenTheCameraAndWhatItKeepsInViewShrinkAwayWholeAndTheRestStay) {
    // Crowns of leaves (normals away from the heart, the heart's distance in the alpha) before a red wall; one on the
    // line of sight to the point the camera keeps in view, one well beside it, and a ball that is no crown on the line
    // further up.
    auto leaves = GreenThatGivesWayBeforeARedWall();
    auto ball = [&](const char* name, glm::vec3 at, bool crown) {
        Object& object = scene->CreateObject(name);
        object.GetTransform().SetPosition(at);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = Mesh::Sphere(1.2f, 12, glm::vec4(1.0f, 1.0f, 1.0f, crown ? 1.2f / 16.0f : 1.0f));
        renderer.materials = {leaves};
    };
    ball("OnTheLine", {0.0f, 0.0f, 6.0f}, true);
    ball("Beside", {4.0f, 0.0f, 6.0f}, true);
    ball("NoCrown", {0.0f, 1.5f, 6.0f}, false);
    auto green = [](const glm::vec4& c) { return c.g > c.r; };

    Image open = Frame();
    EXPECT_TRUE(green(At(open, {0.0f, 0.0f, 4.8f}))) << "without a point to keep in view every crown stands";
    camera->keepInView = glm::vec3(0.0f, 0.0f, 24.0f);
    Image kept = Frame();
    EXPECT_FALSE(green(At(kept, {0.0f, -0.6f, 4.8f}))) << "the crown on the line of sight is gone, the wall shows";
    EXPECT_FALSE(green(At(kept, {0.0f, 0.0f, 4.8f})));
    EXPECT_TRUE(green(At(kept, {4.0f, 0.0f, 4.8f}))) << "a crown beside the line stays";
    EXPECT_TRUE(green(At(kept, {0.0f, 1.5f, 4.8f}))) << "what is no crown stays";
}

TEST_F(RenderFeatures, ATreeGivesWayAsAWholeOntoItsFootJudgedByItsMiddle) {
    // Parts of trees before a red wall. Each vertex of a tree packs the way to its tree's middle (1 + x + 256 y +
    // 65536 z, 1/16 m steps from -8 m, y in 1/8 m from -16 m, x mirrored as in a file); what packs nothing is no tree.
    // Its alpha holds the middle's height over the tree's foot, over 16 m. A trunk off the line of sight of a tree
    // whose middle stands on that line, and a post of no tree. A crown on the line whose normals point every which
    // way, as a crown's shaded as one do, so that they say nothing of where it shrinks to. A tall tree right beside
    // the camera whose middle stands 8 m over it. A broad tree well off the line whose middle stands 7.5 m from the camera
    // and 7 m over its foot, so that its crown would reach to within 4 m of the lens. And a tree whose middle stands where trees give way
    // half.
    auto bark = GreenThatGivesWayBeforeARedWall();
    constexpr float kFoot = -2.5f;  // every trunk below is a box 3 m high centred 1 m down
    auto part = [&](const char* name, glm::vec3 at, std::shared_ptr<Mesh> mesh, std::optional<glm::vec3> middle,
                    std::optional<float> foot = {}) {
        Object& object = scene->CreateObject(name);
        object.GetTransform().SetPosition(at);
        auto& renderer = object.AddComponent<MeshRenderer>();
        for (const glm::vec3& p : mesh->positions)
            mesh->lamps.push_back(middle ? PackWay(*middle - (at + p)) : 0.0f);
        if (middle)
            mesh->colours.assign(mesh->positions.size(), glm::vec4(1.0f, 1.0f, 1.0f, (middle->y - foot.value_or(kFoot)) / 16.0f));
        renderer.mesh = mesh;
        renderer.materials = {bark};
    };
    part("OfTheTree", {3.0f, -1.0f, 6.0f}, Mesh::Box({0.8f, 3.0f, 0.8f}), glm::vec3(0.0f, 0.0f, 6.0f));
    part("Post", {-3.0f, -1.0f, 6.0f}, Mesh::Box({0.8f, 3.0f, 0.8f}), std::nullopt);
    auto crown = Mesh::Sphere(1.0f, 8);
    crown->normals.assign(crown->positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    part("Crown", {0.0f, 1.5f, 10.0f}, crown, glm::vec3(0.0f, 1.5f, 10.0f));
    part("Tall", {1.2f, -1.0f, 3.0f}, Mesh::Box({0.5f, 3.0f, 0.5f}), glm::vec3(1.2f, 8.0f, 3.0f));
    // Its middle 7 m over its foot: its crown reaches out some 3.5 m round it.
    const glm::vec3 broad(5.0f, 0.5f, 5.5f);
    part("Broad", broad, Mesh::Sphere(1.5f, 10), broad, -6.5f);
    // 2.25 m from the line of sight, halfway through the 1 to 3.5 m over which trees give way.
    part("Half", {-2.25f, -1.0f, 14.0f}, Mesh::Box({0.8f, 3.0f, 0.8f}), glm::vec3(-2.25f, 0.0f, 14.0f));
    auto green = [](const glm::vec4& c) { return c.g > c.r; };

    Image open = Frame();
    EXPECT_TRUE(green(At(open, {3.0f, -1.0f, 5.6f}))) << "without a point to keep in view the tree stands";
    EXPECT_TRUE(green(At(open, {0.0f, 1.5f, 9.0f})));
    EXPECT_TRUE(green(At(open, {1.2f, -1.0f, 2.75f})));
    EXPECT_TRUE(green(At(open, {-2.25f, 0.0f, 13.6f})));
    EXPECT_TRUE(green(At(open, broad)));
    camera->keepInView = glm::vec3(0.0f, 0.0f, 24.0f);
    Image kept = Frame();
    EXPECT_FALSE(green(At(kept, {3.0f, -1.0f, 5.6f}))) << "the trunk goes with its tree's middle on the line of sight";
    EXPECT_TRUE(green(At(kept, {-3.0f, -1.0f, 5.6f}))) << "a post of no tree stays";
    EXPECT_FALSE(green(At(kept, {0.0f, 1.5f, 9.0f}))) << "the crown goes with its tree's middle, whatever its normals";
    EXPECT_FALSE(green(At(kept, {1.2f, -1.0f, 2.75f}))) << "the tall tree's trunk by the camera goes, its middle high overhead";
    EXPECT_FALSE(green(At(kept, broad))) << "the broad crown whose leaves come near the camera goes";
    // Half gone, the tree is half as high on the same foot: no full-height stick is left standing.
    EXPECT_FALSE(green(At(kept, {-2.25f, 0.0f, 13.6f}))) << "the top of the half-gone trunk still stands";
    EXPECT_TRUE(green(At(kept, {-2.25f, -2.1f, 13.8f}))) << "the half-gone tree left its foot";
}

TEST_F(RenderFeatures, AStreetLampGivesWayAsAWholeWhenItsHeadComesNearTheLineOfSightOrTheCamera) {
    // Lamps before a red wall, each a post packing the way to its head as a negative lamp number, with the head's
    // height over the foot in the alpha (over 16 m). One whose arm hangs its head over the line of sight from a post
    // well beside it; one whose head stays well clear of the line and of the camera; one whose head comes within a
    // few metres of the camera, off the line.
    auto fittings = GreenThatGivesWayBeforeARedWall();
    auto lamp = [&](const char* name, glm::vec3 foot, glm::vec3 head) {
        Object& object = scene->CreateObject(name);
        const glm::vec3 middle = foot + glm::vec3(0.0f, 1.5f, 0.0f);
        object.GetTransform().SetPosition(middle);
        auto& renderer = object.AddComponent<MeshRenderer>();
        auto post = Mesh::Box({0.4f, 3.0f, 0.4f});
        for (const glm::vec3& p : post->positions)
            post->lamps.push_back(-PackWay(head - (middle + p)));
        post->colours.assign(post->positions.size(), glm::vec4(1.0f, 1.0f, 1.0f, (head.y - foot.y) / 16.0f));
        renderer.mesh = post;
        renderer.materials = {fittings};
    };
    lamp("HeadOnTheLine", {4.5f, -2.0f, 12.0f}, {0.6f, 0.6f, 12.0f});
    lamp("Clear", {-5.0f, -2.0f, 12.0f}, {-4.5f, 2.0f, 12.0f});
    lamp("ByTheCamera", {-1.6f, -2.0f, 3.0f}, {-1.6f, 0.8f, 3.0f});
    auto green = [](const glm::vec4& c) { return c.g > c.r; };
    const glm::vec3 onTheLine{4.5f, -0.5f, 11.7f}, clear{-5.0f, -0.5f, 11.7f}, byTheCamera{-1.6f, -0.5f, 2.7f};

    Image open = Frame();
    EXPECT_TRUE(green(At(open, onTheLine))) << "without a point to keep in view every lamp stands";
    EXPECT_TRUE(green(At(open, clear)));
    EXPECT_TRUE(green(At(open, byTheCamera)));
    camera->keepInView = glm::vec3(0.0f, 0.0f, 24.0f);
    Image kept = Frame();
    EXPECT_FALSE(green(At(kept, onTheLine))) << "the post goes with the head it holds over the line of sight";
    EXPECT_TRUE(green(At(kept, clear))) << "a lamp clear of the line, 13 m from the camera, stands where a tree would go";
    EXPECT_FALSE(green(At(kept, byTheCamera))) << "a lamp whose head comes close to the camera goes";
}

TEST_F(RenderFeatures, AGlowFacesTheCameraRoundAndSoftFromAnySideAndGoesWithItsLamp) {
    // A glow's sprite: four corners at its middle, the radius as their lamp number and the way to each corner in
    // texture coordinates, in an additive material, before a dark wall; seen from the front and from above.
    SceneRenderSettings& night = scene->renderSettings;
    night.hasSettings = true;
    night.sunIntensity = 0.0f;
    night.skyColour = night.groundColour = {0.0f, 0.0f, 0.0f};
    night.fogStart = 500.0f;
    Box("Wall", {0.0f, 0.0f, 30.0f}, {60.0f, 40.0f, 0.2f}, Colour({0.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    Box("Ground", {0.0f, -20.0f, 10.0f}, {60.0f, 0.2f, 60.0f}, Colour({0.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    auto glow = Colour({0.0f, 0.0f, 0.0f, 1.0f}, Shading::Transparent);
    glow->SetColour("_EmissionColor", {1.0f, 0.8f, 0.5f, 1.0f});
    glow->SetFloat("_Emission", 1.0f);
    glow->additive = true;
    const glm::vec3 middle{0.0f, 0.0f, 10.0f};
    auto sprite = std::make_shared<Mesh>();
    for (glm::vec2 corner : {glm::vec2(-1.0f, -1.0f), {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        sprite->positions.push_back(middle);
        sprite->normals.emplace_back(0.0f, 1.0f, 0.0f);
        sprite->uvs.push_back(corner);
        sprite->lamps.push_back(2.0f);
    }
    sprite->indices = {0, 1, 2, 0, 2, 3};
    sprite->MarkChanged();
    Object& object = scene->CreateObject("Glow");
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = sprite;
    renderer.materials = {glow};

    auto look = [&](const char* from, const Image& image, const glm::vec3& across, const glm::vec3& along) {
        const float heart = Brightness(At(image, middle));
        const float halfway = Brightness(At(image, middle + across * 1.0f));
        const float halfwayOther = Brightness(At(image, middle + along * 1.0f));
        const float outside = Brightness(At(image, middle + across * 2.4f));
        EXPECT_GT(heart, 0.5f) << from << ": its middle glows";
        EXPECT_GT(halfway, outside + 0.05f) << from << ": halfway out it still glows";
        EXPECT_LT(halfway, heart - 0.1f) << from << ": fainter than its middle";
        EXPECT_NEAR(halfway, halfwayOther, 0.05f) << from << ": as far out one way as the other: round";
        EXPECT_LT(outside, 0.05f) << from << ": past its radius nothing";
    };
    look("ahead", Frame(), {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    LookDown(10.0f);
    camera->GetTransform().SetPosition({0.0f, 10.0f, 10.0f});
    look("above", Frame(), {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});

    // On the line of sight of a camera that keeps a point beyond it in view, it goes, as its lamp does.
    camera->GetTransform().SetPose({0.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    camera->keepInView = glm::vec3(0.0f, 0.0f, 24.0f);
    EXPECT_LT(Brightness(At(Frame(), middle)), 0.05f);
}

TEST_F(RenderFeatures, ALampsPoolIsRoundAndEasesOutToNothingAtItsRim) {
    // A pool as the town's cells hold it, on black ground seen from above: eight triangles round the middle whose
    // corners stand out past the radius, their lamp number the pools' and their texture coordinates the way from the
    // middle in radii. Its vertex alpha is the same all over, so the pixels alone shape it.
    SceneRenderSettings& night = scene->renderSettings;
    night.hasSettings = true;
    night.sunIntensity = 0.0f;
    night.skyColour = night.groundColour = {0.0f, 0.0f, 0.0f};
    night.fogStart = 500.0f;
    Box("Ground", {0.0f, -0.1f, 0.0f}, {60.0f, 0.2f, 60.0f}, Colour({0.0f, 0.0f, 0.0f, 1.0f}, Shading::Unlit));
    auto light = Colour({0.0f, 0.0f, 0.0f, 1.0f}, Shading::Transparent);
    light->SetColour("_EmissionColor", {1.0f, 0.8f, 0.5f, 1.0f});
    light->SetFloat("_Emission", 1.0f);
    light->additive = true;
    constexpr float kRadius = 4.0f;
    const float reach = 1.0f / std::cos(glm::pi<float>() / 8.0f);
    auto pool = std::make_shared<Mesh>();
    auto corner = [&](glm::vec2 way) {
        pool->positions.emplace_back(way.x * kRadius, 0.03f, way.y * kRadius);
        pool->normals.emplace_back(0.0f, 1.0f, 0.0f);
        pool->colours.emplace_back(1.0f, 1.0f, 1.0f, 0.8f);
        pool->uvs.push_back(way);
        pool->lamps.push_back(-0.25f);
    };
    corner(glm::vec2(0.0f));
    for (int k = 0; k < 8; ++k) {
        const float a = glm::two_pi<float>() * static_cast<float>(k) / 8.0f;
        corner(glm::vec2(std::cos(a), std::sin(a)) * reach);
        pool->indices.insert(pool->indices.end(), {0, static_cast<uint32_t>(1 + (k + 1) % 8), static_cast<uint32_t>(1 + k)});
    }
    pool->MarkChanged();
    auto& renderer = scene->CreateObject("Pool").AddComponent<MeshRenderer>();
    renderer.mesh = pool;
    renderer.materials = {light};
    LookDown(12.0f);
    const Image image = Frame();
    // Out along a corner of the triangles and out along the middle of a side, which the vertices' own alpha would
    // part; each step out a little fainter, and past the radius nothing, though the triangles reach on.
    auto at = [&](float out, float degrees) {
        const float a = glm::radians(degrees);
        return Brightness(At(image, glm::vec3(std::cos(a), 0.0f, std::sin(a)) * (out * kRadius)));
    };
    const float heart = at(0.0f, 0.0f);
    EXPECT_GT(heart, 0.4f);
    float before = heart;
    for (float out : {0.3f, 0.55f, 0.8f}) {
        EXPECT_NEAR(at(out, 0.0f), at(out, 22.5f), 0.03f) << out << " of the radius out: round";
        EXPECT_LT(at(out, 0.0f), before - 0.02f) << out << " of the radius out: fainter than further in";
        before = at(out, 0.0f);
    }
    EXPECT_LT(at(0.92f, 0.0f), 0.03f) << "it eases out to nothing by its rim, no edge to see";
    EXPECT_LT(at(1.05f, 0.0f), 0.01f) << "and nothing in the triangles' corners beyond it";
}

TEST_F(RenderFeatures, LandSetBackStaysUnderWhatLiesOnItSeenSteeplyFromHighUp) {
    // The town's streets lie 2 cm over its land, which from some 50 m up the depth buffer's rounding could not tell
    // apart: the grass came through a roundabout's asphalt in stripes. Here the land lies 1 cm over the street, as the
    // worst of that rounding made it: set back along the line of sight by a share of its distance, it goes under the
    // street seen from 80 m up and 46 m off, and still shows where it did beside it (it did not all hide the street
    // before: so near its rounding is as coarse as a centimetre).
    camera->nearClip = 0.1f;
    camera->farClip = 6000.0f;
    camera->GetTransform().SetPosition({0.0f, 80.0f, -46.0f});
    camera->GetTransform().SetRotation(Maths::LookRotation({0.0f, -80.0f, 46.0f}));
    auto land = Colour({0.1f, 0.8f, 0.1f, 1.0f});
    Box("Street", {0.0f, -0.05f, 0.0f}, {40.0f, 0.1f, 40.0f}, Colour({0.5f, 0.5f, 0.5f, 1.0f}));
    Box("Land", {0.0f, -0.04f, 0.0f}, {200.0f, 0.1f, 200.0f}, land);
    auto greenOnTheStreet = [&](const Image& image) {
        int green = 0;
        for (float x = -18.0f; x <= 18.0f; x += 1.0f)
            for (float z = -18.0f; z <= 18.0f; z += 1.0f)
                if (const glm::vec4 seen = At(image, {x, 0.0f, z}); seen.g - seen.r > 0.3f)
                    ++green;
        return green;
    };
    ASSERT_GT(greenOnTheStreet(Frame()), 37 * 37 / 2) << "the land over the street hides it";
    land->SetFloat("_SetBack", 0.002f);
    const Image setBack = Frame();
    EXPECT_EQ(greenOnTheStreet(setBack), 0);
    for (const glm::vec3 beside : {glm::vec3(-25.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 25.0f), glm::vec3(25.0f, 0.0f, -10.0f)}) {
        const glm::vec4 seen = At(setBack, beside);
        EXPECT_GT(seen.g - seen.r, 0.3f) << "the land beside the street at " << beside.x << ", " << beside.z;
    }
}

}  // namespace
}  // namespace Engine::Testing
