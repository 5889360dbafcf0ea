/*
 * Lays a bar carrying `KeepClearOfControls` over buttons on a canvas of lower order and checks
 * where the bar ends up. The tests build a screen canvas and a hints canvas with `Canvas`, place
 * things from the bottom right corner with `Element`, and let `Frames` run before they read a
 * position. An anchored x of -32 means the bar stands where it was placed; anything else means it
 * has been moved.
 */
#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/ScreenWidgets.h"

namespace {

using namespace Taviq::Kelvor;

/// A screen with a button in its bottom right corner, and a bar of hints on a canvas above it placed over the
/// button.
class KeepClear : public ::testing::Test {
protected:
    void SetUp() override { Engine::Time::Reset(); }
    void TearDown() override { Engine::ResetGlobals(); }

    // Anchor and pivot are both the bottom right corner, so `offset` is where the element's own
    // bottom right corner stands and a negative x goes left. A width of 300 at -60 covers -360 to
    // -60 from the right edge.
    Engine::Object& Element(Engine::Object& canvas, const char* name, glm::vec2 size, glm::vec2 offset) {
        Engine::Object& o = canvas.AddChild(name);
        auto& rect = o.AddComponent<Engine::RectTransform>();
        rect.SetAnchors({1.0f, 0.0f}, {1.0f, 0.0f});
        rect.SetPivot({1.0f, 0.0f});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(offset);
        return o;
    }
    Engine::Object& Canvas(const char* name, int order) {
        Engine::Object& o = world.PersistentScene().CreateObject(name);
        o.AddComponent<Engine::Canvas>().sortingOrder = order;
        o.AddComponent<Engine::RectTransform>().Stretch();
        return o;
    }
    // The tests read positions only after these ticks, so they check where the bar settles and not
    // in which frame it moves.
    void Frames() {
        for (int i = 0; i < 3; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }

    Engine::World world;
};

TEST_F(KeepClear, TheHintsSlideLeftOfAButtonAndBackOnceItIsGone) {
    Engine::Object& screen = Canvas("Screen", 0);
    Engine::Object& buttons = Element(screen, "Continue", {300, 88}, {-60, 20});
    buttons.AddComponent<Engine::Button>();
    // From the right edge "Continue" covers -360 to -60 and "Back" -680 to -380, while the bar
    // wants -432 to -32. The gap of 20 between the buttons cannot hold a bar 400 wide, so clearing
    // the first button alone would leave it on the second.
    Engine::Object& other = Element(screen, "Back", {300, 88}, {-380, 20});
    other.AddComponent<Engine::Button>();
    Engine::Object& hints = Canvas("Hints", 590);
    Engine::Object& bar = Element(hints, "Bar", {400, 40}, {-32, 0});
    bar.AddComponent<KeepClearOfControls>();
    Frames();
    const Engine::Rect shown = bar.GetComponent<Engine::RectTransform>()->ScreenRect();
    EXPECT_FALSE(shown.Overlaps(buttons.GetComponent<Engine::RectTransform>()->ScreenRect()));
    EXPECT_FALSE(shown.Overlaps(other.GetComponent<Engine::RectTransform>()->ScreenRect())) << "past the first, the second";
    EXPECT_GE(shown.min.x, 0.0f);

    // Either button alone would still overlap the bar's own place, so the return to -32 needs both
    // to stop counting: one is inactive, the other still active but not interactable.
    other.SetActive(false);
    buttons.GetComponent<Engine::Button>()->SetInteractable(false);  // a control that cannot be used is no obstacle
    Frames();
    EXPECT_FLOAT_EQ(bar.GetComponent<Engine::RectTransform>()->AnchoredPosition().x, -32.0f);
}

TEST_F(KeepClear, AnEntryScrolledOutOfItsListIsNoObstacle) {
    Engine::Object& screen = Canvas("Screen", 0);
    Engine::Object& list = Element(screen, "List", {400, 300}, {-32, 200});
    list.AddComponent<Engine::RectClip>();
    // Below the list's view, where the hints stand: clipped away, as the rest of a long list is.
    Engine::Object& entry = list.AddChild("Entry");
    auto& rect = entry.AddComponent<Engine::RectTransform>();
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.SetPivot({0.5f, 1.0f});
    // The list's bottom edge is 200 above the canvas's, so the entry spans 200 - 188 = 12 to 200 -
    // 100 = 100 and crosses the bar's 0 to 40.
    rect.SetOffsets({0.0f, -188.0f}, {0.0f, -100.0f});
    entry.AddComponent<Engine::Button>();
    Engine::Object& hints = Canvas("Hints", 590);
    Engine::Object& bar = Element(hints, "Bar", {400, 40}, {-32, 0});
    bar.AddComponent<KeepClearOfControls>();
    Frames();
    // The unclipped rectangles must really overlap, or the bar would stay at -32 merely because
    // nothing was in its way.
    ASSERT_TRUE(
        entry.GetComponent<Engine::RectTransform>()->ScreenRect().Overlaps(bar.GetComponent<Engine::RectTransform>()->ScreenRect()));
    EXPECT_FLOAT_EQ(bar.GetComponent<Engine::RectTransform>()->AnchoredPosition().x, -32.0f);
}

TEST_F(KeepClear, WithNoRoomOnTheLeftTheHintsStayWhereTheyArePlaced) {
    Engine::Object& screen = Canvas("Screen", 0);
    // To pass this button the bar's right edge would have to stand 1900 left of the canvas's right
    // edge, which takes 2300 units of width with the bar's own 400.
    Engine::Object& wide = Element(screen, "Wide", {1900, 88}, {0, 0});
    wide.AddComponent<Engine::Button>();
    Engine::Object& hints = Canvas("Hints", 590);
    Engine::Object& bar = Element(hints, "Bar", {400, 40}, {-32, 0});
    bar.AddComponent<KeepClearOfControls>();
    Frames();
    EXPECT_FLOAT_EQ(bar.GetComponent<Engine::RectTransform>()->AnchoredPosition().x, -32.0f);
}

}  // namespace
