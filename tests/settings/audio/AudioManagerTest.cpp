// The game's sound outside the bus, on a system with no sound card.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../../engine/audio/AudioFixture.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/scene/World.h"
#include "settings/audio/AudioManager.h"

namespace Taviq::Kelvor {
namespace {

using Bindings::UISoundEvent;
using Engine::PlaybackState;

// The tests lean on several details here. Language has labels for English and German only, at
// index 0 and 1. Barks have sounds for two of the four passengers, and one of those has no "bark"
// in its name. The voice event has no sounds of its own and takes them from the table of a voice
// bank. Music loops, so it ends only when stopped.
const char* kBase = R"({
  "name": "Base",
  "parameters": [{"name": "Language", "labels": ["EN", "DE"]}, {"name": "TicketSold", "min": 0, "max": 1}],
  "events": [
    {"path": "event:/Bark", "bus": "bus:/Barks",
     "parameters": [{"name": "Passenger", "labels": ["MaleYoung", "MaleOld", "FemaleYoung", "FemaleOld"]}],
     "sounds": [{"file": "short.wav", "name": "bark_male_young", "when": {"Passenger": "MaleYoung"}},
                {"file": "short.wav", "name": "sigh_female_old", "when": {"Passenger": "FemaleOld"}}]},
    {"path": "event:/VO", "bus": "bus:/VO", "table": true},
    {"path": "event:/Music", "bus": "bus:/Music", "loop": true,
     "parameters": [{"name": "State", "labels": ["Menu", "Drive"]}], "sounds": [{"file": "short.wav"}]},
    {"path": "event:/UI/Click", "bus": "bus:/UI", "sounds": [{"file": "short.wav"}]}
  ]
})";

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lengths matter: the short sound lasts a quarter of a second and the guide's line
        // half a second, and the update steps in the tests are chosen to fall before or after
        // those ends.
        folder.Sine("short.wav", 440.0f, 0.25);
        folder.Sine("line.wav", 660.0f, 0.5);
        folder.Write("base.json", kBase);
        for (const char* name : {"EN", "DE", "FR", "IT"}) {
            // Each voice bank holds the same key, so the line can be played whichever language is
            // loaded.
            folder.Write(std::string("vo_") + name + ".json",
                         std::string(R"({"name": "VO_)") + name + R"(", "events": [], "table": {"Yelka_VO_hello": "line.wav"}})");
        }
        folder.Write("extra.json", R"({"name": "Extra", "events": [{"path": "event:/Extra", "sounds": [{"file": "short.wav"}]}]})");
        Engine::Object& object = world.PersistentScene().CreateObject("AudioManager");
        manager = &object.AddComponent<AudioManager>();
        // The banks, events and interface sounds are all assigned before LoadStartUpBanks, which
        // reads the bank lists.
        manager->baseAudioBanks = {Bank("Base", "base.json")};
        manager->defaultVOBank = Bank("VO_EN", "vo_EN.json");
        // English has no entry of its own: it is served by the default bank, as is a locale with
        // no bank.
        manager->voBanks = {{"de", Bank("VO_DE", "vo_DE.json")}, {"fr", Bank("VO_FR", "vo_FR.json")}, {"it", Bank("VO_IT", "vo_IT.json")}};
        manager->voEvent = "event:/VO";
        manager->barkEvent = "event:/Bark";
        manager->gameMusic.SoundRef = "event:/Music";
        manager->gameMusic.ParamName = "State";
        manager->defaultUISounds = {{UISoundEvent::Accept01, "event:/UI/Click"}, {UISoundEvent::RadialSelect, "event:/UI/Click"}};
        manager->LoadStartUpBanks();
        Settle();
        // Counting starts after start-up, so the tests see only the errors they cause themselves.
        Engine::Log::ResetErrorCount();
    }

    [[nodiscard]] AudioBankRef Bank(const std::string& name, const std::string& file) const {
        // The key and the name differ on purpose. The manager records banks by key and the audio
        // system knows them by name, so mixing up the two would make a test fail.
        return {.key = "key-" + name, .file = folder.path / file, .name = name};
    }

    /// Runs updates until the voice-over bank settles; returns every voice-over bank seen on the way.
    std::vector<std::string> Settle() {
        std::vector<std::string> seen;
        // The loop goes on until a bank has been seen and no load is running. The limit of 4000
        // rounds, at a millisecond or more each, keeps a load that never ends from hanging the
        // tests; the expectation below then fails.
        for (int i = 0; i < 4000 && (manager->LoadingLocale() || seen.empty()); ++i) {
            // Work queued for the main thread runs before the manager's update, so a load that has
            // finished can be taken up in the same round.
            Engine::MainThread::RunPending(0.0);
            manager->Update();
            // A bank is noted only when it differs from the last one noted, so the result is the
            // sequence of banks, not one entry for each round.
            if (!manager->LoadedVOBank().empty() && (seen.empty() || seen.back() != manager->LoadedVOBank())) {
                seen.push_back(manager->LoadedVOBank());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(manager->LoadingLocale());
        return seen;
    }

    // Members are destroyed in reverse order: the world with the manager goes first, then the
    // audio system it uses, and the folder with the sound files last.
    AudioTests::SoundFolder folder;
    Engine::AudioSystem audio{Engine::AudioSystem::Options{.silent = true}};
    Engine::World world;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, StartUpLoadsTheBaseAndTheDefaultVoiceBanks) {
    EXPECT_TRUE(audio.IsBankLoaded("Base"));
    EXPECT_TRUE(audio.IsBankLoaded("VO_EN"));
    EXPECT_EQ(manager->LoadedVOBank(), "key-VO_EN");
    EXPECT_EQ(manager->LoadedBanks(), (std::map<std::string, std::string>{{"key-Base", "Base"}, {"key-VO_EN", "VO_EN"}}));
    EXPECT_TRUE(audio.FindBus("bus:/Music").has_value()) << "the options find their buses once start-up is done";
}

TEST_F(AudioManagerTest, BanksAreLoadedOnceAndTheBaseAndVoiceBanksStay) {
    EXPECT_FALSE(manager->LoadBank(Bank("Base", "base.json")).has_value()) << "already recorded";
    EXPECT_FALSE(manager->LoadBank(AudioBankRef{}).has_value()) << "no key";
    // A bank not yet recorded gives back an operation to wait on; the two refusals above give back
    // nothing.
    auto extra = manager->LoadBank(Bank("Extra", "extra.json"));
    ASSERT_TRUE(extra.has_value());
    for (int i = 0; i < 2000 && !extra->IsDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Engine::MainThread::RunPending(0.0);
    }
    // The operation is done by now, but it is the manager's own update that enters the bank in its
    // record.
    manager->Update();
    EXPECT_EQ(manager->LoadedBanks().count("key-Extra"), 1u) << "recorded once its load completed";

    // Unloading goes by key. For the base bank and the current voice bank the request is ignored,
    // so the sounds that the rest of the game relies on stay available.
    manager->UnloadBank("key-Base");
    manager->UnloadBank("key-VO_EN");
    EXPECT_TRUE(audio.IsBankLoaded("Base"));
    EXPECT_TRUE(audio.IsBankLoaded("VO_EN"));
    manager->UnloadBank("key-Extra");
    EXPECT_FALSE(audio.IsBankLoaded("Extra"));
    EXPECT_EQ(manager->LoadedBanks().count("key-Extra"), 0u);
    manager->UnloadBank("key-never");  // harmless
}

TEST_F(AudioManagerTest, LocaleChangesDuringASwapKeepOnlyTheNextAndTheLast) {
    manager->OnLocaleChanged("de");
    manager->Update();  // the German load runs
    // While German loads, the first request to come in keeps its place as the next one, and a
    // single slot behind it holds the latest. French goes next, English takes the slot, and
    // Italian then replaces it.
    manager->OnLocaleChanged("fr");
    manager->OnLocaleChanged("en");
    manager->OnLocaleChanged("it");
    EXPECT_EQ(Settle(), (std::vector<std::string>{"key-VO_EN", "key-VO_DE", "key-VO_FR", "key-VO_IT"}))
        << "English before the swap, then German; of the three requests during it English is dropped";
    EXPECT_TRUE(audio.IsBankLoaded("VO_IT"));
    EXPECT_FALSE(audio.IsBankLoaded("VO_DE")) << "one voice bank at a time";
    EXPECT_FALSE(audio.IsBankLoaded("VO_FR"));
    EXPECT_EQ(audio.GlobalParameter("Language"), 0.0f) << "EN for every language but German";

    struct Case {
        const char* locale;
        const char* bank;
        float language;  // index of its label
    };
    // German has its own label, at index 1. Swedish has neither a bank nor a label, so it falls
    // back to the default bank and index 0.
    for (const Case& c : {Case{"de", "key-VO_DE", 1.0f}, Case{"sv", "key-VO_EN", 0.0f}}) {
        manager->OnLocaleChanged(c.locale);
        Settle();
        EXPECT_EQ(manager->LoadedVOBank(), c.bank) << c.locale;
        EXPECT_EQ(audio.GlobalParameter("Language"), c.language) << c.locale;
    }
}

TEST_F(AudioManagerTest, ABarkWaitsForTheLastAndGivesWayToTheGuide) {
    Engine::Object& passenger = world.PersistentScene().CreateObject("Passenger");
    // The 1 is a marker: a bark that really starts sets the named parameter back to 0, so a 1 that
    // survives shows that the call was turned away.
    audio.SetGlobalParameter("TicketSold", 1.0f);
    manager->PlayVoiceOver("Yelka_VO_hello");
    ASSERT_TRUE(manager->IsVoiceOverPlaying());
    manager->PlayBark(passenger, "event:/Bark", {}, "TicketSold");
    EXPECT_EQ(audio.GlobalParameter("TicketSold"), 1.0f) << "no bark and no reset while the guide speaks";
    manager->StopVoiceOver();
    // Some time passes after the stop, so the guide's line is out of the way before the next bark
    // is tried.
    audio.Update(0.1f);

    manager->PlayBark(passenger, "event:/Bark", {CharacterInfo::Age::Young, CharacterInfo::Gender::Male}, "TicketSold");
    EXPECT_EQ(audio.GlobalParameter("TicketSold"), 0.0f);
    // A step of a hundredth of a second gets the sound going and stays well short of its end, so
    // its name can be read.
    audio.Update(0.01f);
    EXPECT_EQ(manager->CurrentlyPlayingBark(), "bark_male_young") << "subtitled";
    // The refused bark makes no instance, so an unchanged count shows that it was dropped and not
    // queued.
    const size_t before = audio.InstanceCount();
    manager->PlayBark(passenger, "event:/Bark", {CharacterInfo::Age::Old, CharacterInfo::Gender::Female});
    EXPECT_EQ(audio.InstanceCount(), before) << "the first is still playing";
    // Together with the step above this makes 0.31 seconds, past the quarter second the bark
    // lasts.
    audio.Update(0.3f);
    EXPECT_EQ(manager->CurrentlyPlayingBark(), std::nullopt) << "ended";

    // An old woman selects the sigh. It plays and blocks other barks like any bark, but no
    // subtitle name is reported for it.
    manager->PlayBark(passenger, "event:/Bark", {CharacterInfo::Age::Old, CharacterInfo::Gender::Female});
    audio.Update(0.01f);
    EXPECT_EQ(manager->CurrentlyPlayingBark(), std::nullopt) << "a sound without \"bark\" in its name is no remark";

    manager->PlayDebugBark();  // the second waits for the sigh
    audio.Update(0.3f);
    // With no age or gender given, the passenger counts as a young man, which the next check
    // confirms by the sound's name.
    manager->PlayBark(passenger, "event:/Bark", {});
    audio.Update(0.01f);
    ASSERT_EQ(manager->CurrentlyPlayingBark(), "bark_male_young");
    // This is the other side of the first check: there a speaking guide kept a bark from starting,
    // here the guide cuts off one that is already playing.
    manager->PlayVoiceOver("Yelka_VO_hello");
    EXPECT_EQ(manager->CurrentlyPlayingBark(), std::nullopt) << "the guide stops the passenger";
    EXPECT_TRUE(manager->IsVoiceOverPlaying());
}

TEST_F(AudioManagerTest, AGuideLinePlaysOnceUntilItIsStopped) {
    manager->PlayVoiceOver("Yelka_VO_hello");
    EXPECT_TRUE(manager->IsVoiceOverPlaying());
    // The line lasts 0.5 seconds, so 0.6 takes it past its end.
    audio.Update(0.6f);
    EXPECT_FALSE(manager->IsVoiceOverPlaying()) << "the line ended";
    // The manager still holds the key after the sound has ended. Only stopping that key frees it,
    // which lets a caller repeat its request without the line starting over.
    manager->PlayVoiceOver("Yelka_VO_hello");
    EXPECT_FALSE(manager->IsVoiceOverPlaying()) << "the current line is not restarted";
    manager->StopVoiceOver("Yelka_VO_other");
    manager->PlayVoiceOver("Yelka_VO_hello");
    EXPECT_FALSE(manager->IsVoiceOverPlaying()) << "stopping another key changes nothing";
    manager->StopVoiceOver("Yelka_VO_hello");
    manager->PlayVoiceOver("Yelka_VO_hello");
    EXPECT_TRUE(manager->IsVoiceOverPlaying());
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
    manager->PlayVoiceOver("");
    EXPECT_EQ(Engine::Log::ErrorCount(), 1) << "an empty key is an error";
    EXPECT_TRUE(manager->IsVoiceOverPlaying()) << "and leaves the line playing";
}

TEST_F(AudioManagerTest, MusicStartsWithTheFirstLabelAndAgainAfterItStopped) {
    // The first label both starts the music and sets the parameter: Drive is the second label, so
    // its value is 1.
    manager->UpdateMusicParameter("Drive");
    ASSERT_TRUE(manager->gameMusic.instance.IsValid());
    EXPECT_EQ(manager->gameMusic.instance.Parameter("State"), 1.0f);
    // This is a copy of the handle; comparing it later shows whether the same instance is still in
    // use or a new one was started.
    const auto first = manager->gameMusic.instance;
    manager->UpdateMusicParameter("Menu");
    EXPECT_EQ(manager->gameMusic.instance, first) << "the same music, another label";
    manager->StopMusic();
    EXPECT_FALSE(manager->gameMusic.instance.IsValid());
    // After the stop the handle is invalid, so the same call has to start a new instance and set
    // its label again.
    manager->UpdateMusicParameter("Drive");
    EXPECT_EQ(manager->gameMusic.instance.State(), PlaybackState::Playing);
    EXPECT_EQ(manager->gameMusic.instance.Parameter("State"), 1.0f);
}

TEST_F(AudioManagerTest, InterfaceSoundsPlayWhenMappedAndAreSilentOtherwise) {
    const size_t before = audio.InstanceCount();
    // This sound has no entry in the map, which is an accepted case: nothing starts and no error
    // is logged.
    manager->Play(UISoundEvent::Back01);
    EXPECT_EQ(audio.InstanceCount(), before);
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
    // The calls from here on go through the interface, the way the user interface reaches the
    // manager.
    Bindings::IUISoundPlayer& player = *manager;
    player.Play(UISoundEvent::Accept01);
    EXPECT_EQ(audio.InstanceCount(), before + 1);
    audio.Update(0.3f);
    EXPECT_EQ(audio.InstanceCount(), before);

    // Held on the radial menu, the request comes in every frame; the click starts again only once it ended.
    int started = 0;
    size_t playing = before;
    for (int frame = 0; frame < 30; ++frame) {  // half a second
        player.Play(UISoundEvent::RadialSelect);
        // The count is compared with the one taken after the last update, so a higher number can
        // come only from the request just made.
        if (audio.InstanceCount() > playing) {
            ++started;
        }
        audio.Update(1.0f / 60.0f);
        // The count is taken again after the update, because a click that has ended lowers it;
        // with the old number its restart would go unnoticed.
        playing = audio.InstanceCount();
    }
    // Thirty frames of a sixtieth make half a second. The first click starts at once, the second
    // after about fifteen frames, and that one lasts to about the end of the loop.
    EXPECT_EQ(started, 2) << "the click is a quarter of a second long";
}

// The helpers are tested without a manager, on an audio system and a bank of their own.
TEST(AudioUtility, StartLogsAMissingEventOrParameterAndSetsOnlyResolvedOnes) {
    Engine::AudioSystem audio{Engine::AudioSystem::Options{.silent = true}};
    AudioTests::SoundFolder folder;
    folder.Sine("short.wav", 440.0f, 0.25);
    ASSERT_TRUE(audio.LoadBank(R"({"name": "Engine", "events": [{"path": "event:/Engine", "loop": true,
        "parameters": [{"name": "RPM", "min": 0, "max": 3000}, {"name": "Load", "min": 0, "max": 1}],
        "sounds": [{"file": "short.wav"}]}]})",
                               folder.path, "engine.json"));
    Engine::Log::ResetErrorCount();
    SoundInfoSoloParam empty;
    // No event is named, so the start logs one error and leaves the instance invalid.
    AudioUtility::Start(empty);
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
    EXPECT_FALSE(empty.instance.IsValid());

    enum class Quantity { Rpm, Load, Speed };
    SoundInfo<Quantity> info;
    info.SoundRef = "event:/Engine";
    // Speed stands between two parameters the event does have, so the test also shows that a
    // missing one does not end the search: Load, after it, is still resolved.
    info.Params = {{Quantity::Rpm, "RPM", {}}, {Quantity::Speed, "Speed", {}}, {Quantity::Load, "Load", {}}};
    AudioUtility::Start(info);
    EXPECT_EQ(Engine::Log::ErrorCount(), 2) << "the missing Speed";
    // The valid list keeps the order of Params and leaves out Speed, so later calls set only
    // parameters that the event has.
    EXPECT_EQ(info.validParams, (std::vector<Quantity>{Quantity::Rpm, Quantity::Load}));
    AudioUtility::SetParameter(info, std::map<Quantity, float>{{Quantity::Rpm, 1800.0f}, {Quantity::Load, 0.5f}});
    EXPECT_EQ(info.instance.Parameter("RPM"), 1800.0f);
    EXPECT_EQ(info.instance.Parameter("Load"), 0.5f);
    // The result keeps the order of the names asked for, with an empty entry for an unknown one,
    // so a caller can match them by position.
    auto ids = AudioUtility::CreateParameterId(info.instance, {"Load", "Speed"});
    EXPECT_TRUE(ids[0].has_value());
    EXPECT_FALSE(ids[1].has_value());
}

}  // namespace
}  // namespace Taviq::Kelvor
