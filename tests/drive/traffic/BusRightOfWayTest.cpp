// Who goes first at a junction, a car or the bus: the car keeps to the rules it keeps with other cars. It waits at
// its line for a bus that has the right of way, that comes in from a side road too near or too fast to stop, or that
// stands in the junction across its way; it goes on before a bus that gives way, or waits, at its own line.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "TrafficFixture.h"

namespace {

using Flowmere::AITrafficController;
using Flowmere::AITrafficWaypointRoute;

/// A crossroads at (0, 100): the main road runs north and south and has the right of way, the side road runs east
/// and west and gives way. Lanes end and begin 8 m from the middle; cars drive on the right.
class BusRightOfWayTest : public TrafficTest {
protected:
    static constexpr float kLane = 1.75f;  ///< m from a road's middle to its lanes'
    static constexpr float kEdge = 8.0f;   ///< m from the junction's middle to where its lanes begin
    static constexpr glm::vec3 kMiddle{0.0f, 0.0f, 100.0f};
    /// A lane from `from` to `to`, a point every 4 m.
    static std::shared_ptr<AITrafficWaypointRoute> Straight(glm::vec3 from, glm::vec3 to, float limit = 10.0f) {
        std::vector<glm::vec3> points;
        const int pieces = std::max(1, static_cast<int>(glm::distance(from, to) / 4.0f));
        for (int i = 0; i <= pieces; ++i) {
            points.push_back(glm::mix(from, to, static_cast<float>(i) / static_cast<float>(pieces)));
        }
        return Through(points, limit);
    }

    /// A lane of the junction from `from` to `to`, bending round `corner` in eight pieces.
    static std::shared_ptr<AITrafficWaypointRoute> Across(glm::vec3 from, glm::vec3 corner, glm::vec3 to) {
        std::vector<glm::vec3> points;
        for (int i = 0; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            points.push_back((1 - t) * (1 - t) * from + 2 * (1 - t) * t * corner + t * t * to);
        }
        auto lane = Through(points, 7.0f);
        lane->junctionId = 0;
        return lane;
    }

    static void Join(AITrafficWaypointRoute& from, const std::shared_ptr<AITrafficWaypointRoute>& to) {
        from.waypointDataList.back().newRoutePoints.push_back({to, 1});
    }

    void SetUp() override {
        TrafficTest::SetUp();
        const glm::vec3 m = kMiddle;
        northIn = Straight(m + glm::vec3(kLane, 0, -100), m + glm::vec3(kLane, 0, -kEdge));
        northOut = Straight(m + glm::vec3(kLane, 0, kEdge), m + glm::vec3(kLane, 0, 100));
        southIn = Straight(m + glm::vec3(-kLane, 0, 100), m + glm::vec3(-kLane, 0, kEdge));
        eastOut = Straight(m + glm::vec3(kEdge, 0, -kLane), m + glm::vec3(100, 0, -kLane));
        westIn = Straight(m + glm::vec3(100, 0, kLane), m + glm::vec3(kEdge, 0, kLane));
        westOut = Straight(m + glm::vec3(-kEdge, 0, kLane), m + glm::vec3(-100, 0, kLane));
        eastIn = Straight(m + glm::vec3(-100, 0, -kLane), m + glm::vec3(-kEdge, 0, -kLane));
        northOn = Across(northIn->waypointDataList.back().pos, m + glm::vec3(kLane, 0, 0), northOut->waypointDataList.front().pos);
        westOn = Across(westIn->waypointDataList.back().pos, m + glm::vec3(0, 0, kLane), westOut->waypointDataList.front().pos);
        eastOn = Across(eastIn->waypointDataList.back().pos, m + glm::vec3(0, 0, -kLane), eastOut->waypointDataList.front().pos);
        southLeft = Across(southIn->waypointDataList.back().pos, m + glm::vec3(-kLane, 0, -kLane), eastOut->waypointDataList.front().pos);
        // A second lane north, right of the first, whose left turn cuts across that lane at a shallow angle.
        northInBeside = Straight(m + glm::vec3(3.0f * kLane, 0, -100), m + glm::vec3(3.0f * kLane, 0, -kEdge));
        besideLeft =
            Across(northInBeside->waypointDataList.back().pos, m + glm::vec3(kLane, 0, kLane), westOut->waypointDataList.front().pos);
        Join(*northIn, northOn);
        Join(*northOn, northOut);
        Join(*westIn, westOn);
        Join(*westOn, westOut);
        Join(*eastIn, eastOn);
        Join(*eastOn, eastOut);
        Join(*southIn, southLeft);
        Join(*southLeft, eastOut);
        Join(*northInBeside, besideLeft);
        Join(*besideLeft, westOut);
        // The side road gives way to whoever is in the junction.
        auto zone = std::make_shared<Flowmere::AITrafficYieldTrigger>();
        zone->junctionId = 0;
        zone->boundingBox = {m + glm::vec3(0, 1, 0), {kEdge - 1.0f, 2.0f, kEdge - 1.0f}, {1, 0, 0, 0}};
        for (auto* side : {&westIn, &eastIn, &northInBeside}) {
            (*side)->waypointDataList.back().yieldTriggers.push_back(zone);
        }
    }

    /// The junction's lanes, with cars coming along `approach` only.
    AITrafficController& Crossroads(AITrafficWaypointRoute& approach) {
        approach.spawnPoints.push_back({1});
        AITrafficController& controller = Controller(
            {northIn, northOut, southIn, eastOut, westIn, westOut, eastIn, northOn, westOn, eastOn, southLeft, northInBeside, besideLeft},
            1);
        controller.settings.density = 0;
        return controller;
    }

    /// Puts the bus's nose `nose` m along the line from `from` towards `to`, moving that way at `speed` m/s.
    static void MoveBus(Engine::Object& bus, glm::vec3 from, glm::vec3 to, float nose, float speed) {
        const glm::vec3 heading = glm::normalize(to - from);
        bus.GetTransform().SetPose(from + heading * (nose - kBusSize.z * 0.5f) + glm::vec3(0, 1.5f, 0),
                                   glm::quatLookAtLH(heading, glm::vec3(0, 1, 0)));
        bus.GetComponent<Engine::RigidBody>()->SetVelocity(heading * speed);
    }

    static float ToLine(const Flowmere::AITrafficCarState& car) {
        return glm::length(glm::vec2(car.position.x - car.finalPointPosition.x, car.position.z - car.finalPointPosition.z));
    }

    std::shared_ptr<AITrafficWaypointRoute> northIn, northOut, southIn, eastOut, westIn, westOut, eastIn;
    std::shared_ptr<AITrafficWaypointRoute> northOn, westOn, eastOn, southLeft;
    std::shared_ptr<AITrafficWaypointRoute> northInBeside, besideLeft;  ///< gives way at its line
};

/// How the bus comes along its road, up to the line and over it.
struct BusDrive {
    float speed = 0;           ///< m/s it comes at
    float stopsFor = 0;        ///< s it stands with its nose 0.5 m short of its line, braking there; 0 for none
    float standsOver = -1.0f;  ///< m over its line that its nose stands still from the start; below 0 for none
};

struct RightOfWayCase {
    const char* name;
    bool busOnSideRoad;  ///< across the main road from the east; else up the main road, across the side road's way
    float carFromLine;   ///< m from its line the car is when the bus sets off 30 m short of its own line
    BusDrive drive;
    bool waits;  ///< the car waits at its line until the bus has gone
};

class BusAndCarAtAJunction : public BusRightOfWayTest, public ::testing::WithParamInterface<RightOfWayCase> {};

TEST_P(BusAndCarAtAJunction, GoInTheOrderOfTheRoadsRules) {
    const RightOfWayCase& c = GetParam();
    AITrafficController& controller = Crossroads(c.busOnSideRoad ? *northIn : *eastIn);
    const auto& car = controller.CarState(0);
    ASSERT_TRUE(car.isActive);
    const auto& through = c.busOnSideRoad ? northOut : eastOut;
    const glm::vec3 from = c.busOnSideRoad ? westIn->waypointDataList.back().pos : northIn->waypointDataList.back().pos;
    const glm::vec3 to = c.busOnSideRoad ? westOut->waypointDataList.front().pos : northOut->waypointDataList.front().pos;
    const glm::vec3 start = from - glm::normalize(to - from) * 30.0f;
    Engine::Object& bus = PlaceBus(controller);
    float nose = c.drive.standsOver >= 0.0f ? 30.0f + c.drive.standsOver : 0.0f;
    MoveBus(bus, start, to, nose, 0.0f);
    bool going = c.drive.standsOver >= 0.0f;
    bool held = false;
    bool touched = false;
    float stood = 0.0f;
    std::optional<bool> carFirst;  // whether the car was through the bus's way before the bus's tail had crossed its own
    for (int frame = 0; frame < 60 * 40; ++frame) {
        going = going || ToLine(car) < c.carFromLine;
        float speed = going && c.drive.standsOver < 0.0f ? c.drive.speed : 0.0f;
        if (c.drive.stopsFor > 0.0f && stood < c.drive.stopsFor) {
            // Up to 0.5 m short of the line, braking as a driver who gives way does, and standing there a while.
            speed = std::min(speed, std::sqrt(2.0f * 2.5f * std::max(0.0f, 29.5f - nose)));
            stood += going && speed < 0.05f ? 1.0f / 60.0f : 0.0f;
        }
        if (c.drive.standsOver >= 0.0f && frame > 60 * 12) {
            speed = 7.0f;  // it drives on after a while
        }
        nose += speed / 60.0f;
        MoveBus(bus, start, to, nose, speed);
        world.Tick(1.0f / 60.0f);
        held = held || car.holdAtJunction;
        touched = touched || Touch(car, bus);
        if (!carFirst && car.routeIndex == through->routeIndex) {
            carFirst = true;
        }
        if (!carFirst && nose - kBusSize.z > 30.0f + 2.0f * kEdge) {
            carFirst = false;
        }
    }
    EXPECT_FALSE(touched);
    ASSERT_TRUE(carFirst.has_value()) << "the car went through";
    EXPECT_EQ(held, c.waits);
    EXPECT_EQ(*carFirst, !c.waits);
}

INSTANTIATE_TEST_SUITE_P(Traffic, BusAndCarAtAJunction,
                         ::testing::Values(
                             // From the side road: a bus that gives way, braking to stand at its line, or one that stands there already,
                             // lets the car by; one that drives on without giving way goes first, unless the car is too near its line to
                             // stop short of it.
                             RightOfWayCase{"SideRoadBusGivesWay", true, 30.0f, {7.0f, 6.0f}, false},
                             RightOfWayCase{"SideRoadBusComesOn", true, 45.0f, {7.0f}, true},
                             RightOfWayCase{"SideRoadBusComesOnTooLateToStopFor", true, 9.0f, {7.0f}, false},
                             // Standing over its line in the junction, across the car's way, it has gone: the car waits for it.
                             RightOfWayCase{"BusStandsInTheJunction", true, 1e9f, {0.0f, 0.0f, 5.0f}, true},
                             RightOfWayCase{"BusWaitsAtItsLine", true, 1e9f, {0.0f, 0.0f, 0.0f}, false},
                             // Up the main road it has the right of way over a car from the side road, as a car there has.
                             RightOfWayCase{"MainRoadBus", false, 25.0f, {7.0f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TurnAcrossCase {
    const char* name;
    bool fromBeside;    ///< out of the lane right of the bus's, overtaking it, with a give-way line; else coming down the main road
    float carFromLine;  ///< m from its line the car is when the bus sets off 30 m short of its own
    bool waits;
};

class ACarTurningLeftAcrossTheBusWay : public BusRightOfWayTest, public ::testing::WithParamInterface<TurnAcrossCase> {};

TEST_P(ACarTurningLeftAcrossTheBusWay, LetsTheBusGoFirstWhenItComesFirst) {
    // The car turns left across the bus's way up the main road. Coming down it, the first to arrive goes first, as
    // between two cars; it used to turn in front of a bus a few metres from its line. Out of the lane beside the bus,
    // which gives way, it waits for the bus, even one that it has passed: it took the bus that came up behind it to
    // follow it in, turned across its nose, and each stood for the other.
    const TurnAcrossCase& c = GetParam();
    AITrafficController& controller = Crossroads(c.fromBeside ? *northInBeside : *southIn);
    const auto& car = controller.CarState(0);
    ASSERT_TRUE(car.isActive);
    const glm::vec3 from = northIn->waypointDataList.back().pos;
    const glm::vec3 to = northOut->waypointDataList.front().pos;
    const glm::vec3 start = from - glm::normalize(to - from) * 30.0f;
    Engine::Object& bus = PlaceBus(controller);
    float nose = 0.0f;
    MoveBus(bus, start, to, nose, 0.0f);
    bool going = false;
    bool held = false;
    bool touched = false;
    bool turned = false;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        going = going || ToLine(car) < c.carFromLine;
        const float speed = going ? 7.0f : 0.0f;
        nose += speed / 60.0f;
        MoveBus(bus, start, to, nose, speed);
        world.Tick(1.0f / 60.0f);
        held = held || car.holdAtJunction;
        touched = touched || Touch(car, bus);
        turned = turned || car.routeIndex == (c.fromBeside ? westOut : eastOut)->routeIndex;
    }
    EXPECT_FALSE(touched);
    EXPECT_EQ(held, c.waits);
    EXPECT_TRUE(turned) << "it turned once its way was clear";
}

INSTANTIATE_TEST_SUITE_P(Traffic, ACarTurningLeftAcrossTheBusWay,
                         ::testing::Values(TurnAcrossCase{"OncomingBusFirst", false, 60.0f, true},
                                           TurnAcrossCase{"OncomingCarFirst", false, 9.0f, false},
                                           TurnAcrossCase{"FromBesideTheBusItPassed", true, 40.0f, true},
                                           TurnAcrossCase{"FromBesideWellAheadOfTheBus", true, 9.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A junction that the bus's way and a car's cross, each through its own lane from the lane it comes in on to one
/// that leaves the junction for 100 m: north for the bus, west for the car. One car comes along its lane.
class TwoWaysAcrossAJunction : public TrafficTest {
protected:
    /// The junction `id` of the ways through the points `busWay` and `carWay`; the car starts at the point `spawn` of
    /// `carIn`.
    AITrafficController& Junction(const std::shared_ptr<AITrafficWaypointRoute>& busIn,
                                  const std::shared_ptr<AITrafficWaypointRoute>& carIn, const std::vector<glm::vec3>& busWay,
                                  const std::vector<glm::vec3>& carWay, int id, int spawn) {
        auto busOn = Through(busWay, 7.0f);
        carOn = Through(carWay, 7.0f);
        busOn->junctionId = carOn->junctionId = id;
        auto north = Through({busWay.back(), busWay.back() + glm::vec3(0.0f, 0.0f, 100.0f)});
        west = Through({carWay.back(), carWay.back() - glm::vec3(100.0f, 0.0f, 0.0f)});
        busIn->waypointDataList.back().newRoutePoints.push_back({busOn, 1});
        busOn->waypointDataList.back().newRoutePoints.push_back({north, 1});
        carIn->waypointDataList.back().newRoutePoints.push_back({carOn, 1});
        carOn->waypointDataList.back().newRoutePoints.push_back({west, 1});
        carIn->spawnPoints.push_back({spawn});
        AITrafficController& controller = Controller({busIn, carIn, busOn, carOn, north, west}, 1);
        controller.settings.density = 0;
        return controller;
    }

    std::shared_ptr<AITrafficWaypointRoute> carOn;  ///< the car's way through the junction
    std::shared_ptr<AITrafficWaypointRoute> west;   ///< the car's way out of it
};

struct BesideCase {
    const char* name;
    float carFromLine;  ///< m from its line the car is when the bus sets off 30 m short of its own
    bool waits;
};

class ACarTurningOutOfTheLaneBesideTheBus : public TwoWaysAcrossAJunction, public ::testing::WithParamInterface<BesideCase> {};

TEST_P(ACarTurningOutOfTheLaneBesideTheBus, GoesFirstOnlyWhereTheBusCanStillStopWhenTheCarGetsToItsLine) {
    // Two lanes go into the junction side by side on a green light, the bus in the left one going straight on; the
    // car, in the right one, turns left across it, running beside the bus's way for 10 m before it cuts across. A
    // car a little ahead of the bus went first, as it would before a car: the bus, too near its line to stop by the
    // time the car was in, came on, and the car, stopping for it in the turn, was met by the bus's side.
    const glm::vec3 o{900.0f, 0.0f, 1370.0f};  // as in the city at Fennick Square
    auto at = [&](float x, float z) { return glm::vec3(x, 0.0f, z) - o; };
    const glm::vec3 along = glm::normalize(glm::vec3(-4.6f, 0.0f, 7.6f));
    auto approach = [&](glm::vec3 line) {
        std::vector<glm::vec3> points;
        for (float back = 120.0f; back > 0.0f; back -= 9.0f) {
            points.push_back(line - along * back);
        }
        points.push_back(line);
        return Through(points, 11.0f);
    };
    const std::vector<glm::vec3> straightOn{at(916.3f, 1376.5f), at(914.1f, 1380.2f), at(911.8f, 1383.9f), at(909.7f, 1387.5f),
                                            at(907.5f, 1391.2f), at(905.4f, 1395.0f), at(903.6f, 1398.9f), at(902.2f, 1402.9f),
                                            at(901.2f, 1407.1f), at(900.5f, 1411.3f), at(899.8f, 1415.5f), at(899.3f, 1419.8f),
                                            at(898.8f, 1424.0f)};
    const std::vector<glm::vec3> turnLeft{at(919.3f, 1378.3f), at(917.0f, 1382.1f), at(914.5f, 1385.6f), at(911.8f, 1388.9f),
                                          at(908.7f, 1392.0f), at(905.2f, 1394.6f), at(901.4f, 1396.6f), at(897.4f, 1398.2f),
                                          at(893.2f, 1399.4f), at(888.9f, 1400.2f), at(884.6f, 1400.5f), at(880.3f, 1400.6f),
                                          at(875.9f, 1400.5f)};
    AITrafficController& controller = Junction(approach(straightOn.front()), approach(turnLeft.front()), straightOn, turnLeft, 21, 1);
    const auto& car = controller.CarState(0);
    ASSERT_TRUE(car.isActive);
    const BesideCase& c = GetParam();
    Engine::Object& bus = PlaceBus(controller);
    const glm::vec3 start = straightOn.front() - along * 30.0f;
    float nose = 0.0f;
    bool going = false;
    bool held = false;
    bool touched = false;
    bool turned = false;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        going = going || glm::distance(car.position, turnLeft.front()) < c.carFromLine;
        const float speed = going ? 7.6f : 0.0f;  // it comes on through, as a driver who saw the car turn in too late
        nose += speed / 60.0f;
        bus.GetTransform().SetPose(start + along * (nose - kBusSize.z * 0.5f) + glm::vec3(0, 1.5f, 0),
                                   glm::quatLookAtLH(along, glm::vec3(0, 1, 0)));
        bus.GetComponent<Engine::RigidBody>()->SetVelocity(along * speed);
        world.Tick(1.0f / 60.0f);
        held = held || car.holdAtJunction;
        touched = touched || Touch(car, bus);
        turned = turned || car.routeIndex == west->routeIndex;
    }
    EXPECT_FALSE(touched);
    EXPECT_EQ(held, c.waits);
    EXPECT_TRUE(turned) << "it turned once its way was clear";
}

INSTANTIATE_TEST_SUITE_P(Traffic, ACarTurningOutOfTheLaneBesideTheBus,
                         ::testing::Values(BesideCase{"WellAheadOfTheBusGoesFirst", 20.0f, false},
                                           BesideCase{"JustAheadOfTheBusWaits", 40.0f, true},
                                           BesideCase{"LevelWithTheBusWaits", 48.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BusRightOfWayTest, ACarHeldAtItsLineStaysOnItsLaneThoughItComesWithinReachOfItsLastPoint) {
    // The bus turns up in the junction across the side road's way as a car comes up to its line at a town speed. The
    // car, held late, still rolling as it came within a few metres of its lane's last point, counted that point as
    // reached and went on onto the junction's lane, where nothing held it, and turned into the side of the bus it was
    // to let by.
    AITrafficController& controller = Crossroads(*westIn);
    const auto& car = controller.CarState(0);
    ASSERT_EQ(car.routeIndex, westIn->routeIndex);
    Engine::Object& bus = PlaceBus(controller);
    const glm::vec3 from = northIn->waypointDataList.back().pos;
    const glm::vec3 to = northOut->waypointDataList.front().pos;
    MoveBus(bus, from, to, -200.0f, 0.0f);
    bool placed = false;
    bool held = false;
    bool stayed = true;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        if (!placed && ToLine(car) < 9.0f) {
            MoveBus(bus, from, to, 12.0f, 0.0f);  // its nose 12 m over its line, its body across the car's way
            placed = true;
        }
        world.Tick(1.0f / 60.0f);
        held = held || car.holdAtJunction;
        stayed = stayed && (!placed || car.routeIndex == westIn->routeIndex);
    }
    ASSERT_TRUE(placed);
    EXPECT_TRUE(held);
    EXPECT_TRUE(stayed) << "it kept to its lane while the bus stood across its way";
    EXPECT_FALSE(Touch(car, bus));
    MoveBus(bus, from, to, 60.0f, 0.0f);
    Run(10.0f);
    EXPECT_EQ(car.routeIndex, westOut->routeIndex) << "through the junction once the bus had gone";
}

TEST_F(TwoWaysAcrossAJunction, ACarRoundACornerWaitsForTheBusOverItsLineBeforeItTurns) {
    // A corner of two roads, as in the harbour's east at (1330, 270): the way round it to the right runs on deep into
    // the corner before it turns, for a bus to swing wide of the kerb, and crosses the way round to the left. The bus
    // comes over its line slowly, still heading straight on, as a car comes fast down the other road. Reckoned from
    // the bus's heading, its turn missed the car's way: the car went in, stopped in the corner before the bus's nose,
    // backed off as far as it could, and the bus squeezed past it with a wheel over the kerb.
    const glm::vec3 o{1330.0f, 0.0f, 270.0f};
    auto at = [&](float x, float z) { return glm::vec3(x, 0.0f, z) - o; };
    const std::vector<glm::vec3> busWay{at(1322.1f, 267.4f), at(1326.5f, 268.2f), at(1330.6f, 269.8f), at(1334.2f, 272.3f),
                                        at(1337.2f, 275.6f), at(1339.3f, 279.4f), at(1340.6f, 283.6f), at(1340.9f, 288.0f)};
    const std::vector<glm::vec3> carWay{at(1337.4f, 287.9f), at(1337.6f, 283.5f), at(1337.9f, 279.1f), at(1337.9f, 274.6f),
                                        at(1335.2f, 271.7f), at(1330.8f, 271.3f), at(1326.4f, 271.1f), at(1321.9f, 270.9f)};
    AITrafficController& controller =
        Junction(Through({busWay.front() - glm::vec3(100.0f, 0.0f, 0.0f), busWay.front()}, 11.0f),
                 Through({carWay.front() + glm::vec3(0.0f, 0.0f, 100.0f), carWay.front()}, 13.0f), busWay, carWay, 5, 0);
    const auto& car = controller.CarState(0);
    ASSERT_TRUE(car.isActive);
    ASSERT_EQ(controller.ConflictsOf(carOn->routeIndex).size(), 1u) << "the two ways round the corner cross";

    // The bus's way: up to its line, round the corner and on north. Its middle keeps to the way and it heads along
    // the chord from 6 m back, so that it begins to turn as its middle comes over its line, as a bus steered from
    // its middle does.
    std::vector<glm::vec3> way{busWay.front() - glm::vec3(40.0f, 0.0f, 0.0f)};
    way.insert(way.end(), busWay.begin(), busWay.end());
    way.push_back(busWay.back() + glm::vec3(0.0f, 0.0f, 60.0f));
    auto along = [&](float distance) {
        for (size_t i = 1; i < way.size(); ++i) {
            const float piece = glm::distance(way[i - 1], way[i]);
            if (distance <= piece || i + 1 == way.size()) {
                return glm::mix(way[i - 1], way[i], std::clamp(distance / piece, 0.0f, 1.0f));
            }
            distance -= piece;
        }
        return way.back();
    };
    Engine::Object& bus = PlaceBus(controller);
    glm::vec3 heading{1.0f, 0.0f, 0.0f};
    auto moveBus = [&](float nose, float speed) {
        const float middle = nose - kBusSize.z * 0.5f;
        const glm::vec3 now = glm::normalize(along(middle) - along(middle - 6.0f));
        bus.GetTransform().SetPose(along(middle) + glm::vec3(0, 1.5f, 0), glm::quatLookAtLH(now, glm::vec3(0, 1, 0)));
        auto body = bus.GetComponent<Engine::RigidBody>();
        body->SetVelocity(now * speed);
        body->SetAngularVelocity({0.0f, std::atan2(glm::cross(heading, now).y, glm::dot(heading, now)) * 60.0f, 0.0f});
        heading = now;
    };
    float nose = 38.0f;  // 2 m short of its line
    moveBus(nose, 0.0f);
    bool going = false;
    bool held = false;
    bool touched = false;
    bool turned = false;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        going = going || glm::distance(car.position, carWay.front()) < 45.0f;
        const float speed = going ? 2.5f : 0.0f;  // it comes on round, as the careful driver creeps round a corner
        nose += speed / 60.0f;
        moveBus(nose, speed);
        world.Tick(1.0f / 60.0f);
        held = held || car.holdAtJunction;
        touched = touched || Touch(car, bus);
        turned = turned || car.routeIndex == west->routeIndex;
    }
    EXPECT_FALSE(touched);
    EXPECT_TRUE(held) << "it waited at its line for the bus";
    EXPECT_TRUE(turned) << "it went round once the bus was by";
}

}  // namespace
