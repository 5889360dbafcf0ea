#include "content/screens/CompanySelectionScreen.h"

#include "app/states/StateCompanySelection.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/PromptBar.h"
#include "content/screens/ScreenParts.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "ui/bindings/CompanySelectionBindings.h"
#include "ui/bindings/SupportBindings.h"
#include "ui/widgets/GeneralBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

constexpr float kCardHeight = 640.0f;  ///< units: a company's card, and the invitation on an empty one

/// What a card shows of a company: its portrait and logo, its name and how far it has come.
Ui::Node CompanyFace() {
    return Ui::Column(
        Theme::CardBody,
        Ui::Panel(
            Theme::Stack,
            {Ui::Picture({280, 280}, Theme::kText, Shape::None).With<BindImage_ProfileMetaInfo_Avatar>().At({0.5f, 0.5f}, {280, 280}),
             Ui::Picture({96, 96}, Theme::kText, Shape::None).With<BindImage_ProfileMetaInfo_Logo>().At({1.0f, 0.0f}, {96, 96}, {-8, 8})})
            .Height(280),
        Ui::Label(Theme::Heading).Name("CompanyName").With<BindText_ProfileMetaInfo_Name>(),
        Fact("military_tech", "ui_profile_level", Ui::Label(Theme::Body).With<BindText_ProfileMetaInfo_Level>()),
        Fact("payments", "ui_profile_money", Ui::Label(Theme::Body).With<BindText_ProfileMetaInfo_Money>()),
        Fact("schedule", "ui_profile_playtime", Ui::Label(Theme::Body).With<BindText_ProfileMetaInfo_PlayTime>()));
}

/// One step of founding a company, as a line on an empty card.
Ui::Node Step(std::string icon, std::string key) {
    return Ui::Row(Theme::FactRow, Ui::Icon(std::move(icon), 36, Theme::kSelection), Ui::Label(Theme::Body).Key(std::move(key)).Grow());
}

/// An empty slot says what it is and what founding a company there brings, and shows where to press.
Ui::Node EmptySlot() {
    auto decoration = [](Engine::Object& o) {
        if (auto image = o.GetComponent<Engine::UiImage>()) {
            image->raycastTarget = false;  // the whole card takes the press
        }
    };
    return Ui::Column(
        Theme::CardBody,
        Ui::Row(Theme::Stack,
                Ui::Row(Theme::Chip, Ui::Icon("inventory_2", 28, Theme::kTextMuted), Ui::Label(Theme::Caption).Key("ui_profile_free"))
                    .Do(decoration),
                Ui::Spacer()),
        Ui::Row(Theme::Centred, Ui::Panel({Shape::Disc, Theme::kPanelRaised, {}, 0.0f},
                                          {Ui::Icon("directions_bus", 104, Theme::kAction).At({0.5f, 0.5f}, {104, 104}),
                                           Ui::Panel({Shape::Disc, Theme::kAction, {}, 0.0f},
                                                     {Ui::Icon("add", 40, Theme::kOnAction).At({0.5f, 0.5f}, {40, 40})})
                                               .Do(decoration)
                                               .At({1.0f, 0.0f}, {56, 56}, {-8, 8})})
                                    .Do(decoration)
                                    .Width(168)
                                    .Height(168)),
        Ui::Label(Theme::Heading).Key("ui_profile_new").Do(Centred), Ui::Label(Theme::Caption).Key("ui_profile_new_hint").Do(Centred),
        Ui::Column(Theme::Tight, Step("edit", "ui_profile_new_step_name"), Step("palette", "ui_profile_new_step_paint"),
                   Step("route", "ui_profile_new_step_drive")),
        Ui::Spacer(),
        Ui::Row(Theme::Centred,
                Ui::Row(Theme::Chip, Ui::Icon("add_circle", 36, Theme::kAction), Ui::Label(Theme::Body).Key("ui_profile_new_start"))
                    .Do(decoration)));
}

/// One slot's card: the whole card plays the company (or founds one), the bin deletes it.
void BuildSlotCard(Engine::Object& root) {
    Ui::Panel(Theme::Card,
              {Ui::ShownBy<BindActive_ProfileMetaInfo_IsValid>(CompanyFace()).Fill(),
               Ui::ShownBy<BindActive_ProfileMetaInfo_IsValid>(EmptySlot(),
                                                               [](BindActive_ProfileMetaInfo_IsValid& shown) { shown.invert = true; })
                   .Fill(),
               Ui::ShownBy<BindActive_ProfileMetaInfo_IsValid>(
                   Ui::IconButton("delete").Name("DeleteCompany").Tip("ui_companyselection_delete").With<BindButton_DeleteProfile>())
                   .At({1.0f, 1.0f}, {Theme::kTouchTarget, Theme::kTouchTarget}, {-Theme::kGap, -Theme::kGap})})
        .Name("CompanyCard")
        .Selectable()
        .With<BindButton_CompanySelection_ProfileSlot>()
        .Fill()
        .Build(root);
}

struct Look {
    std::shared_ptr<const Engine::Template> card;
};
Engine::Global<Look> look;

Ui::Node Screen() {
    if (!look->card) {
        look->card = std::make_shared<const Engine::Template>("CompanyCard", [](Engine::Object& root) {
            root.SetName("Slot");
            ListEntryRoot(root, {Theme::kCardWidth, 0.0f});
            BuildSlotCard(root);
        });
    }
    const Engine::Template* card = look->card.get();
    return Ui::Column(
        kScreenOverPromptBar,
        Ui::Row(
            Theme::Bar,
            // On a panel of its own: the depot's sky behind the title is bright.
            Ui::Column(BoxStyle{Shape::Rounded,
                                Theme::kPanel,
                                {3 * Theme::kGrid, 2 * Theme::kGrid, 3 * Theme::kGrid, 2 * Theme::kGrid},
                                0.5f * Theme::kGrid},
                       Ui::Label(Theme::Title).Key("ui_companyselection_title"),
                       Ui::Label(Theme::Body).Key("ui_companyselection_hint").Do(Muted)),
            Ui::Spacer(),
            Ui::Column(Theme::Stack,
                       Ui::IconButton("support_agent").Name("Support").Tip("ui_support_title").With<BindButton_ShowSupport>()),
            Ui::Column(Theme::Stack, Ui::IconButton("settings")
                                         .Name("Settings")
                                         .Tip("ui_settings_title")
                                         .With<BindButton_SwitchGameState>([](BindButton_SwitchGameState& b) {
                                             b.targetState = EGameStateType::Settings;
                                             b.fadeOnly = true;
                                         })),
            // A computer's game can be left from its first screen; a phone's is left by the system.
            Ui::ShownBy<BindActive_Platform>(Ui::IconButton("exit_to_app").Name("Quit").Tip("ui_mainmenu_quit").With<BindButton_QuitGame>(),
                                             [](BindActive_Platform& shown) { shown.platformMask = PlatformHelper::Platform::PC; })),
        // The cards stand low, so that the depot shows between them and the title.
        Ui::Spacer(),
        Ui::Row(Theme::Cards, std::vector<Ui::Node>{})
            .Name("Cards")
            .Height(kCardHeight)
            .FocusStart()
            .With<BindList_CompanySelection_ProfileSlots>([card](BindList_CompanySelection_ProfileSlots& list) { list.prefab = card; }));
}

}  // namespace

std::shared_ptr<const Engine::Template> CompanySelectionState() {
    return StateTemplate<StateCompanySelection>("CompanySelection", [](StateCompanySelection& state, Engine::Object& canvas) {
        state.scenes = {"Depot"};
        Screen().NavigationRoot(Ui::ZOrder::Menu).Build(canvas).GetComponent<Engine::RectTransform>()->Stretch();
    });
}

}  // namespace Taviq::Kelvor::Content
