#include "engine/host/Host.h"

#include <atomic>
#include <csignal>
#include <thread>

#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"

namespace Engine {
namespace {

/// The data folder beside the program: build/bin/kelvor reads build/data.
std::filesystem::path DefaultDataFolder() {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "data";
    }
    return program.parent_path().parent_path() / "data";
}

/// Set by Ctrl+C or a polite kill while `Run` runs; the next frame turns it into a quit request.
std::atomic<bool> interrupted = false;

extern "C" void OnInterrupt(int) { interrupted = true; }

}  // namespace

Host::Host(CommandLine commandLine, HostSettings settings) : settings(settings) {
    Time::Reset();
    Log::SetConsoleLevel(commandLine.logLevel);
    std::filesystem::path data = commandLine.dataFolder.empty() ? DefaultDataFolder() : commandLine.dataFolder;
    Assets::SetDataFolder(data);
    Localization::SetFolder(data / "text");
    App::SetUp(std::move(commandLine), data);
    Random::SetRunSeed(settings.seed);
    if (settings.virtualClock) {
        Time::SetVirtual(true);
        // Files read and work done on other threads are waited for where the frame takes their results, so a
        // run takes the same frames whatever the machine's speed and load.
        constexpr double kWorkerLimit = 30.0;  ///< s of real time
        Assets::SetAwaitReads(kWorkerLimit);
        MainThread::SetAwaitWork(kWorkerLimit);
        auto start = settings.virtualStart;
        auto now = [start] {
            return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(Time::RealTime()));
        };
        Time::SetClocks(now, now);
    }
    world = std::make_unique<World>();
    loader = std::make_unique<AssetLoader>(*world);
    lastFrame = std::chrono::steady_clock::now();
}

Host::~Host() {
    window.reset();
    loader.reset();
    world.reset();
    ResetGlobals();
}

void Host::SetWindow(std::unique_ptr<HostWindow> value) { window = std::move(value); }

float Host::NextDelta() {
    if (settings.virtualClock) {
        return settings.frameSeconds;
    }
    auto now = std::chrono::steady_clock::now();
    if (!window || !window->PacesFrames()) {
        auto due = lastFrame +
                   std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<float>(settings.frameSeconds));
        if (now < due) {
            std::this_thread::sleep_until(due);
            now = due;
        }
    }
    float delta = frames == 0 ? settings.frameSeconds : std::chrono::duration<float>(now - lastFrame).count();
    lastFrame = now;
    return delta;
}

void Host::RunFrame() {
    if (interrupted.exchange(false)) {
        App::RequestQuit();
    }
    if (window) {
        CallLogged("window events", [&] { window->PumpEvents(); });
    }
    world->Tick(NextDelta());
    ++frames;
}

int Host::Run() {
    interrupted = false;
    auto previousInterrupt = std::signal(SIGINT, OnInterrupt);
    auto previousTerminate = std::signal(SIGTERM, OnInterrupt);
    while (!App::IsQuitting()) {
        RunFrame();
    }
    std::signal(SIGINT, previousInterrupt);
    std::signal(SIGTERM, previousTerminate);
    return 0;
}

}  // namespace Engine
