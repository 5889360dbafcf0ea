#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/states/StateBusDealership.h"
#include "app/states/StateVandrel.h"
#include "engine/scene/Object.h"  // ValueBindings.h uses it without including it
#include "framework/binding/BindPrefab.h"
#include "framework/binding/ValueBindings.h"
#include "ui/bindings/ButtonPromptBindings.h"
#include "ui/bindings/FleetBindings.h"

namespace Taviq::Kelvor {

class CompanyManager;
class UnlockManager;

// The dealership's and the trade-fair stand's bindings. Each finds its state in the screen's data context and the
// model of its tile in the tile's.

/// A catalogue tile: the first tap shows the model; a second buys an unlocked one, or turns a locked one's offer
/// over to show what opens it (and back).
class BindButton_BusDealership_SelectBus final : public Bindings::BindSelectableButton {
public:
    /// The tile's price and offer, and its unlock requirements: one of the two shows.
    Engine::Ref<Engine::Object> offerContainer;
    Engine::Ref<Engine::Object> unlockContainer;

protected:
    void BindData() override;
    void Bindings() override;
    void Start() override;
    bool IsSelected() override;
    void OnSelect() override;
    void OnClick() override;

private:
    Engine::Ref<StateBusDealership> state;
    std::optional<BusData> bus;
    UnlockManager* unlocks = nullptr;  // services outlive the screens
};

/// A catalogue tile's input hints: its select hint reads `buttonPromptTextBuy` while the tile's model is unlocked,
/// and keeps its usual label for a locked one.
class BindButtonPromptTextOverride_BuyBus final : public BindButtonPromptTextOverride {
public:
    std::string buttonPromptTextBuy = "ui_dealer_buy";  ///< a label key

    [[nodiscard]] std::optional<std::string> ButtonPromptText() const override;

protected:
    void BindData() override;

private:
    std::optional<BusData> bus;
    UnlockManager* unlocks = nullptr;
};

/// Buys the shown model.
class BindButton_BusDealership_BuySelectedBus final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateBusDealership> state;
};

/// What the company lacks for the model in the data context: 0 when it can pay (a sandbox company always can), and
/// while the model or the company is not known.
class BusDataShortfall {
protected:
    void FindBus(const Engine::Component& binding);
    void SetCompany(CompanyManager* manager) { company = manager; }
    [[nodiscard]] bool Known() const { return bus && company != nullptr; }
    [[nodiscard]] int64_t Shortfall() const;

private:
    std::optional<BusData> bus;
    CompanyManager* company = nullptr;  // services outlive the screens
};

/// Visible while the company can pay for the model in the data context.
class BindActive_BusData_Affordable final : public Bindings::BindActive, BusDataShortfall {
protected:
    void BindData() override { FindBus(*this); }
    void Bindings() override;
    bool IsVisible() override { return Known() && Shortfall() == 0; }
};

/// "You need 50,000 more": what the company lacks for the model in the data context; empty when it lacks nothing.
class BindText_BusData_MoneyShort final : public Bindings::BindTMPText, BusDataShortfall {
protected:
    void BindData() override { FindBus(*this); }
    void Bindings() override;
    std::string LocalizedText() override;
};

/// Visible while every place of the depot holds a bus, so that a purchase has nowhere to go; hidden while the
/// fleet is not known.
class BindActive_BusManager_FleetFull final : public Bindings::BindActive {
protected:
    void BindData() override {}
    void Bindings() override;
    bool IsVisible() override { return buses != nullptr && buses->FleetBusCount() >= buses->SlotCount(); }

private:
    BusManager* buses = nullptr;  // a service that outlives the screens
};

/// Back to the garage when the dealership was entered from there, else to the main menu.
class BindButton_BusDealership_BackButton final : public Bindings::BindButton {
public:
    bool fadeOnly = true;

protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateBusDealership> state;
};

/// The panel of the shown model.
class BindPrefab_BusDealership_Selection final : public Bindings::BindPrefabValueType<std::optional<BusData>> {
protected:
    void BindData() override;
    void Bindings() override;
    std::optional<BusData> Data() override;
    UpdateResponse NeedsUpdate(const std::optional<BusData>& oldValue, const std::optional<BusData>& newValue) override;
    void InitInstance(Engine::Object& copy, const std::optional<BusData>& data) override;

private:
    Engine::Ref<StateBusDealership> state;
};

/// The shown model standing in the showroom: the dealership's yard, with its camera drawn up to the bus, in the
/// maker's paint. A newer pick overtakes one still being made.
class Bind_BusDealership_ShowroomBus final : public Bindings::BindBase {
public:
    Bind_BusDealership_ShowroomBus() : BindBase(UpdatePass::Content) {}

protected:
    void BindData() override;
    void Bindings() override;
    bool BindingUpdate() override;
    void OnDisable() override;

private:
    Engine::Ref<StateBusDealership> state;
    BusID shown = BusID::None;
};

// The trade-fair stand.

class BindButton_VandrelPlay final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateVandrelStart> state;
};

/// The catalogue's models among `allowedBusIDs`, in catalogue order.
class BindList_BusManager_BusData_Vandrel final : public BindList_BusManager_BusData {
public:
    std::vector<BusID> allowedBusIDs;

protected:
    std::vector<BusID> List() override;
};

/// A model tile of the stand: the first tap shows the model, a second starts the drive.
class BindButton_VandrelSelectBus_StartDrive final : public Bindings::BindSelectableButton {
protected:
    void BindData() override;
    void Bindings() override;
    bool IsSelected() override;
    void OnSelect() override;
    void OnClick() override;

private:
    Engine::Ref<StateVandrelSelectBus> state;
    std::optional<BusData> bus;
};

class BindButton_VandrelSelectBus_BackButton final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateVandrelSelectBus> state;
};

class BindButton_VandrelEnd final : public Bindings::BindButton {
protected:
    void BindData() override;
    void OnClick() override;

private:
    Engine::Ref<StateVandrelEnd> state;
};

}  // namespace Taviq::Kelvor
