/*
 * Covers text from font to element: shaping and rasterising glyphs, laying out wrapped, aligned
 * and tagged lines, and the Text component within a layout. The plain tests call Font and
 * LayoutText directly and need no world, while the TextElement tests run frames on the UI fixture.
 * Sizes are mostly compared with measurements from the same font, not with fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace {

using namespace Engine;
// Passed as the width at which lines wrap: no line can be wider, so only a newline in the text
// starts a new one.
constexpr float kNoWrap = std::numeric_limits<float>::infinity();

// Carries the icon font along with the text font, so the same style also serves texts with icon
// tags.
TextStyle Style(float size = 32.0f) {
    TextStyle style;
    style.font = Font::Interface();
    style.icons = Font::Icons();
    style.size = size;
    return style;
}

TEST(Text, FontsComeFromTheFontFoldersAndShapeUmlauts) {
    ASSERT_TRUE(Font::Interface()->IsValid()) << "Inter is installed with the game's packages";
    ASSERT_TRUE(Font::Icons()->IsValid());
    // The text has 12 characters but takes 15 bytes in UTF-8, as the two umlauts and the sharp s
    // need two each. A count of 12 shows that it was decoded before shaping, and the cluster still
    // refers to bytes.
    auto glyphs = Font::Interface()->Shape("Grüße, Ärger", FontWeight::Regular, 32.0f);
    ASSERT_EQ(glyphs.size(), 12u) << "one glyph for each character";
    for (const auto& g : glyphs) {
        EXPECT_NE(g.index, 0u) << "no missing-glyph box at byte " << g.cluster;
    }
    auto bold = Font::Interface()->Shape("Grüße, Ärger", FontWeight::Bold, 32.0f);
    // Advances are summed over the whole text because a single letter need not be wider in bold.
    float regularWidth = 0, boldWidth = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        regularWidth += glyphs[i].advance;
        boldWidth += bold[i].advance;
    }
    EXPECT_GT(boldWidth, regularWidth);
    EXPECT_FALSE(Fonts::Find("NoSuchFont-Regular.otf"));
}

TEST(Text, IconsAreReachedByName) {
    auto layout = LayoutText("<icon=directions_bus> 12", Style(), kNoWrap, 0.0f);
    // The icon and the two digits make three; the space between them moves the pen but adds no
    // glyph.
    ASSERT_EQ(layout.glyphs.size(), 3u) << "the icon's name shapes to one glyph";
    EXPECT_EQ(layout.glyphs[0].font, Font::Icons().get());
    EXPECT_NE(layout.glyphs[0].glyph, 0u);
    const auto& image = Font::Icons()->Rasterise(FontWeight::Regular, layout.glyphs[0].glyph, 48);
    EXPECT_TRUE(image.sprite.IsValid());
    EXPECT_GT(image.sprite.pixelSize.x, 30.0f);
}

// Pictures drawn on the CPU (a bus's decal, a key cap) take their letters from the font, as the atlases keep their
// pixels on the GPU alone: the same letter, top row first.
TEST(Text, AGlyphsCoverageIsTheLetterInTheAtlas) {
    auto font = Font::Interface();
    // Using at() makes an empty shaping result throw here instead of reading past the end.
    const uint32_t glyph = font->Shape("F", FontWeight::Bold, 40.0f).at(0).index;
    const Font::GlyphCoverage coverage = font->Coverage(FontWeight::Bold, glyph, 40);
    const Font::GlyphImage& image = font->Rasterise(FontWeight::Bold, glyph, 40);
    ASSERT_EQ(coverage.width, static_cast<int>(image.sprite.pixelSize.x));
    ASSERT_EQ(coverage.height, static_cast<int>(image.sprite.pixelSize.y));
    EXPECT_EQ(coverage.bearing, image.bearing);
    const Bitmap& page = *image.sprite.texture;
    // The sprite's lower left texel, recovered from its texture coordinates. The product can fall
    // a hair below a whole number, so it is rounded; cutting it off could shift the comparison by
    // one pixel.
    const int left = static_cast<int>(std::lround(image.sprite.uvMin.x * static_cast<float>(page.Width())));
    const int bottom = static_cast<int>(std::lround(image.sprite.uvMin.y * static_cast<float>(page.Height())));
    for (int y = 0; y < coverage.height; ++y) {
        for (int x = 0; x < coverage.width; ++x) {
            // Coverage counts rows from the top, the atlas from the bottom, hence the flip: for a
            // height of 30, row 0 is compared with bottom + 29 and row 29 with bottom.
            ASSERT_EQ(coverage.At(x, y), static_cast<float>(page.At(left + x, bottom + coverage.height - 1 - y).a) / 255.0f)
                << x << ", " << y;
        }
    }
    EXPECT_GT(coverage.At(1, 1), 0.5f) << "the F's top left corner is ink";
    EXPECT_EQ(coverage.At(coverage.width - 1, coverage.height - 1), 0.0f) << "its bottom right is not";
    // A position outside the picture reads as no ink, so callers may sample past its edge.
    EXPECT_EQ(coverage.At(-1, 0), 0.0f);
    // A space has a glyph but no ink, which gives an empty coverage.
    EXPECT_TRUE(font->Coverage(FontWeight::Bold, font->Shape(" ", FontWeight::Bold, 40.0f).at(0).index, 40).coverage.empty());
}

TEST(Text, WrapsAtSpacesAndBreaksWordsThatCannotFit) {
    TextStyle style = Style(32.0f);
    auto one = LayoutText("Meadowside Depot", style, kNoWrap, 0.0f);
    ASSERT_EQ(one.lines.size(), 1u);
    // One pixel less than the text needs is enough to force the break at the space. "Meadowside"
    // and that space take bytes 0 to 10, so the second line starts at byte 11.
    auto wrapped = LayoutText("Meadowside Depot", style, one.size.x - 1.0f, one.size.x);
    ASSERT_EQ(wrapped.lines.size(), 2u);
    EXPECT_EQ(wrapped.lines[1].firstByte, 11u) << "the second line starts with the second word";
    EXPECT_LT(wrapped.size.x, one.size.x);
    // A single word without spaces has to be broken inside. The bound below allows half a pixel
    // plus one font size of 32 beyond the 60.
    auto forced = LayoutText("Lighthouse", style, 60.0f, 60.0f);
    EXPECT_GE(forced.lines.size(), 3u);
    for (const auto& line : forced.lines) {
        EXPECT_LE(line.width, 60.5f + 32.0f) << "no line much wider than the box";
    }
    auto breaks = LayoutText("Stop\nNext", style, kNoWrap, 0.0f);
    EXPECT_EQ(breaks.lines.size(), 2u);
    EXPECT_NEAR(breaks.size.y, 2.0f * Font::Interface()->GetMetrics(FontWeight::Regular, 32.0f).lineHeight, 0.01f);
}

TEST(Text, AlignsLinesInTheirBox) {
    TextStyle style = Style(32.0f);
    style.alignment = Alignment::Right;
    auto right = LayoutText("Fare", style, 400.0f, 400.0f);
    // The line has to end exactly at the box's right edge.
    EXPECT_NEAR(right.lines[0].left + right.lines[0].width, 400.0f, 0.01f);
    style.alignment = Alignment::Centre;
    auto centre = LayoutText("Fare", style, 400.0f, 400.0f);
    // Equal margins on both sides mean that twice the left margin plus the width fills the box.
    EXPECT_NEAR(centre.lines[0].left * 2.0f + centre.lines[0].width, 400.0f, 0.01f);
}

TEST(Text, RichTagsStyleRunsAndUnknownTagsStayText) {
    auto layout = LayoutText("<b>Bold</b> <color=#1B97F7>Blue</color> <size=200%>Big</size>", Style(), kNoWrap, 0.0f);
    // Four, four and three letters; spaces are not counted, so glyph 4 is the B of "Blue" and
    // glyph 8 the B of "Big". That last one is 200% of 32, which is 64.
    ASSERT_EQ(layout.glyphs.size(), 11u);
    EXPECT_EQ(layout.glyphs[0].weight, FontWeight::Bold);
    EXPECT_EQ(layout.glyphs[4].weight, FontWeight::Regular);
    EXPECT_NEAR(layout.glyphs[4].colour.b, 0xF7 / 255.0f, 1e-4f);
    EXPECT_EQ(layout.glyphs[8].size, 64.0f);
    // The first closing tag ends the bold run, so the second has nothing left to close and stays
    // in the text.
    EXPECT_EQ(StripRichText("<b>Bold</b> <wobble>x</b>"), "Bold <wobble>x</b>") << "unknown and unmatched tags read as text";
    // The colour is not valid hexadecimal, so the whole tag is kept as written.
    EXPECT_EQ(StripRichText("broken <color=#zz>tag"), "broken <color=#zz>tag");
    EXPECT_EQ(StripRichText("open < end"), "open < end");

    auto sheet = std::make_shared<SpriteSheet>();
    (*sheet)["Money"] = Atlas::Shared().White();
    TextStyle withSprites = Style();
    withSprites.sprites = sheet;
    auto sprites = LayoutText("Costs 5<sprite name=\"Money\">", withSprites, kNoWrap, 0.0f);
    ASSERT_FALSE(sprites.glyphs.empty());
    // A sprite takes a glyph's place in the line but has no font. Code that goes through the
    // glyphs must check for null before using it.
    EXPECT_EQ(sprites.glyphs.back().font, nullptr);
    EXPECT_TRUE(sprites.glyphs.back().sprite.IsValid());
}

class TextElement : public UiTest::UiFixture {};

// The size shown may fall from 48 towards 12 but leaves text.size as it was. The short text is
// therefore measured from 48 again and does not inherit the smaller size.
TEST_F(TextElement, ShrinksToFitItsBox) {
    Object& o = Element("Label", {0.5f, 0.5f}, {300, 64});
    auto& text = o.AddComponent<Text>();
    text.size = 48.0f;
    text.wrap = false;
    text.shrinkToFit = true;
    text.minSize = 12.0f;
    text.text = "Hauptbahnhof Nordtor";
    Frame();
    float shown = text.ShownSize();
    EXPECT_LT(shown, 48.0f);
    EXPECT_GE(shown, 12.0f);
    EXPECT_LE(text.Layout().size.x, 300.5f);
    text.text = "Bus";
    Frame();
    EXPECT_EQ(text.ShownSize(), 48.0f) << "a text that fits keeps its size";
}

TEST_F(TextElement, ASqueezedRowWrapsItsTextAtSpacesButNeverSplitsAWord) {
    // "Fairground Circle" beside a fixed chip in a row too narrow for both on one line.
    Object& row = Element("Row", {0.0f, 0.0f}, {300, 120});
    row.AddComponent<HorizontalLayout>();
    Object& label = row.AddChild("Name");
    label.AddComponent<RectTransform>();
    auto& text = label.AddComponent<Text>();
    text.size = 40.0f;
    text.text = "Fairground Circle";
    Object& chip = row.AddChild("Chip");
    chip.AddComponent<RectTransform>();
    auto& fixed = chip.AddComponent<LayoutElement>();
    // With minimum and preferred width equal the chip cannot give way, which leaves 300 - 120 =
    // 180 for the label.
    fixed.minSize = {120, -1};
    fixed.preferredSize = {120, -1};
    Frame();
    // Measured with the same font and size as the label, this is the least width a wrapping text
    // may be squeezed to.
    const float word = LongestUnbreakable("Fairground", Style(40.0f));
    EXPECT_GE(RectOf(label).Size().x, word) << "the longer word keeps its width";
    EXPECT_EQ(text.Layout().lines.size(), 2u) << "one line for each word";
    // Both are changed together: the text goes back to one line and fits by its size, so the
    // longest word no longer sets a lower limit for the label.
    text.shrinkToFit = true;
    text.wrap = false;
    Frame();
    EXPECT_LT(RectOf(label).Size().x, word) << "a text that shrinks to fit gives way instead";
}

}  // namespace
