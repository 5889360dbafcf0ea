#pragma once

namespace Engine {

class Object;

/// Merges the enabled mesh renderers under `root` (itself included) into one mesh with a sub-mesh for each
/// material, drawn by a single renderer on a new child "Merged" of `root`, so that a cell or a building made of
/// many parts costs one call per material. Renderers with values of their own, in a `LodGroup` or drawn for shadows only are left as they
/// are; the merged ones are disabled. Only for parts that never move relative to `root`. Returns how many
/// renderers were merged.
int MergeByMaterial(Object& root);

}  // namespace Engine
