#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "city/CityNetwork.h"
#include "city/CityPlan.h"

namespace Bake {

/// The career's route catalogue as the game reads it: the hand-written catalogue at `catalogue`, every field kept as
/// written, with each route's `Stops` filled from the plan's route of the same `debugName`, as the GUIDs of the stop
/// catalogue in driving order. Throws a BakeError naming the file and the entry when a catalogue route has no plan
/// route, a plan route no catalogue route, their themes differ, or most of a route's stops lie outside its district.
[[nodiscard]] nlohmann::ordered_json FillRouteCatalogue(const CityPlan& plan, const CityNetwork& city,
                                                        const std::filesystem::path& catalogue);

}  // namespace Bake
