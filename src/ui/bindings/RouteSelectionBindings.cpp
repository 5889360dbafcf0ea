/*
 * Connects the widgets of the route screen to `StateRouteSelection` and the career managers:
 * buttons pass taps on to the state, while the other bindings turn its selection into visibility,
 * text, colours, lists and panels. `BindData` fills a binding's `RouteSelectionSources` from the
 * surrounding data contexts and from manager callbacks, `Bindings` hooks it to the state's
 * notifications, and methods such as `IsVisible`, `LocalizedText` or `Color` compute the answer
 * from those sources. `BindData` has to run before a `Bindings` that reads `sources.state`. The
 * entry's district and route are held as copies, so they are matched with the current selection by
 * ID. State and managers may be absent, and the methods test for that before using them.
 */
#include "ui/bindings/RouteSelectionBindings.h"

#include <algorithm>

#include "app/common/AsyncHelper.h"
#include "app/states/GameStateManager.h"
#include "career/GameProgressionTracker.h"
#include "career/MissionManager.h"
#include "career/UnlockManager.h"
#include "engine/core/Log.h"
#include "engine/text/Localization.h"
#include "engine/ui/EventSystem.h"
#include "framework/binding/DataContext.h"
#include "persistence/EnumNames.h"
#include "routes/RouteManager.h"
#include "ui/bindings/QuestBindings.h"

namespace Taviq::Kelvor {

using Taviq::Application::UI::DataContext;
using Page = StateRouteSelection::SubNavigationPage;

// Finds the state through the data context of the binding's owner and keeps a `Ref` to it. When no
// context is found, `state` keeps what it held before, unlike the entry fields in `FetchEntry`,
// which are cleared.
void RouteSelectionSources::FetchState(const Engine::Component& binding) {
    if (auto context = DataContext::FindDataContext<StateRouteSelection>(binding.Owner())) {
        state = Engine::Ref<StateRouteSelection>(*context->Value().As<StateRouteSelection>());
    }
}

// Copies the district and/or route out of the owner's data context. A field that is asked for but
// not found is reset to nullopt, so a binding that is fed again doesn't go on with the entry it
// had before; a field that isn't asked for stays untouched.
void RouteSelectionSources::FetchEntry(const Engine::Component& binding, bool wantDistrict, bool wantRoute) {
    if (wantDistrict) {
        auto context = DataContext::FindDataContext<District>(binding.Owner());
        district = context ? std::optional<District>(*context->Value().As<District>()) : std::nullopt;
    }
    if (wantRoute) {
        auto context = DataContext::FindDataContext<Route>(binding.Owner());
        route = context ? std::optional<Route>(*context->Value().As<Route>()) : std::nullopt;
    }
}

// Looks up the objective's text key with "_description" appended. `missions` and `routes` are
// handed on as they are, null included, so they hold only what the calling binding has asked for
// in its `BindData`.
std::string RouteSelectionSources::RequirementText(const ObjectiveData& objective) const {
    return Engine::Localization::Get(objective.TextKey() + "_description", ObjectiveTextArguments(objective, missions, routes));
}

int RouteSelectionSources::Rating(const Route& entry) const {
    if (tracker == nullptr) {
        return 0;
    }
    // The record is stored under the route ID as text. The value is clamped while still 64 bits
    // wide and narrowed afterwards, so a huge value can't wrap: 7 gives 5, -2 gives 0, and a
    // missing record gives 0.
    auto value = tracker->GetValue(TrackType::RouteRatingSpecific, TrackMode::Highest, entry.RouteID.ToString());
    return value ? static_cast<int>(std::clamp<int64_t>(*value, 0, 5)) : 0;
}

// Each binding asks for its managers in BindData; `BindExternal` also subscribes to them while the binding is
// enabled.

// Districts.

void BindSelectable_RouteSelection_SelectedDistrict::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, true, false);
}
void BindSelectable_RouteSelection_SelectedDistrict::Bindings() {
    BindSelectable::Bindings();
    BindAndEvaluate(sources.state.Get());
}
// The flag is ignored: gaining and losing the selection both call `UserSelectDistrict` with this
// entry's district, and the state can't tell the two apart from the argument.
void BindSelectable_RouteSelection_SelectedDistrict::OnSelectionChange(bool) {
    if (sources.state && sources.district) {
        sources.state->UserSelectDistrict(*sources.district);
    }
}

void BindButton_RouteSelection_ExpandedDistrict::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, true, false);
}
void BindButton_RouteSelection_ExpandedDistrict::Bindings() {
    BindButton::Bindings();
    BindAndEvaluate(sources.state.Get());
}
void BindButton_RouteSelection_ExpandedDistrict::OnClick() {
    if (sources.state && sources.district) {
        sources.state->UserToggleDistrict(*sources.district);
    }
}

// Routes.

void BindButton_RouteSelection_SelectOrBuyRoute::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, false, true);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
void BindButton_RouteSelection_SelectOrBuyRoute::Bindings() {
    BindSelectableButton::Bindings();
    BindAndEvaluate(sources.state.Get());
}
// Compares IDs, because `sources.route` is a copy taken in `BindData` and not the object the state
// holds. Without a state, an entry route or a selection the button counts as not selected.
bool BindButton_RouteSelection_SelectOrBuyRoute::IsSelected() {
    return sources.state && sources.route && sources.state->SelectedRoute() &&
           sources.state->SelectedRoute()->RouteID == sources.route->RouteID;
}
// The false marks a plain selection; `BuyOrActivateRoute` passes true for the same call when it
// makes a route the active one.
void BindButton_RouteSelection_SelectOrBuyRoute::OnSelect() {
    if (sources.state && sources.route) {
        sources.state->UserSelectRoute(*sources.route, false);
    }
}
// Starts the purchase without waiting for it. Nobody awaits the task, so a failure would go
// unnoticed if it weren't handed to `LogExceptionIfFaulted`. The coroutine gets its arguments by
// value and reads no member of this binding once it has been called.
void BindButton_RouteSelection_SelectOrBuyRoute::OnClick() {
    if (sources.state && sources.route) {
        (void)AsyncHelper::LogExceptionIfFaulted(BuyOrActivateRoute(sources.state, sources.routes, *sources.route));
    }
}
// `state` and `route` are taken by value so that they live in the coroutine frame across the
// `co_await`; references could outlive the tapped entry's data. An owned route that isn't active
// goes straight to activation, whether or not it was selected, while an unowned route that isn't
// selected leaves everything as it is.
Engine::Task<> BuyOrActivateRoute(Engine::Ref<StateRouteSelection> state, RouteManager* routes, Route route) {
    // Read before the purchase, so a change of selection during the wait doesn't alter the
    // decision to buy. This test is what keeps a first tap on an unowned route from spending
    // money.
    bool selected = state && state->SelectedRoute() && state->SelectedRoute()->RouteID == route.RouteID;
    if (selected && routes != nullptr && !routes->IsRoutePurchased(route.RouteID)) {
        // The result of the purchase isn't looked at here; whether it went through is read from
        // the route manager further down.
        auto buy = state->UserBuyRoute(route);
        co_await buy;
    }
    if (!state || routes == nullptr) {
        co_return;
    }
    // Evaluated only after the purchase, because buying may already have made the route active; in
    // that case the second selection is skipped.
    bool active = routes->ActiveRoute() && routes->ActiveRoute()->RouteID == route.RouteID;
    // Asks for ownership again instead of assuming the purchase worked. If it was refused, the
    // route is still unowned and doesn't become active.
    if (!active && routes->IsRoutePurchased(route.RouteID)) {
        state->UserSelectRoute(route, true);
    }
}

void BindButton_RouteSelection_UpdateRouteOnMap::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, false, true);
}
void BindButton_RouteSelection_UpdateRouteOnMap::OnClick() {
    if (sources.state && sources.route) {
        // Passes the optional itself, not the route inside it; the test above makes sure that it
        // is filled.
        sources.state->UpdateRouteOnMap(sources.route);
    }
}

void BindButton_RouteSelection_BuyRoute::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, false, true);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
// Shares the coroutine with the route entry, including its selection test: this button buys only
// while its route is the selected one. For an unowned route that isn't selected, a click has no
// effect.
void BindButton_RouteSelection_BuyRoute::OnClick() {
    if (sources.state && sources.route) {
        (void)AsyncHelper::LogExceptionIfFaulted(BuyOrActivateRoute(sources.state, sources.routes, *sources.route));
    }
}

void BindText_RouteSelection_District_UnlockRequirements::BindData() {
    sources.FetchEntry(*this, true, false);
    BindExternal<UnlockManager>([this](UnlockManager* value) { sources.unlocks = value; });
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { sources.tracker = value; });
    BindExternal<MissionManager>([this](MissionManager* value) { sources.missions = value; });
}
void BindText_RouteSelection_District_UnlockRequirements::Bindings() { BindTMPText::Bindings(); }
// Builds the text in one pass over the unlock requirements. It is empty not only for an unlocked
// district but also while the entry has no district or the unlock manager is absent.
std::string BindText_RouteSelection_District_UnlockRequirements::LocalizedText() {
    if (!sources.district || sources.unlocks == nullptr || sources.unlocks->IsUnlocked(sources.district->ID)) {
        return {};
    }
    std::string text;
    for (ActiveObjective objective : sources.unlocks->GetUnlockRequirments(sources.district->ID)) {
        // Requirements already met are left out. Without a tracker nothing can be checked, so all
        // of them are listed as open.
        if (sources.tracker != nullptr && objective.CheckCompletion(*sources.tracker)) {
            continue;
        }
        // The line break goes in front of an entry and only when text is already there, so open
        // requirements A and B give A, a break, then B, with no empty line at either end.
        text += (text.empty() ? "" : "\n") + sources.RequirementText(objective.Data());
    }
    return text;
}

void BindButton_RouteSelection_SetActiveRoute::BindData() { sources.FetchState(*this); }
void BindButton_RouteSelection_SetActiveRoute::OnClick() {
    if (sources.state) {
        sources.state->UserSetActiveRoute();
    }
}

void BindButton_RouteSelection_DriveRoute::BindData() { sources.FetchState(*this); }
void BindButton_RouteSelection_DriveRoute::OnClick() {
    if (sources.state) {
        sources.state->UserDriveRoute();
    }
}

void BindButton_RouteSelection_AssignNPCBus::BindData() { sources.FetchState(*this); }
// Works in two steps with the same button, told apart by the page now shown. The bus selection is
// required for both, so without one the page isn't opened either.
void BindButton_RouteSelection_AssignNPCBus::OnClick() {
    if (!sources.state || sources.state->GetBusSelection() == nullptr) {
        return;
    }
    if (sources.state->SubNavigation() == page) {
        sources.state->GetBusSelection()->UserSetSelectedBusActive();
    } else {
        sources.state->StartAssignBus(page);
    }
}

void BindButton_RouteSelection_UnassignNpcBus::BindData() { sources.FetchState(*this); }
// The same two steps as the assign button, but opening through `StartUnassignBus`. The confirming
// call is identical and takes no argument, so what happens to the picked bus is decided by the bus
// selection and not by this button.
void BindButton_RouteSelection_UnassignNpcBus::OnClick() {
    if (!sources.state || sources.state->GetBusSelection() == nullptr) {
        return;
    }
    if (sources.state->SubNavigation() == page) {
        sources.state->GetBusSelection()->UserSetSelectedBusActive();
    } else {
        sources.state->StartUnassignBus(page);
    }
}

void BindButton_RouteSelection_Back::BindData() { sources.FetchState(*this); }
void BindButton_RouteSelection_Back::OnClick() {
    if (sources.state) {
        sources.state->UserBack();
    }
}

// Views.

void BindActive_District_IsSelected::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, true, false);
}
void BindActive_District_IsSelected::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(sources.state.Get(), "SelectedDistrict");
}
// A missing state counts like an empty selection, so the entry stays visible. Only another
// selected district, or an entry without a district while one is selected, hides it.
bool BindActive_District_IsSelected::IsVisible() {
    if (!sources.state || !sources.state->SelectedDistrict()) {
        return true;
    }
    return sources.district && sources.state->SelectedDistrict()->ID == sources.district->ID;
}

void BindActive_RouteSelection_District_SelectedAndLocked::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, true, false);
    BindExternal<UnlockManager>([this](UnlockManager* value) { sources.unlocks = value; });
}
void BindActive_RouteSelection_District_SelectedAndLocked::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(sources.state.Get(), "SelectedDistrict");
}
// Takes one copy of the selection and tests that. A missing state, entry or unlock manager hides
// the target, so nothing is shown as locked before the managers are known.
bool BindActive_RouteSelection_District_SelectedAndLocked::IsVisible() {
    const auto selected = sources.state ? sources.state->SelectedDistrict() : std::nullopt;
    return selected && sources.district && selected->ID == sources.district->ID && sources.unlocks != nullptr &&
           !sources.unlocks->IsUnlocked(sources.district->ID);
}

// Asks for its managers here, as its `BindData` is empty and there is no entry to read. The
// callback that sets `sources.state` has to be registered before the lines below, which read it.
void BindActive_SpecificDistrict_IsSelectedAndLocked::Bindings() {
    BindActive::Bindings();
    BindExternal<UnlockManager>([this](UnlockManager* value) { sources.unlocks = value; });
    BindExternal<GameStateManager>([this](GameStateManager* states) {
        // If the manager or the screen's state is absent, an empty `Ref` replaces the old one, and
        // `IsVisible` then answers false.
        auto* screen = states != nullptr ? states->GetState<StateRouteSelection>() : nullptr;
        sources.state = screen != nullptr ? Engine::Ref<StateRouteSelection>(*screen) : Engine::Ref<StateRouteSelection>();
    });
    // The screen's own notifications, for as long as the binding is enabled.
    if (Mode() == BindMode::Bind) {
        // Taken over in Bind mode only. In another mode `bound` keeps the earlier pointer, so the
        // call below names the same object that was bound, even if `sources.state` holds a
        // different one by then.
        bound = sources.state.Get();
    }
    BindAndEvaluate(bound);
}
bool BindActive_SpecificDistrict_IsSelectedAndLocked::IsVisible() {
    const auto selected = sources.state ? sources.state->SelectedDistrict() : std::nullopt;
    return selected && selected->ID == district && sources.unlocks != nullptr && !sources.unlocks->IsUnlocked(district);
}
// Replaces the base update without calling it, so only the two switches here act on the target.
bool BindActive_SpecificDistrict_IsSelectedAndLocked::BindingUpdate() {
    if (Target()) {
        const bool shown = IsActive();
        // The opposite value has to come first, since the last call decides how the target is
        // left. With `shown` true it goes off then on, with false on then off; swapping the calls
        // would leave it the wrong way round.
        Target()->SetActive(!shown);
        Target()->SetActive(shown);
    }
    return false;
}

void BindSelected_RouteSelection_SelectedRoute::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, false, true);
}
// Moves the focus only on a match and otherwise leaves it alone. Entries of the same list can
// therefore run this in any order without taking the focus from the one that matched. The class
// subscribes to nothing itself.
bool BindSelected_RouteSelection_SelectedRoute::BindingUpdate() {
    const auto selected = sources.state ? sources.state->SelectedRoute() : std::nullopt;
    Engine::Object& control = target ? *target : Owner();
    if (selected && sources.route && selected->RouteID == sources.route->RouteID) {
        Engine::EventSystem::Current().SetSelected(&control);
    }
    return true;
}

void BindActive_District_IsExpanded::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, true, false);
}
void BindActive_District_IsExpanded::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(sources.state.Get(), "ExpandedDistrict");
}
// Unlike the selected check, no expanded district means false here, so with all districts folded
// no list is open.
bool BindActive_District_IsExpanded::IsVisible() {
    return sources.state && sources.district && sources.state->ExpandedDistrict() &&
           sources.state->ExpandedDistrict()->ID == sources.district->ID;
}

void BindActive_District_IsUnlocked::BindData() {
    sources.FetchEntry(*this, true, false);
    BindExternal<UnlockManager>([this](UnlockManager* value) { sources.unlocks = value; });
}
void BindActive_District_IsUnlocked::Bindings() { BindActive::Bindings(); }
// A missing unlock manager counts as locked.
bool BindActive_District_IsUnlocked::IsVisible() {
    return sources.district && sources.unlocks != nullptr && sources.unlocks->IsUnlocked(sources.district->ID);
}

void BindActive_District_IsMarked::BindData() {
    sources.FetchEntry(*this, true, false);
    BindExternal<UnlockManager>([this](UnlockManager* value) { sources.unlocks = value; });
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
void BindActive_District_IsMarked::Bindings() { BindActive::Bindings(); }
// Checks the district's own mark first and searches its routes only if that isn't set. Without a
// route manager only the district's own mark counts, and a district with no routes adds nothing.
bool BindActive_District_IsMarked::IsVisible() {
    if (!sources.district || sources.unlocks == nullptr) {
        return false;
    }
    if (sources.unlocks->IsState(sources.district->ID, UnlockableState::Marked)) {
        return true;
    }
    if (sources.routes == nullptr) {
        return false;
    }
    const auto& list = sources.routes->RouteDB().GetRoutesForDistrict(sources.district->ID);
    return std::ranges::any_of(list, [&](const Route& r) { return sources.unlocks->IsState(r.RouteID, UnlockableState::Marked); });
}

void BindActive_RouteSelection_SubNavigation::BindData() { sources.FetchState(*this); }
void BindActive_RouteSelection_SubNavigation::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(sources.state.Get());
}
bool BindActive_RouteSelection_SubNavigation::IsVisible() { return sources.state && sources.state->SubNavigation() == page; }

void BindActive_RouteSelection_HasSelectedRoute::BindData() { sources.FetchState(*this); }
void BindActive_RouteSelection_HasSelectedRoute::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(sources.state.Get(), "SelectedRoute");
}
bool BindActive_RouteSelection_HasSelectedRoute::IsVisible() { return sources.state && sources.state->SelectedRoute().has_value(); }

void BindPrefab_RouteSelection_SelectedRoute::BindData() {
    sources.FetchState(*this);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
void BindPrefab_RouteSelection_SelectedRoute::Bindings() {
    BindPrefabValueType::Bindings();
    BindAndEvaluate(sources.state.Get());
}
// Nullopt stands for "no panel". A selected route that isn't owned also gives nullopt when
// `onlyPurchase` is set, so the panel can first appear after a purchase although the selection
// hasn't changed.
std::optional<Route> BindPrefab_RouteSelection_SelectedRoute::Data() {
    if (!sources.state || sources.routes == nullptr || !sources.state->SelectedRoute()) {
        return std::nullopt;
    }
    const auto& route = sources.state->SelectedRoute();
    if (onlyPurchase && !sources.routes->IsRoutePurchased(route->RouteID)) {
        return std::nullopt;
    }
    return route;
}
// Decides by route ID alone. None to none is the same data, a route to none is invalid data, and
// none to a route or one ID to another is new data. A route with the same ID but other changed
// fields counts as the same, so the existing panel keeps the copy it was given.
BindPrefab_RouteSelection_SelectedRoute::UpdateResponse BindPrefab_RouteSelection_SelectedRoute::NeedsUpdate(
    const std::optional<Route>& oldValue, const std::optional<Route>& newValue) {
    if (!newValue) {
        return oldValue ? UpdateResponse::InvalidData : UpdateResponse::SameData;
    }
    return oldValue && oldValue->RouteID == newValue->RouteID ? UpdateResponse::SameData : UpdateResponse::NewData;
}
// The panel gets its own copy of the route as data, of the type `FetchEntry` asks for, so route
// bindings inside it work just as they do in a list entry.
void BindPrefab_RouteSelection_SelectedRoute::InitInstance(Engine::Object& copy, const std::optional<Route>& data) {
    if (data) {
        DataContext::AssignData(copy, Engine::DataValue::Copy(*data));
    }
}

void BindPrefab_RouteSelection_SelectedDistrict::BindData() {
    sources.FetchState(*this);
    BindExternal<UnlockManager>([this](UnlockManager* value) { sources.unlocks = value; });
}
void BindPrefab_RouteSelection_SelectedDistrict::Bindings() {
    BindPrefabValueType::Bindings();
    BindAndEvaluate(sources.state.Get());
}
std::optional<District> BindPrefab_RouteSelection_SelectedDistrict::Data() {
    if (!sources.state || !sources.state->SelectedDistrict()) {
        return std::nullopt;
    }
    // With `districtOnly` a selected route takes the district panel away.
    // `BindPrefab_RouteSelection_SelectedRoute` needs a selected route, so the two never have data
    // at the same time in that setting.
    if (districtOnly && sources.state->SelectedRoute()) {
        return std::nullopt;
    }
    const auto& district = sources.state->SelectedDistrict();
    // Only a manager that is present and reports the district as locked removes the panel. While
    // the manager is missing the district is let through, the other way round from
    // `BindActive_District_IsUnlocked`.
    if (sources.unlocks != nullptr && !sources.unlocks->IsUnlocked(district->ID)) {
        return std::nullopt;
    }
    return district;
}
BindPrefab_RouteSelection_SelectedDistrict::UpdateResponse BindPrefab_RouteSelection_SelectedDistrict::NeedsUpdate(
    const std::optional<District>& oldValue, const std::optional<District>& newValue) {
    if (!newValue) {
        return oldValue ? UpdateResponse::InvalidData : UpdateResponse::SameData;
    }
    // Compares the whole optionals, not just the IDs as the route panel does. An empty old value
    // never equals a filled new one, so the first district counts as new data.
    return oldValue == newValue ? UpdateResponse::SameData : UpdateResponse::NewData;
}
void BindPrefab_RouteSelection_SelectedDistrict::InitInstance(Engine::Object& copy, const std::optional<District>& data) {
    if (data) {
        DataContext::AssignData(copy, Engine::DataValue::Copy(*data));
    }
}

void BindTMPText_RouteSelection_SelectedRouteName::BindData() { sources.FetchState(*this); }
void BindTMPText_RouteSelection_SelectedRouteName::Bindings() {
    BindTMPText::Bindings();
    BindAndEvaluate(sources.state.Get(), "SelectedRoute");
}
std::string BindTMPText_RouteSelection_SelectedRouteName::LocalizedText() {
    if (!sources.state || !sources.state->SelectedRoute()) {
        return {};
    }
    const auto& route = *sources.state->SelectedRoute();
    return route.RouteName();
}

void BindText_RouteSelection_PickBusHint::BindData() {
    sources.FetchState(*this);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
void BindText_RouteSelection_PickBusHint::Bindings() {
    BindTMPTextLocalized::Bindings();
    BindAndEvaluate(sources.state.Get(), "SelectedRoute");
}
// Picks the unrated hint only when it is certain: manager, state and selected route are all there,
// and the rating is absent or 0. In the other cases it falls back to the ordinary hint. No rating
// becomes 0 and gives the unrated key; a rating of 3 gives the ordinary one.
std::string BindText_RouteSelection_PickBusHint::LocalizedKey() {
    const bool rated = sources.routes == nullptr || !sources.state || !sources.state->SelectedRoute() ||
                       sources.routes->GetRatingForRoute(sources.state->SelectedRoute()->RouteID).value_or(0) != 0;
    return rated ? "ui_route_pick_bus" : "ui_route_pick_bus_unrated";
}

void BindText_RouteSelection_Route_Number::BindData() { sources.FetchEntry(*this, false, true); }
std::string BindText_RouteSelection_Route_Number::LocalizedText() { return sources.route ? sources.route->RouteNumber : "00"; }

void BindText_RouteSelection_Route_Tag::BindData() { sources.FetchEntry(*this, false, true); }
std::string BindText_RouteSelection_Route_Tag::LocalizedText() {
    return sources.route ? Engine::Localization::Get(Route::RouteTagLocaKey(sources.route->Tag)) : std::string();
}

// The derived class supplies the route through `RatedRoute` and must have filled `sources.tracker`
// in its `BindData`; without either, the star keeps `color2`.
glm::vec4 RatingStarBinding::Color() {
    const std::optional<Route> route = RatedRoute();
    if (!route || sources.tracker == nullptr) {
        return color2;
    }
    // Star positions count from 1, so a rating of 0 lights none. With a rating of 3, stars 1 to 3
    // get `color1` and stars 4 and 5 get `color2`.
    return sources.Rating(*route) >= starPosition ? color1 : color2;
}

void BindColor_Route_RatingStars::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { sources.tracker = value; });
}

void BindColor_SelectedRoute_RatingStars::BindData() {
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { sources.tracker = value; });
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
// Follows the route manager's active route and not the selection on the screen. It is read anew at
// each call, so there is no entry to fetch in `BindData`.
std::optional<Route> BindColor_SelectedRoute_RatingStars::RatedRoute() const {
    return sources.routes != nullptr ? sources.routes->ActiveRouteExcludeHidden() : std::nullopt;
}

void BindImageColor_RouteManager_ActiveRoute::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
void BindImageColor_RouteManager_ActiveRoute::Bindings() { BindImageColor::Bindings(); }
glm::vec4 BindImageColor_RouteManager_ActiveRoute::Color() {
    bool active = sources.route && sources.routes != nullptr && sources.routes->ActiveRoute() &&
                  sources.routes->ActiveRoute()->RouteID == sources.route->RouteID;
    return active ? ActiveColor : NormalColor;
}

// The bus pages.

void BindList_RouteSelection_FleetBuses::BindData() {
    BindExternal<BusManager>([this](BusManager* value) { sources.buses = value; });
}
void BindList_RouteSelection_FleetBuses::Bindings() { BindList::Bindings(); }
// The items are bus GUIDs and not the buses, so the list compares small keys; the bus itself is
// looked up in `InitInstance`.
std::vector<Guid> BindList_RouteSelection_FleetBuses::List() {
    std::vector<Guid> list;
    if (sources.buses != nullptr) {
        for (const FleetBus& bus : sources.buses->FleetBuses()) {
            list.push_back(bus.Guid);
        }
    }
    return list;
}
// Gives the tile a copy of the bus as it is at this moment. Without a bus manager the tile gets a
// default `FleetBus`, so it always has data of the expected type.
void BindList_RouteSelection_FleetBuses::InitInstance(Engine::Object& instance, const Guid& item) {
    DataContext::AssignData(instance,
                            Engine::DataValue::Copy(sources.buses != nullptr ? sources.buses->GetFleetBusByGuid(item) : FleetBus()));
}

void BindList_RouteManager_AssignedFleetBuses::BindData() {
    sources.FetchState(*this);
    BindExternal<BusManager>([this](BusManager* value) { sources.buses = value; });
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
void BindList_RouteManager_AssignedFleetBuses::Bindings() {
    BindList::Bindings();
    BindAndEvaluate(sources.state.Get());
}
// Walks the fleet and keeps the assigned buses, instead of returning the assignment list itself.
// With a fleet of A, B, C and assignments C, A the result is A, C; an assigned GUID that isn't in
// the fleet drops out.
std::vector<Guid> BindList_RouteManager_AssignedFleetBuses::List() {
    std::vector<Guid> list;
    if (sources.buses == nullptr || sources.routes == nullptr || !sources.state || !sources.state->SelectedRoute()) {
        return list;  // no selected route, no buses on it
    }
    auto assigned = sources.routes->GetAssignedBusesForRoute(sources.state->SelectedRoute()->RouteID);
    for (const FleetBus& bus : sources.buses->FleetBuses()) {
        if (std::ranges::find(assigned, bus.Guid) != assigned.end()) {
            list.push_back(bus.Guid);
        }
    }
    return list;
}
void BindList_RouteManager_AssignedFleetBuses::InitInstance(Engine::Object& instance, const Guid& item) {
    DataContext::AssignData(instance,
                            Engine::DataValue::Copy(sources.buses != nullptr ? sources.buses->GetFleetBusByGuid(item) : FleetBus()));
}

void BindButton_RouteSelection_PickBus::BindData() {
    sources.FetchState(*this);
    // Only the GUID is kept, so the click doesn't depend on the tile's data still being there.
    // Without a `FleetBus`, `bus` keeps its previous value.
    if (auto* fleetBus = Taviq::Application::UI::GetData<FleetBus>(*this)) {
        bus = fleetBus->Guid;
    }
}
void BindButton_RouteSelection_PickBus::OnClick() {
    if (sources.state && sources.state->GetBusSelection() != nullptr) {
        sources.state->GetBusSelection()->SetSelectedBus(bus);
    }
}

void BindActive_RouteSelection_BusPicked::BindData() {
    sources.FetchState(*this);
    if (auto* fleetBus = Taviq::Application::UI::GetData<FleetBus>(*this)) {
        bus = fleetBus->Guid;
    }
}
// Listens in two places: to the state for its bus selection, and to the selection object, which
// holds the picked GUID. The second needs an existing object and is skipped without one.
void BindActive_RouteSelection_BusPicked::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(sources.state.Get(), "BusSelection");
    if (sources.state && sources.state->GetBusSelection() != nullptr) {
        BindAndEvaluate(sources.state->GetBusSelection());
    }
}
// The empty test keeps a tile without a bus from matching a selection whose GUID is empty as well.
bool BindActive_RouteSelection_BusPicked::IsVisible() {
    return sources.state && sources.state->GetBusSelection() != nullptr && !bus.IsEmpty() &&
           sources.state->GetBusSelection()->SelectedBusGuid() == bus;
}

void BindText_RouteManager_AssignedBus::BindData() {
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
    if (auto* fleetBus = Taviq::Application::UI::GetData<FleetBus>(*this)) {
        bus = fleetBus->Guid;
    }
}
void BindText_RouteManager_AssignedBus::Bindings() { BindTMPText::Bindings(); }
// Goes from bus to route ID to route data. If either lookup fails, for example because the
// assigned ID isn't in the route database, the text falls through to the "not assigned" label.
std::string BindText_RouteManager_AssignedBus::LocalizedText() {
    if (sources.routes != nullptr) {
        if (auto route = sources.routes->TryGetRouteWithAssignedBusGuid(bus)) {
            if (auto data = sources.routes->RouteDB().TryGetRouteByGUID(*route)) {
                return data->RouteName();
            }
        }
    }
    return Engine::Localization::Get("ui_bus_notassigned");
}

void BindButtonPromptTextOverride_BuyRoute::BindData() { sources.FetchEntry(*this, false, true); }

// The managers are asked for here, after the base class has set up its own bindings; `BindData`
// fetches only the entry's route.
void BindButtonPromptTextOverride_BuyRoute::Bindings() {
    BindButtonPromptTextOverride::Bindings();
    BindExternal<UnlockManager>([this](UnlockManager* manager) { sources.unlocks = manager; });
    BindExternal<RouteManager>([this](RouteManager* manager) { sources.routes = manager; });
}

// Nullopt means no override. A locked route and an owned route both give nullopt, as does a
// missing manager or entry; only an unlocked route that isn't owned gets the buy label.
std::optional<std::string> BindButtonPromptTextOverride_BuyRoute::ButtonPromptText() const {
    const auto& route = sources.route;
    if (route && sources.unlocks != nullptr && sources.routes != nullptr && sources.unlocks->IsUnlocked(route->RouteID) &&
        !sources.routes->IsRoutePurchased(route->RouteID)) {
        return buttonPromptTextBuy;
    }
    return std::nullopt;
}

}  // namespace Taviq::Kelvor
