/*
 * Files upward-facing triangles under 10 m ground squares, so that a height query tests only the
 * triangles listed for the square its point falls in.
 */
#include "city/Underfoot.h"

#include <cmath>

#include <glm/common.hpp>

namespace Bake {

void Underfoot::Add(const Mesh& mesh, size_t from, glm::vec2 origin, bool mirrored) {
    for (size_t i = from; i + 2 < mesh.indices.size(); i += 3) {
        std::array<glm::vec3, 3> t;
        bool up = true;
        for (size_t k = 0; k < 3; ++k) {
            const Vertex& v = mesh.vertices[mesh.indices[i + k]];
            // All three corner normals must pass, so a face with one corner bent towards a wall is
            // left out.
            up = up && v.normal.y > 0.9f;
            t[k] = {origin.x + (mirrored ? -v.position.x : v.position.x), v.position.y, origin.y + v.position.z};
        }
        if (!up)
            continue;
        const glm::vec3 lo = glm::min(t[0], glm::min(t[1], t[2])), hi = glm::max(t[0], glm::max(t[1], t[2]));
        // A triangle goes into every square its bounds touch, so `Under` reads just one: x from 8
        // to 23 lists it in columns 0, 1 and 2.
        for (int x = Square(lo.x); x <= Square(hi.x); ++x)
            for (int z = Square(lo.z); z <= Square(hi.z); ++z)
                squares[{x, z}].push_back(t);
    }
}

std::optional<float> Underfoot::Under(glm::vec2 p, float atMost) const {
    std::optional<float> best;
    auto found = squares.find({Square(p.x), Square(p.y)});
    if (found == squares.end())
        return best;
    for (const auto& t : found->second) {
        const glm::vec2 a(t[0].x, t[0].z), b(t[1].x, t[1].z), c(t[2].x, t[2].z);
        // Twice the signed area; dividing by it cancels the winding, which mirroring reverses.
        // Upright or sliver faces are skipped before the division.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::abs(area) < 1e-8f)
            continue;
        const float u = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
        const float v = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
        if (u < -1e-4f || v < -1e-4f || u + v > 1.0f + 1e-4f)
            continue;
        const float height = u * t[0].y + v * t[1].y + (1.0f - u - v) * t[2].y;
        if (height <= atMost && (!best || height > *best))
            best = height;
    }
    return best;
}

// Flooring keeps -5 m in square -1; a bare cast would put it in 0.
int Underfoot::Square(float m) { return static_cast<int>(std::floor(m / 10.0f)); }

}  // namespace Bake
