#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "roadnet/Spline.h"

namespace Taviq::Kelvor {

class ERINetwork;

/// The closest-road grid: the ground divided into 50 m cells, each listing the roads that can be the nearest road to
/// some point inside it, so that a closest-road query measures only those. The city's cells come with the network
/// file; any other cell is worked out on first use and kept.
class ERIRoadDistanceMap {
public:
    static constexpr float cellSizeX = 50.0f;  ///< m
    static constexpr float cellSizeZ = 50.0f;  ///< m

    struct Cell {
        int32_t cX = 0;
        int32_t cZ = 0;
        bool operator==(const Cell&) const = default;
    };

    [[nodiscard]] static Cell CellOf(const glm::vec3& point);
    /// The cell as a box at height 0 with no height.
    [[nodiscard]] static SplineBounds CellBounds(const Cell& cell);

    /// Road ids in rising order. The list is kept and shared: a second query of a cell returns the same one.
    [[nodiscard]] const std::vector<int32_t>& GetPossibleClosestRoadsForPoint(const ERINetwork& network, const glm::vec3& point);
    [[nodiscard]] const std::vector<int32_t>& GetPossibleRoads(const ERINetwork& network, const Cell& cell);
    /// Works out every cell from the one holding `minPos` to the one holding `maxPos`.
    void Generate(const ERINetwork& network, const glm::vec3& minPos, const glm::vec3& maxPos);

    /// The largest squared distance in the ground plane between a corner of `a` and one of `b`.
    [[nodiscard]] static float BoundsMaxDistanceXZSq(const SplineBounds& a, const SplineBounds& b);
    /// The squared gap between the boxes in the ground plane; 0 when they overlap.
    [[nodiscard]] static float BoundsMinDistanceXZSq(const SplineBounds& a, const SplineBounds& b);

    /// Forgets every cell.
    void Clear() { map.clear(); }
    /// Keeps `roadIds` for the cell, as read from the file.
    void Store(const Cell& cell, std::vector<int32_t> roadIds) { map.insert_or_assign(cell, std::move(roadIds)); }
    /// The known cells, sorted by x, then z.
    [[nodiscard]] std::vector<std::pair<Cell, const std::vector<int32_t>*>> Cells() const;

private:
    struct CellHash {
        size_t operator()(const Cell& c) const {
            return std::hash<int64_t>()((static_cast<int64_t>(c.cX) << 32) ^ static_cast<uint32_t>(c.cZ));
        }
    };

    [[nodiscard]] static std::vector<int32_t> Candidates(const ERINetwork& network, const Cell& cell);

    std::unordered_map<Cell, std::vector<int32_t>, CellHash> map;
};

}  // namespace Taviq::Kelvor
