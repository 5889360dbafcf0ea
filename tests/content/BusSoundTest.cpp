// The Aldern12 as heard through the loopback device, with the baked banks: the engine follows its revolutions, the
// doors and the indicator are heard, stopped time silences the bus, nothing of it outlives the bus, nothing clips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "content/vehicles/BusTemplates.h"
#include "content/vehicles/DriveEventLooks.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicle/Bus.h"
#include "vehicle/BusAudio.h"
#include "vehicle/Transmission.h"
#include "vehicle/VehicleInput.h"
#include "vehicle/VehicleStandardInput.h"

namespace {

using namespace Taviq::Kelvor;

/// Holds the throttle where the test puts it.
class Pedal : public VehicleInput {
public:
    float throttle = 0.0f;
    float brake = 0.0f;
    [[nodiscard]] float Throttle() const override { return throttle; }
    [[nodiscard]] float Brake() const override { return brake; }
};

// Sets up one Aldern12 on flat ground with a listener at its dashboard. Time passes only in
// Listen, which moves the world and the sound on together, so a test alternates between changing
// the bus and listening.
class BusSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::path(KELVOR_DATA_DIR);
        // A fatal failure in SetUp keeps the test body from running, so the body can rely on the
        // banks, the bus and its sound being there.
        ASSERT_TRUE(std::filesystem::exists(data / "sound" / "Bus_Diesel.json")) << "bake the data first";
        Engine::ResetGlobals();
        Engine::Time::Reset();
        Engine::Physics::ResetSettings();
        Engine::Assets::SetDataFolder(data);
        Content::RegisterDriveEventMarkers();  // the buses' markers for drive events
        for (const char* bank : {"Master", "BusCommon", "Bus_Diesel"}) {
            ASSERT_TRUE(audio.LoadBank(data / "sound" / (std::string(bank) + ".json"))) << bank;
        }
        audio.Attach(world);
        Engine::Object& ground = world.PersistentScene().CreateObject("ground");
        // The box is 1 m high and centred at -0.5, which puts its top at y = 0.
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({2000.0f, 1.0f, 2000.0f}); });
        Engine::Object& root = world.PersistentScene().CreateObject("root");
        BuildRigidBus(root, "Aldern12");
        bus = root.Child(0).GetComponent<Bus>();
        ASSERT_TRUE(bus);
        pedal = &bus->Owner().AddComponent<Pedal>();
        // Takes the place of the driver's own input, so the pedal's values still pass through
        // VehicleStandardInput as a player's would.
        bus->Owner().GetComponent<VehicleStandardInput>()->input = Engine::Ref<IVehicleInput>(*pedal);
        sound = bus->Owner().GetComponent<BusAudio>();
        ASSERT_TRUE(sound);
        audio.SetListener(*bus->Owner().FindDescendant("SoundDashboard"));
        // Counted from here, so that errors logged while building the bus do not fail the last
        // check.
        Engine::Log::ResetErrorCount();
    }

    /// Runs `seconds` and returns what was heard, interleaved stereo.
    std::vector<float> Listen(float seconds) {
        std::vector<float> heard;
        std::vector<float> block(size_t{2} * 800);  // a frame of 1/60 s at 48 kHz
        // One tick, then one block of the same length: 800 frames at 48 kHz are 1/60 s, so world
        // time and sound time stay in step however fast the test runs.
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            world.Tick(1.0f / 60.0f);
            audio.RenderLoopback(block);
            heard.insert(heard.end(), block.begin(), block.end());
        }
        // The projection makes max pick the sample of greatest magnitude but return it with its
        // sign, hence the outer abs. `seconds` must be above 0, as the maximum of an empty range
        // is undefined. `peak` holds the loudest sample of the whole test.
        peak = std::max(peak, std::abs(std::ranges::max(heard, {}, [](float s) { return std::abs(s); })));
        return heard;
    }
    // Root mean square over both channels; 0.5 and -0.5 give 0.5. An empty buffer gives 0, as the
    // divisor is at least 1.
    static float Rms(const std::vector<float>& heard) {
        double sum = 0.0;
        for (float s : heard) {
            sum += static_cast<double>(s) * s;
        }
        return static_cast<float>(std::sqrt(sum / static_cast<double>(std::max<size_t>(heard.size(), 1))));
    }
    /// Sign changes a second of the left channel: rises with the pitch of what is heard.
    static float Crossings(const std::vector<float>& heard) {
        int count = 0;
        for (size_t i = 2; i < heard.size(); i += 2) {
            count += (heard[i - 2] < 0.0f) != (heard[i] < 0.0f);
        }
        // One second is 96000 samples or 48000 frames; a 100 Hz sine changes sign about 200 times
        // in it, which gives 200.
        return static_cast<float>(count) * 48000.0f / (static_cast<float>(heard.size()) / 2.0f);
    }
    [[nodiscard]] bool Playing(std::string_view path) const {
        auto paths = audio.InstancePaths();
        return std::ranges::find(paths, path) != paths.end();
    }
    [[nodiscard]] float Rpm() const { return bus->Owner().GetComponent<Transmission>()->SimulatedEngineRpm(); }

    std::filesystem::path data;
    // Declared before the world, so destroyed after it: the audio system is still there while the
    // world's objects go.
    Engine::AudioSystem audio{Engine::AudioSystem::Options{.loopback = true}};
    Engine::World world;
    Engine::Ref<Bus> bus;
    Engine::Ref<BusAudio> sound;
    Pedal* pedal = nullptr;
    float peak = 0.0f;
};

TEST_F(BusSoundTest, ARecordedDriveFollowsTheBusAndEndsWithIt) {
    Listen(0.5f);
    bus->SetIgnitionState(3);
    Listen(1.5f);
    ASSERT_TRUE(sound->EngineLoop().IsValid()) << "the key started the engine";
    const std::vector<float> idle = Listen(1.0f);
    const float idleRpm = Rpm();
    // The loop's parameter is capped: at 3400 rpm it should read 3000. A missing parameter reads
    // as -1, too far from a running engine's revs to pass.
    EXPECT_NEAR(sound->EngineLoop().Parameter("RPM").value_or(-1.0f), std::min(idleRpm, 3000.0f), 50.0f);

    pedal->throttle = 1.0f;
    Listen(4.0f);
    const std::vector<float> pulling = Listen(1.0f);
    const float pullingRpm = Rpm();
    ASSERT_GT(pullingRpm, idleRpm + 400.0f) << "the engine revs up under throttle";
    EXPECT_NEAR(sound->EngineLoop().Parameter("RPM").value_or(-1.0f), std::min(pullingRpm, 3000.0f), 50.0f);
    EXPECT_GT(Crossings(pulling), Crossings(idle) * 1.2f) << "the engine sounds higher at " << pullingRpm << " rpm than at " << idleRpm;
    pedal->throttle = 0.0f;
    pedal->brake = 1.0f;  // to a stop, where doors open
    // At most 80 steps of 0.1 s, so a bus that does not stop cannot hang the test.
    for (int i = 0; i < 80 && bus->GetForwardSpeed() > 0.2f; ++i) {
        Listen(0.1f);
    }
    pedal->brake = 0.0f;

    bus->SetDoorOpen(true, 0);
    // Kept short so that the door's sound is still among the playing instances when it is looked
    // up.
    Listen(0.1f);
    EXPECT_TRUE(Playing(sound->DoorFrontOpenEvent)) << "the front door is heard opening";
    bus->setIndicator(-1);
    Listen(0.05f);
    EXPECT_TRUE(Playing(sound->IndicatorLeftEvent)) << "the indicator lever is heard";
    Listen(1.0f);

    const float running = Rms(Listen(0.5f));
    Engine::Time::SetScale(0.0f);
    const float paused = Rms(Listen(0.5f));
    EXPECT_LT(paused, running * 0.05f) << "stopped time holds the bus's sound";
    Engine::Time::SetScale(1.0f);
    EXPECT_GT(Rms(Listen(0.5f)), running * 0.3f) << "and lets it go on";

    // `pedal`, `bus` and `sound` all belong to this object; from here on only the world and the
    // audio are used.
    bus->Owner().Destroy();
    Listen(3.0f);  // one-shots end, loops fade
    for (const auto& path : audio.InstancePaths()) {
        EXPECT_FALSE(path.starts_with("event:/Bus")) << path << " is heard after the bus is gone";
    }
    EXPECT_LT(Rms(Listen(0.5f)), 1e-4f) << "the menu after the drive has no bus sound left";
    EXPECT_LT(peak, 1.0f) << "nothing clips";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

}  // namespace
