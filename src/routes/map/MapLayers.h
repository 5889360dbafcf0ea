#pragma once

#include <cstdint>

namespace Taviq::Kelvor::MapLayers {

/// The render layer "MapUI": the map's mesh, its route lines and its icons, drawn only by the map camera.
inline constexpr int kMapUI = 13;
inline constexpr uint32_t kMapUIMask = 1u << kMapUI;
/// The height (m) at which route lines are drawn, above the mesh at 0 and below the camera.
inline constexpr float kLineHeight = 40.0f;
/// The rotation that makes a map icon face the camera that looks straight down, its top towards world +x: 90 degrees
/// about the world's back axis, then 90 degrees about its right axis.
inline constexpr float kIconRotation[4] = {0.5f, 0.5f, -0.5f, 0.5f};  ///< x, y, z, w

}  // namespace Taviq::Kelvor::MapLayers
