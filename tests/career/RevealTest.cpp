// Reveal cards: one per kind while it waits, each item counted once, and nothing carried into another company; the
// displayed experience and counters that the screens count up.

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

TEST(Reveals, TheDisplayedExperienceCountsUpToTheRealTrack) {
    Testing::Career career;
    career.Found();
    RevealableExperienceInfo& shown = career.reveals.DriverInfo();
    career.experience->ApplyXP(ExperienceTarget::Driver, 700);  // level 3, 200 into it
    EXPECT_EQ(shown.Display().TotalXP(), 0);
    EXPECT_EQ(shown.Delta(), 200);
    EXPECT_TRUE(shown.ApplyAmount(300));
    EXPECT_EQ(shown.Display().Level(), 2);
    EXPECT_TRUE(shown.ApplyUpTo(10000));
    EXPECT_EQ(shown.Display().TotalXP(), 700) << "never past the real total";
    EXPECT_FALSE(shown.ApplyXP());
    EXPECT_FALSE(shown.ApplyAmount(1));

    // Over two seconds on an eased curve: slow at first, halfway at half time, exactly on the total at the end.
    career.experience->ApplyXP(ExperienceTarget::Driver, 1000);
    auto& screen = career.world.PersistentScene().CreateObject("RouteEnd").AddComponent<Engine::Component>();
    screen.StartRoutine(RevealManager::AnimateXPReveal(shown, 2.0f));
    std::vector<int64_t> totals;
    for (int frame = 0; frame < 150; ++frame) {
        career.world.Tick(1.0f / 60.0f);
        totals.push_back(shown.Display().TotalXP());
    }
    EXPECT_LT(totals[11] - 700, 50) << "a fifth of the way in, well under a fifth of the gain";
    EXPECT_NEAR(static_cast<double>(totals[59]), 1200.0, 40.0);
    EXPECT_TRUE(std::ranges::is_sorted(totals));
    EXPECT_EQ(totals.back(), 1700);

    career.experience->ApplyXP(ExperienceTarget::Driver, 50);
    screen.StartRoutine(RevealManager::AnimateXPReveal(shown, 0.0f));
    EXPECT_EQ(shown.Display().TotalXP(), 1750) << "no time: at once";
}

TEST(Reveals, CountersAndTheLastCardSavesTheProfile) {
    Testing::Career career;
    int saves = 0;
    career.reveals.InitDependencies({career.experience.get(), &career.company, &career.buses, [&] { ++saves; }});
    career.reveals.Init();
    career.Found();
    career.company.Payout(70000);
    RevealableValue& money = career.reveals.Currency();
    EXPECT_TRUE(money.ApplyAmount(50000));
    EXPECT_EQ(money.Value(), 50000);
    EXPECT_EQ(money.Delta(), 20000);
    EXPECT_TRUE(money.Apply());
    EXPECT_FALSE(money.ApplyUpTo(90000)) << "already the real value";
    EXPECT_EQ(career.reveals.BusSlots().RealValue(), career.buses.SlotCount());

    career.reveals.StageRevealable({Revealable::Currency{50000, RewardSource::LevelUp}});
    career.reveals.TriggerNextReveal();
    EXPECT_EQ(saves, 0);
    EXPECT_FALSE(career.reveals.UserNext());
    EXPECT_EQ(saves, 1) << "the last card dismissed";
}

}  // namespace
}  // namespace Taviq::Kelvor
