/*
 * Sets its object's local position, scale and rotation anew each frame from real time and the main
 * camera.
 */
#include "drive/events/DriveEventMarker.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Maths.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace Taviq::Kelvor::DriveEventHandlers {

// Enabling the marker again replays its growth.
void DriveEventMarker::OnEnable() { shownFor = 0.0f; }

void DriveEventMarker::LateUpdate() {
    shownFor += Engine::Time::UnscaledDelta();
    auto& transform = GetTransform();
    // With a period of 1.4 s and a height of 0.12 m one swing runs from -0.12 to 0.12 m and back.
    const float bob = std::sin(static_cast<float>(Engine::Time::RealTime()) * 6.2831853f / bobPeriod) * bobHeight;
    // Overwrites any local offset, so the marker is placed through its parent.
    transform.SetLocalPosition({0.0f, bob, 0.0f});
    // A small overshoot as it appears, then its own size.
    const float t = popSeconds > 0.0f ? std::clamp(shownFor / popSeconds, 0.0f, 1.0f) : 1.0f;
    const float pop = t < 1.0f ? t * (1.0f + 0.3f * std::sin(t * 3.1415927f)) : 1.0f;
    transform.SetLocalScale(glm::vec3(scale * pop));
    if (auto camera = Engine::Camera::Main()) {
        const glm::vec3 away = transform.Position() - camera->GetTransform().Position();
        // At the camera's own position there is no direction to normalise; the last rotation
        // stays.
        if (glm::dot(away, away) > 1e-4f) {
            transform.SetRotation(Engine::Maths::LookRotation(glm::normalize(away)));
        }
    }
}

}  // namespace Taviq::Kelvor::DriveEventHandlers
