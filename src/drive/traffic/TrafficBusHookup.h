#pragma once

#include <glm/vec3.hpp>

namespace Taviq::Kelvor {

class Bus;
struct RoadPosition;
class TrafficSpawnManager;

/// Tells the drive scene's traffic of the player's bus when it is placed: the controller spawns round it, follows and
/// yields to it, the junctions give it way, and the spawn manager (when there is one) follows its road.
void HandBusToTraffic(Bus& bus, TrafficSpawnManager* spawnManager);

/// Clears the cars that the bus, just put where it stands, would stand on: a longer bus in place of a shorter one
/// reaches over the car that followed it.
void ClearTrafficUnderBus();

/// Sends the cars within `radius` (m) of `point` back to the pool when they drive on that lane's side of the road or
/// on the roads and junctions that lead into it or out of it nearby: the bus put back there finds the road clear.
void ClearTrafficAround(const RoadPosition& lane, const glm::vec3& point, float radius);

}  // namespace Taviq::Kelvor
