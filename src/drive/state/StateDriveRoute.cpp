#include "drive/state/StateDriveRoute.h"

#include "app/ApplicationManager.h"
#include "app/common/PauseManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "input/PlayerInputManager.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/RouteManager.h"
#include "vehicle/Bus.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {
namespace {
/// The company's default active bus, driven while the fleet names no model.
constexpr const char* kDefaultBus = "Aldern12";
/// The drive's pause while it is prepared.
constexpr const char* kPauseToken = "StateDriveBase";
}  // namespace

std::map<std::string, Engine::AssetHandle<>> StateDriveRoute::LoadAdditionalAssets(
    const std::map<std::string, Engine::AssetHandle<>>& loaded) {
    if (loaded.contains(cameraController)) {
        return GameState::LoadAdditionalAssets(loaded);
    }
    cameraHandle = Engine::Assets::Instantiate(cameraController);
    return {{cameraController, cameraHandle}};
}

Engine::Routine StateDriveRoute::Prepare(ITypeStateBase* /*from*/) {
    auto drive = PrepareDrive();
    co_await std::move(drive);
}

std::vector<Engine::Ref<BusStop>> StateDriveRoute::BuildActiveRuntimeRoute() const {
    std::vector<Engine::Ref<BusStop>> stops;
    auto* routes = Registry() != nullptr ? Registry()->Get<RouteManager>() : nullptr;
    if (routes == nullptr || !routes->ActiveRoute()) {
        return stops;
    }
    RuntimeBusStopDatabase::RegisterEnabledStops();
    for (const auto& id : routes->ActiveRoute()->Stops) {
        if (auto stop = RuntimeBusStopDatabase::GetBusStop(id.ToString())) {
            stops.push_back(stop);
        }
    }
    return stops;
}

Engine::Routine StateDriveRoute::PrepareDrive() {
    leaveOnEnter = false;
    auto* pause = Registry() != nullptr ? Registry()->Get<PauseManager>() : nullptr;
    if (pause != nullptr) {
        pause->Pause(kPauseToken);
    }
    if (!cameraRig && cameraHandle.Succeeded()) {
        if (auto rigObject = cameraHandle.Result()) {
            cameraRig = rigObject->GetComponent<TaviqVehicleCameraController>();
        }
    }
    const auto stops = BuildActiveRuntimeRoute();
    auto handle = Engine::Assets::Instantiate(kDefaultBus);
    co_await handle;
    busRoot = handle.Result();
    playerBus = busRoot ? busRoot->GetComponentInChildren<Bus>(true) : Engine::Ref<Bus>();
    if (!playerBus) {
        Engine::Log::Error("Loaded bus was null! {}", kDefaultBus);
        leaveOnEnter = true;
    } else {
        const auto* routes = Registry() != nullptr ? Registry()->Get<RouteManager>() : nullptr;
        playerRoute = routes != nullptr && routes->ActiveRoute()
                          ? std::make_shared<BusRoute>(stops, playerBus, *routes->ActiveRoute(), BusRoute::Services{})
                          : std::make_shared<BusRoute>(stops, playerBus, 0, BusRoute::Services{});
        if (auto* players = Registry() != nullptr ? Registry()->Get<PlayerInputManager>() : nullptr) {
            players->SetPlayerBus(playerBus);
        }
        if (cameraRig) {
            cameraRig->target = Engine::Ref<Engine::Object>(playerBus->Owner());
            cameraRig->ResetCamera();
        }
        if (!playerRoute->IsValid()) {
            Engine::Log::Error("Route cannot be started because it has no stops!");
            leaveOnEnter = true;
        } else {
            playerBus->StartRouteForBus(playerRoute);
            if (cameraRig) {
                cameraRig->ResetCamera();
            }
        }
    }
    if (pause != nullptr) {
        pause->UnPause(kPauseToken);
    }
}

void StateDriveRoute::Enter(ITypeStateBase* from) {
    GameState::Enter(from);
    if (leaveOnEnter) {
        StartRoutine(LeaveForMainMenu());  // the switch into this state is still being made
    }
}

void StateDriveRoute::Exit(ITypeStateBase* to) {
    GameState::Exit(to);
    CleanupState(true);
}

Engine::Routine StateDriveRoute::LeaveForMainMenu() {
    const auto frame = Engine::Wait::Frames(1);
    co_await frame;
    CleanupState(true);
    if (auto* registry = Registry()) {
        registry->OnEndOfDrive();
    }
}

void StateDriveRoute::CleanupState(bool destroyBus) {
    if (playerRoute) {
        playerRoute->Dispose();
        playerRoute.reset();
    }
    if (destroyBus && busRoot) {
        if (auto* players = Registry() != nullptr ? Registry()->Get<PlayerInputManager>() : nullptr) {
            players->SetPlayerBus({});
        }
        Engine::Assets::ReleaseInstance(*busRoot);
        busRoot = {};
        playerBus = {};
    }
    RuntimeBusStopDatabase::ClearData();
}

}  // namespace Taviq::Kelvor
