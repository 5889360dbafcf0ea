/*
 * Turns a time of day into render settings, sky material values and post volume weights.
 * `Apply(t)` is the centre: it evaluates the gradients and curves into `settings`, lets
 * `ApplyFogs` and `WeighVolumes` do their parts, and last copies `settings` into the scenes.
 * `Start` and the preset switch go through it, while `LateUpdate` only hands out the stored result
 * again. Nothing is evaluated between applications, so a changed curve or gradient shows only
 * after the next `Apply`.
 */
#include "roadnet/Environment.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/PostVolume.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "roadnet/AutoLights.h"

namespace Taviq::Kelvor {

// Relies on keys in rising time, since the first key at or after t ends the search. With keys at
// 0.2 and 0.6, t = 0.3 lies a quarter of the way and mixes in 0.25 of the second colour. Two keys
// at one time make a hard step: the earlier colour holds at that time, the later one counts just
// past it. No keys give black.
glm::vec3 ColourGradient::Evaluate(float t) const {
    if (keys.empty())
        return glm::vec3(0.0f);
    if (t <= keys.front().first)
        return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].first) {
            float span = std::max(keys[i].first - keys[i - 1].first, 1e-6f);
            return glm::mix(keys[i - 1].second, keys[i].second, (t - keys[i - 1].first) / span);
        }
    }
    return keys.back().second;
}

// One key is enough for a constant, because `Evaluate` holds the first and last colour beyond the
// keys. This only replaces the values; the light changes with the next `Apply`.
void Environment::UsePlainDay() {
    using Engine::Maths::Curve;
    auto constant = [](const glm::vec3& colour) { return ColourGradient{{{0.0f, colour}}}; };
    sunLightColor = constant({1.0f, 0.9f, 0.76f});
    sunLightIntensity = Curve::Linear({{0.0f, 1.6f}});
    sunLightShadowEnabled = Curve::Linear({{0.0f, 1.0f}});
    enviormentAmbientColor = constant({0.33f, 0.42f, 0.6f});
    // Left without keys, so that `Apply` leaves the overhead colour unset.
    skyLightOverhead = {};
    shadowColor = {0.2f, 0.18f, 0.15f};
    skyBoxMaterialColorZenith = constant({0.11f, 0.29f, 0.74f});
    skyBoxMaterialColorHorizon = constant({0.56f, 0.69f, 0.86f});
    skyBoxMaterialColorNadir = constant({0.36f, 0.34f, 0.3f});
    skyBoxMaterialCloudColor = constant({1.0f, 0.98f, 0.96f});
    skyBoxMaterialSunMoonColor = constant({1.8f, 1.7f, 1.5f});
    skyBoxMaterialSunMoonColor2 = constant({0.5f, 0.47f, 0.4f});
    skyBoxMaterialNadirBlendPower = Curve::Linear({{0.0f, 1.5f}});
    skyBoxMaterialZenithBlendPower = Curve::Linear({{0.0f, 4.0f}});
    skyBoxMaterialDistanceFadePower = Curve::Linear({{0.0f, 14.0f}});
    skyBoxMaterialCloudScaling = Curve::Linear({{0.0f, 0.9f}});
    skyBoxMaterialCloudScaling2 = Curve::Linear({{0.0f, 2.3f}});
    skyBoxMaterialStarVisibility = Curve::Linear({{0.0f, 0.0f}});
    lightsGlow = Curve::Linear({{0.0f, 0.0f}});
    exposure = {};
    fogStartDistance = Curve::Linear({{0.0f, 220.0f}});
    fogEndDistance = Curve::Linear({{0.0f, 1600.0f}});
    fogCeiling = {};
    // A copy: far surfaces fade into the horizon's colour, but a later change to the horizon
    // gradient does not reach the haze.
    fogColor = skyBoxMaterialColorHorizon;
    // The post chain's fogs keep their own values.
    heightFogFogEnabled = heightFogHeight = heightFogDensity = heightFogStartDistance = {};
    heightFogColor = {};
    stylizedFogEnabled = stylizedFogDensity = stylizedFogSpread = {};
    baseLook = {};
    // Only the descriptions go; `blocks` stays as it is, and `WeighVolumes` goes on weighing its
    // volumes.
    blockLooks.clear();
}

glm::vec3 Environment::TowardsSun(float t) {
    // A latitude of 58 degrees at midsummer: the hour angle turns with t, the sun stands south at noon.
    constexpr float kLatitude = glm::radians(58.0f);
    constexpr float kDeclination = glm::radians(23.4f);
    // Runs from minus pi at t = 0 through 0 at noon to pi at t = 1, so the sine below is negative
    // in the morning and the minus sign puts the sun in the east.
    const float hour = (t - 0.5f) * glm::two_pi<float>();
    const float up = std::sin(kLatitude) * std::sin(kDeclination) + std::cos(kLatitude) * std::cos(kDeclination) * std::cos(hour);
    const float east = -std::cos(kDeclination) * std::sin(hour);
    const float north = std::cos(kLatitude) * std::sin(kDeclination) - std::sin(kLatitude) * std::cos(kDeclination) * std::cos(hour);
    // The three parts already form a unit vector but for rounding, which this removes.
    return glm::normalize(glm::vec3(east, up, north));
}

void Environment::SetTimeOfDayWithIndex(int32_t index) {
    // The debug switch passes -1 for "leave it": that, or any index past the presets, keeps the light as it is.
    if (index < 0 || index >= maxTimesOfDay)
        return;
    // Both are stored before applying, so that the `Apply` without arguments repeats this preset.
    timeOfDayIndex = index;
    timeOfDay = TimeOfDayArray[static_cast<size_t>(index)];
    Apply(timeOfDay);
}

// Records t in `currentTimeOfDay` only; `timeOfDay` keeps the chosen time, to which the `Apply`
// without arguments returns.
void Environment::Apply(float t) {
    currentTimeOfDay = t;
    // Half a turn back at midnight, none at noon: t = 0.75 gives 90 degrees.
    float angle = glm::radians(t * 360.0f - 180.0f);
    if (skyRotation)
        skyRotation->GetTransform().SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
    // The sun's gradient and curves run over s, which rises to 1 at noon and falls again, so
    // morning and evening mirror each other: t = 0.25 and t = 0.75 both give 0.5. The rest is read
    // at t.
    float s = t < 0.5f ? 2.0f * t : 2.0f * (1.0f - t);
    settings.sunDirection = -TowardsSun(t);
    settings.sunColour = sunLightColor.Evaluate(s);
    settings.sunIntensity = sunLightShadowEnabled.Evaluate(s) >= 0.01f ? sunLightIntensity.Evaluate(s) : 0.0f;
    settings.skyColour = enviormentAmbientColor.Evaluate(t);
    // `settings` outlives each application, so without the reset an earlier overhead colour would
    // stay once the gradient has no keys.
    settings.overheadColour.reset();
    if (!skyLightOverhead.keys.empty())
        settings.overheadColour = settings.skyColour * skyLightOverhead.Evaluate(t);
    settings.horizonColour = skyBoxMaterialColorHorizon.Evaluate(t);
    // The ground throws back what falls on it, sun and sky: a high sun lights the shade from below, warm; a low
    // one barely, and at night only the sky's little is thrown back.
    const glm::vec3 sunOnGround = settings.sunColour * settings.sunIntensity * std::max(TowardsSun(t).y, 0.0f);
    // On the plain day at noon the red part is 0.2 * (1.0 * 1.6 * 0.82 + 0.33), about 0.33.
    settings.groundColour = shadowColor * (sunOnGround + settings.skyColour);
    if (!fogStartDistance.Empty()) {
        settings.fogColour = fogColor.Evaluate(t);
        settings.fogStart = fogStartDistance.Evaluate(t);
        // Keeps the end beyond the start even where the curves cross: a start of 220 and an end of
        // 100 give 221.
        settings.fogEnd = std::max(fogEndDistance.Evaluate(t), settings.fogStart + 1.0f);
        settings.fogCeiling = fogCeiling.Empty() ? 1.0f : std::clamp(fogCeiling.Evaluate(t), 0.0f, 1.0f);
    } else {
        settings.fogStart = 1e5f;
        settings.fogEnd = 1e5f + 1.0f;
    }
    ApplyFogs(t);
    // Lit rooms and glowing lamps keep the town's one rule for its lights: the curve says how strongly they glow, the
    // scene's automatic lights whether they glow at all.
    const auto manager = AutoLightsManager::Instance();
    // Without a manager in the scene the default off hours decide.
    const bool lightsOn = AutoLightsManager::LightsOnAt(t, manager ? manager->offHours : AutoLightsManager::kOffHours);
    const float glow = (lightsGlow.Empty() ? skyBoxMaterialStarVisibility : lightsGlow).Evaluate(t);
    settings.nightGlow = lightsOn ? std::clamp(glow, 0.0f, 1.0f) : 0.0f;
    settings.exposure = exposure.Empty() ? 1.0f : exposure.Evaluate(t);
    settings.hasSettings = true;
    // The curves drive the base material alone; a time block's own sky keeps its values.
    if (skyBoxMaterial) {
        auto colour = [](const glm::vec3& c) { return glm::vec4(c, 1.0f); };
        skyBoxMaterial->SetColour("_ColorZenith", colour(skyBoxMaterialColorZenith.Evaluate(t)));
        skyBoxMaterial->SetColour("_ColorHorizon", colour(skyBoxMaterialColorHorizon.Evaluate(t)));
        skyBoxMaterial->SetColour("_ColorNadir", colour(skyBoxMaterialColorNadir.Evaluate(t)));
        skyBoxMaterial->SetFloat("_NadirBlendPower", skyBoxMaterialNadirBlendPower.Evaluate(t));
        skyBoxMaterial->SetFloat("_ZenithBlendPower", skyBoxMaterialZenithBlendPower.Evaluate(t));
        skyBoxMaterial->SetFloat("_DistanceFadePower", skyBoxMaterialDistanceFadePower.Evaluate(t));
        skyBoxMaterial->SetFloat("_Scaling", skyBoxMaterialCloudScaling.Evaluate(t));
        skyBoxMaterial->SetFloat("_Scaling2", skyBoxMaterialCloudScaling2.Evaluate(t));
        skyBoxMaterial->SetColour("_ColorCloud", colour(skyBoxMaterialCloudColor.Evaluate(t)));
        skyBoxMaterial->SetColour("_SunMoonColor", colour(skyBoxMaterialSunMoonColor.Evaluate(t)));
        skyBoxMaterial->SetColour("_SunMoonColor2", colour(skyBoxMaterialSunMoonColor2.Evaluate(t)));
        skyBoxMaterial->SetFloat("_StarVisibility", skyBoxMaterialStarVisibility.Evaluate(t));
    }
    WeighVolumes(t);
    // Comes after `ApplyFogs`, which still changes `settings`; the scenes get what it holds at
    // this moment.
    ApplyRenderSettingsToAllScenes();
}

void Environment::ApplyFogs(float t) {
    // The fogs go into the base volume's profile when it holds them, so that its weight counts for them too;
    // otherwise into the scene's render settings.
    Engine::PostProfile* profile = ppVolume && ppVolume->profile ? ppVolume->profile.get() : nullptr;
    // `entry` is null without a profile, and `*entry` is false when the profile lacks that fog;
    // both cases fall to the scene.
    auto place = [](const auto& fog, auto* entry, auto& scene) {
        if (entry && *entry) {
            (*entry)->values = fog;
        } else {
            scene = fog;
        }
    };
    settings.heightFog.reset();
    // This curve alone decides whether the mist is set. A value of 0.01 or less still writes it,
    // switched off, whereas no keys leave the profile's entry untouched.
    if (!heightFogFogEnabled.Empty()) {
        Engine::HeightFogSettings fog{heightFogFogEnabled.Evaluate(t) > 0.01f, heightFogHeight.Evaluate(t), heightFogDensity.Evaluate(t),
                                      heightFogStartDistance.Evaluate(t), glm::vec4(heightFogColor.Evaluate(t), 1.0f)};
        place(fog, profile ? &profile->heightFog : nullptr, settings.heightFog);
    }
    settings.stylizedFog.reset();
    if (!stylizedFogEnabled.Empty()) {
        Engine::StylizedFogSettings fog{stylizedFogEnabled.Evaluate(t) > 0.01f, stylizedFogDensity.Evaluate(t),
                                        stylizedFogSpread.Evaluate(t)};
        place(fog, profile ? &profile->stylizedFog : nullptr, settings.stylizedFog);
    }
}

void Environment::WeighVolumes(float t) {
    bool anyActive = false;
    activeSkyBox = skyBoxMaterial;
    for (const TimeBlock& block : blocks) {
        // Blocks that meet at one time are both active there. A block whose first time is later
        // than its last never is, so a stretch across midnight takes two blocks.
        bool active = block.Time.x <= t && t <= block.Time.y;
        for (const auto* volume : {&block.PPVolume, &block.PPVolumeAfterFXSR}) {
            if (*volume) {
                (*volume)->weight = active ? 1.0f : 0.0f;
            }
        }
        if (active) {
            // With overlapping blocks the last active one's sky stands; a block without one keeps the town's.
            activeSkyBox = block.SkyBoxMaterial ? block.SkyBoxMaterial : skyBoxMaterial;
            // Set even for a block without volumes, which therefore still turns the base volumes
            // off.
            anyActive = true;
        }
    }
    for (const auto* volume : {&ppVolume, &ppVolumeAfterFXSR}) {
        if (*volume) {
            (*volume)->weight = anyActive ? 0.0f : 1.0f;
        }
    }
    if (skybox && activeSkyBox) {
        skybox->material = activeSkyBox;
    }
}

bool Environment::InculdeSubScene(std::string_view sceneName) {
    for (std::string_view own : {"CompanyCreation", "BusPreview", "BusGarage", "BusDealershipThumbnails", "BasicBench"})
        if (sceneName == own)
            return false;
    return true;
}

void Environment::ApplyRenderSettingsToAllScenes() {
    auto scenes = GetWorld().Scenes();
    // Counts every entry, even empty ones and scenes left out below, because `LateUpdate` compares
    // with the same full count; a smaller number would make it copy the settings at each update.
    knownScenes = scenes.size();
    for (const auto& scene : scenes)
        if (scene && InculdeSubScene(scene->Name()))
            scene->renderSettings = settings;
}

void Environment::Start() { Apply(timeOfDay); }

void Environment::LateUpdate() {
    // A scene loaded additively since the last look (a city cell) gets the same light.
    if (GetWorld().Scenes().size() != knownScenes)
        ApplyRenderSettingsToAllScenes();
}

}  // namespace Taviq::Kelvor
