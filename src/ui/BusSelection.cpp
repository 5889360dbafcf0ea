/*
 * Holds which bus the interface has selected, either a fleet bus by its guid or a bus given by its
 * data alone, and tells listeners when that changes. A new guid refetches the cached fleet bus and
 * its data from the manager before anyone is notified. The User methods wrap the same changes in a
 * user action, which may refuse them.
 */
#include "ui/BusSelection.h"

#include "career/BusManager.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {

BusSelection::BusSelection(BusManager* buses, UserActionManager* actions)
    : buses(buses), actions(actions), selectedFleetBus(std::make_unique<FleetBus>(FleetBus::Empty())) {}

BusSelection::~BusSelection() = default;

// The object is overwritten in place on each change, so a held reference shows the new selection.
const FleetBus& BusSelection::SelectedFleetBus() const { return *selectedFleetBus; }

void BusSelection::SetSelectedBusGuid(const Guid& bus) {
    if (bus == selectedBus) {
        return;
    }
    selectedBus = bus;
    RefreshSelectedBusData();
}

// Fetches again even for an unchanged guid, where the setter returns early. Without a manager or a
// valid fleet bus the data becomes none.
void BusSelection::RefreshSelectedBusData() {
    *selectedFleetBus = buses != nullptr ? buses->GetFleetBusByGuid(selectedBus) : FleetBus::Empty();
    selectedBusData = selectedFleetBus->IsValid() && buses != nullptr ? buses->GetBusData(selectedFleetBus->ID) : std::nullopt;
    NotifyPropertyChanged("RefreshSelectedBusData");
}

void BusSelection::SetSelectedBusData(std::optional<BusData> data) {
    // Two selections are the same when both are none or their busID matches; other differences in
    // the data are not looked at.
    const bool same = data.has_value() == selectedBusData.has_value() && (!data || data->busID == selectedBusData->busID);
    if (same) {
        return;
    }
    selectedBusData = std::move(data);
    if (selectedBusData) {
        // Data given directly replaces the fleet selection; clearing the data leaves the guid and
        // the fleet bus alone.
        selectedBus = Guid();
        *selectedFleetBus = FleetBus::Empty();
    }
    NotifyPropertyChanged("SelectedBusData");
}

void BusSelection::SelectBus(const Guid& bus) {
    if (bus == selectedBus) {
        return;
    }
    SetSelectedBusGuid(bus);
    // Raised after the refresh, so handlers already read the new bus.
    BusSelected.Raise(*this);
}

void BusSelection::UserSelectBus(const Guid& bus) {
    if (bus == selectedBus) {
        return;
    }
    // Without an action manager the selection goes ahead unasked; a refused action changes
    // nothing.
    if (actions != nullptr && !actions->TryBeginAction(UserAction::SelectBus, "")) {
        return;
    }
    SelectBus(bus);
    if (actions != nullptr) {
        actions->EndAction(UserAction::SelectBus, true);
    }
}

// Asks the manager each time, so a guid that is no longer in the fleet counts as no selection.
bool BusSelection::HasSelectedBus() const { return !selectedBus.IsEmpty() && buses != nullptr && buses->IsFleetBus(selectedBus); }

FleetBus BusSelection::SelectedBus() const { return HasSelectedBus() ? buses->GetFleetBusByGuid(selectedBus) : FleetBus::Empty(); }

void BusSelection::SetSelectedBus(const Guid& bus) {
    if (bus == selectedBus) {
        return;
    }
    SetSelectedBusGuid(bus);
    // Listeners get two notifications, the refresh's and this one, but BusSelected is not raised.
    NotifyPropertyChanged("SelectedBus");
}

void BusSelection::UserSetSelectedBusActive() {
    if (!HasSelectedBus()) {
        return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::SetActiveBus, "")) {
        return;
    }
    // Only announces the wish, between the action's begin and end; nothing in the selection itself
    // changes.
    BusActive.Raise(*this);
    if (actions != nullptr) {
        actions->EndAction(UserAction::SetActiveBus, true);
    }
}

}  // namespace Taviq::Kelvor
