#pragma once

#include <memory>

#include "engine/assets/Template.h"

namespace Taviq::Kelvor::Content {

/// The garage: the fleet beside the depot's yard, the selected bus's panel with its paint, and the colour pickers.
std::shared_ptr<const Engine::Template> BusGarageState();

}  // namespace Taviq::Kelvor::Content
