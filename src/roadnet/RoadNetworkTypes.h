#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>

#include <boost/describe/enum.hpp>

namespace Taviq::Kelvor {

/// The side of a road a lane lies on. Right lanes run from the road's start to its end, left lanes back.
enum class ERIRoadSide : int32_t { Left = 0, Right = 1 };
BOOST_DESCRIBE_ENUM(ERIRoadSide, Left, Right)

/// Which end of a road meets a junction.
enum class ERIRoadEnd : int32_t { Start = 0, End = 1 };
BOOST_DESCRIBE_ENUM(ERIRoadEnd, Start, End)

enum class ERITurnDirection : int32_t { Right = 0, Straight = 1, Left = 2 };
BOOST_DESCRIBE_ENUM(ERITurnDirection, Right, Straight, Left)

/// The enumerator's name, or the number when it has none.
[[nodiscard]] std::string ToString(ERIRoadSide side);
[[nodiscard]] constexpr ERIRoadSide Other(ERIRoadSide side) { return side == ERIRoadSide::Left ? ERIRoadSide::Right : ERIRoadSide::Left; }

/// One lane of one road: index `laneIndex` of that side's lanes.
struct ERIRoadLaneReference {
    int32_t roadId = 0;
    ERIRoadSide side = ERIRoadSide::Left;
    int32_t laneIndex = 0;

    ERIRoadLaneReference() = default;
    ERIRoadLaneReference(int32_t roadId, ERIRoadSide side, int32_t laneIndex) : roadId(roadId), side(side), laneIndex(laneIndex) {}
    ERIRoadLaneReference(std::tuple<int32_t, ERIRoadSide, int32_t> t)  // NOLINT(google-explicit-constructor): a triple converts
        : ERIRoadLaneReference(std::get<0>(t), std::get<1>(t), std::get<2>(t)) {}

    bool operator==(const ERIRoadLaneReference&) const = default;
    /// "(3, Right, 0)".
    [[nodiscard]] std::string ToString() const;
};

/// Lane `laneIndex` of the junction-lane cell [fromRoadIndex][toRoadIndex] of a junction; the road indices are the
/// junction's slots, not road ids.
struct ERIConnectorLaneReference {
    int32_t connectorId = 0;
    int32_t fromRoadIndex = 0;
    int32_t toRoadIndex = 0;
    int32_t laneIndex = 0;

    ERIConnectorLaneReference() = default;
    ERIConnectorLaneReference(int32_t connectorId, int32_t fromRoadIndex, int32_t toRoadIndex, int32_t laneIndex)
        : connectorId(connectorId), fromRoadIndex(fromRoadIndex), toRoadIndex(toRoadIndex), laneIndex(laneIndex) {}
    ERIConnectorLaneReference(std::tuple<int32_t, int32_t, int32_t, int32_t> t)  // NOLINT(google-explicit-constructor)
        : ERIConnectorLaneReference(std::get<0>(t), std::get<1>(t), std::get<2>(t), std::get<3>(t)) {}

    bool operator==(const ERIConnectorLaneReference&) const = default;
    [[nodiscard]] std::string ToString() const;
};

namespace Detail {
[[nodiscard]] constexpr size_t CombineHash(size_t seed, size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
}  // namespace Detail

}  // namespace Taviq::Kelvor

template <>
struct std::hash<Taviq::Kelvor::ERIRoadLaneReference> {
    size_t operator()(const Taviq::Kelvor::ERIRoadLaneReference& r) const {
        using Taviq::Kelvor::Detail::CombineHash;
        return CombineHash(CombineHash(std::hash<int32_t>()(r.roadId), static_cast<size_t>(r.side)), std::hash<int32_t>()(r.laneIndex));
    }
};

template <>
struct std::hash<Taviq::Kelvor::ERIConnectorLaneReference> {
    size_t operator()(const Taviq::Kelvor::ERIConnectorLaneReference& r) const {
        using Taviq::Kelvor::Detail::CombineHash;
        size_t h = CombineHash(std::hash<int32_t>()(r.connectorId), std::hash<int32_t>()(r.fromRoadIndex));
        return CombineHash(CombineHash(h, std::hash<int32_t>()(r.toRoadIndex)), std::hash<int32_t>()(r.laneIndex));
    }
};
