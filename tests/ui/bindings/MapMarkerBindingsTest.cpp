// Which of its seven icons a stop group's marker shows, in the route map and in the main menu.

#include <gtest/gtest.h>

#include "ui/bindings/MapMarkerBindings.h"

namespace Taviq::Kelvor {
namespace {

// Each row is judged by itself, so the table can grow in any order. Rows that differ in one value
// show what that value decides: in the route menu the third flag turns MissionOnOther into
// MissionOnRoute, while in the main menu the fourth does.
TEST(StopGroupIcon, TheIconFollowsTheMenuAndTheStopsState) {
    using M = MarkerMenuState;
    using S = BusStopMissionState;
    using I = StopGroupIcon;
    struct Case {
        M menu;
        StopGroupMarkerState state;
        I expected;
    };
    // The same locked stop with a generic mission gives LockedMission in the route menu but None
    // in the main menu, where only the specific mission still marks it. An unknown menu gives None
    // even for a stop on a specific mission.
    const Case cases[] = {
        {M::RouteMenu, {true, false, true, false, S::OnSpecificMission}, I::MissionOnRoute},
        {M::RouteMenu, {true, false, false, false, S::OnSpecificMission}, I::MissionOnOther},
        {M::RouteMenu, {true, false, false, false, S::None}, I::Normal},
        {M::RouteMenu, {false, true, true, false, S::None}, I::Unlocking},
        {M::RouteMenu, {false, true, true, false, S::OnGenericMission}, I::UnlockingMission},
        {M::RouteMenu, {false, false, false, false, S::None}, I::Locked},
        {M::RouteMenu, {false, false, false, false, S::OnGenericMission}, I::LockedMission},
        {M::MainMenu, {true, false, false, true, S::None}, I::Normal},
        {M::MainMenu, {true, false, false, true, S::OnGenericMission}, I::MissionOnRoute},
        {M::MainMenu, {false, false, false, false, S::OnSpecificMission}, I::LockedMission},
        {M::MainMenu, {true, false, false, false, S::OnSpecificMission}, I::MissionOnOther},
        {M::MainMenu, {false, false, false, false, S::OnGenericMission}, I::None},
        {M::Unknown, {true, false, true, true, S::OnSpecificMission}, I::None},
    };
    // The index in the message is the row's place in the table, counted from zero.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ChooseStopGroupIcon(cases[i].menu, cases[i].state), cases[i].expected) << "case " << i;
    }
}

}  // namespace
}  // namespace Taviq::Kelvor
