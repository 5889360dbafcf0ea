#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "drive/traffic/AITrafficRoute.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "vehicle/BusCollisionHandler.h"

namespace Engine {
class BoxCollider;
class RigidBody;
class Transform;
class Object;
}  // namespace Engine

namespace Pellacor::Flowmere {

class AITrafficController;

/// The traffic car on a car's object: what the controller needs to know of its shape and drive. It sits on the object
/// with the car's body collider, so that the bus's collision reports know a traffic car when they meet one.
class AITrafficCar : public Engine::Component, public Taviq::Kelvor::IBusCollisionCar {
public:
    int assignedIndex = -1;                    ///< the car's place in its controller
    float congestionLength = 7;                ///< m of a route that the car takes up
    float topSpeed = 14;                       ///< m/s
    float accelerationPower = 3;               ///< m/s² at full throttle
    float brakePower = 8;                      ///< m/s² at full brake
    float wheelbase = 2.6f;                    ///< m, for turning
    float frontSensorLength = 15;              ///< m ahead of the bumper
    glm::vec3 halfExtents{0.9f, 0.75f, 2.2f};  ///< m, the body's box round the object's origin
    glm::vec3 spawnOffset{0.0f, 0.0f, 0.0f};   ///< m, car frame, added where the car is placed

    /// m/s, as the controller measured it in the last step.
    [[nodiscard]] float CurrentSpeed() const;
    /// Whether the car brakes now; a pooled or parked car does not.
    [[nodiscard]] bool IsBraking() const;
    /// Whether the car is out on the road, driving or parked by request.
    [[nodiscard]] bool IsActive() const;
    /// Whether the car stands parked by request, its engine off.
    [[nodiscard]] bool IsStatic() const;
    /// Degrees the front wheels are turned, positive to the right; 0 off the road.
    [[nodiscard]] float SteerAngle() const;

private:
    friend class AITrafficController;
    Engine::Ref<AITrafficController> controller;
};

/// Tuning of the traffic, set with the scene.
struct AITrafficSettings {
    float speedMultiplier = 1;             ///< measured speed × this is the speed the rules use
    float steerSensitivity = 0.0385f;      ///< per degree of bearing to the drive target: the wheel follows a bend round a point 4 m ahead
    float maxSteerAngle = 37;              ///< degrees
    float stopThreshold = 4;               ///< m: an obstacle closer than this stops a car
    float creepSpeed = 1;                  ///< m/s behind an obstacle farther than the stop threshold
    float waypointReachRadius = 3;         ///< m: a car this close to its waypoint has reached it
    float complexProcessingDistance = 50;  ///< m
    float simpleProcessingDistance = 60;   ///< m
    float unmovingDespawnTime = 60;        ///< s
    float invisibleDespawnTime = 30;       ///< s
    int carsInPool = 20;
    int density = 10;              ///< cars kept active
    float spawnRate = 1;           ///< s between spawn passes
    float minSpawnZone = 50;       ///< m: never spawn nearer, and only out of sight below the actize zone
    float actizeZone = 130;        ///< m: beyond this a spawn point may be in sight
    float spawnZone = 200;         ///< m: cars beyond this leave
    float spawnSafeDistance = 12;  ///< m between a new car and the nearest on a spawning route
    int maxBoxcastsPerPhysicsFrame = 60;
    float maxStepTime = 0.1f;                          ///< s
    glm::vec3 spawnOffset{0.0f, 0.0f, 0.0f};           ///< m, world, added to every placement
    glm::vec3 disabledPosition{0.0f, -1000.0f, 0.0f};  ///< m, where pooled cars are parked
    uint32_t layerMaskCarStaticSpawn = 1u;             ///< ground that a car placed by request stands on
    uint64_t seed = 1;
};

/// What the controller keeps of each car; a plain record, so that worker jobs can read and write it.
struct AITrafficCarState {
    // Route.
    int routeIndex = -1;
    int currentWaypoint = 0;
    int waypointCount = 0;
    int routeProgress = 0;
    glm::vec3 routePointPosition{0.0f};
    glm::vec3 finalPointPosition{0.0f};
    float speedLimit = 0;  ///< m/s
    int lastStoppedForRouteIndex = -1;
    int nextRoute = -1;           ///< the lane it takes at its route's end, chosen as it nears the end; -1 not yet
    int nextRoutePoint = 0;       ///< where on that lane it goes on
    int previousRoute = -1;       ///< the lane it came along into this one; -1 when it was put on this one
    float finalSpeedLimit = 0;    ///< m/s from its route's last point on: it slows down for it on the way there
    bool holdAtJunction = false;  ///< stops short of the junction ahead: a car in it, or one with the right of way, crosses its path
    bool waitsForRoom = false;    ///< stands at its route's end, in sight, until a lane on from there has room for it
    float keepRight = 0;          ///< m right of its lane that it keeps while the bus comes towards it in the lane beside
    // Driving.
    bool isActive = false;
    bool isEnabled = false;
    bool isDriving = false;
    bool canProcess = false;
    bool carStatic = false;
    bool braking = false;
    bool overrideInput = false;
    float overrideBrake = 0;
    float overrideAcceleration = 0;
    bool stopForTrafficLight = false;
    bool yieldForCrossingTraffic = false;
    float topSpeed = 0;
    float accelerationPower = 0;
    float brakePower = 0;
    float wheelbase = 2.6f;
    float speed = 0;            ///< m/s measured
    float driveSpeed = 0;       ///< m/s commanded along the car's heading
    float targetSpeed = 0;      ///< m/s
    float steerAngle = 0;       ///< degrees
    float yawRate = 0;          ///< rad/s the car turns at, positive to the right
    int crossingJunction = -1;  ///< the yield junction it has just gone into, until a crossing zone holds it
    double crossingSince = 0;   ///< s of game time
    float accelerationInput = 0;
    float brakeInput = 0;
    // Sensors, as read one step after their casts.
    bool frontHit = false;
    float frontHitDistance = 0;  ///< m from the bumper
    int frontCar = -1;           ///< index of the car ahead; -1 another obstacle, -2 the bus
    float frontSensorLength = 15;
    bool busOncoming = false;    ///< the bus ahead does not go the car's way: it comes towards it or turns across it
    float busNose = 1e9f;        ///< m ahead to a bus coming towards the car within a little more than its width either side
    float busTurning = 1e9f;     ///< m ahead to a bus turning close beside or across the car's way, its tail swinging out
    float busBeside = 1e9f;      ///< m ahead to the bus where it stands in line with the car but clear of its way round a bend
    float rearClearance = 1e9f;  ///< m from the car's tail to the nearest car or bus behind it, as far as it looks
    // Giving way to the bus.
    float busWait = 0;        ///< s stood with the bus coming towards it, closer than the room it needs
    bool backingOff = false;  ///< reversing out of the way of the bus's nose
    bool wantsRoom = false;   ///< would back off for the bus but for the car close behind it
    float backedOff = 0;      ///< m reversed since the car last reached a point of its lane
    // Pose of the last step.
    glm::vec3 position{0.0f};
    glm::vec3 previousPosition{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool resting = false;          ///< stands still: waits, queues or is parked
    glm::vec3 restingAt{0.0f};     ///< m, where it came to rest, or was last knocked to
    glm::vec3 sentVelocity{0.0f};  ///< m/s, level, that the car was sent off with in the last step
    glm::vec3 halfExtents{0.9f, 0.75f, 2.2f};
    float congestionLength = 7;
    // Range.
    float distanceToCentre = 0;
    bool outOfBounds = false;
    bool visible = true;
    float timeInvisible = 0;
    double lastMovedTime = 0;
    float lastWaypointDistance = std::numeric_limits<float>::max();
};

/// The traffic of a drive scene: a pool of cars that drive along waypoint routes, stop at lights, give way at yield
/// areas, follow what is ahead of them and are spawned and removed round a centre point. The per-car driving and
/// sensor work runs on worker jobs inside the physics step; sensor results are read one step later.
class AITrafficController : public Engine::Component {
public:
    static constexpr int kExecutionOrder = -50;
    /// The controller of the loaded drive scene; empty when there is none.
    [[nodiscard]] static Engine::Ref<AITrafficController> Instance();

    AITrafficSettings settings;
    /// Builds one traffic car on an empty object: body, box collider and `AITrafficCar`. Car i takes template
    /// i modulo their number.
    std::vector<std::function<void(Engine::Object&)>> trafficTemplates;
    Engine::Ref<Engine::Object> centerPoint;   ///< what cars spawn and leave round: the bus in a drive
    Engine::Ref<Engine::Object> busTransform;  ///< the bus's root
    Engine::Ref<Engine::RigidBody> busRb;
    std::vector<Engine::Ref<Engine::BoxCollider>> busColliders;
    /// Decides whether a point with a radius (m) is in sight; without one, everything counts as in sight.
    std::function<bool(const glm::vec3&, float)> isVisible;
    std::optional<int> OverrideDensity;

    /// Registers a route; its index is its place in the controller. Call before the controller starts.
    void RegisterRoute(const std::shared_ptr<AITrafficWaypointRoute>& route);
    [[nodiscard]] const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& Routes() const { return routes; }
    /// The lanes of the same junction whose paths cross or join that junction lane's, by route index, sorted; empty
    /// for a road's lane or an unknown index.
    [[nodiscard]] std::span<const int> ConflictsOf(int routeIndex) const;
    /// Registers a yield area that no route's point names, so that cars and the bus still occupy it; the areas
    /// that points name are registered with their routes.
    void RegisterYieldTrigger(const std::shared_ptr<AITrafficYieldTrigger>& trigger);

    [[nodiscard]] bool IsInitialised() const { return initialised; }
    [[nodiscard]] int CarCount() const { return static_cast<int>(cars.size()); }
    [[nodiscard]] int CurrentDensity() const;
    [[nodiscard]] int PooledCount() const { return static_cast<int>(pool.size()); }
    [[nodiscard]] const AITrafficCarState& CarState(int index) const { return states.at(static_cast<size_t>(index)); }
    /// m the car's middle stands right of its lane (left is negative), beside the nearest piece of the lane it drives
    /// or of the one it came along; 0 for a car without a route.
    [[nodiscard]] float LaneOffset(int index) const;

    [[nodiscard]] Engine::Ref<AITrafficCar> GetTrafficCar(int index) const;
    [[nodiscard]] float CarSpeed(int index) const;
    void UpdateNPVMass(float massModifier);
    void MoveAllCarsToPool();
    void SetSpawningRoutes(const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& spawning);
    [[nodiscard]] const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& SpawningRoutes() const { return spawningRoutes; }
    void SetBusOverrideNode(std::optional<AITrafficRoutePoint> node) { busOverrideNode = std::move(node); }
    [[nodiscard]] int PlaceStationaryVehicle(const glm::vec3& pos, const glm::vec3& dir,
                                             const std::shared_ptr<AITrafficWaypointRoute>& returnRoute);
    void SetStationaryVehicleReturnRoute(int index, const std::shared_ptr<AITrafficWaypointRoute>& returnRoute);
    void MakeCarKinematic(int index, bool kinematic);
    void ReturnStationaryVehicle(int index);
    /// Sends back to the pool every active car whose body the bus's boxes overlap as they stand now: a bus that is
    /// put somewhere (a longer one in place of the last) must not appear round a car.
    void ReturnCarsUnderBus();
    void ReturnAllOnRoutesNear(const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& onRoutes, const glm::vec3& pos, float maxDistSq);
    [[nodiscard]] bool NoCarsNear(const std::vector<std::shared_ptr<AITrafficWaypointRoute>>& onRoutes, const glm::vec3& pos,
                                  int dist) const;
    [[nodiscard]] bool DoesRouteAllowNewCar(const AITrafficWaypointRoute& route, float newCarCongestionLength) const;
    [[nodiscard]] float GetRouteDensity(const AITrafficWaypointRoute& route) const;
    [[nodiscard]] std::shared_ptr<AITrafficWaypointRoute> GetCarLastStoppedForRoute(int carIndex) const;
    /// Spawns up to the wanted density now; the physics step does so every `spawnRate` seconds.
    void SpawnTraffic(bool ignoreCollisions = false);

    void FixedUpdate() override;

protected:
    void Validate() override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Car {
        Engine::Ref<AITrafficCar> car;
        Engine::Ref<Engine::RigidBody> body;
    };

    void CreatePool();
    /// The bus's boxes from its colliders as they stand now.
    void RebuildBusBoxes();
    /// The bus's boxes now and, while it moves, where they will be over the next seconds as it goes on turning as it
    /// turns now.
    void SweepBus();
    /// Where each junction's ways in begin, and the lanes that lead there; the routes are all registered by then.
    void FindJunctionEntries();
    /// The bus's heading (level, unit) and the middle of its nose (m, level), the foremost face of its foremost box
    /// along that heading; none while the bus has no boxes or stands on end.
    struct BusFront {
        glm::vec3 heading{0.0f, 0.0f, 1.0f};
        glm::vec3 nose{0.0f};
    };
    [[nodiscard]] std::optional<BusFront> FrontOfBus() const;
    /// The way in that the bus comes up to, from its nose and heading, as long as its nose is not over the line.
    void FindBusApproach();
    /// The junction's lanes that the bus may be going along, its nose over their line and not yet past their end.
    void FindBusLanes();
    void RegisterInYieldAreas();
    void UpdateEnteredWaypoints();
    void OnReachedWaypoint(int index);
    void UpdateFlags();
    void RunDrivingJob(float step);
    void ApplyDriving(float step);
    void ReadSensors();
    void ScheduleSensors();
    void RunRangeAndDensity(float step);
    void RemoveCars(float step);
    void EnableOnRoute(int index, int routeIndex, int waypointIndex);
    void MoveCarToPool(int index);
    [[nodiscard]] int TakeFromPool();
    void LeaveYieldAreas(int index);
    /// Registers a car (or the bus) in the areas it is in now, sorted here, and takes it out of those it left.
    void EnterYieldAreas(int index, std::vector<int>& now);
    [[nodiscard]] static std::pair<int, int> YieldCell(const glm::vec3& point);
    [[nodiscard]] static int64_t YieldCellKey(int x, int z);
    static constexpr float kYieldCellSize = 32.0f;  // m
    static constexpr float kCrossingReach = 12.0f;  // m from its yield point within which a car is about to go
    static constexpr double kCrossingHold = 3.0;    // s a car that went keeps the junction before a zone holds it
    static constexpr float kMergeReach = 30.0f;     // m from where two lanes meet within which the farther car gives way
    static constexpr float kChooseReach = 40.0f;    // m before its route's end at which a car chooses where it goes on
    static constexpr float kJunctionGap = 4.0f;     // s before it reaches a junction from which a car counts as arriving
    static constexpr float kPathsMeet = 2.5f;       // m: two lanes of a junction closer than this cross or join
    static constexpr float kBusLookAhead = 4.0f;    // s ahead that a car reckons where the bus will be
    static constexpr float kBusSweepStep = 0.25f;   // s between the places it reckons
    /// Chooses, among the lanes that take a car of this length, where a car goes on at its route's end; none when no lane takes it.
    [[nodiscard]] std::optional<AITrafficRoutePoint> ChooseOnward(const AITrafficCarState& state);
    /// Lets every car nearing its route's end choose where it goes on, so that the junction rules know its way.
    void ChooseNextRoutes();
    /// The rules of the road inside a junction: a car waits short of it while a car in the junction crosses or joins
    /// its way there, and gives way to one arriving with the right of way.
    void HoldAtJunctions();
    /// Whether the car arrives at the junction at its route's end within the junction gap.
    [[nodiscard]] bool ArrivingAtJunction(const AITrafficCarState& state) const;
    /// Whether the bus, where it stands or where it comes in the next seconds, lies across the car's way through the
    /// junction it arrives at, or is in that junction along a way that crosses or joins the car's whichever lane it
    /// takes; a bus that follows the car, or goes its way ahead of it, does not.
    [[nodiscard]] bool BusAcrossJunctionWay(const AITrafficCarState& state) const;
    /// Whether the car's body already stands where the bus is, or where it comes in the next seconds.
    [[nodiscard]] bool StandsInBusWay(const AITrafficCarState& state) const;
    /// Whether the car arriving at a junction waits at its line for the bus, by the rules it keeps with other cars.
    [[nodiscard]] bool BusGoesFirst(const AITrafficCarState& state) const;
    /// Whether a car waits at the end of that route for the junction's crossing zones: a side road's lane.
    [[nodiscard]] bool GivesWayAtEnd(int routeIndex) const;
    [[nodiscard]] bool PathsConflict(int routeA, int routeB) const;
    /// The lane that the car's lane runs into alone and that it is about to reach, or -1.
    [[nodiscard]] int MergeAhead(const AITrafficCarState& state) const;
    /// The yield junction whose point the car is about to reach, or -1.
    [[nodiscard]] int YieldJunctionAhead(const AITrafficCarState& state) const;
    [[nodiscard]] bool IsBusOverrideNode(const AITrafficCarState& state) const;
    [[nodiscard]] glm::vec3 CentrePosition() const;

    std::vector<std::shared_ptr<AITrafficWaypointRoute>> routes;
    std::vector<std::shared_ptr<AITrafficWaypointRoute>> spawningRoutes;
    std::vector<std::shared_ptr<AITrafficYieldTrigger>> yieldTriggers;
    std::unordered_map<int64_t, std::vector<int>> yieldGrid;   // cell -> indices into yieldTriggers
    std::unordered_map<int, std::vector<int>> junctionRoutes;  // junction -> its lanes' route indices
    std::vector<std::vector<int>> routeConflicts;              // per route: the lanes of its junction its path crosses or joins, sorted
    std::vector<std::vector<int>> carYieldAreas;               // per car, the areas it is registered in, sorted
    std::vector<int> busYieldAreas;
    std::vector<Car> cars;
    std::vector<AITrafficCarState> states;
    std::vector<int> pool;               // car indices, oldest first
    std::vector<float> currentDensity;   // m per route
    std::vector<float> previousDensity;  // m per route
    std::vector<OrientedBox> busBoundingBoxes;
    std::vector<OrientedBox> busSweep;  // the bus's boxes now, then where they will be, a sweep step apart
    /// Where the lanes of a junction from one road lane begin: the line a car or the bus waits at.
    struct JunctionEntry {
        int junction = -1;
        glm::vec3 line{0.0f};
        glm::vec3 along{0.0f, 0.0f, 1.0f};  // unit, level: the way in's heading there
        int lane = -1;                      // the road lane that leads in, -1 when none does
    };
    std::vector<JunctionEntry> junctionEntries;
    /// The way in that the bus comes up to; `junction` -1 while it comes up to none, or has its nose over the line.
    struct BusApproach {
        int junction = -1;
        float toLine = 0;       // m from the nose to the line
        bool givesWay = false;  // its lane gives way there to the roads with the right of way
        bool atRed = false;     // its lane's light does not show it green
    } busApproach;
    std::vector<int> busLanes;  // the junction's lanes that the bus may be going along, by route index (`FindBusLanes`)
    std::optional<AITrafficRoutePoint> busOverrideNode;
    // Sensor casts of one step, read in the next: (car, hit, distance, car ahead).
    struct SensorResult {
        bool hit = false;
        float distance = 0;
        int frontCar = -1;
        bool busOncoming = false;
        float busNose = 1e9f;
        float busTurning = 1e9f;
        float busBeside = 1e9f;
        float rearClearance = 1e9f;
    };
    std::vector<SensorResult> sensorResults;
    std::vector<int> sensorCars;
    size_t sensorCursor = 0;
    float busSpeed = 0;
    Engine::Random random;
    float spawnTimer = 0;
    int64_t lastStepFrame = -1;
    int missedSteps = 0;
    bool initialised = false;
};

}  // namespace Pellacor::Flowmere
