#pragma once

#include "engine/core/Event.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/Guid.h"

namespace Taviq::Kelvor {

class BusManager;
class UserActionManager;
struct FleetBus;

/// The bus a screen's fleet list has selected, and the player's confirmation of it. A screen makes a new one each
/// time it is entered; the fleet tiles select buses in it.
class BusSelection : public Application::NotifyPropertyChangedBase {
public:
    BusSelection(BusManager* buses, UserActionManager* actions) : buses(buses), actions(actions) {}

    [[nodiscard]] const Guid& SelectedBusGuid() const { return selectedBus; }
    [[nodiscard]] bool HasSelectedBus() const;
    /// The selected bus of the fleet; the empty record when none is selected or it left the fleet.
    [[nodiscard]] FleetBus SelectedBus() const;
    /// Notifies "SelectedBus" on a change.
    void SetSelectedBus(const Guid& bus);
    /// With a bus selected: the user action `SetActiveBus`, bracketing `BusActive`. Without one nothing happens.
    void UserSetSelectedBusActive();

    /// The player confirmed the selected bus.
    Engine::Event<BusSelection&> BusActive;

private:
    BusManager* buses;
    UserActionManager* actions;
    Guid selectedBus;
};

/// A state whose screen selects buses of the fleet.
class IHasBusSelection {
public:
    virtual ~IHasBusSelection() = default;
    [[nodiscard]] virtual BusSelection* GetBusSelection() = 0;
};

}  // namespace Taviq::Kelvor
