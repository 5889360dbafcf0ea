#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include <glm/common.hpp>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Global.h"
#include "engine/render/RenderLists.h"
#include "engine/render/Texture.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace Engine {

namespace {

struct CameraGlobals {
    Event<Camera&> beforeAny;
    Event<Camera&> afterAny;
    glm::ivec2 screen{1280, 720};
};
Global<CameraGlobals> globals;

}  // namespace

Event<Camera&>& Camera::BeforeAnyRender() { return globals->beforeAny; }
Event<Camera&>& Camera::AfterAnyRender() { return globals->afterAny; }
glm::ivec2 Camera::ScreenSize() { return globals->screen; }
// At least one pixel each way, so that a minimised window cannot give Aspect a zero size.
void Camera::SetScreenSize(glm::ivec2 size) { globals->screen = glm::max(size, glm::ivec2(1)); }

void Camera::OnEnable() { RenderLists::Add(RenderLists::Get().cameras, *this); }
void Camera::OnDisable() { RenderLists::Remove(RenderLists::Get().cameras, *this); }

namespace {

/// Where a camera comes when the world is searched: its scene, then the sibling index of each object from the root
/// down, then its place among its object's cameras. Depth first, a parent before its children, so comparing keys
/// gives the search order.
std::vector<size_t> SearchOrderKey(const Camera& camera, const std::vector<Ref<Scene>>& scenes) {
    // Built from the camera's object up to the root, then the scene, and reversed. The first
    // camera on child 0 of root object 2 in scene 1 gets {1, 2, 0, 0}. A scene missing from the
    // list gets the index past the end and sorts last.
    std::vector<size_t> key;
    for (const Object* at = &camera.Owner(); at != nullptr; at = at->Parent() ? at->Parent().Get() : nullptr) {
        key.push_back(at->SiblingIndex());
    }
    const Scene* scene = &camera.Owner().GetScene();
    auto found = std::ranges::find_if(scenes, [&](const Ref<Scene>& s) { return s.Get() == scene; });
    key.push_back(static_cast<size_t>(found - scenes.begin()));
    std::ranges::reverse(key);
    const auto own = camera.Owner().GetComponents<Camera>();
    key.push_back(static_cast<size_t>(std::ranges::find_if(own, [&](const Ref<Camera>& c) { return c.Get() == &camera; }) - own.begin()));
    return key;
}

}  // namespace

Ref<Camera> Camera::Main() {
    // Enabled cameras are listed, so the usual single candidate costs no walk through the scenes.
    Ref<Camera> candidate;
    int candidates = 0;
    bool standInsOnly = true;
    for (const auto& camera : RenderLists::Get().cameras) {
        if (camera && camera->isMain && camera->IsActiveAndEnabled()) {
            if (!camera->standIn && standInsOnly) {
                standInsOnly = false;
                candidate = {};
                candidates = 0;
            }
            if (camera->standIn == standInsOnly) {
                candidate = camera;
                ++candidates;
            }
        }
    }
    // With several candidates but no current world there is no search order, so the last one
    // listed is returned; with none, the reference is empty.
    if (candidates <= 1 || !World::HasCurrent()) {
        return candidate;
    }
    // Several: the first in the world's search order, found from each one's place in it rather than by walking every
    // scene, which a drive among the city's cells would do several times a frame.
    const auto scenes = World::Current().Scenes();
    std::vector<size_t> best;
    for (const auto& camera : RenderLists::Get().cameras) {
        if (!camera || !camera->isMain || !camera->IsActiveAndEnabled() || camera->standIn != standInsOnly) {
            continue;
        }
        std::vector<size_t> key = SearchOrderKey(*camera, scenes);
        // Vectors compare element by element, so the scene decides first, then the root object. A
        // key is never empty, which lets an empty `best` mean that nothing has been chosen yet.
        if (best.empty() || key < best) {
            best = std::move(key);
            candidate = camera;
        }
    }
    return candidate;
}

bool Camera::Draws() const {
    if (!IsActiveAndEnabled()) {
        return false;
    }
    if (!standIn || !isMain) {
        return true;
    }
    return !std::ranges::any_of(RenderLists::Get().cameras, [](const Ref<Camera>& camera) {
        return camera && camera->isMain && !camera->standIn && camera->IsActiveAndEnabled();
    });
}

float Camera::Aspect() const {
    glm::vec2 size = target ? glm::vec2(target->Width(), target->Height()) : glm::vec2(ScreenSize());
    // Both rectangles hold width and height in z and w as fractions: a 1280 × 720 screen with a
    // viewport of half height gives 1280 / 360, about 3.56.
    size *= glm::vec2(viewport.z, viewport.w) * glm::vec2(composition.z, composition.w);
    return size.y > 0.0f ? std::max(size.x / size.y, 1e-4f) : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    glm::vec3 eye = t.Position();
    return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    float nearPlane = std::max(nearClip, 1e-3f);
    // Keeps the far plane beyond the near one, since equal planes would divide by zero in the
    // projection.
    float farPlane = std::max(farClip, nearPlane + 1e-2f);
    glm::mat4 composed;
    if (projection == Projection::Orthographic) {
        float h = std::max(orthographicSize, 1e-4f);
        float w = h * Aspect();
        composed = glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    } else {
        float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
        composed = glm::perspectiveLH_NO(fov, Aspect(), nearPlane, farPlane);
    }
    // The composed part's -1..1 to where it lies in the viewport's -1..1.
    const glm::vec2 size = glm::max(glm::vec2(composition.z, composition.w), glm::vec2(1e-4f));
    // A composition of x 0.5 and width 0.5 gives size 0.5 and offset 0.5, so -1..1 lands on 0..1,
    // the right half of the viewport.
    const glm::vec2 offset = 2.0f * glm::vec2(composition.x, composition.y) + size - 1.0f;
    glm::mat4 place(1.0f);
    place[0][0] = size.x;
    place[1][1] = size.y;
    // The fourth column multiplies clip w, so the shift is still exact after the perspective
    // divide.
    place[3][0] = offset.x;
    place[3][1] = offset.y;
    return place * composed;
}

glm::vec2 Camera::ViewportReach() const {
    const glm::vec2 size = glm::max(glm::vec2(composition.z, composition.w), glm::vec2(1e-4f));
    const glm::vec2 offset = 2.0f * glm::vec2(composition.x, composition.y) + size - 1.0f;
    // Maps the viewport's edges back into the composed part's own range and takes the larger
    // distance from its centre. For the right half above, the edges fall at -3 and 1, so the reach
    // is 3; a composition filling the viewport gives 1.
    return glm::max(glm::abs(-1.0f - offset), glm::abs(1.0f - offset)) / size;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 clip = WorldToClip() * glm::vec4(world, 1.0f);
    glm::vec3 view = glm::vec3(ViewMatrix() * glm::vec4(world, 1.0f));
    // Avoids dividing by zero in the eye's plane. A negative w is kept, so points behind a
    // perspective camera come out mirrored; the returned z, the depth along the view, is negative
    // for them.
    float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

float Camera::ScreenHeightOf(const Bounds& worldBounds) const {
    if (worldBounds.Empty()) {
        return 0.0f;
    }
    // Uses the sphere around the box, so the result does not change as the camera turns. With
    // radius 1 at distance 10 and a 90 degree field of view, half the view is 10 high and the
    // result is 0.1 of the screen height.
    float radius = glm::length(worldBounds.Size()) * 0.5f;
    if (projection == Projection::Orthographic) {
        return radius / std::max(orthographicSize, 1e-4f);
    }
    float distance = glm::length(worldBounds.Centre() - GetTransform().Position());
    float halfHeight = std::max(distance, 1e-3f) * std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    return radius / halfHeight;
}

}  // namespace Engine
