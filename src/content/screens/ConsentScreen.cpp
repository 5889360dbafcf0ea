/*
 * Asks the player for consent: it describes the privacy and analytics questions, builds a page for
 * each and lays out the dialog in which they are answered. Made() builds both pages on first use
 * and keeps them in `pages`, and ConsentQuestions() hands them out inside the question
 * definitions. The dialog from OptInState() names neither page: its bindings bring in the current
 * question, the answer and whether it can be applied. AskConsentAgain() asks for the same two
 * questions by type.
 */
#include "content/screens/ConsentScreen.h"

#include <string>
#include <vector>

#include "app/states/StateOptIn.h"
#include "content/Theme.h"
#include "content/screens/ScreenParts.h"
#include "engine/core/Global.h"
#include "engine/ui/RectTransform.h"
#include "ui/bindings/ButtonPromptBindings.h"
#include "ui/bindings/OptInBindings.h"
#include "ui/navigation/SelectionMarker.h"
#include "ui/widgets/LocalizedText.h"

namespace Taviq::Kelvor::Content {
namespace {

struct Pages {
    std::shared_ptr<const Engine::Template> privacy, analytics;
};
Engine::Global<Pages> pages;

/// A question's page: a big icon, its title, what it is about in a few short paragraphs, and a line on what the
/// answer changes.
std::shared_ptr<const Engine::Template> QuestionPage(const char* name, const char* icon, const std::string& prefix, int paragraphs) {
    // The builder keeps `name` and `icon` as bare pointers, so they must outlive the template, as
    // string literals do; `prefix` is copied.
    return std::make_shared<const Engine::Template>(name, [name, icon, prefix, paragraphs](Engine::Object& root) {
        root.SetName(name);
        root.AddComponent<Engine::RectTransform>();
        root.AddComponent<Engine::VerticalLayout>();
        std::vector<Ui::Node> text;
        text.push_back(Ui::Label(Theme::Title).Key(prefix + "title").Name("QuestionTitle"));
        // Text keys count from 1: the prefix "ui_optin_privacy_" with 2 paragraphs gives
        // "ui_optin_privacy_text_1" and "ui_optin_privacy_text_2". A higher count needs further
        // numbered texts in the string tables.
        for (int k = 1; k <= paragraphs; ++k) {
            text.push_back(Ui::Label(Theme::Body).Key(prefix + "text_" + std::to_string(k)).Do(Muted));
        }
        text.push_back(Ui::Row(Theme::Chip, Ui::Icon("info", 32, Theme::kSelection), Ui::Label(Theme::Caption).Key(prefix + "note")));
        // The disc hangs from the top of its own 152-unit column, so it stays level with the title
        // however tall the text beside it grows.
        Ui::Column(Theme::Stack, Ui::Row(Theme::Stack,
                                         Ui::Panel(Theme::Stack, {Ui::Panel({Shape::Disc, Theme::kPanelRaised, {}, 0.0f},
                                                                            {Ui::Icon(icon, 88, Theme::kAction).At({0.5f, 0.5f}, {88, 88})})
                                                                      .At({0.5f, 1.0f}, {152, 152})})
                                             .Width(152),
                                         Ui::Column(Theme::Stack, std::move(text)).Grow()))
            .Build(root);
    });
}

// The privacy page stands for both in the check, since the two are made together; a page added to
// Pages has to be made in the same block.
const Pages& Made() {
    if (!pages->privacy) {
        pages->privacy = QuestionPage("OptInPrivacy", "policy", "ui_optin_privacy_", 2);
        pages->analytics = QuestionPage("OptInAnalytics", "insights", "ui_optin_analytics_", 2);
    }
    return *pages;
}

}  // namespace

// Privacy comes first in the list, then analytics.
std::vector<OptInDefinition> ConsentQuestions() {
    const auto& made = Made();
    OptInDefinition privacy;
    privacy.key = "privacy";
    privacy.restrictedToPlatforms = {PlatformHelper::Platform::Android, PlatformHelper::Platform::IOS};
    privacy.condition = OptInCondition::PlatformHasPrivacyPolicy;
    privacy.defaultOnInvalidPlatform = true;  // a desktop sends nothing, so there is nothing to agree to
    privacy.type = OptInType::PrivacyPolicy;
    privacy.isAcceptRequired = true;
    privacy.screenTemplate = made.privacy;
    OptInDefinition analytics;
    analytics.key = "analytics";
    analytics.restrictedToPlatforms = {PlatformHelper::Platform::Android, PlatformHelper::Platform::IOS};
    // The opposite of the privacy question's default: on a platform outside the list, analytics
    // counts as not agreed to.
    analytics.defaultOnInvalidPlatform = false;
    analytics.type = OptInType::Analytics;
    analytics.isAcceptRequired = false;
    analytics.screenTemplate = made.analytics;
    return {privacy, analytics};
}

std::shared_ptr<const Engine::Template> OptInState() {
    return StateTemplate<StateOptIn>("OptIn", [](StateOptIn& state, Engine::Object& canvas) {
        state.scenes = {"Map"};
        // Built without children of its own; the binding on it supplies the question's page.
        Ui::Node question = Ui::Column(Theme::Stack, std::vector<Ui::Node>{}).Name("Question").With<BindPrefab_OptIn>().Grow();
        // The switch's knob follows the answer on a slider of its own; the toggle takes the taps and the keys. While
        // the question cannot be left without agreeing, its hint says so.
        Ui::Node agree = Ui::Toggle("")
                             .Do([](Engine::Object& o) {
                                 if (auto label = o.FindChild("Label")) {
                                     label->AddComponent<BindText_LocalizedKey>().key = "ui_optin_agree";
                                 }
                                 // The toggle's own switch is hidden, or it would show as well as
                                 // the "Answer" one added below.
                                 if (auto drawn = o.FindChild("Switch")) {
                                     drawn->SetActive(false);
                                 }
                             })
                             .Child(Ui::SwitchView().Name("Answer").With<BindSlider_OptIn_Choice>())
                             .Name("OptInAgree")
                             .FocusStart()
                             .With<BindToggle_OptIn_ToggleChoice>()
                             .With<BindButtonPromptTextOverride_Direct>([](auto& b) { b.buttonPromptText = "ui_optin_agree_to_go_on"; })
                             .After([](Engine::Object& o) {
                                 // The prompt override is looked up on the same object, so it must
                                 // be attached before this runs. Inverted, the binding enables the
                                 // override while CanApply is false and disables it once the
                                 // question can be applied.
                                 auto& needed = o.AddComponent<BindEnabled_OptIn_CanApply>();
                                 needed.target = o.GetComponent<BindButtonPromptTextOverride_Direct>();
                                 needed.invert = true;
                             });
        // The button says what it does: an agreed question goes on with the answer, any other with none.
        auto applyLabel = [](const char* key, bool agreed) {
            // Both labels sit on the button and follow the same choice, with opposite `invert`, so
            // one shows at a time: `agreed` true gives invert false and shows on a yes, `agreed`
            // false gives invert true and shows otherwise.
            constexpr LabelStyle kOnButton{34.0f, Engine::FontWeight::SemiBold, Theme::kOnAction, Engine::Alignment::Centre};
            return Ui::ShownBy<BindActive_OptIn_Choice>(Ui::Label(kOnButton).Key(key), [agreed](auto& b) { b.invert = !agreed; });
        };
        Ui::Node apply = Ui::PrimaryButton("")
                             .Do([](Engine::Object& o) {
                                 // The button's own text gives way to the two labels, which would
                                 // otherwise be drawn over it.
                                 if (auto text = o.FindChild("Text")) {
                                     text->SetActive(false);
                                 }
                             })
                             .Child(applyLabel("ui_optin_continue_agreed", true))
                             .Child(applyLabel("ui_optin_continue", false))
                             .Name("OptInContinue")
                             .With<BindInteractable_OptIn_CanApply>()
                             .With<BindButton_OptIn_Apply>();
        // The nodes built above are moved into the page and must not be used after this. The width
        // is fixed at 1200 units, while the height follows the content.
        Ui::Node page = Ui::Column(Theme::Dialog, Ui::Label(Theme::Caption).Key("ui_optin_heading"), std::move(question),
                                   // The focus ring goes round the whole raised row, clear of the switch's words.
                                   Ui::Row(Theme::ListEntry, std::move(agree).Grow()).After([](Engine::Object& row) {
                                       // The name must match the one given to the toggle above;
                                       // without a match no redirect is added and the ring stays
                                       // on the toggle.
                                       if (auto toggle = row.FindChild("OptInAgree")) {
                                           toggle->AddComponent<Orbin::Input::SelectionMarkerRedirect>().newTarget =
                                               Engine::Ref<Engine::Object>(row);
                                       }
                                   }),
                                   Ui::Row(Theme::DialogButtons, Ui::Spacer(), std::move(apply)))
                            .At({0.5f, 0.5f}, {1200.0f, 0.0f})
                            .FitHeight();
        // The scrim is stretched over the canvas only after Build, which returns the object that
        // holds the rectangle.
        Ui::Panel({Shape::None, Theme::kScrim, {}, 0.0f}, {std::move(page)})
            .NavigationRoot(Ui::ZOrder::Menu)
            .Build(canvas)
            .GetComponent<Engine::RectTransform>()
            ->Stretch();
    });
}

Ui::Node AskConsentAgain(EGameStateType back) {
    Ui::Node button = Ui::IconButton("fact_check")
                          .Name("AskConsentAgain")
                          .Tip("ui_optin_review")
                          .With<BindButton_GoToOptInsWithOverrides>([back](auto& b) {
                              // Keep these types the same as those in the visibility binding
                              // below, or the button could show for a question it does not ask, or
                              // stay hidden for one it does.
                              b.optInTypes = {OptInType::PrivacyPolicy, OptInType::Analytics};
                              b.nextGameState = back;
                          });
    return Ui::ShownBy<BindActive_AnyOptInEnabledForPlatform>(std::move(button), [](BindActive_AnyOptInEnabledForPlatform& shown) {
        shown.optInTypes = {OptInType::PrivacyPolicy, OptInType::Analytics};
    });
}

}  // namespace Taviq::Kelvor::Content
