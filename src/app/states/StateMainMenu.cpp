/*
 * Keeps the route line on the city map and the camera's view in step with the active route, and
 * starts the drive on it. Enter finds the map's components, brings progress up to date, starts
 * InitializeUIData and subscribes to the route manager. Later changes of the active route arrive
 * through OnRouteManagerChanged, while the two cycling buttons also redraw directly; both ways end
 * in UpdateRouteOnMap. Exit ends the subscription.
 */
#include "app/states/StateMainMenu.h"

#include <span>

#include "app/ApplicationManager.h"
#include "app/AssetResolverSystem.h"
#include "app/common/AsyncHelper.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateLoading.h"
#include "career/MissionManager.h"
#include "career/RevealManager.h"
#include "career/UnlockManager.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "framework/binding/DataContext.h"
#include "persistence/ProfileSlotManager.h"
#include "routes/RouteManager.h"
#include "routes/map/RoadNetworkUICameraController.h"
#include "routes/map/RoutePathCreator.h"

namespace Taviq::Kelvor {

using Application::UI::DataContext;

void StateMainMenu::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    routeManager = registry.Get<RouteManager>();
    missionManager = registry.Get<MissionManager>();
    revealManager = registry.Get<RevealManager>();
    unlockManager = registry.Get<UnlockManager>();
    profileSlotManager = registry.Get<ProfileSlotManager>();
}

void StateMainMenu::Enter(ITypeStateBase* from) {
    // Either lookup may find nothing: without the drawer the map steps are skipped, and without
    // the controller the line is shown but the camera stays put.
    routePathDrawer = GetWorld().FindComponent<RoutePathCreator>(true);
    cameraController = GetWorld().FindComponent<RoadNetworkUICameraController>(true);
    // Runs before the screen is bound, so the menu opens on missions and unlocks that are already
    // current.
    RefreshProgress();
    (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from));
    // The flag keeps one subscription at a time. A second entry without an exit would otherwise
    // add the handler again, and one route change would then redraw the map twice.
    if (routeManager != nullptr && !subscribed) {
        routeManager->PropertyChanged().Add(*this, &StateMainMenu::OnRouteManagerChanged);
        subscribed = true;
    }
}

// The steps run in a fixed order, and what was done before a fault stays done: if the unlocks
// throw, the missions are already updated and only the reveal is missed until the next entry.
void StateMainMenu::RefreshProgress() {
    // One guarded block: a fault skips the rest of the refresh, never the menu.
    try {
        if (missionManager != nullptr) {
            missionManager->UpdateMissionState();
        }
        if (unlockManager != nullptr) {
            (void)unlockManager->RefreshUnlocks();
        }
        if (revealManager != nullptr) {
            revealManager->TriggerNextReveal();
        }
    } catch (const std::exception& error) {
        Engine::Log::Error("The progress could not be brought up to date: {}", error.what());
    }
}

Engine::Task<> StateMainMenu::InitializeUIData(ITypeStateBase* from) {
    if (routePathDrawer) {
        // Without its lines the map still shows, and so does the menu.
        auto lines = routePathDrawer->Init();
        // A fault inside the drawer's setup surfaces at the wait, so the wait is what the block
        // encloses.
        try {
            co_await lines;
        } catch (const std::exception& error) {
            Engine::Log::Error("The route lines cannot be drawn: {}", error.what());
        }
    }
    DataContext::AssignReference(Owner(), *this);
    // The subscription reports only changes, so the route already active on entry has to be shown
    // here, after the drawer's setup. Without a route manager the empty value clears the line.
    UpdateRouteOnMap(routeManager != nullptr ? routeManager->ActiveRoute() : std::nullopt);
    companyAvatarHandler = Engine::Assets::Load<CompanyAvatarDatabase>(CompanyAvatarDatabase::Address);
    auto avatars = companyAvatarHandler;
    co_await avatars;
    if (avatars.Succeeded()) {
        DataContext::AssignReference(Owner(), const_cast<CompanyAvatarDatabase&>(avatars.Result()));
    }
    // The base entry comes last, whether or not the avatars could be loaded.
    EnterScreen(from);
}

void StateMainMenu::Exit(ITypeStateBase* to) {
    GameState::Exit(to);
    if (routeManager != nullptr && subscribed) {
        // Removal names the same object and method as the Add in Enter; clearing the flag lets the
        // next entry subscribe again.
        routeManager->PropertyChanged().Remove(*this, &StateMainMenu::OnRouteManagerChanged);
        subscribed = false;
    }
}

void StateMainMenu::OnRouteManagerChanged(const Application::INotifyPropertyChanged&, std::string_view property) {
    // Changes of other properties are ignored, so they do not move the camera.
    if (property == "ActiveRoute" && routeManager != nullptr) {
        UpdateRouteOnMap(routeManager->ActiveRoute());
    }
}

void StateMainMenu::UpdateRouteOnMap(const std::optional<Route>& route) {
    if (!routePathDrawer) {
        return;
    }
    // Hiding is the route manager's knowledge; without one, a given route counts as visible.
    if (!route || (routeManager != nullptr && routeManager->IsRouteHidden(*route))) {
        routePathDrawer->SetNoPathActive();
        return;
    }
    routePathDrawer->SetPathActive(route->RouteID);
    if (cameraController) {
        // The controller takes a list of rooms, so the single member is passed as a span of one.
        // The span only points at mapRoom and copies nothing.
        cameraController->FocusOnArea(routePathDrawer->GetBoundsOfRoute(route->RouteID), std::span(&mapRoom, 1));
    }
}

void StateMainMenu::ToggleTimeOfDay() {
    // Steps through 0, 1, 2 and back to 0: at index 2, 2 + 1 reaches kTimesOfDay (3) and the index
    // wraps, so it stays a valid time of day.
    timeOfDayIndex = timeOfDayIndex + 1 >= kTimesOfDay ? 0 : timeOfDayIndex + 1;
    // Observers receive the name of this method, not of the TimeOfDayIndex getter.
    NotifyPropertyChanged("ToggleTimeOfDay");
}

void StateMainMenu::ToggleMenuVisibility() {
    menuVisibility = !menuVisibility;
    NotifyPropertyChanged("ToggleMenuVisibility");
}

void StateMainMenu::SetNextRouteActive() {
    // When the route does not change, nothing is saved, announced or redrawn.
    if (routeManager == nullptr || !routeManager->TrySetNextRouteActive()) {
        return;
    }
    if (profileSlotManager != nullptr) {
        // Saved in the background, so the button does not wait for the write.
        profileSlotManager->SaveCurrentProfileSlotInBackground();
    }
    NotifyPropertyChanged("SetNextRouteActive");
    // Redrawn here without relying on the manager's own notification; should that arrive too, the
    // same route is just shown again.
    UpdateRouteOnMap(routeManager->ActiveRoute());
}

// Mirrors SetNextRouteActive in the other direction, so a change to the order of steps in one
// belongs in both.
void StateMainMenu::SetPreviousRouteActive() {
    if (routeManager == nullptr || !routeManager->TrySetPreviousRouteActive()) {
        return;
    }
    if (profileSlotManager != nullptr) {
        profileSlotManager->SaveCurrentProfileSlotInBackground();
    }
    NotifyPropertyChanged("SetPreviousRouteActive");
    UpdateRouteOnMap(routeManager->ActiveRoute());
}

// The press does nothing unless the route may be started and the state machine has a drive state.
void StateMainMenu::StartQuickDrive() {
    if (routeManager == nullptr || !routeManager->CanPlayerStartRoute()) {
        return;
    }
    auto* states = dynamic_cast<GameStateManager*>(StateOwner());
    if (states != nullptr && states->HasState(EGameStateType::DriveRoute)) {
        if (auto* registry = Registry()) {
            // The drive state's type is looked up through its enum value, so the menu does not
            // depend on the concrete class.
            registry->SwitchToStateSafe(states->GetStateType(EGameStateType::DriveRoute), false);
        }
    }
}

}  // namespace Taviq::Kelvor
