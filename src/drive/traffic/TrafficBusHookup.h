#pragma once

namespace Taviq::Kelvor {

class Bus;
class TrafficSpawnManager;

/// Tells the drive scene's traffic of the player's bus when it is placed: the controller spawns round it, follows and
/// yields to it, the junctions give it way, and the spawn manager (when there is one) follows its road.
void HandBusToTraffic(Bus& bus, TrafficSpawnManager* spawnManager);

}  // namespace Taviq::Kelvor
