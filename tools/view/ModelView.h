#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Image.h"

namespace Engine {
class Scene;
}  // namespace Engine

namespace Taviq::Kelvor {

/// What to draw and how.
struct ViewOptions {
    std::vector<float> angles{35.0f, 145.0f, 215.0f, 325.0f};  ///< degrees round the model; 0 looks at its front
    float pitch = 18.0f;                                       ///< degrees looking down
    glm::ivec2 size{1600, 1000};                               ///< px of the whole picture
    bool night = false;                                        ///< dusk light with the night glow on
    bool ground = true;                                        ///< a floor that catches the shadow
    bool figure = true;                                        ///< a 1.75 m figure beside the model, for scale
    std::vector<std::string> also;                             ///< more models drawn with it, in their own places
    std::vector<glm::vec3> lamps;                              ///< m, street lamp heads that shine down after dusk
    glm::vec3 place{0.0f};                                     ///< m, where the model stands (world)
    float heading = 0.0f;                                      ///< degrees, the model turned about the vertical
    /// When set, one view from `eye` towards `look` (m, world), as one standing in a street would see it.
    std::optional<glm::vec3> eye;
    glm::vec3 look{0.0f};
    float fieldOfView = 55.0f;      ///< degrees, for a view from an eye
    std::string quality = "Ultra";  ///< the quality level drawn with
};

/// Switches the street lamps among what `scene` draws as the game does at the hour the view is lit for, its afternoon
/// or, with `night`, its evening: their heads, the pools under them and the light sources at `lamps` are dark by day
/// and on after dusk.
void LightStreetLamps(Engine::Scene& scene, const ViewOptions& options);

/// Renders `modelPath` from each angle into one picture, a grid when there are several. Logs and gives nothing
/// when the model cannot be read or there is no OpenGL ES 3.0.
[[nodiscard]] std::optional<Engine::Image> RenderModelViews(const std::string& modelPath, const ViewOptions& options, std::string& report);

}  // namespace Taviq::Kelvor
