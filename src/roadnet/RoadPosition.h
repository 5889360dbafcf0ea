#pragma once

#include <optional>
#include <string>
#include <tuple>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "roadnet/RoadNetworkTypes.h"

namespace Engine {
class Object;
class Transform;
}  // namespace Engine

namespace Taviq::Kelvor {

class ERINetwork;
struct ERIRoadData;

/// Where on the network something is: a lane and the lane parameter, 0 to 1 in the lane's driving direction.
struct RoadPosition {
    ERIRoadLaneReference RoadLaneReference;
    float LaneT = 0.0f;

    RoadPosition() = default;
    RoadPosition(const ERIRoadLaneReference& roadLaneReference, float laneT) : RoadLaneReference(roadLaneReference), LaneT(laneT) {}
    RoadPosition(std::pair<ERIRoadLaneReference, float> pair)  // NOLINT(google-explicit-constructor): a pair converts
        : RoadPosition(pair.first, pair.second) {}

    bool operator==(const RoadPosition&) const = default;
    /// "((3, Right, 0), 0.25)".
    [[nodiscard]] std::string ToString() const;
};

/// Something that can say where on the network it is now: the bus, a stop, a point.
class IRoadPositionProvider {
public:
    virtual ~IRoadPositionProvider() = default;
    /// Empty when it is on no road; a position is never invented.
    [[nodiscard]] virtual std::optional<RoadPosition> GetRoadPosition(const ERINetwork& network) const = 0;
};

/// The nearest road to a point, on a given side.
class RoadPositionProviderVector3 final : public IRoadPositionProvider {
public:
    RoadPositionProviderVector3(const glm::vec3& pos, ERIRoadSide side) : pos(pos), side(side) {}
    [[nodiscard]] std::optional<RoadPosition> GetRoadPosition(const ERINetwork& network) const override;

private:
    glm::vec3 pos;
    ERIRoadSide side;
};

/// The nearest road to a point, on the side whose lanes run along a heading.
class RoadPositionProviderPosDir final : public IRoadPositionProvider {
public:
    RoadPositionProviderPosDir(const glm::vec3& pos, const glm::vec3& dir) : pos(pos), dir(dir) {}
    [[nodiscard]] std::optional<RoadPosition> GetRoadPosition(const ERINetwork& network) const override;

private:
    glm::vec3 pos;
    glm::vec3 dir;  ///< a heading
};

/// Follows a scene object: the nearest road to it, on the side it faces. With `forceCorrectDirection` only roads with
/// lanes along its heading count. Yields nothing once the object is destroyed.
class RoadPositionProviderTransform final : public IRoadPositionProvider {
public:
    RoadPositionProviderTransform(Engine::Transform& transform, bool forceCorrectDirection);
    [[nodiscard]] std::optional<RoadPosition> GetRoadPosition(const ERINetwork& network) const override;

    /// The nearest road whatever its lanes, on the side faced (true) or else the other (false); empty when the
    /// object is gone or the road has no lanes at all. Throws `std::logic_error` on a network with no road near.
    [[nodiscard]] std::optional<std::pair<bool, RoadPosition>> GetRoadPositionClosest(const ERINetwork& network) const;

    /// These need the object to be alive.
    [[nodiscard]] glm::vec3 Position() const;
    [[nodiscard]] glm::vec3 Direction() const;

private:
    Engine::Ref<Engine::Object> object;  ///< not owned
    bool forceCorrectDirection;
};

/// A fixed position, returned as it is, even on an excluded lane.
class RoadPositionProviderPassthrough final : public IRoadPositionProvider {
public:
    explicit RoadPositionProviderPassthrough(const RoadPosition& roadPosition) : roadPosition(roadPosition) {}
    [[nodiscard]] std::optional<RoadPosition> GetRoadPosition(const ERINetwork&) const override { return roadPosition; }

private:
    RoadPosition roadPosition;
};

/// Turning a road and a heading into a road position. Always lane 0 of the side: the bake guarantees that lane 0 is
/// never excluded.
namespace RoadPositionProviderHelper {

/// Right when `dir` runs along the road's start-to-end direction at roadT (0 to 1), else Left; Left without a road.
[[nodiscard]] ERIRoadSide GetSideForDir(const ERIRoadData* road, const glm::vec3& dir, float roadT);
/// Empty without a road or without lanes on that side.
[[nodiscard]] std::optional<RoadPosition> BuildRoadPosition(const ERINetwork& network, const ERIRoadData* road, int32_t roadIndex,
                                                            ERIRoadSide side, float roadT);
/// Empty for road -1.
[[nodiscard]] std::optional<RoadPosition> BuildRoadPosition(const ERINetwork& network, int32_t roadIndex, ERIRoadSide side, float roadT);
[[nodiscard]] std::optional<RoadPosition> BuildRoadPosition(const ERINetwork& network, int32_t roadIndex, const glm::vec3& dir,
                                                            float roadT);

}  // namespace RoadPositionProviderHelper

}  // namespace Taviq::Kelvor

template <>
struct std::hash<Taviq::Kelvor::RoadPosition> {
    size_t operator()(const Taviq::Kelvor::RoadPosition& p) const {
        return Taviq::Kelvor::Detail::CombineHash(std::hash<Taviq::Kelvor::ERIRoadLaneReference>()(p.RoadLaneReference),
                                                  std::hash<float>()(p.LaneT));
    }
};
