#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the city: one scene for each baked 100 m cell ("Assets/Scenes/Cells/cell_X_Y"), and "City", which
/// holds the ground, the light and the streaming that brings the cells in round the main camera.
void RegisterCityScenes();

}  // namespace Taviq::Kelvor::Content
