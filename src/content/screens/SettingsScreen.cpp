#include "content/screens/SettingsScreen.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/states/StateMainMenuSubmenu.h"
#include "app/states/StateSettings.h"
#include "content/Theme.h"
#include "content/screens/ConsentScreen.h"
#include "content/screens/PromptBar.h"
#include "content/screens/ScreenParts.h"
#include "engine/core/Global.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "ui/bindings/CompanySelectionBindings.h"
#include "ui/bindings/MainMenuBindings.h"
#include "ui/bindings/SettingsBindings.h"
#include "ui/navigation/NavigationList.h"
#include "ui/widgets/GeneralBindings.h"
#include "ui/widgets/ScreenWidgets.h"
#include "ui/widgets/SelectableWidgets.h"

namespace Taviq::Kelvor::Content {
namespace {

/// A page of the menus in the middle of the screen, its foot over the hint bar of keys and pads.
constexpr glm::vec2 kPageSize{1320.0f, 1080.0f - 2 * kClearOfPromptBar};

/// Places a page: as wide as `kPageSize` in the middle of the screen, and as tall as the screen leaves between the
/// hint bar's room at its foot and as much at its top, so that a taller screen (4:3, 16:10) shows more of a list
/// instead of more map round a page of the 16:9 height.
Ui::Node Placed(Ui::Node page) {
    return std::move(page).At({0.5f, 0.5f}, kPageSize).Do([](Engine::Object& o) {
        auto& rect = *o.GetComponent<Engine::RectTransform>();
        rect.SetAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
        rect.SetOffsets({-kPageSize.x / 2, kClearOfPromptBar}, {kPageSize.x / 2, -kClearOfPromptBar});
    });
}

template <class Text>
Ui::Node OptionText(const LabelStyle& style) {
    return Ui::Label(style).With<Text>();
}

Ui::Node Step(const char* icon, const char* name, bool next) {
    return Ui::IconButton(icon).Name(name).With<BindButton_SettingsOptionSelector>([next](auto& b) { b.moveValueNext = next; });
}

/// The switch of an on-or-off setting: a tap on it flips it, as a tap on the company options' knob does, and as the
/// steps beside it do.
Ui::Node Switch() {
    return Ui::Row(Theme::Centred, Ui::SwitchView().With<BindToggle_SettingsOptionSelector>())
        .Name("Switch")
        .Height(Theme::kTouchTarget)
        .Do([](Engine::Object& o) { o.AddComponent<Engine::UiImage>().colour = glm::vec4(0.0f); })  // the whole row takes taps
        .OnClick({})
        .With<BindButton_SettingsOptionSelector>([](auto& b) { b.moveValueNext = true; });
}

/// One setting: what it is on the left, its value between the two steps on the right; an on-or-off setting shows
/// its value as a switch, which the steps flip.
Ui::Node SettingsRow() {
    constexpr BoxStyle kValue{Shape::None, {}, {0, 0, 0, 0}, 0.0f, 0.0f, Engine::Alignment::Centre};
    Ui::Node value = Ui::Column(kValue,
                                Ui::ShownBy<BindActive_SettingsOptionSelector_IsBinary>(
                                    OptionText<BindText_SettingsOptionSelector_Value>(Theme::Heading).Name("Value").Width(300).Do(Centred),
                                    [](auto& b) { b.invert = true; }),
                                Ui::ShownBy<BindActive_SettingsOptionSelector_IsBinary>(Switch()))
                         .Width(300);
    return Ui::Row(Theme::ListEntry,
                   Ui::Column(Theme::Tight, OptionText<BindText_SettingsOptionSelector_Title>(Theme::Heading).Name("Title"),
                              OptionText<BindText_SettingsOptionSelector_Description>(Theme::Caption).Name("Description"))
                       .Grow(),
                   Step("chevron_left", "Previous", false), std::move(value), Step("chevron_right", "Next", true))
        .Name("SettingsRow")
        .RowNavigation();
}

struct Look {
    std::shared_ptr<const Engine::Template> row;
};
Engine::Global<Look> look;

const Engine::Template* RowTemplate() {
    if (!look->row) {
        look->row = std::make_shared<const Engine::Template>("SettingsRow", [](Engine::Object& root) {
            root.SetName("SettingsRow");
            root.AddComponent<Engine::RectTransform>();
            root.AddComponent<Engine::VerticalLayout>();
            SettingsRow().Build(root);
        });
    }
    return look->row.get();
}

/// A screen of the menus: a back button and a title over its content, on one panel.
Ui::Node MenuPage(Ui::Node back, const char* titleKey, Ui::Node content) {
    return Placed(
        Ui::Column(Theme::Panel, Ui::Row(Theme::Bar, std::move(back), Ui::Label(Theme::Title).Key(titleKey).Grow()), std::move(content)));
}

Ui::Node SwitchTo(const char* icon, const char* name, EGameStateType target) {
    Ui::Node button = Ui::IconButton(icon).Name(name);
    if (std::string_view(name) == "Back") {
        button = std::move(button).BackButton();
    }
    return std::move(button).With<BindButton_SwitchGameState>([target](BindButton_SwitchGameState& b) {
        b.targetState = target;
        b.fadeOnly = true;
    });
}

/// A button that opens a licence's text on the web.
Ui::Node LicenceLink(const char* key, const char* name, const char* url) {
    return Ui::Button("").Key(key).Name(name).With<BindButton_OpenLink>([url](BindButton_OpenLink& link) { link.url = url; });
}

/// Paragraphs of text keys, a heading above each group.
Ui::Node TextPage(const std::vector<std::pair<const char*, std::vector<const char*>>>& sections) {
    std::vector<Ui::Node> entries;
    for (const auto& [heading, paragraphs] : sections) {
        entries.push_back(Ui::Label(Theme::Heading).Key(heading));
        for (const char* paragraph : paragraphs) {
            entries.push_back(Ui::Label(Theme::Body).Key(paragraph).Do(Muted));
        }
    }
    // The page itself takes the focus: keys and the pad scroll it, and left alone it reads itself slowly.
    return Ui::ScrollList(std::move(entries), Theme::kGap)
        .After([](Engine::Object& o) {
            auto& page = o.AddComponent<SelectableScrollRect>();
            page.rect = o.GetComponent<Engine::ScrollView>();
            page.allowAutoScroll = true;
            page.flipFlopScroll = true;
        })
        .FocusStart();
}

/// What the game keeps and sends, and what it does not.
Ui::Node PrivacyText() {
    return TextPage({{"ui_privacy_kept_title", {"ui_privacy_kept_1", "ui_privacy_kept_2"}},
                     {"ui_privacy_sent_title", {"ui_privacy_sent_1"}},
                     {"ui_privacy_delete_title", {"ui_privacy_delete_1"}}});
}

/// Who made the game and with what, the licences on the web and the version.
Ui::Node CreditsText() {
    return Ui::Column(Theme::Stack,
                      TextPage({{"ui_credits_made_title", {"ui_credits_made_1"}},
                                {"ui_credits_fonts_title", {"ui_credits_fonts_1", "ui_credits_fonts_2"}},
                                {"ui_credits_voices_title", {"ui_credits_voices_1"}},
                                {"ui_credits_libraries_title",
                                 {"ui_credits_libraries_1", "ui_credits_libraries_2", "ui_credits_libraries_3", "ui_credits_libraries_4"}},
                                {"ui_credits_thanks_title", {"ui_credits_thanks_1"}}}),
                      // The licences themselves, on the web.
                      Ui::Row(Theme::Bar, LicenceLink("ui_credits_licence_fonts", "FontLicence", "https://openfontlicense.org"),
                              LicenceLink("ui_credits_licence_icons", "IconLicence", "https://www.apache.org/licenses/LICENSE-2.0"),
                              Ui::Spacer(), Ui::Label(Theme::Caption).Name("Version").With<BindText_VersionInfo>()));
}

/// A tab of the submenu: its name, and a bar under it that belongs to its page, so it shows while that page is open.
template <class Open>
Ui::Node Tab(const char* key, const char* name, bool open) {
    Ui::Node bar = Ui::Picture({Theme::kTouchTarget, 6}, Theme::kSelection, Shape::Pill)
                       .Name(std::string(name) + "Open")
                       .At({0.5f, 0.0f}, {Theme::kTouchTarget, 6}, {0, Theme::kGrid});
    if (!open) {
        bar = std::move(bar).Hidden();
    }
    return Ui::Button("").Key(key).Name(name).With<Open>().Child(std::move(bar));
}

/// Leads down from a tab to the first entry of its page's list, which the nearest control straight below would miss
/// (a row further down lies nearer the tab's line). The other ways stay as they are found; the links are set afresh
/// each frame the tab holds the selection, as the list fills in after the screen opens.
class TabLeadsIntoList : public Engine::Component {
public:
    Engine::Ref<Orbin::Input::NavigationList> list;

    void Update() override {
        auto tab = GetComponent<Engine::Selectable>();
        if (!tab || !tab->IsSelected()) {
            return;
        }
        tab->SetNavigation({});
        Engine::Navigation links;
        links.mode = Engine::NavigationMode::Explicit;
        links.up = tab->FindSelectable(Engine::MoveDirection::Up);
        links.left = tab->FindSelectable(Engine::MoveDirection::Left);
        links.right = tab->FindSelectable(Engine::MoveDirection::Right);
        Engine::Selectable* first = list ? list->TryGetFirstSelected() : nullptr;
        links.down = first != nullptr ? Engine::Ref<Engine::Selectable>(*first) : tab->FindSelectable(Engine::MoveDirection::Down);
        tab->SetNavigation(std::move(links));
    }
};

/// Fills one of the submenu's groups: the page and the bar of its tab.
void Group(Engine::Object& screen, std::vector<Engine::Ref<Engine::Object>>& group, const char* page, const char* tab) {
    for (const std::string& name : {std::string(page), std::string(tab) + "Open"}) {
        if (auto found = screen.FindDescendant(name)) {
            group.push_back(found);
        }
    }
}

}  // namespace

Ui::Node SettingsList(SettingsVisibilityFlag filter, bool focusStart) {
    const Engine::Template* row = RowTemplate();
    Ui::Node list = Ui::ScrollList({Ui::Column(Theme::Stack, std::vector<Ui::Node>{})
                                        .Name("SettingsRows")
                                        .With<BindList_SettingsManager_SettingsOptionSelector>([row, filter](auto& list) {
                                            list.prefab = row;
                                            list.visibilityFlagFilter = filter;
                                        })})
                        .Name("SettingsList");
    return focusStart ? std::move(list).FocusStart() : std::move(list);
}

namespace {

Engine::Global<std::shared_ptr<const Engine::Template>> currentCompanyCard;

/// The company being played, as its card in the company selection sums it up: portrait, name, level and money.
Ui::Node CurrentCompany() {
    auto& card = *currentCompanyCard;
    if (!card) {
        card = EntryTemplate("CurrentCompany", [] {
            return Ui::Row(Theme::Chip, Ui::Picture({56, 56}, Theme::kText, Shape::None).With<BindImage_ProfileMetaInfo_Avatar>(),
                           Ui::Label(Theme::Heading).Name("CompanyName").With<BindText_ProfileMetaInfo_Name>(),
                           Ui::Icon("military_tech", 32, Theme::kTextMuted), Ui::Label(Theme::Caption).Key("ui_header_driver").Do(Muted),
                           Ui::Label(Theme::Body).With<BindText_ProfileMetaInfo_Level>(), Ui::Icon("payments", 32, Theme::kTextMuted),
                           Ui::Label(Theme::Caption).Key("ui_header_money").Do(Muted),
                           Ui::Label(Theme::Body).With<BindText_ProfileMetaInfo_Money>());
        });
    }
    const Engine::Template* made = card.get();
    return Ui::Row(Theme::Stack, std::vector<Ui::Node>{})
        .Name("CurrentCompany")
        .With<BindPrefab_ProfileSlotManager_CurrentSlot>([made](auto& b) { b.prefab = made; });
}

}  // namespace

std::shared_ptr<const Engine::Template> SettingsState() {
    return StateTemplate<StateSettings>("Settings", [](StateSettings& state, Engine::Object& canvas) {
        state.scenes = {"Map"};
        Ui::Node back = Ui::IconButton("arrow_back").Name("Back").BackButton().With<BindButton_SettingsMenu_Back>();
        Ui::Node page = Ui::Column(
            Theme::Panel,
            Ui::Row(Theme::Bar, std::move(back), Ui::Label(Theme::Title).Key("ui_settings_title").Grow(),
                    AskConsentAgain(EGameStateType::Settings),
                    Ui::ShownBy<BindActive_Platfrom_HasPrivacyPolicy>(SwitchTo("policy", "Privacy", EGameStateType::PrivacySettings)),
                    SwitchTo("info", "Credits", EGameStateType::ImprintAndCredits)),
            SettingsList(SettingsVisibilityFlag::MainMenu));
        page = Placed(std::move(page));
        Ui::Panel(Theme::Stack, {std::move(page)})
            .NavigationRoot(Ui::ZOrder::Menu)
            .Build(canvas)
            .GetComponent<Engine::RectTransform>()
            ->Stretch();
    });
}

std::shared_ptr<const Engine::Template> PrivacyState() {
    return StateTemplate<StatePrivacySettings>("PrivacySettings", [](StatePrivacySettings& state, Engine::Object& canvas) {
        state.scenes = {"Map"};
        Ui::Node page = MenuPage(SwitchTo("arrow_back", "Back", EGameStateType::Settings), "ui_privacy_title", PrivacyText());
        Ui::Panel(Theme::Stack, {std::move(page)})
            .NavigationRoot(Ui::ZOrder::Menu)
            .Build(canvas)
            .GetComponent<Engine::RectTransform>()
            ->Stretch();
    });
}

std::shared_ptr<const Engine::Template> CreditsState() {
    return StateTemplate<StateImprintAndCredits>("ImprintAndCredits", [](StateImprintAndCredits& state, Engine::Object& canvas) {
        state.scenes = {"Map"};
        Ui::Node page = MenuPage(SwitchTo("arrow_back", "Back", EGameStateType::Settings), "ui_credits_title", CreditsText());
        Ui::Panel(Theme::Stack, {std::move(page)})
            .NavigationRoot(Ui::ZOrder::Menu)
            .Build(canvas)
            .GetComponent<Engine::RectTransform>()
            ->Stretch();
    });
}

std::shared_ptr<const Engine::Template> SubmenuState() {
    return StateTemplate<StateMainMenuSubmenu>("MainMenuSubmenu", [](StateMainMenuSubmenu& state, Engine::Object& canvas) {
        state.scenes = {"Map"};
        // The keys start on the open tab: on the first row's step, a reflex Enter would change the language.
        Ui::Node tabs = Ui::Row(Theme::Bar, Tab<BindButton_MainMenuSubmenu_Settings>("ui_settings_title", "SettingsTab", true).FocusStart(),
                                Tab<BindButton_MainMenuSubmenu_Credits>("ui_credits_title", "CreditsTab", false),
                                Ui::ShownBy<BindActive_Platfrom_HasPrivacyPolicy>(
                                    Tab<BindButton_MainMenuSubmenu_Privacy>("ui_privacy_title", "PrivacyTab", false)));
        // The company being played closes the panel: beside the tabs it left them no room in longer languages.
        Ui::Node page =
            Ui::Column(Theme::Panel,
                       Ui::Row(Theme::Bar, SwitchTo("arrow_back", "Back", EGameStateType::MainMenu), std::move(tabs), Ui::Spacer(),
                               AskConsentAgain(EGameStateType::MainMenuSubmenu)),
                       SettingsList(SettingsVisibilityFlag::MainMenu, false).Name("SettingsPage").With<SaveSettingsWhenHidden>(),
                       CreditsText().Name("CreditsPage").Hidden(), PrivacyText().Name("PrivacyPage").Hidden(),
                       // Beside the company being played, the way to the others: the menus had none, and a second
                       // company could be founded only on the first start.
                       Ui::Row(Theme::Bar, CurrentCompany(), Ui::Spacer(),
                               Ui::Button("")
                                   .Key("ui_companyselection_title")
                                   .Name("Companies")
                                   .With<BindButton_SwitchGameState>([](BindButton_SwitchGameState& b) {
                                       b.targetState = EGameStateType::CompanySelection;
                                       b.fadeOnly = true;
                                   })));
        page = Placed(std::move(page));
        Engine::Object& screen = Ui::Panel(Theme::Stack, {std::move(page)}).NavigationRoot(Ui::ZOrder::Menu).Build(canvas);
        screen.GetComponent<Engine::RectTransform>()->Stretch();
        if (auto tab = screen.FindDescendant("SettingsTab"); auto page = screen.FindDescendant("SettingsPage")) {
            tab->AddComponent<TabLeadsIntoList>().list = page->GetComponent<Orbin::Input::NavigationList>();
        }
        auto& submenu = screen.AddComponent<MainMenuSubmenu>();
        Group(screen, submenu.SettingsPanelElements, "SettingsPage", "SettingsTab");
        Group(screen, submenu.CreditsPanelElements, "CreditsPage", "CreditsTab");
        Group(screen, submenu.PrivacyPanelElements, "PrivacyPage", "PrivacyTab");
        state.mainMenuSubmenu = Engine::Ref<MainMenuSubmenu>(submenu);
    });
}

}  // namespace Taviq::Kelvor::Content
