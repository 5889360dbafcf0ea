#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kit/Model.h"

namespace Bake {

/// Checks a model before it is written: unique UpperCamelCase node names, known materials, finite positions, unit
/// normals, triangles that face the way their normals say, and the triangle budget of its nearest level. Throws a
/// BakeError naming `file` and the node at fault.
void CheckModel(const Model& model, const std::string& file, size_t triangleBudget);

/// The first vertex of `mesh` whose position or normal is not a number (an infinity counts as none), if any.
[[nodiscard]] std::optional<size_t> FirstNonFinite(const Mesh& mesh);

/// Throws unless every name in `required` is a node of the model.
void CheckNodes(const Model& model, const std::string& file, const std::vector<std::string>& required);

}  // namespace Bake
