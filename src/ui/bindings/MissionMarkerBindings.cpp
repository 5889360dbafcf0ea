/*
 * Connects lists of mission marks to the marker records that MarkerLinkManager keeps. BindData
 * stores the services as they arrive and calls Lookup, which finds the record of the bus or route,
 * follows it and asks for an evaluation; the evaluation then reads that record through States. The
 * count and the collapsed flag end up in uiState, which ShareState places in a data context where
 * the two MissionListUIState bindings find them.
 */
#include "ui/bindings/MissionMarkerBindings.h"

#include <fmt/format.h>

#include "career/BusManager.h"
#include "framework/binding/DataContext.h"
#include "routes/RouteManager.h"
#include "ui/bindings/FleetBindings.h"

namespace Taviq::Kelvor {
using Application::UI::DataContext;

void MissionListBinding::ShareState() {
    if (missionUIStateContainer) {
        DataContext::AssignReference(*missionUIStateContainer, uiState);
    }
}

void BindList_Bus_Missions::BindData() {
    bus = BusDataOf(*this);
    BindExternal<MarkerLinkManager>([this](MarkerLinkManager* value) {
        markers = value;
        Lookup();
    });
}
void BindList_Bus_Missions::Lookup() {
    // A null record is handed on as well, so a list whose bus has no record lets go of the one it
    // followed before.
    Follow(*this, markers != nullptr && bus ? markers->TryGetDataForBusId(bus->busID) : nullptr);
    Evaluate();
}
std::optional<std::vector<BusMissionState>> BindList_Bus_Missions::States() {
    BusMarkerData* record = markers != nullptr && bus ? markers->TryGetDataForBusId(bus->busID) : nullptr;
    if (record == nullptr) {
        return std::nullopt;
    }
    std::vector<BusMissionState> states;
    for (const auto& entry : record->GetMissionDatas(busMissionType)) {
        states.push_back(entry.MissionState);
    }
    return states;
}

void BindList_Route_Missions::BindData() {
    if (!targetActiveRoute) {
        auto context = DataContext::FindDataContext<Route>(Owner());
        // The route is copied here, unlike the active route, which Lookup fetches from the route
        // manager.
        route = context ? std::optional<Route>(*context->Value().As<Route>()) : std::nullopt;
    }
    BindExternal<MarkerLinkManager>([this](MarkerLinkManager* value) {
        markers = value;
        Lookup();
    });
    BindExternal<RouteManager>([this](RouteManager* value) {
        routes = value;
        Lookup();
    });
    BindExternal<BusManager>([this](BusManager* value) { buses = value; });
}
void BindList_Route_Missions::Lookup() {
    if (targetActiveRoute) {
        route = routes != nullptr ? routes->ActiveRoute() : std::nullopt;
    }
    // An empty Guid means no active route was found, and it makes States look again at the next
    // evaluation.
    boundRoute = route ? route->RouteID : Guid();
    Follow(*this, markers != nullptr && route ? markers->TryGetDataForRouteId(route->RouteID) : nullptr);
    Evaluate();
}
std::optional<std::vector<RouteMissionState>> BindList_Route_Missions::States() {
    // The followed record belongs to one route and need not report that another became active, so
    // the ids are compared before the record is read.
    if (targetActiveRoute && routes != nullptr && (boundRoute.IsEmpty() || routes->ActiveRouteGuid() != boundRoute)) {
        Lookup();
    }
    RouteMarkerData* record = markers != nullptr && route ? markers->TryGetDataForRouteId(route->RouteID) : nullptr;
    if (record == nullptr || buses == nullptr) {
        return std::nullopt;
    }
    std::optional<BusData> model;
    if (buses->HasActiveBus()) {
        model = buses->GetBusData(buses->ActiveBus().ID);
    }
    // Without an active bus model, both type arguments are passed as nullopt.
    return record->GetFulfilledMissionStates(buses->ActiveBusGuid(), model ? std::optional(model->busType) : std::nullopt,
                                             model ? std::optional(model->busEngineType) : std::nullopt);
}

void MissionListUIStateBinding::FindState(const Engine::Component& binding) {
    auto context = DataContext::FindDataContext<MissionListUIState>(binding.Owner());
    state = context ? context->Value().As<MissionListUIState>() : nullptr;
}

void BindActive_MissionListUIState_Collapsed::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(state);
}

void BindText_MissionListUIState_Count::Bindings() {
    BindTMPText::Bindings();
    BindAndEvaluate(state);
}
std::string BindText_MissionListUIState_Count::LocalizedText() {
    return state != nullptr ? fmt::format("{}", state->MissionCountFiltered) : std::string();
}

}  // namespace Taviq::Kelvor
