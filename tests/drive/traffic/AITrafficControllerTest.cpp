/*
 * Drives the traffic controller through a small simulated world and checks what its cars do on the
 * road and in the pool. A typical test builds lanes, gives them spawn points, hands them to the
 * fixture's Controller with a pool size, advances time with Run or world.Tick, and then reads
 * CarState or CarsOn. Lanes and settings stay shared with the running controller, so a test can
 * change a density, a lane's capacity or the view halfway and watch the effect. Density is often
 * set to 0 once the wanted cars are out, so that no newcomer upsets the positions and counts
 * checked later.
 */
#include "TrafficFixture.h"
#include "drive/traffic/TrafficBusHookup.h"
#include "vehicle/BendyBusRear.h"
#include "vehicle/Bus.h"

namespace {

using Flowmere::AITrafficController;

TEST_F(TrafficTest, ACarKeepsToItsLaneAtTheSpeedLimit) {
    auto lane = Lane(3.0f, 0.0f, 400.0f, 12.0f);
    lane->spawnPoints.push_back({});
    AITrafficController& controller = Controller({lane}, 1);
    // The car is out before any time has run, and in a pool of one it must be index 0, which the
    // checks below rely on.
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    Run(15.0f);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    const auto& car = controller.CarState(0);
    EXPECT_NEAR(car.speed, 12.0f, 0.6f);
    EXPECT_LE(car.speed, 12.3f) << "never above the limit";
    EXPECT_NEAR(car.position.x, 3.0f, 0.2f) << "on the lane";
    // At 12 m/s the 120 m take 10 s, so 5 of the 15 s are left for pulling away; a car that
    // crawled or stopped on the way fails here.
    EXPECT_GT(car.position.z, 120.0f);
    EXPECT_NEAR(car.position.y, 0.0f, 0.1f) << "on its wheels";
    EXPECT_EQ(Engine::Log::ErrorCount(), 0);
}

// Tight junction turns with a point every few metres, and a wide bend at town speed: a car steering for its next
// point alone ran up to 1.4 m wide of the lane in the city's sharp right turns.
struct Turn {
    float radius;  // m
    int pieces;    // of the arc between its points
    float limit;   // m/s
};

// Joins the traffic world to a Turn parameter, so that the one test body below runs once for every
// bend in the list.
class TurnTest : public TrafficTest, public ::testing::WithParamInterface<Turn> {};

TEST_P(TurnTest, ACarKeepsToItsLaneRoundARightTurn) {
    const Turn turn = GetParam();
    auto lane = RoundTheCorner(0.0f, turn.radius, turn.limit, turn.pieces);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 1);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    float worst = 0.0f;
    // The offset is sampled on each of the 840 frames, because a car that cuts or overshoots the
    // bend may be back on its lane by the end.
    for (int frame = 0; frame < 60 * 14; ++frame) {
        world.Tick(1.0f / 60.0f);
        worst = std::max(worst, std::abs(controller.LaneOffset(0)));
    }
    // Guards the check after it: a car that never reached the bend would have a small offset too.
    // For the 6 m turn it must get beyond x = 26.
    EXPECT_GT(controller.CarState(0).position.x, turn.radius + 20.0f) << "it came round";
    EXPECT_LT(worst, 0.5f) << "m off its lane at worst";
}

// Speed squared over radius gives the sideways pull at the limit: 49 / 6 is about 8.2 m/s² for the
// first turn, 4.9 for the second and 169 / 25, about 6.8, for the wide one. The wide bend also has
// the longest pieces, so its points are farthest apart.
INSTANTIATE_TEST_SUITE_P(Turns, TurnTest, ::testing::Values(Turn{6.0f, 3, 7.0f}, Turn{10.0f, 4, 7.0f}, Turn{25.0f, 4, 13.0f}));

TEST_F(TrafficTest, CarsQueueBehindAStandingCarWithoutTouching) {
    auto lane = Lane(0.0f, 0.0f, 400.0f, 12.0f);
    lane->spawnPoints.push_back({0});
    lane->spawnPoints.push_back({2});
    AITrafficController& controller = Controller({lane}, 3);
    // Three cars and two spawn points leave one car in the pool for the placement; density goes
    // back to 3 only once the parked car stands.
    controller.settings.density = 0;
    int parked = controller.PlaceStationaryVehicle({0.0f, 0.0f, 150.0f}, {0.0f, 0.0f, 1.0f}, lane);
    ASSERT_GE(parked, 0);
    controller.settings.density = 3;
    Run(40.0f);
    std::vector<int> queued = CarsOn(controller, *lane);
    ASSERT_EQ(queued.size(), 3u) << "the parked car and two followers";
    std::vector<float> fronts;
    for (int i : queued) {
        EXPECT_LT(controller.CarState(i).speed, 0.3f) << "car " << i << " stands";
        fronts.push_back(controller.CarState(i).position.z);
    }
    // CarsOn gives indices, not an order along the road. Sorted by z, the last entry is the parked
    // car, as both followers are behind it.
    std::ranges::sort(fronts);
    EXPECT_NEAR(fronts[2], 150.0f, 0.1f) << "the parked car stays put";
    for (size_t i = 0; i + 1 < fronts.size(); ++i) {
        // The positions are the cars' centres, so the distance between two of them less one car
        // length of 4.4 m is the free road between bumpers: centres at 143.6 and 150 leave 2 m.
        float gap = fronts[i + 1] - fronts[i] - 4.4f;
        EXPECT_GT(gap, 0.5f) << "no car drives into the one ahead";
        EXPECT_LT(gap, 8.0f) << "they close up to the one ahead";
    }
}

TEST_F(TrafficTest, StandingCarsKeepTheirPlaceOnACamberedRoad) {
    // The road falls away to the left, as a crowned road does beyond its middle: a standing car's box, held upright,
    // rests on one edge and slid sideways while it waited.
    Engine::Object& camber = Scene().CreateObject("camber");
    // The box is 1 m thick, so with its centre at -0.45 its tilted top lies about 5 cm above zero
    // on the lane and comes down to zero near x = -1. Centred on z = 200 and 400 m long, it lies
    // under the lane from its start.
    camber.GetTransform().SetPosition({0.0f, -0.45f, 200.0f});
    camber.GetTransform().SetRotation(glm::angleAxis(glm::radians(3.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    camber.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({40.0f, 1.0f, 400.0f}); });
    auto lane = Lane(0.0f, 0.0f, 400.0f, 12.0f);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 2);
    controller.settings.density = 0;
    const int parked = controller.PlaceStationaryVehicle({0.0f, 0.0f, 120.0f}, {0.0f, 0.0f, 1.0f}, lane);
    ASSERT_GE(parked, 0);
    controller.settings.density = 2;
    // The first run lets the second car drive up and come to rest; only then are the positions
    // taken that the longer run is measured against.
    Run(15.0f);
    const std::vector<int> cars = CarsOn(controller, *lane);
    ASSERT_EQ(cars.size(), 2u) << "the parked car and one queued behind it";
    std::vector<glm::vec3> stood;
    for (int i : cars) {
        ASSERT_LT(controller.CarState(i).speed, 0.3f) << "car " << i << " stands";
        stood.push_back(controller.CarState(i).position);
    }
    Run(45.0f);
    for (size_t k = 0; k < cars.size(); ++k) {
        const glm::vec3 now = controller.CarState(cars[k]).position;
        // Height is left out, as only sliding over the ground matters. At 0.1 m in 45 s, even a
        // creep of about 2 mm/s is caught.
        EXPECT_LT(glm::distance(glm::vec2(now.x, now.z), glm::vec2(stood[k].x, stood[k].z)), 0.1f)
            << "car " << cars[k] << " stays where it stopped";
        EXPECT_NEAR(now.x, 0.0f, 1.0f) << "car " << cars[k] << " is still in its lane";
    }
}

TEST_F(TrafficTest, ACarDrivingUpToALightOnACamberedRoadKeepsToItsLane) {
    // The same camber under a car that drives and slows down for a red light: sliding a little aside every step,
    // too slowly to steer back as it came to rest, it stopped 0.4 m off its lane.
    Engine::Object& camber = Scene().CreateObject("camber");
    // Turned by 2 degrees about its centre half a metre down, the box has its top almost exactly
    // at height zero along the lane, rising to the right and falling to the left.
    camber.GetTransform().SetPose({0.0f, -0.5f, 0.0f}, glm::angleAxis(glm::radians(2.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    camber.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& box) { box.SetSize({60.0f, 1.0f, 800.0f}); });
    auto lane = Lane(0.0f, 0.0f, 96.0f, 10.0f);
    lane->spawnPoints.push_back({1});
    // The light is red before the controller gets the lane, so the car meets it on its first
    // approach.
    lane->StopForTrafficlight(true);
    AITrafficController& controller = Controller({lane}, 1);
    ASSERT_EQ(CarsOn(controller, *lane).size(), 1u);
    float worst = 0.0f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        world.Tick(1.0f / 60.0f);
        // Taking the worst value over the whole drive covers the braking as well as the rest; a
        // sideways drift during either counts.
        worst = std::max(worst, std::abs(controller.LaneOffset(0)));
    }
    EXPECT_LT(controller.CarState(0).speed, 0.3f) << "it waits at the light";
    // Shows that the car came to rest near the lane's end at 96 m and did not merely stop
    // somewhere on the way.
    EXPECT_GT(controller.CarState(0).position.z, 85.0f);
    EXPECT_LT(worst, 0.1f) << "m off its lane at worst";
}

TEST_F(TrafficTest, ACarFollowingTheBusAimsForTheBusSpeed) {
    auto lane = Lane(0.0f, 0.0f, 600.0f, 14.0f);
    lane->spawnPoints.push_back({1});
    Engine::Object& bus = Scene().CreateObject("bus");
    bus.GetTransform().SetPosition({0.0f, 1.5f, 30.0f});
    auto& box = bus.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& b) { b.SetSize({2.5f, 3.0f, 12.0f}); });
    auto& body = bus.AddComponent<Engine::RigidBody>([](Engine::RigidBody& b) {
        b.SetMass(12000.0f);
        b.SetKinematic(true);
    });
    AITrafficController& controller = Controller({lane}, 1);
    // The controller is given the bus by hand here: the box as the obstacle to see, the body as
    // what moves it.
    controller.busColliders.push_back(box);
    controller.busRb = body;
    // The bus drives ahead at 6 m/s; being kinematic, it is moved by hand.
    for (int frame = 0; frame < 60 * 15; ++frame) {
        // The position is worked out from the frame number and not added up, so no rounding
        // gathers: at frame 600 the bus is at 30 + 60 = 90 m.
        bus.GetTransform().SetPosition({0.0f, 1.5f, 30.0f + 6.0f * static_cast<float>(frame) / 60.0f});
        world.Tick(1.0f / 60.0f);
    }
    const auto& car = controller.CarState(0);
    ASSERT_TRUE(car.isActive);
    // Pool indices start at 0, so the negative value cannot be mistaken for another car.
    EXPECT_EQ(car.frontCar, -2) << "the bus is what lies ahead";
    // From the rear of the 12 m bus, 6 m behind its centre, to the car's nose, 2.2 m ahead of its
    // own. With the bus at 119.9 and the car at 105.7 the gap is 6 m. Since the bus has gone about
    // 90 m by then, a car within 15 m of it has kept up.
    float gap = bus.GetTransform().Position().z - 6.0f - (car.position.z + 2.2f);
    EXPECT_GT(gap, 1.0f);
    EXPECT_LT(gap, 15.0f);
}

TEST_F(TrafficTest, TheCarsSeeAnArticulatedBusWholeRearPartIncluded) {
    AITrafficController& controller = Controller({Lane(0.0f, 0.0f, 400.0f)}, 1);
    Engine::Object& front = Scene().CreateObject("bus");
    auto& frontBox = front.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& b) { b.SetSize({2.5f, 3.0f, 10.0f}); });
    auto& bus = front.AddComponent<Taviq::Kelvor::Bus>();
    // The rear part stands beside the bus in the scene, not below it.
    Engine::Object& rear = Scene().CreateObject("bus rear");
    auto& rearBox = rear.AddComponent<Engine::BoxCollider>([](Engine::BoxCollider& b) { b.SetSize({2.5f, 3.0f, 7.0f}); });
    // This reference is the link from the bus to its rear part, which is no child of it, so it has
    // to be set before the bus is handed over.
    bus.bendyRearPart = rear.AddComponent<Taviq::Kelvor::BendyBusRear>();
    Taviq::Kelvor::HandBusToTraffic(bus, nullptr);
    // The order counts in the checks below: the front's box comes first, then the rear's.
    ASSERT_EQ(controller.busColliders.size(), 2u);
    EXPECT_TRUE(controller.busColliders[0] == Engine::Ref<Engine::BoxCollider>(frontBox));
    EXPECT_TRUE(controller.busColliders[1] == Engine::Ref<Engine::BoxCollider>(rearBox)) << "the rear's box is an obstacle too";
}

TEST_F(TrafficTest, AParkedCarIsNeitherRemovedNorHandedOutAgain) {
    auto lane = Lane(0.0f, 0.0f, 400.0f);
    lane->spawnPoints.push_back({0});
    AITrafficController& controller = Controller({lane}, 2);
    controller.settings.density = 0;
    // Empties the road, so that the pool holds both cars and exactly one is left after the
    // placement.
    controller.MoveAllCarsToPool();
    // Far beyond the spawn zone and never in sight: the rules that remove such cars must spare it.
    controller.isVisible = [](const glm::vec3&, float) { return false; };
    int parked = controller.PlaceStationaryVehicle({0.0f, 0.0f, 700.0f}, {0.0f, 0.0f, 1.0f}, lane);
    ASSERT_GE(parked, 0);
    EXPECT_EQ(controller.PooledCount(), 1);
    // Asks for more cars than the pool holds, so the controller has reason to reach for the parked
    // one as well.
    controller.settings.density = 5;
    Run(70.0f);
    EXPECT_TRUE(controller.CarState(parked).isActive);
    EXPECT_TRUE(controller.CarState(parked).carStatic);
    EXPECT_NEAR(controller.CarState(parked).position.z, 700.0f, 0.1f);
    // Giving the car back does not send it to the pool: the same index stops being static and
    // counts as driving.
    controller.ReturnStationaryVehicle(parked);
    EXPECT_FALSE(controller.CarState(parked).carStatic);
    EXPECT_TRUE(controller.CarState(parked).isDriving);
}

TEST_F(TrafficTest, ACarThatHasStoodTooLongLeavesOnlyOutOfSight) {
    // A car stuck behind a parked one, near the bus and in view: it used to vanish there once it had stood its time.
    auto lane = Lane(0.0f, 0.0f, 400.0f, 12.0f);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 2);
    controller.settings.density = 0;
    controller.settings.unmovingDespawnTime = 10.0f;
    // Puts removal for being out of sight far beyond the length of the test, so that when the car
    // goes at the end, its standing time is the cause.
    controller.settings.invisibleDespawnTime = 1000.0f;
    controller.settings.actizeZone = 130.0f;  // the car stands well within it
    bool inSight = true;
    // The flag is captured by reference, so changing it later changes the controller's view
    // without a new function; it must outlive the runs below.
    controller.isVisible = [&](const glm::vec3&, float) { return inSight; };
    const int parked = controller.PlaceStationaryVehicle({0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f}, lane);
    ASSERT_GE(parked, 0);
    const std::vector<int> cars = CarsOn(controller, *lane);
    ASSERT_EQ(cars.size(), 2u);
    // The order in CarsOn is not relied on; whichever of the two is not the parked car is the one
    // stuck behind it.
    const int stuck = cars[0] == parked ? cars[1] : cars[0];
    Run(18.0f);
    EXPECT_LT(controller.CarState(stuck).speed, 0.3f) << "it stands behind the parked car";
    EXPECT_TRUE(controller.CarState(stuck).isActive) << "in sight it stays";
    Run(30.0f);
    EXPECT_TRUE(controller.CarState(stuck).isActive) << "however long it has stood";
    inSight = false;
    // By now the car has long outstood its 10 s, so half a second without a viewer is enough for
    // it to go.
    Run(0.5f);
    EXPECT_FALSE(controller.CarState(stuck).isActive) << "out of sight it goes";
    EXPECT_TRUE(controller.CarState(parked).isActive) << "the parked car stays";
}

TEST_F(TrafficTest, ACarWhoseNextLaneIsFullWaitsAtItsEndInSightAndLeavesTheRoadOutOfIt) {
    // The lane on from the end of the car's is full; the car reached its end near the bus, in view, and vanished.
    auto lane = Lane(0.0f, 0.0f, 80.0f, 10.0f);
    auto next = Lane(0.0f, 80.0f, 400.0f, 10.0f);
    // Set before the parked car is placed on this lane, which then uses up the room and shuts the
    // way on.
    next->maxCongestion = 8.0f;  // one car fills it
    lane->waypointDataList.back().newRoutePoints.push_back({next, 1});
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane, next}, 2);
    controller.settings.density = 0;
    controller.settings.actizeZone = 130.0f;  // the car's lane's end is well within it
    bool inSight = true;
    controller.isVisible = [&](const glm::vec3&, float) { return inSight; };
    const int parked = controller.PlaceStationaryVehicle({0.0f, 0.0f, 90.0f}, {0.0f, 0.0f, 1.0f}, next);
    ASSERT_GE(parked, 0);
    const std::vector<int> coming = CarsOn(controller, *lane);
    ASSERT_EQ(coming.size(), 1u);
    // Held as a reference, so the checks after each run read the car's present state and not a
    // copy from the start.
    const auto& car = controller.CarState(coming[0]);
    Run(20.0f);
    ASSERT_TRUE(car.isActive) << "in sight it stays";
    EXPECT_LT(car.speed, 0.3f);
    EXPECT_LT(car.position.z, 80.0f) << "it waits at its lane's end";
    // The car still belongs to its first lane: it has not been moved on to the full one while
    // waiting.
    EXPECT_EQ(car.routeIndex, lane->routeIndex);
    // Room is made while the car waits, so it has to ask again and not settle on its first
    // refusal.
    next->maxCongestion = 320.0f;
    Run(5.0f);
    EXPECT_TRUE(car.isActive);
    EXPECT_EQ(car.routeIndex, next->routeIndex) << "on once there is room";
    // Where there is no room and nobody sees it, it goes.
    next->maxCongestion = 8.0f;
    controller.settings.density = 1;
    inSight = false;
    Run(20.0f);
    for (int i : CarsOn(controller, *lane)) {
        EXPECT_GT(controller.CarState(i).position.z, 40.0f) << "none stands long at the end out of sight";
    }
}

TEST_F(TrafficTest, PlacingWithAnEmptyPoolTakesTheFarthestCarOrNone) {
    auto lane = Lane(0.0f, 0.0f, 400.0f);
    lane->spawnPoints.push_back({2});
    lane->spawnPoints.push_back({20});
    AITrafficController& controller = Controller({lane}, 2);
    ASSERT_EQ(controller.PooledCount(), 0);
    // Which car got which spawn point is not assumed; the one with the larger z is looked up
    // before the placement moves it.
    int far = controller.CarState(0).position.z > controller.CarState(1).position.z ? 0 : 1;
    EXPECT_EQ(controller.PlaceStationaryVehicle({5.0f, 0.0f, 50.0f}, {0, 0, 1}, lane), far);
    controller.MoveAllCarsToPool();
    controller.settings.density = 0;
    (void)controller.PlaceStationaryVehicle({5.0f, 0.0f, 50.0f}, {0, 0, 1}, lane);
    (void)controller.PlaceStationaryVehicle({5.0f, 0.0f, 60.0f}, {0, 0, 1}, lane);
    // Both cars are parked by now, yet the placement still gets one. Being parked keeps a car from
    // being handed out by the spawning, but not from being taken by a further placement when the
    // pool is empty.
    EXPECT_EQ(controller.PlaceStationaryVehicle({5.0f, 0.0f, 70.0f}, {0, 0, 1}, lane), 1) << "the farther of the two parked";
    controller.MoveAllCarsToPool();
    // Parked cars go back to the pool too, not just the driving ones.
    EXPECT_EQ(controller.PooledCount(), 2);
}

TEST_F(TrafficTest, NoCarIsSpawnedUnderAZeroOverrideAndActiveOnesStay) {
    auto lane = Lane(0.0f, 0.0f, 400.0f, 5.0f);
    lane->spawnPoints.push_back({1});
    lane->spawnPoints.push_back({10});
    AITrafficController& controller = Controller({lane}, 4);
    // The pool has four cars, but two spawn points can take only one each, so the free points set
    // the number here and not the pool.
    EXPECT_EQ(controller.CurrentDensity(), 2) << "one car per free spawn point";
    controller.OverrideDensity = 0;
    Run(3.0f);
    // An override of zero stops new cars but takes none off the road; that needs the call below.
    EXPECT_EQ(controller.CurrentDensity(), 2);
    controller.MoveAllCarsToPool();
    Run(3.0f);
    EXPECT_EQ(controller.CurrentDensity(), 0);
    // An empty override is not the same as zero: it gives the number back to the settings, and the
    // two spawn points fill again.
    controller.OverrideDensity.reset();
    Run(1.5f);
    EXPECT_EQ(controller.CurrentDensity(), 2);
}

TEST_F(TrafficTest, BadIndicesAreHarmless) {
    auto lane = Lane(0.0f, 0.0f, 100.0f);
    AITrafficController& controller = Controller({lane}, 1);
    // The pool has one car, so 0 is the only valid index. The calls below try both sides of it,
    // and those that return nothing pass simply by coming back.
    EXPECT_FALSE(controller.GetTrafficCar(-1));
    EXPECT_FALSE(controller.GetTrafficCar(1));
    controller.ReturnStationaryVehicle(5);
    controller.MakeCarKinematic(-3, true);
    controller.SetStationaryVehicleReturnRoute(7, lane);
    EXPECT_EQ(controller.GetCarLastStoppedForRoute(9), nullptr);
    // Neither a lane nor a direction is given. The refusal is -1, which is why the other tests
    // check for an index of at least 0.
    EXPECT_EQ(controller.PlaceStationaryVehicle({0, 0, 0}, {0, 0, 0}, nullptr), -1);
    EXPECT_EQ(controller.PooledCount(), 1) << "a refused placement leaves the car in the pool";
}

}  // namespace

namespace {

using Flowmere::AITrafficController;

TEST_F(TrafficTest, RoutesNearAPointAreClearedAndAskedAbout) {
    // At half a metre a second the cars hardly leave their spawn points, so the fixed point used
    // below stays beside them.
    auto left = Lane(0.0f, 0.0f, 400.0f, 0.5f);
    auto right = Lane(8.0f, 0.0f, 400.0f, 0.5f);
    left->spawnPoints.push_back({2});
    right->spawnPoints.push_back({2});
    AITrafficController& controller = Controller({left, right}, 2);
    ASSERT_EQ(CarsOn(controller, *left).size(), 1u);
    ASSERT_EQ(CarsOn(controller, *right).size(), 1u);
    const glm::vec3 near{0.0f, 0.0f, 17.0f};
    EXPECT_FALSE(controller.NoCarsNear({left}, near, 6));
    EXPECT_TRUE(controller.NoCarsNear({right}, near, 6)) << "cars on other routes are not asked about";
    EXPECT_TRUE(controller.NoCarsNear({left}, near + glm::vec3(0, 0, 30), 6));
    controller.settings.density = 0;
    // The range is passed as its square. The right lane is 8 m aside, which makes at least 64
    // against the limit of 25, so its car stays; passed as 5, the call would reach only about 2.2
    // m.
    controller.ReturnAllOnRoutesNear({left, right}, near, 5.0f * 5.0f);
    EXPECT_TRUE(CarsOn(controller, *left).empty());
    EXPECT_EQ(CarsOn(controller, *right).size(), 1u) << "8 m away";
    EXPECT_EQ(controller.PooledCount(), 1);
}

TEST_F(TrafficTest, MassChangesCompound) {
    AITrafficController& controller = Controller({Lane(0.0f, 0.0f, 100.0f)}, 2);
    controller.UpdateNPVMass(0.2f);
    controller.UpdateNPVMass(0.2f);
    // Each call scales the mass the car has by then, not the one it began with: 1200 * 0.2 * 0.2 =
    // 48. Setting it from the original would leave 240. Asking the second car shows that the
    // change is not for the first alone.
    EXPECT_NEAR(controller.GetTrafficCar(1)->GetComponent<Engine::RigidBody>()->Mass(), 1200.0f * 0.04f, 0.01f);
}

TEST_F(TrafficTest, OnlyTheSpawningRoutesSpawn) {
    auto first = Lane(0.0f, 0.0f, 400.0f);
    auto second = Lane(8.0f, 0.0f, 400.0f);
    first->spawnPoints.push_back({2});
    second->spawnPoints.push_back({2});
    AITrafficController& controller = Controller({first, second}, 4);
    // The first list exists only to be replaced: what it switched on has to be switched off by the
    // next call.
    controller.SetSpawningRoutes({second});
    controller.SetSpawningRoutes({first});
    // Clears the cars that came out before the lists were set. With all four in the pool, an empty
    // second lane cannot be put down to a shortage of cars.
    controller.MoveAllCarsToPool();
    Run(1.2f);
    EXPECT_EQ(CarsOn(controller, *first).size(), 1u);
    EXPECT_TRUE(CarsOn(controller, *second).empty()) << "the routes of the last list were switched off";
}

TEST_F(TrafficTest, AFrameThatSkipsStepsGivesOneLongerStep) {
    auto lane = Lane(0.0f, 0.0f, 400.0f, 10.0f);
    lane->spawnPoints.push_back({1});
    AITrafficController& controller = Controller({lane}, 1);
    Run(5.0f);
    ASSERT_NEAR(controller.CarState(0).speed, 10.0f, 0.5f);
    world.Tick(0.1f);   // five physics steps in one frame: the controller takes the first and counts four missed
    world.Tick(0.02f);  // whose time the next step makes up
    // At 10 m/s the car covers 1 m in the five steps of 0.02 s. Over the full 0.1 s that is 10
    // m/s; divided by a single step it would read as 50.
    EXPECT_NEAR(controller.CarState(0).speed, 10.0f, 1.0f) << "speed measured over the whole time since the last step";
}

/// A lane of points every 4 m from `from` to `to`, at 10 m/s.
std::shared_ptr<Flowmere::AITrafficWaypointRoute> Line(glm::vec3 from, glm::vec3 to, int junction = -1) {
    auto route = std::make_shared<Flowmere::AITrafficWaypointRoute>();
    // The division is cut to a whole number, so the pieces come out at 4 m or a little more: 54 m
    // gives 13 pieces of about 4.15 m. At least one piece is kept, or a line under 4 m would
    // divide by zero below.
    const int count = std::max(1, static_cast<int>(glm::distance(from, to) / 4.0f));
    // Runs up to and including count, so both ends get a point: 12 m gives 3 pieces and 4 points.
    // Lines that share an end therefore meet exactly.
    for (int i = 0; i <= count; ++i) {
        Flowmere::AITrafficWaypoint point;
        point.pos = glm::mix(from, to, static_cast<float>(i) / static_cast<float>(count));
        point.speedLimit = 10.0f;
        route->waypointDataList.push_back(point);
    }
    route->maxCongestion = glm::distance(from, to) + 7.0f;
    route->junctionId = junction;
    return route;
}

TEST_F(TrafficTest, CarsMeetingAtACrossingTakeTurnsInsteadOfCollidingInIt) {
    // A road along +z and one along +x cross at the origin; a car comes along each, arriving nearly together.
    auto north = Line({0.0f, 0.0f, -60.0f}, {0.0f, 0.0f, -6.0f});
    // This approach is 58 m long against 54 m for the other, so its car arrives about 0.4 s later
    // at 10 m/s, close enough for the two to collide if neither gave way.
    auto east = Line({-64.0f, 0.0f, 0.0f}, {-6.0f, 0.0f, 0.0f});
    // The two lanes through the middle carry the same junction number, while the approaches and
    // exits keep the default of -1.
    auto acrossNorth = Line({0.0f, 0.0f, -6.0f}, {0.0f, 0.0f, 6.0f}, 0);
    auto acrossEast = Line({-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}, 0);
    auto onNorth = Line({0.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 200.0f});
    auto onEast = Line({6.0f, 0.0f, 0.0f}, {200.0f, 0.0f, 0.0f});
    north->waypointDataList.back().newRoutePoints.push_back({acrossNorth, 1});
    east->waypointDataList.back().newRoutePoints.push_back({acrossEast, 1});
    acrossNorth->waypointDataList.back().newRoutePoints.push_back({onNorth, 1});
    acrossEast->waypointDataList.back().newRoutePoints.push_back({onEast, 1});
    north->spawnPoints.push_back({0});
    east->spawnPoints.push_back({0});
    AITrafficController& controller = Controller({north, east, acrossNorth, acrossEast, onNorth, onEast}, 2);
    ASSERT_EQ(controller.CurrentDensity(), 2);
    // Both cars are out, so no replacement can come: the two counted at the end are the two that
    // started.
    controller.settings.density = 0;
    bool touched = false;
    for (int frame = 0; frame < 60 * 15; ++frame) {
        world.Tick(1.0f / 60.0f);
        const auto& a = controller.CarState(0);
        const auto& b = controller.CarState(1);
        // Once true it stays true, so a brief touch in the middle of the run is not lost. The
        // boxes turn with the cars, and a car that is not on the road is left out.
        touched =
            touched || (a.isActive && b.isActive &&
                        Flowmere::OrientedBox{a.position, a.halfExtents, a.rotation}.Overlaps({b.position, b.halfExtents, b.rotation}));
    }
    EXPECT_FALSE(touched) << "one waited for the other";
    // Rules out the other way to avoid a collision, both waiting for good. At 10 m/s the crossing
    // is passed in under 7 s, which leaves about 8 s for pulling away and giving way, and the
    // exits are too long to be left in that time.
    EXPECT_EQ(CarsOn(controller, *onNorth).size() + CarsOn(controller, *onEast).size(), 2u) << "both went through";
}

}  // namespace
