// What is locked, what stays unlocked after a reload, and the seen-state of listed items.

#include "CareerFixture.h"

namespace Taviq::Kelvor {
namespace {

class Unlocks : public ::testing::Test {
protected:
    void SetUp() override { career.Found(); }
    [[nodiscard]] Guid Named(std::string_view name) const { return career.routes.RouteDB().TryGetRouteByName(name)->ID(); }
    Testing::Career career;
};

TEST_F(Unlocks, TheStartingBusRouteAndDistrictAreOpen) {
    EXPECT_TRUE(career.unlocks.IsUnlocked(BusID::Aldern12));
    EXPECT_FALSE(career.unlocks.IsNew(BusID::Aldern12));  // unlisted: never new
    EXPECT_TRUE(career.unlocks.IsUnlocked(Named("IntroRoute")));
    EXPECT_TRUE(career.unlocks.IsUnlocked(DistrictID::Meadowside));
    EXPECT_FALSE(career.unlocks.IsUnlocked(BusID::Voltara18));
    EXPECT_FALSE(career.unlocks.IsUnlocked(DistrictID::Linden));
    EXPECT_FALSE(career.unlocks.IsUnlocked(Named("Linden1")));
    career.company.SetData({0, true});
    EXPECT_TRUE(career.unlocks.IsUnlocked(Named("Linden1")));  // a sandbox company has everything
}

TEST_F(Unlocks, UnlockedOnceStaysUnlockedAfterAReload) {
    career.experience->ApplyXP(ExperienceTarget::Driver, 200);  // level 2 opens two small buses
    ASSERT_TRUE(career.unlocks.IsUnlocked(BusID::Pellby9));
    career.company.SetData({0, true});
    EXPECT_TRUE(career.unlocks.RefreshUnlocks().buses.empty()) << "a sandbox company is shown no unlocks";
    career.company.SetData({0, false});
    ASSERT_EQ(career.unlocks.RefreshUnlocks().buses, (std::vector<BusID>{BusID::Corvane10, BusID::Pellby9}));
    ASSERT_EQ(career.Save(), SaveOperationResult::Sucess);
    // A save from before the level, with the bus stored as unlocked and seen.
    std::string file = career.folder->Read("Profile0.save");
    career.folder->Write("Profile0.save", file.replace(file.find("\"DriverXP\":200"), 14, "\"DriverXP\":0"));
    career.tracker.Reset();
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    EXPECT_EQ(career.experience->DriverInfo().Level(), 1);
    EXPECT_TRUE(career.unlocks.IsUnlocked(BusID::Pellby9));
}

TEST_F(Unlocks, SeenState) {
    career.experience->ApplyXP(ExperienceTarget::Driver, 200);
    EXPECT_TRUE(career.unlocks.IsNew(BusID::Pellby9));
    career.unlocks.AdvanceState(BusID::Pellby9, UnlockableState::Marked);  // not marked yet: nothing
    EXPECT_TRUE(career.unlocks.IsNew(BusID::Pellby9));
    career.unlocks.ClearNew(BusID::Pellby9);
    EXPECT_TRUE(career.unlocks.IsState(BusID::Pellby9, UnlockableState::Marked));
    EXPECT_EQ(career.unlocks.RefreshUnlocks().buses, std::vector<BusID>{BusID::Corvane10});  // shown once, not staged again
    career.unlocks.AdvanceState(BusID::Pellby9, UnlockableState::Marked);
    EXPECT_TRUE(career.unlocks.IsState(BusID::Pellby9, UnlockableState::Cleared));
    ASSERT_EQ(career.Save(), SaveOperationResult::Sucess);
    ASSERT_EQ(career.Load(), SaveOperationResult::Sucess);
    EXPECT_TRUE(career.unlocks.IsState(BusID::Pellby9, UnlockableState::Cleared));
}

TEST_F(Unlocks, EveryDistrictOpensThroughTheStory) {
    // No district experience is paid for drives, so the districts must open through what the story reports.
    for (DistrictID district : kAllDistricts) {
        if (district == DistrictID::Meadowside) {
            continue;
        }
        EXPECT_FALSE(career.unlocks.IsUnlocked(district));
    }
    while (!career.missions->HasCompletedAllMissions()) {
        career.missions->ForceCompleteCurrentMission();
    }
    for (DistrictID district : kAllDistricts) {
        EXPECT_TRUE(career.unlocks.IsUnlocked(district)) << EnumText(district);
    }
}

}  // namespace
}  // namespace Taviq::Kelvor
