#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "kit/Mesh.h"

namespace Bake {

/// The furniture of the town's pavements, each in its own frame: standing on the origin, y up, its front (a bench's
/// seat, a lamp's arm) towards +z. Each set names the town's materials: "Fittings" for what the cameras see of it,
/// which casts no shadow, "LampGlow" for a lamp's lens, "Relief" for parts drawn only as near as the house fronts'
/// relief (a bench's iron ends), and "Casters" for a plain stand-in of a few boxes that the sun's shadow is cast from.
/// A few dozen triangles each, as a street holds many.
[[nodiscard]] MeshSet StreetBench();
/// The top of `StreetBench`'s seat in its frame: `kStreetBenchSeatTop` m up, `kStreetBenchSeatWidth` m wide along x and
/// `kStreetBenchSeatDepth` m deep, its middle `kStreetBenchSeatForward` m in front of the origin.
inline constexpr float kStreetBenchSeatTop = 0.435f;
inline constexpr float kStreetBenchSeatWidth = 1.7f;
inline constexpr float kStreetBenchSeatDepth = 0.42f;
inline constexpr float kStreetBenchSeatForward = 0.02f;
[[nodiscard]] MeshSet StreetBin();
/// A dark iron bollard with a flared head, as it keeps the vans off the old town's setts.
[[nodiscard]] MeshSet StreetBollard();

/// The cast-iron grate round a street tree's foot, `half` m from its middle to each side, flat a centimetre over
/// the paving: a pale frame round a metal grey grate that darkens softly towards the trunk, where the soil shows
/// in the hole it grows from. Given as "Fittings", which casts no shadow, and drawn by the cells only as near as the
/// house fronts' relief; 40 triangles.
[[nodiscard]] MeshSet TreeGrate(float half = 0.7f);

/// A street lamp of `height` m: a tapering post on a wider foot, an arm swept out `reach` m and a flat head whose lens
/// faces down.
struct StreetLampShape {
    MeshSet meshes;
    glm::vec3 light{0.0f};  ///< where the lamp's light source hangs, under the lens
};
[[nodiscard]] StreetLampShape StreetLamp(float height = 6.2f, float reach = 1.35f);

/// A lantern on a bracket for a house front, the wall at z = 0 and the street towards +z: a wall plate, a scrolled
/// arm reaching out `reach` m at `height` m, and a six-sided lantern under a dark cap hanging from it. Where the
/// houses stand at the back of a narrow pavement it lights the street with no post in the way.
[[nodiscard]] StreetLampShape WallLamp(float height, float reach);

/// A lantern hanging from a short arm that reaches `reach` m out from the top of a slim post of `height` m: the lamp
/// of a street of houses and gardens, lower and plainer than a main road's.
[[nodiscard]] StreetLampShape PostLantern(float height, float reach);

/// A traffic signal on its pole, facing +z from the pole's foot: a round grey pole on a wider base, with a push
/// button for those crossing on its +x side, and a signal head of three dark lenses under their visors in a rounded
/// housing on a black backplate with a pale rim, so that it reads as a signal against a dark street or a bright sky,
/// and large enough to read across the widest junctions, as a driver's lights are.
/// The lenses' middles lie at `kSignalLampHeights` m up and a little behind `kSignalLampsFront` m, where the game
/// hangs the lamps that light them.
[[nodiscard]] MeshSet TrafficSignal();
inline constexpr float kSignalLampHeights[] = {3.2f, 2.7f, 2.2f};  ///< m: red, amber, green
inline constexpr float kSignalLampsFront = 0.3f;                   ///< m in front of the pole
inline constexpr float kSignalLensRadius = 0.19f;                  ///< m

/// A speed camera on its post, facing +z from the post's foot towards the drivers it watches: a grey post on a wider
/// foot, a band of yellow sheeting round it at a driver's eye, and on top a grey housing under a hood that reaches
/// out over its front, wrapped in a yellow band that drivers see in time; on its dark face a round lens in a metal
/// rim and beside it the flash's pale window, whose middle lies at `kSpeedCameraFlash` in its frame. `afar` gives
/// the same in a few boxes, for where the lens and the hood are a pixel or two.
[[nodiscard]] MeshSet SpeedCamera(bool afar = false);
inline constexpr glm::vec3 kSpeedCameraFlash{0.11f, 2.97f, 0.41f};  ///< m

/// From a piece's own frame to the town's: standing at `at`, its front towards `facing` (level).
[[nodiscard]] glm::mat4 Placed(glm::vec3 at, glm::vec3 facing);

}  // namespace Bake
