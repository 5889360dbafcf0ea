#include <gtest/gtest.h>

#include <thread>

#include "../LogCapture.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace {

using namespace std::chrono_literals;
using Engine::FrameProfile;

struct Stalling : Engine::Component {
    std::chrono::milliseconds stall{0};
    void Update() override { std::this_thread::sleep_for(stall); }
};

struct Quick : Engine::Component {
    int updates = 0;
    void Update() override { ++updates; }
};

// A frame over the limit is logged once, naming its step and the call that took the time; frames under it are not.
TEST(FrameProfile, LogsALongFrameWithItsSlowestCall) {
    Engine::Time::Reset();
    Engine::World world;
    world.Profile().longFrameMs = 100.0;
    auto& object = world.PersistentScene().CreateObject("Stalls");
    object.AddComponent<Quick>();
    auto& stalling = object.AddComponent<Stalling>();
    object.AddComponent<Quick>();
    Testing::LogCapture log;
    world.Tick(1.0f / 60.0f);
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(log.warnings.empty());

    stalling.stall = 200ms;
    world.Tick(1.0f / 60.0f);
    ASSERT_EQ(log.warnings.size(), 1u);
    const std::string& line = log.warnings[0];
    EXPECT_NE(line.find("Long frame 3:"), std::string::npos) << line;
    EXPECT_NE(line.find("; update "), std::string::npos) << line;
    EXPECT_NE(line.find("slowest call Update of " + stalling.ClassName()), std::string::npos) << line;
    EXPECT_GE(world.Profile().StepMs(Engine::FrameStep::Update), 200.0);

    stalling.stall = 0ms;
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(log.warnings.size(), 1u);
}

// On a machine where every frame is slow, only a frame far slower than the others is logged.
TEST(FrameProfile, LogsOnlySpikesWhenEveryFrameIsSlow) {
    Engine::Time::Reset();
    Engine::World world;
    world.Profile().longFrameMs = 20.0;
    auto& stalling = world.PersistentScene().CreateObject("Stalls").AddComponent<Stalling>();
    stalling.stall = 30ms;
    Testing::LogCapture log;
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            world.Tick(1.0f / 60.0f);
        }
    };
    frames(20);
    // The first slow frames stand out from the quick ones before them, until the average has caught up: four with
    // sleeps of exactly 30 ms, a few more where a busy machine wakes the sleeper late, never most of the twenty.
    const size_t settled = log.warnings.size();
    EXPECT_LE(settled, 8u);
    frames(20);
    EXPECT_EQ(log.warnings.size(), settled);
    stalling.stall = 300ms;
    frames(1);
    EXPECT_EQ(log.warnings.size(), settled + 1);
}

// A call made inside another names the cost when it took most of it; the outer call wins when the inner one was
// only a small part of it.
TEST(FrameProfile, PrefersTheInnerCallThatTookTheTime) {
    FrameProfile profile;
    profile.longFrameMs = 0;
    profile.BeginFrame(1);
    auto outer = FrameProfile::Clock::now();
    auto inner = outer;
    std::this_thread::sleep_for(20ms);
    profile.EndCall(inner, "loading", "Depot");
    profile.EndCall(outer, "system", "load completions");
    EXPECT_EQ(profile.SlowestCall(), "loading of Depot");

    profile.BeginFrame(2);
    outer = FrameProfile::Clock::now();
    inner = profile.EndCall(outer, "loading", "Depot");
    std::this_thread::sleep_for(20ms);
    profile.EndCall(outer, "system", "load completions");
    EXPECT_EQ(profile.SlowestCall(), "system of load completions");
}

}  // namespace
