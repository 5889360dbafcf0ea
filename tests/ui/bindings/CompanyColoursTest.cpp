/*
 * Checks that the company's chosen colours reach a bus body as values on single material slots of
 * its renderer, leaving the shared materials untouched. The fixture provides a world with an
 * updater and a body with four materials; the test publishes a CompanyCustomizationManager,
 * changes its colours and ticks once after each change. The body is ticked first with no company
 * published, so the case of an unknown company is covered as well.
 */
#include <gtest/gtest.h>

#include "career/CompanyCustomizationManager.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "framework/binding/BindBase.h"
#include "ui/bindings/CompanyCreationBindings.h"
#include "vehicle/BusCustomizationHookup.h"

namespace {

using namespace Taviq::Kelvor;

class CompanyColours : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        world.PersistentScene().CreateObject("Updater").AddComponent<Taviq::Bindings::BindBaseUpdater>();
    }
    // The company is a local of the test body and is gone by now, so its published entry is
    // removed before the remaining globals are reset.
    void TearDown() override {
        Taviq::Bindings::BindBase::ClearExternal<CompanyCustomizationManager>();
        Engine::ResetGlobals();
    }

    /// A bus body as the models have it: the masked paint, glass, tyres and a one-colour roof sign on one renderer.
    Engine::MeshRenderer& Body() {
        Engine::Object& body = world.PersistentScene().CreateObject("Body");
        auto& renderer = body.AddComponent<Engine::MeshRenderer>();
        auto paint = std::make_shared<Engine::Material>(Engine::Shading::Lit, "PaintCompany");
        paint->SetTexture("_PaintMask", Engine::Texture::FromImage(Engine::Image{1, 1, {255, 0, 0, 255}}, "mask"));
        auto sign = std::make_shared<Engine::Material>(Engine::Shading::Lit, "Sign");
        sign->SetColour("_PrimaryColor", glm::vec4(1.0f));
        auto glass = std::make_shared<Engine::Material>(Engine::Shading::Glass, "Glass");
        glass->SetColour("_Color", {0.2f, 0.3f, 0.3f, 0.4f});
        // The order fixes the slot numbers the test uses: 0 paint, 1 glass, 2 tyres, 3 sign.
        renderer.materials = {paint, glass, std::make_shared<Engine::Material>(Engine::Shading::Lit, "Tyre"), sign};
        body.AddComponent<BindMaterial_CompanyColors>();
        return renderer;
    }

    static SerializableColor Swatch(float r, float g, float b) { return {r, g, b, 1.0f}; }

    // A member, so it outlives the test body and is still there during TearDown.
    Engine::World world;
};

TEST_F(CompanyColours, PickingAColourRepaintsTheBodyInTheSameFrameAndLeavesGlassAndTyres) {
    auto& body = Body();
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(body.slotValues.empty()) << "nothing is written while the company is unknown";

    CompanyCustomizationManager company;
    CompanyCustomization look;
    look.PrimaryColor = Swatch(0.9f, 0.1f, 0.1f);
    look.SecondaryColor = Swatch(1.0f, 1.0f, 1.0f);
    company.SetCustomization(look);
    Taviq::Bindings::BindBase::SetExternal(company);
    world.Tick(1.0f / 60.0f);
    // Slot 0 has the paint mask and slot 3 a primary colour of its own; both must take the
    // company's colour.
    for (size_t slot : {0u, 3u}) {
        const glm::vec4* primary = body.SlotValues(slot).FindColour("_PrimaryColor");
        ASSERT_NE(primary, nullptr) << slot;
        EXPECT_EQ(*primary, PaintColour(*look.PrimaryColor)) << "the swatch's colour as paint, slot " << slot;
    }
    EXPECT_EQ(body.SlotValuesAt(1), nullptr) << "the glass keeps its own colour";
    EXPECT_EQ(body.SlotValuesAt(2), nullptr) << "and so do the tyres";
    EXPECT_FALSE(body.values && body.values->FindColour("_PrimaryColor")) << "nothing for the whole renderer";

    // The second pick changes the primary colour and removes the secondary one. A stale value
    // would show up in either check below.
    look.PrimaryColor = Swatch(0.1f, 0.4f, 0.9f);
    look.SecondaryColor.reset();
    company.SetCustomization(look);
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(*body.SlotValues(0).FindColour("_PrimaryColor"), PaintColour(*look.PrimaryColor));
    EXPECT_EQ(*body.SlotValues(0).FindColour("_SecondaryColor"), glm::vec4(1.0f)) << "a missing colour paints white";
    // Materials are held by shared pointers and may serve several renderers, so a colour written
    // there would spread beyond this body.
    EXPECT_EQ(body.materials[0]->values.FindColour("_PrimaryColor"), nullptr) << "the shared paint is not changed";
}

}  // namespace
