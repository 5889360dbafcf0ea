#pragma once

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Pellacor::Flowmere {

class AITrafficWaypointRoute;

/// How the game's yield manager overrides a yield area.
enum class YieldOverrideState { NoOverride = 0, ForceNoYield = 1, ForceYield = 2 };

/// A box turned in the world: the shape of yield areas and of the bus's colliders.
struct OrientedBox {
    glm::vec3 centre{0.0f};       ///< world, m
    glm::vec3 halfExtents{0.5f};  ///< m
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    [[nodiscard]] bool Contains(const glm::vec3& point) const;
    [[nodiscard]] bool Overlaps(const OrientedBox& other) const;
};

/// The crossing zone of a junction without lights. Cars waiting in front of it hold while anybody is inside, unless
/// the game forces it either way.
class AITrafficYieldTrigger {
public:
    /// The index the bus's placeholder registers under.
    static constexpr int kBusCar = -2;

    OrientedBox boundingBox;
    int junctionId = -1;  ///< the junction whose crossing it covers; -1 when it stands alone

    [[nodiscard]] bool YieldForTrafficLight() const { return yieldForTrafficLight; }
    [[nodiscard]] int CarsInYieldTrigger() const { return static_cast<int>(hitColliders.size()); }
    [[nodiscard]] YieldOverrideState YieldOverride() const { return yieldOverride; }
    void SetYieldOverride(YieldOverrideState state);
    /// Registering twice counts once; unregistering a car that is not inside is harmless.
    void RegisterCar(int carIndex);
    void UnregisterCar(int carIndex);
    [[nodiscard]] bool Holds(int carIndex) const;
    void UpdateYield();

private:
    std::vector<int> hitColliders;  // car indices
    YieldOverrideState yieldOverride = YieldOverrideState::NoOverride;
    bool yieldForTrafficLight = false;
};

/// A point of a route that a car may switch to when it reaches the end of its own.
struct AITrafficRoutePoint {
    std::weak_ptr<AITrafficWaypointRoute> route;
    int index = 0;
};

/// One point of a lane that cars drive to.
struct AITrafficWaypoint {
    glm::vec3 pos{0.0f};                                                ///< world, m
    float speedLimit = 0;                                               ///< m/s, taken by a car that reaches the point
    bool stopDriving = false;                                           ///< a car that reaches it stops and leaves the road
    std::vector<AITrafficRoutePoint> newRoutePoints;                    ///< on the last point: where cars go on
    std::vector<std::shared_ptr<AITrafficYieldTrigger>> yieldTriggers;  ///< the areas a car heading here gives way to
};

/// Where a route may spawn a car: at one of its points, while the spawn point is active.
struct AITrafficSpawnPoint {
    int waypointIndex = 0;
    glm::vec3 halfExtents{1.0f, 1.0f, 3.0f};  ///< m: the room a new car needs
    bool active = true;
};

/// What the cars of a route read of its lights.
struct AITrafficWaypointRouteInfo {
    bool stopForTrafficLight = false;
    bool enabled = true;
};

/// A lane as the traffic sees it: ordered points, its lights and how many cars fit on it.
class AITrafficWaypointRoute {
public:
    std::vector<AITrafficWaypoint> waypointDataList;
    std::vector<AITrafficSpawnPoint> spawnPoints;
    AITrafficWaypointRouteInfo routeInfo;
    bool stopForTrafficLight = false;
    float maxCongestion = 0;  ///< m: the sum of car congestion lengths the route takes
    int routeIndex = -1;      ///< set by the controller that registers it
    int junctionId = -1;      ///< the junction whose lane it is; -1 for a road's lane

    void StopForTrafficlight(bool stop);
};

}  // namespace Pellacor::Flowmere
