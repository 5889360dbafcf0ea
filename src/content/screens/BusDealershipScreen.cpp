#include "content/screens/BusDealershipScreen.h"

#include "app/states/StateBusDealership.h"
#include "app/states/StateVandrel.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/BusScreenParts.h"
#include "content/screens/MissionMarks.h"
#include "content/screens/PromptBar.h"
#include "content/screens/ScreenParts.h"
#include "engine/core/Global.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "persistence/Guid.h"
#include "ui/bindings/BusDealershipBindings.h"
#include "ui/bindings/FleetBindings.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/bindings/QuestBindings.h"
#include "ui/widgets/ScreenWidgets.h"

namespace Taviq::Kelvor::Content {
namespace {

/// Low enough that the list shows two rows and the top of a third: the catalogue plainly goes on below.
constexpr glm::vec2 kCard{372.0f, 336.0f};
constexpr glm::vec2 kCardPicture{308.0f, 112.0f};
constexpr float kCardGap = 1.5f * Theme::kGrid;  ///< between the rows of the grid
/// A card's inside: tighter than a dialog's, so that picture, name and offer fit its height. It hangs from the card's
/// top, so that names and prices keep one line across a row whether or not a card says what opens it.
constexpr BoxStyle kCardBody{Shape::None,  {},   {3 * Theme::kGrid, 3 * Theme::kGrid, 3 * Theme::kGrid, 3 * Theme::kGrid},
                             Theme::kGrid, 0.0f, Engine::Alignment::TopLeft};
constexpr float kDetailWidth = 760.0f;
/// The stand drives the first route of Meadowside, the one every new driver learns on.
constexpr std::string_view kStandRoute = "6044240f-b96e-4bcb-9f80-d7e00b7b9d06";

struct Look {
    std::shared_ptr<const Engine::Template> card, panel, none, standCard;
};
Engine::Global<Look> look;

template <class T>
void WithInvert(T& b) {
    b.invert = true;
}

/// What kind of bus a model is, "Articulated", in the muted caption of a card; the engine is on the panel.
Ui::Node Kind() { return Ui::Label(Theme::Caption).Name("Kind").With<BindText_BusData_BusKind>().Do(Muted); }

/// A model of the catalogue: picture, name and kind, a badge while it is newly opened and not looked at yet, and its
/// price or, turned over, what opens it.
Ui::Node ModelCard() {
    // The icon's margin round the bus overflows the box, so the bus itself fills it.
    Ui::Node picture = Ui::Panel(BoxStyle{}, {Ui::Picture(kCardPicture * 1.3f, Theme::kText, Shape::None)
                                                  .With<BindImage_BusData_IconBig>()
                                                  .At({0.5f, 0.5f}, kCardPicture * 1.3f)})
                           .Width(kCardPicture.x)
                           .Height(kCardPicture.y);
    // The badge stands in the card's top corner, over the picture, and comes last: the card is known by its name.
    return Ui::Column(
               kCardBody, std::move(picture),
               Ui::Row(Theme::Tight, Ui::Column(Theme::Tight, Ui::Label(Theme::Heading).With<BindText_BusData_BusNameShort>(), Kind()),
                       Ui::Spacer(), BusMissionMarks()),
               Ui::Column(Theme::Tight, ModelOffer(Theme::Heading, 36)).Name("Offer"),
               Ui::Column(Theme::Tight, Ui::Label(Theme::Caption).With<BindText_BusData_UnlockRequirements>()).Name("Unlock").Hidden(),
               // Unseen (the reveal has not shown it yet) or seen and not yet looked at: the two never hold together.
               Ui::ShownBy<BindActive_UnlockManager_Bus_IsNew>(Ui::Badge("", Theme::kSelection).Key("ui_badge_new"))
                   .At({1.0f, 1.0f}, {16 * Theme::kGrid, 7 * Theme::kGrid}, {-2 * Theme::kGrid, -2 * Theme::kGrid}),
               Ui::ShownBy<BindActive_BusData_IsMarked>(Ui::Badge("", Theme::kSelection).Key("ui_badge_new"))
                   .At({1.0f, 1.0f}, {16 * Theme::kGrid, 7 * Theme::kGrid}, {-2 * Theme::kGrid, -2 * Theme::kGrid}))
        .Name("CardBody");
}

void BuildModelCard(Engine::Object& root) {
    Ui::Panel(Theme::TileBox, {ModelCard().Fill()})
        .Name("ModelCard")
        .Fill()
        .Selectable()
        .With<BindButtonPromptTextOverride_BuyBus>()
        .After([](Engine::Object& o) {
            auto& tile = o.AddComponent<BindButton_BusDealership_SelectBus>();
            tile.offerContainer = o.FindDescendant("Offer");
            tile.unlockContainer = o.FindDescendant("Unlock");
        })
        .Build(root);
}

/// A purchase that cannot go through yet: still the screen's amber main action, dimmed but readable. It still
/// answers, and what is missing stands under it.
void Unaffordable(Engine::Object& o) {
    if (auto group = o.GetComponent<Engine::CanvasGroup>(); !group) {
        o.AddComponent<Engine::CanvasGroup>().alpha = 0.6f;
    }
}

/// One fact of the shown model in a chip: its build, its engine, how many the fleet holds.
template <class Binding>
Ui::Node FactChip(const char* icon) {
    return Ui::Row(Theme::Chip, Ui::Icon(icon, 32, Theme::kTextMuted), Ui::Label(Theme::Body).With<Binding>().Do([](Engine::Object& o) {
        o.GetComponent<Engine::Text>()->wrap = false;  // a chip is one fact: "12-Meter-Bus" never breaks
    }));
}

/// A column whose children keep their own widths, standing at its right edge: a button above a wider line stays a
/// button's size.
Ui::Node RightColumn(std::vector<Ui::Node> children) {
    constexpr BoxStyle kRight{Shape::None, {}, {0, 0, 0, 0}, Theme::kGrid, 0.0f, Engine::Alignment::TopRight};
    return Ui::Column(kRight, std::move(children)).Do([](Engine::Object& o) {
        o.GetComponent<Engine::VerticalLayout>()->forceExpandWidth = false;
    });
}

/// The way to buy the shown model; while it is too dear, or the depot has no free place, the dimmed button and
/// under it why. A purchase with every place taken is paid back at once: the player learns it here, before trying.
Ui::Node BuyArea() {
    auto dimmedBuy = [](const char* name) {
        return Ui::PrimaryButton("").Key("ui_dealer_buy").Name(name).Do(Unaffordable).With<BindButton_BusDealership_BuySelectedBus>();
    };
    return Ui::ShownBy<BindActive_BusData_IsUnlocked>(RightColumn({
        Ui::ShownBy<BindActive_BusData_Affordable>(Ui::ShownBy<BindActive_BusManager_FleetFull>(
            Ui::PrimaryButton("").Key("ui_dealer_buy").Name("BuyBus").With<BindButton_BusDealership_BuySelectedBus>(),
            WithInvert<BindActive_BusManager_FleetFull>)),
        Ui::ShownBy<BindActive_BusData_Affordable>(Ui::ShownBy<BindActive_BusManager_FleetFull>(dimmedBuy("BuyBusFull"))),
        Ui::ShownBy<BindActive_BusData_Affordable>(
            RightColumn(
                {dimmedBuy("BuyBusShort"), Ui::Row(Theme::Tight, Ui::Icon("account_balance_wallet", 32, Theme::kLoss),
                                                   Ui::Label(Theme::Caption).Name("MoneyShort").With<BindText_BusData_MoneyShort>())}),
            WithInvert<BindActive_BusData_Affordable>),
        Ui::ShownBy<BindActive_BusManager_FleetFull>(Ui::Row(Theme::Tight, Ui::Icon("directions_bus", 32, Theme::kLoss),
                                                             Ui::Label(Theme::Caption).Key("ui_dealer_fleet_full").Name("FleetFull"))),
    }));
}

/// The shown model, which stands in the yard above: a low panel along the stage's foot with its name, what it is and
/// the way to buy it or what it still needs, so the bus itself stays in view.
Ui::Node ModelPanel() {
    return Ui::Column(
        Theme::Panel,
        Ui::Row(Theme::Stack,
                // The model's name over its maker's: the full name would say the maker twice.
                Ui::Column(Theme::Tight, Ui::Label(Theme::Heading).Name("ModelName").With<BindText_BusData_BusNameShort>(),
                           Ui::Label(Theme::Caption).Name("Maker").With<BindText_BusData_BusManufactureName>())
                    .Grow(),
                BuyArea()),
        Ui::Label(Theme::Body).With<BindText_BusData_BusDescription>().Do(Muted),
        // The price leads the facts: what the company pays is the first thing the player weighs.
        // What the fleet holds of it on a line of its own: beside a long kind ("12 Meter, drei Türen") the chips
        // would break their words.
        Ui::Row(Theme::Stack, FactChip<BindText_BusData_Cost>("payments").Name("PriceChip"),
                FactChip<BindText_BusData_BusKind>("airport_shuttle"), FactChip<BindText_BusData_BusEngineType>("local_gas_station"),
                Ui::Spacer()),
        Ui::ShownBy<BindActive_BusData_InFleet>(
            Ui::Row(Theme::Stack, FactChip<BindText_BusData_InFleet>("check_circle").Name("InFleetChip"), Ui::Spacer())),
        Ui::ShownBy<BindActive_BusData_IsUnlocked>(Ui::Row(Theme::Stack, Ui::Icon("lock", 40, Theme::kTextMuted),
                                                           Ui::Label(Theme::Body).With<BindText_BusData_UnlockRequirements>().Grow()),
                                                   WithInvert<BindActive_BusData_IsUnlocked>));
}

/// In the panel's place while no model is shown.
Ui::Node NoModel() {
    return Ui::Column(Theme::Dialog, Ui::Icon("directions_bus", 120, Theme::kSelection).Do(Centred),
                      Ui::Label(Theme::Heading).Key("ui_dealer_none_title").Do(Centred),
                      Ui::Label(Theme::Body).Key("ui_dealer_none_text").Do(Muted).Do(Centred));
}

Ui::Node DealershipScreen() {
    const Engine::Template* card = look->card.get();
    const Engine::Template* panel = look->panel.get();
    const Engine::Template* none = look->none.get();
    Ui::Node header =
        Ui::Row(Theme::Bar, Ui::IconButton("arrow_back").Name("Back").BackButton().With<BindButton_BusDealership_BackButton>(),
                Ui::Label(Theme::Title).Key("ui_dealer_title").Grow(),
                // In the size of the fleet's chip under it, so that the title keeps its room in the narrow panel.
                HeaderValue("payments", "ui_header_money", Ui::Label(Theme::Body).Name("Money").With<BindText_CompanyManager_Money>()))
            .RowNavigation();
    // The fleet against its places, named as such beside the list of models: a purchase needs a free place.
    Ui::Node hint = Ui::Row(
        Theme::Stack, Ui::Label(Theme::Caption).Key("ui_dealer_hint").Grow(),
        Ui::Row(Theme::Chip, Ui::Icon("directions_bus", 32, Theme::kTextMuted), Ui::Label(Theme::Caption).Key("ui_dealer_fleet").Do(Muted),
                Ui::Label(Theme::Body).Name("FleetUsed").With<BindText_BusSlot_Used>(), Ui::Label(Theme::Body).Key("ui_slash").Do(Muted),
                Ui::Label(Theme::Body).Name("FleetSlots").With<BindText_BusSlot_MaxCount>()));
    Ui::Node models = Ui::ScrollList({Ui::Grid(kCard, 2).Name("Models").FocusStartOnPick().With<BindList_BusManager_BusData>(
                                         [card](auto& list) { list.prefab = card; })})
                          .Grow()
                          .After([](Engine::Object& o) { TileListEnds(o, kCard.y, kCardGap); });
    // The shown model stands in the yard behind the list, as large as the stage allows.
    return Ui::Panel(Theme::Stack,
                     {Stage().With<Bind_BusDealership_ShowroomBus>(), SidePanel({std::move(header), std::move(hint), std::move(models)}),
                      StageFoot().With<BindPrefab_BusDealership_Selection>([panel, none](auto& b) {
                          b.prefab = panel;
                          b.prefabNull = none;
                      })});
}

// The trade-fair stand.

Ui::Node StandCard() {
    return Ui::Row(Theme::ListEntry, Ui::Picture({176, 100}, Theme::kText, Shape::None).With<BindImage_BusData_IconSmall>(),
                   Ui::Column(Theme::Tight, Ui::Label(Theme::Heading).With<BindText_BusData_BusNameShort>(),
                              Ui::Row(BoxStyle{Shape::None, {}, {}, 1.5f * Theme::kGrid},
                                      Ui::Label(Theme::Caption).With<BindText_BusData_BusKind>(), Ui::Label(Theme::Caption).Key("ui_dot"),
                                      Ui::Label(Theme::Caption).With<BindText_BusData_BusEngineType>()))
                       .Grow(),
                   Ui::Icon("play_circle", 56, Theme::kSelection))
        .Name("StandBus")
        .Selectable()
        .With<BindButton_VandrelSelectBus_StartDrive>();
}

/// The line over each of the stand's screens that says where the player is: at the fair, not in the game's depot.
Ui::Node FairName() {
    return Ui::Label({Theme::Caption.size, Engine::FontWeight::Bold, Theme::kSelection}).Key("ui_stand_fair").Name("FairName");
}

/// A card in the middle of the screen over the depot: the fair's name, a title, a line, and one button.
Ui::Node CentreCard(const char* titleKey, const char* textKey, Ui::Node button) {
    return Ui::Column(Theme::Dialog, FairName().Do(Centred), Ui::Label(Theme::Title).Key(titleKey).Do(Centred),
                      Ui::Label(Theme::Body).Key(textKey).Do(Muted).Do(Centred), Ui::Row(Theme::Centred, std::move(button).FocusStart()))
        .At({0.5f, 0.5f}, {Theme::kDialogWidth, 0})
        .FitHeight();
}

}  // namespace

std::shared_ptr<const Engine::Template> BusDealershipState() {
    if (!look->card) {
        look->card = std::make_shared<const Engine::Template>("ModelCard", [](Engine::Object& root) {
            root.SetName("ModelCard");
            ListEntryRoot(root, kCard);
            BuildModelCard(root);
        });
        look->panel = EntryTemplate("DealerSelection", ModelPanel);
        look->none = EntryTemplate("DealerNoSelection", NoModel);
        look->standCard = EntryTemplate("StandBus", StandCard);
    }
    return StateTemplate<StateBusDealership>("BusDealersip", [](StateBusDealership& state, Engine::Object& canvas) {
        state.scenes = {"Depot"};
        Engine::Object& screen = DealershipScreen().NavigationRoot(Ui::ZOrder::Menu).Build(canvas);
        screen.GetComponent<Engine::RectTransform>()->Stretch();
        if (auto stage = screen.FindDescendant("Stage")) {
            state.UIContainerViewPortSize = stage->GetComponent<Engine::RectTransform>();
        }
    });
}

std::shared_ptr<const Engine::Template> VandrelStartState() {
    return StateTemplate<StateVandrelStart>("VandrelStart", [](StateVandrelStart& state, Engine::Object& canvas) {
        state.scenes = {"Depot"};
        CentreCard("ui_stand_title", "ui_stand_text",
                   Ui::PrimaryButton("").Key("ui_stand_play").Name("Play").With<BindButton_VandrelPlay>())
            .NavigationRoot(Ui::ZOrder::Menu)
            .Build(canvas);
    });
}

std::shared_ptr<const Engine::Template> VandrelSelectBusState() {
    BusDealershipState();  // the templates
    return StateTemplate<StateVandrelSelectBus>("VandrelSelectBus", [](StateVandrelSelectBus& state, Engine::Object& canvas) {
        state.scenes = {"Depot"};
        state.vandrelRoute = Guid::Parse(kStandRoute).value_or(Guid());
        const Engine::Template* card = look->standCard.get();
        // The stand's three buses never need a scrolling list.
        Ui::Node list =
            Ui::Column(Theme::Stack, {}).Name("StandBuses").FocusStart().With<BindList_BusManager_BusData_Vandrel>([card](auto& list) {
                list.prefab = card;
                list.allowedBusIDs = {BusID::Aldern12, BusID::Voltara18, BusID::Highline11};
            });
        // The title may take two lines in the narrow panel; the back button keeps its round shape beside them.
        constexpr BoxStyle kTitleBar{Shape::None, {}, {0, 0, 0, 0}, Theme::kGap, Theme::kTouchTarget, Engine::Alignment::Left};
        Ui::Node header =
            Ui::Row(kTitleBar, Ui::IconButton("arrow_back").Name("Back").BackButton().With<BindButton_VandrelSelectBus_BackButton>(),
                    Ui::Label(Theme::Title).Key("ui_stand_pick_title").Grow())
                .Do([](Engine::Object& o) { o.GetComponent<Engine::HorizontalLayout>()->forceExpandHeight = false; });
        Engine::Object& screen =
            Ui::Panel(Theme::Stack,
                      {Stage(Theme::kRouteCardWidth).Do([](Engine::Object& o) {
                           o.AddComponent<UILimitCameraViewTarget>().cameraName = "CameraCompany";
                       }),
                       // A card over the yard's left, as tall as what it holds, so that the yard shows round it; its right
                       // edge is the stage's.
                       Ui::Column(Theme::Panel, {FairName(), std::move(header), Ui::Label(Theme::Body).Key("ui_stand_pick_hint").Do(Muted),
                                                 std::move(list)})
                           .Name("SidePanel")
                           .At({0.0f, 1.0f}, {Theme::kRouteCardWidth - Theme::kMargin, 0.0f}, {Theme::kMargin, -Theme::kMargin})
                           .FitHeight()})
                .NavigationRoot(Ui::ZOrder::Menu)
                .Build(canvas);
        screen.GetComponent<Engine::RectTransform>()->Stretch();
    });
}

std::shared_ptr<const Engine::Template> VandrelEndState() {
    return StateTemplate<StateVandrelEnd>("VandrelEnd", [](StateVandrelEnd& state, Engine::Object& canvas) {
        state.scenes = {"Depot"};
        CentreCard("ui_stand_end_title", "ui_stand_end_text",
                   Ui::PrimaryButton("").Key("ui_stand_again").Name("Again").With<BindButton_VandrelEnd>())
            .NavigationRoot(Ui::ZOrder::Menu)
            .Build(canvas);
    });
}

}  // namespace Taviq::Kelvor::Content
