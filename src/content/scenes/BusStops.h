#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the stop catalogue ("BusStopDatabase", from the baked city) and "BusStops", the drive's scene of every
/// catalogue stop: a `BusStop` on its lane with the `BusStopTrigger` box of its stopping area and its spawn box on
/// the pavement. The stops stay loaded for the whole drive instead of streaming with the city's cells, so the route
/// finds all of them.
void RegisterBusStopScene();

}  // namespace Taviq::Kelvor::Content
