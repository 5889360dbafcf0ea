/*
 * Runs the depot visit in which one bus stands in the yard and can be previewed, made active,
 * repainted or sold. Enter starts a coroutine that builds the selection, spawns the active bus and
 * only then opens the screen; Exit drops the selection and the queue. Selection events reach
 * OnBusSelected, which queues the bus for LoadProcess, so quick clicks load one after the other
 * and stale ones are skipped. Enter and Exit both raise entryNumber, and the loading coroutines
 * compare it after waiting to notice that their visit is over.
 */
#include "app/states/StateBusGarage.h"

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "app/common/MoneyText.h"
#include "app/states/FleetProgress.h"
#include "app/states/MenuFeedback.h"
#include "career/CompanyManager.h"
#include "career/GameProgressionTracker.h"
#include "career/UnlockManager.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "framework/binding/DataContext.h"
#include "persistence/EnumNames.h"
#include "persistence/ProfileSlotManager.h"
#include "routes/RouteManager.h"
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"
#include "ui/widgets/ScreenWidgets.h"
#include "vehicle/BusSpawnUtils.h"

namespace Taviq::Kelvor {
void StateBusGarage::Enter(ITypeStateBase* from) {
    ++entryNumber;
    ready = false;
    modelShownOnLeaving.reset();
    customizeMode = false;
    (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from, entryNumber));
    ShowYard();
}

// The entry number comes in by value and is compared after the spawn. With entry 1, leaving during
// the load makes entryNumber 2 and coming back makes it 3, so the first coroutine stops and cannot
// set ready for a later visit.
Engine::Task<> StateBusGarage::InitializeUIData(ITypeStateBase* from, int entry) {
    Application::UI::DataContext::AssignReference<StateBusGarage>(Owner(), *this);
    spawnPoint = GetWorld().FindObject("SpawnPointGarage");
    busLoadOperations.clear();
    busSelection = std::make_unique<BusSelection>(buses, actions);
    // The selection is new on each entry, so the handlers have to be added each time, before the
    // active bus is selected below.
    busSelection->BusSelected.Add(*this, &StateBusGarage::OnBusSelected);
    busSelection->BusActive.Add(*this, &StateBusGarage::OnBusActive);
    if (buses != nullptr) {
        busSelection->SetSelectedBusGuid(buses->ActiveBusGuid());
    }
    NotifyPropertyChanged("BusSelection");
    auto shown = ReSpawnBus();
    co_await shown;
    if (entry != entryNumber) {
        co_return;  // left while the bus was being made
    }
    ready = true;
    GameState::Enter(from);
}

void StateBusGarage::Exit(ITypeStateBase* to) {
    ++entryNumber;
    ready = false;
    modelShownOnLeaving.reset();
    // An owned bus is selected by its Guid, while a catalogue model leaves the Guid empty and only
    // fills the data. This must be read before the selection is destroyed below.
    if (busSelection && busSelection->SelectedBusGuid().IsEmpty() && busSelection->SelectedBusData()) {
        modelShownOnLeaving = busSelection->SelectedBusData()->busID;
    }
    LeaveYard();
    busLoadOperations.clear();
    busSelection.reset();
    GameState::Exit(to);
}

Engine::Task<> StateBusGarage::Spawn(BusID model, BusCustomization look) {
    // Without a spawn point the task simply completes, so InitializeUIData still goes on to open
    // the screen.
    if (!spawnPoint) {
        co_return;
    }
    auto shown = ShowInYard(model, std::move(look));
    co_await shown;
}

Engine::Task<> StateBusGarage::ReSpawnBus() {
    if (!busSelection) {
        co_return;
    }
    // A copy, because Exit may destroy the selection while the spawn is awaited.
    const FleetBus bus = busSelection->SelectedFleetBus();
    auto spawned = Spawn(bus.ID, bus.Customization);
    co_await spawned;
}

void StateBusGarage::OnBusSelected(BusSelection& selection) {
    if (buses == nullptr) {
        return;
    }
    busLoadOperations.push_back(buses->GetFleetBusByGuid(selection.SelectedBusGuid()));
    // The queue doubles as the busy flag, since LoadProcess keeps the bus it is loading at the
    // front until that bus is done. A size of 1 after the push means no load was running, so one
    // starts; with 2 or more the running loader finds the new entry itself.
    if (busLoadOperations.size() == 1) {
        (void)AsyncHelper::LogExceptionIfFaulted(LoadProcess());
    }
    NotifyPropertyChanged("InitializeUIData");
}

// Example: B and C are selected while A is loading, which gives [A, B, C]. When A is done it is
// erased, [B, C] shrinks to [C], and C is the next bus spawned.
Engine::Task<> StateBusGarage::LoadProcess() {
    const int entry = entryNumber;
    while (!busLoadOperations.empty() && entry == entryNumber) {
        if (busLoadOperations.size() > 1) {
            busLoadOperations = {busLoadOperations.back()};  // what was selected in between is never shown
        }
        const FleetBus next = busLoadOperations.front();
        auto spawned = Spawn(next.ID, next.Customization);
        co_await spawned;
        // Exit clears the queue, and a new visit may have put its own buses in it by now; erasing
        // the front would then drop a bus this loader never handled.
        if (entry != entryNumber || busLoadOperations.empty()) {
            co_return;
        }
        busLoadOperations.erase(busLoadOperations.begin());
        NotifyPropertyChanged("LoadProcess");
    }
}

void StateBusGarage::OnBusActive(BusSelection& selection) {
    if (buses == nullptr) {
        return;
    }
    buses->SetActiveBusGuid(selection.SelectedBusGuid());
    if (profileSlots != nullptr) {
        profileSlots->SaveCurrentProfileSlotInBackground();
    }
}

Engine::Task<> StateBusGarage::UserSetPreviewBus(BusData data) {
    // A repeat of the model already selected ends here, before an action begins, so it neither
    // spawns again nor touches the mark as new.
    if (!busSelection || (busSelection->SelectedBusData() && busSelection->SelectedBusData()->busID == data.busID)) {
        co_return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::PreviewBus, "")) {
        co_return;
    }
    busSelection->SetSelectedBusData(data);
    if (unlocks != nullptr) {
        unlocks->ClearNew(data.busID);
    }
    NotifyPropertyChanged("UserSetPreviewBus");
    // The action stays open until the spawn is done. The default look keeps the paint of an
    // earlier owned bus off the model.
    auto spawned = Spawn(data.busID, BusCustomization{});
    co_await spawned;
    if (actions != nullptr) {
        actions->EndAction(UserAction::PreviewBus, true);
    }
}

// Checks the bus, asks the player, removes the bus and only then pays out and tidies up. Once
// TryBeginAction has succeeded, each path to a return calls end exactly once; a new early return
// must do the same.
Engine::Task<> StateBusGarage::UserSellBus() {
    if (!busSelection || buses == nullptr || !busSelection->SelectedFleetBus().IsValid()) {
        co_return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::SellBus, "")) {
        co_return;
    }
    auto end = [this](bool success) {
        if (actions != nullptr) {
            actions->EndAction(UserAction::SellBus, success);
        }
    };
    // Bus and data are copies taken before the removal, because the route and the progress
    // tracking need them after the bus has left the fleet.
    const FleetBus bus = busSelection->SelectedFleetBus();
    const std::optional<BusData> data = buses->GetBusData(bus.ID);
    if (!buses->IsFleetBus(bus.Guid) || !data) {
        // Sold or lost meanwhile: nothing to sell, and the action must not stay pending.
        end(false);
        co_return;
    }
    const int64_t refund = data->cost;
    // The popup shows the bus's own name, unless that is empty or just the enum text of the model;
    // then the localized short name stands in.
    const Engine::TextArgs args{MoneyText(static_cast<double>(refund)),
                                bus.Customization.Name.empty() || bus.Customization.Name == EnumText(bus.ID)
                                    ? Engine::Localization::Get(data->BusNameShort(), {}, "BusData")
                                    : bus.Customization.Name};
    // With no popup manager there is no question to ask, and the sale counts as confirmed.
    bool confirmed = popups == nullptr;
    if (popups != nullptr) {
        auto confirm = popups->CreateGenericPopup(Engine::Localization::Get("ui_sell_confirm_title", args),
                                                  Engine::Localization::Get("ui_sell_confirm_message", args), false, PopupType::Warning,
                                                  PopupResolutions::ConfirmRefuse, PopupContext::Negative);
        co_await confirm;
        confirmed = confirm.Result();
    }
    if (!confirmed) {
        Engine::Log::Info("User cancled selling bus {} for {}", EnumText(bus.ID), refund);
        end(false);
        co_return;
    }
    // Looked up while the bus is still in the list; it decides which neighbour is selected
    // afterwards.
    const int32_t position = buses->GetListPosition(bus.Guid);
    auto result = buses->RemoveBusFromFleet(bus);
    if (result == BusManager::BusRemoveResult::Success) {
        if (company != nullptr) {
            company->Payout(refund);
        }
        MenuFeedback::PlaySound(BusSaleSuccess);
        if (routes != nullptr) {
            if (auto route = routes->TryGetRouteWithAssignedBusGuid(bus.Guid)) {
                routes->RemoveBusGuidFromRoute(bus.Guid, *route);
            }
        }
        if (tracker != nullptr) {
            FleetProgress::TrackSale(*tracker, *buses, *data);
        }
        const auto& fleet = buses->FleetBuses();
        // The selection is tested again because Exit may have reset it while the popup was open.
        if (!fleet.empty() && busSelection) {
            // The bus that moved up into the gap is selected, or the new last one. Selling
            // position 2 of three buses leaves two, so 2 is clamped to 1; selling position 0 keeps
            // 0.
            const auto index = static_cast<size_t>(std::clamp<int32_t>(position, 0, static_cast<int32_t>(fleet.size()) - 1));
            busSelection->SelectBus(fleet[index].Guid);
        }
        end(true);
        // Saved last, so that the payout, the freed route and the tracked sale are all done before
        // the save starts.
        if (profileSlots != nullptr) {
            profileSlots->SaveCurrentProfileSlotInBackground();
        }
        co_return;
    }
    // Ended before the message is awaited, so the action is not pending while the player reads it.
    end(false);
    MenuFeedback::PlaySound(BusSaleFailure);
    if (result == BusManager::BusRemoveResult::LastBus) {
        Engine::Log::Warning("Unable to sell last bus");  // the player is told why; nothing went wrong
        auto shown = MenuFeedback::ShowError(popups, "ui_sell_error_last_bus_title", "ui_sell_error_last_bus_message");
        co_await shown;
    } else {
        Engine::Log::Error("Unable to sell bus reason {}", static_cast<int>(result));
        auto shown = MenuFeedback::ShowError(popups, "ui_sell_error_unknown_title", "ui_sell_error_unknown_message");
        co_await shown;
    }
}

Engine::Task<> StateBusGarage::UserBeginCustomizeColor(CustomisationColor color) {
    if (!busSelection || !busSelection->SelectedFleetBus().IsValid() || color == CustomisationColor::None) {
        co_return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::BeginCustomizeBusColor, EnumText(color))) {
        co_return;
    }
    colorPopup = color;
    NotifyPropertyChanged("UserBeginCustomizeColor");
    if (actions != nullptr) {
        actions->EndAction(UserAction::BeginCustomizeBusColor, true);
    }
}

void StateBusGarage::UserCloseColorPicker() {
    if (colorPopup != CustomisationColor::None) {
        colorPopup = CustomisationColor::None;
        // Closing uses the same property name as opening, so whatever listens for the picker hears
        // both.
        NotifyPropertyChanged("UserBeginCustomizeColor");
    }
}

void StateBusGarage::UserToggleModeCustomizeFleetBus() {
    customizeMode = !customizeMode;
    if (!customizeMode) {
        // The picker belongs to the paint panel and must not stay open without it.
        UserCloseColorPicker();
    }
    NotifyPropertyChanged("ModeCustomizeFleetBusActive");
}

Engine::Task<> StateBusGarage::UserCustomizeColor(int32_t colorId) {
    // The open picker says which of the bus's colours is meant, so with none open there is nothing
    // to paint.
    if (!busSelection || buses == nullptr || !busSelection->SelectedFleetBus().IsValid() || colorPopup == CustomisationColor::None) {
        co_return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::CustomizeBusColor, std::to_string(colorId))) {
        co_return;
    }
    buses->SetFleetBusCustomColor(busSelection->SelectedBusGuid(), colorPopup, colorId);
    colorPopup = CustomisationColor::None;
    // ReSpawnBus takes the bus from the selection, so the selection has to pick up the new colour
    // first.
    busSelection->RefreshSelectedBusData();
    NotifyPropertyChanged("FleetBus");
    auto shown = ReSpawnBus();
    co_await shown;
    if (actions != nullptr) {
        actions->EndAction(UserAction::CustomizeBusColor, true);
    }
    if (profileSlots != nullptr) {
        profileSlots->SaveCurrentProfileSlotInBackground();
    }
}

}  // namespace Taviq::Kelvor
