/*
 * Registers three manager templates and gives each its data: the consent questions from
 * ConsentQuestions, one review prompt and two reminders. The lists are made inside the builders,
 * so each manager built gets its own. Titles and messages are given as text keys, not as finished
 * wording.
 */
#include "content/services/ConsentServices.h"

#include "content/screens/ConsentScreen.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"
#include "services/AppRatingManager.h"
#include "services/MobileNotificationManager.h"
#include "services/OptInManager.h"

namespace Taviq::Kelvor::Content {

namespace {

/// The third story mission, after which a good drive may ask for a review.
constexpr std::string_view kThirdMission = "4697913a-4a12-56e0-85d4-5b1ece7e8dc8";

std::vector<AppRatingPrompt> ReviewPrompts() {
    AppRatingPrompt afterThirdMission;
    // The parse result is dereferenced without a test, so this text must remain a well-formed
    // GUID.
    afterThirdMission.guid = *Guid::Parse("8b0f2c51-6d1e-4a3b-9c47-2f5e8d1a7c03");
    // A single objective with a target of 1: completing the named mission once is enough, and the
    // rank condition below comes on top of it.
    afterThirdMission.objectives = {{TrackType::MissionCompleted, std::string(kThirdMission), TrackMode::Increment, 1}};
    afterThirdMission.MinimumRating = Rank::A;
    afterThirdMission.Message = "ui_review_prompt_text";
    return {afterThirdMission};
}

std::vector<MobileDailyNotification> Reminders() {
    // After a last play on a Monday, the first reminder is set for Tuesday at 17 and the second
    // for Thursday at 11. Only the first sets a condition, that the daily quest is unlocked; the
    // second keeps the type's default.
    MobileDailyNotification dailies;
    dailies.Title = "notification_daily_title";
    dailies.Content = "notification_daily_text";
    dailies.DaysAfterLastPlay = 1;
    dailies.ShowAtFixedTime = true;
    dailies.FixedDayTimeHour = 17;  // after school and work, before the evening
    dailies.Condition = MobileDailyNotificationCondition::DailyQuestUnlocked;
    MobileDailyNotification comeBack;
    comeBack.Title = "notification_return_title";
    comeBack.Content = "notification_return_text";
    comeBack.DaysAfterLastPlay = 3;
    comeBack.ShowAtFixedTime = true;
    comeBack.FixedDayTimeHour = 11;
    return {dailies, comeBack};
}

}  // namespace

void RegisterConsentServices() {
    Engine::Assets::RegisterTemplate("OptInManager", [](Engine::Object& root) {
        root.SetName("OptInManager");
        root.AddComponent<OptInManager>().definitions = ConsentQuestions();
    });
    Engine::Assets::RegisterTemplate("AppRatingManager", [](Engine::Object& root) {
        root.SetName("AppRatingManager");
        root.AddComponent<AppRatingManager>().prompts = ReviewPrompts();
    });
    Engine::Assets::RegisterTemplate("MobileNotificationManager", [](Engine::Object& root) {
        root.SetName("MobileNotificationManager");
        root.AddComponent<MobileNotificationManager>().mobileDailyNotifications = Reminders();
    });
}

}  // namespace Taviq::Kelvor::Content
