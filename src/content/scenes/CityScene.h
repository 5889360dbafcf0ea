#pragma once

#include <filesystem>

namespace Engine {
class Scene;
}

namespace Taviq::Kelvor::Content {

/// Registers the city: one scene for each baked 100 m cell ("Assets/Scenes/Cells/cell_X_Y"), and "City", which
/// holds the ground, the light and the streaming that brings the cells in round the main camera.
void RegisterCityScenes();

/// Adds a baked piece of the city (a cell, the ground) to `scene` when the file is there (a cell with nothing in it
/// was not written), its vegetation following the graphics settings.
void AddCityModel(Engine::Scene& scene, const std::filesystem::path& file);

}  // namespace Taviq::Kelvor::Content
