#pragma once

namespace Taviq::Kelvor {

class BusManager;
class MissionManager;
class RouteManager;

/// Hands objectives the catalogues that their parameters name: the story missions, the routes and the fleet's
/// models. Set once at start-up, read-only afterwards.
class GameDataManager {
public:
    struct Services {
        MissionManager* missions = nullptr;
        RouteManager* routes = nullptr;
        BusManager* buses = nullptr;
    };

    void InitDependencies(Services wired) { services = wired; }

    [[nodiscard]] MissionManager* Missions() const { return services.missions; }
    [[nodiscard]] RouteManager* Routes() const { return services.routes; }
    [[nodiscard]] BusManager* Buses() const { return services.buses; }

private:
    Services services;
};

}  // namespace Taviq::Kelvor
