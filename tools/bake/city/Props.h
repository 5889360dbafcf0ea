#pragma once

#include <string>
#include <vector>

#include "kit/Image.h"
#include "kit/Model.h"

namespace Bake {

/// One street prop, standing on the ground at its origin, front to +z.
struct BakedProp {
    Model model;
};

/// The street furniture of the town: benches, bins, bollards, street lamps, trees, hedges, a stop's shelter and
/// speed signs. They share one atlas, `PropsAtlas.png`, returned as `atlas`.
struct BakedProps {
    std::vector<BakedProp> props;
    Image atlas;
};

[[nodiscard]] BakedProps BuildProps();

}  // namespace Bake
