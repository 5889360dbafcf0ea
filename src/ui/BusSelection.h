#pragma once

#include <optional>

#include "engine/core/Event.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/Guid.h"
#include "vehicle/BusCustomization.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class BusManager;
class UserActionManager;
struct FleetBus;

/// The bus a screen shows: an owned bus of the fleet, or a catalogue model with no owner. A screen makes a new one
/// each time it is entered; its tiles select buses in it, and the player's confirmation is its `BusActive`.
class BusSelection : public Application::NotifyPropertyChangedBase {
public:
    BusSelection(BusManager* buses, UserActionManager* actions);
    ~BusSelection() override;

    [[nodiscard]] const Guid& SelectedBusGuid() const { return selectedBus; }
    /// Another owned bus: stored, then read again (`RefreshSelectedBusData`). Raises no `BusSelected`.
    void SetSelectedBusGuid(const Guid& bus);
    /// The owned bus as last read; the empty record for a catalogue model or none.
    [[nodiscard]] const FleetBus& SelectedFleetBus() const;
    /// The model shown: the owned bus's, or the previewed catalogue model.
    [[nodiscard]] const std::optional<BusData>& SelectedBusData() const { return selectedBusData; }
    /// Another model: a catalogue model is shown, so no owned bus stays selected. Notifies "SelectedBusData".
    void SetSelectedBusData(std::optional<BusData> data);
    /// Reads the selected owned bus and its model again (after a change of its paint). Notifies
    /// "RefreshSelectedBusData".
    void RefreshSelectedBusData();
    /// Another owned bus: selects it and raises `BusSelected`.
    void SelectBus(const Guid& bus);
    /// `SelectBus`, bracketed by the user action `SelectBus`.
    void UserSelectBus(const Guid& bus);

    [[nodiscard]] bool HasSelectedBus() const;
    /// The selected bus as the fleet holds it now; the empty record when none is selected or it left the fleet.
    [[nodiscard]] FleetBus SelectedBus() const;
    /// The same as `SetSelectedBusGuid`, for the route map's bus pages; also notifies "SelectedBus".
    void SetSelectedBus(const Guid& bus);
    /// With an owned bus selected: the user action `SetActiveBus`, bracketing `BusActive`. Without one nothing happens.
    void UserSetSelectedBusActive();

    /// The player confirmed the selected bus.
    Engine::Event<BusSelection&> BusActive;
    /// Another owned bus was selected by `SelectBus`.
    Engine::Event<BusSelection&> BusSelected;

private:
    BusManager* buses;
    UserActionManager* actions;
    Guid selectedBus;
    std::unique_ptr<FleetBus> selectedFleetBus;  // FleetBus is only declared here
    std::optional<BusData> selectedBusData;
};

/// A state whose screen selects buses of the fleet.
class IHasBusSelection {
public:
    virtual ~IHasBusSelection() = default;
    [[nodiscard]] virtual BusSelection* GetBusSelection() = 0;
};

}  // namespace Taviq::Kelvor
