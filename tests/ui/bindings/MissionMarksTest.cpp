/*
 * Feeds lists of route mission states to MissionMarks and checks both of its results: the marks it
 * returns, and the count and collapsed flag it writes into the list's UI state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/bindings/MissionMarkerBindings.h"

namespace {

using namespace Taviq::Kelvor;
using S = RouteMissionState;

TEST(MissionMarks, SortAndFoldTheMarksOfAList) {
    // The count is kept apart from the marks shown because folding separates them: the third case
    // shows one mark and counts five.
    struct Case {
        std::vector<S> states;
        std::vector<S> shown;
        int counted;
        bool collapsed;
    };
    const Case cases[] = {
        // Most specific first; the unmarked do not count.
        {{S::OnGenericMission, S::None, S::OnSpecificMission, S::OnSpecificBusStopMission},
         {S::OnSpecificMission, S::OnSpecificBusStopMission, S::OnGenericMission},
         3,
         false},
        {{S::OnGenericMission, S::OnGenericMission, S::OnSpecificMission, S::OnGenericMission},
         {S::OnSpecificMission, S::OnGenericMission, S::OnGenericMission, S::OnGenericMission},
         4,
         false},
        // The fifth folds them into the most specific, beside the count.
        {{S::OnGenericMission, S::OnSpecificBusStopMission, S::OnGenericMission, S::OnGenericMission, S::OnGenericMission},
         {S::OnSpecificBusStopMission},
         5,
         true},
        {{S::None, S::None}, {}, 0, false},
    };
    for (const Case& c : cases) {
        // The flag starts as the opposite of the expected value, so a call that left it unwritten
        // would fail in every case.
        MissionListUIState ui;
        ui.Collapsed = !c.collapsed;  // what the list showed before changes
        // The 5 is the number of marks at which the list folds: four are still shown one by one.
        EXPECT_EQ(MissionMarks(c.states, S::OnGenericMission, 5, ui), c.shown);
        EXPECT_EQ(ui.MissionCountFiltered, c.counted);
        EXPECT_EQ(ui.Collapsed, c.collapsed);
    }
}

}  // namespace
