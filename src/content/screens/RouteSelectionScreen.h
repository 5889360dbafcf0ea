#pragma once

#include <memory>

#include "app/states/GameState.h"

namespace Engine {
class Template;
}

namespace Taviq::Kelvor::Content {

/// The route map's state: the districts and their routes, the selected route's panel and the two bus pages, over
/// the city map.
[[nodiscard]] std::shared_ptr<const Engine::Template> RouteSelectionState(MusicParameter music);

}  // namespace Taviq::Kelvor::Content
