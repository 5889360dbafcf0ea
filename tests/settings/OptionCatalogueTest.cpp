// What the options do with the values they are given, and the faults they must not have.

#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/render/Quality.h"
#include "engine/text/Localization.h"
#include "settings/GraphicsOptions.h"
#include "settings/SettingsOptions.h"
#include "vehicle/CameraOptions.h"

namespace {

using namespace Taviq::Kelvor;

// Each option is given one index below its range, the first one past its end and one far beyond,
// and has to land on its default each time.
TEST(OptionCatalogue, AnIndexOutsideAnOptionsValuesAppliesItsDefault) {
    auto post = MakeSettingsOption<PostProcessQualityOption>();
    auto scaling = MakeSettingsOption<DynamicResolutionScalingSettingsOption>();
    auto aa = MakeSettingsOption<AntiAliasingOption>();
    auto quality = MakeSettingsOption<QualitySettingsOption>();
    auto subtitles = MakeSettingsOption<BarkSubtitleOption>();
    auto mirror = MakeSettingsOption<MirrorQualityOption>();
    // Plain pointers into the options above, which own the objects and outlive this list.
    std::vector<ISettingsOption*> options{post.get(), scaling.get(), aa.get(), quality.get(), subtitles.get(), mirror.get()};
    for (ISettingsOption* option : options) {
        for (int32_t bad : {-1, option->ValueCount(), 99}) {
            option->ApplySetting(bad, option->ValueCount());
            EXPECT_EQ(option->CurrentValue(), option->DefaultValueIndex()) << option->ClassName() << " given " << bad;
        }
    }
    EXPECT_EQ(DynamicResolutionScalingSettingsOption::MinResolutionScale().x, 0.7f);
    // The loop left this option on its default, whose scale of 0.7 reads as 70%.
    EXPECT_EQ(scaling->Value(), "70%");
}

TEST(OptionCatalogue, EveryShareReadsAsTheLanguageWritesAPercentage) {
    // The seat's height read "40%" beside the volume's "100 %" on one screen, in both languages.
    Engine::Localization::SetFolder(KELVOR_SOURCE_DIR "/assets/text");
    CameraYOffsetOption seat;
    auto scaling = MakeSettingsOption<DynamicResolutionScalingSettingsOption>();
    // Index 10 of 11 values is the last, the full height, hence 100%.
    seat.ApplySetting(10, 11);
    struct Case {
        const char* locale;
        const char* seat;
        const char* scaling;
    };
    // German puts a no-break space (U+00A0) before the sign, English puts nothing. The options are
    // built before a locale is selected, so Value has to form its text when it is called.
    for (Case c : {Case{"en", "100%", "70%"}, Case{"de", "100\u00A0%", "70\u00A0%"}}) {
        ASSERT_TRUE(Engine::Localization::SelectLocale(c.locale));
        EXPECT_EQ(seat.Value(), c.seat) << c.locale;
        EXPECT_EQ(scaling->Value(), c.scaling) << c.locale;
    }
    // The loop ends with German selected; the reset keeps that from reaching a later test.
    Engine::ResetGlobals();
}

TEST(OptionCatalogue, OnlyOffAndOnShowAsASwitch) {
    // The starting view has two values as well, but they name two views: as a switch it said neither which.
    auto subtitles = MakeSettingsOption<BarkSubtitleOption>();
    auto invert = MakeSettingsOption<WrappedSettingsOption<InvertYAxisOption>>();
    auto view = MakeSettingsOption<WrappedSettingsOption<DefaultCameraModeOption>>();
    auto seat = MakeSettingsOption<WrappedSettingsOption<CameraYOffsetOption>>();
    auto vegetation = MakeSettingsOption<VegetationSettingsOption>();
    struct Case {
        ISettingsOption* option;
        bool onOff;
    };
    // Asked through the common interface, since a settings screen cannot tell a switch from a list
    // by the number of values.
    for (Case c : {Case{subtitles.get(), true}, Case{invert.get(), true}, Case{vegetation.get(), true}, Case{view.get(), false},
                   Case{seat.get(), false}}) {
        EXPECT_EQ(c.option->IsOnOff(), c.onOff) << c.option->ClassName();
    }
    EXPECT_EQ(view->ValueCount(), 2);
    Engine::ResetGlobals();
}

TEST(OptionCatalogue, TheUpscalerClampsInsteadOfFallingBack) {
    auto upscaler = MakeSettingsOption<DynamicResolutionFSRSettingsOption>();
    // Five values give the indices 0 to 4: 9 becomes 4 and, further down, -1 becomes 0. The
    // options in the first test would go to their default instead.
    upscaler->ApplySetting(9, 5);
    EXPECT_EQ(upscaler->CurrentValue(), 4);
    // The level is also readable without the instance, and the last index stands for UltraQuality.
    EXPECT_EQ(DynamicResolutionFSRSettingsOption::CurrentOption(), DynamicResolutionFSRSettingsOption::Level::UltraQuality);
    upscaler->ApplySetting(-1, 5);
    EXPECT_EQ(upscaler->CurrentValue(), 0);
}

TEST(OptionCatalogue, AVolumeWithoutItsBusKeepsTheIndexItWasGiven) {
    // No sound system: no bus exists. A save made now must write the player's choice, not silence.
    auto music = MakeSettingsOption<MixerBusMusicVolumeOption>();
    EXPECT_EQ(music->CurrentValue(), 10);
    music->ApplySetting(7, 11);
    // The index is kept even though there is no bus to apply it to; only the displayed value tells
    // that the bus is missing.
    EXPECT_EQ(music->CurrentValue(), 7);
    EXPECT_EQ(music->Value(), "not found");
    // 40 lies outside 0 to 10, so here the default of 10 does apply: a missing bus does not switch
    // off the range check.
    music->ApplySetting(40, 11);
    EXPECT_EQ(music->CurrentValue(), 10);
    EXPECT_EQ(music->SettingsKey(), "MusicVolume");
}

TEST(OptionCatalogue, TheQualityFollowsTheEnginesLevels) {
    auto quality = MakeSettingsOption<QualitySettingsOption>();
    EXPECT_EQ(quality->ValueCount(), 4);
    for (int32_t level = 0; level < 4; ++level) {
        quality->ApplySetting(level, 4);
        // Checks the engine's own level, not the option's copy, so the two cannot drift apart
        // unnoticed.
        EXPECT_EQ(Engine::Quality::LevelIndex(), level);
    }
    int32_t index = -1;
    // Names match whatever their case, and Ultra is the last of the four levels, index 3. Starting
    // from -1 shows that the call wrote the result.
    EXPECT_TRUE(QualitySettingsOption::TryGetQualityIndex("uLTRA", index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(QualitySettingsOption::TryGetQualityIndex("Extreme", index));
}

TEST(OptionCatalogue, RenderResolutionsAreOfferedFromTheScreensShape) {
    struct Case {
        glm::ivec2 screen;
        std::vector<glm::ivec2> offered;
    };
    // Half, three quarters and the full size for a 16:9 screen: 1920 x 1080 gives 960 x 540 and
    // 1440 x 810. The wider 2400 x 1080 offers only itself.
    const Case cases[] = {
        {{1920, 1080}, {{960, 540}, {1440, 810}, {1920, 1080}}},
        {{1280, 720}, {{640, 360}, {960, 540}, {1280, 720}}},
        {{2400, 1080}, {{2400, 1080}}},
    };
    for (const auto& [screen, offered] : cases) {
        // Set before the option is made, since what the option offers depends on it.
        GraphicsTarget::SetScreen(screen);
        auto option = MakeSettingsOption<ScreenResolutionSettingsOption>();
        std::vector<glm::ivec2> expected = offered;
        if (screen == glm::ivec2(1280, 720)) {
            expected.erase(expected.begin());  // 640 x 360 is 360 high: too small to offer
        }
        EXPECT_EQ(option->Resolutions(), expected) << screen.x;
        // Index 0 is the automatic choice, so index 1 is the first resolution offered: 960 x 540
        // on both 16:9 screens, as 1280 x 720 has lost its smallest. With a fixed resolution the
        // target stays the screen.
        option->ApplySetting(1, option->ValueCount());
        option->ApplyResolutionForTargetState(true);
        EXPECT_EQ(option->TargetResolution(), option->IsFixedRes() ? screen : expected.front()) << screen.x;
    }
    GraphicsTarget::SetScreen({1920, 1080});
    auto limited = MakeSettingsOption<ScreenResolutionSettingsOption>();
    limited->ApplySetting(0, 3);
    limited->ApplyResolutionForTargetState(true);
    EXPECT_EQ(limited->TargetResolution(), glm::ivec2(1920, 1080)) << "automatic takes the largest the limit allows";
}

}  // namespace
