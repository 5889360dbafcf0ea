/*
 * Checks what happens to a bus that leaves the road or hits something: BusResetHandler remembers
 * the last good place on the road, fades the screen and puts the bus back, while
 * BusCollisionHandler sorts hits and raises events that the reset handler listens to. The fixture
 * adds a road network and a handler to BusTest's physics world. Tests move the bus by hand and
 * then run the simulation, as the handler judges the position and its timers frame by frame. The
 * collision events are static, so they outlive the world of a test.
 */
#include "BusFixture.h"
#include "roadnet/NetworkBuilder.h"
#include "vehicle/BusCollisionHandler.h"
#include "vehicle/BusResetHandler.h"

namespace {

using Taviq::Kelvor::BusCollisionHandler;
using Taviq::Kelvor::BusResetHandler;

/// A 7 m wide two-way road along +z from a junction at the origin to one 1 km away, and the bus on its right lane.
class ResetTest : public BusTest {
protected:
    void SetUp() override {
        BusTest::SetUp();
        Taviq::Kelvor::Testing::NetworkBuilder builder;
        int a = builder.AddJunction({0, 0, 0});
        int b = builder.AddJunction({0, 0, 1000});
        // One lane each way on a road 7 m wide makes lanes of 3.5 m, so the middle of the right
        // lane lies at x = 1.75, where the bus is put.
        builder.Connect(a, b, 1, 1);
        network = std::make_shared<Taviq::Kelvor::ERINetwork>(builder.Build());
        Taviq::Kelvor::ERINetwork::SetInstance(network);
        Ground();
        Bus({1.75f, 0.0f, 100.0f});
        WithBus();
        handler = &Scene().CreateObject("reset").AddComponent<BusResetHandler>();
        handler->SetTargetBus(*bus);
        // A second of driving time lets the bus settle and the handler take note of a first place
        // on the road.
        Run(1.0f);
    }

    // Puts the bus down upright, facing +z. The body's origin rides 0.63 m above the ground, and
    // both velocities are cleared so that it does not carry on with its old motion from the new
    // place.
    void MoveBus(const glm::vec3& at) {
        body->GetTransform().SetPose(at + glm::vec3(0.0f, 0.63f, 0.0f), glm::quat(1, 0, 0, 0));
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }

    std::shared_ptr<Taviq::Kelvor::ERINetwork> network;
    BusResetHandler* handler = nullptr;
};

TEST_F(ResetTest, TheRoadReachesItsWidthAndTheMarginOnEitherSide) {
    EXPECT_TRUE(handler->IsOnRoad());
    ASSERT_TRUE(handler->LastValidRoadPosition());
    // The road's edge is 3.5 m from its middle line. 7.1 still counts and 7.25 no longer does, so
    // the margin beyond the edge lies between 3.6 and 3.75 m, the same on both sides.
    for (auto [x, on] : {std::pair{7.1f, true}, {-7.1f, true}, {7.25f, false}, {-7.25f, false}}) {
        MoveBus({x, 0.0f, 300.0f});
        Frame();
        EXPECT_EQ(handler->IsOnRoad(), on) << x;
    }
}

TEST_F(ResetTest, ABusOffTheRoadFadesOutAndIsPutBackOnItsLane) {
    MoveBus({1.75f, 0.0f, 300.0f});
    // Half a second on the road makes z = 300 the place remembered. The bus then leaves at z =
    // 320, so the check on z below tells the remembered place from the nearest one.
    Run(0.5f);
    MoveBus({40.0f, 0.0f, 320.0f});
    Run(4.6f);
    EXPECT_FALSE(handler->IsOnRoad());
    // After 4.6 s off the road the fade has just begun. Within the next half second it completes,
    // the bus is moved, and the fade-in takes over from the fade-out.
    EXPECT_NEAR(handler->FadeOutValue(), 0.2f, 0.04f);
    Run(0.5f);
    EXPECT_EQ(handler->FadeOutValue(), 0.0f);
    EXPECT_GT(handler->FadeInValue(), 0.5f) << "the screen fades back in";
    glm::vec3 back = body->GetTransform().Position();
    EXPECT_NEAR(back.x, 1.75f, 0.5f);
    EXPECT_NEAR(back.z, 300.0f, 2.0f);
    EXPECT_NEAR(body->GetTransform().Forward().z, 1.0f, 0.01f) << "along its lane";
    Run(1.5f);
    EXPECT_EQ(handler->FadeInValue(), 0.0f);
    EXPECT_TRUE(handler->IsOnRoad());
    // An upward y of 0.999 allows a tilt of about 2.6 degrees, so the bus has to stand on its
    // wheels.
    EXPECT_GT(UpY(), 0.999f);
}

TEST_F(ResetTest, AJunctionDuringTheFadeClearsTheScreen) {
    MoveBus({40.0f, 0.0f, 300.0f});
    // Long enough for the fade to be under way and too short for the reset, so the bus is still
    // off the road when it is moved to the junction.
    Run(4.8f);
    ASSERT_GT(handler->FadeOutValue(), 0.3f);
    MoveBus({0.0f, 0.0f, 2.0f});
    Frame();
    EXPECT_TRUE(handler->IsOnRoad());
    EXPECT_EQ(handler->FadeOutValue(), 0.0f) << "a junction counts as road, so the screen is not left dark";
}

TEST_F(ResetTest, StopsOnUnsafeRoadsAreNoPlaceToComeBackTo) {
    network->roads[0].isUnsafe = true;
    // Setting the target again makes the handler forget the place it noted during SetUp, when the
    // road was not yet marked unsafe.
    handler->SetTargetBus(*bus);
    // The handler asks this callback whether the bus is in a stop. Both answers are tried, as a
    // stop must not override the unsafe mark.
    handler->insideBusStop = [] { return true; };
    Run(1.0f);
    EXPECT_TRUE(handler->IsOnRoad());
    EXPECT_FALSE(handler->LastValidRoadPosition()) << "an unsafe road is never remembered, in a stop neither";
    handler->insideBusStop = nullptr;
    Run(1.0f);
    EXPECT_TRUE(handler->IsOnRoad());
    EXPECT_FALSE(handler->LastValidRoadPosition());
}

TEST_F(ResetTest, SuppressedItWaitsForeverButAHitStillResets) {
    handler->SupressAutoReset = true;
    MoveBus({40.0f, 0.0f, 300.0f});
    // Twice the time that a reset takes when it is not suppressed, so a bus still in its place is
    // not merely waiting.
    Run(10.0f);
    EXPECT_LT(glm::distance(body->GetTransform().Position(), glm::vec3(40.0f, 0.63f, 300.0f)), 0.1f);
    EXPECT_EQ(handler->FadeValue(), 0.0f);

    // The handler acts within Raise itself: the position is checked with no frame run in between.
    BusCollisionHandler::OnCollisonPedestrian().Raise(body->Owner(), Engine::Collision{});
    EXPECT_NEAR(body->GetTransform().Position().x, 1.75f, 0.5f) << "running into a pedestrian resets at once";

    // A handler that is switched off, as at the end of a drive, hears no more hits.
    MoveBus({40.0f, 0.0f, 300.0f});
    handler->SetEnabled(false);
    BusCollisionHandler::OnCollisonPedestrian().Raise(body->Owner(), Engine::Collision{});
    EXPECT_NEAR(body->GetTransform().Position().x, 40.0f, 0.01f);
    handler->Owner().Destroy();
    Frame();
    // The event outlives the handler, so no listener may remain that would call into a destroyed
    // one.
    EXPECT_TRUE(BusCollisionHandler::OnCollisonPedestrian().Empty());
}

/// A pedestrian and a traffic car, as the collision handler tells them apart.
class Pedestrian : public Engine::Component, public Taviq::Kelvor::IBusCollisionPedestrian {};
class TrafficCar : public Engine::Component, public Taviq::Kelvor::IBusCollisionCar {};

TEST_F(ResetTest, SomebodyWhoWalksIntoTheStandingBusDoesNotMoveItButOneItDrivesIntoDoes) {
    body->Owner().AddComponent<BusCollisionHandler>();
    // With the timed reset off, only a hit can bring the bus back to the road.
    handler->SupressAutoReset = true;
    MoveBus({40.0f, 0.0f, 300.0f});  // off the road, so that a reset shows
    Run(1.0f);
    // A walker is a collider that its steps move, as the town's people are.
    Engine::Object& person = Scene().CreateObject("walker");
    person.AddComponent<Pedestrian>();
    person.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({0.5f, 1.7f, 0.5f}); });
    // Somebody walks into the bus's side where it stands.
    for (float x = 38.0f; x < 38.6f; x += 1.5f / 60.0f) {
        // The walker takes 1.5 / 60 = 0.025 m a frame, a walking pace, and covers 0.6 m in about
        // 24 frames on its way into the bus's side.
        person.GetTransform().SetPosition({x, 0.9f, 300.0f});
        Frame();
    }
    EXPECT_NEAR(body->GetTransform().Position().x, 40.0f, 0.3f) << "the bus stays where it stood";
    // The bus drives into somebody who stands ahead of it.
    person.GetTransform().SetPosition({40.0f, 0.9f, 309.0f});
    bus->SetIgnitionState(3);
    input->throttle = 0.6f;
    // The bus drives along +z at x = 40, so its x falls below 20 only when it is put back on the
    // lane; the wait ends there, or after 10 s at the latest.
    RunUntil([&] { return body->GetTransform().Position().x < 20.0f; }, 10.0f);
    EXPECT_NEAR(body->GetTransform().Position().x, 1.75f, 0.5f) << "put back on its lane";
}

TEST_F(ResetTest, CollisionsAreToldApartByWhatWasHit) {
    auto& collisions = body->Owner().AddComponent<BusCollisionHandler>();
    std::vector<std::string> heard;
    BusCollisionHandler::OnCollisonNPV().Add(*handler,
                                             [&](Engine::Object&, const Engine::Collision&, const auto&) { heard.push_back("car"); });
    BusCollisionHandler::OnCollisonPedestrian().Add(*handler,
                                                    [&](Engine::Object&, const Engine::Collision&) { heard.push_back("pedestrian"); });
    BusCollisionHandler::OnCollisonEnvironment().Add(*handler,
                                                     [&](Engine::Object&, const Engine::Collision&) { heard.push_back("environment"); });
    // Hands the collision straight to the handler, without physics, so that what was hit is the
    // only thing that differs from call to call.
    auto hit = [&](Engine::Object& object) {
        Engine::Collision collision;
        collision.collider = object.GetComponent<Engine::Collider>();
        collisions.HandleCollision(collision);
    };
    Engine::Object& car = Scene().CreateObject("car");
    car.AddComponent<TrafficCar>();
    car.AddComponent<Engine::BoxCollider>();
    Engine::Object& carChild = car.AddChild("body");
    carChild.AddComponent<Engine::BoxCollider>();
    Engine::Object& walker = Scene().CreateObject("walker");
    walker.AddComponent<Pedestrian>();
    Engine::Object& limb = walker.AddChild("limb");
    limb.AddComponent<Engine::BoxCollider>();
    hit(car);
    hit(carChild);
    hit(limb);
    collisions.HandleCollision(Engine::Collision{});
    // The car counts only when its own object is struck: its child "body" carries no TrafficCar
    // and is taken for the environment. A limb, in contrast, is traced up to the Pedestrian on its
    // parent. The last collision has no collider and raises nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"car", "environment", "pedestrian"}));
    BusCollisionHandler::OnCollisonNPV().RemoveAll(*handler);
    BusCollisionHandler::OnCollisonEnvironment().RemoveAll(*handler);
}

}  // namespace
