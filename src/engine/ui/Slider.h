#pragma once

#include <cmath>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// A value between a minimum and a maximum, set by dragging (each finger apart), by tapping the track, or by left
/// and right (up and down when vertical). A tap on the track moves the value there; a press on the handle takes it
/// and moves nothing until it is dragged, except on a switch (whole numbers one apart), where a tap on the handle
/// turns it to the other end. Writing `SetValue` from code raises `ValueChanged`; `SetValueWithoutNotify` does not.
class Slider : public Selectable, public IInitializeDragHandler, public IDragHandler, public IPointerClickHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    /// Stretched from the start of the track to the value.
    Ref<RectTransform> fillRect;
    /// Placed at the value; its parent is the track that pointers are measured on.
    Ref<RectTransform> handleRect;
    Event<float> ValueChanged;

    [[nodiscard]] float Value() const { return value; }
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    [[nodiscard]] float MinValue() const { return minValue; }
    [[nodiscard]] float MaxValue() const { return maxValue; }
    /// Changing the range keeps the value inside it (and says so when that moves it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    [[nodiscard]] bool WholeNumbers() const { return wholeNumbers; }
    void SetWholeNumbers(bool v);
    /// 0 to 1 along the range.
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const PointerEvent& event) override;
    void OnInitializeDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
    void OnMove(const MoveEvent& event) override;
    [[nodiscard]] bool TakesMoves() const override { return IsInteractable(); }

protected:
    void OnEnable() override;

private:
    void Set(float newValue, bool notify);
    [[nodiscard]] float Clamp(float v) const;
    void UpdateVisuals();
    void DragTo(glm::vec2 screen);
    [[nodiscard]] int Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    [[nodiscard]] bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    /// Two values only, off and on: what a tap on the handle turns over.
    [[nodiscard]] bool IsSwitch() const { return wholeNumbers && std::abs(maxValue - minValue) == 1.0f; }

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    float grabOffset = 0.0f;     // units from the handle's centre where it was grabbed
    bool pressedHandle = false;  // the press began on the handle
};

}  // namespace Engine
