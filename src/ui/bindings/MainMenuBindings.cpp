/*
 * Decides what the main menu's widgets show, whether they can be pressed and what a click does.
 * Bindings that follow a state take it from the data context in BindData, and Bindings then passes
 * it to BindAndEvaluate, so the lookup has to come first. Managers are stored by BindExternal
 * callbacks instead. Visibility and text are worked out afresh from these pointers, while clicks
 * are forwarded to the state or the submenu and dropped when there is none.
 */
#include "ui/bindings/MainMenuBindings.h"

#include <boost/describe/enum.hpp>
#include <boost/mp11/algorithm.hpp>

#include "app/states/GameState.h"
#include "app/states/StateMainMenu.h"
#include "career/BusManager.h"
#include "career/UnlockManager.h"
#include "engine/text/Localization.h"
#include "framework/binding/DataContext.h"
#include "routes/RouteManager.h"
#include "ui/widgets/ScreenWidgets.h"

namespace Taviq::Kelvor {
namespace {

/// Every value of an enumeration but `None`, in declaration order.
template <class E>
std::vector<E> AllOf() {
    // The enumeration must be described with Boost.Describe. `None` is recognised by its name, so
    // its numeric value doesn't matter, and a newly described member joins the scans below without
    // a change here.
    std::vector<E> values;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) {
        if (std::string_view(member.name) != "None") {
            values.push_back(member.value);
        }
    });
    return values;
}

}  // namespace

// Overwrites `state` on each call: with no context, or a value that isn't a StateMainMenu, it ends
// up empty instead of keeping the state found before.
void MainMenuStateBinding::FindState(const Engine::Component& binding) {
    auto context = Application::UI::DataContext::FindDataContext<StateMainMenu>(binding.Owner());
    auto* found = context ? context->Value().As<StateMainMenu>() : nullptr;
    state = found != nullptr ? Engine::Ref<StateMainMenu>(*found) : Engine::Ref<StateMainMenu>();
}

void BindActive_MainMenu_NewContent::Bindings() {
    BindActive::Bindings();
    BindExternal<UnlockManager>([this](UnlockManager* manager) { unlocks = manager; });
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}

bool BindActive_MainMenu_NewContent::IsVisible() {
    if (unlocks == nullptr) {
        return false;
    }
    auto anyBus = [this] {
        for (BusID bus : AllOf<BusID>()) {
            if (unlocks->IsState(bus, UnlockableState::Marked)) {
                return true;
            }
        }
        return false;
    };
    auto anyDistrict = [this] {
        for (DistrictID district : AllOf<DistrictID>()) {
            if (unlocks->IsState(district, UnlockableState::Marked)) {
                return true;
            }
        }
        return false;
    };
    // Routes are listed by the route manager, not by an enumeration; until that manager is there,
    // no route counts as new.
    auto anyRoute = [this] {
        if (routes == nullptr) {
            return false;
        }
        for (const Route& route : routes->GetRoutes(false)) {
            if (unlocks->IsState(route.RouteID, UnlockableState::Marked)) {
                return true;
            }
        }
        return false;
    };
    switch (subMenu) {
        case SubMenu::Bus:
            return anyBus();
        case SubMenu::Route:
            // The route entry answers for districts too: with one marked district and no marked
            // route, both Route and District show the badge.
            return anyRoute() || anyDistrict();
        case SubMenu::District:
            return anyDistrict();
    }
    return false;
}

// The pointers are tested first because && stops at the first false and the later calls
// dereference them. Visibility and interactability of the quick-drive widgets both use this rule,
// so they can't disagree on the same managers.
bool QuickDriveRule::CanDrive() const {
    return buses != nullptr && routes != nullptr && buses->HasActiveBus() && routes->HasActiveRoute() && routes->CanPlayerStartRoute();
}

void BindActive_MainMenu_QuickDrive::Bindings() {
    BindActive::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}

void BindInteractable_MainMenu_QuickDrive::Bindings() {
    BindInteractable::Bindings();
    BindExternal<BusManager>([this](BusManager* manager) { buses = manager; });
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}

void BindActive_NoDriveableRoute::Bindings() {
    BindActive::Bindings();
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}

// Negates the two route conditions of CanDrive but ignores the bus: with a startable active route
// and no active bus, this hint stays hidden although CanDrive is false.
bool BindActive_NoDriveableRoute::IsVisible() { return routes != nullptr && (!routes->HasActiveRoute() || !routes->CanPlayerStartRoute()); }

void BindActive_MainMenu_TimeOfDay::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(state.Get());
}
bool BindActive_MainMenu_TimeOfDay::IsVisible() { return state && state->TimeOfDayIndex() == Order; }

void BindText_MainMenu_TimeOfDay::Bindings() {
    BindTMPText::Bindings();
    BindAndEvaluate(state.Get());
}
std::string BindText_MainMenu_TimeOfDay::LocalizedText() {
    // A missing state becomes -1 and takes the default branch, as does an index outside 0 to 2:
    // both read as noon.
    switch (state ? state->TimeOfDayIndex() : -1) {
        case 0:
            return Engine::Localization::Get("ui_timeofday_morning");
        case 1:
            return Engine::Localization::Get("ui_timeofday_afternoon");
        case 2:
            return Engine::Localization::Get("ui_timeofday_evening");
        default:
            return Engine::Localization::Get("ui_timeofday_noon");
    }
}

void BindActive_MainMenu_ToggleUIButton::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(state.Get());
}
bool BindActive_MainMenu_ToggleUIButton::IsVisible() { return state && state->MenuVisibility(); }

void BindAnim_MainMenu_SlideInUI::Bindings() {
    BindAnimation::Bindings();
    BindAndEvaluate(state.Get());
}
// A missing state counts as shown here, unlike for the toggle button above, which hides because it
// would have nothing to toggle.
bool BindAnim_MainMenu_SlideInUI::IsVisible() { return !state || state->MenuVisibility(); }

void BindButton_MainMenu_ToggleMenuUI::OnClick() {
    if (state) {
        state->ToggleMenuVisibility();
    }
}

void BindButton_MainMenu_TimeOfDayToggle::OnClick() {
    if (state) {
        state->ToggleTimeOfDay();
    }
}

void BindButton_MainMenu_SetNextRouteActive::OnClick() {
    if (!state) {
        return;
    }
    if (previous) {
        state->SetPreviousRouteActive();
    } else {
        state->SetNextRouteActive();
    }
}

void BindButton_MainMenu_StartQuickDrive::OnClick() {
    if (state) {
        state->StartQuickDrive();
    }
}

void BindButton_MainMenu_Statistics::OnClick() {
    // Inverts the panel's own flag instead of one kept here, so the two can't drift apart if other
    // code switches the panel.
    if (state && state->Statistics) {
        state->Statistics->SetActive(!state->Statistics->ActiveSelf());
    }
}

void BindActive_MainMenu_SelectedMenu::BindData() {
    auto context = Application::UI::DataContext::FindDataContext<GameState>(Owner());
    auto* found = context ? context->Value().As<GameState>() : nullptr;
    state = found != nullptr ? Engine::Ref<GameState>(*found) : Engine::Ref<GameState>();
}
void BindActive_MainMenu_SelectedMenu::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(state.Get());
}
// Compares object identity, so the binding has to sit on the selected object itself; on a child of
// it this is false.
bool BindActive_MainMenu_SelectedMenu::IsVisible() { return state && state->SelectedItem().Get() == &Owner(); }

void MainMenuSubmenuButton::BindData() {
    auto context = Application::UI::DataContext::FindDataContext<MainMenuSubmenu>(Owner());
    auto* found = context ? context->Value().As<MainMenuSubmenu>() : nullptr;
    submenu = found != nullptr ? Engine::Ref<MainMenuSubmenu>(*found) : Engine::Ref<MainMenuSubmenu>();
}

void BindButton_MainMenuSubmenu_Settings::OnClick() {
    if (submenu) {
        submenu->OpenSettings();
    }
}
void BindButton_MainMenuSubmenu_Credits::OnClick() {
    if (submenu) {
        submenu->OpenCredtis();
    }
}
void BindButton_MainMenuSubmenu_Privacy::OnClick() {
    if (submenu) {
        submenu->OpenPrivacy();
    }
}

}  // namespace Taviq::Kelvor
