/*
 * Scrolls a content rectangle by rewriting its anchored position. Drags, the wheel, a set
 * normalised position and the step in LateUpdate each work out a target and hand it to MoveTo,
 * which locks the axes that do not scroll and raises ValueChanged. Overshoot is the shared test
 * for the ends, and each movement mode differs in how much of its correction it applies. While a
 * drag lasts, LateUpdate only measures velocity; after release it spends that velocity on coasting
 * or on the pull back. Bounds are compared in units around the viewport's pivot, so the content
 * has to be a direct child of the viewport.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"

namespace Engine {
namespace {
// Gives the part of an overstretch that still shows: it grows ever more slowly and stays below
// `viewSize`. With 100 units over in a view of 400, 100 * 0.55 / 400 = 0.1375, and (1 - 1 /
// 1.1375) * 400 is about 48. `viewSize` must not be zero, which OnDrag checks before the call.
float RubberDelta(float overStretching, float viewSize) {
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// Steps a critically damped spring towards `target`. `speed` is both read and written, so the
// caller has to carry it from frame to frame.
float SmoothDamp(float current, float target, float& speed, float time, float dt) {
    time = std::max(0.0001f, time);
    float omega = 2.0f / time;
    float x = omega * dt;
    // Approximates exp(-x) without calling it: at x = 1 it gives 1 / 2.715, about 0.368.
    float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * k;
    float result = target + (change + temp) * k;
    // A step that would pass the target lands on it and stops, so a long frame cannot make the
    // content swing to the other side.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        speed = 0.0f;
    }
    return result;
}
}  // namespace

RectTransform* ScrollView::View() const {
    if (viewport) {
        return viewport.Get();
    }
    auto own = GetComponent<RectTransform>();
    return own ? own.Get() : nullptr;
}

// Callers check `content` first. The result is in the same units as the viewport's LocalRect, and
// rotation or scale of the content is not taken into account.
Rect ScrollView::ContentInView() const {
    // The content is a child of the viewport: its pivot stands at its local position.
    glm::vec2 at = glm::vec2(content->Owner().GetTransform().LocalPosition());
    Rect local = content->LocalRect();
    return {at + local.min, at + local.max};
}

glm::vec2 ScrollView::Overshoot(glm::vec2 delta) const {
    RectTransform* view = View();
    if (!content || view == nullptr) {
        return {0.0f, 0.0f};
    }
    Rect bounds = ContentInView();
    bounds.min += delta;
    bounds.max += delta;
    Rect viewRect = view->LocalRect();
    glm::vec2 offset{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) {
            continue;
        }
        // Content smaller than the view is treated as the view's size, growing away from its pivot.
        float excess = viewRect.Size()[axis] - bounds.Size()[axis];
        // Content of 300 in a view of 400 leaves an excess of 100. With pivot y at 1 the lower
        // edge drops by 100 and the upper one stays, so short content rests against the top; a
        // pivot of 0.5 would centre it.
        if (excess > 0.0f) {
            float pivot = content->Pivot()[axis];
            bounds.min[axis] -= excess * pivot;
            bounds.max[axis] += excess * (1.0f - pivot);
        }
        // Bounds are now at least as large as the view, so only one end can have a gap. With the
        // view's top at 200 and the content's at 170, the offset is +30.
        if (bounds.max[axis] < viewRect.max[axis]) {
            offset[axis] = viewRect.max[axis] - bounds.max[axis];
        } else if (bounds.min[axis] > viewRect.min[axis]) {
            offset[axis] = viewRect.min[axis] - bounds.min[axis];
        }
    }
    return offset;
}

void ScrollView::MoveTo(glm::vec2 anchored) {
    if (!horizontal) {
        anchored.x = content->AnchoredPosition().x;
    }
    if (!vertical) {
        anchored.y = content->AnchoredPosition().y;
    }
    glm::vec2 delta = anchored - content->AnchoredPosition();
    // LateUpdate calls this even when the content rests; leaving here keeps ValueChanged from
    // being raised for no movement.
    if (delta == glm::vec2(0.0f)) {
        return;
    }
    content->SetAnchoredPosition(anchored);
    // Moved at once, so that bounds read right before the next layout.
    Transform& t = content->Owner().GetTransform();
    t.SetLocalPosition(t.LocalPosition() + glm::vec3(delta, 0.0f));
    ValueChanged.Raise(NormalizedPosition());
}

glm::vec2 ScrollView::NormalizedPosition() const {
    RectTransform* view = View();
    if (!content || view == nullptr) {
        return {0.0f, 0.0f};
    }
    Rect bounds = ContentInView();
    Rect viewRect = view->LocalRect();
    glm::vec2 result{0.0f};
    for (int axis = 0; axis < 2; ++axis) {
        float range = bounds.Size()[axis] - viewRect.Size()[axis];
        // With content of 1000 in a view of 400 the range is 600; a view minimum of -200 and a
        // content minimum of -500 give 300 / 600 = 0.5. Content that fits reports the left end and
        // the top.
        result[axis] = range <= 0.0f ? (axis == 1 ? 1.0f : 0.0f) : std::clamp((viewRect.min[axis] - bounds.min[axis]) / range, 0.0f, 1.0f);
    }
    return result;
}

void ScrollView::SetNormalizedPosition(glm::vec2 value) {
    RectTransform* view = View();
    if (!content || view == nullptr) {
        return;
    }
    Rect bounds = ContentInView();
    Rect viewRect = view->LocalRect();
    glm::vec2 target = content->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        float range = bounds.Size()[axis] - viewRect.Size()[axis];
        if (range > 0.0f) {
            // The inverse of NormalizedPosition. With a range of 600 and a view from -200 to 200,
            // y = 1 asks for a minimum of -800, which puts the top of the 1000 units at 200.
            float wantedMin = viewRect.min[axis] - std::clamp(value[axis], 0.0f, 1.0f) * range;
            target[axis] += wantedMin - bounds.min[axis];
        }
    }
    MoveTo(target);
    // Velocity left from a flick would otherwise carry the content away from the place just set.
    StopMovement();
    UserScrolled.Raise();
}

// Without this, the speed of an earlier flick would be blended into the velocity measured during
// the new drag.
void ScrollView::OnInitializeDrag(const PointerEvent&) { velocity = glm::vec2(0.0f); }

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    RectTransform* view = View();
    // One pointer holds the content at a time: a second one is ignored until the first lets go.
    if (event.button != 0 || !content || view == nullptr || dragging) {
        return;
    }
    dragging = true;
    dragPointer = event.pointerId;
    UserScrolled.Raise();
    // From where the finger went down, so the content stays under it through the drag threshold.
    pointerStart = view->ScreenToLocal(event.pressPosition);
    contentStart = content->AnchoredPosition();
    previous = contentStart;
}

void ScrollView::OnDrag(const PointerEvent& event) {
    RectTransform* view = View();
    if (!dragging || event.pointerId != dragPointer || !content || view == nullptr) {
        return;
    }
    // Measured from the start of the drag, not from the last event, so neither rounding nor the
    // rubber effect adds up over many events.
    glm::vec2 target = contentStart + (view->ScreenToLocal(event.position) - pointerStart);
    glm::vec2 offset = Overshoot(target - content->AnchoredPosition());
    // This puts the content exactly at its end, which is the Clamped result. Elastic then gives a
    // part back: 100 units too far in a view of 400 ends up about 48 past the end. Unrestricted
    // takes the whole correction back.
    target += offset;
    if (movement == Movement::Elastic) {
        glm::vec2 viewSize = view->LocalRect().Size();
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.0f && viewSize[axis] > 0.0f) {
                target[axis] -= RubberDelta(offset[axis], viewSize[axis]);
            }
        }
    } else if (movement == Movement::Unrestricted) {
        target -= offset;
    }
    MoveTo(target);
}

// Velocity is left as it is, for LateUpdate to go on from.
void ScrollView::OnEndDrag(const PointerEvent& event) {
    if (event.pointerId == dragPointer) {
        dragging = false;
    }
}

void ScrollView::OnScroll(glm::vec2 delta, const PointerEvent&) {
    if (!content) {
        return;
    }
    if (vertical && !horizontal) {
        delta = {0.0f, delta.y};
    } else if (horizontal && !vertical) {
        // A view that scrolls only sideways also follows the vertical wheel, which takes
        // precedence over a sideways delta.
        delta = {delta.y != 0.0f ? delta.y : delta.x, 0.0f};
    }
    // The wheel turned towards the player moves the view down the content, so the content goes up.
    glm::vec2 target = content->AnchoredPosition() + glm::vec2(-delta.x, -delta.y) * scrollSensitivity;
    // The wheel gets no rubber stretch: Elastic stops at the ends just as Clamped does.
    if (movement == Movement::Clamped || movement == Movement::Elastic) {
        target += Overshoot(target - content->AnchoredPosition());
    }
    MoveTo(target);
    StopMovement();
    UserScrolled.Raise();
}

void ScrollView::LateUpdate() {
    if (!content || View() == nullptr) {
        return;
    }
    float dt = Time::UnscaledDelta();
    // The measured velocity below divides by `dt`.
    if (dt <= 0.0f) {
        return;
    }
    glm::vec2 position = content->AnchoredPosition();
    if (dragging) {
        glm::vec2 moved = (position - previous) / dt;
        // Smooths the velocity over several frames: at dt = 0.02 a fifth of the new value is taken
        // in. Holding the content still before release lets the speed die away, so no flick
        // follows.
        velocity = glm::mix(velocity, moved, std::min(1.0f, dt * 10.0f));
        previous = position;
        return;
    }
    glm::vec2 offset = Overshoot({0.0f, 0.0f});
    glm::vec2 target = position;
    for (int axis = 0; axis < 2; ++axis) {
        // Past an end the spring replaces inertia on that axis, starting from the current
        // velocity; the other axis may still coast.
        if (movement == Movement::Elastic && offset[axis] != 0.0f) {
            float speed = velocity[axis];
            target[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
            velocity[axis] = std::abs(speed) < 1.0f ? 0.0f : speed;
        } else if (inertia) {
            // Raising to the power of `dt` makes the decay independent of the frame rate: at
            // 0.135, a speed of 1000 is 135 after one second. Decay alone would not reach zero,
            // hence the cut below 1 unit per second.
            velocity[axis] *= std::pow(decelerationRate, dt);
            if (std::abs(velocity[axis]) < 1.0f) {
                velocity[axis] = 0.0f;
            }
            target[axis] += velocity[axis] * dt;
        } else {
            velocity[axis] = 0.0f;
        }
    }
    if (movement == Movement::Clamped) {
        target += Overshoot(target - position);
    }
    MoveTo(target);
    previous = content->AnchoredPosition();
}

// Offers the preferred length only with `fitContent` on, content present and this axis scrolling;
// otherwise each value is -1.
LayoutSizes ScrollView::CalculateLayout(int axis, const RectTransform&) {
    const bool scrolls = axis == 0 ? horizontal : vertical;
    if (!fitContent || !scrolls || !content) {
        return {-1.0f, -1.0f, -1.0f};
    }
    return {-1.0f, LayoutRebuilder::SizesOf(*content, axis).preferred, -1.0f};
}

}  // namespace Engine
