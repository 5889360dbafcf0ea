/*
 * Scales a map label with the camera's zoom and sets its canvas's raster density to match.
 * LateUpdate does the work when the zoom has changed.
 */
#include "routes/map/MapZoomScale.h"

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace Taviq::Kelvor {

float MapLayers::CrispPixelsPerUnit(float scale, float zoom) {
    const float screenHeight = static_cast<float>(std::max(1, Engine::Camera::ScreenSize().y));
    const float perUnit = zoom > 0.0f ? scale * screenHeight / (2.0f * zoom) : 1.0f;
    // On a screen 1080 px high, scale 1.4 at zoom 600 gives 1.26, which becomes 1.25.
    return std::clamp(std::round(perUnit * 8.0f) / 8.0f, 0.25f, 8.0f);
}

void MapZoomScale::LateUpdate() {
    Engine::Ref<Engine::Camera> camera = Engine::Camera::Main();
    if (!camera || camera->projection != Engine::Camera::Projection::Orthographic || camera->orthographicSize == shownZoom) {
        return;
    }
    shownZoom = camera->orthographicSize;
    // With the default values, zoom 300 gives t = 0.5 and a scale of 0.725.
    float t = camMaxZoom > 0.0f ? std::clamp(shownZoom / camMaxZoom, 0.0f, 1.0f) : 1.0f;
    float scale = minScale + (maxScale - minScale) * t;
    Owner().GetTransform().SetLocalScale(glm::vec3(scale));
    if (auto canvas = Owner().GetComponent<Engine::Canvas>()) {
        canvas->worldPixelsPerUnit = MapLayers::CrispPixelsPerUnit(scale, shownZoom);
    }
}

}  // namespace Taviq::Kelvor
