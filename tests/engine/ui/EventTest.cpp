/*
 * Drives the UI event system with scripted pointer, wheel, navigation and submit input and checks
 * how buttons, sliders and scroll views answer. A test builds elements on a screen or world
 * canvas, runs Frame so that they have rectangles, then sends positions in screen pixels with y
 * pointing up. Click handlers append names to a list, so one comparison shows both who was clicked
 * and in what order. Hits are tested against laid-out rectangles, so a change that moves an
 * element needs another Frame before the input that relies on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"

namespace {

using namespace Engine;
using UiTest::UiFixture;

/// Records selection events of its object.
class SelectionLog : public Component, public ISelectHandler, public IDeselectHandler {
public:
    // Must be set before the first selection event, since both handlers use it unchecked. The
    // component does not own the vector, which has to outlive those events.
    std::vector<std::string>* log = nullptr;
    void OnSelect(const SelectionEvent& e) override { log->push_back("select " + Owner().Name() + (e.byPointer ? " pointer" : " nav")); }
    void OnDeselect(const SelectionEvent& e) override {
        log->push_back("deselect " + Owner().Name() + (e.byPointer ? " pointer" : " nav"));
    }
};

/// Refuses hits in the left half of its element.
class RightHalfOnly : public Component, public IHitTestFilter {
public:
    // The local point is counted here from the element's middle: with the middle at x 960, a hit
    // at 900 gives -60 and is refused, one at 1000 gives 40 and is taken.
    bool IsHitValid(glm::vec2, glm::vec2 local) const override { return local.x >= 0.0f; }
};

class Pointers : public UiFixture {
protected:
    // The anchor serves as the pivot too, so an element is not simply centred on its anchor point:
    // anchor x 0.75 with width 200 puts the pivot at 1440 and the button at 1290..1490.
    Button& MakeButton(Object& parent, std::string name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0}) {
        Object& o = Element(parent, std::move(name), anchor, size, position);
        Panel(o);
        auto& button = o.AddComponent<Button>();
        // The handler holds the object by reference and reads its name at the moment of the click.
        button.Clicked.Add(o, [this, &o] { clicks.push_back(o.Name()); });
        return button;
    }
    // Builds the slider from the outside in: the track is stretched over the whole slider and the
    // handle is a child of the track, so the handle's place is relative to the full 400 pixels.
    // The handle needs its RectTransform before it can be given to the slider.
    Slider& MakeSlider(glm::vec2 anchor) {
        Object& o = Element("Slider", anchor, {400, 88});
        Panel(o);
        auto& slider = o.AddComponent<Slider>();
        Object& track = Element(o, "Track", {0.5f, 0.5f}, {400, 88});
        track.GetComponent<RectTransform>()->Stretch();
        Object& handle = Element(track, "Handle", {0.0f, 0.5f}, {40, 88});
        Panel(handle);
        slider.handleRect = handle.GetComponent<RectTransform>();
        return slider;
    }
    // Names of clicked buttons, oldest first. The test framework makes a new fixture for each
    // test, so it starts empty.
    std::vector<std::string> clicks;
};

// Pointer 1 keeps the slider while pointer 2 taps the button, which shows that press and drag are
// tracked for each pointer id. The slider's value is the distance along the track: (480 - 380) /
// 400 = 0.25, then (680 - 380) / 400 = 0.75, and x 1200 is held at 1.
TEST_F(Pointers, TwoFingersWorkASliderAndAButtonAtOnce) {
    Slider& slider = MakeSlider({0.25f, 0.5f});  // x 380..780 on the screen
    MakeButton(Root(), "Horn", {0.75f, 0.5f}, {200, 120});
    Frame();
    std::vector<float> values;
    // The listener joins after the first Frame, so the list holds just what the input causes.
    slider.ValueChanged.Add(Root(), [&](float v) { values.push_back(v); });

    Events().PointerDown(1, {480, 540});
    EXPECT_NEAR(slider.Value(), 0.25f, 0.01f) << "a tap on the track jumps there";
    Events().PointerDown(2, {1440, 540});
    Events().PointerMove(1, {680, 560});
    EXPECT_NEAR(slider.Value(), 0.75f, 0.01f) << "the first finger still drags while the second is down";
    Events().PointerUp(2, {1445, 545});
    EXPECT_EQ(clicks, std::vector<std::string>{"Horn"});
    Events().PointerMove(1, {1200, 900});
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f) << "the drag stays with the slider beyond its rectangle";
    Events().PointerUp(1, {1200, 900});
    EXPECT_EQ(clicks.size(), 1u) << "releasing over the button clicks nothing: it was not pressed there";
    Events().PointerMove(1, {300, 540});
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f) << "a lifted finger moves nothing";
    // Three entries mean one report for each real change: the move after the finger was lifted
    // adds none.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

// With whole numbers the slider has the two values 0 and 1 and acts as a switch. A tap on its
// handle flips it, whereas a tap or drag elsewhere takes the nearest value: x 700 gives 0.8 and so
// 1, x 450 gives 0.175 and so 0. The tap at 785 lies past the track's end at 780, so only the
// handle can receive it.
TEST_F(Pointers, ATapOnASwitchsHandleTurnsItOverWhereAContinuousSliderKeepsIt) {
    // The slider's track runs from x 380 to 780; its handle stands at the value, 40 wide.
    struct Case {
        const char* what;
        bool wholeNumbers;
        float from;
        std::vector<glm::vec2> path;  ///< down, moves, up (px)
        float expected;
    };
    const Case cases[] = {
        {"a tap on the handle of a switch that is off", true, 0.0f, {{385, 540}, {385, 540}}, 1.0f},
        {"a tap on the handle of a switch that is on", true, 1.0f, {{785, 540}, {785, 540}}, 0.0f},
        {"the handle dragged across", true, 0.0f, {{385, 540}, {600, 540}, {700, 540}}, 1.0f},
        {"the handle dragged a little and let go", true, 0.0f, {{385, 540}, {450, 540}, {450, 540}}, 0.0f},
        {"a tap on the track's far half", true, 0.0f, {{700, 540}, {700, 540}}, 1.0f},
        {"a tap on the track beside the handle", true, 0.0f, {{450, 540}, {450, 540}}, 0.0f},
        {"a tap on a continuous slider's handle", false, 0.5f, {{580, 540}, {580, 540}}, 0.5f},
    };
    Slider& slider = MakeSlider({0.25f, 0.5f});
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slider.SetWholeNumbers(c.wholeNumbers);
        // Sets the start value without raising ValueChanged; the Frame after it moves the handle
        // there, and without that the press would meet the handle of the case before.
        slider.SetValueWithoutNotify(c.from);
        Frame();  // the handle stands at the value
        Events().PointerDown(0, c.path.front());
        // Sends just the points between the first and the last as moves. A path of two points is
        // therefore a plain tap, and {385, 600, 700} moves to 600 and is released at 700.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) {
            Events().PointerMove(0, c.path[i]);
        }
        Events().PointerUp(0, c.path.back());
        EXPECT_FLOAT_EQ(slider.Value(), c.expected);
    }
}

// A spans x 430..630 and B 1290..1490. The first release lands on B, which was never pressed, so
// neither button clicks; the second moves by (5, -10) but stays on A and counts.
TEST_F(Pointers, ReleaseGoesToThePressedElementAndAClickNeedsBoth) {
    MakeButton(Root(), "A", {0.25f, 0.5f}, {200, 200});
    MakeButton(Root(), "B", {0.75f, 0.5f}, {200, 200});
    Frame();
    Events().PointerDown(3, {480, 540});
    Events().PointerUp(3, {1440, 540});
    EXPECT_TRUE(clicks.empty());
    Events().PointerDown(3, {480, 540});
    Events().PointerUp(3, {485, 530});
    EXPECT_EQ(clicks, std::vector<std::string>{"A"});
}

// The selection passes from nothing to A by a tap, to B by navigation and back to nothing by a
// press on empty canvas. No release follows that last press, so the press alone must clear the
// selection.
TEST_F(Pointers, DeselectComesBeforeSelectAndSaysWhoCausedIt) {
    std::vector<std::string> log;
    for (auto [name, x] : {std::pair{"A", 0.25f}, std::pair{"B", 0.75f}}) {
        Button& b = MakeButton(Root(), name, {x, 0.5f}, {200, 200});
        b.Owner().AddComponent<SelectionLog>().log = &log;
    }
    Frame();
    Events().PointerDown(0, {480, 540});
    Events().PointerUp(0, {480, 540});
    Events().Navigate(MoveDirection::Right);
    Events().PointerDown(0, {960, 100});  // the bare canvas
    EXPECT_EQ(log, (std::vector<std::string>{"select A pointer", "deselect A nav", "select B nav", "deselect B pointer"}));
    EXPECT_FALSE(Events().Selected());
}

// Walks four stacked entries, of which entry 2 has navigation switched off, then replaces the
// automatic neighbour of entry 3 with an explicit one.
TEST_F(Pointers, KeyboardAndPadWalkAListAndNavigationModesHold) {
    Object& list = Element("List", {0.5f, 0.5f}, {400, 600});
    list.AddComponent<VerticalLayout>().spacing = 8;
    std::vector<Button*> entries;
    for (int i = 0; i < 4; ++i) {
        Object& entry = list.AddChild("Entry" + std::to_string(i));
        entry.AddComponent<RectTransform>();
        // The -1 leaves the width without a preference, so only the height of 88 is asked for.
        entry.AddComponent<LayoutElement>().preferredSize = {-1, 88};
        Panel(entry);
        entries.push_back(&entry.AddComponent<Button>());
        entries.back()->Clicked.Add(entry, [this, &entry] { clicks.push_back(entry.Name()); });
    }
    Navigation none;
    none.mode = NavigationMode::None;
    entries[2]->SetNavigation(none);
    Frame();
    // Used when a move arrives while nothing is selected: that move selects this entry and does
    // not step on from it.
    Events().firstSelected = entries[0]->Owner();

    Events().Navigate(MoveDirection::Down);  // nothing selected yet: the first entry
    EXPECT_EQ(Events().Selected(), entries[0]->Owner());
    Events().Navigate(glm::vec2(0.0f, -1.0f));  // a pad stick down
    EXPECT_EQ(Events().Selected(), entries[1]->Owner());
    Events().Navigate(MoveDirection::Down);
    EXPECT_EQ(Events().Selected(), entries[3]->Owner()) << "an entry without navigation is passed over";
    Events().Navigate(MoveDirection::Down);
    EXPECT_EQ(Events().Selected(), entries[3]->Owner()) << "no wrap-around at the end";
    Events().Submit();
    EXPECT_EQ(clicks, std::vector<std::string>{"Entry3"});

    Navigation explicitUp;
    explicitUp.mode = NavigationMode::Explicit;
    // The automatic neighbour above entry 3 would be entry 1, as entry 2 is passed over. Arriving
    // at entry 0 thus shows that the explicit link was followed.
    explicitUp.up = Ref<Selectable>(*entries[0]);
    entries[3]->SetNavigation(explicitUp);
    Events().Navigate(MoveDirection::Up);
    EXPECT_EQ(Events().Selected(), entries[0]->Owner());
    // Now entry 1 takes no input and entry 2 no navigation, so one step down from entry 0 has to
    // pass over both and reach entry 3.
    entries[1]->SetInteractable(false);
    Events().Navigate(MoveDirection::Down);
    EXPECT_EQ(Events().Selected(), entries[3]->Owner()) << "a control that does not take input is passed over";
}

// The same tap is sent twice, first with the event system off and then on. The second half proves
// that the point does hit the button, so the empty list before it is due to the switch.
TEST_F(Pointers, SwitchedOffItIgnoresEverything) {
    MakeButton(Root(), "A", {0.5f, 0.5f}, {200, 200});
    Frame();
    Events().SetEnabled(false);
    Events().PointerDown(0, {960, 540});
    Events().PointerUp(0, {960, 540});
    Events().Navigate(MoveDirection::Down);
    EXPECT_TRUE(clicks.empty());
    Events().SetEnabled(true);
    Events().PointerDown(0, {960, 540});
    Events().PointerUp(0, {960, 540});
    EXPECT_EQ(clicks.size(), 1u);
}

// Both buttons cover the same square, x 760..1160, and the later sibling Over lies on top. Each
// step takes Over out of the hit test by another means and watches whether the tap falls through
// to Under.
TEST_F(Pointers, HitTestsCanBeFilteredAndGroupsAndClipsStopHits) {
    Button& under = MakeButton(Root(), "Under", {0.5f, 0.5f}, {400, 400});
    Button& over = MakeButton(Root(), "Over", {0.5f, 0.5f}, {400, 400});
    over.Owner().AddComponent<RightHalfOnly>();
    Frame();
    auto tap = [&](glm::vec2 p) {
        Events().PointerDown(0, p);
        Events().PointerUp(0, p);
    };
    tap({900, 540});
    tap({1000, 540});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Over"}));

    Events().hitFilter = [](const Object& o) { return o.Name() != "Over"; };
    tap({1000, 540});
    // The filter has to go before the group is tried, or it would still exclude Over and hide what
    // the group does.
    Events().hitFilter = nullptr;
    auto& group = over.Owner().AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    tap({1000, 540});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Over", "Under", "Under"}));

    group.blocksRaycasts = true;
    // Unlike blocksRaycasts = false, this leaves Over in the way: it receives the hit and drops
    // it, so Under gets no click either.
    group.interactable = false;
    tap({1000, 540});
    EXPECT_EQ(clicks.size(), 4u) << "hit, but a group that is not interactable makes it ignore the tap";
    // Under took the tap before this one; the press that Over swallowed must have ended that
    // selection too.
    EXPECT_FALSE(under.Owner().GetComponent<Button>()->IsSelected());
}

// The view spans y 390..690 and the content hangs from its top, so the press at 660 lands on the
// entry at 590..690. Six moves of 20 carry the content 120 up, although the finger leaves the view
// at 690 on the way.
TEST_F(Pointers, DraggingAListCancelsTheEntryAndFlingsOn) {
    Object& view = Element("View", {0.5f, 0.5f}, {400, 300});
    Panel(view);
    view.AddComponent<RectClip>();
    auto& scroll = view.AddComponent<ScrollView>();
    Object& content = Element(view, "Content", {0.5f, 1.0f}, {400, 1000});
    scroll.content = content.GetComponent<RectTransform>();
    MakeButton(content, "Entry", {0.5f, 1.0f}, {400, 100});
    Frame();

    Events().PointerDown(0, {960, 660});
    for (int i = 1; i <= 6; ++i) {
        Events().PointerMove(0, {960, 660.0f + 20.0f * float(i)});
        // A frame after each move gives the drag a duration, from which the scroll view can tell
        // the speed it coasts with after the release.
        Frame();
    }
    float released = RectOf(content).AnchoredPosition().y;
    EXPECT_NEAR(released, 120.0f, 0.01f);
    Events().PointerUp(0, {960, 780});
    EXPECT_TRUE(clicks.empty()) << "the list took the drag, so the entry is not clicked";
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    float coasted = RectOf(content).AnchoredPosition().y;
    EXPECT_GT(coasted, released + 50.0f) << "inertia carries the flick on";
    for (int i = 0; i < 600; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(scroll.Velocity().y, 0.0f);
    // The content is 1000 high in a view of 300, so 700 is its furthest offset.
    EXPECT_LE(RectOf(content).AnchoredPosition().y, 700.0f + 0.5f) << "and the end of the content is as far as it goes";

    // Entries clipped off by the view take no taps.
    Events().PointerDown(0, {960, 1000});
    Events().PointerUp(0, {960, 1000});
    EXPECT_TRUE(clicks.empty());
}

}  // namespace

namespace {

using namespace Engine;

class Scrolling : public UiTest::UiFixture {
protected:
    // Builds the tree in the constructor, so UiFixture's own constructor must already have made
    // the world. The closing Frame gives the tests finished rectangles to scroll.
    Scrolling() {
        Object& view = Element("View", {0.5f, 0.5f}, {400, 300});
        Panel(view);
        scroll = &view.AddComponent<ScrollView>();
        Object& content = Element(view, "Content", {0.5f, 1.0f}, {400, 1000});
        scroll->content = content.GetComponent<RectTransform>();
        Frame();
    }
    // The content hangs from the view's top edge, so this is 0 at the start, grows as the content
    // moves up and is 1000 - 300 = 700 at the end.
    float ContentY() { return scroll->content->AnchoredPosition().y; }
    ScrollView* scroll = nullptr;
};

// The normalised position runs against the content's offset: 1 is the top with offset 0, and 0 is
// the bottom with offset 700. A wheel step of -2 raises the offset by two sensitivities.
TEST_F(Scrolling, WheelAndNormalisedPositionMoveTheContentWithinItsEnds) {
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition().y, 1.0f) << "it starts at the top";
    Events().Scroll(EventSystem::kMousePointer, {960, 540}, {0.0f, -2.0f});
    EXPECT_FLOAT_EQ(ContentY(), 2.0f * scroll->scrollSensitivity) << "turning the wheel towards you shows what is below";
    scroll->SetNormalizedPosition({0.0f, 0.0f});
    EXPECT_FLOAT_EQ(ContentY(), 700.0f);
    Events().Scroll(EventSystem::kMousePointer, {960, 540}, {0.0f, -5.0f});
    EXPECT_FLOAT_EQ(ContentY(), 700.0f) << "not past the end";
}

// Pulls the finger down by 5 * 40 = 200 while the content is already at its top. The offset must
// turn negative but stay short of -200, and the 60 frames after the release bring it back to 0.
TEST_F(Scrolling, PulledPastTheTopItSpringsBack) {
    Events().PointerDown(0, {960, 600});
    for (int i = 1; i <= 5; ++i) {
        Events().PointerMove(0, {960, 600.0f - 40.0f * float(i)});
        Frame();
    }
    float pulled = ContentY();
    EXPECT_LT(pulled, 0.0f);
    EXPECT_GT(pulled, -200.0f) << "the pull stretches less than the finger moves";
    Events().PointerUp(0, {960, 400});
    for (int i = 0; i < 60; ++i) {
        Frame();
    }
    EXPECT_NEAR(ContentY(), 0.0f, 0.5f);
}

}  // namespace

namespace {

using namespace Engine;

class WorldHits : public UiTest::UiFixture {};

// The sign is 400 by 100 at a scale of 0.01, so 4 by 1 world units, centred on (1, 0, 5). The tap
// is aimed by projecting that centre through the camera, which ties the hit test to what the
// camera shows.
TEST_F(WorldHits, ATapReachesAWorldCanvasWhereTheCameraSeesIt) {
    Object& eye = world.PersistentScene().CreateObject("Eye");
    eye.AddComponent<Camera>().isMain = true;
    Object& sign = world.PersistentScene().CreateObject("Sign");
    auto& worldCanvas = sign.AddComponent<Canvas>();
    worldCanvas.mode = Canvas::Mode::World;
    sign.GetComponent<RectTransform>()->SetSizeDelta({400, 100});
    sign.GetTransform().SetPosition({1.0f, 0.0f, 5.0f});
    sign.GetTransform().SetLocalScale(glm::vec3(0.01f));
    Object& button = Element(sign, "Marker", {0.5f, 0.5f}, {400, 100});
    Panel(button);
    std::vector<std::string> clicks;
    button.AddComponent<Button>().Clicked.Add(button, [&] { clicks.push_back("marker"); });
    Frame();

    glm::vec3 seen = eye.GetComponent<Camera>()->WorldToViewportPoint({1.0f, 0.0f, 5.0f});
    // Viewport coordinates run from 0 to 1 over the screen, so x and y are scaled to pixels; the
    // conversion to vec2 drops the third component.
    glm::vec2 onScreen = glm::vec2(seen) * glm::vec2(1920, 1080);
    Events().PointerDown(0, onScreen);
    Events().PointerUp(0, onScreen);
    EXPECT_EQ(clicks, std::vector<std::string>{"marker"});
    Events().PointerDown(0, {200, 540});
    Events().PointerUp(0, {200, 540});
    EXPECT_EQ(clicks.size(), 1u) << "beside it, nothing";
}

}  // namespace
