#pragma once

#include <filesystem>
#include <string>

#include <glm/vec3.hpp>

namespace Bake {

/// One traffic or parked car, read from assets/cars/NAME.json. Its shape sets the outline seen from the side.
struct CarDescription {
    std::string name;  ///< e.g. "Firra"; also the output's name
    enum class Shape { Hatchback, Saloon, Estate, Van, Suv } shape = Shape::Hatchback;
    float length = 4.1f;                ///< m, bumper to bumper
    float width = 1.75f;                ///< m, body without mirrors
    float height = 1.45f;               ///< m, ground to roof
    float wheelbase = 2.55f;            ///< m
    float frontOverhang = 0.8f;         ///< m, front end to front axle
    float wheelRadius = 0.31f;          ///< m
    glm::vec3 paint{0.5f, 0.1f, 0.1f};  ///< linear; the factory colour, which the game may replace
    int triangleBudget = 2500;          ///< whole model, at its nearest level
};

/// Reads and checks a description; a wrong member throws a BakeError naming the file and the member.
[[nodiscard]] CarDescription ReadCarDescription(const std::filesystem::path& path);

}  // namespace Bake
