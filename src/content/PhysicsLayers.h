#pragma once

namespace Taviq::Kelvor::Content {

/// Names the game's physics layers: "Default" 0 and the ray-ignoring layer 2 as the engine has them, "RoadNetwork"
/// (what is driven on), "Bus" (the player's bus), "BusHornReceiver" (what hears the horn), "BlockEdit", "Traffic" and "MapUI" (the city
/// map, drawn only by its camera) and "ViewBlocker" (what only the chase camera keeps out of and walkers step round).
void RegisterPhysicsLayers();

inline constexpr int kViewBlockerLayer = 14;

}  // namespace Taviq::Kelvor::Content
