/*
 * Supplies directional navigation entries and writes them into the explicit links of a control.
 * Sources hold, join or forward entries, and NavigationOverrideSingle turns them into links. The
 * change event carries no entries: a listener pulls the whole list again through
 * NavigationEntries(), so a source has to update its own state before it raises the event. A
 * disabled NavigationSource or NavigationSourceRedirect offers an empty list and still raises the
 * event, which lets listeners drop links into it. Whoever swaps a source unsubscribes from the old
 * one before letting go of its reference.
 */
#include "ui/navigation/NavigationSources.h"

#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "framework/binding/DataContext.h"
#include "ui/navigation/NavigationList.h"
#include "ui/navigation/NavigationManager.h"

namespace Orbin::Input {
namespace {

bool IsActive(const NavigationEntry& entry) {
    Engine::Object* object = entry.TargetObject();
    return object != nullptr && object->ActiveInHierarchy();
}

// Climbs from the object through its parents. The root itself counts as below, because the climb
// starts at the object and not at its parent.
bool IsBelow(const Engine::Object& object, const Engine::Object& root) {
    for (const Engine::Object* at = &object; at != nullptr; at = at->ParentPointer()) {
        if (at == &root) {
            return true;
        }
    }
    return false;
}

}  // namespace

// NavigationSource

std::vector<NavigationEntry> NavigationSource::NavigationEntries() {
    std::vector<NavigationEntry> entries;
    if (!isActive) {
        return entries;
    }
    // The flags sit in a list parallel to the entries, so the index must stay inside both. An
    // entry without a recorded flag is not offered.
    for (size_t i = 0; i < navigationEntryList.size() && i < navigationEntryLastActiveList.size(); ++i) {
        if (navigationEntryLastActiveList[i]) {
            entries.push_back(navigationEntryList[i]);
        }
    }
    return entries;
}

// The flags are brought up to date before the event, since a listener may read the entries from
// inside it. The result is dropped on purpose: new entries must be announced even when their flags
// equal the old ones.
void NavigationSource::SetNavigationEntries(std::vector<NavigationEntry> entries) {
    navigationEntryList = std::move(entries);
    (void)UpdateActiveState();
    InvokeNavigationChanged();
}

bool NavigationSource::UpdateActiveState() {
    // Flags are compared by position, so a different number of entries counts as a change by
    // itself, even when the list only shrank.
    bool changed = navigationEntryLastActiveList.size() != navigationEntryList.size();
    navigationEntryLastActiveList.resize(navigationEntryList.size(), false);
    for (size_t i = 0; i < navigationEntryList.size(); ++i) {
        bool active = IsActive(navigationEntryList[i]);
        if (navigationEntryLastActiveList[i] != active) {
            navigationEntryLastActiveList[i] = active;
            changed = true;
        }
    }
    return changed;
}

void NavigationSource::Update() {
    // Announces only on a difference; otherwise each frame would make the listeners rebuild their
    // links.
    if (UpdateActiveState()) {
        InvokeNavigationChanged();
    }
}

void NavigationSource::OnEnable() {
    isActive = true;
    (void)UpdateActiveState();
    InvokeNavigationChanged();
}

void NavigationSource::OnDisable() {
    // Cleared before the event, so that a listener reading the entries during it already gets an
    // empty list.
    isActive = false;
    InvokeNavigationChanged();
}

// NavigationSourceMultiple

std::vector<NavigationEntry> NavigationSourceMultiple::NavigationEntries() {
    // The order of the sources is kept because it decides precedence: ApplyEntries lets the first
    // entry for a direction win.
    std::vector<NavigationEntry> entries;
    for (auto& source : navigationSources) {
        if (source) {
            for (NavigationEntry& entry : source->NavigationEntries()) {
                entries.push_back(std::move(entry));
            }
        }
    }
    return entries;
}

void NavigationSourceMultiple::SetNavigationSources(const std::vector<INavigationSource*>& sources) {
    // Old subscriptions go first, while the references to their sources are still held. A source
    // present in both the old and the new list is removed and then added again.
    for (auto& source : navigationSources) {
        if (source) {
            source->NavigationChanged().Remove(*this, &NavigationSourceMultiple::Changed);
        }
    }
    navigationSources.clear();
    for (INavigationSource* source : sources) {
        if (source == nullptr) {
            continue;
        }
        auto ref = Engine::Ref<INavigationSource>::Of(*source);
        if (ref) {
            ref->NavigationChanged().Add(*this, &NavigationSourceMultiple::Changed);
            navigationSources.push_back(ref);
        }
    }
    InvokeNavigationChanged();
}

// NavigationSourceNavigationList

void NavigationSourceNavigationList::Refresh() {
    // Prefers the line last selected in the list while it is active, and otherwise asks the list
    // for its first one.
    Engine::Object* target = nullptr;
    if (lastSelectedInList && lastSelectedInList->ActiveInHierarchy()) {
        target = lastSelectedInList.Get();
    } else if (navigationList) {
        if (Engine::Selectable* first = navigationList->TryGetFirstSelected()) {
            target = &first->Owner();
        }
    }
    // An unchanged target ends here, which keeps the per-frame call from raising events. With no
    // target, a cached reference that is still set goes on, so that it is replaced by an empty one
    // and the entries are announced again.
    if (target == cachedSelectable.Get() && (target != nullptr || !cachedSelectable.IsSet())) {
        return;
    }
    cachedSelectable = target != nullptr ? Engine::Ref<Engine::Object>(*target) : Engine::Ref<Engine::Object>();
    SetNavigationEntries({NavigationEntry{targetDirections, cachedSelectable}});
}

void NavigationSourceNavigationList::Update() {
    NavigationSource::Update();
    // Polled as well as driven by the observer: when the remembered line is hidden, no selection
    // change is needed for the entry to move to the list's first line.
    Refresh();
}

void NavigationSourceNavigationList::OnEnable() {
    NavigationSource::OnEnable();
    if (NavigationObserver* observer = NavigationObserver::Instance()) {
        observer->PropertyChanged().Add(*this, &NavigationSourceNavigationList::OnObserverChanged);
    }
}

void NavigationSourceNavigationList::OnDisable() {
    NavigationSource::OnDisable();
    if (NavigationObserver* observer = NavigationObserver::Instance()) {
        observer->PropertyChanged().Remove(*this, &NavigationSourceNavigationList::OnObserverChanged);
    }
    // Forgetting the line makes the list start from its first one after the next enabling, until
    // something in it is selected again.
    lastSelectedInList.Reset();
}

void NavigationSourceNavigationList::OnObserverChanged(const Taviq::Application::INotifyPropertyChanged&, std::string_view) {
    NavigationObserver* observer = NavigationObserver::Instance();
    Engine::Object* selected = observer != nullptr ? observer->CachedSelectedObject() : nullptr;
    // The property name is not looked at; any change rereads the selection. A selection outside
    // the list leaves the remembered line alone, so navigation comes back to where it left.
    if (selected != nullptr && navigationList && IsBelow(*selected, navigationList->Owner())) {
        lastSelectedInList = Engine::Ref<Engine::Object>(*selected);
        Refresh();
    }
}

// NavigationSourceRedirect

std::vector<NavigationEntry> NavigationSourceRedirect::NavigationEntries() {
    if (!isActive || !navigationSource) {
        return {};
    }
    // A source that is a component must also stand on an active object. One that is no component
    // has no such object to check and is passed through.
    if (auto component = navigationSource.As<Engine::Component>(); component && !component->Owner().ActiveInHierarchy()) {
        return {};
    }
    return navigationSource->NavigationEntries();
}

void NavigationSourceRedirect::SetNavigationSource(INavigationSource* source) {
    if (navigationSource) {
        navigationSource->NavigationChanged().Remove(*this, &NavigationSourceRedirect::Changed);
    }
    navigationSource = source != nullptr ? Engine::Ref<INavigationSource>::Of(*source) : Engine::Ref<INavigationSource>();
    if (navigationSource) {
        navigationSource->NavigationChanged().Add(*this, &NavigationSourceRedirect::Changed);
    }
    InvokeNavigationChanged();
}

void NavigationSourceRedirect::OnEnable() {
    isActive = true;
    InvokeNavigationChanged();
}

void NavigationSourceRedirect::OnDisable() {
    isActive = false;
    InvokeNavigationChanged();
}

// NavigationOverrideSingle

void NavigationOverrideSingle::Awake() {
    // The links are recorded before anything is written, because SetNavigationSource below ends in
    // Apply, which overwrites them.
    entriesOnStart.clear();
    if (!target) {
        return;
    }
    const Engine::Navigation& navigation = target->GetNavigation();
    // An automatic control has its mode put back on disabling, so its links need no recording.
    automaticOnStart = navigation.mode == Engine::NavigationMode::Automatic;
    if (!automaticOnStart) {
        auto record = [&](const Engine::Ref<Engine::Selectable>& link, NavigationDirection direction) {
            if (link) {
                entriesOnStart.push_back({direction, Engine::Ref<Engine::Object>(link->Owner())});
            }
        };
        record(navigation.left, NavigationDirection::Left);
        record(navigation.right, NavigationDirection::Right);
        record(navigation.up, NavigationDirection::Up);
        record(navigation.down, NavigationDirection::Down);
    }
    SetNavigationSource(navigationSourceSerialized.Get());
}

void NavigationOverrideSingleContext::Awake() {
    // Must run before the base Awake, which attaches navigationSourceSerialized. Without a
    // matching context the serialized source stays in use.
    if (auto context = Taviq::Application::UI::DataContext::FindDataContext<NavigationSourceComponent>(Owner())) {
        navigationSourceSerialized = Engine::Ref<NavigationSourceComponent>(*context->Value().As<NavigationSourceComponent>());
    }
    NavigationOverrideSingle::Awake();
}

// Null detaches the source; Apply then works with the additional overrides and the recorded links
// alone.
void NavigationOverrideSingle::SetNavigationSource(INavigationSource* source) {
    if (navigationSource) {
        navigationSource->NavigationChanged().Remove(*this, &NavigationOverrideSingle::Changed);
    }
    navigationSource = source != nullptr ? Engine::Ref<INavigationSource>::Of(*source) : Engine::Ref<INavigationSource>();
    if (navigationSource) {
        navigationSource->NavigationChanged().Add(*this, &NavigationOverrideSingle::Changed);
    }
    Apply();
}

void NavigationOverrideSingle::OnEnable() {
    isActive = true;
    Apply();
}

void NavigationOverrideSingle::OnDisable() {
    isActive = false;
    Apply();
}

void NavigationOverrideSingle::Apply() {
    if (!target) {
        return;
    }
    if (!isActive) {
        if (automaticOnStart) {
            // Works on a copy of the current settings, so only the mode changes.
            Engine::Navigation navigation = target->GetNavigation();
            navigation.mode = Engine::NavigationMode::Automatic;
            target->SetNavigation(navigation);
        } else {
            ApplyEntries(*target, entriesOnStart);  // back to the links it had
        }
        return;
    }
    // The order of appending is the precedence. With Up to A from the source, Up to B and Left to
    // C as additions, and Left to D and Down to E recorded, the control gets Up A, Left C and Down
    // E, while Right stays empty.
    std::vector<NavigationEntry> entries = navigationSource ? navigationSource->NavigationEntries() : std::vector<NavigationEntry>();
    entries.insert(entries.end(), additionalOverrides.begin(), additionalOverrides.end());
    if (!automaticOnStart) {
        entries.insert(entries.end(), entriesOnStart.begin(), entriesOnStart.end());
    }
    ApplyEntries(*target, entries);
}

void NavigationOverrideSingle::ApplyEntries(Engine::Selectable& control, const std::vector<NavigationEntry>& entries) {
    Engine::Navigation navigation = control.GetNavigation();
    navigation.mode = Engine::NavigationMode::Explicit;
    // Starting from empty links keeps targets of an earlier call from surviving, and lets the fill
    // below treat an empty link as still free.
    navigation.up.Reset();
    navigation.down.Reset();
    navigation.left.Reset();
    navigation.right.Reset();
    for (const NavigationEntry& entry : entries) {
        Engine::Object* object = entry.TargetObject();
        if (object == nullptr) {
            continue;
        }
        auto selectable = object->GetComponent<Engine::Selectable>();
        // An object without a Selectable takes no link, so a later entry for the same direction
        // can still fill it.
        if (!selectable) {
            continue;
        }
        // One entry may cover several directions. An entry for Up and Left to A followed by one
        // for Left to B leaves both links on A.
        auto fill = [&](Engine::Ref<Engine::Selectable>& link, NavigationDirection bit) {
            if (HasDirection(entry.direction, bit) && !link) {
                link = selectable;
            }
        };
        fill(navigation.left, NavigationDirection::Left);
        fill(navigation.right, NavigationDirection::Right);
        fill(navigation.up, NavigationDirection::Up);
        fill(navigation.down, NavigationDirection::Down);
    }
    control.SetNavigation(navigation);
}

// Glue

void NavigationUpdaterActiveState::Update() {
    // An unset target counts as inactive. As lastActive starts true, a target that is off at the
    // first update raises the event once.
    bool active = target && target->ActiveInHierarchy();
    if (active != lastActive) {
        lastActive = active;
        onNavigationUpdate.Raise(*this);
    }
}

void NavigationUpdaterBindListMessage::Awake() {
    OnMessage("OnBindListChildrenChanged", [this](const std::any&) { onNavigationUpdate.Raise(*this); });
}

void RedirectSelection::Redirect() {
    if (target) {
        Engine::EventSystem::Current().SetSelected(&target->Owner());
    }
}

void NavigationHookupNavigationListDataContext::Awake() {
    auto context = Taviq::Application::UI::DataContext::FindDataContext<NavigationSourceComponent>(Owner());
    // Without a target or a matching context nothing is set, and the list keeps the source it has.
    if (target && context) {
        target->SetNavigationSource(context->Value().As<NavigationSourceComponent>());
    }
}

}  // namespace Orbin::Input
