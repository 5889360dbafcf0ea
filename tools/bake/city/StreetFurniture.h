#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "kit/Mesh.h"

namespace Bake {

/// The furniture of the town's pavements, each in its own frame: standing on the origin, y up, its front (a bench's
/// seat, a lamp's arm) towards +z. Each set names the town's materials: "Fittings" for what the cameras see of it,
/// which casts no shadow, "LampGlow" for a lamp's lens, and "Casters" for a plain stand-in of a few boxes that the
/// sun's shadow is cast from. A few dozen triangles each, as a street holds many.
[[nodiscard]] MeshSet StreetBench();
[[nodiscard]] MeshSet StreetBin();

/// A street lamp of `height` m: a tapering post on a wider foot, a swept arm and a flat head whose lens faces down.
struct StreetLampShape {
    MeshSet meshes;
    glm::vec3 light{0.0f};  ///< where the lamp's light source hangs, under the lens
};
[[nodiscard]] StreetLampShape StreetLamp(float height = 6.2f);

/// From a piece's own frame to the town's: standing at `at`, its front towards `facing` (level).
[[nodiscard]] glm::mat4 Placed(glm::vec3 at, glm::vec3 facing);

}  // namespace Bake
