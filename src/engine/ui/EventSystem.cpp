/*
 * Turns pointer, navigation and text input into calls on the handler interfaces that components
 * implement. Pointers are tracked in a record per id: a press fixes who gets the release and the
 * drag, moves update hover and start drags, and EndPress closes the press alike for release,
 * cancel and disabling. Navigation, submit, cancel and text skip hit testing and go to the one
 * selected object. SetSelected changes that selection, deselecting before it selects and refusing
 * calls made from inside its own handlers.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"

namespace Engine {
namespace {

// Filled by Awake or by the first Find that succeeds, so that later calls need no search of the
// world.
Global<Ref<EventSystem>> current;

// Finds, without calling anything, the nearest object from `target` upwards that has a T able to
// take a call. An object whose T components are all disabled is passed over in favour of its
// parents. The test matches that of ExecuteUp, so both settle on the same object.
template <class T>
Object* HandlerUp(Object* target) {
    for (Object* o = target; o != nullptr; o = o->ParentPointer()) {
        for (auto& handler : o->GetComponents<T>()) {
            auto component = handler.template As<Component>();
            if (!component || component->IsActiveAndEnabled()) {
                return o;
            }
        }
    }
    return nullptr;
}

}  // namespace

// Never creates anything: null means that there is no world or no event system in it.
EventSystem* EventSystem::Find() {
    if (*current) {
        return current->Get();
    }
    if (!World::HasCurrent()) {
        return nullptr;
    }
    if (auto found = World::Current().FindComponent<EventSystem>(true)) {
        *current = found;
        return found.Get();
    }
    return nullptr;
}

// Creates the event system in the persistent scene when Find has none. Use Find where a mere
// question should not make one.
EventSystem& EventSystem::Current() {
    if (auto* found = Find()) {
        return *found;
    }
    Object& object = World::Current().PersistentScene().CreateObject("EventSystem");
    return object.AddComponent<EventSystem>();
}

// The first to wake becomes the current one; a second leaves it in place.
void EventSystem::Awake() {
    if (!*current) {
        *current = Ref<EventSystem>(*this);
    }
}

// Open presses end without a click, but their handlers still hear the release, the end of the drag
// and the exit, so nothing stays drawn as pressed or hovered. The selection is left as it is.
void EventSystem::OnDisable() {
    for (auto& [id, pointer] : pointers) {
        if (pointer.down) {
            EndPress(pointer, false);
        }
        UpdateHover(pointer, nullptr);
    }
    pointers.clear();
}

// Takes the first hit that the filter accepts. A refused hit does not end the search, so the
// object behind it can be hit instead.
Ref<Object> EventSystem::HitAt(glm::vec2 screen) const {
    if (!World::HasCurrent()) {
        return {};
    }
    auto* system = UiSystem::Find(World::Current());
    if (system == nullptr) {
        return {};
    }
    for (auto& hit : system->Raycast(screen)) {
        if (hit.object && (!hitFilter || hitFilter(*hit.object))) {
            return hit.object;
        }
    }
    return {};
}

bool EventSystem::IsOverInterface(glm::vec2 screen) const { return static_cast<bool>(HitAt(screen)); }

// Compares the old chain of hovered objects with the new one and tells only those that differ.
// Moving from one button to another in the same panel, the first button hears an exit and the
// second an enter, while the panel hears nothing. A null target leaves everything.
void EventSystem::UpdateHover(Pointer& pointer, Object* target) {
    std::vector<Ref<Object>> chain;
    for (Object* o = target; o != nullptr; o = o->ParentPointer()) {
        chain.emplace_back(*o);
    }
    // Stored before any handler runs, so that HoveredBy, asked from a handler, already gives the
    // new object.
    auto old = std::move(pointer.hovered);
    pointer.hovered = chain;
    for (auto& o : old) {
        if (o && std::ranges::find(chain, o) == chain.end()) {
            Execute<IPointerExitHandler>(o.Get(), [&](IPointerExitHandler& h) { h.OnPointerExit(pointer.event); });
        }
    }
    // Walked backwards so that parents are entered before their children; the exits above run from
    // child to parent.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it && std::ranges::find(old, *it) == old.end()) {
            Execute<IPointerEnterHandler>(it->Get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer.event); });
        }
    }
}

void EventSystem::PointerDown(int pointerId, glm::vec2 screen, int button) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    Pointer& pointer = pointers[pointerId];
    // A second press of the same pointer ends the first without a click. This must come before the
    // event is overwritten, as EndPress reads the old pressed object and hit.
    if (pointer.down) {
        EndPress(pointer, false);
    }
    PointerEvent& e = pointer.event;
    e.pointerId = pointerId;
    e.button = button;
    // Needs the old position, so it comes before the assignment below: from (100, 50) to (104, 47)
    // the delta is (4, -3).
    e.delta = screen - e.position;
    e.position = screen;
    e.pressPosition = screen;
    e.hit = HitAt(screen);
    e.entered = e.hit;
    e.dragging = false;
    e.eligibleForClick = true;
    e.used = false;
    UpdateHover(pointer, e.hit.Get());

    // Pressing beside the selection deselects it; a selectable under the pointer selects itself.
    Object* selectTarget = HandlerUp<ISelectHandler>(e.hit.Get());
    if (selected && selectTarget != selected.Get()) {
        SetSelected(nullptr, true);
    }
    Ref<Object> pressed = ExecuteUp<IPointerDownHandler>(e.hit.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // With no down handler, the click handler's object counts as pressed. EndPress clicks only
    // when the pressed object is also the click target, so an element that handles nothing but
    // clicks depends on this.
    if (!pressed) {
        if (Object* click = HandlerUp<IPointerClickHandler>(e.hit.Get())) {
            pressed = Ref<Object>(*click);
        }
    }
    e.pressed = pressed;
    e.clickCount = 0;
    // The drag target is fixed at the press, before it is known whether a drag will follow, so the
    // drag stays with it wherever the pointer goes.
    pointer.dragTarget = {};
    if (Object* drag = HandlerUp<IDragHandler>(e.hit.Get())) {
        pointer.dragTarget = Ref<Object>(*drag);
        Execute<IInitializeDragHandler>(drag, [&](IInitializeDragHandler& h) { h.OnInitializeDrag(e); });
    }
    pointer.down = true;
}

void EventSystem::PointerMove(int pointerId, glm::vec2 screen) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    Pointer& pointer = pointers[pointerId];
    PointerEvent& e = pointer.event;
    e.pointerId = pointerId;
    e.delta = screen - e.position;
    e.position = screen;
    if (!pointer.down && pointerId != kMousePointer) {
        return;  // a finger that is not down is nowhere
    }
    e.hit = HitAt(screen);
    e.entered = e.hit;
    UpdateHover(pointer, e.hit.Get());
    if (!pointer.down || !pointer.dragTarget) {
        return;
    }
    // Measured from the press, not from the last move, so slow drags count too. Pressed at (100,
    // 100), a move to (106, 106) is about 8.5 px and does nothing; (108, 106) is exactly 10 px and
    // starts the drag. The first OnDrag follows in the same move.
    if (!e.dragging && glm::length(screen - e.pressPosition) >= kDragThreshold) {
        e.dragging = true;
        Execute<IBeginDragHandler>(pointer.dragTarget.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        // A drag that another element takes ends the press: no click follows.
        if (e.pressed && e.pressed != pointer.dragTarget) {
            Execute<IPointerUpHandler>(e.pressed.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            e.eligibleForClick = false;
            // Cleared so that EndPress does not send a second OnPointerUp.
            e.pressed = {};
        }
    }
    if (e.dragging && pointer.dragTarget) {
        Execute<IDragHandler>(pointer.dragTarget.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
    }
}

// Calls go out in the order up, click, end of drag. A click needs a real release over the object
// that was pressed: sliding off a button and letting go gives none, sliding back first does.
// `dragging` is reset only afterwards, so a click handler can still see that a drag took place.
void EventSystem::EndPress(Pointer& pointer, bool release) {
    PointerEvent& e = pointer.event;
    if (e.pressed) {
        Execute<IPointerUpHandler>(e.pressed.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    }
    Object* click = HandlerUp<IPointerClickHandler>(e.hit.Get());
    if (release && e.pressed && click == e.pressed.Get() && e.eligibleForClick) {
        e.clickCount = 1;
        Execute<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (e.dragging && pointer.dragTarget) {
        Execute<IEndDragHandler>(pointer.dragTarget.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    e.pressed = {};
    e.dragging = false;
    e.eligibleForClick = false;
    pointer.dragTarget = {};
    pointer.down = false;
}

// Ignored when the pointer has no open press, for instance after a cancel.
void EventSystem::PointerUp(int pointerId, glm::vec2 screen, int) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    auto it = pointers.find(pointerId);
    if (it == pointers.end() || !it->second.down) {
        return;
    }
    // A release at a new place is first played as a move, so that hover and drag reach the final
    // position.
    if (screen != it->second.event.position) {
        PointerMove(pointerId, screen);
    }
    Pointer& pointer = pointers[pointerId];
    // Tested again even without a move, as the interface may have changed under a resting pointer.
    pointer.event.hit = HitAt(screen);
    EndPress(pointer, true);
    // A lifted finger hovers over nothing and its record goes; the mouse keeps both.
    if (pointerId != kMousePointer) {
        UpdateHover(pointer, nullptr);
        pointers.erase(pointerId);
    }
}

void EventSystem::PointerCancel(int pointerId) {
    auto it = pointers.find(pointerId);
    if (it == pointers.end()) {
        return;
    }
    if (it->second.down) {
        EndPress(it->second, false);
    }
    UpdateHover(it->second, nullptr);
    pointers.erase(it);
}

// Goes to what lies under the point, whatever is pressed or selected. The stored position changes
// too, so the next move's delta counts from here.
void EventSystem::Scroll(int pointerId, glm::vec2 screen, glm::vec2 delta) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    Pointer& pointer = pointers[pointerId];
    pointer.event.position = screen;
    Ref<Object> hit = HitAt(screen);
    ExecuteUp<IScrollHandler>(hit.Get(), [&](IScrollHandler& h) { h.OnScroll(delta, pointer.event); });
}

// A record alone is not enough: the mouse has one while it merely hovers.
bool EventSystem::IsPointerDown(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it != pointers.end() && it->second.down;
}

bool EventSystem::AnyPointerDown() const {
    return std::ranges::any_of(pointers, [](const auto& p) { return p.second.down; });
}

Ref<Object> EventSystem::HoveredBy(int pointerId) const {
    auto it = pointers.find(pointerId);
    return it == pointers.end() || it->second.hovered.empty() ? Ref<Object>() : it->second.hovered.front();
}

// During OnDeselect nothing is selected; during OnSelect the new object already is. Selecting the
// present object again raises no event.
void EventSystem::SetSelected(Object* object, bool byPointer) {
    if (selecting) {
        Log::Error("the selection was changed while it was being changed; the second change is ignored");
        return;
    }
    if ((object == nullptr && !selected) || (object != nullptr && selected == *object)) {
        return;
    }
    selecting = true;
    SelectionEvent event{byPointer};
    Ref<Object> old = selected;
    selected = {};
    if (old) {
        Execute<IDeselectHandler>(old.Get(), [&](IDeselectHandler& h) { h.OnDeselect(event); });
    }
    if (object != nullptr) {
        selected = Ref<Object>(*object);
        Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(event); });
    }
    selecting = false;
}

// Without an active selection, a direction only selects `firstSelected`; the next one moves on
// from there. This method never picks the neighbour itself: that is left to the selected object's
// OnMove.
void EventSystem::Navigate(MoveDirection direction) {
    if (!IsActiveAndEnabled() || direction == MoveDirection::None) {
        return;
    }
    if (!selected || !selected->ActiveInHierarchy()) {
        if (firstSelected && firstSelected->ActiveInHierarchy()) {
            SetSelected(firstSelected.Get(), false);
        }
        return;
    }
    glm::vec2 vector = direction == MoveDirection::Left    ? glm::vec2(-1, 0)
                       : direction == MoveDirection::Right ? glm::vec2(1, 0)
                       : direction == MoveDirection::Up    ? glm::vec2(0, 1)
                                                           : glm::vec2(0, -1);
    MoveEvent event{direction, vector};
    Execute<IMoveHandler>(selected.Get(), [&](IMoveHandler& h) { h.OnMove(event); });
}

// The longer axis decides, and a tie goes to the vertical. (0.4, 0.2) is about 0.45 long and is
// ignored, (0.7, -0.3) gives Right, (0.6, 0.6) gives Up.
void EventSystem::Navigate(glm::vec2 vector) {
    if (glm::length(vector) < 0.5f) {
        return;
    }
    if (std::abs(vector.x) > std::abs(vector.y)) {
        Navigate(vector.x > 0 ? MoveDirection::Right : MoveDirection::Left);
    } else {
        Navigate(vector.y > 0 ? MoveDirection::Up : MoveDirection::Down);
    }
}

void EventSystem::Submit() {
    if (IsActiveAndEnabled() && selected) {
        Execute<ISubmitHandler>(selected.Get(), [](ISubmitHandler& h) { h.OnSubmit(); });
    }
}

// Reaches the selected object alone and does not climb to its parents, so an element inside a
// larger control must pass the cancel on itself, as DropdownItem is there to do.
void EventSystem::Cancel() {
    if (IsActiveAndEnabled() && selected) {
        Execute<ICancelHandler>(selected.Get(), [](ICancelHandler& h) { h.OnCancel(); });
    }
}

void EventSystem::TypeText(std::string_view utf8) {
    if (IsActiveAndEnabled() && selected) {
        Execute<ITextInputHandler>(selected.Get(), [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
    }
}

void EventSystem::PressEditKey(EditKey key) {
    if (IsActiveAndEnabled() && selected) {
        Execute<ITextInputHandler>(selected.Get(), [&](ITextInputHandler& h) { h.OnEditKey(key); });
    }
}

}  // namespace Engine
