#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/states/GameState.h"
#include "engine/assets/Assets.h"
#include "engine/core/Ref.h"

namespace Taviq::Kelvor {

class Bus;
class BusRoute;
class BusStop;
class TaviqVehicleCameraController;

/// The state in which the player drives a route: its preparation loads the player's bus, builds the route of its
/// stops and places the bus at the first stop with the camera rig behind it.
class StateDriveRoute : public GameState {
public:
    /// The camera rig's template.
    std::string cameraController = "TaviqVehicleCameraController";

    [[nodiscard]] Engine::Ref<Bus> PlayerBus() const { return playerBus; }
    [[nodiscard]] const std::shared_ptr<BusRoute>& PlayerRoute() const { return playerRoute; }
    [[nodiscard]] Engine::Ref<TaviqVehicleCameraController> VehicleCameraController() const { return cameraRig; }

    Engine::Routine Prepare(ITypeStateBase* from) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    [[nodiscard]] std::vector<std::string> GetAdditionalAssetsToLoad() const override { return {cameraController}; }
    std::map<std::string, Engine::AssetHandle<>> LoadAdditionalAssets(const std::map<std::string, Engine::AssetHandle<>>& loaded) override;

    /// Releases the bus when asked and forgets the route.
    void CleanupState(bool destroyBus);

private:
    Engine::Routine PrepareDrive();
    /// The scene stops of the active route, in driving order; stops the scenes lack are left out.
    [[nodiscard]] std::vector<Engine::Ref<BusStop>> BuildActiveRuntimeRoute() const;
    Engine::Routine LeaveForMainMenu();

    Engine::AssetHandle<Engine::Object> cameraHandle;
    Engine::Ref<TaviqVehicleCameraController> cameraRig;
    Engine::Ref<Engine::Object> busRoot;
    Engine::Ref<Bus> playerBus;
    std::shared_ptr<BusRoute> playerRoute;
    bool leaveOnEnter = false;
};

}  // namespace Taviq::Kelvor
