/*
 * Runs a scroll controller in a small ticking world and checks where it puts the view at once,
 * over a glide and around a mouse press, and then checks the flat mesh built for a field. Scroll
 * positions run from 0 at the bottom to 1 at the top of the 1000 that can scroll. An entry's
 * target is its height above the content's bottom less half the view, divided by 1000 and clamped.
 * Glides advance with scaled time, so a count of frames stands for a duration.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiSystem.h"
#include "framework/application/FieldTextureMeshUtilities.h"
#include "framework/application/ScrollRectController.h"

namespace {

using Taviq::Application::UI::FieldTextureMeshUtilities;
using Taviq::Application::UI::ScrollRectController;

/// A view of 400 × 300 over a column 1300 tall, which scrolls 1000 up and down and not at all sideways.
class ScrollController : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        input.Attach(world);
        Engine::UiSystem::Of(world).SetScreenSize({1920, 1080});
        Engine::Object& canvas = world.PersistentScene().CreateObject("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        Engine::Object& viewObject = canvas.AddChild("View");
        viewObject.AddComponent<Engine::RectTransform>().Place({0.5f, 0.5f}, {400, 300});
        Engine::Object& contentObject = viewObject.AddChild("Content");
        auto& content = contentObject.AddComponent<Engine::RectTransform>();
        // The anchors span the view's whole top edge, so a width delta of 0 means as wide as the
        // view, and nothing is left to scroll sideways.
        content.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        content.SetPivot({0.5f, 1.0f});
        content.SetSizeDelta({0.0f, 1300.0f});
        view = &viewObject.AddComponent<Engine::ScrollView>();
        view->content = content;
        // With inertia on, the view could drift by itself and blur what the controller did.
        view->inertia = false;
        near = &Entry(contentObject, 100.0f);
        middle = &Entry(contentObject, 600.0f);
        controller = &viewObject.AddComponent<ScrollRectController>();
        // Sizes have to be laid out before a test asks for a scroll position.
        Frame();
    }
    Engine::RectTransform& Entry(Engine::Object& content, float y) {
        auto& entry = content.AddChild("Entry").AddComponent<Engine::RectTransform>();
        // Anchor and pivot are the bottom left corner, so y is the height of the entry's lower
        // edge above the content's bottom.
        entry.Place({0.0f, 0.0f}, {400, 88}, {0.0f, y});
        return entry;
    }
    void Frame() { world.Tick(1.0f / 60.0f); }

    Engine::World world;
    // Declared after the world it attaches to, so it is destroyed first.
    Engine::InputSystem input;
    Engine::ScrollView* view = nullptr;
    Engine::RectTransform* near = nullptr;
    Engine::RectTransform* middle = nullptr;
    ScrollRectController* controller = nullptr;
};

TEST_F(ScrollController, ShowsAnElementAtOnceAndLeavesTheAxisThatCannotScroll) {
    EXPECT_EQ(controller->InnerSize(), glm::vec2(0.0f, 1000.0f));
    controller->Show(middle, true);
    const glm::vec2 position = view->NormalizedPosition();
    EXPECT_FLOAT_EQ(position.y, 0.45f) << "600 less half the view, of 1000";
    // The sideways range is 0, and dividing by it would give NaN.
    EXPECT_FALSE(std::isnan(position.x));
    EXPECT_EQ(controller->Progress(), 1.0f);
    // A null target leaves the view where it is.
    controller->Show(nullptr, true);
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 0.45f);
}

TEST_F(ScrollController, AGlideEndsExactlyOnItsTargetAndStandsStillWithTime) {
    controller->Show(middle, true);
    controller->Show(near, false);  // 100 less half the view clamps to 0
    // At scale 0 ten frames add no time, so neither the progress nor the view may move.
    Engine::Time::SetScale(0.0f);
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(controller->Progress(), 0.0f);
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 0.45f);
    Engine::Time::SetScale(1.0f);
    // 14 frames at a speed of 4 make 14 / 60 * 4 = 0.93, just short of the end; the 15th reaches
    // 1.
    for (int i = 0; i < 14; ++i) {
        Frame();
    }
    EXPECT_LT(controller->Progress(), 1.0f);
    EXPECT_GT(view->NormalizedPosition().y, 0.0f);
    Frame();  // a quarter of a second at a speed of 4
    EXPECT_GE(controller->Progress(), 1.0f);
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 0.0f) << "the last frame writes the target itself";
}

TEST_F(ScrollController, AHeldMouseButtonFreezesTheGlideAndItsReleaseGlidesBack) {
    controller->Show(middle, false);
    Frame();
    const float before = view->NormalizedPosition().y;
    // The press must take hold before the next glide step, or the position would differ from the
    // one noted above. Thirty frames are twice the length of a whole glide.
    input.Queue(Engine::MouseButtonEvent{"leftButton", true});
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, before);
    view->SetNormalizedPosition({0.0f, 0.9f});  // the player dragged it away
    input.Queue(Engine::MouseButtonEvent{"leftButton", false});
    Frame();
    EXPECT_EQ(controller->Progress(), 0.0f) << "the release starts a new glide";
    // 16 / 60 * 4 = 1.07, enough to finish the new glide from 0.9 back to the same target.
    for (int i = 0; i < 16; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 0.45f);
}

TEST(FieldTextureMesh, TheUnitFieldIsTheUnitQuadJustAboveTheGround) {
    Engine::World world;
    auto& holder = world.PersistentScene().CreateObject("Field").AddComponent<Engine::MeshRenderer>();
    FieldTextureMeshUtilities::InitDislplayMesh(holder, 1, 1);
    ASSERT_TRUE(holder.mesh);
    const Engine::Mesh& mesh = *holder.mesh;
    EXPECT_EQ(mesh.name, "Plane");
    EXPECT_EQ(mesh.positions,
              (std::vector<glm::vec3>{{-0.5f, 0.01f, -0.5f}, {-0.5f, 0.01f, 0.5f}, {0.5f, 0.01f, 0.5f}, {0.5f, 0.01f, -0.5f}}));
    // Corners 0, 1, 2 run so that the cross product of their edges points along +y, which the
    // normal below confirms.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(mesh.normals.size(), 4u);
    EXPECT_NEAR(mesh.normals[0].y, 1.0f, 1e-5f) << "its front faces up";

    FieldTextureMeshUtilities::InitDislplayMesh(holder, 4, 3);
    // Cells are centred on whole coordinates, so a field of 4 by 3 starts at -0.5 and its far
    // corner is at 3.5 and 2.5. The mesh is read through the holder again, as the earlier
    // reference belongs to the first call.
    EXPECT_EQ(holder.mesh->positions[2], glm::vec3(3.5f, 0.01f, 2.5f));
    EXPECT_EQ(holder.mesh->uvs[2], glm::vec2(1.0f, 1.0f));
}

}  // namespace
