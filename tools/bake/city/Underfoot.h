#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "kit/Mesh.h"

namespace Bake {

/// What lies underfoot, seen from above: the faces that look up of the surfaces laid so far, in 10 m squares so that
/// a point is looked up among a few. The town's dressing stands on it, at the height of what it stands on.
class Underfoot {
public:
    /// Adds the faces of `mesh` that look up, from its index `from` on, each corner moved to the town's frame by
    /// `origin` (m, x and z); `mirrored` where the mesh holds the town mirrored in x, as the baked files do.
    void Add(const Mesh& mesh, size_t from = 0, glm::vec2 origin = glm::vec2(0.0f), bool mirrored = false);

    /// m: the top of the highest face under `p` that lies no higher than `atMost`; nothing where none does.
    [[nodiscard]] std::optional<float> Under(glm::vec2 p, float atMost) const;

private:
    static int Square(float m);
    std::map<std::pair<int, int>, std::vector<std::array<glm::vec3, 3>>> squares;
};

}  // namespace Bake
