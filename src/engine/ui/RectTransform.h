#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace Engine {

/// An axis-aligned rectangle; y points up.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    [[nodiscard]] glm::vec2 Size() const { return max - min; }
    [[nodiscard]] float Width() const { return max.x - min.x; }
    [[nodiscard]] float Height() const { return max.y - min.y; }
    [[nodiscard]] glm::vec2 Centre() const { return (min + max) * 0.5f; }
    [[nodiscard]] bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
    [[nodiscard]] bool Overlaps(const Rect& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
    [[nodiscard]] Rect Intersect(const Rect& o) const;
    bool operator==(const Rect&) const = default;
};

class Canvas;
class CanvasGroup;
class Graphic;
class ILayoutElement;
class LayoutElement;
class LayoutGroup;
class RectClip;
class SizeFitter;

/// The rectangle of an interface element, placed in its parent's rectangle. The origin is bottom left and y points
/// up. Anchors are fractions of the parent (0 to 1); the pivot is a fraction of the element itself, the point that
/// `anchoredPosition` places and about which it turns and scales. With both anchors equal, `sizeDelta` is the size;
/// with stretched anchors it is what is added to the anchored span. Units are canvas units (1920 x 1080 screen).
///
/// Layout (once a frame, and on `LayoutRebuilder::Rebuild`) resolves the rectangle and writes the object's local
/// position; rotation and scale of the transform are the element's own.
class RectTransform : public Component {
public:
    [[nodiscard]] glm::vec2 AnchorMin() const { return anchorMin; }
    [[nodiscard]] glm::vec2 AnchorMax() const { return anchorMax; }
    [[nodiscard]] glm::vec2 Pivot() const { return pivot; }
    [[nodiscard]] glm::vec2 AnchoredPosition() const { return anchoredPosition; }
    [[nodiscard]] glm::vec2 SizeDelta() const { return sizeDelta; }
    void SetAnchorMin(glm::vec2 value) { anchorMin = value; }
    void SetAnchorMax(glm::vec2 value) { anchorMax = value; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    void SetPivot(glm::vec2 value) { pivot = value; }
    void SetAnchoredPosition(glm::vec2 value) { anchoredPosition = value; }
    void SetSizeDelta(glm::vec2 value) { sizeDelta = value; }

    /// Distances of the lower-left and upper-right corners from their anchors.
    [[nodiscard]] glm::vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    [[nodiscard]] glm::vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot); }
    void SetOffsets(glm::vec2 min, glm::vec2 max);
    /// Fills the parent, inset by `inset` units on every side.
    void Stretch(float inset = 0.0f);
    /// Anchors and pivot at one point of the parent (0 to 1), with a size.
    void Place(glm::vec2 anchorAndPivot, glm::vec2 size, glm::vec2 position = {0.0f, 0.0f});
    /// Sets the size whatever the anchors: the span from the anchors is kept, `sizeDelta` changes.
    void SetSize(glm::vec2 size);

    /// The resolved size, from the last layout; before the first one, what the anchors and the parent's size give.
    [[nodiscard]] glm::vec2 Size() const;
    /// True once a layout has placed the element: before that its world position is not yet where it will show.
    [[nodiscard]] bool IsLaidOut() const { return laidOut; }
    /// The resolved rectangle around the pivot, in the element's own units.
    [[nodiscard]] Rect LocalRect() const { return {-pivot * size, (glm::vec2(1.0f) - pivot) * size}; }
    /// The four corners (lower left, upper left, upper right, lower right) in world space: screen pixels for a
    /// screen canvas.
    void WorldCorners(glm::vec3 corners[4]) const;
    /// The bounds of the corners on the screen, px from the lower left.
    [[nodiscard]] Rect ScreenRect() const;
    /// Moves the element so that its pivot stands at a world point (screen px for a screen canvas), by changing its
    /// anchored position: layout keeps it there.
    void SetWorldPosition(glm::vec3 world);
    /// A screen point (px from the lower left) in this element's own units, relative to its pivot.
    [[nodiscard]] glm::vec2 ScreenToLocal(glm::vec2 screen) const;
    [[nodiscard]] bool ContainsScreenPoint(glm::vec2 screen) const { return LocalRect().Contains(ScreenToLocal(screen)); }

    /// Raised by layout after the resolved size changed, with the new size.
    Event<glm::vec2> SizeChanged;

    /// The interface components of the element's object, found once and kept until its components change; layout,
    /// drawing and hit tests ask every frame.
    struct Parts {
        Ref<LayoutGroup> group;
        Ref<SizeFitter> fitter;
        Ref<LayoutElement> element;
        Ref<RectClip> clip;
        std::vector<Ref<Graphic>> graphics;
        std::vector<Ref<CanvasGroup>> groups;
        std::vector<std::pair<Ref<Component>, ILayoutElement*>> layoutElements;
        size_t componentCount = static_cast<size_t>(-1);
    };
    [[nodiscard]] const Parts& GetParts() const;
    /// The rectangles of the children, in order (none where a child has no rectangle).
    [[nodiscard]] const std::vector<Ref<RectTransform>>& ChildRects() const;

    /// The canvas this element belongs to (itself when it is one), or none.
    [[nodiscard]] Ref<Canvas> GetCanvas() const;
    /// The first child rectangle of the parent, when the parent is an element.
    [[nodiscard]] Ref<RectTransform> ParentRect() const;

private:
    friend class LayoutRebuilder;
    friend class LayoutGroup;
    friend class LinearLayoutGroup;
    friend class GridLayout;

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // Layout state.
    glm::vec2 size{0.0f};
    glm::vec2 position{0.0f};  // of the pivot in the parent's units
    glm::vec2 minSize{0.0f};
    glm::vec2 preferredSize{0.0f};
    glm::vec2 flexibleSize{0.0f};
    bool driven[2] = {false, false};
    glm::vec2 reportedSize{-1.0f};
    bool laidOut = false;
    mutable Parts parts;
    mutable std::vector<const void*> childKeys;  // identities of the children, only compared
    mutable std::vector<Ref<RectTransform>> childRects;
};

}  // namespace Engine
