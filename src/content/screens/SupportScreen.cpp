#include "content/screens/SupportScreen.h"

#include <string>

#include <boost/describe.hpp>

#include "app/states/StateSupport.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "content/screens/ScreenParts.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/text/Json.h"
#include "engine/ui/TextField.h"
#include "ui/bindings/SupportBindings.h"
#include "ui/widgets/LocalizedText.h"

namespace Taviq::Kelvor::Content {

/// How support is reached, as the publisher configures it.
struct SupportSettings {
    std::string contactEmail;  ///< empty: the game names no address
};
BOOST_DESCRIBE_STRUCT(SupportSettings, (), (contactEmail))

namespace {

/// The configured address, or empty when there is none or it would not make a plain "mailto:" link.
std::string ConfiguredAddress() {
    auto settings = Engine::Json::ReadFile<SupportSettings>(Engine::Assets::DataFolder() / kSupportSettingsFile, kSupportSettingsFile);
    if (!settings || settings->contactEmail.empty()) {
        return {};
    }
    if (!StateSupport::IsPlainEmailAddress(settings->contactEmail)) {
        Engine::Log::Warning("{}: contactEmail \"{}\" is no plain e-mail address; the support screen names none", kSupportSettingsFile,
                             settings->contactEmail);
        return {};
    }
    return settings->contactEmail;
}

/// A part of the page on a raised box: an icon and a heading over what it explains, then its controls.
Ui::Node Section(const char* icon, const char* title, const char* text, Ui::Node controls) {
    constexpr BoxStyle kSection{
        Shape::Rounded, Theme::Hex(0x08101E, 0.55f), {3 * Theme::kGrid, 3 * Theme::kGrid, 3 * Theme::kGrid, 3 * Theme::kGrid}, Theme::kGap};
    return Ui::Column(kSection, Ui::Row(Theme::Tight, Ui::Icon(icon, 48, Theme::kSelection), Ui::Label(Theme::Heading).Key(title).Grow()),
                      Ui::Label(Theme::Body).Key(text).Do(Muted), std::move(controls));
}

/// The code field's hint, in the player's language.
void CodeHint(Engine::Object& field) {
    if (auto hint = field.FindChild("Placeholder")) {
        hint->AddComponent<BindText_LocalizedKey>().key = "ui_support_code_hint";
    }
}

/// Writing to support, shown only while the game has an address to write to.
Ui::Node Contact() {
    return Ui::ShownBy<BindActive_Support_HasEmailAddress>(
        Section("mail", "ui_support_contact_title", "ui_support_contact_text",
                Ui::Row(Theme::Bar, Ui::Label(Theme::Heading).Name("SupportAddress").With<BindText_Support_EmailAddress>().Grow(),
                        Ui::Button("").Key("ui_support_contact_button").Name("WriteToUs").With<BindButton_Support_OpenEmail>()))
            .Name("Contact"));
}

Ui::Node Restore() {
    return Section(
        "settings_backup_restore", "ui_support_restore_title", "ui_support_restore_text",
        Ui::Row(Theme::Bar, Ui::TextField("").Name("SupportCode").Width(360).FocusStart().After(CodeHint),
                Ui::PrimaryButton("").Key("ui_support_restore_button").Name("Restore").With<BindButton_Support_RequestSave>(), Ui::Spacer())
            .After([](Engine::Object& row) {
                auto field = row.FindDescendant("SupportCode");
                auto restore = row.FindDescendant("Restore");
                if (field && restore && restore->GetComponent<BindButton_Support_RequestSave>()) {
                    restore->GetComponent<BindButton_Support_RequestSave>()->inputField = field->GetComponent<Engine::TextField>();
                }
            }));
}

/// The page: the theme's panel with room between its parts.
constexpr BoxStyle kPage{
    Shape::Rounded, Theme::kPanel, {4 * Theme::kGrid, 4 * Theme::kGrid, 4 * Theme::kGrid, 3 * Theme::kGrid}, 3 * Theme::kGrid};

}  // namespace

std::shared_ptr<const Engine::Template> SupportState() {
    return StateTemplate<StateSupport>("Support", [](StateSupport& state, Engine::Object& canvas) {
        state.supportEmailAddress = ConfiguredAddress();
        state.scenes = {"Map"};  // until the screen that opens support lends its own
        Ui::Node page =
            Ui::Column(kPage,
                       Ui::Row(Theme::Bar, Ui::IconButton("arrow_back").Name("Back").BackButton().With<BindButton_Support_Back>(),
                               Ui::Label(Theme::Title).Key("ui_support_title").Grow(), Ui::Icon("support_agent", 64, Theme::kTextMuted)),
                       Contact(), Restore())
                .At({0.5f, 0.5f}, {1240.0f, 0.0f})
                .FitHeight();
        Ui::Panel(Theme::Stack, {std::move(page)})
            .NavigationRoot(Ui::ZOrder::Menu)
            .Build(canvas)
            .GetComponent<Engine::RectTransform>()
            ->Stretch();
    });
}

}  // namespace Taviq::Kelvor::Content
