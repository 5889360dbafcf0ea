#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Selectable.h"
#include "framework/application/INotifyPropertyChanged.h"
#include "ui/navigation/Navigation.h"

namespace Engine {
class RectTransform;
class ScrollView;
}  // namespace Engine

namespace Orbin::Input {

/// Bits: 1 the vertical axis, 2 the horizontal one.
enum class ScrollType : int32_t { None = 0, Vertical = 1, Horitontal = 2 };

/// Chains the entries of a scrolling list with explicit links, leads out of the list to its source's neighbours,
/// and scrolls the selected entry into view. Positions are measured from the top right corners of the viewport and
/// the entry, whatever their pivots. Once the player drags the list or turns the wheel over it, the entry lets go
/// of it until the focus moves again, so the player's own scrolling wins.
class NavigationList : public Engine::Component {
public:
    Engine::Ref<Engine::ScrollView> scrollRect;
    /// The object whose children are the entries; the list's own object when not set.
    Engine::Ref<Engine::Object> container;
    ScrollType scrolltype = ScrollType::Vertical;
    float paddingStart = 0.0f;      ///< units kept between the selected entry and the top (or right) edge
    float paddingEnd = 0.0f;        ///< units kept from the bottom (or left) edge
    float animLerp = 0.2f;          ///< s, the time constant of the scrolling
    float animLerpMinDelta = 1.5f;  ///< units, the least step of the scrolling
    bool overrideNavigation = false;
    Engine::Ref<Engine::Object> overrideNavigationUp;
    Engine::Ref<Engine::Object> overrideNavigationDown;
    Engine::Ref<Engine::Object> overrideNavigationLeft;
    Engine::Ref<Engine::Object> overrideNavigationRight;
    Engine::Ref<Engine::Object> confirmJumpTarget;

    /// Listens to `source` (null: none) and wires the links at once.
    void SetNavigationSource(INavigationSource* source);
    void UpdateNavigation();
    /// The first usable entry, or null.
    [[nodiscard]] Engine::Selectable* TryGetFirstSelected() const;
    /// The control of `object`, or the first entry of the list on it.
    [[nodiscard]] static Engine::Selectable* TryGetSelectable(Engine::Object* object);
    bool TryJumpToConfirm();
    /// `TryJumpToConfirm` of the nearest list on `component`'s object or above it; false without one.
    static bool TryJumpToConfirmInParent(const Engine::Component& component);

    void Update() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SourceChanged(INavigationSource&) { UpdateNavigation(); }
    void UpdaterFired(INavigationUpdater&) { UpdateNavigation(); }
    void OnObserverChanged(const Taviq::Application::INotifyPropertyChanged&, std::string_view property);
    void TakeSelection();
    void LetGo();
    void ScrollStep();
    [[nodiscard]] std::vector<Engine::Selectable*> Entries() const;
    [[nodiscard]] Engine::Object& EntryParent() const { return container ? *container : Owner(); }

    Engine::Ref<INavigationSource> navigationSource;
    std::vector<Engine::Ref<INavigationUpdater>> registeredUpdateReceivers;
    Engine::Ref<Engine::RectTransform> scrollTarget;
    Engine::Ref<Engine::Object> keptInView;     ///< the entry last brought into view
    Engine::Ref<Engine::Object> leftByPointer;  ///< that entry, once the player scrolled away from it
    int framesUntilWiring = -1;
};

}  // namespace Orbin::Input
