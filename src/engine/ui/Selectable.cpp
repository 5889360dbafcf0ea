/*
 * Keeps the state of a control and finds where a move from it leads. Pointer and selection events
 * update two counters and a flag, CurrentState ranks these into one state, and ShowState fades the
 * target graphic to the matching tint. Selection itself is held by the event system: Select and
 * OnPointerDown only ask for it, and `hasSelection` turns true when OnSelect arrives. LateUpdate
 * catches changes that came without an event. Enabled controls register in a shared list, which
 * automatic navigation searches.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/core/Global.h"
#include "engine/ui/Canvas.h"

namespace Engine {
namespace {
// Filled by OnEnable and emptied by OnDisable. Entries can outlive their control, so users of the
// list have to drop dead references first.
Global<std::vector<Ref<Selectable>>> enabledSelectables;

glm::vec2 DirectionVector(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left:
            return {-1, 0};
        case MoveDirection::Right:
            return {1, 0};
        case MoveDirection::Up:
            return {0, 1};
        case MoveDirection::Down:
            return {0, -1};
        case MoveDirection::None:
            break;
    }
    return {0, 0};
}
}  // namespace

// Returns a copy, so a caller may enable or disable controls while walking through it without
// disturbing the loop.
std::vector<Ref<Selectable>> Selectable::All() {
    auto& list = *enabledSelectables;
    std::erase_if(list, [](const Ref<Selectable>& s) { return !s; });
    std::vector<Ref<Selectable>> active;
    for (auto& s : list) {
        if (s->IsActiveAndEnabled()) {
            active.push_back(s);
        }
    }
    return active;
}

void Selectable::Awake() {
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    enabledSelectables->emplace_back(*this);
    ShowState(true);
}

// Also sweeps out references that have died.
void Selectable::OnDisable() {
    std::erase_if(*enabledSelectables, [this](const Ref<Selectable>& s) { return !s || s.Get() == this; });
    // The matching up and exit events may not reach a disabled control; counts left over would
    // show it pressed or hovered when it is enabled again.
    pressedBy = 0;
    hoveredBy = 0;
    if (auto* events = EventSystem::Find(); events != nullptr && events->Selected() == Owner()) {
        events->SetSelected(nullptr, false);
    }
    // Cleared here as well, so the flag does not depend on OnDeselect having been delivered.
    hasSelection = false;
    ShowState(true);
}

void Selectable::SetInteractable(bool value, bool showOff) {
    // The quiet look applies only to switching off: passing true for `value` restores `offLook`
    // whatever `showOff` says.
    const bool look = value || showOff;
    if (interactable == value && offLook == look) {
        return;
    }
    offLook = look;
    // Only the look changed, as when a control switched off quietly is switched off again with its
    // look; the selection needs no handling.
    if (interactable == value) {
        ShowState(false);
        return;
    }
    // Set before the selection is dropped, so anything that reacts to the deselection already
    // finds the control off.
    interactable = value;
    if (!value) {
        if (auto* events = EventSystem::Find(); events != nullptr && events->Selected() == Owner()) {
            events->SetSelected(nullptr, false);
        }
    }
    ShowState(false);
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(Owner()); }

// A blocking group shows even on a control that was switched off quietly.
bool Selectable::LooksOff() const { return !CanvasGroup::AllowsInteraction(Owner()) || (!interactable && offLook); }

// The order of the tests is the ranking. A selected control under the pointer shows Selected, not
// Highlighted, and shows Pressed only while it is held.
Selectable::State Selectable::CurrentState() const {
    if (!IsInteractable()) {
        return State::Disabled;
    }
    if (pressedBy > 0) {
        return State::Pressed;
    }
    if (hasSelection) {
        return State::Selected;
    }
    if (hoveredBy > 0) {
        return State::Highlighted;
    }
    return State::Normal;
}

void Selectable::LateUpdate() {
    // The state alone is not enough: a control switched off quietly is Disabled with the normal
    // tint, and when a group then blocks it, it stays Disabled but must take the disabled tint.
    if (CurrentState() != shownState || LooksOff() != shownOff) {
        ShowState(false);
    }
}

void Selectable::ShowState(bool instant) {
    // Recorded before the check for a graphic; otherwise LateUpdate would go on seeing a
    // difference on a control without one.
    shownState = CurrentState();
    shownOff = LooksOff();
    if (!targetGraphic) {
        return;
    }
    glm::vec4 tint = colours.normal;
    switch (shownState) {
        case State::Normal:
            break;
        case State::Highlighted:
            tint = colours.highlighted;
            break;
        case State::Pressed:
            tint = colours.pressed;
            break;
        case State::Selected:
            tint = colours.selected;
            break;
        case State::Disabled:
            tint = LooksOff() ? colours.disabled : colours.normal;
            break;
    }
    targetGraphic->CrossFadeTint(tint, instant ? 0.0f : colours.fadeSeconds);
}

void Selectable::Select() {
    if (IsInteractable() && navigation.mode != NavigationMode::None) {
        EventSystem::Current().SetSelected(&Owner(), false);
    }
}

void Selectable::OnPointerDown(const PointerEvent& event) {
    if (event.button != 0) {
        return;
    }
    if (IsInteractable() && navigation.mode != NavigationMode::None) {
        EventSystem::Current().SetSelected(&Owner(), true);
    }
    // Counted even while the control takes no input, so that downs and ups stay paired;
    // CurrentState hides the press until input is allowed.
    ++pressedBy;
    ShowState(false);
}

void Selectable::OnPointerUp(const PointerEvent& event) {
    if (event.button != 0) {
        return;
    }
    // With two pointers down, the first release leaves 1 and the control stays pressed. The floor
    // covers a release that arrives after OnDisable has reset the count.
    pressedBy = std::max(0, pressedBy - 1);
    ShowState(false);
}

void Selectable::OnPointerEnter(const PointerEvent&) {
    ++hoveredBy;
    ShowState(false);
}

void Selectable::OnPointerExit(const PointerEvent&) {
    hoveredBy = std::max(0, hoveredBy - 1);
    ShowState(false);
}

void Selectable::OnSelect(const SelectionEvent& event) {
    hasSelection = true;
    // The new state is shown before the event is raised, so listeners find the control already up
    // to date.
    ShowState(false);
    Selected.Raise(event);
}

void Selectable::OnDeselect(const SelectionEvent& event) {
    hasSelection = false;
    ShowState(false);
    Deselected.Raise(event);
}

// Select checks the target again, so a move onto an explicit link that takes no input leaves the
// selection where it is.
void Selectable::OnMove(const MoveEvent& event) {
    if (auto next = FindSelectable(event.direction)) {
        next->Select();
    }
}

Ref<Selectable> Selectable::FindSelectable(MoveDirection direction) const {
    if (navigation.mode == NavigationMode::None) {
        return {};
    }
    // Explicit links are returned as set, even to a control that is off or inactive; callers have
    // to check.
    if (navigation.mode == NavigationMode::Explicit) {
        switch (direction) {
            case MoveDirection::Up:
                return navigation.up;
            case MoveDirection::Down:
                return navigation.down;
            case MoveDirection::Left:
                return navigation.left;
            case MoveDirection::Right:
                return navigation.right;
            case MoveDirection::None:
                break;
        }
        return {};
    }
    // Automatic: the nearest control whose centre lies in that direction, preferring those straight ahead.
    glm::vec2 dir = DirectionVector(direction);
    auto rect = GetComponent<RectTransform>();
    if (!rect || dir == glm::vec2(0.0f)) {
        return {};
    }
    glm::vec2 from = rect->ScreenRect().Centre();
    Ref<Selectable> best;
    float bestScore = 0.0f;
    Ref<Selectable> furthest;
    float furthestScore = 0.0f;
    for (auto& other : All()) {
        if (other.Get() == this || !other->IsInteractable() || other->navigation.mode == NavigationMode::None) {
            continue;
        }
        auto otherRect = other->GetComponent<RectTransform>();
        if (!otherRect) {
            continue;
        }
        glm::vec2 offset = otherRect->ScreenRect().Centre() - from;
        float along = glm::dot(dir, offset);
        // Controls behind or exactly beside are no candidates. With wrapping, the furthest one
        // behind is remembered: moving down from the lowest of three centres at y 300, 200 and 100
        // finds the one at 300.
        if (along <= 0.0f) {
            if (navigation.wrapAround && -along > furthestScore) {
                furthestScore = -along;
                furthest = other;
            }
            continue;
        }
        // Equals the cosine of the angle divided by the distance. Straight ahead at 150 scores
        // about 0.0067 and beats 100 ahead and 100 aside, which scores 0.005 though it is slightly
        // nearer. On equal scores the control enabled earlier wins.
        float score = along / glm::dot(offset, offset);
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    // Wrapping counts only when nothing lies ahead.
    return best ? best : furthest;
}

// Automatic navigation may search the whole list once per direction here, up to four times in one
// call.
bool Selectable::CanMove() const {
    if (TakesMoves()) {
        return true;
    }
    return std::ranges::any_of(std::array{MoveDirection::Up, MoveDirection::Down, MoveDirection::Left, MoveDirection::Right},
                               [this](MoveDirection direction) {
                                   Ref<Selectable> next = FindSelectable(direction);
                                   // Needed for explicit links, which may lead back to this
                                   // control or to one that is off.
                                   return next && next.Get() != this && next->IsActiveAndEnabled() && next->IsInteractable();
                               });
}

}  // namespace Engine
