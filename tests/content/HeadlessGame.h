#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/host/CommandLine.h"
#include "engine/host/Host.h"

/// The whole game as the tests run it: no window, a virtual clock and only errors on the console. Empty, with
/// `problem` set, when it cannot start.
inline std::unique_ptr<Taviq::Kelvor::Game> StartHeadlessGame(std::string& problem, std::vector<std::string> arguments = {}) {
    Engine::CommandLine commandLine;
    commandLine.arguments = std::move(arguments);
    commandLine.logLevel = Engine::LogLevel::Error;
    Engine::HostSettings settings;
    settings.virtualClock = true;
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
