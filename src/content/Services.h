#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the templates of the services that the registry makes from an address, and of the game's states.
void RegisterServices();

}  // namespace Taviq::Kelvor::Content
