#include "content/screens/StatisticsScreen.h"

#include <string>

#include "app/states/StateStatistics.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/PromptBar.h"
#include "content/screens/ScreenParts.h"
#include "engine/core/Global.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "ui/bindings/CompanyCreationBindings.h"
#include "ui/bindings/FleetBindings.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/bindings/RouteEndBindings.h"
#include "ui/bindings/RouteInfoBindings.h"
#include "ui/bindings/RouteSelectionBindings.h"
#include "ui/bindings/StatisticsBindings.h"
#include "ui/widgets/GeneralBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

using Param = StatisticsFigure::Param;

constexpr float kCareerWidth = 600.0f;
constexpr float kDistrictsWidth = 640.0f;
constexpr glm::vec4 kStarOn = Theme::kAction;
constexpr glm::vec4 kStarOff = Theme::Hex(0xFFFFFF, 0.22f);
/// The screen's panels cover the map almost whole: nearly opaque, so that no street runs through the figures.
constexpr BoxStyle kPanel{Shape::Rounded, Theme::Hex(0x101B2D, 0.97f), Theme::Panel.padding, Theme::Panel.spacing};
constexpr BoxStyle kHeader{Shape::Rounded, kPanel.colour, Theme::HeaderBar.padding, Theme::HeaderBar.spacing};

struct Templates {
    std::shared_ptr<const Engine::Template> route, district;
};
Engine::Global<Templates> templates;

/// A count of the progress table.
Ui::Node Count(const LabelStyle& style, StatisticsFigure figure) {
    return Ui::Label(style).With<BindText_Statistics_Track>([figure = std::move(figure)](auto& b) { b.figure = figure; });
}

/// A total of the company: its icon, what it counts, and the count.
Ui::Node Total(const char* icon, const char* key, TrackType type, Param from = Param::Fixed) {
    return Fact(icon, key, Count(Theme::Heading, {type, TrackMode::Increment, from}));
}

/// One experience track: its name and level, its bar, and the way to the next level in figures alone, as the results
/// screen writes them.
template <class Level, class Bar, class Progress>
Ui::Node LevelBlock(const char* icon, const char* key) {
    return Ui::Column(Theme::Tight,
                      Ui::Row(Theme::FactRow, Ui::Icon(icon, 36, Theme::kSelection), Ui::Label(Theme::Body).Key(key).Grow(),
                              Ui::Label(Theme::Caption).Key("ui_statistics_level"), Ui::Label(Theme::Heading).With<Level>()),
                      Ui::ProgressBar().With<Bar>(), Ui::Label(Theme::Caption).With<Progress>().Do(Muted));
}

/// A heading over a panel's contents, with room for a figure on the right.
Ui::Node PanelHeading(const char* key, Ui::Node figure) {
    return Ui::Row(Theme::FactRow, Ui::Label(Theme::Heading).Key(key).Grow(), std::move(figure));
}

/// The company's levels and everything it has done so far. Its parts stand closer than a panel's: at 16:9 the
/// theme's gaps left the figures under the bars no room but for a squeezed caption.
Ui::Node Career() {
    BoxStyle panel = kPanel;
    panel.spacing = Theme::kGrid;
    return Ui::Column(
               panel, PanelHeading("ui_statistics_career", Ui::Spacer()),
               LevelBlock<BindText_ExperienceManager_DriverInfo_Level, BindSlider_ExperienceManager_DriverInfo_LevelProgress,
                          BindText_ExperienceManager_DriverInfo_LevelProgress>("badge", "ui_mainmenu_driver_level"),
               LevelBlock<BindText_ExperienceManager_ManagmentInfo_Level, BindSlider_ExperienceManager_ManagmentInfo_LevelProgress,
                          BindText_ExperienceManager_ManagmentInfo_LevelProgress>("apartment", "ui_mainmenu_management_level"),
               Ui::Column(Theme::Tight, Total("flag", "ui_statistics_drives", TrackType::RouteDriven),
                          Total("hail", "ui_statistics_stops", TrackType::ServeStop),
                          Fact("star", "ui_statistics_best", Ui::Label(Theme::Heading).With<BindText_Statistics_BestRank>()),
                          Fact("star_half", "ui_statistics_average",
                               Ui::Label(Theme::Heading).Name("AverageRating").With<BindText_ExperienceManager_AverageRouteRating>()),
                          Total("task_alt", "ui_statistics_missions", TrackType::MissionCompleted, Param::AllEntries),
                          Fact("directions_bus", "ui_mainmenu_fleet", Ui::Label(Theme::Heading).With<BindText_BusManager_BusCount>()),
                          Total("shopping_cart", "ui_statistics_buses_bought", TrackType::BuyBus),
                          Total("format_paint", "ui_statistics_painted", TrackType::PaintBus),
                          Total("add_road", "ui_statistics_routes_bought", TrackType::BuyRoute)),
               Ui::Spacer())
        .Name("Career");
}

Ui::Node Stars() {
    std::vector<Ui::Node> stars;
    for (int i = 1; i <= 5; ++i) {
        stars.push_back(Ui::Icon("star", 30, kStarOff).With<BindColor_Route_RatingStars>([i](auto& star) {
            star.starPosition = i;
            star.color1 = kStarOn;
            star.color2 = kStarOff;
        }));
    }
    return Ui::Row(BoxStyle{Shape::None, {}, {}, 2.0f}, std::move(stars));
}

/// A count of the entry's route or district, in words: "2 drives".
Ui::Node EntryCount(const char* icon, TrackType type, Param from, const char* key) {
    return Ui::Row(Theme::Tight, Ui::Icon(icon, 28, Theme::kTextMuted),
                   Ui::Label(Theme::Caption).With<BindText_Statistics_Track>([=](auto& b) {
                       b.figure = {type, TrackMode::Increment, from};
                       b.textKey = key;
                   }));
}

/// A route of the company: its number and name, its best rank as stars, and how often it was driven.
Ui::Node RouteEntry() {
    return Ui::Row(Theme::ListEntry, Ui::Badge("00").After([](Engine::Object& o) {
               if (auto text = o.FindChild("Text")) {
                   text->AddComponent<BindText_RouteSelection_Route_Number>();
               }
           }),
                   Ui::Column(Theme::Tight, Ui::Label(Theme::Heading).With<BindTMPText_Route_RouteName>(),
                              Ui::Row(Theme::Stack, Stars(), Ui::Spacer(),
                                      EntryCount("flag", TrackType::RouteDrivenSpecific, Param::Route, "ui_statistics_route_drives")))
                       .Grow())
        .Name("RouteEntry")
        .Selectable();
}

/// A district: its name, and its level with the drives and stops made there, or while it is closed, what opens it.
Ui::Node DistrictEntry() {
    auto closed = [](auto& shown) { shown.invert = true; };
    return Ui::Row(
               Theme::ListEntry, Ui::Icon("location_city", 40, Theme::kTextMuted),
               Ui::Column(
                   Theme::Tight, Ui::Label(Theme::Heading).With<BindText_District_Name>(),
                   Ui::ShownBy<BindActive_District_IsUnlocked>(Ui::Row(
                       Theme::Stack,
                       Ui::Label(Theme::Caption).With<BindText_District_Level>([](auto& b) { b.textKey = "ui_level_with_label"; }),
                       EntryCount("flag", TrackType::RouteDrivenDistrict, Param::District, "ui_statistics_route_drives"),
                       EntryCount("hail", TrackType::ServeStopDistrict, Param::District, "ui_statistics_district_stops"), Ui::Spacer())),
                   Ui::ShownBy<BindActive_District_IsUnlocked>(
                       Ui::Label(Theme::Caption).With<BindText_RouteSelection_District_UnlockRequirements>().Do(Muted), closed))
                   .Grow(),
               Ui::ShownBy<BindActive_District_IsUnlocked>(Ui::Icon("lock", 36, Theme::kTextMuted), closed))
        .Name("DistrictEntry")
        .Selectable();
}

/// Under the routes: where more of them come from, and the way there.
Ui::Node MoreRoutes() {
    return Ui::Column(
        BoxStyle{Shape::None, {}, {0, 2 * Theme::kGrid, 0, 0}, Theme::kGap},
        Ui::Label(Theme::Body).Key("ui_statistics_more_routes").Do(Muted),
        Ui::Row(Theme::Tight, Ui::Button("").Key("ui_statistics_to_map").Name("ToRouteMap").With<BindButton_SwitchGameState>([](auto& b) {
            b.targetState = EGameStateType::RouteSelection;
            b.fadeOnly = true;
        }),
                Ui::Spacer()));
}

const Templates& Made() {
    if (!templates->route) {
        templates->route = EntryTemplate("RouteEntry", RouteEntry);
        templates->district = EntryTemplate("DistrictEntry", DistrictEntry);
    }
    return *templates;
}

Ui::Node Screen() {
    const auto& made = Made();
    Ui::Node header = Ui::Row(kHeader, Ui::IconButton("arrow_back").Name("Back").BackButton().With<BindButton_SwitchGameState>([](auto& b) {
        b.targetState = EGameStateType::MainMenu;
        b.fadeOnly = true;
    }),
                              Ui::Label(Theme::Title).Key("ui_statistics_title").Grow(),
                              Ui::Label(Theme::Heading).With<BindText_CompanyCustomizationManager_CompanyName>().Do(Muted),
                              HeaderValue("payments", "ui_header_money", Ui::Label(Theme::Heading).With<BindText_CompanyManager_Money>()));
    Ui::Node routes =
        Ui::Column(kPanel, PanelHeading("ui_statistics_routes", Ui::Spacer()),
                   WholeRows(Ui::ScrollList({Ui::Column(Theme::Stack, std::vector<Ui::Node>{})
                                                 .Name("Routes")
                                                 .FocusStart()
                                                 .With<BindList_Statistics_OwnedRoutes>([&made](auto& b) { b.prefab = made.route.get(); }),
                                             MoreRoutes()})))
            .Name("RoutesPanel");
    Ui::Node districts =
        Ui::Column(
            kPanel, PanelHeading("ui_statistics_districts", Ui::Spacer()),
            WholeRows(Ui::ScrollList(
                {Ui::Column(Theme::Stack, std::vector<Ui::Node>{}).Name("Districts").With<BindList_RouteManager_Districs>([&made](auto& b) {
                    b.prefab = made.district.get();
                })})))
            .Name("DistrictsPanel");
    // Each panel fills a box of its own, so that the texts inside it never widen it.
    auto box = [](Ui::Node panel) { return Ui::Panel(BoxStyle{}, {std::move(panel).Fill()}); };
    Ui::Node body = Ui::Row(Theme::Cards, box(Career()).Width(kCareerWidth), box(std::move(routes)).Grow(),
                            box(std::move(districts)).Width(kDistrictsWidth))
                        .Grow();
    return Ui::Column(kScreenOverPromptBar, std::move(header), std::move(body)).Name("StatisticsScreen");
}

}  // namespace

std::shared_ptr<const Engine::Template> StatisticsState() {
    return StateTemplate<StateStatistics>("Statistics", [](StateStatistics& state, Engine::Object& canvas) {
        state.scenes = {"Map"};
        Engine::Object& built = Screen().NavigationRoot(Ui::ZOrder::Menu).Build(canvas);
        built.GetComponent<Engine::RectTransform>()->Stretch();
    });
}

}  // namespace Taviq::Kelvor::Content
