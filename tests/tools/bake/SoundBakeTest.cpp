// Sounds synthesised from recipes: loops without a click, nothing clipping, and faults that name the entry.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "kit/BakeError.h"
#include "sound/MusicBake.h"
#include "sound/SoundBake.h"
#include "sound/SpeechBake.h"

namespace Bake {
namespace {

/// The largest step between neighbouring samples, within the sound and across the seam of a loop.
float LargestStep(const SynthSound& sound, bool acrossSeam) {
    // With `acrossSeam` set, the loop's result is dropped and only the jump from the last sample
    // back to the first is returned, so the two readings can be compared. That reading needs at
    // least one sample, as `front()` and `back()` of an empty vector are undefined.
    float largest = 0.0f;
    for (size_t i = 1; i < sound.samples.size(); ++i) {
        largest = std::max(largest, std::abs(sound.samples[i] - sound.samples[i - 1]));
    }
    return acrossSeam ? std::abs(sound.samples.front() - sound.samples.back()) : largest;
}

TEST(SoundBake, TheShippedRecipesLoopWithoutAClickAndStayBelowFullScale) {
    // Counts the looping recipes, so that the seam check cannot pass merely because no loop was
    // found.
    int loops = 0;
    // Each entry directly in the folder is parsed as JSON, so a stray file of another kind there
    // makes the parse throw and the test fail.
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(KELVOR_SOURCE_DIR) / "assets/sound")) {
        std::ifstream in(file.path());
        auto recipe = nlohmann::json::parse(in);
        for (const auto& entry : recipe["sounds"]) {
            SynthSound sound = Synthesise(entry, file.path().filename().string());
            float peak = 0.0f;
            for (float s : sound.samples) {
                peak = std::max(peak, std::abs(s));
            }
            EXPECT_LE(peak, kSoundPeak + 1e-6f) << sound.name;
            // A gain of 0.5 must peak at half of `kSoundPeak`, within 0.001. Together with the
            // ceiling above, this leaves no room for a gain noticeably over 1.
            EXPECT_NEAR(peak, kSoundPeak * entry.value("gain", 1.0f), 1e-3f) << sound.name << " is scaled to its level";
            if (sound.loop) {
                ++loops;
                // The seam is no larger a jump than the sound makes anywhere within itself.
                EXPECT_LE(LargestStep(sound, true), LargestStep(sound, false)) << sound.name;
            } else {
                EXPECT_LT(std::abs(sound.samples.back()), 0.01f) << sound.name << " ends in silence";
            }
        }
    }
    EXPECT_GE(loops, 5);
}

TEST(SoundBake, AToneLoopIsAWholeNumberOfPeriods) {
    // 100.3 Hz for one second is 100.3 periods. Looped as it stands, a sine would break off 0.3 of
    // a period in, at about 0.95 of its height, and jump back to zero.
    SynthSound sound = Synthesise(nlohmann::json{{"name", "hum"}, {"loop", true}, {"seconds", 1.0}, {"hz", 100.3}}, "test.json");
    // A pure tone: the seam step equals an ordinary step, far below the jump of a broken period.
    EXPECT_LT(LargestStep(sound, true), 0.05f);
}

TEST(SoundBake, ASweepGlidesFromItsToneToTheFactor) {
    SynthSound sound = Synthesise(nlohmann::json{{"name", "rise"}, {"seconds", 1.0}, {"hz", 200}, {"sweep", 2.0}}, "test.json");
    // Counts the changes of sign between neighbours in the half-open range. Zero counts as not
    // negative, so a wave that rises through an exact zero is counted once, not twice.
    const auto crossings = [&](size_t from, size_t to) {
        int count = 0;
        for (size_t i = from + 1; i < to; ++i) {
            count += (sound.samples[i - 1] < 0.0f) != (sound.samples[i] < 0.0f);
        }
        return count;
    };
    const size_t tenth = sound.samples.size() / 10;
    // Two crossings a period: about 200 Hz over the first tenth, about 400 Hz over the last.
    EXPECT_NEAR(crossings(0, tenth), 2 * 0.1 * 207, 4);
    // A glide by equal ratios has reached 200 * 2^0.05, about 207 Hz, in the middle of the first
    // tenth, and 200 * 2^0.95, about 387 Hz, in the middle of the last. That makes about 41 and 77
    // crossings; a tone that stayed at 200 Hz would give only 40 at the end.
    EXPECT_NEAR(crossings(sound.samples.size() - tenth, sound.samples.size()), 2 * 0.1 * 387, 4);
}

TEST(MusicBake, AScorePlaysForExactlyItsBeatsAndBadNotesNameTheScore) {
    // The first track fills the four beats with four entries of one beat each, while the drums
    // stop after two, so the length has to follow `beats` and not the shortest track.
    const nlohmann::json score = {{"name", "tune"},
                                  {"tempo", 120},
                                  {"beats", 4},
                                  {"loop", true},
                                  {"tracks", {{{"program", 0}, {"notes", "C4:1 E4+G4:1 r:1 60:1"}}, {{"drums", true}, {"notes", "36:2"}}}}};
    RenderedMusic music = RenderScore(score, "music.json");
    // Four beats at 120 a minute last two seconds, and each second holds `kSoundRate` samples for
    // each of the two channels.
    EXPECT_EQ(music.stereo.size(), 2u * 2 * kSoundRate) << "four beats at 120 a minute, in stereo";
    float peak = 0.0f;
    for (float s : music.stereo) {
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_NEAR(peak, kSoundPeak, 1e-3f);

    struct Case {
        const char* notes;
        const char* problem;
    };
    for (const Case& bad : {Case{"H4:1", "no pitch"}, Case{"C#:1", "no octave"}, Case{"C4:x", "no length"}, Case{"C4:0", "at most 64"},
                            Case{"200:1", "above 127"}, Case{"", "no notes"}}) {
        // Each case starts from a fresh copy of the good score and spoils only the first track's
        // notes, so one fault cannot hide another.
        nlohmann::json broken = score;
        broken["tracks"][0]["notes"] = bad.notes;
        try {
            (void)RenderScore(broken, "music.json");
            // Reached only when the call did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << bad.notes;
        } catch (const BakeError& error) {
            EXPECT_EQ(error.Entry(), "tune");
            EXPECT_NE(std::string(error.what()).find(bad.problem), std::string::npos) << error.what();
        }
    }
}

TEST(SpeechBake, EachVoiceSpeaksBothLanguagesAndAMissingTextOrVoiceNamesTheLine) {
    const TextTable texts = {{"bark_thanks_1", "Thank you!"}, {"bark_danke", "Danke schön!"}};
    // Filled voice by voice, English before German, so even places hold the English lines.
    std::vector<double> lengths;
    for (const auto& voice : SpeechVoices()) {
        for (const auto& [language, key] : {std::pair{"en", "bark_thanks_1"}, std::pair{"de", "bark_danke"}}) {
            SpokenLine line = Speak({{"name", "line"}, {"voice", voice}, {"key", key}}, language, texts, "vo.json");
            const double seconds = static_cast<double>(line.samples.size()) / kSoundRate;
            EXPECT_GT(seconds, 0.3) << voice << " " << language;
            EXPECT_LT(seconds, 4.0) << voice << " " << language;
            float peak = 0.0f;
            for (float sample : line.samples) {
                peak = std::max(peak, std::abs(sample));
            }
            EXPECT_LE(peak, kSoundPeak) << voice;
            EXPECT_LT(std::abs(line.samples.front()) + std::abs(line.samples.back()), 0.01f) << "no click at either end";
            lengths.push_back(seconds);
        }
    }
    // Places 0 and 2 are the same English text from the first two voices, so this needs
    // `SpeechVoices()` to give at least two.
    EXPECT_NE(lengths[0], lengths[2]) << "the voices differ";
    // The first line asks for a text that is in the table with an unlisted voice, the second for a
    // key the table lacks.
    for (const auto& bad : {nlohmann::json{{"name", "x"}, {"voice", "Robot"}, {"key", "bark_thanks_1"}},
                            nlohmann::json{{"name", "x"}, {"voice", "MaleOld"}, {"key", "bark_missing"}}}) {
        try {
            (void)Speak(bad, "en", texts, "vo.json");
            ADD_FAILURE() << bad.dump();
        } catch (const BakeError& error) {
            EXPECT_EQ(error.Entry(), "x");
        }
    }
}

TEST(SpeechBake, AnEnglishLineSoundsTheSameWhateverWasSpokenOrDrawnBeforeIt) {
    const TextTable texts = {{"bark_thanks", "Thank you, see you soon!"}, {"bark_danke", "Danke schön, bis bald!"}};
    const auto speak = [&texts](const char* voice, const char* language, const char* key) {
        return Speak({{"name", "line"}, {"voice", voice}, {"key", key}}, language, texts, "vo.json").samples;
    };
    const auto first = speak("FemaleYoung", "en", "bark_thanks");
    // Another of our voices on the same library voice, a German voice that draws noise, and a job that draws the C
    // library's random numbers, as the music synthesiser does.
    const auto older = speak("FemaleOld", "en", "bark_thanks");
    (void)speak("FemaleOld", "de", "bark_danke");
    // Moves the C library's random sequence on, so speech that drew from it would differ the
    // second time.
    for (int i = 0; i < 7; ++i) {
        (void)std::rand();  // NOLINT(cert-msc30-c,cert-msc50-cpp)
    }
    // Compared sample for sample with no tolerance: any state carried over from the calls between
    // would show.
    EXPECT_TRUE(speak("FemaleYoung", "en", "bark_thanks") == first);
    EXPECT_NE(older.size(), first.size()) << "the older voice speaks more slowly";
}

TEST(SoundBake, FaultsNameTheFileAndTheEntry) {
    struct Case {
        nlohmann::json recipe;
        std::string entry;
    };
    // An entry without a name is reported under the list it belongs to, `sounds`. The others each
    // carry a name and one fault: no length, no source of sound, a word for a number, a value out
    // of range, or a sweep in a loop, which would end at twice the pitch it starts from.
    const Case cases[] = {
        {{{"seconds", 1}}, "sounds"},
        {{{"name", "a"}, {"seconds", 0}, {"hz", 100}}, "a"},
        {{{"name", "b"}, {"seconds", 1}}, "b"},
        {{{"name", "c"}, {"seconds", 1}, {"hz", "loud"}}, "c"},
        {{{"name", "d"}, {"seconds", 1}, {"hz", 100}, {"harmonics", {1, "x"}}}, "d"},
        {{{"name", "e"}, {"seconds", 1}, {"noise", 1}, {"smooth", 1}}, "e"},
        {{{"name", "f"}, {"seconds", 1}, {"hz", 100}, {"sweep", 0}}, "f"},
        {{{"name", "g"}, {"loop", true}, {"seconds", 1}, {"hz", 100}, {"sweep", 2}}, "g"},
        {{{"name", "h"}, {"seconds", 1}, {"noise", 1}, {"tremoloHz", 4}, {"tremolo", 2}}, "h"},
    };
    for (const auto& c : cases) {
        try {
            (void)Synthesise(c.recipe, "recipe.json");
            ADD_FAILURE() << c.recipe.dump();
        } catch (const BakeError& error) {
            EXPECT_EQ(error.File(), "recipe.json");
            EXPECT_EQ(error.Entry(), c.entry) << error.what();
        }
    }
}

TEST(SoundBake, AnEventWithoutItsSoundFailsTheBake) {
    const Taviq::Kelvor::Testing::TempFolder scratch("sound-bake");
    const std::filesystem::path& folder = scratch.Dir();
    const auto source = folder / "door.json";
    // The stream is a temporary that closes at the end of the statement, so the recipe is fully
    // written before the bake reads it.
    std::ofstream(source) << R"({"sounds": [{"name": "hiss", "seconds": 0.5, "noise": 1}],
        "bank": {"name": "Door", "events": [{"path": "event:/Door", "sounds": [{"file": "hiss.wav"}]},
                                            {"path": "event:/Beep", "sounds": [{"file": "beep.wav"}]}]}})";
    try {
        BakeSound(source, folder / "out");
        ADD_FAILURE() << "baked an event with no sound";
    } catch (const BakeError& error) {
        // The fault names the event's path, not the bank or the missing file; the sound event
        // before it is not blamed.
        EXPECT_EQ(error.Entry(), "event:/Beep");
    }
    // Opening the stream again empties the file, so this recipe replaces the first. It differs
    // only in lacking the event without a sound, which ties the earlier failure to that event.
    std::ofstream(source) << R"({"sounds": [{"name": "hiss", "seconds": 0.5, "noise": 1}],
        "bank": {"name": "Door", "events": [{"path": "event:/Door", "sounds": [{"file": "hiss.wav"}]}]}})";
    EXPECT_NO_THROW(BakeSound(source, folder / "out"));
    // The sounds go into the recipe's own folder, and the bank names them there.
    EXPECT_TRUE(std::filesystem::exists(folder / "out" / "door" / "hiss.wav"));
    std::ifstream baked(folder / "out" / "door.json");
    // The recipe `door.json` gives the folder `door`, so `hiss.wav` becomes `door/hiss.wav`,
    // relative to the baked bank beside it.
    EXPECT_EQ(nlohmann::json::parse(baked)["events"][0]["sounds"][0]["file"], "door/hiss.wav");
}

}  // namespace
}  // namespace Bake
