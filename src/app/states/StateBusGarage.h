#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/states/DepotState.h"
#include "career/BusManager.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "ui/BusSelection.h"

namespace Taviq::Kelvor {

/// The company's fleet in the depot: the selected bus stands in the yard, and the player makes it the active bus,
/// repaints its two colours from the company colour catalogue, or sells it. The screen shows once the active bus
/// stands there; it finds the state in its data context.
class StateBusGarage : public DepotState, public IHasBusSelection {
public:
    std::string BusSaleSuccess = "event:/UI/Sale/Success";
    std::string BusSaleFailure = "event:/UI/Purchase/Fail";
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    [[nodiscard]] BusSelection* GetBusSelection() override { return busSelection.get(); }
    /// The colour whose picker is open; `None` while none is.
    [[nodiscard]] CustomisationColor CustomisationColorPopup() const { return colorPopup; }
    /// The panel of the selected bus shows its paint rather than its level and the ways to sell it or drive it.
    /// Off on every visit.
    [[nodiscard]] bool ModeCustomizeFleetBusActive() const { return customizeMode; }
    /// The screen is shown: the selected bus stands in the yard.
    [[nodiscard]] bool IsReady() const { return ready; }
    /// Spawns waiting: at most the running one and the latest request.
    [[nodiscard]] size_t PendingSpawns() const { return busLoadOperations.size(); }
    /// The catalogue model that stood in the yard when the player last left, none when it was an owned bus: the
    /// dealership opens on it, so that "To the dealership" leads to the bus the player was looking at.
    [[nodiscard]] std::optional<BusID> ModelShownOnLeaving() const { return modelShownOnLeaving; }

    /// Shows a catalogue model in the manufacturer's paint; no owned bus stays selected.
    Engine::Task<> UserSetPreviewBus(BusData data);
    /// Sells the selected bus at its model's price after the player confirms.
    Engine::Task<> UserSellBus();
    /// Opens the picker of one colour of the selected bus.
    Engine::Task<> UserBeginCustomizeColor(CustomisationColor color);
    /// Paints the open colour with a colour of the company catalogue (-1: the manufacturer's paint), closes the
    /// picker and shows the bus in its new paint.
    Engine::Task<> UserCustomizeColor(int32_t colorId);
    /// Closes an open picker without painting.
    void UserCloseColorPicker();
    /// Switches the panel of the selected bus between its paint and the rest; notifies "ModeCustomizeFleetBusActive".
    void UserToggleModeCustomizeFleetBus();

    /// Shows the selected owned bus in its own paint.
    Engine::Task<> ReSpawnBus();

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from, int entry);
    Engine::Task<> LoadProcess();
    Engine::Task<> Spawn(BusID model, BusCustomization look);
    void OnBusSelected(BusSelection& selection);
    void OnBusActive(BusSelection& selection);

    std::unique_ptr<BusSelection> busSelection;
    Engine::Ref<Engine::Object> spawnPoint;
    std::vector<FleetBus> busLoadOperations;
    CustomisationColor colorPopup = CustomisationColor::None;
    std::optional<BusID> modelShownOnLeaving;
    bool ready = false;
    bool customizeMode = false;
    int entryNumber = 0;
};

}  // namespace Taviq::Kelvor
