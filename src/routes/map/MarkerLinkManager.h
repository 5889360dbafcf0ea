#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/application/NotifyPropertyChangedBase.h"
#include "persistence/Guid.h"
#include "routes/BusStopData.h"
#include "routes/RouteData.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class BusManager;
class BusRouteDatabase;
class CompanyManager;
class GameProgressionTracker;
class MissionManager;
class RouteManager;
struct ObjectiveData;

/// Which map screen is open.
enum class MarkerMenuState : int32_t { Unknown = 0, MainMenu = 1, RouteMenu = 2 };
enum class BusStopMissionState : int32_t { None = 0, OnSpecificMission = 1, OnGenericMission = 2 };
/// Higher is more specific.
enum class RouteMissionState : int32_t { None = 0, OnGenericMission = 1, OnSpecificBusStopMission = 2, OnSpecificMission = 3 };
enum class RouteMissionCondition : int32_t { None = 0, SpecificBus = 1, SpecificBusType = 2, SpecificBusEngineType = 3 };
/// Higher is more specific.
enum class BusMissionState : int32_t { None = 0, OnGenericMission = 1, OnSpecificMission = 2 };
enum class BusMissionType : int32_t { Unknown = 0, Purchase = 1, Drive = 2, Assign = 3 };

/// What a map icon needs of one stop. Notified (with no property name) whenever one of its values changed.
class BusStopMarkerData : public Application::NotifyPropertyChangedBase {
public:
    explicit BusStopMarkerData(BusStopData stop) : busStop(std::move(stop)) {}
    BusStopData busStop;
    bool IsUnlocked = false;  ///< on a bought, visible route
    bool IsOnSelectedRoute = false;
    bool IsOnActiveRoute = false;
    bool WouldBeUnlockedByPurchase = false;
    BusStopMissionState MissionState = BusStopMissionState::None;
    void NotifyChanged() { NotifyPropertyChanged({}); }
};

/// The stop records of one stop group, in the group's order.
struct BusStopGroupMarkerData {
    BusStopGroup group;
    std::vector<BusStopMarkerData*> stopDatas;
};

struct RouteMarkerDataMissionEntry {
    RouteMissionState MissionState = RouteMissionState::None;
    RouteMissionCondition Condition = RouteMissionCondition::None;
    Guid ConditionParamGuid;
    std::optional<BusType> ConditionParamBusType;
    std::optional<BusEngineType> ConditionParamBusEngineType;
};

/// The mission marks of one route.
class RouteMarkerData : public Application::NotifyPropertyChangedBase {
public:
    explicit RouteMarkerData(Guid route) : routeGuid(route) {}
    Guid routeGuid;
    std::vector<RouteMarkerDataMissionEntry> MissionEntries;
    void NotifyChanged() { NotifyPropertyChanged({}); }
    /// The states of the entries whose condition holds for that bus, in entry order.
    [[nodiscard]] std::vector<RouteMissionState> GetFulfilledMissionStates(const Guid& bus, std::optional<BusType> type,
                                                                           std::optional<BusEngineType> engine) const;
    /// How many entries hold for that bus, and the highest of their states.
    [[nodiscard]] std::pair<int, RouteMissionState> GetFulfilledMissionData(const Guid& bus, std::optional<BusType> type,
                                                                            std::optional<BusEngineType> engine) const;
};

struct BusMarkerDataMissionEntry {
    BusMissionState MissionState = BusMissionState::None;
    BusMissionType MissionType = BusMissionType::Unknown;
};

/// The mission marks of one bus model.
class BusMarkerData : public Application::NotifyPropertyChangedBase {
public:
    explicit BusMarkerData(BusID bus) : busId(bus) {}
    BusID busId;
    std::vector<BusMarkerDataMissionEntry> MissionEntries;
    void NotifyChanged() { NotifyPropertyChanged({}); }
    [[nodiscard]] std::vector<BusMarkerDataMissionEntry> GetMissionDatas(BusMissionType type) const;
    [[nodiscard]] std::pair<int, BusMissionState> GetMissionData(BusMissionType type) const;
};

/// Keeps the records that the map and the menus show for stops, stop groups, routes and bus models: which stops are
/// unlocked, on the active or the selected route, or would be unlocked by buying it, and which stops, routes and
/// models the open objectives point at. It listens to the route manager, the missions, the fleet and the map
/// screens, and notifies exactly the records that changed. The records are made once and never replaced, so a
/// binding may keep one for as long as it lives.
class MarkerLinkManager : public Application::NotifyPropertyChangedBase {
public:
    struct Services {
        RouteManager* routes = nullptr;
        MissionManager* missions = nullptr;
        BusManager* buses = nullptr;
        GameProgressionTracker* tracker = nullptr;  ///< tells which objectives are done
        CompanyManager* company = nullptr;          ///< a sandbox company owns every route, and so every stop
    };

    /// Subscribes to the services it is given; the menu state and the selected route come from outside.
    void Init(Services services);
    /// Builds every record and flags the active route's stops.
    void PostInit(const BusStopDatabase& stops);

    [[nodiscard]] BusStopGroupMarkerData* TryGetDataForGroupId(int32_t groupId);
    [[nodiscard]] BusStopMarkerData* TryGetDataForStopId(const Guid& stop);
    [[nodiscard]] RouteMarkerData* TryGetDataForRouteId(const Guid& route);
    [[nodiscard]] BusMarkerData* TryGetDataForBusId(BusID bus);

    [[nodiscard]] MarkerMenuState CurrentMenuState() const { return currentMenuState; }
    /// Notifies "CurrentMenuState" on a change; entering the route menu recomputes the selected route's flags.
    void UpdateMenuState(MarkerMenuState state);
    /// The route-selection screen's selection; none clears the flags.
    void SetSelectedRoute(const std::optional<Route>& route);

    void UpdateRouteUnlocks();
    void UpdateActiveRoute();
    void UpdateSelectedRoute();
    /// Rebuilds every mission mark from the open objectives.
    void UpdateMissions();

private:
    void RouteManager_PropertyChanged(const Application::INotifyPropertyChanged& sender, std::string_view property);
    void MissionManager_PropertyChanged(const Application::INotifyPropertyChanged& sender, std::string_view property);
    void BusManager_PropertyChanged(const Application::INotifyPropertyChanged& sender, std::string_view property);
    void CompanyManager_PropertyChanged(const Application::INotifyPropertyChanged& sender, std::string_view property);
    /// Moves the flag of one list of stops to a new list, notifying only the records that change.
    void MoveFlag(std::vector<Guid>& current, const std::vector<Guid>& next, bool BusStopMarkerData::*flag, bool touchesPurchaseFlag);
    void MarkObjective(const ObjectiveData& objective);
    void MarkBusObjective(const ObjectiveData& objective);
    void MarkRouteObjective(const ObjectiveData& objective);
    void MarkStopObjective(const ObjectiveData& objective);
    [[nodiscard]] const BusRouteDatabase* RouteDB() const;  ///< null until the routes are wired
    void StopMark(const Guid& stop, BusStopMissionState state);
    bool StopMarkTaken(const Guid& stop, BusStopMissionState state);
    void RouteMark(const Guid& route, RouteMissionState state);
    void BusMark(BusID bus, BusMissionState state, BusMissionType type);
    [[nodiscard]] bool Owned(BusID bus) const;
    [[nodiscard]] bool Hidden(const Route& route) const;
    [[nodiscard]] bool Purchased(const Route& route) const;

    Services services;
    std::map<int32_t, BusStopGroupMarkerData> mapGroupIdToData;
    std::unordered_map<Guid, std::unique_ptr<BusStopMarkerData>> mapStopIdToData;
    std::unordered_map<Guid, std::unique_ptr<RouteMarkerData>> mapRouteIdToData;
    std::map<BusID, std::unique_ptr<BusMarkerData>> mapBusIdToData;
    std::unordered_map<Guid, std::vector<Guid>> mapBusStopRoutes;
    std::optional<Guid> activeRoute;
    std::optional<Route> selectedRoute;
    std::vector<Guid> currentActiveRouteGuids;
    std::vector<Guid> currentSelectedRouteGuids;
    std::vector<Guid> stopsInMissions;
    std::vector<std::pair<Guid, BusStopMissionState>> newStopsInMissions;
    std::vector<Guid> routesInMissions;
    std::vector<BusID> busIdsInMissions;
    MarkerMenuState currentMenuState = MarkerMenuState::Unknown;
};

}  // namespace Taviq::Kelvor
