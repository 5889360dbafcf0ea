#include "content/screens/CompanySelectionScreen.h"

#include "app/states/StateCompanySelection.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/ScreenParts.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "ui/bindings/CompanySelectionBindings.h"
#include "ui/bindings/SupportBindings.h"
#include "ui/widgets/GeneralBindings.h"

namespace Taviq::Kelvor::Content {
namespace {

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

/// An empty slot invites a new company.
Ui::Node EmptySlot() {
    return Ui::Column(Theme::CardBody, Ui::Spacer(), Ui::Icon("add_business", 160, Theme::kAction),
                      Ui::Label(Theme::Heading).Key("ui_profile_new").Do(Centred),
                      Ui::Label(Theme::Caption).Key("ui_profile_new_hint").Do(Centred), Ui::Spacer());
}

/// One slot's card: the whole card plays the company (or founds one), the bin deletes it.
void BuildSlotCard(Engine::Object& root) {
    Ui::Panel(
        Theme::Card,
        {Ui::ShownBy<BindActive_ProfileMetaInfo_IsValid>(CompanyFace()).Fill(),
         Ui::ShownBy<BindActive_ProfileMetaInfo_IsValid>(EmptySlot(),
                                                         [](BindActive_ProfileMetaInfo_IsValid& shown) { shown.invert = true; })
             .Fill(),
         Ui::ShownBy<BindActive_ProfileMetaInfo_IsValid>(Ui::IconButton("delete").Name("DeleteCompany").With<BindButton_DeleteProfile>())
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
        Theme::Screen,
        Ui::Row(Theme::Bar,
                Ui::Column(Theme::Stack, Ui::Label(Theme::Title).Key("ui_companyselection_title"),
                           Ui::Label(Theme::Body).Key("ui_companyselection_hint").Do(Muted))
                    .Grow(),
                Ui::Column(Theme::Stack, Ui::IconButton("support_agent").Name("Support").With<BindButton_ShowSupport>()),
                Ui::Column(Theme::Stack,
                           Ui::IconButton("settings").Name("Settings").With<BindButton_SwitchGameState>([](BindButton_SwitchGameState& b) {
                               b.targetState = EGameStateType::Settings;
                               b.fadeOnly = true;
                           }))),
        Ui::Row(Theme::Cards, std::vector<Ui::Node>{})
            .Name("Cards")
            .Grow()
            .FocusStart()
            .With<BindList_CompanySelection_ProfileSlots>([card](BindList_CompanySelection_ProfileSlots& list) { list.prefab = card; }));
}

}  // namespace

std::shared_ptr<const Engine::Template> CompanySelectionState() {
    return StateTemplate<StateCompanySelection>("CompanySelection", [](StateCompanySelection& state, Engine::Object& canvas) {
        state.scenes = {"Depot"};
        Screen().Build(canvas).GetComponent<Engine::RectTransform>()->Stretch();
    });
}

}  // namespace Taviq::Kelvor::Content
