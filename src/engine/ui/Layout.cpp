/*
 * Computes the size and position of the rectangles in an interface tree, first along x and then
 * along y. For each axis, `Measure` gathers the wanted sizes from the leaves up, and `Resolve`
 * hands out the real sizes from the root down, through a layout group where there is one and
 * through anchors elsewhere. The passes communicate through fields of `RectTransform`: the
 * measured sizes, `size`, `position` and the `driven` flags. When both axes are done, `Place`
 * writes the positions to the transforms, and size changes are announced last of all.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

float PaddingSum(const glm::vec4& padding, int axis) { return axis == 0 ? padding.x + padding.z : padding.y + padding.w; }
/// Padding at the start of an axis: the left, or the top (children run downwards).
float PaddingStart(const glm::vec4& padding, int axis) { return axis == 0 ? padding.x : padding.w; }

// Returns a copy, so the caller's loop doesn't depend on the cached list behind `ChildRects`. That
// list has empty entries for children without a rectangle, which are dropped here.
std::vector<Ref<RectTransform>> ActiveChildRects(const RectTransform& rect) {
    std::vector<Ref<RectTransform>> list;
    for (const auto& child : rect.ChildRects()) {
        if (child && child->Owner().ActiveSelf() && !child->Owner().IsBeingDestroyed()) {
            list.push_back(child);
        }
    }
    return list;
}

Ref<LayoutGroup> GroupOf(const RectTransform& rect) {
    const auto& group = rect.GetParts().group;
    return group && group->Enabled() ? group : Ref<LayoutGroup>();
}

// An empty result means that the size isn't fitted on this axis and the anchors decide it.
std::optional<SizeFitter::Fit> FitOf(const RectTransform& rect, int axis) {
    const auto& fitter = rect.GetParts().fitter;
    if (!fitter || !fitter->Enabled()) {
        return std::nullopt;
    }
    auto fit = axis == 0 ? fitter->horizontal : fitter->vertical;
    return fit == SizeFitter::Fit::None ? std::nullopt : std::optional(fit);
}

}  // namespace

// --- Sizes ----------------------------------------------------------------------------------------------------

LayoutSizes LayoutElement::CalculateLayout(int axis, const RectTransform&) {
    return {minSize[axis], preferredSize[axis], flexibleSize[axis]};
}

// Each of the three sizes is decided separately. If a text reports a preferred width of 120 at
// priority 0 and a `LayoutElement` gives 80 at priority 1, the result is 80; if that element
// leaves its minimum at -1, the text's minimum still counts. Equal priorities take the larger
// value.
LayoutSizes LayoutRebuilder::SizesOf(const RectTransform& rect, int axis) {
    struct Best {
        int priority = -1000;
        float value = -1.0f;
        void Offer(int p, float v) {
            // A negative size means "no opinion" and must not raise the priority, or it would shut
            // out real values from lower ones.
            if (v < 0.0f) {
                return;
            }
            if (p > priority) {
                priority = p;
                value = v;
            } else if (p == priority) {
                value = std::max(value, v);
            }
        }
    };
    Best min;
    Best preferred;
    Best flexible;
    for (const auto& [component, element] : rect.GetParts().layoutElements) {
        if (!component || !component->Enabled() || component->IsBeingDestroyed()) {
            continue;
        }
        LayoutSizes sizes = element->CalculateLayout(axis, rect);
        int p = element->LayoutPriority();
        min.Offer(p, sizes.min);
        preferred.Offer(p, sizes.preferred);
        flexible.Offer(p, sizes.flexible);
    }
    // Sizes that nobody reported are still -1 and become 0. Preferred is then lifted to the
    // minimum, so the code that shares out space can count on preferred - min not being negative.
    LayoutSizes result{std::max(0.0f, min.value), std::max(0.0f, preferred.value), std::max(0.0f, flexible.value)};
    result.preferred = std::max(result.preferred, result.min);
    return result;
}

// --- Groups ---------------------------------------------------------------------------------------------------

std::vector<Ref<RectTransform>> LayoutGroup::LayoutChildren() const {
    auto self = GetComponent<RectTransform>();
    if (!self) {
        return {};
    }
    auto list = ActiveChildRects(*self);
    std::erase_if(list, [](const Ref<RectTransform>& r) {
        const auto& element = r->GetParts().element;
        return element && element->Enabled() && element->ignoreLayout;
    });
    return list;
}

// Relies on the order of the `Alignment` values, three to a row: `BottomLeft` is 6, so its column
// is 0 and its row 2, giving 0 on x and 1 on y.
float LayoutGroup::AlignmentFraction(Alignment alignment, int axis) {
    int index = static_cast<int>(alignment);
    int column = index % 3;  // left, centre, right
    int row = index / 3;     // top, middle, bottom
    return (axis == 0 ? column : row) * 0.5f;
}

// Takes `start` as a distance from the left or top edge and turns it into a position relative to
// the parent's pivot, with y up. For a parent 200 high and both pivots at 0.5, a child of length
// 40 starting at 10 lands at y = 100 - 10 - 20 = 70.
void LayoutGroup::PlaceChild(RectTransform& child, int axis, float start, float length, const RectTransform& self) {
    child.size[axis] = length;
    if (axis == 0) {
        float left = -self.pivot.x * self.size.x;
        child.position.x = left + start + child.pivot.x * length;
    } else {
        float top = (1.0f - self.pivot.y) * self.size.y;
        child.position.y = top - start - (1.0f - child.pivot.y) * length;
    }
    // Tells `Resolve` to leave this axis alone; otherwise the anchors would overwrite the
    // placement.
    child.driven[axis] = true;
}

// Sums the children along the main axis and takes the largest across it. The children's measured
// sizes must be current, which `Measure` ensures by visiting them first. A child whose size isn't
// controlled counts with its `sizeDelta` as both minimum and preferred, so it can't shrink or
// grow.
LayoutSizes LinearLayoutGroup::CalculateLayout(int axis, const RectTransform&) {
    bool control = axis == 0 ? controlChildWidth : controlChildHeight;
    LayoutSizes total;
    auto children = LayoutChildren();
    for (auto& child : children) {
        LayoutSizes c = control ? LayoutSizes{child->minSize[axis], child->preferredSize[axis], child->flexibleSize[axis]}
                                : LayoutSizes{child->sizeDelta[axis], child->sizeDelta[axis], 0.0f};
        if (axis == mainAxis) {
            total.min += c.min;
            total.preferred += c.preferred;
            total.flexible += c.flexible;
        } else {
            total.min = std::max(total.min, c.min);
            total.preferred = std::max(total.preferred, c.preferred);
            total.flexible = std::max(total.flexible, c.flexible);
        }
    }
    float extra = PaddingSum(padding, axis);
    if (axis == mainAxis && children.size() > 1) {
        extra += spacing * float(children.size() - 1);
    }
    total.min += extra;
    total.preferred += extra;
    return total;
}

void LinearLayoutGroup::SetChildren(int axis, RectTransform& self) {
    auto children = LayoutChildren();
    if (reverse) {
        std::ranges::reverse(children);
    }
    bool control = axis == 0 ? controlChildWidth : controlChildHeight;
    bool expand = axis == 0 ? forceExpandWidth : forceExpandHeight;
    float inner = std::max(0.0f, self.size[axis] - PaddingSum(padding, axis));
    float startPad = PaddingStart(padding, axis);
    float align = AlignmentFraction(childAlignment, axis);

    auto sizes = [&](const RectTransform& c) {
        LayoutSizes s = control ? LayoutSizes{c.minSize[axis], c.preferredSize[axis], c.flexibleSize[axis]}
                                : LayoutSizes{c.sizeDelta[axis], c.sizeDelta[axis], 0.0f};
        // Forced expansion gives a child a share of at least 1, but only where the group controls
        // the size.
        if (expand && control) {
            s.flexible = std::max(s.flexible, 1.0f);
        }
        return s;
    };

    // Across the main axis children don't compete for room. A flexible one fills the inner size;
    // another keeps its preferred size, cut to the inner size but not below its minimum. With 100
    // inside, a preferred 140 becomes 100, while a minimum of 120 stays 120 and sticks out.
    if (axis != mainAxis) {
        for (auto& child : children) {
            LayoutSizes s = sizes(*child);
            float length = (s.flexible > 0.0f && control) ? inner : std::clamp(s.preferred, s.min, std::max(s.min, inner));
            PlaceChild(*child, axis, startPad + (inner - length) * align, length, self);
        }
        return;
    }

    float space = inner - spacing * float(children.empty() ? 0 : children.size() - 1);
    float minTotal = 0.0f;
    float prefTotal = 0.0f;
    float flexTotal = 0.0f;
    for (auto& child : children) {
        LayoutSizes s = sizes(*child);
        minTotal += s.min;
        prefTotal += s.preferred;
        flexTotal += s.flexible;
    }
    // Short of room, the flexible children give way first, down to their minimum: a growing text wraps before a
    // fixed chip or button beside it is squeezed. Only then do the others share what is still missing.
    float flexSlack = 0.0f;
    for (auto& child : children) {
        LayoutSizes s = sizes(*child);
        if (s.flexible > 0.0f) {
            flexSlack += s.preferred - s.min;
        }
    }
    // Example with a flexible child (min 40, preferred 160) and a fixed one (min 50, preferred
    // 80). In 200 units 40 are missing out of a flexible slack of 120, so the flexible child gets
    // 40 + 120 * 2/3 = 120 and the fixed one keeps 80. In 100 units 140 are missing: the flexible
    // child drops to 40, and the last 20 come out of the fixed slack of 30, leaving 60.
    const float missing = std::max(0.0f, prefTotal - space);
    const float flexSqueeze = flexSlack > 0.0f ? std::clamp(1.0f - missing / flexSlack, 0.0f, 1.0f) : 1.0f;
    const float stillMissing = std::max(0.0f, missing - flexSlack);
    const float fixedSlack = (prefTotal - minTotal) - flexSlack;
    // Below the sum of the minimums both factors are 0: children stay at their minimum and run
    // past the end of the box.
    const float fixedSqueeze = fixedSlack > 0.0f ? std::clamp(1.0f - stillMissing / fixedSlack, 0.0f, 1.0f) : 1.0f;
    float leftover = std::max(0.0f, space - prefTotal);
    // Alignment matters only when no child is flexible, since flexible children use up the
    // leftover themselves.
    float offset = flexTotal > 0.0f ? 0.0f : leftover * align;
    float cursor = startPad + offset;
    for (auto& child : children) {
        LayoutSizes s = sizes(*child);
        float length = s.min + (s.preferred - s.min) * (s.flexible > 0.0f ? flexSqueeze : fixedSqueeze);
        if (flexTotal > 0.0f) {
            // Shares follow the flexible values: 60 left over between 1 and 2 gives 20 and 40.
            length += leftover * s.flexible / flexTotal;
        }
        PlaceChild(*child, axis, cursor, length, self);
        cursor += length + spacing;
    }
}

int GridLayout::ColumnsFor(float width, size_t count) const {
    if (columns > 0) {
        return columns;
    }
    float inner = width - PaddingSum(padding, 0);
    // One spacing is added to the width because the last column has no gap after it: cells of 100
    // with gaps of 10 in 320 units give 330 / 110 = 3 columns. The divisor is kept at 1 or more to
    // avoid dividing by zero.
    int fit = static_cast<int>(std::floor((inner + spacing.x) / std::max(1.0f, cellSize.x + spacing.x)));
    // The result is at least 1 even without children, because callers divide by it.
    return std::clamp(fit, 1, std::max(1, static_cast<int>(count)));
}

LayoutSizes GridLayout::CalculateLayout(int axis, const RectTransform& self) {
    size_t count = LayoutChildren().size();
    if (axis == 0) {
        // The width isn't known yet while x is measured, so a free grid asks for a roughly square
        // shape: 10 children prefer 4 columns. Its minimum is a single column.
        int cols = columns > 0 ? columns : std::max(1, static_cast<int>(std::ceil(std::sqrt(double(count)))));
        float pref = float(cols) * cellSize.x + float(std::max(0, cols - 1)) * spacing.x + PaddingSum(padding, 0);
        float min = (columns > 0 ? pref : cellSize.x + PaddingSum(padding, 0));
        return {min, pref, 0.0f};
    }
    // Uses the width resolved in the x pass, so y must be measured after it. The division rounds
    // up: 10 children in 4 columns make 13 / 4 = 3 rows.
    int cols = ColumnsFor(self.size.x, count);
    int rows = count == 0 ? 0 : static_cast<int>((count + size_t(cols) - 1) / size_t(cols));
    float height = float(rows) * cellSize.y + float(std::max(0, rows - 1)) * spacing.y + PaddingSum(padding, 1);
    return {height, height, 0.0f};
}

void GridLayout::SetChildren(int axis, RectTransform& self) {
    auto children = LayoutChildren();
    int cols = ColumnsFor(self.size.x, children.size());
    int rows = children.empty() ? 0 : static_cast<int>((children.size() + size_t(cols) - 1) / size_t(cols));
    // Counts only occupied columns, so three children in a grid of five columns are aligned as a
    // block of three.
    int cells = axis == 0 ? std::min<int>(cols, static_cast<int>(children.size())) : rows;
    float block = float(cells) * cellSize[axis] + float(std::max(0, cells - 1)) * spacing[axis];
    float inner = self.size[axis] - PaddingSum(padding, axis);
    float start = PaddingStart(padding, axis) + std::max(0.0f, inner - block) * AlignmentFraction(childAlignment, axis);
    for (size_t i = 0; i < children.size(); ++i) {
        // Child 5 in a grid of 3 columns goes to column 2 and row 1, both counted from 0.
        int index = axis == 0 ? static_cast<int>(i) % cols : static_cast<int>(i) / cols;
        PlaceChild(*children[i], axis, start + float(index) * (cellSize[axis] + spacing[axis]), cellSize[axis], self);
    }
}

// --- The rebuild ----------------------------------------------------------------------------------------------

void LayoutRebuilder::Measure(RectTransform& rect, int axis) {
    // Children go first, because a group's own sizes are built from the sizes stored on its
    // children.
    for (auto& child : ActiveChildRects(rect)) {
        Measure(*child, axis);
    }
    LayoutSizes sizes = SizesOf(rect, axis);
    rect.minSize[axis] = sizes.min;
    rect.preferredSize[axis] = sizes.preferred;
    rect.flexibleSize[axis] = sizes.flexible;
}

// Expects `rect.size` on this axis to be final and settles the children before descending into
// them, so each level can rely on the one above.
void LayoutRebuilder::Resolve(RectTransform& rect, int axis) {
    if (auto group = GroupOf(rect)) {
        // The flags are cleared so that `SetChildren` marks just the children it places now. One
        // with `ignoreLayout` stays unmarked and is placed by its anchors below.
        for (auto& child : ActiveChildRects(rect)) {
            child->driven[axis] = false;
        }
        group->SetChildren(axis, rect);
    }
    for (auto& child : ActiveChildRects(rect)) {
        RectTransform& c = *child;
        if (!c.driven[axis]) {
            float parentSize = rect.size[axis];
            float parentMin = -rect.pivot[axis] * parentSize;
            // Anchors are fractions of the parent. In a parent of 200, anchors 0 and 1 with a
            // `sizeDelta` of -20 give a length of 180; with equal anchors the span is 0 and
            // `sizeDelta` is the length itself.
            float span = (c.anchorMax[axis] - c.anchorMin[axis]) * parentSize;
            float length = span + c.sizeDelta[axis];
            // A fitter replaces the anchored length, but isn't consulted on an axis that the
            // parent's group has set.
            if (auto fit = FitOf(c, axis)) {
                length = *fit == SizeFitter::Fit::Min ? c.minSize[axis] : c.preferredSize[axis];
            }
            c.size[axis] = std::max(0.0f, length);
            c.position[axis] = parentMin + (c.anchorMin[axis] + (c.anchorMax[axis] - c.anchorMin[axis]) * c.pivot[axis]) * parentSize +
                               c.anchoredPosition[axis];
        }
        Resolve(c, axis);
    }
}

void LayoutRebuilder::Place(RectTransform& rect, std::vector<Ref<RectTransform>>& resized) {
    for (auto& child : ActiveChildRects(rect)) {
        Transform& t = child->Owner().GetTransform();
        glm::vec3 p = t.LocalPosition();
        // The transform is written only when x or y really changed, and z is kept because layout
        // doesn't own it.
        if (p.x != child->position.x || p.y != child->position.y) {
            t.SetLocalPosition({child->position.x, child->position.y, p.z});
        }
        // From here on `RectTransform::Size` returns the resolved size instead of estimating it
        // from the anchors.
        child->laidOut = true;
        if (child->size != child->reportedSize) {
            resized.push_back(child);
        }
        Place(*child, resized);
    }
}

void LayoutRebuilder::LayoutTree(RectTransform& root, glm::vec2 rootSize) {
    root.size = rootSize;
    root.laidOut = true;
    // The x axis is finished completely before y is measured, since heights may depend on final
    // widths, as with wrapped text or a grid with free columns.
    for (int axis = 0; axis < 2; ++axis) {
        Measure(root, axis);
        Resolve(root, axis);
    }
    std::vector<Ref<RectTransform>> resized;
    if (root.size != root.reportedSize) {
        resized.push_back(root);
    }
    Place(root, resized);
    // Listeners run only after the whole tree is placed, so they see finished sizes. A listener
    // may destroy other elements, hence the check of each reference.
    for (auto& rect : resized) {
        if (rect) {
            // Recorded before the event is raised, so a listener that triggers another layout
            // doesn't get the same size reported again.
            rect->reportedSize = rect->size;
            glm::vec2 size = rect->size;
            CallLogged("size change of an interface element", [&] { rect->SizeChanged.Raise(size); });
        }
    }
}

// Does nothing for an object without a rectangle or outside a canvas. The canvas is the outermost
// one, so nested canvases are laid out along with it.
void LayoutRebuilder::Rebuild(Object& object) {
    auto rect = object.GetComponent<RectTransform>();
    if (!rect) {
        return;
    }
    auto canvas = rect->GetCanvas();
    if (!canvas) {
        return;
    }
    UiSystem::Of(object.GetWorld()).LayoutCanvas(*canvas);
}

}  // namespace Engine
