#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "roadnet/ERINetwork.h"

namespace Taviq::Kelvor {

/// Reading and writing "eri_network.json", the road network the bake makes from the city plan. The document is one
/// compact JSON object: "roads", "connectors", "sideWalks", "cornerVizes", "cornerPoints" and "roadDistanceMap", with
/// each record's fields under their own names, points as {"x", "y", "z"} and enumerations as numbers.
namespace ERISerialization {

/// Appended to the baked data folder.
inline constexpr std::string_view JsonPath = "/eri_network.json";

/// Reads the game's network from the baked data folder, blocking until it is in memory. A missing, unreadable or
/// inconsistent file throws `Engine::Json::Error` naming the file and, where it can, the entry at fault.
[[nodiscard]] ERINetwork LoadNetwork();
[[nodiscard]] ERINetwork LoadNetwork(const std::filesystem::path& path);
/// Builds a network from the document's text; `file` names it in errors.
[[nodiscard]] ERINetwork ParseNetwork(std::string_view text, const std::string& file);

/// The compact document of a finished network.
[[nodiscard]] std::string ToJson(const ERINetwork& network);
/// Writes the document to `path`, replacing the file; throws `std::runtime_error` naming it when that fails.
void StoreNetwork(const ERINetwork& network, const std::filesystem::path& path);

}  // namespace ERISerialization

}  // namespace Taviq::Kelvor
