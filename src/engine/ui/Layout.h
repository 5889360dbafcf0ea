#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Object;

/// Sizes an element offers to the layout of its parent, for one axis (0 x, 1 y). The horizontal sizes of every
/// element are asked before any vertical one, so a text knows its width when it reports its height.
struct LayoutSizes {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;  ///< share of the space left over; 0 takes none
};

/// Anything that reports layout sizes: texts, images, layout groups, `LayoutElement`.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual LayoutSizes CalculateLayout(int axis, const RectTransform& self) = 0;
    /// Higher wins where several components of one object report.
    [[nodiscard]] virtual int LayoutPriority() const { return 0; }
};

/// Sizes given by hand; a negative value leaves that size to the other components.
class LayoutElement : public Component, public ILayoutElement {
public:
    glm::vec2 minSize{-1.0f};
    glm::vec2 preferredSize{-1.0f};
    glm::vec2 flexibleSize{-1.0f};
    /// Takes the element out of its parent's layout group: it is placed by its own anchors.
    bool ignoreLayout = false;

    LayoutSizes CalculateLayout(int axis, const RectTransform& self) override;
    [[nodiscard]] int LayoutPriority() const override { return 1; }
};

enum class Alignment { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

/// Places the active children of its object that take part in layout. Sizes come from the children's layout
/// sizes; what is left over goes to flexible children, or to all when `forceExpand` is set.
class LayoutGroup : public Component, public ILayoutElement {
public:
    glm::vec4 padding{0.0f};  ///< units left, bottom, right, top
    Alignment childAlignment = Alignment::TopLeft;

    /// Where on an axis an alignment puts things: 0 left or top, 0.5 centre, 1 right or bottom.
    [[nodiscard]] static float AlignmentFraction(Alignment alignment, int axis);

    /// Sets the children's sizes and positions along one axis; the size of this element is resolved already.
    virtual void SetChildren(int axis, RectTransform& self) = 0;

protected:
    [[nodiscard]] std::vector<Ref<RectTransform>> LayoutChildren() const;
    static void PlaceChild(RectTransform& child, int axis, float start, float length, const RectTransform& self);
};

/// Children in a row (x) or a column (y, top to bottom).
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;  ///< units between children
    bool controlChildWidth = true;
    bool controlChildHeight = true;
    bool forceExpandWidth = false;
    bool forceExpandHeight = false;
    bool reverse = false;

    LayoutSizes CalculateLayout(int axis, const RectTransform& self) override;
    void SetChildren(int axis, RectTransform& self) override;

protected:
    explicit LinearLayoutGroup(int mainAxis) : mainAxis(mainAxis) {}

private:
    int mainAxis;
};

/// A row; children fill its height unless told otherwise.
class HorizontalLayout : public LinearLayoutGroup {
public:
    HorizontalLayout() : LinearLayoutGroup(0) { forceExpandHeight = true; }
};

/// A column, top to bottom; children fill its width unless told otherwise.
class VerticalLayout : public LinearLayoutGroup {
public:
    VerticalLayout() : LinearLayoutGroup(1) { forceExpandWidth = true; }
};

/// Children in cells of one size, filled row by row from the top left.
class GridLayout : public LayoutGroup {
public:
    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    /// Columns; 0 fits as many as the width allows.
    int columns = 0;

    LayoutSizes CalculateLayout(int axis, const RectTransform& self) override;
    void SetChildren(int axis, RectTransform& self) override;

private:
    [[nodiscard]] int ColumnsFor(float width, size_t count) const;
};

/// Makes its own element as large as its content wants, on the axes it is told to.
class SizeFitter : public Component {
public:
    enum class Fit { None, Min, Preferred };
    Fit horizontal = Fit::None;
    Fit vertical = Fit::None;
};

/// Resolves rectangles. The interface system runs it once a frame in the layout phase; call `Rebuild` where sizes
/// must be right at once.
class LayoutRebuilder {
public:
    /// Lays out the whole canvas that `object` belongs to.
    static void Rebuild(Object& object);
    /// Lays out one tree whose root rectangle has the given size.
    static void LayoutTree(RectTransform& root, glm::vec2 rootSize);
    /// The combined layout sizes of an element (the highest-priority report of its components).
    [[nodiscard]] static LayoutSizes SizesOf(const RectTransform& rect, int axis);

private:
    static void Measure(RectTransform& rect, int axis);
    static void Resolve(RectTransform& rect, int axis);
    static void Place(RectTransform& rect, std::vector<Ref<RectTransform>>& resized);
};

}  // namespace Engine
