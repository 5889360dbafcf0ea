// The bus previews keep one light of their own, read from the light file, whatever the hour of the drives.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/LogCapture.h"
#include "engine/core/Global.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/text/Json.h"
#include "roadnet/EnvironmentBusPreview.h"

namespace Taviq::Kelvor {
namespace {

constexpr const char* kFile = "catalogues/Environment.json";

// Reads the asset itself and no copy made for the tests, so a change to the light in that file can
// break the bounds checked here.
std::string ShippedLook() { return Engine::Json::ReadFileText(KELVOR_SOURCE_DIR "/assets/catalogues/Environment.json", kFile); }

TEST(EnvironmentBusPreview, LightsEveryLoadedSceneAndEachOneLoadedLaterWithTheShippedLight) {
    Engine::ResetGlobals();
    Engine::World world;
    Engine::Scene& garage = world.CreateScene("Depot");
    // A scene that the drive's light would leave alone gets the preview's too.
    Engine::Scene& own = world.CreateScene("BusGarage");
    own.renderSettings.sunIntensity = 7.0f;
    auto& sky = garage.CreateObject("Sky").AddComponent<Engine::Skybox>();
    // The look and the sky are handed over inside the callback because the checks right after it
    // expect the light to be in force with neither Apply nor a tick in between.
    auto& preview = garage.CreateObject("Light").AddComponent<EnvironmentBusPreview>([&](EnvironmentBusPreview& p) {
        Testing::LogCapture log;
        EXPECT_TRUE(p.ReadLook(ShippedLook(), kFile));
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        p.skybox = Engine::Ref<Engine::Skybox>(sky);
    });
    const Engine::SceneRenderSettings& light = preview.Settings();
    ASSERT_TRUE(light.hasSettings) << "lit as soon as it is enabled";
    EXPECT_GT(light.sunIntensity, 1.0f) << "a bright day to look at a bus in";
    EXPECT_EQ(light.nightGlow, 0.0f);
    EXPECT_EQ(light.skyColour, preview.enviromentAmbientLight);
    // sunDirection runs from the sun to the ground, so it is turned round first. For a unit vector
    // 0.5 is the sine of 30 degrees, and the sun must stand higher than that.
    EXPECT_GT(glm::dot(-light.sunDirection, glm::vec3(0, 1, 0)), 0.5f) << "a sun well up";
    ASSERT_TRUE(preview.skyBox);
    EXPECT_EQ(sky.material, preview.skyBox) << "the sky shows the preview's material";
    EXPECT_EQ(preview.skyBox->shading, Engine::Shading::Sky);
    EXPECT_EQ(glm::vec3(preview.skyBox->GetColour("_ColorHorizon")), light.horizonColour);
    for (Engine::Scene* scene : {&garage, &own, &world.PersistentScene()}) {
        EXPECT_FLOAT_EQ(scene->renderSettings.sunIntensity, light.sunIntensity) << scene->Name();
        EXPECT_EQ(scene->renderSettings.groundColour, light.groundColour) << scene->Name();
    }
    Engine::Scene& later = world.CreateScene("Assets/Scenes/Cells/cell_5_10");
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(later.renderSettings.sunColour, light.sunColour) << "a scene loaded beside the preview is lit like it";

    preview.SetEnabled(false);
    // Made and ticked just as the scene above, so the lack of settings here comes from the preview
    // being off.
    Engine::Scene& afterwards = world.CreateScene("Other");
    world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(afterwards.renderSettings.hasSettings) << "disabled, it lights nothing more";
    Engine::ResetGlobals();
}

// Each case spoils the shipped file in one place with a JSON Patch, and the same preview reads
// them in turn. A read must fail, log one complaint and leave the light as it was; a value let
// through could also upset the cases after it.
TEST(EnvironmentBusPreview, ABadValueIsNamedAndKeepsWhatItHad) {
    using J = nlohmann::json;
    // A patch is an array of operations, hence J::array round the one object. Indices in a path
    // count from 0, so shadowColor/1 is the second number. Replacing needs the path to exist:
    // rename a value in the asset and patch() throws.
    auto replace = [](const char* path, J value) { return J::array({{{"op", "replace"}, {"path", path}, {"value", std::move(value)}}}); };
    struct Case {
        const char* what;
        J patch;
        const char* logged;
    };
    // The haze case leans on the asset: an end of 100 m is at fault only while the haze there
    // starts at 100 m or beyond.
    const std::vector<Case> cases = {
        {"a colour below 0", replace("/EnvironmentBusPreview/shadowColor/1", -0.2),
         "EnvironmentBusPreview.shadowColor: -0.2 is not 0 or more"},
        {"a sun of no direction", replace("/EnvironmentBusPreview/sunlight/towards", J::array({0, 0, 0})),
         "EnvironmentBusPreview.sunlight.towards: is no direction"},
        {"a blinding sun", replace("/EnvironmentBusPreview/sunlight/intensity", 40), "sunlight.intensity: 40 is not from 0 to 10"},
        {"a haze that ends before it starts", replace("/EnvironmentBusPreview/haze/end", 100), "haze.end: 100 m is not beyond the start"},
        {"a sky value that no sky has", J::array({{{"op", "add"}, {"path", "/EnvironmentBusPreview/skyBox/_Rainbow"}, {"value", 1}}}),
         "EnvironmentBusPreview.skyBox._Rainbow: no such value of the sky"},
        {"a sky colour of one number", replace("/EnvironmentBusPreview/skyBox/_ColorZenith", 0.5),
         "skyBox._ColorZenith: expected an array of 3 numbers"},
        {"a missing ambient light", J::array({{{"op", "remove"}, {"path", "/EnvironmentBusPreview/enviromentAmbientLight"}}}),
         "EnvironmentBusPreview.enviromentAmbientLight: is missing"},
        {"a misspelt value", J::array({{{"op", "add"}, {"path", "/EnvironmentBusPreview/sunLight"}, {"value", J::object()}}}),
         "EnvironmentBusPreview.sunLight: no such value of the light"},
        {"no preview at all", J::array({{{"op", "remove"}, {"path", "/EnvironmentBusPreview"}}}), "EnvironmentBusPreview: is missing"},
    };
    Engine::ResetGlobals();
    Engine::World world;
    auto& preview = world.CreateScene("Depot").CreateObject("Light").AddComponent<EnvironmentBusPreview>();
    ASSERT_TRUE(preview.ReadLook(ShippedLook(), kFile));
    // This preview was added before it had its look, so the light has to be worked out by hand.
    preview.Apply();
    // A copy, so that Apply in the loop cannot change what the later light is compared with.
    const Engine::SceneRenderSettings shipped = preview.Settings();
    const glm::vec4 zenith = preview.skyBox->GetColour("_ColorZenith");
    const J file = J::parse(ShippedLook());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::LogCapture log;
        EXPECT_FALSE(preview.ReadLook(file.patch(c.patch).dump(), kFile));
        ASSERT_EQ(log.errors.size(), 1u);
        // rfind from position 0 can match only at the start, so this asks whether the complaint
        // begins with the file's name.
        EXPECT_EQ(log.errors.front().rfind(std::string(kFile) + ": ", 0), 0u) << log.errors.front();
        EXPECT_NE(log.errors.front().find(c.logged), std::string::npos) << log.errors.front();
        // Without this the settings could still be those from before the bad read, and the checks
        // would prove nothing.
        preview.Apply();
        EXPECT_EQ(preview.Settings().sunDirection, shipped.sunDirection) << "the value at fault keeps the light it had";
        EXPECT_FLOAT_EQ(preview.Settings().sunIntensity, shipped.sunIntensity);
        EXPECT_EQ(preview.Settings().groundColour, shipped.groundColour);
        EXPECT_EQ(preview.Settings().skyColour, shipped.skyColour);
        EXPECT_FLOAT_EQ(preview.Settings().fogEnd, shipped.fogEnd);
        EXPECT_EQ(preview.skyBox->GetColour("_ColorZenith"), zenith);
        // The unknown name must not have reached the material either.
        EXPECT_FALSE(preview.skyBox->values.FindFloat("_Rainbow"));
    }
    Engine::ResetGlobals();
}

}  // namespace
}  // namespace Taviq::Kelvor
