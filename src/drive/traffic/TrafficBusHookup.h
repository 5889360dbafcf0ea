#pragma once

namespace Taviq::Kelvor {

class Bus;
class TrafficSpawnManager;

/// Tells the drive scene's traffic of the player's bus when it is placed: the controller spawns round it, follows and
/// yields to it, the junctions give it way, and the spawn manager (when there is one) follows its road.
void HandBusToTraffic(Bus& bus, TrafficSpawnManager* spawnManager);

/// Clears the cars that the bus, just put where it stands, would stand on: a longer bus in place of a shorter one
/// reaches over the car that followed it.
void ClearTrafficUnderBus();

}  // namespace Taviq::Kelvor
