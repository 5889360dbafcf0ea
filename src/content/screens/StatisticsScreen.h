#pragma once

#include <memory>

#include "engine/assets/Template.h"

namespace Taviq::Kelvor::Content {

/// The statistics: the company's levels and totals, every route it owns with its drives and best rank, and what it
/// has done in each district, over the town map.
[[nodiscard]] std::shared_ptr<const Engine::Template> StatisticsState();

}  // namespace Taviq::Kelvor::Content
