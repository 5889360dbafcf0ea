#include "routes/map/KeepInView.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Taviq::Kelvor {
namespace {

/// How far to move a span of the view (`low` to `high`, 0 to 1) so that it lies inside `margin` of both ends, by no
/// more than `most`.
float InsideBy(float low, float high, float margin, float most) {
    float by = 0.0f;
    if (low < margin) {
        by = margin - low;
    } else if (high > 1.0f - margin) {
        by = 1.0f - margin - high;
    }
    return std::clamp(by, -most, most);
}

}  // namespace

void KeepInView::LateUpdate() {
    Engine::Transform& transform = GetTransform();
    if (!home || transform.Position() != shown) {
        home = transform.Position();  // placed anew
    }
    Engine::Ref<Engine::Camera> camera = Engine::Camera::Main();
    auto text = Owner().GetComponentInChildren<Engine::Text>();
    auto rect = text ? text->Owner().GetComponent<Engine::RectTransform>() : Engine::Ref<Engine::RectTransform>();
    if (transform.Position() != *home) {
        transform.SetPosition(*home);
    }
    shown = *home;
    if (!camera || camera->projection != Engine::Camera::Projection::Orthographic || !rect) {
        return;
    }
    // The span the text takes, centred in its box: the box is wider than most names.
    glm::vec2 low(1e9f), high(-1e9f);
    for (const glm::vec3& corner : text->CentredSpanCorners(*rect)) {
        const glm::vec2 at(camera->WorldToViewportPoint(corner));
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    const float aspect = camera->Aspect();
    const glm::vec2 by(InsideBy(low.x, high.x, edge / aspect, 0.5f * (high.x - low.x)),
                       InsideBy(low.y, high.y, edge, 0.5f * (high.y - low.y)));
    if (by == glm::vec2(0.0f)) {
        return;
    }
    // A whole view is twice the camera's size high and its aspect times that wide.
    const float viewHeight = 2.0f * camera->orthographicSize;
    const glm::quat turn = camera->GetTransform().Rotation();
    transform.SetPosition(*home + turn * glm::vec3(by.x * viewHeight * aspect, by.y * viewHeight, 0.0f));
    shown = transform.Position();
}

}  // namespace Taviq::Kelvor
