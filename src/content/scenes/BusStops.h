#pragma once

namespace Taviq::Kelvor::Content {

/// Registers "BusStops", the drive's scene of every stop of the baked stop catalogue (a `BusStop` on its lane with
/// the `BusStopTrigger` box of its stopping area and its spawn box on the pavement) and of the ground the buses drive
/// on. The stops stay loaded for the whole drive instead of streaming with the city's cells, so the route finds all.
void RegisterBusStopScene();

}  // namespace Taviq::Kelvor::Content
