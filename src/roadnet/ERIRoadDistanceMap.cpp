/*
 * Turns a point into a grid cell and looks up that cell's list of roads; on a miss it filters the
 * network's roads by their bounding boxes in the ground plane and keeps the result. Generate fills
 * a block of cells ahead through the same lookup. A kept list is returned whatever network is
 * passed later, so after a change to the roads the map has to be cleared before the next query.
 */
#include "roadnet/ERIRoadDistanceMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "roadnet/ERINetwork.h"

namespace Taviq::Kelvor {

// Floor keeps the cells equally wide across zero: x = 10 falls in cell 0 and x = -10 in cell -1,
// where a plain cast would put both in 0.
ERIRoadDistanceMap::Cell ERIRoadDistanceMap::CellOf(const glm::vec3& point) {
    return {static_cast<int32_t>(std::floor(point.x / cellSizeX)), static_cast<int32_t>(std::floor(point.z / cellSizeZ))};
}

SplineBounds ERIRoadDistanceMap::CellBounds(const Cell& cell) {
    return {{(static_cast<float>(cell.cX) + 0.5f) * cellSizeX, 0.0f, (static_cast<float>(cell.cZ) + 0.5f) * cellSizeZ},
            {cellSizeX * 0.5f, 0.0f, cellSizeZ * 0.5f}};
}

const std::vector<int32_t>& ERIRoadDistanceMap::GetPossibleClosestRoadsForPoint(const ERINetwork& network, const glm::vec3& point) {
    return GetPossibleRoads(network, CellOf(point));
}

const std::vector<int32_t>& ERIRoadDistanceMap::GetPossibleRoads(const ERINetwork& network, const Cell& cell) {
    auto found = map.find(cell);
    if (found != map.end()) {
        return found->second;
    }
    // References to elements of an unordered_map survive later inserts, so a list handed out stays
    // valid while other cells are added, until Clear.
    return map.emplace(cell, Candidates(network, cell)).first->second;
}

void ERIRoadDistanceMap::Generate(const ERINetwork& network, const glm::vec3& minPos, const glm::vec3& maxPos) {
    Cell low = CellOf(minPos);
    Cell high = CellOf(maxPos);
    for (int32_t x = low.cX; x <= high.cX; ++x) {
        for (int32_t z = low.cZ; z <= high.cZ; ++z) {
            (void)GetPossibleRoads(network, {x, z});
        }
    }
}

std::vector<int32_t> ERIRoadDistanceMap::Candidates(const ERINetwork& network, const Cell& cell) {
    SplineBounds box = CellBounds(cell);
    // best: over the roads measured, the least of the farthest squared distance between cell and road box. Every
    // point of the cell lies that near some road, so a road whose box is farther from the whole cell never wins.
    float best = std::numeric_limits<float>::max();
    for (const ERIRoadData& road : network.roads) {
        if (!road.centerSpline) {
            continue;  // the file reader refuses such roads; one built in code can never be the nearest
        }
        const SplineBounds& bounds = road.centerSpline->Bounds();
        // In the plane, centres are never farther apart than the farthest corners, so a road
        // beyond best cannot lower it. Height counts here too; that can only leave best larger and
        // the list longer.
        glm::vec3 offset = box.center - bounds.center;
        if (glm::dot(offset, offset) <= best) {
            best = std::min(best, BoundsMaxDistanceXZSq(box, bounds));
        }
    }
    std::vector<int32_t> candidates;
    // A second pass, because the test needs the final best. The road that set best passes its own
    // test, so the list is empty only when no road has a centre line.
    for (size_t i = 0; i < network.roads.size(); ++i) {
        const auto& spline = network.roads[i].centerSpline;
        if (spline && BoundsMinDistanceXZSq(box, spline->Bounds()) <= best) {
            candidates.push_back(static_cast<int32_t>(i));
        }
    }
    return candidates;
}

float ERIRoadDistanceMap::BoundsMaxDistanceXZSq(const SplineBounds& a, const SplineBounds& b) {
    float result = 0.0f;
    for (float ax : {a.center.x - a.extents.x, a.center.x + a.extents.x}) {
        for (float az : {a.center.z - a.extents.z, a.center.z + a.extents.z}) {
            for (float bx : {b.center.x - b.extents.x, b.center.x + b.extents.x}) {
                for (float bz : {b.center.z - b.extents.z, b.center.z + b.extents.z}) {
                    result = std::max(result, (ax - bx) * (ax - bx) + (az - bz) * (az - bz));
                }
            }
        }
    }
    return result;
}

float ERIRoadDistanceMap::BoundsMinDistanceXZSq(const SplineBounds& a, const SplineBounds& b) {
    // The joint span less both widths: 0..50 and 80..100 give 100 - 50 - 20 = 30. Overlapping
    // ranges come out negative and are held at 0.
    auto gap = [](float aMin, float aMax, float bMin, float bMax) {
        float span = std::max(aMax, bMax) - std::min(aMin, bMin);
        return std::max(span - (aMax - aMin) - (bMax - bMin), 0.0f);
    };
    glm::vec3 aMin = a.Min();
    glm::vec3 aMax = a.Max();
    glm::vec3 bMin = b.Min();
    glm::vec3 bMax = b.Max();
    float x = gap(aMin.x, aMax.x, bMin.x, bMax.x);
    float z = gap(aMin.z, aMax.z, bMin.z, bMax.z);
    return x * x + z * z;
}

std::vector<std::pair<ERIRoadDistanceMap::Cell, const std::vector<int32_t>*>> ERIRoadDistanceMap::Cells() const {
    std::vector<std::pair<Cell, const std::vector<int32_t>*>> cells;
    cells.reserve(map.size());
    for (const auto& [cell, roads] : map) {
        cells.emplace_back(cell, &roads);
    }
    // The map's own order is unspecified; sorting gives the file writer the same sequence for the
    // same cells.
    std::ranges::sort(cells,
                      [](const auto& a, const auto& b) { return std::tie(a.first.cX, a.first.cZ) < std::tie(b.first.cX, b.first.cZ); });
    return cells;
}

}  // namespace Taviq::Kelvor
