/*
 * Builds one screen out of the theme's widgets, draws it and checks both the object tree and the
 * pixels. Showcase assembles a node tree with RouteEntry and RatingStars, the fixture's SetUp
 * turns it into objects, and the tests lay it out and draw it with Frame or Shot before they read
 * any rectangle. Screen rectangles have y up while pictures count rows from the top, so a
 * rectangle goes through ImageBox before CountNear counts pixels in it. Selection and typing go
 * through the current EventSystem, whose owner also carries the selection marker.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "content/Game.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "engine/render/RenderFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "ui/navigation/NavigationManager.h"

namespace {

using namespace Taviq::Kelvor;
using Engine::Object;

/// Counts how often it was added, so the test sees `With<T>()` reach any component.
class RouteNumberBinding : public Engine::Component {
public:
    // The count runs for the whole process and nothing here sets it back, so an exact total holds
    // for the first Showcase built: six route entries, six bindings.
    static inline int made = 0;
    RouteNumberBinding() { ++made; }
};

// The row has three icons whatever the rating, so entries keep the same width: 2 gives star, star,
// star_border; 0 or less gives three outlines, and 3 or more three filled stars.
Ui::Node RatingStars(int stars) {
    std::vector<Ui::Node> icons;
    icons.reserve(3);
    for (int i = 0; i < 3; ++i) {
        icons.push_back(Ui::Icon(i < stars ? "star" : "star_border", 40.0f, i < stars ? Theme::kAction : Theme::kTextMuted));
    }
    return Ui::Row(Theme::Stack, std::move(icons)).Name("Stars");
}

/// One line of a route list.
Ui::Node RouteEntry(std::string number, std::string name, int stars) {
    // Selectable applies to the row as a whole, so keys move from entry to entry and not to the
    // badge or stars inside one.
    return Ui::Row(Theme::ListEntry, {Ui::Badge(std::move(number)).With<RouteNumberBinding>(),
                                      Ui::Label(Theme::Heading, std::move(name)).Grow(), RatingStars(stars)})
        .Selectable();
}

/// Every widget of the theme on one screen.
Ui::Node Showcase() {
    std::vector<Ui::Node> routes;
    routes.reserve(6);
    const char* names[] = {"Harbour – Old Town", "Meadowside Depot", "Linden University",
                           "Northgate Station",  "Park & Stadium",   "Lighthouse Quay"};
    // Numbers run 11, 14, 17, 20, 23, 26 and ratings 3, 2, 1, 3, 2, 1, so that each rating from
    // one to three is drawn. The loop's bound must match the six names.
    for (int i = 0; i < 6; ++i) {
        routes.push_back(RouteEntry(std::to_string(11 + i * 3), names[i], 3 - i % 3));
    }
    // The tests reach into this tree by name and by position: "Header" must keep the title as its
    // second child, and the first list named "Content" must be the route list.
    return Ui::Column(
        Theme::Screen,
        {Ui::Row(Theme::Bar, {Ui::Icon("directions_bus", 64.0f, Theme::kAction), Ui::Label(Theme::Title, "Quenwick Transit").Grow(),
                              Ui::Label(Theme::Heading, "<icon=payments> 12.450 $").Width(320), Ui::IconButton("settings")})
             .Name("Header"),
         Ui::Row(
             Theme::Stack,
             {Ui::Column(Theme::Panel, {Ui::Label(Theme::Heading, "Routes"), Ui::Label(Theme::Caption, "Pick a route to drive"),
                                        Ui::ScrollList(std::move(routes))})
                  .Width(820),
              Ui::Column(Theme::Panel,
                         {Ui::Label(Theme::Heading, "Fahrt planen"),
                          Ui::Toggle("Ampeln beachten").Do([](Object& o) { o.GetComponent<Engine::Toggle>()->SetIsOnWithoutNotify(true); }),
                          Ui::Toggle("Verkehr"),
                          Ui::Row(Theme::Stack, {Ui::Label(Theme::Body, "Lautstärke").Width(240), Ui::Slider().Grow().After([](Object& o) {
                                                     o.GetComponent<Engine::Slider>()->SetValueWithoutNotify(0.6f);
                                                 })}),
                          Ui::TextField("Firmenname"), Ui::Dropdown({"Morgens", "Mittags", "Abends"}),
                          Ui::Row(Theme::Stack, {Ui::Label({30.0f, Engine::FontWeight::SemiBold, Theme::kGain}, "+1.250 $ Fahrgeld"),
                                                 Ui::Label({30.0f, Engine::FontWeight::SemiBold, Theme::kLoss}, "−300 $ Strafe")}),
                          Ui::Spacer(), Ui::Row(Theme::Bar, {Ui::Spacer(), Ui::Button("Zurück"), Ui::PrimaryButton("Route starten")})})
                  .Grow()})
             .Grow()});
}

class ThemeScreen : public Engine::Testing::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Built from the base fixture's world and renderer, so the base SetUp has to run first.
        ui = std::make_unique<Engine::UiRenderer>(*world, *renderer);
        screen = &Ui::BuildScreen(*scene, "Showcase", Showcase());
        // The game's one selection marker frames whatever keys and pads select, as the observer sees it.
        Object& focus = Engine::EventSystem::Current().Owner();
        // The observer and the marker sit on the event system's own object, outside the screen, so
        // they are there whichever entry is selected.
        focus.AddComponent<Orbin::Input::NavigationObserver>();
        Game::BuildSelectionMarker(focus);
    }
    void TearDown() override {
        // The UI renderer was made from the world and the renderer, so it goes before the base
        // class takes those down.
        ui.reset();
        RenderFixture::TearDown();
    }
    // Draws two frames at the new size and returns the second, so that whatever the first one
    // changes on meeting that size is settled before pixels are read.
    Engine::Image Shot(glm::ivec2 size, const std::string& file) {
        renderer->SetScreenSize(size);
        Frame();
        Engine::Image image = Frame();
        // Pictures are written only when KELVOR_SHOTS names a folder; a failed save is ignored,
        // since the tests judge the picture in memory.
        if (const char* folder = std::getenv("KELVOR_SHOTS")) {
            (void)image.SavePng(std::string(folder) + "/" + file);
        }
        return image;
    }
    // The name must exist, because the result is dereferenced unchecked. The search covers the
    // Showcase screen alone; the list test looks through its second screen from that screen's own
    // root.
    Object& Find(const std::string& name) { return *screen->FindDescendant(name); }
    std::unique_ptr<Engine::UiRenderer> ui;
    Object* screen = nullptr;
};

/// Pixels in a box (rows from the top, as images are) that are near a colour.
int CountNear(const Engine::Image& image, Engine::Rect box, glm::vec3 colour, float tolerance = 0.12f) {
    int count = 0;
    // Edges are cut to whole pixels and the far edge is left out: a box from 10.7 to 20.2 covers
    // columns 10 to 19. Nothing is clipped to the picture, so the box must lie inside it.
    for (int y = int(box.min.y); y < int(box.max.y); ++y) {
        for (int x = int(box.min.x); x < int(box.max.x); ++x) {
            glm::vec4 c = image.Pixel(x, y);
            // Distance is measured in RGB with alpha dropped. Against white at the default
            // tolerance, a grey of 0.95 is about 0.087 away and counts, while 0.9 is about 0.17
            // away and does not.
            count += glm::length(glm::vec3(c) - colour) < tolerance ? 1 : 0;
        }
    }
    return count;
}

/// A screen rectangle (y up) as image rows (y down).
Engine::Rect ImageBox(Engine::Rect screenRect, int height) {
    // Top and bottom swap as y flips, which keeps min below max: in a picture 720 high, y 650 to
    // 700 becomes rows 20 to 70.
    return {{screenRect.min.x, float(height) - screenRect.max.y}, {screenRect.max.x, float(height) - screenRect.min.y}};
}

TEST_F(ThemeScreen, EveryWidgetShowsTheRightWayUpWithItsText) {
    Engine::Image image = Shot({1280, 720}, "theme-1280x720.png");
    ASSERT_EQ(image.width, 1280);
    EXPECT_EQ(RouteNumberBinding::made, 6) << "With<T>() adds any component";

    Object& title = Find("Header").Child(1);
    Engine::Rect titleBox = ImageBox(title.GetComponent<Engine::RectTransform>()->ScreenRect(), image.height);
    EXPECT_LT(titleBox.max.y, 90.0f) << "the header is at the top of the picture";
    EXPECT_GT(CountNear(image, titleBox, glm::vec3(1.0f)), 800) << "the title's letters show";

    Object& start = Find("PrimaryButton");
    Engine::Rect startBox = ImageBox(start.GetComponent<Engine::RectTransform>()->ScreenRect(), image.height);
    EXPECT_GT(startBox.min.y, 560.0f) << "the main action sits at the bottom";
    EXPECT_GT(startBox.min.x, 900.0f) << "on the right";
    int amber = CountNear(image, startBox, glm::vec3(Theme::kAction));
    // Thin letters blend with the amber at their edges, hence the wider tolerance for the label
    // than for the button's face.
    int dark = CountNear(image, startBox, glm::vec3(Theme::kOnAction), 0.25f);
    EXPECT_GT(amber, int(startBox.Size().x * startBox.Size().y * 0.5f));
    EXPECT_GT(dark, 100) << "its label shows on the amber";

    // The whole picture flips onto itself, so this box needs no ImageBox.
    Engine::Rect everything{{0, 0}, {1280, 720}};
    EXPECT_GT(CountNear(image, everything, glm::vec3(Theme::kGain)), 150);
    EXPECT_GT(CountNear(image, everything, glm::vec3(Theme::kLoss)), 150);
    // The whole screen, icons and text included, must batch into two calls; a widget that breaks
    // the batch fails here.
    EXPECT_LE(ui->LastDrawCalls(), 2);
}

TEST_F(ThemeScreen, TheSelectionIsRingedInBlue) {
    renderer->SetScreenSize({1280, 720});
    // The entries need their places before Navigate can look for a neighbour.
    Frame();
    Engine::EventSystem::Current().firstSelected = Find("Content").Child(0);
    // With nothing selected yet, the first Down lands on firstSelected, and the second moves on to
    // the entry below it.
    Engine::EventSystem::Current().Navigate(Engine::MoveDirection::Down);
    Engine::EventSystem::Current().Navigate(Engine::MoveDirection::Down);
    Engine::Image image = Shot({1280, 720}, "theme-selected.png");
    Object& second = Find("Content").Child(1);
    ASSERT_EQ(Engine::EventSystem::Current().Selected(), second)
        << Engine::EventSystem::Current().Selected()->Name() << " " << Engine::EventSystem::Current().Selected()->SiblingIndex();
    // The ring runs just outside the entry's edges.
    auto ringStrip = [&](Object& entry) {
        // Four columns are read, from 5 to 1 pixels left of the entry. Ten pixels are trimmed at
        // top and bottom, so that a neighbour's ring, which reaches past its own edges, is not
        // counted for this entry.
        Engine::Rect box = ImageBox(entry.GetComponent<Engine::RectTransform>()->ScreenRect(), image.height);
        return CountNear(image, {{box.min.x - 5.0f, box.min.y + 10.0f}, {box.min.x - 1.0f, box.max.y - 10.0f}},
                         glm::vec3(Theme::kSelection), 0.2f);
    };
    EXPECT_GT(ringStrip(second), 60);
    EXPECT_EQ(ringStrip(Find("Content").Child(0)), 0) << "only the selected entry";
}

TEST_F(ThemeScreen, AnOpenDropDownListsItsOptionsOverTheScreen) {
    renderer->SetScreenSize({1280, 720});
    Frame();
    auto& events = Engine::EventSystem::Current();
    Object& field = Find("TextField");
    // The field is selected, then submitted to start editing, then typed into; the caret checked
    // below shows while that editing lasts.
    events.SetSelected(&field);
    events.Submit();
    events.TypeText("Nordhafen Süd");
    Frame();
    Frame();
    auto caret = field.FindDescendant("Caret");
    ASSERT_TRUE(caret);
    EXPECT_TRUE(caret->GetComponent<Engine::UiImage>()->Enabled()) << "the caret shows while editing";
    Engine::Rect caretRect = caret->GetComponent<Engine::RectTransform>()->ScreenRect();
    Engine::Rect textRect = field.FindDescendant("Text")->GetComponent<Engine::RectTransform>()->ScreenRect();
    // Layout sizes are in units of a screen 1080 high, and this one is 720, so 300 units of text
    // are 200 pixels on the screen.
    float written = field.FindDescendant("Text")->GetComponent<Engine::Text>()->Layout().size.x * (720.0f / 1080.0f);
    EXPECT_NEAR(caretRect.Centre().x, textRect.min.x + written, 3.0f) << "after the last letter";
    EXPECT_NEAR(caretRect.Centre().y, textRect.Centre().y, 4.0f);
    Object& choice = Find("Dropdown");
    auto dropdown = choice.GetComponent<Engine::Dropdown>();
    // Opened while the field still holds typed text, which a later check expects to survive.
    dropdown->Show();
    Engine::Image image = Shot({1280, 720}, "theme-open.png");
    ASSERT_TRUE(dropdown->IsExpanded());
    EXPECT_EQ(field.FindDescendant("Text")->GetComponent<Engine::Text>()->text, "Nordhafen Süd");
    auto list = screen->FindDescendant("DropdownList");
    ASSERT_TRUE(list);
    Engine::Rect box = ImageBox(list->GetComponent<Engine::RectTransform>()->ScreenRect(), image.height);
    Engine::Rect below = ImageBox(choice.GetComponent<Engine::RectTransform>()->ScreenRect(), image.height);
    // Rows grow downwards here, so the list's top row must be at or past the control's bottom row,
    // give or take a pixel.
    EXPECT_GE(box.min.y, below.max.y - 1.0f) << "the list opens under its control";
    EXPECT_GT(CountNear(image, box, glm::vec3(1.0f), 0.2f), 400) << "its options' texts show";
    EXPECT_GT(CountNear(image, box, glm::vec3(Theme::kSelection), 0.2f), 100) << "the present option is ticked and ringed";
    // Size is in layout units and compares with kTouchTarget directly, unlike ScreenRect, which is
    // in pixels.
    for (auto& option : list->GetComponentsInChildren<Engine::Toggle>()) {
        EXPECT_GE(option->GetComponent<Engine::RectTransform>()->Size().y, Theme::kTouchTarget) << "options are big enough to touch";
    }
}

TEST_F(ThemeScreen, AListFadesAtAnEndOnlyWhileMoreOfItLiesBeyondAndStillTakesTapsThere) {
    // The panel's height is fixed at 500, so the number of entries alone decides whether the list
    // overflows: twelve do, two fit.
    auto listOf = [](int entries) {
        std::vector<Ui::Node> routes;
        routes.reserve(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i) {
            routes.push_back(RouteEntry(std::to_string(i + 1), "Route", 1));
        }
        return Ui::Column(Theme::Panel, {Ui::ScrollList(std::move(routes))}).Width(600).Height(500);
    };
    Object& lists = Ui::BuildScreen(*scene, "Lists", Ui::Row(Theme::Screen, {listOf(12).Name("Long"), listOf(2).Name("Short")}), 10);
    renderer->SetScreenSize({1280, 720});
    Frame();
    // Both panels hold a "ScrollList", so the search starts from the panel's own name.
    Object& longList = *lists.FindDescendant("Long")->FindDescendant("ScrollList");
    Object& shortList = *lists.FindDescendant("Short")->FindDescendant("ScrollList");
    auto fades = [](Object& list) {
        return std::pair{list.FindChild("MoreAbove")->ActiveSelf(), list.FindChild("MoreBelow")->ActiveSelf()};
    };
    // A y of 1 is the top and 0 the bottom. The frames afterwards let the list move and its fades
    // follow before they are checked.
    auto scrollTo = [&](float y) {
        longList.GetComponent<Engine::ScrollView>()->SetNormalizedPosition({0.0f, y});
        Frame();
        Frame();
    };
    Frame();
    EXPECT_EQ(fades(longList), std::pair(false, true)) << "at the top, more lies below";
    EXPECT_EQ(fades(shortList), std::pair(false, false)) << "a list that fits shows no fade";
    scrollTo(0.5f);
    EXPECT_EQ(fades(longList), std::pair(true, true));
    // Where the chevron stands, the panel's colour alone: a line of text under the arrow, or the cut edge of a row,
    // read as a fault, not as more to scroll to.
    Engine::Image image = Shot({1280, 720}, "theme-list-ends.png");
    for (const char* end : {"MoreAbove", "MoreBelow"}) {
        Engine::Rect strip = ImageBox(longList.FindChild(end)->GetComponent<Engine::RectTransform>()->ScreenRect(), image.height);
        // Keeps the left two fifths: a strip from 100 to 300 ends at 180.
        strip.max.x = strip.min.x + 0.4f * strip.Width();  // clear of the chevron in the middle
        // The product of the floored sides is never more than the pixels CountNear visits, so
        // fractional edges cannot make the 98 per cent harder to reach.
        const float area = std::floor(strip.Width()) * std::floor(strip.Height());
        ASSERT_GT(area, 0.0f) << end;
        EXPECT_GE(float(CountNear(image, strip, glm::vec3(Theme::kPanel), 0.03f)), 0.98f * area) << end << ": an entry shows under it";
    }
    scrollTo(0.0f);
    EXPECT_EQ(fades(longList), std::pair(true, false)) << "at the bottom, more lies above";

    Object& above = *longList.FindChild("MoreAbove");
    // The ray takes screen coordinates with y up, so the centre is used without ImageBox. The list
    // is at its bottom here, so the upper fade is showing and lies over an entry.
    auto hits = Engine::UiSystem::Of(*world).Raycast(above.GetComponent<Engine::RectTransform>()->ScreenRect().Centre());
    ASSERT_FALSE(hits.empty());
    EXPECT_TRUE(hits.front().object->IsDescendantOf(*longList.FindChild("Content")))
        << "the entry under the fade takes the tap, not " << hits.front().object->Name();
}

TEST_F(ThemeScreen, NothingIsCutOffFromFourByThreeToTwentyOneByNine) {
    for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(2560, 1080), glm::ivec2(3840, 2160)}) {
        Engine::Image image = Shot(size, fmt::format("theme-{}x{}.png", size.x, size.y));
        Engine::Rect screenRect{{0, 0}, glm::vec2(size)};
        for (auto& control : screen->GetComponentsInChildren<Engine::Selectable>()) {
            Engine::Rect r = control->GetComponent<Engine::RectTransform>()->ScreenRect();
            // Entries of the scrolling list may rightly lie beyond the screen, so they are checked
            // for size alone.
            bool insideList = control->Owner().ParentPointer()->Name() == "Content";
            if (!insideList) {
                // A rectangle equals its overlap with the screen only when it lies wholly inside.
                EXPECT_EQ(r.Intersect(screenRect), r) << control->Owner().Name() << " at " << size.x << " x " << size.y;
            }
            // Pixels go back to layout units by the smaller of the two scales: at 1024 x 768 that
            // is 0.533, not 0.711, so a control 48 pixels high is 90 units.
            float unitsHigh = r.Height() / std::min(size.x / 1920.0f, size.y / 1080.0f);
            EXPECT_GE(unitsHigh, Theme::kTouchTarget - 0.5f) << control->Owner().Name() << " is big enough to touch";
        }
        for (auto& text : screen->GetComponentsInChildren<Engine::Text>()) {
            // Both widths are in layout units, so no scale is needed; one unit is left for
            // rounding.
            EXPECT_LE(text->Layout().size.x, text->Rect().Size().x + 1.0f) << text->text << " fits its box";
        }
    }
}

}  // namespace
