#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the stop catalogue "BusStopDatabase" (the baked stop list, one map group per stop) and, unless
/// somebody registered it before, the route catalogue "BusRouteDatabase".
void RegisterRouteCatalogues();

}  // namespace Taviq::Kelvor::Content
