// The review prompt after a good drive, and the reminders queued at each start.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServicesFixture.h"
#include "career/GameProgressionTracker.h"
#include "engine/core/Time.h"
#include "engine/text/Localization.h"
#include "services/AppRatingManager.h"
#include "services/AppReviewSystem.h"
#include "services/MobileNotificationManager.h"

namespace Taviq::Kelvor {
namespace {

using Testing::Await;
using namespace std::chrono;

// Serves both as the target of the first prompt's objective and as the value tracked later, so the
// two must stay the same text for the objective to be met.
constexpr std::string_view kMission = "4697913a-4a12-56e0-85d4-5b1ece7e8dc8";

// Builds a prompt from a literal guid. The parsed guid is dereferenced directly, so `guid` must be
// well formed. Without objectives only the rank decides whether the prompt can show.
AppRatingPrompt Prompt(std::string_view guid, Rank minimum, std::vector<ObjectiveData> objectives = {}) {
    return {*Guid::Parse(guid), std::move(objectives), minimum, "ui_rating_text"};
}

// Puts an AppRatingManager on the saves world, fed by a tracker, a result and a scripted store
// that the test holds and can change between drives.
struct Ratings : Testing::SavesFixture {
    GameProgressionTracker tracker;
    RatingResult result;
    std::shared_ptr<ScriptedAppReviewSystem> store = std::make_shared<ScriptedAppReviewSystem>();
    AppRatingManager* ratings = nullptr;

    explicit Ratings(std::vector<AppRatingPrompt> prompts) {
        ratings = &root->AddComponent<AppRatingManager>();
        ratings->prompts = std::move(prompts);
        // The lambdas capture `this`, so a Ratings has to stay where it was built. Each call
        // copies `result` as it is at that moment, which is how a rank set after Init still
        // reaches the manager.
        ratings->InitDependencies({&tracker, [this] { return std::optional(result); }, [this] { return store; }});
        ratings->Init(save);
    }
    /// The prompt a drive of `rank` shows, by its guid; empty for none.
    std::string DriveEnds(Rank rank) {
        // The rank has to be in place before ProcessRouteEnd, which picks the prompt from it.
        result.Rank = rank;
        ratings->ProcessRouteEnd();
        return ratings->CurrentPrompt() != nullptr ? ratings->CurrentPrompt()->guid.ToString() : std::string();
    }
};

TEST(PromptsTest, APromptIsShownOnceAfterAGoodEnoughDriveWithItsObjectivesMet) {
    const char* first = "00000000-0000-0000-0000-000000000001";
    const char* second = "00000000-0000-0000-0000-000000000002";
    // The prompt with the unmet objective stands first in the list on purpose: the S drive has to
    // pass over it and show the second, so a waiting prompt does not block those behind it.
    Ratings fixture(
        {Prompt(first, Rank::A, {{TrackType::MissionCompleted, std::string(kMission), TrackMode::Increment, 1}}), Prompt(second, Rank::B)});
    EXPECT_EQ(fixture.DriveEnds(Rank::C), "");
    EXPECT_EQ(fixture.DriveEnds(Rank::S), second) << "the first waits for its mission";
    EXPECT_EQ(fixture.DriveEnds(Rank::S), "") << "each is shown once";
    fixture.tracker.TrackValue(TrackType::MissionCompleted, kMission, TrackMode::Increment, 1);
    EXPECT_EQ(fixture.DriveEnds(Rank::B), "") << "B is below A";
    EXPECT_EQ(fixture.DriveEnds(Rank::A), first) << "missions count from the profile's start";
    EXPECT_EQ(fixture.DriveEnds(Rank::A), "");
}

// Ten driven routes are tracked before the drive ends, yet an objective asking for one is not met:
// its count begins at the check, so the earlier ten add nothing. A mission objective differs, as
// the test above shows.
TEST(PromptsTest, OtherObjectivesCountFromTheCheckItself) {
    const char* id = "00000000-0000-0000-0000-000000000003";
    Ratings fixture({Prompt(id, Rank::None, {{TrackType::RouteDriven, "", TrackMode::Increment, 1}})});
    fixture.tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 10);
    EXPECT_EQ(fixture.DriveEnds(Rank::S), "");
    // With zero routes asked for, a count that has just begun is already enough, and Rank::None
    // lets even a D drive through.
    Ratings zero({Prompt(id, Rank::None, {{TrackType::RouteDriven, "", TrackMode::Increment, 0}})});
    EXPECT_EQ(zero.DriveEnds(Rank::D), id);
}

TEST(PromptsTest, RatingAsksTheStoreAndClosingStopsIt) {
    const char* id = "00000000-0000-0000-0000-000000000004";
    // Two prompts are needed because the test opens the popup twice and a shown prompt does not
    // return.
    Ratings fixture({Prompt(id, Rank::None), Prompt("00000000-0000-0000-0000-000000000005", Rank::None)});
    // The answers are used up in order: the first popup's request gets FlowError, the second's
    // gets Shown. The third request, made after closing, has no entry here, and only its being
    // made is checked.
    fixture.store->answers = {StoreReviewAnswer::FlowError, StoreReviewAnswer::Shown};
    fixture.DriveEnds(Rank::A);
    fixture.ratings->DoAppRating();
    fixture.ratings->DoAppRating();  // a second press while asking does nothing
    EXPECT_TRUE(fixture.ratings->InRequest());
    // The request is still open right after the press; the world has to tick before the store's
    // answer takes effect.
    fixture.Run(1.0f);
    EXPECT_EQ(fixture.store->Requests(), 1);
    EXPECT_EQ(fixture.store->Launched(), 0) << "no flow, no card";
    EXPECT_EQ(fixture.ratings->CurrentPrompt(), nullptr) << "the popup closes as after a review";

    fixture.DriveEnds(Rank::A);
    fixture.ratings->DoAppRating();
    fixture.Run(1.0f);
    EXPECT_EQ(fixture.store->Launched(), 1);
    fixture.ratings->ClosePopup();
    EXPECT_FALSE(fixture.ratings->InRequest());
    EXPECT_EQ(fixture.ratings->CurrentPrompt(), nullptr);
    fixture.ratings->DoAppRating();  // a new request may start once the old one was stopped
    fixture.Run(0.1f);
    // One request from each popup and one after ClosePopup. The ignored second press adds none.
    EXPECT_EQ(fixture.store->Requests(), 3);
}

TEST(PromptsTest, ShownPromptsTravelWithTheProfile) {
    const char* id = "00000000-0000-0000-0000-000000000006";
    Ratings fixture({Prompt(id, Rank::None)});
    fixture.DriveEnds(Rank::A);
    Await(fixture.save->SaveAsync(SaveContext::Profile, 0));
    // Searches the raw text, so it pins the key, the compact form without spaces and a list
    // holding just this one guid.
    EXPECT_NE(fixture.folder.Read("Profile0.save").find(std::string("\"ShownAppRatings\":[\"") + id + "\"]"), std::string::npos);
    // Loading an empty profile has to replace the shown list rather than add to it, or the prompt
    // already seen in profile 0 would stay hidden in profile 1.
    Await(fixture.save->LoadNullAsync(SaveContext::Profile, 1));
    EXPECT_TRUE(fixture.ratings->ShownAppRatings().empty()) << "a profile without the entry has seen none";
    EXPECT_EQ(fixture.DriveEnds(Rank::A), id);
}

TEST(PromptsTest, ReminderTimesFollowTheLocalClock) {
    MobileDailyNotification fixed;
    fixed.ShowAtFixedTime = true;
    fixed.FixedDayTimeHour = 12;
    const auto lateEvening = sys_days(2026y / December / 29) + hours(23) + minutes(30);
    // DaysAfterLastPlay is left at its default, which gives the next day here. A fixed hour counts
    // calendar days, not spans of 24 hours: from 23:30 on the 29th the reminder comes at 12:00 on
    // the 30th, only 12.5 hours later.
    EXPECT_EQ(MobileNotificationManager::DeliveryTime(fixed, lateEvening), sys_days(2026y / December / 30) + hours(12));
    fixed.DaysAfterLastPlay = 0;
    EXPECT_EQ(MobileNotificationManager::DeliveryTime(fixed, lateEvening), sys_days(2026y / December / 29) + hours(12))
        << "an hour already past is handed over as it is";
    MobileDailyNotification later;
    later.DaysAfterLastPlay = 3;
    // Without a fixed hour the time of day is kept: 29 December 23:30 plus 3 days is 1 January
    // 23:30.
    EXPECT_EQ(MobileNotificationManager::DeliveryTime(later, lateEvening), lateEvening + days(3));
}

TEST(PromptsTest, RemindersAreQueuedByTheirConditionIntoTheFile) {
    Testing::TempFolder folder;
    auto file = std::make_shared<PendingNotificationFile>(std::filesystem::path(folder.Path()) / "notifications.json");
    // The second clock is pinned to 29 December 2026, 09:00, and the fire times expected below are
    // worked out from it. It has to be set before the reminders are queued.
    Engine::Time::SetClocks([] { return system_clock::now(); }, [] { return sys_days(2026y / December / 29) + hours(9); });
    Testing::SavesFixture scene;
    Engine::Localization::SetFolder(std::filesystem::path(KELVOR_SOURCE_DIR) / "assets" / "text");
    auto& reminders = scene.root->AddComponent<MobileNotificationManager>();
    // The values are positional: 1 day ahead, at a fixed time, hour 17, shown if the daily quests
    // are unlocked, not inverted.
    MobileDailyNotification dailies{"notification_daily_title",
                                    "notification_daily_text",
                                    "",
                                    "",
                                    1,
                                    true,
                                    17,
                                    MobileDailyNotificationCondition::DailyQuestUnlocked,
                                    false};
    // The same reminder with its condition turned round. With the quests off, this one is queued
    // and `dailies` is not; the icon tells which of the two arrived.
    MobileDailyNotification whileNoDailies = dailies;
    whileNoDailies.InvertCondition = true;
    whileNoDailies.IconSmall = "bus";
    // No fixed time, so the hour 12 plays no part: 29 December 09:00 plus 3 days gives 1 January
    // 2027, 09:00.
    MobileDailyNotification always{
        "notification_return_title", "notification_return_text", "", "", 3, false, 12, MobileDailyNotificationCondition::None, false};
    reminders.mobileDailyNotifications = {dailies, whileNoDailies, always};
    reminders.InitDependencies(nullptr, file);  // no missions: the daily quests count as off
    reminders.Init();
    reminders.QueueDailyNotifications();

    // Two of the three are queued, in list order: `whileNoDailies` first, then `always`.
    ASSERT_EQ(file->Pending().size(), 2u);
    EXPECT_EQ(file->Pending()[1].notification.title, "Quenwick misses you");
    EXPECT_EQ(file->Pending()[0].notification.smallIcon, "bus");
    EXPECT_EQ(file->Pending()[0].notification.largeIcon, "") << "the service's default";
    // Reads the file back from disk, so the checks below cover what was written and not just the
    // list in memory.
    const auto written = nlohmann::json::parse(folder.Read("notifications.json"));
    EXPECT_EQ(written["channels"][0]["id"], "MainChannel");
    EXPECT_EQ(written["channels"][0]["description"], "Generic Notifications");
    EXPECT_EQ(written["pending"][0]["fireTime"], "2026-12-30 17:00");
    EXPECT_EQ(written["pending"][1]["fireTime"], "2027-01-01 09:00");
    EXPECT_EQ(written["pending"][1]["group"], "MainChannel");
    EXPECT_EQ(written["pending"][1]["reschedule"], false);
}

}  // namespace
}  // namespace Taviq::Kelvor
