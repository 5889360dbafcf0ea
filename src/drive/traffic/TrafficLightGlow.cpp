#include "drive/traffic/TrafficLightGlow.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "drive/traffic/TrafficCameraView.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Pellacor::Flowmere {

float TrafficLightGlow::ScaleAt(float distance) const {
    if (fullSizeDistance <= 0) {
        return 1;
    }
    return std::clamp(distance / fullSizeDistance, minScale, std::max(maxScale, minScale));
}

void TrafficLightGlow::LateUpdate() {
    const auto& camera = MainCameraThisFrame();
    if (!camera) {
        return;
    }
    // Only towards the drivers it faces: seen from behind or the side, a grown halo would show past its housing.
    const glm::vec3 toCamera = camera->position - GetTransform().Position();
    const float distance = glm::length(toCamera);
    const float facing = distance > 1e-3f ? glm::dot(toCamera / distance, GetTransform().Forward()) : 0.0f;
    const float scale = minScale + (ScaleAt(distance) - minScale) * std::clamp((facing - 0.2f) * 2.0f, 0.0f, 1.0f);
    // Small changes wait: the lamps need not follow every centimetre the camera moves.
    if (std::abs(scale - applied) < 0.02f * applied) {
        return;
    }
    applied = scale;
    GetTransform().SetLocalScale(glm::vec3(scale));
}

}  // namespace Pellacor::Flowmere
