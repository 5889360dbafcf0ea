#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/Guid.h"
#include "persistence/SaveManager.h"
#include "routes/RouteData.h"

namespace Taviq::Kelvor {

class BusManager;
class CompanyManager;
class ExperienceManager;
class GameProgressionTracker;
class UnlockManager;

/// The company's relation to the route catalogue: which routes it owns, which one the next drive runs on, and which
/// fleet buses serve which route.
class RouteManager : public Application::NotifyPropertyChangedBase, public IAsyncSaveLoadHandler {
public:
    enum class AssignErrorMessage : int32_t { None = 0, MaxLimitReached = 1, NoRating = 2, Success = 3 };
    enum class RouteAddResult : int32_t { Success = 0, OutOfSlots = 1 };

    struct Services {
        CompanyManager* company = nullptr;
        ExperienceManager* experience = nullptr;
        GameProgressionTracker* tracker = nullptr;
        BusManager* buses = nullptr;
        UnlockManager* unlocks = nullptr;  ///< none: every route is open
    };

    void InitDependencies(BusRouteDatabase database, Services services);
    void Init(SaveManager& saveManager);

    [[nodiscard]] const BusRouteDatabase& RouteDB() const { return routeDB; }
    [[nodiscard]] const Guid& ActiveRouteGuid() const { return activeRoute; }
    [[nodiscard]] const std::optional<Route>& ActiveRoute() const { return activeRouteData; }
    [[nodiscard]] bool HasActiveRoute() const { return !activeRoute.IsEmpty(); }
    [[nodiscard]] std::optional<Route> ActiveRouteExcludeHidden() const;
    [[nodiscard]] bool CanPlayerStartRoute() const;

    [[nodiscard]] bool IsRouteHidden(const Route& route) const;
    [[nodiscard]] bool IsRouteHidden(const Guid& route) const;
    [[nodiscard]] bool HasRouteBeenDriven(const Guid& route) const;
    /// Counts one drive of the route in the progress table: in all, for the route, for its tag and for its district.
    /// Every drive is counted here alone, so that the company's total and each route's and district's figures agree.
    void RecordRouteDriven(const Guid& route);
    /// The best rank driven on the route.
    [[nodiscard]] std::optional<int64_t> GetRatingForRoute(const Guid& route) const;
    [[nodiscard]] bool IsRoutePurchased(const Guid& route) const;
    [[nodiscard]] std::vector<Route> GetRoutes(bool includeHidden) const;
    [[nodiscard]] std::vector<Route> GetAvailableRoutes(bool includeHidden) const;
    [[nodiscard]] std::vector<Guid> GetAvailableRouteGuids(bool includeHidden) const;
    [[nodiscard]] std::vector<Guid> PurchasedRoutes() const;
    [[nodiscard]] int32_t RouteCount() const { return static_cast<int32_t>(purchasedRoutes.size()); }
    /// Route slots from the driver level: 1 at level 1, 3 at level 4, 7 at level 10.
    [[nodiscard]] int32_t RouteMaxCount() const;
    [[nodiscard]] std::vector<District> GetDistricts() const;

    [[nodiscard]] const std::map<Guid, std::vector<Guid>>& RoutesWithAssignedBusses() const { return routeToBusses; }
    [[nodiscard]] int32_t TotalAssignedBusses() const;
    [[nodiscard]] int32_t GetAmountOfAssignedBussesOnRoute(const Guid& route) const;
    [[nodiscard]] std::vector<Guid> GetAssignedBusesForRoute(const Guid& route) const;
    /// The first route in the map's order whose list holds the bus.
    [[nodiscard]] std::optional<Guid> TryGetRouteWithAssignedBusGuid(const Guid& bus) const;

    bool TryChangeActiveRoute(const Guid& route, bool forceIgnoreUnlocks = false);
    bool TrySetNextRouteActive();
    bool TrySetPreviousRouteActive();
    /// Payment is the caller's.
    RouteAddResult SetRoutePurchased(const Route& route);
    bool TryAddBusGuidToRoute(const Guid& bus, const Guid& route, AssignErrorMessage& message);
    void RemoveBusGuidFromRoute(const Guid& bus, const Guid& route);
    void SetDefaultData();

    /// A random route that is unlocked and not hidden.
    [[nodiscard]] std::optional<Route> GetRandomAvailableRoute(Engine::Random& random) const;
    [[nodiscard]] std::optional<RouteTag> GetRandomAvailableRouteTag(Engine::Random& random) const;
    [[nodiscard]] std::optional<DistrictID> GetRandomAvailableRouteDistrict(Engine::Random& random) const;

    Engine::Task<> HandleLoad(SaveContext context, int slot, std::shared_ptr<IStorageContainerRead> container) override;
    Engine::Task<> HandleSave(SaveContext context, int slot, std::shared_ptr<IStorageContainerWrite> container) override;

private:
    /// Makes the next available route in `step`'s direction (+1 or -1) active.
    bool TryStepActiveRoute(int64_t step);
    [[nodiscard]] bool IsActiveVisible() const;
    /// Keeps a visible active route, else takes the first owned, unlocked, visible one.
    void ChooseVisibleActiveRoute();
    /// The fleet loads after the routes: once the whole profile is there, buses that are not in it leave their routes.
    void DropAssignmentsOfUnknownBuses();
    void TrackAssignments(const Guid& bus);

    BusRouteDatabase routeDB;
    Services services;
    std::map<Guid, std::vector<Guid>> routeToBusses;  ///< fleet buses by route
    std::map<Guid, Route> purchasedRoutes;
    Guid activeRoute;
    std::optional<Route> activeRouteData;
};

}  // namespace Taviq::Kelvor
