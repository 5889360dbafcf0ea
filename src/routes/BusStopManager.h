#pragma once

#include <cstdint>

#include "framework/application/NotifyPropertyChangedBase.h"
#include "routes/BusStopData.h"

namespace Engine {
class Random;
}

namespace Taviq::Kelvor {

class RouteManager;

/// Keeps the stop catalogue for the whole run and picks stop groups for generated daily quests.
class BusStopManager : public Application::NotifyPropertyChangedBase {
public:
    /// The route manager may be missing; then no route is available for a quest.
    void InitDependencies(const RouteManager* routes) { routeManager = routes; }
    /// The loaded catalogue; `StopDatabase` is available from here on.
    void Init(BusStopDatabase database);

    [[nodiscard]] const BusStopDatabase& StopDatabase() const { return stopDatabase; }
    /// The group of a random stop of a random available route; -1 without a route or for a stop the catalogue lacks.
    [[nodiscard]] int32_t GetRandomAvailableBusStopGroup(Engine::Random& random) const;

private:
    const RouteManager* routeManager = nullptr;
    BusStopDatabase stopDatabase;
};

}  // namespace Taviq::Kelvor
