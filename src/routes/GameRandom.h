#pragma once

#include "engine/core/Random.h"

namespace Taviq::Kelvor {

/// The one random generator that every draw of a drive uses, so a seed gives the same drive again.
[[nodiscard]] Engine::Random& GameRandom();

}  // namespace Taviq::Kelvor
