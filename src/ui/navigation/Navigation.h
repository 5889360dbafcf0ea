#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Object.h"

namespace Engine {
class Selectable;
}

namespace Orbin::Input {

/// Directions as bits. `All` is every bit but the lowest, so it counts as right, up and down but not left.
enum class NavigationDirection : int32_t { None = 0, Left = 1, Right = 2, Up = 4, Down = 8, All = -2 };

[[nodiscard]] constexpr bool HasDirection(NavigationDirection value, NavigationDirection bit) {
    return (static_cast<int32_t>(value) & static_cast<int32_t>(bit)) != 0;
}

/// One navigation target: where a move in `direction` leads.
struct NavigationEntry {
    NavigationDirection direction = NavigationDirection::None;
    Engine::Ref<Engine::Object> targetObject;
    /// Null once the object is destroyed.
    [[nodiscard]] Engine::Object* TargetObject() const { return targetObject.Get(); }
};

/// A provider of navigation entries, evaluated afresh each time they are asked for.
class INavigationSource {
public:
    virtual ~INavigationSource() = default;
    [[nodiscard]] virtual std::vector<NavigationEntry> NavigationEntries() = 0;
    /// Raised when the entries may have changed.
    [[nodiscard]] virtual Engine::Event<INavigationSource&>& NavigationChanged() = 0;
};

/// Something that asks lists to wire their links again.
class INavigationUpdater {
public:
    virtual ~INavigationUpdater() = default;
    [[nodiscard]] virtual Engine::Event<INavigationUpdater&>& OnNavigationUpdate() = 0;
};

/// A navigation root as the manager sees it: a screen, a menu, a map, a popup.
class INavigationContainer {
public:
    virtual ~INavigationContainer() = default;
    [[nodiscard]] virtual std::string Name() const = 0;
    /// Among active roots the highest has the focus.
    [[nodiscard]] virtual int ZOrderValue() const = 0;
    [[nodiscard]] virtual bool IsActiveAndEnabled() const = 0;
    /// Takes the focus without selecting anything.
    [[nodiscard]] virtual bool HasNoSelection() const = 0;
    /// Where the focus goes when the root gains it; null when it has nothing to offer yet.
    [[nodiscard]] virtual Engine::Object* GetEntrySelection() = 0;
    virtual void UpdateLastSelected(Engine::Object* selected) = 0;
    /// Switches the root's controls on or off.
    virtual void SetEnableNavigation(bool state) = 0;
    /// The back operation; false when the root has none.
    virtual bool Back() = 0;
};

}  // namespace Orbin::Input
