#pragma once

#include <memory>
#include <optional>

#include "app/states/GameState.h"
#include "engine/scene/Routine.h"
#include "persistence/Guid.h"
#include "ui/BusSelection.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class BusManager;
class RouteManager;
class UserActionManager;

// The trade-fair stand's short loop: a start screen, a pick among a few bus models shown in the depot, a drive on
// one fixed route, and an end screen back to the start. Nothing in the career leads here; the stand's build enters
// the start screen directly.

/// The stand's start screen; play leads to the bus pick.
class StateVandrelStart : public GameState {
public:
    void Enter(ITypeStateBase* from) override;
    void GoToBusSelectState();
};

/// The bus pick: each chosen model is shown at the company spawn point, one at a time; start drives the fixed route.
class StateVandrelSelectBus : public GameState, public IHasBusSelection {
public:
    /// The route of the stand's drive, set by content.
    Guid vandrelRoute;

    void InitDependencies(ApplicationManager& registry) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    [[nodiscard]] BusSelection* GetBusSelection() override { return busSelection.get(); }
    /// A preview is being made.
    [[nodiscard]] bool IsPreviewing() const { return previewCoro.IsRunning(); }
    [[nodiscard]] const std::optional<BusID>& QueuedBusId() const { return queuedBusId; }

    /// Shows the model; while another is still being made it waits, and a later choice replaces it.
    void UserPreviewBus(const BusData& data);
    /// Makes the stand's route active and drives it; stays here when the route cannot be driven.
    void StartDrive();
    void GoToStartScreen();

private:
    Engine::Routine PreviewBusCoro(BusID model);

    std::unique_ptr<BusSelection> busSelection;
    Engine::RoutineHandle previewCoro;
    std::optional<BusID> queuedBusId;

    BusManager* buses = nullptr;  // services outlive the states
    RouteManager* routes = nullptr;
    UserActionManager* actions = nullptr;
};

/// The stand's end screen; its button leads back to the start.
class StateVandrelEnd : public GameState {
public:
    void Enter(ITypeStateBase* from) override;
    void GoToStartScreen();
};

}  // namespace Taviq::Kelvor
