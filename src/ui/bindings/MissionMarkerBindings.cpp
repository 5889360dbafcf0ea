#include "ui/bindings/MissionMarkerBindings.h"

#include <fmt/format.h>

#include "career/BusManager.h"
#include "framework/binding/DataContext.h"
#include "routes/RouteManager.h"
#include "ui/bindings/FleetBindings.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

/// The state of the mark in the data context; none without one.
template <class Wrapper>
auto MarkOf(const Engine::Component& binding) -> std::optional<decltype(Wrapper::MissionState)> {
    auto context = DataContext::FindDataContext<Wrapper>(binding.Owner());
    const Wrapper* mark = context ? context->Value().template As<Wrapper>() : nullptr;
    return mark != nullptr ? std::optional(mark->MissionState) : std::nullopt;
}

template <class Wrapper, class State>
std::vector<std::shared_ptr<Wrapper>> Wrapped(const std::vector<State>& states) {
    std::vector<std::shared_ptr<Wrapper>> marks;
    marks.reserve(states.size());
    for (State state : states) {
        marks.push_back(std::make_shared<Wrapper>(Wrapper{state}));
    }
    return marks;
}

}  // namespace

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
void BindList_Bus_Missions::OnEnable() {
    ShareState();
    BindList::OnEnable();
    Lookup();
}
void BindList_Bus_Missions::OnDisable() {
    StopFollowing(*this);
    BindList::OnDisable();
}
void BindList_Bus_Missions::Lookup() {
    Follow(*this, markers != nullptr && bus ? markers->TryGetDataForBusId(bus->busID) : nullptr);
    Evaluate();
}
std::vector<std::shared_ptr<BusMissionStateWrapper>> BindList_Bus_Missions::List() {
    BusMarkerData* record = markers != nullptr && bus ? markers->TryGetDataForBusId(bus->busID) : nullptr;
    if (record == nullptr) {
        return {};
    }
    std::vector<BusMissionState> states;
    for (const auto& entry : record->GetMissionDatas(busMissionType)) {
        states.push_back(entry.MissionState);
    }
    auto marks = Wrapped<BusMissionStateWrapper>(MissionMarks(std::move(states), minimumMissionState, collapseCount, uiState));
    uiState.NotifyChanged();
    return marks;
}

void BindList_Route_Missions::BindData() {
    if (!targetActiveRoute) {
        auto context = DataContext::FindDataContext<Route>(Owner());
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
void BindList_Route_Missions::OnEnable() {
    ShareState();
    BindList::OnEnable();
    Lookup();
}
void BindList_Route_Missions::OnDisable() {
    StopFollowing(*this);
    boundRoute = Guid();  // the next enabling looks the active route up afresh
    BindList::OnDisable();
}
void BindList_Route_Missions::Lookup() {
    if (targetActiveRoute) {
        route = routes != nullptr ? routes->ActiveRoute() : std::nullopt;
    }
    boundRoute = route ? route->RouteID : Guid();
    Follow(*this, markers != nullptr && route ? markers->TryGetDataForRouteId(route->RouteID) : nullptr);
    Evaluate();
}
std::vector<std::shared_ptr<RouteMissionStateWrapper>> BindList_Route_Missions::List() {
    if (targetActiveRoute && routes != nullptr && (boundRoute.IsEmpty() || routes->ActiveRouteGuid() != boundRoute)) {
        Lookup();
    }
    RouteMarkerData* record = markers != nullptr && route ? markers->TryGetDataForRouteId(route->RouteID) : nullptr;
    if (record == nullptr || buses == nullptr) {
        return {};
    }
    std::optional<BusData> model;
    if (buses->HasActiveBus()) {
        model = buses->GetBusData(buses->ActiveBus().ID);
    }
    auto states = record->GetFulfilledMissionStates(buses->ActiveBusGuid(), model ? std::optional(model->busType) : std::nullopt,
                                                    model ? std::optional(model->busEngineType) : std::nullopt);
    auto marks = Wrapped<RouteMissionStateWrapper>(MissionMarks(std::move(states), minimumMissionState, collapseCount, uiState));
    uiState.NotifyChanged();
    return marks;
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

void BindActive_RouteMissionState::BindData() { state = MarkOf<RouteMissionStateWrapper>(*this); }

void BindColor_RouteMissionState::BindData() { state = MarkOf<RouteMissionStateWrapper>(*this); }
glm::vec4 BindColor_RouteMissionState::Color() { return MissionStateColour(entries, state); }

void BindColor_BusMissionState::BindData() { state = MarkOf<BusMissionStateWrapper>(*this); }
glm::vec4 BindColor_BusMissionState::Color() { return MissionStateColour(entries, state); }

}  // namespace Taviq::Kelvor
