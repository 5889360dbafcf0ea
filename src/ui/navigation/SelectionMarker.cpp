#include "ui/navigation/SelectionMarker.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "ui/navigation/NavigationManager.h"

namespace Orbin::Input {

void SelectionMarker::Awake() { rect = GetComponent<Engine::RectTransform>(); }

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

void SelectionMarker::UpdateOverlay() {
    if (valid && (!target || !targetRect || !target->ActiveInHierarchy())) {
        valid = false;
    }
    if (valid && rect) {
        // Absolute writes: the frame's own laid-out size lags a frame behind, so growing it by a difference drifts.
        rect->SetPivot(targetRect->Pivot());
        rect->SetSize(targetRect->Size());
        rect->SetWorldPosition(targetRect->GetTransform().Position());
    }
    Owner().SetActive(valid);
}

}  // namespace Orbin::Input
