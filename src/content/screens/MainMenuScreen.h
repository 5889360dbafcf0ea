#pragma once

#include <memory>

namespace Engine {
class Template;
}

namespace Taviq::Kelvor::Content {

/// The main-menu state with its screen: the header with money and levels, the active route with cycling, the drive
/// button and the time of day, the statistics panel and the ways into the other menus.
[[nodiscard]] std::shared_ptr<const Engine::Template> MainMenuState();

}  // namespace Taviq::Kelvor::Content
