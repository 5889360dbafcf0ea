#pragma once

#include <filesystem>

#include <glm/vec3.hpp>

namespace Engine {
class Scene;
struct Bounds;
}  // namespace Engine

namespace Taviq::Kelvor {
class Environment;
}

namespace Taviq::Kelvor::Content {

/// Registers the city: one scene for each baked 100 m cell ("Assets/Scenes/Cells/cell_X_Y"), and "City", which
/// holds the ground, the light and the streaming that brings the cells in round the main camera.
void RegisterCityScenes();

/// Adds a baked piece of the city (a cell, the ground) to `scene` when the file is there (a cell with nothing in it
/// was not written), its vegetation following the graphics settings.
void AddCityModel(Engine::Scene& scene, const std::filesystem::path& file);

/// Adds the land, the sea and the hills round the town, drawn as far as the camera sees, past the quality's draw
/// distance: every view ends in them.
void AddCityGround(Engine::Scene& scene);

/// Whether the town's houses hide the box `box` (world, m) wholly from an eye at `eye`, every corner of it lying
/// behind a wall or a roof; by rays against the city scene's colliders.
[[nodiscard]] bool HousesHide(const glm::vec3& eye, const Engine::Bounds& box);

/// Lights `environment` as the town is lit through the day, by the catalogue "Environment.json"; a plain day when
/// it cannot be read, which is logged.
void UseTownLook(Environment& environment);

}  // namespace Taviq::Kelvor::Content
