/*
 * Checks the judging of a drive: which notices are accepted, refused or blocked, how severe they
 * are, and which contacts, stops and junctions count against the driver. Most tests start a drive
 * and call the judges directly, then read the counts or the notices a listener collected. The
 * contact tests hand made-up collisions to the bus's handler, whose findings arrive at the same
 * listener. Cooldowns run on their own clock, advanced by hand, so tests that repeat a type of
 * notice move that clock on between attempts. A notice is accepted only while a drive is running,
 * which is why the events at the start matter.
 */
#include "ScoringFixture.h"

#include "drive/traffic/AITrafficController.h"
#include "drive/traffic/AITrafficLightManager.h"
#include "drive/traffic/ERIAITrafficLight.h"
#include "engine/core/Maths.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "roadnet/NetworkBuilder.h"
#include "routes/BusStop.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"
#include "vehicle/BusCollisionHandler.h"
#include "vehicle/VehicleInput.h"

namespace {

using namespace Taviq::Kelvor;
using T = DrivingNotificationsType;

// Has no behaviour, since a notice's context needs nothing but an identity. It also serves as a
// stop that belongs to no route.
class Stop : public Engine::Trackable {};

TEST_F(ScoringTest, NothingIsAcceptedBeforeStartOrAfterClear) {
    gameplay.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
    EXPECT_FALSE(notifications->AddGenericNotification(T::HitObject, -1.0f));
    gameplay.RaiseEvent(GameplayEvent::Start, {}, route);
    EXPECT_TRUE(notifications->AddGenericNotification(T::HitObject, -1.0f));
    gameplay.RaiseEvent(GameplayEvent::Clear, {}, nullptr);
    EXPECT_FALSE(notifications->AddGenericNotification(T::RanRedLight, -1.0f));
    // Read after Clear: the fault from the drive is still counted, and the two refused attempts
    // left no mark.
    EXPECT_EQ(notifications->ErrorCount(), 1);
}

TEST_F(ScoringTest, ACooldownRefusesButStillRecordsTheContext) {
    StartDrive();
    Stop first;
    Stop second;
    Engine::Ref<Engine::Trackable> firstStop(first);
    Engine::Ref<Engine::Trackable> secondStop(second);
    ASSERT_TRUE(notifications->AddGenericNotification(T::StoppedAtBusStopTime, 1.0f, firstStop));
    EXPECT_FALSE(notifications->AddGenericNotification(T::StoppedAtBusStopTime, 1.0f, firstStop)) << "same context";
    // Refused because of the time, not the context, but the second stop is now the remembered one.
    // That turns the next answers round: after 3.1 s, past the default of 3, the second stop is
    // refused as a repeat and the first is accepted as a change.
    EXPECT_FALSE(notifications->AddGenericNotification(T::StoppedAtBusStopTime, 1.0f, secondStop)) << "cooling down";
    notifications->AdvanceCooldowns(3.1f);
    EXPECT_FALSE(notifications->AddGenericNotification(T::StoppedAtBusStopTime, 1.0f, secondStop))
        << "the refused one's context was remembered";
    EXPECT_TRUE(notifications->AddGenericNotification(T::StoppedAtBusStopTime, 1.0f, firstStop));

    // Without a context only the cooldown counts; the long ones and the zero one come from the tuning.
    ASSERT_TRUE(notifications->AddGenericNotification(T::WrongDirection, -1.0f));
    // This type has a cooldown of 8 s: 7.9 s is still too early, and 0.2 s more makes 8.1.
    notifications->AdvanceCooldowns(7.9f);
    EXPECT_FALSE(notifications->AddGenericNotification(T::WrongDirection, -1.0f));
    notifications->AdvanceCooldowns(0.2f);
    EXPECT_TRUE(notifications->AddGenericNotification(T::WrongDirection, -1.0f));
    EXPECT_TRUE(notifications->AddGenericNotification(T::TicketSold, 1.0f));
    EXPECT_TRUE(notifications->AddGenericNotification(T::TicketSold, 1.0f));
    EXPECT_TRUE(notifications->AddGenericNotification(T::RouteEnded, 0.0f));
    // The five are two stop times, two tickets and the end of the route. The two faults are both
    // for the wrong direction; refused attempts are in neither count.
    EXPECT_EQ(notifications->CorrectCount(), 5) << "severity 0 counts with the merits";
    EXPECT_EQ(notifications->ErrorCount(), 2);
}

TEST_F(ScoringTest, BlocksAreSetOnceAndAPendingOneDoesNotOutliveTheDrive) {
    StartDrive();
    notifications->BlockNotification(T::WrongBusStop, true);
    notifications->BlockNotification(T::WrongBusStop, true);
    // A block is a flag and not a counter, so one release undoes two settings.
    notifications->BlockNotification(T::WrongBusStop, false);
    EXPECT_FALSE(notifications->IsBlocked(T::WrongBusStop));

    // A passenger let off at a stop off the route: the block waits for the bus to leave that stop...
    Stop offRoute;
    notifications->OnStopEntered(Engine::Ref<Engine::Trackable>(offRoute));
    notifications->BlockNotification(T::WrongBusStop, true);
    // True means that the release was taken on for the current stop. The block itself stays in
    // force until the bus has left.
    EXPECT_TRUE(notifications->AutoUnblockCurrentBusStop());
    EXPECT_TRUE(notifications->IsBlocked(T::WrongBusStop));
    // ...but the drive ends inside it, and the next drive judges wrong stops again.
    StartDrive();
    // Starting again has to drop both the block and the release that was waiting, as the bus never
    // left the stop.
    EXPECT_FALSE(notifications->IsBlocked(T::WrongBusStop));
    EXPECT_TRUE(notifications->AddGenericNotification(T::WrongBusStop, -1.0f));

    notifications->OnStopEntered(Engine::Ref<Engine::Trackable>(offRoute));
    notifications->BlockNotification(T::WrongBusStop, true);
    notifications->AutoUnblockCurrentBusStop();
    // Leaving the stop the release was tied to is what lifts the block.
    notifications->OnStopLeft(Engine::Ref<Engine::Trackable>(offRoute));
    EXPECT_FALSE(notifications->IsBlocked(T::WrongBusStop));
}

// Passing through the area of any stop further on counts as missing the one the route waits for, not only of the next
// stop: a way to the current stop that runs through a later stop's area is judged so.
TEST_F(ScoringTest, EnteringAnyLaterStopIsAMissedStop) {
    std::vector<Engine::Ref<BusStop>> stops;
    for (const char* id : {"gate", "quay", "market", "weavers"}) {
        stops.emplace_back(world.PersistentScene().CreateObject(id).AddComponent<BusStop>([&](BusStop& s) { s.busStopID = id; }));
    }
    route = std::make_shared<BusRoute>(stops, Engine::Ref<Bus>(), 60, BusRoute::Services{});
    StartDrive();
    std::vector<DrivingNotification> heard;
    // The listener copies the notices, so they can be looked at after the call that raised them
    // has returned.
    notifications->OnDrivingNotification.Add(world.PersistentScene().CreateObject("ear").AddComponent<Engine::Component>(),
                                             [&](DrivingNotificationGameplay&, const DrivingNotification& n) { heard.push_back(n); });
    auto pass = [&](const Engine::Ref<BusStop>& stop) {
        heard.clear();
        // A minute is longer than the cooldowns in play, so a notice that does not come was not
        // judged due, rather than held back.
        notifications->AdvanceCooldowns(60.0f);
        notifications->OnStopEntered(Engine::Ref<Engine::Trackable>(stop));
        notifications->OnStopLeft(Engine::Ref<Engine::Trackable>(stop));
    };
    // The bus has not served the stop, so leaving it is already a miss, even though no entry was
    // reported.
    notifications->OnStopLeft(Engine::Ref<Engine::Trackable>(stops[0]));  // the drive begins inside the first stop
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, T::MissedBusStop) << "the first stop left unserved";

    Stop offRoute;
    heard.clear();
    notifications->AdvanceCooldowns(60.0f);
    notifications->OnStopEntered(Engine::Ref<Engine::Trackable>(offRoute));
    EXPECT_TRUE(heard.empty()) << "a stop of another route";
    // Skips stop 1 and takes the ones after it, which shows that the rule is not limited to the
    // next stop. Entering and leaving together give exactly one notice, with the stop entered as
    // its context.
    for (size_t later : {size_t{2}, size_t{3}}) {
        pass(stops[later]);
        ASSERT_EQ(heard.size(), 1u) << stops[later]->busStopID;
        EXPECT_EQ(heard[0].type, T::MissedBusStop);
        EXPECT_EQ(heard[0].context, Engine::Ref<Engine::Trackable>(stops[later]));
    }
    // The route has moved on from nothing, so it still waits for the first stop. Entering that one
    // is judged as an arrival, beginning with the indicator; leaving it may add more, so only the
    // first notice is checked.
    pass(stops[0]);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].type, T::IndicatorBusStopEntering) << "the stop the route waits for";
}

TEST_F(ScoringTest, ServingTheFirstStopJudgesOnlyTheKneelingAndLaterStopsEverything) {
    StartDrive();
    Stop first;
    Stop second;
    std::vector<DrivingNotification> heard;
    notifications->OnDrivingNotification.Add(world.PersistentScene().CreateObject("ear").AddComponent<Engine::Component>(),
                                             [&](DrivingNotificationGameplay&, const DrivingNotification& n) { heard.push_back(n); });
    // The arguments are the stop, the seconds left, the distance in metres and whether the bus
    // kneels. Time and position would both earn a merit here, yet neither is heard at the first
    // stop.
    notifications->StartedServing(Engine::Ref<Engine::Trackable>(first), 5.0f, 0.5f, false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type, T::BusStopKneeling);
    EXPECT_EQ(notifications->ErrorCount(), 0) << "no control kneels the bus: the drive's faults leave it out";

    notifications->OnStopLeft(Engine::Ref<Engine::Trackable>(first));
    heard.clear();
    notifications->StartedServing(Engine::Ref<Engine::Trackable>(second), 5.0f, 0.5f, true);
    // The order matters: time is judged before position. Nothing is heard about kneeling, because
    // this time the bus did kneel.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].type, T::StoppedAtBusStopTime);
    EXPECT_EQ(heard[0].severity, 1.0f);
    EXPECT_EQ(heard[1].type, T::StoppedAtBusStopPosition);
    EXPECT_EQ(heard[1].severity, 1.0f);

    notifications->OnStopLeft(Engine::Ref<Engine::Trackable>(second));
    notifications->AdvanceCooldowns(60.0f);
    Stop third;
    // 40 s past the time is beyond the 30 s allowed, while half a metre is still a good position,
    // so one fault is added and not two.
    notifications->StartedServing(Engine::Ref<Engine::Trackable>(third), -40.0f, 0.5f, true);
    EXPECT_EQ(notifications->ErrorCount(), 1) << "a late stop is a fault";
}

// The values sit on the edges of the ranges. For time the edges are neutral: exactly 10 s early
// and exactly 30 s late both give 0, and 30.5 s late gives -1. For position the edges belong to
// the verdicts: 3 m is still good and 5 m already bad, with 4 m between them giving 0.
TEST_F(ScoringTest, StopTimeAndPositionJudgements) {
    // Early window up to 10 s before the time, late from 30 s after it.
    for (auto [secondsLeft, severity] : {std::pair{5.0f, 1.0f}, {0.0f, 0.0f}, {10.0f, 0.0f}, {-30.0f, 0.0f}, {-30.5f, -1.0f}}) {
        EXPECT_EQ(notifications->StopTimeSeverity(secondsLeft), severity) << secondsLeft << " s left";
    }
    // Good within 3 m of the stopping point, bad from 5 m.
    for (auto [distance, severity] : {std::pair{0.0f, 1.0f}, {3.0f, 1.0f}, {4.0f, 0.0f}, {5.0f, -1.0f}, {30.0f, -1.0f}}) {
        EXPECT_EQ(notifications->StopPositionSeverity(distance), severity) << distance << " m";
    }
}

TEST_F(ScoringTest, CollisionsAreHardOnlyAboveTheMinimumAndWorstFromTheMaximum) {
    StartDrive();
    EXPECT_EQ(notifications->CollisionSeverity(3.0f / 3.6f), 0.0f);
    // Speeds come in m/s, hence the division by 3.6. Severity falls evenly from 3 to 20 km/h: 11.5
    // is 8.5 above the minimum, half of the range of 17, so it gives -0.5. Above 20 it stays at
    // -1.
    EXPECT_NEAR(notifications->CollisionSeverity(11.5f / 3.6f), -0.5f, 1e-5f);
    EXPECT_EQ(notifications->CollisionSeverity(20.0f / 3.6f), -1.0f);
    EXPECT_EQ(notifications->CollisionSeverity(90.0f / 3.6f), -1.0f);

    notifications->OnCollisionTraffic(3.0f / 3.6f);
    EXPECT_EQ(notifications->ErrorCount(), 0) << "a touch at the minimum is no accident";
    // The first flag marks a part of the bus itself and the second the road. Either is enough to
    // drop the contact, even at 40 km/h.
    notifications->OnCollisionEnvironment(40.0f / 3.6f, true, false);
    notifications->OnCollisionEnvironment(40.0f / 3.6f, false, true);
    EXPECT_EQ(notifications->ErrorCount(), 0) << "the bus's own parts and the road are not obstacles";
    // A person is judged without a speed, so there is no harmless touch here. The three calls
    // raise three different types, which keeps one cooldown from hiding another.
    notifications->OnCollisionPedestrian();
    notifications->OnCollisionTraffic(10.0f);
    notifications->OnCollisionEnvironment(10.0f, false, false);
    EXPECT_EQ(notifications->ErrorCount(), 3);
}

TEST_F(ScoringTest, AnArticulatedBusFoldedPastItsLimitIsToldOnceACooldown) {
    Engine::Object& busObject = world.PersistentScene().CreateObject("bus");
    busObject.AddComponent<Taviq::Kelvor::VehicleInput>();
    auto& bus = busObject.AddComponent<Taviq::Kelvor::Bus>();
    bus.bendyRearPart =
        Engine::Ref<Taviq::Kelvor::BendyBusRear>(world.PersistentScene().CreateObject("rear").AddComponent<Taviq::Kelvor::BendyBusRear>());
    gameplay.RaiseEvent(GameplayEvent::Reset, {}, nullptr);
    // The bus is given with its spawning and not with Start below, so the judge has to keep the
    // one it was told of here.
    gameplay.RaiseEvent(GameplayEvent::BusSpawn, Engine::Ref<Taviq::Kelvor::Bus>(bus), route);
    gameplay.RaiseEvent(GameplayEvent::Start, {}, route);
    int bent = 0;
    Engine::Trackable listener;
    notifications->OnDrivingNotification.Add(listener, [&](auto&, const auto& n) { bent += n.type == T::BentTooFar ? 1 : 0; });
    // The y part of the pair is the limit that counts as a fault. One degree below it nothing is
    // told; the same amount beyond it, and to the other side, is.
    bus.SetBendyBusRearAngle(bus.bendyBusAngleWarningError.y - 1.0f);
    notifications->JudgeBend();
    EXPECT_EQ(bent, 0) << "bent as far as a tight corner asks";
    bus.SetBendyBusRearAngle(-(bus.bendyBusAngleWarningError.y + 1.0f));
    notifications->JudgeBend();
    // 7 s after the first notice the bus is still bent and nothing is told. Another 1.5 s makes
    // 8.5, past the cooldown, and the same bend is told again.
    notifications->AdvanceCooldowns(7.0f);
    notifications->JudgeBend();
    EXPECT_EQ(bent, 1) << "either way; every frame, held back by its cooldown";
    notifications->AdvanceCooldowns(1.5f);
    notifications->JudgeBend();
    EXPECT_EQ(bent, 2);
}

// Adds nothing to the interface; being of this type is how the handler knows a person.
class Walker : public Engine::Component, public Taviq::Kelvor::IBusCollisionPedestrian {};

TEST_F(ScoringTest, TheBusesContactsWithCarsPeopleAndThingsAreJudged) {
    // The handler tells the road by the name of its layer, so the layer has to carry this name
    // before the contacts are made.
    Engine::Physics::SetLayerName(8, "RoadNetwork");
    StartDrive();
    Engine::Scene& scene = world.PersistentScene();
    auto& handler = scene.CreateObject("bus").AddComponent<Taviq::Kelvor::BusCollisionHandler>();
    auto& car = scene.CreateObject("car");
    car.AddComponent<Pellacor::Flowmere::AITrafficCar>();
    auto& person = scene.CreateObject("person");
    person.AddComponent<Walker>();
    auto& road = scene.CreateObject("road");
    road.SetLayer(8);
    auto& wall = scene.CreateObject("wall");
    auto hit = [&](Engine::Object& what, float speed) {
        Engine::Collision collision;
        // A new collider is added for each contact, and it is through its object that the handler
        // finds out what was hit. The bus has no rigid body in this test, and its contacts are
        // judged all the same.
        collision.collider = Engine::Ref<Engine::Collider>(what.AddComponent<Engine::BoxCollider>());
        collision.relativeVelocity = {speed, 0.0f, 0.0f};
        handler.HandleCollision(collision);
    };
    using T = Taviq::Kelvor::DrivingNotificationsType;
    std::vector<T> seen;
    Engine::Trackable listener;
    notifications->OnDrivingNotification.Add(listener, [&](auto&, const auto& n) { seen.push_back(n.type); });
    hit(road, 10.0f);
    hit(car, 10.0f);
    // Half a metre a second is 1.8 km/h, below the minimum for cars and things, but a person
    // counts at this speed too.
    hit(person, 0.5f);
    hit(wall, 10.0f);
    EXPECT_EQ(seen, (std::vector<T>{T::HitNPV, T::HitPedestrian, T::HitObject})) << "the road is driven on, not hit";
}

TEST_F(ScoringTest, WhatMovesIntoTheStandingBusIsNotTheDriversHit) {
    StartDrive();
    Engine::Scene& scene = world.PersistentScene();
    Engine::Object& bus = scene.CreateObject("bus");
    auto& body = bus.AddComponent<Engine::RigidBody>();
    auto& handler = bus.AddComponent<Taviq::Kelvor::BusCollisionHandler>();
    auto& car = scene.CreateObject("car");
    car.AddComponent<Pellacor::Flowmere::AITrafficCar>();
    auto& person = scene.CreateObject("person");
    person.AddComponent<Walker>();
    auto& wall = scene.CreateObject("wall");
    for (Engine::Object* what : {&car, &person, &wall}) {
        what->AddComponent<Engine::BoxCollider>();
    }
    std::vector<T> seen;
    Engine::Trackable listener;
    notifications->OnDrivingNotification.Add(listener, [&](auto&, const auto& n) { seen.push_back(n.type); });
    // Each runs into the bus, or the bus into it, at 6 m/s between them.
    auto hit = [&](Engine::Object& what, float busSpeed) {
        // The speed is set and a fixed step run before the contact arrives, so the handler knows
        // how the bus was moving when it met the other. The contact speed alone cannot tell who
        // ran into whom: it is 6 m/s in each case.
        body.SetVelocity({0.0f, 0.0f, busSpeed});
        handler.FixedUpdate();
        Engine::Collision collision;
        collision.collider = what.GetComponent<Engine::Collider>();
        collision.relativeVelocity = {0.0f, 0.0f, -6.0f};
        handler.HandleCollision(collision);
    };
    // At 0.2 m/s the bus still counts as standing. At 1 m/s it would not, but no time passes
    // between the three contacts, so the last one belongs to the knock that began while it stood.
    for (Engine::Object* what : {&car, &person, &wall}) {
        hit(*what, 0.0f);
        hit(*what, 0.2f);
        hit(*what, 1.0f);  // touching again at once, the bus it pushed moving by now: the same knock
    }
    EXPECT_TRUE(seen.empty()) << "held on its brake, the bus was run into";
    // The person stays leaning on the bus for 2 s, and it starts off with them still there.
    Engine::Collision leaning;
    leaning.collider = person.GetComponent<Engine::Collider>();
    // About 120 frames of lasting contact. Each report renews the knock, which keeps it one knock
    // for as long as the person leans there, however long that is.
    for (float t = 0.0f; t < 2.0f; t += 1.0f / 60.0f) {
        world.Tick(1.0f / 60.0f);
        handler.KeepTouching(leaning);
    }
    hit(person, 1.0f);
    EXPECT_TRUE(seen.empty()) << "started off with somebody leaning on it";
    EXPECT_EQ(notifications->ErrorCount(), 0);
    // Now time passes with nobody touching the bus. After 1.5 s the old knock is over, and the
    // same 1 m/s that was excused above counts as the driver's.
    for (float t = 0.0f; t < 1.5f; t += 1.0f / 60.0f) {
        world.Tick(1.0f / 60.0f);
    }
    for (Engine::Object* what : {&car, &person, &wall}) {
        hit(*what, 1.0f);
    }
    EXPECT_EQ(seen, (std::vector<T>{T::HitNPV, T::HitPedestrian, T::HitObject})) << "creeping, the bus ran into each";
}

TEST_F(ScoringTest, ACarThatRunsIntoTheTailOfTheMovingBusIsNotTheDriversHit) {
    // The bus faces +z, its middle at the origin. Each contact: the bus's speed, the car's velocity less the bus's,
    // and where they meet with the normal pointing into the bus.
    struct Case {
        const char* what;
        float busSpeed;  ///< m/s along +z
        // Relative to the bus, so the car's own speed is the sum of both: 7 and 3 give a car at 10
        // m/s, while -2 and 2 give one that stands still.
        float closing;   ///< m/s the car gains along +z
        glm::vec3 point;
        glm::vec3 normal;
        bool driversHit;
    };
    // The driver is excused when the car gains on the bus and meets its tail along the direction
    // of travel. In the fourth row the normal is the same, but the bus itself backs into a
    // standing car. In the last two the normal points sideways, so where the car came from does
    // not excuse the bus: in the sixth the car does 6 m/s against 4 and the hit still counts.
    const Case cases[] = {
        {"a car runs into its tail as it drives on", 7.0f, 3.0f, {0.0f, 1.0f, -6.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"a car runs into its tail as it creeps", 1.0f, 6.0f, {0.5f, 1.0f, -6.0f}, {0.0f, 0.0f, 1.0f}, false},
        {"it runs into the car ahead", 7.0f, -3.0f, {0.0f, 1.0f, 6.0f}, {0.0f, 0.0f, -1.0f}, true},
        {"it backs into the car behind", -2.0f, 2.0f, {0.0f, 1.0f, -6.0f}, {0.0f, 0.0f, 1.0f}, true},
        {"it pulls away from one behind and swings its tail into it", 7.0f, -6.5f, {1.2f, 1.0f, -5.0f}, {-1.0f, 0.0f, 0.0f}, true},
        {"a car gains on it beside its tail and the bus cuts in on it", 4.0f, 2.0f, {1.2f, 1.0f, -4.0f}, {-1.0f, 0.0f, 0.0f}, true},
    };
    StartDrive();
    Engine::Scene& scene = world.PersistentScene();
    Engine::Object& bus = scene.CreateObject("bus");
    auto& body = bus.AddComponent<Engine::RigidBody>();
    auto& handler = bus.AddComponent<Taviq::Kelvor::BusCollisionHandler>();
    int hits = 0;
    Engine::Trackable listener;
    notifications->OnDrivingNotification.Add(listener, [&](auto&, const auto& n) { hits += n.type == T::HitNPV ? 1 : 0; });
    for (const Case& c : cases) {
        auto& car = scene.CreateObject(c.what);
        // The normal points into the bus, so going back along it puts the car outside: a contact
        // at z = -6 with a normal of +z places the car at z = -8.
        car.GetTransform().SetPosition(c.point - c.normal * 2.0f);
        car.AddComponent<Pellacor::Flowmere::AITrafficCar>();
        body.SetVelocity({0.0f, 0.0f, c.busSpeed});
        handler.FixedUpdate();
        Engine::Collision collision;
        collision.collider = Engine::Ref<Engine::Collider>(car.AddComponent<Engine::BoxCollider>());
        collision.relativeVelocity = {0.0f, 0.0f, c.closing};
        collision.contacts.push_back({c.point, c.normal, -0.01f, {}, collision.collider});
        const int before = hits;
        handler.HandleCollision(collision);
        // The difference is used because the total runs on over the cases.
        EXPECT_EQ(hits - before, c.driversHit ? 1 : 0) << c.what;
        // Without this a hit in one case would hold back the hit of a later one, as they are of
        // the same type.
        notifications->AdvanceCooldowns(100.0f);
    }
}

/// A bus of its own in the world, spawned and started on the route, for the judges that look at where it stands.
class ScoringWithBusTest : public ScoringTest {
protected:
    Engine::Object& StartWithBus() {
        Engine::Object& busObject = world.PersistentScene().CreateObject("bus");
        busObject.AddComponent<Taviq::Kelvor::VehicleInput>();
        const Engine::Ref<Taviq::Kelvor::Bus> bus(busObject.AddComponent<Taviq::Kelvor::Bus>());
        // The order the modules expect: Reset clears the last drive, BusSpawn hands over the bus,
        // and Start opens the judging.
        gameplay.RaiseEvent(Taviq::Kelvor::GameplayEvent::Reset, {}, nullptr);
        gameplay.RaiseEvent(Taviq::Kelvor::GameplayEvent::BusSpawn, bus, route);
        gameplay.RaiseEvent(Taviq::Kelvor::GameplayEvent::Start, bus, route);
        return busObject;
    }
};

TEST_F(ScoringWithBusTest, EnteringALitJunctionOnRedRunsTheLight) {
    // A T junction at the origin; the bus comes from the south on the right-hand lane.
    Taviq::Kelvor::Testing::NetworkBuilder plan;
    const int centre = plan.AddJunction({0.0f, 0.0f, 0.0f});
    const int south = plan.AddJunction({0.0f, 0.0f, -100.0f});
    const int east = plan.AddJunction({100.0f, 0.0f, 0.0f});
    const int north = plan.AddJunction({0.0f, 0.0f, 100.0f});
    const int from = plan.Connect(south, centre, 1, 1);
    plan.Connect(centre, east, 1, 1);
    plan.Connect(centre, north, 1, 1);
    const Taviq::Kelvor::ERINetwork network = plan.Build();
    // Given as a pointer, so the network must stay alive for as long as the bus is judged on the
    // road.
    notifications->SetNetwork(&network);
    Engine::Object& busObject = StartWithBus();
    auto& managerObject = world.PersistentScene().CreateObject("lights");
    auto& manager = managerObject.AddComponent<Pellacor::Flowmere::AITrafficLightManager>();
    auto& light = managerObject.AddComponent<Taviq::Kelvor::ERIAITrafficLight>([&](Taviq::Kelvor::ERIAITrafficLight& l) {
        l.connectorId = centre;
        l.trafficLightManager = Engine::Ref<Pellacor::Flowmere::AITrafficLightManager>(manager);
    });
    // The road was connected from the south to the centre, so it is its end, not its start, that
    // lies at the junction. The index found here is the slot under which the light keeps this
    // road's group.
    const int slot = network.GetConnector(centre).GetRoadConnectionIndexFromId(from, Taviq::Kelvor::ERIRoadEnd::End);
    ASSERT_GE(slot, 0);
    // All three arms begin in group 1, then the bus's own is moved to group 0. The two flags set
    // below are thus its own light and that of the others.
    light.connectionLightGroups.assign(3, 1);
    light.connectionLightGroups[static_cast<size_t>(slot)] = 0;
    int ran = 0;
    Engine::Trackable listener;
    notifications->OnDrivingNotification.Add(
        listener, [&](auto&, const auto& n) { ran += n.type == Taviq::Kelvor::DrivingNotificationsType::RanRedLight ? 1 : 0; });
    struct Case {
        bool ownRed;
        bool otherRed;
        int ran;
    };
    // The second row has red for the other roads alone, so a judge that looked at the wrong group
    // would report a fault there.
    for (const Case& c : {Case{true, false, 1}, Case{false, true, 0}}) {
        manager.isTrafficLightGroupRed = {c.ownRed, c.otherRed};
        ran = 0;
        notifications->AdvanceCooldowns(10.0f);  // past the cooldown of the case before
        // 1.75 m to the right of the centre line is the right-hand lane, and the identity rotation
        // faces north along +z, towards the junction.
        busObject.GetTransform().SetPose({1.75f, 0.0f, -40.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Running a light is a change from road to junction. This first look notes the road the
        // bus comes by; the second one, with the bus inside, can then tell which light applied.
        notifications->JudgeRoadPosition();
        busObject.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
        notifications->JudgeRoadPosition();
        EXPECT_EQ(ran, c.ran) << "own light red " << c.ownRed;
    }
}

TEST_F(ScoringWithBusTest, ATurnCutOverTheVergeIsJudgedByTheIndicatorShownBeforeIt) {
    // The T junction of the test before, a bus coming from the south and turning right into the road to the east:
    // over the verge beside the corner, then through the junction's edge, then along the new road.
    Taviq::Kelvor::Testing::NetworkBuilder plan;
    const int centre = plan.AddJunction({0.0f, 0.0f, 0.0f});
    plan.Connect(plan.AddJunction({0.0f, 0.0f, -100.0f}), centre, 1, 1);
    plan.Connect(centre, plan.AddJunction({100.0f, 0.0f, 0.0f}), 1, 1);
    plan.Connect(centre, plan.AddJunction({0.0f, 0.0f, 100.0f}), 1, 1);
    const Taviq::Kelvor::ERINetwork network = plan.Build();
    notifications->SetNetwork(&network);
    Engine::Object& busObject = StartWithBus();
    const Engine::Ref<Taviq::Kelvor::Bus> bus = busObject.GetComponent<Taviq::Kelvor::Bus>();
    std::vector<float> judged;
    Engine::Trackable listener;
    // Moving the bus across the verge may raise notices of other types, so those for the indicator
    // are picked out.
    notifications->OnDrivingNotification.Add(listener, [&](auto&, const auto& n) {
        if (n.type == T::IntersectionIndicator) {
            judged.push_back(n.severity);
        }
    });
    // Moves and judges in one step, as a frame would. Headings are normalised because some of
    // those given, such as (1, 0, 1), are not of unit length.
    auto at = [&](glm::vec3 position, glm::vec3 heading) {
        busObject.GetTransform().SetPose(position, Engine::Maths::LookRotation(glm::normalize(heading)));
        notifications->JudgeRoadPosition();
    };
    struct Case {
        const char* what;
        int indicated;
        float severity;
    };
    // A right turn is a merit with the right indicator and a fault with the left one or none. The
    // last row matters because the indicator is off at the junction's edge in all three: the
    // verdict has to come from what was shown earlier.
    for (const Case& c : {Case{"indicated right", Taviq::Kelvor::Vehicle::IndicatorStateRight, 1.0f},
                          Case{"indicated left", Taviq::Kelvor::Vehicle::IndicatorStateLeft, -1.0f}, Case{"never indicated", 0, -1.0f}}) {
        judged.clear();
        notifications->AdvanceCooldowns(100.0f);
        bus->setIndicator(c.indicated);
        at({1.75f, 0.0f, -40.0f}, {0.0f, 0.0f, 1.0f});
        at({3.0f, 0.0f, -10.0f}, {0.2f, 0.0f, 1.0f});
        at({5.5f, 0.0f, -7.5f}, {1.0f, 0.0f, 1.0f});  // on the verge, off the road and outside the junction
        bus->setIndicator(0);                         // the wheel comes back: the indicator switches itself off
        at({5.0f, 0.0f, -4.5f}, {1.0f, 0.0f, 0.3f});  // the bus's middle swings through the junction's edge
        at({10.0f, 0.0f, -1.75f}, {1.0f, 0.0f, 0.0f});
        // Five positions are judged, but the turn must bring one verdict. The test stops here if
        // there is none, since front() needs an element.
        ASSERT_EQ(judged.size(), 1u) << c.what;
        EXPECT_EQ(judged.front(), c.severity) << c.what;
    }
}

}  // namespace
