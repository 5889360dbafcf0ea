/*
 * Holds the geometry of interface rectangles: setters that express a rectangle through anchors,
 * offsets and pivot, and queries for its size and its corners in world space. The setters mostly
 * change the inputs of the layout, and the resolved `size` and `position` follow when the layout
 * next runs. It also caches an object's interface components and child rectangles, so that the
 * layout passes needn't search for them on each visit; both caches check themselves against the
 * object whenever they are read.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include <glm/mat4x4.hpp>

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace Engine {

Rect Rect::Intersect(const Rect& o) const {
    Rect r{glm::max(min, o.min), glm::min(max, o.max)};
    // Rectangles that don't overlap would come out inverted, so they collapse to zero size: 0 to
    // 10 against 20 to 30 gives 20 to 20.
    r.max = glm::max(r.max, r.min);
    return r;
}

// Both offsets are measured from the anchors, `min` from the lower and `max` from the upper one.
// With a pivot of 0.5, offsets of 10 and -10 give a `sizeDelta` of -20 and an anchored position of
// 10 - 10 = 0.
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

// Solves the anchor formula for `sizeDelta`: a width of 150 in a parent of 200 with anchors 0 and
// 1 needs -50. Once an element is laid out, `Size` keeps returning the old value until the next
// layout.
void RectTransform::SetSize(glm::vec2 newSize) {
    Ref<RectTransform> parent = ParentRect();
    glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.0f);
    sizeDelta = newSize - (anchorMax - anchorMin) * parentSize;
}

// Before the first layout the size is estimated from the anchors up through the parents; layout
// groups and fitters play no part in that estimate.
glm::vec2 RectTransform::Size() const {
    if (laidOut) {
        return size;
    }
    Ref<RectTransform> parent = ParentRect();
    glm::vec2 parentSize = parent ? parent->Size() : glm::vec2(0.0f);
    return glm::max(glm::vec2(0.0f), (anchorMax - anchorMin) * parentSize + sizeDelta);
}

void RectTransform::SetWorldPosition(glm::vec3 world) {
    Transform& t = Owner().GetTransform();
    Object* parent = Owner().ParentPointer();
    glm::vec3 local = parent ? parent->GetTransform().InverseTransformPoint(world) : world;
    glm::vec2 delta = glm::vec2(local) - glm::vec2(t.LocalPosition());
    // The anchored position moves by the same amount as the transform, so the next layout of an
    // anchored element arrives at this place again instead of undoing the move.
    anchoredPosition += delta;
    position += delta;
    t.SetLocalPosition({local.x, local.y, t.LocalPosition().z});
}

void RectTransform::WorldCorners(glm::vec3 corners[4]) const {
    Rect r = LocalRect();
    const glm::mat4& m = Owner().GetTransform().LocalToWorld();
    // The corners run bottom left, top left, top right, bottom right.
    corners[0] = glm::vec3(m * glm::vec4(r.min.x, r.min.y, 0.0f, 1.0f));
    corners[1] = glm::vec3(m * glm::vec4(r.min.x, r.max.y, 0.0f, 1.0f));
    corners[2] = glm::vec3(m * glm::vec4(r.max.x, r.max.y, 0.0f, 1.0f));
    corners[3] = glm::vec3(m * glm::vec4(r.max.x, r.min.y, 0.0f, 1.0f));
}

Rect RectTransform::ScreenRect() const {
    glm::vec3 c[4];
    WorldCorners(c);
    Rect r{glm::vec2(c[0]), glm::vec2(c[0])};
    // Taking the extremes of all four corners yields the enclosing upright box even when the
    // element is rotated.
    for (auto& p : c) {
        r.min = glm::min(r.min, glm::vec2(p));
        r.max = glm::max(r.max, glm::vec2(p));
    }
    return r;
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screen) const {
    return glm::vec2(Owner().GetTransform().InverseTransformPoint(glm::vec3(screen, 0.0f)));
}

// Rebuilds the cache when the number of components changed or a checked reference died. The second
// test matters when a cached component is swapped for another and the count stays the same.
const RectTransform::Parts& RectTransform::GetParts() const {
    const Object& o = Owner();
    bool stale = parts.componentCount != o.ComponentCount();
    auto dead = [](const auto& ref) { return ref.IsDead(); };
    stale = stale || dead(parts.group) || dead(parts.fitter) || dead(parts.element) || dead(parts.clip) ||
            std::ranges::any_of(parts.graphics, dead) || std::ranges::any_of(parts.groups, dead);
    if (!stale) {
        return parts;
    }
    parts = Parts{};
    parts.componentCount = o.ComponentCount();
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component& c = o.ComponentAt(i);
        // For the single-valued parts the first matching component wins; graphics and canvas
        // groups are collected in full.
        if (auto* group = dynamic_cast<LayoutGroup*>(&c); group && !parts.group) {
            parts.group = *group;
        }
        if (auto* fitter = dynamic_cast<SizeFitter*>(&c); fitter && !parts.fitter) {
            parts.fitter = *fitter;
        }
        if (auto* element = dynamic_cast<LayoutElement*>(&c); element && !parts.element) {
            parts.element = *element;
        }
        if (auto* clip = dynamic_cast<RectClip*>(&c); clip && !parts.clip) {
            parts.clip = *clip;
        }
        if (auto* graphic = dynamic_cast<Graphic*>(&c)) {
            parts.graphics.emplace_back(*graphic);
        }
        if (auto* group = dynamic_cast<CanvasGroup*>(&c)) {
            parts.groups.emplace_back(*group);
        }
        if (auto* element = dynamic_cast<ILayoutElement*>(&c)) {
            // The interface pointer can't tell whether its component still lives, so a reference
            // is stored beside it for `SizesOf` to test before the call.
            parts.layoutElements.emplace_back(Ref<Component>(c), element);
        }
    }
    return parts;
}

// The result runs parallel to the object's children, with an empty entry for a child without a
// rectangle. Comparing the child pointers in order also notices reordering, and any mismatch
// rebuilds the list that earlier callers may still hold by reference.
const std::vector<Ref<RectTransform>>& RectTransform::ChildRects() const {
    const Object& o = Owner();
    bool same = childKeys.size() == o.ChildCount();
    for (size_t i = 0; same && i < childKeys.size(); ++i) {
        same = childKeys[i] == &o.Child(i) && !childRects[i].IsDead();
        // A child that gained a rectangle since.
        same = same && (childRects[i] || o.Child(i).ComponentCount() == 0 || !o.Child(i).GetComponent<RectTransform>());
    }
    if (!same) {
        childKeys.clear();
        childRects.clear();
        for (size_t i = 0; i < o.ChildCount(); ++i) {
            childKeys.push_back(&o.Child(i));
            childRects.push_back(o.Child(i).GetComponent<RectTransform>());
        }
    }
    return childRects;
}

Ref<Canvas> RectTransform::GetCanvas() const {
    Ref<Canvas> found;
    for (const Object* o = &Owner(); o != nullptr; o = o->ParentPointer()) {
        // The walk goes on after a match, so the outermost canvas wins.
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
