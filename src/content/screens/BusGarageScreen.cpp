#include "content/screens/BusGarageScreen.h"

#include "app/states/StateBusGarage.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/BusScreenParts.h"
#include "content/screens/GuideScreens.h"
#include "content/screens/PromptBar.h"
#include "content/screens/ScreenParts.h"
#include "engine/core/Global.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "ui/bindings/BusGarageBindings.h"
#include "ui/bindings/CompanyCreationBindings.h"
#include "ui/bindings/FleetBindings.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/widgets/GeneralBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

using Color = CustomisationColor;

/// A model of the catalogue under the fleet, three to a row across the panel: large enough to tell the buses apart
/// at a glance, and to say under the picture what each is and what it costs or needs. Four rows fill a 4:3 screen's
/// panel under one bus of the fleet.
constexpr glm::vec2 kThumb{248.0f, 256.0f};
constexpr glm::vec2 kThumbPicture{216.0f, 100.0f};
constexpr float kThumbGap = 1.5f * Theme::kGrid;  ///< between the rows of the grid
/// A tile's inside, hung from its top so that names and prices keep one line across a row.
constexpr BoxStyle kThumbBody{Shape::None,  {},   {2 * Theme::kGrid, 2 * Theme::kGrid, 2 * Theme::kGrid, 2 * Theme::kGrid},
                              Theme::kGrid, 0.0f, Engine::Alignment::TopLeft};
constexpr LabelStyle kThumbName{Theme::Body.size, Engine::FontWeight::SemiBold, Theme::kText};  ///< the body's size: a tile is narrow
constexpr glm::vec2 kTilePicture{144.0f, 80.0f};                                                ///< a fleet bus's picture on its tile
constexpr float kLevelWidth = 40 * Theme::kGrid;  ///< the selected bus's level, over its bar and "2,999 / 3,000"
/// A row of small things that belong together, a grid step apart and centred on one another: a bar and its figure.
constexpr BoxStyle kSideBySide{Shape::None, {}, {0, 0, 0, 0}, Theme::kGrid, 0.0f, Engine::Alignment::Centre};
/// The colours of a picker, four to a row across the panel: sample cards large enough to judge a colour by, the
/// company's sixteen filling the panel's height at 16:9.
constexpr int kSwatchColumns = 4;
constexpr float kSwatchGap = 1.5f * Theme::kGrid;  ///< the grid's spacing
constexpr float kSwatch =
    static_cast<int>((Theme::kSidePanelWidth - 2 * Theme::kMargin - (kSwatchColumns - 1) * kSwatchGap) / kSwatchColumns / Theme::kGrid) *
    Theme::kGrid;

struct Look {
    std::shared_ptr<const Engine::Template> tile, panel, swatch, thumb;
};
Engine::Global<Look> look;

/// One colour of a fleet bus: a dot in its own paint, or an empty ring while it wears the maker's, set in a dark
/// rim so that the two read as swatches on any tile, the selected blue one too.
Ui::Node PaintDot(Color color) {
    return Ui::Panel({Shape::Disc, Theme::kPanel, {}, 0.0f}, {Ui::Picture({28, 28}, Theme::kText, Shape::Disc)
                                                                  .At({0.5f, 0.5f}, {28, 28})
                                                                  .With<BindImage_FleetBus_CustomColor>([color](auto& b) {
                                                                      b.colorToCustomize = color;
                                                                      b.customColor = Theme::Disc();
                                                                      b.defaultColor = Theme::Ring();
                                                                  })})
        .Width(40)
        .Height(40);
}

/// A bus of the fleet: its picture in its own paint, its name, its colours, and a tick while it is the one to drive.
Ui::Node FleetTile() {
    return Ui::Row(
               Theme::ListEntry,
               Ui::Panel({Shape::Pill, Theme::kText, {}, 0.0f}).Width(8).Height(64).With<BindImageColor_FleetBus_Active>([](auto& b) {
                   b.NormalColor = glm::vec4(0.0f);
                   b.ActiveColor = Theme::kSelection;
               }),
               // The icon's margin round the bus overflows the box, so the bus itself fills it: an articulated
               // bus from end to end.
               Ui::Panel(BoxStyle{}, {Ui::Picture(kTilePicture * 1.15f, Theme::kText, Shape::None)
                                          .With<BindImage_FleetBus_Picture>()
                                          .At({0.5f, 0.5f}, kTilePicture * 1.15f)})
                   .Width(kTilePicture.x)
                   .Height(kTilePicture.y),
               // Its name and how far it has come, the level named beside the bar so that an empty bar reads
               // as a fresh start: the maker and the kind stand once, in the panel below.
               Ui::Column(
                   Theme::Tight, Ui::Label(Theme::Heading).With<BindText_FleetBus_Name>(),
                   Ui::Row(
                       kSideBySide,
                       Ui::ProgressBar().Width(8 * Theme::kGrid).Height(Theme::kGrid).Grow().With<BindProgressSlider_FleetBus_Experience>(),
                       Ui::Label(Theme::Caption).Name("FleetBusLevel").With<BindText_FleetBus_ModelLevel>().Do(Muted).Do(OnOneLine)))
                   .Grow(),
               Ui::Row(kSideBySide, PaintDot(Color::Primary), PaintDot(Color::Secondary)),
               Ui::ShownBy<BindActive_FleetBus_Active>(Ui::Icon("check_circle", 48, Theme::kSelection)))
        .Name("FleetTile")
        .Selectable()
        .With<BindImageColor_BusGarage_Selected>([](auto& b) {
            b.NormalColor = Theme::kPanelRaised;
            b.SelectedColor = Theme::Hex(0x1F4E86);
        })
        .With<BindButton_BusGarage_SelectBus>();
}

/// One of the bus's two colours: its swatch and name; a tap opens its picker.
Ui::Node PaintButton(Color color, const char* name, const char* key) {
    Ui::Node swatch =
        Ui::Panel(
            Theme::Stack,
            {Ui::Picture({56, 56}, Theme::kText, Shape::Disc).Fill().With<BindImageColor_FleetBus_CustomColor>([color](auto& b) {
                 b.colorToCustomize = color;
             }),
             Ui::ShownBy<BindActive_FleetBus_OverrideColor>(Ui::Icon("factory", 32, Theme::kOnAction), [](auto& b) { b.invert = true; })
                 .At({0.5f, 0.5f}, {32, 32})})
            .Width(56)
            .Height(56);
    return Ui::Row(Theme::Chip, std::move(swatch), Ui::Label(Theme::Body).Key(key))
        .Name(name)
        .Selectable()
        .With<BindButton_BusGarage_UserBeginCustomizeColor>([color](auto& b) { b.colorToCustomize = color; });
}

/// How far the bus's model has come: its level, and under it a bar to the next beside the experience in numbers,
/// the bar giving up room to the numbers. Beside the level, "2,000 / 2,000" broke both over two lines.
Ui::Node LevelBlock() {
    return Ui::Column(Theme::Tight,
                      Ui::Row(Theme::FactRow, Ui::Icon("military_tech", 36, Theme::kSelection),
                              Ui::Label(Theme::Heading)
                                  .Name("BusLevel")
                                  .With<BindText_ExperienceInfo_Level>([](auto& b) { b.withLabel = true; })
                                  .Do(OnOneLine)),
                      Ui::Row(kSideBySide, Ui::ProgressBar().Width(8 * Theme::kGrid).Grow().With<BindSlider_ExperienceInfo_LevelProgress>(),
                              Ui::Label(Theme::Caption).Name("BusExperience").With<BindText_ExperienceInfo_LevelProgress>().Do(OnOneLine)));
}

/// The switch between the bus's paint and the rest of the panel.
Ui::Node PaintModeButton(const char* key) {
    return Ui::Button("").Key(key).Name("Customize").With<BindButton_BusGarage_ToggleModeCustomizeFleetBus>();
}

/// Shown for an owned bus, in the paint mode or outside it.
template <bool Painting>
void InMode(BindActive_BusGarage_IsFleetBus& b) {
    b.ModeCustomizeFleetBusActive = Painting;
}

/// The selected bus: who it is and what it is, its level, and what the player can do with it; or, in the paint
/// mode, its two colours.
Ui::Node SelectionPanel() {
    return Ui::Column(
               Theme::Panel,
               Ui::Column(
                   Theme::Tight,
                   Ui::Row(
                       Theme::Stack,
                       Ui::Column(Theme::Stack,
                                  Ui::ShownBy<BindActive_FleetBus_IsValid>(Ui::Label(Theme::Heading).With<BindText_FleetBus_Name>()),
                                  Ui::ShownBy<BindActive_FleetBus_IsValid>(Ui::Label(Theme::Heading).With<BindText_BusData_BusNameShort>(),
                                                                           [](auto& b) { b.invert = true; }))
                           .Grow(),
                       // An owned bus's level beside its name, where it has room for one line: the row of buttons
                       // below has none to spare in German.
                       Ui::ShownBy<BindActive_BusGarage_IsFleetBus>(LevelBlock().Width(kLevelWidth)),
                       Ui::ShownBy<BindActive_FleetBus_Active>(Ui::Badge("", Theme::kSelection).Key("ui_garage_active_bus"))),
                   // Under the name, across the whole panel: who made it, what it is, what drives it.
                   Ui::Row(BoxStyle{Shape::None, {}, {}, 1.5f * Theme::kGrid},
                           Ui::Label(Theme::Caption).With<BindText_BusData_BusManufactureName>(), Ui::Label(Theme::Caption).Key("ui_dot"),
                           Ui::Label(Theme::Caption).With<BindText_BusData_BusKind>(), Ui::Label(Theme::Caption).Key("ui_dot"),
                           Ui::Label(Theme::Caption).With<BindText_BusData_BusEngineType>(), Ui::Spacer())),
               // Not while the bus is painted: under the colours' row as well, it lifted the panel over the lower
               // half of the bus being painted.
               Ui::ShownBy<BindActive_BusGarage_IsFleetBus>(Ui::Label(Theme::Body).With<BindText_BusData_BusDescription>().Do(Muted),
                                                            [](auto& b) {
                                                                InMode<true>(b);
                                                                b.invert = true;
                                                            }),
               // An owned bus: paint, sell or drive it, in one row so that the panel stays low under the bus. The
               // paint comes first, where the focus lands on coming back from the colours: a key pressed then must
               // not start a sale.
               Ui::ShownBy<BindActive_BusGarage_IsFleetBus>(
                   Ui::Row(Theme::Bar, Ui::Spacer(), PaintModeButton("ui_garage_paint"),
                           Ui::Button("").Key("ui_garage_sell").Name("SellBus").With<BindButton_BusGarage_SellSelectedlBus>(),
                           Ui::ShownBy<BindActive_FleetBus_Active>(Ui::PrimaryButton("")
                                                                       .Key("ui_garage_make_active")
                                                                       .Name("MakeActive")
                                                                       .With<BindButton_BusGarage_SetSelectedBusActive>(),
                                                                   [](auto& b) { b.invert = true; }))
                       .RowNavigation()),
               // The paint mode: what the colours do, then the two colours, each opening its picker, and the way
               // back; the line small, so that the panel stays low under the bus.
               Ui::ShownBy<BindActive_BusGarage_IsFleetBus>(
                   Ui::Column(Theme::Stack, Ui::Label(Theme::Caption).Key("ui_garage_paint_hint").Do(Muted),
                              Ui::Row(Theme::Stack, PaintButton(Color::Primary, "PaintPrimary", "ui_garage_primary"),
                                      PaintButton(Color::Secondary, "PaintSecondary", "ui_garage_secondary"), Ui::Spacer(),
                                      PaintModeButton("ui_garage_paint_done"))
                                  .RowNavigation()),
                   InMode<true>),
               // A model of the catalogue: open ones can be had at the dealership, closed ones say what opens them.
               Ui::ShownBy<BindActive_BusGarage_CanBuy>(Ui::Column(
                   Theme::Stack, Ui::Label(Theme::Body).Key("ui_garage_model_hint").Do(Muted),
                   Ui::Row(Theme::Bar, Ui::Icon("payments", 40, Theme::kTextMuted), Ui::Label(Theme::Heading).With<BindText_BusData_Cost>(),
                           Ui::Spacer(),
                           Ui::Button("").Key("ui_garage_to_dealership").Name("ToDealership").With<BindButton_SwitchGameState>([](auto& b) {
                               b.targetState = EGameStateType::BusDealersip;
                               b.fadeOnly = true;
                           })))),
               Ui::ShownBy<BindActive_BusGarage_IsUnlocked>(
                   // What opens the model, goal by goal with how far each is.
                   Ui::Row(Theme::Stack, Ui::Icon("lock", 40, Theme::kTextMuted),
                           UnlockRequirements<BindList_UnlockManager_Bus_UnlockRequirements>().Grow()),
                   [](auto& b) { b.invert = true; }))
        // Keys and pads come back to what can be done with the chosen bus (after a colour was picked, say): landing
        // on a tile of the fleet would choose that bus instead.
        .FocusStart();
}

/// A model of the catalogue under the fleet: its picture, its name and its price or, while it is closed, what opens
/// it; a tap rolls it out in its manufacturer's paint.
Ui::Node ModelThumb() {
    // The icons leave a margin round the bus: drawn a little larger than their box, the bus itself fills it.
    Ui::Node picture = Ui::Panel(BoxStyle{}, {Ui::Picture(kThumbPicture * 1.3f, Theme::kText, Shape::None)
                                                  .With<BindImage_BusData_IconSmall>()
                                                  .At({0.5f, 0.5f}, kThumbPicture * 1.3f)})
                           .Width(kThumbPicture.x)
                           .Height(kThumbPicture.y);
    return Ui::Panel(Theme::TileBox,
                     {Ui::Column(kThumbBody, std::move(picture), Ui::Label(kThumbName).Name("Name").With<BindText_BusData_BusNameShort>(),
                                 ModelOffer(Theme::Body, 32, true))
                          .Fill()})
        .Name("ModelThumb")
        .Fill()
        .Do([](Engine::Object& o) { o.GetComponent<Engine::UiImage>()->raycastTarget = true; })
        .Selectable()
        .With<BindButton_BusGarage_PreviewBus>();
}

/// A colour of the company catalogue in a picker: a sample card with its name on a label at its foot, marked while
/// the bus wears it.
Ui::Node Swatch() {
    constexpr BoxStyle kNameLabel{Shape::Pill, Theme::Hex(0x101B2D, 0.82f), {1.5f * Theme::kGrid, 0, 1.5f * Theme::kGrid, 0}, 0.0f,
                                  0.0f,        Engine::Alignment::Centre};
    constexpr LabelStyle kName{Theme::Caption.size, Theme::Caption.weight, Theme::kText};  ///< white on the label's navy
    return Ui::Picture({kSwatch, kSwatch}, Theme::kText, Shape::Rounded)
        .Name("ColourSwatch")
        .Fill()
        .With<BindImageColor_CompanyCreation_CompanyColor>()
        .Child(Ui::Row(kNameLabel, Ui::Label(kName).Name("ColourName").With<BindText_CompanyCreation_CompanyColorName>())
                   .At({0.5f, 0.0f}, {kSwatch - 2 * Theme::kGrid, 5 * Theme::kGrid}, {0.0f, Theme::kGrid})
                   .Do([](Engine::Object& o) { o.AddComponent<Engine::SizeFitter>().horizontal = Engine::SizeFitter::Fit::Preferred; }))
        .Do([](Engine::Object& o) { o.GetComponent<Engine::UiImage>()->raycastTarget = true; })  // a picture takes no tap of itself
        .Selectable()
        .With<BindButton_BusGarage_UserCustomizeColor>()
        .After(ChosenMark);
}

/// The picker of one colour: the company's colours, the manufacturer's paint, and a way out. It takes the side
/// panel's place, so that the bus stands whole beside it and takes each colour as it is picked; it opens on the
/// colour the bus wears. The colours fill the panel's width, and its height at 16:9; the factory paint follows them,
/// and they scroll should a palette ever hold more than the panel takes.
Ui::Node Picker(Color color, const char* titleKey) {
    const Engine::Template* swatch = look->swatch.get();
    BoxStyle fromTop = Theme::Stack;
    fromTop.alignment = Engine::Alignment::TopLeft;
    Ui::Node page =
        Ui::Column(fromTop,
                   Ui::Row(Theme::Bar, Ui::Label(Theme::Title).Key(titleKey).Grow(),
                           Ui::IconButton("close").Name("ClosePicker").BackButton().With<BindButton_BusGarage_CloseColorPicker>()),
                   Ui::ScrollList({Ui::Grid({kSwatch, kSwatch}, kSwatchColumns)
                                       .Name("Colours")
                                       .FocusStartOnPick()
                                       .With<BindList_CompanyColors>([swatch](BindList_CompanyColors& list) { list.prefab = swatch; })})
                       .Grow(0.001f)
                       .After([](Engine::Object& o) { o.GetComponent<Engine::ScrollView>()->fitContent = true; }),
                   Ui::Row(Theme::Bar,
                           Ui::Button("")
                               .Key("ui_garage_factory_paint")
                               .Name("FactoryPaint")
                               .With<BindButton_BusGarage_UserCustomizeColor>([](auto& b) { b.defaultColor = true; })
                               .After(ChosenMark)
                               .FocusStartOnChosen(),
                           Ui::Label(Theme::Caption).Key("ui_garage_factory_hint").Grow()),
                   Ui::Spacer());
    return Ui::ShownBy<BindActive_BusGarage_CustomisationColorPopup>(
               Ui::Panel(BoxStyle{Shape::None, Theme::Hex(0x101B2D)}, {std::move(page).Fill(Theme::kMargin)})
                   .Fill()
                   .NavigationRoot(Ui::ZOrder::Popup),
               [color](auto& b) { b.colorToCustomize = color; })
        .Do([](Engine::Object& o) {
            auto& rect = *o.GetComponent<Engine::RectTransform>();
            rect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
            rect.SetPivot({0.0f, 0.5f});
            rect.SetOffsets({0.0f, 0.0f}, {Theme::kSidePanelWidth, 0.0f});
        });
}

Ui::Node Screen() {
    const Engine::Template* tile = look->tile.get();
    const Engine::Template* panel = look->panel.get();
    Ui::Node header =
        Ui::Row(Theme::Bar, Ui::IconButton("arrow_back").Name("Back").BackButton().With<BindButton_BusGarage_Back>([](auto& b) {
            b.targetState = EGameStateType::MainMenu;
            b.fadeOnly = true;
        }),
                Ui::Label(Theme::Title).Key("ui_garage_title").Grow(),
                // The fleet against its places, named as the dealership names it: not a count of the models below.
                Ui::Row(Theme::Chip, Ui::Icon("directions_bus", 32, Theme::kTextMuted),
                        Ui::Label(Theme::Caption).Key("ui_dealer_fleet").Do(Muted),
                        Ui::Label(Theme::Body).Name("FleetCount").With<BindText_BusManager_BusCount>()))
            .RowNavigation();
    // As tall as the fleet, so that the catalogue follows its tiles; a long fleet scrolls in what is left.
    Ui::Node fleet =
        Ui::ScrollList(
            {Ui::Column(Theme::Stack, {}).Name("Fleet").FocusStartOnPick().With<BindList_BusManager_FleetBuses>([tile](auto& list) {
                list.prefab = tile;
            })})
            .Grow(0.001f)
            .After([](Engine::Object& o) { o.GetComponent<Engine::ScrollView>()->fitContent = true; });
    Ui::Node dealership =
        Ui::Row(Theme::Bar, Ui::Label(Theme::Caption).Key("ui_garage_hint").Grow(),
                Ui::Button("").Key("ui_garage_dealership").Name("Dealership").Width(280).With<BindButton_SwitchGameState>([](auto& b) {
                    b.targetState = EGameStateType::BusDealersip;
                    b.fadeOnly = true;
                }));
    Ui::Node noBus = Ui::ShownBy<BindActive_BusManager_HasActiveBus>(
        Ui::Row(Theme::Stack, Ui::Icon("warning", 36, Theme::kAction), Ui::Label(Theme::Body).Key("ui_garage_no_active_bus").Grow()),
        [](auto& b) { b.invert = true; });
    // The catalogue fills what the fleet leaves of the panel, and scrolls once the fleet takes more.
    const Engine::Template* thumb = look->thumb.get();
    Ui::Node models =
        Ui::ScrollList({Ui::Grid(kThumb, 3).Name("Models").With<BindList_BusManager_BusData>([thumb](auto& list) { list.prefab = thumb; })})
            .Grow()
            .After([](Engine::Object& o) { TileListEnds(o, kThumb.y, kThumbGap); });
    Ui::Node side = SidePanel({std::move(header), std::move(noBus), std::move(fleet), Ui::Label(Theme::Caption).Key("ui_garage_models"),
                               std::move(models), std::move(dealership)});
    // The chosen bus's panel along the yard's foot, as the dealership has its model's, so that the bus stands above it.
    Ui::Node selection = StageFoot().With<BindPrefab_BusGarage_Selection>([panel](auto& b) { b.prefab = panel; });
    // The colour pickers are popups of their own beside the garage's root.
    return Ui::Panel(
        Theme::Stack,
        {Ui::Panel(Theme::Stack, {Stage(), std::move(side), std::move(selection)}).Name("Garage").Fill().NavigationRoot(Ui::ZOrder::Menu),
         Picker(Color::Primary, "ui_garage_primary_title"), Picker(Color::Secondary, "ui_garage_secondary_title")});
}

}  // namespace

std::shared_ptr<const Engine::Template> BusGarageState() {
    if (!look->tile) {
        look->tile = EntryTemplate("FleetTile", FleetTile);
        look->panel = EntryTemplate("GarageSelection", SelectionPanel);
        look->thumb = std::make_shared<const Engine::Template>("ModelThumb", [](Engine::Object& root) {
            root.SetName("ModelThumb");
            ListEntryRoot(root, kThumb);
            ModelThumb().Build(root);
        });
        look->swatch = std::make_shared<const Engine::Template>("ColourSwatch", [](Engine::Object& root) {
            root.SetName("ColourSwatch");
            ListEntryRoot(root, {kSwatch, kSwatch});
            Swatch().Build(root);
        });
    }
    return StateTemplate<StateBusGarage>("BusGarage", [](StateBusGarage& state, Engine::Object& canvas) {
        state.scenes = {"Depot"};
        Engine::Object& screen = Screen().Build(canvas);
        screen.GetComponent<Engine::RectTransform>()->Stretch();
        if (auto stage = screen.FindDescendant("Stage")) {
            state.UIContainerViewPortSize = stage->GetComponent<Engine::RectTransform>();
        }
    });
}

}  // namespace Taviq::Kelvor::Content
