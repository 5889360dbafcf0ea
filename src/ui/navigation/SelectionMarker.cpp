#include "ui/navigation/SelectionMarker.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/navigation/NavigationManager.h"

namespace Orbin::Input {

void SelectionMarker::Awake() {
    rect = GetComponent<Engine::RectTransform>();
    group = GetComponent<Engine::CanvasGroup>();
    if (!group) {
        group = Engine::Ref<Engine::CanvasGroup>(Owner().AddComponent<Engine::CanvasGroup>());
    }
}

void SelectionMarker::Start() {
    if (NavigationObserver* observer = NavigationObserver::Instance()) {
        // Kept while the marker is hidden: a new selection shows it again.
        observer->PropertyChanged().Add(*this, &SelectionMarker::OnObserverChanged);
        SetSelected(observer->CachedSelectedObject());
        UpdateOverlay();
    }
}

void SelectionMarker::OnDestroy() {
    if (NavigationObserver* observer = NavigationObserver::Instance()) {
        observer->PropertyChanged().Remove(*this, &SelectionMarker::OnObserverChanged);
    }
}

void SelectionMarker::OnObserverChanged(const Taviq::Application::INotifyPropertyChanged&, std::string_view property) {
    NavigationObserver* observer = NavigationObserver::Instance();
    if (observer == nullptr) {
        return;
    }
    if (property == "CachedSelectedObject") {
        SetSelected(observer->CachedSelectedObject());
        UpdateOverlay();
    } else if (property == "MarkerEnabled") {
        if (observer->MarkerEnabled()) {
            UpdateOverlay();
        } else {
            Owner().SetActive(false);
        }
    }
}

void SelectionMarker::SetSelected(Engine::Object* selected) {
    target.Reset();
    targetRect.Reset();
    Engine::Object* framed = selected;
    if (selected != nullptr) {
        auto redirect = selected->GetComponent<SelectionMarkerRedirect>();
        if (redirect && !redirect->disableRedirect) {
            framed = redirect->newTarget.Get();
        }
    }
    if (framed != nullptr) {
        target = Engine::Ref<Engine::Object>(*framed);
        targetRect = framed->GetComponent<Engine::RectTransform>();
    }
    valid = target && targetRect;
}

void SelectionMarker::LateUpdate() {
    NavigationObserver* observer = NavigationObserver::Instance();
    if (observer != nullptr && observer->MarkerEnabled()) {
        UpdateOverlay();
    }
}

namespace {

/// Whether the middle of `control` lies inside every clipping rectangle it stands in: an entry scrolled out of its
/// list by a finger is not framed over whatever covers that place.
bool ShownThroughClips(const Engine::RectTransform& control) {
    const glm::vec2 middle = control.ScreenRect().Centre();
    for (const Engine::Object* o = control.Owner().ParentPointer(); o != nullptr; o = o->ParentPointer()) {
        if (o->GetComponent<Engine::RectClip>()) {
            auto clip = o->GetComponent<Engine::RectTransform>();
            if (clip && !clip->ScreenRect().Contains(middle)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void SelectionMarker::UpdateOverlay() {
    if (valid && (!target || !targetRect || !target->ActiveInHierarchy())) {
        valid = false;
    }
    // Before their first layout, neither a control of a screen that came up this frame nor the frame itself (hidden
    // until now) stands where its anchors put it: a frame placed then lands off in a corner of the screen, and while
    // the interface takes no input (a loading screen ending) it would stay there. It waits unseen for a layout.
    const bool placed = valid && rect && rect->IsLaidOut() && targetRect->IsLaidOut() && ShownThroughClips(*targetRect);
    if (placed) {
        // Absolute writes: the frame's own laid-out size lags a frame behind, so growing it by a difference drifts.
        rect->SetPivot(targetRect->Pivot());
        rect->SetSize(targetRect->Size());
        rect->SetWorldPosition(targetRect->GetTransform().Position());
    }
    if (group) {
        group->alpha = placed ? 1.0f : 0.0f;
    }
    Owner().SetActive(valid);
}

// BindSelectionMarkerOverride

void BindSelectionMarkerOverride::Awake() {
    BindBase::Awake();
    if (!target) {
        target = Engine::Ref<Engine::Object>(Owner());
    }
}

void BindSelectionMarkerOverride::ReadStartState() {
    currentRedirect = target ? target->GetComponent<SelectionMarkerRedirect>() : Engine::Ref<SelectionMarkerRedirect>();
    appliedOverrideOnStart = currentRedirect && !currentRedirect->disableRedirect;
    overrideOnStart = appliedOverrideOnStart ? currentRedirect->newTarget : Engine::Ref<Engine::Object>();
}

void BindSelectionMarkerOverride::OnEnable() {
    BindBase::OnEnable();
    ReadStartState();
}

void BindSelectionMarkerOverride::OnDisable() {
    BindBase::OnDisable();
    SetRedirectState(appliedOverrideOnStart, overrideOnStart.Get(), true);
}

bool BindSelectionMarkerOverride::BindingUpdate() {
    SetRedirectState(ApplyOverride(), Override(), false);
    return false;
}

void BindSelectionMarkerOverride::SetTarget(Engine::Object* newTarget) {
    SetRedirectState(appliedOverrideOnStart, overrideOnStart.Get(), false);
    target = newTarget != nullptr ? Engine::Ref<Engine::Object>(*newTarget) : Engine::Ref<Engine::Object>();
    ReadStartState();
}

void BindSelectionMarkerOverride::SetRedirectState(bool apply, Engine::Object* redirect, bool suppressUpdate) {
    if (!target) {
        return;
    }
    bool changed = false;
    auto existing = target->GetComponent<SelectionMarkerRedirect>();
    if (apply) {
        if (!existing) {
            existing = Engine::Ref<SelectionMarkerRedirect>(target->AddComponent<SelectionMarkerRedirect>());
            changed = true;
        }
        if (existing->disableRedirect) {
            existing->disableRedirect = false;
            changed = true;
        }
        if (existing->newTarget.Get() != redirect) {
            existing->newTarget = redirect != nullptr ? Engine::Ref<Engine::Object>(*redirect) : Engine::Ref<Engine::Object>();
            changed = true;
        }
    } else if (existing) {
        existing->disableRedirect = true;
        changed = true;
    }
    if (changed && !suppressUpdate) {
        NavigationObserver* observer = NavigationObserver::Instance();
        if (observer != nullptr && observer->CachedSelectedObject() == &Owner()) {
            observer->ForceUpdate();  // the marker reads the redirection again at once
        }
    }
}

}  // namespace Orbin::Input
