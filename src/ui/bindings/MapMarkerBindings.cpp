/*
 * Turns the records of a bus stop group into its map marker: the name, whether that name shows,
 * and the icon. BindData copies the group from the data context, and StopGroupListener subscribes
 * to its stop records once the marker manager is known. A changed record triggers an evaluation,
 * in which State() folds the records into one summary that is then judged by the open menu. The
 * icon goes on from there through Data, NeedsUpdate, GetPrefab and InitInstance.
 */
#include "ui/bindings/MapMarkerBindings.h"

#include <algorithm>

#include "framework/binding/DataContext.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor {

using Taviq::Application::UI::DataContext;

// In the route menu, one unlocked stop outranks stops that a purchase would unlock, and those
// outrank locked ones. In the main menu the active route comes first, whatever is locked: a group
// on it with a generic mission gives MissionOnRoute, while the same group off it gives None.
StopGroupIcon ChooseStopGroupIcon(MarkerMenuState menu, const StopGroupMarkerState& state) {
    const bool mission = state.mission != BusStopMissionState::None;
    switch (menu) {
        case MarkerMenuState::RouteMenu:
            if (state.anyUnlocked) {
                return !mission                ? StopGroupIcon::Normal
                       : state.onSelectedRoute ? StopGroupIcon::MissionOnRoute
                                               : StopGroupIcon::MissionOnOther;
            }
            if (state.anyWouldUnlock) {
                return mission ? StopGroupIcon::UnlockingMission : StopGroupIcon::Unlocking;
            }
            return mission ? StopGroupIcon::LockedMission : StopGroupIcon::Locked;
        case MarkerMenuState::MainMenu:
            if (state.onActiveRoute) {
                return mission ? StopGroupIcon::MissionOnRoute : StopGroupIcon::Normal;
            }
            if (state.mission == BusStopMissionState::OnSpecificMission) {
                return state.anyUnlocked ? StopGroupIcon::MissionOnOther : StopGroupIcon::LockedMission;
            }
            return StopGroupIcon::None;  // a generic mission alone shows nothing in the main menu
        case MarkerMenuState::Unknown:
            break;
    }
    return StopGroupIcon::None;
}

StopGroupMarkerState StopGroupListener::State() const {
    StopGroupMarkerState state;
    // A hidden active route counts as no active route, so the main menu doesn't give it away
    // through its stops.
    bool activeVisible = routes != nullptr && routes->ActiveRoute() && !routes->IsRouteHidden(*routes->ActiveRoute());
    for (const BusStopMarkerData* stop : listened) {
        state.anyUnlocked |= stop->IsUnlocked;
        state.anyWouldUnlock |= stop->WouldBeUnlockedByPurchase;
        state.onSelectedRoute |= stop->IsOnSelectedRoute;
        state.onActiveRoute |= activeVisible && stop->IsOnActiveRoute;
        // The strongest mission wins in whatever order the stops come: generic, specific, generic
        // ends as specific, because a generic one only replaces None.
        if (stop->MissionState == BusStopMissionState::OnSpecificMission) {
            state.mission = BusStopMissionState::OnSpecificMission;
        } else if (stop->MissionState == BusStopMissionState::OnGenericMission && state.mission == BusStopMissionState::None) {
            state.mission = BusStopMissionState::OnGenericMission;
        }
    }
    return state;
}

namespace {

bool FetchGroup(const Engine::Component& binding, StopGroupListener& listener) {
    if (auto context = DataContext::FindDataContext<BusStopGroup>(binding.Owner())) {
        listener.group = *context->Value().As<BusStopGroup>();
        listener.hasGroup = true;
    }
    return listener.hasGroup;
}

}  // namespace

void BindText_BusStopGroup_Name::BindData() {
    // The listener here only carries the group out of FetchGroup; the label subscribes to no stop
    // records.
    StopGroupListener listener;
    group = FetchGroup(*this, listener) ? std::optional<BusStopGroup>(listener.group) : std::nullopt;
}
std::string BindText_BusStopGroup_Name::LocalizedText() { return group ? group->GroupName() : std::string(); }

// The name label.

void BindActive_BusStopGroup_Name::BindData() {
    FetchGroup(*this, listener);
    // Listen looks the records up through the marker manager, so it has to follow the assignment.
    // It drops earlier subscriptions first, so running it again from Bindings doesn't subscribe a
    // stop twice.
    BindExternal<MarkerLinkManager>([this](MarkerLinkManager* value) {
        listener.markers = value;
        listener.Listen(*this);
    });
    BindExternal<RouteManager>([this](RouteManager* value) { listener.routes = value; });
}
void BindActive_BusStopGroup_Name::Bindings() {
    BindActive::Bindings();
    if (Mode() == BindMode::Bind) {
        listener.Listen(*this);
    }
}
void BindActive_BusStopGroup_Name::OnDisable() {
    BindActive::OnDisable();
    listener.StopListening(*this);
}
bool BindActive_BusStopGroup_Name::IsVisible() {
    if (listener.markers == nullptr) {
        return false;
    }
    auto state = listener.State();
    switch (listener.markers->CurrentMenuState()) {
        case MarkerMenuState::RouteMenu:
            return state.onSelectedRoute;
        case MarkerMenuState::MainMenu:
            return state.onActiveRoute;
        case MarkerMenuState::Unknown:
            break;
    }
    return false;
}

// The icon.

void BindPrefab_BusStopGroup_Icon::BindData() {
    FetchGroup(*this, listener);
    BindExternal<MarkerLinkManager>([this](MarkerLinkManager* value) {
        listener.markers = value;
        listener.Listen(*this);
    });
    BindExternal<RouteManager>([this](RouteManager* value) { listener.routes = value; });
}
void BindPrefab_BusStopGroup_Icon::Bindings() {
    BindPrefabValueType::Bindings();
    if (Mode() == BindMode::Bind) {
        listener.Listen(*this);
    }
}
void BindPrefab_BusStopGroup_Icon::OnEnable() {
    needsUpdate = true;  // shown again: choose again
    BindPrefabValueType::OnEnable();
}
void BindPrefab_BusStopGroup_Icon::OnDisable() {
    BindPrefabValueType::OnDisable();
    listener.StopListening(*this);
}
// The flag is set before evaluating so that NeedsUpdate reports new data even when the icon number
// stays the same.
void BindPrefab_BusStopGroup_Icon::StopChanged(const Application::INotifyPropertyChanged&, std::string_view) {
    needsUpdate = true;
    Evaluate();
}
int BindPrefab_BusStopGroup_Icon::Data() {
    if (!listener.hasGroup || listener.markers == nullptr || listener.routes == nullptr) {
        return static_cast<int>(StopGroupIcon::None);
    }
    return static_cast<int>(ChooseStopGroupIcon(listener.markers->CurrentMenuState(), listener.State()));
}
BindPrefab_BusStopGroup_Icon::UpdateResponse BindPrefab_BusStopGroup_Icon::NeedsUpdate(const int& oldValue, const int& newValue) {
    MarkerMenuState menu = listener.markers != nullptr ? listener.markers->CurrentMenuState() : MarkerMenuState::Unknown;
    // The flag is read, then cleared, so one request counts once: 2 to 2 with the flag set gives
    // NewData, and the same call again gives SameData if the menu hasn't changed. A negative new
    // value gives InvalidData, unless the old one was negative too and nothing is due.
    bool due = needsUpdate || menu != lastMenuState || oldValue != newValue;
    needsUpdate = false;
    lastMenuState = menu;
    if (newValue < 0) {
        return oldValue < 0 && !due ? UpdateResponse::SameData : UpdateResponse::InvalidData;
    }
    return due ? UpdateResponse::NewData : UpdateResponse::SameData;
}
// The value of StopGroupIcon is the index into `icons`, so the two orders must match: 5 picks the
// template for MissionOnRoute. None is -1 and is stopped before the cast to size_t would make it a
// huge index.
const Engine::Template* BindPrefab_BusStopGroup_Icon::GetPrefab(const int& data, UpdateResponse response) {
    if (response == UpdateResponse::InvalidData || data < 0 || data >= static_cast<int>(icons.size())) {
        return nullptr;
    }
    return icons[static_cast<size_t>(data)];
}
void BindPrefab_BusStopGroup_Icon::InitInstance(Engine::Object& copy, const int&) {
    if (listener.hasGroup) {
        // Gives the new copy its own group as data context, where bindings inside it can find it
        // with FindDataContext.
        DataContext::AssignData(copy, Engine::DataValue::Copy(listener.group));
    }
}

}  // namespace Taviq::Kelvor
