// A scene's vegetation follows the "Vegetation" option, and stays hidden while a loading holds it back.

#include <gtest/gtest.h>

#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "settings/GraphicsOptions.h"
#include "settings/VegetationSettings.h"

namespace {

using namespace Taviq::Kelvor;

class VegetationSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::ResetGlobals(); }

    /// A scene piece with its trees below it, made while the loading flag is as given.
    void Make(bool suppressed) {
        // The flag is set before the component exists, so its very first frame already runs under
        // it.
        VegetationSettings::SetSupressWhileLoading(suppressed);
        Engine::Object& root = world.PersistentScene().CreateObject("Cell");
        trees = root.AddChild("Vegetation");
        // The component sits on the parent and switches the child, so hiding the trees does not
        // switch off the object that must show them again.
        root.AddComponent<VegetationSettings>().vegetationSystem = trees;
        world.Tick(1.0f / 60.0f);
    }
    [[nodiscard]] bool Shown() const { return trees->ActiveInHierarchy(); }
    void Option(bool on) {
        // The second argument is the number of values, off and on.
        option->ApplySetting(on ? 1 : 0, 2);
        world.Tick(1.0f / 60.0f);
    }

    Engine::World world;
    Engine::Ref<Engine::Object> trees;
    std::unique_ptr<VegetationSettingsOption> option = MakeSettingsOption<VegetationSettingsOption>();
};

TEST_F(VegetationSettingsTest, TheOptionShowsAndHidesTheVegetationAtOnce) {
    Make(false);
    EXPECT_TRUE(Shown());
    Option(false);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(option->Value(), "disabled");
    Option(true);
    EXPECT_TRUE(Shown());
}

TEST_F(VegetationSettingsTest, ALoadingKeepsItHiddenUntilStreamingHasSettled) {
    Make(true);
    // Make has already run one frame, so the vegetation stays hidden for six in all.
    for (int frame = 0; frame < 5; ++frame) {
        world.Tick(1.0f / 60.0f);
        EXPECT_FALSE(Shown()) << "frame " << frame;
    }
    VegetationSettings::SetSupressWhileLoading(false);
    // One frame after the flag is cleared must be enough.
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(Shown());
    Option(false);
    EXPECT_FALSE(Shown()) << "and then follows the option again";
}

TEST_F(VegetationSettingsTest, WithTheOptionOffItStaysHiddenThroughALoading) {
    // The choice is made before the scene piece exists, so the component has to read the current
    // state when it starts; no change will tell it.
    Option(false);
    Make(true);
    EXPECT_FALSE(Shown());
    VegetationSettings::SetSupressWhileLoading(false);
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(Shown());
    // With the flag cleared the option alone decides.
    Option(true);
    EXPECT_TRUE(Shown()) << "the loading is over: switching the option on shows it";
}

}  // namespace
