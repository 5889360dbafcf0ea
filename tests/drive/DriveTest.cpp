/*
 * Runs complete bus drives over four stops with the notification, satisfaction, ticket and rating
 * modules joined to one gameplay manager, and checks the final result. A drive is a sequence of
 * gameplay events with stop entries, halts, servings and departures between them; the modules
 * judge these as they happen, and the rating sums them up at the end. The bus is set down where it
 * is needed, and travel is just time passing. The modules live on through a second drive in the
 * same test, so the Reset event has to clear what the first one left.
 */
#include "ScoringModules.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/GameplayManager.h"
#include "drive/RatingGameplay.h"
#include "drive/TicketGameplay.h"
#include "routes/RouteFixture.h"

namespace {

using namespace Taviq::Kelvor;

/// A whole drive over four stops with the scoring modules: the bus is teleported from stop to stop and the route
/// runs as the bus's doors would run it.
class DriveTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        Engine::Object& services = world.PersistentScene().CreateObject("services");
        auto scoring = ScoringModules::On(services);
        notifications = scoring.notifications;
        satisfaction = scoring.satisfaction;
        tickets = scoring.tickets;
        rating = scoring.rating;
        std::vector<Engine::Ref<IGameplay>> modules{Engine::Ref<IGameplay>(*notifications), Engine::Ref<IGameplay>(*satisfaction),
                                                    Engine::Ref<IGameplay>(*tickets)};
        gameplay.AddModules(modules);
        // Tickets are told how many passengers belong to the route's current stop. The check comes
        // first because the route may have no current stop, and then the count is 0.
        passengers.PassengerEnteredBus().Add(*bus, [this] {
            tickets->OnPassengerEnteredBus(route->HasCurrentStop() ? passengers.GetAmountOfPassengersAtBusStop(route->GetCurrentStop())
                                                                   : 0);
        });
        for (float z : {0.0f, 300.0f, 600.0f, 900.0f}) {
            AddStop(z);
        }
        world.Tick(1.0f / 60.0f);  // the services start
    }

    struct Driving {
        float travel;  ///< s between two stops (the budget is 60 s)
        float offset;  ///< m from the stopping point where the bus halts
        bool indicate;
        int crashes;  ///< hard contacts with cars on each leg
        bool sellRight;
    };

    RatingResult Drive(const Driving& how) {
        // The route is made first because the events carry it, and it is given the notifications
        // as its judge of servings. The bus already stands in the first stop when the route and
        // then the drive start.
        MakeRoute(Engine::Ref<IServingJudge>(*notifications));
        gameplay.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
        gameplay.RaiseEvent(GameplayEvent::BusSpawn, bus, route);
        Halt(0, 0.0f);
        Enter(0);
        route->StartRoute();
        gameplay.RaiseEvent(GameplayEvent::Start, bus, route);
        int ends = 0;
        route->OnRouteEnd.Add(*bus, [&] { ++ends; });
        for (size_t i = 0; i < stops.size(); ++i) {
            if (i > 0) {
                for (int crash = 0; crash < how.crashes; ++crash) {
                    notifications->OnCollisionTraffic(40.0f / 3.6f);
                    // The travel time is cut into one part more than there are crashes, so the
                    // total stays the same. With 100 s and 2 crashes, three parts of about 33.3 s
                    // pass, a hit coming before each of the first two.
                    Pass(how.travel / static_cast<float>(how.crashes + 1));
                }
                Pass(how.travel / static_cast<float>(how.crashes + 1));
                // Set before entering, since the entry is where the indicator is judged. Right is
                // for pulling in and left for pulling out, and it is cleared after leaving so that
                // it does not carry over into the next leg.
                bus->setIndicator(how.indicate ? Vehicle::IndicatorStateRight : 0);
                Enter(i);
                Halt(i, how.offset);
            }
            Serve(i);
            AnswerTicket(how.sellRight);
            if (i + 1 < stops.size()) {
                bus->setIndicator(how.indicate ? Vehicle::IndicatorStateLeft : 0);
                Leave(i);
                bus->setIndicator(0);
            }
        }
        EXPECT_EQ(ends, 1);
        gameplay.RaiseEvent(GameplayEvent::Complited, bus, route);
        // The result is made between completion and Clear but read after Clear, so it has to
        // survive that event.
        rating->CreateResult();
        gameplay.RaiseEvent(GameplayEvent::Clear, {}, nullptr);
        return rating->CurrentResult();
    }
    void Halt(size_t stop, float offset) {
        bus->GetTransform().SetPosition(stops[stop]->GetBusStopPoint() + glm::vec3(offset, 0.0f, 0.0f));
    }
    void AnswerTicket(bool right) {
        if (!tickets->Request()) {
            return;
        }
        // The request is answered first, as the player would do it, and the ticket is read after
        // that. It is copied before the choice is handed over.
        tickets->Request()->InteractCallback()();
        const TicketData wanted = *tickets->CurrentTicket();
        // A wrong answer is the next of three durations, wrapping round: 2 becomes (2 + 1) % 3 =
        // 0. It therefore differs from the wanted one whichever that is.
        const auto duration = right ? wanted.Duration : EPassengerTicketDuration((static_cast<int>(wanted.Duration) + 1) % 3);
        tickets->HandlePlayerTicketChoice(duration, wanted.Type);
    }

    GameplayManager gameplay;
    DrivingNotificationGameplay* notifications = nullptr;
    DrivingSatisfactionGameplay* satisfaction = nullptr;
    TicketGameplay* tickets = nullptr;
    RatingGameplay* rating = nullptr;
};

TEST_F(DriveTest, ACarefulDriveServesEveryStopAndRanksHigh) {
    // 52 s of a 60 s budget leaves about 8 s in hand, inside the window that counts as on time,
    // and half a metre off is a good position. With two tickets sold the merits below come to 12 +
    // 6 + 6 = 24.
    const RatingResult result = Drive({52.0f, 0.5f, true, 0, true});
    EXPECT_GE(result.Rank, Rank::A) << result.PassengerSatisfaction;
    EXPECT_GE(result.TicketsSold, 1);
    EXPECT_EQ(result.NegativePassengerSatisfaction, 0);
    // Three arrivals judged on time and position, entering and leaving indicated, and the tickets.
    EXPECT_EQ(result.PositivePassengerSatisfaction, 3 * (2 + 2) + 3 * (1 + 1) + 3 * result.TicketsSold);
    EXPECT_EQ(result.DriveError, 0) << "not kneeling, which no control can do, is no fault";
    EXPECT_EQ(passengers.inBus, 0) << "everybody got off at the last stop";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(DriveTest, ARecklessDriveRanksLowAndASecondDriveStartsAfresh) {
    // 100 s against 60 is about 40 s late, and 8 m is beyond the 5 m where a position turns bad.
    // With no indicator, two crashes a leg and wrong tickets, no merit is left to earn.
    const RatingResult reckless = Drive({100.0f, 8.0f, false, 2, false});
    EXPECT_LE(reckless.Rank, Rank::C) << reckless.PassengerSatisfaction;
    EXPECT_EQ(reckless.TicketsSold, 0);
    EXPECT_EQ(reckless.PositivePassengerSatisfaction, 0);

    RuntimeBusStopDatabase::RegisterEnabledStops();
    const RatingResult careful = Drive({52.0f, 0.5f, true, 0, true});
    EXPECT_GE(careful.Rank, Rank::A) << careful.PassengerSatisfaction;
    // The modules are the ones the reckless drive used, so a negative figure here would be a
    // remainder of that drive.
    EXPECT_EQ(careful.NegativePassengerSatisfaction, 0);
}

}  // namespace

namespace {

using namespace Taviq::Kelvor;

TEST_F(DriveTest, OpeningTheDoorsAtAStopOffTheRouteIsAFault) {
    // With no ticket requests, the satisfaction below comes from driving faults alone.
    tickets->settings.propability = 0.0f;
    MakeRoute(Engine::Ref<IServingJudge>(*notifications));
    gameplay.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
    gameplay.RaiseEvent(GameplayEvent::BusSpawn, bus, route);
    Enter(0);
    route->StartRoute();
    gameplay.RaiseEvent(GameplayEvent::Start, bus, route);
    Serve(0);
    Leave(0);
    bus->doors.emplace_back();
    bus->doors.back().open = true;

    Enter(0);  // the stop just left: no fault
    notifications->JudgeStopDoors();
    Leave(0);
    Enter(2);  // a later stop, with the doors open
    notifications->JudgeStopDoors();
    // Left the first stop without indicating, missed the stop before this one, and opened the doors here.
    EXPECT_EQ(satisfaction->NegativeSatisfaction(), -2.0f - 8.0f - 4.0f);
    EXPECT_EQ(notifications->ErrorCount(), 3);
    notifications->BlockNotification(DrivingNotificationsType::WrongBusStop, true);
    // Lets the cooldowns of the first faults run out, so that a missed stop can be noted again.
    // What keeps the count from reaching 5 is the block, not a cooldown.
    notifications->AdvanceCooldowns(10.0f);
    Leave(2);
    Enter(3);
    notifications->JudgeStopDoors();
    EXPECT_EQ(notifications->ErrorCount(), 4) << "the missed stop is noted, the blocked type is not";
}

}  // namespace
