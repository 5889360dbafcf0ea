#pragma once

#include <memory>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "ui/drive/RadialMenuConfig.h"

namespace Taviq::Kelvor {

class Bus;
class BusResetHandler;
class RadialMenu;
class TaviqVehicleCameraController;
class UserActionManager;

/// Builds the radial menu of the bus being driven: lights, horn, doors (with one entry for all and one per door),
/// camera, wiper, speed limiter, reset and hazard lights. Every choice runs the bus function and then reports the
/// matching user action, so that the tutorial can follow.
class RadialMenuGenerator : public Engine::Component, public IInitWithApplicationManager {
public:
    Engine::Ref<RadialMenu> menu;

    /// Builds the menu for this bus and hands it to `menu`; called again for every new bus.
    void CreateBusDependentMenues(Engine::Ref<Bus> playerBus, Engine::Ref<BusResetHandler> resetHandler,
                                  Engine::Ref<TaviqVehicleCameraController> cameraController);
    [[nodiscard]] const std::shared_ptr<RadialMenuConfig>& BusMenu() const { return busMenu; }

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager&) override {}
    /// For a screen built without the registry.
    void SetUserActionManager(Engine::Ref<UserActionManager> manager) { userActionManager = std::move(manager); }

private:
    std::shared_ptr<RadialMenuConfig> busMenu;
    Engine::Ref<UserActionManager> userActionManager;
};

}  // namespace Taviq::Kelvor
