/*
 * Binds the bus tiles, price hints, preview and navigation buttons of the dealership and Vandrel
 * screens to their game states. Each binding finds its state through the data context above its
 * object. Selecting a tile previews its model through the state, which changes the shared
 * BusSelection; the preview and the showroom bus read the model from there. A click buys or starts
 * a drive only when the tile's model is the one shown.
 */
#include "ui/bindings/BusDealershipBindings.h"

#include <algorithm>

#include "app/common/AsyncHelper.h"
#include "app/common/MoneyText.h"
#include "app/states/StateBusGarage.h"
#include "career/CompanyManager.h"
#include "career/UnlockManager.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "framework/binding/DataContext.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

// Gives an empty reference when no such state is in the data context, so the handlers below test
// it before use.
template <class T>
Engine::Ref<T> StateOf(const Engine::Component& binding) {
    auto context = DataContext::FindDataContext<T>(binding.Owner());
    return context ? Engine::Ref<T>(*context->Value().template As<T>()) : Engine::Ref<T>();
}

// Compares the model id alone, so two records of the same model match even when other fields
// differ. False while nothing is previewed or the tile has no bus.
bool Shows(BusSelection* selection, const std::optional<BusData>& bus) {
    return selection != nullptr && bus && selection->SelectedBusData() && selection->SelectedBusData()->busID == bus->busID;
}

}  // namespace

void BindButton_BusDealership_SelectBus::BindData() {
    state = StateOf<StateBusDealership>(*this);
    bus = BusDataOf(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
}
void BindButton_BusDealership_SelectBus::Bindings() {
    BindSelectableButton::Bindings();
    BindAndEvaluate(state.Get());
}
void BindButton_BusDealership_SelectBus::Start() {
    BindSelectableButton::Start();
    if (offerContainer && unlockContainer) {
        // Starts the two containers as opposites, which the toggle in OnClick then preserves.
        unlockContainer->SetActive(!offerContainer->ActiveSelf());
    }
}
bool BindButton_BusDealership_SelectBus::IsSelected() { return state && Shows(state->GetBusSelection(), bus); }
// Selecting only previews the model; buying takes a click on the tile once it is shown.
void BindButton_BusDealership_SelectBus::OnSelect() {
    if (state && bus) {
        state->UserPreviewBus(*bus);
    }
}
void BindButton_BusDealership_SelectBus::OnClick() {
    // UserBuyBus is given no model, so a click on a tile other than the one shown must stop here.
    if (!state || !bus || !Shows(state->GetBusSelection(), bus)) {
        return;
    }
    if (unlocks != nullptr && unlocks->IsUnlocked(bus->busID)) {
        (void)AsyncHelper::LogExceptionIfFaulted(state->UserBuyBus());
        return;
    }
    if (offerContainer && unlockContainer) {
        // Read once before either container changes: with the offer visible, the offer is hidden
        // and the unlock part shown, and the next click swaps them back.
        const bool offer = offerContainer->ActiveSelf();
        offerContainer->SetActive(!offer);
        unlockContainer->SetActive(offer);
    }
}

void BindButtonPromptTextOverride_BuyBus::BindData() {
    bus = BusDataOf(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { unlocks = value; });
}
// A locked model, or one whose unlock state is not bound yet, gives no override text.
std::optional<std::string> BindButtonPromptTextOverride_BuyBus::ButtonPromptText() const {
    if (bus && unlocks != nullptr && unlocks->IsUnlocked(bus->busID)) {
        return buttonPromptTextBuy;
    }
    return std::nullopt;
}

void BindButton_BusDealership_BuySelectedBus::BindData() { state = StateOf<StateBusDealership>(*this); }
void BindButton_BusDealership_BuySelectedBus::OnClick() {
    if (state) {
        // Observed like the tile's purchase, so that a fault is logged rather than lost.
        (void)AsyncHelper::LogExceptionIfFaulted(state->UserBuyBus());
    }
}

void BusDataShortfall::FindBus(const Engine::Component& binding) { bus = BusDataOf(binding); }
int64_t BusDataShortfall::Shortfall() const {
    // The condition covers both tests before the question mark, and Known comes first because the
    // rest dereferences the bus and the company. A cost of 250000 with 180000 in hand gives 70000;
    // with 300000 in hand the difference of -50000 is raised to 0. Sandbox companies and unknown
    // data also give 0, so 0 alone does not prove that the bus is affordable.
    return !Known() || company->IsSandbox() ? 0 : std::max<int64_t>(bus->cost - company->Money(), 0);
}

void BindActive_BusData_Affordable::Bindings() {
    BindActive::Bindings();
    BindExternal<CompanyManager>([this](CompanyManager* manager) { SetCompany(manager); });
}

void BindText_BusData_MoneyShort::Bindings() {
    BindTMPText::Bindings();
    BindExternal<CompanyManager>([this](CompanyManager* manager) { SetCompany(manager); });
}
std::string BindText_BusData_MoneyShort::LocalizedText() {
    const int64_t lacking = Shortfall();
    // Nothing lacking gives an empty text rather than a message about an amount of zero.
    if (lacking == 0) {
        return {};
    }
    return Engine::Localization::Get("ui_dealer_money_short", {MoneyText(static_cast<double>(lacking))});
}

void BindActive_BusManager_FleetFull::Bindings() {
    BindActive::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
}

void BindButton_BusDealership_BackButton::BindData() { state = StateOf<StateBusDealership>(*this); }
void BindButton_BusDealership_BackButton::OnClick() {
    if (state) {
        // A null FromState makes the cast null too, so the player goes to the main menu, as from
        // any state that is not a garage.
        const bool fromGarage = dynamic_cast<StateBusGarage*>(state->FromState()) != nullptr;
        state->UserSwitchGameState(fromGarage ? EGameStateType::BusGarage : EGameStateType::MainMenu, fadeOnly);
    }
}

void BindPrefab_BusDealership_Selection::BindData() { state = StateOf<StateBusDealership>(*this); }
void BindPrefab_BusDealership_Selection::Bindings() {
    BindPrefabValueType::Bindings();
    BindAndEvaluate(state.Get());
}
// Empty without a state, without a selection or before a model is chosen; NeedsUpdate reports all
// three as InvalidData.
std::optional<BusData> BindPrefab_BusDealership_Selection::Data() {
    return state && state->GetBusSelection() != nullptr ? state->GetBusSelection()->SelectedBusData() : std::nullopt;
}
BindPrefab_BusDealership_Selection::UpdateResponse BindPrefab_BusDealership_Selection::NeedsUpdate(const std::optional<BusData>& oldValue,
                                                                                                   const std::optional<BusData>& newValue) {
    if (!newValue) {
        return UpdateResponse::InvalidData;
    }
    // The same model counts as unchanged only while its instance exists; if that is gone, the
    // answer is NewData even for an equal id. A change in other fields of the same model does not
    // count as new.
    return oldValue && oldValue->busID == newValue->busID && Instance() != nullptr ? UpdateResponse::SameData : UpdateResponse::NewData;
}

void BindPrefab_BusDealership_Selection::InitInstance(Engine::Object& copy, const std::optional<BusData>& data) {
    // Missing data falls back to a default BusData, so the copy gets a data context in either
    // case.
    DataContext::AssignData(copy, Engine::DataValue::Copy(data.value_or(BusData{})));
}

void Bind_BusDealership_ShowroomBus::BindData() { state = StateOf<StateBusDealership>(*this); }
void Bind_BusDealership_ShowroomBus::Bindings() { BindAndEvaluate(state.Get()); }
bool Bind_BusDealership_ShowroomBus::BindingUpdate() {
    const BusSelection* selection = state ? state->GetBusSelection() : nullptr;
    const auto data = selection != nullptr ? selection->SelectedBusData() : std::nullopt;
    const BusID model = data ? data->busID : BusID::None;
    // A model other than None can only have come through state, so state is set inside this block.
    // An empty selection leaves the last bus remembered: after model A, then none, then A again,
    // ShowInYard is called once.
    if (model != shown && model != BusID::None) {
        // Remembered before the call, so further evaluations while the task runs do not start it
        // again for the same model.
        shown = model;
        (void)AsyncHelper::LogExceptionIfFaulted(state->ShowInYard(model, BusCustomization{}));
    }
    return false;
}
void Bind_BusDealership_ShowroomBus::OnDisable() {
    BindBase::OnDisable();
    shown = BusID::None;  // the state removes the bus when it is left; the next visit shows it again
}

void BindButton_VandrelPlay::BindData() { state = StateOf<StateVandrelStart>(*this); }
void BindButton_VandrelPlay::OnClick() {
    if (state) {
        state->GoToBusSelectState();
    }
}

std::vector<BusID> BindList_BusManager_BusData_Vandrel::List() {
    std::vector<BusID> list = BindList_BusManager_BusData::List();
    // Narrows the base list and keeps its order. An allowed id that the base list lacks does not
    // appear, and an empty allowedBusIDs gives an empty list.
    std::erase_if(list, [this](BusID id) { return std::ranges::find(allowedBusIDs, id) == allowedBusIDs.end(); });
    return list;
}

void BindButton_VandrelSelectBus_StartDrive::BindData() {
    state = StateOf<StateVandrelSelectBus>(*this);
    bus = BusDataOf(*this);
}
void BindButton_VandrelSelectBus_StartDrive::Bindings() {
    BindSelectableButton::Bindings();
    BindAndEvaluate(state.Get());
}
bool BindButton_VandrelSelectBus_StartDrive::IsSelected() { return state && Shows(state->GetBusSelection(), bus); }
// Works like the dealership tile: selecting previews, and the click below acts on the previewed
// model.
void BindButton_VandrelSelectBus_StartDrive::OnSelect() {
    if (state && bus) {
        state->UserPreviewBus(*bus);
    }
}
void BindButton_VandrelSelectBus_StartDrive::OnClick() {
    // Shows is false for a tile without a bus, so no separate test of bus is needed. No unlock
    // state is consulted here, unlike in the dealership.
    if (state && Shows(state->GetBusSelection(), bus)) {
        state->StartDrive();
    }
}

void BindButton_VandrelSelectBus_BackButton::BindData() { state = StateOf<StateVandrelSelectBus>(*this); }
void BindButton_VandrelSelectBus_BackButton::OnClick() {
    if (state) {
        state->GoToStartScreen();
    }
}

void BindButton_VandrelEnd::BindData() { state = StateOf<StateVandrelEnd>(*this); }
void BindButton_VandrelEnd::OnClick() {
    if (state) {
        // Leads to the same start screen as the back button of the bus selection.
        state->GoToStartScreen();
    }
}

}  // namespace Taviq::Kelvor
