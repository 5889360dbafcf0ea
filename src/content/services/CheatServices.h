#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the template of the cheat panel for testers, with its menus and the widgets they clone.
void RegisterCheatServices();

}  // namespace Taviq::Kelvor::Content
