#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/host/CommandLine.h"
#include "engine/host/HostWindow.h"

namespace Engine {

class AssetLoader;
class World;

/// How the host keeps time.
struct HostSettings {
    /// Every frame lasts `frameSeconds` of real time, as fast as the machine allows; the date is derived from it,
    /// so the same input gives the same run.
    bool virtualClock = false;
    float frameSeconds = 1.0f / 60.0f;  ///< s; with the real clock, the pace of a headless host
    std::chrono::system_clock::time_point virtualStart =
        std::chrono::sys_days{std::chrono::year{2026} / 6 / 1} + std::chrono::hours{9};  ///< the date of a virtual run's start
    /// Seeds every random generator built without a seed (see `Random::SetRunSeed`); none draws from the system's
    /// entropy.
    std::optional<uint64_t> seed;
};

/// Owns the world and runs its frames. It sets up the log, the folders and the command line at start, and at shut-
/// down destroys the world and resets every process-wide state, so that a test can start the game twice in one
/// process. One host at a time.
class Host {
public:
    explicit Host(CommandLine commandLine = {}, HostSettings settings = {});
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    ~Host();

    [[nodiscard]] World& GetWorld() { return *world; }
    /// The window with its context (made by the renderer); none runs headless.
    void SetWindow(std::unique_ptr<HostWindow> value);

    /// One frame: the window's events, then the world's frame.
    void RunFrame();
    /// Frames until quitting was accepted (`App::RequestQuit`). Meanwhile Ctrl+C and SIGTERM ask to quit, so that
    /// the game ends as it would by its own menu. Returns the exit code.
    int Run();
    /// Frames run so far.
    [[nodiscard]] int64_t Frames() const { return frames; }

private:
    [[nodiscard]] float NextDelta();

    HostSettings settings;
    std::unique_ptr<World> world;
    std::unique_ptr<AssetLoader> loader;
    std::unique_ptr<HostWindow> window;
    std::chrono::steady_clock::time_point lastFrame;
    int64_t frames = 0;
};

}  // namespace Engine
