#include "engine/ui/RectTransform.h"

#include <algorithm>

#include <glm/mat4x4.hpp>

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"

namespace Engine {

Rect Rect::Intersect(const Rect& o) const {
    Rect r{glm::max(min, o.min), glm::min(max, o.max)};
    r.max = glm::max(r.max, r.min);
    return r;
}

void RectTransform::SetOffsets(glm::vec2 min, glm::vec2 max) {
    sizeDelta = max - min;
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    SetOffsets(glm::vec2(inset), glm::vec2(-inset));
}

void RectTransform::Place(glm::vec2 anchorAndPivot, glm::vec2 newSize, glm::vec2 newPosition) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    sizeDelta = newSize;
    anchoredPosition = newPosition;
}

void RectTransform::SetSize(glm::vec2 newSize) {
    Ref<RectTransform> parent = ParentRect();
    glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.0f);
    sizeDelta = newSize - (anchorMax - anchorMin) * parentSize;
}

void RectTransform::WorldCorners(glm::vec3 corners[4]) const {
    Rect r = LocalRect();
    const glm::mat4& m = Owner().GetTransform().LocalToWorld();
    corners[0] = glm::vec3(m * glm::vec4(r.min.x, r.min.y, 0.0f, 1.0f));
    corners[1] = glm::vec3(m * glm::vec4(r.min.x, r.max.y, 0.0f, 1.0f));
    corners[2] = glm::vec3(m * glm::vec4(r.max.x, r.max.y, 0.0f, 1.0f));
    corners[3] = glm::vec3(m * glm::vec4(r.max.x, r.min.y, 0.0f, 1.0f));
}

Rect RectTransform::ScreenRect() const {
    glm::vec3 c[4];
    WorldCorners(c);
    Rect r{glm::vec2(c[0]), glm::vec2(c[0])};
    for (auto& p : c) {
        r.min = glm::min(r.min, glm::vec2(p));
        r.max = glm::max(r.max, glm::vec2(p));
    }
    return r;
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screen) const {
    return glm::vec2(Owner().GetTransform().InverseTransformPoint(glm::vec3(screen, 0.0f)));
}

Ref<Canvas> RectTransform::GetCanvas() const {
    Ref<Canvas> found;
    for (const Object* o = &Owner(); o != nullptr; o = o->ParentPointer()) {
        if (auto canvas = o->GetComponent<Canvas>()) {
            found = canvas;
        }
    }
    return found;
}

Ref<RectTransform> RectTransform::ParentRect() const {
    Object* parent = Owner().ParentPointer();
    return parent ? parent->GetComponent<RectTransform>() : Ref<RectTransform>();
}

}  // namespace Engine
