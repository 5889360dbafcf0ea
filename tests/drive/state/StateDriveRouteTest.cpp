// The route drive's preparation: the player's bus, the route of its stops, and what happens when either is missing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drive/state/StateDriveRoute.h"
#include "engine/LogCapture.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/scene/World.h"
#include "roadnet/ERINetwork.h"
#include "routes/BusRoute.h"
#include "vehicle/Bus.h"
#include "vehicle/VehicleInput.h"

namespace {

using namespace Taviq::Kelvor;

/// Pedals and wheel at rest.
class StillInput : public VehicleInput {
public:
    [[nodiscard]] float Steering() const override { return 0.0f; }
    [[nodiscard]] float Throttle() const override { return 0.0f; }
    [[nodiscard]] float Brake() const override { return 0.0f; }
    [[nodiscard]] float Handbreak() const override { return 0.0f; }
};

// One way for the preparation to fail. The name becomes part of the test's name, so it may hold
// only letters, digits and underscores; the error is a piece of text that the logged message must
// contain.
struct Case {
    const char* name;
    bool withBus;
    const char* error;
};

class DrivePreparation : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        world = std::make_unique<Engine::World>();
        loader = std::make_unique<Engine::AssetLoader>(*world);
        ERINetwork::SetInstance(std::make_shared<ERINetwork>());  // a town without roads: the preparation reads them
        // Copied into a local so that the template captures a plain bool by value and needs
        // nothing from the test when it runs later.
        const bool withBus = GetParam().withBus;
        Engine::Assets::RegisterTemplate("Aldern12", [withBus](Engine::Object& root) {
            if (withBus) {
                Engine::Object& busObject = root.AddChild("Bus");
                // The input goes onto the object before the bus, so it is already there when the
                // bus component is added.
                busObject.AddComponent<StillInput>();
                busObject.AddComponent<Bus>();
            }
        });
        state = Engine::Ref<StateDriveRoute>(world->PersistentScene().CreateObject("DriveRoute").AddComponent<StateDriveRoute>());
    }
    void TearDown() override {
        loader.reset();
        world.reset();
        Engine::ResetGlobals();
    }
    // Only the world ticks here, unlike a loop that also updates the state by hand: the
    // preparation routine needs no more than that to finish.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world->Tick(1.0f / 60.0f);
        }
    }
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::AssetLoader> loader;
    Engine::Ref<StateDriveRoute> state;
};

TEST_P(DrivePreparation, ADriveThatCannotStartSaysWhyStartsNoRouteAndLeavesNoBusBehind) {
    // The capture has to exist before the routine starts, or an error logged in its first step
    // would be missed.
    Testing::LogCapture log;
    auto running = state->StartRoutine(state->Prepare(nullptr));
    Frames(10);
    ASSERT_FALSE(running.IsRunning()) << "the preparation ends";
    // Exactly one message: a failure must not set off a second one. The check is fatal because the
    // next line reads the first entry.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(GetParam().error), std::string::npos) << log.errors[0];
    // A bus that was loaded stays with the state after the failure; only leaving the drive further
    // down releases it.
    EXPECT_EQ(static_cast<bool>(state->PlayerBus()), GetParam().withBus);
    if (auto bus = state->PlayerBus()) {
        EXPECT_EQ(bus->CurrentRoute(), nullptr) << "a route without stops is never started";
    }
    state->Enter(nullptr);  // leaves the drive: without a registry there is nowhere to go
    Frames(2);
    EXPECT_FALSE(state->PlayerBus()) << "leaving releases the bus";
    EXPECT_EQ(state->PlayerRoute(), nullptr);
}

// Each case becomes a test of its own, for example Failures/DrivePreparation with the ending
// NoStops, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Failures, DrivePreparation,
                         ::testing::Values(Case{"NoBusInTheAsset", false, "Loaded bus was null!"},
                                           Case{"NoStops", true, "Route cannot be started because it has no stops!"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HiddenModes, OneCompanyNameInAnyLetterCaseLightensTheTraffic) {
    // Letter case is the only freedom: the three spellings differ in nothing else.
    for (const char* name : {"tinyferret", "TinyFerret", "TINYFERRET"}) {
        EXPECT_TRUE(StateDriveRoute::LightensTraffic(name)) << name;
    }
    // The whole name has to match, so an added space or a trailing letter is enough to fail, and
    // an empty name does not count.
    for (const char* name : {"", "Tiny Ferret", "tinyferrets", "Quenwick Lines"}) {
        EXPECT_FALSE(StateDriveRoute::LightensTraffic(name)) << name;
    }
}

}  // namespace
