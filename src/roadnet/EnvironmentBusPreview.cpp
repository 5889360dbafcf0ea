#include "roadnet/EnvironmentBusPreview.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Maths.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/World.h"

namespace Taviq::Kelvor {

void EnvironmentBusPreview::Apply() {
    const glm::vec3 towards = Engine::Maths::Normalise(sunlight.towards);
    settings.sunDirection = towards == glm::vec3(0.0f) ? glm::vec3(0.0f, -1.0f, 0.0f) : -towards;
    settings.sunColour = sunlight.colour;
    settings.sunIntensity = std::max(sunlight.intensity, 0.0f);
    settings.skyColour = enviromentAmbientLight;
    if (skyBox) {
        settings.horizonColour = glm::vec3(skyBox->GetColour("_ColorHorizon", glm::vec4(settings.horizonColour, 1.0f)));
    }
    // As the drive's light does: the ground throws back some of the sun and the sky that fall on it.
    const glm::vec3 sunOnGround = settings.sunColour * settings.sunIntensity * std::max(towards.y, 0.0f);
    settings.groundColour = shadowColor * (sunOnGround + settings.skyColour);
    settings.fogColour = haze.colour;
    settings.fogStart = haze.start;
    settings.fogEnd = std::max(haze.end, haze.start + 1.0f);
    settings.nightGlow = 0.0f;
    settings.hasSettings = true;
    if (skybox && skyBox) {
        skybox->material = skyBox;
    }
    knownScenes = GetWorld().SceneCount();
    for (const auto& scene : GetWorld().Scenes()) {
        if (scene) {
            scene->renderSettings = settings;
        }
    }
}

void EnvironmentBusPreview::OnEnable() { Apply(); }

void EnvironmentBusPreview::LateUpdate() {
    // A scene loaded beside the preview since its last look gets the same light.
    if (GetWorld().SceneCount() != knownScenes) {
        Apply();
    }
}

}  // namespace Taviq::Kelvor
