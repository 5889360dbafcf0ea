#pragma once

#include "kit/Mesh.h"

namespace Bake {

/// A coarser copy of `set` for seeing from further away: about `ratio` of the triangles, moving no surface by
/// more than `error` metres.
[[nodiscard]] MeshSet Simplify(const MeshSet& set, float ratio, float error = 0.03f);

}  // namespace Bake
