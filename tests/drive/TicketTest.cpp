/*
 * Exercises ticket requests from the draw at a stop, through boarding, to the player's answer and
 * its effect on sales, faults, satisfaction and doors. A stop change raised on the route begins a
 * new stop, boarding calls bring the drawn passenger forward, and an open request then holds the
 * doors until it is answered or the bus moves on. Interacting with the request, or calling
 * PerformTicketSell, makes the wanted ticket available, and HandlePlayerTicketChoice settles it.
 * The last test adds a real bus and a notice list to check the reminders given when the player
 * tries to close the doors too early.
 */
#include <cmath>

#include "ScoringFixture.h"
#include "drive/DriveNotificationManager.h"
#include "routes/BusStop.h"
#include "vehicle/Bus.h"

namespace {

using namespace Taviq::Kelvor;
using D = EPassengerTicketDuration;
using K = EPassengerTicketType;

/// Boards passengers until the stop's request appears; false when none came.
bool BoardUntilRequest(TicketGameplay& tickets, int waiting) {
    // Hands over the number still waiting before each passenger steps in, so 6 waiting are
    // reported as 6, 5, 4 and so on down to 1. It stops at the first request and leaves the rest
    // of the queue outside.
    for (int i = 0; i < waiting; ++i) {
        tickets.OnPassengerEnteredBus(waiting - i);
        if (tickets.Request()) {
            return true;
        }
    }
    return false;
}

class TicketTest : public ScoringTest {
protected:
    /// A stop that certainly has a request, answered by the passenger at the front.
    void OpenRequest() {
        tickets->settings.propability = 1.0f;
        // A chance of 1 does not make one stop enough, because the draw can fall on a passenger
        // who never boards. Each attempt therefore raises a fresh stop change, which also draws
        // anew. The loop does nothing when a request is already open.
        for (int attempt = 0; attempt < 50 && !tickets->Request(); ++attempt) {
            route->OnStopChange.Raise(Engine::Ref<Taviq::Kelvor::BusStop>());
            BoardUntilRequest(*tickets, 6);
        }
        // A fatal assertion needs a function returning void, so this helper cannot hand the
        // request back; callers read it from the module.
        ASSERT_TRUE(tickets->Request());
    }
};

TEST_F(TicketTest, PricesComeFromTheDurationLessTheDiscount) {
    EXPECT_FLOAT_EQ(tickets->PriceOf(D::Single, K::Regular), 4.0f);
    EXPECT_FLOAT_EQ(tickets->PriceOf(D::Day, K::Student), 9.0f);
    EXPECT_FLOAT_EQ(tickets->PriceOf(D::Week, K::Senior), 20.0f);
    // Every other sum in the game is whole; a fare must not show cents after its discount (a student's single read
    // "1.88" once).
    for (D duration : {D::Single, D::Day, D::Week}) {
        // Covers all nine pairs of the three durations and three types, where the checks above pin
        // just three of them.
        for (K kind : {K::Regular, K::Student, K::Senior}) {
            const float price = tickets->PriceOf(duration, kind);
            EXPECT_FLOAT_EQ(price, std::round(price)) << static_cast<int>(duration) << " " << static_cast<int>(kind);
        }
    }
}

TEST_F(TicketTest, WithNoChanceThereIsNeverARequest) {
    tickets->settings.propability = 0.0f;
    StartDrive();
    // Twenty stops with five boarding at each give 100 chances for an unwanted request.
    for (int stop = 0; stop < 20; ++stop) {
        route->OnStopChange.Raise(Engine::Ref<Taviq::Kelvor::BusStop>());
        EXPECT_FALSE(BoardUntilRequest(*tickets, 5));
    }
}

TEST_F(TicketTest, TheRightTicketSellsAndBlocksTheDoorsOnlyWhileTheRequestIsOpen) {
    StartDrive();
    OpenRequest();
    EXPECT_TRUE(tickets->AreDoorsBlocked());
    EXPECT_EQ(tickets->Request()->Satisfaction, 3.0f);
    // The first pair of brackets fetches the callback and the second runs it. Until then the
    // request is open but no ticket has been asked for.
    tickets->Request()->InteractCallback()();
    ASSERT_TRUE(tickets->CurrentTicket());
    // A copy, because the same choice is sent again below, after the request has been closed.
    const TicketData wanted = *tickets->CurrentTicket();
    EXPECT_FLOAT_EQ(wanted.Price, tickets->PriceOf(wanted.Duration, wanted.Type));

    tickets->HandlePlayerTicketChoice(wanted.Duration, wanted.Type);
    EXPECT_EQ(tickets->TicketsSold(), 1);
    EXPECT_FALSE(tickets->AreDoorsBlocked());
    EXPECT_FALSE(tickets->Request());
    EXPECT_EQ(satisfaction->CurrentSatisfaction(), 63.0f);

    // A second tap after the answer does nothing.
    tickets->HandlePlayerTicketChoice(wanted.Duration, wanted.Type);
    EXPECT_EQ(tickets->TicketsSold(), 1);
    // The repeated choice counts neither as a second correct sale nor as an error.
    EXPECT_EQ(notifications->CorrectCount(), 1);
    EXPECT_EQ(notifications->ErrorCount(), 0);
}

TEST_F(TicketTest, AWrongTypeOrAnUnansweredRequestIsAFault) {
    StartDrive();
    OpenRequest();
    tickets->PerformTicketSell();
    const TicketData wanted = *tickets->CurrentTicket();
    // Steps to the next type and wraps round, so 0 becomes 1 and 2 becomes 0. The result stays
    // within the three types and always differs from the wanted one.
    const auto wrongType = static_cast<K>((static_cast<int>(wanted.Type) + 1) % 3);
    tickets->HandlePlayerTicketChoice(wanted.Duration, wrongType);
    EXPECT_EQ(tickets->TicketsSold(), 0);
    EXPECT_EQ(notifications->ErrorCount(), 1);

    OpenRequest();
    route->OnStopChange.Raise(Engine::Ref<Taviq::Kelvor::BusStop>());  // the bus moves on with the request open
    EXPECT_EQ(notifications->ErrorCount(), 2);
    EXPECT_FALSE(tickets->AreDoorsBlocked());
    route->OnStopChange.Raise(Engine::Ref<Taviq::Kelvor::BusStop>());  // nothing open any more
    // The count stays at 2: the fault for leaving a passenger unanswered is given once, not again
    // at each later stop.
    EXPECT_EQ(notifications->ErrorCount(), 2);

    // A new drive drops an open request silently and counts the sales from 0.
    OpenRequest();
    StartDrive();
    EXPECT_FALSE(tickets->Request());
    EXPECT_EQ(notifications->ErrorCount(), 0);
}

TEST_F(TicketTest, NoMoreRequestsOnceTheDrivesTicketsAreSold) {
    tickets->settings.maxNumberPerDrive = 2;
    StartDrive();
    for (int sale = 0; sale < 2; ++sale) {
        OpenRequest();
        tickets->PerformTicketSell();
        tickets->HandlePlayerTicketChoice(tickets->CurrentTicket()->Duration, tickets->CurrentTicket()->Type);
        // Moves the notification cooldowns on by hand between the sales, as nothing in this loop
        // ticks the world.
        notifications->AdvanceCooldowns(1.0f);
    }
    ASSERT_EQ(tickets->TicketsSold(), 2);
    // OpenRequest left the chance at 1, so these stops are not quiet for want of probability.
    for (int stop = 0; stop < 20; ++stop) {
        route->OnStopChange.Raise(Engine::Ref<Taviq::Kelvor::BusStop>());
        EXPECT_FALSE(BoardUntilRequest(*tickets, 5));
    }
}

TEST_F(TicketTest, ADrawnPassengerWhoNeverBoardsMakesNoRequest) {
    tickets->settings.propability = 1.0f;
    StartDrive();
    int without = 0;
    for (int stop = 0; stop < 200; ++stop) {
        route->OnStopChange.Raise(Engine::Ref<Taviq::Kelvor::BusStop>());
        without += BoardUntilRequest(*tickets, 1) ? 0 : 1;
        if (tickets->Request()) {
            tickets->PerformTicketSell();
            tickets->HandlePlayerTicketChoice(tickets->CurrentTicket()->Duration, tickets->CurrentTicket()->Type);
            // Clears the module after each sale. Sales adding up over 200 stops could otherwise
            // reach the limit for one drive, and the stops after that would wrongly count as ones
            // without a request.
            tickets->ResetGameplay(true);
        }
    }
    // One waiting passenger: index 0 or 1 is drawn, and 1 never boards.
    EXPECT_GT(without, 60);
    // With both indices equally likely, about 100 of the 200 stops have no request. The standard
    // deviation is about 7, so bounds 40 away on either side leave ample room for chance.
    EXPECT_LT(without, 140);
}

TEST_F(TicketTest, ClosingTheDoorsOnTheWaitingPassengerKeepsThemOpenAndSaysWhy) {
    Engine::Object& busObject = world.PersistentScene().CreateObject("bus");
    Engine::Ref<Bus> bus(busObject.AddComponent<Bus>());
    for (const char* door : {"Door1", "Door2"}) {
        bus->registerDoor(Engine::Ref<Engine::Object>(busObject.AddChild(door)));
    }
    auto& notices = world.PersistentScene().CreateObject("notices").AddComponent<DriveNotificationManager>();
    tickets->SetNoticeList(Engine::Ref<DriveNotificationManager>(notices));
    int told = 0;
    tickets->PropertyChanged().Add(*tickets, [&](const auto&, std::string_view name) { told += name == "TicketReminder" ? 1 : 0; });
    gameplay.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
    gameplay.RaiseEvent(GameplayEvent::BusSpawn, bus, route);
    gameplay.RaiseEvent(GameplayEvent::BusSpawn, bus, route);  // the same bus again answers once

    // A passenger in a doorway holds it too, and says so themselves: no word about tickets.
    bus->SetAllDoorsOpen(true);
    bus->PassengerBlocksDoor(nullptr, 0);
    bus->ToggleAllDoors();
    EXPECT_TRUE(bus->IsDoorOpen(0));
    EXPECT_EQ(told, 0);
    // Frees the doorway again, so that the refusals below come from the open request alone.
    bus->UnblockDoor(0);

    OpenRequest();
    bus->SetAllDoorsOpen(true);
    bus->ToggleAllDoors();
    bus->ToggleDoor(1);
    EXPECT_TRUE(bus->IsDoorOpen(0) && bus->IsDoorOpen(1));
    // One reminder for ToggleAllDoors and one for ToggleDoor. Had the repeated spawn been answered
    // twice, the count would be 4.
    EXPECT_EQ(tickets->Reminders(), 2);
    EXPECT_EQ(told, 2);

    // The sale takes the request's place in the list, and speaks for itself.
    tickets->Request()->InteractCallback()();
    EXPECT_EQ(notices.DriveNotifications().Count(), 0);
    EXPECT_TRUE(tickets->Request());
    // The request is still open here, but once the sale has begun a further try adds no reminder.
    bus->ToggleAllDoors();
    EXPECT_EQ(tickets->Reminders(), 2);

    tickets->HandlePlayerTicketChoice(tickets->CurrentTicket()->Duration, tickets->CurrentTicket()->Type);
    bus->ToggleAllDoors();
    EXPECT_FALSE(bus->IsAnyDoorOpen());
    EXPECT_EQ(told, 2);

    gameplay.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
    EXPECT_EQ(tickets->Reminders(), 0) << "a new drive counts afresh";
}

}  // namespace
