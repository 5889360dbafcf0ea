#pragma once

#include <memory>

#include "engine/assets/Template.h"

namespace Taviq::Kelvor::Content {

/// The dealership: the catalogue's models as cards, and the shown model's panel with its price and buy button.
std::shared_ptr<const Engine::Template> BusDealershipState();

/// The trade-fair stand's three screens: the start, the bus pick in the depot's yard, and the end.
std::shared_ptr<const Engine::Template> VandrelStartState();
std::shared_ptr<const Engine::Template> VandrelSelectBusState();
std::shared_ptr<const Engine::Template> VandrelEndState();

}  // namespace Taviq::Kelvor::Content
