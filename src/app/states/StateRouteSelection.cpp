/*
 * Drives the route screen: browsing districts and routes, showing the choice on the map, making a
 * route active, buying or driving it, and assigning buses. Enter prepares the screen in a
 * coroutine that `entryNumber` makes obsolete once the screen is left. Selecting, buying and
 * driving run inside UserActionManager actions and go through setters that notify the bound screen
 * and let a route and a district selection replace each other. Bus pages listen to BusSelection's
 * BusActive event until the page returns to the route list.
 */
#include "app/states/StateRouteSelection.h"

#include <algorithm>

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "app/common/MoneyText.h"
#include "app/states/GameStateManager.h"
#include "app/states/StateLoading.h"
#include "app/states/TypeStateMachine.h"
#include "career/BusManager.h"
#include "career/CompanyManager.h"
#include "career/GameProgressionTracker.h"
#include "career/UnlockManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "framework/binding/DataContext.h"
#include "persistence/EnumNames.h"
#include "persistence/ProfileSlotManager.h"
#include "routes/RouteManager.h"
#include "routes/map/RoadNetworkUICameraController.h"
#include "routes/map/RoutePathCreator.h"
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {

void StateRouteSelection::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    profileSlots = registry.Get<ProfileSlotManager>();
    routes = registry.Get<RouteManager>();
    unlocks = registry.Get<UnlockManager>();
    company = registry.Get<CompanyManager>();
    tracker = registry.Get<GameProgressionTracker>();
    buses = registry.Get<BusManager>();
    popups = registry.Get<PopupManager>();
    actions = registry.Get<UserActionManager>();
}

void StateRouteSelection::Enter(ITypeStateBase* from) {
    // Each entry gets its own number, and Exit moves it on. If Enter hands out 5, Exit makes it 6
    // and the next Enter 7, so a coroutine started with 5 finds a mismatch after its wait and
    // stops.
    ++entryNumber;
    ready = false;
    routePathDrawer = GetWorld().FindComponent<RoutePathCreator>(true);
    cameraController = GetWorld().FindComponent<RoadNetworkUICameraController>(true);
    (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from, entryNumber));
}

void StateRouteSelection::Exit(ITypeStateBase* to) {
    ++entryNumber;  // a preparation still running shows nothing any more
    ready = false;
    DropBusHandlers();
    GameState::Exit(to);
}

Engine::Task<> StateRouteSelection::InitializeUIData(ITypeStateBase* from, int entry) {
    if (routePathDrawer) {
        // A map that cannot draw its lines still leaves the screen usable: the failure is logged and the list shows.
        auto lines = routePathDrawer->Init();
        try {
            co_await lines;
        } catch (const std::exception& error) {
            Engine::Log::Error("The route lines cannot be drawn: {}", error.what());
        }
    }
    // Nothing below suspends, so this one test after the wait covers all the work on the screen
    // that follows.
    if (entry != entryNumber) {
        co_return;
    }
    Application::UI::DataContext::AssignReference<StateRouteSelection>(Owner(), *this);
    // Cleared directly, because the setters return early on an equal value: a route or district
    // left from the last visit would otherwise bring no notification and no map update.
    selectedRoute.reset();
    selectedDistrict.reset();
    auto districts = routes != nullptr ? routes->GetDistricts() : std::vector<District>{};
    SetSelectedDistrict(districts.empty() ? std::optional<District>() : districts.front());
    SetExpandedDistrict(std::nullopt);
    busSelection = std::make_unique<BusSelection>(buses, actions);
    NotifyPropertyChanged("BusSelection");
    if (routes != nullptr && routes->HasActiveRoute() && routes->ActiveRoute()) {
        // This also drops the district picked above, since choosing a route clears the district
        // selection.
        SetSelectedRoute(*routes->ActiveRoute());
        // Its district opens, so that the chosen route's row stands in the list, marked as picked: folded, the list
        // showed no trace of the route that the map and the panel showed.
        if (auto home = std::ranges::find(districts, selectedRoute->District, &District::ID); home != districts.end()) {
            SetExpandedDistrict(*home);
        }
    } else if (routePathDrawer) {
        routePathDrawer->SetNoPathActive();
    }
    ready = true;
    GameState::Enter(from);
}

void StateRouteSelection::SetSelectedRoute(std::optional<Route> route) {
    // Two empty values are the same, and two routes are compared by RouteID alone. The early
    // return also ends the mutual call with UpdateRouteOnMap, which comes back here with the route
    // just stored; storing it only after that call would recurse without end.
    bool same = route.has_value() == selectedRoute.has_value() && (!route || route->RouteID == selectedRoute->RouteID);
    if (same) {
        return;
    }
    selectedRoute = std::move(route);
    if (selectedRoute && unlocks != nullptr) {
        unlocks->AdvanceState(selectedRoute->RouteID, UnlockableState::Marked);
    }
    NotifyPropertyChanged("SelectedRoute");
    UpdateRouteOnMap(selectedRoute);
    if (selectedRoute && selectedDistrict) {
        selectedDistrict.reset();
        NotifyPropertyChanged("SelectedDistrict");
    }
}

void StateRouteSelection::SetSelectedDistrict(std::optional<District> district) {
    if (district == selectedDistrict) {
        return;
    }
    selectedDistrict = district;
    NotifyPropertyChanged("SelectedDistrict");
    // The counterpart of SetSelectedRoute: picking a district drops the route and takes its line
    // off the map.
    if (selectedDistrict && selectedRoute) {
        selectedRoute.reset();
        NotifyPropertyChanged("SelectedRoute");
        UpdateRouteOnMap(std::nullopt);
    }
}

void StateRouteSelection::SetExpandedDistrict(std::optional<District> district) {
    if (district == expandedDistrict) {
        return;
    }
    // A locked district is not opened: the one already open stays, and no notification goes out.
    // Folding with an empty value skips the lock test, and without an UnlockManager a district
    // counts as unlocked.
    if (!district || unlocks == nullptr || unlocks->IsUnlocked(district->ID)) {
        expandedDistrict = district;
        if (district && unlocks != nullptr) {
            unlocks->AdvanceState(district->ID, UnlockableState::Marked);
        }
        NotifyPropertyChanged("ExpandedDistrict");
    }
    if (selectedDistrict && expandedDistrict && selectedRoute) {
        selectedRoute.reset();
        NotifyPropertyChanged("SelectedRoute");
    }
}

void StateRouteSelection::SetSubNavigation(SubNavigationPage page) {
    // Going back to the route list ends a bus pick, whichever way the player got there.
    if (page == SubNavigationPage::Routes) {
        DropBusHandlers();
    }
    subNavigation = page;
    NotifyPropertyChanged("SubNavigation");
}

void StateRouteSelection::UpdateRouteOnMap(std::optional<Route> route) {
    if (!route) {
        if (routePathDrawer) {
            routePathDrawer->SetNoPathActive();
        }
        return;
    }
    // Brings the selection in step when the route is not selected yet. In a call from
    // SetSelectedRoute the id already matches, and this does nothing.
    SetSelectedRoute(route);
    if (routePathDrawer) {
        routePathDrawer->SetPathActive(route->RouteID);
        // The area to show comes from the path drawer, so without a drawer the camera stays where
        // it is too.
        if (cameraController) {
            cameraController->FocusOnArea(routePathDrawer->GetBoundsOfRoute(route->RouteID), mapRooms);
        }
    }
}

void StateRouteSelection::UserSelectRoute(const Route& route, bool makeActive) {
    if (actions != nullptr && !actions->TryBeginAction(UserAction::SelectRoute, IdText(route))) {
        return;
    }
    SetSelectedRoute(route);
    // The result is dropped on purpose: the selection counts as done even when the route could not
    // become active.
    if (makeActive) {
        (void)UpdateActiveRoute();
    }
    if (actions != nullptr) {
        actions->EndAction(UserAction::SelectRoute, true);
    }
}

void StateRouteSelection::UserSelectDistrict(const District& district) {
    if (actions != nullptr && !actions->TryBeginAction(UserAction::SelectDistrict, EnumText(district.ID))) {
        return;
    }
    SetSelectedDistrict(district);
    if (actions != nullptr) {
        actions->EndAction(UserAction::SelectDistrict, true);
    }
}

void StateRouteSelection::UserToggleDistrict(const District& district) {
    if (actions != nullptr && !actions->TryBeginAction(UserAction::ToggleDistrictExpand, EnumText(district.ID))) {
        return;
    }
    // Toggling the open district passes an empty value and folds it; toggling another one replaces
    // it, so at most one is open.
    SetExpandedDistrict(expandedDistrict && expandedDistrict->ID == district.ID ? std::optional<District>() : district);
    if (actions != nullptr) {
        actions->EndAction(UserAction::ToggleDistrictExpand, true);
    }
}

bool StateRouteSelection::UpdateActiveRoute() {
    if (!selectedRoute || routes == nullptr || routes->IsRouteHidden(*selectedRoute)) {
        return false;
    }
    // The save below follows only a change that RouteManager accepted; a hidden or refused route
    // leaves the profile unwritten.
    if (!routes->TryChangeActiveRoute(selectedRoute->RouteID, false)) {
        return false;
    }
    if (profileSlots != nullptr) {
        profileSlots->SaveCurrentProfileSlotInBackground();
    }
    return true;
}

void StateRouteSelection::UserSetActiveRoute() {
    if (!selectedRoute) {
        return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::SetRouteActive, "")) {
        return;
    }
    // Once the action has begun, both outcomes must reach EndAction, so the result is kept instead
    // of returning early.
    bool done = UpdateActiveRoute();
    if (actions != nullptr) {
        actions->EndAction(UserAction::SetRouteActive, done);
    }
}

void StateRouteSelection::UserDriveRoute() {
    if (!selectedRoute) {
        return;
    }
    if (actions != nullptr && !actions->TryBeginAction(UserAction::DriveRoute, IdText(*selectedRoute))) {
        return;
    }
    // The selected route is made active first, because CanPlayerStartRoute takes no route and is
    // asked about the state after that change. The route therefore stays active even if the drive
    // then cannot start.
    bool startable = UpdateActiveRoute() && routes != nullptr && routes->CanPlayerStartRoute();
    auto* states = dynamic_cast<GameStateManager*>(StateOwner());
    // The drive is reached through StateLoading, which gets the DriveRoute state as its target. If
    // either is not registered, the action ends as failed.
    if (startable && states != nullptr && states->HasState<StateLoading>() && states->HasState(EGameStateType::DriveRoute)) {
        states->ScheduleSwitchToState<StateLoading>().SetTargetState(states->GetStateType(EGameStateType::DriveRoute), false);
    } else {
        startable = false;
    }
    if (actions != nullptr) {
        actions->EndAction(UserAction::DriveRoute, startable);
    }
}

void StateRouteSelection::UserBack() {
    // From a bus page, going back first returns to the route list; only from the list does it
    // leave this state.
    if (subNavigation != SubNavigationPage::Routes) {
        SetSubNavigation(SubNavigationPage::Routes);
        return;
    }
    UserSwitchGameState(backTargetState, backFadeOnly);
}

void StateRouteSelection::PlaySound(const std::string& event) const {
    if (!event.empty() && Engine::AudioSystem::HasCurrent()) {
        Engine::AudioSystem::Current().PlayOneShot(event);
    }
}

void StateRouteSelection::TrackPurchase(const Route& route) const {
    if (tracker == nullptr || routes == nullptr) {
        return;
    }
    // The counts come from the owned list as it stands after the purchase. With three owned
    // routes, two of them sharing the tag and one the district, the Highest values are 3, 2 and 1,
    // while each Increment adds 1. A Guid that the database cannot resolve still counts in the
    // total of 3.
    auto owned = routes->PurchasedRoutes();
    int64_t sameTag = 0;
    int64_t sameDistrict = 0;
    for (const Guid& each : owned) {
        if (auto found = routes->RouteDB().TryGetRouteByGUID(each)) {
            sameTag += found->Tag == route.Tag ? 1 : 0;
            sameDistrict += found->District == route.District ? 1 : 0;
        }
    }
    tracker->TrackValue(TrackType::BuyRouteSpecific, IdText(route), TrackMode::Increment, 1);
    tracker->TrackValue(TrackType::BuyRoute, "", TrackMode::Increment, 1);
    tracker->TrackValue(TrackType::BuyRoute, "", TrackMode::Highest, static_cast<int64_t>(owned.size()));
    tracker->TrackValue(TrackType::BuyRouteTag, EnumText(route.Tag), TrackMode::Increment, 1);
    tracker->TrackValue(TrackType::BuyRouteTag, EnumText(route.Tag), TrackMode::Highest, sameTag);
    tracker->TrackValue(TrackType::BuyRouteDistrict, EnumText(route.District), TrackMode::Increment, 1);
    tracker->TrackValue(TrackType::BuyRouteDistrict, EnumText(route.District), TrackMode::Highest, sameDistrict);
}

// The route is taken by value because the coroutine suspends at popups and reads it afterwards,
// when a caller's object could be gone. Each return after TryBeginAction is preceded by one call
// of `end`; the error paths make it before their popup, so the action is not held open while the
// player reads. The money is taken before the route is added and is paid back if adding fails.
Engine::Task<> StateRouteSelection::UserBuyRoute(Route route) {
    if (route.RouteID.IsEmpty()) {
        co_return;
    }
    const std::string id = IdText(route);
    if (actions != nullptr && !actions->TryBeginAction(UserAction::BuyRoute, id)) {
        co_return;
    }
    auto end = [this](bool success) {
        if (actions != nullptr) {
            actions->EndAction(UserAction::BuyRoute, success);
        }
    };
    auto popup = [this](const char* title, const char* message, PopupType type, PopupResolutions resolution, PopupContext context,
                        const Engine::TextArgs& args) -> Engine::Task<bool> {
        // Without a PopupManager a plain notice counts as confirmed but a question counts as
        // refused, so no purchase goes through unasked.
        if (popups == nullptr) {
            return Engine::Task<bool>::FromResult(resolution == PopupResolutions::Confirm);
        }
        return popups->CreateGenericPopup(title, message, true, type, resolution, context, args);
    };
    if (unlocks != nullptr && !unlocks->IsUnlocked(route.RouteID)) {
        end(false);
        auto shown = popup("ui_buy_error_not_unlocked", "ui_buy_error_not_unlocked_message", PopupType::Error, PopupResolutions::Confirm,
                           PopupContext::Neutral, {});
        co_await shown;
        co_return;
    }
    const int32_t price = route.RoutePrice;
    const std::string priceText = MoneyText(price);
    auto confirm = popup("ui_buy_confirm_title", "ui_buy_confirm_message", PopupType::Info, PopupResolutions::ConfirmRefuse,
                         PopupContext::Positive, Engine::TextArgs{priceText});
    co_await confirm;
    if (!confirm.Result()) {
        Engine::Log::Info("The player did not buy route {} for {}", id, price);
        end(false);
        co_return;
    }
    // TryBuy stands last in the test, so nothing is charged when there is no RouteManager to add
    // the route to.
    if (company == nullptr || routes == nullptr || !company->TryBuy(price, route.RouteNameKey())) {
        end(false);
        PlaySound(RoutePurchaseFailure);
        auto shown = popup("ui_buy_error_cant_afford_title", "ui_buy_error_cant_afford_message", PopupType::Error,
                           PopupResolutions::Confirm, PopupContext::Neutral, {});
        co_await shown;
        co_return;
    }
    auto result = routes->SetRoutePurchased(route);
    if (result == RouteManager::RouteAddResult::Success) {
        Engine::Log::Info("Bought {} for {}", route.RouteNameKey(), price);
        TrackPurchase(route);
        PlaySound(RoutePurchaseSuccess);
        // Active first, so that the saved profile already holds the bought route as the one to drive.
        (void)routes->TryChangeActiveRoute(route.RouteID, false);
        if (profileSlots != nullptr) {
            profileSlots->SaveCurrentProfileSlotInBackground();
        }
        end(true);
        co_return;
    }
    // The price was already taken by TryBuy: a route for 500 that finds no free slot gives 500
    // back here.
    company->Payout(price);
    end(false);
    if (result == RouteManager::RouteAddResult::OutOfSlots) {
        Engine::Log::Warning("Unable to buy route, out of slots");  // the player is told why; nothing went wrong
        auto shown = popup("ui_buy_error_out_of_slots_title", "ui_buy_error_out_of_slots_message", PopupType::Error,
                           PopupResolutions::Confirm, PopupContext::Neutral, {});
        co_await shown;
    } else {
        Engine::Log::Error("Unable to buy route reason {}", static_cast<int>(result));
        auto shown = popup("ui_buy_error_unknown_title", "ui_buy_error_unknown_message", PopupType::Error, PopupResolutions::Confirm,
                           PopupContext::Neutral, {});
        co_await shown;
    }
    PlaySound(RoutePurchaseFailure);
}

void StateRouteSelection::DropBusHandlers() {
    // Both handlers are removed without asking which one was added, so callers need not know which
    // page was open.
    if (busSelection) {
        busSelection->BusActive.Remove(*this, &StateRouteSelection::AssignBus);
        busSelection->BusActive.Remove(*this, &StateRouteSelection::UnassignBus);
    }
    assignSubscribed = unassignSubscribed = false;
}

void StateRouteSelection::PickFirstShownBus(SubNavigationPage page) {
    if (!busSelection || buses == nullptr) {
        return;
    }
    std::vector<Guid> shown;
    const auto assigned =
        routes != nullptr && selectedRoute ? routes->GetAssignedBusesForRoute(selectedRoute->RouteID) : std::vector<Guid>{};
    for (const FleetBus& bus : buses->FleetBuses()) {
        // Only the AssignedBuses page filters by the selected route, and without such a route its
        // list is empty. Other pages take the whole fleet.
        if (page != SubNavigationPage::AssignedBuses || std::ranges::find(assigned, bus.Guid) != assigned.end()) {
            shown.push_back(bus.Guid);
        }
    }
    // A selected bus that is among those shown stays selected. With A and B shown and C selected,
    // A is picked; an empty list changes nothing.
    if (!shown.empty() && std::ranges::find(shown, busSelection->SelectedBusGuid()) == shown.end()) {
        busSelection->SetSelectedBus(shown.front());
    }
}

void StateRouteSelection::StartAssignBus(SubNavigationPage page) {
    DropBusHandlers();
    PickFirstShownBus(page);
    SetSubNavigation(page);
    if (busSelection) {
        // Added last, because SetSubNavigation drops the handlers when the page is Routes. The
        // drop at the top keeps AssignBus and UnassignBus from listening together.
        busSelection->BusActive.Add(*this, &StateRouteSelection::AssignBus);
        assignSubscribed = true;
    }
}

void StateRouteSelection::StartUnassignBus(SubNavigationPage page) {
    DropBusHandlers();
    PickFirstShownBus(page);
    SetSubNavigation(page);
    if (busSelection) {
        busSelection->BusActive.Add(*this, &StateRouteSelection::UnassignBus);
        unassignSubscribed = true;
    }
}

void StateRouteSelection::ShowAssigningBusErrorPopup(int32_t message) {
    if (popups == nullptr) {
        return;
    }
    // The reason travels as an int32_t and is cast back here. Reasons other than the two below
    // show no popup.
    auto error = static_cast<RouteManager::AssignErrorMessage>(message);
    if (error == RouteManager::AssignErrorMessage::NoRating) {
        popups->CreateGenericPopup(
            "ui_no_rating_title", "ui_no_rating_text", true, PopupType::Error, PopupResolutions::Confirm, PopupContext::Neutral, [] {},
            [] {});
    } else if (error == RouteManager::AssignErrorMessage::MaxLimitReached) {
        popups->CreateGenericPopup(
            "ui_max_number_of_assigned_busses_title", "ui_max_number_of_assigned_busses_text", true, PopupType::Error,
            PopupResolutions::Confirm, PopupContext::Neutral, [] {}, [] {});
    }
}

void StateRouteSelection::AssignBus(BusSelection& selection) {
    if (routes == nullptr || !selectedRoute) {
        return;
    }
    FleetBus bus = selection.SelectedBus();
    // Three cases follow: a bus already on this route changes nothing, one on another route is
    // moved only after the player agrees, and one on no route is added at once.
    auto current = routes->TryGetRouteWithAssignedBusGuid(bus.Guid);
    if (current && *current == selectedRoute->RouteID) {
        return;  // already there: the page and the handler stay
    }
    if (current) {
        auto other = routes->RouteDB().TryGetRouteByGUID(*current);
        std::string otherName = other ? other->RouteName() : std::string();
        Guid busGuid = bus.Guid, from = *current;
        Engine::Ref<StateRouteSelection> self(*this);
        // The answer may come after this method has returned, so the callbacks hold copies of the
        // Guids and test the state and its selection again. The bus goes to the route selected at
        // the time of the answer.
        auto accept = [self, busGuid, from] {
            if (!self || self->routes == nullptr || !self->selectedRoute) {
                return;
            }
            RouteManager::AssignErrorMessage message{};
            // Added to the new route before it leaves the old one, so a refused add keeps the bus
            // where it was.
            if (self->routes->TryAddBusGuidToRoute(busGuid, self->selectedRoute->RouteID, message)) {
                self->routes->RemoveBusGuidFromRoute(busGuid, from);
            } else {
                self->ShowAssigningBusErrorPopup(static_cast<int32_t>(message));
            }
            self->SetSubNavigation(SubNavigationPage::Routes);
        };
        auto refuse = [self] {
            if (self) {
                self->SetSubNavigation(SubNavigationPage::Routes);
            }
        };
        if (popups != nullptr) {
            popups->CreateGenericPopup("ui_bus_already_assigned_title", "ui_bus_already_assigned_text", true, PopupType::Warning,
                                       PopupResolutions::ConfirmRefuse, PopupContext::Neutral, accept, refuse,
                                       Engine::TextArgs{bus.Customization.Name, otherName});
        } else {
            // With nobody to ask, the move counts as refused and the page returns to the route
            // list.
            refuse();
        }
    } else {
        RouteManager::AssignErrorMessage message{};
        if (!routes->TryAddBusGuidToRoute(bus.Guid, selectedRoute->RouteID, message)) {
            ShowAssigningBusErrorPopup(static_cast<int32_t>(message));
        }
        SetSubNavigation(SubNavigationPage::Routes);
    }
    // Dropped even while the question is still open, so that another BusActive event does not
    // start a second assignment meanwhile.
    DropBusHandlers();
    NotifyPropertyChanged("AssignBus");
}

void StateRouteSelection::UnassignBus(BusSelection& selection) {
    if (routes != nullptr && busSelection) {
        FleetBus bus = selection.SelectedBus();
        // The bus is taken off whichever route holds it, without comparing that route with the
        // selected one. A bus on no route only closes the page.
        if (auto current = routes->TryGetRouteWithAssignedBusGuid(bus.Guid)) {
            routes->RemoveBusGuidFromRoute(bus.Guid, *current);
        }
    }
    SetSubNavigation(SubNavigationPage::Routes);
    DropBusHandlers();
    NotifyPropertyChanged("UnassignBus");
}

}  // namespace Taviq::Kelvor
