/*
 * Turns recorded progress into the texts of the statistics screen and lists the purchased routes.
 * A `StatisticsFigure` says what to look up; for figures tied to a list entry, `BindData` first
 * takes the parameter from the entry's route or district, and `LocalizedText` later passes it to
 * `Read` with the tracker. `Read` keeps "nothing recorded" apart from zero, and each text decides
 * how to show that.
 */
#include "ui/bindings/StatisticsBindings.h"

#include <algorithm>

#include "engine/text/Localization.h"
#include "engine/text/TextFormat.h"
#include "framework/binding/DataContext.h"
#include "persistence/EnumNames.h"
#include "routes/RouteManager.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

/// The parameter an entry of a list gives its figures: its route's identifier or its district's name.
std::string EntryParam(const Engine::Component& binding, StatisticsFigure::Param from) {
    if (from == StatisticsFigure::Param::Route) {
        if (auto context = DataContext::FindDataContext<Route>(binding.Owner())) {
            return context->Value().As<Route>()->RouteID.ToString();
        }
    } else if (from == StatisticsFigure::Param::District) {
        if (auto context = DataContext::FindDataContext<District>(binding.Owner())) {
            return EnumText(context->Value().As<District>()->ID);
        }
    }
    // Empty for `Fixed` and `AllEntries`, which don't use it, and for an entry without the data
    // context it needs; `Read` relies on the latter.
    return {};
}

}  // namespace

std::optional<int64_t> StatisticsFigure::Read(const GameProgressionTracker& tracker, std::string_view entryParam) const {
    switch (from) {
        case Param::Fixed:
            return tracker.GetValue(type, mode, param);
        case Param::Route:
        case Param::District:
            // An entry without its route or district counts nothing rather than the company's total.
            return entryParam.empty() ? std::nullopt : tracker.GetValue(type, mode, entryParam);
        case Param::AllEntries:
            break;
    }
    // Stays empty until a first value is found, so a type without records gives none rather than
    // 0. Recorded values of 3 and 4 beside a track without a value give 7.
    std::optional<int64_t> sum;
    for (const auto& [key, track] : tracker.Tracks()) {
        if (track.trackType == type) {
            if (auto value = tracker.GetValue(type, mode, track.param)) {
                sum = sum.value_or(0) + *value;
            }
        }
    }
    return sum;
}

void BindText_Statistics_Track::BindData() { entryParam = EntryParam(*this, figure.from); }

void BindText_Statistics_Track::Bindings() {
    BindTMPText::Bindings();
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { tracker = value; });
}

std::string BindText_Statistics_Track::LocalizedText() {
    // A missing tracker and a missing record both show as 0 here, unlike the rank text.
    const int64_t value = tracker != nullptr ? figure.Read(*tracker, entryParam).value_or(0) : 0;
    if (!textKey.empty()) {
        return Engine::Localization::Get(textKey, Engine::TextArgs{value});
    }
    return Engine::TextFormat::Number(static_cast<double>(value), 0, Engine::Localization::SelectedLocale());
}

std::string BindText_Statistics_BestRank::RankText(std::optional<int64_t> rank) {
    static constexpr const char* kLetters[] = {"D", "C", "B", "A", "S"};
    // The range check guards the array index below: rank 4 reads index 3, "A", while 0 or 6 would
    // fall outside the five letters.
    if (!rank || *rank < 1 || *rank > 5) {
        return "\u2013";
    }
    return kLetters[*rank - 1];
}

void BindText_Statistics_BestRank::BindData() { entryParam = EntryParam(*this, figure.from); }

void BindText_Statistics_BestRank::Bindings() {
    BindTMPText::Bindings();
    BindExternal<GameProgressionTracker>([this](GameProgressionTracker* value) { tracker = value; });
}

std::string BindText_Statistics_BestRank::LocalizedText() {
    // The optional is passed on as it is, so that no record becomes the dash and not a rank of 0.
    return RankText(tracker != nullptr ? figure.Read(*tracker, entryParam) : std::nullopt);
}

std::vector<Route> BindList_Statistics_OwnedRoutes::OwnedRoutes(const RouteManager& routes) {
    std::vector<Route> owned;
    for (const Route& route : routes.GetRoutes(false)) {
        // Walking the catalogue and testing each route, rather than walking the purchases, is what
        // keeps the catalogue's order.
        if (routes.IsRoutePurchased(route.RouteID)) {
            owned.push_back(route);
        }
    }
    return owned;
}

void BindList_Statistics_OwnedRoutes::BindData() {
    BindExternal<RouteManager>([this](RouteManager* value) { routes = value; });
}

std::vector<Route> BindList_Statistics_OwnedRoutes::List() { return routes != nullptr ? OwnedRoutes(*routes) : std::vector<Route>{}; }

}  // namespace Taviq::Kelvor
