#pragma once

#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

/// Moves a content rectangle inside a viewport by dragging and the wheel, with inertia after a flick and an
/// elastic pull back at the ends.
class ScrollView : public Component,
                   public ILayoutElement,
                   public IInitializeDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  ///< the element's own rectangle when none
    bool horizontal = false;
    bool vertical = true;
    Movement movement = Movement::Elastic;
    float elasticity = 0.1f;  ///< s to pull back
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< of the velocity left after one second
    float scrollSensitivity = 60.0f;  ///< units a wheel notch moves
    /// Offers the content's length on the scrolling axis as its own preferred one, so that a short list takes no
    /// more room than its entries in a layout, and a long one scrolls in what the layout can give it.
    bool fitContent = false;

    /// Raised with the normalised position whenever the content moved.
    Event<glm::vec2> ValueChanged;
    /// Raised when the player takes hold of the content, by starting a drag or turning the wheel over it.
    Event<> UserScrolled;

    [[nodiscard]] glm::vec2 Velocity() const { return velocity; }
    void StopMovement() { velocity = glm::vec2(0.0f); }
    /// 0 to 1 on each axis: x 0 shows the left end, y 1 the top.
    [[nodiscard]] glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 value);
    [[nodiscard]] bool IsDragging() const { return dragging; }

    void OnInitializeDrag(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnScroll(glm::vec2 delta, const PointerEvent& event) override;

    void LateUpdate() override;
    LayoutSizes CalculateLayout(int axis, const RectTransform& self) override;

    /// How far the content, moved by `delta`, would stand past its ends on the axes that scroll: the move that
    /// brings it back. Zero while it stays within them.
    [[nodiscard]] glm::vec2 Overshoot(glm::vec2 delta) const;

private:
    [[nodiscard]] RectTransform* View() const;
    [[nodiscard]] Rect ContentInView() const;
    void MoveTo(glm::vec2 anchored);

    glm::vec2 velocity{0.0f};
    glm::vec2 pointerStart{0.0f};
    glm::vec2 contentStart{0.0f};
    glm::vec2 previous{0.0f};
    int dragPointer = 0;
    bool dragging = false;
};

}  // namespace Engine
