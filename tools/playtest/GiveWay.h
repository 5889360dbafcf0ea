#pragma once

#include <optional>
#include <span>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Pellacor::Flowmere {
class AITrafficController;
}

namespace Taviq::Kelvor {

/// A traffic car as a driver sees it: where it stands and which way it faces, how fast it moves and turns (from where
/// it was a moment ago) and whether its brake lamps are lit.
struct SeenCar {
    glm::vec3 position{0.0f};       ///< m
    glm::vec2 heading{0.0f, 1.0f};  ///< unit, seen from above
    float speed = 0.0f;             ///< m/s along its heading, negative while it reverses
    float yawRate = 0.0f;           ///< rad/s, positive to the right
    bool braking = false;           ///< its brake lamps are lit
    bool shown = false;             ///< out on the road this frame
};

/// What a careful driver watches before it goes into a junction, as the junction is laid out: the junction's lanes
/// that cross or join the bus's way through it, until they have left that way, and, at a give-way line, the lanes
/// that lead into those from a road without a give-way line there, some way back. A car on a side road that gives way
/// as the bus does is let go first only once it is in the junction; so is one that has gone in before the bus on a
/// green light, or from a side road before the bus came up.
class GiveWayLook {
public:
    /// The look of a bus that goes through the junction along the traffic's junction lane `route`; empty when `route`
    /// is no junction's lane or no other lane crosses it. `reach`: m back along the roads with the right of way that
    /// the driver watches from a give-way line.
    [[nodiscard]] static GiveWayLook For(const Pellacor::Flowmere::AITrafficController& traffic, int route, float reach = 80.0f);

    [[nodiscard]] bool Empty() const { return pieces.empty(); }
    /// Whether the bus's lane gives way there; else only what is in the junction already goes first.
    [[nodiscard]] bool BusGivesWay() const { return givesWay; }
    /// m, where the bus's lane gives way: where its way through the junction begins.
    [[nodiscard]] const glm::vec3& Line() const { return line; }
    /// s until the first of `cars` that comes along a watched way gets to where that way meets the bus's; none when
    /// nobody comes. A car that stands comes nowhere, nor one that backs away along a road; one that backs inside the
    /// junction is there already.
    [[nodiscard]] std::optional<float> FirstArrival(std::span<const SeenCar> cars) const;

private:
    struct Piece {
        glm::vec2 from{0.0f};     ///< m
        glm::vec2 to{0.0f};       ///< m
        float after = 0.0f;       ///< m from `to` on to where the way meets the bus's; below 0 once it has met it
        bool inJunction = false;  ///< a piece of the junction's own lane
    };
    std::vector<Piece> pieces;
    glm::vec3 line{0.0f};
    bool givesWay = false;
};

}  // namespace Taviq::Kelvor
