// Objectives against the progress table, and how the story advances.

#include "CareerFixture.h"
#include "engine/LogCapture.h"
#include "engine/core/Global.h"
#include "engine/text/Localization.h"

namespace Taviq::Kelvor {
namespace {

TEST(Objectives, CountingFromNowAndFromTheStart) {
    GameProgressionTracker tracker;
    tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 5);
    ObjectiveData three{TrackType::RouteDriven, "", TrackMode::Increment, 3};
    // fromNow starts at the 5 drives already tracked and so needs 8 in all; fromStart starts at 0,
    // where 5 drives are more than the 3 wanted.
    auto fromNow = ActiveObjective::CountFromNow(three, tracker);
    ActiveObjective fromStart(three, 0);
    EXPECT_FALSE(fromNow.CheckCompletion(tracker));
    EXPECT_EQ(fromNow.ProgressValue(), 0);
    EXPECT_TRUE(fromStart.CheckCompletion(tracker));
    // This is what is still to be tracked, not the total: 5 + 3 - 5 = 3. Tracking just that much
    // brings the table to 8 and completes the objective.
    EXPECT_EQ(fromNow.GetRequiredTrackingValue(tracker), 3);
    tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 3);
    EXPECT_TRUE(fromNow.CheckCompletion(tracker));

    // The Lowest slot starts at kLowestStart, so that a first report can undercut it; the 2
    // reported below then meets the target of 2.
    ActiveObjective lowest({TrackType::RouteRating, "", TrackMode::Lowest, 2}, 0);
    EXPECT_FALSE(lowest.CheckCompletion(tracker));  // never reported, even though the slot starts at the top
    tracker.TrackValue(TrackType::RouteRating, "", TrackMode::Lowest, 2);
    EXPECT_TRUE(lowest.CheckCompletion(tracker));

    // The start value has to travel with the objective. If it came back as 0, all 8 drives would
    // count after a load instead of the last 3.
    auto restored = ActiveObjective::FromSerialized(fromNow.GetSerialized());
    EXPECT_EQ(restored.StartValue(), 5);
    EXPECT_EQ(restored.Data().TextKey(), "objective_RouteDriven_Increment");
}

/// A story of three missions that each want one more drive, or either of two things.
void ThreeDrives(MissionSettings& settings) {
    settings.storyMissions.resize(3);
    for (Mission& mission : settings.storyMissions) {
        mission.objectives = {{TrackType::RouteDriven, "", TrackMode::Increment, 1}};
        mission.rewards = {{Reward::Kind::currency, 1000}};
    }
    // Mission 1 is done as soon as one of its two objectives is met, which lets the story test
    // finish it by buying a bus without another drive.
    settings.storyMissions[1].requireAllObjectives = false;
    settings.storyMissions[1].objectives.push_back({TrackType::BuyBus, "", TrackMode::Increment, 1});
}

TEST(Story, OneMissionPerUpdateAndTheEnd) {
    Testing::Career career(std::make_shared<Testing::TempFolder>(), ThreeDrives);
    career.Found();
    ASSERT_EQ(career.missions->CurrentMissionIndex(), 0);
    // Five drives at once would be enough for several of these missions, yet only mission 0 is
    // completed: mission 1 starts counting at 5, so it still wants a sixth drive or a bus.
    career.tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 5);
    EXPECT_TRUE(career.missions->UpdateMissionState());
    EXPECT_EQ(career.missions->CurrentMissionIndex(), 1);  // only one per update; the next counts from now
    EXPECT_EQ(career.company.Money(), 1000);
    career.tracker.TrackValue(TrackType::BuyBus, "", TrackMode::Increment, 1);  // either objective will do
    career.missions->UpdateMissionState();
    EXPECT_EQ(career.missions->CurrentMissionIndex(), 2);
    // Mission 2 has seen no drive since it began, so its objective is still open and only force
    // completes it. As the last mission it leaves no current one behind.
    career.missions->ForceCompleteCurrentMission();
    EXPECT_TRUE(career.missions->HasCompletedAllMissions());
    EXPECT_FALSE(career.missions->CurrentMission());
    int64_t money = career.company.Money();
    career.missions->UpdateMissionState();
    EXPECT_EQ(career.company.Money(), money);

    // The overlays: every completion in turn, then the next mission's briefing.
    ASSERT_TRUE(career.missions->CurrentCompletedErrand());
    // Three missions were completed, the forced one included, and each call clears one.
    career.missions->UserHandleMissionComplete();
    career.missions->UserHandleMissionComplete();
    career.missions->UserHandleMissionComplete();
    EXPECT_FALSE(career.missions->CurrentCompletedErrand());
}

TEST(Story, ADailyQuestDoneShowsItsCompletionAlsoAfterTheStory) {
    auto tune = [](MissionSettings& settings) {
        settings.storyMissions.clear();  // the story is over
        settings.maxAmountDailyQuests = 1;
        settings.possibleObjectives = {{TrackType::RouteDriven, TrackMode::Increment, 1, 1}};
    };
    Testing::Career career(std::make_shared<Testing::TempFolder>(), tune);
    career.Found();
    career.experience->ApplyXP(ExperienceTarget::Driver, 1000);  // daily quests open at driver level 3
    career.missions->UpdateMissionState();
    ASSERT_EQ(career.missions->DailySlots().size(), 1u);
    EXPECT_FALSE(career.missions->CurrentCompletedErrand());
    career.tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 1);
    career.missions->UpdateMissionState();
    ASSERT_TRUE(career.missions->CurrentCompletedErrand());
    EXPECT_TRUE(career.missions->CurrentCompletedErrand()->daily);
    career.missions->UserHandleMissionComplete();
    EXPECT_FALSE(career.missions->CurrentCompletedErrand());
}

TEST(Story, ADailyQuestPaysOnceAndGoesWhenItsDayIsOver) {
    auto tune = [](MissionSettings& settings) {
        settings.storyMissions.clear();  // nothing but the quest pays
        settings.maxAmountDailyQuests = 1;
        settings.possibleObjectives = {{TrackType::RouteDriven, TrackMode::Increment, 1, 1}};
        settings.possibleRewards = {Reward::Kind::currency};
    };
    Testing::Career career(std::make_shared<Testing::TempFolder>(), tune);
    career.Found();
    career.experience->ApplyXP(ExperienceTarget::Driver, 1000);  // daily quests open at driver level 3
    career.missions->UpdateMissionState();
    ASSERT_EQ(career.missions->DailySlots().size(), 1u);
    constexpr int64_t kDay = int64_t{24} * 3600;  // s
    const DateTime drawn = career.now;
    // Ticks are compared, so the limit is exact: the moment of drawing plus 86400 s times
    // kTicksPerSecond.
    EXPECT_EQ(career.missions->DailySlots()[0].timeLimit.TickCount(), drawn.TickCount() + kDay * DateTime::kTicksPerSecond);
    // Sets the clock from the moment of drawing, not from the last call: later(kDay - 1) followed
    // by later(kDay) moves it on by one second.
    auto later = [&](int64_t seconds) {
        career.now = DateTime(drawn.TickCount() + seconds * DateTime::kTicksPerSecond, DateTimeKind::Utc);
    };

    // Done once, paid once: the quest keeps its place, done, for the rest of its day, and pays nothing more.
    const int64_t before = career.company.Money();
    career.tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 1);
    career.missions->UpdateMissionState();
    // A single reward carries the whole 100000, the same sum as two currency rewards of 50000
    // each.
    EXPECT_EQ(career.company.Money(), before + 100000);
    // Another drive while the finished quest lies in its slot, with the clock one second short of
    // the limit: the update may neither pay nor remove it.
    career.tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 1);
    later(kDay - 1);
    career.missions->UpdateMissionState();
    EXPECT_EQ(career.company.Money(), before + 100000);
    ASSERT_EQ(career.missions->DailySlots().size(), 1u);
    EXPECT_TRUE(career.missions->DailySlots()[0].IsDone);

    // At its time limit it goes, and a new one is drawn for the next day, open and counting from now.
    later(kDay);
    // Reaching the limit is enough to end the quest; it needn't be passed. The new one is open
    // although two drives are in the table, and its limit is two days after the first drawing.
    career.missions->UpdateMissionState();
    ASSERT_EQ(career.missions->DailySlots().size(), 1u);
    EXPECT_FALSE(career.missions->DailySlots()[0].IsDone);
    EXPECT_EQ(career.missions->DailySlots()[0].timeLimit.TickCount(), career.now.TickCount() + kDay * DateTime::kTicksPerSecond);
    EXPECT_EQ(career.company.Money(), before + 100000);

    // One left undone until its day is over goes unpaid, and the next day brings another.
    later(2 * kDay);
    // This is exactly the second quest's limit, with no drive tracked since it was drawn. A limit
    // three days after the first drawing shows that a third quest has taken its place, and the
    // unchanged money shows that nothing was paid.
    career.missions->UpdateMissionState();
    const DateTime replaced = career.missions->DailySlots().at(0).timeLimit;
    EXPECT_EQ(replaced.TickCount(), career.now.TickCount() + kDay * DateTime::kTicksPerSecond);
    EXPECT_EQ(career.company.Money(), before + 100000);
}

TEST(Story, ADailyQuestLookedAtIsNoLongerNewAndStaysSoAfterALoad) {
    auto tune = [](MissionSettings& settings) { settings.maxAmountDailyQuests = 2; };
    Testing::Career career(std::make_shared<Testing::TempFolder>(), tune);
    career.Found();
    career.experience->ApplyXP(ExperienceTarget::Driver, 1000);  // daily quests open at driver level 3
    career.missions->UpdateMissionState();
    ASSERT_EQ(career.missions->DailySlots().size(), 2u);
    ASSERT_TRUE(career.missions->DailySlots()[0].IsNew() && career.missions->DailySlots()[1].IsNew()) << "drawn as new";

    // DailySlot gives access to the quest in the slot itself, not a copy, so the change made
    // through seen is what gets saved below. Past the last slot it gives null.
    DailyQuest& seen = *career.missions->DailySlot(0);
    std::vector<std::string> told;
    seen.PropertyChanged().Add(career.company, [&](auto&, std::string_view name) { told.emplace_back(name); });
    career.unlocks.ClearNew(seen);
    EXPECT_FALSE(seen.IsNew());
    // Exactly one notice, naming the property; a second one or another name fails.
    EXPECT_EQ(told, std::vector<std::string>{"IsNew"});
    EXPECT_TRUE(career.missions->DailySlots()[1].IsNew()) << "the other quest is still to be looked at";
    EXPECT_EQ(career.missions->DailySlot(2), nullptr);

    ASSERT_EQ(career.Save(), SaveOperationResult::Sucess);
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    ASSERT_EQ(career.missions->DailySlots().size(), 2u);
    EXPECT_FALSE(career.missions->DailySlots()[0].IsNew());
    EXPECT_TRUE(career.missions->DailySlots()[1].IsNew());
}

TEST(Story, ADailyQuestIsNeverDoneWhenItIsDrawn) {
    auto tune = [](MissionSettings& settings) {
        settings.maxAmountDailyQuests = 1;
        settings.possibleObjectives = {{TrackType::DriverLevel, TrackMode::Highest, 1, 12}};  // the lowest levels are reached already
    };
    Testing::Career career(std::make_shared<Testing::TempFolder>(), tune);
    career.Found();
    career.experience->ApplyXP(ExperienceTarget::Driver, 1000);  // past driver level 3, which opens the daily quests
    career.missions->UpdateMissionState();
    // Goals are drawn at random, and levels 1 to 3 of the 12 are already reached, so a single draw
    // could miss a goal that is met at once where twenty are likely to show it.
    for (int draw = 0; draw < 20; ++draw) {
        career.missions->ForceGenerateNewDailyMissions();
        ASSERT_EQ(career.missions->DailySlots().size(), 1u);
        DailyQuest quest = career.missions->DailySlots()[0];
        EXPECT_FALSE(quest.CheckCompletion(career.tracker)) << "a goal of level " << quest.objectives[0].Data().TargetValue;
    }
}

TEST(Story, DailyQuestsAskOnlyForBusesTheirKindsAndEnginesThatThePlayerCanReach) {
    auto tune = [](MissionSettings& settings) {
        settings.maxAmountDailyQuests = 3;
        settings.possibleObjectives = {{TrackType::BuyBusSpecific, TrackMode::Increment, 1, 1},
                                       {TrackType::BuyBusType, TrackMode::Increment, 1, 1},
                                       {TrackType::RouteDrivenBusEngineType, TrackMode::Increment, 1, 1}};
    };
    Testing::Career career(std::make_shared<Testing::TempFolder>(), tune);
    career.Found();
    career.experience->ApplyXP(ExperienceTarget::Driver, 1000);  // daily quests open at driver level 3
    career.missions->UpdateMissionState();
    // Without a locked model the IsUnlocked check below could not fail and would prove nothing.
    ASSERT_TRUE(std::ranges::any_of(career.buses.BusList(), [&](const BusData& bus) { return !career.unlocks.IsUnlocked(bus.busID); }))
        << "some model is still locked";
    for (int draw = 0; draw < 20; ++draw) {
        career.missions->ForceGenerateNewDailyMissions();
        ASSERT_EQ(career.missions->DailySlots().size(), 3u);
        for (const DailyQuest& quest : career.missions->DailySlots()) {
            const ObjectiveData& goal = quest.objectives[0].Data();
            switch (goal.Type) {
                case TrackType::BuyBusSpecific: {
                    // Param holds the enum's name as text; a name that fits no model gives no
                    // value and stops the test before *bus is read.
                    const auto bus = EnumFromName<BusID>(goal.Param);
                    ASSERT_TRUE(bus) << goal.Param;
                    EXPECT_TRUE(career.unlocks.IsUnlocked(*bus)) << goal.Param;
                    break;
                }
                case TrackType::BuyBusType:
                    EXPECT_TRUE(EnumFromName<BusType>(goal.Param)) << "\"" << goal.Param << "\" names no kind of bus";
                    break;
                // Only RouteDrivenBusEngineType is left here, since the settings allow just three
                // types. As with the kind of bus, the check is that the name exists; being
                // unlocked is asked of a specific model only.
                default:
                    EXPECT_TRUE(EnumFromName<BusEngineType>(goal.Param)) << "\"" << goal.Param << "\" names no engine";
                    break;
            }
        }
    }
}

TEST(Story, ASandboxCompanyNeverAdvances) {
    Testing::Career career(std::make_shared<Testing::TempFolder>(), ThreeDrives);
    career.Found();
    // Set after Found, so mission 0 is in place. Five drives would complete it in an ordinary
    // company, yet here the update reports false and the index stays.
    career.company.SetData({0, true});
    career.tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 5);
    EXPECT_FALSE(career.missions->UpdateMissionState());
    EXPECT_EQ(career.missions->CurrentMissionIndex(), 0);
}

TEST(Story, AMissionIsShownByItsNameOrWithoutOneAsNoName) {
    // The screens looked the name up as a text key, "no name" too, which logged a missing text.
    Engine::Localization::SetFolder(KELVOR_SOURCE_DIR "/assets/text");
    ASSERT_TRUE(Engine::Localization::SelectLocale("en"));
    ::Testing::LogCapture log;
    Mission named;
    named.missionName = "mission_01_name";
    EXPECT_EQ(named.MissionName(), "First shift");
    EXPECT_EQ(named.MissionNameRaw(), "mission_01_name");
    EXPECT_EQ(Mission().MissionName(), "no name");
    // The text after << is evaluated only on failure, so front() isn't called on an empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    // Folder and locale were set through static calls, so the globals are reset to keep them from
    // carrying over into later tests.
    Engine::ResetGlobals();
}

TEST(Story, TheShippedStoryHasTextsInBothLanguages) {
    auto story = MissionSettings::FromJson(Testing::ReadAsset("MissionDatabase.json"));
    // Lower bounds, so missions and objectives can be added without touching the test; the number
    // of reward kinds is fixed at three.
    ASSERT_GE(story.storyMissions.size(), 20u);
    EXPECT_GE(story.possibleObjectives.size(), 3u);
    EXPECT_EQ(story.possibleRewards.size(), 3u);
    EXPECT_EQ(story.dailyQuestRequirement.TextKey(), "objective_DriverLevel_Highest");
    for (const char* language : {"en", "de"}) {
        std::ifstream in(std::filesystem::path(KELVOR_SOURCE_DIR) / "assets" / "text" / language / "Career.json");
        std::stringstream text;
        text << in.rdbuf();
        // The table is searched as plain text, not parsed. If the file can't be opened it is empty
        // and the searches below fail.
        std::string table = text.str();
        for (const Mission& mission : story.storyMissions) {
            for (const std::string& key :
                 {mission.missionName, mission.missionDescription, mission.missionBriefing, mission.missionCompletion}) {
                // The quotes make it a whole key: a search for mission_01 isn't satisfied by
                // mission_01_name.
                EXPECT_NE(table.find("\"" + key + "\""), std::string::npos) << language << " " << key;
            }
            for (const ObjectiveData& objective : mission.objectives) {
                EXPECT_NE(table.find("\"" + objective.TextKey() + "_title\""), std::string::npos) << language << " " << objective.TextKey();
            }
        }
    }
}

}  // namespace
}  // namespace Taviq::Kelvor
