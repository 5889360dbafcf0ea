// Cars that meet the bus where it needs the lane beside its own: in a bend, and where its nose swings across.

#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "TrafficFixture.h"

namespace {

using Flowmere::AITrafficController;
using Flowmere::OrientedBox;

class BusInTheWayTest : public TrafficTest {
protected:
    /// A controller with `cars` cars, one of them put at that point of the first lane, and no more to come.
    AITrafficController& OneCarOn(const std::vector<std::shared_ptr<Flowmere::AITrafficWaypointRoute>>& lanes, int point, int cars = 1) {
        lanes.front()->spawnPoints.push_back({point});
        AITrafficController& controller = Controller(lanes, cars);
        EXPECT_EQ(CarsOn(controller, *lanes.front()).size(), 1u);
        controller.settings.density = 0;
        return controller;
    }

    /// Runs for that long; whether the car touched the bus on the way.
    bool Watch(const AITrafficController& controller, int car, const Engine::Object& bus, float seconds) {
        bool touched = false;
        for (long frame = 0; frame < std::lround(seconds * 60.0f); ++frame) {
            world.Tick(1.0f / 60.0f);
            touched = touched || Touch(controller.CarState(car), bus);
        }
        return touched;
    }
};

TEST_F(BusInTheWayTest, ACarPassesTheBusThatStandsBesideItsWayRoundABend) {
    // The car's lane runs north and bends right round a radius of 12 m; the bus stands in the bend of the lane
    // beside, which a car's straight sensor looks across. The car used to creep up to it and stand there.
    auto lane = RoundTheCorner(1.75f, 12.0f);
    const glm::vec3 centre{13.75f, 0.0f, 40.0f};
    AITrafficController& controller = OneCarOn({lane}, 0);
    const float angle = glm::radians(45.0f);
    Engine::Object& bus =
        PlaceBus(controller, centre + glm::vec3(-15.5f * std::cos(angle), 1.5f, 15.5f * std::sin(angle)), {-1.0f, 0.0f, -1.0f});
    const bool touched = Watch(controller, 0, bus, 20.0f);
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
    AITrafficController& controller = OneCarOn({lane}, 1, 2);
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

TEST_F(BusInTheWayTest, ACarQueuedBehindOneThatMakesRoomForTheBusMakesRoomToo) {
    // As above, with a second car queued close behind the first: the first had no room to back off, the bus's
    // driver waited for it, and both stood until they were taken off the road in view.
    auto lane = Lane(0.0f, 0.0f, 400.0f, 10.0f);
    lane->spawnPoints.push_back({1});
    lane->spawnPoints.push_back({3});
    AITrafficController& controller = Controller({lane}, 2);
    controller.settings.density = 0;
    std::vector<int> queue = CarsOn(controller, *lane);
    ASSERT_EQ(queue.size(), 2u);
    std::ranges::sort(queue, [&](int a, int b) { return controller.CarState(a).position.z > controller.CarState(b).position.z; });
    const auto& first = controller.CarState(queue[0]);
    const auto& second = controller.CarState(queue[1]);
    const glm::vec3 heading = glm::normalize(glm::vec3(0.25f, 0.0f, -1.0f));
    glm::vec3 at{-1.2f, 1.5f, 80.0f};
    Engine::Object& bus = PlaceBus(controller, at, heading);
    Run(10.0f);  // both drive up, the first stops short of the bus and the second close behind it
    ASSERT_LT(first.speed, 0.3f);
    ASSERT_LT(second.speed, 0.3f);
    const float stoppedAt = first.position.z;
    ASSERT_LT(first.position.z - second.position.z - 4.4f, 4.5f) << "queued close behind, with less room than it backs off";
    bool touched = false;
    float leastZ = stoppedAt;
    float swung = 0.0f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        const float gap = at.z - 6.0f - (first.position.z + 2.2f);
        if (swung < 8.0f && gap > 2.5f) {
            at += heading * (1.5f / 60.0f);
            swung += 1.5f / 60.0f;
        } else if (t > 16.0f && at.x > -8.0f) {
            at.x -= 2.0f / 60.0f;  // round the corner and out of the cars' way
        }
        bus.GetTransform().SetPosition(at);
        world.Tick(1.0f / 60.0f);
        touched =
            touched || Touch(first, bus) || Touch(second, bus) ||
            OrientedBox{first.position, first.halfExtents, first.rotation}.Overlaps({second.position, second.halfExtents, second.rotation});
        leastZ = std::min(leastZ, first.position.z);
    }
    EXPECT_FALSE(touched);
    EXPECT_LT(leastZ, stoppedAt - 3.0f) << "the first backed off, the second making it room";
    Run(15.0f);
    EXPECT_GT(first.position.z, 110.0f) << "on their way once the bus has gone";
    EXPECT_GT(second.position.z, 100.0f);
}

glm::vec2 Flat2(const glm::vec3& v) { return {v.x, v.z}; }

/// m from the point to the nearest piece of the lanes, seen from above.
float OffLanes(const glm::vec3& point, const std::vector<const Flowmere::AITrafficWaypointRoute*>& lanes) {
    float best = 1e9f;
    for (const auto* lane : lanes) {
        const auto& points = lane->waypointDataList;
        for (size_t i = 1; i < points.size(); ++i) {
            const glm::vec2 from{points[i - 1].pos.x, points[i - 1].pos.z}, along = glm::vec2{points[i].pos.x, points[i].pos.z} - from;
            const float t = std::clamp(glm::dot(glm::vec2{point.x, point.z} - from, along) / glm::dot(along, along), 0.0f, 1.0f);
            best = std::min(best, glm::distance(from + along * t, glm::vec2{point.x, point.z}));
        }
    }
    return best;
}

struct BendCase {
    const char* name;
    float side;  ///< +1 the lanes bend right, -1 left
};

class ACarBacksOffInABend : public BusInTheWayTest, public ::testing::WithParamInterface<BendCase> {};

TEST_P(ACarBacksOffInABend, AlongTheLanesItCameBy) {
    // North 40 m, then round a radius of 20 m onto a lane that goes on east (or west) from 60 degrees round; the
    // bus comes up to the end of the bend, its nose over the car's lane. The car waits in the bend and backs off out
    // of the bus's way, back over the join into the lane it came by. With its wheel straight it backed off the
    // lane by a metre and more, towards the kerb or the middle of the road.
    const float side = GetParam().side;
    constexpr float kRadius = 20.0f;
    const glm::vec3 centre{side * kRadius, 0.0f, 40.0f};
    auto round = [&](float degrees) {
        const float a = glm::radians(degrees);
        return centre + glm::vec3(-side * kRadius * std::cos(a), 0.0f, kRadius * std::sin(a));
    };
    std::vector<glm::vec3> first, second;
    for (float z = 0.0f; z < 40.0f; z += 4.0f) {
        first.push_back({0.0f, 0.0f, z});
    }
    for (float a = 0.0f; a <= 60.0f; a += 10.0f) {
        first.push_back(round(a));
    }
    for (float a = 60.0f; a <= 90.0f; a += 10.0f) {
        second.push_back(round(a));
    }
    for (float on = 4.0f; on < 120.0f; on += 4.0f) {
        second.push_back(round(90.0f) + glm::vec3(side * on, 0.0f, 0.0f));
    }
    auto comeBy = Through(first);
    auto bend = Through(second);
    comeBy->waypointDataList.back().newRoutePoints.push_back({bend, 1});
    AITrafficController& controller = OneCarOn({comeBy, bend}, 1);
    const glm::vec3 nose = round(90.0f) + glm::vec3(side * 4.0f, 0.0f, 0.0f);
    const glm::vec3 heading = glm::normalize(glm::vec3(-side, 0.0f, 0.15f));
    glm::vec3 busAt = nose + glm::vec3(side * 6.0f, 1.5f, -0.8f);
    Engine::Object& bus = PlaceBus(controller, busAt, heading);
    // Degrees round the bend: the furthest the car came, and the least after that, where it backed off to.
    auto roundAt = [&](const glm::vec3& p) { return glm::degrees(std::atan2(p.z - centre.z, -side * (p.x - centre.x))); };
    float furthest = -90.0f;
    float backedTo = 180.0f;
    bool touched = false;
    float worst = 0.0f;
    std::optional<float> offAtStart;  // m off its lanes where it began to back off
    float offBacking = 0.0f;          // m off them at worst while it backed off
    float swung = 0.0f;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        // Once the car waits, the bus comes on towards it at a crawl, 6 m at most, stopping 2.5 m short of it.
        const float gap = glm::distance(Flat2(controller.CarState(0).position), Flat2(busAt)) - 6.0f - 2.2f;
        if (frame > 60 * 10 && swung < 6.0f && gap > 2.5f) {
            busAt += heading * (1.5f / 60.0f);
            swung += 1.5f / 60.0f;
            bus.GetTransform().SetPosition(busAt);
        }
        world.Tick(1.0f / 60.0f);
        const auto& car = controller.CarState(0);
        touched = touched || Touch(car, bus);
        const float off = OffLanes(car.position, {comeBy.get(), bend.get()});
        worst = std::max(worst, off);
        if (car.backingOff) {
            offAtStart = offAtStart.value_or(off);
            offBacking = std::max(offBacking, off);
        }
        const float at = roundAt(car.position);
        if (at >= furthest) {
            furthest = at;
            backedTo = at;
        }
        backedTo = std::min(backedTo, at);
    }
    EXPECT_FALSE(touched);
    EXPECT_GT(furthest, 60.0f) << "it waited on the lane after the join";
    EXPECT_LT(backedTo, 57.0f) << "and backed off over it";
    EXPECT_LT(worst, 0.5f) << "m off its lanes at worst";
    ASSERT_TRUE(offAtStart);
    EXPECT_LT(offBacking, std::max(*offAtStart, 0.1f) + 0.05f) << "backing off takes it no further off its lanes than it stood";
    bus.GetTransform().SetPosition({0.0f, 1.5f, -300.0f});
    Run(15.0f);
    EXPECT_GT(side * controller.CarState(0).position.x, side * nose.x + 20.0f) << "on its way once the bus has gone";
    EXPECT_LT(OffLanes(controller.CarState(0).position, {bend.get()}), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Traffic, ACarBacksOffInABend, ::testing::Values(BendCase{"Right", 1.0f}, BendCase{"Left", -1.0f}),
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
    AITrafficController& controller = OneCarOn({lane}, 1);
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

TEST_F(BusInTheWayTest, ACarMakesRoomForABusThatComesOnOverTheMiddleTowardsIt) {
    // The car waits at its light at the end of its lane. Out of a tight turn an articulated bus comes on towards it
    // at a walk with its nose over the middle and on into the car's corner: the car used to stand, wait its moment to
    // see whether the bus only passed by, and be met before it backed off.
    auto lane = Lane(1.75f, 0.0f, 64.0f);
    lane->StopForTrafficlight(true);
    AITrafficController& controller = OneCarOn({lane}, 1);
    Run(15.0f);
    const float waited = controller.CarState(0).position.z;
    ASSERT_GT(waited, 50.0f) << "it waits at its light";
    // The bus's left side reaches 0.15 m into the car's, and it comes on until it is a metre into where the car waited.
    const float stopAt = waited + controller.CarState(0).halfExtents.z + kBusSize.z * 0.5f - 1.0f;
    glm::vec3 at{-0.25f, 1.5f, waited + 50.0f};
    Engine::Object& bus = PlaceBus(controller, at, {0.0f, 0.0f, -1.0f});
    auto& body = *bus.GetComponent<Engine::RigidBody>();
    body.SetKinematic(false);
    bool touched = false;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        const float speed = at.z > stopAt ? 3.0f : 0.0f;
        at.z = std::max(stopAt, at.z - speed / 60.0f);
        bus.GetTransform().SetPosition(at);
        body.SetVelocity({0.0f, 0.0f, -speed});
        world.Tick(1.0f / 60.0f);
        touched = touched || Touch(controller.CarState(0), bus);
    }
    EXPECT_FALSE(touched);
    EXPECT_GT(waited - controller.CarState(0).position.z, 2.0f) << "it backed off";
}

TEST_F(BusInTheWayTest, ACarWaitsBackFromItsLineWhileTheBusIsThereAndComesUpOnceItHasGone) {
    // The car's lane ends at its stop line, z = 64; the bus stands across the junction beyond, clear of the car's
    // way but near enough to the line to swing over it as it turns. The car used to drive up to the line.
    auto lane = Lane(0.0f, 0.0f, 64.0f);
    AITrafficController& controller = OneCarOn({lane}, 1);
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

TEST_F(BusInTheWayTest, ACarThatBackedOffForTheBusNoseStaysBackWhileTheNoseIsThere) {
    // The car's lane ends at z = 64; the bus stands turning at the junction there, its nose beside the car's way
    // where the car's straight sensor does not see it. The car waits back from its line, then backs off out of the
    // nose's way, and used to come up to its waiting place again, into the nose, back off again and so on, each
    // time a little more askew, until its room behind was used up.
    auto lane = Lane(0.0f, 0.0f, 64.0f, 10.0f);
    AITrafficController& controller = OneCarOn({lane}, 1);
    // Its right side 0.6 m left of the car's left side, its nose 6 m short of the car's line.
    Engine::Object& bus = PlaceBus(controller, {-0.9f - 0.6f - kBusSize.x * 0.5f, 1.5f, 58.0f + kBusSize.z * 0.5f}, {0.0f, 0.0f, -1.0f});
    const auto& car = controller.CarState(0);
    int backOffs = 0;
    bool wasBacking = false;
    bool touched = false;
    float furthest = 0.0f;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        world.Tick(1.0f / 60.0f);
        backOffs += car.backingOff && !wasBacking ? 1 : 0;
        if (wasBacking && !car.backingOff) {
            furthest = car.position.z;
        }
        furthest = backOffs > 0 ? std::max(furthest, car.position.z) : furthest;
        wasBacking = car.backingOff;
        touched = touched || Touch(car, bus);
    }
    EXPECT_FALSE(touched);
    EXPECT_EQ(backOffs, 1) << "it made room once";
    EXPECT_LT(furthest + car.halfExtents.z, 58.0f - 6.0f) << "and kept it: it came no nearer the nose than it backed off to";
    // Between its lane's middle and where it moved over to for the bus, and facing along it.
    EXPECT_GT(controller.LaneOffset(0), -0.2f);
    EXPECT_LT(controller.LaneOffset(0), car.keepRight + 0.2f);
    const glm::vec3 heading = car.rotation * glm::vec3(0, 0, 1);
    // Edging back over to where it moved for the bus in the half metre it came up again turns it a few degrees.
    EXPECT_LT(std::abs(glm::degrees(std::atan2(heading.x, heading.z))), 4.0f);
    // The bus's driver waits for it on and on: after half the time that a stuck car stays, it makes more room,
    // where it would have vanished in view.
    Run(30.0f);
    EXPECT_TRUE(car.isActive);
    EXPECT_LT(car.position.z + car.halfExtents.z, 58.0f - 13.0f) << "well back from the nose";
    EXPECT_FALSE(touched);
    bus.GetTransform().SetPosition({-80.0f, 1.5f, 70.0f});
    Run(10.0f);
    EXPECT_GT(car.position.z + car.halfExtents.z, 62.0f) << "up to its line once the bus has gone";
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
    AITrafficController& controller = OneCarOn({lane}, 1);
    Engine::Object& bus = PlaceBus(controller, {2.8f, 1.5f, 38.0f}, {0.0f, 0.0f, 1.0f});
    const bool touched = Watch(controller, 0, bus, 15.0f);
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
    AITrafficController& controller = OneCarOn({lane}, 1);
    Engine::Object& bus = PlaceBus(controller, {2.9f, 1.5f, 21.7f}, {0.0f, 0.0f, 1.0f});
    auto car = controller.GetTrafficCar(0);
    ASSERT_TRUE(car);
    car->GetTransform().SetPosition({1.1f, car->GetTransform().Position().y, 12.0f});
    const bool touched = Watch(controller, 0, bus, 10.0f);
    EXPECT_FALSE(touched);
    bus.GetTransform().SetPosition({80.0f, 1.5f, 21.7f});
    Run(15.0f);
    EXPECT_GT(controller.CarState(0).position.z, 60.0f) << "on its way once the bus has gone";
    EXPECT_NEAR(controller.CarState(0).position.x, 0.0f, 0.3f) << "back in its lane";
}

TEST_F(BusInTheWayTest, ACarStoppedAskewWithItsNoseAtTheSideOfAStandingBusSteersAwayAndDrivesOn) {
    // Out of a turn, the car stopped for the bus a little left of its lane, its nose turned 16 degrees towards the
    // bus and a few tenths of a metre from its side; the bus stands in its own lane going the other way, where it
    // waits for the car. Turning its wheel back to its lane, the car goes on past; looked at along its nose, it stood.
    auto lane = Lane(0.0f, 0.0f, 400.0f, 8.0f);
    AITrafficController& controller = OneCarOn({lane}, 4);
    Engine::Object& bus = PlaceBus(controller, {-3.6f, 1.5f, 30.0f}, {0.0f, 0.0f, -1.0f});
    auto car = controller.GetTrafficCar(0);
    ASSERT_TRUE(car);
    // Held for a step, the car takes the pose it is put in, turned as well as moved.
    auto body = car->Owner().GetComponent<Engine::RigidBody>();
    ASSERT_TRUE(body);
    body->SetKinematic(true);
    car->GetTransform().SetPose({-0.6f, car->GetTransform().Position().y, 33.5f}, glm::angleAxis(glm::radians(-16.0f), glm::vec3(0, 1, 0)));
    world.Tick(1.0f / 60.0f);
    body->SetKinematic(false);
    ASSERT_NEAR(glm::degrees(glm::angle(controller.CarState(0).rotation)), 16.0f, 0.5f);
    const bool touched = Watch(controller, 0, bus, 15.0f);
    EXPECT_FALSE(touched);
    EXPECT_GT(controller.CarState(0).position.z, 60.0f) << "on its way past the bus";
}

TEST_F(BusInTheWayTest, ACarBesideAStandingBusWhoseNoseHasPassedItDrivesOn) {
    // The bus comes the other way with its nose over the car's lane, and the car backs off for it; the bus moves
    // over and comes on until the car stands beside its front half, the nose past the car's middle and its near side
    // 0.75 m from the car's, where its driver sees its side swing into the car if it turned on. The car kept back
    // from the nose beside its tail, and each stood for the other; the nose behind it, it drives on past the bus.
    auto lane = Lane(0.0f, 0.0f, 400.0f, 10.0f);
    AITrafficController& controller = OneCarOn({lane}, 1);
    const auto& car = controller.CarState(0);
    const float beside = -(car.halfExtents.x + 0.75f + kBusSize.x * 0.5f);
    glm::vec3 at{-1.2f, 1.5f, 60.0f};
    Engine::Object& bus = PlaceBus(controller, at, {0.0f, 0.0f, -1.0f});
    Run(8.0f);  // the car comes up and stops well short of the nose
    ASSERT_LT(car.speed, 0.3f);
    bool touched = false;
    bool backed = false;
    while (at.z > car.position.z + 1.5f) {
        at.z -= 1.5f / 60.0f;
        at.x = std::max(beside, at.x - 0.3f / 60.0f);
        bus.GetTransform().SetPosition(at);
        world.Tick(1.0f / 60.0f);
        touched = touched || Touch(car, bus);
        backed = backed || car.backingOff;
    }
    ASSERT_TRUE(backed) << "it made room for the nose";
    const float level = car.position.z;
    touched = Watch(controller, 0, bus, 15.0f) || touched;
    EXPECT_FALSE(touched);
    EXPECT_GT(car.position.z, level + 20.0f) << "on past the bus";
    EXPECT_NEAR(controller.LaneOffset(0), 0.0f, 0.7f) << "in its lane";
}

TEST_F(BusInTheWayTest, ACarBacksOffFromABusAngledAcrossItsWayAheadWithItsNoseBesideTheCarsTail) {
    // The bus has come towards the car out of a turn and stands beside it, 0.75 m off its side, its nose level with
    // the car's tail and its body angled 15 degrees across the car's way ahead. The car took the bus to reach behind
    // its tail, as the bus's box seen square to the car does, found no room there and stood; the bus's driver waited
    // for it, and both stood until the cars were taken off the road in view.
    auto lane = Lane(0.0f, 0.0f, 400.0f, 8.0f);
    AITrafficController& controller = OneCarOn({lane}, 4);
    auto car = controller.GetTrafficCar(0);
    ASSERT_TRUE(car);
    auto body = car->Owner().GetComponent<Engine::RigidBody>();
    ASSERT_TRUE(body);
    body->SetKinematic(true);
    car->GetTransform().SetPose({0.0f, car->GetTransform().Position().y, 32.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const float angle = glm::radians(15.0f);
    Engine::Object& bus = PlaceBus(controller, {-2.7f, 1.5f, 35.2f}, {-std::sin(angle), 0.0f, -std::cos(angle)});
    world.Tick(1.0f / 60.0f);
    body->SetKinematic(false);
    const auto& state = controller.CarState(0);
    bool touched = false;
    float leastZ = state.position.z;
    for (int frame = 0; frame < 60 * 10; ++frame) {
        world.Tick(1.0f / 60.0f);
        touched = touched || Touch(state, bus);
        leastZ = std::min(leastZ, state.position.z);
    }
    EXPECT_FALSE(touched);
    EXPECT_LT(leastZ, 32.0f - 3.0f) << "it backed off out of the bus's way";
    bus.GetTransform().SetPosition({-80.0f, 1.5f, 35.0f});
    Run(15.0f);
    EXPECT_GT(state.position.z, 60.0f) << "on its way once the bus has gone";
}

struct FarInCase {
    const char* name;
    float tailIn;  ///< m into the lane's piece after the corner that the bus's tail stands
};

class ACarComesUpToTheBus : public BusInTheWayTest, public ::testing::WithParamInterface<FarInCase> {};

TEST_P(ACarComesUpToTheBus, WhereItStandsAlongTheLaneRoundACorner) {
    // North to a corner at z = 40, then 45 degrees right with a point every 10 m; the bus stands on that leg, going
    // the car's way, where the car's straight sensor looks past it. The car took the bus to stand at the start of
    // the piece of lane it met, and stopped short of the corner, up to a piece's length further back than it
    // needed, with any queue behind it.
    std::vector<glm::vec3> points;
    for (float z = 0.0f; z <= 40.0f; z += 8.0f) {
        points.push_back({0.0f, 0.0f, z});
    }
    const glm::vec3 leg = glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f));
    for (float on = 10.0f; on <= 120.0f; on += 10.0f) {
        points.push_back(points[5] + leg * on);
    }
    auto lane = Through(points);
    AITrafficController& controller = OneCarOn({lane}, 1);
    const float tailIn = GetParam().tailIn;
    Engine::Object& bus = PlaceBus(controller, points[5] + leg * (tailIn + kBusSize.z * 0.5f) + glm::vec3(0.0f, 1.5f, 0.0f), leg);
    EXPECT_FALSE(Watch(controller, 0, bus, 20.0f));
    const auto& car = controller.CarState(0);
    ASSERT_LT(car.speed, 0.3f) << "it waits behind the bus";
    // Along the lane from the car's bumper to the bus's tail.
    const glm::vec3 bumper = car.position + car.rotation * glm::vec3(0.0f, 0.0f, car.halfExtents.z);
    const float gap = bumper.z < 40.0f ? glm::distance(Flat2(bumper), Flat2(points[5])) + tailIn
                                       : tailIn - glm::dot(Flat2(bumper - points[5]), Flat2(leg));
    EXPECT_GT(gap, 2.0f) << "short of the bus's tail";
    EXPECT_LT(gap, 6.0f) << "m from the bus's tail: no further back than a car stops behind one";
}

INSTANTIATE_TEST_SUITE_P(Traffic, ACarComesUpToTheBus,
                         ::testing::Values(FarInCase{"NearThePieceStart", 1.0f}, FarInCase{"FarIntoThePiece", 8.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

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
    AITrafficController& controller = OneCarOn({lane}, 1);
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

struct HeldCase {
    const char* name;
    bool inJunction;
};

class ACarHeldByTheStandingBus : public BusInTheWayTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(ACarHeldByTheStandingBus, BacksOutOfAJunctionAfterALongWaitAndWaitsOnARoad) {
    // The bus has pulled in ahead of the car in its way through a junction, going nearly its way, and stands there: its
    // driver waits for the car, which waits for the bus. The car used to stand until it was taken off the road in
    // plain view. On a road's lane, behind a bus at a stop, it waits where it is.
    auto lane = Lane(0.0f, 0.0f, 120.0f, 8.0f);
    lane->junctionId = GetParam().inJunction ? 3 : -1;
    AITrafficController& controller = OneCarOn({lane}, 1);
    controller.settings.unmovingDespawnTime = 20.0f;  // a long wait is half of it
    controller.settings.actizeZone = 130.0f;          // the car stands well within it, in sight
    PlaceBus(controller, {0.5f, 1.5f, 50.0f}, {0.1f, 0.0f, 1.0f});
    Run(14.0f);
    const auto& car = controller.CarState(0);
    ASSERT_LT(std::abs(car.speed), 0.3f) << "it waits behind the bus";
    const float waited = car.position.z;
    Run(20.0f);
    ASSERT_TRUE(car.isActive) << "in sight, it stays on the road";
    if (GetParam().inJunction) {
        EXPECT_LT(car.position.z, waited - 8.0f) << "it backed out of the bus's way";
    } else {
        EXPECT_NEAR(car.position.z, waited, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Traffic, ACarHeldByTheStandingBus, ::testing::Values(HeldCase{"InAJunction", true}, HeldCase{"OnARoad", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
