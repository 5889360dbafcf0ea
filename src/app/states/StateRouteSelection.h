#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "app/states/EGameStateType.h"
#include "app/states/GameState.h"
#include "engine/core/Task.h"
#include "routes/RouteData.h"
#include "routes/map/MapRoom.h"
#include "ui/BusSelection.h"

namespace Taviq::Kelvor {

class BusManager;
class CompanyManager;
class GameProgressionTracker;
class PopupManager;
class ProfileSlotManager;
class RoadNetworkUICameraController;
class RoutePathCreator;
class RouteManager;
class UnlockManager;
class UserActionManager;

/// The route map: the city's districts and their routes beside the map, where the player selects, buys and activates
/// routes, assigns fleet buses to them and starts a drive. Its screen finds the state in its data context.
///
/// The screen shows only once its data is ready: the route lines, the selection and a new bus selection.
class StateRouteSelection : public GameState, public IHasBusSelection {
public:
    enum class SubNavigationPage : int32_t { Routes = 0, Fleet = 1, AssignedBuses = 2 };

    /// The tint of the active route and the active fleet bus in lists.
    static constexpr glm::vec4 DefaultActiveRouteColor{27.0f / 255.0f, 151.0f / 255.0f, 247.0f / 255.0f, 1.0f};

    std::string RoutePurchaseSuccess = "event:/UI/Purchase/Success";
    std::string RoutePurchaseFailure = "event:/UI/Purchase/Fail";
    /// Where the back button leads from the route list.
    EGameStateType backTargetState = EGameStateType::MainMenu;
    bool backFadeOnly = false;
    /// Where a chosen route is shown whole on the map: the parts the screen's panels leave free, the first that
    /// holds the route near enough; set by content.
    std::vector<MapRoom> mapRooms;

    void InitDependencies(ApplicationManager& registry) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    [[nodiscard]] const std::optional<Route>& SelectedRoute() const { return selectedRoute; }
    void SetSelectedRoute(std::optional<Route> route);
    [[nodiscard]] const std::optional<District>& SelectedDistrict() const { return selectedDistrict; }
    void SetSelectedDistrict(std::optional<District> district);
    [[nodiscard]] const std::optional<District>& ExpandedDistrict() const { return expandedDistrict; }
    /// Only an unlocked district unfolds.
    void SetExpandedDistrict(std::optional<District> district);
    [[nodiscard]] SubNavigationPage SubNavigation() const { return subNavigation; }
    /// Notifies "SubNavigation" also when the page stays; back on `Routes` no bus handler is left waiting.
    void SetSubNavigation(SubNavigationPage page);
    [[nodiscard]] BusSelection* GetBusSelection() override { return busSelection.get(); }
    /// The screen is shown (its data is ready).
    [[nodiscard]] bool IsReady() const { return ready; }

    // The player's operations, each bracketed as a user action.
    void UserSelectRoute(const Route& route, bool makeActive);
    void UserSelectDistrict(const District& district);
    void UserToggleDistrict(const District& district);
    void UserSetActiveRoute();
    Engine::Task<> UserBuyRoute(Route route);
    void UserDriveRoute();
    /// Back: from a bus page to the route list, from the route list to `backTargetState`.
    void UserBack();
    /// Selects the route, draws its line and flies the map to it; none hides the line.
    void UpdateRouteOnMap(std::optional<Route> route);
    /// Opens a bus page; the bus confirmed there is assigned to, or taken off, the selected route.
    void StartAssignBus(SubNavigationPage page);
    void StartUnassignBus(SubNavigationPage page);

    /// Makes the selected route active and saves in the background; false for none, a hidden or a foreign route.
    bool UpdateActiveRoute();

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from, int entry);
    void AssignBus(BusSelection& selection);
    void UnassignBus(BusSelection& selection);
    void DropBusHandlers();
    /// A bus page opens with its first bus picked, the one its focus starts on, unless a bus it shows is picked
    /// already: the confirming button then works at once, as the page looks.
    void PickFirstShownBus(SubNavigationPage page);
    void ShowAssigningBusErrorPopup(int32_t message);
    void PlaySound(const std::string& event) const;
    /// Counts a bought route in the progress table: bought at all, this one, and the most owned of its tag and district.
    void TrackPurchase(const Route& route) const;
    [[nodiscard]] static std::string IdText(const Route& route) { return route.RouteID.ToString(); }

    std::optional<Route> selectedRoute;
    std::optional<District> selectedDistrict;
    std::optional<District> expandedDistrict;
    SubNavigationPage subNavigation = SubNavigationPage::Routes;
    std::unique_ptr<BusSelection> busSelection;
    Engine::Ref<RoutePathCreator> routePathDrawer;
    Engine::Ref<RoadNetworkUICameraController> cameraController;
    bool assignSubscribed = false;
    bool unassignSubscribed = false;
    bool ready = false;
    int entryNumber = 0;

    ProfileSlotManager* profileSlots = nullptr;
    RouteManager* routes = nullptr;
    UnlockManager* unlocks = nullptr;
    CompanyManager* company = nullptr;
    GameProgressionTracker* tracker = nullptr;
    BusManager* buses = nullptr;
    PopupManager* popups = nullptr;
    UserActionManager* actions = nullptr;
};

}  // namespace Taviq::Kelvor
