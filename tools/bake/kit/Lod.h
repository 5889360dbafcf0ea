#pragma once

#include "kit/Mesh.h"

namespace Bake {

/// A coarser copy of `set` for seeing from further away: about `ratio` of the triangles, moving no surface by
/// more than `error` metres. With `shade`, each vertex counts as standing out along its normal by that much (m) times
/// one and a half less how light it is (its colour times its baked occlusion): a bend of the normal or a step of colour
/// or shade then counts as a step of the surface, so that the coarser copy also takes the light as the full one does
/// to within `error`. Its corners are the same vertices, normals, colours and shade. With `keepEdges` no vertex on an
/// open edge moves, so that no opening in the surface closes or narrows.
[[nodiscard]] MeshSet Simplify(const MeshSet& set, float ratio, float error = 0.03f, float shade = 0.0f, bool keepEdges = false);

}  // namespace Bake
