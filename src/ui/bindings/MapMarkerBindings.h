#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/scene/Object.h"  // ValueBindings.h uses it without including it
#include "framework/binding/BindPrefab.h"
#include "framework/binding/TextBindings.h"
#include "framework/binding/ValueBindings.h"
#include "routes/BusStopData.h"
#include "routes/map/MarkerLinkManager.h"

namespace Taviq::Kelvor {

class RouteManager;

/// What a stop group's marker shows, from its stops' records: unlocked, on the route in focus, unlocked by buying
/// the selected route, and the strongest mission mark.
struct StopGroupMarkerState {
    bool anyUnlocked = false;
    bool anyWouldUnlock = false;
    bool onSelectedRoute = false;
    bool onActiveRoute = false;
    BusStopMissionState mission = BusStopMissionState::None;
};

/// The seven icons of a marker, in the order of the layout.
enum class StopGroupIcon : int {
    None = -1,
    Locked = 0,
    LockedMission = 1,
    Normal = 2,
    Unlocking = 3,
    UnlockingMission = 4,
    MissionOnRoute = 5,
    MissionOnOther = 6
};

/// The icon for a group's state in a menu; `None` for no icon.
[[nodiscard]] StopGroupIcon ChooseStopGroupIcon(MarkerMenuState menu, const StopGroupMarkerState& state);

/// The listening both state bindings of a marker share: the group's stop records, subscribed while enabled.
struct StopGroupListener {
    BusStopGroup group;
    bool hasGroup = false;
    MarkerLinkManager* markers = nullptr;
    RouteManager* routes = nullptr;
    std::vector<BusStopMarkerData*> listened;

    [[nodiscard]] StopGroupMarkerState State() const;

    /// Has `binding`'s `StopChanged` hear every stop record of the group from now on, and no other.
    template <class Binding>
    void Listen(Binding& binding) {
        StopListening(binding);
        const auto* data = markers != nullptr && hasGroup ? markers->TryGetDataForGroupId(group.groupId) : nullptr;
        if (data == nullptr) {
            return;
        }
        for (auto* stop : data->stopDatas) {
            stop->PropertyChanged().Add(binding, &Binding::StopChanged);
            listened.push_back(stop);
        }
    }
    template <class Binding>
    void StopListening(Binding& binding) {
        for (auto* stop : listened) {
            stop->PropertyChanged().Remove(binding, &Binding::StopChanged);
        }
        listened.clear();
    }
};

/// The group's name.
class BindText_BusStopGroup_Name final : public Taviq::Bindings::BindTMPText {
protected:
    void BindData() override;
    /// In the language of the moment, read each time the label is written.
    [[nodiscard]] std::string LocalizedText() override;

private:
    std::optional<BusStopGroup> group;
};

/// The name label: shown for the stops of the route in focus (the selected route on the route map, the active one
/// in the main menu).
class BindActive_BusStopGroup_Name final : public Taviq::Bindings::BindActive {
protected:
    void BindData() override;
    void Bindings() override;
    void OnDisable() override;
    [[nodiscard]] bool IsVisible() override;

private:
    friend struct StopGroupListener;
    void StopChanged(const Application::INotifyPropertyChanged&, std::string_view) { Evaluate(); }
    StopGroupListener listener;
};

/// The marker's icon: one of seven templates by the group's state, or none.
class BindPrefab_BusStopGroup_Icon final : public Taviq::Bindings::BindPrefabValueType<int> {
public:
    /// Locked, locked with mission, normal, unlocking, unlocking with mission, mission on this route, mission on another.
    std::array<const Engine::Template*, 7> icons{};

protected:
    void BindData() override;
    void Bindings() override;
    void OnEnable() override;
    void OnDisable() override;
    [[nodiscard]] int Data() override;
    [[nodiscard]] UpdateResponse NeedsUpdate(const int& oldValue, const int& newValue) override;
    [[nodiscard]] const Engine::Template* GetPrefab(const int& data, UpdateResponse response) override;
    void InitInstance(Engine::Object& copy, const int& data) override;

private:
    friend struct StopGroupListener;
    void StopChanged(const Application::INotifyPropertyChanged&, std::string_view);
    StopGroupListener listener;
    bool needsUpdate = true;
    MarkerMenuState lastMenuState = MarkerMenuState::Unknown;
};

}  // namespace Taviq::Kelvor
