#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "framework/application/INotifyPropertyChanged.h"
#include "framework/binding/BindBase.h"

namespace Engine {
class CanvasGroup;
class RectTransform;
}  // namespace Engine

namespace Orbin::Input {

/// Sends the selection marker to another object than the selected one while `disableRedirect` is off.
class SelectionMarkerRedirect : public Engine::Component {
public:
    bool disableRedirect = false;
    Engine::Ref<Engine::Object> newTarget;
};

/// The highlight frame over the selected control when the interface is driven by pad or keyboard. It takes the
/// control's rectangle every frame, so it follows scrolling and animation, and hides when there is nothing to frame.
/// Its object must start active so that it hears the first selection. While the control it is to frame waits for
/// its first layout, or while it is scrolled out of its list, the frame stays on but unseen.
class SelectionMarker : public Engine::Component {
public:
    [[nodiscard]] Engine::Object* Target() const { return target.Get(); }
    void LateUpdate() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnObserverChanged(const Taviq::Application::INotifyPropertyChanged&, std::string_view property);
    void SetSelected(Engine::Object* selected);
    void UpdateOverlay();

    Engine::Ref<Engine::RectTransform> rect;
    Engine::Ref<Engine::CanvasGroup> group;  ///< hides the frame while it waits for its control's layout
    Engine::Ref<Engine::Object> target;
    Engine::Ref<Engine::RectTransform> targetRect;
    bool valid = false;
};

/// Switches the marker redirection of `target` from the data: the state found at enabling is put back on
/// disabling.
class BindSelectionMarkerOverride : public Taviq::Bindings::BindBase {
public:
    Engine::Ref<Engine::Object> target;  ///< the binding's own object when not set

    /// Puts the state found at enabling back on the old target and takes the new one.
    void SetTarget(Engine::Object* newTarget);

protected:
    BindSelectionMarkerOverride() : BindBase(UpdatePass::Content) {}
    [[nodiscard]] virtual bool ApplyOverride() = 0;
    [[nodiscard]] virtual Engine::Object* Override() = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    bool BindingUpdate() override;

private:
    void ReadStartState();
    void SetRedirectState(bool apply, Engine::Object* redirect, bool suppressUpdate);

    Engine::Ref<SelectionMarkerRedirect> currentRedirect;
    bool appliedOverrideOnStart = false;
    Engine::Ref<Engine::Object> overrideOnStart;
};

}  // namespace Orbin::Input
