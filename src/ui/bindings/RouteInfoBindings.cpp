/*
 * Feeds the district and route lists, texts, visibility switches, rating stars and experience
 * slider with their values. BindData runs first and gathers what a binding needs into its own
 * sources: the district or route of the entry it sits in, and service pointers handed over through
 * BindExternal callbacks. The value methods, such as List, LocalizedText, IsVisible or Value, then
 * read those sources whenever they are asked. A missing entry or service is an ordinary case here
 * and gives an empty, hidden or zero result instead of a failure. Only the selection binding adds
 * a subscription of its own, to the screen state.
 */
#include "ui/bindings/RouteInfoBindings.h"

#include <fmt/format.h>

#include "app/common/MoneyText.h"
#include "career/GameProgressionTracker.h"
#include "career/UnlockManager.h"
#include "drive/RatingGameplay.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor {

// Depends on no entry, since the districts come from the service as a whole.
void BindList_RouteManager_Districs::BindData() {
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
std::vector<District> BindList_RouteManager_Districs::List() {
    return sources.routes != nullptr ? sources.routes->GetDistricts() : std::vector<District>{};
}

// The two flags of FetchEntry choose what is taken from the entry: true, false for bindings that
// read the district, false, true for those that read the route.
void BindList_RouteManager_Routes::BindData() {
    sources.FetchEntry(*this, true, false);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
std::vector<Route> BindList_RouteManager_Routes::List() {
    std::vector<Route> list;
    if (sources.routes == nullptr || !sources.district) {
        return list;
    }
    // Hidden routes are skipped one by one, so the rest keep the order in which the database gives
    // them. A district whose routes are all hidden gives an empty list.
    for (const Route& route : sources.routes->RouteDB().GetRoutesForDistrict(sources.district->ID)) {
        if (!sources.routes->IsRouteHidden(route)) {
            list.push_back(route);
        }
    }
    return list;
}

void BindText_District_Level::BindData() { sources.FetchEntry(*this, true, false); }
std::string BindText_District_Level::LocalizedText() {
    if (!sources.district) {
        return {};
    }
    // Without a key the bare number is shown, so level 3 reads "3". With one, the level is passed
    // as the text's only argument.
    return textKey.empty() ? fmt::format("{}", sources.district->Level)
                           : Engine::Localization::Get(textKey, Engine::TextArgs{sources.district->Level});
}

void BindText_District_Name::BindData() { sources.FetchEntry(*this, true, false); }
std::string BindText_District_Name::LocalizedKey() { return sources.district ? sources.district->DistrictNameFull() : std::string(); }

void BindActive_Route_IsPurchased::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
bool BindActive_Route_IsPurchased::IsVisible() {
    return sources.route && sources.routes != nullptr && sources.routes->IsRoutePurchased(sources.route->RouteID);
}

void BindActive_Route_IsUnlocked::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<UnlockManager>([this](UnlockManager* value) { sources.unlocks = value; });
}
// Unlocking is asked of the UnlockManager and ownership of the RouteManager, so this answer says
// nothing about whether the route was bought.
bool BindActive_Route_IsUnlocked::IsVisible() {
    return sources.route && sources.unlocks != nullptr && sources.unlocks->IsUnlocked(sources.route->RouteID);
}

void BindActive_Route_IsActiveRoute::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
// The active route belongs to the RouteManager, while the selected one belongs to the screen
// state. The two can differ, so don't swap one test for the other.
bool BindActive_Route_IsActiveRoute::IsVisible() {
    return sources.route && sources.routes != nullptr && sources.routes->ActiveRouteGuid() == sources.route->RouteID;
}

void BindActive_Route_IsSelected::BindData() {
    sources.FetchState(*this);
    sources.FetchEntry(*this, false, true);
}
// Relies on BindData having fetched the state. The base's bindings are kept, and "SelectedRoute"
// is added because the answer depends on the selection as well as on the entry. The string has to
// match the name under which the state reports that change.
void BindActive_Route_IsSelected::Bindings() {
    BindActive::Bindings();
    BindAndEvaluate(sources.state.Get(), "SelectedRoute");
}
// The order of the tests matters: the state and its optional selection are both checked before the
// selection is dereferenced. Routes are compared by RouteID, so separate copies of the same route
// still match.
bool BindActive_Route_IsSelected::IsVisible() {
    return sources.route && sources.state && sources.state->SelectedRoute() &&
           sources.state->SelectedRoute()->RouteID == sources.route->RouteID;
}

void BindText_Route_PurchasePrice::BindData() { sources.FetchEntry(*this, false, true); }
std::string BindText_Route_PurchasePrice::LocalizedText() { return sources.route ? MoneyText(sources.route->RoutePrice) : std::string(); }

void BindTMPText_Route_RouteName::BindData() { sources.FetchEntry(*this, false, true); }
std::string BindTMPText_Route_RouteName::LocalizedText() { return sources.route ? sources.route->RouteName() : std::string(); }

void BindText_RouteManager_RouteCount::BindData() {
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
std::string BindText_RouteManager_RouteCount::LocalizedText() {
    if (sources.routes == nullptr) {
        return {};
    }
    // Both counts go through the selected locale's number format, unlike the bus counts below,
    // which are written as plain digits.
    const auto& locale = Engine::Localization::SelectedLocale();
    return Engine::TextFormat::Number(sources.routes->RouteCount(), 0, locale) + " / " +
           Engine::TextFormat::Number(sources.routes->RouteMaxCount(), 0, locale);
}

void BindText_Route_AssignedBusCount::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
std::string BindText_Route_AssignedBusCount::LocalizedText() {
    if (!sources.route || sources.routes == nullptr) {
        return "0";
    }
    return std::to_string(sources.routes->GetAssignedBusesForRoute(sources.route->RouteID).size());
}

void BindText_RouteManager_AssignedBusses::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
std::string BindText_RouteManager_AssignedBusses::LocalizedText() {
    if (!sources.route || sources.routes == nullptr) {
        return {};
    }
    // The map decides first: a route found in it shows its list's size against the slots, so two
    // buses with four slots give "2/4", and ownership is not asked.
    const auto& lists = sources.routes->RoutesWithAssignedBusses();
    const int slots = sources.route->MaxNumberOfAssignedBussesValue();
    if (auto found = lists.find(sources.route->RouteID); found != lists.end()) {
        return fmt::format("{}/{}", found->second.size(), slots);
    }
    // A route without a list in the map may still be owned, and then reads "0/4" for four slots.
    // Only an unowned one gets the dashes.
    return sources.routes->IsRoutePurchased(sources.route->RouteID) ? fmt::format("0/{}", slots) : "---";
}

void BindActive_Route_IsMarked::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<UnlockManager>([this](UnlockManager* value) { sources.unlocks = value; });
}
bool BindActive_Route_IsMarked::IsVisible() {
    return sources.route && sources.unlocks != nullptr && sources.unlocks->IsState(sources.route->RouteID, UnlockableState::Marked);
}

void BindActive_Route_HasAssignedBusses::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
bool BindActive_Route_HasAssignedBusses::IsVisible() {
    return sources.route && sources.routes != nullptr && sources.routes->GetAmountOfAssignedBussesOnRoute(sources.route->RouteID) > 0;
}

// Two services are needed: the tracker goes into the sources for the rating lookup, and
// RatingGameplay turns that rating into experience.
void BindText_Route_XPPerShift::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { sources.tracker = value; });
    BindExternal<RatingGameplay>([this](RatingGameplay* value) { rating = value; });
}
std::string BindText_Route_XPPerShift::LocalizedText() {
    if (!sources.route || rating == nullptr) {
        return {};
    }
    return fmt::format("{}", rating->CalculateAssignedBusXPForRoute(sources.Rating(*sources.route)));
}

void BindText_RouteManager_TotalAssignedBusses::BindData() {
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
std::string BindText_RouteManager_TotalAssignedBusses::LocalizedText() {
    return sources.routes != nullptr ? fmt::format("{}", sources.routes->TotalAssignedBusses()) : std::string();
}

void BindActives_Route_Rating::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { sources.tracker = value; });
}
// The rating itself is the number of targets shown, so a rating of 4 shows the first four.
int BindActives_Route_Rating::VisibleCount() { return sources.route ? sources.Rating(*sources.route) : 0; }

void BindText_RouteManager_Rating::BindData() {
    sources.FetchEntry(*this, false, true);
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { sources.tracker = value; });
}
std::string BindText_RouteManager_Rating::LocalizedText() {
    // A missing tracker gives an empty text, not the "none" text below, which is kept for a route
    // known to have no rating.
    if (!sources.route || sources.tracker == nullptr) {
        return {};
    }
    // A route never driven has no rating to tell: "Stars at best: 0" would read as a drive that went badly.
    const int rating = sources.Rating(*sources.route);
    if (rating <= 0) {
        return Engine::Localization::Get("ui_rating_none");
    }
    // The text carries its own separator: "Stars at best: " then the number.
    return Engine::Localization::Get("ui_rating_text") + std::to_string(rating);
}

void BindText_RouteManager_CurrentRouteName::BindData() {
    BindExternal<RouteManager>([this](RouteManager* value) { sources.routes = value; });
}
std::string BindText_RouteManager_CurrentRouteName::LocalizedText() {
    // Two separate cases end in an empty name: no service, which leaves the pointer null, and a
    // service without an active route, which the second test catches.
    const auto* active = sources.routes != nullptr ? &sources.routes->ActiveRoute() : nullptr;
    return active != nullptr && *active ? (*active)->RouteName() : std::string();
}

void BindSlider_District_XP::BindData() {
    sources.FetchEntry(*this, true, false);
    BindExternal<ExperienceManager>([this](ExperienceManager* value) { experience = value; });
}
// Shared by Value and MaxValue, so both ends of the slider come from the same district record and
// fall back together. It is looked up anew on each call and nothing is cached.
std::optional<ExperienceInfo> BindSlider_District_XP::Info() const {
    if (!sources.district || experience == nullptr) {
        return std::nullopt;
    }
    return experience->GetDistrictExperienceInfo(sources.district->ID);
}
// With 40 as LevelXP and 100 as NextLevelXP, the slider stands at 40 in a range of 0 to 100.
float BindSlider_District_XP::Value() {
    auto info = Info();
    return info ? static_cast<float>(info->LevelXP()) : 0.0f;
}
// Without a record the maximum is 0 like the minimum, so the range is empty and code that divides
// by it must allow for that.
float BindSlider_District_XP::MaxValue() {
    auto info = Info();
    return info ? static_cast<float>(info->NextLevelXP()) : 0.0f;
}

}  // namespace Taviq::Kelvor
