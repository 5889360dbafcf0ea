#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/states/GameState.h"
#include "engine/assets/Assets.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "routes/map/MapRoom.h"

namespace Taviq::Kelvor {

class MissionManager;
class RoadNetworkUICameraController;
class RoutePathCreator;
class ProfileSlotManager;
class RevealManager;
class RouteManager;
class UnlockManager;
struct CompanyAvatarDatabase;
struct Route;

/// The hub between drives: the active route on the city map, cycling it, the drive button, the time of day of the
/// next drive, and the ways into the other menus. Every entry brings missions, unlocks and reveals up to date.
class StateMainMenu : public GameState {
public:
    /// The times of day the next drive can start in.
    static constexpr int32_t kTimesOfDay = 3;

    /// The statistics panel of the screen, set by content.
    Engine::Ref<Engine::Object> Statistics;
    /// Where the route in focus is shown whole on the map: the part the menu's panels leave free; set by content.
    MapRoom mapRoom;
    Engine::AssetHandle<CompanyAvatarDatabase> companyAvatarHandler;

    /// 0 morning, 1 afternoon, 2 evening; kept while the game runs, not saved. The drive reads it.
    [[nodiscard]] int32_t TimeOfDayIndex() const { return timeOfDayIndex; }
    [[nodiscard]] bool MenuVisibility() const { return menuVisibility; }

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    // The screen's buttons.
    void ToggleTimeOfDay();
    void ToggleMenuVisibility();
    void SetNextRouteActive();
    void SetPreviousRouteActive();
    void StartQuickDrive();

    /// Shows the route on the map, or no line for none or a hidden one.
    void UpdateRouteOnMap(const std::optional<Route>& route);

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from);
    void RefreshProgress();
    void OnRouteManagerChanged(const Application::INotifyPropertyChanged& sender, std::string_view property);
    void EnterScreen(ITypeStateBase* from) { GameState::Enter(from); }

    Engine::Ref<RoutePathCreator> routePathDrawer;  ///< the map's, looked up on every entry
    Engine::Ref<RoadNetworkUICameraController> cameraController;
    RouteManager* routeManager = nullptr;  // services outlive the states
    MissionManager* missionManager = nullptr;
    RevealManager* revealManager = nullptr;
    UnlockManager* unlockManager = nullptr;
    ProfileSlotManager* profileSlotManager = nullptr;
    int32_t timeOfDayIndex = 0;
    bool menuVisibility = true;
    bool subscribed = false;
};

}  // namespace Taviq::Kelvor
