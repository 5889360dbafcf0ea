#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Object.h"  // ValueBindings.h uses it without including it
#include "framework/application/NotifyPropertyChangedBase.h"
#include "framework/binding/BindList.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "routes/RouteData.h"
#include "routes/map/MarkerLinkManager.h"
#include "vehicle/BusData.h"

namespace Taviq::Kelvor {

class BusManager;
class RouteManager;

/// How one list of mission marks is shown: one mark each, or a single mark with a count once there are many.
/// Notified with no property name whenever the list was worked out again.
class MissionListUIState : public Application::NotifyPropertyChangedBase {
public:
    bool Collapsed = false;
    int MissionCountFiltered = 0;  ///< the marks before collapsing
    void NotifyChanged() { NotifyPropertyChanged({}); }
};

/// One mark of a list, made anew at every evaluation, so that a list entry is equal only to itself.
struct RouteMissionStateWrapper {
    RouteMissionState MissionState = RouteMissionState::None;
};
struct BusMissionStateWrapper {
    BusMissionState MissionState = BusMissionState::None;
};

/// The marks of a list: the states at least `minimum`, counted into `ui`; below `collapseCount` of them one each,
/// the most specific first (equal ones keep their order), else one of the most specific alone.
template <class State>
[[nodiscard]] std::vector<State> MissionMarks(std::vector<State> states, State minimum, int collapseCount, MissionListUIState& ui) {
    std::erase_if(states, [minimum](State state) { return state < minimum; });
    ui.MissionCountFiltered = static_cast<int>(states.size());
    ui.Collapsed = !states.empty() && ui.MissionCountFiltered >= collapseCount;
    std::ranges::stable_sort(states, std::greater<>());
    if (ui.Collapsed) {
        states.resize(1);
    }
    return states;
}

/// What a mission list shares: its view state, handed to `missionUIStateContainer` for the collapsed mark and the
/// count, and the one marker record it follows.
class MissionListBinding {
public:
    Engine::Ref<Engine::Object> missionUIStateContainer;
    int collapseCount = 5;

protected:
    void ShareState();
    /// Follows `record` from now on, and no longer the one before; null follows none.
    template <class Binding>
    void Follow(Binding& binding, Application::NotifyPropertyChangedBase* record) {
        if (record == followed) {
            return;
        }
        StopFollowing(binding);
        followed = record;
        if (followed != nullptr) {
            followed->PropertyChanged().Add(binding, &Binding::RecordChanged);
        }
    }
    template <class Binding>
    void StopFollowing(Binding& binding) {
        if (followed != nullptr) {
            followed->PropertyChanged().Remove(binding, &Binding::RecordChanged);
        }
        followed = nullptr;
    }

    MissionListUIState uiState;
    MarkerLinkManager* markers = nullptr;  // services outlive the screens

private:
    Application::NotifyPropertyChangedBase* followed = nullptr;  ///< a record, which the marker manager never replaces
};

/// The mission marks of the bus model in the data context: one for each running mission of `busMissionType` that
/// it would serve.
class BindList_Bus_Missions final : public Bindings::BindList<std::shared_ptr<BusMissionStateWrapper>>, public MissionListBinding {
public:
    BusMissionType busMissionType = BusMissionType::Purchase;
    BusMissionState minimumMissionState = BusMissionState::OnGenericMission;

    void RecordChanged(const Application::INotifyPropertyChanged&, std::string_view) { Evaluate(); }

protected:
    void BindData() override;
    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] std::vector<std::shared_ptr<BusMissionStateWrapper>> List() override;

private:
    void Lookup();
    std::optional<BusData> bus;
};

/// The mission marks of the route in the data context (or of the active route, with `targetActiveRoute`) that the
/// active bus would serve.
class BindList_Route_Missions final : public Bindings::BindList<std::shared_ptr<RouteMissionStateWrapper>>, public MissionListBinding {
public:
    bool targetActiveRoute = false;
    RouteMissionState minimumMissionState = RouteMissionState::OnGenericMission;

    void RecordChanged(const Application::INotifyPropertyChanged&, std::string_view) { Evaluate(); }

protected:
    void BindData() override;
    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] std::vector<std::shared_ptr<RouteMissionStateWrapper>> List() override;

private:
    void Lookup();
    std::optional<Route> route;
    Guid boundRoute;  ///< the active route the record was looked up for
    BusManager* buses = nullptr;
    RouteManager* routes = nullptr;
};

/// The mission list's view state from the data context, followed while enabled.
class MissionListUIStateBinding {
protected:
    void FindState(const Engine::Component& binding);
    MissionListUIState* state = nullptr;  // the list's own, which lives as long as the entry
};

/// The collapsed mark, shown while a list has too many marks to show each.
class BindActive_MissionListUIState_Collapsed final : public Bindings::BindActive, MissionListUIStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    bool IsVisible() override { return state != nullptr && state->Collapsed; }
};

/// How many marks the collapsed mark stands for.
class BindText_MissionListUIState_Count final : public Bindings::BindTMPText, MissionListUIStateBinding {
protected:
    void BindData() override { FindState(*this); }
    void Bindings() override;
    std::string LocalizedText() override;
};

/// Shown while the mark in the data context has the state `targetState`.
class BindActive_RouteMissionState final : public Bindings::BindActive {
public:
    RouteMissionState targetState = RouteMissionState::OnSpecificMission;

protected:
    void BindData() override;
    bool IsVisible() override { return state == targetState; }

private:
    std::optional<RouteMissionState> state;
};

/// A colour for each state of a mark; white for a state without one.
template <class State>
struct MissionStateColorEntry {
    State MissionState{};
    glm::vec4 Color{1.0f};
};

template <class State>
[[nodiscard]] glm::vec4 MissionStateColour(const std::vector<MissionStateColorEntry<State>>& entries, std::optional<State> state) {
    auto found = state ? std::ranges::find(entries, *state, &MissionStateColorEntry<State>::MissionState) : entries.end();
    return found != entries.end() ? found->Color : glm::vec4(1.0f);
}

/// The mark's colour by its state.
class BindColor_RouteMissionState final : public Bindings::BindImageColor {
public:
    std::vector<MissionStateColorEntry<RouteMissionState>> entries;

protected:
    void BindData() override;
    glm::vec4 Color() override;

private:
    std::optional<RouteMissionState> state;
};

class BindColor_BusMissionState final : public Bindings::BindImageColor {
public:
    std::vector<MissionStateColorEntry<BusMissionState>> entries;

protected:
    void BindData() override;
    glm::vec4 Color() override;

private:
    std::optional<BusMissionState> state;
};

}  // namespace Taviq::Kelvor
