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

namespace Taviq::Kelvor {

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

void Environment::UseTownLook() {
    using Engine::Maths::Curve;
    // s: 0 at midnight, 1 at noon; the sun sets at about s = 0.26 (t = 0.87). A warm, strong sun over a cooler,
    // dimmer sky, so that lit and shaded sides of a street part clearly: a soft cream by day, gold low down, a deep
    // orange in its last minutes.
    sunLightColor = {{{0.0f, {0.45f, 0.5f, 0.8f}},
                      {0.25f, {1.0f, 0.3f, 0.1f}},
                      {0.32f, {1.0f, 0.44f, 0.18f}},
                      {0.45f, {1.0f, 0.56f, 0.3f}},
                      {0.62f, {1.0f, 0.8f, 0.58f}},
                      {1.0f, {1.0f, 0.9f, 0.76f}}}};
    // The evening preset (s = 0.42) is a low, weakened sun, so that the lamps and lit windows already tell.
    sunLightIntensity =
        Curve::Linear({{0.0f, 0.0f}, {0.25f, 0.0f}, {0.3f, 0.35f}, {0.42f, 0.62f}, {0.5f, 1.1f}, {0.6f, 1.58f}, {1.0f, 1.95f}});
    // No direct sun once it is under the horizon, which it crosses at s = 0.256.
    sunLightShadowEnabled = Curve::Linear({{0.0f, 0.0f}, {0.25f, 0.0f}, {0.26f, 1.0f}, {1.0f, 1.0f}});
    // Over t, 0 to 1: the sky's light in the shade on a face turned up, bluish and a third or so of the sun's by
    // day, so that shade keeps the colour of what lies in it; deep blue after sunset, and a moonlit night keeps the
    // street readable.
    enviormentAmbientColor = {{{0.0f, {0.045f, 0.06f, 0.125f}},
                               {0.12f, {0.05f, 0.065f, 0.13f}},
                               {0.2f, {0.15f, 0.155f, 0.22f}},
                               {0.3f, {0.28f, 0.29f, 0.37f}},
                               {0.4f, {0.33f, 0.4f, 0.54f}},
                               {0.5f, {0.33f, 0.42f, 0.6f}},
                               {0.62f, {0.33f, 0.42f, 0.61f}},
                               {0.7f, {0.31f, 0.38f, 0.57f}},
                               {0.79f, {0.2f, 0.23f, 0.38f}},
                               {0.86f, {0.09f, 0.11f, 0.22f}},
                               {0.92f, {0.055f, 0.07f, 0.14f}},
                               {1.0f, {0.045f, 0.06f, 0.125f}}}};
    // What paving, walls and grass throw back of the light that falls on them: a warm grey.
    shadowColor = {0.2f, 0.18f, 0.15f};
    // The sky: deep blue overhead at dusk over a band of orange where the sun goes down, a dark blue night with
    // stars; the band is narrower at dusk, as the glow hugs the horizon.
    skyBoxMaterialColorZenith = {{{0.0f, {0.008f, 0.014f, 0.04f}},
                                  {0.12f, {0.012f, 0.02f, 0.06f}},
                                  {0.2f, {0.1f, 0.17f, 0.38f}},
                                  {0.3f, {0.16f, 0.32f, 0.68f}},
                                  {0.4f, {0.13f, 0.31f, 0.72f}},
                                  {0.62f, {0.11f, 0.29f, 0.74f}},
                                  {0.72f, {0.12f, 0.25f, 0.6f}},
                                  {0.79f, {0.06f, 0.12f, 0.34f}},
                                  {0.86f, {0.025f, 0.045f, 0.14f}},
                                  {0.92f, {0.012f, 0.02f, 0.06f}},
                                  {1.0f, {0.008f, 0.014f, 0.04f}}}};
    skyBoxMaterialColorHorizon = {{{0.0f, {0.03f, 0.04f, 0.08f}},
                                   {0.12f, {0.05f, 0.06f, 0.12f}},
                                   {0.17f, {0.45f, 0.3f, 0.3f}},
                                   {0.22f, {0.9f, 0.62f, 0.45f}},
                                   {0.3f, {0.9f, 0.76f, 0.66f}},
                                   {0.4f, {0.76f, 0.78f, 0.8f}},
                                   {0.62f, {0.56f, 0.69f, 0.86f}},
                                   {0.72f, {0.82f, 0.7f, 0.58f}},
                                   {0.79f, {1.0f, 0.56f, 0.3f}},
                                   {0.85f, {0.7f, 0.34f, 0.24f}},
                                   {0.9f, {0.12f, 0.1f, 0.16f}},
                                   {1.0f, {0.03f, 0.04f, 0.08f}}}};
    skyBoxMaterialColorNadir = {
        {{0.0f, {0.02f, 0.02f, 0.03f}}, {0.5f, {0.36f, 0.34f, 0.3f}}, {0.79f, {0.12f, 0.1f, 0.12f}}, {1.0f, {0.02f, 0.02f, 0.03f}}}};
    skyBoxMaterialZenithBlendPower =
        Curve::Linear({{0.0f, 2.0f}, {0.3f, 3.0f}, {0.4f, 3.6f}, {0.62f, 4.0f}, {0.72f, 3.6f}, {0.79f, 3.2f}, {0.9f, 2.0f}, {1.0f, 2.0f}});
    skyBoxMaterialNadirBlendPower = Curve::Linear({{0.0f, 1.5f}, {1.0f, 1.5f}});
    skyBoxMaterialDistanceFadePower =
        Curve::Linear({{0.0f, 10.0f}, {0.4f, 14.0f}, {0.62f, 14.0f}, {0.79f, 24.0f}, {0.9f, 10.0f}, {1.0f, 10.0f}});
    skyBoxMaterialCloudScaling = Curve::Linear({{0.0f, 0.9f}, {1.0f, 0.9f}});
    skyBoxMaterialCloudScaling2 = Curve::Linear({{0.0f, 2.3f}, {1.0f, 2.3f}});
    // Clouds white by day, mauve at dusk with the blue between them showing deep, dark shapes against the stars
    // at night.
    skyBoxMaterialCloudColor = {{{0.0f, {0.02f, 0.025f, 0.04f}},
                                 {0.2f, {0.8f, 0.6f, 0.58f}},
                                 {0.3f, {1.0f, 0.97f, 0.95f}},
                                 {0.7f, {1.0f, 0.98f, 0.96f}},
                                 {0.79f, {0.5f, 0.33f, 0.4f}},
                                 {0.86f, {0.3f, 0.2f, 0.24f}},
                                 {0.92f, {0.02f, 0.025f, 0.04f}},
                                 {1.0f, {0.02f, 0.025f, 0.04f}}}};
    // The disc with its tight halo, and the wide glow round it that warms the sky on its side at dusk.
    skyBoxMaterialSunMoonColor = {{{0.0f, {0.0f, 0.0f, 0.0f}},
                                   {0.15f, {0.0f, 0.0f, 0.0f}},
                                   {0.22f, {1.6f, 0.8f, 0.4f}},
                                   {0.35f, {1.8f, 1.7f, 1.5f}},
                                   {0.7f, {1.8f, 1.7f, 1.5f}},
                                   {0.79f, {1.7f, 0.85f, 0.4f}},
                                   {0.86f, {0.0f, 0.0f, 0.0f}},
                                   {1.0f, {0.0f, 0.0f, 0.0f}}}};
    skyBoxMaterialSunMoonColor2 = {{{0.0f, {0.0f, 0.0f, 0.0f}},
                                    {0.12f, {0.0f, 0.0f, 0.0f}},
                                    {0.2f, {0.9f, 0.4f, 0.18f}},
                                    {0.35f, {0.5f, 0.47f, 0.4f}},
                                    {0.7f, {0.5f, 0.47f, 0.4f}},
                                    {0.79f, {1.0f, 0.45f, 0.18f}},
                                    {0.86f, {0.55f, 0.2f, 0.1f}},
                                    {0.92f, {0.0f, 0.0f, 0.0f}},
                                    {1.0f, {0.0f, 0.0f, 0.0f}}}};
    skyBoxMaterialStarVisibility = Curve::Linear({{0.0f, 1.0f}, {0.12f, 0.9f}, {0.2f, 0.0f}, {0.8f, 0.0f}, {0.88f, 1.0f}, {1.0f, 1.0f}});
    // The lights of the town are off from 09:00 to 18:00 and come up fully as the sun goes low.
    lightsGlow = Curve::Linear({{0.0f, 1.0f}, {0.3f, 0.8f}, {0.375f, 0.0f}, {0.75f, 0.0f}, {0.79f, 0.95f}, {0.85f, 1.0f}, {1.0f, 1.0f}});
    fogStartDistance = Curve::Linear({{0.0f, 110.0f}, {0.4f, 150.0f}, {0.62f, 220.0f}, {0.79f, 150.0f}, {1.0f, 110.0f}});
    fogEndDistance = Curve::Linear({{0.0f, 850.0f}, {0.4f, 1100.0f}, {0.62f, 1600.0f}, {0.79f, 1150.0f}, {1.0f, 850.0f}});
    // The haze: warm in the morning, a clear pale blue by day, a dusky blue at dusk and near black at night.
    fogColor = {{{0.0f, {0.05f, 0.06f, 0.1f}},
                 {0.12f, {0.06f, 0.07f, 0.12f}},
                 {0.2f, {0.55f, 0.45f, 0.45f}},
                 {0.3f, {0.8f, 0.74f, 0.7f}},
                 {0.4f, {0.76f, 0.77f, 0.78f}},
                 {0.62f, {0.6f, 0.71f, 0.85f}},
                 {0.72f, {0.76f, 0.7f, 0.64f}},
                 {0.79f, {0.4f, 0.37f, 0.5f}},
                 {0.86f, {0.14f, 0.14f, 0.24f}},
                 {0.92f, {0.07f, 0.08f, 0.13f}},
                 {1.0f, {0.05f, 0.06f, 0.1f}}}};
    // Mist off the harbour: thick and warm at sunrise, burnt off to a thin layer by the afternoon, rising again
    // blue at dusk and lying low through the night. It thins within a few metres of the eye, so the road ahead
    // stays clear.
    heightFogFogEnabled = Curve::Linear({{0.0f, 1.0f}, {1.0f, 1.0f}});
    heightFogHeight = Curve::Linear({{0.0f, 5.0f}, {0.3f, 8.0f}, {0.4f, 4.0f}, {0.55f, 3.5f}, {0.62f, 3.0f}, {0.79f, 6.0f}, {1.0f, 5.0f}});
    heightFogDensity = Curve::Linear({{0.0f, 2.5f}, {0.3f, 4.0f}, {0.4f, 1.8f}, {0.55f, 1.2f}, {0.62f, 1.0f}, {0.79f, 2.6f}, {1.0f, 2.5f}});
    heightFogStartDistance = Curve::Linear({{0.0f, 20.0f}, {0.3f, 18.0f}, {0.4f, 30.0f}, {0.62f, 45.0f}, {0.79f, 25.0f}, {1.0f, 20.0f}});
    heightFogColor = {{{0.0f, {0.08f, 0.09f, 0.15f}},
                       {0.3f, {0.8f, 0.68f, 0.62f}},
                       {0.4f, {0.84f, 0.84f, 0.84f}},
                       {0.62f, {0.72f, 0.79f, 0.88f}},
                       {0.75f, {0.62f, 0.52f, 0.6f}},
                       {0.79f, {0.34f, 0.34f, 0.5f}},
                       {0.9f, {0.1f, 0.11f, 0.18f}},
                       {1.0f, {0.08f, 0.09f, 0.15f}}}};
    // Haze that lets the hills recede: clearest in the afternoon, thicker in the low light of morning and dusk.
    stylizedFogEnabled = Curve::Linear({{0.0f, 1.0f}, {1.0f, 1.0f}});
    stylizedFogDensity = Curve::Linear({{0.0f, 0.0036f}, {0.4f, 0.0036f}, {0.62f, 0.0026f}, {0.79f, 0.0034f}, {1.0f, 0.0036f}});
    stylizedFogSpread = Curve::Linear({{0.0f, 0.3f}, {0.4f, 0.5f}, {0.62f, 0.35f}, {0.79f, 0.45f}, {1.0f, 0.3f}});
}

glm::vec3 Environment::TowardsSun(float t) {
    // A latitude of 58 degrees at midsummer: the hour angle turns with t, the sun stands south at noon.
    constexpr float kLatitude = glm::radians(58.0f);
    constexpr float kDeclination = glm::radians(23.4f);
    const float hour = (t - 0.5f) * glm::two_pi<float>();
    const float up = std::sin(kLatitude) * std::sin(kDeclination) + std::cos(kLatitude) * std::cos(kDeclination) * std::cos(hour);
    const float east = -std::cos(kDeclination) * std::sin(hour);
    const float north = std::cos(kLatitude) * std::sin(kDeclination) - std::sin(kLatitude) * std::cos(kDeclination) * std::cos(hour);
    return glm::normalize(glm::vec3(east, up, north));
}

void Environment::SetTimeOfDayWithIndex(int32_t index) {
    // The debug switch passes -1 for "leave it": that, or any index past the presets, keeps the light as it is.
    if (index < 0 || index >= maxTimesOfDay)
        return;
    timeOfDayIndex = index;
    timeOfDay = TimeOfDayArray[static_cast<size_t>(index)];
    Apply(timeOfDay);
}

void Environment::Apply(float t) {
    currentTimeOfDay = t;
    float angle = glm::radians(t * 360.0f - 180.0f);
    if (skyRotation)
        skyRotation->GetTransform().SetLocalRotation(glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f)));
    float s = t < 0.5f ? 2.0f * t : 2.0f * (1.0f - t);
    settings.sunDirection = -TowardsSun(t);
    settings.sunColour = sunLightColor.Evaluate(s);
    settings.sunIntensity = sunLightShadowEnabled.Evaluate(s) >= 0.01f ? sunLightIntensity.Evaluate(s) : 0.0f;
    settings.skyColour = enviormentAmbientColor.Evaluate(t);
    settings.horizonColour = skyBoxMaterialColorHorizon.Evaluate(t);
    // The ground throws back what falls on it, sun and sky: a high sun lights the shade from below, warm; a low
    // one barely, and at night only the sky's little is thrown back.
    const glm::vec3 sunOnGround = settings.sunColour * settings.sunIntensity * std::max(TowardsSun(t).y, 0.0f);
    settings.groundColour = shadowColor * (sunOnGround + settings.skyColour);
    if (!fogStartDistance.Empty()) {
        settings.fogColour = fogColor.Evaluate(t);
        settings.fogStart = fogStartDistance.Evaluate(t);
        settings.fogEnd = std::max(fogEndDistance.Evaluate(t), settings.fogStart + 1.0f);
    } else {
        settings.fogStart = 1e5f;
        settings.fogEnd = 1e5f + 1.0f;
    }
    ApplyFogs(t);
    settings.nightGlow = std::clamp((lightsGlow.Empty() ? skyBoxMaterialStarVisibility : lightsGlow).Evaluate(t), 0.0f, 1.0f);
    settings.hasSettings = true;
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
    ApplyRenderSettingsToAllScenes();
}

void Environment::ApplyFogs(float t) {
    // The fogs go into the base volume's profile when it holds them, so that its weight counts for them too;
    // otherwise into the scene's render settings.
    Engine::PostProfile* profile = ppVolume && ppVolume->profile ? ppVolume->profile.get() : nullptr;
    auto place = [](const auto& fog, auto* entry, auto& scene) {
        if (entry && *entry) {
            (*entry)->values = fog;
        } else {
            scene = fog;
        }
    };
    settings.heightFog.reset();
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
        bool active = block.Time.x <= t && t <= block.Time.y;
        for (const auto* volume : {&block.PPVolume, &block.PPVolumeAfterFXSR}) {
            if (*volume) {
                (*volume)->weight = active ? 1.0f : 0.0f;
            }
        }
        if (active) {
            // With overlapping blocks the last active one's sky stands; a block without one keeps the town's.
            activeSkyBox = block.SkyBoxMaterial ? block.SkyBoxMaterial : skyBoxMaterial;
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
