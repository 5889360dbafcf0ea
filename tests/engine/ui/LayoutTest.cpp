/*
 * Checks the rectangles that anchors, canvas scaling, layout groups and size fitters arrive at, on
 * a canvas whose reference size is 1920 by 1080. A test sets up a small tree, calls Frame to lay
 * it out and compares sizes or screen rectangles with values worked out by hand. The origin is the
 * bottom left, so a column that fills from its top runs towards smaller y.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace {

using namespace Engine;
using UiTest::UiFixture;

class Layout : public UiFixture {};

// The anchor is also the pivot: Bottom's lower right corner starts at (1920, 0), and the offset
// (-10, 20) moves it to (1910, 20).
TEST_F(Layout, OriginIsBottomLeftAndYPointsUp) {
    Object& top = Element("Top", {0.0f, 1.0f}, {200, 100});
    Object& bottom = Element("Bottom", {1.0f, 0.0f}, {200, 100}, {-10, 20});
    Frame();
    EXPECT_EQ(RectOf(top).ScreenRect(), (Rect{{0, 980}, {200, 1080}})) << "anchored to the top left";
    EXPECT_EQ(RectOf(bottom).ScreenRect(), (Rect{{1710, 20}, {1910, 120}})) << "anchored to the bottom right, moved left and up";
}

// The panel spans x 560..1360 and y 340..740, and the anchors pick its full width and upper half,
// y 540..740. The offsets then move the lower left corner by (10, 0) and the upper right one by
// (-30, -20), which gives 570..1330 and 540..720.
TEST_F(Layout, StretchedAnchorsAndOffsetsFollowTheParent) {
    Object& panel = Element("Panel", {0.5f, 0.5f}, {800, 400});
    Object& inner = panel.AddChild("Inner");
    auto& rect = inner.AddComponent<RectTransform>();
    rect.SetAnchors({0.0f, 0.5f}, {1.0f, 1.0f});
    rect.SetOffsets({10, 0}, {-30, -20});
    Frame();
    EXPECT_EQ(rect.Size(), glm::vec2(760, 180));
    EXPECT_EQ(rect.ScreenRect(), (Rect{{570, 540}, {1330, 720}}));
}

TEST_F(Layout, CanvasKeepsReferenceSizeOnOneAxisAtEveryShape) {
    struct Case {
        glm::ivec2 screen;
        glm::vec2 canvasSize;
    };
    for (Case c : {Case{{1920, 1080}, {1920, 1080}}, Case{{1280, 720}, {1920, 1080}}, Case{{3840, 2160}, {1920, 1080}},
                   Case{{1024, 768}, {1920, 1440}}, Case{{2560, 1080}, {2560, 1080}}}) {
        // No Frame follows, here or in the next test, so SetScreen has to bring the layout up to
        // date itself.
        SetScreen(c.screen.x, c.screen.y);
        EXPECT_EQ(canvas->Rect().Size(), c.canvasSize) << c.screen.x << " x " << c.screen.y;
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), std::min(c.screen.x / 1920.0f, c.screen.y / 1080.0f));
    }
}

// The bar is as wide as the canvas less 100. The first Frame reports 1820, the second has nothing
// new, 1024 x 768 leaves the canvas 1920 wide, and 2560 x 1080 reports 2460.
TEST_F(Layout, ReportsSizeChangesOnce) {
    Object& bar = Element("Bar", {0.5f, 0.5f}, {300, 40});
    auto& rect = RectOf(bar);
    rect.SetAnchors({0, 0.5f}, {1, 0.5f});
    rect.SetSizeDelta({-100, 40});
    std::vector<glm::vec2> reports;
    rect.SizeChanged.Add(canvas->Owner(), [&](glm::vec2 s) { reports.push_back(s); });
    Frame();
    Frame();
    SetScreen(1024, 768);
    ASSERT_EQ(reports.size(), 1u) << "4:3 keeps the canvas 1920 wide";
    SetScreen(2560, 1080);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back(), glm::vec2(2460, 40));
}

TEST_F(Layout, ColumnStacksFromTheTopWithPaddingSpacingAndFlexibleShare) {
    Object& column = Element("Column", {0.5f, 0.5f}, {400, 600});
    auto& group = column.AddComponent<VerticalLayout>();
    // The order is left, bottom, right, top: the rows end 16 above the column's lower edge at 240
    // and begin 24 below its upper edge at 840.
    group.padding = {8, 16, 8, 24};
    group.spacing = 10;
    std::vector<Object*> rows;
    for (int i = 0; i < 3; ++i) {
        Object& row = column.AddChild("Row" + std::to_string(i));
        row.AddComponent<RectTransform>();
        auto& element = row.AddComponent<LayoutElement>();
        element.preferredSize = {-1, 100};
        // Only the last row has a flexible share. Of the 600, padding takes 40, gaps 20 and
        // preferred heights 300; the remaining 240 go to that row, which becomes 340 high.
        element.flexibleSize = {-1, i == 2 ? 1.0f : 0.0f};
        rows.push_back(&row);
    }
    Frame();
    // Column spans y 240..840; the top padding is 24.
    EXPECT_EQ(RectOf(*rows[0]).ScreenRect(), (Rect{{768, 716}, {1152, 816}}));
    EXPECT_EQ(RectOf(*rows[1]).ScreenRect(), (Rect{{768, 606}, {1152, 706}}));
    EXPECT_EQ(RectOf(*rows[2]).ScreenRect(), (Rect{{768, 256}, {1152, 596}})) << "the flexible row takes what is left";
}

// Preferred widths add up to 150 + 250 + 20 = 420, minimum widths to 75 + 125 + 20 = 220. The
// fitter replaces the row's own width of 100 with either sum.
TEST_F(Layout, RowSqueezesToMinimumAndFitterSizesToContent) {
    Object& row = Element("Row", {0.0f, 0.0f}, {100, 50});
    auto& group = row.AddComponent<HorizontalLayout>();
    group.spacing = 20;
    auto& fitter = row.AddComponent<SizeFitter>();
    fitter.horizontal = SizeFitter::Fit::Preferred;
    for (float width : {150.0f, 250.0f}) {
        Object& cell = row.AddChild("Cell");
        cell.AddComponent<RectTransform>();
        auto& element = cell.AddComponent<LayoutElement>();
        element.minSize = {width / 2, -1};
        element.preferredSize = {width, -1};
    }
    Frame();
    EXPECT_EQ(RectOf(row).Size().x, 420.0f);
    fitter.horizontal = SizeFitter::Fit::Min;
    Frame();
    EXPECT_EQ(RectOf(row).Size().x, 220.0f);
    // Both cells have the same name, so the second is fetched by index. Its left edge is 75 + 20 =
    // 95.
    EXPECT_EQ(RectOf(row.Child(1)).ScreenRect().min.x, 95.0f) << "second cell after the first's minimum and the spacing";
}

TEST_F(Layout, ShortOfRoomTheFlexibleChildGivesWayFirst) {
    // A hint that grows beside a chip, in a row too narrow for both: the hint gives way down to its minimum, and
    // only what is still missing then comes off the chip.
    struct Case {
        float rowWidth, hintWidth, chipWidth;
    };
    // Preferred widths need 600 + 200 = 800. A row of 500 is 300 short, all taken from the hint. A
    // row of 250 is 550 short: the hint gives 500 and stops at its minimum of 100, and the chip
    // gives the last 50.
    for (Case c : {Case{500, 300, 200}, Case{300, 100, 200}, Case{250, 100, 150}, Case{700, 500, 200}}) {
        Object& row = Element("Row", {0.0f, 0.0f}, {c.rowWidth, 50});
        row.AddComponent<HorizontalLayout>();
        Object& hint = row.AddChild("Hint");
        hint.AddComponent<RectTransform>();
        auto& grows = hint.AddComponent<LayoutElement>();
        grows.minSize = {100, -1};
        grows.preferredSize = {600, -1};
        grows.flexibleSize = {1, -1};
        Object& chip = row.AddChild("Chip");
        chip.AddComponent<RectTransform>();
        auto& fixed = chip.AddComponent<LayoutElement>();
        fixed.minSize = {100, -1};
        fixed.preferredSize = {200, -1};
        Frame();
        EXPECT_EQ(RectOf(hint).Size().x, c.hintWidth) << "row " << c.rowWidth;
        EXPECT_EQ(RectOf(chip).Size().x, c.chipWidth) << "row " << c.rowWidth;
        // Each case clears its row away before the next one builds another in the same place.
        row.Destroy();
        Frame();
    }
}

// Three columns need 3 * 100 + 2 * 10 = 320 and fit into 330, a fourth would need 430. Cell 3
// therefore opens the second row, 50 + 10 below the first.
TEST_F(Layout, GridFillsRowsFromTheTopLeftAndIgnoredChildrenKeepTheirAnchors) {
    Object& grid = Element("Grid", {0.0f, 1.0f}, {330, 400});
    auto& layout = grid.AddComponent<GridLayout>();
    layout.cellSize = {100, 50};
    layout.spacing = {10, 10};
    for (int i = 0; i < 5; ++i) {
        grid.AddChild("Cell").AddComponent<RectTransform>();
    }
    Object& badge = Element(grid, "Badge", {1.0f, 1.0f}, {20, 20});
    // Without this the badge would be the grid's sixth cell; with it the badge stays in the upper
    // right corner that its anchor names.
    badge.AddComponent<LayoutElement>().ignoreLayout = true;
    Frame();
    EXPECT_EQ(RectOf(grid.Child(2)).ScreenRect(), (Rect{{220, 1030}, {320, 1080}})) << "three columns fit";
    EXPECT_EQ(RectOf(grid.Child(3)).ScreenRect(), (Rect{{0, 970}, {100, 1020}}));
    EXPECT_EQ(RectOf(badge).ScreenRect(), (Rect{{310, 1060}, {330, 1080}}));
}

// The label's height depends on the width it is given, and the box's height on the label's. One
// Frame after a change of text has to settle both.
TEST_F(Layout, WrappedTextGrowsItsFittedParentDownwards) {
    Object& box = Element("Box", {0.0f, 1.0f}, {300, 10});
    auto& column = box.AddComponent<VerticalLayout>();
    // Gives the label the box's full width of 300, the width at which its text wraps.
    column.forceExpandWidth = true;
    // The fitter overrides the height of 10 given above. The box's pivot is at its top, so only
    // the lower edge moves.
    box.AddComponent<SizeFitter>().vertical = SizeFitter::Fit::Preferred;
    Object& label = box.AddChild("Label");
    label.AddComponent<RectTransform>();
    auto& text = label.AddComponent<Text>();
    text.size = 32;
    text.text = "Short";
    Frame();
    float one = RectOf(box).Size().y;
    text.text = "Die Linie fährt über die Brücke zum Hafen und zurück zur Altstadt";
    Frame();
    float several = RectOf(box).Size().y;
    EXPECT_GT(one, 30.0f);
    EXPECT_GE(several, one * 3.0f) << "wrapped onto at least three lines";
    EXPECT_FLOAT_EQ(RectOf(box).ScreenRect().max.y, 1080.0f) << "grows down from its top";
}

}  // namespace
