#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// Moves a name that stands on the map (a world canvas, a district's) in from the edge of the main camera's view
/// until the part of it that its text takes is whole on screen: at the edge of the plan "Old Town" was cut to "Old
/// To". It moves at most half the text's size, so that a name whose place has left the view goes with it. Orthographic
/// cameras only; under any other the name stays where it was placed.
class KeepInView : public Engine::Component {
public:
    static constexpr int kExecutionOrder = 10;  ///< after the camera has moved and the name has taken its zoom's size

    static constexpr float kEdge = 0.02f;
    float edge = kEdge;  ///< of the view's height, kept between the text and the view's edge

    void LateUpdate() override;

private:
    std::optional<glm::vec3> home;  ///< m, world: where the name was placed
    glm::vec3 shown{0.0f};          ///< m, world: where it was last moved to; a name found elsewhere was placed anew
};

}  // namespace Taviq::Kelvor
