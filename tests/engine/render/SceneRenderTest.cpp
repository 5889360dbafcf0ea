// A lit, shadowed, fogged street corner, rendered with no display. Its pixels would show a flipped axis, a
// missing shadow, missing fog or a missing night glow.

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "RenderFixture.h"
#include "TempFolder.h"
#include "engine/core/Maths.h"
#include "engine/render/ShadowFit.h"

namespace Engine::Testing {
namespace {

class SceneRender : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        renderer->SetScreenSize({640, 360});
        SceneRenderSettings& s = scene->renderSettings;
        s.hasSettings = true;
        s.sunDirection = {0.5f, -0.7f, 0.5f};  // shines to the right and away from the camera
        s.fogStart = 60.0f;
        s.fogEnd = 400.0f;

        Object& ground = scene->CreateObject("Ground");
        auto& plane = ground.AddComponent<MeshRenderer>();
        plane.mesh = Mesh::Plane(1200.0f);
        plane.materials = {Colour({0.20f, 0.22f, 0.17f, 1.0f})};

        tower = Box("Tower", {0.0f, 6.0f, 30.0f}, {6.0f, 12.0f, 6.0f}, Colour({0.62f, 0.52f, 0.36f, 1.0f}));
        Box("Left", {-12.0f, 1.5f, 22.0f}, {3.0f, 3.0f, 3.0f}, Colour({0.8f, 0.1f, 0.08f, 1.0f}));
        Box("Right", {9.0f, 1.5f, 22.0f}, {3.0f, 3.0f, 3.0f}, Colour({0.1f, 0.2f, 0.85f, 1.0f}));
        auto brick = Colour({0.40f, 0.12f, 0.07f, 1.0f});
        Box("Near", {-6.0f, 2.0f, 14.0f}, {2.0f, 4.0f, 2.0f}, brick);
        Box("Far", {-60.0f, 20.0f, 380.0f}, {40.0f, 40.0f, 10.0f}, brick);
        auto lamp = Colour({0.3f, 0.3f, 0.3f, 1.0f});
        lamp->SetColour("_EmissionColor", {1.0f, 0.8f, 0.4f, 1.0f});
        Box("Lamp", {5.0f, 3.5f, 16.0f}, {1.0f, 1.0f, 1.0f}, lamp);

        AddStreet();

        camera->GetTransform().SetPosition({0.0f, 4.0f, 0.0f});
        camera->GetTransform().SetRotation(Maths::Euler({8.0f, 0.0f, 0.0f}));  // looks slightly down
        camera->farClip = 1500.0f;
    }

    /// A road across the view, trees, and a skyline of offices whose windows glow at night, placed clear of the
    /// points that the test reads.
    void AddStreet() {
        Box("Road", {0.0f, 0.01f, 9.0f}, {200.0f, 0.02f, 6.0f}, Colour({0.05f, 0.05f, 0.055f, 1.0f}));
        auto paint = Colour({0.9f, 0.9f, 0.85f, 1.0f});
        for (int i = -8; i <= 8; ++i) {
            Box("Line", {static_cast<float>(i) * 4.0f, 0.025f, 9.0f}, {2.0f, 0.02f, 0.15f}, paint);
        }
        auto leaves = Colour({0.10f, 0.25f, 0.06f, 1.0f});
        auto bark = Colour({0.18f, 0.10f, 0.05f, 1.0f});
        for (glm::vec3 at : {glm::vec3(-15.0f, 0.0f, 40.0f), glm::vec3(16.0f, 0.0f, 46.0f), glm::vec3(-22.0f, 0.0f, 60.0f)}) {
            Box("Trunk", at + glm::vec3(0.0f, 1.5f, 0.0f), {0.4f, 3.0f, 0.4f}, bark);
            auto& crown = Box("Crown", at + glm::vec3(0.0f, 4.5f, 0.0f), {1.0f, 1.0f, 1.0f}, leaves);
            crown.mesh = Mesh::Sphere(2.4f, 16);
        }
        auto windows = Colour({0.08f, 0.10f, 0.14f, 1.0f});
        windows->SetColour("_EmissionColor", {0.9f, 0.7f, 0.35f, 1.0f});
        const glm::vec4 fronts[] = {{0.55f, 0.45f, 0.35f, 1}, {0.35f, 0.40f, 0.45f, 1}, {0.60f, 0.55f, 0.45f, 1}, {0.30f, 0.18f, 0.12f, 1}};
        for (int i = 0; i < 8; ++i) {
            float x = i < 5 ? 26.0f + static_cast<float>(i) * 22.0f : -150.0f + static_cast<float>(i - 5) * 24.0f;
            float height = 18.0f + static_cast<float>((i * 7) % 5) * 7.0f;
            Box("Office", {x, height * 0.5f, 150.0f}, {18.0f, height, 14.0f}, Colour(fronts[i % 4]));
            for (float y = 4.0f; y < height - 2.0f; y += 4.0f) {
                Box("Windows", {x, y, 142.9f}, {15.0f, 1.6f, 0.2f}, windows);
            }
        }
    }

    /// A point on the ground inside the tower's shadow, and one beside it in the sun.
    [[nodiscard]] glm::vec3 Shaded() const {
        glm::vec3 sun = Maths::Normalise(scene->renderSettings.sunDirection);
        glm::vec3 top{0.0f, 9.0f, 30.0f};  // on the tower's axis, below its top
        return top + sun * (top.y / -sun.y);
    }

    Ref<MeshRenderer> tower;
};

TEST_F(SceneRender, ShowsTheAxesTheShadowTheFogAndTheGlowAtNight) {
    Image day = Frame();
    ASSERT_FALSE(day.Empty());
    const Taviq::Kelvor::Testing::TempFolder pictures("render-scene");
    ASSERT_TRUE(day.SavePng(pictures.File("day.png")));

    // x runs right and y up: the red box on the left is red, the blue one on the right blue, sky above ground.
    glm::vec4 left = At(day, {-12.0f, 1.5f, 20.4f});
    glm::vec4 right = At(day, {9.0f, 1.5f, 20.4f});
    EXPECT_LT(camera->WorldToViewportPoint({-12.0f, 1.5f, 22.0f}).x, 0.5f);
    EXPECT_GT(left.r, left.b + 0.2f);
    EXPECT_GT(right.b, right.r + 0.2f);
    glm::vec4 top = day.Pixel(day.width / 2, 2);
    glm::vec4 bottom = day.Pixel(day.width / 2, day.height - 3);
    EXPECT_GT(top.b, top.r) << "the sky is at the top";
    EXPECT_GT(top.b - top.r, bottom.b - bottom.r + 0.05f) << "the ground is at the bottom";

    // The tower's shadow darkens the ground behind it, and only the shadow does.
    glm::vec3 shaded = Shaded();
    glm::vec3 lit = shaded + glm::vec3(-12.0f, 0.0f, 0.0f);  // left of the tower, in the open
    float inShadow = Brightness(At(day, shaded));
    float inSun = Brightness(At(day, lit));
    EXPECT_LT(inShadow, inSun * 0.75f) << "shadow " << inShadow << ", sun " << inSun;
    Quality::SetShadows(ShadowQuality::Disable);
    Image unshadowed = Frame();
    EXPECT_GT(Brightness(At(unshadowed, shaded)), inSun * 0.9f);
    Quality::SetShadows(ShadowQuality::All);

    // The far brick front has faded towards the haze; the near one keeps its colour.
    glm::vec3 fog = scene->renderSettings.fogColour;
    glm::vec4 nearBrick = At(day, {-6.0f, 2.0f, 12.9f});
    glm::vec4 farBrick = At(day, {-60.0f, 20.0f, 374.0f});
    EXPECT_LT(glm::length(glm::vec3(farBrick) - fog), glm::length(glm::vec3(nearBrick) - fog) * 0.6f);
    EXPECT_GT(nearBrick.r, nearBrick.b + 0.15f);

    // At night the lamp glows.
    float lampByDay = Brightness(At(day, {5.0f, 3.5f, 15.4f}));
    SceneRenderSettings& dusk = scene->renderSettings;
    dusk.nightGlow = 1.0f;
    dusk.sunIntensity = 0.25f;
    dusk.sunColour = {0.6f, 0.65f, 0.9f};
    dusk.skyColour = {0.10f, 0.13f, 0.26f};
    dusk.horizonColour = {0.30f, 0.22f, 0.30f};
    dusk.groundColour = {0.05f, 0.05f, 0.06f};
    dusk.fogColour = {0.14f, 0.13f, 0.20f};
    renderer->postEffects = MakeBloom();
    Image night = Frame();
    ASSERT_TRUE(night.SavePng(pictures.File("night.png")));
    EXPECT_GT(Brightness(At(night, {5.0f, 3.5f, 15.4f})), lampByDay + 0.25f);
}

/// A wall with a low sun behind it throws a shadow some 47 m long towards the camera. By its foot the shadow is full;
/// far out along it, where the breaks of a caster's outline would read as stripes across a lawn, most of it has faded.
/// With a high sun the same wall's shorter shadow stays whole.
TEST_F(RenderFixture, ALowSunsLongShadowFadesAlongItsLengthAndAHighSunsStaysWhole) {
    renderer->SetScreenSize({640, 360});
    SceneRenderSettings& s = scene->renderSettings;
    s.hasSettings = true;
    s.sunColour = glm::vec3(1.0f);
    s.sunIntensity = 3.0f;
    s.skyColour = s.horizonColour = glm::vec3(0.12f);
    s.groundColour = glm::vec3(0.05f);
    s.fogStart = 1000.0f;
    s.fogEnd = 2000.0f;
    Object& ground = scene->CreateObject("Ground");
    auto& plane = ground.AddComponent<MeshRenderer>();
    plane.mesh = Mesh::Plane(400.0f);
    plane.materials = {Colour({0.5f, 0.5f, 0.5f, 1.0f})};
    Box("Wall", {0.0f, 5.0f, 40.0f}, {60.0f, 10.0f, 1.0f}, Colour({0.5f, 0.5f, 0.5f, 1.0f}));
    camera->GetTransform().SetPosition({0.0f, 6.0f, 0.0f});
    camera->GetTransform().SetRotation(Maths::Euler({12.0f, 0.0f, 0.0f}));

    // How much of the light the shadow takes away at a point: 1 is black, 0 none.
    auto darkening = [&](float elevation, glm::vec3 point) {
        const float e = glm::radians(elevation);
        s.sunDirection = {0.0f, -std::sin(e), -std::cos(e)};  // towards the camera
        Quality::SetShadows(ShadowQuality::All);
        const float shadowed = Brightness(At(Frame(), point));
        Quality::SetShadows(ShadowQuality::Disable);
        const float open = Brightness(At(Frame(), point));
        Quality::SetShadows(ShadowQuality::All);
        return 1.0f - shadowed / std::max(open, 1e-3f);
    };
    const glm::vec3 byTheFoot{0.0f, 0.0f, 37.5f}, farOut{0.0f, 0.0f, 14.0f};
    const float foot = darkening(12.0f, byTheFoot), tail = darkening(12.0f, farOut);
    EXPECT_GT(foot, 0.35f) << "by the wall's foot";
    EXPECT_LT(tail, foot * 0.4f) << "26 m out along the shadow, by the wall's foot " << foot;
    const float high = darkening(50.0f, {0.0f, 0.0f, 34.0f});
    EXPECT_GT(high, 0.5f) << "a high sun's shadow 6 m from the wall";
}

TEST(SunShadowFit, LongShadowsFadeOnlyWithTheSunLow) {
    EXPECT_FLOAT_EQ(SunShadowFit::LongShadowFade(0.6f), 0.0f);  // an afternoon sun, 37 degrees up
    EXPECT_GT(SunShadowFit::LongShadowFade(0.21f), 0.7f);       // the evening's, 12 degrees up
    EXPECT_GT(SunShadowFit::LongShadowFade(0.21f), SunShadowFit::LongShadowFade(0.35f));
    EXPECT_GT(SunShadowFit::LongShadowFade(0.35f), 0.0f);
}

}  // namespace
}  // namespace Engine::Testing
