/*
 * Follows the satisfaction value from its start at the route's figure through merits, faults,
 * limits and the timed list of changes. The tests mostly send notifications and read the effect on
 * the satisfaction module, which listens to them; one test calls OnDriveEvent directly to choose
 * the size of the change. The value, the two running sums and the list are separate state, and
 * they are reset at different moments.
 */
#include "ScoringFixture.h"

namespace {

using namespace Taviq::Kelvor;
using T = DrivingNotificationsType;

TEST_F(ScoringTest, SatisfactionStartsAtTheRouteValueAndMovesByTheImpactsOfTheSign) {
    StartDrive();
    EXPECT_EQ(satisfaction->CurrentSatisfaction(), 60.0f);
    EXPECT_EQ(satisfaction->CurrentRouteFixedSatisfaction(), 60.0f);

    notifications->AddGenericNotification(T::StoppedAtBusStopPosition, 0.0f);  // severity 0 earns the full merit
    notifications->AddGenericNotification(T::HitNPV, -0.1f);                   // the size of a fault does not matter
    notifications->AddGenericNotification(T::BusStopKneeling, -1.0f);          // not displayed: costs nothing
    notifications->AddGenericNotification(T::HitObject, 1.0f);                 // no merit for this type
    EXPECT_EQ(satisfaction->CurrentSatisfaction(), 60.0f + 2.0f - 8.0f);
    EXPECT_EQ(satisfaction->PositiveSatisfaction(), 2.0f);
    EXPECT_EQ(satisfaction->NegativeSatisfaction(), -8.0f);
    // Only the two notifications that moved the value are listed; the ones without effect leave no
    // entry.
    EXPECT_EQ(satisfaction->SatisfactionChanges().Count(), 2);

    // A second BusSpawn (a bus change) starts the value again but keeps the sums.
    gameplay.RaiseEvent(GameplayEvent::BusSpawn, {}, route);
    EXPECT_EQ(satisfaction->CurrentSatisfaction(), 60.0f);
    // From here the value no longer equals the start plus the sums: it is 60, although +2 and -8
    // are still on record.
    EXPECT_EQ(satisfaction->NegativeSatisfaction(), -8.0f);
}

TEST_F(ScoringTest, SatisfactionStaysWithinItsLimits) {
    // The route is replaced before StartDrive, because BusSpawn is what hands its start value to
    // the module.
    route = std::make_shared<BusRoute>(100);
    StartDrive();
    notifications->AddGenericNotification(T::TicketSold, 1.0f);
    ASSERT_EQ(satisfaction->SatisfactionChanges().Count(), 1);
    // A change cut off at the limit is still listed, with what was asked for (3) beside what was
    // applied (0). The sums count the applied part. The reference is used only before the next
    // StartDrive, whose Reset empties the list.
    const auto& atTop = *satisfaction->SatisfactionChanges()[0];
    EXPECT_EQ(atTop.requestedChange, 3.0f);
    EXPECT_EQ(atTop.actualChange, 0.0f);
    EXPECT_EQ(satisfaction->PositiveSatisfaction(), 0.0f);
    EXPECT_EQ(satisfaction->NegativeSatisfaction(), 0.0f);

    route = std::make_shared<BusRoute>(10);
    StartDrive();
    // 10 - 15 would be -5; the value stops at 0, so only -10 is applied.
    satisfaction->OnDriveEvent(DriveEvent::None, false, -15.0f);
    EXPECT_EQ(satisfaction->CurrentSatisfaction(), 0.0f);
    EXPECT_EQ(satisfaction->SatisfactionChanges()[0]->actualChange, -10.0f);
}

TEST_F(ScoringTest, ChangesLeaveTheListAfterTheirTimeOfGameTime) {
    StartDrive();
    notifications->AddGenericNotification(T::HitPedestrian, -1.0f);
    satisfaction->AdvanceAutoRemoves(2.0f);
    notifications->AddGenericNotification(T::RanRedLight, -1.0f);
    satisfaction->AdvanceAutoRemoves(3.0f);
    // By now the first change is 5 s old and the second 3 s, so each runs on its own time from
    // when it was added.
    ASSERT_EQ(satisfaction->SatisfactionChanges().Count(), 1);
    EXPECT_EQ(satisfaction->SatisfactionChanges()[0]->changeReason.notification->type, T::RanRedLight);
    const auto kept = satisfaction->SatisfactionChanges()[0];
    satisfaction->SetAutoRemoveTime(kept, 0.0f);
    satisfaction->AdvanceAutoRemoves(60.0f);
    EXPECT_EQ(satisfaction->SatisfactionChanges().Count(), 1) << "a time of 0 keeps the change until the list is emptied";
    gameplay.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
    EXPECT_EQ(satisfaction->SatisfactionChanges().Count(), 0);
    // Reset leaves the value at 0; the start value comes back only with the next BusSpawn.
    EXPECT_EQ(satisfaction->CurrentSatisfaction(), 0.0f);
}

TEST_F(ScoringTest, TheGamesImpactTableCoversEveryTypeOnce) {
    // Start-up warns of every type without a record and of every type given twice.
    std::set<T> types;
    for (const auto& record : satisfaction->settings.ratingImpactSatisfactions) {
        // The insertion fails for a type already seen, so a duplicate is reported by name.
        EXPECT_TRUE(types.insert(record.type).second) << NameOf(record.type);
    }
    // A record for a new type has to raise this number too.
    EXPECT_EQ(types.size(), 20u);
    EXPECT_FALSE(types.contains(T::None));
}

}  // namespace
