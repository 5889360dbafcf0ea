#include <gtest/gtest.h>

#include "career/GameProgressionTracker.h"
#include "ui/bindings/StatisticsBindings.h"

namespace {

using namespace Taviq::Kelvor;
using Param = StatisticsFigure::Param;

TEST(StatisticsFigures, ReadTheCompanysTotalsEntriesAndSums) {
    GameProgressionTracker tracker;
    tracker.TrackValue(TrackType::RouteDriven, "", TrackMode::Increment, 3);
    tracker.TrackValue(TrackType::RouteDrivenSpecific, "route-a", TrackMode::Increment, 2);
    tracker.TrackValue(TrackType::RouteDrivenSpecific, "route-b", TrackMode::Increment, 1);
    tracker.TrackValue(TrackType::MissionCompleted, "mission-1", TrackMode::Increment, 1);
    tracker.TrackValue(TrackType::MissionCompleted, "mission-2", TrackMode::Increment, 1);
    tracker.TrackValue(TrackType::RouteRatingSpecific, "route-a", TrackMode::Highest, 4);

    EXPECT_EQ(StatisticsFigure({TrackType::RouteDriven}).Read(tracker), 3);
    // Every mission keeps a count of its own; the screen shows how many were completed in all.
    EXPECT_EQ(StatisticsFigure({TrackType::MissionCompleted, TrackMode::Increment, Param::AllEntries}).Read(tracker), 2);
    const StatisticsFigure perRoute{TrackType::RouteDrivenSpecific, TrackMode::Increment, Param::Route};
    EXPECT_EQ(perRoute.Read(tracker, "route-a"), 2);
    EXPECT_EQ(perRoute.Read(tracker, "route-c"), std::nullopt);
    // An entry that has lost its route counts nothing, not the company's total under the empty key.
    tracker.TrackValue(TrackType::RouteDrivenSpecific, "", TrackMode::Increment, 9);
    EXPECT_EQ(perRoute.Read(tracker, ""), std::nullopt);
    // The sum reads the asked mode only: a route's best rank does not add to its drives.
    EXPECT_EQ(StatisticsFigure({TrackType::RouteRatingSpecific, TrackMode::Increment, Param::AllEntries}).Read(tracker), 0);
    EXPECT_EQ(StatisticsFigure({TrackType::BuyBus, TrackMode::Increment, Param::AllEntries}).Read(tracker), std::nullopt);
}

TEST(StatisticsFigures, BestRankShowsItsLetterOrADash) {
    struct Case {
        std::optional<int64_t> rank;
        const char* shown;
    };
    for (Case c : {Case{1, "D"}, Case{3, "B"}, Case{5, "S"}, Case{std::nullopt, "\u2013"}, Case{0, "\u2013"}, Case{6, "\u2013"},
                   Case{-2, "\u2013"}}) {
        EXPECT_EQ(BindText_Statistics_BestRank::RankText(c.rank), c.shown) << c.rank.value_or(-99);
    }
}

}  // namespace
