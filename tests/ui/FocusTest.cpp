/*
 * Drives a small route menu with queued key and pad events and checks which line or button holds
 * the focus afterwards. MenuWithPopup builds the menu, the event system, the marker and the popup
 * manager; the Focus fixture feeds it through an input system and a UiInput bridge, while
 * FocusPicture puts the same menu before a renderer. The lines are bound to an observable list of
 * routes, and the focus is read from what NavigationObserver has cached. Both change as the world
 * ticks, so the tests step some frames between an action and its check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "content/Theme.h"
#include "content/Ui.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderFixture.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "framework/binding/BindList.h"
#include "framework/binding/DataContext.h"
#include "framework/binding/TextBindings.h"
#include "ui/PopupManager.h"
#include "ui/navigation/NavigationContainer.h"
#include "ui/navigation/NavigationList.h"
#include "ui/navigation/NavigationManager.h"
#include "ui/navigation/NavigationSources.h"
#include "ui/navigation/SelectionMarker.h"
#include "ui/widgets/PopupBindings.h"

namespace {

using namespace Taviq::Kelvor;
using namespace Orbin::Input;
namespace Theme = Taviq::Kelvor::Theme;
using Taviq::Core::Containers::ObservableList;

// The data behind one line: the number goes into the badge, the name into the label. Routes are
// held by shared pointer, so a test can take one out of the list and put the same object back
// elsewhere.
struct Route {
    int number = 0;
    std::string name;
};
using RoutePtr = std::shared_ptr<Route>;

class BindText_Route_Number final : public Taviq::Bindings::BindTMPText {
protected:
    // Keeps a plain pointer, so the text does not keep its route alive.
    void BindData() override { route = Taviq::Application::UI::GetData<Route>(*this); }
    // With no route bound the text is empty, so the component may be asked for its text before it
    // has data.
    std::string LocalizedText() override { return route != nullptr ? std::to_string(route->number) : std::string(); }
    Route* route = nullptr;
};

class BindText_Route_Name final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override { route = Taviq::Application::UI::GetData<Route>(*this); }
    std::string LocalizedText() override { return route != nullptr ? route->name : std::string(); }
    Route* route = nullptr;
};

/// The lines of the route list, one for each route of the observable list.
class BindList_Routes final : public Taviq::Bindings::BindObservableList<RoutePtr> {
public:
    // Set by MenuWithPopup to its own list and not owned here. While it is null, ObservableList
    // answers null as well.
    Taviq::Core::Containers::ObservableList<RoutePtr>* routes = nullptr;

protected:
    Taviq::Core::Containers::IReadOnlyObservableList<RoutePtr>* ObservableList() override { return routes; }
};

// The root of a line carries the layout height, and the selectable row sits in its child Entry.
// The focus therefore lands on Entry, which is what Lines returns and where LineText looks for the
// label.
Engine::Template RouteLine("RouteLine", [](Engine::Object& root) {
    root.AddComponent<Engine::RectTransform>();  // pivot in the middle, as the game's lines have
    root.AddComponent<Engine::LayoutElement>().preferredSize = {-1.0f, Theme::kTouchTarget + Theme::kGrid};
    // A badge keeps its text in a child, so the number's binding is attached there, while a label
    // carries its text itself and takes the name's binding directly.
    Ui::Row(Theme::ListEntry,
            Ui::Badge().After([](Engine::Object& badge) { badge.FindChild("Text")->AddComponent<BindText_Route_Number>(); }),
            Ui::Label(Theme::Heading).Grow().With<BindText_Route_Name>())
        .Name("Entry")
        .Fill()
        .Selectable()
        .Build(root);
});

/// A route list on a menu, the event system with the focus navigation, a selection marker and the popup manager.
struct MenuWithPopup {
    // Gives the scene the addresses of this struct's own members (routes, instantiator,
    // popupTemplate), so a menu has to stay where it was built: it must not be copied or moved
    // afterwards.
    MenuWithPopup(Engine::World& world, Engine::Scene& scene) {
        // Created inactive and switched on once its four components are attached, so that none of
        // them starts without the others in place.
        Engine::Object& system = scene.CreateObject("EventSystem", false);
        system.AddComponent<Engine::EventSystem>();
        system.AddComponent<NavigationObserver>();
        manager = &system.AddComponent<NavigationManager>();
        system.AddComponent<Taviq::Bindings::BindBaseUpdater>();
        system.SetActive(true);

        for (int i = 1; i <= 4; ++i) {
            routes.Add(std::make_shared<Route>(Route{i * 10 + 1, "Harbour line " + std::to_string(i)}));
        }
        Ui::Node screen = Ui::Column(Theme::Panel, Ui::Label(Theme::Title, "Routes"),
                                     Ui::ScrollList({}).Name("RouteList").Grow().After([this](Engine::Object& list) {
                                         // The lines live under Content, so the list binding goes
                                         // there, while the navigation sits on the list itself and
                                         // is told both what to scroll and whose children to link.
                                         Engine::Object& content = *list.FindDescendant("Content");
                                         content.AddComponent<NavigationUpdaterBindListMessage>();  // new lines are wired in
                                         auto& lines = content.AddComponent<BindList_Routes>();
                                         lines.prefab = &RouteLine;
                                         lines.instantiator = &instantiator;
                                         lines.routes = &routes;
                                         auto& navigation = list.AddComponent<NavigationList>();
                                         navigation.scrollRect = list.GetComponent<Engine::ScrollView>();
                                         navigation.container = Engine::Ref<Engine::Object>(content);
                                         navigation.overrideNavigation = true;
                                         navigation.paddingStart = Theme::kGrid;  // the list's own margin
                                         navigation.paddingEnd = Theme::kGrid;
                                     }))
                              .At({0.3f, 0.5f}, {900.0f, 860.0f});
        menu = &Ui::BuildScreen(scene, "Menu", Ui::Panel(Theme::Screen, {std::move(screen)}).After([this](Engine::Object& root) {
            // The list is named as the first selection, not a line, since the lines do not exist
            // yet; the focus ends up on the first of them. restoreLastSelected is what brings the
            // focus back to the line it left when a popup closes.
            auto& container = root.AddComponent<NavigationContainer>();
            container.SetZOrder(NavigationContainer::ZOrderDef::Menu);
            container.restoreLastSelected = true;
            container.firstSelected.push_back(root.FindDescendant("RouteList"));
        }));

        Engine::Object& top = scene.CreateObject("Overlay");
        top.AddComponent<Engine::Canvas>().sortingOrder = 200;
        Engine::Object& above = scene.CreateObject("MarkerCanvas");
        above.AddComponent<Engine::Canvas>().sortingOrder = 300;  // over the popups too
        Engine::Object& frame = above.AddChild("SelectionMarker");
        frame.AddComponent<Engine::RectTransform>();
        auto& ring = frame.AddComponent<Engine::UiImage>();
        ring.sprite = Theme::Ring();
        ring.type = Engine::UiImage::Type::Sliced;
        ring.colour = Theme::kSelection;
        // The ring lies over the selected element and must not catch the pointer in its place.
        ring.raycastTarget = false;
        marker = &frame.AddComponent<SelectionMarker>();

        Engine::Object& popups = top.AddChild("PopupManager");
        popups.AddComponent<Engine::RectTransform>().Stretch();
        popupManager = &popups.AddComponent<PopupManager>();
        popupManager->icons.resize(3);
        popupManager->canvas = top.GetComponent<Engine::Canvas>();
        popupManager->genericPopup = &popupTemplate;
        (void)world;
    }

    // The popup manager is given the address of this member. Although it is declared below the
    // constructor, it is initialised before the constructor's body runs, so the address already
    // leads to a finished template.
    Engine::Template popupTemplate{
        "GenericPopup", [](Engine::Object& root) {
            root.AddComponent<Engine::RectTransform>().Stretch();
            root.AddComponent<Engine::UiImage>().colour = {0.0f, 0.0f, 0.0f, 0.45f};  // dims the screen
            Ui::Column(Theme::Panel, Ui::Label(Theme::Heading).With<BindText_Popup_Title>(),
                       Ui::Label(Theme::Body).With<BindText_Popup_Content>(),
                       Ui::Row(Theme::Bar, Ui::Spacer(), Ui::Button("").Name("Refuse").With<BindButton_Popup_Cancel>(),
                               Ui::PrimaryButton("").Name("Confirm").With<BindButton_Popup_Accept>()))
                .Do([](Engine::Object& box) { box.GetComponent<Engine::UiImage>()->colour.a = 1.0f; })  // over text
                .At({0.5f, 0.5f}, {900.0f, 300.0f})
                .Build(root);
            // Tells each label which of the popup's buttons it speaks for: 0 confirms and 1
            // refuses. The row shows them the other way round, with Refuse on the left, which is
            // why the left arrow leads from Confirm to Refuse.
            for (auto [name, index] : {std::pair{"Confirm", 0}, std::pair{"Refuse", 1}}) {
                Engine::Object& button = *root.FindDescendant(name);
                button.FindChild("Text")->AddComponent<BindText_Popup_Button>().buttonIndex = index;
            }
            // The Popup order sets this container above the menu's, so the focus moves here while
            // the popup is open. It starts on Confirm, and Refuse is the button that stands for
            // going back.
            auto& container = root.AddComponent<NavigationContainer>();
            container.SetZOrder(NavigationContainer::ZOrderDef::Popup);
            container.firstSelected.push_back(root.FindDescendant("Confirm"));
            container.backButton = root.FindDescendant("Refuse")->GetComponent<Engine::Button>();
        }};

    // Returns the entries in the order of Content's children, which is the order shown. Lines that
    // are switched off or being destroyed are skipped, because a removed line may still hang under
    // Content for a while.
    [[nodiscard]] std::vector<Engine::Object*> Lines() const {
        std::vector<Engine::Object*> lines;
        Engine::Object& content = *menu->FindDescendant("Content");
        for (size_t i = 0; i < content.ChildCount(); ++i) {
            if (Engine::Object& line = content.Child(i); line.ActiveSelf() && !line.IsBeingDestroyed()) {
                lines.push_back(line.FindChild("Entry").Get());
            }
        }
        return lines;
    }
    // An object without a child named Label gives "?" instead of a failed lookup. The entry itself
    // must not be null; SelectedLine checks that first.
    [[nodiscard]] std::string LineText(const Engine::Object* entry) const {
        auto label = entry->FindChild("Label");
        return label ? label->GetComponent<Engine::Text>()->text : "?";
    }

    Taviq::Bindings::Instantiator instantiator;
    ObservableList<RoutePtr> routes;
    // The scene owns what these four point to; the struct only remembers where it is.
    Engine::Object* menu = nullptr;
    NavigationManager* manager = nullptr;
    SelectionMarker* marker = nullptr;
    PopupManager* popupManager = nullptr;
};

/// The texts the popup's buttons show.
void WriteStringTables(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder / "en");
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the folder is handed to the localization.
    std::ofstream(folder / "en" / "LocaStrings.json") << R"({"ui_popup_confirm": "Buy", "ui_popup_refuse": "Not now"})";
    Engine::Localization::SetFolder(folder);
    Engine::Localization::SelectLocale("en");
}

class Focus : public ::testing::Test {
protected:
    // The texts and the screen size are in place before the menu is built on them. The six frames
    // give the binding time to make the lines, the layout to place them and the navigation to
    // choose the first one.
    void SetUp() override {
        Engine::Time::Reset();
        WriteStringTables(std::filesystem::path(testing::TempDir()) / "focus-text");
        Engine::UiSystem::Of(world).SetScreenSize({1920, 1080});
        input.Attach(world);
        screen = std::make_unique<MenuWithPopup>(world, world.PersistentScene());
        bridge = std::make_unique<Engine::UiInput>(world, input);
        Frames(6);
    }
    // The bridge refers to the world and the input, so it goes first, then the menu. The world and
    // the input themselves last until the fixture is destroyed.
    void TearDown() override {
        bridge.reset();
        screen.reset();
        Engine::ResetGlobals();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    }
    // The release is queued only after a frame has seen the key down; with both in one frame the
    // press could be over before it was noticed. Two more frames let the new selection settle
    // before a test reads it.
    void Press(const std::string& key) {
        input.Queue(Engine::KeyEvent{key, true});
        Frames(1);
        input.Queue(Engine::KeyEvent{key, false});
        Frames(2);
    }
    // The same for a control of pad 0, where 1.0 is pushed and 0.0 let go. The pad has to be
    // announced with a PadConnectedEvent beforehand.
    void Pad(const std::string& control) {
        input.Queue(Engine::PadControlEvent{0, control, 1.0f});
        Frames(1);
        input.Queue(Engine::PadControlEvent{0, control, 0.0f});
        Frames(2);
    }
    // Null both when there is no observer and when nothing is selected.
    [[nodiscard]] Engine::Object* Selected() const {
        NavigationObserver* observer = NavigationObserver::Instance();
        return observer != nullptr ? observer->CachedSelectedObject() : nullptr;
    }
    [[nodiscard]] std::string SelectedLine() const { return Selected() != nullptr ? screen->LineText(Selected()) : "none"; }

    Engine::World world;
    Engine::InputSystem input;
    std::unique_ptr<MenuWithPopup> screen;
    std::unique_ptr<Engine::UiInput> bridge;
};

TEST_F(Focus, TheListIsWalkedByKeyboardAndPadWithTheMarkerOnTheSelection) {
    ASSERT_EQ(screen->Lines().size(), 4u);
    EXPECT_EQ(SelectedLine(), "Harbour line 1") << "the menu's first selection is the list's first line";
    Press("downArrow");
    Press("downArrow");
    EXPECT_EQ(SelectedLine(), "Harbour line 3");
    Press("downArrow");
    Press("downArrow");
    EXPECT_EQ(SelectedLine(), "Harbour line 4") << "the last line leads nowhere further";

    input.Queue(Engine::PadConnectedEvent{0, "Test pad"});
    Frames(1);
    Pad("dpad/up");
    EXPECT_EQ(SelectedLine(), "Harbour line 3");
    Pad("dpad/up");
    Pad("dpad/up");
    Pad("dpad/up");
    EXPECT_EQ(SelectedLine(), "Harbour line 1");

    Frames(60);  // the list scrolls its first line back into view, and the marker follows
    ASSERT_TRUE(screen->marker->Owner().ActiveSelf()) << "the focus is visible";
    auto& frame = *screen->marker->GetComponent<Engine::RectTransform>();
    auto& line = *Selected()->GetComponent<Engine::RectTransform>();
    // The marker has to match the line on all four sides, to within half a pixel.
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_NEAR(frame.ScreenRect().min[axis], line.ScreenRect().min[axis], 0.5f);
        EXPECT_NEAR(frame.ScreenRect().max[axis], line.ScreenRect().max[axis], 0.5f);
    }
}

TEST_F(Focus, ALongListScrollsTheFocusedLineWhollyIntoView) {
    // Eight more routes, with numbers 51 to 121, make twelve in all.
    for (int i = 5; i <= 12; ++i) {
        screen->routes.Add(std::make_shared<Route>(Route{i * 10 + 1, "Harbour line " + std::to_string(i)}));
    }
    Frames(6);
    Engine::RectTransform& view = *screen->menu->FindDescendant("RouteList")->GetComponent<Engine::RectTransform>();
    // Looks the selected line up anew at each call, so the same check serves both ends of the
    // list. Half a pixel of rounding is allowed at either edge.
    auto inView = [&] {
        Engine::Rect line = Selected()->GetComponent<Engine::RectTransform>()->ScreenRect();
        Engine::Rect shown = view.ScreenRect();
        return line.min.y >= shown.min.y - 0.5f && line.max.y <= shown.max.y + 0.5f;
    };
    for (int i = 1; i < 12; ++i) {
        Press("downArrow");
    }
    // One and a half seconds, for the scrolling to come to rest before the positions are compared.
    Frames(90);
    ASSERT_EQ(SelectedLine(), "Harbour line 12");
    EXPECT_TRUE(inView()) << "the last line is scrolled up into the list";
    for (int i = 1; i < 12; ++i) {
        Press("upArrow");
    }
    Frames(90);
    ASSERT_EQ(SelectedLine(), "Harbour line 1");
    EXPECT_TRUE(inView()) << "and the first back down";
}

TEST_F(Focus, APopupTakesTheFocusAndGivesItBack) {
    Press("downArrow");
    // Kept as a pointer so that the end of the test can ask for the very same object, not just a
    // line with the same text.
    Engine::Object* before = Selected();
    ASSERT_EQ(SelectedLine(), "Harbour line 2");
    bool answered = false;
    bool accepted = false;
    // Both callbacks set answered but only the accepting one sets accepted, so answered without
    // accepted means that the question was refused.
    screen->popupManager->CreateGenericPopup(
        "Buy this route?", "It costs 2,400.", false, PopupType::Info, PopupResolutions::ConfirmRefuse, PopupContext::Neutral,
        [&] { answered = accepted = true; }, [&] { answered = true; });
    Frames(3);
    ASSERT_TRUE(screen->popupManager->IsAnyPopupActive());
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->Name(), "Confirm") << "the popup takes the focus";
    EXPECT_FALSE(before->GetComponent<Engine::Selectable>()->Interactable()) << "the screen under it is switched off";
    // Nothing lies above Confirm inside the popup; a link leading out to the menu would show up
    // here as a changed selection.
    Press("upArrow");
    EXPECT_EQ(Selected()->Name(), "Confirm") << "moves stay inside the popup";
    Press("leftArrow");
    EXPECT_EQ(Selected()->Name(), "Refuse");

    Press("enter");
    Frames(2);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(screen->popupManager->IsAnyPopupActive());
    EXPECT_EQ(Selected(), before) << "the focus goes back where it was";
    EXPECT_TRUE(before->GetComponent<Engine::Selectable>()->Interactable());
    Press("downArrow");
    EXPECT_EQ(SelectedLine(), "Harbour line 3");
}

TEST_F(Focus, TheListFollowsItsRoutesAndTheFocusSurvivesLosingItsLine) {
    Press("downArrow");
    ASSERT_EQ(SelectedLine(), "Harbour line 2");
    screen->routes.Insert(0, std::make_shared<Route>(Route{5, "Market loop"}));
    // Holds the route while it is out of the list, so that the same object is put back.
    RoutePtr last = screen->routes[4];
    screen->routes.RemoveAt(4);
    screen->routes.Insert(1, last);  // reordered within one frame: the line keeps its copy
    Frames(2);
    std::vector<std::string> shown;
    for (Engine::Object* line : screen->Lines()) {
        shown.push_back(screen->LineText(line));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Market loop", "Harbour line 4", "Harbour line 1", "Harbour line 2", "Harbour line 3"}));
    EXPECT_EQ(SelectedLine(), "Harbour line 2");
    Press("upArrow");
    Press("upArrow");
    EXPECT_EQ(SelectedLine(), "Harbour line 4") << "the links follow the new order";
    Press("downArrow");
    Press("downArrow");

    screen->routes.RemoveAt(3);  // the selected line goes
    Frames(8);
    // Which line takes over is left open; it only has to be a live selection other than the
    // removed line.
    ASSERT_NE(Selected(), nullptr) << "the menu finds a new selection";
    EXPECT_NE(SelectedLine(), "Harbour line 2");
}

/// The same screen drawn, so that its look can be checked by eye.
class FocusPicture : public Engine::Testing::RenderFixture {};

TEST_F(FocusPicture, APopupOverAListWithAFocusedLine) {
    WriteStringTables(std::filesystem::path(testing::TempDir()) / "focus-text");
    // The renderer and the UI get the same size, so that the layout fits the picture drawn.
    renderer->SetScreenSize({1280, 720});
    Engine::UiSystem::Of(*world).SetScreenSize({1280, 720});
    Engine::UiRenderer ui(*world, *renderer);
    MenuWithPopup screen(*world, *scene);
    for (int i = 0; i < 6; ++i) {
        (void)Frame();
    }
    // No input system is attached here, so the move to the second line is given to the event
    // system directly.
    Engine::EventSystem::Current().Navigate(Engine::MoveDirection::Down);
    (void)Frame();
    // Half a second at sixty frames a second, so that the marker has time to reach the line before
    // the popup opens.
    for (int i = 0; i < 30; ++i) {
        (void)Frame();
    }
    screen.popupManager->CreateGenericPopup("Buy this route?", "Harbour line 2 costs 2,400 and brings about 300 a day.", false,
                                            PopupType::Info, PopupResolutions::ConfirmRefuse, PopupContext::Neutral, {}, {});
    for (int i = 0; i < 4; ++i) {
        (void)Frame();
    }
    // Only the width, the marker and the focused button are checked by the test; the rest of the
    // picture is for the eye.
    Engine::Image frame = Frame();
    ASSERT_EQ(frame.width, 1280);
    ASSERT_TRUE(screen.marker->Owner().ActiveSelf());
    EXPECT_EQ(NavigationObserver::Instance()->CachedSelectedObject()->Name(), "Confirm");
}

}  // namespace
