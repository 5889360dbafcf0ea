/*
 * Sets up a bus and a row of stops in a ticking world, where a test plays the passengers by hand.
 * Stops are added first, then MakeRoute builds the route over those added so far; after that
 * Enter, Leave, Serve and Pass drive it. The route talks to CountingPassengers through
 * IRoutePassengers, and the test changes the same counts directly, so both sides see one state.
 * Stops and triggers share their index.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "routes/GameRandom.h"
#include "routes/IRoutePassengers.h"
#include "vehicle/Bus.h"
#include "vehicle/BusFixture.h"

/// Passengers that wait, board and alight at once when told to, counted per stop.
class CountingPassengers : public Engine::Trackable, public Taviq::Kelvor::IRoutePassengers {
public:
    using StopRef = Engine::Ref<Taviq::Kelvor::BusStop>;
    int inBus = 0;
    int perStop = 2;
    // Keyed by the stop's address, so an entry identifies its stop for as long as that stop lives.
    std::map<const void*, int> waiting;
    std::vector<int> unboardRequests;
    // Set to false, alighting stays pending until the test calls FinishAlighting itself.
    bool alightAtOnce = true;

    void AddBusStop(StopRef stop) override { waiting[stop.Get()] = 0; }
    // Assigns and does not add: spawning twice with perStop 2 leaves 2 waiting, not 4.
    void SpawnPassengers(StopRef stop) override { waiting[stop.Get()] = perStop; }
    void StartBoarding(StopRef) override {}
    void StopBoarding(StopRef) override {}
    // For an unknown stop the lookup creates an entry of 0, which the erase removes again, so the
    // answer is 0 and nothing stays behind.
    int RemoveBusStop(StopRef stop) override {
        const int left = waiting[stop.Get()];
        waiting.erase(stop.Get());
        return left;
    }
    void UnboardPassengers(int count, StopRef) override {
        unboardRequests.push_back(count);
        if (alightAtOnce) {
            FinishAlighting();
        }
    }
    // Takes the latest request off inBus, then raises the event, so listeners read the new count:
    // 5 in the bus and a request for 3 leave 2. Requests are kept, so call this once for each.
    void FinishAlighting() {
        inBus -= unboardRequests.empty() ? 0 : unboardRequests.back();
        unboardDone.Raise();
    }
    /// One waiting passenger gets on.
    void Board(const StopRef& stop) {
        // Nothing checks for zero here; the caller makes sure somebody waits, as the loop in Serve
        // does.
        --waiting[stop.Get()];
        ++inBus;
        enteredBus.Raise();
    }
    int GetAmountOfPassengersAtBusStop(const StopRef& stop) const override {
        // find leaves the map as it is, which a const method needs; an unknown stop counts as 0.
        auto found = waiting.find(stop.Get());
        return found == waiting.end() ? 0 : found->second;
    }
    int AmountOfPassengersInBus() const override { return inBus; }
    void GetPassengersNotDone(const StopRef& stop, int& notSeated, int& notAlighted) const override {
        notSeated = GetAmountOfPassengersAtBusStop(stop);
        notAlighted = alighting;
    }
    int alighting = 0;  ///< passengers still to get off at the current stop
    Engine::Event<>& UnboardPassengersDone() override { return unboardDone; }
    Engine::Event<>& PassengerEnteredBus() override { return enteredBus; }

private:
    Engine::Event<> unboardDone;
    Engine::Event<> enteredBus;
};

/// Stops in a row along +z and a bus that enters and leaves their stopping areas.
class RouteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        Engine::Log::ResetErrorCount();
        // A fixed seed makes the random draws repeat from run to run.
        Taviq::Kelvor::GameRandom().Seed(3);
        Engine::Object& busObject = world.PersistentScene().CreateObject("bus");
        busObject.AddComponent<HeldInput>();
        bus = Engine::Ref<Taviq::Kelvor::Bus>(busObject.AddComponent<Taviq::Kelvor::Bus>());
    }

    /// A stop at `z` metres with its trigger below it.
    Engine::Ref<Taviq::Kelvor::BusStop> AddStop(float z) {
        Engine::Object& object = world.PersistentScene().CreateObject("stop");
        object.GetTransform().SetPosition({0.0f, 0.0f, z});
        // The identifier takes the whole metres of z, so 40.2 and 40.7 would both give "stop-40";
        // keep stops at least a metre apart.
        auto& stop = object.AddComponent<Taviq::Kelvor::BusStop>(
            [&](Taviq::Kelvor::BusStop& s) { s.busStopID = "stop-" + std::to_string(static_cast<int>(z)); });
        triggers.emplace_back(object.AddChild("trigger").AddComponent<Taviq::Kelvor::BusStopTrigger>());
        stops.emplace_back(stop);
        return stops.back();
    }
    std::shared_ptr<Taviq::Kelvor::BusRoute> MakeRoute(Engine::Ref<Taviq::Kelvor::IServingJudge> judge = {}) {
        route = std::make_shared<Taviq::Kelvor::BusRoute>(
            stops, bus, 60, Taviq::Kelvor::BusRoute::Services{Engine::Ref<Taviq::Kelvor::IRoutePassengers>(passengers), judge});
        return route;
    }
    // Calls the trigger directly, so the bus need not move to enter or leave a stop.
    void Enter(size_t stop) { triggers[stop]->Enter(bus); }
    void Leave(size_t stop) { triggers[stop]->TryExit(bus); }
    void Pass(float seconds) {
        // The margin absorbs the rounding of the summed steps: Pass(1) makes 60 ticks, where a sum
        // just below 1 would otherwise add one more.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            world.Tick(1.0f / 60.0f);
        }
    }
    /// Serves stop `index` fully: doors open, everybody waiting boards.
    void Serve(size_t index) {
        // This serves whichever stop the route is at, so `index` has to name that same stop;
        // MakeRoute must have run before.
        route->ServeCurrentStop();
        while (passengers.GetAmountOfPassengersAtBusStop(stops[index]) > 0) {
            passengers.Board(stops[index]);
        }
    }

    // Members are destroyed in reverse order, so the fixture lets go of the route before the
    // passengers and the world it works with.
    Engine::World world;
    Engine::Ref<Taviq::Kelvor::Bus> bus;
    CountingPassengers passengers;
    std::vector<Engine::Ref<Taviq::Kelvor::BusStop>> stops;
    std::vector<Engine::Ref<Taviq::Kelvor::BusStopTrigger>> triggers;
    std::shared_ptr<Taviq::Kelvor::BusRoute> route;
};
