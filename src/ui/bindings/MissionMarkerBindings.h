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
#include "framework/binding/DataContext.h"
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

/// A list of mission marks: one mark for each state its marker record gives (none without a record, when the view
/// state keeps its values), filtered by `minimumMissionState`, ordered or collapsed. The record is looked up when the
/// list is enabled and followed until it is disabled.
template <class Wrapper>
class MissionMarksList : public Bindings::BindList<std::shared_ptr<Wrapper>>, public MissionListBinding {
public:
    using State = decltype(Wrapper::MissionState);
    State minimumMissionState = State::OnGenericMission;

    void RecordChanged(const Application::INotifyPropertyChanged&, std::string_view) { this->Evaluate(); }

protected:
    void OnEnable() override {
        ShareState();
        Bindings::BindList<std::shared_ptr<Wrapper>>::OnEnable();
        Lookup();
    }
    void OnDisable() override {
        StopFollowing(*this);
        Forget();
        Bindings::BindList<std::shared_ptr<Wrapper>>::OnDisable();
    }
    [[nodiscard]] std::vector<std::shared_ptr<Wrapper>> List() override {
        auto states = States();
        if (!states) {
            return {};
        }
        const std::vector<State> shown = MissionMarks(std::move(*states), minimumMissionState, collapseCount, uiState);
        std::vector<std::shared_ptr<Wrapper>> marks;
        marks.reserve(shown.size());
        for (State state : shown) {
            marks.push_back(std::make_shared<Wrapper>(Wrapper{state}));
        }
        uiState.NotifyChanged();
        return marks;
    }
    /// Finds the record again, follows it and queues the list.
    virtual void Lookup() = 0;
    /// What the list forgets when it is disabled.
    virtual void Forget() {}
    /// The states of the record's missions; none without a record.
    [[nodiscard]] virtual std::optional<std::vector<State>> States() = 0;
};

/// The mission marks of the bus model in the data context: one for each running mission of `busMissionType` that
/// it would serve.
class BindList_Bus_Missions final : public MissionMarksList<BusMissionStateWrapper> {
public:
    BusMissionType busMissionType = BusMissionType::Purchase;

protected:
    void BindData() override;
    void Lookup() override;
    [[nodiscard]] std::optional<std::vector<BusMissionState>> States() override;

private:
    std::optional<BusData> bus;
};

/// The mission marks of the route in the data context (or of the active route, with `targetActiveRoute`) that the
/// active bus would serve.
class BindList_Route_Missions final : public MissionMarksList<RouteMissionStateWrapper> {
public:
    bool targetActiveRoute = false;

protected:
    void BindData() override;
    void Lookup() override;
    void Forget() override { boundRoute = Guid(); }  // the next enabling looks the active route up afresh
    [[nodiscard]] std::optional<std::vector<RouteMissionState>> States() override;

private:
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

/// The state of the mark in the data context; none without one.
template <class Wrapper>
[[nodiscard]] std::optional<decltype(Wrapper::MissionState)> MarkOf(const Engine::Component& binding) {
    auto context = Application::UI::DataContext::FindDataContext<Wrapper>(binding.Owner());
    const Wrapper* mark = context ? context->Value().template As<Wrapper>() : nullptr;
    return mark != nullptr ? std::optional(mark->MissionState) : std::nullopt;
}

/// Shown while the mark in the data context has the state `targetState`.
class BindActive_RouteMissionState final : public Bindings::BindActive {
public:
    RouteMissionState targetState = RouteMissionState::OnSpecificMission;

protected:
    void BindData() override { state = MarkOf<RouteMissionStateWrapper>(*this); }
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
template <class Wrapper>
class BindColor_MissionState final : public Bindings::BindImageColor {
public:
    std::vector<MissionStateColorEntry<decltype(Wrapper::MissionState)>> entries;

protected:
    void BindData() override { state = MarkOf<Wrapper>(*this); }
    glm::vec4 Color() override { return MissionStateColour(entries, state); }

private:
    std::optional<decltype(Wrapper::MissionState)> state;
};
using BindColor_RouteMissionState = BindColor_MissionState<RouteMissionStateWrapper>;
using BindColor_BusMissionState = BindColor_MissionState<BusMissionStateWrapper>;

}  // namespace Taviq::Kelvor
