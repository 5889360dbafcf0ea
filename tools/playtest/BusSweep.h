#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace Taviq::Kelvor {

/// The player's bus seen from above, as a driver judges where its corners will swing: m in the front part's frame
/// (x right, z forward, its origin anywhere); an articulated bus's rear part in its own, the joint at the origin.
struct BusOutline {
    float halfWidth = 1.3f;
    float nose = 6.0f;       ///< z of the front
    float tail = -6.0f;      ///< z of the front part's back
    float frontAxle = 3.0f;  ///< z of the steered axle's middle
    float rearAxle = -3.0f;  ///< z of the rear axle's middle, which the front part turns about
    bool articulated = false;
    float joint = -6.0f;       ///< z of the joint
    float trailerAxle = 5.0f;  ///< m from the joint back to the rear part's axle
    float trailerTail = 8.0f;  ///< m from the joint back to the rear part's tail

    [[nodiscard]] float WheelBase() const { return frontAxle - rearAxle; }
};

/// A 12 m bus: 5.9 m between its axles, 2.7 m of overhang in front and 3.3 m behind.
[[nodiscard]] BusOutline TwelveMetreBus();
/// An 18 m bus: the front part as above but shorter behind, joined 1.6 m behind its rear axle to a rear part of 6.4 m.
[[nodiscard]] BusOutline EighteenMetreBus();

/// Where the bus stands, seen from above (x, z).
struct BusPose {
    glm::vec2 rearAxle{0.0f};       ///< m, the middle of the front part's rear axle
    glm::vec2 forward{0.0f, 1.0f};  ///< the front part's heading, unit
    glm::vec2 trailerAxle{0.0f};    ///< m, the middle of the rear part's axle (articulated only)

    /// m, a point given in the front part's frame.
    [[nodiscard]] glm::vec2 At(const BusOutline& outline, float x, float z) const;
    /// m, the joint.
    [[nodiscard]] glm::vec2 Joint(const BusOutline& outline) const { return At(outline, 0.0f, outline.joint); }
    /// The rear part's heading, unit: from its axle towards the joint.
    [[nodiscard]] glm::vec2 TrailerForward(const BusOutline& outline) const;
};

/// A rectangle seen from above.
struct FlatBox {
    glm::vec2 centre{0.0f};         ///< m
    glm::vec2 forward{0.0f, 1.0f};  ///< unit, along its length
    glm::vec2 half{1.0f};           ///< m, half its width (x) and half its length (y)

    /// Whether the two overlap, by their separating axes.
    [[nodiscard]] bool Overlaps(const FlatBox& other) const;
    /// Whether the point lies within, grown by `margin` m on every side.
    [[nodiscard]] bool Contains(glm::vec2 point, float margin = 0.0f) const;
};

/// The point on the right of `forward` (x right of z), seen from above.
[[nodiscard]] inline glm::vec2 RightOf(glm::vec2 forward) { return {forward.y, -forward.x}; }

/// The bus after its rear axle has rolled `distance` m with the front wheels turned by `wheel` rad (positive
/// right): the front part turns about its rear axle, and a rear part is drawn along behind the joint.
[[nodiscard]] BusPose Advance(const BusOutline& outline, const BusPose& pose, float wheel, float distance);

/// m right of a lane's middle that the middle of the wheelbase keeps through a steady bend of `curvature` (1/m,
/// positive right): inside it, by as much as centres on the lane the band that the outline sweeps, from the nose's
/// outer corner swinging wide to the innermost wheel, an articulated bus's rear ones, which in a right-hand bend keep
/// a little further from the kerb.
[[nodiscard]] float BendLine(const BusOutline& outline, float curvature);

/// Where the middle of the wheelbase stands against a lane's middle, and how the lane goes on.
struct LineError {
    float curvature = 0.0f;   ///< 1/m, positive right: the lane's a little ahead
    float offset = 0.0f;      ///< m right of the lane's middle
    float heading = 0.0f;     ///< rad right of the lane's way that the bus faces
    bool inJunction = false;  ///< the lane is a junction's turn
};

/// rad of wheel (positive right), at most `maxWheel` either way, that keeps the middle of the wheelbase on a line
/// `across` m right of a lane's middle, with the bend's line of `BendLine` added along a road.
[[nodiscard]] float WheelToFollow(const BusOutline& outline, const LineError& error, float across, float maxWheel);

/// The bus's parts as rectangles, grown by `margin` m on every side: the front part, then the rear part.
[[nodiscard]] std::vector<FlatBox> PartsOf(const BusOutline& outline, const BusPose& pose, float margin = 0.0f);

/// Points round the bus's outline: its corners and, every few metres, its sides, for both parts.
[[nodiscard]] std::vector<glm::vec2> OutlinePoints(const BusOutline& outline, const BusPose& pose);

/// The outer edges of the bus's tyres, at each axle of both parts, seen from above.
[[nodiscard]] std::vector<glm::vec2> TyrePoints(const BusOutline& outline, const BusPose& pose);

/// What stands where the bus would be.
enum class InOutline { Nothing, Solid, Person };

/// What of the town stands within the bus's parts at `pose`, grown by `margin` m, between 0.4 m and 2.6 m over the
/// road at `height` (m): a person (whoever the bus would hurt), something else solid (a wall, a trunk, a post) or
/// nothing; with `peopleOnly` it looks for people alone. Traffic cars, triggers and the road are not looked at.
[[nodiscard]] InOutline StandsWithin(const BusOutline& outline, const BusPose& pose, float height, float margin, bool peopleOnly);

}  // namespace Taviq::Kelvor
