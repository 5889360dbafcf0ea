// A car on the road with the right of way that turns across the way the bus comes into a junction by: it waits
// short of the junction while the bus comes in, or stands where the car would come out, and goes once it has gone.
// Out of the junction, it backs off for the bus coming at it no further than where its lane starts.

#include <optional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "TrafficFixture.h"

namespace {

using Flowmere::AITrafficController;
using Flowmere::OrientedBox;

/// The harbour's five-road junction where Ropewalk comes up to the quay road from the south, 64 degrees from it,
/// moved near the origin. The quay's lanes have the right of way; a car on the one from the east turns left into
/// Ropewalk just ahead of the mouth of Ropewalk's other lane, up which the bus comes to turn left.
constexpr glm::vec3 kShift{-1010.0f, 0.0f, -550.0f};

glm::vec3 At(float x, float z) { return glm::vec3(x, 0.0f, z) + kShift; }

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

/// A polyline with its length walked out, to drive the bus along it.
struct Way {
    std::vector<glm::vec3> points;

    [[nodiscard]] float Length() const {
        float length = 0.0f;
        for (size_t i = 1; i < points.size(); ++i) {
            length += glm::distance(points[i - 1], points[i]);
        }
        return length;
    }
    /// Where the way is `s` m along, and its heading there.
    [[nodiscard]] std::pair<glm::vec3, glm::vec3> At(float s) const {
        for (size_t i = 1; i < points.size(); ++i) {
            const float piece = glm::distance(points[i - 1], points[i]);
            if (s <= piece || i + 1 == points.size()) {
                const glm::vec3 along = glm::normalize(points[i] - points[i - 1]);
                return {points[i - 1] + along * std::min(s, piece), along};
            }
            s -= piece;
        }
        return {points.back(), {0.0f, 0.0f, 1.0f}};
    }
};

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
        // Up Ropewalk's other lane, left through the junction and on along the quay road west.
        std::vector<glm::vec3> up = Straight(At(1116.3f, 635.2f), {-0.29f, 0.0f, 0.957f}, 70.0f, true);
        const std::vector<glm::vec3> left = BusTurn();
        up.insert(up.end(), left.begin() + 1, left.end());
        for (const glm::vec3& p : Straight(At(1094.2f, 653.1f), {-0.995f, 0.0f, 0.1f}, 80.0f, false)) {
            up.push_back(p);
        }
        busWay.points = std::move(up);
        lineAlong = 70.0f;
    }

    /// A bus-sized body whose pose the test sets, with its velocity, as a driver moves it.
    Engine::Object& PlaceBus(AITrafficController& controller) {
        Engine::Object& bus = Scene().CreateObject("bus");
        auto& box = bus.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& b) { b.SetSize(kBusSize); });
        auto& body = bus.AddComponent<Engine::RigidBody>([](Engine::RigidBody& b) { b.SetMass(12000.0f); });
        controller.busColliders.push_back(box);
        controller.busRb = body;
        return bus;
    }

    /// Puts the bus `s` m along its way, its middle on it, moving at `speed` m/s.
    void MoveBus(Engine::Object& bus, float s, float speed) {
        const auto [at, heading] = busWay.At(s);
        const auto [ahead, later] = busWay.At(s + 0.5f);
        const float turn = std::atan2(heading.z * later.x - heading.x * later.z, glm::dot(heading, later));  // rad per 0.5 m, right
        bus.GetTransform().SetPose(at + glm::vec3(0.0f, 1.5f, 0.0f), glm::quatLookAtLH(heading, glm::vec3(0, 1, 0)));
        auto& body = *bus.GetComponent<Engine::RigidBody>();
        body.SetVelocity(heading * speed);
        body.SetAngularVelocity({0.0f, turn / 0.5f * speed, 0.0f});
    }

    static bool Touch(const Flowmere::AITrafficCarState& car, const Engine::Object& bus) {
        const auto& t = bus.GetTransform();
        return car.isActive &&
               OrientedBox{car.position, car.halfExtents, car.rotation}.Overlaps({t.Position(), kBusSize * 0.5f, t.Rotation()});
    }

    static constexpr glm::vec3 kBusSize{2.5f, 3.0f, 12.0f};
    std::shared_ptr<Flowmere::AITrafficWaypointRoute> quay, turn, out;
    Way busWay;
    float lineAlong = 0.0f;  ///< m along the bus's way to the end of Ropewalk's lane
};

struct ComingCase {
    const char* name;
    float carFromLine;  ///< m from its line the car is when the bus sets off 30 m short of its own at 7 m/s
    bool waits;         ///< the car waits for the bus; else it is too near to stop, and turns in ahead of it
};

class BusComesIn : public BusAtJunctionTest, public ::testing::WithParamInterface<ComingCase> {};

TEST_P(BusComesIn, TheCarTurningAcrossItsWayWaitsForItUnlessTooNearToStop) {
    // A driver who keeps on up Ropewalk at 7 m/s, not giving way. The car used to turn in just as the bus came into
    // the junction and meet its nose at the mouth of Ropewalk. One that reaches its line first, and braking hard
    // there would leave it standing in the bus's way, goes on ahead of the bus.
    AITrafficController& controller = Controller({quay, turn, out}, 1);
    ASSERT_EQ(CarsOn(controller, *quay).size(), 1u);
    controller.settings.density = 0;
    const auto& car = controller.CarState(0);
    Engine::Object& bus = PlaceBus(controller);
    float s = lineAlong - 30.0f;
    MoveBus(bus, s, 0.0f);
    bool going = false;
    bool touched = false;
    bool through = false;
    std::optional<int> whenBusCrosses;  // the car's route as the bus's nose comes to where their ways cross
    for (int frame = 0; frame < 60 * 30; ++frame) {
        going = going || glm::distance(Flat(car.position), Flat(car.finalPointPosition)) < GetParam().carFromLine;
        const float speed = going && s < busWay.Length() ? 7.0f : 0.0f;
        s += speed / 60.0f;
        MoveBus(bus, s, speed);
        world.Tick(1.0f / 60.0f);
        touched = touched || Touch(car, bus);
        through = through || car.routeIndex == out->routeIndex;
        if (!whenBusCrosses && s + kBusSize.z * 0.5f > lineAlong + 8.0f) {
            whenBusCrosses = car.routeIndex;
        }
    }
    ASSERT_TRUE(going);
    EXPECT_FALSE(touched);
    EXPECT_EQ(whenBusCrosses, GetParam().waits ? quay->routeIndex : out->routeIndex)
        << (GetParam().waits ? "short of its line" : "out of the junction ahead of the bus");
    EXPECT_TRUE(through) << "it turned in";
}

INSTANTIATE_TEST_SUITE_P(Traffic, BusComesIn,
                         ::testing::Values(ComingCase{"Far", 45.0f, true}, ComingCase{"Near", 25.0f, true},
                                           ComingCase{"Nearer", 17.0f, true}, ComingCase{"TooNearToStop", 8.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StandingCase {
    const char* name;
    float noseOver;  ///< m the bus's nose stands past the end of Ropewalk's lane
    bool holds;      ///< whether the car waits short of the junction for it
};

class BusStands : public BusAtJunctionTest, public ::testing::WithParamInterface<StandingCase> {};

TEST_P(BusStands, TheCarWaitsShortOfTheJunctionOnlyWhileTheBusStandsInItsWayOut) {
    // A bus that has come up into the mouth of Ropewalk stands over the car's way out of the junction: the car used
    // to drive up to its nose in the junction, and stand there, or back off across the bus's turn. One that waits at
    // its line is passed.
    AITrafficController& controller = Controller({quay, turn, out}, 1);
    ASSERT_EQ(CarsOn(controller, *quay).size(), 1u);
    controller.settings.density = 0;
    const auto& car = controller.CarState(0);
    Engine::Object& bus = PlaceBus(controller);
    const float standing = lineAlong + GetParam().noseOver - kBusSize.z * 0.5f;
    MoveBus(bus, standing, 0.0f);
    bool touched = false;
    bool entered = false;
    bool through = false;
    auto look = [&] {
        touched = touched || Touch(car, bus);
        entered = entered || car.routeIndex != quay->routeIndex;
        through = through || car.routeIndex == out->routeIndex;
    };
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Tick(1.0f / 60.0f);
        look();
    }
    EXPECT_FALSE(touched);
    EXPECT_EQ(entered, !GetParam().holds);
    if (GetParam().holds) {
        EXPECT_LT(car.speed, 0.3f) << "it waits at its line";
        EXPECT_LT(glm::distance(Flat(car.position), Flat(car.finalPointPosition)), 8.0f) << "close up to it";
        for (float s = standing; s < busWay.Length(); s += 7.0f / 60.0f) {
            MoveBus(bus, s, 7.0f);
            world.Tick(1.0f / 60.0f);
            look();
        }
        for (int frame = 0; frame < 60 * 10; ++frame) {
            world.Tick(1.0f / 60.0f);
            look();
        }
        EXPECT_FALSE(touched);
    }
    EXPECT_TRUE(through) << "through the junction";
}

INSTANTIATE_TEST_SUITE_P(Traffic, BusStands,
                         ::testing::Values(StandingCase{"AtItsLine", 0.0f, false}, StandingCase{"InTheMouth", 5.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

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
