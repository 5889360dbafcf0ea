/*
 * Builds the company creation wizard as a tree of UI nodes and returns it as a state template.
 * Four pages share one card on the left; a free stage on the right carries a camera target, and a
 * hidden logo popup lies over both. Buttons, pictures and lists get their data and actions from
 * binding components, while the entries those lists stamp out come from templates kept in one
 * shared holder, which has to be filled before a page or the popup is built. Once the tree stands,
 * the entry function finds a few nodes by name to wire up what needs a built object: the popup,
 * the page list and the name field.
 */
#include "content/screens/CompanyCreationScreen.h"

#include "app/states/StateCompanyCreation.h"
#include "career/CompanyNameInputValidator.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/ScreenParts.h"
#include "engine/assets/Template.h"
#include "engine/core/Global.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "ui/bindings/CompanyCreationBindings.h"
#include "ui/bindings/SettingsBindings.h"
#include "ui/widgets/ScreenWidgets.h"

namespace Taviq::Kelvor::Content {
namespace {

// Footer compares against this to give the last page its founding button: page 3 gives 3 + 1 == 4.
// It has to agree with the pages listed in Screen, which are written out by hand.
constexpr int kPageCount = 4;

// Owns the templates of the list entries. The list bindings receive raw pointers from get(), so
// the templates have to stay held here for as long as a list may create entries from them.
struct Look {
    std::shared_ptr<const Engine::Template> logo;
    std::shared_ptr<const Engine::Template> primary;
    std::shared_ptr<const Engine::Template> secondary;
    // The row for an ordinary option; the list of options takes it together with the sandbox's row
    // and so needs both.
    std::shared_ptr<const Engine::Template> option;
    std::shared_ptr<const Engine::Template> sandbox;
};
// Filled on the first call of CompanyCreationState and reused by later calls.
Engine::Global<Look> look;

/// A tile of a catalogue to pick from: a logo on a raised square, or a colour swatch.
template <class Pick>
std::shared_ptr<const Engine::Template> Tile(const char* name, bool swatch) {
    // The builder runs after Tile has returned, so it captures by value. The name is captured as a
    // bare pointer, which is why callers pass string literals.
    return std::make_shared<const Engine::Template>(name, [name, swatch](Engine::Object& root) {
        root.SetName(name);
        ListEntryRoot(root, {Theme::kTouchTarget, Theme::kTouchTarget});
        // A swatch is itself the picture that takes the bound colour, while a logo is an 80 by 80
        // picture centred in a box of the full touch size. Both end up as one node, so the chain
        // below is the same for either.
        Ui::Node tile =
            swatch ? Ui::Picture({Theme::kTouchTarget, Theme::kTouchTarget}, Theme::kText, Shape::Rounded)
                         .With<BindImageColor_CompanyCreation_CompanyColor>()
                   : Ui::Panel(
                         Theme::TileBox,
                         {Ui::Picture({80, 80}, Theme::kText, Shape::None).With<BindImage_FromDataContext>().At({0.5f, 0.5f}, {80, 80})});
        // Pick is the binding that acts on the tap. It is the one thing that sets a primary swatch
        // apart from a secondary one, as they look the same.
        std::move(tile)
            .Name(name)
            .Fill()
            .Do([](Engine::Object& o) { o.GetComponent<Engine::UiImage>()->raycastTarget = true; })  // the whole tile takes the tap
            .Selectable()
            .After(ChosenMark)
            .template With<Pick>()
            .Build(root);
    });
}

/// A company option: what it is and what sliding it does, a tick while it is on, and the slider that sets it. The
/// sandbox's row carries a mark of its own, as it changes the whole game.
std::shared_ptr<const Engine::Template> OptionRow(const char* name, bool sandbox) {
    // The flag changes the leading icon and its colour and nothing else; title, hint, tick and
    // slider are bound alike in both kinds of row.
    return std::make_shared<const Engine::Template>(name, [name, sandbox](Engine::Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>();
        root.AddComponent<Engine::VerticalLayout>();
        Ui::Row(
            Theme::ListEntry, Ui::Icon(sandbox ? "star" : "info", 40, sandbox ? Theme::kSelection : Theme::kTextMuted),
            Ui::Column(Theme::Tight, Ui::Label(Theme::Heading).Name("Title").With<BindText_SettingsOptionSelector_Title>(),
                       Ui::Label(Theme::Caption).Name("Hint").With<BindText_CompanyCreation_OptionHint>().Do(Muted))
                .Grow(),
            Ui::ShownBy<BindActive_CompanyCreation_OptionEnabled>(Ui::Icon("check_circle", 40, Theme::kSelection)),
            Ui::Slider(0.0f, 1.0f).Name("Setting").Width(2 * Theme::kTouchTarget).With<BindSlider_CompanyCreation_GameExperienceSetting>())
            .Name(name)
            .RowNavigation()
            .Build(root);
    });
}

/// The bottom of a page: back (or cancel on the first page) and the way on, where the keys start on a page whose
/// choices are already made for the player (Enter goes on there rather than changing one).
Ui::Node Footer(int page, bool focusStart) {
    // Both variants are marked as the back button, so going back cancels on page 0 and returns to
    // the previous step on pages 1 to 3.
    Ui::Node back = page == 0 ? Ui::Button("").Key("ui_cancel").Name("Cancel").BackButton().With<BindButton_CancelCreateCompany>()
                              : Ui::Button("").Key("ui_back").Name("Back").BackButton().With<BindButton_CompanyCreation_PreviousStep>();
    // The name "Next" is looked up under Page0 when the name is submitted. Renaming it would
    // compile, but Enter in the name field would then do nothing.
    Ui::Node next = page + 1 == kPageCount
                        ? Ui::PrimaryButton("").Key("ui_companycreation_found").Name("FoundCompany").With<BindButton_CreateAndLoadCompany>()
                        : Ui::PrimaryButton("").Key("ui_next").Name("Next").With<BindButton_CompanyCreation_NextStep>();
    // A page should have one starting point for the keys. Pages 1 and 3 ask for it here; page 0
    // puts it on the name field and page 2 on the primary colours, so those two leave the flag
    // off.
    if (focusStart) {
        next = std::move(next).FocusStart();
    }
    return Ui::Row(Theme::Bar, std::move(back), Ui::Spacer(), std::move(next)).RowNavigation();
}

/// A page: which step it is, its question, what to do, and its footer right under them.
Ui::Node Page(int page, const char* title, std::vector<Ui::Node> body, bool focusOnNext = false) {
    std::vector<Ui::Node> parts;
    // Pages count from 0 but the text keys from 1: page 0 shows ui_companycreation_step_1, so a
    // fifth page would need a key ending in 5.
    parts.push_back(Ui::Label(Theme::Caption).Key("ui_companycreation_step_" + std::to_string(page + 1)));
    parts.push_back(Ui::Label(Theme::Title).Key(title));
    for (auto& part : body) {
        parts.push_back(std::move(part));
    }
    parts.push_back(Footer(page, focusOnNext));
    // CompanyCreationState finds the first page by the name made here, "Page0".
    return Ui::Column(Theme::Stack, std::move(parts)).Name("Page" + std::to_string(page));
}

// The field has no binding of its own. CompanyCreationState finds it by the name CompanyNameField
// after the build and gives it its validator and its submit handler.
Ui::Node NamePage() {
    return Page(0, "ui_companycreation_name_title",
                {Ui::Label(Theme::Body).Key("ui_companycreation_name_hint").Do(Muted),
                 Ui::TextField("").Name("CompanyNameField").FocusStart(), Ui::Label(Theme::Caption).Key("ui_companycreation_name_limit")});
}

// Both avatar arrows use one binding: the left one sets its increment to -1, the right one keeps
// the default. The ChooseLogo row gets its binding without a popup, as that object does not exist
// yet; CompanyCreationState fills it in after building both.
Ui::Node FacePage() {
    return Page(1, "ui_companycreation_face_title",
                {Ui::Row(Theme::Centred,
                         Ui::IconButton("chevron_left")
                             .Name("AvatarPrevious")
                             .With<BindButton_CompanyCreation_CompanyAvatar_Next>(
                                 [](BindButton_CompanyCreation_CompanyAvatar_Next& b) { b.increment = -1; }),
                         Ui::Picture({240, 240}, Theme::kText, Shape::None).With<BindImage_CompanyCreation_CompanyAvatar>(),
                         Ui::IconButton("chevron_right").Name("AvatarNext").With<BindButton_CompanyCreation_CompanyAvatar_Next>()),
                 Ui::Label(Theme::Heading).Key("ui_companycreation_logo_title"),
                 // The logo the company has, and the way to the others.
                 Ui::Row(Theme::ListEntry,
                         Ui::Panel(Theme::TileBox, {Ui::Picture({80, 80}, Theme::kText, Shape::None)
                                                        .With<BindImage_CompanyCustomizationManager_CompanyLogo>()
                                                        .At({0.5f, 0.5f}, {80, 80})})
                             .Width(Theme::kTouchTarget)
                             .Height(Theme::kTouchTarget),
                         Ui::Label(Theme::Heading).Key("ui_companycreation_logo_change").Grow(), Ui::Icon("chevron_right", 48))
                     .Name("ChooseLogo")
                     .Selectable()
                     .With<BindButton_CompanyCreation_SelectionPopup>()},
                true);
}

/// The logos to pick from, over the wizard: a tap picks one and marks it, Done (or back) closes the popup.
Ui::Node LogoPopup() {
    // The 7 of the grid's columns returns in the dialog's width: seven tiles, the six gaps between
    // them and ten grid units over. Change the two together, or the columns no longer match the
    // dialog. The height of 0 is a placeholder that FitHeight replaces with the content's.
    Ui::Node dialog =
        Ui::Column(
            Theme::Dialog, Ui::Label(Theme::Title).Key("ui_companycreation_logo_title"),
            Ui::Grid({Theme::kTouchTarget, Theme::kTouchTarget}, 7)
                .Name("Logos")
                .FocusStart()
                .With<BindList_CompanyLogos>([](BindList_CompanyLogos& list) { list.prefab = look->logo.get(); }),
            Ui::Row(
                Theme::DialogButtons, Ui::Spacer(),
                Ui::PrimaryButton("").Key("ui_done").Name("LogoDone").BackButton().With<BindButton_CompanyCreation_SelectionPopup_Close>()))
            .At({0.5f, 0.5f}, {7 * Theme::kTouchTarget + 6 * Theme::kGap + 10 * Theme::kGrid, 0.0f})
            .FitHeight();
    // The scrim fills the canvas and starts hidden until the ChooseLogo row's binding opens it. It
    // is a navigation root of its own, at the popup level above the wizard's menu level.
    return Ui::Panel({Shape::None, Theme::kScrim, {}, 0.0f}, {std::move(dialog)})
        .Name("LogoPopup")
        .Fill()
        .Hidden()
        .NavigationRoot(Ui::ZOrder::Popup);
}

/// What a grid of colours chooses, and beside it the name of the colour chosen.
Ui::Node ColourHeading(const char* key, bool secondary) {
    // The flag picks both the node's name and the colour the binding reads; without it both
    // headings would show the name of the same colour.
    return Ui::Row(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, Theme::kGrid}, Ui::Label(Theme::Heading).Key(key),
                   Ui::Label(Theme::Heading).Key("ui_dot").Do(Muted),
                   Ui::Label(Theme::Heading)
                       .Name(secondary ? "SecondaryColourName" : "PrimaryColourName")
                       .With<BindText_CompanyCustomization_ColorName>([secondary](auto& b) { b.secondary = secondary; })
                       .Do(Muted),
                   Ui::Spacer());
}

// Both grids list the same colours through the same binding and differ in their prefab alone. The
// prefab carries the action, so exchanging the two would make a tap in the upper grid set the
// secondary colour.
Ui::Node ColourPage() {
    return Page(2, "ui_companycreation_colours_title",
                {ColourHeading("ui_companycreation_primary", false),
                 Ui::Grid({Theme::kTouchTarget, Theme::kTouchTarget}, 8)
                     .Name("PrimaryColours")
                     .FocusStart()
                     .With<BindList_CompanyColors>([](BindList_CompanyColors& list) { list.prefab = look->primary.get(); }),
                 ColourHeading("ui_companycreation_secondary", true),
                 Ui::Grid({Theme::kTouchTarget, Theme::kTouchTarget}, 8)
                     .Name("SecondaryColours")
                     .With<BindList_CompanyColors>([](BindList_CompanyColors& list) { list.prefab = look->secondary.get(); })});
}

// Sums up the earlier pages through bindings, several of them the same as on the face page, so
// nothing is passed from page to page. The options column starts empty and its list binding fills
// it.
Ui::Node ReadyPage() {
    return Page(
        3, "ui_companycreation_ready_title",
        {Ui::Row(
             Theme::ListEntry, Ui::Picture({160, 160}, Theme::kText, Shape::None).With<BindImage_CompanyCreation_CompanyAvatar>(),
             Ui::Column(
                 Theme::Stack, Ui::Label(Theme::Heading).Name("TypedName").With<BindText_CompanyCreation_TypedName>(),
                 Ui::Row(Theme::Stack,
                         Ui::Picture({64, 64}, Theme::kText, Shape::Pill).With<BindImageColor_CompanyCustomizationManager_PrimaryColor>(),
                         Ui::Picture({64, 64}, Theme::kText, Shape::Pill).With<BindImageColor_CompanyCustomizationManager_SecondaryColor>(),
                         Ui::Spacer()))
                 .Grow(),
             Ui::Picture({120, 120}, Theme::kText, Shape::None).With<BindImage_CompanyCustomizationManager_CompanyLogo>()),
         Ui::Label(Theme::Body).Key("ui_companycreation_ready_hint").Do(Muted), Ui::Label(Theme::Heading).Key("ui_companycreation_options"),
         Ui::Column(Theme::Stack, std::vector<Ui::Node>{})
             .Name("CompanyOptions")
             .With<BindList_CompanyCreation_CompanyCreationSettings>([](BindList_CompanyCreation_CompanyCreationSettings& list) {
                 list.prefab = look->option.get();
                 // The sandbox's row goes in separately, so that the list can use it for that one
                 // option and the plain row for the others.
                 list.sandboxOption = look->sandbox.get();
             })},
        true);
}

/// The wizard, a card over the yard's left as tall as the page shown, so that the yard shows round it; its right edge
/// is the stage's, where the company's bus stands. A page taller than the screen (the last one in German, at 16:9)
/// gives way inside the screen's margins instead of running off it.
Ui::Node Screen() {
    // Padding inside the card, between its edge and the page.
    constexpr BoxStyle kCard{Shape::Rounded, Theme::kPanel, {3 * Theme::kGrid, 3 * Theme::kGrid, 3 * Theme::kGrid, 3 * Theme::kGrid}, 0};
    // Padding around the card: the screen's margin on three sides and none on the side facing the
    // stage.
    constexpr BoxStyle kLeft{Shape::None, {}, {Theme::kMargin, Theme::kMargin, 0, Theme::kMargin}, 0};
    return Ui::Panel(Theme::Stack,
                     {Ui::Panel(Theme::Stack).Name("Stage").Fill().Do([](Engine::Object& o) {
                          // Moves the left edge alone, so the stage begins exactly where the
                          // wizard's column ends; both use kSidePanelWidth and have to keep
                          // sharing it.
                          o.GetComponent<Engine::RectTransform>()->SetOffsets({Theme::kSidePanelWidth, 0.0f}, {0.0f, 0.0f});
                          // The camera is named by a string, and nothing here checks that the name
                          // matches one.
                          o.AddComponent<UILimitCameraViewTarget>().cameraName = "CameraCompany";
                      }),
                      Ui::Column(kLeft, Ui::Column(kCard, {NamePage(), FacePage(), ColourPage(), ReadyPage()}).Name("Wizard"), Ui::Spacer())
                          .Name("WizardColumn")
                          .Do([](Engine::Object& o) {
                              auto& rect = *o.GetComponent<Engine::RectTransform>();
                              // Anchored to the left edge over the full height, so the offsets
                              // below add a width and leave the height to the screen.
                              rect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
                              rect.SetPivot({0.0f, 0.5f});
                              rect.SetOffsets({0.0f, 0.0f}, {Theme::kSidePanelWidth, 0.0f});
                              // Takes the column out of its parent's layout, which would otherwise
                              // place it and override the anchors and offsets set above.
                              o.AddComponent<Engine::LayoutElement>().ignoreLayout = true;
                          })});
}

}  // namespace

std::shared_ptr<const Engine::Template> CompanyCreationState() {
    // The logo stands for all five templates. One added to Look has to be created inside this
    // block too, or its list would receive a null prefab.
    if (!look->logo) {
        look->logo = Tile<BindButton_StateCompanyCreation_SetLogo>("LogoTile", false);
        look->primary = Tile<BindButton_StateCompanyCreation_SetPrimaryColor>("PrimaryColour", true);
        look->secondary = Tile<BindButton_StateCompanyCreation_SetSecondaryColor>("SecondaryColour", true);
        look->option = OptionRow("CompanyOption", false);
        look->sandbox = OptionRow("SandboxOption", true);
    }
    return StateTemplate<StateCompanyCreation>("CompanyCreation", [](StateCompanyCreation& state, Engine::Object& canvas) {
        state.scenes = {"Depot"};
        // The wizard is built before the popup, and both are children of the canvas.
        Engine::Object& screen = Screen().NavigationRoot(Ui::ZOrder::Menu).Build(canvas);
        screen.GetComponent<Engine::RectTransform>()->Stretch();
        // The popup stands beside the wizard, never inside its navigation root.
        Engine::Object& logos = LogoPopup().Build(canvas);
        // The row and the popup sit in separate trees, so they can be joined only now that both
        // are built.
        if (auto choose = screen.FindDescendant("ChooseLogo")) {
            choose->GetComponent<BindButton_CompanyCreation_SelectionPopup>()->popup = Engine::Ref<Engine::Object>(logos);
        }
        auto& wizard = screen.AddComponent<CompanyCreation>();
        if (auto pages = screen.FindDescendant("Wizard")) {
            // The card's children become the pages in their order, so index 0 is Page0 and index 3
            // is Page3. Whatever else is put directly into the card would count as a page as well.
            for (size_t i = 0; i < pages->ChildCount(); ++i) {
                wizard.Pages.push_back(Engine::Ref<Engine::Object>(pages->Child(i)));
            }
        }
        if (auto field = screen.FindDescendant("CompanyNameField")) {
            Engine::Ref<Engine::TextField> nameField = field->GetComponent<Engine::TextField>();
            wizard.CompanyNameField = nameField;
            nameField->validator = &CompanyNameInputValidator::Accepts;
            // Enter after typing the name goes on to the button that goes on, as players expect.
            Engine::Ref<Engine::Object> page = screen.FindDescendant("Page0");
            // Captures the page and looks the button up at each submit. Enter moves the selection
            // to Next without pressing it, and does nothing if the page or the button is not
            // there.
            nameField->Submitted.Add(*field, [page](const std::string&) {
                if (Engine::Ref<Engine::Object> next = page ? page->FindDescendant("Next") : Engine::Ref<Engine::Object>()) {
                    Engine::EventSystem::Current().SetSelected(next.Get());
                }
            });
        }
        // The state gets a reference to the component on the screen object, by now holding its
        // pages and its name field.
        state.companyCreation = Engine::Ref<CompanyCreation>(wizard);
    });
}

}  // namespace Taviq::Kelvor::Content
