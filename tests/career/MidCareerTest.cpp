// A company in mid-career survives saving and restarting unchanged, nothing is paid twice, and another slot sees
// nothing of it.

#include "CareerFixture.h"

namespace Taviq::Kelvor {
namespace {

using Testing::Career;

/// Everything a player would notice, in one comparable record.
struct Snapshot {
    int64_t money;
    std::vector<FleetBus> fleet;
    Guid activeBus;
    Guid activeRoute;
    std::vector<Guid> routes;
    std::map<Guid, std::vector<Guid>> assigned;
    int64_t driverXP, managementXP;
    std::optional<int32_t> mission;
    std::vector<int32_t> missionProgress;
    std::vector<bool> dailiesDone;
    size_t tracks;

    // Order counts too: the same buses or routes in another order make two snapshots differ, so a
    // load has to keep the order as well.
    bool operator==(const Snapshot&) const = default;
};

// The braces fill Snapshot by position, so a field added there needs its value here at the same
// place. The two empty ones, missionProgress and dailiesDone, are filled below.
Snapshot Take(Career& career) {
    Snapshot s{career.company.Money(),
               career.buses.FleetBuses(),
               career.buses.ActiveBusGuid(),
               career.routes.ActiveRouteGuid(),
               career.routes.PurchasedRoutes(),
               career.routes.RoutesWithAssignedBusses(),
               career.experience->DriverInfo().TotalXP(),
               career.experience->ManagmentInfo().TotalXP(),
               career.missions->CurrentMissionIndex(),
               {},
               {},
               career.tracker.Tracks().size()};
    if (const auto& mission = career.missions->CurrentMission()) {
        // objective is a copy: CheckCompletion runs on it before ProgressValue is read, and taking
        // a snapshot leaves the mission itself alone.
        for (auto objective : mission->objectives) {
            objective.CheckCompletion(career.tracker);
            s.missionProgress.push_back(objective.ProgressValue());
        }
    }
    for (const DailyQuest& quest : career.missions->DailySlots()) {
        s.dailiesDone.push_back(quest.IsDone);
    }
    return s;
}

/// Plays until the story wants three drives in Meadowside and one of them is done, with daily quests running.
void PlayToMidCareer(Career& career) {
    career.Found();
    Route intro = *career.routes.RouteDB().TryGetRouteByName("IntroRoute");
    career.Drive(intro);
    career.Drive(intro);
    // Two drives and this purchase carry the story from mission 0 to mission 3. A failing ASSERT
    // returns from this helper only, and the calling test runs on with a half-built career.
    ASSERT_TRUE(career.BuyRoute(*career.routes.RouteDB().TryGetRouteByName("Meadowside1")));
    ASSERT_EQ(career.missions->CurrentMissionIndex(), 3);
    career.Drive(intro);  // one of three drives in Meadowside
    ASSERT_TRUE(career.BuyBus(Testing::TestBusCatalogue()[3]));
    // Found gives one bus, so index 1 is the bus just bought. Its colour and route give the
    // snapshot fleet and assignment data that differ from a fresh company's.
    career.buses.SetFleetBusCustomColor(career.buses.FleetBuses()[1].Guid, CustomisationColor::Primary, {0.2f, 0.4f, 0.6f, 1});
    RouteManager::AssignErrorMessage message{};
    ASSERT_TRUE(career.routes.TryAddBusGuidToRoute(career.buses.FleetBuses()[1].Guid, intro.ID(), message));
    career.experience->ApplyXP(ExperienceTarget::Driver, 1000);  // daily quests open at driver level 3
    career.missions->UpdateMissionState();
    ASSERT_EQ(career.missions->DailySlots().size(), 3u);
}

TEST(MidCareer, TheSameAfterSavingAndRestarting) {
    auto folder = std::make_shared<Testing::TempFolder>();
    Snapshot before;
    int64_t paidQuestMoney = 0;
    {
        // The inner block destroys the first career before the second opens the folder, so what
        // the second knows has to come from the file. The shared pointer keeps the folder alive in
        // between.
        Career career(folder);
        PlayToMidCareer(career);
        // Meet one daily quest's objective so it is paid now, and leave the others open.
        const ObjectiveData& goal = career.missions->DailySlots()[0].objectives[0].Data();
        // GetRequiredTrackingValue gives the amount that meets the goal now, so the test works
        // with whichever quest was drawn. The payment in money may be 0, and the check at the end
        // rules out only a loss.
        career.tracker.TrackValue(goal.Type, goal.Param, goal.Mode,
                                  career.missions->DailySlots()[0].objectives[0].GetRequiredTrackingValue(career.tracker));
        int64_t money = career.company.Money();
        career.missions->UpdateMissionState();
        paidQuestMoney = career.company.Money() - money;
        ASSERT_TRUE(career.missions->DailySlots()[0].IsDone);
        before = Take(career);
        ASSERT_EQ(career.Save(), SaveOperationResult::Sucess);
    }
    Career restarted(folder);
    ASSERT_EQ(restarted.Load(), SaveOperationResult::Sucess);
    EXPECT_EQ(Take(restarted), before);
    EXPECT_GE(paidQuestMoney, 0);
    // Updating again pays nothing twice.
    int64_t money = restarted.company.Money();
    // The paid quest came back with IsDone set, so this update has to leave it unpaid.
    restarted.missions->UpdateMissionState();
    EXPECT_EQ(restarted.company.Money(), money);
    EXPECT_EQ(restarted.missions->CurrentMissionIndex(), 3);
    EXPECT_FALSE(restarted.missions->CurrentMission()->IsNew);
}

TEST(MidCareer, ChangingSlotsLeaksNothing) {
    Career career;
    PlayToMidCareer(career);
    ASSERT_EQ(career.Save(), SaveOperationResult::Sucess);
    Snapshot first = Take(career);
    // Makes sure there is an overlay to leak; otherwise its absence in the second company would
    // prove little.
    ASSERT_TRUE(career.missions->CurrentCompletedErrand() || career.missions->StartedMission());

    career.slot = 1;
    // The same managers serve both companies, so whatever Found doesn't reset would show up in the
    // fresh snapshot.
    career.Found();  // a second company in another slot
    Snapshot fresh = Take(career);
    EXPECT_EQ(fresh.money, 0);
    EXPECT_EQ(fresh.fleet.size(), 1u);
    EXPECT_TRUE(fresh.routes.empty());
    EXPECT_TRUE(fresh.assigned.empty());
    // An optional equal to 0 holds the first mission; one without a value would fail here.
    EXPECT_EQ(fresh.mission, 0);
    EXPECT_TRUE(fresh.dailiesDone.empty());
    EXPECT_FALSE(career.missions->CurrentCompletedErrand());
    EXPECT_EQ(career.experience->DriverInfo().TotalXP(), 0);
    // Slot 1 is written before slot 0 is read again, so a save that went to the wrong slot would
    // show in the comparison with first.
    ASSERT_EQ(career.Save(), SaveOperationResult::Sucess);

    career.slot = 0;
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    EXPECT_EQ(Take(career), first);
    EXPECT_FALSE(career.missions->CurrentCompletedErrand());  // the completions were shown in their own session
    EXPECT_FALSE(career.missions->StartedMission());
}

/// One daily quest on driving any route, paying twice in money.
void OneDoubleMoneyQuest(MissionSettings& settings) {
    settings.maxAmountDailyQuests = 1;
    settings.possibleObjectives = {{TrackType::RouteDriven, TrackMode::Increment, 1, 1}};
    settings.possibleRewards = {Reward::Kind::currency, Reward::Kind::currency};
}

// Returns the money that one UpdateMissionState pays after the reload. The checks are EXPECT
// because a failing ASSERT returns without a value, which a function returning int64_t doesn't
// allow; at(0) throws if no quest was drawn.
int64_t PaidForOneDriveAfterReload(bool driveBeforeSaving) {
    auto folder = std::make_shared<Testing::TempFolder>();
    {
        Career career(folder, OneDoubleMoneyQuest);
        career.Found();
        career.experience->ApplyXP(ExperienceTarget::Driver, 1000);  // daily quests open at driver level 3
        career.missions->UpdateMissionState();
        EXPECT_EQ(career.missions->DailySlots().at(0).rewards.size(), 2u);
        if (driveBeforeSaving) {
            // No update may come between this and the save: it would pay the quest in the first
            // session and leave nothing for the second.
            career.tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 1);  // met, not yet paid
        }
        EXPECT_EQ(career.Save(), SaveOperationResult::Sucess);
    }
    Career career(folder, OneDoubleMoneyQuest);
    EXPECT_EQ(career.Load(), SaveOperationResult::Sucess);
    if (!driveBeforeSaving) {
        career.tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 1);
    }
    int64_t money = career.company.Money();
    career.missions->UpdateMissionState();
    return career.company.Money() - money;
}

TEST(MidCareer, DailyQuestRewardsSurviveAReload) {
    EXPECT_EQ(PaidForOneDriveAfterReload(false), 100000);  // both rewards of 50 x 1000
    EXPECT_EQ(PaidForOneDriveAfterReload(true), 100000);   // met before saving, paid after loading
}

TEST(MidCareer, AnUnknownMissionIndexOrObjectiveCountDoesNotStopTheStory) {
    Career career;
    career.Found();
    career.folder->Write("Profile0.save", Testing::kBom + R"({"FileFormatVersion":0,
        "CurrentMission":{"MissionIndex":999,"ActiveObjectives":[]},"DailyQuests":[{"TimeStamp":"2026-03-02T08:00:00Z","Objectives":[
        {"TrackType":3,"Param":"","TrackMode":1,"TargetValue":3,"StartValue":0}],"RewardCurrency":5000,"New":false}]})");
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    // Index 999 lies past the end of the story, which then counts as finished instead of failing
    // the load.
    EXPECT_TRUE(career.missions->HasCompletedAllMissions());
    EXPECT_FALSE(career.missions->CurrentMission());

    // Mission 2 is saved here with two objectives but has one in the catalogue; the load succeeds
    // and the catalogue's count wins.
    career.folder->Write("Profile0.save", Testing::kBom + R"({"FileFormatVersion":0,
        "CurrentMission":{"MissionIndex":2,"ActiveObjectives":[{"TrackType":0,"Param":"","TrackMode":0,"TargetValue":1,"StartValue":0},
        {"TrackType":0,"Param":"","TrackMode":0,"TargetValue":1,"StartValue":0}]}})");
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    ASSERT_TRUE(career.missions->CurrentMission());
    EXPECT_EQ(career.missions->CurrentMission()->objectives.size(), 1u);  // counted afresh from the catalogue
}

}  // namespace
}  // namespace Taviq::Kelvor
