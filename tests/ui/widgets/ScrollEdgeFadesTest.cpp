#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/widgets/ScreenWidgets.h"

namespace {

using namespace Taviq::Kelvor;

/// A list's view 400 high with a fade of 60 at each end (a solid strip of 30 and a ramp of 30 inside it), over a
/// column of rows 100 high that is longer than the view.
class ScrollFades : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Object& canvas = world.PersistentScene().CreateObject("Screen");
        canvas.AddComponent<Engine::Canvas>();
        canvas.AddComponent<Engine::RectTransform>().Stretch();
        view = &Place(canvas, "View", {0.0f, 0.0f}, {400, 400}, {100, 500});
        content = &Place(*view, "Content", {0.0f, 1.0f}, {400, 1000}, {0, 0});
        for (int i = 0; i < 10; ++i) {
            Engine::Object& row = Place(*content, "Row", {0.0f, 1.0f}, {400, 100}, {0, -100.0f * static_cast<float>(i)});
            row.AddComponent<Engine::Button>();
            rows.push_back(&row);
        }
        Engine::Object& above = Place(*view, "MoreAbove", {0.0f, 1.0f}, {400, 30}, {0, 0});
        Place(above, "Ramp", {0.0f, 0.0f}, {400, 30}, {0, 0});
        Engine::Object& below = Place(*view, "MoreBelow", {0.0f, 0.0f}, {400, 30}, {0, 30});
        Place(below, "Ramp", {0.0f, 1.0f}, {400, 30}, {0, 30});
        auto& fades = view->AddComponent<ScrollEdgeFades>();
        fades.content = content->GetComponent<Engine::RectTransform>();
        fades.before = Engine::Ref<Engine::Object>(above);
        fades.after = Engine::Ref<Engine::Object>(below);
        fades.hidePeeking = true;
    }
    void TearDown() override { Engine::ResetGlobals(); }

    /// An element whose top left corner stands at `offset` from its anchor.
    static Engine::Object& Place(Engine::Object& parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
        Engine::Object& o = parent.AddChild(name);
        auto& rect = o.AddComponent<Engine::RectTransform>();
        rect.SetAnchors(anchor, anchor);
        rect.SetPivot({0.0f, 1.0f});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(offset);
        return o;
    }
    void ScrollTo(float y) {
        content->GetComponent<Engine::RectTransform>()->SetAnchoredPosition({0.0f, y});
        for (int i = 0; i < 3; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }
    [[nodiscard]] float Alpha(int row) const { return Engine::CanvasGroup::AlphaOf(*rows[static_cast<size_t>(row)]); }

    Engine::World world;
    Engine::Object* view = nullptr;
    Engine::Object* content = nullptr;
    std::vector<Engine::Object*> rows;
};

TEST_F(ScrollFades, ARowUnderAShownFadeIsHiddenWholeUntilScrolledWhollyIntoView) {
    // At the top: rows 0 to 2 stand clear of the bottom fade and its ramp (340 below the top), row 3 lies under it.
    ScrollTo(0.0f);
    EXPECT_EQ(Alpha(0), 1.0f) << "no fade shows at the top end";
    EXPECT_EQ(Alpha(2), 1.0f);
    EXPECT_EQ(Alpha(3), 0.0f);
    EXPECT_FALSE(rows[3]->GetComponent<Engine::CanvasGroup>()->blocksRaycasts) << "a hidden row takes no taps";

    // Scrolled by 200: row 2 now lies mostly under the top fade, row 3 stands clear, row 5 mostly under the bottom one.
    ScrollTo(200.0f);
    EXPECT_EQ(Alpha(2), 0.0f);
    EXPECT_EQ(Alpha(3), 1.0f);
    EXPECT_EQ(Alpha(4), 1.0f);
    EXPECT_EQ(Alpha(5), 0.0f);

    // Reaching 20 into the ramp it showed half a line there; wholly clear it shows.
    ScrollTo(240.0f);
    EXPECT_EQ(Alpha(5), 0.0f) << "its end under the ramp";
    ScrollTo(262.0f);
    EXPECT_EQ(Alpha(5), 1.0f) << "wholly clear";
    EXPECT_EQ(Alpha(3), 0.0f) << "its top under the top ramp";

    // At the end no fade shows below, so the last row shows although it touches the bottom edge.
    ScrollTo(600.0f);
    EXPECT_EQ(Alpha(9), 1.0f);
    EXPECT_EQ(Alpha(6), 0.0f) << "under the top fade";
}

// A line of text between the rows that belongs to none of them (a closed district's requirement) goes with them.
TEST_F(ScrollFades, ALineOfTextOutsideTheRowsIsHiddenUnderAFadeToo) {
    Engine::Object& line = Place(*content, "Requirement", {0.0f, 1.0f}, {400, 40}, {0, -310});
    line.AddComponent<Engine::Text>().text = "Finish the mission";
    ScrollTo(0.0f);
    EXPECT_EQ(Engine::CanvasGroup::AlphaOf(line), 0.0f) << "310 to 350 below the top, its end under the ramp";
    ScrollTo(100.0f);
    EXPECT_EQ(Engine::CanvasGroup::AlphaOf(line), 1.0f);
}

}  // namespace
