/*
 * Checks how satisfaction turns into a rank and experience, first with single values and then with
 * whole drives. The drives need no bus and no ticking world: Drive feeds the notification and
 * ticket modules the calls a route would cause, satisfaction follows the notifications, and the
 * rating gathers the three into a RatingResult. StartDrive opens each drive with a Reset, so one
 * test can run several in a row.
 */
#include "ScoringFixture.h"
#include "routes/BusStop.h"

namespace {

using namespace Taviq::Kelvor;
using T = DrivingNotificationsType;

// The notifications take a stop as a reference to a Trackable, so an empty one is enough to tell
// the stops apart.
class Stop : public Engine::Trackable {};

TEST_F(ScoringTest, RanksFromTheThresholdTable) {
    struct Case {
        float satisfaction;
        Rank rank;
    };
    // Thresholds are inclusive: 90 is already S and 75 is still A, while 89 falls short of S.
    // Values under zero end in the lowest rank.
    for (const Case& c : {Case{90.0f, Rank::S}, Case{89.0f, Rank::A}, Case{75.0f, Rank::A}, Case{59.9f, Rank::C}, Case{0.0f, Rank::D},
                          Case{-5.0f, Rank::D}, Case{100.0f, Rank::S}}) {
        EXPECT_EQ(rating->RankFor(c.satisfaction), c.rank) << c.satisfaction;
    }
    rating->settings.ExperienceToRating = {{Rank::A, 50.0f}, {Rank::D, 10.0f}};
    // The table has to be sorted again after each change, before RankFor is asked.
    rating->SortRanks();
    EXPECT_EQ(rating->RankFor(0.0f), Rank::D) << "below every threshold still earns the lowest";
    EXPECT_EQ(rating->RankFor(50.0f), Rank::A);
    rating->settings.ExperienceToRating.clear();
    rating->SortRanks();
    EXPECT_EQ(rating->RankFor(50.0f), Rank::None);
}

TEST_F(ScoringTest, DriverExperienceFromRankAndSatisfaction) {
    EXPECT_EQ(rating->DriverExperience(Rank::S, 90), 122) << "122.5 rounds to the even number";
    EXPECT_EQ(rating->DriverExperience(Rank::C, 45), 102);
    // The lowest rank with no satisfaction leaves the base of 100.
    EXPECT_EQ(rating->DriverExperience(Rank::D, 0), 100);
    EXPECT_EQ(rating->ManagerExperience(0), 50);
    // Both points lie on 50 + 100 * n: n = 0 gives 50 and n = 3 gives 350.
    EXPECT_EQ(rating->ManagerExperience(3), 350);
}

/// A drive of four stops as the route runs it: the bus starts in the first, serves every one and leaves it.
class DriveRulesTest : public ScoringTest {
protected:
    struct Driving {
        float secondsLeft;  ///< at each arrival
        float distance;     ///< m from the stopping point
        bool indicate;
        int crashes;  ///< hard contacts with cars between stops
        // False still completes the sale, but with a wrong duration.
        bool sellRight;
    };

    RatingResult Drive(const Driving& how) {
        tickets->settings.propability = 1.0f;
        StartDrive();
        // Sized once and never grown, so the elements stay in place while references to them are
        // in use.
        std::vector<Stop> stops(4);
        for (size_t i = 0; i < stops.size(); ++i) {
            Engine::Ref<Engine::Trackable> stop(stops[i]);
            if (i > 0) {
                for (int crash = 0; crash < how.crashes; ++crash) {
                    notifications->OnCollisionTraffic(40.0f / 3.6f);
                    // Lets cooldown time run off before the next contact. Two crashes on each of
                    // the three legs make six contacts.
                    Pass(9.0f);
                }
                notifications->OnStopEntered(stop);
                notifications->AddGenericNotification(T::IndicatorBusStopEntering, how.indicate ? 1.0f : -1.0f, stop);
            }
            notifications->StartedServing(stop, how.secondsLeft, how.distance, false);
            BoardUntilRequest(4);
            if (tickets->Request()) {
                tickets->Request()->InteractCallback()();
                const TicketData wanted = *tickets->CurrentTicket();
                // The wrong choice is the next duration, wrapping round: 0 becomes 1, 1 becomes 2
                // and 2 becomes 0, so it never equals the wanted one. The type stays right in both
                // cases.
                tickets->HandlePlayerTicketChoice(
                    how.sellRight ? wanted.Duration : EPassengerTicketDuration((int(wanted.Duration) + 1) % 3), wanted.Type);
            }
            Pass(20.0f);
            if (i + 1 < stops.size()) {
                notifications->OnStopLeft(stop);
                notifications->AddGenericNotification(T::IndicatorBusStopLeaving, how.indicate ? 1.0f : -1.0f, stop);
                // Raised by hand, with an empty stop, because this route is made from a start
                // value alone and has no stops to move along.
                route->OnStopChange.Raise(Engine::Ref<Taviq::Kelvor::BusStop>());
            }
        }
        notifications->AddGenericNotification(T::RouteEnded, 0.0f);
        gameplay.RaiseEvent(GameplayEvent::Complited, {}, route);
        rating->CreateResult();
        return rating->CurrentResult();
    }
    void BoardUntilRequest(int waiting) {
        // Boards one passenger at a time and stops at the first request. The number passed is what
        // is left waiting, counting down 4, 3, 2, 1.
        for (int i = 0; i < waiting && !tickets->Request(); ++i) {
            tickets->OnPassengerEnteredBus(waiting - i);
        }
    }
    /// Game time passes for the cooldowns and the changes on show.
    void Pass(float seconds) {
        // The world is not ticked here; both modules are moved on by the same number of seconds.
        notifications->AdvanceCooldowns(seconds);
        satisfaction->AdvanceAutoRemoves(seconds);
    }
};

TEST_F(DriveRulesTest, ACarefulDriveRanksHighAndARecklessOneLow) {
    const RatingResult careful = Drive({5.0f, 1.0f, true, 0, true});
    EXPECT_GE(careful.Rank, Rank::A);
    // Nothing makes the bus kneel, so not kneeling is no fault of the drive's.
    EXPECT_EQ(careful.DriveError, 0);
    EXPECT_EQ(careful.NegativePassengerSatisfaction, 0);
    EXPECT_GE(careful.TicketsSold, 1);
    EXPECT_EQ(careful.FixedPassengerSatisfaction, 60);
    // The negative part carries its own sign and is therefore added, not subtracted.
    EXPECT_EQ(careful.PassengerSatisfaction, 60 + careful.PositivePassengerSatisfaction + careful.NegativePassengerSatisfaction);
    EXPECT_EQ(careful.DiverXP, rating->DriverExperience(careful.Rank, careful.PassengerSatisfaction));

    // Runs on the same modules as the careful drive, so the zero ticket count below also shows
    // that the Reset cleared the earlier sales.
    const RatingResult reckless = Drive({-60.0f, 8.0f, false, 2, false});
    EXPECT_LE(reckless.Rank, Rank::C);
    EXPECT_EQ(reckless.TicketsSold, 0);
    // Three entries and three exits without indicating plus six contacts already make twelve
    // faults.
    EXPECT_GT(reckless.DriveError, 10);
    EXPECT_EQ(reckless.PositivePassengerSatisfaction, 0);
}

}  // namespace
