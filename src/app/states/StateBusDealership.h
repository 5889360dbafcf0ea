#pragma once

#include <memory>
#include <string>

#include "app/states/DepotState.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "ui/BusSelection.h"

namespace Taviq::Kelvor {

/// The showroom of the bus catalogue: the player looks at a model, sees what it costs or what opens it, and buys it
/// into the fleet after a confirmation. A bought bus becomes the active one. The screen finds the state in its data
/// context.
class StateBusDealership : public DepotState, public IHasBusSelection {
public:
    std::string BusPurchaseSuccess = "event:/UI/Purchase/Success";
    std::string BusPurchaseFailure = "event:/UI/Purchase/Fail";
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    [[nodiscard]] BusSelection* GetBusSelection() override { return busSelection.get(); }
    /// The state the dealership was entered from; none before the first entry.
    [[nodiscard]] ITypeStateBase* FromState() const { return fromState; }

    /// Shows the model; its mark as new moves on (new, then seen, then cleared).
    void UserPreviewBus(const BusData& data);
    /// Buys the shown model after the player confirms its price.
    Engine::Task<> UserBuyBus();

private:
    void InitializeUIData(ITypeStateBase* from);

    std::unique_ptr<BusSelection> busSelection;
    ITypeStateBase* fromState = nullptr;  // states live as long as the state machine
};

}  // namespace Taviq::Kelvor
