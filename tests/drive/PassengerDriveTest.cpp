/*
 * Plays one complete drive over three stops in a ticking world and checks who boarded, who is left
 * aboard and how the drive was rated. SetUp builds the bus, the stops and the services object, and
 * hands the passenger, notification, satisfaction and ticket modules to the gameplay manager. Pass
 * moves the world on and also answers ticket requests, so sales happen while passengers board. The
 * test raises Reset, BusSpawn, Start, Complited and Clear in that order and moves the bus by hand
 * in between.
 */
#include <gtest/gtest.h>

#include "ScoringModules.h"
#include "drive/DrivingNotificationGameplay.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/GameplayManager.h"
#include "drive/RatingGameplay.h"
#include "drive/TicketGameplay.h"
#include "drive/passengers/PassengerFigures.h"
#include "drive/passengers/PassengerManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "vehicle/Bus.h"
#include "vehicle/BusFixture.h"

namespace {

using namespace Taviq::Kelvor;

/// Three stops along +z with real passengers: the bus is teleported into each stop, opens its doors, waits until
/// everybody is on and off, sells the ticket asked for and drives on.
class PassengerDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock, the error count and the random generator are reached through globals, so they
        // are put back before anything is created; the fixed seed keeps the drive repeatable.
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        GameRandom().Seed(5);
        Engine::Object& busObject = Scene().CreateObject("bus");
        busObject.AddComponent<HeldInput>();
        bus = Engine::Ref<Bus>(busObject.AddComponent<Bus>());
        Engine::Object& door = busObject.AddChild("door");
        door.GetTransform().SetLocalPosition({1.3f, 0.0f, 3.0f});
        Bus::BusDoor record;
        record.door = Engine::Ref<Engine::Object>(door);
        bus->doors.push_back(record);
        auto& seats = busObject.AddChild("seats").AddComponent<PassengerSeatManager>();
        for (int i = 0; i < 20; ++i) {
            // Twenty seats run along z from -5.0 (i = 0) to 4.5 (i = 19), half a metre apart.
            seats.Seats.push_back({i, false, false, {0.0f, 0.5f, static_cast<float>(i) * 0.5f - 5.0f}});
        }
        for (float z : {0.0f, 300.0f, 600.0f}) {
            Engine::Object& object = Scene().CreateObject("stop");
            object.GetTransform().SetPosition({0.0f, 0.0f, z});
            stops.emplace_back(object.AddComponent<BusStop>([z](BusStop& s) {
                s.busStopID = fmt::format("stop-{}", z);
                s.passengersToSpawn = {2, 4};
                s.spawnVolumeCentre = {4.0f, 0.0f, 0.0f};
                s.spawnVolumeSize = {1.0f, 0.0f, 6.0f};
                s.overlapRadius = 0.4f;
            }));
            // Filled in the same pass as stops, so triggers[i] belongs to stops[i]; the test
            // relies on the shared index.
            triggers.emplace_back(object.AddChild("trigger").AddComponent<BusStopTrigger>());
        }
        Engine::Object& services = Scene().CreateObject("services");
        passengers = &services.AddComponent<PassengerManager>();
        passengers->characterDB = RegisterTestFigures();
        auto scoring = ScoringModules::On(services);
        notifications = scoring.notifications;
        satisfaction = scoring.satisfaction;
        tickets = scoring.tickets;
        rating = scoring.rating;
        // Ticket sales learn of a boarding through this handler, which passes on how many are
        // still waiting at the current stop at that moment.
        passengers->OnPassengerEnteredBus.Add(*tickets, [this](PassengerComponent&) {
            tickets->OnPassengerEnteredBus(passengers->GetAmountOfPassengersAtBusStop(passengers->CurrentBusstop()));
        });
        std::vector<Engine::Ref<IGameplay>> modules{Engine::Ref<IGameplay>(*passengers), Engine::Ref<IGameplay>(*notifications),
                                                    Engine::Ref<IGameplay>(*satisfaction), Engine::Ref<IGameplay>(*tickets)};
        // The rating module is not in the list and so gets no events through the manager; the test
        // calls CreateResult on it directly.
        gameplay.AddModules(modules);
    }
    Engine::Scene& Scene() { return world.PersistentScene(); }
    void Pass(float seconds) {
        // Steps in frames of 1/60 s. The 1e-4 margin absorbs the rounding of the summed floats:
        // 0.1 s gives 6 ticks, and not a seventh when the sum lands just under 0.1.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            world.Tick(1.0f / 60.0f);
            // A request without a current ticket has not been taken up yet. The callback has to
            // run first, because it is what makes CurrentTicket available to the next line, which
            // then sells exactly the duration and type asked for.
            if (tickets->Request() && !tickets->CurrentTicket()) {
                tickets->Request()->InteractCallback()();
                tickets->HandlePlayerTicketChoice(tickets->CurrentTicket()->Duration, tickets->CurrentTicket()->Type);
            }
        }
    }
    void Halt(size_t index) { bus->GetTransform().SetPosition(stops[index]->GetBusStopPoint()); }

    // The world is declared first because the loader is constructed from it, and members are
    // destroyed in reverse order, so it also outlives everything below.
    Engine::World world;
    Engine::AssetLoader loader{world};
    Engine::Ref<Bus> bus;
    std::vector<Engine::Ref<BusStop>> stops;
    std::vector<Engine::Ref<BusStopTrigger>> triggers;
    GameplayManager gameplay;
    // Plain pointers to components of the services object in the world; the fixture does not own
    // them.
    PassengerManager* passengers = nullptr;
    DrivingNotificationGameplay* notifications = nullptr;
    DrivingSatisfactionGameplay* satisfaction = nullptr;
    TicketGameplay* tickets = nullptr;
    RatingGameplay* rating = nullptr;
};

TEST_F(PassengerDriveTest, PassengersRideFromStopToStopAndTheDriveIsRated) {
    auto route = std::make_shared<BusRoute>(
        stops, bus, 60, BusRoute::Services{Engine::Ref<IRoutePassengers>(*passengers), Engine::Ref<IServingJudge>(*notifications)});
    gameplay.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
    gameplay.RaiseEvent(GameplayEvent::BusSpawn, bus, route);
    // The bus already stands in the first stop, inside its trigger, when the route starts. The
    // loop below therefore skips the approach for index 0.
    Halt(0);
    triggers[0]->Enter(bus);
    route->StartRoute();
    gameplay.RaiseEvent(GameplayEvent::Start, bus, route);
    int ends = 0;
    route->OnRouteEnd.Add(*bus, [&] { ++ends; });
    Pass(0.1f);

    int boardedTotal = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        if (i > 0) {
            Pass(52.0f);
            // The indicator is set before the trigger is entered, so it is already on when the
            // arrival is registered. Leaving follows the same order with the left indicator, which
            // is switched off only after TryExit.
            bus->setIndicator(Vehicle::IndicatorStateRight);
            Halt(i);
            triggers[i]->Enter(bus);
        }
        // Counted before the door opens, since serving brings this number down to 0.
        const int waiting = passengers->GetAmountOfPassengersAtBusStop(stops[i]);
        bus->doors[0].open = true;
        route->TryServeCurrentStop();
        Pass(15.0f);
        EXPECT_EQ(passengers->GetAmountOfPassengersAtBusStop(stops[i]), 0) << "stop " << i;
        boardedTotal += waiting;
        bus->doors[0].open = false;
        route->PauseServingStop();
        // The last stop is never left: there the route must end by itself, which the counter of
        // OnRouteEnd confirms after the loop.
        if (i + 1 < stops.size()) {
            EXPECT_EQ(stops[i]->ServeState(), BusStop::State::Done);
            EXPECT_GE(waiting, 2);
            bus->setIndicator(Vehicle::IndicatorStateLeft);
            triggers[i]->TryExit(bus);
            bus->setIndicator(0);
        }
    }
    EXPECT_EQ(ends, 1) << "the last stop is served once everybody is off";
    EXPECT_EQ(passengers->AmountOfPassengersInBus(), 0);
    // Two stops with at least 2 waiting each give 4; the last stop is not counted on for more.
    EXPECT_GE(boardedTotal, 4);
    EXPECT_GE(tickets->TicketsSold(), 1);

    // The drive is closed before the result is created, so the rating reads final values.
    gameplay.RaiseEvent(GameplayEvent::Complited, bus, route);
    rating->CreateResult();
    const RatingResult result = rating->CurrentResult();
    EXPECT_GE(result.Rank, Rank::A) << result.PassengerSatisfaction;
    EXPECT_EQ(result.NegativePassengerSatisfaction, 0);
    gameplay.RaiseEvent(GameplayEvent::Clear, {}, nullptr);
    // A few frames pass after Clear before the world is searched for remaining passengers.
    Pass(0.1f);
    EXPECT_TRUE(world.FindComponents<PassengerComponent>().empty());
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

}  // namespace
