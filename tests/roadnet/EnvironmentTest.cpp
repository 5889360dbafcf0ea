#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/LogCapture.h"
#include "engine/core/Global.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/PostVolume.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/text/Json.h"
#include "roadnet/AutoLights.h"
#include "roadnet/Environment.h"

namespace Taviq::Kelvor {
namespace {

constexpr const char* kFile = "catalogues/Environment.json";

/// The town's light as the game ships it.
std::string ShippedLook() { return Engine::Json::ReadFileText(KELVOR_SOURCE_DIR "/assets/catalogues/Environment.json", kFile); }

class EnvironmentTest : public ::testing::Test {
protected:
    EnvironmentTest() {
        Engine::ResetGlobals();
        environment = &world.CreateScene("Drive").CreateObject("Environment").AddComponent<Environment>();
        environment->UsePlainDay();
        Testing::LogCapture log;
        EXPECT_TRUE(environment->ReadLook(ShippedLook(), kFile));
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    }

    Engine::World world;
    Environment* environment = nullptr;
};

TEST_F(EnvironmentTest, PresetsPickTheTimeAndMinusOneLeavesItAlone) {
    EXPECT_EQ(environment->TimeOfDayIndex(), 1);
    for (int index : {0, 1, 2}) {
        environment->SetTimeOfDayWithIndex(index);
        EXPECT_EQ(environment->TimeOfDayIndex(), index);
        EXPECT_FLOAT_EQ(environment->TimeOfDay(), environment->TimeOfDayArray[static_cast<size_t>(index)]);
        EXPECT_FLOAT_EQ(environment->currentTimeOfDay, environment->TimeOfDay());
    }
    EXPECT_GT(environment->Settings().nightGlow, 0.5f) << "the evening preset lies past 0.75, when the lights are on";
    for (int unchanged : {-1, 3}) {
        environment->SetTimeOfDayWithIndex(unchanged);
        EXPECT_EQ(environment->TimeOfDayIndex(), 2) << unchanged;
        EXPECT_FLOAT_EQ(environment->TimeOfDay(), environment->TimeOfDayArray[2]) << unchanged;
    }
    environment->SetTimeOfDayWithIndex(0);
    EXPECT_EQ(environment->Settings().nightGlow, 0.0f) << "morning, at 0.4, has the lights off";
}

TEST_F(EnvironmentTest, TheShippedPresetsAreMorningAfternoonAndEveningInThatOrder) {
    // The lights are off from 0.375 to 0.75: morning and afternoon by day, the evening after.
    const auto& presets = environment->TimeOfDayArray;
    EXPECT_GT(presets[0], 0.375f);
    EXPECT_LT(presets[0], presets[1]);
    EXPECT_LT(presets[1], 0.75f);
    EXPECT_GT(presets[2], 0.75f);
    EXPECT_LT(presets[2], 0.85f) << "dusk, not night";
    EXPECT_FLOAT_EQ(environment->TimeOfDay(), presets[1]) << "the component starts at the afternoon";
    // The evening preset lies in a block of its own, whose lamps bleed more light; the afternoon in none.
    auto blockAt = [this](float t) {
        return std::ranges::find_if(environment->blockLooks, [t](const auto& b) { return b.Time.x <= t && t <= b.Time.y; });
    };
    ASSERT_NE(blockAt(presets[2]), environment->blockLooks.end());
    EXPECT_TRUE(blockAt(presets[2])->look.glow.has_value());
    EXPECT_EQ(blockAt(presets[1]), environment->blockLooks.end());
}

TEST_F(EnvironmentTest, TheTownsLightsAreOffFromNineToSixAndOnOutside) {
    // The span in which windows and lamps are dark includes its ends.
    for (float t : {0.375f, 0.5f, 0.62f, 0.75f}) {
        environment->Apply(t);
        EXPECT_EQ(environment->Settings().nightGlow, 0.0f) << t;
    }
    for (float t : {0.0f, 0.3749f, 0.7501f, 0.79f, 0.95f}) {
        environment->Apply(t);
        EXPECT_GT(environment->Settings().nightGlow, 0.05f) << t;
    }
    // The scene's automatic lights hold the rule: with a later dusk the rooms stay dark for as long as the lamps do,
    // whatever the glow's curve says.
    auto& lights = environment->Owner().AddChild("Lights").AddComponent<AutoLightsManager>();
    lights.offHours = {0.3f, 0.8f};
    for (auto [t, lit] : {std::pair{0.79f, false}, {0.8001f, true}, {0.32f, false}, {0.29f, true}}) {
        environment->Apply(t);
        EXPECT_EQ(environment->Settings().nightGlow > 0.05f, lit) << t;
        EXPECT_EQ(lights.LightsOnAt(t), lit) << t;
    }
}

TEST_F(EnvironmentTest, ABadValueOfTheLookIsNamedAndKeepsWhatItHad) {
    struct Case {
        const char* what;
        nlohmann::json patch;  ///< applied to the shipped file
        const char* logged;    ///< part of the complaint, after the file's name
    };
    using J = nlohmann::json;
    auto replace = [](const char* path, J value) { return J::array({{{"op", "replace"}, {"path", path}, {"value", std::move(value)}}}); };
    const std::vector<Case> cases = {
        {"a time past the day", replace("/Environment/sunLightColor/5/0", 1.2),
         "Environment.sunLightColor: key 5: the time 1.2 is not from 0 to 1"},
        {"keys out of order", replace("/Environment/sunLightIntensity/3/0", 0.2), "sunLightIntensity: key 3: the time 0.2 is not above"},
        {"a colour below 0", replace("/Environment/fogColor/1/2", -0.1), "fogColor: key 1: -0.1 is not 0 or more"},
        {"a colour of three numbers", replace("/Environment/skyBoxMaterialColorHorizon/2", J::array({0.2, 1, 1})),
         "skyBoxMaterialColorHorizon[2]: expected an array of 4 numbers"},
        {"a curve of no keys", replace("/Environment/lightsGlow", J::array()), "lightsGlow: has no keys"},
        {"two presets", replace("/Environment/TimeOfDayArray", J::array({0.4, 0.6})), "TimeOfDayArray: expected 3 times, found 2"},
        {"a preset past the day", replace("/Environment/TimeOfDayArray/2", 1.3), "TimeOfDayArray: [2]: 1.3 is not from 0 to 1"},
        {"text for the time", replace("/Environment/timeOfDay", "noon"), "Environment.timeOfDay: expected a number"},
        {"a misspelt name", J::array({{{"op", "add"}, {"path", "/Environment/sunLightColour"}, {"value", J::array()}}}),
         "Environment.sunLightColour: no such value"},
        {"a missing curve", J::array({{{"op", "remove"}, {"path", "/Environment/stylizedFogSpread"}}}),
         "Environment.stylizedFogSpread: is missing"},
        {"a block past the day", replace("/Environment/blocks/1/Time", J::array({0.72, 1.2})),
         "Environment.blocks[1].Time: the span 0.72 to 1.2 is not within 0 to 1"},
        {"a block that ends before it starts", replace("/Environment/blocks/1/Time", J::array({0.9, 0.72})),
         "Environment.blocks[1].Time: the span starts at 0.9, after its end at 0.72"},
        {"a block without its span", J::array({{{"op", "remove"}, {"path", "/Environment/blocks/0/Time"}}}),
         "Environment.blocks[0].Time: is missing"},
        {"a vignette past the edge", replace("/Environment/blocks/0/vignette", 1.5),
         "Environment.blocks[0].vignette: 1.5 is not from 0 to 1"},
        {"a glow as text", replace("/Environment/blocks/1/glow", "bright"), "Environment.blocks[1].glow: expected a number"},
        {"a misspelt grade", J::array({{{"op", "add"}, {"path", "/Environment/ppVolume/saturaton"}, {"value", 1}}}),
         "Environment.ppVolume.saturaton: no such value of a look"},
        {"a negative tint", replace("/Environment/ppVolume/tint/2", -1), "Environment.ppVolume.tint: -1 is not 0 or more"},
    };
    environment->SetTimeOfDayWithIndex(2);
    const Engine::SceneRenderSettings shipped = environment->Settings();
    const auto shippedBlocks = environment->blockLooks;
    const float shippedSaturation = environment->baseLook.grade.saturation;
    const J file = J::parse(ShippedLook());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::LogCapture log;
        EXPECT_FALSE(environment->ReadLook(file.patch(c.patch).dump(), kFile));
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors.front().rfind(std::string(kFile) + ": ", 0), 0u) << log.errors.front();
        EXPECT_NE(log.errors.front().find(c.logged), std::string::npos) << log.errors.front();
        environment->SetTimeOfDayWithIndex(2);
        const Engine::SceneRenderSettings& read = environment->Settings();
        EXPECT_EQ(read.sunColour, shipped.sunColour) << "the value at fault keeps the light it had";
        EXPECT_EQ(read.fogColour, shipped.fogColour);
        EXPECT_EQ(read.horizonColour, shipped.horizonColour);
        EXPECT_FLOAT_EQ(read.sunIntensity, shipped.sunIntensity);
        EXPECT_FLOAT_EQ(read.nightGlow, shipped.nightGlow);
        EXPECT_FLOAT_EQ(environment->TimeOfDay(), environment->TimeOfDayArray[2]);
        ASSERT_EQ(environment->blockLooks.size(), shippedBlocks.size()) << "the time blocks keep what they had";
        for (size_t i = 0; i < shippedBlocks.size(); ++i) {
            EXPECT_EQ(environment->blockLooks[i].Time, shippedBlocks[i].Time);
            EXPECT_FLOAT_EQ(environment->blockLooks[i].look.grade.vignette, shippedBlocks[i].look.grade.vignette);
            EXPECT_EQ(environment->blockLooks[i].look.glow, shippedBlocks[i].look.glow);
        }
        EXPECT_FLOAT_EQ(environment->baseLook.grade.saturation, shippedSaturation);
    }

    // A good value beside a bad one is read.
    Testing::LogCapture log;
    J patch = replace("/Environment/TimeOfDayArray", J::array({0.41, 0.6, 0.8}));
    patch.push_back({{"op", "replace"}, {"path", "/Environment/timeOfDay"}, {"value", 7}});
    EXPECT_FALSE(environment->ReadLook(file.patch(patch).dump(), kFile));
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FLOAT_EQ(environment->TimeOfDayArray[0], 0.41f);
    EXPECT_FLOAT_EQ(environment->TimeOfDayArray[2], 0.8f);
}

TEST_F(EnvironmentTest, ALookThatCannotBeReadLeavesTheLightAsItWas) {
    environment->SetTimeOfDayWithIndex(2);
    const Engine::SceneRenderSettings shipped = environment->Settings();
    struct Case {
        const char* text;
        const char* logged;  ///< empty: nothing is logged
    };
    for (const Case& c : {Case{"", ""}, Case{R"({"Environment": {"timeOfDay": 0.5,}})", "catalogues/Environment.json:1:"},
                          Case{R"({"Enviroment": {}})", "catalogues/Environment.json: Environment is missing"},
                          Case{R"({"Environment": [0.4, 0.62, 0.79]})", "catalogues/Environment.json: Environment: expected an object"},
                          Case{"[1, 2]", "Environment is missing"}}) {
        SCOPED_TRACE(c.text);
        Testing::LogCapture log;
        EXPECT_FALSE(environment->ReadLook(c.text, kFile));
        if (*c.logged == '\0') {
            EXPECT_TRUE(log.errors.empty()) << "whoever read the file has said why it is empty";
        } else {
            ASSERT_EQ(log.errors.size(), 1u);
            EXPECT_NE(log.errors.front().find(c.logged), std::string::npos) << log.errors.front();
        }
        environment->SetTimeOfDayWithIndex(2);
        EXPECT_EQ(environment->Settings().sunColour, shipped.sunColour);
        EXPECT_FLOAT_EQ(environment->Settings().nightGlow, shipped.nightGlow);
    }
    // Without its file the town still has a day to drive in: a sun, and a sky in the shade.
    auto& plain = world.CreateScene("Plain").CreateObject("Environment").AddComponent<Environment>();
    plain.UsePlainDay();
    plain.SetTimeOfDayWithIndex(2);
    EXPECT_GT(plain.Settings().sunIntensity, 0.5f);
    EXPECT_GT(plain.Settings().skyColour.b, 0.2f);
}

TEST_F(EnvironmentTest, MorningAndEveningMirrorTheSunButNotItsDirection) {
    environment->Apply(0.25f);
    Engine::SceneRenderSettings morning = environment->Settings();
    environment->Apply(0.75f);
    Engine::SceneRenderSettings evening = environment->Settings();
    EXPECT_EQ(morning.sunColour, evening.sunColour);
    EXPECT_FLOAT_EQ(morning.sunIntensity, evening.sunIntensity);
    EXPECT_LT(morning.sunDirection.x * evening.sunDirection.x, 0.0f) << "the sun rises on one side and sets on the other";
    environment->Apply(0.5f);
    EXPECT_LT(environment->Settings().sunDirection.y, -0.8f) << "high at noon";
}

TEST_F(EnvironmentTest, TheEveningSunStandsLowAndTheNightHasNone) {
    // The sun lights what it can see: a sun under the horizon that still shone would light walls from below.
    for (float t : {0.0f, 0.05f, 0.1f, 0.9f, 0.95f}) {
        environment->Apply(t);
        const Engine::SceneRenderSettings& light = environment->Settings();
        EXPECT_LT(Environment::TowardsSun(t).y, 0.0f) << t;
        EXPECT_EQ(light.sunIntensity, 0.0f) << t;
        EXPECT_NEAR(light.groundColour.r, light.skyColour.r * environment->shadowColor.r, 1e-4f)
            << "no sunlit paving to light the shade at " << t;
    }
    environment->SetTimeOfDayWithIndex(2);
    const Engine::SceneRenderSettings evening = environment->Settings();
    const float height = glm::degrees(std::asin(-evening.sunDirection.y));
    EXPECT_GT(height, 3.0f);
    EXPECT_LT(height, 20.0f) << "a low evening sun";
    EXPECT_GT(evening.sunIntensity, 0.0f);
    EXPECT_GT(evening.sunColour.r, 1.6f * evening.sunColour.b) << "and a warm one";
    EXPECT_GT(evening.nightGlow, 0.9f) << "with the lamps lit";
    environment->SetTimeOfDayWithIndex(1);
    const Engine::SceneRenderSettings afternoon = environment->Settings();
    EXPECT_GT(glm::degrees(std::asin(-afternoon.sunDirection.y)), 30.0f) << "the afternoon sun stands high";
    // The blue hour, not a dimmed day: the lamps and windows glow against a cool shade, and even as the picture is
    // taken brighter than by day, the roofs under the dark zenith keep under half the afternoon's light and the sun
    // under a quarter of its own. The fronts in the shade keep between a third and a half of the afternoon's as
    // taken, with enough red beside the deep blue that a brick front stays brick: with 0.6 and more they were lit
    // flat and evenly, a day with the light turned down, and the lamps' pools and the lit rooms carried nothing; with
    // under a third the tone curve's dark end took them, and brick and trees read black.
    auto luma = [](const glm::vec3& c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); };
    auto taken = [&](const Engine::SceneRenderSettings& light, const glm::vec3& c) { return luma(c) * light.exposure; };
    const glm::vec3 front(1.0f, 0.0f, 0.0f), up(0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(afternoon.exposure, 1.0f) << "the day is taken as it always was";
    EXPECT_GT(evening.exposure, 1.0f);
    EXPECT_GT(evening.skyColour.b, 2.0f * evening.skyColour.r) << "a deep blue shade";
    EXPECT_GT(evening.skyColour.r, 0.35f * evening.skyColour.b) << "that leaves the fronts their colours";
    EXPECT_GT(taken(evening, evening.AmbientAt(front)), 0.33f * taken(afternoon, afternoon.AmbientAt(front)));
    EXPECT_LT(taken(evening, evening.AmbientAt(front)), 0.5f * taken(afternoon, afternoon.AmbientAt(front)));
    EXPECT_LT(taken(evening, evening.AmbientAt(up)), 0.5f * taken(afternoon, afternoon.AmbientAt(up)));
    EXPECT_LT(taken(evening, evening.sunColour * evening.sunIntensity),
              0.25f * taken(afternoon, afternoon.sunColour * afternoon.sunIntensity));
    environment->SetTimeOfDayWithIndex(0);
    EXPECT_FLOAT_EQ(environment->Settings().exposure, 1.0f) << "and so is the morning";
}

TEST_F(EnvironmentTest, ShadeIsSoftCoolAndReadableAtEveryHour) {
    // A wall turned to the sun against the wall of the same street turned away from it, and a road in the sun
    // against one in a building's shade. By day the shade keeps between a fifth and a half of the sunlit side's
    // light, so neither goes black nor does the sun side wash out; the sky that lights it is bluer than the sun.
    struct Hour {
        float t;
        float least, most;  ///< the shaded wall's share of the sunlit one's light
    };
    auto luma = [](const glm::vec3& c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); };
    // At dusk the faint sun parts the lit side from the shade less: the sky's light carries the street.
    const Hour hours[] = {{0.4f, 0.22f, 0.45f}, {0.5f, 0.22f, 0.45f}, {0.62f, 0.22f, 0.45f}, {0.7f, 0.2f, 0.45f}, {0.79f, 0.3f, 0.65f}};
    for (const Hour& hour : hours) {
        environment->Apply(hour.t);
        const Engine::SceneRenderSettings& light = environment->Settings();
        const glm::vec3 towards = Environment::TowardsSun(hour.t);
        const glm::vec3 facing = glm::normalize(glm::vec3(towards.x, 0.0f, towards.z));
        const glm::vec3 sun = light.sunColour * light.sunIntensity;
        const glm::vec3 litWall = sun * glm::dot(facing, towards) + light.AmbientAt(facing);
        const glm::vec3 shadedWall = light.AmbientAt(-facing);
        const float share = luma(shadedWall) / luma(litWall);
        EXPECT_GT(share, hour.least) << hour.t;
        EXPECT_LT(share, hour.most) << hour.t;
        EXPECT_GT(shadedWall.b, shadedWall.r) << "cool shade at " << hour.t;
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        const glm::vec3 shadedRoad = light.AmbientAt(up);
        EXPECT_GT(luma(shadedRoad) / luma(sun * towards.y + shadedRoad), 0.15f) << "a road in the shade at " << hour.t;
        EXPECT_GT(luma(light.AmbientAt(-up)), 0.0f) << "the ground lights what hangs over it at " << hour.t;
    }
    // The ground throws back more under a high sun, and the night is dim but not black.
    environment->Apply(0.5f);
    const float noonBounce = luma(environment->Settings().groundColour);
    environment->Apply(0.79f);
    const float duskShade = luma(environment->Settings().AmbientAt({1.0f, 0.0f, 0.0f})) * environment->Settings().exposure;
    EXPECT_GT(noonBounce, 3.0f * luma(environment->Settings().groundColour));
    environment->Apply(0.0f);
    const float nightShade = luma(environment->Settings().AmbientAt({1.0f, 0.0f, 0.0f})) * environment->Settings().exposure;
    EXPECT_GT(nightShade, 0.02f);
    EXPECT_LT(nightShade, 0.5f * duskShade) << "the night, taken brighter too, stays darker than the blue hour";
}

TEST_F(EnvironmentTest, AtDuskARoofTakesTheDarkZenithsLightAndByDayTheSkysAsBefore) {
    // Under the dusk's deep blue zenith a pale roof glowed brighter than the fronts about it, as the sky's light that
    // keeps the fronts their colours fell on it whole. It takes no more than an upright face now, and a warmer share;
    // by day a face turned up takes the sky's light as it always did, and an upright one half the sky's and the ground's.
    auto luma = [](const glm::vec3& c) { return glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)); };
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (float t : {0.4f, 0.5f, 0.62f}) {
        environment->Apply(t);
        const Engine::SceneRenderSettings& light = environment->Settings();
        const glm::vec3 upright = light.AmbientAt({1.0f, 0.0f, 0.0f}), overhead = light.AmbientAt(up);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(overhead[c], light.skyColour[c], 1e-5f) << t;
            EXPECT_NEAR(upright[c], 0.5f * (light.skyColour[c] + light.groundColour[c]), 1e-5f) << t;
        }
    }
    environment->SetTimeOfDayWithIndex(2);
    const Engine::SceneRenderSettings& dusk = environment->Settings();
    const glm::vec3 upright = dusk.AmbientAt({0.0f, 0.0f, 1.0f}), overhead = dusk.AmbientAt(up);
    EXPECT_LT(luma(overhead), luma(upright));
    EXPECT_LT(overhead.b / overhead.r, dusk.skyColour.b / dusk.skyColour.r) << "warmer than the sky's light on the fronts";
    EXPECT_GT(luma(overhead), 0.3f * luma(upright)) << "yet not black";
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(upright[c], 0.5f * (dusk.skyColour[c] + dusk.groundColour[c]), 1e-5f) << "the fronts keep their light";
    // Halfway up, halfway between; and a face turned down takes the ground's light, as before.
    const glm::vec3 sloped = dusk.AmbientAt(glm::normalize(glm::vec3(1.0f, 1.0f, 0.0f)));
    EXPECT_LT(luma(sloped), luma(upright));
    EXPECT_GT(luma(sloped), luma(overhead));
    EXPECT_NEAR(luma(dusk.AmbientAt(-up)), luma(dusk.groundColour), 1e-5f);
}

TEST_F(EnvironmentTest, TheSkyMaterialGoesFromAWarmHorizonToADeepBlueAtDusk) {
    auto sky = std::make_shared<Engine::Material>(Engine::Shading::Sky);
    environment->skyBoxMaterial = sky;
    environment->SetTimeOfDayWithIndex(2);
    const glm::vec4 zenith = sky->GetColour("_ColorZenith", {});
    const glm::vec4 horizon = sky->GetColour("_ColorHorizon", {});
    EXPECT_GT(zenith.b, 2.0f * zenith.r) << "deep blue overhead";
    EXPECT_GT(horizon.r, horizon.b) << "warm low down";
    // The far town and the hills melt into a blue grey under the glow that the low sun lights round itself: a warm
    // haze all round the horizon tinted the whole street salmon, as a sunset's, not the blue hour's.
    const glm::vec3 haze = environment->Settings().fogColour;
    EXPECT_GT(haze.b, haze.r) << "a cool haze";
    EXPECT_LT(haze.b / haze.r, zenith.b / zenith.r) << "paler and greyer than the zenith, not a night blue under a lit sky";
    EXPECT_GT(haze.r + haze.g + haze.b, 0.5f * (horizon.r + horizon.g + horizon.b)) << "nor into a dark band under it";
    EXPECT_LT(sky->GetFloat("_StarVisibility", 1.0f), environment->Settings().nightGlow) << "the lamps come on before the stars";
    environment->Apply(0.97f);
    EXPECT_GT(sky->GetFloat("_StarVisibility", 0.0f), 0.9f);
}

TEST_F(EnvironmentTest, TheMistAndTheHazeFollowTheTimeOfDay) {
    environment->SetTimeOfDayWithIndex(0);
    const Engine::SceneRenderSettings morning = environment->Settings();
    environment->SetTimeOfDayWithIndex(1);
    const Engine::SceneRenderSettings afternoon = environment->Settings();
    environment->SetTimeOfDayWithIndex(2);
    const Engine::SceneRenderSettings dusk = environment->Settings();
    ASSERT_TRUE(morning.heightFog && afternoon.heightFog && dusk.heightFog);
    ASSERT_TRUE(morning.stylizedFog && afternoon.stylizedFog && dusk.stylizedFog);
    EXPECT_GT(morning.heightFog->density, afternoon.heightFog->density) << "the morning mist burns off by the afternoon";
    EXPECT_GT(morning.heightFog->height, afternoon.heightFog->height);
    EXPECT_LT(afternoon.stylizedFog->density, dusk.stylizedFog->density) << "the afternoon is clearest";
    EXPECT_LT(dusk.heightFog->colour.b + dusk.heightFog->colour.g, afternoon.heightFog->colour.b + afternoon.heightFog->colour.g)
        << "the dusk mist is darker than the day's";
    EXPECT_EQ(dusk.heightFog->colour.a, 1.0f) << "the mist has a colour of its own";
    for (const auto* look : {&morning, &afternoon, &dusk}) {
        EXPECT_LT(look->fogCeiling, 0.9f) << "the hills round the town stay in the haze at every time of day";
    }

    // A switch curve of exactly 0.01 leaves a fog off; an environment without curves leaves the effects alone.
    environment->heightFogFogEnabled = Engine::Maths::Curve::Linear({{0.0f, 0.01f}, {1.0f, 0.01f}});
    environment->stylizedFogEnabled = Engine::Maths::Curve::Linear({{0.0f, 0.011f}, {1.0f, 0.011f}});
    environment->Apply(0.5f);
    EXPECT_FALSE(environment->Settings().heightFog->enabled);
    EXPECT_TRUE(environment->Settings().stylizedFog->enabled);
    auto& plain = world.CreateScene("Preview").CreateObject("Environment").AddComponent<Environment>();
    plain.Apply(0.5f);
    EXPECT_FALSE(plain.Settings().heightFog.has_value());
    EXPECT_FALSE(plain.Settings().stylizedFog.has_value());
    EXPECT_FLOAT_EQ(plain.Settings().fogCeiling, 1.0f) << "without the curve the haze may take all";
}

TEST_F(EnvironmentTest, ScenesLoadedLaterShareTheLightExceptThoseWithTheirOwn) {
    world.Tick(1.0f / 60.0f);  // starts the environment
    Engine::Scene& cell = world.CreateScene("Assets/Scenes/Cells/cell_3_4");
    Engine::Scene& garage = world.CreateScene("BusGarage");
    garage.renderSettings.sunIntensity = 7.0f;
    environment->SetTimeOfDayWithIndex(2);
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(cell.renderSettings.hasSettings);
    EXPECT_FLOAT_EQ(cell.renderSettings.nightGlow, environment->Settings().nightGlow);
    EXPECT_FLOAT_EQ(garage.renderSettings.sunIntensity, 7.0f) << "the garage keeps its own light";

    Engine::Scene& later = world.CreateScene("Assets/Scenes/Cells/cell_3_5");
    world.Tick(1.0f / 60.0f);
    EXPECT_EQ(later.renderSettings.sunColour, environment->Settings().sunColour) << "an additive load is lit like the rest";
}

TEST_F(EnvironmentTest, TimeBlocksWeighTheirVolumesAndPickTheSky) {
    Engine::Scene& scene = world.CreateScene("Volumes");
    auto volume = [&scene](const char* name) {
        auto& made = scene.CreateObject(name).AddComponent<Engine::PostVolume>();
        made.weight = 0.5f;  // neither of the values the time of day gives
        return Engine::Ref<Engine::PostVolume>(made);
    };
    auto base = volume("Base"), baseAfter = volume("Base after"), dawn = volume("Dawn"), dusk = volume("Dusk"), late = volume("Late");
    auto town = std::make_shared<Engine::Material>(Engine::Shading::Sky, "Town");
    auto glow = std::make_shared<Engine::Material>(Engine::Shading::Sky, "Glow");
    auto& skybox = scene.CreateObject("Sky").AddComponent<Engine::Skybox>();
    environment->skyBoxMaterial = town;
    environment->skybox = Engine::Ref<Engine::Skybox>(skybox);
    environment->ppVolume = base;
    environment->ppVolumeAfterFXSR = baseAfter;
    // The evening blocks overlap from 0.8 to 0.85: the later one's sky stands there.
    environment->blocks = {{{0.3f, 0.45f}, dawn, {}, {}}, {{0.72f, 0.85f}, dusk, {}, glow}, {{0.8f, 0.9f}, late, {}, {}}};

    struct Case {
        float t;
        float base, dawn, dusk, late;
        const std::shared_ptr<Engine::Material>* sky;
    };
    for (const Case& c :
         {Case{0.2f, 1, 0, 0, 0, &town}, Case{0.3f, 0, 1, 0, 0, &town}, Case{0.45f, 0, 1, 0, 0, &town}, Case{0.46f, 1, 0, 0, 0, &town},
          Case{0.72f, 0, 0, 1, 0, &glow}, Case{0.82f, 0, 0, 1, 1, &town}, Case{0.9f, 0, 0, 0, 1, &town}}) {
        environment->Apply(c.t);
        EXPECT_EQ(base->weight, c.base) << c.t;
        EXPECT_EQ(baseAfter->weight, c.base) << c.t;
        EXPECT_EQ(dawn->weight, c.dawn) << c.t;
        EXPECT_EQ(dusk->weight, c.dusk) << c.t;
        EXPECT_EQ(late->weight, c.late) << c.t;
        EXPECT_EQ(environment->ActiveSkyBox(), *c.sky) << c.t;
        EXPECT_EQ(skybox.material, *c.sky) << c.t;
    }
}

TEST_F(EnvironmentTest, TheFogsGoIntoTheBaseVolumeWhenItsProfileHoldsThem) {
    auto& base = world.CreateScene("Volumes").CreateObject("Base").AddComponent<Engine::PostVolume>();
    base.profile = std::make_shared<Engine::PostProfile>();
    base.profile->heightFog.emplace();
    environment->ppVolume = Engine::Ref<Engine::PostVolume>(base);
    environment->Apply(0.4f);
    EXPECT_FALSE(environment->Settings().heightFog.has_value()) << "the volume holds the mist now";
    EXPECT_FLOAT_EQ(base.profile->heightFog->values.height, environment->heightFogHeight.Evaluate(0.4f));
    EXPECT_FLOAT_EQ(base.profile->heightFog->values.density, environment->heightFogDensity.Evaluate(0.4f));
    ASSERT_TRUE(environment->Settings().stylizedFog.has_value()) << "the profile has no haze, so the scene keeps it";
}

}  // namespace
}  // namespace Taviq::Kelvor
