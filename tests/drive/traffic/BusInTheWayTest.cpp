// Cars that meet the bus where it needs the lane beside its own: in a bend, and where its nose swings across.

#include <glm/gtc/quaternion.hpp>

#include "TrafficFixture.h"

namespace {

using Flowmere::AITrafficController;
using Flowmere::OrientedBox;

/// A lane through the given points, at 8 m/s.
std::shared_ptr<Flowmere::AITrafficWaypointRoute> Through(const std::vector<glm::vec3>& points) {
    auto route = std::make_shared<Flowmere::AITrafficWaypointRoute>();
    float length = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        Flowmere::AITrafficWaypoint point;
        point.pos = points[i];
        point.speedLimit = 8.0f;
        route->waypointDataList.push_back(point);
        length += i > 0 ? glm::distance(points[i - 1], points[i]) : 0.0f;
    }
    route->maxCongestion = length;
    return route;
}

/// A lane north along x up to z = 40 that turns right round `radius` m and runs east, a point every 4 m or so.
std::shared_ptr<Flowmere::AITrafficWaypointRoute> RoundTheCorner(float x, float radius) {
    std::vector<glm::vec3> points;
    for (float z = 0.0f; z < 40.0f; z += 4.0f) {
        points.push_back({x, 0.0f, z});
    }
    const glm::vec3 centre{x + radius, 0.0f, 40.0f};
    for (int step = 0; step <= 9; ++step) {
        const float angle = glm::radians(10.0f * static_cast<float>(step));
        points.push_back(centre + glm::vec3(-radius * std::cos(angle), 0.0f, radius * std::sin(angle)));
    }
    for (float east = centre.x + 4.0f; east < 200.0f; east += 4.0f) {
        points.push_back({east, 0.0f, 40.0f + radius});
    }
    return Through(points);
}

class BusInTheWayTest : public TrafficTest {
protected:
    /// A bus-sized box, moved by hand.
    Engine::Object& PlaceBus(AITrafficController& controller, glm::vec3 at, glm::vec3 heading) {
        Engine::Object& bus = Scene().CreateObject("bus");
        bus.GetTransform().SetPose(at, glm::quatLookAtLH(glm::normalize(heading), glm::vec3(0, 1, 0)));
        auto& box = bus.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& b) { b.SetSize(kBusSize); });
        auto& body = bus.AddComponent<Engine::RigidBody>([](Engine::RigidBody& b) {
            b.SetMass(12000.0f);
            b.SetKinematic(true);
        });
        controller.busColliders.push_back(box);
        controller.busRb = body;
        return bus;
    }

    static bool Touch(const Flowmere::AITrafficCarState& car, const Engine::Object& bus) {
        const auto& t = bus.GetTransform();
        return car.isActive &&
               OrientedBox{car.position, car.halfExtents, car.rotation}.Overlaps({t.Position(), kBusSize * 0.5f, t.Rotation()});
    }

    static constexpr glm::vec3 kBusSize{2.5f, 3.0f, 12.0f};
};

TEST_F(BusInTheWayTest, ACarPassesTheBusThatStandsBesideItsWayRoundABend) {
    // The car's lane runs north and bends right round a radius of 12 m; the bus stands in the bend of the lane
    // beside, which a car's straight sensor looks across. The car used to creep up to it and stand there.
    auto lane = RoundTheCorner(1.75f, 12.0f);
    const glm::vec3 centre{13.75f, 0.0f, 40.0f};
    lane->spawnPoints.push_back({0});
    AITrafficController& controller = Controller({lane}, 1);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    controller.settings.density = 0;
    const float angle = glm::radians(45.0f);
    Engine::Object& bus =
        PlaceBus(controller, centre + glm::vec3(-15.5f * std::cos(angle), 1.5f, 15.5f * std::sin(angle)), {-1.0f, 0.0f, -1.0f});
    bool touched = false;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Tick(1.0f / 60.0f);
        touched = touched || Touch(controller.CarState(0), bus);
    }
    const auto& car = controller.CarState(0);
    EXPECT_FALSE(touched);
    EXPECT_GT(car.position.x, 40.0f) << "round the bend and on, at " << car.position.x << ", " << car.position.z;
    EXPECT_NEAR(car.position.z, 52.0f, 1.0f) << "in its lane";
}

struct SwingCase {
    const char* name;
    bool roomBehind;
};

class BusSwingsAcross : public BusInTheWayTest, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(BusSwingsAcross, ACarBacksOffOutOfTheBusNoseOnlyWhenThereIsRoomAndDrivesOnOnceItHasGone) {
    // The bus comes the other way with its nose over the car's lane, as in a tight turn, and swings on for 8 m
    // before it pulls clear. The car used to creep up to 4 m of it and stand there, in its way. Now it stops well
    // short, backs off out of the way when there is room behind, else keeps its place, and drives on once it can.
    auto lane = Lane(0.0f, 0.0f, 400.0f, 10.0f);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 2);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    controller.settings.density = 0;
    const int car = CarsOn(controller, *lane).front();
    const glm::vec3 heading = glm::normalize(glm::vec3(0.25f, 0.0f, -1.0f));
    glm::vec3 at{-1.2f, 1.5f, 60.0f};
    Engine::Object& bus = PlaceBus(controller, at, heading);
    Run(8.0f);  // the car drives up and stops short of the bus
    const float stoppedAt = controller.CarState(car).position.z;
    ASSERT_LT(controller.CarState(car).speed, 0.3f);
    EXPECT_GT(at.z - 6.0f - (stoppedAt + 2.2f), 5.0f) << "well short of the nose";
    int follower = -1;
    if (!GetParam().roomBehind) {
        follower = controller.PlaceStationaryVehicle({0.0f, 0.0f, stoppedAt - 5.4f}, {0, 0, 1}, lane);
        ASSERT_GE(follower, 0);
    }
    bool touchedBus = false;
    bool touchedCar = false;
    float leastZ = stoppedAt;
    float swung = 0.0f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        const float gap = at.z - 6.0f - (controller.CarState(car).position.z + 2.2f);
        if (swung < 8.0f && gap > 2.5f) {
            at += heading * (1.5f / 60.0f);  // 8 m at a bus's crawl, stopping short of the car
            swung += 1.5f / 60.0f;
        } else if (t > 14.0f && at.x > -8.0f) {
            at.x -= 2.0f / 60.0f;  // round the corner and out of the car's way
        }
        bus.GetTransform().SetPosition(at);
        world.Tick(1.0f / 60.0f);
        const auto& state = controller.CarState(car);
        touchedBus = touchedBus || Touch(state, bus);
        if (follower >= 0) {
            const auto& other = controller.CarState(follower);
            touchedCar = touchedCar || OrientedBox{state.position, state.halfExtents, state.rotation}.Overlaps(
                                           {other.position, other.halfExtents, other.rotation});
        }
        leastZ = std::min(leastZ, state.position.z);
    }
    EXPECT_FALSE(touchedBus);
    if (GetParam().roomBehind) {
        EXPECT_LT(leastZ, stoppedAt - 3.0f) << "it backed off";
        EXPECT_GT(leastZ, stoppedAt - 12.0f) << "a few metres only";
    } else {
        EXPECT_FALSE(touchedCar) << "never into the car behind";
        EXPECT_GT(leastZ, stoppedAt - 0.5f) << "it kept its place";
    }
    Run(15.0f);
    EXPECT_GT(controller.CarState(car).position.z, 90.0f) << "on its way once the bus has gone";
}

INSTANTIATE_TEST_SUITE_P(Traffic, BusSwingsAcross, ::testing::Values(SwingCase{"RoomBehind", true}, SwingCase{"CarBehind", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MoveOverCase {
    const char* name;
    float busHeading;  ///< z of the bus's heading: -1 coming towards the car, 1 going its way
    bool movesOver;
};

class ACarMakesRoom : public BusInTheWayTest, public ::testing::WithParamInterface<MoveOverCase> {};

TEST_P(ACarMakesRoom, OnlyForABusComingTheOtherWayInTheLaneBeside) {
    // Lanes 3.5 m apart leave a bus and a car a metre between them, which its swing or its line past a kerb eats
    // up: an oncoming car moves over to the right of its lane and back once the bus has gone by.
    auto lane = Lane(1.75f, 0.0f, 400.0f, 10.0f);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 1);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    controller.settings.density = 0;
    const float heading = GetParam().busHeading;
    glm::vec3 at{-1.75f, 1.5f, heading < 0.0f ? 90.0f : 20.0f};
    Engine::Object& bus = PlaceBus(controller, at, {0.0f, 0.0f, heading});
    float mostRight = 0.0f;
    bool touched = false;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        at.z += heading * 6.0f / 60.0f;
        bus.GetTransform().SetPosition(at);
        world.Tick(1.0f / 60.0f);
        const auto& car = controller.CarState(0);
        mostRight = std::max(mostRight, car.position.x - 1.75f);
        touched = touched || Touch(car, bus);
    }
    EXPECT_FALSE(touched);
    if (GetParam().movesOver) {
        EXPECT_GT(mostRight, 0.4f) << "moved over";
        EXPECT_LT(mostRight, 0.8f) << "within its lane";
    } else {
        EXPECT_LT(mostRight, 0.1f);
    }
    Run(10.0f);
    EXPECT_NEAR(controller.CarState(0).position.x, 1.75f, 0.15f) << "back in the middle of its lane";
}

INSTANTIATE_TEST_SUITE_P(Traffic, ACarMakesRoom,
                         ::testing::Values(MoveOverCase{"ForAnOncomingBus", -1.0f, true},
                                           MoveOverCase{"NotForOneGoingItsWay", 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BusInTheWayTest, ACarWaitsBackFromItsLineWhileTheBusIsThereAndComesUpOnceItHasGone) {
    // The car's lane ends at its stop line, z = 64; the bus stands across the junction beyond, clear of the car's
    // way but near enough to the line to swing over it as it turns. The car used to drive up to the line.
    auto lane = Lane(0.0f, 0.0f, 64.0f);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 1);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    controller.settings.density = 0;
    Engine::Object& bus = PlaceBus(controller, {-9.5f, 1.5f, 70.0f}, {1.0f, 0.0f, 0.0f});
    Run(15.0f);
    const auto& car = controller.CarState(0);
    EXPECT_LT(car.speed, 0.3f);
    EXPECT_LT(car.position.z + car.halfExtents.z, 64.0f - 5.0f) << "well back from its line";
    EXPECT_FALSE(Touch(car, bus));
    bus.GetTransform().SetPosition({-80.0f, 1.5f, 70.0f});
    Run(10.0f);
    EXPECT_GT(car.position.z + car.halfExtents.z, 64.0f - 2.0f) << "up to its line once the bus has gone";
}

TEST_F(BusInTheWayTest, ABusPutDownWhereACarIsSendsThatCarBackToThePool) {
    // A longer bus put in place of a shorter one reaches back over the car that followed it; the car in the lane
    // beside, and one parked on request, stay where they are.
    auto lane = Lane(0.0f, 0.0f, 400.0f, 0.5f);
    auto beside = Lane(3.5f, 0.0f, 400.0f, 0.5f);
    lane->spawnPoints.push_back({2});
    beside->spawnPoints.push_back({2});
    AITrafficController& controller = Controller({lane, beside}, 3);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    ASSERT_EQ(CarsOn(controller, *beside).size(), 1u);
    controller.settings.density = 0;
    const int follower = CarsOn(controller, *lane).front();
    const float tail = controller.CarState(follower).position.z - 2.2f;
    const int parked = controller.PlaceStationaryVehicle({0.0f, 0.0f, tail - 20.0f}, {0, 0, 1}, lane);
    ASSERT_GE(parked, 0);
    // The bus's nose a metre short of the follower's tail, and its own tail over the parked car.
    PlaceBus(controller, {0.0f, 1.5f, tail - 1.0f - 6.0f}, {0, 0, 1});
    Engine::Object& longer = Scene().CreateObject("rear part");
    longer.GetTransform().SetPosition({0.0f, 1.5f, tail - 19.0f});
    controller.busColliders.push_back(longer.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& b) { b.SetSize(kBusSize); }));
    controller.ReturnCarsUnderBus();
    EXPECT_FALSE(controller.CarState(follower).isActive) << "the car the bus reached over";
    EXPECT_EQ(CarsOn(controller, *beside).size(), 1u) << "the car in the lane beside";
    EXPECT_TRUE(controller.CarState(parked).isActive && controller.CarState(parked).carStatic) << "the parked car";
}

TEST_F(BusInTheWayTest, ACarWaitsForABusStandingInsideItsCornerWhereTheStraightSensorLooksPastIt) {
    // The car's lane runs north and turns right round a radius of 10 m; the bus stands on the inside of the corner
    // with its front corner over the car's way. The straight sensor looked past it until the car was nearly on it,
    // too late to stop, and the car turned into it.
    auto lane = RoundTheCorner(0.0f, 10.0f);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 1);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    controller.settings.density = 0;
    Engine::Object& bus = PlaceBus(controller, {2.8f, 1.5f, 38.0f}, {0.0f, 0.0f, 1.0f});
    bool touched = false;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        world.Tick(1.0f / 60.0f);
        touched = touched || Touch(controller.CarState(0), bus);
    }
    EXPECT_FALSE(touched);
    EXPECT_LT(controller.CarState(0).speed, 0.3f) << "it waits";
    bus.GetTransform().SetPosition({2.8f, 1.5f, 120.0f});
    Run(15.0f);
    EXPECT_GT(controller.CarState(0).position.x, 40.0f) << "round the corner once the bus has gone";
}

TEST_F(BusInTheWayTest, ACarKnockedOffItsLaneStopsShortOfABusStandingBesideIt) {
    // A metre right of its lane, the car steers back towards its next point 4 m ahead; the way there leans away from
    // the bus that stands at the kerb, but the car's nose goes straight on at first, into the bus's corner.
    auto lane = Lane(0.0f, 0.0f, 400.0f, 8.0f);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 1);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    controller.settings.density = 0;
    Engine::Object& bus = PlaceBus(controller, {2.9f, 1.5f, 21.7f}, {0.0f, 0.0f, 1.0f});
    auto car = controller.GetTrafficCar(0);
    ASSERT_TRUE(car);
    car->GetTransform().SetPosition({1.1f, car->GetTransform().Position().y, 12.0f});
    bool touched = false;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        world.Tick(1.0f / 60.0f);
        touched = touched || Touch(controller.CarState(0), bus);
    }
    EXPECT_FALSE(touched);
    bus.GetTransform().SetPosition({80.0f, 1.5f, 21.7f});
    Run(15.0f);
    EXPECT_GT(controller.CarState(0).position.z, 60.0f) << "on its way once the bus has gone";
    EXPECT_NEAR(controller.CarState(0).position.x, 0.0f, 0.3f) << "back in its lane";
}

}  // namespace

namespace {

struct FollowCase {
    const char* name;
    float cruise;  ///< m/s the bus drives at before it pulls up
    float brake;   ///< m/s² it pulls up with
};

class FollowsTheBus : public BusInTheWayTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(FollowsTheBus, ACarBehindTheBusInItsLaneKeepsItsGapAsTheBusSlowsAndStops) {
    // The bus drives up the car's lane ahead of it, slower than the car would go, then pulls up as at a stop. The
    // car catches up, follows and stops behind it, never into its tail.
    auto lane = Lane(0.0f, 0.0f, 600.0f, 14.0f);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 1);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    controller.settings.density = 0;
    const FollowCase& c = GetParam();
    glm::vec3 at{0.0f, 1.5f, 45.0f};
    Engine::Object& bus = PlaceBus(controller, at, {0.0f, 0.0f, 1.0f});
    auto& body = *bus.GetComponent<Engine::RigidBody>();
    body.SetKinematic(false);
    float speed = c.cruise;
    float leastGap = 1e9f;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        if (t > 12.0f) {
            speed = std::max(0.0f, speed - c.brake / 60.0f);
        }
        at.z += speed / 60.0f;
        bus.GetTransform().SetPosition(at);
        body.SetVelocity({0.0f, 0.0f, speed});
        world.Tick(1.0f / 60.0f);
        const auto& car = controller.CarState(0);
        leastGap = std::min(leastGap, at.z - kBusSize.z * 0.5f - (car.position.z + car.halfExtents.z));
    }
    EXPECT_GT(leastGap, 1.5f) << "it kept back from the bus's tail";
    EXPECT_LT(controller.CarState(0).speed, 0.3f) << "it stands behind the bus";
}

INSTANTIATE_TEST_SUITE_P(Traffic, FollowsTheBus,
                         ::testing::Values(FollowCase{"Crawling", 2.0f, 3.0f}, FollowCase{"AtTwentyFive", 7.0f, 4.0f},
                                           FollowCase{"PullingUpHard", 7.0f, 7.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
