// The whole start: the first scene, the registry, start-up and the loading state, up to the first state.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "TempFolder.h"
#include "app/ApplicationManager.h"
#include "app/AssetResolverSystem.h"
#include "app/common/PauseManager.h"
#include "app/loading/LoadingManager.h"
#include "app/loading/LoadingScreen.h"
#include "app/platform/PlatformSystem.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "content/Game.h"
#include "content/GameStates.h"
#include "debug/StateDriveBenchmark.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/SaveManager.h"
#include "ui/UserActionManager.h"
#include "ui/navigation/NavigationManager.h"

namespace {

using namespace Taviq::Kelvor;

// Starts the complete game without a display or a sound device and runs its frames until a state
// takes input, then looks at the services and the state reached. Start creates the game,
// RunUntilSettled drives it, and States reads the manager from the registry, so the calls belong
// in that order. The environment and the arguments given before the start decide the platform and
// the first state. The Switching fixture further down builds on this one and begins where the
// start has ended.
class GameStart : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set from outside, while the platform variable
        // is removed so that the caller's shell cannot choose the platform.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        unsetenv("KELVOR_PLATFORM");
        Engine::Log::ResetErrorCount();
    }

    void Start(std::vector<std::string> arguments = {}) {
        std::string problem;
        // The new game is built before the assignment drops the old one. A test that starts twice
        // therefore resets the pointer first, or two games would exist at once.
        game = StartHeadlessGame(problem, std::move(arguments));
        ASSERT_TRUE(game) << problem;
    }

    // Dereferenced unchecked, so the manager must already be registered; the test of the loading
    // screen finds it there after one frame.
    GameStateManager& States() { return *game->Registry().Get<GameStateManager>(); }

    bool RunUntilSettled(int limit) { return RunUntilTakesInput(*game, limit); }

    std::unique_ptr<Game> game;
};

TEST_F(GameStart, WithoutBakedDataItRefusesToStartAndSaysWhere) {
    const Testing::TempFolder empty("no-data");
    Engine::CommandLine commandLine;
    commandLine.dataFolder = empty.Dir();
    commandLine.logLevel = Engine::LogLevel::Error;
    Engine::HostSettings settings;
    settings.virtualClock = true;
    Game::Options options;
    options.window = false;
    std::string problem;
    // Calls the game's own start instead of the helper, so that the data folder can be an empty
    // one. The result must be null, and the problem text must contain the folder's path.
    EXPECT_EQ(Game::Start(std::move(commandLine), settings, options, problem), nullptr);
    EXPECT_NE(problem.find(empty.Path()), std::string::npos) << problem;
}

TEST_F(GameStart, ReachesCompanySelectionThroughTheLoadingScreenWithoutAProfile) {
    Start();
    auto& registry = game->Registry();
    EXPECT_NE(registry.Get<SaveManager>(), nullptr);
    EXPECT_NE(registry.Get<ProfileSlotManager>(), nullptr);
    EXPECT_NE(registry.Get<PauseManager>(), nullptr);
    EXPECT_EQ(registry.Get<LoadingManager>(), nullptr) << "template services arrive after the creation call";

    // A single frame: enough for the template services to arrive, and few enough to catch the
    // start-up state before it hands on.
    game->Host().RunFrame();
    ASSERT_NE(registry.Get<GameStateManager>(), nullptr);
    EXPECT_TRUE(States().IsInState<StateStartUp>()) << "the start-up state is current while start-up runs";

    ASSERT_TRUE(RunUntilSettled(600));
    EXPECT_TRUE(States().IsInState<StateCompanySelection>());
    EXPECT_EQ(States().GetCurrentEGameStateType(), EGameStateType::CompanySelection);
    EXPECT_NE(registry.Get<LoadingManager>(), nullptr);
    ASSERT_NE(registry.Get<PlatformSystem>(), nullptr);
    EXPECT_NE(dynamic_cast<WindowsPlatform*>(registry.Get<PlatformSystem>()->Platform()), nullptr) << "Linux runs the desktop platform";
    // The target is cleared once it has been entered; a stale one would still be there for a later
    // loading.
    EXPECT_FALSE(States().GetState<StateLoading>()->TargetState());
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(GameStart, EveryDistrictAndRewardHasItsPicture) {
    Start();
    ASSERT_TRUE(RunUntilSettled(600));
    auto* resolver = game->Registry().Get<AssetResolverSystem>();
    ASSERT_NE(resolver, nullptr);
    for (DistrictID district : kAllDistricts) {
        DistrictUIData data = resolver->GetDistrictSprite(district);
        EXPECT_TRUE(data.Sprite && data.Sprite->IsValid()) << static_cast<int>(district);
        // A fully transparent colour counts as a missing entry too, since nothing would be seen of
        // it.
        EXPECT_GT(data.Color.a, 0.0f) << static_cast<int>(district);
    }
    // A missing or invalid picture becomes the name "none", so the comparison fails with a
    // readable text and nothing null is dereferenced.
    auto nameOf = [&](RewardType type) {
        auto sprite = resolver->GetRewardImage(type);
        return sprite && sprite->IsValid() ? sprite->name : std::string("none");
    };
    EXPECT_EQ(nameOf(RewardType::Currency), "art/ui/currency.png");
    EXPECT_EQ(nameOf(RewardType::DriverXP), "art/ui/experience.png");
    EXPECT_EQ(nameOf(RewardType::ManagementXP), "art/ui/experience.png");
    EXPECT_EQ(nameOf(RewardType::BusXP), "art/ui/reward.png") << "a reward without a mark of its own shows the default";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(GameStart, AlsoReachesItsFirstStateAtTimeScaleZero) {
    Start();
    // Set before the frames are run. A wait or fade on scaled time would stand still at scale
    // zero, and the 600 would run out.
    Engine::Time::SetScale(0.0f);
    ASSERT_TRUE(RunUntilSettled(600));
    EXPECT_TRUE(States().IsInState<StateCompanySelection>());
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(GameStart, TheBenchmarkArgumentTargetsTheBenchmarkDriveExactlyAsSpelt) {
    struct Case {
        const char* argument;
        bool benchmark;
    };
    // The match covers the whole word and its case: "-Bench" differs in one capital and
    // "-benchmarks" merely begins with a valid spelling, so both end in the company selection.
    for (auto [argument, benchmark] : {Case{"-benchmark", true}, Case{"-bench", true}, Case{"-Bench", false}, Case{"-benchmarks", false}}) {
        // Another argument stands in front, so the benchmark one must be found in second place as
        // well.
        Start({"--verbose", argument});
        ASSERT_TRUE(RunUntilSettled(600)) << argument;
        EXPECT_EQ(States().IsInState<StateDriveBenchmark>(), benchmark) << argument;
        EXPECT_EQ(States().IsInState<StateCompanySelection>(), !benchmark) << argument;
        game.reset();
    }
}

TEST_F(GameStart, APhonePlatformIsChosenByTheEnvironmentAndAnUnknownOneSavesNothingButSaysSo) {
    // Set after SetUp has removed the variable and before the start that reads it; the 1 replaces
    // any earlier value.
    setenv("KELVOR_PLATFORM", "phone", 1);
    Start();
    ASSERT_TRUE(RunUntilSettled(600));
    EXPECT_NE(dynamic_cast<AndroidPlatform*>(game->Registry().Get<PlatformSystem>()->Platform()), nullptr);
    EXPECT_TRUE(game->Registry().Get<PlatformSystem>()->Platform()->HasCloudSync());
    // Ends the phone's game before the second start, which must choose its platform afresh.
    game.reset();

    setenv("KELVOR_PLATFORM", "toaster", 1);
    Start();
    ASSERT_TRUE(RunUntilSettled(600));
    EXPECT_NE(dynamic_cast<FallBackPlatform*>(game->Registry().Get<PlatformSystem>()->Platform()), nullptr);
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
    // The environment belongs to the whole process, so the value would reach later tests. If an
    // assertion ends this test early, the removal in SetUp still covers those of this fixture.
    unsetenv("KELVOR_PLATFORM");
}

}  // namespace

namespace {

using namespace Taviq::Kelvor;

// Begins each test in the settled company selection with the error count at zero, so a count in a
// test covers the switch alone.
class Switching : public GameStart {
protected:
    void SetUp() override {
        GameStart::SetUp();
        Start();
        ASSERT_TRUE(RunUntilSettled(600));
        Engine::Log::ResetErrorCount();
    }
    // Refers to the manager's own loading state, so its address can be compared with the one a
    // state change reports.
    StateLoading& Loading() { return *States().GetState<StateLoading>(); }
};

TEST_F(Switching, ASwitchWithTheLoadingScreenShowsItsTextThenEntersTheTargetWithItsPreparationDone) {
    std::vector<std::pair<GameState*, GameState*>> heard;
    // Subscribed before the switch, to catch both changes: first from the company selection into
    // the loading state, then from there into the main menu.
    States().OnChangedGameState.Add(game->Registry(), [&](GameState* from, GameState* to) { heard.emplace_back(from, to); });
    game->Registry().SwitchToStateSafe<StateMainMenu>(false);
    bool contentShown = false;
    float shownProgress = 0.0f;
    bool inputOffWhileLoading = true;
    // Both conditions are needed: before the switch begins nothing is loading yet, and the main
    // menu is already current while the screen still fades out over it.
    for (int i = 0; i < 600 && !(States().IsInState<StateMainMenu>() && !Loading().IsLoading()); ++i) {
        game->Host().RunFrame();
        // Text and progress are read only while the screen is active and its content almost
        // opaque, so they count as seen by the player.
        if (auto screen = Loading().loadingScreen;
            screen && screen->Owner().ActiveInHierarchy() && screen->loadingContainer->alpha > 0.99f) {
            contentShown = contentShown || screen->loadingText->text.starts_with("Loading ");
            if (auto slider = screen->Owner().FindDescendant("Progress")->GetComponentInChildren<Engine::Slider>(true)) {
                // Keeps the highest value of all frames, since the last one read need not be the
                // highest.
                shownProgress = std::max(shownProgress, slider->Value());
            }
        }
        // Checked in every frame: a single one with the input on during loading is enough to fail
        // the test.
        if (Loading().IsLoading() && game->Registry().EventSystem()->Enabled()) {
            inputOffWhileLoading = false;
        }
    }
    EXPECT_TRUE(States().IsInState<StateMainMenu>());
    EXPECT_TRUE(contentShown);
    EXPECT_GT(shownProgress, 0.5f) << "the progress bar follows the loading manager";
    EXPECT_TRUE(inputOffWhileLoading);
    EXPECT_TRUE(game->Registry().EventSystem()->Enabled());
    EXPECT_FALSE(Loading().loadingScreen->Owner().ActiveSelf());
    // Fatal, because the next line reads the second entry.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(dynamic_cast<StateLoading*>(heard[1].first), &Loading()) << "the switch out of the loading state names it";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(Switching, ALoadingAskedForDuringTheFadeOutKeepsItsTargetAndTheInput) {
    game->Registry().SwitchToStateSafe<StateMainMenu>(false);
    // Stops in the first frame in which the main menu is current rather than waiting until it
    // settles, so that the next switch falls into the fade-out.
    for (int i = 0; i < 600 && !States().IsInState<StateMainMenu>(); ++i) {
        game->Host().RunFrame();
    }
    ASSERT_TRUE(States().IsInState<StateMainMenu>());
    ASSERT_TRUE(Loading().IsLoading()) << "the screen still fades over the target";
    game->Registry().SwitchToStateSafe<StateRouteSelection>(true);
    bool keptWhileLoading = true;
    for (int i = 0; i < 600 && !States().IsInState<StateRouteSelection>(); ++i) {
        game->Host().RunFrame();
        // Asked again after the frame, because the frame that enters the target may rightly clear
        // the target and give the input back.
        if (!States().IsInState<StateRouteSelection>()) {
            // The target is tested before it is dereferenced. Should the first loading's end clear
            // it or turn the input on, one such frame makes the flag false for good.
            keptWhileLoading = keptWhileLoading && !game->Registry().EventSystem()->Enabled() && Loading().TargetState() &&
                               *Loading().TargetState() == std::type_index(typeid(StateRouteSelection));
        }
    }
    EXPECT_TRUE(keptWhileLoading) << "the earlier loading's end left the target and the input alone";
    ASSERT_TRUE(RunUntilSettled(600));
    EXPECT_TRUE(States().IsInState<StateRouteSelection>());
    EXPECT_FALSE(Loading().TargetState());
    EXPECT_TRUE(game->Registry().EventSystem()->Enabled());
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(Switching, OnlyTheCurrentStateFollowsTheFocusHoweverManyLoadingsPassed) {
    auto& observed = Orbin::Input::NavigationObserver::Instance()->PropertyChanged();
    game->Registry().SwitchToStateSafe<StateRouteSelection>(true);
    ASSERT_TRUE(RunUntilSettled(600));
    // Counted in the route selection, where the rounds end as well, so the current state's own
    // subscription is in both numbers. The two rounds make four switches; one subscription left
    // behind by each loading would raise the count by four.
    const size_t before = observed.Count();
    for (int round = 0; round < 2; ++round) {
        game->Registry().SwitchToStateSafe<StateMainMenu>(true);
        ASSERT_TRUE(RunUntilSettled(600));
        game->Registry().SwitchToStateSafe<StateRouteSelection>(true);
        ASSERT_TRUE(RunUntilSettled(600));
    }
    EXPECT_EQ(observed.Count(), before) << "each loading took its subscription with it";
    int heardByLoading = 0;
    Loading().PropertyChanged().Add(game->Registry(), [&](auto&, std::string_view) { ++heardByLoading; });
    // Raised by hand, as if the focus had moved. A loading state still subscribed after it was
    // left would pass the change on and be counted.
    observed.Raise(*Orbin::Input::NavigationObserver::Instance(), std::string_view("CachedSelectedObject"));
    EXPECT_EQ(heardByLoading, 0) << "the loading state is not current";
}

TEST_F(Switching, TheMenusPlayTheirMusicFromTheFirstScreenOn) {
    ASSERT_TRUE(Engine::AudioSystem::HasCurrent());
    // Counted rather than searched for, since a second copy of the music would pass a mere search.
    EXPECT_EQ(std::ranges::count(Engine::AudioSystem::Current().InstancePaths(), "event:/Music"), 1) << "one piece, not one each";
}

TEST_F(Switching, ALoadingWithoutATargetSaysSoAndReturnsToTheStateItCameFrom) {
    // Scheduled directly on the manager, so no target has been set when the loading state is
    // entered.
    States().ScheduleSwitchToState<StateLoading>();
    for (int i = 0; i < 10; ++i) {
        game->Host().RunFrame();
    }
    // This alone would also hold if the switch had never happened; the one error below shows that
    // the loading state was entered and found no target.
    EXPECT_TRUE(States().IsInState<StateCompanySelection>());
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
}

TEST_F(Switching, TheUserSwitchesByTypeAndATypeWithoutAStateChangesNothing) {
    // The same state serves for all the calls below, as none of them takes effect before frames
    // are run again.
    auto& current = *States().GetCurrentState<GameState>();
    // The cast forms a type that the manager is expected to have no state for: one error is logged
    // and nothing is scheduled.
    current.UserSwitchGameState(static_cast<EGameStateType>(14), true);
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
    EXPECT_FALSE(States().IsStateChangeScheduled());
    // Not while another of the player's operations runs.
    auto& userActions = *game->Registry().Get<UserActionManager>();
    // Holds the place of the running operation, so the switch asked for next is refused, although
    // its type is a valid one.
    ASSERT_TRUE(userActions.TryBeginAction(UserAction::DeleteProfileSlot));
    current.UserSwitchGameState(EGameStateType::Settings, true);
    EXPECT_FALSE(States().IsStateChangeScheduled());
    // Released before the listener is added, so the list below holds the switch alone.
    userActions.EndAction(UserAction::DeleteProfileSlot, false);
    std::vector<std::string> told;
    userActions.UserActionPerformed.Add(
        game->Registry(), [&](UserAction action, const std::string& param) { told.push_back(std::string(NameOf(action)) + " " + param); });
    current.UserSwitchGameState(EGameStateType::Settings, true);
    // The action is already over when the call returns, before any frame has run; the change of
    // state itself follows in the frames below.
    EXPECT_FALSE(userActions.IsActionPending());
    EXPECT_EQ(told, std::vector<std::string>{"SwitchState Settings"}) << "the tutorial hears of it";
    ASSERT_TRUE(RunUntilSettled(600));
    EXPECT_TRUE(States().IsInState<StateSettings>());
    EXPECT_EQ(States().ResolveTypeToEGameState(std::type_index(typeid(StateSettings))), EGameStateType::Settings);
    EXPECT_EQ(States().DuplicateEntry(), -1);
}

}  // namespace
