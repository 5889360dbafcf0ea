#pragma once

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "city/CityNetwork.h"
#include "city/CityPlan.h"
#include "kit/Model.h"

namespace Bake {

/// The town plan that the map screens show from above: land, district tints, water and the streets as a drawn
/// plan, flat and unlit. The town spans x 0 to `kMapWidth` and z 0 to `kMapDepth`; the fields, woods and sea round
/// it reach equally far on every side, so that the bounds centre is the town's centre.
inline constexpr float kMapWidth = 1500.0f;  ///< m
inline constexpr float kMapDepth = 2000.0f;  ///< m

/// `footprints` are the buildings' ground plans (four corners, plan x and z), drawn as the town's blocks.
[[nodiscard]] Model BuildCityMap(const CityPlan& plan, const CityNetwork& city, const std::vector<std::array<glm::vec2, 4>>& footprints);

/// Where the map writes the districts' names: a text key ("District_Meadowside_Name") and for each a few plan
/// points in its district where the name lies on land, best first: clear of the stops, near the middle. A district
/// with no room on land for its name throws a BakeError naming it.
[[nodiscard]] nlohmann::ordered_json CityMapLabels(const CityPlan& plan);

}  // namespace Bake
