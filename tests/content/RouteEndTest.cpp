// The results screen in the real game: the experience a drive earned counts up on its tracks' panels, from what
// the player had before the drive to what the player has now, and a screen left early leaves nothing behind.

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessGame.h"
#include "career/BusManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/RevealManager.h"
#include "drive/state/StateRouteEnd.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "engine/ui/Text.h"
#include "persistence/EnumNames.h"
#include "persistence/TestSupport.h"
#include "routes/RouteManager.h"
#include "services/AppRatingManager.h"
#include "ui/bindings/HeaderBindings.h"
#include "ui/bindings/RouteEndBindings.h"

namespace {

using namespace Taviq::Kelvor;

// Takes the headless game into the results screen and compares two sets of totals: those of
// ExperienceManager, which have the drive's pay as soon as the screen is entered, and those of
// RevealManager, which the screen raises step by step until they meet the first. Tests that
// measure a gain therefore read their starting figures before EnterResults and subtract them
// afterwards. RunFramesUntil moves the game on, and its condition often doubles as the place where
// a test samples the screen. Every test starts from its own level 1 company with no money and its
// own save folder.
class RouteEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The save home is put in place before the game starts, and TearDown ends the game before
        // it takes the home away, so the game runs with the test's own folder from start to
        // finish.
        home.emplace(saves.Path());
        std::string problem;
        game = StartWithCompany(1, 0, problem);
        ASSERT_TRUE(game) << problem;
    }
    void TearDown() override {
        game.reset();
        home.reset();
    }
    template <class T>
    T* Get() {
        return game->Registry().Get<T>();
    }
    StateRouteEnd* EnterResults() {
        game->Registry().SwitchToStateSafe<StateRouteEnd>(true);
        auto* results = Get<GameStateManager>()->GetState<StateRouteEnd>();
        // Being in the state is not enough: the game must have settled too, so callers find the
        // screen fully entered. The helper returns a value, which rules out an ASSERT here, so a
        // timeout is recorded and the pointer is returned all the same.
        EXPECT_TRUE(RunFramesUntil(*game, [&] { return IsSettled(*game) && Get<GameStateManager>()->IsInState<StateRouteEnd>(); }));
        return results;
    }
    /// The text of the named label on the driver's panel of the results screen.
    std::string DriverPanelText(StateRouteEnd& results, const char* label) {
        auto panels = results.Owner().GetComponentsInChildren<BindPrefab_ExperienceManager_DriverInfo>(false);
        // A missing panel or label is answered with a text in brackets and not with a failure,
        // because the count's loop asks on each sample. A comparison with real figures then shows
        // in its message which of the two was missing.
        if (panels.empty() || panels.front()->Instance() == nullptr) {
            return "(no panel)";
        }
        auto found = panels.front()->Instance()->FindDescendant(label);
        auto text = found ? found->GetComponent<Engine::Text>() : Engine::Ref<Engine::Text>();
        return text ? text->text : "(no label)";
    }

    Taviq::Kelvor::Testing::TempFolder saves;
    std::optional<TestSaveHome> home;
    std::unique_ptr<Game> game;
};

TEST_F(RouteEnd, TheDrivesExperienceCountsUpFromWhatThePlayerHadAndEndsOnTheNewTotal) {
    // The four references stay tied to the managers' live figures, so calling TotalXP again later
    // gives the new total. The values from before the drive are copied into plain integers for
    // that reason.
    const ExperienceInfo& driver = Get<ExperienceManager>()->DriverInfo();
    const ExperienceInfo& management = Get<ExperienceManager>()->ManagmentInfo();
    RevealableExperienceInfo& shownDriver = Get<RevealManager>()->DriverInfo();
    RevealableExperienceInfo& shownManagement = Get<RevealManager>()->ManagmentInfo();
    // Experience earned away from the results (the level the company was given) is no part of the count.
    const int64_t before = driver.TotalXP();
    const int64_t managementBefore = management.TotalXP();
    const BusID model = Get<BusManager>()->ActiveBus().ID;
    const int64_t busBefore = Get<ExperienceManager>()->GetBusExperienceInfo(model).TotalXP();

    StateRouteEnd* results = EnterResults();
    ASSERT_NE(results, nullptr);
    // Read straight after entering: the real totals have already grown, while the shown ones
    // checked below still stand at their old values. The pay is thus complete before the count
    // begins, and the count only shows it.
    ASSERT_GT(driver.TotalXP(), before) << "the rating pays the driver";
    ASSERT_GT(management.TotalXP(), managementBefore) << "and the management";
    EXPECT_EQ(Get<ExperienceManager>()->GetBusExperienceInfo(model).TotalXP() - busBefore, driver.TotalXP() - before)
        << "and the model driven as much as the driver";
    EXPECT_EQ(shownDriver.TotalXP(), before) << "the panel starts from the total before this drive";
    EXPECT_EQ(shownManagement.TotalXP(), managementBefore);

    std::vector<int64_t> counted;
    std::set<std::string> progressTexts;
    // The condition samples the total and the panel's text each time it is asked, and ends the run
    // when the presentation is over. The ASSERT catches a presentation that never ends.
    ASSERT_TRUE(RunFramesUntil(*game, [&] {
        counted.push_back(shownDriver.TotalXP());
        progressTexts.insert(DriverPanelText(*results, "LevelProgress"));
        return !results->IsPresenting();
    }));
    // Equal neighbours count as sorted, so samples between which the count stands still are fine;
    // only a step down fails.
    EXPECT_TRUE(std::ranges::is_sorted(counted)) << "it only counts up";
    // The set drops repeats, so at least four different totals are needed, such as 0, 20, 60 and
    // 100. A jump from the old total to the new one gives just two.
    EXPECT_GT(std::set<int64_t>(counted.begin(), counted.end()).size(), 3u) << "through steps between, not in one jump";
    EXPECT_EQ(shownDriver.TotalXP(), driver.TotalXP()) << "it ends exactly on the new total";
    EXPECT_EQ(shownManagement.TotalXP(), management.TotalXP());
    EXPECT_GT(progressTexts.size(), 3u) << "the panel's text followed the count";
    auto grouped = [](int64_t value) {
        return Engine::TextFormat::Number(static_cast<double>(value), 0, Engine::Localization::SelectedLocale());
    };
    // The label shows progress within the level, not the overall total, so the expected text is
    // built from LevelXP and NextLevelXP with the grouping of the selected locale.
    EXPECT_EQ(DriverPanelText(*results, "LevelProgress"), grouped(driver.LevelXP()) + " / " + grouped(driver.NextLevelXP()))
        << "the panel shows the new figures at the end";
}

TEST_F(RouteEnd, TheGainBesideEachTrackIsWhatItsBarHasCountedAtEveryMoment) {
    // The reputation's "+50" once stood beside its bar's "49 / 100" while the bar filled.
    const int64_t driverBefore = Get<ExperienceManager>()->DriverInfo().TotalXP();
    const int64_t managementBefore = Get<ExperienceManager>()->ManagmentInfo().TotalXP();
    StateRouteEnd* results = EnterResults();
    ASSERT_NE(results, nullptr);
    RevealableExperienceInfo& shownDriver = Get<RevealManager>()->DriverInfo();
    RevealableExperienceInfo& shownManagement = Get<RevealManager>()->ManagmentInfo();
    // No argument tells which gain is meant, so the type is given in the call itself, which is why
    // the calls spell out operator(). A gain that is not found reads as an empty text, the same as
    // one that is blank.
    auto gainText = [&]<class Gain>() -> std::string {
        auto gains = results->Owner().GetComponentsInChildren<Gain>(false);
        return gains.empty() ? std::string() : gains.front()->Owner().template GetComponent<Engine::Text>()->text;
    };
    auto grouped = [](int64_t value) {
        return "+" + Engine::TextFormat::Number(static_cast<double>(value), 0, Engine::Localization::SelectedLocale());
    };
    std::set<std::string> shownGains;
    // The texts of a frame are written before that frame's step of the count: they show the count of the frame before.
    int64_t driverCounted = shownDriver.TotalXP(), managementCounted = shownManagement.TotalXP();
    ASSERT_TRUE(RunFramesUntil(*game, [&] {
        const std::string driver = gainText.template operator()<BindText_RatingResult_DriveXP>();
        const std::string management = gainText.template operator()<BindText_RatingResult_ManagmentXP>();
        if (!driver.empty()) {
            // Compared with the count of the sample before, which is stored only at the end of
            // this block. If the drive began at 1000 and the last sample stood at 1020, the text
            // must be +20 even when the count has now reached 1035.
            EXPECT_EQ(driver, grouped(driverCounted - driverBefore));
            shownGains.insert(driver);
        }
        if (!management.empty()) {
            EXPECT_EQ(management, grouped(managementCounted - managementBefore));
            shownGains.insert(management);
        }
        driverCounted = shownDriver.TotalXP();
        managementCounted = shownManagement.TotalXP();
        return !results->IsPresenting();
    }));
    // Both gains share one set, so a text that both have shown counts once; at least seven
    // different ones are needed.
    EXPECT_GT(shownGains.size(), 6u) << "both gains counted through steps between";
    // A management gain of zero would make the empty text below prove nothing, so it is ruled out
    // first.
    ASSERT_GT(Get<RatingGameplay>()->CurrentResult().ManagerXP, 0);
    EXPECT_EQ(gainText.template operator()<BindText_RatingResult_DriveXP>(), "") << "counted into the bar, the gain leaves no counter";
    EXPECT_EQ(gainText.template operator()<BindText_RatingResult_ManagmentXP>(), "");
}

TEST_F(RouteEnd, TheBusDrivenGrowsWithItsDriverIsCountedAndTheRatedRoutesRaiseTheManagementsShare) {
    auto* experience = Get<ExperienceManager>();
    auto* fleet = Get<BusManager>();
    ASSERT_TRUE(fleet->HasActiveBus());
    const BusID model = fleet->ActiveBus().ID;
    // Records rating 4, an A, as the highest for each available route before the reputation is
    // worked out, since a company without ratings would give no share to test.
    for (const Route& route : Get<RouteManager>()->GetAvailableRoutes(false)) {
        Get<GameProgressionTracker>()->TrackValue(TrackType::RouteRatingSpecific, route.ID().ToString(), TrackMode::Highest, 4);
    }
    const int64_t reputation = experience->CalculateReputationFromAssignedBusses();
    ASSERT_GT(reputation, 0) << "every route open to the company was rated A before";
    const int64_t busBefore = experience->GetBusExperienceInfo(model).TotalXP();

    StateRouteEnd* results = EnterResults();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Result().Bus, model);
    // Each point of reputation is worth 100 on top of a fixed 50, so a reputation of 2 gives 250.
    // The reputation was read before the drive, and its being above zero keeps the first term in
    // play.
    EXPECT_EQ(results->Result().ManagerXP, 100 * reputation + 50);
    EXPECT_EQ(experience->GetBusExperienceInfo(model).TotalXP(), busBefore + results->Result().DiverXP);
    // Objectives on the bus driven find the drive counted.
    auto* tracker = Get<GameProgressionTracker>();
    const auto data = fleet->GetBusData(model);
    ASSERT_TRUE(data);
    // The company is new, so its first drive brings each counter to exactly 1. The same drive is
    // counted three times, under the model, its type and its engine type.
    EXPECT_EQ(tracker->GetValueRaw(TrackType::RouteDrivenBus, TrackMode::Increment, EnumText(model)), 1);
    EXPECT_EQ(tracker->GetValueRaw(TrackType::RouteDrivenBusType, TrackMode::Increment, EnumText(data->busType)), 1);
    EXPECT_EQ(tracker->GetValueRaw(TrackType::RouteDrivenBusEngineType, TrackMode::Increment, EnumText(data->busEngineType)), 1);
}

TEST_F(RouteEnd, TheDistrictOfTheRouteDrivenGrowsWithItsDriverAndNoOtherDoes) {
    auto* experience = Get<ExperienceManager>();
    const auto& route = Get<RouteManager>()->ActiveRoute();
    ASSERT_TRUE(route) << "a new company has a route to drive";
    std::map<DistrictID, int64_t> before;
    for (const DistrictID district : kAllDistricts) {
        before[district] = experience->GetDistrictExperienceInfo(district).TotalXP();
    }

    StateRouteEnd* results = EnterResults();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Result().Districts, std::vector<DistrictID>{route->District});
    // Without a gain above zero the loop below would pass even if no district had grown.
    ASSERT_GT(results->Result().DiverXP, 0);
    for (const DistrictID district : kAllDistricts) {
        const int64_t gained = experience->GetDistrictExperienceInfo(district).TotalXP() - before[district];
        // The driven district gets the driver's full experience, not a part of it, and each other
        // one must stand exactly where it stood.
        EXPECT_EQ(gained, district == route->District ? results->Result().DiverXP : 0) << EnumText(district);
    }
}

TEST_F(RouteEnd, LeavingBeforeTheCountEndsShowsTheNewTotalsEverywhere) {
    StateRouteEnd* results = EnterResults();
    ASSERT_NE(results, nullptr);
    // Makes sure that the count is still running, since otherwise leaving would not be early.
    ASSERT_TRUE(results->IsPresenting());
    results->UserContinue();
    ASSERT_TRUE(RunFramesUntil(*game, [&] { return !Get<GameStateManager>()->IsInState<StateRouteEnd>(); }));
    EXPECT_EQ(Get<RevealManager>()->DriverInfo().TotalXP(), Get<ExperienceManager>()->DriverInfo().TotalXP());
    EXPECT_EQ(Get<RevealManager>()->ManagmentInfo().TotalXP(), Get<ExperienceManager>()->ManagmentInfo().TotalXP());
    ASSERT_TRUE(RunFramesUntil(*game, [&] { return IsSettled(*game) && Get<GameStateManager>()->IsInState<StateMainMenu>(); }));

    // The next results count only their own drive, not a mission's reward paid in the menu meanwhile.
    const int64_t before = Get<ExperienceManager>()->DriverInfo().TotalXP();
    EnterResults();
    EXPECT_EQ(Get<RevealManager>()->DriverInfo().TotalXP(), before);
}

TEST_F(RouteEnd, AReviewPromptAskingForARatingOfThisRouteFindsThisDrivesRank) {
    const std::string route = Get<RouteManager>()->ActiveRouteGuid().ToString();
    ASSERT_FALSE(Get<GameProgressionTracker>()->GetValue(TrackType::RouteRatingSpecific, TrackMode::Latest, route))
        << "the route's first drive";
    auto* prompts = Get<AppRatingManager>();
    AppRatingPrompt prompt;
    prompt.guid = Guid::NewGuid();
    prompt.objectives = {{TrackType::RouteRatingSpecific, route, TrackMode::Latest, static_cast<int64_t>(Rank::D)}};
    // The list is replaced as a whole, so this prompt is the only one that can be chosen, and its
    // fresh guid identifies it at the end.
    prompts->prompts = {prompt};

    StateRouteEnd* results = EnterResults();
    ASSERT_NE(results, nullptr);
    // A rank below D would leave the prompt's goal unmet, and a missing prompt would then say
    // nothing about the order of rating and choosing.
    ASSERT_GE(results->Result().Rank, Rank::D);
    ASSERT_NE(prompts->CurrentPrompt(), nullptr) << "the prompt was chosen after the drive's rating was recorded";
    EXPECT_EQ(prompts->CurrentPrompt()->guid, prompt.guid);
}

}  // namespace
