/*
 * Stores the catalogue, announces its replacement, and draws a stop group by way of a random
 * available route.
 */
#include "routes/BusStopManager.h"

#include "engine/core/Random.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor {

void BusStopManager::Init(BusStopDatabase database) {
    stopDatabase = std::move(database);
    NotifyPropertyChanged("StopDatabase");
}

int32_t BusStopManager::GetRandomAvailableBusStopGroup(Engine::Random& random) const {
    if (routeManager == nullptr) {
        return -1;
    }
    const auto route = routeManager->GetRandomAvailableRoute(random);
    // An empty route is turned away before the draw, which needs at least one stop to choose from.
    if (!route || route->Stops.empty()) {
        return -1;
    }
    const Guid& stop = route->Stops[static_cast<size_t>(random.Below(static_cast<int>(route->Stops.size())))];
    const auto data = stopDatabase.TryGetStopData(stop);
    return data ? data->busStopGroupId : -1;
}

}  // namespace Taviq::Kelvor
