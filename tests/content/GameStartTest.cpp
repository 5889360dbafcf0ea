// The whole start: the first scene, the registry, start-up and the loading state, up to the first state.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/ApplicationManager.h"
#include "app/PauseManager.h"
#include "app/loading/LoadingManager.h"
#include "app/platform/PlatformSystem.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "content/Game.h"
#include "content/GameStates.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/ui/EventSystem.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/SaveManager.h"

namespace {

using namespace Taviq::Kelvor;

class GameStart : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        unsetenv("KELVOR_PLATFORM");
        Engine::Log::ResetErrorCount();
    }

    void Start(std::vector<std::string> arguments = {}) {
        Engine::CommandLine commandLine;
        commandLine.arguments = std::move(arguments);
        commandLine.logLevel = Engine::LogLevel::Error;
        Engine::HostSettings settings;
        settings.virtualClock = true;
        Game::Options options;
        options.window = false;
        std::string problem;
        game = Game::Start(std::move(commandLine), settings, options, problem);
        ASSERT_TRUE(game) << problem;
    }

    GameStateManager& States() { return *game->Registry().Get<GameStateManager>(); }

    /// Frames until the first state is current and the loading has let go of the input; false after `limit`.
    bool RunUntilSettled(int limit) {
        for (int i = 0; i < limit; ++i) {
            game->Host().RunFrame();
            auto* states = game->Registry().Get<GameStateManager>();
            if (states != nullptr && game->Registry().IsStartUpDone() && !states->IsStateChangeScheduled() &&
                !states->IsInState<StateLoading>() && !states->GetState<StateLoading>()->IsLoading() &&
                game->Registry().EventSystem()->Enabled()) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<Game> game;
};

TEST_F(GameStart, ReachesCompanySelectionThroughTheLoadingScreenWithoutAProfile) {
    Start();
    auto& registry = game->Registry();
    EXPECT_NE(registry.Get<SaveManager>(), nullptr);
    EXPECT_NE(registry.Get<ProfileSlotManager>(), nullptr);
    EXPECT_NE(registry.Get<PauseManager>(), nullptr);
    EXPECT_EQ(registry.Get<LoadingManager>(), nullptr) << "template services arrive after the creation call";

    game->Host().RunFrame();
    ASSERT_NE(registry.Get<GameStateManager>(), nullptr);
    EXPECT_TRUE(States().IsInState<StateStartUp>()) << "the start-up state is current while start-up runs";

    ASSERT_TRUE(RunUntilSettled(600));
    EXPECT_TRUE(States().IsInState<StateCompanySelection>());
    EXPECT_EQ(States().GetCurrentEGameStateType(), EGameStateType::CompanySelection);
    EXPECT_NE(registry.Get<LoadingManager>(), nullptr);
    ASSERT_NE(registry.Get<PlatformSystem>(), nullptr);
    EXPECT_NE(dynamic_cast<WindowsPlatform*>(registry.Get<PlatformSystem>()->Platform()), nullptr) << "Linux runs the desktop platform";
    EXPECT_FALSE(States().GetState<StateLoading>()->TargetState());
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(GameStart, AlsoReachesItsFirstStateAtTimeScaleZero) {
    Start();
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
    for (auto [argument, benchmark] : {Case{"-benchmark", true}, Case{"-bench", true}, Case{"-Bench", false}, Case{"-benchmarks", false}}) {
        Start({"--verbose", argument});
        ASSERT_TRUE(RunUntilSettled(600)) << argument;
        EXPECT_EQ(States().IsInState<StateDriveBenchmark>(), benchmark) << argument;
        EXPECT_EQ(States().IsInState<StateCompanySelection>(), !benchmark) << argument;
        game.reset();
    }
}

TEST_F(GameStart, APhonePlatformIsChosenByTheEnvironmentAndAnUnknownOneSavesNothingButSaysSo) {
    setenv("KELVOR_PLATFORM", "phone", 1);
    Start();
    ASSERT_TRUE(RunUntilSettled(600));
    EXPECT_NE(dynamic_cast<AndroidPlatform*>(game->Registry().Get<PlatformSystem>()->Platform()), nullptr);
    EXPECT_TRUE(game->Registry().Get<PlatformSystem>()->Platform()->HasCloudSync());
    game.reset();

    setenv("KELVOR_PLATFORM", "toaster", 1);
    Start();
    ASSERT_TRUE(RunUntilSettled(600));
    EXPECT_NE(dynamic_cast<FallBackPlatform*>(game->Registry().Get<PlatformSystem>()->Platform()), nullptr);
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
    unsetenv("KELVOR_PLATFORM");
}

}  // namespace
