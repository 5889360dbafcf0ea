#pragma once

#include <memory>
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
