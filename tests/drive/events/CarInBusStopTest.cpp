/*
 * Plays the incident of a car parked in the bus stop, from offering it to the car driving off,
 * with a real route, traffic controller and lane mapper. The tests move the bus along the lane and
 * run frames; the handler reacts to the distance to the stop at z = 300 and to the horn. Preparing
 * places a stationary car, coming near starts the incident, and a horn within range sends the car
 * back into traffic. The endings are collected through OnEventEnded, and the car itself is checked
 * in the controller's state.
 */
#include <memory>
#include <vector>

#include "drive/events/DriveEventHandlerCarInBusStop.h"
#include "drive/traffic/ERITrafficMapper.h"
#include "drive/traffic/TrafficFixture.h"
#include "roadnet/NetworkBuilder.h"
#include "routes/BusRoute.h"
#include "routes/BusStop.h"
#include "vehicle/Bus.h"

namespace {

using namespace Taviq::Kelvor;
using namespace Taviq::Kelvor::DriveEventHandlers;

/// A straight two-way road along +z with one lane a side, its traffic routes, an empty traffic pool of two cars,
/// a stop 300 m up the road and the bus at its start.
class CarInBusStopTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        Testing::NetworkBuilder builder;
        builder.AddRoad({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 600.0f}}, -1, -1, 1, 1);
        network = builder.Build();
        // One route for each side of the road, 1.75 m either side of the centre line. The stop and
        // the bus are both placed at x = 1.75, so `along` is the lane that gets blocked.
        along = Lane(1.75f, 0.0f, 600.0f);
        back = Lane(-1.75f, 0.0f, 600.0f);
        auto& mapper = Scene().CreateObject("mapper").AddComponent<ERITrafficMapper>();
        // The mapper must name the same route objects that the controller is built with below; the
        // parked car later joins one of them to drive off.
        mapper.SetData({{{0, ERIRoadSide::Right, 0}, along}, {{0, ERIRoadSide::Left, 0}, back}}, {});
        auto& traffic = Controller({along, back}, 2);

        Engine::Object& stopObject = Scene().CreateObject("stop");
        stopObject.GetTransform().SetPosition({1.75f, 0.0f, 300.0f});
        Engine::Ref<BusStop> stop(stopObject.AddComponent<BusStop>([](BusStop& s) { s.busStopID = "stop"; }));
        bus = Engine::Ref<Bus>(Scene().CreateObject("bus").AddComponent<Bus>());
        route = std::make_shared<BusRoute>(std::vector<Engine::Ref<BusStop>>{stop}, bus, 60, BusRoute::Services{});
        // The bus has its route before the handler is given the bus, because the incident is about
        // a stop on that route.
        bus->StartRouteForBus(route);

        handler = &Scene().CreateObject("handler").AddComponent<DriveEventHandlerCarInBusStop>([&](DriveEventHandlerCarInBusStop& h) {
            h.network = &network;
            h.eriTrafficMapper = Engine::Ref<ERITrafficMapper>(mapper);
            h.aiTrafficController = Engine::Ref<Flowmere::AITrafficController>(traffic);
            h.hornDistance = 30.0f;
        });
        controller = &traffic;
        // Listening begins before SetTargetBus, so no ending can be missed.
        handler->OnEventEnded().Add(owner, [this](DriveEvent, bool started, bool success) { ends.push_back({started, success}); });
        handler->SetTargetBus(bus);
    }
    // Puts the bus straight at z and runs one frame, in which the handler can see the new
    // distance. The distance to the stop is 300 - z.
    void BusAt(float z) {
        bus->GetTransform().SetPosition({1.75f, 0.0f, z});
        Run(1.0f / 60.0f);
    }
    // Valid only while the handler holds a car. CarIndex is -1 once the incident is over, so tests
    // that look at the car afterwards keep its index first.
    [[nodiscard]] const Flowmere::AITrafficCarState& Car() const { return controller->CarState(handler->CarIndex()); }

    ERINetwork network;
    std::shared_ptr<Flowmere::AITrafficWaypointRoute> along, back;
    Flowmere::AITrafficController* controller = nullptr;
    Engine::Ref<Bus> bus;
    std::shared_ptr<BusRoute> route;
    DriveEventHandlerCarInBusStop* handler = nullptr;
    Engine::Trackable owner;
    std::vector<std::pair<bool, bool>> ends;
};

TEST_F(CarInBusStopTest, TheParkedCarLeavesOnceItHearsTheHornNearby) {
    // 40 m before the stop.
    BusAt(260.0f);
    EXPECT_TRUE(handler->ListValidEvents().empty()) << "too near the stop to park a car unseen";
    BusAt(0.0f);
    ASSERT_EQ(handler->ListValidEvents(), std::vector<DriveEvent>{DriveEvent::BusStopBlockedByCar});
    ASSERT_TRUE(handler->PrepareEvent(DriveEvent::BusStopBlockedByCar));
    ASSERT_GE(handler->CarIndex(), 0);
    EXPECT_TRUE(Car().carStatic);
    EXPECT_LT(glm::distance(Car().position, glm::vec3(1.75f, 0.0f, 300.0f)), 1.0f) << "in the stop, on the lane";

    // 80 m before the stop, then 70 m, one on each side of the starting distance.
    BusAt(220.0f);
    EXPECT_FALSE(handler->IsStarted()) << "it starts within 75 m";
    BusAt(230.0f);
    ASSERT_TRUE(handler->IsStarted());
    // 70 m away is beyond the hornDistance of 30 m set up above.
    bus->SoundHorn(true);
    Run(0.5f);
    EXPECT_FALSE(handler->IsReturningCar()) << "out of earshot";
    // The horn is released before the bus moves closer, so that the sound 15 m from the stop is a
    // new press.
    bus->SoundHorn(false);
    BusAt(285.0f);
    bus->SoundHorn(true);
    Run(0.1f);
    EXPECT_TRUE(handler->IsReturningCar());
    // Kept now, as the handler gives up its index when the car has left.
    const int car = handler->CarIndex();
    bus->SoundHorn(false);
    bus->SoundHorn(true);
    Run(1.6f);
    ASSERT_EQ(ends.size(), 1u) << "one departure, however often the horn sounds";
    EXPECT_TRUE(ends[0].first && ends[0].second);
    EXPECT_FALSE(controller->CarState(car).carStatic);
    EXPECT_TRUE(controller->CarState(car).isDriving) << "back into traffic on the stop's lane";
    EXPECT_EQ(handler->CarIndex(), -1);
}

TEST_F(CarInBusStopTest, ACancelledOrFailedIncidentSendsTheCarOnAtOnce) {
    // Both rounds use one handler, so the second also shows that a cancelled incident leaves it
    // ready for another.
    for (bool started : {false, true}) {
        SCOPED_TRACE(started ? "started" : "prepared only");
        controller->MoveAllCarsToPool();  // the car sent on before would stand too near the stop still
        BusAt(0.0f);
        ASSERT_EQ(handler->ListValidEvents().size(), 1u);
        ASSERT_TRUE(handler->PrepareEvent(DriveEvent::BusStopBlockedByCar));
        const int car = handler->CarIndex();
        if (started) {
            // 60 m from the stop, near enough to start.
            BusAt(240.0f);
            ASSERT_TRUE(handler->IsStarted());
        }
        // The wildcard ends whichever incident is held. The second argument asks for the ending to
        // be reported, here just in the round where it had started.
        handler->CancelEvent(DriveEvent::Any, started);
        EXPECT_FALSE(controller->CarState(car).carStatic);
        EXPECT_EQ(handler->CarIndex(), -1);
        EXPECT_EQ(handler->CurrentState(), DriveEventHandlerBase::State::HasBus);
    }
}

TEST_F(CarInBusStopTest, NoCarIsParkedWithoutTrafficOrNextToAnotherCar) {
    BusAt(0.0f);
    // Another car standing in the stop, on the lane the other way: every lane of the stop's side counts, that one
    // does not.
    const int other = controller->PlaceStationaryVehicle({-1.75f, 0.0f, 302.0f}, {0.0f, 0.0f, -1.0f}, back);
    ASSERT_GE(other, 0);
    ASSERT_EQ(handler->ListValidEvents().size(), 1u);
    EXPECT_TRUE(handler->PrepareEvent(DriveEvent::BusStopBlockedByCar));
    handler->CancelEvent(DriveEvent::Any, false);

    handler->aiTrafficController = nullptr;
    handler->SetTargetBus(bus);  // the drive scene has no traffic
    // Cleared on both sides of SetTargetBus, so the reference is null when the checks below ask,
    // whatever that call did with it.
    handler->aiTrafficController = nullptr;
    EXPECT_FALSE(handler->Initialised());
    EXPECT_FALSE(handler->PrepareEvent(DriveEvent::BusStopBlockedByCar));
}

}  // namespace
