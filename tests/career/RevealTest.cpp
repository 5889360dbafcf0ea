// Reveal cards: one per kind while it waits, each item counted once, and nothing carried into another company.

#include "CareerFixture.h"

namespace Taviq::Kelvor {
namespace {

TEST(Reveals, AnUnseenUnlockStagedAgainDoesNotInflateItsCard) {
    Testing::Career career;
    career.Found();
    career.experience->ApplyXP(ExperienceTarget::Driver, 200);  // two buses open
    career.reveals.Clear();
    career.unlocks.RefreshUnlocks();  // main menu
    career.unlocks.RefreshUnlocks();  // main menu again, nothing seen in between
    ASSERT_EQ(career.reveals.QueuedCount(), 1u);
    career.reveals.TriggerNextReveal();
    ASSERT_TRUE(career.reveals.CurrentReveal());
    EXPECT_EQ(career.reveals.CurrentReveal()->Value(), 2);
    EXPECT_EQ(career.reveals.CurrentReveal()->TitleKey(), "BusData_Corvane10_Name");
    // A later unlock of the same kind gets a card of its own.
    career.unlocks.RefreshUnlocks();
    EXPECT_EQ(career.reveals.QueuedCount(), 1u);
}

TEST(Reveals, TitleKeysAndManagementMoney) {
    Revealable district{std::vector<District>{{DistrictID::OldTown, 1}}};
    EXPECT_EQ(district.TitleKey(), "District_OldTown_NameFull");
    Testing::Career career;
    career.Found();
    career.reveals.Clear();
    career.experience->ApplyXP(ExperienceTarget::Managment, 260);  // two levels
    ASSERT_EQ(career.reveals.QueuedCount(), 2u);
    career.reveals.TriggerNextReveal();
    EXPECT_EQ(career.reveals.CurrentReveal()->Type(), RewardType::Currency);
    EXPECT_EQ(career.reveals.CurrentReveal()->Value(), 50000);
    EXPECT_EQ(career.reveals.CurrentReveal()->TitleKey(), "LevelUp_name");
    career.reveals.SetSupressReveals(true);  // put back
    EXPECT_FALSE(career.reveals.CurrentReveal());
    EXPECT_EQ(career.reveals.QueuedCount(), 2u);
    career.reveals.TriggerNextReveal();
    EXPECT_FALSE(career.reveals.CurrentReveal());

    career.slot = 1;
    career.Found();  // another company
    EXPECT_EQ(career.reveals.QueuedCount(), 0u);
}

}  // namespace
}  // namespace Taviq::Kelvor
