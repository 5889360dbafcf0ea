#pragma once

#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace Engine {
class Material;
class Skybox;
}  // namespace Engine

namespace Taviq::Kelvor {

/// The light of the bus previews (the depot's yard behind the garage, the dealership and the company's founding): one
/// fixed set of render settings, whatever the time of day of the drives. When enabled it lights every loaded scene
/// with it, and again each time a scene is loaded beside them; no scene is left out.
class EnvironmentBusPreview : public Engine::Component {
public:
    /// Where the sun stands and how it shines.
    struct Sun {
        glm::vec3 towards{-0.63f, 0.69f, -0.36f};  ///< unit vector towards the sun
        glm::vec3 colour{1.0f, 0.84f, 0.65f};      ///< linear RGB
        float intensity = 1.7f;
    };
    /// The haze over distance.
    struct Haze {
        glm::vec3 colour{0.6f, 0.71f, 0.85f};
        float start = 220.0f;  ///< m
        float end = 1600.0f;   ///< m
    };

    glm::vec3 enviromentAmbientLight{0.33f, 0.42f, 0.61f};  ///< the sky's light in the shade, on a face turned up
    glm::vec3 shadowColor{0.2f, 0.18f, 0.15f};              ///< the share of the light that the ground throws back
    std::shared_ptr<Engine::Material> skyBox;               ///< optional: the sky's material, shown by `skybox`
    Engine::Ref<Engine::Skybox> skybox;                     ///< optional
    Sun sunlight;
    Haze haze;

    /// Reads the light from the object "EnvironmentBusPreview" of `text`, the JSON of `file`: the colours as three
    /// numbers of 0 or more, "sunlight" with "towards", "colour" and "intensity" (0 to 10), "haze" with "colour",
    /// "start" and "end" (m), and "skyBox" with the sky material's values by name (colours as three numbers, numbers
    /// of 0 or more), of which it makes `skyBox` when there is none. A value that is missing, misshapen or out of
    /// range is logged naming the file and the value and keeps what it had. True when every value was read.
    bool ReadLook(std::string_view text, std::string_view file);

    /// Lights every loaded scene.
    void Apply();
    /// The render settings of the last application.
    [[nodiscard]] const Engine::SceneRenderSettings& Settings() const { return settings; }

    void LateUpdate() override;

protected:
    void OnEnable() override;

private:
    Engine::SceneRenderSettings settings;
    size_t knownScenes = 0;
};

}  // namespace Taviq::Kelvor
