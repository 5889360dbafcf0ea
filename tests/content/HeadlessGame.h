#pragma once

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ApplicationManager.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateCompanyCreation.h"
#include "app/states/StateLoading.h"
#include "app/states/States.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/tutorial/TutorialManager.h"
#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/host/CommandLine.h"
#include "engine/host/Host.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "persistence/ProfileSlotManager.h"

/// The whole game as the tests run it: no window, a virtual clock (unless `virtualClock` is off, for timing frames)
/// and only errors on the console. Empty, with `problem` set, when it cannot start.
inline std::unique_ptr<Taviq::Kelvor::Game> StartHeadlessGame(std::string& problem, std::vector<std::string> arguments = {},
                                                              bool virtualClock = true) {
    Engine::CommandLine commandLine;
    commandLine.arguments = std::move(arguments);
    commandLine.logLevel = Engine::LogLevel::Error;
    Engine::HostSettings settings;
    settings.virtualClock = virtualClock;
    Taviq::Kelvor::Game::Options options;
    options.window = false;
    return Taviq::Kelvor::Game::Start(std::move(commandLine), settings, options, problem);
}

/// Points the game's saves at a folder of the test's own, with no display and no sound card, and gives the player's
/// own save folder back when it goes.
class TestSaveHome {
public:
    explicit TestSaveHome(const std::string& folder) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        unsetenv("KELVOR_PLATFORM");
        if (const char* home = std::getenv("XDG_DATA_HOME")) {
            saved = home;
        }
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        Engine::Log::ResetErrorCount();
    }
    TestSaveHome(const TestSaveHome&) = delete;
    TestSaveHome& operator=(const TestSaveHome&) = delete;
    ~TestSaveHome() { saved ? setenv("XDG_DATA_HOME", saved->c_str(), 1) : unsetenv("XDG_DATA_HOME"); }

private:
    std::optional<std::string> saved;
};

/// No state change is waiting and no loading is under way.
[[nodiscard]] inline bool IsSettled(Taviq::Kelvor::Game& game) {
    auto* states = game.Registry().Get<Taviq::Kelvor::GameStateManager>();
    return states != nullptr && !states->IsStateChangeScheduled() && !states->IsInState<Taviq::Kelvor::StateLoading>();
}

/// Frames until `done`, or at most `seconds` of real time: loads finish on workers, whatever the virtual clock says.
template <class Condition>
bool RunFramesUntil(Taviq::Kelvor::Game& game, Condition done, int seconds = 20) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
        game.Host().RunFrame();
    }
    return done();
}

/// Founds the company that the open creation screen holds, for a player who turned the lessons down (a new company
/// otherwise starts with its first drive), and runs frames until the main menu is current and settled. Returns what
/// went wrong, empty when the company reached the main menu.
inline std::string FoundFromCreation(Taviq::Kelvor::Game& game, Taviq::Kelvor::StateCompanyCreation& creation) {
    using namespace Taviq::Kelvor;
    if (auto* tutorial = game.Registry().Get<TutorialManager>()) {
        tutorial->SkipTutorial();
    }
    auto created = creation.UserCreateAndLoadCompany();
    auto* states = game.Registry().Get<GameStateManager>();
    RunFramesUntil(game, [&] { return created.IsDone() && IsSettled(game) && states->IsInState<StateMainMenu>(); });
    if (!created.IsSucceeded()) {
        return "founding the company failed";
    }
    return states->IsInState<StateMainMenu>() ? "" : "the founded company never reached the main menu";
}

/// Starts from the game's first screen and founds a company in slot 0 with the creation screen's defaults. Returns
/// what went wrong, empty when the main menu shows.
inline std::string FoundCompanyWithDefaults(Taviq::Kelvor::Game& game) {
    using namespace Taviq::Kelvor;
    RunFramesUntil(game, [&] { return game.Registry().IsStartUpDone() && IsSettled(game); });
    if (!game.Registry().IsStartUpDone()) {
        return "start-up never finished";
    }
    game.Registry().Get<ProfileSlotManager>()->MakeSlotValid(0);
    game.Registry().SwitchToStateSafe<StateCompanyCreation>(true);
    auto* creation = game.Registry().Get<GameStateManager>()->GetState<StateCompanyCreation>();
    if (creation == nullptr) {
        return "the game has no company creation state";
    }
    if (!RunFramesUntil(game, [&] { return IsSettled(game) && creation->IsReady(); })) {
        return "company creation never became ready";
    }
    return FoundFromCreation(game, *creation);
}

/// Starts the game and founds a company at a driver level with some money; it ends in the main menu. Empty, with
/// `problem` set, when any of it fails. The errors counted so far are forgotten: what the registration says is the
/// content tests' business.
inline std::unique_ptr<Taviq::Kelvor::Game> StartWithCompany(int32_t level, int64_t money, std::string& problem) {
    using namespace Taviq::Kelvor;
    auto game = StartHeadlessGame(problem);
    if (!game) {
        return nullptr;
    }
    Engine::Log::ResetErrorCount();
    problem = FoundCompanyWithDefaults(*game);
    if (!problem.empty()) {
        return nullptr;
    }
    auto* experience = game->Registry().Get<ExperienceManager>();
    experience->ApplyXP(ExperienceTarget::Driver, experience->DriverInfo().Table().TotalForLevel(level));
    game->Registry().Get<CompanyManager>()->SetData({money, false});
    return game;
}

/// Runs `frames` frames and presses the button of every card that reveals what the company unlocked as it shows: a
/// card stands in front of the screen under it, whose controls take no input until the player has seen it.
inline void DismissRevealCards(Taviq::Kelvor::Game& game, int frames = 120) {
    for (int i = 0; i < frames; ++i) {
        game.Host().RunFrame();
        auto next = game.Host().GetWorld().FindObject("RevealNext");
        auto button = next && next->ActiveInHierarchy() ? next->GetComponent<Engine::Button>() : Engine::Ref<Engine::Button>();
        if (button && button->IsInteractable()) {
            button->OnSubmit();
        }
    }
}

/// Frames until start-up is done, no state change or loading is under way and the screens take input again; false
/// after `limit` frames.
inline bool RunUntilTakesInput(Taviq::Kelvor::Game& game, int limit) {
    using namespace Taviq::Kelvor;
    for (int i = 0; i < limit; ++i) {
        game.Host().RunFrame();
        auto* states = game.Registry().Get<GameStateManager>();
        if (states != nullptr && game.Registry().IsStartUpDone() && !states->IsStateChangeScheduled() &&
            !states->IsInState<StateLoading>() && !states->GetState<StateLoading>()->IsLoading() &&
            game.Registry().EventSystem()->Enabled()) {
            return true;
        }
    }
    return false;
}
