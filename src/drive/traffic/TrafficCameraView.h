#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/render/Bounds.h"

namespace Pellacor::Flowmere {

/// Where the player's camera stands and what it sees, for the traffic's rules of sight and its lights.
struct TrafficCameraView {
    glm::vec3 position{0.0f};
    Engine::Frustum frustum;
};

/// The main camera's view this frame; none without a main camera. Finding the main camera may walk every scene, so
/// it is looked up once a frame, however many ask.
[[nodiscard]] const std::optional<TrafficCameraView>& MainCameraThisFrame();

}  // namespace Pellacor::Flowmere
