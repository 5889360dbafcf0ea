#pragma once

#include <glm/vec2.hpp>

namespace Taviq::Kelvor {

/// A part of the map's view that the screens over it leave free, as shares of the view's width and height from its
/// bottom left corner.
struct MapRoom {
    glm::vec2 min{0.0f};
    glm::vec2 max{1.0f};
};

}  // namespace Taviq::Kelvor
