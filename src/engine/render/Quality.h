#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Which shadows are drawn: none, hard-edged ones (one look-up a pixel), or soft ones. A mirror camera switches
/// them off while it draws.
enum class ShadowQuality { Disable, HardOnly, All };

/// One named level of the graphics quality setting.
struct QualityLevel {
    std::string name;
    ShadowQuality shadows = ShadowQuality::All;
    int shadowResolution = 2048;   ///< px, square
    float shadowDistance = 90.0f;  ///< m from the camera that shadows reach
    float renderScale = 1.0f;      ///< of the screen's pixels that the 3D buffer has, 0.25 to 1
    float lodBias = 1.0f;          ///< above 1 keeps detailed levels further away
    float drawDistance = 1.0f;     ///< scales every camera's far plane
    int particleLimit = 200;       ///< per system
    bool postEffects = true;
    /// Surfaces lit the cheap way: no lacquer or sheen mirroring the sky, and a highlight without a power.
    bool plainLighting = false;
    /// How many of a crowd before the main camera (`LodGroup::crowdLevel`) take their finer levels, the nearest
    /// first; 0: all of them.
    int crowdDetailed = 0;
};

/// The graphics quality levels, lowest first, and the one in force. Process-wide.
namespace Quality {

/// "Low", "Medium", "High", "Ultra" unless replaced.
[[nodiscard]] const std::vector<QualityLevel>& Levels();
void SetLevels(std::vector<QualityLevel> levels);
[[nodiscard]] int LevelIndex();
/// Clamped into the list.
void SetLevel(int index);
/// Case-insensitive; -1 when no level has that name.
[[nodiscard]] int FindLevel(std::string_view name);
[[nodiscard]] const QualityLevel& Current();

/// The shadows in force: the level's, unless overridden since the last `SetLevel`.
[[nodiscard]] ShadowQuality Shadows();
void SetShadows(ShadowQuality shadows);

}  // namespace Quality
}  // namespace Engine
