/*
 * Turns touches, the wheel and focus requests into the position and orthographic size of the map's
 * camera. Input comes first in a frame: drags, pinches and the wheel change the camera at once,
 * while a double tap sets a target. The focus calls set one too, as a screen point of the present
 * view that `SetZoomTarget` turns back into a world point. `Step` then carries the move on,
 * working out the place over the ground from the stored start, target and progress, not from where
 * the last frame left the camera.
 */
#include "routes/map/RoadNetworkUICameraController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiSystem.h"

namespace Taviq::Kelvor {

void RoadNetworkUICameraController::Awake() { cam = Owner().GetComponent<Engine::Camera>(); }

float RoadNetworkUICameraController::Zoom() const { return cam ? cam->orthographicSize : 0.0f; }

void RoadNetworkUICameraController::OnDisable() { animating = false; }

// Looks through all hits under the point, so a map icon in front does not hide a screen's element
// behind it.
bool RoadNetworkUICameraController::OverInterface(glm::vec2 screen) const {
    for (const auto& hit : Engine::UiSystem::Of(GetWorld()).Raycast(screen)) {
        // The map's own icons stand on a world canvas of the map layer; only the screens above it count.
        if (hit.object && hit.object->Layer() != Owner().Layer()) {
            return true;
        }
    }
    return false;
}

void RoadNetworkUICameraController::Update() {
    if (!cam) {
        return;
    }
    if (Engine::InputSystem::HasCurrent()) {
        auto& input = Engine::InputSystem::Current();
        const auto& fingers = input.Fingers();
        const Engine::Finger* first = !fingers.empty() ? &fingers[0] : nullptr;
        const Engine::Finger* second = fingers.size() > 1 ? &fingers[1] : nullptr;
        HandleFingers(first, second, static_cast<int>(fingers.size()), Engine::Time::RealTime());
        if (const auto* scroll = input.Mouse().FindControl("scroll")) {
            float notches = scroll->ReadVector().y;
            if (notches != 0.0f && !OverInterface(input.Mouse().FindControl("position")->ReadVector())) {
                // A positive notch shrinks the size and so zooms in. The step is a share of the
                // present size, which makes a notch feel alike at every zoom: with a step of 0.1
                // it is 60 m at size 600 and 20 m at 200.
                ZoomCamera(-notches * wheelZoomStep * cam->orthographicSize);
            }
        }
    }
    // Comes after the input, so a running move overrides a drag or wheel turn of the same frame:
    // `ApplyProgress` sets position and size outright.
    Step(Engine::Time::UnscaledDelta());
}

// Exactly two fingers pinch and exactly one drags or taps; three or more do nothing. A single
// finger over a screen's element is dropped before the tap timer is touched, so taps on buttons
// never count towards a double tap.
void RoadNetworkUICameraController::HandleFingers(const Engine::Finger* first, const Engine::Finger* second, int count, double now) {
    if (count == 2 && first && second) {
        Pinch(*first, *second);
        return;
    }
    if (count != 1 || !first || OverInterface(first->position)) {
        return;
    }
    if (first->phase == Engine::TouchPhase::Began) {
        bool doubleTap = now < doubleTapTimer + doubleTapMinTime;
        // Set at every counted touch, also the second of a pair. With 0.3 s, touches at 10.0, 10.2
        // and 10.4 s give two double taps, at 10.2 and at 10.4.
        doubleTapTimer = now;
        if (doubleTap) {
            float size = cam->orthographicSize;
            // With limits of 120 and 600 the threshold is 360, so sizes above 240 go in to 120 and
            // the rest go out to 600.
            float target = std::abs(size - zoomMax) < (zoomMin + zoomMax) * 0.5f ? zoomMin : zoomMax;
            SetZoomTarget(first->position, target, zoomInOutTime);
        }
    }
    PanCamera(first->position - first->delta, first->position);
}

void RoadNetworkUICameraController::Pinch(const Engine::Finger& a, const Engine::Finger& b) {
    // A finger at rest gets a zero direction, as normalising a zero vector would give NaN. The dot
    // product below is then 0, so a pinch with one still finger drags without zooming.
    auto direction = [](glm::vec2 v) { return glm::length(v) < 0.00001f ? glm::vec2(0.0f) : glm::normalize(v); };
    glm::vec2 q1 = a.position - a.delta, q2 = b.position - b.delta;
    glm::vec2 middle = (a.position + b.position) * 0.5f, previousMiddle = (q1 + q2) * 0.5f;
    if (glm::dot(direction(a.delta), direction(b.delta)) < 0.0f) {
        glm::vec3 before = ToWorld(middle);
        // Fingers moving apart give a negative increment and zoom in: from 200 to 210 px at a
        // sensitivity of 0.8 the size falls by 8 m.
        ZoomCamera((glm::length(q1 - q2) - glm::length(a.position - b.position)) * pinchZoomSensitivity);
        glm::vec3 after = ToWorld(middle);
        // The zoom changes which world point lies under the fingers' middle. Moving by the
        // difference brings the earlier one back, unless the bounds stop the camera.
        PanCamera(before - after);
    }
    PanCamera(previousMiddle, middle);
}

glm::vec3 RoadNetworkUICameraController::InBounds(glm::vec3 position) const {
    position.x = std::clamp(position.x, worldBoundXMin, worldBoundXMax);
    position.z = std::clamp(position.z, worldBoundZMin, worldBoundZMax);
    // The height is taken from the camera as it stands, so no offset or target can lift or lower
    // it.
    position.y = Owner().GetTransform().Position().y;
    return position;
}

void RoadNetworkUICameraController::PanCamera(glm::vec2 screenStart, glm::vec2 screenEnd) {
    // Start minus end moves the camera against the finger, which keeps the grabbed point of the
    // map under it.
    PanCamera(ToWorld(screenStart) - ToWorld(screenEnd));
}

void RoadNetworkUICameraController::PanCamera(const glm::vec3& worldOffset) {
    auto& transform = Owner().GetTransform();
    transform.SetPosition(InBounds(transform.Position() + worldOffset));
}

void RoadNetworkUICameraController::ZoomCamera(float increment) {
    if (cam) {
        cam->orthographicSize = std::clamp(cam->orthographicSize + increment, zoomMin, zoomMax);
    }
}

glm::vec3 RoadNetworkUICameraController::ToWorld(glm::vec2 screen) const {
    if (!cam) {
        return glm::vec3(0.0f);
    }
    glm::vec2 size = glm::vec2(Engine::Camera::ScreenSize());
    // Pixels 0 to the screen's size become -1 to 1; the lower limit of 1 avoids a division by
    // zero. The depth of -1 has no bearing on the result: the last line slides the point along the
    // view direction, which in an orthographic view leaves its screen position alone.
    glm::vec2 ndc = screen / glm::max(size, glm::vec2(1.0f)) * 2.0f - 1.0f;
    glm::vec4 world = glm::inverse(cam->WorldToClip()) * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec3 point = glm::vec3(world) / world.w;
    // Depth 0: the point in the camera's own plane.
    glm::vec3 eye = Owner().GetTransform().Position();
    glm::vec3 forward = Owner().GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return point - forward * glm::dot(point - eye, forward);
}

glm::vec2 RoadNetworkUICameraController::ToScreen(const glm::vec3& world) const {
    if (!cam) {
        return glm::vec2(0.0f);
    }
    glm::vec3 viewport = cam->WorldToViewportPoint(world);
    return glm::vec2(viewport) * glm::vec2(Engine::Camera::ScreenSize());
}

void RoadNetworkUICameraController::FocusOnPoint(const glm::vec3& world, std::optional<glm::vec2> offset) {
    glm::vec3 centre = world;
    if (cam) {
        // At the end of the move the view is 2 x zoomMax high; the camera stands off the point by the offset.
        const glm::vec2 size = glm::max(glm::vec2(Engine::Camera::ScreenSize()), glm::vec2(1.0f));
        const glm::quat rotation = Owner().GetTransform().Rotation();
        const glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
        const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec2 rest = offset.value_or(FocusOffsetFor(size.x / size.y));
        // The camera goes the opposite way to the offset. With 0.25 across, a size of 600 and a
        // 16:9 screen, the view ends about 2133 m wide and the camera rests some 533 m to the left
        // of the point.
        centre -= right * (rest.x * 2.0f * zoomMax * size.x / size.y) + up * (rest.y * 2.0f * zoomMax);
    }
    SetZoomTarget(ToScreen(centre), zoomMax, zoomInOutTime);
}

float RoadNetworkUICameraController::ZoomToFit(const Engine::Bounds& area, const MapRoom& room, float aspect) const {
    if (area.Empty()) {
        return 0.0f;
    }
    // The area's extent across and up the view: the camera looks straight down, so only its ground corners count.
    const glm::quat rotation = Owner().GetTransform().Rotation();
    const glm::vec3 axes[2] = {rotation * glm::vec3(1.0f, 0.0f, 0.0f), rotation * glm::vec3(0.0f, 1.0f, 0.0f)};
    glm::vec2 extent{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        // The absolute parts of the view axis give the width of the box's shadow on it, which
        // holds for a camera turned about the vertical too.
        const glm::vec3 along{std::abs(axes[axis].x), 0.0f, std::abs(axes[axis].z)};
        extent[axis] = glm::dot(area.Size(), along);
    }
    // The view is 2 x size high and 2 x size x aspect wide; the margin is a share of its height on every side.
    const float height = room.max.y - room.min.y - 2.0f * fitMargin;
    // The room's width share times the aspect is in units of the view's height, like the margin,
    // so the margin is equally wide on all sides.
    const float width = (room.max.x - room.min.x) * aspect - 2.0f * fitMargin;
    if (height <= 0.0f || width <= 0.0f) {
        // Infinity exceeds `zoomMax`, so `FocusOnArea` passes over this room; if it has to use it
        // as the last one, its clamp brings the size down to `zoomMax`.
        return std::numeric_limits<float>::infinity();
    }
    // The larger need wins, so the area overflows in neither direction. An area 830 m high in a
    // room of full height with a margin of 0.085 needs 830 / (2 x 0.83) = 500.
    return std::max(extent.y / (2.0f * height), extent.x / (2.0f * width));
}

void RoadNetworkUICameraController::FocusOnArea(const Engine::Bounds& area, std::span<const MapRoom> rooms) {
    if (!cam || area.Empty()) {
        return;
    }
    const glm::vec2 size = glm::max(glm::vec2(Engine::Camera::ScreenSize()), glm::vec2(1.0f));
    const float aspect = size.x / size.y;
    MapRoom room;
    if (!rooms.empty()) {
        // The order of the rooms is the caller's preference: the first that fits wins, even if a
        // later one would show the area larger.
        auto fits = std::ranges::find_if(rooms, [&](const MapRoom& r) { return ZoomToFit(area, r, aspect) <= zoomMax; });
        room = fits != rooms.end() ? *fits : rooms.back();
    }
    const float zoom = std::clamp(ZoomToFit(area, room, aspect), zoomFitMin, zoomMax);
    // The camera stands off the area's middle by as much as the room's middle stands off the view's.
    const glm::vec2 rest = (room.min + room.max) * 0.5f - 0.5f;
    const glm::quat rotation = Owner().GetTransform().Rotation();
    const glm::vec3 right = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 centre = area.Centre() - right * (rest.x * 2.0f * zoom * aspect) - up * (rest.y * 2.0f * zoom);
    SetZoomTarget(ToScreen(centre), zoom, zoomInOutTime);
}

glm::vec2 RoadNetworkUICameraController::FocusOffsetFor(float aspect) const {
    if (!narrowFocusOffset) {
        return focusOffset;
    }
    constexpr float kNarrow = 4.0f / 3.0f;
    constexpr float kWide = 16.0f / 9.0f;
    // A 16:10 screen has an aspect of 1.6, which lies 0.6 of the way from 4:3 to 16:9, so it takes
    // 0.6 of the wide offset and 0.4 of the narrow one.
    return glm::mix(*narrowFocusOffset, focusOffset, std::clamp((aspect - kNarrow) / (kWide - kNarrow), 0.0f, 1.0f));
}

void RoadNetworkUICameraController::SetZoomTarget(glm::vec2 screen, float zoom, float duration) {
    // Must come before the lines below: `DerivativeAt` reads the start, target and duration of the
    // old move, which they overwrite.
    previousVelocity = IsZoomOngoing() && totalDuration > 0.0f ? DerivativeAt(currentTime / totalDuration, totalDuration) : glm::vec3(0.0f);
    startPos = Owner().GetTransform().Position();
    startZoom = Zoom();
    targetPos = ToWorld(screen);
    targetZoom = zoom;
    currentTime = 0.0f;
    totalDuration = duration;
    if (animating) {
        return;  // the running move carries on with the new values
    }
    // Reached only when no move runs. During one, a duration of 0 takes effect in the next `Step`,
    // which ends the move at its target.
    if (duration <= 0.0f) {
        ApplyProgress(1.0f);
        return;
    }
    animating = true;
    ApplyProgress(0.0f);
}

void RoadNetworkUICameraController::Step(float seconds) {
    if (!animating) {
        return;
    }
    currentTime += seconds;
    if (totalDuration <= 0.0f || currentTime >= totalDuration) {
        // The last step is taken at exactly 1, so the move ends on its target however long the
        // frame was.
        ApplyProgress(1.0f);
        animating = false;
        return;
    }
    ApplyProgress(currentTime / totalDuration);
}

glm::vec3 RoadNetworkUICameraController::PositionAt(float progress) const {
    float a = zoomInOutCurve.Evaluate(progress);
    // The old velocity shifts the base by a weight that grows ever more slowly with `a`: 0 at the
    // start, 0.375 at 0.5 and 0.5 at 1. At `a` = 1 the blend below gives the target whatever the
    // base is, so the drift cannot spoil the end.
    float k = a - a * a * 0.5f;
    glm::vec3 base = InBounds(startPos + previousVelocity * k * totalDuration);
    return InBounds(base + a * (targetPos - base));
}

// A difference quotient in m/s, for a duration above 0. It looks forward in the first half and
// back in the second, so both samples stay within 0 to 1.
glm::vec3 RoadNetworkUICameraController::DerivativeAt(float progress, float duration) const {
    constexpr float h = 0.01f;
    if (progress < 0.5f) {
        return (PositionAt(progress + h) - PositionAt(progress)) / (duration * h);
    }
    return (PositionAt(progress) - PositionAt(progress - h)) / (duration * h);
}

void RoadNetworkUICameraController::ApplyProgress(float progress) {
    float a = zoomInOutCurve.Evaluate(progress);
    Owner().GetTransform().SetPosition(PositionAt(progress));
    if (cam) {
        // Size and position share the same eased share, so they arrive together. Halfway from 600
        // to 120 the size is 360.
        cam->orthographicSize = std::clamp(startZoom + a * (targetZoom - startZoom), zoomMin, zoomMax);
    }
}

}  // namespace Taviq::Kelvor
