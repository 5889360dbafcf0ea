#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace Engine {
class Material;
class Object;
class PostVolume;
class Skybox;
}  // namespace Engine

namespace Taviq::Kelvor {

/// Colours through the day: straight lines between keys, the first and last colour held beyond them.
struct ColourGradient {
    std::vector<std::pair<float, glm::vec3>> keys;  ///< (time, linear colour), in rising time

    [[nodiscard]] glm::vec3 Evaluate(float t) const;
};

/// Lights the drive for a time of day t from 0 to 1 (0 and 1 midnight, 0.5 noon): the sun's direction, colour and
/// strength, the ambient light, how brightly the lit town is taken, the haze and the post chain's two fogs, the sky
/// material and the night glow of windows and lamps. Every scene loaded additively (the city cells) gets the same
/// settings. The three presets are morning, afternoon and evening.
class Environment : public Engine::Component {
public:
    static constexpr int maxTimesOfDay = 3;

    /// A stretch of the day with its own post volumes and sky: while t lies in `Time` (both ends included) its
    /// volumes weigh 1 and the base volumes 0.
    struct TimeBlock {
        glm::vec2 Time{0.0f, 0.0f};                         ///< first and last time of day covered
        Engine::Ref<Engine::PostVolume> PPVolume;           ///< optional
        Engine::Ref<Engine::PostVolume> PPVolumeAfterFXSR;  ///< optional; the one laid over the upscaled picture
        std::shared_ptr<Engine::Material> SkyBoxMaterial;   ///< optional
    };

    /// The look of a post volume that the scene makes: its colour grade and, where set, how strongly the bright lamps
    /// bleed light (0 to 1).
    struct VolumeLook {
        Engine::ColourGrading grade;
        std::optional<float> glow;
    };
    /// A time block as the light of the day describes it, from which the scene makes the block and its volume.
    struct TimeBlockLook {
        std::string name;
        glm::vec2 Time{0.0f, 0.0f};  ///< first and last time of day covered
        VolumeLook look;
    };

    /// The share of the sun's and sky's light, by channel, that the ground throws back up into the shade.
    glm::vec3 shadowColor{0.2f, 0.18f, 0.15f};
    Engine::Ref<Engine::Object> skyRotation;  ///< turned about z with the time of day; optional
    ColourGradient sunLightColor;
    Engine::Maths::Curve sunLightIntensity;
    Engine::Maths::Curve sunLightShadowEnabled;  ///< no direct sun below 0.01
    ColourGradient enviormentAmbientColor;       ///< over t: the sky's light in the shade, on a face turned up
    /// Over t: the share, by channel, of that light which a face turned straight up takes, where the sky overhead is
    /// darker than towards the horizon (at dusk, under a deep blue zenith, a pale roof would glow); upright faces
    /// take the sky's light as it is. Without keys, all of it.
    ColourGradient skyLightOverhead;
    std::shared_ptr<Engine::Material> skyBoxMaterial;  ///< optional
    Engine::Ref<Engine::Skybox> skybox;                ///< optional: drawn with the active block's sky, or `skyBoxMaterial`
    ColourGradient skyBoxMaterialColorZenith, skyBoxMaterialColorHorizon, skyBoxMaterialColorNadir;
    Engine::Maths::Curve skyBoxMaterialNadirBlendPower, skyBoxMaterialZenithBlendPower, skyBoxMaterialDistanceFadePower;
    Engine::Maths::Curve skyBoxMaterialCloudScaling, skyBoxMaterialCloudScaling2;
    ColourGradient skyBoxMaterialCloudColor, skyBoxMaterialSunMoonColor, skyBoxMaterialSunMoonColor2;
    Engine::Maths::Curve skyBoxMaterialStarVisibility;
    /// Over t: how strongly windows, lamps and headlights glow, 0 by day to 1 at night. Without keys the stars'
    /// visibility stands in for it. Whether they glow at all is the town's rule (`AutoLightsManager::offHours`): in
    /// its span of the day the glow is 0 whatever the curve says.
    Engine::Maths::Curve lightsGlow;
    /// Over t: how much brighter than by day the lit town is taken, 1 by day and more as the light fails, as an eye
    /// opens to the dusk; the sky keeps its own colours. Without keys, 1.
    Engine::Maths::Curve exposure;
    /// The scene's own haze over distance (m), drawn with the surfaces, and its colour, which the post chain's
    /// fogs take too.
    Engine::Maths::Curve fogStartDistance, fogEndDistance;
    /// Over t: the most of a surface's colour that haze takes, 0 to 1, so that the hills round the town stay in the
    /// view as its tint; without keys the haze may take all of it.
    Engine::Maths::Curve fogCeiling;
    ColourGradient fogColor;
    /// The post chain's mist below a height: on above 0.01; top (m), density, start distance (m) and colour.
    /// Without keys the mist keeps its own values.
    Engine::Maths::Curve heightFogFogEnabled, heightFogHeight, heightFogDensity, heightFogStartDistance;
    ColourGradient heightFogColor;
    /// The post chain's distance haze: on above 0.01; density and spread. Without keys it keeps its own values.
    Engine::Maths::Curve stylizedFogEnabled, stylizedFogDensity, stylizedFogSpread;
    /// The base post volumes (both optional), weighed 1 while no time block is active. When the first one's profile
    /// holds a fog, the fog curves set it there instead of in the scene's render settings.
    Engine::Ref<Engine::PostVolume> ppVolume, ppVolumeAfterFXSR;
    std::vector<TimeBlock> blocks;
    /// The looks of `ppVolume` and of each time block's volume, for the scene that makes them.
    VolumeLook baseLook;
    std::vector<TimeBlockLook> blockLooks;
    float timeOfDay = 0.62f;
    int32_t timeOfDayIndex = 1;
    /// The times of day of the presets as the game's light is made for them: morning, afternoon and evening.
    static constexpr std::array<float, maxTimesOfDay> kPresetTimes{0.4f, 0.62f, 0.79f};
    std::array<float, maxTimesOfDay> TimeOfDayArray = kPresetTimes;
    float currentTimeOfDay = 0.62f;

    /// A plain, unchanging day under a pale sky: the light while the town's own cannot be read.
    void UsePlainDay();
    /// Reads the light of the day from the object "Environment" of `text`, the JSON of `file`: every gradient and
    /// curve above by its name, as keys of (t, red, green, blue) or (t, value) in rising t from 0 to 1 (the sun's
    /// over s: 0 at midnight, 1 at noon), with `shadowColor`, `timeOfDay`, `TimeOfDayArray`, the base volume's look
    /// as "ppVolume" and the time blocks' as "blocks" (each with its "name" and "Time"); a look has "saturation",
    /// "contrast" and "brightness" (0 to 3), "vignette" and, optionally, "glow" (0 to 1), and "tint" (three shares). A value that is
    /// missing, misshapen or out of range is logged naming the file and the value and keeps what it had, as does
    /// the whole look when the text is not JSON; empty text reads as nothing, quietly (whoever read the file has
    /// said why). True when every value was read.
    bool ReadLook(std::string_view text, std::string_view file);
    /// The unit vector towards the sun at time of day t. Quenwick lies far north, and its summer sun sets late and
    /// low in the north-west: about 12 degrees up at the evening preset, 8 below at midnight.
    [[nodiscard]] static glm::vec3 TowardsSun(float t);

    [[nodiscard]] float TimeOfDay() const { return timeOfDay; }
    [[nodiscard]] int32_t TimeOfDayIndex() const { return timeOfDayIndex; }
    /// Picks preset 0 to 2 and applies it; -1, or any index outside the presets, changes nothing.
    void SetTimeOfDayWithIndex(int32_t index);
    void Apply() { Apply(timeOfDay); }
    void Apply(float t);
    /// The render settings of the last application.
    [[nodiscard]] const Engine::SceneRenderSettings& Settings() const { return settings; }
    /// The sky material that the last application chose: the last active block's, or `skyBoxMaterial`.
    [[nodiscard]] const std::shared_ptr<Engine::Material>& ActiveSkyBox() const { return activeSkyBox; }
    /// False for the scenes that keep their own light: the company creation, the bus preview and garage, the
    /// dealership thumbnails and the bench.
    [[nodiscard]] static bool InculdeSubScene(std::string_view sceneName);

    void Start() override;
    void LateUpdate() override;

private:
    void ApplyRenderSettingsToAllScenes();
    void ApplyFogs(float t);
    void WeighVolumes(float t);

    Engine::SceneRenderSettings settings;
    std::shared_ptr<Engine::Material> activeSkyBox;
    size_t knownScenes = 0;
};

}  // namespace Taviq::Kelvor
