// Sounds synthesised from recipes: loops without a click, nothing clipping, and faults that name the entry.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "kit/BakeError.h"
#include "sound/SoundBake.h"

namespace Bake {
namespace {

/// The largest step between neighbouring samples, within the sound and across the seam of a loop.
float LargestStep(const SynthSound& sound, bool acrossSeam) {
    float largest = 0.0f;
    for (size_t i = 1; i < sound.samples.size(); ++i) {
        largest = std::max(largest, std::abs(sound.samples[i] - sound.samples[i - 1]));
    }
    return acrossSeam ? std::abs(sound.samples.front() - sound.samples.back()) : largest;
}

TEST(SoundBake, TheShippedRecipesLoopWithoutAClickAndStayBelowFullScale) {
    std::ifstream in(std::filesystem::path(KELVOR_SOURCE_DIR) / "assets/sound/bus_sounds.json");
    auto recipe = nlohmann::json::parse(in);
    int loops = 0;
    for (const auto& entry : recipe["sounds"]) {
        SynthSound sound = Synthesise(entry, "bus_sounds.json");
        float peak = 0.0f;
        for (float s : sound.samples) {
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_LE(peak, kSoundPeak + 1e-6f) << sound.name;
        EXPECT_NEAR(peak, kSoundPeak * entry.value("gain", 1.0f), 1e-3f) << sound.name << " is scaled to its level";
        if (sound.loop) {
            ++loops;
            // The seam is no larger a jump than the sound makes anywhere within itself.
            EXPECT_LE(LargestStep(sound, true), LargestStep(sound, false)) << sound.name;
        } else {
            EXPECT_LT(std::abs(sound.samples.back()), 0.01f) << sound.name << " ends in silence";
        }
    }
    EXPECT_GE(loops, 5);
}

TEST(SoundBake, AToneLoopIsAWholeNumberOfPeriods) {
    SynthSound sound = Synthesise(nlohmann::json{{"name", "hum"}, {"loop", true}, {"seconds", 1.0}, {"hz", 100.3}}, "test.json");
    // A pure tone: the seam step equals an ordinary step, far below the jump of a broken period.
    EXPECT_LT(LargestStep(sound, true), 0.05f);
}

TEST(SoundBake, FaultsNameTheFileAndTheEntry) {
    struct Case {
        nlohmann::json recipe;
        std::string entry;
    };
    const Case cases[] = {
        {{{"seconds", 1}}, "sounds"},
        {{{"name", "a"}, {"seconds", 0}, {"hz", 100}}, "a"},
        {{{"name", "b"}, {"seconds", 1}}, "b"},
        {{{"name", "c"}, {"seconds", 1}, {"hz", "loud"}}, "c"},
        {{{"name", "d"}, {"seconds", 1}, {"hz", 100}, {"harmonics", {1, "x"}}}, "d"},
        {{{"name", "e"}, {"seconds", 1}, {"noise", 1}, {"smooth", 1}}, "e"},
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
    auto folder = std::filesystem::temp_directory_path() / ("kelvor-sound-bake-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto source = folder / "door.json";
    std::ofstream(source) << R"({"sounds": [{"name": "hiss", "seconds": 0.5, "noise": 1}],
        "bank": {"name": "Door", "events": [{"path": "event:/Door", "sounds": [{"file": "hiss.wav"}]},
                                            {"path": "event:/Beep", "sounds": [{"file": "beep.wav"}]}]}})";
    try {
        BakeSound(source, folder / "out");
        ADD_FAILURE() << "baked an event with no sound";
    } catch (const BakeError& error) {
        EXPECT_EQ(error.Entry(), "event:/Beep");
    }
    std::ofstream(source) << R"({"sounds": [{"name": "hiss", "seconds": 0.5, "noise": 1}],
        "bank": {"name": "Door", "events": [{"path": "event:/Door", "sounds": [{"file": "hiss.wav"}]}]}})";
    EXPECT_NO_THROW(BakeSound(source, folder / "out"));
    EXPECT_TRUE(std::filesystem::exists(folder / "out" / "hiss.wav"));
    EXPECT_TRUE(std::filesystem::exists(folder / "out" / "door.json"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Bake
