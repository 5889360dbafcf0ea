#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kit/Mesh.h"

namespace Bake {

/// Bakes the city plan into `dataDirectory`: "eri_network.json" beside the other data, the career's route catalogue
/// with its routes' stops under catalogues/, and under city/ the stop and route catalogues, one glTF a 100 m cell
/// ("cell_X_Y"), its distant level ("cell_X_Y_lod"), the ground ("city_ground"), the tall landmarks past the streamed
/// cells ("city_skyline") and the surfaces that the scene makes its colliders of ("city_surfaces"). Throws a BakeError on a fault.
/// Returns a note for the log.
std::string BakeCityPlan(const std::filesystem::path& source, const std::filesystem::path& dataDirectory);

/// Throws a BakeError naming `file`, the material and the place unless every position and normal of the meshes of
/// `cell` (its grid x and y; the meshes in its own frame, as the file holds them) is a number. The place is given in
/// the game's frame, at the corners of the faulty vertex's triangle that are numbers.
void CheckCellNumbers(const MeshSet& set, std::pair<int, int> cell, const std::string& file);

/// The hand-written route catalogue that the plan at `plan` fills: catalogues/BusRouteDatabase.json beside its folder.
[[nodiscard]] std::filesystem::path RouteCatalogueSource(const std::filesystem::path& plan);

/// The car descriptions beside the plan's folder (cars/*.json), sorted, whose vans the town parks on its fish quay.
[[nodiscard]] std::vector<std::filesystem::path> CarSources(const std::filesystem::path& plan);

}  // namespace Bake
