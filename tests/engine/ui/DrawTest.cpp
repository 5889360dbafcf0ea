#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "UiFixture.h"
#include "engine/core/Maths.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace Engine;

class Drawing : public Engine::Testing::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        renderer->SetScreenSize({1280, 720});
        ui = std::make_unique<UiRenderer>(*world, *renderer);
        canvas = &scene->CreateObject("Canvas").AddComponent<Canvas>();
    }
    void TearDown() override {
        ui.reset();
        RenderFixture::TearDown();
    }
    Object& Element(Object& parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0}) {
        Object& o = parent.AddChild("Element");
        o.AddComponent<RectTransform>().Place(anchor, size, position);
        return o;
    }
    /// Words centred in an element of `size` units in the middle of `parent`, `pixels` high.
    Text& Label(Object& parent, glm::vec2 size, std::string words, float pixels) {
        auto& text = Element(parent, {0.5f, 0.5f}, size).AddComponent<Text>();
        text.text = std::move(words);
        text.size = pixels;
        text.alignment = Alignment::Centre;
        return text;
    }
    /// A canvas in the scene, `size` units across, each unit `scale` m.
    Canvas& Sign(const char* name, glm::vec2 size, float scale) {
        Object& sign = scene->CreateObject(name);
        auto& worldCanvas = sign.AddComponent<Canvas>();
        worldCanvas.mode = Canvas::Mode::World;
        sign.GetComponent<RectTransform>()->SetSizeDelta(size);
        sign.GetTransform().SetLocalScale(glm::vec3(scale));
        return worldCanvas;
    }
    /// A dark wall far behind the signs, so that their letters stand out.
    void Wall() { Box("Wall", {0.0f, 0.0f, 80.0f}, {400.0f, 400.0f, 1.0f}, Colour({0.02f, 0.02f, 0.02f, 1.0f}, Shading::Unlit)); }
    /// The pixels of `frame` from `from` up to `to` (columns and rows from the top left) that pass `test`.
    template <typename Test>
    static int Count(const Image& frame, glm::ivec2 from, glm::ivec2 to, Test test) {
        int count = 0;
        for (int y = from.y; y < to.y; ++y) {
            for (int x = from.x; x < to.x; ++x) {
                count += test(frame.Pixel(x, y)) ? 1 : 0;
            }
        }
        return count;
    }
    static bool White(const glm::vec4& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
    std::unique_ptr<UiRenderer> ui;
    Canvas* canvas = nullptr;
};

TEST_F(Drawing, InterfaceDrawsOverThePictureTheRightWayUpInFewCalls) {
    Object& root = canvas->Owner();
    Object& corner = Element(root, {0.0f, 1.0f}, {300, 150});
    corner.AddComponent<UiImage>().colour = {0.9f, 0.1f, 0.1f, 1.0f};
    Object& panel = Element(root, {0.5f, 0.5f}, {1000, 200});
    panel.AddComponent<UiImage>().colour = {0.063f, 0.106f, 0.176f, 1.0f};
    Label(panel, {1000, 200}, "Fahrgäste: 42 <icon=directions_bus>", 96);

    Image frame = Frame();
    frame = Frame();  // the first frame uploads the glyphs it rasterised
    ASSERT_EQ(frame.width, 1280);

    glm::vec4 topLeft = frame.Pixel(20, 20);  // rows from the top
    EXPECT_GT(topLeft.r, 0.8f);
    EXPECT_LT(topLeft.g, 0.2f) << "the panel anchored to the top left shows at the top left";
    glm::vec4 bottomLeft = frame.Pixel(20, 700);
    EXPECT_LT(bottomLeft.r - bottomLeft.b, 0.3f) << "and not at the bottom";

    // The label's box on the screen: 1000 x 200 units at 2/3 px a unit, centred.
    EXPECT_GT(Count(frame, {307, 294}, {973, 426}, White), 3000) << "the text shows";
    EXPECT_LE(ui->LastDrawCalls(), 2) << "panels and glyphs share the atlas";
}

TEST_F(Drawing, AnOutlineRingsTheLettersInItsColourUnderThem) {
    Object& root = canvas->Owner();
    Element(root, {0.5f, 0.5f}, {1920, 1080}).AddComponent<UiImage>().colour = {0.5f, 0.5f, 0.5f, 1.0f};
    auto& text = Label(root, {1000, 200}, "Old Town", 96);
    text.weight = FontWeight::Bold;
    text.colour = {0.0f, 0.0f, 0.0f, 1.0f};
    auto count = [this] {
        Frame();
        const Image frame = Frame();
        return std::pair{Count(frame, {307, 294}, {973, 426}, [](const glm::vec4& c) { return c.r > 0.9f; }),
                         Count(frame, {307, 294}, {973, 426}, [](const glm::vec4& c) { return c.r < 0.1f; })};
    };
    const auto [whiteBefore, blackBefore] = count();
    EXPECT_EQ(whiteBefore, 0);
    ASSERT_GT(blackBefore, 2000);

    text.outlineColour = {1.0f, 1.0f, 1.0f, 1.0f};
    text.outlineWidth = 6.0f;
    const auto [white, black] = count();
    EXPECT_GT(white, blackBefore / 2) << "a ring round every letter";
    EXPECT_GT(black, blackBefore * 9 / 10) << "the letters keep their own colour over it";
}

TEST_F(Drawing, APictureOnlyDrawnLetsItsPixelsGoYetTakesLaterChangesAndOutlivesItsDrawer) {
    auto bitmap = std::make_shared<Bitmap>(4, 4);
    const std::vector<uint8_t> red = {230, 20, 20, 255}, green = {20, 230, 20, 255};
    for (int i = 0; i < 16; ++i) {
        bitmap->Blit(i % 4, i / 4, 1, 1, red.data());
    }
    bitmap->SetDrawnOnly();
    Element(canvas->Owner(), {0.5f, 0.5f}, {600, 600}).AddComponent<UiImage>().sprite = Sprite::Of(bitmap);
    auto middle = [this] { return Frame().Pixel(640, 360); };
    EXPECT_GT(middle().r, 0.8f);
    EXPECT_TRUE(bitmap->Pixels().empty()) << "the GPU holds the only copy";

    std::vector<uint8_t> half;
    for (int i = 0; i < 8; ++i) {
        half.insert(half.end(), green.begin(), green.end());
    }
    bitmap->Blit(0, 0, 4, 2, half.data());  // two patches, the lower half and the upper
    bitmap->Blit(0, 2, 4, 2, half.data());
    EXPECT_GT(middle().g, 0.8f) << "what is blitted afterwards reaches the GPU";

    ui = std::make_unique<UiRenderer>(*world, *renderer);  // as when drawing stops and starts again
    glm::vec4 again = middle();
    EXPECT_GT(again.g, 0.8f) << "the texture lives with the picture, not with its drawer";
    EXPECT_LT(again.r, 0.2f);
}

TEST_F(Drawing, WorldCanvasTextStandsInTheSceneBehindWhatIsInFront) {
    canvas->Owner().SetActive(false);
    auto& worldCanvas = Sign("Destination", {400, 100}, 0.01f);  // a unit is a centimetre
    worldCanvas.worldPixelsPerUnit = 2.0f;
    Object& sign = worldCanvas.Owner();
    sign.GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    Element(sign, {0.5f, 0.5f}, {400, 100}).AddComponent<UiImage>().colour = {0.1f, 0.6f, 0.2f, 1.0f};
    Label(sign, {400, 100}, "12 Hafen", 70);
    Box("Pillar", {1.5f, 0.0f, 4.0f}, {0.6f, 3.0f, 0.6f}, Colour({0.9f, 0.1f, 0.1f, 1.0f}, Shading::Unlit));

    Image frame = Frame();
    frame = Frame();
    glm::vec4 board_ = At(frame, {-1.7f, 0.4f, 6.0f});
    EXPECT_GT(board_.g, board_.r + 0.2f) << "the board shows where the scene puts it";
    glm::vec4 hidden = At(frame, {1.5f * 6.0f / 4.0f, 0.0f, 6.0f});
    EXPECT_GT(hidden.r, hidden.g + 0.3f) << "the pillar in front hides the board";
    EXPECT_GT(Count(frame, {380, 300}, {800, 420}, White), 500) << "the letters show in 3D";

    // A mirror's camera that sees the board neither draws it again nor adds to the interface's count.
    const int mainOnly = ui->LastTriangles();
    ASSERT_GT(mainOnly, 0);
    Object& mirror = scene->CreateObject("Mirror");
    mirror.AddComponent<Camera>().target = Texture::RenderTarget(64, 64, "mirror");
    frame = Frame();
    EXPECT_EQ(ui->LastTriangles(), mainOnly);
    EXPECT_GT(At(frame, {-1.7f, 0.4f, 6.0f}).g, 0.3f) << "the main view still shows the board";
}

// A world canvas is drawn where the main camera sees it, and within its reach: a stop's name across the town costs
// no triangle.
TEST_F(Drawing, AWorldCanvasIsDrawnInTheMainViewAndWithinItsReachAlone) {
    canvas->Owner().SetActive(false);
    auto& worldCanvas = Sign("Stop name", {400, 100}, 0.01f);
    Object& sign = worldCanvas.Owner();
    Element(sign, {0.5f, 0.5f}, {400, 100}).AddComponent<UiImage>().colour = {0.1f, 0.6f, 0.2f, 1.0f};
    struct Case {
        const char* where;
        glm::vec3 at;
        float reach;  ///< m, 0 for none
        bool drawn;
    };
    for (const Case& c :
         {Case{"ahead", {0.0f, 0.0f, 6.0f}, 0.0f, true}, Case{"behind the camera", {0.0f, 0.0f, -6.0f}, 0.0f, false},
          Case{"off to a side", {30.0f, 0.0f, 6.0f}, 0.0f, false}, Case{"ahead within its reach", {0.0f, 0.0f, 6.0f}, 10.0f, true},
          Case{"ahead past its reach", {0.0f, 0.0f, 40.0f}, 10.0f, false}}) {
        sign.GetTransform().SetPosition(c.at);
        worldCanvas.drawReach = c.reach;
        (void)Frame();
        EXPECT_EQ(ui->LastTriangles() > 0, c.drawn) << c.where;
    }
}

// Letters in the scene are mostly seen far smaller than they were rastered, and at a slant, as a shelter's name is
// from the road. They blend together then, instead of breaking up into strokes that come and go as the sign moves
// across the screen: moved by a quarter of a screen pixel, the picture of its letters hardly changes.
TEST_F(Drawing, WorldTextSeenFarAndAtASlantStaysStillAsItMoves) {
    canvas->Owner().SetActive(false);
    auto& worldCanvas = Sign("Shelter name", {1200, 150}, 0.005f);
    worldCanvas.worldPixelsPerUnit = 1.0f;  // an em of 100 px, for letters half a metre high
    Object& sign = worldCanvas.Owner();
    auto& text = Label(sign, {1200, 150}, "Meadow Road Quay", 100);
    text.weight = FontWeight::Bold;
    text.wrap = false;
    Object& label = text.Owner();
    Wall();

    struct View {
        const char* name;
        float distance;  ///< m
        float slant;     ///< degrees the sign is turned from facing the camera
        float change;    ///< the most of its letters' brightness that may change; drawn from their raster alone,
                         ///< they change 0.43 and 0.82
    };
    for (const View& view : {View{"far", 40.0f, 0.0f, 0.25f}, View{"far and at a slant", 20.0f, 75.0f, 0.5f}}) {
        const float quarterPixel = 0.25f * 2.0f * view.distance * std::tan(glm::radians(camera->fieldOfView * 0.5f)) / 720.0f;
        auto picture = [&](float shift, bool letters) {
            label.SetActive(letters);
            sign.GetTransform().SetPosition({shift, 0.0f, view.distance});
            sign.GetTransform().SetRotation(Maths::Euler({0.0f, view.slant, 0.0f}));
            (void)Frame();  // uploads what it rasterised
            return Frame();
        };
        const Image wall = picture(0.0f, false), before = picture(0.0f, true), after = picture(quarterPixel, true);
        double ink = 0.0, change = 0.0;
        for (int y = 0; y < before.height; ++y) {
            for (int x = 0; x < before.width; ++x) {
                const float a = Brightness(before.Pixel(x, y)), b = Brightness(after.Pixel(x, y));
                ink += std::max(a - Brightness(wall.Pixel(x, y)), 0.0f);
                change += std::abs(a - b);
            }
        }
        EXPECT_GT(ink, 20.0) << view.name << ": the letters show";
        EXPECT_LT(change / ink, view.change) << view.name << ": the letters change " << change << " of " << ink;
    }
}

// A stop's name lies 5 mm in front of its board, a kilometre from the town's middle, and is read from a bus 20 to 60 m
// off: it shows whole, not cut by the board it is written on; the name on the back of the 6 cm flag stays hidden.
TEST_F(Drawing, LettersJustOffABoardFarFromTheMiddleShowWholeAndTheBackStaysHidden) {
    canvas->Owner().SetActive(false);
    camera->nearClip = 0.1f;  // as the drive's
    camera->farClip = 6000.0f;
    auto name = [&](const char* which) {
        auto& face = Sign(which, {1300, 800}, 0.001f);
        face.worldPixelsPerUnit = 1.2f;
        auto& text = Label(face.Owner(), {1300, 800}, "Basin Road", 200);
        text.weight = FontWeight::Bold;
        text.wrap = false;
        return &face.Owner();
    };
    Object* front = name("Flag");
    Object* back = name("Flag back");
    const auto dark = Colour({0.02f, 0.02f, 0.02f, 1.0f}, Shading::Unlit);
    Object& board = Box("Board", {}, {1.4f, 0.9f, 0.05f}, dark).Owner();
    Object& wall = Box("Wall", {}, {800.0f, 800.0f, 1.0f}, dark).Owner();

    struct View {
        glm::vec3 eye;   ///< m from the town's middle
        float heading;   ///< degrees the camera is turned
        float distance;  ///< m
        float slant;     ///< degrees the flag is turned from facing the camera
    };
    for (const View view : {View{{938.0f, 3.1f, 441.0f}, -92.0f, 20.0f, 55.0f}, View{{-1180.0f, 3.1f, 940.0f}, 35.0f, 35.0f, 0.0f},
                            View{{620.0f, 3.1f, -1310.0f}, 160.0f, 60.0f, 30.0f}}) {
        const glm::quat look = Maths::Euler({8.0f, view.heading, 0.0f});
        camera->GetTransform().SetPosition(view.eye);
        camera->GetTransform().SetRotation(look);
        wall.GetTransform().SetPosition(view.eye + look * glm::vec3(0.0f, 0.0f, 150.0f));
        wall.GetTransform().SetRotation(look);
        const glm::quat turn = look * Maths::Euler({0.0f, view.slant, 0.0f});
        const glm::vec3 middle = view.eye + look * glm::vec3(0.0f, 0.0f, view.distance);
        auto picture = [&](bool onBoard, bool frontShown, bool backShown) {
            board.SetActive(onBoard);
            board.GetTransform().SetPosition(middle);
            board.GetTransform().SetRotation(turn);
            front->SetActive(frontShown);
            front->GetTransform().SetPosition(middle + turn * glm::vec3(0.0f, 0.0f, -0.03f));
            front->GetTransform().SetRotation(turn);
            back->SetActive(backShown);
            back->GetTransform().SetPosition(middle + turn * glm::vec3(0.0f, 0.0f, 0.03f));
            back->GetTransform().SetRotation(turn * Maths::Euler({0.0f, 180.0f, 0.0f}));
            (void)Frame();  // uploads what it rasterised
            return Frame();
        };
        const Image bare = picture(true, false, false);
        auto ink = [&bare](const Image& shown) {
            double sum = 0.0;
            for (int y = 0; y < shown.height; ++y) {
                for (int x = 0; x < shown.width; ++x) {
                    sum += std::max(Brightness(shown.Pixel(x, y)) - Brightness(bare.Pixel(x, y)), 0.0f);
                }
            }
            return sum;
        };
        const double alone = ink(picture(false, true, false));
        ASSERT_GT(alone, 1.0) << view.distance << " m: the name shows with no board behind it";
        EXPECT_GT(ink(picture(true, true, false)), alone * 0.97) << view.distance << " m: the board cuts the name";
        EXPECT_LT(ink(picture(true, false, true)), alone * 0.01) << view.distance << " m: the back shows through";
    }
}

// Every stop's name takes its letters at a size of its own, so the letters in the scene fill page after page as the
// bus goes through the town. A full page goes once nothing draws from it, where every district's pages stayed for the
// run, 5.6 MB each in the driver; a name still in sight is drawn from the next page as it was.
TEST_F(Drawing, AFullPageOfLettersInTheSceneGoesAndTheNamesInSightStayDrawn) {
    canvas->Owner().SetActive(false);
    auto& worldCanvas = Sign("Shelter name", {1200, 150}, 0.005f);
    worldCanvas.worldPixelsPerUnit = 1.0f;
    worldCanvas.Owner().GetTransform().SetPosition({0.0f, 0.0f, 6.0f});
    auto& text = Label(worldCanvas.Owner(), {1200, 150}, "Market Square", 100);
    text.weight = FontWeight::Bold;
    text.wrap = false;
    Wall();
    auto ink = [&] {
        (void)Frame();  // uploads what it rasterised
        const Image picture = Frame();
        double sum = 0.0;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                sum += Brightness(picture.Pixel(x, y));
            }
        }
        return sum;
    };
    const double before = ink();
    const auto& drawn = UiSystem::Of(*world).LastDrawList().worldBatches;
    ASSERT_FALSE(drawn.empty());
    const std::weak_ptr<Bitmap> page = drawn.front().texture;

    const auto font = Font::Interface();
    const uint32_t w = font->Shape("W", FontWeight::Bold, 300.0f).at(0).index;
    const uint64_t letGo = Atlas::ForWorld().PagesLetGo();
    for (int pixels = 300; Atlas::ForWorld().PagesLetGo() == letGo; ++pixels) {
        ASSERT_LE(pixels, 512) << "a page of 1,024 px holds a few dozen letters of 300 px";
        (void)font->Rasterise(FontWeight::Bold, w, pixels, true);
    }
    EXPECT_EQ(Atlas::ForWorld().PageCount(), 1u) << "only the page being filled is kept";

    const double after = ink();
    EXPECT_TRUE(page.expired()) << "nothing holds the full page any more: not the font's letters, not the name drawn";
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(Atlas::ForWorld().Holds(*drawn.front().texture)) << "the name's letters come from the present page";
    EXPECT_NEAR(after, before, before * 1e-3) << "and look as they did";
}

// The screens' atlas page takes the driver's memory only for the rows its shelves have reached (16.8 MB when whole):
// when letters placed higher up make its texture grow, what was drawn from it looks as it did, and they show too.
TEST_F(Drawing, TheScreensPageGrowsWithItsShelvesAndKeepsWhatItHeld) {
    // A panel over the whole screen, so that the moving clouds do not change the picture.
    Element(canvas->Owner(), {0.5f, 0.5f}, {1920, 1080}).AddComponent<UiImage>().colour = {0.1f, 0.1f, 0.1f, 1.0f};
    auto& fare = Element(canvas->Owner(), {0.5f, 0.8f}, {1000, 200}).AddComponent<Text>();
    fare.text = "Fare 1.80";
    fare.size = 48;
    (void)Frame();  // uploads what it rasterised
    const Image before = Frame();
    const std::shared_ptr<Bitmap> page = UiSystem::Of(*world).LastDrawList().screenBatches.at(0).texture;
    const int rows = UiRenderer::RowsOnGpu(*page);
    ASSERT_GT(rows, 0);
    ASSERT_LT(rows, page->Height()) << "a page barely begun holds a part of its rows";

    const auto font = Font::Interface();
    const uint32_t w = font->Shape("W", FontWeight::Bold, 400.0f).at(0).index;
    int pixels = 300;
    for (; page->RowsUsed() <= rows; ++pixels) {
        ASSERT_LE(pixels, 512) << "letters of 300 px and more fill a shelf a row";
        (void)font->Rasterise(FontWeight::Bold, w, pixels);
    }
    (void)Frame();
    const Image grown = Frame();
    EXPECT_GT(UiRenderer::RowsOnGpu(*page), rows);
    EXPECT_EQ(grown.pixels, before.pixels) << "the fare, drawn from the rows held before, looks as it did";

    auto& large = Element(canvas->Owner(), {0.5f, 0.3f}, {1200, 400}).AddComponent<Text>();
    large.text = "W";
    large.size = static_cast<float>(pixels - 1) * 1.5f;  // 2/3 px a unit: the last letter rasterised
    large.weight = FontWeight::Bold;
    large.alignment = Alignment::Centre;
    (void)Frame();
    const Image both = Frame();
    EXPECT_EQ(UiSystem::Of(*world).LastDrawList().screenBatches.size(), 1u) << "both from the one page";
    int ink = 0;
    for (int y = 360; y < 720; ++y) {
        for (int x = 0; x < 1280; ++x) {
            ink += Brightness(both.Pixel(x, y)) > Brightness(before.Pixel(x, y)) + 0.5f ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20000) << "the large letter, from the rows the page grew by, shows";
}

TEST_F(Drawing, AWorldCanvasSortedOverTheScreensStillShows) {
    // The screen's panel and the board share the atlas, and the board's canvas comes after the screen's.
    Element(canvas->Owner(), {0.0f, 1.0f}, {300, 150}).AddComponent<UiImage>().colour = {0.9f, 0.1f, 0.1f, 1.0f};
    for (float x : {-1.7f, 1.7f}) {
        auto& worldCanvas = Sign("Marker", {100, 100}, 0.01f);
        worldCanvas.sortingOrder = x > 0.0f ? 10 : -1;  // one under the screens, one over them
        Object& sign = worldCanvas.Owner();
        sign.GetTransform().SetPosition({x, 0.0f, 6.0f});
        Element(sign, {0.5f, 0.5f}, {100, 100}).AddComponent<UiImage>().colour = {0.1f, 0.6f, 0.2f, 1.0f};
    }
    Image frame = Frame();
    frame = Frame();
    for (float x : {-1.7f, 1.7f}) {
        glm::vec4 board = At(frame, {x, 0.0f, 6.0f});
        EXPECT_GT(board.g, board.r + 0.2f) << "the board at " << x << " shows";
    }
    EXPECT_GT(frame.Pixel(20, 20).r, 0.8f) << "and the screen's panel too";
}

}  // namespace
