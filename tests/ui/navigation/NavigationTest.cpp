/*
 * Checks how focus moves through the interface: links between controls, the root that holds the
 * focus, the marker drawn round the selection, and lists that scroll to it. The Navigation fixture
 * supplies a world and a screen root, and ScrollingList extends it with a list of known size.
 * Containers hold back or release the controls beneath them, while the observer and manager on the
 * event system carry the selection from one root to another. Much of this happens over frames, so
 * the tests tick the world between a change and its check, and the places without a tick expect
 * the effect at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiSystem.h"
#include "framework/binding/BindBase.h"
#include "framework/binding/DataContext.h"
#include "ui/navigation/NavigationContainer.h"
#include "ui/navigation/NavigationList.h"
#include "ui/navigation/NavigationManager.h"
#include "ui/navigation/NavigationSources.h"
#include "ui/navigation/SelectionMarker.h"

namespace {

using namespace Orbin::Input;

// Common ground for the tests below. The members are built before SetUp runs, and TearDown resets
// the globals while the world is still alive.
class Navigation : public ::testing::Test {
protected:
    void SetUp() override { Engine::Time::Reset(); }
    void TearDown() override { Engine::ResetGlobals(); }
    void Frame() { world.Tick(1.0f / 60.0f); }
    // Adds a named child with a rectangle and a button, the least these tests need for something
    // that can be selected.
    Engine::Button& Control(Engine::Object& parent, const std::string& name) {
        Engine::Object& object = parent.AddChild(name);
        object.AddComponent<Engine::RectTransform>();
        return object.AddComponent<Engine::Button>();
    }
    /// The event system with the navigation's observer and manager on it, started.
    struct Focus {
        Engine::EventSystem& events;
        NavigationManager& manager;
    };
    Focus StartFocus() {
        // Created inactive so that the event system, the observer and the manager are all in place
        // before any of them starts.
        Engine::Object& system = world.PersistentScene().CreateObject("EventSystem", false);
        auto& events = system.AddComponent<Engine::EventSystem>();
        system.AddComponent<NavigationObserver>();
        auto& manager = system.AddComponent<NavigationManager>();
        system.SetActive(true);
        return {events, manager};
    }
    Engine::World world;
    // Initialised from the world, so it must stay declared below it: members are built in the
    // order of their declaration.
    Engine::Object& root = world.PersistentScene().CreateObject("screen");
};

TEST_F(Navigation, AListChainsItsEntriesAndLeavesByTheFirstExitOfEachDirection) {
    Engine::Object& listObject = root.AddChild("list");
    auto& list = listObject.AddComponent<NavigationList>();
    Engine::Button& a = Control(listObject, "a");
    Engine::Button& off = Control(listObject, "off");
    off.SetInteractable(false);
    Engine::Button& b = Control(listObject, "b");
    Engine::Button& above = Control(root, "above");
    Engine::Button& other = Control(root, "other");
    Engine::Button& side = Control(root, "side");
    auto& source = root.AddComponent<NavigationSourceFixed>();
    // The order of the entries matters. Two compete for Up and the first usable one is taken,
    // while All fills directions that have no entry of their own.
    source.navigationEntries = {{NavigationDirection::Up, Engine::Ref<Engine::Object>(above.Owner())},
                                {NavigationDirection::Up, Engine::Ref<Engine::Object>(other.Owner())},
                                {NavigationDirection::All, Engine::Ref<Engine::Object>(side.Owner())}};
    Frame();
    list.SetNavigationSource(&source);

    // The source is used at the open ends of the chain: above the first usable entry and below the
    // last. Between a and b the list's own links hold.
    EXPECT_EQ(a.GetNavigation().up, above) << "the first entry for a direction wins";
    EXPECT_EQ(a.GetNavigation().down, b) << "a control that is off is left out of the chain";
    EXPECT_EQ(b.GetNavigation().up, a);
    EXPECT_EQ(b.GetNavigation().down, side) << "All counts as down";
    EXPECT_EQ(a.GetNavigation().right, side);
    EXPECT_FALSE(a.GetNavigation().left) << "All is not left";

    above.Owner().SetActive(false);  // the source sees it within a frame and the list wires again
    Frame();
    // With the first Up entry inactive, the second takes its place.
    EXPECT_EQ(a.GetNavigation().up, other);
}

TEST_F(Navigation, AnOverrideKeepsTheLinksItHadAsFallbacks) {
    Engine::Button& target = Control(root, "target");
    Engine::Button& left = Control(root, "left");
    Engine::Button& up = Control(root, "up");
    // The target starts with one explicit link to the left, which the override must neither lose
    // nor replace.
    Engine::Navigation explicitLinks;
    explicitLinks.mode = Engine::NavigationMode::Explicit;
    explicitLinks.left = left;
    target.SetNavigation(explicitLinks);
    // The holder stays inactive until its target and entries are set, because activation is what
    // applies the override.
    Engine::Object& holder = root.AddChild("override", false);
    auto& override = holder.AddComponent<NavigationOverrideSingle>();
    override.target = target;
    override.additionalOverrides = {{NavigationDirection::Up, Engine::Ref<Engine::Object>(up.Owner())}};
    holder.SetActive(true);
    // No frame has run since the activation, so the links change at once. Up comes from the
    // override and left from the target's earlier links.
    EXPECT_EQ(target.GetNavigation().up, up);
    EXPECT_EQ(target.GetNavigation().left, left);
    holder.SetActive(false);
    // Deactivation takes away only what the override added, so up is empty again and left is as it
    // was.
    EXPECT_FALSE(target.GetNavigation().up);
    EXPECT_EQ(target.GetNavigation().left, left);
}

TEST_F(Navigation, APanelsOverrideLeadsBackByTheSourceItsScreenGaveIt) {
    Engine::Button& back = Control(root, "back");
    auto& source = root.AddComponent<NavigationSourceFixed>();
    source.navigationEntries = {{NavigationDirection::Left, Engine::Ref<Engine::Object>(back.Owner())}};
    Frame();
    Engine::Object& panel = root.AddChild("panel", false);
    // The source is assigned before the panel is activated, so it is there when the override looks
    // for it. The cast passes it as the base type, which keeps the panel independent of the kind
    // of source.
    Taviq::Application::UI::DataContext::AssignReference(panel, static_cast<NavigationSourceComponent&>(source));
    Engine::Button& inside = Control(panel, "inside");
    // This override names only its target, and its links come from the source assigned to the
    // panel.
    auto& override = panel.AddComponent<NavigationOverrideSingleContext>();
    override.target = inside;
    panel.SetActive(true);
    EXPECT_EQ(inside.GetNavigation().left, back);
    back.Owner().SetActive(false);  // the source announces it, and the override follows
    Frame();
    // The source had a single entry for the left, so nothing remains to link to once that control
    // is inactive.
    EXPECT_FALSE(inside.GetNavigation().left);
}

// A root behind another one (a popup's) is held off: its controls take no input but keep their colours, which the
// popup's dimming darkens; a control that was off before keeps its switched-off look throughout.
TEST_F(Navigation, ARootSwitchedOffAndOnGivesEveryControlItsFlagBack) {
    auto& container = root.AddComponent<NavigationContainer>();
    Engine::Button& on = Control(root, "on");
    Engine::Button& was = Control(root, "was");
    // The tint is what the test reads, so each control needs a graphic. With a fade of 0 the
    // colour changes at once, and no frame is needed before a check.
    for (Engine::Button* control : {&on, &was}) {
        control->targetGraphic = Engine::Ref<Engine::Graphic>(control->Owner().AddComponent<Engine::UiImage>());
        control->colours.disabled = {0.6f, 0.6f, 0.6f, 0.5f};
        control->colours.fadeSeconds = 0.0f;
    }
    // Switched off by the screen before the root is held off, so this is the state that must still
    // be there afterwards.
    was.SetInteractable(false);
    container.SetEnableNavigation(false);
    EXPECT_FALSE(on.Interactable());
    EXPECT_FALSE(on.IsInteractable());
    EXPECT_FALSE(on.LooksOff());
    EXPECT_EQ(on.targetGraphic->Tint(), on.colours.normal) << "held off, in its own colours";
    EXPECT_TRUE(was.LooksOff());
    EXPECT_EQ(was.targetGraphic->Tint(), was.colours.disabled);
    // Releasing the root does not simply switch everything on: each control goes back to its own
    // setting, so one becomes usable and the other stays off.
    container.SetEnableNavigation(true);
    EXPECT_TRUE(on.Interactable());
    EXPECT_FALSE(was.Interactable());
    EXPECT_TRUE(was.LooksOff());
    on.SetInteractable(false);
    EXPECT_TRUE(on.LooksOff()) << "switched off by the screen itself, it looks it";
    EXPECT_EQ(on.targetGraphic->Tint(), on.colours.disabled);
    on.SetInteractable(true);

    // The candidates are tried in order. The first is switched off itself, so the second is
    // returned.
    container.firstSelected = {Engine::Ref<Engine::Object>(was.Owner()), Engine::Ref<Engine::Object>(on.Owner())};
    container.restoreLastSelected = true;
    EXPECT_EQ(container.GetEntrySelection(), &on.Owner()) << "a control that is off is no first selection";
    Engine::Button& later = Control(root, "later");
    container.UpdateLastSelected(&later.Owner());
    // Only the root's hold applies to this control, not a setting of its own, so it still counts
    // as a place to return to.
    container.SetEnableNavigation(false);
    EXPECT_EQ(container.GetEntrySelection(), &later.Owner()) << "the root's own switching off is no reason not to return";
    // The remembered control was used up by the call before, so this one falls back to the first
    // selection. That works although the root is still held off.
    EXPECT_EQ(container.GetEntrySelection(), &on.Owner()) << "a restore happens once";
    container.UpdateLastSelected(&was.Owner());
    EXPECT_EQ(container.GetEntrySelection(), &on.Owner()) << "a control that is off is not returned to";
    Engine::Button& back = Control(root, "back");
    container.backButton = back;
    // Remembering the back button would reopen the screen with the way out selected, so it is
    // passed over in favour of the first selection.
    container.UpdateLastSelected(&back.Owner());
    EXPECT_EQ(container.GetEntrySelection(), &on.Owner()) << "a screen left by its back button opens on its first selection";
}

TEST_F(Navigation, WhatAHeldOffRootShowsOrSwitchesOnMeanwhileIsHeldOffAndTakesInputOnceTheRootHasTheFocus) {
    auto& container = root.AddComponent<NavigationContainer>();
    Engine::Button& drive = Control(root, "Drive");
    drive.SetInteractable(false);
    container.SetEnableNavigation(false);
    // A popup has the focus; under it the menu learns its route, switches its drive button on and shows another.
    drive.SetInteractable(true);
    Engine::Button& shown = Control(root, "ShownLater");
    // Gives the container a frame to take in the control that was added while it was held off.
    Frame();
    for (Engine::Button* control : {&drive, &shown}) {
        EXPECT_FALSE(control->IsInteractable()) << control->Owner().Name() << " takes input from under the popup";
        EXPECT_FALSE(control->LooksOff()) << "held off, in its own colours";
    }
    // Both controls become usable: one by the setting made during the hold, the other because it
    // was on from its creation.
    container.SetEnableNavigation(true);
    EXPECT_TRUE(drive.IsInteractable());
    EXPECT_TRUE(shown.IsInteractable());
}

TEST_F(Navigation, TheLatestFirstSelectionLeadsAndBackSparesTheTyping) {
    auto [events, manager] = StartFocus();
    // The screen is built inactive, so its candidates register together when it is shown.
    Engine::Object& screen = root.AddChild("Screen", false);
    auto& container = screen.AddComponent<NavigationContainer>();
    Engine::Object& fieldObject = screen.AddChild("Name");
    fieldObject.AddComponent<Engine::RectTransform>();
    auto& field = fieldObject.AddComponent<Engine::TextField>();
    fieldObject.AddComponent<NavigationContainerFirstSelection>();
    Engine::Button& back = Control(screen, "Back");
    // An index of 5 is beyond the few candidates there are, so this one is dropped rather than
    // added at the end.
    back.Owner().AddComponent<NavigationContainerFirstSelection>().index = 5;  // past the end: not a candidate
    container.backButton = back;
    int backs = 0;
    back.Clicked.Add(back.Owner(), [&backs] { ++backs; });
    Engine::Button& next = Control(screen, "Next");
    next.Owner().AddComponent<NavigationContainerFirstSelection>();
    screen.SetActive(true);
    // Two frames let the candidates register and the selection reach the event system before it is
    // checked.
    Frame();
    Frame();

    // Three controls carry the component, and two of them are accepted.
    ASSERT_EQ(container.firstSelected.size(), 2u);
    EXPECT_EQ(events.Selected(), next.Owner()) << "inserted at the front, the later candidate leads";

    events.SetSelected(&fieldObject);
    // The field must be selected and in editing, since that is the state in which Back belongs to
    // the text and not to the screen.
    field.BeginEdit();
    manager.Back();
    EXPECT_EQ(backs, 0) << "Escape while typing must not leave the screen";
    field.StopEdit();
    // With the editing over, the same call clicks the container's back button.
    manager.Back();
    EXPECT_EQ(backs, 1);
}

TEST_F(Navigation, BackWhileANewRootHasNothingToSelectLeavesTheScreenBehindItAlone) {
    auto [events, manager] = StartFocus();
    Engine::Object& menu = root.AddChild("Menu", false);
    auto& menuRoot = menu.AddComponent<NavigationContainer>();
    // The order decides which root gets the focus when several are open: the popup below ranks
    // above this menu.
    menuRoot.SetZOrder(NavigationContainer::ZOrderDef::Menu);
    Engine::Button& back = Control(menu, "Back");
    menuRoot.backButton = back;
    menuRoot.firstSelected = {Engine::Ref<Engine::Object>(back.Owner())};
    int backs = 0;
    back.Clicked.Add(back.Owner(), [&backs] { ++backs; });
    menu.SetActive(true);
    Frame();
    ASSERT_EQ(manager.CurrentContainer(), &menuRoot);

    Engine::Object& popup = root.AddChild("Popup", false);
    auto& popupRoot = popup.AddComponent<NavigationContainer>();
    popupRoot.SetZOrder(NavigationContainer::ZOrderDef::Popup);
    Engine::Button& ok = Control(popup, "Ok");
    // Without an active control the popup has nothing to select, which creates the gap this test
    // is about: a covering root is open but has no selection.
    ok.Owner().SetActive(false);  // its button is built a frame later
    popupRoot.firstSelected = {Engine::Ref<Engine::Object>(ok.Owner())};
    popup.SetActive(true);
    Frame();
    manager.Back();
    // The menu's button was the last one usable, so a manager that went by the old selection would
    // click it here.
    EXPECT_EQ(backs, 0) << "back must not leave the screen that the popup covers";

    // As soon as its button appears, the popup takes the focus without being opened again. Two
    // frames allow for the hand-over.
    ok.Owner().SetActive(true);
    Frame();
    Frame();
    EXPECT_EQ(manager.CurrentContainer(), &popupRoot);
    EXPECT_EQ(events.Selected(), ok.Owner());
    // The menu's container is now held off, and its controls with it.
    EXPECT_FALSE(back.Interactable()) << "the screen behind is switched off";
}

TEST_F(Navigation, TheMarkerWaitsUnseenForItsFirstLayoutAndThenFramesTheControl) {
    Engine::Object& system = world.PersistentScene().CreateObject("EventSystem", false);
    auto& events = system.AddComponent<Engine::EventSystem>();
    events.SetEnabled(false);  // input is off while a loading screen ends, so the marker does not follow yet
    system.AddComponent<NavigationObserver>();
    system.SetActive(true);
    root.AddComponent<Engine::Canvas>();
    root.AddComponent<Engine::RectTransform>().Stretch();
    // Lays out the root before the screen and the marker exist, so that only those two are still
    // unplaced afterwards.
    Frame();

    // The marker's canvas and a screen come up together, the screen's first control selected at once, before any
    // layout has placed either.
    Engine::Object& markerCanvas = world.PersistentScene().CreateObject("Marker");
    // The marker has a canvas of its own with a higher order, so it is drawn above the screen it
    // frames.
    markerCanvas.AddComponent<Engine::Canvas>().sortingOrder = 10;
    markerCanvas.AddComponent<Engine::RectTransform>().Stretch();
    Engine::Object& frame = markerCanvas.AddChild("Frame");
    frame.AddComponent<Engine::RectTransform>();
    frame.AddComponent<SelectionMarker>();
    Engine::Object& screen = root.AddChild("Screen");
    screen.AddComponent<Engine::RectTransform>().Stretch();
    Engine::Button& agree = Control(screen, "Agree");
    auto& rect = *agree.Owner().GetComponent<Engine::RectTransform>();
    rect.Place({0.0f, 0.0f}, {200.0f, 80.0f}, {100.0f, 50.0f});
    // Selected in the same frame in which its rectangle is created, which is the hard case: the
    // selection is known before its place on the screen.
    events.SetSelected(&agree.Owner());
    Frame();
    Frame();
    // The test adds no canvas group itself. The marker's object has one, and its alpha hides the
    // frame while the object stays active.
    auto& group = *frame.GetComponent<Engine::CanvasGroup>();
    EXPECT_EQ(group.alpha, 0.0f) << "no ring in the corner the unplaced frame starts in";

    events.SetEnabled(true);
    // One frame is enough for the marker to follow the selection and show itself.
    Frame();
    ASSERT_TRUE(frame.ActiveSelf());
    EXPECT_EQ(group.alpha, 1.0f);
    // Compared in screen coordinates, because marker and button lie on different canvases and
    // their local positions need not agree. Half a pixel is allowed for rounding.
    const auto shown = frame.GetComponent<Engine::RectTransform>()->ScreenRect();
    const auto wanted = rect.ScreenRect();
    EXPECT_NEAR(shown.min.x, wanted.min.x, 0.5f);
    EXPECT_NEAR(shown.min.y, wanted.min.y, 0.5f);
    EXPECT_NEAR(shown.Width(), wanted.Width(), 0.5f);
}

// A minimal override for the test below: it binds no data and answers from two public fields, so
// the test decides whether the marker is redirected and to which object.
class FrameTheWholeCard : public BindSelectionMarkerOverride {
public:
    bool apply = true;
    Engine::Ref<Engine::Object> card;

protected:
    void BindData() override {}
    bool ApplyOverride() override { return apply; }
    Engine::Object* Override() override { return card.Get(); }
};

TEST_F(Navigation, AMarkerOverridePutsBackWhatItFound) {
    // Bindings are driven by this updater, which has to exist in the world before the binding is
    // made.
    root.AddComponent<Taviq::Bindings::BindBaseUpdater>();
    Engine::Button& button = Control(root, "buy");
    Engine::Object& card = root.AddChild("card");
    auto& binding = button.Owner().AddComponent<FrameTheWholeCard>();
    binding.card = Engine::Ref<Engine::Object>(card);
    // Makes the binding evaluate now, after its card has been set, instead of waiting for a
    // change.
    binding.ForceUpdate(button.Owner());
    Frame();
    // The button had no redirect before, so the one found here was added by the binding.
    auto redirect = button.Owner().GetComponent<SelectionMarkerRedirect>();
    ASSERT_TRUE(redirect);
    EXPECT_FALSE(redirect->disableRedirect);
    EXPECT_EQ(redirect->newTarget, card);
    // Switching the binding off acts at once, without a frame. With the redirect disabled, the
    // marker frames the button itself again.
    binding.SetEnabled(false);
    EXPECT_TRUE(redirect->disableRedirect) << "the redirect it added stays, switched off";
}

}  // namespace

namespace {

/// A scrolling list 300 units tall: under a selected entry's name lies what belongs to it (a closed district's goals),
/// and the list once scrolled only the name into view, leaving the rest cut off at its foot.
class ScrollingList : public Navigation {
protected:
    // Builds a view 300 units tall over 1000 units of content, so the list can scroll from 0 to
    // 700. The base set-up must run first, as it resets the clock. The list is activated last,
    // when its scroll view, content and event system are ready.
    void SetUp() override {
        Navigation::SetUp();
        Engine::Object& system = world.PersistentScene().CreateObject("EventSystem", false);
        system.AddComponent<Engine::EventSystem>();
        observer = &system.AddComponent<NavigationObserver>();
        system.AddComponent<NavigationManager>();
        system.SetActive(true);
        // Without a canvas the rectangles would get no layout, and the list would have no sizes to
        // work with.
        root.AddComponent<Engine::Canvas>();  // lays the rectangles out where the list measures them
        root.AddComponent<Engine::RectTransform>().Stretch();
        Place(view, {0, 0}, {100, 300});
        auto& scroll = view.AddComponent<Engine::ScrollView>();
        Engine::Object& contentObject = view.AddChild("Content");
        auto& content = Place(contentObject, {0, 0}, {100, 1000});
        content.SetAnchors({0, 1}, {0, 1});
        // Anchored and pivoted at the top left, the content's y position equals the distance
        // scrolled down from the top.
        content.SetPivot({0, 1});
        content.SetAnchoredPosition({0, 0});
        scroll.content = content;
        list = &view.AddComponent<NavigationList>();
        list->scrollRect = scroll;
        list->container = contentObject;
        // No easing, so the exact positions expected below are reached within the few frames that
        // Select runs.
        list->animLerp = 0.0f;
        view.SetActive(true);  // the list listens to the selection from its first activation
    }
    // Reuses a rectangle if the object has one, since Control has already added one to its
    // buttons. Positions count from the parent's top left corner with y upward, so places further
    // down have a negative y.
    Engine::RectTransform& Place(Engine::Object& object, glm::vec2 position, glm::vec2 size) {
        auto& rect = object.GetComponent<Engine::RectTransform>() ? *object.GetComponent<Engine::RectTransform>()
                                                                  : object.AddComponent<Engine::RectTransform>();
        rect.SetAnchors({0, 1}, {0, 1});
        rect.SetPivot({0, 1});
        rect.SetAnchoredPosition(position);
        rect.SetSizeDelta(size);
        return rect;
    }
    /// An entry at `top` units down the content: a 60-unit name that takes the focus over `below` units of details.
    Engine::Button& Entry(const std::string& name, float top, float below) {
        Engine::Object& entry = view.FindChild("Content")->AddChild(name);
        // The entry spans the name and its details, but the focus goes to the name inside it. The
        // list therefore has to look beyond the selected control to find what belongs with it.
        Place(entry, {0, -top}, {100, 60 + below});
        Engine::Button& row = Control(entry, "Name");
        Place(row.Owner(), {0, 0}, {100, 60});
        return row;
    }
    float Scrolled() { return view.FindChild("Content")->GetComponent<Engine::RectTransform>()->AnchoredPosition().y; }
    // Goes through the observer's queue, as the list follows the selection from there, and then
    // runs five frames so that the queue is handled, the list scrolls and the layout settles.
    void Select(Engine::Button& control) {
        observer->QueueSetSelected(&control.Owner());
        for (int i = 0; i < 5; ++i) {
            Frame();
        }
    }

    // Created inactive, from the root that the base class has already built, and activated at the
    // end of SetUp.
    Engine::Object& view = root.AddChild("List", false);
    NavigationObserver* observer = nullptr;
    NavigationList* list = nullptr;
};

TEST_F(ScrollingList, AnEntryComesIntoViewWithWhatLiesUnderItsName) {
    Engine::Button& first = Entry("first", 0, 0);
    Engine::Button& closed = Entry("closed", 400, 120);  // name and goals: 180 units
    Engine::Button& tall = Entry("tall", 700, 400);      // taller than the view: only its name is kept in view
    Frame();
    Select(closed);
    // The entry ends at 400 + 180 = 580, so the view must start at 280 for that edge to meet its
    // foot. Scrolling by the name alone would stop at 160.
    EXPECT_FLOAT_EQ(Scrolled(), 400 + 180 - 300) << "the goals' foot stands at the view's foot";
    Select(tall);
    // The whole entry is 460 units and cannot fit into 300, so only the name's lower edge at 760
    // counts.
    EXPECT_FLOAT_EQ(Scrolled(), 700 + 60 - 300);
    Select(first);
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f);
}

TEST_F(ScrollingList, RoomKeptRoundTheFocusShowsItsNeighboursAndStopsAtTheListsEnds) {
    list->paddingStart = 100.0f;
    list->paddingEnd = 100.0f;
    Engine::Button& first = Entry("first", 0, 0);
    Engine::Button& middle = Entry("middle", 500, 0);
    Engine::Button& last = Entry("last", 940, 0);  // its foot is the content's
    Frame();
    Select(middle);
    // The focused entry ends at 560 and the padding moves the wanted edge to 660, which puts the
    // top of the view at 360.
    EXPECT_FLOAT_EQ(Scrolled(), 500 + 60 + 100 - 300) << "100 units of what follows stay in view";
    Select(last);
    // The padding would ask for 940 + 60 + 100 - 300 = 800, but the content ends at 1000, so 700
    // is the limit.
    EXPECT_FLOAT_EQ(Scrolled(), 1000 - 300) << "no further than the content's foot";
    Select(first);
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f) << "nor above its top";
    // Half a second more shows that the padding, which cannot be met at the top, does not make the
    // list creep or swing.
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f) << "and it stays there";
}

TEST_F(ScrollingList, TheWheelAndADragWinOverTheSelectedEntryUntilTheFocusMoves) {
    Engine::Button& first = Entry("first", 0, 0);
    Engine::Button& closed = Entry("closed", 400, 120);
    Engine::Button& tall = Entry("tall", 700, 400);
    Frame();
    Select(closed);
    ASSERT_FLOAT_EQ(Scrolled(), 280.0f);
    // The event system hands the wheel and a drag to every handler on the list's object: the view and the list.
    Engine::PointerEvent pointer;
    // A negative wheel step moves further down the content. Calling the handlers directly leaves
    // hit testing out of this test.
    Engine::EventSystem::Execute<Engine::IScrollHandler>(&view, [&](Engine::IScrollHandler& h) { h.OnScroll({0.0f, -3.0f}, pointer); });
    Frame();
    const float wheeled = Scrolled();
    EXPECT_GT(wheeled, 280.0f);
    // The selection has not changed, so a list that went back to its entry in each frame would
    // return to 280 within these frames.
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(Scrolled(), wheeled) << "the selected entry no longer pulls the list back";

    Select(tall);
    ASSERT_FLOAT_EQ(Scrolled(), 460.0f);
    // The pointer moves 100 down the screen and the content goes with it, so the scrolled distance
    // becomes smaller than 460.
    pointer.pressPosition = {50.0f, 500.0f};
    pointer.position = {50.0f, 400.0f};
    Engine::EventSystem::Execute<Engine::IBeginDragHandler>(&view, [&](Engine::IBeginDragHandler& h) { h.OnBeginDrag(pointer); });
    Engine::EventSystem::Execute<Engine::IDragHandler>(&view, [&](Engine::IDragHandler& h) { h.OnDrag(pointer); });
    Engine::EventSystem::Execute<Engine::IEndDragHandler>(&view, [&](Engine::IEndDragHandler& h) { h.OnEndDrag(pointer); });
    Frame();
    const float dragged = Scrolled();
    EXPECT_NE(dragged, 460.0f);
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    // The tolerance leaves room for the last of the flick. A return to the entry would be a far
    // larger jump.
    EXPECT_NEAR(Scrolled(), dragged, 1.0f) << "a flick may coast on, but the entry does not take the list back";
    EXPECT_LT(Scrolled(), 460.0f);

    // A new selection ends the hold that the wheel or the drag had on the list.
    Select(first);
    EXPECT_FLOAT_EQ(Scrolled(), 0.0f) << "moving the focus brings its entry into view again";
}

TEST_F(ScrollingList, AFingerThatPressesBesideTheFocusAndDragsKeepsTheListWhereItLeftIt) {
    Engine::UiSystem::Of(world).SetScreenSize({1280, 720});  // hit tests need the interface's system
    view.AddComponent<Engine::UiImage>();                    // takes the pointer anywhere in the view
    Entry("first", 0, 0);
    Engine::Button& closed = Entry("closed", 400, 120);
    closed.Owner().AddComponent<Engine::UiImage>();  // pressed, it stays the selection
    Frame();
    Select(closed);
    ASSERT_FLOAT_EQ(Scrolled(), 400 + 180 - 300);
    // A finger on the selected entry's name (120 units under the view's top, 2/3 px a unit) drags the list down
    // 150 units, so that the entry's goals leave the view at its foot.
    auto& events = *Engine::EventSystem::Find();
    // The name lies 400 - 280 = 120 units below the view's top, so 130 is 10 units inside it. At
    // 1.5 units a pixel that is about 87 pixels down from the upper edge at 720.
    const glm::vec2 onName{30.0f, 720.0f - 130.0f / 1.5f};
    events.PointerDown(1, onName);
    // The finger moves in steps with a frame after each, so the drag is seen as a movement over
    // time. In all it covers 100 pixels, which is 150 units.
    for (float drop : {20.0f, 60.0f, 100.0f}) {
        events.PointerMove(1, onName - glm::vec2(0.0f, drop));
        Frame();
    }
    events.PointerUp(1, onName - glm::vec2(0.0f, 100.0f));
    // Five seconds of frames, so that the position read next is a resting one.
    for (int i = 0; i < 300; ++i) {  // till the flick has run out
        Frame();
    }
    const float left = Scrolled();
    // The drag alone takes the list from 280 to about 130. The limit of 180 leaves some slack but
    // would catch a list pulled back to its entry.
    EXPECT_LT(left, 400 + 180 - 300 - 100) << "the list stays where the finger left it";
    // A press beside the focus drops it and the screen gives it back to the same entry: the list stays.
    observer->QueueSetSelected(nullptr);
    Frame();
    Select(closed);
    EXPECT_NEAR(Scrolled(), left, 1e-3f);
}

}  // namespace
