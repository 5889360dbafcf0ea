#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "framework/application/INotifyPropertyChanged.h"
#include "ui/navigation/Navigation.h"

namespace Engine {
class Selectable;
}

namespace Orbin::Input {

class NavigationList;

/// The base of the sources that are components.
class NavigationSourceComponent : public Engine::Component, public INavigationSource {
public:
    [[nodiscard]] Engine::Event<INavigationSource&>& NavigationChanged() override { return navigationChanged; }

protected:
    void InvokeNavigationChanged() { navigationChanged.Raise(*this); }

private:
    Engine::Event<INavigationSource&> navigationChanged;
};

/// A list of entries of which only those whose objects are active are offered; it checks them every frame and
/// announces when one comes or goes, so links never lead to a hidden object for longer than a frame.
class NavigationSource : public NavigationSourceComponent {
public:
    [[nodiscard]] std::vector<NavigationEntry> NavigationEntries() override;
    void SetNavigationEntries(std::vector<NavigationEntry> entries);
    /// True when an entry's object came or went.
    bool UpdateActiveState();

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool isActive = false;
    std::vector<bool> navigationEntryLastActiveList;
    std::vector<NavigationEntry> navigationEntryList;
};

/// Entries set once.
class NavigationSourceFixed final : public NavigationSource {
public:
    std::vector<NavigationEntry> navigationEntries;

protected:
    void Start() override { SetNavigationEntries(navigationEntries); }
};

/// The entries of several sources, one after the other.
class NavigationSourceMultiple final : public NavigationSourceComponent {
public:
    [[nodiscard]] std::vector<NavigationEntry> NavigationEntries() override;
    void SetNavigationSources(const std::vector<INavigationSource*>& sources);

protected:
    void OnDestroy() override { SetNavigationSources({}); }

private:
    void Changed(INavigationSource&) { InvokeNavigationChanged(); }
    std::vector<Engine::Ref<INavigationSource>> navigationSources;
};

/// One entry into a list: the line last selected there, or its first line.
class NavigationSourceNavigationList final : public NavigationSource {
public:
    NavigationDirection targetDirections = NavigationDirection::None;
    Engine::Ref<NavigationList> navigationList;

    void Update() override;

protected:
    void Start() override { Refresh(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnObserverChanged(const Taviq::Application::INotifyPropertyChanged&, std::string_view property);
    void Refresh();

    Engine::Ref<Engine::Object> cachedSelectable;
    Engine::Ref<Engine::Object> lastSelectedInList;
};

/// Forwards another source, which screens set at run time, while it is enabled.
class NavigationSourceRedirect final : public NavigationSourceComponent {
public:
    [[nodiscard]] std::vector<NavigationEntry> NavigationEntries() override;
    void SetNavigationSource(INavigationSource* source);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed(INavigationSource&) { InvokeNavigationChanged(); }
    Engine::Ref<INavigationSource> navigationSource;
    bool isActive = false;
};

/// Gives one control explicit links from a source, then the additional entries, then the links it had.
class NavigationOverrideSingle : public Engine::Component {
public:
    Engine::Ref<Engine::Selectable> target;
    Engine::Ref<NavigationSourceComponent> navigationSourceSerialized;  ///< the source it starts with
    std::vector<NavigationEntry> additionalOverrides;

    void SetNavigationSource(INavigationSource* source);
    /// Writes `entries` into `control`'s links: the first entry for a direction wins.
    static void ApplyEntries(Engine::Selectable& control, const std::vector<NavigationEntry>& entries);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed(INavigationSource&) { Apply(); }
    void Apply();

    Engine::Ref<INavigationSource> navigationSource;
    bool automaticOnStart = true;
    std::vector<NavigationEntry> entriesOnStart;
    bool isActive = false;
};

/// An override inside a panel made for a screen: its source is the one the screen put into the panel's data
/// context, so the panel's control leads back to the screen.
class NavigationOverrideSingleContext final : public NavigationOverrideSingle {
protected:
    void Awake() override;
};

/// Tells lists to wire again when `target` is switched on or off.
class NavigationUpdaterActiveState final : public Engine::Component, public INavigationUpdater {
public:
    Engine::Ref<Engine::Object> target;
    [[nodiscard]] Engine::Event<INavigationUpdater&>& OnNavigationUpdate() override { return onNavigationUpdate; }
    void Update() override;

private:
    Engine::Event<INavigationUpdater&> onNavigationUpdate;
    bool lastActive = true;
};

/// Tells lists to wire again when the list binding on its object changed its lines.
class NavigationUpdaterBindListMessage final : public Engine::Component, public INavigationUpdater {
public:
    [[nodiscard]] Engine::Event<INavigationUpdater&>& OnNavigationUpdate() override { return onNavigationUpdate; }

protected:
    void Awake() override;

private:
    Engine::Event<INavigationUpdater&> onNavigationUpdate;
};

/// Moves the selection to `target` when asked.
class RedirectSelection final : public Engine::Component {
public:
    Engine::Ref<Engine::Selectable> target;
    void Redirect();
};

/// Gives `target` the source that the data context of its panel holds.
class NavigationHookupNavigationListDataContext final : public Engine::Component {
public:
    Engine::Ref<NavigationList> target;

protected:
    void Awake() override;
};

}  // namespace Orbin::Input
