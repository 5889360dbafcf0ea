/*
 * Checks the flags that describe a bus at a stop, from driving in to driving off. A test places
 * the bus with Enter and Leave, changes the passengers, and then asks for one refresh at a chosen
 * speed through At. The result depends on the current stop, the speed and whether the passengers
 * are done, and also on what earlier refreshes saw, so the order of the calls matters. Changes are
 * recorded by a listener as well.
 */
#include "drive/DriveFlagManager.h"
#include "engine/physics/RigidBody.h"
#include "routes/RouteFixture.h"
#include "vehicle/BusResetHandler.h"

namespace {

using namespace Taviq::Kelvor;

/// The flags of a bus that drives into a stop, stands while its passengers board and drives off.
class DriveFlagTest : public RouteTest {
protected:
    void SetUp() override {
        RouteTest::SetUp();
        body = &bus->Owner().AddComponent<Engine::RigidBody>();
        Engine::Ref<BusResetHandler> reset(bus->Owner().AddComponent<BusResetHandler>());
        flags = &world.PersistentScene().CreateObject("flags").AddComponent<DriveFlagManager>();
        AddStop(0.0f);
        AddStop(200.0f);
        AddStop(400.0f);
        MakeRoute();
        // Needs the finished route, so it follows MakeRoute. A test that makes the route again has
        // to call it again.
        flags->SetSources(bus, route, reset, Engine::Ref<IRoutePassengers>(passengers));
        flags->OnDriveFlagChanged.Add(*bus, [this](DriveFlag, DriveFlag now) { changes.push_back(now); });
    }
    /// One frame's flags at that forward speed.
    DriveFlag At(float speed) {
        // Speed is taken along the bus's own forward direction, so a negative value means
        // reversing.
        body->SetVelocity(bus->GetTransform().Forward() * speed);
        flags->Refresh();
        return flags->Flags();
    }

    Engine::RigidBody* body = nullptr;
    DriveFlagManager* flags = nullptr;
    std::vector<DriveFlag> changes;
};

TEST_F(DriveFlagTest, AStopRunsFromApproachToStandingToLeaving) {
    Enter(0);
    route->StartRoute();
    Serve(0);
    EXPECT_EQ(At(0.0f), DriveFlag::BusStopFirstStop | DriveFlag::BusStop | DriveFlag::PassangerSeated | DriveFlag::PassangerUnBoarded);
    Leave(0);

    // Stop 0 has been served, so stop 1 is now the current one and standing at stop 2 must not
    // count.
    Enter(2);
    EXPECT_EQ(At(5.0f), DriveFlag::None) << "a stop that is not the current one";
    Leave(2);

    Enter(1);
    EXPECT_EQ(At(5.0f), DriveFlag::BusStopApproach | DriveFlag::PassangerUnBoarded);
    route->ServeCurrentStop();
    // One passenger still to get off clears PassangerUnBoarded, and those waiting outside keep
    // PassangerSeated clear. A crawl of 0.5 still counts as standing.
    passengers.alighting = 1;
    EXPECT_EQ(At(0.5f), DriveFlag::BusStop);
    passengers.alighting = 0;
    // Boards until nobody waits, which together with `alighting` at 0 finishes the stop.
    while (passengers.GetAmountOfPassengersAtBusStop(stops[1]) > 0) {
        passengers.Board(stops[1]);
    }
    EXPECT_EQ(At(5.0f), DriveFlag::BusStopApproach | DriveFlag::PassangerSeated | DriveFlag::PassangerUnBoarded)
        << "the frame in which all are done still approaches";
    EXPECT_EQ(At(0.0f), DriveFlag::BusStop | DriveFlag::PassangerSeated | DriveFlag::PassangerUnBoarded);
    EXPECT_EQ(At(-2.0f), DriveFlag::BusStop | DriveFlag::PassangerSeated | DriveFlag::PassangerUnBoarded) << "reversing stands";
    // The same kind of forward motion that meant approach before now means leaving, because the
    // passengers were already done in the frames before.
    EXPECT_EQ(At(1.5f), DriveFlag::BusStopLeave | DriveFlag::PassangerSeated | DriveFlag::PassangerUnBoarded);
    Leave(1);
    EXPECT_EQ(At(10.0f), DriveFlag::None);

    Enter(2);
    EXPECT_EQ(At(0.0f), DriveFlag::BusStopLastStop | DriveFlag::BusStop | DriveFlag::PassangerSeated | DriveFlag::PassangerUnBoarded);
    EXPECT_EQ(changes.back(), flags->Flags());
}

TEST_F(DriveFlagTest, ASingleStopIsTheFirstOnlyAndResetClearsSilently) {
    // With one stop left it is both the first and the last of the route, and the first takes
    // precedence.
    stops.resize(1);
    MakeRoute();
    flags->SetSources(bus, route, bus->Owner().GetComponent<BusResetHandler>(), Engine::Ref<IRoutePassengers>(passengers));
    route->StartRoute();
    Enter(0);
    EXPECT_TRUE(HasFlag(At(0.0f), DriveFlag::BusStopFirstStop));
    EXPECT_FALSE(HasFlag(At(0.0f), DriveFlag::BusStopLastStop));
    // Counted after the flags were raised, so a notification sent by the reset would show as one
    // more entry.
    const size_t heard = changes.size();
    flags->HandleGameplayEvent(GameplayEvent::Reset, {}, nullptr);
    EXPECT_EQ(flags->Flags(), DriveFlag::None);
    EXPECT_EQ(changes.size(), heard);
}

}  // namespace
