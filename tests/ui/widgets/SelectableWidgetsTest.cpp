/*
 * Calls the event handlers of the selectable widgets directly, with no input system between, and
 * reads the outcome from a canvas group's alpha or from the position of scrolled content. Both
 * tests create their object inactive, wire up the references and settings, and only then activate
 * it, so the widgets start with their final configuration.
 */
#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "ui/widgets/SelectableWidgets.h"

namespace {

using namespace Taviq::Kelvor;

class SelectableWidgets : public ::testing::Test {
protected:
    void SetUp() override { Engine::Time::Reset(); }
    void TearDown() override { Engine::ResetGlobals(); }
    // The step of 0.1 s is part of the expected scroll distance below, so changing it changes that
    // number too.
    void Frame() { world.Tick(0.1f); }
    Engine::World world;
};

TEST_F(SelectableWidgets, AGroupShowsTheStateOfItsButton) {
    Engine::Object& object = world.PersistentScene().CreateObject("button", false);
    object.AddComponent<Engine::RectTransform>();
    auto& button = object.AddComponent<Engine::Button>();
    auto& group = object.AddComponent<Engine::CanvasGroup>();
    auto& visual = object.AddComponent<SelectableVisualCanvasGroup>();
    visual.canvasGroup = group;
    // Four different alphas let a single float tell which state the visual has chosen.
    visual.transition.normalColor.a = 0.6f;
    visual.transition.selectedColor.a = 1.0f;
    visual.transition.pressedColor.a = 0.8f;
    visual.transition.disabledColor.a = 0.2f;
    object.SetActive(true);
    EXPECT_FLOAT_EQ(group.alpha, 0.6f);
    visual.OnSelect({});
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    Engine::PointerEvent secondary;
    secondary.button = 1;
    visual.OnPointerDown(secondary);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f) << "a secondary press is no press";
    visual.OnPointerDown({});
    EXPECT_FLOAT_EQ(group.alpha, 0.8f) << "pressed wins over selected";
    button.SetInteractable(false);
    visual.OnPointerUp({});
    EXPECT_FLOAT_EQ(group.alpha, 0.8f) << "a control that is off is not re-evaluated";
    // Switching the visual off and on makes it take up the button's state afresh, and only then
    // does the disabled alpha replace the 0.8 left from the press.
    visual.SetEnabled(false);
    visual.SetEnabled(true);
    EXPECT_FLOAT_EQ(group.alpha, 0.2f);
}

TEST_F(SelectableWidgets, ALongTextScrollsAlongItsAxisAndThenByItself) {
    Engine::Object& view = world.PersistentScene().CreateObject("credits", false);
    view.AddComponent<Engine::RectTransform>();
    auto& scroll = view.AddComponent<Engine::ScrollView>();
    Engine::Object& content = view.AddChild("content");
    auto& contentRect = content.AddComponent<Engine::RectTransform>();
    scroll.content = contentRect;
    auto& selectable = view.AddComponent<SelectableScrollRect>();
    selectable.rect = scroll;
    selectable.allowAutoScroll = true;
    selectable.autoScrollDelay = 0.5f;
    view.SetActive(true);
    Frame();
    glm::vec2 before = contentRect.AnchoredPosition();
    Engine::MoveEvent move;
    move.vector = {1.0f, 0.5f};
    selectable.OnMove(move);
    glm::vec2 moved = contentRect.AnchoredPosition() - before;
    EXPECT_FLOAT_EQ(moved.x, 0.0f) << "only along its axis";
    // Half a unit of upward input at 2000 per second for 0.1 s moves the content by -100; the x
    // part of the move is dropped.
    EXPECT_NEAR(moved.y, -0.5f * 2000.0f * 0.1f, 0.01f);

    before = contentRect.AnchoredPosition();
    // Eight frames make 0.8 s, which outlasts the delay of 0.5 s and leaves time for some
    // scrolling. The content now moves towards larger y, against the direction of the move above.
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    EXPECT_GT(contentRect.AnchoredPosition().y, before.y) << "after the pause it scrolls by itself";
}

}  // namespace
