#pragma once

#include "city/CityNetwork.h"
#include "city/CityPlan.h"
#include "kit/Model.h"

namespace Bake {

/// The town plan that the map screens show from above: land, district tints, water and the streets as a drawn
/// plan, flat and unlit, over exactly x 0 to `kMapWidth` and z 0 to `kMapDepth`, so that its bounds centre is the
/// map's centre.
inline constexpr float kMapWidth = 1500.0f;  ///< m
inline constexpr float kMapDepth = 2000.0f;  ///< m

[[nodiscard]] Model BuildCityMap(const CityPlan& plan, const CityNetwork& city);

}  // namespace Bake
