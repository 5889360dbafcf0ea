/*
 * Checks what the UI hands to the renderer: the vertices, colours and texture coordinates produced
 * by images, groups, clips and canvases, and the row order of sprites made from pixels. Draw runs
 * a frame and returns the list, and Bounds turns a run of its vertices back into a screen
 * rectangle to compare. A quad takes four vertices, so vertex counts tell how many quads were
 * drawn.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"

namespace {

using namespace Engine;
using UiTest::UiFixture;

class Graphics : public UiFixture {
protected:
    // Returns a reference to the UI system's own list, not a copy. Read what you need from it
    // before the next Draw, as the tests here do.
    const DrawList& Draw() {
        Frame();
        return UiSystem::Of(world).LastDrawList();
    }
    /// Bounds of the vertices, on the screen.
    static Rect Bounds(const DrawList& list, size_t first, size_t count) {
        // Starts inside out so that the first vertex sets both corners; a count of 0 returns this
        // inverted rectangle.
        Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (size_t i = first; i < first + count; ++i) {
            r.min = glm::min(r.min, glm::vec2(list.vertices[i].position));
            r.max = glm::max(r.max, glm::vec2(list.vertices[i].position));
        }
        return r;
    }
    static Sprite Square(int px, glm::vec4 border = {}) {
        // Four bytes of 255 for each pixel make an opaque white square. Widening px first keeps
        // the whole product in size_t.
        std::vector<uint8_t> pixels(static_cast<size_t>(px) * px * 4, 255);
        Sprite s = Atlas::Shared().Add(px, px, pixels.data());
        s.border = border;
        return s;
    }
};

TEST_F(Graphics, ImagesFillSliceAndTakeAnOverrideSprite) {
    Object& bar = Element("Bar", {0.0f, 0.0f}, {400, 40});
    auto& image = Panel(bar);
    image.type = UiImage::Type::Filled;
    // A quarter of 400 leaves x 0..100; filled from the other end it covers 300..400.
    image.fillAmount = 0.25f;
    const DrawList& filled = Draw();
    ASSERT_EQ(filled.vertices.size(), 4u);
    EXPECT_EQ(Bounds(filled, 0, 4), (Rect{{0, 0}, {100, 40}}));
    image.fillFromEnd = true;
    EXPECT_EQ(Bounds(Draw(), 0, 4), (Rect{{300, 0}, {400, 40}}));

    image.type = UiImage::Type::Sliced;
    image.sprite = Square(32, glm::vec4(8.0f));
    const DrawList& sliced = Draw();
    EXPECT_EQ(sliced.vertices.size(), 36u) << "nine quads";
    EXPECT_EQ(Bounds(sliced, 0, 4), (Rect{{0, 0}, {8, 8}})) << "the corner keeps its size";
    // A bar thinner than two corners: they shrink alike on both axes and stay square, so round ends stay round.
    RectOf(bar).SetSizeDelta({400, 8});
    // Two borders of 8 need 16 but the bar is 8 high, so they shrink by 8 / 16 to 4. The width has
    // room for 8, yet x shrinks by the same factor.
    EXPECT_EQ(Bounds(Draw(), 0, 4), (Rect{{0, 0}, {4, 4}})) << "a thin bar's corner";
    RectOf(bar).SetSizeDelta({400, 40});

    image.type = UiImage::Type::Simple;
    Sprite other = Square(16);
    image.overrideSprite = other;
    const DrawList& overridden = Draw();
    ASSERT_EQ(overridden.vertices.size(), 4u);
    EXPECT_EQ(overridden.vertices[0].uv, other.uvMin);
    // With the override gone the image returns to its own sprite, which the override left
    // untouched.
    image.overrideSprite.reset();
    EXPECT_EQ(Draw().vertices[0].uv, image.sprite.uvMin);
}

// Outer spans x 860..1060 and Inner 760..1160, so the clip cuts Inner to Outer's width. Opacity is
// multiplied down the tree: 0.5 * 0.5 * 255 = 63.75, stored as 64. With parent groups ignored,
// 127.5 becomes 128.
TEST_F(Graphics, GroupsMultiplyOpacityAndClipsCut) {
    Object& outer = Element("Outer", {0.5f, 0.5f}, {200, 200});
    outer.AddComponent<CanvasGroup>().alpha = 0.5f;
    outer.AddComponent<RectClip>();
    Object& inner = Element(outer, "Inner", {0.5f, 0.5f}, {400, 100});
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    Panel(inner);
    // Centred 500 to the right of Outer's middle, at x 1435..1485, so no part of it reaches the
    // clip.
    Object& gone = Element(outer, "Outside", {0.5f, 0.5f}, {50, 50}, {500, 0});
    Panel(gone);
    const DrawList& list = Draw();
    ASSERT_EQ(list.vertices.size(), 4u) << "what lies wholly outside the clip is not drawn";
    EXPECT_EQ(list.vertices[0].colour.a, 64) << "a half inside a half";
    EXPECT_EQ(Bounds(list, 0, 4), (Rect{{860, 490}, {1060, 590}})) << "cut to the clip";

    inner.GetComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_EQ(Draw().vertices[0].colour.a, 128);
}

// The canvas with the higher order is created first, so creation order alone would give the
// opposite result. The last one drawn lies on top and takes the tap.
TEST_F(Graphics, CanvasesDrawAndTakeHitsBySortingOrder) {
    std::vector<std::string> clicks;
    auto makeCanvas = [&](const std::string& name, int order, glm::vec4 colour) {
        Object& root = world.PersistentScene().CreateObject(name);
        root.AddComponent<Canvas>().sortingOrder = order;
        Object& o = Element(root, name + "Button", {0.5f, 0.5f}, {300, 300});
        Panel(o, colour);
        // The name is captured by value because the parameter is gone by the time of the click;
        // the click list outlives both taps and is held by reference.
        o.AddComponent<Button>().Clicked.Add(o, [&clicks, name] { clicks.push_back(name); });
    };
    makeCanvas("Popup", 10, {0, 0, 1, 1});
    makeCanvas("Menu", 5, {1, 0, 0, 1});
    const DrawList& list = Draw();
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].colour, glm::u8vec4(255, 0, 0, 255)) << "the lower order draws first";
    Events().PointerDown(0, {960, 540});
    Events().PointerUp(0, {960, 540});
    EXPECT_EQ(clicks, std::vector<std::string>{"Popup"});
}

}  // namespace

namespace {

using namespace Engine;

TEST(Sprites, PicturesFromFilesKeepTheirTopAtTheTop) {
    // Two rows, the top one red: files store the top row first.
    const uint8_t pixels[] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    Sprite sprite = Sprite::FromTopDownPixels(2, 2, pixels, 2.0f);
    ASSERT_TRUE(sprite.IsValid());
    EXPECT_EQ(sprite.texture->At(0, 1), glm::u8vec4(255, 0, 0, 255)) << "bitmap rows run upwards";
    EXPECT_EQ(sprite.texture->At(0, 0), glm::u8vec4(0, 0, 255, 255));
    // Two pixels at 2 pixels for each unit come to a size of 1.
    EXPECT_EQ(sprite.NativeSize(), glm::vec2(1.0f));
    // A width of 0 yields an invalid sprite and not an error.
    EXPECT_FALSE(Sprite::FromTopDownPixels(0, 5, pixels).IsValid());
}

}  // namespace
