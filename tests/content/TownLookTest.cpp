// The town is lit by the baked light of the day, and by a plain day, saying why, when that file is not there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "content/scenes/CityScene.h"
#include "engine/LogCapture.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "roadnet/Environment.h"

namespace {

using namespace Taviq::Kelvor;

TEST(TownLook, TheTownIsLitByTheBakedLightOrSaysWhyNot) {
    const std::filesystem::path data = std::filesystem::path(KELVOR_DATA_DIR);
    ASSERT_TRUE(std::filesystem::exists(data / "catalogues" / "Environment.json")) << "bake the data first";
    // Clears what earlier tests left in the globals before the data folder is set.
    Engine::ResetGlobals();
    Engine::World world;
    auto& town = world.CreateScene("City").CreateObject("Environment").AddComponent<Environment>();
    Engine::Assets::SetDataFolder(data);
    {
        ::Testing::LogCapture log;
        // The capture lives in its own block, so it has ended before the second one starts.
        Content::UseTownLook(town);
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }
    town.SetTimeOfDayWithIndex(2);
    EXPECT_GT(town.Settings().nightGlow, 0.9f) << "the baked evening has the lamps lit";

    const Taviq::Kelvor::Testing::TempFolder empty("town-look");
    // An empty folder stands for data that was never baked.
    Engine::Assets::SetDataFolder(empty.Dir());
    auto& plain = world.CreateScene("Depot").CreateObject("Environment").AddComponent<Environment>();
    ::Testing::LogCapture log;
    Content::UseTownLook(plain);
    // Must stop the test on failure, as the next line reads the first error.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors.front().find("catalogues/Environment.json"), std::string::npos) << log.errors.front();
    // The same index gave lit lamps above; the plain day has sun and no glow there.
    plain.SetTimeOfDayWithIndex(2);
    EXPECT_GT(plain.Settings().sunIntensity, 0.5f) << "a plain day to drive in";
    EXPECT_EQ(plain.Settings().nightGlow, 0.0f);
    // Runs while the temporary folder still exists, since `empty` goes at the end of the scope.
    Engine::ResetGlobals();
}

}  // namespace
