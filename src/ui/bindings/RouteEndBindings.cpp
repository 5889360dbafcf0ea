/*
 * Fills the card shown after a rated drive, along with its texts and star marks. The card's own
 * binding takes the current result from the rating module, hands it to the new card as its data
 * context, and the widgets inside take their copy from there through ResultOf. Services such as
 * the route, experience and reveal managers arrive separately through BindExternal callbacks, so
 * the texts test their pointers and stay empty or fall back to a plainer figure while one is
 * absent. The experience gain and the reputation goal can also follow the reveal manager's running
 * totals, so that they move together with the animated bars.
 */
#include "ui/bindings/RouteEndBindings.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/common/MoneyText.h"
#include "career/ExperienceManager.h"
#include "career/GameProgressionTracker.h"
#include "career/RevealManager.h"
#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "framework/binding/DataContext.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor {
namespace {

// Returns a copy of the result, so a widget keeps its figures without holding a pointer into the
// context. Without a RatingResult context the answer is empty, and the texts that hold it then
// read as an empty string.
std::optional<RatingResult> ResultOf(const Engine::Component& binding) {
    if (auto context = Application::UI::DataContext::FindDataContext<RatingResult>(binding.Owner())) {
        return *context->Value().As<RatingResult>();
    }
    return std::nullopt;
}

}  // namespace

// Zero decimals, in the selected locale's number style. The detour through double is exact for
// whole numbers up to 2^53.
std::string FormatFigure(int64_t value) {
    return Engine::TextFormat::Number(static_cast<double>(value), 0, Engine::Localization::SelectedLocale());
}

std::string NameOf(Rank rank) {
    switch (rank) {
        case Rank::None:
            return "None";
        case Rank::D:
            return "D";
        case Rank::C:
            return "C";
        case Rank::B:
            return "B";
        case Rank::A:
            return "A";
        case Rank::S:
            return "S";
    }
    // Reached only by a value outside the named ranks, which then shows as its bare number.
    return std::to_string(static_cast<int>(rank));
}

void BindPrefab_RatingSystem_RatingResult::Bindings() {
    BindPrefabValueType::Bindings();
    BindExternal<RatingGameplay>([this](RatingGameplay* module) {
        rating = module;
        // The module may arrive after the first evaluation, so the card is evaluated again here.
        // Data() copes with a null module by reporting nothing to show.
        Evaluate();
    });
}

std::optional<RatingResult> BindPrefab_RatingSystem_RatingResult::Data() {
    // A drive that was rated has a rank; before the first rating there is nothing to show.
    if (rating == nullptr || rating->CurrentResult().Rank == Rank::None) {
        return std::nullopt;
    }
    return rating->CurrentResult();
}

BindPrefab_RatingSystem_RatingResult::UpdateResponse BindPrefab_RatingSystem_RatingResult::NeedsUpdate(
    const std::optional<RatingResult>& oldValue, const std::optional<RatingResult>& newValue) {
    // Losing the result counts as invalid data only if there was one before; going from nothing to
    // nothing is no change.
    if (!newValue) {
        return oldValue ? UpdateResponse::InvalidData : UpdateResponse::SameData;
    }
    // These four figures decide whether two results count as the same drive; a difference in any
    // other field alone does not renew the card.
    const bool same = oldValue && oldValue->Rank == newValue->Rank && oldValue->PassengerSatisfaction == newValue->PassengerSatisfaction &&
                      oldValue->DiverXP == newValue->DiverXP && oldValue->TicketsSold == newValue->TicketsSold;
    // Equal figures still ask for new data while no card instance exists, otherwise an unchanged
    // result would never get its card.
    return same && Instance() != nullptr ? UpdateResponse::SameData : UpdateResponse::NewData;
}

void BindPrefab_RatingSystem_RatingResult::InitInstance(Engine::Object& copy, const std::optional<RatingResult>& data) {
    if (data) {
        Application::UI::DataContext::AssignData(copy, Engine::DataValue::Copy(*data));
    }
}

void BindActives_RatingResult_Rank::BindData() { result = ResultOf(*this); }

void BindText_RatingResult::BindData() { result = ResultOf(*this); }

void BindText_RatingResult::Bindings() {
    BindTMPText::Bindings();
    // Only the two experience figures have a bar to count with. For the others `shown` is left
    // alone, and LocalizedText prints the plain figure.
    const bool experience = figure == Figure::DriveXP || figure == Figure::ManagmentXP;
    if (!countedWithBar || !experience) {
        return;
    }
    BindExternal<RevealManager>([this](RevealManager* reveals) {
        // Without a reveal manager `shown` becomes null, which brings back the full, uncounted
        // gain.
        shown = reveals == nullptr ? nullptr : figure == Figure::DriveXP ? &reveals->DriverInfo() : &reveals->ManagmentInfo();
        BindAndEvaluate(shown);  // (un)subscribes with the binding: counts with the bar
    });
}

// The part of the gain that the bar has already taken in. What the bar still lacks, total minus
// shownTotal, is subtracted from the gain: with a gain of 114 and a total of 500, a bar at 386
// gives 0 and a bar at 450 gives 64. If the bar lags by more than this gain, the result stays at 0
// until it catches up. A zero or negative gain is returned as it is, which also keeps the clamp's
// upper bound from falling below its lower one.
int64_t BindText_RatingResult::Counted(int64_t gain, int64_t total, int64_t shownTotal) {
    return gain <= 0 ? gain : std::clamp<int64_t>(gain - (total - shownTotal), 0, gain);
}

std::string BindText_RatingResult::LocalizedText() {
    if (!result) {
        return {};
    }
    if (shown == nullptr) {
        return prefix + TextFor(*result, figure);
    }
    const int64_t gain = figure == Figure::DriveXP ? result->DiverXP : result->ManagerXP;
    // Once the bar has counted it all in, the gain is in the bar's own figure: a "+114" left beside "114 / 200"
    // reads as a counter that never finished.
    if (gain > 0 && shown->TotalXP() >= shown->RealTotalXP()) {
        return {};
    }
    return prefix + FormatFigure(Counted(gain, shown->RealTotalXP(), shown->TotalXP()));
}

std::string BindText_RatingResult::TextFor(const RatingResult& r, Figure figure) {
    switch (figure) {
        case Figure::Rank:
            return NameOf(r.Rank);
        case Figure::TicketsSold:
            return FormatFigure(r.TicketsSold);
        case Figure::FaresDoged:
            return FormatFigure(r.FaresDoged);
        case Figure::PassengerSatisfaction:
            return FormatFigure(r.PassengerSatisfaction);
        case Figure::FixedPassengerSatisfaction:
            return FormatFigure(r.FixedPassengerSatisfaction);
        case Figure::PositivePassengerSatisfaction:
            return FormatFigure(r.PositivePassengerSatisfaction);
        case Figure::NegativePassengerSatisfaction:
            return FormatFigure(r.NegativePassengerSatisfaction);
        case Figure::DriveEvents:
            return FormatFigure(r.DriveEvents);
        case Figure::DriveError:
            return FormatFigure(r.DriveError);
        case Figure::DriveXP:
            return FormatFigure(r.DiverXP);
        case Figure::ManagmentXP:
            return FormatFigure(r.ManagerXP);
    }
    return {};
}

void BindText_RatingResult_AssignedBuses::BindData() { result = ResultOf(*this); }
void BindText_RatingResult_AssignedBuses::Bindings() {
    BindTMPText::Bindings();
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
}
// The result only decides whether the text appears; the numbers come from the route manager as it
// stands now, not from the drive.
std::string BindText_RatingResult_AssignedBuses::LocalizedText() { return result && routes != nullptr ? TextFor(*routes) : std::string(); }

// Sums over the available routes: two routes with 2 of 3 and 1 of 4 buses assigned read "3/7". An
// id that the route database does not know adds to neither side, so both sums cover the same
// routes.
std::string BindText_RatingResult_AssignedBuses::TextFor(const RouteManager& routes) {
    int64_t assigned = 0;
    int64_t places = 0;
    for (const Guid& id : routes.GetAvailableRouteGuids(true)) {
        if (auto route = routes.RouteDB().TryGetRouteByGUID(id)) {
            assigned += routes.GetAmountOfAssignedBussesOnRoute(id);
            places += route->MaxNumberOfAssignedBussesValue();
        }
    }
    return fmt::format("{}/{}", assigned, places);
}

void BindText_RatingResult_AverageRouteRating::BindData() { result = ResultOf(*this); }
void BindText_RatingResult_AverageRouteRating::Bindings() {
    BindTMPText::Bindings();
    BindExternal<RouteManager>([this](RouteManager* manager) { routes = manager; });
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* manager) { tracker = manager; });
}
std::string BindText_RatingResult_AverageRouteRating::LocalizedText() {
    return result && routes != nullptr && tracker != nullptr ? TextFor(*routes, *tracker) : std::string();
}

std::string BindText_RatingResult_AverageRouteRating::TextFor(const RouteManager& routes, const GameProgressionTracker& tracker) {
    int64_t sum = 0;
    int64_t count = 0;
    for (const Guid& id : routes.GetAvailableRouteGuids(true)) {
        if (!routes.RouteDB().TryGetRouteByGUID(id)) {
            continue;
        }
        // A route with no recorded rating counts as 0 and still raises the count, so it pulls the
        // mean down: best ratings of 4 and 3 beside one unrated route give 7 / 3, shown with one
        // decimal as 2.3.
        sum += tracker.GetValue(TrackType::RouteRatingSpecific, TrackMode::Highest, id.ToString()).value_or(0);
        ++count;
    }
    // With no known route the mean is 0 instead of a division by zero.
    const double mean = count > 0 ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
    return Engine::TextFormat::Number(mean, 1, Engine::Localization::SelectedLocale());
}

void BindText_RouteEnd_ReputationObjective::Bindings() {
    BindTMPText::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
    BindExternal<RevealManager>([this](RevealManager* manager) {
        shown = manager != nullptr ? &manager->ManagmentInfo() : nullptr;
        BindAndEvaluate(shown);  // (un)subscribes with the binding: counts down with the reputation bar beside it
    });
}
std::string BindText_RouteEnd_ReputationObjective::LocalizedText() {
    if (experience == nullptr) {
        return {};
    }
    // Prefers the reveal manager's running figures, and reads the experience manager's own when
    // there are none to follow.
    return shown != nullptr ? TextFor(*experience, *shown) : TextFor(*experience, experience->ManagmentInfo());
}

std::string BindText_RouteEnd_ReputationObjective::TextFor(const ExperienceManager& experience, const IExperienceInfo& reputation) {
    // At the top level there is no next level to count towards, so a fixed text replaces the goal.
    if (reputation.MaxLevel()) {
        return Engine::Localization::Get("ui_reputation_maxlevel");
    }
    // Every level of the management pays the same money.
    Engine::TextArgs args;
    args.named.reserve(2);
    // The names "reputation" and "reward" are what the localized text refers to, so they must
    // change together with it.
    args.named.emplace_back("reputation", FormatFigure(reputation.NextLevelMissingXP()));
    args.named.emplace_back("reward", MoneyText(static_cast<double>(experience.Settings().levelUpMoney)));
    return Engine::Localization::Get("ui_rating_result_reputationobjective_description", args);
}

// Stars count from 1. One not yet revealed has no look at all; after that, up to `current` it is
// full, up to `max` half, and beyond that empty. With current 2, max 4 and all five revealed,
// stars 1 and 2 are full, 3 and 4 half, and 5 empty. The test against `current` comes first, so a
// star within both limits is full.
std::optional<RevealedStarType> BindActive_RouteEndUIState_RevealedStars::Shown(int star, int current, int max, int revealed) {
    if (star > revealed) {
        return std::nullopt;
    }
    if (star <= current) {
        return RevealedStarType::Full;
    }
    return star > max ? RevealedStarType::Empty : RevealedStarType::Half;
}

bool BindActive_RouteEndUIState_RevealedStars::IsVisible() {
    if (view == nullptr) {
        return false;
    }
    auto shown = Shown(static_cast<int>(starIndex), static_cast<int>(view->CurrentStars()), static_cast<int>(view->MaxStars()),
                       view->RevealedStars());
    // Each binding stands for one star in one look, so of the bindings for the same star only
    // those set to its present look are visible, and none before it is revealed.
    return shown && *shown == revealedStarType;
}

void BindText_ExperienceManager_AverageRouteRating::Bindings() {
    BindTMPText::Bindings();
    BindExternal<ExperienceManager>([this](ExperienceManager* manager) { experience = manager; });
}

std::string BindText_ExperienceManager_AverageRouteRating::LocalizedText() {
    // Uses plain std::to_string, so unlike FormatFigure the text does not follow the selected
    // locale.
    return experience != nullptr ? std::to_string(experience->CalculateAverageRatingFromAssignedBusses()) : std::string();
}

}  // namespace Taviq::Kelvor
