/*
 * Runs the screen where the player looks at bus models and buys them. Entering creates a selection
 * and fills it with a starting model; previewing replaces it, and buying works on whatever is
 * selected. Preview and purchase each hold a player action from begin to end, so they cannot
 * overlap with another gated operation. A purchase takes the money first, then adds the bus, and
 * pays the money back if the fleet refuses it. Leaving restores the yard's camera and drops the
 * selection.
 */
#include "app/states/StateBusDealership.h"

#include <optional>

#include "app/ApplicationManager.h"
#include "app/common/MoneyText.h"
#include "app/states/FleetProgress.h"
#include "app/states/MenuFeedback.h"
#include "app/states/StateBusGarage.h"
#include "career/BusManager.h"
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
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"
#include "ui/widgets/ScreenWidgets.h"
#include "vehicle/BusSpawnUtils.h"

namespace Taviq::Kelvor {

// Does not call GameState::Enter itself; InitializeUIData does so as its last step.
void StateBusDealership::Enter(ITypeStateBase* from) {
    fromState = from;
    InitializeUIData(from);
    ShowYard();
}

void StateBusDealership::InitializeUIData(ITypeStateBase* from) {
    // Makes this state the source for the screen's bindings before the change of BusSelection is
    // announced below.
    Application::UI::DataContext::AssignReference<StateBusDealership>(Owner(), *this);
    busSelection = std::make_unique<BusSelection>(buses, actions);
    // The screen opens on a model, never on an empty panel: the one the player was looking at in the garage's yard,
    // else the one the company drives, or the catalogue's first.
    std::optional<BusData> first;
    if (buses != nullptr) {
        auto* garage = dynamic_cast<StateBusGarage*>(from);
        // Coming from the garage is not enough: it may have had no model on show, and then the
        // next choices apply.
        if (garage != nullptr && garage->ModelShownOnLeaving()) {
            first = buses->GetBusData(*garage->ModelShownOnLeaving());
        }
        if (!first && buses->HasActiveBus()) {
            first = buses->GetBusData(buses->ActiveBus().ID);
        }
        // With no active bus and an empty catalogue nothing is selected, and UserBuyBus then
        // returns at once.
        if (!first && !buses->BusList().empty()) {
            first = buses->BusList().front();
        }
    }
    if (first) {
        busSelection->SetSelectedBusData(*first);
    }
    NotifyPropertyChanged("BusSelection");
    GameState::Enter(from);
}

// Removes the preview buses and resets the camera before the common exit. The selection is gone
// afterwards, which is why its users test it for null.
void StateBusDealership::Exit(ITypeStateBase* to) {
    LeaveYard();
    busSelection.reset();
    GameState::Exit(to);
}

void StateBusDealership::UserPreviewBus(const BusData& data) {
    // Done before the checks below, so choosing the model already on show, or one the gate
    // refuses, still advances its unlock state.
    if (unlocks != nullptr && data.busID != BusID::None) {
        unlocks->AdvanceState(data.busID, UnlockableState::Marked);
    }
    if (!busSelection || (busSelection->SelectedBusData() && busSelection->SelectedBusData()->busID == data.busID)) {
        return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::PreviewBus, "")) {
        return;
    }
    busSelection->SetSelectedBusData(data);
    // The new mark goes only once the preview was accepted, unlike the advance to Marked above.
    if (unlocks != nullptr) {
        unlocks->ClearNew(data.busID);
    }
    NotifyPropertyChanged("UserPreviewBus");
    if (actions != nullptr) {
        actions->EndAction(UserAction::PreviewBus, true);
    }
}

// Returns silently when nothing is selected or the selection carries a guid, then asks the gate,
// checks the unlock, asks the player to confirm, charges and adds the bus.
Engine::Task<> StateBusDealership::UserBuyBus() {
    if (!busSelection || !busSelection->SelectedBusData() || busSelection->SelectedBusData()->busID == BusID::None ||
        !busSelection->SelectedBusGuid().IsEmpty()) {
        co_return;
    }
    // A copy, since the player may leave the screen while the popup waits, and Exit destroys the
    // selection.
    const BusData data = *busSelection->SelectedBusData();
    if (actions != nullptr && !actions->TryBeginAction(UserAction::BuyBus, "")) {
        co_return;
    }
    // Every return after the action has begun must pass through this once; an action left pending
    // refuses every later one.
    auto end = [this](bool success) {
        if (actions != nullptr) {
            actions->EndAction(UserAction::BuyBus, success);
        }
    };
    // A missing unlock service counts as locked, and the refusal comes without sound or popup.
    if (unlocks == nullptr || !unlocks->IsUnlocked(data.busID)) {
        end(false);
        co_return;
    }
    const int64_t price = data.cost;
    const std::string priceText = MoneyText(static_cast<double>(price));
    // Shared by title and message: the price is the first argument and the localized bus name the
    // second.
    const Engine::TextArgs args{priceText, Engine::Localization::Get(data.BusNameFull(), {}, "BusData")};
    // Without a popup service there is nobody to ask, so the purchase counts as confirmed.
    bool confirmed = popups == nullptr;
    if (popups != nullptr) {
        // These texts are already localized and the third argument is false; ShowError passes text
        // keys with true.
        auto confirm = popups->CreateGenericPopup(Engine::Localization::Get("ui_buy_bus_confirm_title", args),
                                                  Engine::Localization::Get("ui_buy_bus_confirm_message", args), false, PopupType::Info,
                                                  PopupResolutions::ConfirmRefuse, PopupContext::Positive);
        co_await confirm;
        confirmed = confirm.Result();
    }
    if (!confirmed) {
        Engine::Log::Info("User cancled buying bus {} for {}", EnumText(data.busID), price);
        end(false);
        co_return;
    }
    // TryBuy comes last, so no money is taken when a service is missing; that case shows the same
    // message as too little money.
    if (company == nullptr || buses == nullptr || !company->TryBuy(price, EnumText(data.busID))) {
        // Ends the action before the popup is awaited, so the gate is not held while the player
        // reads it.
        end(false);
        MenuFeedback::PlaySound(BusPurchaseFailure);
        auto shown = MenuFeedback::ShowError(popups, "ui_buy_error_cant_afford_title", "ui_buy_error_cant_afford_message");
        co_await shown;
        co_return;
    }
    auto result = buses->AddNewBusToFleet(data.busID, true, false);
    if (result == BusManager::BusAddResult::Sucess) {
        Engine::Log::Info("Buy {} successfull for {}", Engine::Localization::Get(data.BusNameFull(), {}, "BusData"), price);
        MenuFeedback::PlaySound(BusPurchaseSuccess);
        if (tracker != nullptr) {
            // Has to follow AddNewBusToFleet, because the ownership values are read from the fleet
            // as it is now.
            FleetProgress::TrackPurchase(*tracker, *buses, data);
        }
        buses->NotifyBusAddedToFleet();
        if (profileSlots != nullptr) {
            // Saved after the charge, the new bus and the progress values, so the save is started
            // with all three in place.
            profileSlots->SaveCurrentProfileSlotInBackground();
        }
        end(true);
        co_return;
    }
    // Returns exactly what TryBuy took: a bus priced at 50000 that finds no slot costs 50000 and
    // brings 50000 back.
    company->Payout(price);
    end(false);
    MenuFeedback::PlaySound(BusPurchaseFailure);
    if (result == BusManager::BusAddResult::OutOfSlots) {
        Engine::Log::Warning("Unable to buy bus, out of slots");  // the player is told why; nothing went wrong
        auto shown = MenuFeedback::ShowError(popups, "ui_buy_bus_error_out_of_slots_title", "ui_buy_bus_error_out_of_slots_message");
        co_await shown;
    } else {
        Engine::Log::Error("Unable to buy bus reason {}", static_cast<int>(result));
        auto shown = MenuFeedback::ShowError(popups, "ui_buy_error_unknown_title", "ui_buy_error_unknown_message");
        co_await shown;
    }
}

}  // namespace Taviq::Kelvor
