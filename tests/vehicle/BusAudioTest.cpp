// The player's bus as heard: which events its controls play, the loops it owns, and pausing.

#include <algorithm>
#include <string>
#include <vector>

#include "../engine/audio/AudioFixture.h"
#include "BusFixture.h"
#include "engine/audio/AudioSystem.h"
#include "vehicle/BusAudio.h"

namespace {

using Engine::PlaybackState;
using Taviq::Kelvor::BusAudio;
using Taviq::Kelvor::Vehicle;

/// Every path the bus plays, each with the same long sound, so that nothing ends during a test.
std::string Bank(const BusAudio& audio) {
    // The paths come from the component's own fields, so the bank follows whatever BusAudio names.
    // The three literals at the end are the engine, radio and sleeper paths that the fixture and
    // the tests hand over themselves.
    std::vector<std::string> paths = {
        audio.UIButtonEvent,          audio.RattleEvent.SoundRef,   audio.WindEvent.SoundRef,  audio.DoorControlEvent,
        audio.DoorBackCloseEvent,     audio.DoorBackOpenEvent,      audio.DoorFrontCloseEvent, audio.DoorFrontOpenEvent,
        audio.Ignition0Event,         audio.Ignition1Event,         audio.Ignition2Event,      audio.Ignition3Event,
        audio.Ignition1BusSoundEvent, audio.Ignition2BusSoundEvent, audio.IndicatorLeftEvent,  audio.IndicatorOffEvent,
        audio.IndicatorRightEvent,    audio.HeadlightHighEvent,     audio.HeadlightLowEvent,   audio.HeadlightOffEvent,
        audio.HornOffControlEvent,    audio.HornOnControlEvent,     audio.HornSoundEvent,      audio.WiperControlEvent,
        audio.SpeedLimiterEvent,      "event:/Bus/Engine/Diesel",   "event:/Bus/Radio",        "event:/Bus/Snoring"};
    std::string events;
    for (const auto& path : paths) {
        // Only these five loop, and all other events end with their 3 s file. The last test relies
        // on this: what still plays after 3.5 s must be a loop.
        const bool loop = path == audio.RattleEvent.SoundRef || path == audio.WindEvent.SoundRef || path == audio.HornSoundEvent ||
                          path == "event:/Bus/Engine/Diesel" || path == "event:/Bus/Snoring";
        // Each event leaves a trailing comma, which is valid JSON only because the snapshot is
        // appended as the last element.
        events += R"({"path": ")" + path + R"(", "bus": "bus:/FX/PlayerBus/Bus_Sounds", "loop": )" + (loop ? "true" : "false") +
                  R"(, "parameters": [{"name": "RPM", "min": 0, "max": 3000}], "sounds": [{"file": "long.wav"}]},)";
    }
    return R"({"name": "Bus", "buses": ["bus:/FX/PlayerBus/Bus_Sounds", "bus:/VO", "bus:/FX/AmbiPreSplit/NPV", "bus:/UI"], "events": [)" +
           events + R"({"path": "snapshot:/Bus/FrontDoor", "buses": {"bus:/FX/AmbiPreSplit": 1.5}}]})";
}

class BusAudioTest : public BusTest {
protected:
    // The order matters: Bus() sets `body`, WithBus() sets `bus`, and the sound component must
    // exist before Bank can read its paths. A failed bank load is a fatal failure in SetUp, so
    // gtest skips the test's body.
    void SetUp() override {
        BusTest::SetUp();
        folder.Sine("long.wav", 220.0f, 3.0);
        Ground();
        Bus();
        WithBus();
        sound = &body->Owner().AddComponent<BusAudio>([&](BusAudio& a) {
            a.bus = Engine::Ref<Taviq::Kelvor::Bus>(*bus);
            a.dashboard = Engine::Ref<Engine::Object>(body->Owner().AddChild("dashboard"));
            a.engine = Engine::Ref<Engine::Object>(body->Owner().AddChild("engine"));
            a.VehicleSoundEvent.SoundRef = "event:/Bus/Engine/Diesel";
            // Ties the engine loop to the "RPM" parameter that Bank declares for every event, from
            // 0 to 3000.
            a.VehicleSoundEvent.Params = {{BusAudio::ParamSource::RPM, "RPM", {}}};
        });
        ASSERT_TRUE(audio.LoadBank(Bank(*sound), folder.path, "bus.json"));
        Frame();
        // Comes last, so that a test which expects no errors counts only its own.
        Engine::Log::ResetErrorCount();
    }

    /// What started since the last call, by path, in order.
    std::vector<std::string> Started() {
        // Takes the tail of the instance list beyond `seen`: with 4 seen and 6 listed, the last 2
        // are new. This holds only while no instance leaves the list between two calls, since a
        // removal would shift later starts into the part already seen. The min keeps the iterator
        // in range if the list has become shorter.
        std::vector<std::string> now = audio.InstancePaths();
        std::vector<std::string> fresh(now.begin() + static_cast<long>(std::min(now.size(), seen)), now.end());
        seen = now.size();
        return fresh;
    }
    [[nodiscard]] long Count(const std::string& path) const {
        auto paths = audio.InstancePaths();
        return std::count(paths.begin(), paths.end(), path);
    }
    // The bus is dereferenced unchecked, so the name must be one that the bank declares.
    [[nodiscard]] bool Paused(const char* bus) const { return audio.FindBus(bus)->Paused(); }

    Engine::AudioSystem audio{Engine::AudioSystem::Options{.silent = true}};
    AudioTests::SoundFolder folder;
    // Owned by the bus's object, so it dangles once a test has destroyed that object.
    BusAudio* sound = nullptr;
    size_t seen = 0;
};

TEST_F(BusAudioTest, EachLightChangeClicksOnceAndAnUnchangedStateIsSilent) {
    // Discards what the set-up frame started, so that the first step sees only its own sounds.
    Started();
    // The steps build on each other: the second AllOff is silent only because the step before it
    // already switched to that state.
    const struct {
        Vehicle::VehicleLight state;
        std::vector<std::string> heard;
    } steps[] = {
        {Vehicle::VehicleLight::LowBeam, {sound->HeadlightLowEvent, sound->UIButtonEvent}},
        {Vehicle::VehicleLight::HighBeam, {sound->HeadlightHighEvent, sound->UIButtonEvent}},
        {Vehicle::VehicleLight::AllOff, {sound->HeadlightOffEvent, sound->UIButtonEvent}},
        {Vehicle::VehicleLight::AllOff, {}},
    };
    for (const auto& step : steps) {
        bus->SetVehicleLightState(step.state);
        Frame();
        EXPECT_EQ(Started(), step.heard) << static_cast<int>(step.state);
    }
}

TEST_F(BusAudioTest, ABackDoorPlaysAtItsDoorAndOpensTheFrontDoorSnapshot) {
    Started();
    ASSERT_EQ(sound->FrontDoorSnapshot().State(), PlaybackState::Stopped);
    // Door 1 counts as a back door and door 0 as the front one. The sounds are requested directly,
    // so no door of the bus itself moves.
    sound->PlayDoorSound(1, true);
    EXPECT_EQ(Started(), (std::vector<std::string>{sound->DoorBackOpenEvent, sound->DoorControlEvent, sound->UIButtonEvent}));
    EXPECT_EQ(sound->FrontDoorSnapshot().State(), PlaybackState::Playing);
    sound->PlayDoorSound(0, false);
    EXPECT_EQ(Started(), (std::vector<std::string>{sound->DoorFrontCloseEvent, sound->DoorControlEvent, sound->UIButtonEvent}));
    // Closing the front door ends the snapshot that the back door started. Any state but Playing
    // will do, so a snapshot that is still fading out passes.
    EXPECT_NE(sound->FrontDoorSnapshot().State(), PlaybackState::Playing);
}

TEST_F(BusAudioTest, HornRadioAndSleeperKeepOneLoopEach) {
    bus->SoundHorn(true);
    // A second press without a release must keep the running loop and not stack another on it.
    bus->SoundHorn(true);
    EXPECT_EQ(Count(sound->HornSoundEvent), 1);
    bus->SoundHorn(false);
    EXPECT_FALSE(sound->HornLoop().IsValid());

    sound->PlaySleepingPassengerSound("event:/Bus/Snoring");
    // A copy of the handle, which still refers to the first instance after the second call has
    // replaced it.
    const auto first = sound->SleepingPassenger();
    sound->PlaySleepingPassengerSound("event:/Bus/Snoring");
    EXPECT_NE(sound->SleepingPassenger(), first);
    EXPECT_NE(first.State(), PlaybackState::Playing) << "the first one is stopped";
    // Gives the stopped instance time to leave the list, where it could otherwise still be
    // counted.
    audio.Update(0.5f);
    EXPECT_EQ(Count("event:/Bus/Snoring"), 1);
}

TEST_F(BusAudioTest, TheKeyStartsAndStopsTheEngineLoop) {
    sound->PlayIgnitionSound(3);
    ASSERT_TRUE(sound->EngineLoop().IsValid());
    EXPECT_EQ(sound->EngineLoop().State(), PlaybackState::Playing);
    Frame();
    sound->PlayIgnitionSound(0);
    EXPECT_NE(sound->EngineLoop().State(), PlaybackState::Playing);
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(BusAudioTest, StoppedTimePausesTheThreeBusesAndTheBusTakesAllItsSoundAlong) {
    // The pause is expected only after a frame has run with the scale at zero.
    Engine::Time::SetScale(0.0f);
    Frame();
    EXPECT_TRUE(Paused("bus:/FX/PlayerBus/Bus_Sounds"));
    EXPECT_TRUE(Paused("bus:/VO"));
    EXPECT_TRUE(Paused("bus:/FX/AmbiPreSplit/NPV"));
    EXPECT_FALSE(Paused("bus:/UI"));

    sound->PlayIgnitionSound(3);
    bus->SoundHorn(true);
    sound->PlayRadioMusicSound("event:/Bus/Radio");
    sound->PlaySleepingPassengerSound("event:/Bus/Snoring");
    body->Owner().Destroy();
    Frame();
    // No frame follows this line, so the un-pausing checked next must come from the bus's removal
    // and not from the component noticing that time runs again.
    Engine::Time::SetScale(1.0f);
    EXPECT_FALSE(Paused("bus:/FX/PlayerBus/Bus_Sounds")) << "the bus un-pauses what it paused";
    audio.Update(3.5f);  // the one-shots of the key and the horn button end by themselves
    for (const auto& path : audio.InstancePaths()) {
        ADD_FAILURE() << path << " plays on without its bus";
    }
}

}  // namespace
