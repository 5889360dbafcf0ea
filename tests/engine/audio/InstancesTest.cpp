// Instances, banks and callbacks, on a system with no sound card.

#include <algorithm>
#include <chrono>
#include <thread>

#include "AudioFixture.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace AudioTests {
namespace {

using Engine::AudioCallback;
using Engine::PlaybackState;

// Bark picks its sound by a parameter, Line takes one from the table by key, Loop repeats and Pair
// plays two layers at once. Sounds without a name are reported by their file name without its
// extension, such as low.
const char* kBank = R"({
  "name": "Voices",
  "parameters": [{"name": "Language", "labels": ["EN", "DE"]}],
  "events": [
    {"path": "event:/Bark", "bus": "bus:/Barks",
     "parameters": [{"name": "Passenger", "labels": ["MaleYoung", "FemaleOld"]}],
     "sounds": [{"file": "low.wav", "name": "bark_male", "when": {"Passenger": "MaleYoung"}},
                {"file": "high.wav", "name": "bark_female", "when": {"Passenger": "FemaleOld"}}]},
    {"path": "event:/Line", "bus": "bus:/VO", "table": true},
    {"path": "event:/Loop", "loop": true, "sounds": [{"file": "low.wav"}]},
    {"path": "event:/Pair", "layers": [{"sounds": [{"file": "low.wav"}]}, {"sounds": [{"file": "high.wav"}]}]}
  ],
  "table": {"VO_intro": "high.wav"}
})";

class Instances : public ::testing::Test {
protected:
    void SetUp() override {
        // The files must exist before the bank that names them is loaded. Their lengths, 0.5 s for
        // low and 0.25 s for high, set the times used in the tests.
        folder.Sine("low.wav", 220.0f, 0.5);
        folder.Sine("high.wav", 880.0f, 0.25);
        ASSERT_TRUE(audio.LoadBank(kBank, folder.path, "voices.json"));
    }

    /// Records every callback of an instance, with the thread it came on.
    void Record(const Engine::EventInstance& instance) {
        // The callback writes into this fixture, so the system must not call it once the recording
        // lists are gone.
        instance.SetCallback([this](Engine::EventInstance, const AudioCallback& callback) {
            // Indexed by the callback's kind, so the order of the names must follow that of the
            // enumeration.
            static const char* names[] = {"Started", "SoundPlayed", "SoundStopped", "Stopped", "Destroyed"};
            heard.push_back(std::string(names[static_cast<int>(callback.kind)]) + (callback.sound.empty() ? "" : ":" + callback.sound));
            threads.push_back(std::this_thread::get_id());
        });
    }

    SoundFolder folder;
    // With no device to pull the sound, time passes only through Update, which makes the lengths
    // exact.
    Engine::AudioSystem audio{Engine::AudioSystem::Options{.silent = true}};
    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;
};

TEST_F(Instances, PlayOnASystemWithoutASoundCardAndEndByThemselves) {
    EXPECT_FALSE(audio.HasDevice());
    auto bark = audio.CreateInstance("event:/Bark");
    Record(bark);
    bark.Start();
    EXPECT_EQ(bark.State(), PlaybackState::Playing) << "playing straight after its start";
    bark.Release();
    // Nobody set Passenger, so it stands at its first label and the male bark of 0.5 s plays. At
    // 0.25 s it still runs; the next update reaches 0.55 s and ends it.
    audio.Update(0.25f);
    EXPECT_EQ(bark.State(), PlaybackState::Playing) << "releasing does not stop it";
    audio.Update(0.3f);
    EXPECT_FALSE(bark.IsValid()) << "released and ended, it is gone";
    EXPECT_EQ(heard, (std::vector<std::string>{"Started", "SoundPlayed:bark_male", "SoundStopped:bark_male", "Stopped", "Destroyed"}));
    EXPECT_TRUE(std::ranges::all_of(threads, [](auto id) { return id == std::this_thread::get_id(); }));
}

TEST_F(Instances, AnEventEndsWithItsLongestLayer) {
    auto pair = audio.CreateInstance("event:/Pair");
    Record(pair);
    pair.Start();
    // At 0.3 s the high layer of 0.25 s has ended, but the low one of 0.5 s keeps the event
    // playing until the second update. With no Release there is no Destroyed in the list.
    audio.Update(0.3f);
    EXPECT_EQ(pair.State(), PlaybackState::Playing);
    audio.Update(0.3f);
    EXPECT_EQ(pair.State(), PlaybackState::Stopped);
    EXPECT_EQ(heard, (std::vector<std::string>{"Started", "SoundPlayed:low", "SoundPlayed:high", "SoundStopped:high", "SoundStopped:low",
                                               "Stopped"}));
}

TEST_F(Instances, ALabelledParameterChoosesTheSound) {
    auto bark = audio.CreateInstance("event:/Bark");
    Record(bark);
    ASSERT_TRUE(bark.SetParameterByLabel("Passenger", "FemaleOld"));
    // Labels count from 0 in the order of the bank, so FemaleOld is 1 and MaleYoung 0.
    EXPECT_EQ(bark.Parameter("Passenger"), 1.0f);
    EXPECT_FALSE(bark.SetParameterByLabel("Passenger", "Robot"));
    // The parameter found here can stand in for its name in later calls.
    auto passenger = bark.FindParameter("Passenger");
    ASSERT_TRUE(passenger);
    EXPECT_TRUE(bark.SetParameterByLabel(*passenger, "MaleYoung"));
    EXPECT_EQ(bark.Parameter("Passenger"), 0.0f);
    // The event has a single parameter, so the number 7 matches none and is refused.
    EXPECT_FALSE(bark.SetParameter(7, 1.0f));
    EXPECT_TRUE(bark.SetParameterByLabel(*passenger, "FemaleOld"));
    bark.Start();
    // No time passes, so the sound has started but cannot have stopped, and the list ends with
    // SoundPlayed.
    audio.Update(0.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Started", "SoundPlayed:bark_female"}));
}

TEST_F(Instances, KeyedTablesGiveTheSoundOfATableEvent) {
    auto line = audio.CreateInstance("event:/Line");
    Record(line);
    EXPECT_FALSE(line.SetTableSound("VO_missing"));
    // The key leads through the bank's table to high.wav. The callback then reports the file's
    // name, not the key.
    ASSERT_TRUE(line.SetTableSound("VO_intro"));
    line.Start();
    audio.Update(0.1f);
    EXPECT_EQ(line.State(), PlaybackState::Playing);
    // The two updates add up to 0.3 s, past the 0.25 s of the sound.
    audio.Update(0.2f);
    EXPECT_EQ(line.State(), PlaybackState::Stopped) << "ends with its quarter-second sound";
    EXPECT_TRUE(line.IsValid()) << "not released, so it can play again";
    EXPECT_EQ(heard[1], "SoundPlayed:high");
}

TEST_F(Instances, OperationsOnADeadInstanceAreHarmless) {
    Engine::EventInstance never;
    auto loop = audio.CreateInstance("event:/Loop");
    loop.Start();
    // A looping event does not end by itself, so it has to be stopped before the release can
    // remove it at the next update.
    loop.Stop(false);
    loop.Release();
    audio.Update(0.0f);
    // Covers both ways to be dead: a handle that never had an instance and one whose instance is
    // gone. Calls on either do nothing or report failure, and the state reads as Stopped.
    for (const auto& dead : {never, loop}) {
        EXPECT_FALSE(dead.IsValid());
        dead.Start();
        dead.Stop();
        dead.Release();
        EXPECT_FALSE(dead.SetParameter("RPM", 1.0f));
        EXPECT_EQ(dead.State(), PlaybackState::Stopped);
        EXPECT_FALSE(dead.Parameter("Passenger"));
        EXPECT_FALSE(dead.UserData().has_value());
    }
    EXPECT_EQ(audio.InstanceCount(), 0u);
}

TEST_F(Instances, GlobalParametersTakeValuesAndLabels) {
    ASSERT_TRUE(audio.SetGlobalParameterByLabel("Language", "DE"));
    EXPECT_EQ(audio.GlobalParameter("Language"), 1.0f);
    EXPECT_FALSE(audio.SetGlobalParameterByLabel("Language", "FR"));
    EXPECT_FALSE(audio.SetGlobalParameter("Weather", 1.0f));
    // Sets EN by the parameter found, so that the label set afterwards has a change to make.
    EXPECT_TRUE(audio.SetGlobalParameter(*audio.FindGlobalParameter("Language"), 0.0f));
    EXPECT_FALSE(audio.SetGlobalParameter(-1, 1.0f));
    audio.SetGlobalParameterByLabel("Language", "DE");
    EXPECT_EQ(audio.GlobalParameter("Language"), 1.0f);
}

TEST_F(Instances, UnloadingABankLetsItsPlayingSoundsPlayOn) {
    auto loop = audio.CreateInstance("event:/Loop");
    loop.Start();
    audio.UnloadBank("Voices");
    EXPECT_FALSE(audio.IsBankLoaded("Voices"));
    EXPECT_FALSE(audio.HasEvent("event:/Loop"));
    // A full second is twice the length of low.wav, so the loop has had to start over after its
    // bank was unloaded.
    audio.Update(1.0f);
    EXPECT_EQ(loop.State(), PlaybackState::Playing);
    // The log counts errors for the whole process, so only the difference says anything about this
    // call.
    int errors = Engine::Log::ErrorCount();
    EXPECT_FALSE(audio.CreateInstance("event:/Loop").IsValid());
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
}

TEST_F(Instances, TheDefaultDeviceOrNoneWorksTheSame) {
    Engine::AudioSystem system;  // with no sound card there is no device, or a silent one
    ASSERT_TRUE(system.LoadBank(kBank, folder.path, "voices.json"));
    // A loop is used because its state does not depend on how much a real device has played by
    // then.
    auto loop = system.CreateInstance("event:/Loop");
    loop.Start();
    system.Update(0.1f);
    EXPECT_EQ(loop.State(), PlaybackState::Playing);
}

TEST_F(Instances, BanksLoadOnAWorkerAndJoinOnTheMainThread) {
    folder.Write("music.json",
                 R"({"name": "Music", "events": [{"path": "event:/Menu", "bus": "bus:/Music", "sounds": [{"file": "low.wav"}]}]})");
    // Its description is valid but names a sound that is not in the folder, so the load fails only
    // when the worker looks for the file.
    folder.Write("bad.json", R"({"name": "Bad", "events": [{"path": "event:/X", "sounds": [{"file": "nothing.wav"}]}]})");
    auto music = audio.LoadBankAsync(folder.path / "music.json");
    auto bad = audio.LoadBankAsync(folder.path / "bad.json");
    EXPECT_FALSE(audio.IsBankLoaded("Music")) << "never inside the requesting call";
    // The worker's results join only in RunPending, so the main thread has to keep calling it. The
    // bound of 2000 rounds of at least 1 ms ends the wait if a load never finishes.
    for (int i = 0; i < 2000 && !(music.IsDone() && bad.IsDone()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Engine::MainThread::RunPending(0.0);
    }
    ASSERT_TRUE(music.IsDone() && bad.IsDone());
    EXPECT_TRUE(music.Result());
    EXPECT_TRUE(audio.HasEvent("event:/Menu"));
    // A bank that cannot be loaded gives false as its result; awaiting it does not throw.
    EXPECT_FALSE(bad.Result());
}

TEST(AudioBanks, AFaultNamesTheFileAndTheEntry) {
    SoundFolder folder;
    folder.Sine("ok.wav", 440.0f, 0.1);
    // Two channels, for the case of a spatial event, which takes no stereo sound.
    folder.Sine("wide.wav", 440.0f, 0.1, 2);
    const char broken[] = "RIFF\x10\x00\x00\x00WAVEfmt nonsense that is no sound";
    // The bytes contain zeros, so the length is passed along; built from the pointer alone, the
    // string would stop after five bytes. The 1 taken off is the terminator.
    folder.Write("broken.wav", std::string(broken, sizeof(broken) - 1));
    // A faulty description and a piece of text its error must contain.
    struct Case {
        std::string json;
        std::string expected;
    };
    std::vector<Case> cases{
        {R"({"name": "B", "events": [{"path": "event:/A", "sounds": [{"file": "broken.wav"}]}]})", "broken.wav"},
        {R"({"name": "B", "events": [{"path": "event:/A", "sounds": [{"file": "missing.wav"}]}]})", "missing.wav"},
        {R"({"name": "B", "events": [{"path": "A"}]})", "event 'A'"},
        {R"({"name": "B", "events": [{"path": "event:/A", "volume": -1}]})", "'volume' is -1"},
        {R"({"name": "B", "events": [{"path": "event:/A", "sounds": [{"file": "ok.wav", "when": {"Gear": "R"}}]}]})", "'Gear'"},
        {R"({"name": "B", "table": {"k": 3}})", "table entry 'k'"},
        {R"({"name": "B", "events": [{"path": "event:/A", "spatial": true, "sounds": [{"file": "wide.wav"}]}]})", "wide.wav is stereo"},
        {R"({"events": []})", "'name' is missing"},
        {"[", "not valid JSON"},
    };
    Engine::AudioSystem audio{Engine::AudioSystem::Options{.silent = true}};
    for (const auto& c : cases) {
        std::string logged;
        // The hook writes into a local string by reference, so it is removed in the same round,
        // before that string goes.
        int hook = Engine::Log::AddHook([&](Engine::LogLevel level, std::string_view message) {
            if (level == Engine::LogLevel::Error) {
                logged = message;
            }
        });
        EXPECT_FALSE(audio.LoadBank(c.json, folder.path, "bad.bank.json")) << c.json;
        Engine::Log::RemoveHook(hook);
        // The name handed to LoadBank must appear in the error beside the faulty entry, since a
        // description passed as text has no path of its own.
        EXPECT_NE(logged.find("bad.bank.json"), std::string::npos) << logged;
        EXPECT_NE(logged.find(c.expected), std::string::npos) << logged;
    }
    // None of the failed descriptions may leave a partly loaded bank behind.
    EXPECT_FALSE(audio.IsBankLoaded("B"));
}

}  // namespace
}  // namespace AudioTests
