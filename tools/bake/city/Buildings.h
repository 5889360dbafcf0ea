#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "kit/Image.h"
#include "kit/Model.h"

namespace Bake {

/// How one kind of building looks: its storeys, bays and roof. Fronts are made of one textured quad a bay and a
/// storey, so a whole street costs a few hundred triangles.
struct BuildingStyle {
    float storeyHeight = 3.0f;  ///< m
    float bayWidth = 2.6f;      ///< m, one window and the wall round it
    enum class Roof { Gable, Flat, Saw } roof = Roof::Gable;
    float roofPitch = 40.0f;  ///< degrees, for gables
    bool brick = false;       ///< brick walls with arched windows, else render
    bool bigWindows = false;  ///< offices: glass from sill to ceiling
};

/// One building in a row: its style, size and colours; a shop on the ground floor when `shop` is set.
struct BuildingDescription {
    std::string style;
    int bays = 3;
    int storeys = 2;
    float depth = 9.0f;  ///< m
    glm::vec3 wall{0.8f};
    glm::vec3 roof{0.4f, 0.15f, 0.1f};
    std::string shop;  ///< the invented name over the shop window, or empty
    glm::vec3 awning{0.7f, 0.1f, 0.1f};
};

/// A row of buildings fronting a street along +x, their fronts facing +z.
struct StreetDescription {
    std::string name;
    std::vector<BuildingDescription> buildings;
};

struct CityDescription {
    std::map<std::string, BuildingStyle> styles;
    std::vector<StreetDescription> streets;
};

/// Reads assets/city/buildings.json; a wrong member throws a BakeError naming the file and the member.
[[nodiscard]] CityDescription ReadCityDescription(const std::filesystem::path& path);

/// What a street bakes into: one node merged by material, and the facade atlas it uses.
struct BakedStreet {
    Model model;
    std::vector<std::pair<std::string, Image>> images;
};

[[nodiscard]] BakedStreet BuildStreet(const CityDescription& city, const StreetDescription& street);

}  // namespace Bake
