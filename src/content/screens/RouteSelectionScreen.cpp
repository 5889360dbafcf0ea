#include "content/screens/RouteSelectionScreen.h"

#include <algorithm>
#include <functional>
#include <string>

#include "app/states/StateRouteSelection.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/GuideScreens.h"
#include "content/screens/MissionMarks.h"
#include "content/screens/PromptBar.h"
#include "content/screens/ScreenParts.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/bindings/ButtonPromptBindings.h"
#include "ui/bindings/FleetBindings.h"
#include "ui/bindings/RouteInfoBindings.h"
#include "ui/bindings/RouteSelectionBindings.h"
#include "ui/navigation/NavigationContainer.h"
#include "ui/widgets/ScreenWidgets.h"
#include "ui/widgets/SelectableWidgets.h"

namespace Taviq::Kelvor::Content {

namespace {

using Page = StateRouteSelection::SubNavigationPage;

constexpr float kListWidth = 760.0f;
constexpr float kPanelWidth = 860.0f;
constexpr glm::vec4 kStarOn = Theme::kAction;
constexpr glm::vec4 kStarOff = Theme::Hex(0xFFFFFF, 0.22f);
constexpr float kQuietArrow = 0.45f;                       ///< a district's fold arrow without the focus
constexpr glm::vec4 kPicked = Theme::Hex(0x1B97F7, 0.5f);  ///< the selection's blue, quieter than the focus

/// Keeps the district list out of the places where the focus starts while a route is chosen: the focus would land
/// on the first district, and a district taking the focus is chosen in the route's place, which hides the route's
/// line. The focus then starts in the route's panel, which its binding fills in a frame later.
class DistrictsFocusUnlessRouteChosen : public Engine::Component {
public:
    static constexpr int kExecutionOrder = -200;  ///< before the navigation looks for where the focus goes

    void Update() override { Apply(); }

protected:
    void OnEnable() override { Apply(); }

private:
    void Apply() {
        auto state = Owner().GetComponentInParent<StateRouteSelection>();
        auto root = Owner().GetComponentInParent<Orbin::Input::NavigationContainer>();
        if (!root) {
            return;
        }
        const bool chosen = state && state->SelectedRoute().has_value();
        auto& candidates = root->firstSelected;
        auto found = std::ranges::find(candidates, Engine::Ref<Engine::Object>(Owner()));
        if (chosen && found != candidates.end()) {
            place = static_cast<int>(found - candidates.begin());
            candidates.erase(found);
            withdrawn = true;
        } else if (!chosen && withdrawn) {
            root->InsertFirstSelection(Owner(), place);
            withdrawn = false;
        }
    }

    bool withdrawn = false;
    int place = 0;
};

struct Templates {
    std::shared_ptr<const Engine::Template> district, route, routePanel, districtPanel, bus;
};
Engine::Global<Templates> templates;

/// A localised label.
Ui::Node Text(const LabelStyle& style, std::string key) {
    return Ui::Label(style).With<BindText_RouteSelection_Key>([key = std::move(key)](BindText_RouteSelection_Key& b) { b.key = key; });
}

/// Adds the binding T to the descendant called `name` once it is built (labels inside badges and buttons).
template <class T>
Ui::Node On(Ui::Node node, std::string name, std::function<void(T&)> init = {}) {
    return std::move(node).After([name = std::move(name), init = std::move(init)](Engine::Object& o) {
        Engine::Ref<Engine::Object> found = o.Name() == name ? Engine::Ref<Engine::Object>(o) : o.FindDescendant(name);
        if (found) {
            T& added = found->AddComponent<T>();
            if (init) {
                init(added);
            }
        }
    });
}

/// `child`, shown while the binding T says so (or while it does not, with `invert`).
template <class T>
Ui::Node Shown(Ui::Node child, bool invert = false, std::function<void(T&)> init = {}) {
    // The child keeps its own name, by which taps, tests and the screen's own steps find it.
    return Ui::Column(Theme::Stack, {std::move(child)}).After([invert, init = std::move(init)](Engine::Object& o) {
        T& binding = o.AddComponent<T>();
        binding.target = Engine::Ref<Engine::Object>(o.Child(0));
        binding.invert = invert;
        if (init) {
            init(binding);
        }
    });
}

/// A part of a panel that keeps its gap above it itself, so that a hidden part leaves none.
Ui::Node GapAbove(Ui::Node part) { return Ui::Column(BoxStyle{Shape::None, {}, {0, 0, 0, Theme::kGap}, 0.0f}, {std::move(part)}); }

Ui::Node Stars(float size) {
    std::vector<Ui::Node> stars;
    for (int i = 1; i <= 5; ++i) {
        stars.push_back(On<BindColor_Route_RatingStars>(Ui::Icon("star", size, kStarOff), "Icon", [i](BindColor_Route_RatingStars& b) {
            b.starPosition = i;
            b.color1 = kStarOn;
            b.color2 = kStarOff;
        }));
    }
    return Ui::Row(BoxStyle{Shape::None, {}, {}, 2.0f}, std::move(stars));
}

/// The route's best rating in words. Its stars stand in the route's entry of the list beside the panel: a second
/// row of them here would read as two ratings.
Ui::Node BestRating() { return Ui::Label(Theme::Caption).With<BindText_RouteManager_Rating>().Do(Muted); }

/// A label kept on one line that shrinks to the room it gets, rather than widening its entry past the list: a long
/// German name would push the entry's lock out of the panel.
Ui::Node OneLine(Ui::Node label) { return std::move(label).Do(OnOneLine); }

/// A button whose word keeps to one line: "Bus einsetzen" broke in two beside the route's other actions.
Ui::Node OneLineButton(Ui::Node button) {
    return std::move(button).Do([](Engine::Object& o) {
        if (auto label = o.FindChild("Text")) {
            if (auto text = label->GetComponent<Engine::Text>()) {
                text->wrap = false;
            }
        }
    });
}

/// One route of a district: number, name, theme, and what it costs or, once it is yours, its best rating in stars
/// beside the theme. A route not bought, never driven, has no stars to show: beside its price they squeezed the
/// theme's line below a readable size.
Ui::Node RouteEntry() {
    return Ui::Row(
               Theme::ListEntry,
               On<BindText_RouteSelection_Route_Number>(
                   Ui::Badge("00").With<BindImageColor_RouteManager_ActiveRoute>([](auto& b) { b.NormalColor = Theme::Hex(0x33445F); }),
                   "Text"),
               Ui::Column(BoxStyle{Shape::None, {}, {}, 2.0f},
                          // A new route's mark beside its name: in a column of its own it took the theme's line
                          // its room, and "University" shrank to a dot beside its stars.
                          {Ui::Row(BoxStyle{Shape::None, {}, {}, Theme::kGrid, 0.0f, Engine::Alignment::Left},
                                   {OneLine(Ui::Label(Theme::Heading).With<BindTMPText_Route_RouteName>()),
                                    Shown<BindActive_Route_IsMarked>(Ui::Badge("", Theme::kSelection).Key("ui_badge_new")), Ui::Spacer()}),
                           Ui::Row(BoxStyle{Shape::None, {}, {}, Theme::kGrid},
                                   {OneLine(Ui::Label(Theme::Caption).With<BindText_RouteSelection_Route_Tag>()),
                                    Shown<BindActive_Route_IsPurchased>(Stars(28.0f)),
                                    // Buses of the fleet already serve it, against the buses it takes.
                                    Shown<BindActive_Route_HasAssignedBusses>(
                                        Ui::Row(BoxStyle{Shape::None, {}, {}, 2.0f},
                                                {Ui::Icon("directions_bus", 24.0f, Theme::kTextMuted),
                                                 Ui::Label(Theme::Caption).With<BindText_Route_AssignedBusCount>(),
                                                 Ui::Label(Theme::Caption, "/").Do(Muted),
                                                 Ui::Label(Theme::Caption).With<BindText_Route_AssignedBusLimit>().Do(Muted)})),
                                    RouteMissionMarks()})})
                   .Grow(),
               Shown<BindActive_Route_IsPurchased>(Money(Ui::Label(Theme::Body).With<BindText_Route_PurchasePrice>(), 28.0f), true),
               // The tick and the lock share one place at the end, so that the one not shown leaves no gap.
               Ui::Row(BoxStyle{Shape::None, {}, {}, 0.0f},
                       {Shown<BindActive_Route_IsActiveRoute>(Ui::Icon("check_circle", 44.0f, Theme::kSelection)),
                        Shown<BindActive_Route_IsUnlocked>(Ui::Icon("lock", 40.0f, Theme::kTextMuted), true)}))
        .Name("RouteEntry")
        .Selectable()
        .With<BindSelected_RouteSelection_SelectedRoute>()
        .With<BindButton_RouteSelection_SelectOrBuyRoute>()
        .With<BindButtonPromptTextOverride_BuyRoute>()
        .After([](Engine::Object& o) {
            // The route whose panel is open keeps a quiet ring while the focus is on the panel's buttons.
            o.AddComponent<BindActive_Route_IsSelected>().target = Engine::Ref<Engine::Object>(Ui::RingOverlay(o, "Picked", 0.0f, kPicked));
        });
}

/// One district: its name and level, a lock while it is closed, and its routes while it is unfolded.
Ui::Node DistrictEntry() {
    LabelStyle requirement = Theme::Caption;
    return Ui::Column(
        BoxStyle{},
        {Ui::Row(Theme::ListEntry,
                 {Ui::Icon("location_city", 44.0f, Theme::kTextMuted),
                  Ui::Column(BoxStyle{Shape::None, {}, {}, 2.0f, 0.0f, Engine::Alignment::Left},
                             {OneLine(Ui::Label(Theme::Heading).With<BindText_District_Name>()),  // beside a "New" mark too
                                                                                                  // An open district's level and the way to
                                                                                                  // the next one, which its drives earn.
                              Ui::Row(BoxStyle{Shape::None, {}, {}, Theme::kGrid, 0.0f, Engine::Alignment::Left},
                                      {Ui::Row(BoxStyle{Shape::None, {}, {}, Theme::kGrid, 0.0f, Engine::Alignment::Centre},
                                               {Ui::Label(Theme::Caption).With<BindText_District_Level>([](auto& b) {
                                                    b.textKey = "ui_level_with_label";
                                                }),
                                                Ui::ProgressBar().Width(160).With<BindSlider_District_XP>()})
                                           .Name("Level"),
                                       Ui::Spacer()})
                                  .After([](Engine::Object& o) {
                                      auto& shown = o.AddComponent<BindActive_District_IsUnlocked>();
                                      shown.target = o.FindChild("Level");
                                  })})
                      .Grow(),
                  Shown<BindActive_District_IsMarked>(Ui::Badge("", Theme::kSelection).Key("ui_badge_new")),
                  Shown<BindActive_District_IsUnlocked>(Ui::Icon("lock", 40.0f, Theme::kTextMuted), true),
                  // The fold's arrow points aside while the district's routes are folded away and down at them while
                  // they stand under it: pointing down while folded, it read as an open district with no routes.
                  Shown<BindActive_District_IsUnlocked>(
                      Ui::Row(BoxStyle{}, {Shown<BindActive_District_IsExpanded>(Ui::Icon("expand_more", 48.0f)),
                                           Shown<BindActive_District_IsExpanded>(Ui::Icon("chevron_right", 48.0f), true)})
                          .Name("Unfold"))})
             .Name("DistrictEntry")
             .Selectable()
             .With<BindSelectable_RouteSelection_SelectedDistrict>()
             .With<BindButton_RouteSelection_ExpandedDistrict>()
             .After([](Engine::Object& o) {
                 // The fold's arrow stands quiet until the pointer or the focus is on its district.
                 if (auto unfold = o.FindDescendant("Unfold")) {
                     auto& visual = o.AddComponent<SelectableVisualCanvasGroup>();
                     visual.canvasGroup = Engine::Ref<Engine::CanvasGroup>(unfold->AddComponent<Engine::CanvasGroup>());
                     visual.transition.normalColor.a = kQuietArrow;
                     visual.transition.highlightedColor.a = visual.transition.pressedColor.a = visual.transition.selectedColor.a = 1.0f;
                     visual.transition.disabledColor.a = kQuietArrow;
                 }
             }),
         // A closed district says in a line what opens it, and goal by goal, with how far each is, once selected.
         // Each part keeps its own room above it: the column's spacing stood between the parts that were not shown
         // too, and left a gap under a folded district as if its routes were missing.
         Shown<BindActive_District_IsUnlocked>(
             Shown<BindActive_RouteSelection_District_SelectedAndLocked>(
                 Ui::Column(BoxStyle{Shape::None, {}, {0, 0, 0, Theme::kGrid}, 0.0f},
                            {Ui::Label(requirement).With<BindText_RouteSelection_District_UnlockRequirements>()}),
                 true),
             true),
         Shown<BindActive_RouteSelection_District_SelectedAndLocked>(
             Ui::Column(BoxStyle{Shape::None, {}, {3 * Theme::kGrid, 0, 0, Theme::kGrid}, 0.0f},
                        {UnlockRequirements<BindList_RouteSelection_District_UnlockRequirements>()})),
         Shown<BindActive_District_IsExpanded>(
             Ui::Column(BoxStyle{Shape::None, {}, {3 * Theme::kGrid, 0, 0, Theme::kGap}, Theme::kGrid}, {})
                 .With<BindList_RouteManager_Routes>([](BindList_RouteManager_Routes& list) { list.prefab = templates->route.get(); }))});
}

/// The selected route: what it is, what it needs, and what the player can do with it.
Ui::Node RoutePanel() {
    Ui::Node buy = Shown<BindActive_Route_IsUnlocked>(Shown<BindActive_Route_IsPurchased>(
        GapAbove(
            Ui::Row(Theme::Bar, {On<BindText_RouteSelection_Key>(Ui::PrimaryButton("Buy"), "Text", [](auto& b) { b.key = "ui_route_buy"; })
                                     .Name("BuyRoute")
                                     .With<BindButton_RouteSelection_BuyRoute>(),
                                 Money(Ui::Label(Theme::Heading).With<BindText_Route_PurchasePrice>())})),
        true));
    // The buses' own actions stand on the buses' line, so that the route's two (make it active, drive it) keep to
    // one line with them in German too.
    Ui::Node owned = Shown<BindActive_Route_IsPurchased>(GapAbove(Ui::Column(
        Theme::Stack,
        {Ui::Row(
             Theme::Stack,
             {Ui::Icon("directions_bus", 40.0f, Theme::kTextMuted), Text(Theme::Body, "ui_route_buses"),
              OneLine(Ui::Label(Theme::Heading).With<BindText_RouteManager_AssignedBusses>()).Do([](Engine::Object& o) {
                  o.GetComponent<Engine::Text>()->shrinkToFit = false;  // the figure keeps its size; the gap gives way
              }),
              Ui::Spacer(),
              OneLineButton(On<BindText_RouteSelection_Key>(Ui::Button("Assign"), "Text", [](auto& b) { b.key = "ui_route_assign_bus"; }))
                  .Name("AssignBus")
                  .With<BindButton_RouteSelection_AssignNPCBus>([](auto& b) { b.page = Page::Fleet; }),
              // Only while a bus of the fleet serves the route is there one to take off.
              Shown<BindActive_Route_HasAssignedBusses>(
                  OneLineButton(
                      On<BindText_RouteSelection_Key>(Ui::Button("Remove"), "Text", [](auto& b) { b.key = "ui_route_remove_bus"; }))
                      .Name("RemoveBus")
                      .With<BindButton_RouteSelection_UnassignNpcBus>([](auto& b) { b.page = Page::AssignedBuses; }))}),
         Ui::Row(Theme::Stack, {Ui::Icon("apartment", 40.0f, Theme::kTextMuted), Text(Theme::Body, "ui_route_xp_per_shift"),
                                Ui::Label(Theme::Heading).With<BindText_Route_XPPerShift>().Grow()}),
         Ui::Row(Theme::Bar, {Ui::Spacer(),
                              Shown<BindActive_Route_IsActiveRoute>(
                                  OneLineButton(On<BindText_RouteSelection_Key>(Ui::Button("Make active"), "Text",
                                                                                [](auto& b) { b.key = "ui_route_set_active"; }))
                                      .Name("SetActiveRoute")
                                      .With<BindButton_RouteSelection_SetActiveRoute>(),
                                  true),
                              On<BindText_RouteSelection_Key>(Ui::PrimaryButton("Drive"), "Text", [](auto& b) { b.key = "ui_route_drive"; })
                                  .Name("DriveRoute")
                                  .With<BindButton_RouteSelection_DriveRoute>()})})));
    // The map may have been moved off the route since it was chosen: this brings it back into view. It stands in the
    // panel's top corner but comes last, and shows with the route's actions, so that keys and pads land on those.
    Ui::Node showOnMap = Ui::ShownBy<BindActive_RouteSelection_HasSelectedRoute>(
                             Ui::IconButton("center_focus_strong")
                                 .Name("ShowOnMap")
                                 .Tip("ui_route_show_on_map")
                                 .With<BindButton_RouteSelection_UpdateRouteOnMap>()
                                 .With<BindButtonPromptTextOverride_Direct>([](auto& b) { b.buttonPromptText = "ui_route_show_on_map"; }))
                             .At({1.0f, 1.0f}, {Theme::kTouchTarget, Theme::kTouchTarget}, {-Theme::kGrid * 2, -Theme::kGrid * 2})
                             .Do([](Engine::Object& o) {
                                 auto element = o.GetComponent<Engine::LayoutElement>();
                                 (element ? *element : o.AddComponent<Engine::LayoutElement>()).ignoreLayout = true;
                             });
    BoxStyle clearOfTheCorner = Theme::Bar;
    clearOfTheCorner.padding.z = Theme::kTouchTarget;
    // Its parts keep their own gaps: those of the parts not shown left a hole under the route's theme.
    BoxStyle panel = Theme::Panel;
    panel.spacing = 0.0f;
    return Ui::Column(panel, {Ui::Row(clearOfTheCorner, {On<BindText_RouteSelection_Route_Number>(Ui::Badge("00"), "Text"),
                                                         Ui::Label(Theme::Title).With<BindTMPText_Route_RouteName>().Grow()}),
                              // Only a route of the company's own has been driven, and so rated.
                              GapAbove(Ui::Row(Theme::Stack, {Ui::Label(Theme::Body).With<BindText_RouteSelection_Route_Tag>(),
                                                              Ui::Spacer(), Shown<BindActive_Route_IsPurchased>(BestRating())})),
                              Shown<BindActive_Route_IsUnlocked>(
                                  GapAbove(UnlockRequirements<BindList_RouteSelection_Route_UnlockRequirements>()), true),
                              std::move(buy), std::move(owned), std::move(showOnMap)})
        .Name("RoutePanel")
        // While a route is chosen, keys and pads come back to what can be done with it (after picking a bus, say):
        // landing on a district would choose that district instead.
        .FocusStart();
}

/// The selected district while no route is: its name, its level on the way to the next, and where its routes are.
Ui::Node DistrictPanel() {
    return Ui::Column(Theme::Panel,
                      {Ui::Row(Theme::Bar, {Ui::Icon("location_city", 56.0f, Theme::kTextMuted),
                                            Ui::Label(Theme::Title).With<BindText_District_Name>().Grow()}),
                       Ui::Row(Theme::Stack,
                               {Ui::Label(Theme::Heading).With<BindText_District_Level>([](auto& b) { b.textKey = "ui_level_with_label"; }),
                                Ui::ProgressBar().With<BindSlider_District_XP>().Grow()}),
                       Text(Theme::Body, "ui_district_pick_route")})
        .Name("DistrictPanel");
}

/// A bus of the fleet on the bus pages: its name, its model and the route it serves; tapping picks it.
Ui::Node BusTile() {
    return Ui::Row(Theme::ListEntry,
                   {Ui::Icon("directions_bus", 48.0f),
                    Ui::Column(BoxStyle{Shape::None, {}, {}, 2.0f}, {Ui::Label(Theme::Heading).With<BindText_FleetBus_Name>(),
                                                                     Ui::Label(Theme::Caption).With<BindText_FleetBus_ModelName>()})
                        .Grow(),
                    Ui::Label(Theme::Caption).With<BindText_RouteManager_AssignedBus>(),
                    Shown<BindActive_RouteSelection_BusPicked>(Ui::Icon("check_circle", 44.0f, Theme::kSelection))})
        .Name("BusTile")
        .Selectable()
        .With<BindButton_RouteSelection_PickBus>();
}

const Templates& Made() {
    if (!templates->district) {
        templates->route = EntryTemplate("RouteEntry", RouteEntry);
        templates->district = EntryTemplate("DistrictEntry", DistrictEntry);
        templates->routePanel = EntryTemplate("RoutePanel", RoutePanel);
        templates->districtPanel = EntryTemplate("DistrictPanel", DistrictPanel);
        templates->bus = EntryTemplate("BusTile", BusTile);
    }
    return *templates;
}

/// A bus page: the route, how many of the fleet's buses already serve one, what to pick, the buses to pick from
/// and the button that confirms.
Ui::Node BusPage(Page page, Ui::Node hint, Ui::Node list, Ui::Node confirm) {
    return Shown<BindActive_RouteSelection_SubNavigation>(
        Ui::Column(Theme::Stack,
                   {Ui::Row(Theme::Stack, {Ui::Label(Theme::Heading).With<BindTMPText_RouteSelection_SelectedRouteName>().Grow(),
                                           Text(Theme::Caption, "ui_routes_buses_out"),
                                           On<BindText_RouteManager_TotalAssignedBusses>(Ui::Badge("0"), "Text")}),
                    std::move(hint), Ui::ScrollList({std::move(list)}).FocusStart(), std::move(confirm)})
            .Grow(),
        false, [page](auto& b) { b.page = page; });
}

Ui::Node Screen() {
    const auto& made = Made();
    Ui::Node header = Ui::Row(Theme::Bar, {Ui::IconButton("arrow_back").Name("Back").BackButton().With<BindButton_RouteSelection_Back>(),
                                           Text(Theme::Title, "ui_routes_title").Grow(), Text(Theme::Caption, "ui_routes_owned"),
                                           On<BindText_RouteManager_RouteCount>(Ui::Badge("0 / 0"), "Text")});
    // A district's row is short: the top of the next one under the fade read as a stray lock and caret.
    Ui::Node routes = Shown<BindActive_RouteSelection_SubNavigation>(
        WholeRows(Ui::ScrollList({Ui::Column(Theme::Stack, {}).With<BindList_RouteManager_Districs>([&made](auto& list) {
                      list.prefab = made.district.get();
                  })})
                      .FocusStartOnPick()
                      .Do([](Engine::Object& o) { o.AddComponent<DistrictsFocusUnlessRouteChosen>(); })),
        false, [](auto& b) { b.page = Page::Routes; });
    Ui::Node fleet = BusPage(
        Page::Fleet, Ui::Label(Theme::Body).Name("PickBusHint").With<BindText_RouteSelection_PickBusHint>(),
        Ui::Column(Theme::Stack, {}).With<BindList_RouteSelection_FleetBuses>([&made](auto& list) { list.prefab = made.bus.get(); }),
        On<BindText_RouteSelection_Key>(Ui::PrimaryButton("Assign"), "Text", [](auto& b) { b.key = "ui_route_assign_bus"; })
            .Name("ConfirmAssign")
            .With<BindButton_RouteSelection_AssignNPCBus>([](auto& b) { b.page = Page::Fleet; }));
    Ui::Node assigned = BusPage(
        Page::AssignedBuses, Text(Theme::Body, "ui_route_pick_assigned"),
        Ui::Column(Theme::Stack, {}).With<BindList_RouteManager_AssignedFleetBuses>([&made](auto& list) { list.prefab = made.bus.get(); }),
        On<BindText_RouteSelection_Key>(Ui::PrimaryButton("Remove"), "Text", [](auto& b) { b.key = "ui_route_remove_bus"; })
            .Name("ConfirmRemove")
            .With<BindButton_RouteSelection_UnassignNpcBus>([](auto& b) { b.page = Page::AssignedBuses; }));
    Ui::Node list = Ui::Column(Theme::Panel, {std::move(header), std::move(routes), std::move(fleet), std::move(assigned)})
                        .Name("RouteList")
                        .Do([](Engine::Object& o) {
                            auto& rect = *o.GetComponent<Engine::RectTransform>();
                            rect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
                            rect.SetPivot({0.0f, 0.5f});
                            rect.SetOffsets({Theme::kMargin, Theme::kMargin}, {Theme::kMargin + kListWidth, -Theme::kMargin});
                        });
    // The panel grows upwards from the bottom right corner, leaving the map above it free.
    // The selected route's panel, or the selected district's while no route is chosen: the two never show together.
    Ui::Node panel =
        Shown<BindActive_RouteSelection_SubNavigation>(
            Ui::Column(Theme::Stack, {Ui::Column(Theme::Stack, {}).With<BindPrefab_RouteSelection_SelectedRoute>([&made](auto& b) {
                                          b.prefab = made.routePanel.get();
                                      }),
                                      Ui::Column(Theme::Stack, {}).With<BindPrefab_RouteSelection_SelectedDistrict>([&made](auto& b) {
                                          b.prefab = made.districtPanel.get();
                                          b.districtOnly = true;
                                      })}),
            false, [](auto& b) { b.page = Page::Routes; })
            .At({1.0f, 0.0f}, {kPanelWidth, 0.0f}, {-Theme::kMargin, kClearOfPromptBar})
            .Do([](Engine::Object& o) { o.AddComponent<Engine::SizeFitter>().vertical = Engine::SizeFitter::Fit::Preferred; });
    return Ui::Panel(BoxStyle{}, {std::move(list), std::move(panel)}).Name("RouteSelection").NavigationRoot(Ui::ZOrder::Menu);
}

}  // namespace

std::shared_ptr<const Engine::Template> RouteSelectionState(MusicParameter music) {
    return std::make_shared<const Engine::Template>("RouteSelection", [music = std::move(music)](Engine::Object& root) {
        root.SetName("RouteSelection");
        auto& state = root.AddComponent<StateRouteSelection>();
        state.musicParameter = music;
        // Right of the route list and above the route's panel, which stands in the lower right corner: in the map's
        // middle the panel covered the route's own line and a stop. A route too long for that shows whole right of
        // the list, the panel over its lower part.
        state.mapRooms = {{{0.44f, 0.52f}, {0.99f, 0.95f}}, {{0.44f, 0.02f}, {0.99f, 0.95f}}};
        state.scenes = {"Map"};
        Engine::Object& canvasObject = root.AddChild("Canvas");
        canvasObject.AddComponent<Engine::Canvas>();
        Engine::Object& built = Screen().Build(canvasObject);
        built.GetComponent<Engine::RectTransform>()->Stretch();
    });
}

}  // namespace Taviq::Kelvor::Content
