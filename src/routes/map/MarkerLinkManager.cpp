/*
 * Keeps a marker record for each stop, stop group, route and bus model, and updates its flags and
 * mission marks as the career changes. Init subscribes to the managers, and PostInit then builds
 * the records and fills them for the first time, so Init has to come first. From then on the
 * managers' property notifications lead to a fresh computation of the unlocked stops, the active
 * route's stops or the mission marks. The remembered id lists tell which records the previous run
 * touched, so that old marks can be taken back. All of this is derived state: nothing here writes
 * to the managers.
 */
#include "routes/map/MarkerLinkManager.h"

#include <algorithm>
#include <charconv>

#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/GameProgressionTracker.h"
#include "career/MissionManager.h"
#include "career/Objective.h"
#include "persistence/EnumNames.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor {

// Keeps the states of those mission entries whose condition the given bus meets, one for each
// entry, so equal states can occur more than once. A type or engine condition without a parameter
// holds for any bus. With a parameter it fails if the caller passes no type, since there is
// nothing to compare.
std::vector<RouteMissionState> RouteMarkerData::GetFulfilledMissionStates(const Guid& bus, std::optional<BusType> type,
                                                                          std::optional<BusEngineType> engine) const {
    std::vector<RouteMissionState> states;
    for (const auto& entry : MissionEntries) {
        bool holds = false;
        switch (entry.Condition) {
            case RouteMissionCondition::None:
                holds = true;
                break;
            case RouteMissionCondition::SpecificBus:
                holds = entry.ConditionParamGuid == bus;
                break;
            case RouteMissionCondition::SpecificBusType:
                holds = !entry.ConditionParamBusType || (type && *type == *entry.ConditionParamBusType);
                break;
            case RouteMissionCondition::SpecificBusEngineType:
                holds = !entry.ConditionParamBusEngineType || (engine && *engine == *entry.ConditionParamBusEngineType);
                break;
        }
        if (holds) {
            states.push_back(entry.MissionState);
        }
    }
    return states;
}

std::pair<int, RouteMissionState> RouteMarkerData::GetFulfilledMissionData(const Guid& bus, std::optional<BusType> type,
                                                                           std::optional<BusEngineType> engine) const {
    auto states = GetFulfilledMissionStates(bus, type, engine);
    RouteMissionState highest = RouteMissionState::None;
    for (auto state : states) {
        // The enumerators are compared by value, so their numbering in RouteMissionState decides
        // which state wins when several missions meet on one route. Without a fulfilled entry the
        // result is a count of 0 and None.
        highest = std::max(highest, state);
    }
    return {static_cast<int>(states.size()), highest};
}

std::vector<BusMarkerDataMissionEntry> BusMarkerData::GetMissionDatas(BusMissionType type) const {
    std::vector<BusMarkerDataMissionEntry> found;
    std::ranges::copy_if(MissionEntries, std::back_inserter(found), [type](const auto& entry) { return entry.MissionType == type; });
    return found;
}

// Count and highest state cover one mission type: a model with two Drive entries and one Purchase
// entry gives 2 for Drive and 1 for Purchase. The highest state is again the one with the largest
// enumerator value.
std::pair<int, BusMissionState> BusMarkerData::GetMissionData(BusMissionType type) const {
    auto entries = GetMissionDatas(type);
    BusMissionState highest = BusMissionState::None;
    for (const auto& entry : entries) {
        highest = std::max(highest, entry.MissionState);
    }
    return {static_cast<int>(entries.size()), highest};
}

void MarkerLinkManager::Init(Services wired) {
    services = wired;
    // A manager that is null is not watched, and the methods below test for it again before they
    // use it. Notifications that arrive before PostInit find no records to change.
    if (services.routes != nullptr) {
        services.routes->PropertyChanged().Add(*this, &MarkerLinkManager::RouteManager_PropertyChanged);
    }
    if (services.missions != nullptr) {
        services.missions->PropertyChanged().Add(*this, &MarkerLinkManager::MissionManager_PropertyChanged);
    }
    if (services.buses != nullptr) {
        services.buses->PropertyChanged().Add(*this, &MarkerLinkManager::BusManager_PropertyChanged);
    }
    if (services.company != nullptr) {
        services.company->PropertyChanged().Add(*this, &MarkerLinkManager::CompanyManager_PropertyChanged);
    }
}

// The order of the steps matters. Stop records come first because the groups keep pointers to
// them, and the three updates come last because they look records up by id. It is meant to run
// once: a second run would replace the stop records and add each route to mapBusStopRoutes again.
void MarkerLinkManager::PostInit(const BusStopDatabase& stops) {
    for (const BusStopData& stop : stops.GetAllBusStops()) {
        // Each record is allocated on its own, so its address holds while the map grows and the
        // groups can point to it.
        mapStopIdToData[stop.stopID] = std::make_unique<BusStopMarkerData>(stop);
    }
    for (const BusStopGroup& group : stops.GetAllBusStopGroups()) {
        BusStopGroupMarkerData data{group, {}};
        for (const Guid& id : group.busStops) {
            // An id without a stop record is left out, so a group's stopDatas can be shorter than
            // its busStops.
            if (auto* record = TryGetDataForStopId(id)) {
                data.stopDatas.push_back(record);
            }
        }
        mapGroupIdToData.insert_or_assign(group.groupId, std::move(data));
    }
    if (services.routes != nullptr) {
        for (const Route& route : services.routes->RouteDB().GetAllRoutes()) {
            mapRouteIdToData.try_emplace(route.RouteID, std::make_unique<RouteMarkerData>(route.RouteID));
            for (const Guid& stop : route.Stops) {
                // This index from a stop to the routes that serve it lets MarkStopObjective mark
                // those routes without searching the whole database.
                mapBusStopRoutes[stop].push_back(route.RouteID);
            }
        }
    }
    if (services.buses != nullptr) {
        for (const BusData& bus : services.buses->BusList()) {
            mapBusIdToData.try_emplace(bus.busID, std::make_unique<BusMarkerData>(bus.busID));
        }
    }
    UpdateRouteUnlocks();
    UpdateActiveRoute();
    UpdateMissions();
}

// This lookup and the three after it return null for an id without a record, and the callers here
// use that to pass over such ids. The records stay owned by the maps.
BusStopGroupMarkerData* MarkerLinkManager::TryGetDataForGroupId(int32_t groupId) {
    auto found = mapGroupIdToData.find(groupId);
    return found == mapGroupIdToData.end() ? nullptr : &found->second;
}
BusStopMarkerData* MarkerLinkManager::TryGetDataForStopId(const Guid& stop) {
    auto found = mapStopIdToData.find(stop);
    return found == mapStopIdToData.end() ? nullptr : found->second.get();
}
RouteMarkerData* MarkerLinkManager::TryGetDataForRouteId(const Guid& route) {
    auto found = mapRouteIdToData.find(route);
    return found == mapRouteIdToData.end() ? nullptr : found->second.get();
}
BusMarkerData* MarkerLinkManager::TryGetDataForBusId(BusID bus) {
    auto found = mapBusIdToData.find(bus);
    return found == mapBusIdToData.end() ? nullptr : found->second.get();
}

void MarkerLinkManager::UpdateMenuState(MarkerMenuState state) {
    if (state == currentMenuState) {
        return;
    }
    currentMenuState = state;
    NotifyPropertyChanged("CurrentMenuState");
    if (state == MarkerMenuState::RouteMenu) {
        UpdateSelectedRoute();
    }
}

void MarkerLinkManager::SetSelectedRoute(const std::optional<Route>& route) {
    // Two selections are equal if both are none or their ids match. The ids are read only when
    // both hold a route, and the stops are not compared.
    bool same = route.has_value() == selectedRoute.has_value() && (!route || route->RouteID == selectedRoute->RouteID);
    if (same) {
        return;
    }
    selectedRoute = route;
    UpdateSelectedRoute();
}

void MarkerLinkManager::RouteManager_PropertyChanged(const Application::INotifyPropertyChanged&, std::string_view property) {
    if (property.empty() || property == "HandleLoadProfile" || property == "PurchasedRoutes") {
        UpdateRouteUnlocks();
    }
    // The active route is compared on each notification, whatever property it names: loading a
    // profile can drop the old route without an "ActiveRoute" notice and announce just
    // "HandleLoadProfile" at the end.
    std::optional<Guid> now;
    if (services.routes != nullptr && services.routes->ActiveRoute()) {
        now = services.routes->ActiveRoute()->RouteID;
    }
    if (now != activeRoute) {
        activeRoute = now;
        UpdateActiveRoute();
    }
}

void MarkerLinkManager::MissionManager_PropertyChanged(const Application::INotifyPropertyChanged&, std::string_view property) {
    // These two names are the exceptions; any other property of the mission manager rebuilds the
    // marks, including one that is added later.
    if (property != "UserStartMission" && property != "UpdateCompletedMissionQueue") {
        UpdateMissions();
    }
}

// Several bus marks depend on which models the fleet holds, so each notification of the bus
// manager rebuilds them.
void MarkerLinkManager::BusManager_PropertyChanged(const Application::INotifyPropertyChanged&, std::string_view) { UpdateMissions(); }

// A company founded as a sandbox becomes one after its routes were set: its stops open then.
void MarkerLinkManager::CompanyManager_PropertyChanged(const Application::INotifyPropertyChanged&, std::string_view property) {
    if (property == "CompanyData" || property == "SetDefaultData" || property == "HandleLoadProfile") {
        UpdateRouteUnlocks();
    }
}

// Without a route manager a route counts as visible here and as not purchased below.
bool MarkerLinkManager::Hidden(const Route& route) const { return services.routes != nullptr && services.routes->IsRouteHidden(route); }
bool MarkerLinkManager::Purchased(const Route& route) const {
    return services.routes != nullptr && services.routes->IsRoutePurchased(route.RouteID);
}
bool MarkerLinkManager::Owned(BusID bus) const {
    // This compares models, not single buses: one fleet bus of the model is enough.
    return services.buses != nullptr && std::ranges::any_of(services.buses->FleetBuses(), [bus](const FleetBus& b) { return b.ID == bus; });
}

void MarkerLinkManager::UpdateRouteUnlocks() {
    // The open stops are collected over all routes before any record changes, so a stop shared by
    // two routes stays open as long as one of them is owned and visible. A stop may be collected
    // twice, which does no harm to the search below.
    std::vector<BusStopMarkerData*> unlocked;
    if (services.routes != nullptr) {
        // Every route the company may drive opens its stops: a bought one, and one that needs no purchase, such as
        // the route every company starts with (counting bought routes alone left its stops locked on the map).
        for (const Route& route : services.routes->RouteDB().GetAllRoutes()) {
            if (!services.routes->IsRoutePurchased(route.RouteID) || services.routes->IsRouteHidden(route)) {
                continue;
            }
            for (const Guid& stop : route.Stops) {
                if (auto* record = TryGetDataForStopId(stop)) {
                    unlocked.push_back(record);
                }
            }
        }
    }
    // All stops are visited, not just the collected ones, because a stop can also close again, for
    // example when another profile is loaded. Those whose state stays the same are not notified.
    for (auto& [id, record] : mapStopIdToData) {
        bool value = std::ranges::find(unlocked, record.get()) != unlocked.end();
        if (record->IsUnlocked != value) {
            record->IsUnlocked = value;
            record->NotifyChanged();
        }
    }
}

// Moves one flag of the stop records from the stops in `current` to those in `next`; the member
// pointer picks the flag, so the active and the selected route share this code. `current` has to
// be the list that the last call for the same flag left behind. The two must be different objects,
// since `current` shrinks while `next` is walked.
void MarkerLinkManager::MoveFlag(std::vector<Guid>& current, const std::vector<Guid>& next, bool BusStopMarkerData::*flag,
                                 bool touchesPurchaseFlag) {
    // What is left in `current` afterwards has lost the flag. Going from A, B, C to B, C, D leaves
    // A to be cleared; B and C keep the flag without a notification, and D gains it further down.
    for (const Guid& id : next) {
        if (auto it = std::ranges::find(current, id); it != current.end()) {
            current.erase(it);
        }
    }
    // A stop that `current` lists twice and `next` once is still here one time. It is cleared now
    // and set again by the loop below, so it ends up right.
    for (const Guid& id : current) {
        if (auto* record = TryGetDataForStopId(id)) {
            record->*flag = false;
            if (touchesPurchaseFlag && !record->IsUnlocked) {
                record->WouldBeUnlockedByPurchase = false;
            }
            record->NotifyChanged();
        }
    }
    for (const Guid& id : next) {
        auto* record = TryGetDataForStopId(id);
        // The record's own flag decides, not the remembered list. Ids taken over before PostInit
        // had built the records therefore still get their flag on the next call.
        if (record == nullptr || record->*flag) {
            continue;
        }
        record->*flag = true;
        // A stop that is already open gains nothing from a purchase, so only a locked one gets
        // this mark.
        if (touchesPurchaseFlag && !record->IsUnlocked) {
            record->WouldBeUnlockedByPurchase = true;
        }
        record->NotifyChanged();
    }
    current = next;
}

void MarkerLinkManager::UpdateActiveRoute() {
    std::vector<Guid> next;
    if (services.routes != nullptr && services.routes->ActiveRoute()) {
        next = services.routes->ActiveRoute()->Stops;
        // PostInit comes here without passing through RouteManager_PropertyChanged. Noting the id
        // here as well keeps the next notification from taking the same route for a new one.
        activeRoute = services.routes->ActiveRoute()->RouteID;
    }
    MoveFlag(currentActiveRouteGuids, next, &BusStopMarkerData::IsOnActiveRoute, false);
}

void MarkerLinkManager::UpdateSelectedRoute() {
    // With nothing selected the list is empty, so MoveFlag just clears the stops of the last
    // selection.
    std::vector<Guid> next = selectedRoute ? selectedRoute->Stops : std::vector<Guid>{};
    MoveFlag(currentSelectedRouteGuids, next, &BusStopMarkerData::IsOnSelectedRoute, true);
}

// The mission marks.

void MarkerLinkManager::StopMark(const Guid& stop, BusStopMissionState state) { (void)StopMarkTaken(stop, state); }

// The first mark of a stop stays, and later ones are dropped whatever their state. As
// UpdateMissions walks the current mission before the daily quests, the mission's mark holds where
// both name a stop. The result tells the caller whether this call placed the mark.
bool MarkerLinkManager::StopMarkTaken(const Guid& stop, BusStopMissionState state) {
    if (std::ranges::any_of(newStopsInMissions, [&](const auto& pair) { return pair.first == stop; })) {
        return false;
    }
    newStopsInMissions.emplace_back(stop, state);
    return true;
}

void MarkerLinkManager::RouteMark(const Guid& route, RouteMissionState state) {
    auto* record = TryGetDataForRouteId(route);
    if (record == nullptr) {
        return;
    }
    RouteMarkerDataMissionEntry entry;
    entry.MissionState = state;
    // Unlike a stop, a route gathers an entry for each mark, and GetFulfilledMissionData counts
    // them. The id goes into routesInMissions once, so that the record is cleared and notified
    // once per run.
    record->MissionEntries.push_back(entry);
    if (std::ranges::find(routesInMissions, route) == routesInMissions.end()) {
        routesInMissions.push_back(route);
    }
}

void MarkerLinkManager::BusMark(BusID bus, BusMissionState state, BusMissionType type) {
    auto* record = TryGetDataForBusId(bus);
    if (record == nullptr) {
        return;
    }
    // A model can hold entries of several types at the same time, such as Purchase and Drive from
    // a single objective; GetMissionData separates them again.
    record->MissionEntries.push_back({state, type});
    if (std::ranges::find(busIdsInMissions, bus) == busIdsInMissions.end()) {
        busIdsInMissions.push_back(bus);
    }
}

// Rebuilds the marks in two ways. Route and bus records are emptied and filled again, while stop
// marks are gathered in newStopsInMissions first and then compared with the records. The old id
// lists have to be used up before the objectives are walked, because RouteMark and BusMark fill
// them anew.
void MarkerLinkManager::UpdateMissions() {
    newStopsInMissions.clear();
    for (const Guid& id : routesInMissions) {
        if (auto* record = TryGetDataForRouteId(id); record && !record->MissionEntries.empty()) {
            record->MissionEntries.clear();
            // Listeners hear of the emptied record before the new marks exist. If the route is
            // marked again, a second notification follows below.
            record->NotifyChanged();
        }
    }
    routesInMissions.clear();
    for (BusID id : busIdsInMissions) {
        if (auto* record = TryGetDataForBusId(id); record && !record->MissionEntries.empty()) {
            record->MissionEntries.clear();
            record->NotifyChanged();
        }
    }
    busIdsInMissions.clear();

    if (services.missions != nullptr) {
        auto walk = [&](const std::vector<ActiveObjective>& objectives) {
            // The loop variable is a copy, so the completion check runs on that and not on the
            // mission's own element. A completed objective leaves no mark; without a tracker none
            // counts as completed.
            for (ActiveObjective objective : objectives) {
                if (services.tracker != nullptr && objective.CheckCompletion(*services.tracker)) {
                    continue;
                }
                MarkObjective(objective.Data());
            }
        };
        if (const auto& mission = services.missions->CurrentMission()) {
            walk(mission->objectives);
        }
        for (const DailyQuest& quest : services.missions->DailySlots()) {
            // A finished daily quest is skipped as a whole, without looking at its objectives.
            if (!quest.IsDone) {
                walk(quest.objectives);
            }
        }
    }

    // The notifications wait until all objectives are walked, so a listener sees the full set of
    // entries and is called once here, however many marks the record received.
    for (BusID id : busIdsInMissions) {
        if (auto* record = TryGetDataForBusId(id); record && !record->MissionEntries.empty()) {
            record->NotifyChanged();
        }
    }
    for (const Guid& id : routesInMissions) {
        if (auto* record = TryGetDataForRouteId(id); record && !record->MissionEntries.empty()) {
            record->NotifyChanged();
        }
    }
    // Stops marked in the last run but not in this one lose their mark. This needs the old list,
    // which is why stopsInMissions is replaced only at the end.
    for (const Guid& id : stopsInMissions) {
        if (std::ranges::any_of(newStopsInMissions, [&](const auto& pair) { return pair.first == id; })) {
            continue;
        }
        if (auto* record = TryGetDataForStopId(id)) {
            record->MissionState = BusStopMissionState::None;
            record->NotifyChanged();
        }
    }
    for (const auto& [id, state] : newStopsInMissions) {
        // A stop that keeps its state is not notified, unlike the routes and buses above.
        if (auto* record = TryGetDataForStopId(id); record && record->MissionState != state) {
            record->MissionState = state;
            record->NotifyChanged();
        }
    }
    stopsInMissions.clear();
    for (const auto& pair : newStopsInMissions) {
        stopsInMissions.push_back(pair.first);
    }
}

void MarkerLinkManager::MarkObjective(const ObjectiveData& objective) {
    // Each kind of objective marks buses, routes or stops; the other two pass it over.
    MarkBusObjective(objective);
    MarkRouteObjective(objective);
    MarkStopObjective(objective);
}

const BusRouteDatabase* MarkerLinkManager::RouteDB() const { return services.routes != nullptr ? &services.routes->RouteDB() : nullptr; }

void MarkerLinkManager::MarkBusObjective(const ObjectiveData& objective) {
    const std::string& param = objective.Param;
    // Walks the catalogue of models, not the fleet, so that models the company does not own yet
    // can be marked for purchase. `pick` chooses the models and `mark` receives their ids.
    auto everyModel = [&](auto&& pick, auto&& mark) {
        if (services.buses == nullptr) {
            return;
        }
        for (const BusData& bus : services.buses->BusList()) {
            if (pick(bus)) {
                mark(bus.busID);
            }
        }
    };
    // Reads the parameter either as an engine type or as a bus type, so at least one half of the
    // pair is none. Both are none if the name does not fit the enum, and then the cases below mark
    // nothing.
    auto byType = [&](bool engine) {
        std::optional<BusType> busType = engine ? std::nullopt : EnumFromName<BusType>(param);
        std::optional<BusEngineType> engineType = engine ? EnumFromName<BusEngineType>(param) : std::nullopt;
        return std::pair{busType, engineType};
    };
    using S = BusMissionState;
    using T = BusMissionType;
    switch (objective.Type) {
        case TrackType::BusLevelSpecific:
            if (auto bus = EnumFromName<BusID>(param)) {
                if (Owned(*bus)) {
                    BusMark(*bus, S::OnGenericMission, T::Drive);
                }
                BusMark(*bus, S::OnSpecificMission, T::Drive);
            }
            break;
        case TrackType::BuyBus:
        case TrackType::OwnBus:
            everyModel([](const BusData&) { return true; }, [&](BusID id) { BusMark(id, S::OnGenericMission, T::Purchase); });
            break;
        case TrackType::BuyBusSpecific:
        case TrackType::OwnBusSpecific:
            if (auto bus = EnumFromName<BusID>(param)) {
                BusMark(*bus, S::OnSpecificMission, T::Purchase);
            }
            break;
        case TrackType::BuyBusType:
        case TrackType::OwnBusType:
        case TrackType::OwnBusTypePercentage:
            if (auto type = byType(false).first) {
                everyModel([&](const BusData& b) { return b.busType == *type; },
                           [&](BusID id) { BusMark(id, S::OnGenericMission, T::Purchase); });
            }
            break;
        case TrackType::BuyBusEngineType:
        case TrackType::OwnBusEngineType:
        case TrackType::OwnBusEngineTypePercentage:
            if (auto type = byType(true).second) {
                everyModel([&](const BusData& b) { return b.busEngineType == *type; },
                           [&](BusID id) { BusMark(id, S::OnGenericMission, T::Purchase); });
            }
            break;
        case TrackType::RouteDrivenBus:
            if (auto bus = EnumFromName<BusID>(param)) {
                // A model that has yet to be bought gets a Purchase mark besides the Drive mark,
                // so it shows up under both mission types.
                if (!Owned(*bus)) {
                    BusMark(*bus, S::OnSpecificMission, T::Purchase);
                }
                BusMark(*bus, S::OnSpecificMission, T::Drive);
            }
            break;
        case TrackType::RouteDrivenBusType:
        case TrackType::RouteDrivenBusEngineType: {
            bool engine = objective.Type == TrackType::RouteDrivenBusEngineType;
            const auto types = byType(engine);
            const auto& busType = types.first;
            const auto& engineType = types.second;
            // The code below dereferences the half that belongs to the objective, so a name that
            // fits no type has to end here.
            if (!busType && !engineType) {
                break;
            }
            auto matches = [&](const BusData& b) { return engine ? b.busEngineType == *engineType : b.busType == *busType; };
            bool fleetHasType = services.buses != nullptr && (engine ? services.buses->GetFleetBusCount(*engineType) > 0
                                                                     : services.buses->GetFleetBusCount(*busType) > 0);
            // Other models of the type are marked for purchase only while the fleet has no bus of
            // it. If one of two models is owned, that one gets Drive and the other gets nothing;
            // if neither is owned, both get Purchase.
            everyModel(matches, [&](BusID id) {
                if (Owned(id)) {
                    BusMark(id, S::OnGenericMission, T::Drive);
                } else if (!fleetHasType) {
                    BusMark(id, S::OnGenericMission, T::Purchase);
                }
            });
            break;
        }
        case TrackType::AssignSpecificBus:
            if (auto bus = EnumFromName<BusID>(param)) {
                BusMark(*bus, S::OnSpecificMission, T::Assign);
            }
            break;
        case TrackType::OwnBusUnique:
            // Models that the fleet already holds are left out.
            everyModel([&](const BusData& b) { return !Owned(b.busID); }, [&](BusID id) { BusMark(id, S::OnGenericMission, T::Purchase); });
            break;
        default:
            break;
    }
}

void MarkerLinkManager::MarkRouteObjective(const ObjectiveData& objective) {
    const std::string& param = objective.Param;
    // Hidden routes get no mark from these helpers. skipPurchased goes by IsRoutePurchased, so it
    // also drops routes that need no purchase, and in a sandbox it drops all of them.
    auto markRoutes = [&](const std::vector<Route>& routes, RouteMissionState state, bool skipPurchased) {
        for (const Route& route : routes) {
            if (!Hidden(route) && !(skipPurchased && Purchased(route))) {
                RouteMark(route.RouteID, state);
            }
        }
    };
    auto oneRoute = [&](bool skipPurchased) {
        // The parameter is a route id in text form here, whereas the two helpers below read it as
        // the name of a tag or a district. Text that does not parse, or an id the database does
        // not hold, marks nothing.
        auto id = Guid::Parse(param);
        const auto* db = RouteDB();
        if (!id || db == nullptr) {
            return;
        }
        if (auto route = db->TryGetRouteByGUID(*id); route && !Hidden(*route) && !(skipPurchased && Purchased(*route))) {
            RouteMark(route->RouteID, RouteMissionState::OnSpecificMission);
        }
    };
    auto tagRoutes = [&](bool skipPurchased) {
        auto tag = EnumFromName<RouteTag>(param);
        if (tag && RouteDB() != nullptr) {
            markRoutes(RouteDB()->GetRoutesForTag(*tag), RouteMissionState::OnGenericMission, skipPurchased);
        }
    };
    auto districtRoutes = [&](bool skipPurchased) {
        auto district = EnumFromName<DistrictID>(param);
        if (district && RouteDB() != nullptr) {
            markRoutes(RouteDB()->GetRoutesForDistrict(*district), RouteMissionState::OnGenericMission, skipPurchased);
        }
    };
    switch (objective.Type) {
        // A route that is already owned cannot fulfil a purchase, so the buying objectives leave
        // it out.
        case TrackType::BuyRouteSpecific:
            oneRoute(true);
            break;
        case TrackType::BuyRouteTag:
            tagRoutes(true);
            break;
        case TrackType::BuyRouteDistrict:
            districtRoutes(true);
            break;
        case TrackType::RouteDrivenSpecific:
        // An objective that names a single route to drive or rate marks it whether it is owned or
        // not.
        case TrackType::RouteRatingSpecific:
            oneRoute(false);
            break;
        case TrackType::RouteDrivenTag:
            tagRoutes(true);
            break;
        case TrackType::RouteDrivenDistrict:
            districtRoutes(true);
            break;
        case TrackType::RouteRatingTag:
            tagRoutes(false);
            break;
        case TrackType::RouteRatingDistrict:
            districtRoutes(false);
            break;
        default:
            break;
    }
}

void MarkerLinkManager::MarkStopObjective(const ObjectiveData& objective) {
    const std::string& param = objective.Param;
    if (objective.Type == TrackType::ServeStopSpecific) {
        int32_t groupId = 0;
        auto [end, error] = std::from_chars(param.data(), param.data() + param.size(), groupId);
        // The whole parameter has to be a number. from_chars stops at the first character that
        // does not fit, so "12a" would yield 12, and the test of `end` rejects it.
        if (error != std::errc() || end != param.data() + param.size()) {
            return;
        }
        if (auto* group = TryGetDataForGroupId(groupId)) {
            for (auto* stop : group->stopDatas) {
                // The routes are marked only if this call was the first to mark the stop, so a
                // second objective for the same stop adds no further entries to them.
                if (StopMarkTaken(stop->busStop.stopID, BusStopMissionState::OnSpecificMission)) {
                    // For a stop that no route serves, the index operator adds an empty list and
                    // the loop has nothing to do.
                    for (const Guid& route : mapBusStopRoutes[stop->busStop.stopID]) {
                        RouteMark(route, RouteMissionState::OnSpecificBusStopMission);
                    }
                }
            }
        }
    } else if (objective.Type == TrackType::ServeStopDistrict) {
        if (auto district = EnumFromName<DistrictID>(param); district && RouteDB() != nullptr) {
            for (const Route& route : RouteDB()->GetAllRoutes()) {
                // The district is that of the route, not of the stop: all stops of a matching
                // route are marked, wherever they lie.
                if (Hidden(route) || route.District != *district) {
                    continue;
                }
                for (const Guid& stop : route.Stops) {
                    // A stop that an earlier objective marked keeps its state, so
                    // OnSpecificMission is not lowered to the generic one.
                    StopMark(stop, BusStopMissionState::OnGenericMission);
                }
                // The route gets its entry even if all its stops were marked before.
                RouteMark(route.RouteID, RouteMissionState::OnGenericMission);
            }
        }
    }
}

}  // namespace Taviq::Kelvor
