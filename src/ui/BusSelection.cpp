#include "ui/BusSelection.h"

#include "career/BusManager.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {

bool BusSelection::HasSelectedBus() const { return !selectedBus.IsEmpty() && buses != nullptr && buses->IsFleetBus(selectedBus); }

FleetBus BusSelection::SelectedBus() const { return HasSelectedBus() ? buses->GetFleetBusByGuid(selectedBus) : FleetBus::Empty(); }

void BusSelection::SetSelectedBus(const Guid& bus) {
    if (bus == selectedBus) {
        return;
    }
    selectedBus = bus;
    NotifyPropertyChanged("SelectedBus");
}

void BusSelection::UserSetSelectedBusActive() {
    if (!HasSelectedBus()) {
        return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::SetActiveBus, "")) {
        return;
    }
    BusActive.Raise(*this);
    if (actions != nullptr) {
        actions->EndAction(UserAction::SetActiveBus, true);
    }
}

}  // namespace Taviq::Kelvor
