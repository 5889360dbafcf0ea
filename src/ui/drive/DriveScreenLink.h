#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class Toggle;
}

namespace Taviq::Kelvor {

class ApplicationManager;
class Bus;
class DriveNotificationManager;
class Hud;
class RadialMenu;
class RadialMenuGenerator;
class StateDriveRoute;
class TicketGameplay;

/// Ties the drive screen to its drive: it wires the screen's components with the registry once, answers the driving
/// input's questions about the radial menu and the ticket sale, passes the interact input to the notices, and each
/// time the drive places a bus it shows that bus in the HUD, publishes it to the bindings and builds its radial
/// menu.
class DriveScreenLink : public Engine::Component {
public:
    Engine::Ref<Hud> hud;
    Engine::Ref<RadialMenu> radialMenu;
    Engine::Ref<RadialMenuGenerator> generator;
    /// Door toggles by door, hidden for doors the bus does not have.
    std::vector<Engine::Ref<Engine::Object>> doorButtons;

    void Update() override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Wire(ApplicationManager& registry);
    void PlaceBus(Bus& bus);

    StateDriveRoute* state = nullptr;  // states live as long as the state manager
    Engine::Ref<ApplicationManager> registry;
    Engine::Ref<Bus> shownBus;
    bool wired = false;
};

}  // namespace Taviq::Kelvor
