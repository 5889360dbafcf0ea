// The quests as the player reads them, with the game's own texts: the story's goal counted in words, each daily
// quest named by its goal, and the ranks of a rating goal by their letters; a daily quest looked at on the quests
// screen loses its mark as new.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "HeadlessGame.h"
#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateQuests.h"
#include "career/MissionManager.h"
#include "content/Game.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "framework/binding/DataContext.h"
#include "persistence/TestSupport.h"
#include "routes/RouteManager.h"
#include "ui/bindings/QuestBindings.h"

namespace {

using namespace Taviq::Kelvor;

/// A company whose driver has just reached level 3, which opens the daily quests, in the main menu.
class Quests : public ::testing::Test {
protected:
    void SetUp() override {
        home.emplace(saves.Path());
        std::string problem;
        game = StartWithCompany(3, 0, problem);
        ASSERT_TRUE(game) << problem;
        missions = game->Registry().Get<MissionManager>();
        ASSERT_NE(missions, nullptr);
        (void)missions->UpdateMissionState();  // the daily quests of a driver who has just reached level 3
    }
    void TearDown() override {
        game.reset();
        home.reset();
    }

    Testing::TempFolder saves;
    std::optional<TestSaveHome> home;
    std::unique_ptr<Game> game;
    MissionManager* missions = nullptr;
};

TEST_F(Quests, TheStoryCountsInWordsEachDailyQuestIsNamedByItsGoalAndKindsOfBusReadAsWords) {
    auto* routes = game->Registry().Get<RouteManager>();
    ASSERT_TRUE(missions->CurrentMission());

    auto story = ErrandView::OfQuestList(*missions, routes, 0);
    ASSERT_TRUE(story && !story->objectives.empty());
    EXPECT_EQ(story->objectives.front().description, "Drive Meadowside Loop once.");
    EXPECT_EQ(story->headline, story->title) << "a story mission goes by its own name";

    ASSERT_GT(ErrandView::QuestListSize(*missions), 1u) << "a driver of level 3 has daily quests";
    for (size_t i = 1; i < ErrandView::QuestListSize(*missions); ++i) {
        auto daily = ErrandView::OfQuestList(*missions, routes, i);
        ASSERT_TRUE(daily && !daily->objectives.empty());
        EXPECT_EQ(daily->headline, daily->objectives.front().title);
        EXPECT_NE(daily->headline, daily->title) << "not the same \"Daily quest\" for all";
        const std::string& goal = daily->objectives.front().description;
        EXPECT_EQ(goal.find('{'), std::string::npos) << "every word filled in: " << goal;
    }
    EXPECT_EQ(RankName(3), "B");
    EXPECT_EQ(RankName(5), "S");
    EXPECT_EQ(RankName(int64_t{1} << 32), "S") << "a target past 32 bits is the top rank, not cut down to another";

    // A kind of bus reads as the word the player knows it by, and a route the catalogue lacks says so.
    auto description = [&](const ObjectiveData& objective) {
        return Engine::Localization::Get(objective.TextKey() + "_description", ObjectiveTextArguments(objective, missions, routes));
    };
    EXPECT_EQ(description({TrackType::OwnBusType, "Bendy", TrackMode::Latest, 1}), "Own one bus of type Articulated.");
    EXPECT_EQ(description({TrackType::RouteDrivenSpecific, "00000000-0000-0000-0000-000000000001", TrackMode::Increment, 1}),
              "Drive NO ROUTE FOUND once.");

    // A goal of finishing a story mission (what unlocks a bus or a route) names the mission while others come first
    // and says "the current mission" once it runs; it has no title of its own.
    ASSERT_EQ(missions->CurrentMissionIndex(), 0);
    ASSERT_GT(missions->StoryMissions().size(), 2u);
    auto finish = [&](size_t index) {
        ObjectiveData goal{TrackType::MissionCompleted, missions->StoryMissions()[index].missionID.ToString(), TrackMode::Increment, 1};
        return ObjectiveView::Of(ActiveObjective(goal, 0), missions, routes);
    };
    EXPECT_EQ(finish(0).description, "Complete the current mission.");
    EXPECT_EQ(finish(0).title, "");
    const std::string later = finish(2).description;
    EXPECT_NE(later.find(missions->StoryMissions()[2].MissionName()), std::string::npos) << later;
    EXPECT_EQ(later.find("current"), std::string::npos) << later;
}

TEST_F(Quests, SelectingADailyQuestOnTheScreenMarksItAsLookedAtAndItsEntryLosesTheNewMark) {
    using Taviq::Application::UI::DataContext;
    ASSERT_GE(missions->DailySlots().size(), 2u);
    auto* states = game->Registry().Get<GameStateManager>();
    game->Registry().SwitchToStateSafe<StateQuests>(true);
    ASSERT_TRUE(RunFramesUntil(*game, [&] { return IsSettled(*game) && states->IsInState<StateQuests>(); }));
    for (const DailyQuest& quest : missions->DailySlots()) {
        ASSERT_TRUE(quest.IsNew()) << "the screen opens on the story mission, so no quest has been looked at yet";
    }

    // An entry of the list as it stands, by the quest's slot: the view it shows, and its select button.
    auto entry = [&](size_t slot) -> std::optional<std::pair<ErrandView, Engine::Ref<Engine::Button>>> {
        const std::string prefix = "daily:" + std::to_string(slot) + ":";
        for (auto& select : states->GetState<StateQuests>()->Owner().GetComponentsInChildren<BindButton_StateQuests_SelectErrand>(false)) {
            auto context = DataContext::FindDataContext<ErrandView>(select->Owner());
            if (context && context->Value().As<ErrandView>()->key.starts_with(prefix)) {
                return std::pair{*context->Value().As<ErrandView>(), select->Owner().GetComponent<Engine::Button>()};
            }
        }
        return std::nullopt;
    };
    auto first = entry(0);
    ASSERT_TRUE(first && first->second && entry(1));
    ASSERT_TRUE(first->first.isNew && entry(1)->first.isNew);
    first->second->Clicked.Raise();
    EXPECT_FALSE(missions->DailySlots()[0].IsNew());
    EXPECT_TRUE(missions->DailySlots()[1].IsNew()) << "only the quest selected";

    ASSERT_TRUE(RunFramesUntil(*game, [&] { return entry(0) && !entry(0)->first.isNew; })) << "its entry shows it as looked at";
    EXPECT_TRUE(entry(1)->first.isNew);
}

}  // namespace
