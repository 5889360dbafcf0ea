#pragma once

#include <string>
#include <vector>

#include "kit/Model.h"
#include "people/PersonDescription.h"

namespace Bake {

/// Builds a figure of rigid parts, each a node at its joint so that code can swing it round its x axis: hips,
/// torso, head, upper and lower arms and legs. Node names are listed in docs/authoring.md.
[[nodiscard]] Model BuildPerson(const PersonDescription& description);

/// The node names that the game's people code looks up; every figure has them.
[[nodiscard]] std::vector<std::string> RequiredPersonNodes();

}  // namespace Bake
