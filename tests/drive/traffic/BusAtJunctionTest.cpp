// A car turning off the quay at the harbour's five-road junction, where the bus comes up Ropewalk: out of the
// junction it backs off for the bus coming at it no further than where its lane starts, and it does not wait at its
// line for a bus that follows it.

#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "TrafficFixture.h"

namespace {

using Flowmere::AITrafficController;

/// The harbour's five-road junction where Ropewalk comes up to the quay road from the south, 64 degrees from it,
/// moved near the origin. A car on the quay's lane from the east turns left into Ropewalk just ahead of the mouth of
/// Ropewalk's other lane, up which the bus comes to turn left.
constexpr glm::vec3 kShift{-1010.0f, 0.0f, -550.0f};

glm::vec3 At(float x, float z) { return glm::vec3(x, 0.0f, z) + kShift; }

/// The bus's left turn out of Ropewalk onto the quay road west, through the junction.
std::vector<glm::vec3> BusTurn() {
    return {At(1116.3f, 635.2f), At(1114.9f, 639.0f), At(1113.0f, 642.4f), At(1110.8f, 645.3f), At(1108.3f, 647.8f),
            At(1105.3f, 649.8f), At(1102.0f, 651.3f), At(1098.3f, 652.4f), At(1094.2f, 653.1f)};
}

/// `from` and `length` m straight on from it in `direction`, a point every 4 m, ending at `from` when `towards`.
std::vector<glm::vec3> Straight(glm::vec3 from, glm::vec3 direction, float length, bool towards) {
    std::vector<glm::vec3> points;
    direction = glm::normalize(direction);
    for (float s = length; s > 0.0f; s -= 4.0f) {
        points.push_back(towards ? from - direction * s : from + direction * (length - s));
    }
    points.push_back(towards ? from : from + direction * length);
    return points;
}

class BusAtJunctionTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        // The quay's lane from the east, the left turn into Ropewalk and Ropewalk's lane out south.
        quay = Through(Straight(At(1126.1f, 649.1f), {-0.984f, 0.0f, 0.177f}, 96.0f, true), 13.9f);
        turn = Through({At(1126.1f, 649.1f), At(1123.2f, 649.1f), At(1120.4f, 648.3f), At(1117.9f, 646.9f), At(1115.7f, 645.0f),
                        At(1114.0f, 642.6f), At(1112.9f, 639.9f), At(1112.5f, 637.0f), At(1112.9f, 634.2f)},
                       7.0f);
        out = Through(Straight(At(1112.9f, 634.2f), {0.29f, 0.0f, -0.957f}, 80.0f, false), 13.9f);
        turn->junctionId = 0;
        quay->waypointDataList.back().speedLimit = 7.0f;
        quay->waypointDataList.back().newRoutePoints.push_back({turn, 1});
        turn->waypointDataList.back().newRoutePoints.push_back({out, 1});
        quay->spawnPoints.push_back({1});
    }
    std::shared_ptr<Flowmere::AITrafficWaypointRoute> quay, turn, out;
};

struct BackingCase {
    const char* name;
    bool crossed;  ///< the bus's way through the junction crosses the car's; else it is a plain joint of two roads
};

class BacksOff : public BusAtJunctionTest, public ::testing::WithParamInterface<BackingCase> {};

TEST_P(BacksOff, ACarOutOfAJunctionMakesRoomForTheBusButDoesNotReverseIntoIt) {
    // Out of its turn, the car meets the bus coming up Ropewalk with its nose over the middle, as out of the sharp
    // corner at Ropewalk's other end. It backs off to make room, but not into the junction behind it: backed in there,
    // it stood in the bus's turn, the bus waited for it and both stood until the car was taken off the road. Over a
    // joint that no other way crosses it backs as far as it needs.
    auto busTurn = Through(BusTurn(), 7.0f);
    busTurn->junctionId = 0;
    std::vector<std::shared_ptr<Flowmere::AITrafficWaypointRoute>> lanes{quay, turn, out};
    if (GetParam().crossed) {
        lanes.push_back(busTurn);
    }
    AITrafficController& controller = Controller(lanes, 1);
    ASSERT_EQ(CarsOn(controller, *quay).size(), 1u);
    controller.settings.density = 0;
    const auto& car = controller.CarState(0);
    const glm::vec3 start = out->waypointDataList.front().pos;
    const glm::vec3 down = glm::normalize(out->waypointDataList[1].pos - start);
    auto tailIn = [&] { return glm::dot(car.position - start, down) - car.halfExtents.z; };
    for (int frame = 0; frame < 60 * 30 && !(car.routeIndex == out->routeIndex && tailIn() > 2.0f); ++frame) {
        world.Tick(1.0f / 60.0f);
    }
    ASSERT_EQ(car.routeIndex, out->routeIndex);
    Engine::Object& bus = PlaceBus(controller);
    const glm::vec3 aside{-down.z, 0.0f, down.x};  // towards Ropewalk's other lane
    glm::vec3 at = car.position + down * (car.halfExtents.z + kBusSize.z * 0.5f + 12.0f) + aside * 1.8f + glm::vec3(0.0f, 1.5f, 0.0f);
    auto& body = *bus.GetComponent<Engine::RigidBody>();
    float leastTail = 1e9f;
    float mostTail = -1e9f;
    bool touched = false;
    float came = 0.0f;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        // On at a crawl, 30 m in all, as close as it can to the car: a driver nosing round a car that stands.
        const float gap = glm::dot(at - car.position, down) - kBusSize.z * 0.5f - car.halfExtents.z;
        const float speed = gap > 2.5f && came < 30.0f ? 1.5f : 0.0f;
        at -= down * (speed / 60.0f);
        came += speed / 60.0f;
        bus.GetTransform().SetPose(at, glm::quatLookAtLH(-down, glm::vec3(0, 1, 0)));
        body.SetVelocity(-down * speed);
        world.Tick(1.0f / 60.0f);
        touched = touched || Touch(car, bus);
        leastTail = std::min(leastTail, tailIn());
        mostTail = std::max(mostTail, tailIn());
    }
    EXPECT_FALSE(touched);
    EXPECT_LT(leastTail, mostTail - 2.0f) << "it backed off";
    if (GetParam().crossed) {
        EXPECT_GT(leastTail, 0.0f) << "its tail kept out of the junction";
    } else {
        EXPECT_LT(leastTail, -1.0f) << "back over the joint";
    }
}

INSTANTIATE_TEST_SUITE_P(Traffic, BacksOff, ::testing::Values(BackingCase{"FromAJunction", true}, BackingCase{"OverAJoint", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BusAtJunctionTest, ACarAheadOfTheBusInItsLaneTurnsOffWithoutWaitingForIt) {
    // The bus follows the car along the quay, turning left as out of a bend, so that where it will be sweeps over
    // the car's turn; but it comes behind the car, and the car does not wait for it.
    AITrafficController& controller = Controller({quay, turn, out}, 1);
    ASSERT_EQ(CarsOn(controller, *quay).size(), 1u);
    controller.settings.density = 0;
    const auto& car = controller.CarState(0);
    Engine::Object& bus = PlaceBus(controller);
    auto& body = *bus.GetComponent<Engine::RigidBody>();
    const glm::vec3 west = glm::normalize(glm::vec3(-0.984f, 0.0f, 0.177f));
    bool held = false;
    bool through = false;
    for (int frame = 0; frame < 60 * 20 && !through; ++frame) {
        // 5 m behind the car's tail, at its speed, as long as the car is on the quay.
        if (car.routeIndex == quay->routeIndex) {
            const glm::vec3 at = car.position - west * (car.halfExtents.z + 5.0f + kBusSize.z * 0.5f) + glm::vec3(0.0f, 1.5f, 0.0f);
            bus.GetTransform().SetPose(at, glm::quatLookAtLH(west, glm::vec3(0, 1, 0)));
            body.SetVelocity(west * std::max(car.speed, 1.0f));
            body.SetAngularVelocity({0.0f, -0.25f, 0.0f});
        }
        world.Tick(1.0f / 60.0f);
        held = held || car.holdAtJunction;
        through = car.routeIndex == out->routeIndex;
    }
    EXPECT_FALSE(held);
    EXPECT_TRUE(through);
}

}  // namespace
