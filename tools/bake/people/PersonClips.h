#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "people/PersonDescription.h"

namespace Bake {

/// The figure's animation clips as keyed curves on its parts (docs/authoring.md, "A person"): four idles, two
/// walks and sitting, in the engine's axes. Angles are degrees round each part's own axes; the hips' height follows
/// the figure's.
[[nodiscard]] nlohmann::ordered_json BuildPersonClips(const PersonDescription& description);

/// The clip names that the game's people code plays; every figure has them.
[[nodiscard]] std::vector<std::string> RequiredPersonClips();

}  // namespace Bake
