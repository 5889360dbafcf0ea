/*
 * Turns presses, drags and directional moves into a value within a range, and places the fill and
 * handle to match. Input and setters alike end in Set, which limits the value, refreshes the
 * visuals and raises the event only for a real change. Pointer positions pass through DragTo,
 * which measures them along the track as a fraction.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"

namespace Engine {

float Slider::Clamp(float v) const {
    // NaN would pass through std::clamp unchanged, so it and the infinities become the minimum.
    if (!std::isfinite(v)) {
        v = minValue;
    }
    // std::clamp needs its bounds in order, and the limits may cross while a range is being
    // changed: from 0 to 1, a new minimum of 5 gives bounds 1 and 5 until the maximum follows.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float newValue, bool notify) {
    float clamped = Clamp(newValue);
    if (clamped == value) {
        // The range may have changed though the value did not: 5 stands halfway in 0 to 10, but at
        // a quarter in 0 to 20.
        UpdateVisuals();
        return;
    }
    value = clamped;
    UpdateVisuals();
    if (notify) {
        // Raised last, so listeners find the new value stored and shown.
        ValueChanged.Raise(value);
    }
}

void Slider::SetValue(float newValue) { Set(newValue, true); }
void Slider::SetValueWithoutNotify(float newValue) { Set(newValue, false); }

void Slider::SetMinValue(float v) {
    minValue = v;
    Set(value, true);
}

void Slider::SetMaxValue(float v) {
    maxValue = v;
    Set(value, true);
}

void Slider::SetWholeNumbers(bool v) {
    wholeNumbers = v;
    Set(value, true);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue == minValue) {
        return 0.0f;
    }
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    int axis = Axis();
    if (fillRect) {
        glm::vec2 min{0.0f};
        glm::vec2 max{1.0f};
        if (Reversed()) {
            // Reversed, the fill grows from the far end: at t = 0.25 it spans 0.75 to 1.
            min[axis] = 1.0f - t;
        } else {
            max[axis] = t;
        }
        fillRect->SetAnchors(min, max);
        fillRect->SetOffsets({0.0f, 0.0f}, {0.0f, 0.0f});
    }
    if (handleRect) {
        // Only the anchor along the track moves; the handle keeps its own size and its place across the track.
        glm::vec2 min = handleRect->AnchorMin();
        glm::vec2 max = handleRect->AnchorMax();
        min[axis] = max[axis] = Reversed() ? 1.0f - t : t;
        handleRect->SetAnchors(min, max);
        glm::vec2 position = handleRect->AnchoredPosition();
        position[axis] = 0.0f;
        handleRect->SetAnchoredPosition(position);
    }
}

void Slider::DragTo(glm::vec2 screen) {
    Ref<RectTransform> track;
    if (handleRect) {
        track = handleRect->ParentRect();
    } else if (fillRect) {
        track = fillRect->ParentRect();
    }
    if (!track) {
        track = GetComponent<RectTransform>();
    }
    if (!track) {
        return;
    }
    int axis = Axis();
    Rect r = track->LocalRect();
    float length = r.Size()[axis];
    if (length <= 0.0f) {
        return;
    }
    // On a track from -100 to 100, a pointer at 50 with a grab offset of 10 gives (50 - 10 + 100)
    // / 200 = 0.7. The offset keeps a grabbed handle from jumping to the pointer.
    float t = (track->ScreenToLocal(screen)[axis] - grabOffset - r.min[axis]) / length;
    SetNormalizedValue(Reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (!IsInteractable() || event.button != 0) {
        return;
    }
    // Cleared on each accepted press, or a tap on the track would inherit the last grab's offset.
    grabOffset = 0.0f;
    pressedHandle = handleRect && handleRect->ContainsScreenPoint(event.position);
    if (pressedHandle) {
        grabOffset = handleRect->ScreenToLocal(event.position)[Axis()];
        return;
    }
    DragTo(event.position);
}

void Slider::OnPointerClick(const PointerEvent& event) {
    // A press that became a drag has set the value where it was let go.
    if (!IsInteractable() || event.button != 0 || event.dragging || !pressedHandle || !IsSwitch()) {
        return;
    }
    SetValue(value == minValue ? maxValue : minValue);
}

void Slider::OnInitializeDrag(const PointerEvent&) {}

void Slider::OnDrag(const PointerEvent& event) {
    if (IsInteractable() && event.button == 0) {
        DragTo(event.position);
    }
}

void Slider::OnMove(const MoveEvent& event) {
    if (!IsInteractable()) {
        Selectable::OnMove(event);
        return;
    }
    // Along the track the value moves; across it, navigation leads away.
    int axis = Axis();
    bool along = axis == 0 ? (event.direction == MoveDirection::Left || event.direction == MoveDirection::Right)
                           : (event.direction == MoveDirection::Up || event.direction == MoveDirection::Down);
    if (!along) {
        Selectable::OnMove(event);
        return;
    }
    bool increase = event.direction == MoveDirection::Right || event.direction == MoveDirection::Up;
    if (Reversed()) {
        increase = !increase;
    }
    // Whole numbers need a full step: a tenth of 0 to 3 is 0.3, which would round back to the old
    // value.
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    SetValue(value + (increase ? step : -step));
}

}  // namespace Engine
