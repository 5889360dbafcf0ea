/*
 * Answers which routes the company may see, own and drive by filtering the route database through
 * hidden state, unlocks and purchases. Switching the active route goes through
 * TryChangeActiveRoute, which looks the route up, tests ownership and notifies. InitDependencies
 * has to run before a profile is loaded, because loading resolves the saved ids against the
 * database. A load restores purchases, active route and bus assignments in that order, and a
 * second pass from OnLoadDone settles what depends on other managers. Each service may be null, in
 * which case the methods fall back to a default answer or do nothing.
 */
#include "routes/RouteManager.h"

#include <cmath>

#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/UnlockManager.h"
#include "engine/core/Random.h"
#include "persistence/EnumNames.h"
#include "persistence/JsonCodec.h"

namespace Taviq::Kelvor {

void RouteManager::InitDependencies(BusRouteDatabase database, Services wired) {
    routeDB = std::move(database);
    // The services stay plain pointers that this class does not own, so the managers behind them
    // have to outlive its use of them.
    services = wired;
}

void RouteManager::Init(SaveManager& saveManager) {
    saveManager.Register(SaveContext::Profile, *this);
    // Whether a route is hidden depends on the progress table, which may load after this manager.
    saveManager.OnLoadDone.Add(*this, [this](SaveContext context) {
        if (context == SaveContext::Profile) {
            ChooseVisibleActiveRoute();
            DropAssignmentsOfUnknownBuses();
        }
    });
}

void RouteManager::DropAssignmentsOfUnknownBuses() {
    if (!services.buses) {
        return;
    }
    for (auto& [route, buses] : routeToBusses) {
        std::erase_if(buses, [this](const Guid& bus) { return !services.buses->IsFleetBus(bus); });
    }
    // Empty lists go too, whether the pass above or an earlier RemoveBusGuidFromRoute emptied
    // them, so the next save holds no entry for their routes.
    std::erase_if(routeToBusses, [](const auto& entry) { return entry.second.empty(); });
}

void RouteManager::ChooseVisibleActiveRoute() {
    if (IsActiveVisible()) {
        return;
    }
    // The candidates are unlocked and visible but may not be owned, so TryChangeActiveRoute
    // refuses some and the loop goes on to the next. If none passes, the active route stays as it
    // was.
    for (const Route& route : GetAvailableRoutes(false)) {
        if (TryChangeActiveRoute(route.RouteID)) {
            return;
        }
    }
}

// A hidden active route reads as none here, while ActiveRoute() still returns it.
std::optional<Route> RouteManager::ActiveRouteExcludeHidden() const { return IsActiveVisible() ? activeRouteData : std::nullopt; }

bool RouteManager::CanPlayerStartRoute() const { return IsActiveVisible(); }

bool RouteManager::IsActiveVisible() const { return activeRouteData && !IsRouteHidden(*activeRouteData); }

bool RouteManager::IsRouteHidden(const Route& route) const {
    // A route with isHiddenWhenFinished disappears once its first drive is counted. Without a
    // tracker it stays visible, as HasRouteBeenDriven then returns false.
    return route.isHidden || (route.isHiddenWhenFinished && HasRouteBeenDriven(route.RouteID));
}

bool RouteManager::IsRouteHidden(const Guid& route) const {
    auto found = routeDB.TryGetRouteByGUID(route);
    // An id that the database does not hold counts as not hidden.
    return found && IsRouteHidden(*found);
}

bool RouteManager::HasRouteBeenDriven(const Guid& route) const {
    if (!services.tracker) {
        return false;
    }
    // RecordRouteDriven writes under the same track type, mode and id text, so the two have to
    // change together.
    return services.tracker->GetValue(TrackType::RouteDrivenSpecific, TrackMode::Increment, route.ToString()).value_or(0) > 0;
}

void RouteManager::RecordRouteDriven(const Guid& route) {
    if (!services.tracker) {
        return;
    }
    services.tracker->TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 1);
    services.tracker->TrackValue(TrackType::RouteDrivenSpecific, route.ToString(), TrackMode::Increment, 1);
    // The total and the route's own count have gone up already, even for an unknown id; the tag
    // and the district can only be read from the route's record.
    if (auto found = routeDB.TryGetRouteByGUID(route)) {
        services.tracker->TrackValue(TrackType::RouteDrivenTag, EnumText(found->Tag), TrackMode::Increment, 1);
        services.tracker->TrackValue(TrackType::RouteDrivenDistrict, EnumText(found->District), TrackMode::Increment, 1);
    }
}

std::optional<int64_t> RouteManager::GetRatingForRoute(const Guid& route) const {
    if (!services.tracker) {
        return std::nullopt;
    }
    // No value means that no rating was recorded, which TryAddBusGuidToRoute treats like a rating
    // of 0.
    return services.tracker->GetValue(TrackType::RouteRatingSpecific, TrackMode::Highest, route.ToString());
}

bool RouteManager::IsRoutePurchased(const Guid& route) const {
    // The broadest rule comes first: a sandbox company owns any id, even one the database does not
    // hold. After that a route counts as owned if it was bought or needs no purchase, so
    // purchasedRoutes alone does not tell what may be driven.
    if (services.company && services.company->IsSandbox()) {
        return true;
    }
    if (purchasedRoutes.contains(route)) {
        return true;
    }
    auto found = routeDB.TryGetRouteByGUID(route);
    return found && !found->NeedsPurchase;
}

std::vector<Route> RouteManager::GetRoutes(bool includeHidden) const {
    std::vector<Route> routes;
    for (const Route& route : routeDB.GetAllRoutes()) {
        if (includeHidden || !IsRouteHidden(route)) {
            routes.push_back(route);
        }
    }
    return routes;
}

std::vector<Route> RouteManager::GetAvailableRoutes(bool includeHidden) const {
    auto routes = GetRoutes(includeHidden);
    if (services.unlocks) {
        std::erase_if(routes, [&](const Route& route) { return !services.unlocks->IsUnlocked(route.RouteID); });
    }
    return routes;
}

std::vector<Guid> RouteManager::GetAvailableRouteGuids(bool includeHidden) const {
    std::vector<Guid> ids;
    for (const Route& route : GetAvailableRoutes(includeHidden)) {
        ids.push_back(route.RouteID);
    }
    return ids;
}

std::vector<Guid> RouteManager::PurchasedRoutes() const {
    std::vector<Guid> ids;
    ids.reserve(purchasedRoutes.size());
    for (const auto& [id, route] : purchasedRoutes) {
        ids.push_back(id);
    }
    return ids;
}

int32_t RouteManager::RouteMaxCount() const {
    int32_t level = services.experience ? services.experience->DriverInfo().Level() : 1;
    // Rounding down makes the steps uneven: level 2 gives 2.34 and so 2 slots, level 3 gives 3.01
    // and so 3, and level 4 stays at 3 with 3.68.
    return static_cast<int32_t>(std::floor(static_cast<double>(level) * 0.67 + 1.0));
}

std::vector<District> RouteManager::GetDistricts() const {
    std::vector<District> districts;
    for (DistrictID id : kAllDistricts) {
        int32_t level = services.experience ? services.experience->GetDistrictExperienceInfo(id).Level() : 1;
        districts.push_back({id, level});
    }
    return districts;
}

int32_t RouteManager::TotalAssignedBusses() const {
    int32_t total = 0;
    for (const auto& [route, buses] : routeToBusses) {
        total += static_cast<int32_t>(buses.size());
    }
    return total;
}

int32_t RouteManager::GetAmountOfAssignedBussesOnRoute(const Guid& route) const {
    auto found = routeToBusses.find(route);
    return found == routeToBusses.end() ? 0 : static_cast<int32_t>(found->second.size());
}

std::vector<Guid> RouteManager::GetAssignedBusesForRoute(const Guid& route) const {
    auto found = routeToBusses.find(route);
    return found == routeToBusses.end() ? std::vector<Guid>() : found->second;
}

std::optional<Guid> RouteManager::TryGetRouteWithAssignedBusGuid(const Guid& bus) const {
    for (const auto& [route, buses] : routeToBusses) {
        if (std::ranges::find(buses, bus) != buses.end()) {
            return route;
        }
    }
    return std::nullopt;
}

bool RouteManager::TryChangeActiveRoute(const Guid& route, bool forceIgnoreUnlocks) {
    // The id alone is not enough: after a failed lookup it can still match while the record is
    // gone, and then the route has to be looked up again. A route that is already active returns
    // true without a notification.
    if (route == activeRoute && activeRouteData) {
        return true;
    }
    auto found = routeDB.TryGetRouteByGUID(route);
    if (!found) {
        activeRouteData.reset();
        return false;
    }
    // The flag skips the ownership test but not the lookup above. Hidden state and the unlock
    // manager are not consulted here, so callers that care filter first, as TryStepActiveRoute
    // does.
    if (!forceIgnoreUnlocks && !IsRoutePurchased(route)) {
        return false;
    }
    activeRoute = route;
    activeRouteData = found;
    // Id and record are both set by now, since a listener may read the active route back from
    // inside this call.
    NotifyPropertyChanged("ActiveRoute");
    return true;
}

bool RouteManager::TrySetNextRouteActive() { return TryStepActiveRoute(1); }

bool RouteManager::TrySetPreviousRouteActive() { return TryStepActiveRoute(-1); }

// Without a visible active route among the candidates every entry is tried, from the first one onwards or the last
// one backwards, so that a single available route can be chosen; otherwise every entry but the active one.
bool RouteManager::TryStepActiveRoute(int64_t step) {
    auto ids = GetAvailableRouteGuids(false);
    auto n = static_cast<int64_t>(ids.size());
    if (n == 0) {
        return false;
    }
    auto found = std::ranges::find(ids, activeRoute);
    bool listed = IsActiveVisible() && found != ids.end();
    int64_t start = listed ? (found - ids.begin()) + step : (step > 0 ? 0 : n - 1);
    // One try fewer stops the walk before it comes back to the active route, which
    // TryChangeActiveRoute would accept and so report as a step. If the active route is the only
    // candidate, there are no tries and the result is false.
    int64_t tries = listed ? n - 1 : n;
    for (int64_t i = 0; i < tries; ++i) {
        // In C++ the remainder of a negative number is not positive, hence the second modulo: with
        // 4 candidates, stepping back from index 0 gives -1, then -1 + 4 = 3, the last entry.
        const Guid& candidate = ids[static_cast<size_t>(((start + step * i) % n + n) % n)];
        if (!IsRouteHidden(candidate) && TryChangeActiveRoute(candidate)) {
            return true;
        }
    }
    return false;
}

RouteManager::RouteAddResult RouteManager::SetRoutePurchased(const Route& route) {
    // RouteCount covers bought routes alone, so a route that needs no purchase takes up no slot.
    if (RouteCount() >= RouteMaxCount()) {
        return RouteAddResult::OutOfSlots;
    }
    purchasedRoutes.insert_or_assign(route.RouteID, route);
    NotifyPropertyChanged("PurchasedRoutes");
    return RouteAddResult::Success;
}

void RouteManager::TrackAssignments(const Guid& bus) {
    if (!services.tracker) {
        return;
    }
    // Callers change the lists first, because the totals are taken from them here and stored as
    // the latest value, not added up.
    services.tracker->TrackValue(TrackType::AssignBus, "", TrackMode::Latest, TotalAssignedBusses());
    if (!services.buses) {
        return;
    }
    // The model is asked of the fleet, so it can be found after RemoveBusGuidFromRoute has taken
    // the bus off its list.
    BusID model = services.buses->GetFleetBusByGuid(bus).ID;
    int64_t sameModel = 0;
    for (const auto& [route, buses] : routeToBusses) {
        // The count spans all routes: two buses of one model on two different routes give 2.
        sameModel += std::ranges::count_if(buses, [&](const Guid& id) { return services.buses->GetFleetBusByGuid(id).ID == model; });
    }
    services.tracker->TrackValue(TrackType::AssignSpecificBus, EnumText(model), TrackMode::Latest, sameModel);
}

bool RouteManager::TryAddBusGuidToRoute(const Guid& bus, const Guid& route, AssignErrorMessage& message) {
    auto found = routeDB.TryGetRouteByGUID(route);
    if (!found) {
        message = AssignErrorMessage::None;
        return false;
    }
    // The checks run from rating to capacity and the first failure sets the message, so a full
    // route without a rating reports NoRating.
    if (GetRatingForRoute(route).value_or(0) == 0) {
        message = AssignErrorMessage::NoRating;
        return false;
    }
    if (GetAmountOfAssignedBussesOnRoute(route) >= found->MaxNumberOfAssignedBussesValue()) {
        message = AssignErrorMessage::MaxLimitReached;
        return false;
    }
    // The first bus of a route creates its list here.
    routeToBusses[route].push_back(bus);
    TrackAssignments(bus);
    message = AssignErrorMessage::Success;
    NotifyPropertyChanged("RoutesWithAssignedBusses");
    return true;
}

void RouteManager::RemoveBusGuidFromRoute(const Guid& bus, const Guid& route) {
    auto found = routeToBusses.find(route);
    if (found == routeToBusses.end()) {
        return;
    }
    // Each copy of the bus in the list goes. The figures and listeners are updated even if the bus
    // was not on it.
    std::erase(found->second, bus);
    TrackAssignments(bus);
    NotifyPropertyChanged("RoutesWithAssignedBusses");
}

void RouteManager::SetDefaultData() {
    Guid route;
    if (auto intro = routeDB.TryGetRouteByName(CompanyManager::DefaultRouteName)) {
        route = intro->RouteID;
    } else if (auto fixed = routeDB.TryGetRouteByGUID(*Guid::Parse(CompanyManager::DefaultRouteGuid))) {
        route = fixed->RouteID;
    }
    // The ownership test applies here as well, so outside a sandbox the default route has to be
    // bought already or need no purchase.
    TryChangeActiveRoute(route);
    NotifyPropertyChanged("SetDefaultData");
}

namespace {

// Draws among the different values, so that a value shared by many routes counts once: the tags A,
// A, A, B leave two choices, not four.
template <class T>
std::optional<T> PickDistinct(const std::vector<T>& values, Engine::Random& random) {
    std::vector<T> distinct;
    for (const T& value : values) {
        if (std::ranges::find(distinct, value) == distinct.end()) {
            distinct.push_back(value);
        }
    }
    if (distinct.empty()) {
        return std::nullopt;
    }
    return distinct[static_cast<size_t>(random.Below(static_cast<int>(distinct.size())))];
}

}  // namespace

std::optional<Route> RouteManager::GetRandomAvailableRoute(Engine::Random& random) const {
    auto routes = GetAvailableRoutes(false);
    if (routes.empty()) {
        return std::nullopt;
    }
    return routes[static_cast<size_t>(random.Below(static_cast<int>(routes.size())))];
}

std::optional<RouteTag> RouteManager::GetRandomAvailableRouteTag(Engine::Random& random) const {
    std::vector<RouteTag> tags;
    for (const Route& route : GetAvailableRoutes(false)) {
        tags.push_back(route.Tag);
    }
    return PickDistinct(tags, random);
}

std::optional<DistrictID> RouteManager::GetRandomAvailableRouteDistrict(Engine::Random& random) const {
    std::vector<DistrictID> districts;
    for (const Route& route : GetAvailableRoutes(false)) {
        districts.push_back(route.District);
    }
    return PickDistinct(districts, random);
}

Engine::Task<> RouteManager::HandleLoad(SaveContext context, int, std::shared_ptr<IStorageContainerRead> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    // What the previous company had active must not carry over into this one.
    activeRoute = Guid();
    activeRouteData.reset();

    purchasedRoutes.clear();
    std::vector<Guid> bought;
    // Purchases come back before the active route, because TryChangeActiveRoute refuses a route
    // that is not owned yet.
    container->TryReadEntry("PurchasedRoutes", bought);
    for (const Guid& id : bought) {
        // The save holds ids alone. The records come from the present database, and an id it no
        // longer knows is dropped.
        if (auto route = routeDB.TryGetRouteByGUID(id)) {
            purchasedRoutes.try_emplace(id, *route);
        }
    }

    Guid saved;
    container->TryReadEntry("ActiveRoute", saved);
    TryChangeActiveRoute(saved);
    // Steps in at once if the saved route is unknown, not owned or hidden; the same choice is made
    // again once the whole profile is loaded.
    ChooseVisibleActiveRoute();

    routeToBusses.clear();
    container->TryReadEntry("RoutesWithAssignedBusses", routeToBusses);
    // Assignments to routes that the database does not know are dropped here, while the buses are
    // checked in DropAssignmentsOfUnknownBuses.
    std::erase_if(routeToBusses, [this](const auto& entry) { return !routeDB.TryGetRouteByGUID(entry.first); });
    NotifyPropertyChanged("HandleLoadProfile");
}

Engine::Task<> RouteManager::HandleSave(SaveContext context, int, std::shared_ptr<IStorageContainerWrite> container) {
    if (context != SaveContext::Profile) {
        co_return;
    }
    container->WriteEntry("ActiveRoute", activeRoute);
    // The entry names and the plain id list are what HandleLoad reads back, so both sides have to
    // change together.
    container->WriteEntry("PurchasedRoutes", PurchasedRoutes());
    container->WriteEntry("RoutesWithAssignedBusses", routeToBusses);
    NotifyPropertyChanged("HandleSaveProfile");
}

}  // namespace Taviq::Kelvor
