#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/NetworkBuilder.h"
#include "routes/RouteFixture.h"

namespace {

using namespace Taviq::Kelvor;

TEST_F(RouteTest, ARouteOfTheCatalogueStartsAtItsSatisfaction) {
    Route record;
    record.StartSatisfaction = 70;
    AddStop(0.0f);
    BusRoute fromRecord(stops, bus, record, {});
    EXPECT_EQ(fromRecord.StartSatisfaction(), 70);
    ASSERT_TRUE(fromRecord.RouteData());
    EXPECT_EQ(fromRecord.RouteData()->RouteID, record.RouteID);
}

TEST_F(RouteTest, ARouteWithoutStopsCannotStart) {
    MakeRoute();
    EXPECT_FALSE(route->IsValid());
    route->StartRoute();
    EXPECT_FALSE(route->IsStarted());
    EXPECT_EQ(Engine::Log::ErrorCount(), 1);
    EXPECT_FALSE(route->GetCurrentStop());
    EXPECT_FALSE(route->CurrentStop());
    // The refused start logs an error on purpose. It is taken off the shared count again so that
    // it is not held against a test that expects none.
    Engine::Log::ResetErrorCount();
}

TEST_F(RouteTest, EveryStopIsPreparedServedAndLeftInOrderAndTheEndComesTwice) {
    AddStop(0.0f);
    AddStop(349.0f);
    AddStop(1349.0f);
    MakeRoute();
    std::vector<const void*> changes;
    int ends = 0;
    route->OnStopChange.Add(*bus, [&](Engine::Ref<BusStop> stop) { changes.push_back(stop.Get()); });
    route->OnRouteEnd.Add(*bus, [&] { ++ends; });

    Enter(0);
    route->StartRoute();
    EXPECT_EQ(stops[0]->ServeState(), BusStop::State::NeedToStop) << "prepared while the bus stands in it";
    EXPECT_EQ(route->GetRemainingTimeForCurrentStop(), 0.0f);
    Serve(0);
    EXPECT_EQ(stops[0]->ServeState(), BusStop::State::Done);
    Leave(0);
    EXPECT_EQ(route->GetCurrentStopID(), 1);
    EXPECT_FALSE(route->GetPreviousStopForgotPassengers());
    // The budget is 10 s for every full 50 m, and at least 60 s: floor(349 / 50) = 6 gives 60 s,
    // the 1000 m of the next leg give 200 s, and a leg of 100 m gets 60 s rather than 20 s.
    EXPECT_EQ(route->TimeToNextBusStop(), 60.0f) << "349 m";
    EXPECT_EQ(stops[1]->ServeState(), BusStop::State::NeedToStop);

    Pass(10.0f);
    EXPECT_NEAR(route->GetRemainingTimeForCurrentStop(), 50.0f, 0.05f);
    Enter(1);
    Leave(1);  // driven past without opening a door
    // Leaving a stop that was not served does not move the route on, so the bus has to come back
    // to it.
    EXPECT_EQ(route->GetCurrentStopID(), 1);
    Enter(1);
    Serve(1);
    Leave(1);
    EXPECT_EQ(route->TimeToNextBusStop(), 200.0f) << "1000 m";
    EXPECT_TRUE(route->WasStopServed("stop-349"));
    EXPECT_FALSE(route->WasStopServed("stop-1349"));

    Enter(2);
    const int aboard = passengers.inBus;
    // More than one must be aboard, because with a single passenger an ordinary stop asks nobody
    // to get off, and the last stop's rule could not be told from that.
    ASSERT_GT(aboard, 1);
    route->ServeCurrentStop();
    EXPECT_EQ(passengers.unboardRequests.back(), aboard) << "everybody gets off at the last stop";
    // The end is reported once when the last passengers are off and again when the bus leaves the
    // stop, so a listener has to cope with two calls. Leaving the last stop adds no fourth entry
    // to the stop changes.
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(route->IsStarted());
    Leave(2);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(route->HasCurrentStop());
    EXPECT_FALSE(route->GetCurrentStop()) << "none once the last stop was left";
    EXPECT_EQ(route->NumberOfRemainingStops(), 0);
    EXPECT_EQ(changes, (std::vector<const void*>{stops[0].Get(), stops[1].Get(), stops[2].Get()}));
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

// The guide's lesson holds the clock: held on the way, the budget stands; held across leaving a stop, the next
// stop's budget starts only when the hold ends.
TEST_F(RouteTest, AHeldTimetableStandsAndRunsOnFromWhereItStood) {
    AddStop(0.0f);
    AddStop(100.0f);
    AddStop(200.0f);
    MakeRoute();
    Enter(0);
    route->StartRoute();
    Serve(0);
    Leave(0);
    Pass(10.0f);
    EXPECT_TRUE(route->IsClockRunning());
    // Each call is made twice because repeating it must change nothing. 10 s of the 60 s are used,
    // the 30 s on hold do not count, and the 5 s after the release bring the rest to 45 s.
    route->HoldTimetable(true);
    route->HoldTimetable(true);
    Pass(30.0f);
    EXPECT_NEAR(route->GetRemainingTimeForCurrentStop(), 50.0f, 0.05f);
    EXPECT_FALSE(route->IsClockRunning()) << "the HUD shows no clock that stands still";
    route->HoldTimetable(false);
    route->HoldTimetable(false);
    Pass(5.0f);
    EXPECT_NEAR(route->GetRemainingTimeForCurrentStop(), 45.0f, 0.05f);
    EXPECT_TRUE(route->IsClockRunning());

    route->HoldTimetable(true);
    Enter(1);
    Serve(1);
    Leave(1);
    Pass(20.0f);
    EXPECT_NEAR(route->GetRemainingTimeForCurrentStop(), 60.0f, 0.05f) << "the next stop's budget waits too";
    route->HoldTimetable(false);
    Pass(15.0f);
    EXPECT_NEAR(route->GetRemainingTimeForCurrentStop(), 45.0f, 0.05f);
}

// Two stops 100 m apart across a loop whose road runs 400 m out and back: the budget follows the road. A stop that
// no road leads to keeps the straight line's budget, with a warning naming both stops.
TEST_F(RouteTest, AStopsTimeIsMeasuredAlongTheRoadToItNotAcrossTheLoop) {
    Testing::NetworkBuilder builder;
    const int a = builder.AddJunction({0, 0, 0});
    const int b = builder.AddJunction({0, 0, 400});
    const int c = builder.AddJunction({100, 0, 400});
    const int d = builder.AddJunction({100, 0, 0});
    builder.Connect(a, b, 1, 0);
    builder.Connect(b, c, 1, 0);
    builder.Connect(c, d, 1, 0);
    builder.AddRoad({{600, 0, 0}, {600, 0, 300}}, -1, -1, 1, 0);  // nowhere near the loop
    const ERINetwork network = builder.Build();
    const auto placeStop = [&](const char* name, const glm::vec3& at) {
        auto stop = AddStop(0.0f);
        stop->busStopID = name;
        stop->GetTransform().SetPosition(at);
    };
    placeStop("out", {1.75f, 0, 50});
    placeStop("back", {98.25f, 0, 50});
    placeStop("apart", {598.25f, 0, 50});
    route = std::make_shared<BusRoute>(stops, bus, 60,
                                       BusRoute::Services{Engine::Ref<IRoutePassengers>(passengers), {}, nullptr, {}, &network});
    std::vector<std::string> warnings;
    // The hook writes into a local vector by reference, so it has to be removed before this test
    // returns.
    const int hook = Engine::Log::AddHook([&](Engine::LogLevel level, std::string_view message) {
        if (level == Engine::LogLevel::Warning) {
            warnings.emplace_back(message);
        }
    });
    const float byRoad = route->LegLength(*stops[0], *stops[1]);
    // 350 m up to the far end, 100 m across and 350 m back make about 800 m; the margins leave
    // room for the corners and the lane offset.
    EXPECT_GT(byRoad, 740.0f) << "out along the loop and back";
    EXPECT_LT(byRoad, 840.0f);

    Enter(0);
    route->StartRoute();
    Serve(0);
    Leave(0);
    // Only full 50 m count: a leg of 790 m would get 10 * 15 = 150 s.
    EXPECT_EQ(route->TimeToNextBusStop(), 10.0f * std::floor(byRoad / 50.0f)) << "the straight line would give 60 s";
    Enter(1);
    Serve(1);
    Leave(1);
    EXPECT_EQ(route->TimeToNextBusStop(), 100.0f) << "500 m across, no road between";
    Engine::Log::RemoveHook(hook);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("from the stop back to the stop apart"), std::string::npos) << warnings[0];
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

TEST_F(RouteTest, LeavingWhilePassengersWaitForgetsThemAndTheLastStopWaitsForTheAlighting) {
    AddStop(0.0f);
    AddStop(100.0f);
    MakeRoute();
    Enter(0);
    route->StartRoute();
    route->ServeCurrentStop();
    // One passenger gets on and the rest are still waiting when the bus leaves, which is what the
    // route remembers as forgotten.
    passengers.Board(stops[0]);
    Leave(0);
    EXPECT_TRUE(route->GetPreviousStopForgotPassengers());
    EXPECT_EQ(passengers.inBus, 1);

    // Alighting now stays open until FinishAlighting is called, so the route must not take closed
    // doors for an empty bus.
    passengers.alightAtOnce = false;
    Enter(1);
    ASSERT_TRUE(route->ServeCurrentStop());
    EXPECT_FALSE(route->ServeCurrentStop()) << "serving began already: boarding starts again";
    route->PauseServingStop();
    EXPECT_TRUE(route->IsStarted()) << "doors closed before everybody is off";
    passengers.FinishAlighting();
    EXPECT_FALSE(route->IsStarted());
    EXPECT_EQ(passengers.inBus, 0);
}

TEST_F(RouteTest, OnlyTheRegisteredBusServesAndNobodyAlightsWithOnePassengerAboard) {
    AddStop(0.0f);
    AddStop(100.0f);
    AddStop(200.0f);
    MakeRoute();
    route->StartRoute();
    EXPECT_FALSE(route->ServeCurrentStop()) << "the bus is not in the stop";
    Engine::Object& other = world.PersistentScene().CreateObject("other bus");
    other.AddComponent<HeldInput>();
    Engine::Ref<Bus> second(other.AddComponent<Bus>());
    // The second bus takes the stop before the route's own bus arrives. The route's bus can then
    // neither serve nor free the stop, and it has to enter again once the other has left.
    triggers[0]->Enter(second);
    Enter(0);
    EXPECT_FALSE(route->ServeCurrentStop()) << "the stop holds the first bus that came";
    Leave(0);
    EXPECT_EQ(stops[0]->GetCurrentBus(), second) << "a bus that is not registered cannot unregister the other";
    triggers[0]->TryExit(second);
    Enter(0);
    passengers.inBus = 1;
    ASSERT_TRUE(route->ServeCurrentStop());
    EXPECT_EQ(passengers.unboardRequests.back(), 0);
}

TEST_F(RouteTest, AFinishedStopLetsTheBusGoAtOnceWhenItDrivesOffFasterThanFiveMetresASecond) {
    AddStop(0.0f);
    AddStop(100.0f);
    MakeRoute();
    // Gravity is a global setting, so ResetSettings at the end has to restore it for the tests
    // that follow.
    Engine::Physics::SetGravity(glm::vec3(0.0f));  // the bus glides at the speed it is given
    auto& body = bus->Owner().AddComponent<Engine::RigidBody>();
    route->StartRoute();
    Enter(0);
    Serve(0);
    ASSERT_EQ(stops[0]->ServeState(), BusStop::State::Done);
    // The limit is strict: 5.0 m/s keeps the stop and 5.1 m/s releases it. No exit is reported
    // here, so the route itself has to take the bus out of the trigger.
    body.SetVelocity({0.0f, 0.0f, 5.0f});
    Pass(0.2f);
    EXPECT_EQ(route->GetCurrentStopID(), 0) << "exactly 5 m/s does not count";
    body.SetVelocity({0.0f, 0.0f, 5.1f});
    Pass(0.1f);
    EXPECT_EQ(route->GetCurrentStopID(), 1);
    EXPECT_FALSE(triggers[0]->InStop());
    Engine::Physics::ResetSettings();
}

TEST_F(RouteTest, StopsRegisterAgainForTheNextDrive) {
    AddStop(0.0f);
    Enter(0);
    // The stop is given a finished state and a bus first, so that registering it again can be seen
    // to clear both.
    stops[0]->SetState(BusStop::State::Done);
    EXPECT_EQ(RuntimeBusStopDatabase::GetBusStop("stop-0"), stops[0]);
    RuntimeBusStopDatabase::ClearData();
    EXPECT_FALSE(RuntimeBusStopDatabase::GetBusStop("stop-0"));
    RuntimeBusStopDatabase::RegisterEnabledStops();
    EXPECT_EQ(RuntimeBusStopDatabase::GetBusStop("stop-0"), stops[0]);
    EXPECT_EQ(stops[0]->ServeState(), BusStop::State::None);
    EXPECT_FALSE(stops[0]->GetCurrentBus());
}

}  // namespace
