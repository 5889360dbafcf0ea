#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace Engine {

class Mesh;
class Object;

/// Appends the triangles of `mesh` from `firstIndex` over `indexCount` indices to `out`, with all of the mesh's
/// vertices moved by `pose` and their uvs by `uvOffset`. A mirroring pose turns the winding round, so that the
/// triangles still face the way they did. The indices must lie inside the mesh.
void AppendMoved(Mesh& out, const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount, const glm::mat4& pose,
                 glm::vec2 uvOffset = glm::vec2(0.0f));

/// Merges the enabled mesh renderers under `root` (itself included) into one mesh with a sub-mesh for each
/// material, drawn by a single renderer on a new child "Merged" of `root`, so that a cell or a building made of
/// many parts costs one call per material. Renderers with values of their own, in a `LodGroup` or drawn for shadows only are left as they
/// are; the merged ones are disabled. Only for parts that never move relative to `root`. Returns how many
/// renderers were merged.
int MergeByMaterial(Object& root);

}  // namespace Engine
