// Audio rendered into memory through the loopback device, measured sample by sample.

#include <chrono>
#include <thread>

#include "AudioFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/scene/World.h"

namespace AudioTests {
namespace {

// Plays a small bank of events through an audio system that renders into memory, then measures the
// samples for loudness per channel and for frequency. The fixture writes sine files, loads the
// bank that names them and offers helpers that render past a change before they measure. Tests
// start an instance, change a bus, parameter, transform or state, and compare the next measurement
// with an earlier one or with the known sine. Instance states and fades move on with Update, while
// samples come out of RenderLoopback, so the order of the two calls matters.
constexpr int kRate = 48000;

// The file names must match those SetUp writes. Curve points are pairs of parameter value and
// result: RPM 0 to 1000 maps to pitch 1.0 to 2.0, so RPM 500 gives 1.5. The expected figures in
// the tests come from these numbers, so change both together.
const char* kBank = R"({
  "name": "Test",
  "buses": ["bus:/FX/PlayerBus"],
  "parameters": [{"name": "Perspective", "min": 0, "max": 1}],
  "events": [
    {"path": "event:/Tone", "bus": "bus:/FX/PlayerBus", "loop": true, "sounds": [{"file": "tone.wav"}],
     "parameters": [{"name": "RPM", "min": 0, "max": 3000}],
     "pitch": [{"parameter": "RPM", "points": [[0, 1.0], [1000, 2.0]]}],
     "gain": [{"parameter": "Perspective", "points": [[0, 1.0], [1, 0.25]]}]},
    {"path": "event:/Placed", "bus": "bus:/FX", "loop": true, "spatial": true, "sounds": [{"file": "tone.wav"}]},
    {"path": "snapshot:/Quiet", "buses": {"bus:/FX": 0.5}, "fadeOut": 0},
    {"path": "event:/Music", "bus": "bus:/Music", "loop": true, "stream": true, "sounds": [{"file": "tone.wav"}]},
    {"path": "event:/Jingle", "bus": "bus:/Music", "stream": true, "sounds": [{"file": "short.wav"}]},
    {"path": "event:/Engine", "loop": true, "parameters": [{"name": "RPM", "min": 0, "max": 1000}],
     "layers": [{"sounds": [{"file": "tone.wav"}], "gain": [{"parameter": "RPM", "points": [[0, 1], [1000, 0]]}]},
                {"sounds": [{"file": "high.wav"}], "gain": [{"parameter": "RPM", "points": [[0, 0], [1000, 1]]}]}]}
  ]
})";

class Loopback : public ::testing::Test {
protected:
    // The tones are 440 and 1320 Hz, far enough apart for a frequency measurement to tell which
    // layer is heard. A failed ASSERT here makes GoogleTest skip the test body, so no test runs
    // without a device or bank.
    void SetUp() override {
        folder.Sine("tone.wav", 440.0f);
        folder.Sine("high.wav", 1320.0f);
        folder.Sine("short.wav", 440.0f, 0.5);
        ASSERT_TRUE(audio.HasDevice()) << "the loopback device did not open";
        ASSERT_TRUE(audio.LoadBank(kBank, folder.path, "test.bank.json"));
    }

    /// Lets changes settle, then renders a tenth of a second.
    std::vector<float> Render() {
        // 4800 frames of two channels make 9600 floats, and 4800 / 48000 is 0.1 s. This first
        // buffer is thrown away, so a level still moving towards its new value does not blur the
        // measurement.
        std::vector<float> settle(size_t{2} * 4800);
        audio.RenderLoopback(settle);
        std::vector<float> stereo(size_t{2} * 4800);
        audio.RenderLoopback(stereo);
        return stereo;
    }

    // Adds the RMS of both channels. The sum has no meaning as an absolute level, so tests mostly
    // divide it by an earlier reading. No Update happens here: a change that needs one must be
    // updated by the caller first.
    float Loudness() {
        auto stereo = Render();
        return Rms(stereo, 0) + Rms(stereo, 1);
    }

    // Declared before the audio system, so it is destroyed after it and the folder object outlives
    // whatever plays from it.
    SoundFolder folder;
    Engine::AudioSystem audio{Engine::AudioSystem::Options{.loopback = true, .sampleRate = kRate}};
};

TEST_F(Loopback, ASoundIsLouderOnTheSideItIsOn) {
    Engine::World world;
    Engine::Object& ear = world.PersistentScene().CreateObject("ear");
    Engine::Object& source = world.PersistentScene().CreateObject("source");
    audio.SetListener(ear);
    auto placed = audio.CreateInstance("event:/Placed");
    placed.AttachTo(source);
    placed.Start();

    struct Case {
        float listenerYaw;  // degrees, positive turns right
        glm::vec3 position;
        int louder;  // 0 left, 1 right
    };
    // Facing +z, +x is on the right; turned to face +x, +z is on the left and -z on the right.
    for (const Case& c : {Case{0, {3, 0, 0}, 1}, Case{0, {-3, 0, 0}, 0}, Case{90, {0, 0, 3}, 0}, Case{90, {0, 0, -3}, 1}}) {
        // Both transforms are set before Update, so the update sees the new places and the render
        // that follows is heard from them.
        ear.GetTransform().SetRotation(Engine::Maths::Euler({0.0f, c.listenerYaw, 0.0f}));
        source.GetTransform().SetPosition(c.position);
        audio.Update(1.0f / 60.0f);
        auto stereo = Render();
        float left = Rms(stereo, 0);
        float right = Rms(stereo, 1);
        float louder = c.louder == 1 ? right : left;
        float quieter = c.louder == 1 ? left : right;
        // The ratio below would accept a faint trace on one side with silence on the other, so the
        // louder side must also reach a real level.
        EXPECT_GT(louder, 0.01f) << "yaw " << c.listenerYaw << " at " << c.position.x << "," << c.position.z;
        EXPECT_GT(louder, 2.0f * quieter) << "yaw " << c.listenerYaw << " at " << c.position.x << "," << c.position.z;
    }
}

TEST_F(Loopback, BusVolumesSnapshotsAndGlobalParametersScaleTheSound) {
    auto tone = audio.CreateInstance("event:/Tone");
    tone.Start();
    // The baseline with every volume at 1 and Perspective at its low end; the later readings are
    // judged as a share of it.
    float full = Loudness();
    ASSERT_GT(full, 0.1f);

    auto fx = audio.FindBus("bus:/FX");
    auto master = audio.FindBus("bus:/");
    ASSERT_TRUE(fx && master);
    fx->SetVolume(0.5f);
    EXPECT_NEAR(Loudness() / full, 0.5f, 0.03f);
    // The tone plays on a child of bus:/FX, so both settings reach it: 0.5 * 0.5 = 0.25. The bus
    // still reports its own 0.5, not the product.
    master->SetVolume(0.5f);
    EXPECT_NEAR(Loudness() / full, 0.25f, 0.02f) << "volumes multiply down the tree";
    EXPECT_FLOAT_EQ(fx->Volume(), 0.5f) << "read back as set";
    // Back to full, so that the snapshot's 0.5 is measured alone.
    fx->SetVolume(1.0f);
    master->SetVolume(1.0f);

    auto quiet = audio.CreateInstance("snapshot:/Quiet");
    quiet.Start();
    EXPECT_NEAR(Loudness() / full, 0.5f, 0.03f) << "a playing snapshot scales its bus";
    quiet.Stop();
    // The snapshot has a fadeOut of 0, so an update of no time at all is enough to end its effect.
    audio.Update(0.0f);
    EXPECT_NEAR(Loudness() / full, 1.0f, 0.03f);

    ASSERT_TRUE(audio.SetGlobalParameter("Perspective", 1.0f));
    EXPECT_NEAR(Loudness() / full, 0.25f, 0.02f) << "a global parameter drives the event's gain";
    audio.SetGlobalParameter("Perspective", 0.0f);

    audio.FindBus("bus:/FX/PlayerBus")->SetMuted(true);
    EXPECT_LT(Loudness(), 0.001f);
    EXPECT_FALSE(audio.FindBus("bus:/FX/NoSuchBus"));
}

TEST_F(Loopback, APitchParameterChangesTheFrequency) {
    auto tone = audio.CreateInstance("event:/Tone");
    tone.Start();
    EXPECT_NEAR(Frequency(Render(), 0, kRate), 440.0f, 15.0f);
    // The curve doubles the pitch at 1000, 440 to 880 Hz; at 500 it is halfway, 1.5 * 440 = 660
    // Hz.
    ASSERT_TRUE(tone.SetParameter("RPM", 1000.0f));
    EXPECT_NEAR(Frequency(Render(), 0, kRate), 880.0f, 15.0f);
    ASSERT_TRUE(tone.SetParameter("RPM", 500.0f));
    EXPECT_NEAR(Frequency(Render(), 0, kRate), 660.0f, 15.0f);
    // The event has no parameter of this name, and the call reports that by returning false.
    EXPECT_FALSE(tone.SetParameter("Speed", 1.0f));
}

TEST_F(Loopback, LayersCrossFadeByAParameter) {
    auto engine = audio.CreateInstance("event:/Engine");
    engine.Start();
    EXPECT_NEAR(Frequency(Render(), 0, kRate), 440.0f, 15.0f);
    // At RPM 0 the first layer has gain 1 and the second 0; at 1000 they have swapped, so the
    // dominant frequency moves from 440 to 1320 Hz.
    engine.SetParameter("RPM", 1000.0f);
    EXPECT_NEAR(Frequency(Render(), 0, kRate), 1320.0f, 15.0f);
}

/// Updates and renders `piece`, at a few times real speed, so that the stream reader keeps its pace as in a game.
void Step(Engine::AudioSystem& audio, std::vector<float>& piece) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The same 0.1 s that a piece of 4800 frames lasts, so update time and rendered time advance
    // together.
    audio.Update(0.1f);
    audio.RenderLoopback(piece);
}

TEST_F(Loopback, StreamedSoundsPlayOnAndLoopWhileTheFrameRefillsThem) {
    auto music = audio.CreateInstance("event:/Music");
    auto jingle = audio.CreateInstance("event:/Jingle");
    music.Start();
    std::vector<float> piece(size_t{2} * 4800);
    // A stream is read on a thread of its own: it sounds from the first update after its first piece is read.
    float quietest = 1.0f;
    for (int i = 0; i < 30; ++i) {  // three times the sound's length
        Step(audio, piece);
        // Keeps the lowest level of all pieces, the first included, so a single gap fails the
        // test. Step sleeps before it updates, which gives the reader time to fetch the first
        // piece.
        quietest = std::min(quietest, Rms(piece, 0));
    }
    EXPECT_GT(quietest, 0.1f) << "never ran dry";
    EXPECT_NEAR(Frequency(piece, 0, kRate), 440.0f, 15.0f);
    music.Stop(false);

    jingle.Start();
    // 12 steps of 0.1 s are 1.2 s, well past the half second of the jingle, which does not loop.
    for (int i = 0; i < 12; ++i) {
        Step(audio, piece);
    }
    EXPECT_EQ(jingle.State(), Engine::PlaybackState::Stopped) << "half a second long, it ends";
}

TEST_F(Loopback, AStreamWhoseFileIsGoneEndsWithAnErrorThatNamesIt) {
    std::vector<std::string> errors;
    // The hook writes into a local vector, so it must be removed before that vector goes; it is
    // taken off ahead of the ASSERT, which could leave the test early.
    int hook = Engine::Log::AddHook([&errors](Engine::LogLevel level, std::string_view message) {
        if (level == Engine::LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    // Removed after SetUp loaded the bank, so the event still exists and only its stream has
    // nothing to read.
    fs::remove(folder.path / "short.wav");
    auto jingle = audio.CreateInstance("event:/Jingle");
    jingle.Start();
    std::vector<float> piece(size_t{2} * 4800);
    // Ends as soon as the instance stops; the limit of 5 keeps a stream that never stops from
    // hanging the test.
    for (int i = 0; i < 5 && jingle.State() != Engine::PlaybackState::Stopped; ++i) {
        Step(audio, piece);
    }
    Engine::Log::RemoveHook(hook);
    EXPECT_EQ(jingle.State(), Engine::PlaybackState::Stopped);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("short.wav"), std::string::npos) << errors[0];
}

TEST_F(Loopback, PausingABusHoldsItsSoundsAndStoppingFadesThemOut) {
    auto tone = audio.CreateInstance("event:/Tone");
    tone.Start();
    audio.FindBus("bus:/FX")->SetPaused(true);
    EXPECT_LT(Loudness(), 0.001f);
    // A paused bus silences the sound without changing the state of the instance.
    EXPECT_EQ(tone.State(), Engine::PlaybackState::Playing);
    audio.FindBus("bus:/FX")->SetPaused(false);
    EXPECT_GT(Loudness(), 0.1f);

    tone.Stop();
    EXPECT_EQ(tone.State(), Engine::PlaybackState::Stopping);
    audio.Update(0.1f);  // half of the fade
    EXPECT_GT(Loudness(), 0.05f);
    // 0.1 + 0.15 = 0.25 s of updates, past the end of the 0.2 s fade.
    audio.Update(0.15f);
    EXPECT_EQ(tone.State(), Engine::PlaybackState::Stopped);
    EXPECT_LT(Loudness(), 0.001f);
}

}  // namespace
}  // namespace AudioTests
