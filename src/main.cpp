// kelvor [--data DIR] [--log-level LEVEL] [-bench]
// The game: a window, the real clock, and the content.

#include <cstdio>
#include <cstdlib>

#include "content/Game.h"
#include "engine/host/CommandLine.h"

int main(int argc, char** argv) {
    Engine::CommandLine commandLine;
    try {
        commandLine = Engine::CommandLine::Parse(argc, argv);
    } catch (const Engine::CommandLineError& error) {
        std::fprintf(error.IsHelp() ? stdout : stderr, "%s\n", error.what());
        return error.ExitCode();
    }
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "kelvor cannot start: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
        return 1;
    }
    std::string problem;
    auto game = Taviq::Kelvor::Game::Start(std::move(commandLine), {}, {}, problem);
    if (!game) {
        std::fprintf(stderr, "kelvor cannot start: %s\n", problem.c_str());
        return 1;
    }
    return game->Run();
}
