#pragma once

namespace Taviq::Kelvor::Content {

/// Names the game's physics layers: "Default" 0 and the ray-ignoring layer 2 as the engine has them, "RoadNetwork"
/// (what is driven on), "Bus" (the player's bus), "BusHornReceiver" (what hears the horn), "BlockEdit", "Traffic" and "MapUI" (the city
/// map, drawn only by its camera), "ViewBlocker" (what only the chase camera keeps out of and walkers step round) and
/// "Props" (the bins and bollards at the kerb that the bus knocks over) and "FallenProps" (those it has knocked over).
void RegisterPhysicsLayers();

inline constexpr int kViewBlockerLayer = 14;
inline constexpr int kPropLayer = 15;
inline constexpr int kFallenPropLayer = 16;

}  // namespace Taviq::Kelvor::Content
