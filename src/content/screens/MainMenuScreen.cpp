#include "content/screens/MainMenuScreen.h"

#include "app/states/StateMainMenu.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/GuideScreens.h"
#include "content/screens/PromptBar.h"
#include "content/screens/ScreenParts.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/bindings/ButtonPromptBindings.h"
#include "ui/bindings/CompanyCreationBindings.h"
#include "ui/bindings/FleetBindings.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/bindings/MainMenuBindings.h"
#include "ui/bindings/RouteSelectionBindings.h"
#include "ui/bindings/SupportBindings.h"
#include "ui/bindings/TutorialBindings.h"
#include "ui/navigation/NavigationContainer.h"
#include "ui/widgets/Fades.h"
#include "ui/widgets/GeneralBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

using SubMenu = BindActive_MainMenu_NewContent::SubMenu;

constexpr float kLevelNumberWidth = 6 * Theme::kGrid;  ///< two digits
/// Room for what each level counts ("Driver level", "Reputation level") in a whole caption and two digits, over the
/// way to the next.
constexpr float kDriverChipWidth = 32 * Theme::kGrid;
constexpr float kManagementChipWidth = 39 * Theme::kGrid;
/// The header's own inside: as tall, and its values as close, as the company's name over the date need in whole
/// sizes, which the theme's header bar squeezed to a smaller caption than any other screen's.
constexpr BoxStyle kHeaderBar{
    Theme::HeaderBar.shape, Theme::HeaderBar.colour, {3 * Theme::kGrid, Theme::kGrid, 3 * Theme::kGrid, Theme::kGrid}, Theme::kGap};
constexpr float kLevelChipHeight = Theme::kHeaderHeight - 2 * Theme::kGrid;  ///< the header's inside
constexpr float kSlideSeconds = 0.3f;                                        ///< the menu's panels coming in or going
constexpr BoxStyle kColumn{Shape::None, {}, {0, 0, 0, 0}, Theme::kGrid};
/// The company's name and its sandbox mark, a gap apart: half a grid step apart, the mark read as the name's last word.
constexpr BoxStyle kNameRow{Shape::None, {}, {0, 0, 0, 0}, Theme::kGap};
constexpr float kColumnHeight = 8 * Theme::kTouchTarget + 7 * Theme::kGrid;

/// A track's level in the header: what level it is, the number, and under them a thin bar of the way to the next
/// one, so that "Reputation level 1" reads as a level reached, not an amount of reputation, and a drive's gain shows
/// in the bar. The figures of the way stand where there is room for them, on the statistics and the results.
std::shared_ptr<const Engine::Template> LevelChipTemplate(const char* name, const char* trackKey, float width) {
    return std::make_shared<const Engine::Template>(name, [name, trackKey, width](Engine::Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>().Stretch();
        // The header's chip, on two lines.
        BoxStyle chip = Theme::Chip;
        chip.shape = Shape::Rounded;
        chip.padding.z = chip.padding.x;
        chip.alignment = Engine::Alignment::Centre;
        // No icon: the words say which level it is, and the header has no room to spare at 16:9.
        Ui::Row(chip,
                // What is left of the chip beside the number.
                Ui::Column(Theme::Tight, Ui::Label(Theme::Caption).Key(trackKey).Do(Muted),
                           Ui::ProgressBar().Name("LevelProgress").Height(Theme::kGrid).With<BindSlider_ExperienceInfo_LevelProgress>())
                    .Width(width - chip.padding.x - chip.padding.z - kLevelNumberWidth - chip.spacing),
                Ui::Label(Theme::Heading).Name("Level").Width(kLevelNumberWidth).With<BindText_ExperienceInfo_Level>().Do(Centred))
            .Fill()
            .Build(root);
    });
}

/// The bus that drives the route: its model, its level and the way to the next one, a gap apart: half a grid step
/// apart, the bar ran into the model's name and the level.
std::shared_ptr<const Engine::Template> ActiveBusTemplate() {
    return EntryTemplate("ActiveBus", [] {
        return Ui::Row(
            Theme::Stack, Ui::Icon("directions_bus", 32, Theme::kTextMuted),
            Ui::Label(Theme::Body).Name("ActiveBusModel").With<BindText_BusData_BusNameShort>(),
            Ui::ProgressBar().Width(8 * Theme::kGrid).Grow().With<BindProgressSlider_FleetBus_Experience>(),
            Ui::Label(Theme::Caption).Name("ActiveBusLevel").With<BindText_ExperienceInfo_Level>([](auto& b) { b.withLabel = true; }));
    });
}

struct Templates {
    std::shared_ptr<const Engine::Template> driver = LevelChipTemplate("DriverLevelChip", "ui_header_driver", kDriverChipWidth);
    std::shared_ptr<const Engine::Template> management =
        LevelChipTemplate("ManagementLevelChip", "ui_header_management", kManagementChipWidth);
    std::shared_ptr<const Engine::Template> activeBus = ActiveBusTemplate();
};
Engine::Global<Templates> templates;

template <class Info>
Ui::Node LevelChip(const char* name, const Engine::Template* chip, float width) {
    return Ui::Panel(Theme::Stack).Name(name).Width(width).Height(kLevelChipHeight).With<Info>([chip](Info& b) { b.prefab = chip; });
}

Ui::Node Header() {
    return Ui::Row(
               kHeaderBar, Ui::Picture({72, 72}, Theme::kText, Shape::None).With<BindImage_CompanyCreation_CompanyAvatar>(),
               Ui::Column(
                   Theme::Tight,
                   Ui::Row(kNameRow, Ui::Label(Theme::Heading).Name("CompanyName").With<BindText_CompanyCustomizationManager_CompanyName>(),
                           Ui::ShownBy<BindActive_CompanyManager_IsSandbox>(
                               Ui::Label(Theme::Caption).Key("ui_mainmenu_sandbox").Name("Sandbox").Do([](Engine::Object& o) {
                                   if (auto text = o.GetComponent<Engine::Text>()) {
                                       text->colour = Theme::kSelection;
                                   }
                               })),
                           Ui::Spacer()),
                   Ui::Label(Theme::Caption).With<BindText_CurrentDateTime>())
                   .Grow(),
               HeaderValue("directions_bus", nullptr,
                           Ui::Label(Theme::Heading).Name("ActiveBus").With<BindText_BusManager_ActiveBus_Name>()),
               HeaderValue("payments", "ui_header_money", Ui::Label(Theme::Heading).Name("Money").With<BindText_CompanyManager_Money>()),
               LevelChip<BindPrefab_ExperienceManager_DriverInfo>("DriverLevel", templates->driver.get(), kDriverChipWidth),
               LevelChip<BindPrefab_ExperienceManager_ManagmentInfo>("ManagementLevel", templates->management.get(), kManagementChipWidth))
        .Name("Header");
}

/// A button of the menu's column, its name always beside it on the map's side: an icon alone says little to a
/// newcomer. While the focus is on the button its name lights up in the selection's blue. A button with a shortcut
/// shows its key after its name: on the button's rim it covered the button's picture.
Ui::Node ColumnButton(const char* icon, const char* name, const char* nameKey, bool keyed = false) {
    auto nameChip = [nameKey, keyed](const char* chipName, glm::vec4 colour) {
        BoxStyle chip = Theme::Chip;
        chip.colour = colour;
        chip.alignment = Engine::Alignment::Centre;
        Ui::Node row = Ui::Row(chip, Ui::Label(Theme::Body).Key(nameKey));
        if (keyed) {
            row = std::move(row).Child(Ui::Node::ShortcutKey());
        }
        return std::move(row).Name(chipName).Do([](Engine::Object& o) {
            auto& rect = *o.GetComponent<Engine::RectTransform>();
            rect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
            rect.SetPivot({1.0f, 0.5f});
            rect.SetAnchoredPosition({-Theme::kGrid, 0.0f});
            o.AddComponent<Engine::LayoutElement>().ignoreLayout = true;
            auto& fit = o.AddComponent<Engine::SizeFitter>();
            fit.horizontal = Engine::SizeFitter::Fit::Preferred;
            fit.vertical = Engine::SizeFitter::Fit::Preferred;
        });
    };
    return Ui::IconButton(icon)
        .Name(name)
        .Child(nameChip("MenuName", Theme::kPanel))
        .Child(nameChip("MenuNameSelected", Theme::kSelection))
        .After([](Engine::Object& o) { o.AddComponent<BindActive_MainMenu_SelectedMenu>().target = o.FindChild("MenuNameSelected"); });
}

/// The button of another menu, with a "new" mark while that menu has something new.
Ui::Node MenuButton(const char* icon, const char* name, const char* nameKey, EGameStateType target, std::optional<SubMenu> badge) {
    Ui::Node button = ColumnButton(icon, name, nameKey).With<BindButton_SwitchGameState>([target](BindButton_SwitchGameState& b) {
        b.targetState = target;
        b.fadeOnly = true;
    });
    if (badge) {
        button = std::move(button).Child(
            Ui::ShownBy<BindActive_MainMenu_NewContent>(Ui::Badge("", Theme::kSelection).Width(24).Height(24),
                                                        [badge](BindActive_MainMenu_NewContent& shown) { shown.subMenu = *badge; })
                .At({1.0f, 1.0f}, {24, 24}, {-4, -4}));
    }
    return button;
}

/// The time of day of the next drive: an icon for each and its name; a tap moves on.
Ui::Node TimeOfDay() {
    auto icon = [](const char* name, int order) {
        return Ui::ShownBy<BindActive_MainMenu_TimeOfDay>(Ui::Icon(name, 44, Theme::kText),
                                                          [order](BindActive_MainMenu_TimeOfDay& shown) { shown.Order = order; });
    };
    return Ui::Row(Theme::ListEntry, icon("wb_twilight", 0), icon("light_mode", 1), icon("nights_stay", 2),
                   Ui::Label(Theme::Body).Name("TimeOfDayName").With<BindText_MainMenu_TimeOfDay>().Grow())
        .Name("TimeOfDay")
        .Selectable()
        .With<BindButton_MainMenu_TimeOfDayToggle>()
        .Shortcut("UI/NextTimeOfDay", 112);
}

/// The active route's best drive in stars.
Ui::Node BestDrive() {
    std::vector<Ui::Node> stars;
    for (int i = 1; i <= 5; ++i) {
        stars.push_back(Ui::Icon("star", 32, Theme::kText).With<BindColor_SelectedRoute_RatingStars>([i](auto& star) {
            star.starPosition = i;
            star.color1 = Theme::kAction;
            star.color2 = Theme::Hex(0xFFFFFF, 0.22f);
        }));
    }
    std::vector<Ui::Node> row{Ui::Label(Theme::Caption).Key("ui_mainmenu_best_drive").Do(Muted)};
    row.push_back(Ui::Row(BoxStyle{Shape::None, {}, {}, 2.0f}, std::move(stars)));
    row.push_back(Ui::Spacer());
    return Ui::Row(Theme::Tight, std::move(row)).Name("BestDrive");
}

Ui::Node RouteCard() {
    auto cycle = [](const char* icon, const char* name, bool previous) {
        return Ui::IconButton(icon)
            .Name(name)
            .With<BindButton_MainMenu_SetNextRouteActive>([previous](BindButton_MainMenu_SetNextRouteActive& b) { b.previous = previous; })
            .Shortcut(previous ? "UI/LastRoute" : "UI/NextRoute", previous ? 110 : 111, Ui::KeyPlace::Below);
    };
    // The arrows' keys stand at their feet: room for them below the buttons, and a grid step under them.
    BoxStyle arrows = Theme::Bar;
    arrows.padding.y = Ui::kKeyBelow + Theme::kGrid - Theme::kGap;
    // The best drive under the route's name, between the arrows: on a line of its own it took the room that the
    // progress panel needs over the card on a wide screen.
    return Ui::Column(
               Theme::Panel, Ui::Label(Theme::Caption).Key("ui_mainmenu_route"),
               Ui::Row(arrows, cycle("chevron_left", "PreviousRoute", true), Ui::Badge().Name("RouteNumber").Do([](Engine::Object& o) {
                   if (auto text = o.FindChild("Text")) {
                       text->AddComponent<BindText_RouteManager_ActiveRoute_Number>();
                   }
               }),
                       Ui::Column(Theme::Tight, Ui::Label(Theme::Heading).Name("RouteName").With<BindText_RouteManager_ActiveRoute_Name>(),
                                  BestDrive())
                           .Grow(),
                       cycle("chevron_right", "NextRoute", false)),
               Ui::Column(Theme::Tight, std::vector<Ui::Node>{}).Name("ActiveBus").With<BindPrefab_BusManager_ActiveBus>([](auto& b) {
                   b.prefab = templates->activeBus.get();
               }),
               Ui::ShownBy<BindActive_NoDriveableRoute>(Ui::Label(Theme::Body).Key("ui_mainmenu_no_route").Do(Muted)), TimeOfDay(),
               Ui::ShownBy<BindActive_MainMenu_QuickDrive>(
                   Ui::PrimaryButton("")
                       .Key("ui_mainmenu_drive")
                       .Name("Drive")
                       .FocusStart()
                       .With<BindInteractable_MainMenu_QuickDrive>()
                       .With<BindButton_MainMenu_StartQuickDrive>()
                       .Shortcut("UI/DriveNow", 100)
                       .With<BindButtonPromptTextOverride_Direct>([](auto& b) { b.buttonPromptText = "ui_mainmenu_drive"; })))
        .Name("RouteCard")
        .Width(Theme::kRouteCardWidth)
        .FitHeight();
}

Ui::Node StatisticsPanel() {
    auto level = [](const char* key, Ui::Node value, Ui::Node progress, Ui::Node bar) {
        // The track, its level and its figures on one line over its bar: on a wide screen the panel stands over the
        // route card, and both must stay under the header.
        return Ui::Column(
            Theme::Stack,
            Ui::Row(Theme::FactRow, Ui::Label(Theme::Body).Key(key), std::move(value), Ui::Spacer(), std::move(progress).Do(Muted)),
            std::move(bar));
    };
    // The whole story is one tap away; the panel keeps to the levels.
    Ui::Node heading =
        Ui::Row(Theme::Bar, Ui::Label(Theme::Heading).Key("ui_mainmenu_statistics").Grow(),
                Ui::Button("").Key("ui_mainmenu_all_statistics").Name("AllStatistics").With<BindButton_SwitchGameState>([](auto& b) {
                    b.targetState = EGameStateType::Statistics;
                    b.fadeOnly = true;
                }));
    return Ui::Column(
               Theme::Panel, std::move(heading),
               level("ui_mainmenu_driver_level", Ui::Label(Theme::Heading).With<BindText_ExperienceManager_DriverInfo_Level>(),
                     Ui::Label(Theme::Caption).With<BindText_ExperienceManager_DriverInfo_LevelProgress>(),
                     Ui::ProgressBar().With<BindSlider_ExperienceManager_DriverInfo_LevelProgress>()),
               level("ui_mainmenu_management_level", Ui::Label(Theme::Heading).With<BindText_ExperienceManager_ManagmentInfo_Level>(),
                     Ui::Label(Theme::Caption).With<BindText_ExperienceManager_ManagmentInfo_LevelProgress>(),
                     Ui::ProgressBar().With<BindSlider_ExperienceManager_ManagmentInfo_LevelProgress>()))
        .Name("Statistics")
        .Width(Theme::kRouteCardWidth)
        .FitHeight()
        .Hidden();
}

/// The menu's panels, sliding in from their edges when the menu shows and out when the player hides it.
Ui::Node SlidingIn(Ui::Node menu) {
    return std::move(menu)
        .Do([](Engine::Object& o) {
            o.AddComponent<Engine::CanvasGroup>();
            auto clip = std::make_shared<Engine::Clip>();
            clip->name = "SlideIn";
            clip->curves.push_back({"", Engine::Channel::Value, "SlideIn",
                                    Engine::Maths::Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {kSlideSeconds, 1.0f, 0.0f, 0.0f}})});
            o.AddComponent<Engine::ClipPlayer>().AddClip(std::move(clip), "SlideIn");
        })
        .With<BindAnim_MainMenu_SlideInUI>()
        .With<SlideInFromEdges>();
}

Ui::Node Screen() {
    // Eight buttons a grid step apart fit between the header and the foot of a 16:9 screen.
    Ui::Node menus =
        Ui::Column(kColumn, MenuButton("route", "Routes", "ui_routes_title", EGameStateType::RouteSelection, SubMenu::Route).FocusStart(),
                   MenuButton("directions_bus", "Garage", "ui_garage_title", EGameStateType::BusGarage, SubMenu::Bus),
                   MenuButton("flag", "Quests", "ui_quests_title", EGameStateType::Quests, std::nullopt)
                       .With<UserActionPoint>([](UserActionPoint& point) {
                           point.userAction = UserAction::SwitchState;
                           point.fixedParam = "Quests";
                       }),
                   ColumnButton("bar_chart", "StatisticsButton", "ui_statistics_title").With<BindButton_MainMenu_Statistics>(),
                   MenuButton("settings", "Settings", "ui_settings_title", EGameStateType::MainMenuSubmenu, std::nullopt),
                   ColumnButton("support_agent", "Support", "ui_support_title").With<BindButton_ShowSupport>(),
                   ColumnButton("visibility", "HideMenu", "ui_mainmenu_hide", true)
                       .With<BindButton_MainMenu_ToggleMenuUI>()
                       .Shortcut("UI/ToggleMenuBar", 120, Ui::KeyPlace::Own)
                       .With<BindButtonPromptTextOverride_Direct>([](auto& b) { b.buttonPromptText = "ui_mainmenu_hide"; }),
                   // A computer's game is left from its hub, by this button or by Escape, after a question; a phone's game is
                   // left by the system, so there the menu has neither.
                   Ui::ShownBy<BindActive_Platform>(
                       ColumnButton("exit_to_app", "Quit", "ui_mainmenu_quit")
                           .BackButton()
                           .With<BindButton_QuitGame>([](BindButton_QuitGame& b) { b.askFirst = true; })
                           .With<BindButtonPromptTextOverride_Direct>([](auto& b) { b.buttonPromptText = "ui_mainmenu_quit"; }),
                       [](BindActive_Platform& shown) { shown.platformMask = PlatformHelper::Platform::PC; }));
    Ui::Node menu = Ui::Panel(Theme::Stack, {Header().At({0.5f, 1.0f}, {0, 0}).Do(StretchTop),
                                             std::move(menus).At({1.0f, 0.5f}, {Theme::kTouchTarget, kColumnHeight}),
                                             // Over the bottom edge, where the hint bar of keys and pads may run under the card.
                                             Ui::Column(Theme::Stack, StatisticsPanel(), RouteCard())
                                                 .At({0.0f, 0.0f}, {0, 0}, {0, kClearOfPromptBar - Theme::kMargin})
                                                 .FitHeight()
                                                 .Do([](Engine::Object& o) {
                                                     o.GetComponent<Engine::RectTransform>()->SetSizeDelta({Theme::kRouteCardWidth, 0});
                                                 })})
                        .Fill(Theme::kMargin);
    // Hidden, the menu leaves one button to bring it back.
    Ui::Node show = Ui::IconButton("menu")
                        .Name("ShowMenu")
                        .FocusStart()
                        .With<BindButton_MainMenu_ToggleMenuUI>()
                        .Shortcut("UI/ToggleMenuBar", 120, Ui::KeyPlace::Below)
                        .With<BindButtonPromptTextOverride_Direct>([](auto& b) { b.buttonPromptText = "ui_mainmenu_show"; });
    // The career's popups stand beside the menu's root, never inside it.
    return Ui::Panel(
        Theme::Stack,
        {Ui::Panel(Theme::Stack, {SlidingIn(std::move(menu)),
                                  Ui::ShownBy<BindActive_MainMenu_ToggleUIButton>(
                                      std::move(show), [](BindActive_MainMenu_ToggleUIButton& b) { b.invert = true; })
                                      .At({1.0f, 1.0f}, {Theme::kTouchTarget, Theme::kTouchTarget}, {-Theme::kMargin, -Theme::kMargin})})
             .Name("Menu")
             .Fill()
             .NavigationRoot(Ui::ZOrder::Menu),
         CareerPopups()});
}

}  // namespace

std::shared_ptr<const Engine::Template> MainMenuState() {
    return StateTemplate<StateMainMenu>("MainMenu", [](StateMainMenu& state, Engine::Object& canvas) {
        state.scenes = {"Map"};
        // Between the route card and the names beside the menu's column, under the header bar.
        state.mapRoom = {{0.46f, 0.02f}, {0.75f, 0.87f}};
        Engine::Object& screen = Screen().Build(canvas);
        screen.GetComponent<Engine::RectTransform>()->Stretch();
        if (auto statistics = screen.FindDescendant("Statistics")) {
            state.Statistics = statistics;
            // Escape closes the progress panel before it asks whether to quit, and the hint says so.
            if (auto menu = screen.FindDescendant("Menu")) {
                menu->GetComponent<Orbin::Input::NavigationContainer>()->closesFirst.push_back(
                    {statistics, screen.FindDescendant("StatisticsButton")});
            }
        }
    });
}

}  // namespace Taviq::Kelvor::Content
