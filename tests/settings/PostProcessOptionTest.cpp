// A scene's post volume follows the post-processing quality, also when the scene comes in after the choice.

#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/render/PostVolume.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "settings/GraphicsOptions.h"
#include "settings/PostProcessOption.h"

namespace {

using namespace Taviq::Kelvor;

// The world is declared before the option, so the option is destroyed first. TearDown runs before
// either of them goes, which means the globals are reset while both still exist.
class PostProcessOptionTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::ResetGlobals(); }

    /// A volume whose profile holds every effect, with its option beside it, started.
    Engine::PostProfile& Volume(const char* name) {
        Engine::Object& object = world.PersistentScene().CreateObject(name);
        auto& volume = object.AddComponent<Engine::PostVolume>();
        volume.profile = std::make_shared<Engine::PostProfile>();
        Engine::PostProfile& profile = *volume.profile;
        // All five effects are put in place before the tick below, so the option component finds a
        // complete profile when it starts.
        profile.grading.emplace();
        profile.heightFog.emplace();
        profile.stylizedFog.emplace();
        profile.bloom.emplace();
        profile.ambientOcclusion.emplace();
        object.AddComponent<PostProcessOption>();
        world.Tick(1.0f / 60.0f);
        return profile;
    }

    Engine::World world;
    std::unique_ptr<PostProcessQualityOption> option = MakeSettingsOption<PostProcessQualityOption>();
};

TEST_F(PostProcessOptionTest, EachQualitySwitchesItsEffectsInTheVolumesOfEveryScene) {
    Engine::PostProfile& early = Volume("Early");
    struct Case {
        int32_t quality;
        bool grading, fogs, glowAndShade;
    };
    // Each quality keeps the effects of the one below it and adds its own: 1 brings grading, 2
    // both fogs, 3 bloom and ambient occlusion.
    for (const Case& c :
         {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, true, true, false}, Case{3, true, true, true}}) {
        option->ApplySetting(c.quality, 4);
        Engine::PostProfile& late = Volume("Late");  // a scene loaded after the choice
        // The early profile changes through ApplySetting itself. The late one was made afterwards,
        // so it can only match by taking up the current choice as it starts.
        for (Engine::PostProfile* profile : {&early, &late}) {
            EXPECT_EQ(profile->grading->active, c.grading) << c.quality;
            EXPECT_EQ(profile->heightFog->active, c.fogs) << c.quality;
            EXPECT_EQ(profile->stylizedFog->active, c.fogs) << c.quality;
            EXPECT_EQ(profile->bloom->active, c.glowAndShade) << c.quality;
            EXPECT_EQ(profile->ambientOcclusion->active, c.glowAndShade) << c.quality;
        }
    }
}

TEST_F(PostProcessOptionTest, AVolumeWithoutSomeEffectsOrGoneIsLeftAlone) {
    Engine::Object& object = world.PersistentScene().CreateObject("Grade only");
    auto& volume = object.AddComponent<Engine::PostVolume>();
    volume.profile = std::make_shared<Engine::PostProfile>();
    volume.profile->grading.emplace();
    object.AddComponent<PostProcessOption>();
    // An option component with no volume beside it has to get through its start and a later
    // choice.
    world.PersistentScene().CreateObject("No volume").AddComponent<PostProcessOption>();
    world.Tick(1.0f / 60.0f);
    option->ApplySetting(3, 4);
    EXPECT_TRUE(volume.profile->grading->active);
    EXPECT_FALSE(volume.profile->heightFog.has_value()) << "an effect the profile lacks is skipped, not added";
    // The volume reference belongs to this object, so the checks on its profile come before it is
    // destroyed.
    object.Destroy();
    world.Tick(1.0f / 60.0f);
    // No expectation follows: the test passes by getting through this call.
    option->ApplySetting(0, 4);  // with the volume's option gone this must not touch freed memory
}

}  // namespace
