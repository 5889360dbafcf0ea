#pragma once

#include <string>
#include <vector>

#include "cars/CarDescription.h"
#include "kit/Model.h"

namespace Bake {

/// Builds a car from its description: a painted body from its side outline, its windows, four wheels, bumpers
/// and lamps, with the collider's box on the root. Node names are listed in docs/authoring.md.
[[nodiscard]] Model BuildCar(const CarDescription& description);

/// The node names that the game's traffic code looks up; every car has them.
[[nodiscard]] std::vector<std::string> RequiredCarNodes();

}  // namespace Bake
