#pragma once

// The city's pavement seen from above, for the bake tests that look for streets or wheels under it.

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "city/CityCells.h"

namespace BakeTest {

/// The pavement seen from above: every flat piece of stone at kerb height, in 10 m squares so that a point is looked
/// up among a few.
class Paving {
public:
    /// The harbour's aprons and quays are paved in slabs of their own material, the old town's pavements in flags
    /// and its aprons in setts of the cobbles' own: all of them unless `materials` names some.
    explicit Paving(const Bake::CityCells& cells, std::initializer_list<const char*> materials = {"Stone", "Quay", "Cobbles"}) {
        for (const auto& [cell, set] : cells.near)
            for (const char* paving : materials)
                Add(cell, set, paving);
    }

    [[nodiscard]] bool Covers(glm::vec2 p) const {
        auto found = squares.find({Square(p.x), Square(p.y)});
        if (found == squares.end())
            return false;
        auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
        return std::ranges::any_of(found->second, [&](const auto& t) {
            const float d0 = side(t[0], t[1], p), d1 = side(t[1], t[2], p), d2 = side(t[2], t[0], p);
            return (d0 > 1e-4f && d1 > 1e-4f && d2 > 1e-4f) || (d0 < -1e-4f && d1 < -1e-4f && d2 < -1e-4f);
        });
    }

    /// m from `p` back towards `inside` before the pavement ends; 0 off it.
    [[nodiscard]] float Depth(glm::vec2 p, glm::vec2 inside) const {
        const float apart = glm::distance(p, inside);
        for (float d = 0.0f; d < apart; d += 0.05f)
            if (!Covers(glm::mix(p, inside, d / apart)))
                return d;
        return apart;
    }

private:
    /// Adds the flat pieces of one material of one cell.
    void Add(std::pair<int, int> cell, const Bake::MeshSet& set, const char* material) {
        auto stone = set.find(material);
        if (stone == set.end())
            return;
        const glm::vec2 origin(static_cast<float>(cell.first) * Bake::kCellSize, static_cast<float>(cell.second) * Bake::kCellSize);
        const Bake::Mesh& mesh = stone->second;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            std::array<glm::vec2, 3> t;
            bool flat = true;
            for (size_t k = 0; k < 3; ++k) {
                const auto& v = mesh.vertices[mesh.indices[i + k]];
                flat = flat && std::abs(v.position.y - 0.15f) < 0.01f && v.normal.y > 0.9f;
                t[k] = origin + glm::vec2(-v.position.x, v.position.z);  // the file holds the town mirrored in x
            }
            if (!flat)
                continue;
            const glm::vec2 lo = glm::min(t[0], glm::min(t[1], t[2])), hi = glm::max(t[0], glm::max(t[1], t[2]));
            for (int x = Square(lo.x); x <= Square(hi.x); ++x)
                for (int z = Square(lo.y); z <= Square(hi.y); ++z)
                    squares[{x, z}].push_back(t);
        }
    }

    static int Square(float m) { return static_cast<int>(std::floor(m / 10.0f)); }
    std::map<std::pair<int, int>, std::vector<std::array<glm::vec2, 3>>> squares;
};

}  // namespace BakeTest
