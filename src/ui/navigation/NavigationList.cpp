/*
 * Links the controls below a container into a chain of explicit neighbours and scrolls the content
 * so that the selected one stays in view. UpdateNavigation builds the chain when a source is set,
 * when the source or an updater reports a change, and on the third Update after enabling.
 * Scrolling runs apart from that: a selection change reaches TakeSelection, which sets
 * scrollTarget, and Update then moves the content step by step through ScrollStep. When the scroll
 * view reports scrolling by the user, LetGo clears scrollTarget and remembers the entry, so that
 * TakeSelection does not pull the list back to it.
 */
#include "ui/navigation/NavigationList.h"

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "ui/navigation/NavigationManager.h"

namespace Orbin::Input {
namespace {

// The root counts as below itself, so a control on the list's own object passes too.
bool IsBelow(const Engine::Object& object, const Engine::Object& root) {
    for (const Engine::Object* at = &object; at != nullptr; at = at->ParentPointer()) {
        if (at == &root) {
            return true;
        }
    }
    return false;
}

/// What to keep in view for the selected `target`: the largest group around it, below `entries`, that still fits in
/// `room` on the scrolled axes, so that what belongs to an entry (the goals under a closed district's name) comes into
/// view with it.
Engine::RectTransform& KeptInView(Engine::RectTransform& target, const Engine::Object& entries, glm::vec2 room, glm::bvec2 scrolled) {
    // The climb ends at the first parent without a rect or too large for the room, and the target
    // itself is not measured, so it is the least that comes back. With y scrolled and a room of
    // 300, a row of 40 in a group of 220 in an outer group of 900 gives the group.
    Engine::RectTransform* kept = &target;
    for (Engine::Object* at = target.Owner().ParentPointer(); at != nullptr && at != &entries; at = at->ParentPointer()) {
        Engine::Ref<Engine::RectTransform> rect = at->GetComponent<Engine::RectTransform>();
        if (!rect || (scrolled.x && rect->Size().x > room.x) || (scrolled.y && rect->Size().y > room.y)) {
            break;
        }
        kept = rect.Get();
    }
    return *kept;
}

// Stricter than the test in Entries: a control with mode None is passed over as the first
// selection, yet UpdateNavigation still links it and so turns its mode to Explicit.
bool Usable(const Engine::Selectable& selectable) {
    return selectable.IsActiveAndEnabled() && selectable.Interactable() && selectable.GetNavigation().mode != Engine::NavigationMode::None;
}

}  // namespace

// The handler has to come off the old source before the member is overwritten. With null and no
// override UpdateNavigation returns early, so links made before stay as they are.
void NavigationList::SetNavigationSource(INavigationSource* source) {
    if (navigationSource) {
        navigationSource->NavigationChanged().Remove(*this, &NavigationList::SourceChanged);
    }
    navigationSource = source != nullptr ? Engine::Ref<INavigationSource>::Of(*source) : Engine::Ref<INavigationSource>();
    if (navigationSource) {
        navigationSource->NavigationChanged().Add(*this, &NavigationList::SourceChanged);
    }
    UpdateNavigation();
}

std::vector<Engine::Selectable*> NavigationList::Entries() const {
    std::vector<Engine::Selectable*> entries;
    for (auto& selectable : EntryParent().GetComponentsInChildren<Engine::Selectable>(false)) {
        // The search can also return a control on the container itself, which must not become a
        // link in its own chain.
        if (selectable && selectable->Interactable() && &selectable->Owner() != &EntryParent()) {
            entries.push_back(selectable.Get());
        }
    }
    return entries;
}

Engine::Selectable* NavigationList::TryGetFirstSelected() const {
    for (auto& selectable : EntryParent().GetComponentsInChildren<Engine::Selectable>(false)) {
        if (selectable && &selectable->Owner() != &EntryParent() && Usable(*selectable)) {
            return selectable.Get();
        }
    }
    return nullptr;
}

Engine::Selectable* NavigationList::TryGetSelectable(Engine::Object* object) {
    if (object == nullptr) {
        return nullptr;
    }
    // A control on the object wins over a list on it and is returned whether usable or not, which
    // is why TryJumpToConfirm tests the result again.
    if (auto own = object->GetComponent<Engine::Selectable>()) {
        return own.Get();
    }
    if (auto list = object->GetComponent<NavigationList>()) {
        return list->TryGetFirstSelected();
    }
    return nullptr;
}

bool NavigationList::TryJumpToConfirm() {
    if (!confirmJumpTarget || !confirmJumpTarget->ActiveInHierarchy()) {
        return false;
    }
    Engine::Selectable* target = TryGetSelectable(confirmJumpTarget.Get());
    if (target == nullptr || !target->IsInteractable()) {
        return false;
    }
    Engine::EventSystem::Current().SetSelected(&target->Owner());
    return true;
}

bool NavigationList::TryJumpToConfirmInParent(const Engine::Component& component) {
    auto list = component.Owner().GetComponentInParent<NavigationList>();
    return list && list->TryJumpToConfirm();
}

void NavigationList::UpdateNavigation() {
    if (scrolltype == ScrollType::None || (!navigationSource && !overrideNavigation)) {
        return;
    }
    Engine::Ref<Engine::Selectable> exitUp, exitDown, exitLeft, exitRight;
    // The first source entry to serve a direction keeps it. The direction bits are tested one by
    // one, so a single entry can fill several exits.
    auto take = [](Engine::Ref<Engine::Selectable>& exit, Engine::Selectable& control) {
        if (!exit) {
            exit = Engine::Ref<Engine::Selectable>(control);
        }
    };
    if (navigationSource) {
        for (const NavigationEntry& entry : navigationSource->NavigationEntries()) {
            Engine::Selectable* control = TryGetSelectable(entry.TargetObject());
            if (control == nullptr || !control->IsActiveAndEnabled()) {
                continue;
            }
            if (HasDirection(entry.direction, NavigationDirection::Up))
                take(exitUp, *control);
            if (HasDirection(entry.direction, NavigationDirection::Down))
                take(exitDown, *control);
            if (HasDirection(entry.direction, NavigationDirection::Left))
                take(exitLeft, *control);
            if (HasDirection(entry.direction, NavigationDirection::Right))
                take(exitRight, *control);
        }
    }
    if (overrideNavigation) {
        // An override beats the source where its object leads to a control; a direction left unset
        // keeps the source's exit.
        auto replace = [](Engine::Ref<Engine::Selectable>& exit, const Engine::Ref<Engine::Object>& object) {
            if (Engine::Selectable* control = TryGetSelectable(object.Get())) {
                exit = Engine::Ref<Engine::Selectable>(*control);
            }
        };
        replace(exitUp, overrideNavigationUp);
        replace(exitDown, overrideNavigationDown);
        replace(exitLeft, overrideNavigationLeft);
        replace(exitRight, overrideNavigationRight);
    }
    std::vector<Engine::Selectable*> entries = Entries();
    bool vertical = (static_cast<int>(scrolltype) & 1) != 0;
    // Each pass sets the link back and then patches the forward link of the entry before. For a
    // vertical A, B, C: A.up is exitUp, B.up is A and A.down becomes B, C.up is B, C.down is
    // exitDown and B.down becomes C. A sole entry is first and last at once and gets both exits.
    for (size_t i = 0; i < entries.size(); ++i) {
        Engine::Navigation navigation = entries[i]->GetNavigation();
        navigation.mode = Engine::NavigationMode::Explicit;
        bool first = i == 0;
        bool last = i + 1 == entries.size();
        Engine::Ref<Engine::Selectable> previous =
            first ? Engine::Ref<Engine::Selectable>() : Engine::Ref<Engine::Selectable>(*entries[i - 1]);
        if (vertical) {
            // Across the scrolled axis an entry leads straight out of the list, wherever it stands
            // in the chain.
            navigation.left = exitLeft;
            navigation.right = exitRight;
            navigation.up = first ? exitUp : previous;
            if (last) {
                navigation.down = exitDown;
            }
        } else {
            navigation.up = exitUp;
            navigation.down = exitDown;
            navigation.left = first ? exitLeft : previous;
            if (last) {
                navigation.right = exitRight;
            }
        }
        entries[i]->SetNavigation(navigation);
        if (!first) {
            // Read back from the control, because its other links were stored in the pass before
            // and must survive this change.
            Engine::Navigation before = entries[i - 1]->GetNavigation();
            (vertical ? before.down : before.right) = Engine::Ref<Engine::Selectable>(*entries[i]);
            entries[i - 1]->SetNavigation(before);
        }
    }
}

void NavigationList::OnEnable() {
    scrollTarget.Reset();
    leftByPointer.Reset();
    framesUntilWiring = 3;  // list bindings have built their lines by then
    if (navigationSource) {
        // SetNavigationSource subscribes even while the list is disabled; removing first keeps the
        // handler from being added twice.
        navigationSource->NavigationChanged().Remove(*this, &NavigationList::SourceChanged);
        navigationSource->NavigationChanged().Add(*this, &NavigationList::SourceChanged);
    }
    for (auto& updater : EntryParent().GetComponents<INavigationUpdater>()) {
        if (updater) {
            updater->OnNavigationUpdate().Add(*this, &NavigationList::UpdaterFired);
            // Remembered so that OnDisable unsubscribes from these same updaters even if
            // `container` has changed since.
            registeredUpdateReceivers.push_back(updater);
        }
    }
    if (scrollRect) {
        if (NavigationObserver* observer = NavigationObserver::Instance()) {
            observer->PropertyChanged().Add(*this, &NavigationList::OnObserverChanged);
        }
        scrollRect->UserScrolled.Add(*this, &NavigationList::LetGo);
        // A selection made before the subscription raises no new event, so it is picked up here.
        TakeSelection();
    }
}

void NavigationList::OnDisable() {
    if (NavigationObserver* observer = NavigationObserver::Instance()) {
        observer->PropertyChanged().Remove(*this, &NavigationList::OnObserverChanged);
    }
    if (scrollRect) {
        scrollRect->UserScrolled.Remove(*this, &NavigationList::LetGo);
    }
    if (navigationSource) {
        navigationSource->NavigationChanged().Remove(*this, &NavigationList::SourceChanged);
    }
    for (auto& updater : registeredUpdateReceivers) {
        if (updater) {
            updater->OnNavigationUpdate().Remove(*this, &NavigationList::UpdaterFired);
        }
    }
    registeredUpdateReceivers.clear();
}

void NavigationList::OnObserverChanged(const Taviq::Application::INotifyPropertyChanged&, std::string_view property) {
    if (property == "CachedSelectedObject") {
        TakeSelection();
    }
}

void NavigationList::TakeSelection() {
    NavigationObserver* observer = NavigationObserver::Instance();
    Engine::Object* selected = observer != nullptr ? observer->CachedSelectedObject() : nullptr;
    if (selected != nullptr && IsBelow(*selected, Owner())) {
        // A press beside the focus drops it, and the screen gives it back to the same entry: that is no reason to
        // pull back a list the player has scrolled away from it since.
        if (leftByPointer == *selected) {
            return;
        }
        leftByPointer.Reset();
        scrollTarget = selected->GetComponent<Engine::RectTransform>();
        keptInView = Engine::Ref<Engine::Object>(*selected);
    } else {
        // leftByPointer stays as it is when the focus leaves; selecting a different entry of this
        // list, or enabling the list again, clears it.
        scrollTarget.Reset();
    }
}

void NavigationList::LetGo() {
    // Taken from keptInView, since scrollTarget is already empty if the focus left before the
    // player scrolled.
    leftByPointer = keptInView;
    scrollTarget.Reset();
}

void NavigationList::Update() {
    // Counts 3, 2, 1, 0 and wires on reaching 0; the -1 then keeps it from running again until the
    // next OnEnable.
    if (framesUntilWiring > 0 && --framesUntilWiring == 0) {
        framesUntilWiring = -1;
        UpdateNavigation();
    }
    if (!scrollTarget) {
        return;
    }
    // The entry may have been moved to another parent since it was selected, and the list must not
    // chase it there.
    if (!IsBelow(scrollTarget->Owner(), Owner())) {
        scrollTarget.Reset();
        return;
    }
    // The target stays set after it is reached, so an entry that a later layout change pushes out
    // of view is brought back.
    ScrollStep();
}

void NavigationList::ScrollStep() {
    if (!scrollRect || !scrollRect->content) {
        return;
    }
    Engine::RectTransform& content = *scrollRect->content;
    Engine::Ref<Engine::RectTransform> viewportRef =
        scrollRect->viewport ? scrollRect->viewport : scrollRect->GetComponent<Engine::RectTransform>();
    if (!viewportRef) {
        return;
    }
    Engine::RectTransform& viewport = *viewportRef;
    glm::vec2 current = content.AnchoredPosition();
    glm::vec2 view = viewport.Size();
    const int bits = static_cast<int>(scrolltype);
    Engine::RectTransform& shown =
        KeptInView(*scrollTarget, EntryParent(), view - glm::vec2(paddingStart + paddingEnd), glm::bvec2((bits & 2) != 0, (bits & 1) != 0));
    // The entry's top right corner, whatever its pivot: lines laid out by a list keep the pivot they were made with.
    glm::vec3 corners[4];
    shown.WorldCorners(corners);
    glm::vec3 world = corners[2];
    world.z = 0.0f;
    glm::vec3 local3 = viewport.GetTransform().InverseTransformPoint(world);
    // Measured from the viewport's top right corner, where the visible range ends on both axes.
    glm::vec2 p = glm::vec2(local3.x, local3.y) - viewport.LocalRect().max;
    glm::vec2 size = shown.Size();
    glm::vec2 goal = current;
    // Inside the viewport `p` is zero or negative. With paddingStart 10 and p.y 30 the goal drops
    // by 40, which puts the entry's top at -10. With a view of 400, paddingEnd 10, size 50 and p.y
    // -380 the bottom lies at -430, below the limit of -390, so the goal rises by 40.
    auto axis = [&](int index) {
        if (p[index] > -paddingStart) {
            goal[index] -= p[index] + paddingStart;
        } else if (p[index] - size[index] < -view[index] + paddingEnd) {
            goal[index] -= (p[index] - size[index]) - (-view[index] + paddingEnd);
        }
    };
    if ((bits & 2) != 0) {
        axis(0);
    }
    if ((bits & 1) != 0) {
        axis(1);
    }
    // The room kept round an entry at either end of the list is no reason to scroll past it: the view would pull
    // back and the two would tug at the list for ever.
    goal += scrollRect->Overshoot(goal - current);
    glm::vec2 way = goal - current;
    float delta = Engine::Time::UnscaledDelta();
    // A way of almost no length would be divided by below, and without elapsed time the least step
    // would still move the content.
    if (glm::dot(way, way) < 1e-10f || delta == 0.0f) {
        return;
    }
    // With animLerp 0.2 a frame of 0.016 s covers 8% of the way, and one of 0.2 s or longer lands
    // on the goal. Zero jumps there and avoids the division.
    glm::vec2 step = animLerp > 0.0f ? current + way * std::clamp(delta / animLerp, 0.0f, 1.0f) : goal;
    float remaining = glm::length(goal - step);
    glm::vec2 next;
    // The eased steps shrink without ever arriving, so the end is forced. With animLerpMinDelta
    // 1.5 and 8% a frame, a way of 10 moves 0.8; a way of 1.6 would leave 1.472, so it moves 1.5
    // instead, and the last 0.1 is snapped in the next frame.
    if (remaining < 1.0f) {
        next = goal;
    } else if (remaining >= animLerpMinDelta) {
        next = step;
    } else {
        float length = glm::length(way);
        next = length <= animLerpMinDelta ? goal : current + way / length * animLerpMinDelta;
    }
    content.SetAnchoredPosition(next);
}

}  // namespace Orbin::Input
