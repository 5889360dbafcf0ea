#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "framework/application/NotifyPropertyChangedComponent.h"
#include "ui/navigation/Navigation.h"

namespace Engine {
class EventSystem;
class InputAction;
struct InputActionContext;
class Selectable;
}  // namespace Engine

namespace Orbin::Input {

/// Refuses selections that the game does not allow.
class ISelectionValidator {
public:
    virtual ~ISelectionValidator() = default;
    [[nodiscard]] virtual bool IsSelectionAllowed(Engine::Object& object, Engine::Selectable& selectable) = 0;
};

/// Decides which registered root has the focus: the active one with the highest z-order, the later registered on a
/// tie. When the focus moves it switches every other root's controls off, selects the new root's entry selection,
/// remembers the last selection of the root, and carries out the back input.
class NavigationManager : public Engine::Component, public ISelectionValidator {
public:
    /// The manager, or null before one exists.
    [[nodiscard]] static NavigationManager* Instance();

    void Register(INavigationContainer& container);
    void UnRegister(INavigationContainer& container);
    /// Starts a search for the root with the focus; `clearSelection` deselects at once.
    void FireSearch(bool clearSelection);
    /// The back input: the focused root's back operation, unless the event system is switched off.
    void Back();
    /// The selection went away: look for the root with the focus again, keeping what is selected.
    void OnSelectionLost() { FireSearch(false); }
    /// The first registered root of that name, or null.
    [[nodiscard]] INavigationContainer* TryFindContainer(std::string_view name) const;
    /// Nothing is selected outside a focused root, nor inside one that takes the focus without a selection.
    [[nodiscard]] bool IsSelectionAllowed(Engine::Object& object, Engine::Selectable& selectable) override;

    [[nodiscard]] bool NavigationActive() const { return active; }
    void SetNavigationActive(bool value);
    [[nodiscard]] INavigationContainer* CurrentContainer() const { return currentContainer.Get(); }
    [[nodiscard]] bool HasContainer() const { return static_cast<bool>(currentContainer); }

    /// The back input (the interface map's cancel), which is read with the controls after the manager exists; the
    /// action asset outlives the manager.
    void SetBackAction(Engine::InputAction* action);

    void Update() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void BackPerformed(const Engine::InputActionContext&) { Back(); }
    void OnObserverChanged(const Taviq::Application::INotifyPropertyChanged&, std::string_view property);
    /// One attempt of the search; true when a root was accepted.
    bool Attempt();

    Engine::Ref<Engine::EventSystem> es;
    Engine::InputAction* backAction = nullptr;
    std::vector<Engine::Ref<INavigationContainer>> containers;  ///< most recently registered first
    Engine::Ref<INavigationContainer> currentContainer;
    bool searching = false;
    bool active = true;
};

/// Watches the event system's selection once a frame, accepts it only when it is a usable control, and tells
/// listeners when it changes ("CachedSelectedObject"). It also applies a selection queued by the manager, and says
/// whether the selection marker shows ("MarkerEnabled").
class NavigationObserver : public Taviq::Application::NotifyPropertyChangedComponent {
public:
    static constexpr int kExecutionOrder = -100;  ///< before the screens read the selection

    using ISelectionValidator = Orbin::Input::ISelectionValidator;

    [[nodiscard]] static NavigationObserver* Instance();

    /// The accepted selection, or null.
    [[nodiscard]] Engine::Object* CachedSelectedObject() const { return cached.Get(); }
    /// Its control, or null.
    [[nodiscard]] Engine::Selectable* CachedSelectable() const;
    [[nodiscard]] bool MarkerEnabled() const { return markerEnabled; }
    /// Selected at the next step.
    void QueueSetSelected(Engine::Object* object);
    /// Tells the listeners again.
    void ForceUpdate() { NotifyPropertyChanged("CachedSelectedObject"); }
    /// Logs what it holds and what the event system holds, to see where the two differ.
    void DebugLogState() const;
    /// Logs every change of the selection and of the marker from now on.
    void HookDebugLog();

    ISelectionValidator* SelectionValidator = nullptr;  ///< not owned; the game's validator outlives the screens

    void Update() override;

protected:
    void Awake() override;
    void Start() override;

private:
    void SetSelected(Engine::Object* object);
    [[nodiscard]] static bool IsValidSelection(Engine::Object* object, Engine::Selectable*& selectable);
    void LogChange(const Taviq::Application::INotifyPropertyChanged&, std::string_view property);

    Engine::Ref<Engine::EventSystem> es;
    Engine::Ref<Engine::Object> cached;
    bool markerEnabled = false;
    bool hasQueuedSet = false;
    Engine::Ref<Engine::Object> queuedSet;
};

}  // namespace Orbin::Input
