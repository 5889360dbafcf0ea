/*
 * Checks how a company's livery reaches a bus: the lettering colour picked against the paint, the
 * decal drawn from logo and name, and the hookup that swaps the factory material for company paint
 * and fills the flank decals. FixedLivery stands in for the company. The last test hands its
 * address to CompanyLiveries::Install and sets that back to null while the source is still alive.
 * The tests that draw or build a world start with Engine::ResetGlobals, so that what an earlier
 * test left in the globals does not decide their result.
 */
#include <cstdlib>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "vehicle/BusCustomizationHookup.h"
#include "vehicle/CompanyLivery.h"

namespace {

using namespace Taviq::Kelvor;

/// A company named as the test says, with a plain square logo.
class FixedLivery final : public ICompanyLiverySource {
public:
    // The member initialisers below run before this body, so logo already holds its 16 by 16
    // bitmap when the loops paint it.
    FixedLivery() {
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                logo->Set(x, y, {200, 30, 30, 255});
            }
        }
    }
    std::string name = "Quenwick Bus";
    std::shared_ptr<Engine::Bitmap> logo = std::make_shared<Engine::Bitmap>(16, 16);
    // Name and logo are fixed, but the lettering colour is worked out from the paint passed in, so
    // one source serves buses of different colours.
    [[nodiscard]] std::optional<CompanyLivery> Livery(const glm::vec4& primary, const glm::vec4& secondary) const override {
        CompanyLivery livery;
        livery.name = name;
        livery.logo = Engine::Sprite::Of(logo);
        livery.colour = CompanyLiveries::LetteringColour(primary, secondary);
        return livery;
    }
};

/// The share of the picture's pixels in [x0, x1) that are covered.
float Coverage(const Engine::Image& image, int x0, int x1) {
    // The caller passes x0 < x1 inside the picture; an empty range would divide zero by zero. For
    // columns 10 to 117 of a picture 128 high, all ends at 108 * 128 = 13824.
    int covered = 0, all = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = x0; x < x1; ++x) {
            ++all;
            // A pixel counts from just above half alpha, so the faint rim of a smoothed edge is
            // left out.
            covered += image.Pixel(x, y).a > 0.5f ? 1 : 0;
        }
    }
    return static_cast<float>(covered) / static_cast<float>(all);
}

TEST(PaintTest, LetteringStandsOutFromThePaint) {
    const glm::vec4 red(0.6f, 0.02f, 0.02f, 1), yellow(0.9f, 0.6f, 0.02f, 1), white(1.0f), darkRed(0.4f, 0.01f, 0.01f, 1);
    EXPECT_EQ(CompanyLiveries::LetteringColour(red, yellow), yellow) << "the second colour where it stands out";
    // Neither second colour stands out from red here, so both calls must fall back to the same
    // colour, whatever second colour was passed.
    EXPECT_EQ(CompanyLiveries::LetteringColour(red, darkRed).r, CompanyLiveries::LetteringColour(red, red).r);
    // Both reds have a green of 0.02 or less, so a green above 0.8 can only come from the
    // fallback.
    EXPECT_GT(CompanyLiveries::LetteringColour(red, darkRed).g, 0.8f) << "white on a red bus with two reds";
    EXPECT_LT(CompanyLiveries::LetteringColour(white, white).r, 0.1f) << "dark on a white bus";
}

TEST(PaintTest, TheDecalShowsTheLogoLeftAndTheNameBesideIt) {
    Engine::ResetGlobals();
    FixedLivery source;
    CompanyLivery livery = *source.Livery({0.6f, 0.02f, 0.02f, 1}, {0.9f, 0.6f, 0.02f, 1});
    Engine::Image decal = CompanyLiveries::DrawDecal(livery, 512, 128);
    ASSERT_EQ(decal.width, 512);
    ASSERT_EQ(decal.height, 128);
    // The picture is written only when the variable names a file. The result of the save is
    // dropped, so a failed dump does not fail the test.
    if (const char* out = std::getenv("KELVOR_DUMP_DECAL")) {
        (void)decal.SavePng(out);
    }
    // The decal is 128 high, so the logo's square spans columns 0 to 127; the range stays 10
    // columns clear of both its sides.
    EXPECT_GT(Coverage(decal, 10, 118), 0.7f) << "the logo fills the square at the left";
    // The logo's red is 200 / 255, about 0.78, and (64, 64) is the middle of its square.
    EXPECT_GT(decal.Pixel(64, 64).r, 0.6f) << "in its own colours";
    // Without a usable interface font no letters can be expected, so the checks on the name are
    // skipped and those on the logo still count.
    if (Engine::Font::Interface()->IsValid()) {
        float name = Coverage(decal, 140, 500);
        EXPECT_GT(name, 0.05f) << "the name beside it";
        EXPECT_LT(name, 0.6f) << "as letters, not a block";
        // Lettering in the second colour, and clear ground between the letters that carries it too.
        glm::vec4 lettering(0.0f);
        // Columns are searched from the left for the first solid pixel. The break leaves only the
        // inner loop; the outer one ends because lettering.a is no longer zero. If nothing is
        // found, lettering stays black and the red check below fails.
        for (int x = 140; x < 500 && lettering.a == 0.0f; ++x) {
            for (int y = 0; y < 128; ++y) {
                if (decal.Pixel(x, y).a > 0.99f) {
                    lettering = decal.Pixel(x, y);
                    break;
                }
            }
        }
        // The bounds fit the yellow once encoded for display: linear 0.9, 0.6 and 0.02 become
        // about 0.95, 0.80 and 0.15. Unencoded, the green of 0.6 would miss its bound of 0.7.
        EXPECT_GT(lettering.r, 0.9f);
        EXPECT_GT(lettering.g, 0.7f);
        EXPECT_LT(lettering.b, 0.3f);
    }

    // A name far too long for the decal is shrunk and cut at its edge, and never drawn past it.
    livery.name = std::string(200, 'W');
    // With the logo gone the name is all there is to draw, so any covered pixel in the last four
    // columns would be a letter running over the edge.
    livery.logo.reset();
    Engine::Image longName = CompanyLiveries::DrawDecal(livery, 512, 128);
    EXPECT_EQ(Coverage(longName, 508, 512), 0.0f);
    livery.name.clear();
    // The colour set earlier is still there, so a livery counts as empty by its name and logo
    // alone.
    EXPECT_TRUE(livery.Empty());
    EXPECT_EQ(Coverage(CompanyLiveries::DrawDecal(livery, 64, 16), 0, 64), 0.0f);
}

TEST(PaintTest, CompanyPaintReachesOnlyThePaintAndShowsTheLivery) {
    Engine::ResetGlobals();
    Engine::World world;
    Engine::Object& bus = world.PersistentScene().CreateObject("bus");
    auto factory = std::make_shared<Engine::Material>(Engine::Shading::Lit, "Paint");
    auto company = std::make_shared<Engine::Material>(Engine::Shading::Lit, "PaintCompany");
    auto trim = std::make_shared<Engine::Material>(Engine::Shading::Lit, "Trim");
    auto& body = bus.AddChild("Body").AddComponent<Engine::MeshRenderer>();
    body.materials = {trim, factory};
    auto& decal = bus.AddChild("LiveryLeft").AddComponent<Engine::MeshRenderer>();
    auto& paint = bus.AddComponent<BusCustomizationHookup>();
    // The 1 is the place of factory in {trim, factory}: the slot that gets the company paint,
    // while slot 0 must stay as it is.
    paint.elements.push_back({body, factory, company, 1});
    paint.liveryDecals.push_back(decal);

    FixedLivery source;
    // The source is passed by address, so it has to live until Install is called again.
    CompanyLiveries::Install(&source);
    BusCustomization look;
    look.OverrideColor = true;
    // Swatch colours, as the screens show them: the paint takes them into the linear light the bus is lit in.
    look.PrimaryColor = {1.0f, 0.5f, 0.0f, 1};
    look.SecondaryColor = {0.02f, 0.2f, 0.8f, 1};
    paint.ApplyBusCustomization(look);
    ASSERT_EQ(body.materials.size(), 2u);
    EXPECT_EQ(body.materials[0], trim) << "the other slots keep their materials";
    ASSERT_NE(body.materials[1], factory);
    const glm::vec4 primary = body.materials[1]->GetColour("_PrimaryColor"), secondary = body.materials[1]->GetColour("_SecondaryColor");
    // The wanted values are the swatches decoded from sRGB: 0.5 gives ((0.5 + 0.055) / 1.055) ^
    // 2.4 = 0.2140, and 0.02, on the straight part of the curve, gives 0.02 / 12.92 = 0.00155. The
    // ends 0 and 1 and the alpha stay put.
    for (auto [got, want] :
         {std::pair{primary, glm::vec4(1.0f, 0.2140f, 0.0f, 1.0f)}, std::pair{secondary, glm::vec4(0.00155f, 0.0331f, 0.6038f, 1.0f)}})
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], want[k], 2e-4f) << k;
    // The company material is shared through the template, so a colour written into it would show
    // on other buses too; the colours must sit on a material of the bus's own.
    EXPECT_FALSE(company->values.FindColour("_PrimaryColor")) << "the template's company material stays clean";
    EXPECT_TRUE(!body.values || !body.values->FindColour("_PrimaryColor")) << "nothing on the renderer reaches the trim";
    EXPECT_TRUE(decal.Enabled());
    ASSERT_TRUE(decal.values && decal.values->FindTexture("_MainTex"));
    auto shown = *decal.values->FindTexture("_MainTex");

    // A second bus in the same livery shares its picture.
    paint.ApplyBusCustomization(look);
    // The same look is applied again to the same bus, and the decal must hold the very texture it
    // held before, not a fresh drawing of it.
    EXPECT_EQ(*decal.values->FindTexture("_MainTex"), shown);

    // The factory paint: the factory material back, and no company on the flanks.
    look.OverrideColor = false;
    // The two colours are still set in look; OverrideColor alone decides whether they are used.
    paint.ApplyBusCustomization(look);
    EXPECT_EQ(body.materials[1], factory);
    EXPECT_EQ(body.materials[0], trim);
    EXPECT_FALSE(decal.Enabled());

    // Company paint with no company to show hides the decal too.
    look.OverrideColor = true;
    CompanyLiveries::Install(nullptr);
    paint.ApplyBusCustomization(look);
    EXPECT_FALSE(decal.Enabled());
    // The paint does not depend on the company: with no source installed the body still wears the
    // company material.
    EXPECT_NE(body.materials[1], factory);
}

}  // namespace
