/*
 * Builds real hosts inside the test process and checks what a frame, a whole run or a host's
 * lifetime does to the process-wide App, Assets, Time and MainThread state. Where frame counts
 * matter, the host runs on a virtual clock, so the numbers are exact whatever the machine's speed.
 * Tests drive it either by RunFrame, one frame at a time, or by Run, which returns only after a
 * quit request that nobody vetoes. The App tests at the end need no host; the last one watches the
 * resident memory of the process itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "engine/LogCapture.h"
#include "engine/assets/Assets.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/host/App.h"
#include "engine/host/Host.h"
#include "engine/scene/World.h"

namespace {

namespace fs = std::filesystem;
using Engine::CommandLine;
using Engine::Host;
using Engine::App::RequestQuit;

TEST(CommandLine, ReadsItsOptionsAndKeepsEverythingElseForTheGame) {
    // --data and --log-level each take the next argument as their value. --seed=4 is neither, so
    // it is kept whole, and Has finds it only with its value attached.
    auto line = CommandLine::Parse({"--data", "baked", "-bench", "--log-level", "warning", "--seed=4", "-benchmark"});
    EXPECT_EQ(line.dataFolder, fs::path("baked"));
    EXPECT_EQ(line.logLevel, Engine::LogLevel::Warning);
    EXPECT_TRUE(line.Has("-bench"));
    EXPECT_TRUE(line.Has("-benchmark"));
    EXPECT_TRUE(line.Has("--seed=4"));
    EXPECT_FALSE(line.Has("-Bench")) << "arguments are matched exactly";
    EXPECT_FALSE(CommandLine::Parse({}).Has("-bench"));

    // ADD_FAILURE follows the call, so it is reached only if Parse returns normally. An exception
    // of another type passes the catch and fails the test on its own.
    try {
        (void)CommandLine::Parse({"--log-level", "loud"});
        ADD_FAILURE() << "an unknown level was accepted";
    } catch (const Engine::CommandLineError& error) {
        EXPECT_FALSE(error.IsHelp());
        EXPECT_EQ(error.ExitCode(), 2);
        EXPECT_NE(std::string(error.what()).find("loud"), std::string::npos) << error.what();
    }
    try {
        (void)CommandLine::Parse({"--help"});
        ADD_FAILURE() << "--help gave no help";
    } catch (const Engine::CommandLineError& error) {
        // Help and a bad value arrive as the same exception type, so IsHelp is what tells a caller
        // which one it has.
        EXPECT_TRUE(error.IsHelp());
        EXPECT_NE(std::string(error.what()).find("--data"), std::string::npos);
    }
}

TEST(Host, RunsFramesOnAVirtualClockWithTheDateDerivedFromIt) {
    Engine::HostSettings settings;
    settings.virtualClock = true;
    Host host(CommandLine::Parse({"--data", "baked"}), settings);
    EXPECT_EQ(Engine::App::DataFolder(), fs::path("baked"));
    EXPECT_EQ(Engine::Assets::DataFolder(), fs::path("baked"));

    Engine::Assets::RegisterTemplate("Service", [](Engine::Object&) {});
    auto service = Engine::Assets::Instantiate("Service");
    for (int i = 0; i < 60; ++i) {
        host.RunFrame();
    }
    EXPECT_TRUE(service.Succeeded()) << "the host's world completes loads";
    // Sixty frames make one second, so each frame advances the virtual clock by 1/60 s. The steps
    // are fractions, hence a tolerance on the times but an exact frame count.
    EXPECT_EQ(Engine::Time::Frame(), 60);
    EXPECT_NEAR(Engine::Time::RealTime(), 1.0, 1e-4);
    // Measured from virtualStart, so the check holds whatever start date the settings carry.
    auto elapsed = Engine::Time::UtcNow() - settings.virtualStart;
    EXPECT_NEAR(std::chrono::duration<double>(elapsed).count(), 1.0, 1e-4);
}

TEST(Host, OnAVirtualClockAFileReadCompletesInTheFrameAfterItsRequest) {
    const Taviq::Kelvor::Testing::TempFolder folder("host");
    const fs::path& data = folder.Dir();
    { std::ofstream(data / "slow.txt") << "read"; }
    // The stream above is a temporary that closes at the end of its statement, so the file is
    // complete on disk before the host can read it.
    Engine::HostSettings settings;
    settings.virtualClock = true;
    Host host(CommandLine::Parse({"--data", data.string()}), settings);
    // Decoding takes longer than many virtual frames would; the frame waits for it rather than running ahead.
    auto file = Engine::Assets::LoadFile<std::string>("slow.txt", [](std::string_view bytes, const std::string&) {
        // 50 ms is three frames of 1/60 s. A frame that did not wait would return with this read
        // still pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return std::string(bytes);
    });
    // Requested after the slow read, so it also shows that a waiting read does not push later
    // requests into another frame.
    Engine::Assets::RegisterTemplate("After", [](Engine::Object&) {});
    auto after = Engine::Assets::Instantiate("After");
    host.RunFrame();
    EXPECT_TRUE(file.Succeeded());
    EXPECT_EQ(file.Result(), "read");
    EXPECT_TRUE(after.Succeeded()) << "the requests behind it completed in the same frame";
}

TEST(Host, OnAVirtualClockWorkersFinishInTheFrameThatStartedThemHoweverFastTheyAre) {
    const Taviq::Kelvor::Testing::TempFolder folder("host-workers");
    const fs::path& data = folder.Dir();
    { std::ofstream(data / "file.txt") << "read"; }
    Engine::HostSettings settings;
    settings.virtualClock = true;
    Host host(CommandLine::Parse({"--data", data.string()}), settings);
    // Started before the frame takes their results: a read before its Loads step, work before its continuations.
    // A quick worker used to land in that frame and a slow one in the next, so the frames of a run depended on
    // the machine's load.
    std::vector<int64_t> posted;
    Engine::AssetHandle<std::string> quick;
    Engine::AssetHandle<std::string> slow;
    bool started = false;
    // The system runs in the Devices phase, so both threads and both reads start while the frame
    // is already under way.
    host.GetWorld().AddSystem(Engine::FramePhase::Devices, "test", [&] {
        // exchange returns the old value, so the body runs in the first frame only and later
        // frames start nothing.
        if (std::exchange(started, true)) {
            return;
        }
        for (int delay : {0, 50}) {
            // Counted here, before the thread exists. Counted inside the thread, the frame could
            // look for outstanding work before a slow thread had announced itself.
            Engine::MainThread::BeginWork();
            std::thread([&posted, delay] {
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                // The thread does not touch the vector itself; only the posted task does. The post
                // comes before EndWork, so the result is already queued when the work stops
                // counting as outstanding.
                Engine::MainThread::Post([&posted] { posted.push_back(Engine::Time::Frame()); });
                Engine::MainThread::EndWork();
            }).detach();
        }
        quick = Engine::Assets::LoadFile<std::string>("file.txt",
                                                      [](std::string_view bytes, const std::string&) { return std::string(bytes); });
        slow = Engine::Assets::LoadFile<std::string>("file.txt", [](std::string_view bytes, const std::string&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return std::string(bytes);
        });
    });
    host.RunFrame();
    // Delays of 0 and 50 ms must both be recorded as frame 1, the frame that started them.
    EXPECT_EQ(posted, (std::vector<int64_t>{1, 1}));
    EXPECT_TRUE(quick.Succeeded());
    EXPECT_TRUE(slow.Succeeded());
}

TEST(Host, StartsAfreshAfterAnotherHostInTheSameProcess) {
    {
        // The block destroys this host before the next one is built. It leaves behind an argument,
        // a template, an object, a counted frame and an accepted quit, and the checks below look
        // for a trace of each.
        Host first(CommandLine::Parse({"-bench"}));
        Engine::Assets::RegisterTemplate("Service", [](Engine::Object&) {});
        first.GetWorld().PersistentScene().CreateObject("Root");
        first.RunFrame();
        EXPECT_TRUE(RequestQuit());
    }
    Host second;
    EXPECT_FALSE(Engine::App::IsQuitting());
    EXPECT_FALSE(Engine::App::HasArgument("-bench"));
    EXPECT_FALSE(Engine::Assets::IsRegistered("Service"));
    EXPECT_EQ(second.GetWorld().ObjectCount(), 0u);
    EXPECT_EQ(Engine::Time::Frame(), 0);
}

// Requests are made from inside a frame, when the frame count reads 2 and 4. The first is vetoed
// and the run goes on; the second is not, and Run returns 0.
TEST(Host, AQuitRequestMayBeVetoedAndOtherwiseEndsTheRun) {
    Engine::HostSettings settings;
    settings.virtualClock = true;
    Host host({}, settings);
    Engine::Trackable listener;
    int asked = 0;
    Engine::App::QuitRequested().Add(listener, [&](Engine::QuitRequest& request) {
        if (++asked == 1) {
            request.Veto();
        }
    });
    host.GetWorld().AddSystem(Engine::FramePhase::Layout, "test", [&] {
        if (host.Frames() == 2 || host.Frames() == 4) {
            RequestQuit();
        }
    });
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(asked, 2) << "the first request was vetoed";
    // The count reads 4 when the accepted request is made and 5 when Run returns.
    EXPECT_EQ(host.Frames(), 5);
}

TEST(Host, CtrlCAsksToQuitWhileTheHostRuns) {
    Engine::HostSettings settings;
    settings.virtualClock = true;
    Host host({}, settings);
    int asked = 0;
    Engine::Trackable listener;
    Engine::App::QuitRequested().Add(listener, [&](Engine::QuitRequest&) { ++asked; });
    host.GetWorld().AddSystem(Engine::FramePhase::Layout, "test", [&] {
        if (host.Frames() == 1) {
            // raise returns only after the signal has been handled, and the default action of
            // SIGINT would end the test process, so getting past this line already needs the
            // host's handler.
            std::raise(SIGINT);
        }
    });
    EXPECT_EQ(host.Run(), 0);
    EXPECT_EQ(asked, 1);
    // The signal comes at count 1 and the run ends at 3. A direct request made at 4 ends at 5 in
    // the test above, so going through the signal costs one more frame.
    EXPECT_EQ(host.Frames(), 3) << "the request comes at the start of the next frame";
}

// Five calls give four events, as the repeated SetPaused(true) is no change. The first
// SetPaused(true) and SetFocus(false) do report, so a fresh host counts as running and focused.
TEST(Host, PauseAndFocusAreRaisedOnlyWhenTheyChange) {
    Host host;
    Engine::Trackable listener;
    std::vector<std::string> seen;
    Engine::App::PauseChanged().Add(listener, [&](bool paused) { seen.push_back(paused ? "paused" : "resumed"); });
    Engine::App::FocusChanged().Add(listener, [&](bool focus) { seen.push_back(focus ? "focus" : "blur"); });
    Engine::App::SetPaused(true);
    Engine::App::SetPaused(true);
    Engine::App::SetFocus(false);
    Engine::App::SetFocus(true);
    Engine::App::SetPaused(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"paused", "blur", "focus", "resumed"}));
    const auto& device = Engine::App::Device();
    // These values depend on the machine, so only their lower bounds can be checked.
    EXPECT_GE(device.cpuCount, 1);
    EXPECT_GT(device.memoryBytes, 0u);
    EXPECT_FALSE(device.operatingSystem.empty());
}

TEST(Host, TheSaveFolderIsMadeWhenFirstAskedFor) {
    const Taviq::Kelvor::Testing::TempFolder folder("host-home");
    const fs::path& home = folder.Dir();
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the text getenv points to. After that the
    // pointer serves only to tell whether the variable was set.
    std::string saved = before ? before : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    {
        Host host;
        // Building the host must not create the folder; the call to SaveFolder below does.
        EXPECT_FALSE(fs::exists(home / "kelvor"));
        EXPECT_EQ(Engine::App::SaveFolder(), home / "kelvor");
        EXPECT_TRUE(fs::is_directory(home / "kelvor"));
    }
    // No directory can be made under /proc, so creation fails here even for a privileged user. The
    // path is still returned, with one error that names it.
    setenv("XDG_DATA_HOME", "/proc/kelvor-cannot-be-here", 1);
    {
        Host host;
        Testing::LogCapture log;
        EXPECT_EQ(Engine::App::SaveFolder(), fs::path("/proc/kelvor-cannot-be-here/kelvor"));
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("/proc/kelvor-cannot-be-here/kelvor"), std::string::npos) << log.errors[0];
    }
    // A variable that was unset has to be removed again, since an empty value is not the same as
    // none for later tests.
    if (before) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

TEST(App, LinksGoToTheOpenerAndOnlyPlainOnesAreOpened) {
    std::vector<std::string> opened;
    Engine::App::SetUrlOpener([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    EXPECT_TRUE(Engine::App::OpenUrl("mailto:support@example.invalid"));
    // The empty link and the one with a line break return false and never reach the opener, which
    // the single entry in the list confirms.
    EXPECT_FALSE(Engine::App::OpenUrl(""));
    EXPECT_FALSE(Engine::App::OpenUrl("mailto:a@b.c\nBcc: x@y.z"));
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:support@example.invalid"}));
    // The opener holds a reference to the local vector, so it must be replaced before this scope
    // ends.
    Engine::App::SetUrlOpener({});
}

/// MB the process holds in memory.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    // The first two fields of statm are total and resident size, counted in pages. With 4096-byte
    // pages, 25600 resident pages come to 100 MB. If the file cannot be read, the result is 0.
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Touches 64 MB in blocks of 32 KB and frees all but the last, which holds the rest below the top of the heap.
std::unique_ptr<char[]> FreeBelowALiveBlock() {
    // 2048 blocks of 32 KB make 64 MB. The size stays under glibc's default mmap threshold of 128
    // KB, so the blocks come from the heap; larger ones would be mapped singly and returned as
    // soon as they are freed.
    constexpr size_t kBlock = size_t{32} * 1024;
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 2048; ++i) {
        blocks.push_back(std::make_unique<char[]>(kBlock));
        std::memset(blocks.back().get(), 1, kBlock);
    }
    return std::move(blocks.back());
}

/// Waits, a few seconds at most, until the process holds less than `mb`.
bool ShrinksBelow(double mb) {
    // 500 waits of 10 ms make 5 seconds at most. The memory is read once more afterwards, so the
    // answer reflects the end of the wait.
    for (int i = 0; i < 500 && ResidentMb() >= mb; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ResidentMb() < mb;
}

TEST(App, FreedPagesGoBackAsideFromTheCallerAsOftenAsAsked) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only the system's own allocator keeps freed pages";
#else
    for (int round = 0; round < 2; ++round) {  // the second starts once the first one's thread is done
        auto live = FreeBelowALiveBlock();
        // Taken after the blocks were freed, so it still includes the pages the allocator keeps.
        // The live block must outlast the check below, or the heap could shrink from its top
        // without any help.
        const double held = ResidentMb();
        for (int call = 0; call < 20; ++call) {
            Engine::App::ReleaseFreedMemoryAside();  // calls while one is under way do nothing
        }
        // Asks for 40 of the 64 MB, which leaves room for whatever else the process allocates
        // meanwhile.
        EXPECT_TRUE(ShrinksBelow(held - 40.0)) << "round " << round << ": " << ResidentMb() << " MB held of " << held;
    }
#endif
}

}  // namespace
