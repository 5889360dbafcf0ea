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
    // A window on the display the desktop gives, and never a silent fall-back to drawing nowhere.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        if (std::getenv("WAYLAND_DISPLAY") != nullptr) {
            setenv("SDL_VIDEODRIVER", "wayland,x11", 1);
        } else if (std::getenv("DISPLAY") != nullptr) {
            setenv("SDL_VIDEODRIVER", "x11", 1);
        } else {
            std::fprintf(stderr, "kelvor cannot start: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
            return 1;
        }
    }
    std::string problem;
    auto game = Taviq::Kelvor::Game::Start(std::move(commandLine), {}, {}, problem);
    if (!game) {
        std::fprintf(stderr, "kelvor cannot start: %s\n", problem.c_str());
        return 1;
    }
    return game->Run();
}
