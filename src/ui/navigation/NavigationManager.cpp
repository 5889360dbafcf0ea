/*
 * Picks the registered root that has the focus and keeps the event system's selection in step with
 * it. FireSearch tries at once, and the manager's Update repeats the attempt each frame until
 * Attempt accepts a root. The accepted root's entry selection is queued in NavigationObserver,
 * whose Update hands it to the event system, checks it, caches it and raises
 * "CachedSelectedObject". That event comes back to the manager, which searches again when nothing
 * is selected and otherwise passes the object to the focused root. Both components are reached
 * through one shared record that they fill in Awake.
 */
#include "ui/navigation/NavigationManager.h"

#include <algorithm>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextField.h"

namespace Orbin::Input {
namespace {

// The two slots follow different rules: the manager that wakes last takes its slot over, while an
// observer takes its own only when that is empty.
struct Instances {
    Engine::Ref<NavigationManager> manager;
    Engine::Ref<NavigationObserver> observer;
};
Engine::Global<Instances> instances;

}  // namespace

// NavigationManager

NavigationManager* NavigationManager::Instance() { return instances->manager.Get(); }

void NavigationManager::Awake() {
    instances->manager = Engine::Ref<NavigationManager>(*this);
    es = GetComponent<Engine::EventSystem>();
}

void NavigationManager::OnEnable() {
    // A search still pending when the manager was disabled is dropped here, and a new one needs
    // another FireSearch.
    searching = false;
    if (backAction != nullptr) {
        backAction->performed.Add(*this, &NavigationManager::BackPerformed);
    }
}

void NavigationManager::SetBackAction(Engine::InputAction* action) {
    // While the manager is disabled just the pointer is swapped, since OnDisable has taken the
    // handler off and OnEnable will add it to whatever action is set by then.
    if (IsActiveAndEnabled() && backAction != nullptr) {
        backAction->performed.Remove(*this, &NavigationManager::BackPerformed);
    }
    backAction = action;
    if (IsActiveAndEnabled() && backAction != nullptr) {
        backAction->performed.Add(*this, &NavigationManager::BackPerformed);
    }
}

void NavigationManager::OnDisable() {
    if (backAction != nullptr) {
        backAction->performed.Remove(*this, &NavigationManager::BackPerformed);
    }
}

void NavigationManager::Start() {
    if (NavigationObserver* observer = NavigationObserver::Instance()) {
        observer->PropertyChanged().Add(*this, &NavigationManager::OnObserverChanged);
    }
    FireSearch(false);
}

void NavigationManager::OnDestroy() {
    if (NavigationObserver* observer = NavigationObserver::Instance()) {
        observer->PropertyChanged().Remove(*this, &NavigationManager::OnObserverChanged);
    }
}

void NavigationManager::Register(INavigationContainer& container) {
    auto ref = Engine::Ref<INavigationContainer>::Of(container);
    if (std::ranges::find(containers, ref) != containers.end()) {
        Engine::Log::Error("Trying to add a already registerd root '{}'", container.Name());
    } else {
        // The front position is what lets the later root win a tie of z-order in Attempt. A root
        // registered twice keeps its old place, but the search below runs all the same.
        containers.insert(containers.begin(), ref);
    }
    FireSearch(true);
}

void NavigationManager::UnRegister(INavigationContainer& container) {
    auto ref = Engine::Ref<INavigationContainer>::Of(container);
    auto found = std::ranges::find(containers, ref);
    if (found == containers.end()) {
        return;
    }
    containers.erase(found);
    // Removing a root that lacks the focus and takes selections leaves the focus where it is. For
    // the focused one the reference is cleared before the search, so selections are refused until
    // another root is accepted.
    if (currentContainer == ref || container.HasNoSelection()) {
        if (currentContainer == ref) {
            currentContainer.Reset();
        }
        FireSearch(false);
    }
}

INavigationContainer* NavigationManager::TryFindContainer(std::string_view name) const {
    auto found = std::ranges::find_if(containers, [name](const auto& container) { return container && container->Name() == name; });
    return found != containers.end() ? found->Get() : nullptr;
}

bool NavigationManager::IsSelectionAllowed(Engine::Object& /*object*/, Engine::Selectable& /*selectable*/) {
    // The object is never none here: the observer asks only about a control it found.
    return currentContainer && !currentContainer->HasNoSelection();
}

void NavigationManager::FireSearch(bool clearSelection) {
    // The deselection happens even when navigation is inactive or a search is already running.
    if (clearSelection && es) {
        es->SetSelected(nullptr);
    }
    if (!active || searching) {
        return;
    }
    // Set before the attempt, so that a selection event raised while it runs cannot start a second
    // search inside it. After a failed attempt it stays set, and Update goes on trying.
    searching = true;
    if (Attempt()) {
        searching = false;
    }
}

void NavigationManager::Update() {
    if (searching && active && Attempt()) {
        searching = false;
    }
}

bool NavigationManager::Attempt() {
    try {
        // A copy is sorted so that `containers` keeps its registration order. The sort must be
        // stable: with A at z 0, then B and C at z 5 registered in that order, the list is C, B, A
        // and C wins.
        std::vector<Engine::Ref<INavigationContainer>> ordered = containers;
        std::ranges::stable_sort(ordered,
                                 [](const auto& a, const auto& b) { return (a ? a->ZOrderValue() : 0) > (b ? b->ZOrderValue() : 0); });
        std::erase_if(containers, [](const auto& c) { return !c; });
        Engine::Ref<INavigationContainer> candidate;
        for (auto& container : ordered) {
            if (container && container->IsActiveAndEnabled()) {
                candidate = container;
                break;
            }
        }
        if (!candidate) {
            return false;
        }
        Engine::Object* selection = nullptr;
        if (!candidate->HasNoSelection()) {
            selection = candidate->GetEntrySelection();
            // A top root with nothing to select yet holds the search up and does not yield to a
            // lower one. Returning before currentContainer changes leaves the old root in place
            // meanwhile.
            if (selection == nullptr) {
                return false;  // asked again next frame
            }
        }
        // Has to be set before the observer applies the queued selection, because
        // IsSelectionAllowed refuses everything while there is no focused root.
        currentContainer = candidate;
        for (auto& container : containers) {
            if (container) {
                container->SetEnableNavigation(container == candidate);
            }
        }
        if (NavigationObserver* observer = NavigationObserver::Instance()) {
            observer->QueueSetSelected(selection);
        }
        return true;
    } catch (const std::exception& error) {
        Engine::Log::Exception(error, "the search for the focused root");
        // Counts as a failed attempt: `searching` stays set and the next Update tries again.
        return false;
    }
}

void NavigationManager::Back() {
    // While a root is looked for, the one that had the focus may already be covered (a popup coming up that has
    // nothing to select yet): its back button must not be pressed from under the popup. It keeps its place as the
    // focused root meanwhile, so that the selection it is given back still reaches its memory.
    if (!es || !es->Enabled() || !currentContainer || searching) {
        return;
    }
    // Escape while typing ends the typing; it must not leave the screen with the text half written.
    if (auto selected = es->Selected()) {
        if (auto field = selected->GetComponent<Engine::TextField>(); field && field->IsEditing()) {
            return;
        }
    }
    currentContainer->Back();
}

void NavigationManager::SetNavigationActive(bool value) {
    // Cleared ahead of the deselection, so that the selection event which follows finds navigation
    // inactive and starts no search. The focused root is kept.
    active = value;
    if (!value) {
        searching = false;
        if (es) {
            es->SetSelected(nullptr);
        }
        return;
    }
    FireSearch(false);
}

void NavigationManager::OnObserverChanged(const Taviq::Application::INotifyPropertyChanged&, std::string_view property) {
    if (property != "CachedSelectedObject") {
        return;
    }
    NavigationObserver* observer = NavigationObserver::Instance();
    Engine::Object* selected = observer != nullptr ? observer->CachedSelectedObject() : nullptr;
    if (selected == nullptr) {
        // Losing the selection is answered by a search, which lets the focused root offer its
        // entry selection again.
        FireSearch(false);
    } else if (currentContainer) {
        currentContainer->UpdateLastSelected(selected);
    }
}

// NavigationObserver

NavigationObserver* NavigationObserver::Instance() { return instances->observer.Get(); }

void NavigationObserver::Awake() {
    if (!instances->observer) {
        instances->observer = Engine::Ref<NavigationObserver>(*this);
    }
    es = GetComponent<Engine::EventSystem>();
    markerEnabled = es && es->Enabled();
}

void NavigationObserver::Start() {
    if (es && es->Selected()) {
        // Taken over without a check or an event; the first Update puts it through SetSelected,
        // which reports it only if it is refused or has changed.
        cached = es->Selected();
    }
}

void NavigationObserver::QueueSetSelected(Engine::Object* object) {
    // The flag tells a queued null, which means deselect, from nothing queued. A second call
    // before the next Update replaces the first.
    hasQueuedSet = true;
    queuedSet = object != nullptr ? Engine::Ref<Engine::Object>(*object) : Engine::Ref<Engine::Object>();
}

namespace {

std::string Describe(const Engine::Object* object) { return object != nullptr ? "'" + object->Name() + "'" : std::string("none"); }

}  // namespace

Engine::Selectable* NavigationObserver::CachedSelectable() const {
    return cached ? cached->GetComponent<Engine::Selectable>().Get() : nullptr;
}

void NavigationObserver::DebugLogState() const {
    Engine::Log::Info("Cached Selected {0}", Describe(cached.Get()));
    Engine::Log::Info("Actual Selected {0}", Describe(es ? es->Selected().Get() : nullptr));
}

void NavigationObserver::HookDebugLog() { PropertyChanged().Add(*this, &NavigationObserver::LogChange); }

void NavigationObserver::LogChange(const Taviq::Application::INotifyPropertyChanged&, std::string_view property) {
    if (property == "CachedSelectedObject") {
        Engine::Log::Info("Selection changed to {0}", Describe(cached.Get()));
    } else if (property == "MarkerEnabled") {
        Engine::Log::Info("{0} changed to {1}", property, markerEnabled);
    }
}

bool NavigationObserver::IsValidSelection(Engine::Object* object, Engine::Selectable*& selectable) {
    selectable = nullptr;
    if (object == nullptr || object->IsBeingDestroyed()) {
        return false;
    }
    auto found = object->GetComponent<Engine::Selectable>();
    if (!found) {
        return false;
    }
    // Filled in even when the state test below fails, so the return value decides and not the
    // pointer.
    selectable = found.Get();
    return object->ActiveInHierarchy() && found->Interactable() && found->GetNavigation().mode != Engine::NavigationMode::None;
}

void NavigationObserver::SetSelected(Engine::Object* object) {
    Engine::Selectable* selectable = nullptr;
    bool valid = IsValidSelection(object, selectable);
    // The validator takes references, so it is asked only after a control has been found on the
    // object.
    if (valid && SelectionValidator != nullptr && !SelectionValidator->IsSelectionAllowed(*object, *selectable)) {
        valid = false;
    }
    if (!valid) {
        // The event system is cleared along with the cache; otherwise it would offer the refused
        // object again in each Update.
        if (es && object != nullptr) {
            es->SetSelected(nullptr);
        }
        object = nullptr;
    }
    Engine::Object* before = cached.Get();
    if (before == object) {
        return;
    }
    cached = object != nullptr ? Engine::Ref<Engine::Object>(*object) : Engine::Ref<Engine::Object>();
    NotifyPropertyChanged("CachedSelectedObject");
}

void NavigationObserver::Update() {
    // A duplicate stops here and touches neither the selection nor the marker, but it logs the
    // error in each Update.
    if (instances->observer != *this) {
        auto& instance = instances->observer;
        Engine::Log::Error("Duplicate NavigationObserver! Instance on {}, this on {}!", instance ? instance->Owner().Name() : "none",
                           Owner().Name());
        return;
    }
    bool marker = es && es->Enabled();
    if (marker != markerEnabled) {
        markerEnabled = marker;
        NotifyPropertyChanged("MarkerEnabled");
    }
    if (!es) {
        return;
    }
    if (hasQueuedSet) {
        // Cleared before the calls below, whose listeners may start a search that queues a new
        // selection; clearing it afterwards would lose that one.
        hasQueuedSet = false;
        Engine::Object* queued = queuedSet.Get();
        queuedSet.Reset();
        es->SetSelected(queued);
        SetSelected(queued);
        // A queued null is left out on purpose: a root without a selection would otherwise cause a
        // search that queues null again, frame after frame.
        if (queued != nullptr && !cached) {
            // The root's choice went out of use before it arrived (hidden a frame later, say): without a word, nobody
            // would look for another and keys and pads would be left without a focus.
            NotifyPropertyChanged("CachedSelectedObject");
        }
        return;
    }
    // A destroyed selection is reported here directly, without relying on SetSelected to see a
    // difference between the cache and the event system.
    if (cached.IsDead()) {
        cached.Reset();
        NotifyPropertyChanged("CachedSelectedObject");
        return;
    }
    // Runs each frame even if the selection is the same, so a control that was hidden or made
    // unusable loses the focus by the next step.
    SetSelected(es->Selected().Get());
}

}  // namespace Orbin::Input
