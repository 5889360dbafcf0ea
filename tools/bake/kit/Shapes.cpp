/*
 * Builds the basic solids and surfaces as triangle meshes: boxes, turned and extruded shapes,
 * tubes, lofts and a light fan. Boxes are made in two steps: each face of a sharp box is cut into
 * cells at chosen stops, then the corners of the cells are projected onto the rounded surface.
 * Most quads pass through one helper that compares their winding with an outward direction, so
 * builders need only supply correct normals. Flat polygons are cut into triangles separately, and
 * the extrusion uses the same cut for its front and its back.
 */
#include "kit/Shapes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

namespace Bake {

namespace {

/// Adds a quad, turning it round when its winding disagrees with `outward`.
void AddOriented(Mesh& mesh, std::array<Vertex, 4> v, const glm::vec3& outward) {
    // The cross product of the diagonals gives the side the quad faces even when one of its edges
    // has shrunk to a point. Swapping the second and fourth corners turns the order round, and
    // each corner keeps its own normal.
    glm::vec3 n = glm::cross(v[2].position - v[0].position, v[3].position - v[1].position);
    if (glm::dot(n, outward) < 0.0f)
        std::swap(v[1], v[3]);
    auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (const auto& corner : v)
        mesh.vertices.push_back(corner);
    // Split along the shorter diagonal: fewer slivers on curved cells.
    float d02 = glm::distance(v[0].position, v[2].position), d13 = glm::distance(v[1].position, v[3].position);
    // Both splits keep the winding of the quad. When the diagonals are equal, the one from the
    // first corner is taken.
    if (d02 <= d13)
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 3, base + 1, base + 2, base + 3});
}

}  // namespace

RoundedBoxSurface::Point RoundedBoxSurface::Project(const glm::vec3& p, int faceAxis) const {
    glm::vec3 q, d(0.0f), radius(1.0f);
    for (int axis = 0; axis < 3; ++axis) {
        // The inner box is what remains once each side is moved in by its radius, and rounding
        // happens only outside it. The radii of two opposite sides must not add up to more than
        // the size, because clamping needs `lo` no greater than `hi`.
        float lo = min[axis] + radiusLow[axis], hi = max[axis] - radiusHigh[axis];
        q[axis] = std::clamp(p[axis], lo, hi);
        float r = p[axis] >= q[axis] ? radiusHigh[axis] : radiusLow[axis];
        if (r > 1e-6f) {
            radius[axis] = r;
            // The offset is measured in radii, so sides with different radii can be treated as one
            // unit sphere. For a box reaching to 1 with radius 0.2, the point (1, 1, 0) has its
            // inner point at (0.8, 0.8, 0) and the offset (1, 1, 0).
            d[axis] = (p[axis] - q[axis]) / r;
        } else {
            q[axis] = p[axis];  // a sharp side: the point keeps this coordinate
        }
    }
    bool cap = false;
    glm::vec3 capNormal(0.0f);
    // A face whose own side is sharp stays flat to its rim, although the edges round its outline
    // may be curved. A negative `faceAxis` names no face and skips this.
    if (faceAxis >= 0) {
        bool high = p[faceAxis] > (min[faceAxis] + max[faceAxis]) * 0.5f;
        float r = high ? radiusHigh[faceAxis] : radiusLow[faceAxis];
        if (r <= 1e-6f) {
            cap = true;
            capNormal[faceAxis] = high ? 1.0f : -1.0f;
            d[faceAxis] = 0.0f;
        }
    }
    float length = glm::length(d);
    // No offset means the point lies on no rounded part: it stays where it is and takes the normal
    // of the flat face, or straight up when there is none.
    if (length < 1e-7f)
        return {q, cap ? capNormal : glm::vec3(0.0f, 1.0f, 0.0f)};
    if (cap) {
        // A flat cap under rounded edges: the square corner cell maps onto the quarter disc.
        float largest = std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)});
        // Rescales the offset so that its length equals its largest coordinate. The cell's corner
        // (1, 1) lands on the arc at (0.71, 0.71), (1, 0) stays put and (0.5, 0.5) becomes (0.35,
        // 0.35), so squares within the cell become arcs.
        glm::vec3 disc = d * (largest / length);
        return {q + disc * radius, capNormal};
    }
    // Continuing the example, the offset (1, 1, 0) becomes (0.707, 0.707, 0) and the corner ends
    // at (0.941, 0.941, 0). A sharp axis has no offset here, so its placeholder radius of 1
    // changes nothing.
    glm::vec3 unit = d / length;
    // The normal of the ellipsoidal corner: the unit direction scaled by 1 / radius.
    return {q + unit * radius, glm::normalize(unit / radius)};
}

std::vector<float> RoundedBoxSurface::Stops(int axis, int segments, std::span<const float> breaks, float maxStep) const {
    std::vector<float> stops = {min[axis], max[axis]};
    auto corner = [&](float flat, float r, float sign) {
        if (r <= 1e-6f)
            return;
        stops.push_back(flat);
        for (int k = 1; k < segments; ++k) {
            // Spacing by the tangent makes equal angles after projection, where even spacing would
            // crowd them. With a flat ending at 0.8, radius 0.2 and two segments, the extra stop
            // is 0.8 + 0.2 * tan(22.5 degrees) = 0.883. The step at 45 degrees is left out, as it
            // is the box's own edge.
            float angle = glm::quarter_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
            stops.push_back(flat + sign * r * std::tan(angle));
        }
    };
    corner(min[axis] + radiusLow[axis], radiusLow[axis], -1.0f);
    corner(max[axis] - radiusHigh[axis], radiusHigh[axis], 1.0f);
    // Breaks on or beyond the ends are ignored, so they cannot widen the box.
    for (float b : breaks)
        if (b > min[axis] && b < max[axis])
            stops.push_back(b);
    std::sort(stops.begin(), stops.end());
    std::vector<float> unique;
    // Stops closer together than 1e-4 become one, which avoids slivers where a break falls beside
    // a rounding stop. This needs the sorted order from above.
    for (float s : stops)
        if (unique.empty() || s - unique.back() > 1e-4f)
            unique.push_back(s);
    std::vector<float> result;
    for (size_t i = 0; i < unique.size(); ++i) {
        if (i > 0) {
            float gap = unique[i] - unique[i - 1];
            // Splits a wide gap evenly: 0.5 with a `maxStep` of 0.2 gives 3 pieces, so two stops
            // are added between the ends. `maxStep` must be above zero.
            int pieces = static_cast<int>(std::ceil(gap / maxStep));
            for (int k = 1; k < pieces; ++k)
                result.push_back(unique[i - 1] + gap * static_cast<float>(k) / static_cast<float>(pieces));
        }
        result.push_back(unique[i]);
    }
    return result;
}

void ForEachFaceCell(int axis, bool high, const RoundedBoxSurface& box, std::span<const float> first, std::span<const float> second,
                     const FaceCell& emit) {
    // The two axes of the face in rising order: `first` runs along `a` and `second` along `b`.
    // Callers must hand over their stops in that same order.
    int a = axis == 0 ? 1 : 0;
    int b = axis == 2 ? 1 : 2;
    float level = high ? box.max[axis] : box.min[axis];
    for (size_t i = 0; i + 1 < first.size(); ++i) {
        for (size_t j = 0; j + 1 < second.size(); ++j) {
            std::array<glm::vec3, 4> corners;
            // The corners go round the cell in the same sense for the low and the high face, so
            // one of the two comes out facing inwards. AddSurfaceCell puts that right from the
            // mapped normals.
            const float ua[4] = {first[i], first[i + 1], first[i + 1], first[i]};
            const float ub[4] = {second[j], second[j], second[j + 1], second[j + 1]};
            for (int k = 0; k < 4; ++k) {
                corners[k][axis] = level;
                corners[k][a] = ua[k];
                corners[k][b] = ub[k];
            }
            // The centre lies on the sharp box, before any projection, so that a caller can choose
            // cells by their place on the face.
            glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
            emit(corners, centre);
        }
    }
}

void AddSurfaceCell(Mesh& mesh, const std::array<glm::vec3, 4>& onBox, const SurfaceMap& map, const glm::vec4& colour) {
    std::array<Vertex, 4> v;
    glm::vec3 outward(0.0f);
    for (int k = 0; k < 4; ++k) {
        auto point = map(onBox[k]);
        v[k].position = point.position;
        v[k].normal = point.normal;
        v[k].colour = colour;
        // The sum of the four normals stands for the outside of the cell, so the map has to return
        // normals that point outwards.
        outward += point.normal;
    }
    // A cell whose two diagonals have both shrunk to nothing has no area and no direction to face.
    if (glm::distance(v[0].position, v[2].position) < 1e-7f && glm::distance(v[1].position, v[3].position) < 1e-7f)
        return;
    AddOriented(mesh, v, outward);
}

Mesh RoundedBox(const glm::vec3& size, float radius, int segments) {
    RoundedBoxSurface box;
    box.max = size * 0.5f;
    box.min = -box.max;
    // Stopping 1e-4 short of half the smallest side leaves 2e-4 between the two flat ends of that
    // axis. That is more than the distance at which Stops merges its values, so both ends survive.
    float r = std::clamp(radius, 0.0f, std::min({size.x, size.y, size.z}) * 0.5f - 1e-4f);
    box.radiusLow = box.radiusHigh = glm::vec3(std::max(r, 0.0f));
    Mesh mesh;
    std::vector<float> stops[3];
    for (int axis = 0; axis < 3; ++axis)
        stops[axis] = box.Stops(axis, segments);
    for (int axis = 0; axis < 3; ++axis) {
        int a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
        // Passing the face's axis lets a box without rounding have flat normals on each face.
        // Neighbouring faces project the points of their shared edge separately, so every face has
        // vertices of its own there.
        auto map = [&](const glm::vec3& p) { return box.Project(p, axis); };
        for (bool high : {false, true})
            ForEachFaceCell(axis, high, box, stops[a], stops[b],
                            [&](const auto& corners, glm::vec3) { AddSurfaceCell(mesh, corners, map, glm::vec4(1.0f)); });
    }
    return mesh;
}

Mesh Box(const glm::vec3& size) { return RoundedBox(size, 0.0f, 1); }

Mesh Revolve(std::span<const glm::vec2> profile, int segments) {
    Mesh mesh;
    if (profile.size() < 2 || segments < 3)
        return mesh;
    std::vector<glm::vec2> segmentNormals;
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        glm::vec2 d = profile[i + 1] - profile[i];
        // The normal points to the right of the direction in which the profile runs: from (r, 0)
        // up to (r, h) it is (1, 0), away from the axis. A profile run the other way gives a
        // surface that faces inwards. A segment without length takes (1, 0), so that there is
        // still one normal for each segment.
        glm::vec2 n(d.y, -d.x);
        float length = glm::length(n);
        segmentNormals.push_back(length > 1e-8f ? n / length : glm::vec2(1, 0));
    }
    auto normalAt = [&](size_t segment, bool end) {
        // For the first segment the subtraction wraps round to a huge number, but `has` is then
        // false and the number is not used.
        size_t neighbour = end ? segment + 1 : segment - 1;
        bool has = end ? neighbour < segmentNormals.size() : segment > 0;
        glm::vec2 n = segmentNormals[segment];
        // Segments that meet at less than 40 degrees share an averaged normal and look smooth;
        // sharper bends stay creased. The wall and cap of a cylinder meet at 90 degrees, so their
        // rim keeps two normals.
        if (has && glm::dot(n, segmentNormals[neighbour]) > std::cos(glm::radians(40.0f)))
            n = glm::normalize(n + segmentNormals[neighbour]);
        return n;
    };
    for (size_t s = 0; s + 1 < profile.size(); ++s) {
        glm::vec2 p0 = profile[s], p1 = profile[s + 1];
        if (glm::distance(p0, p1) < 1e-7f)
            continue;
        glm::vec2 n0 = normalAt(s, false), n1 = normalAt(s, true);
        for (int k = 0; k < segments; ++k) {
            float a0 = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
            float a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / static_cast<float>(segments);
            auto make = [](glm::vec2 p, glm::vec2 n, float angle, float u) {
                Vertex v;
                float c = std::cos(angle), si = std::sin(angle);
                v.position = {p.x * c, p.y, p.x * si};
                v.normal = glm::normalize(glm::vec3(n.x * c, n.y, n.x * si));
                v.uv = {u, p.y};
                return v;
            };
            // Each segment has vertices of its own, so the last one ends at u = 1 instead of
            // running back to 0 across the whole texture.
            float u0 = static_cast<float>(k) / static_cast<float>(segments), u1 = static_cast<float>(k + 1) / static_cast<float>(segments);
            std::array<Vertex, 4> quad = {make(p0, n0, a0, u0), make(p0, n0, a1, u1), make(p1, n1, a1, u1), make(p1, n1, a0, u0)};
            glm::vec3 outward = quad[0].normal + quad[1].normal + quad[2].normal + quad[3].normal;
            if (p0.x < 1e-6f || p1.x < 1e-6f) {
                // A cap: one of the edges sits on the axis.
                Vertex a = quad[0], b = quad[1], c = quad[2], d = quad[3];
                auto base = static_cast<uint32_t>(mesh.vertices.size());
                // When the lower point is on the axis, the first two corners coincide and the
                // second is dropped; otherwise the last two coincide and the fourth is dropped.
                std::array<Vertex, 3> tri = p0.x < 1e-6f ? std::array<Vertex, 3>{a, c, d} : std::array<Vertex, 3>{a, b, c};
                glm::vec3 n = glm::cross(tri[1].position - tri[0].position, tri[2].position - tri[0].position);
                if (glm::dot(n, outward) < 0.0f)
                    std::swap(tri[1], tri[2]);
                for (const auto& v : tri)
                    mesh.vertices.push_back(v);
                mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2});
                continue;
            }
            AddOriented(mesh, quad, outward);
        }
    }
    return mesh;
}

Mesh Cylinder(float radius, float height, int segments, bool caps) {
    // The profile starts on the axis at the bottom and runs outwards, up and back in, which makes
    // the bottom face down, the wall out and the top up. Without caps only the wall segment
    // remains.
    std::vector<glm::vec2> profile;
    if (caps)
        profile.push_back({0.0f, 0.0f});
    profile.push_back({radius, 0.0f});
    profile.push_back({radius, height});
    if (caps)
        profile.push_back({0.0f, height});
    return Revolve(profile, segments);
}

Mesh Tube(std::span<const glm::vec3> path, float radius, int sides, bool caps) {
    Mesh mesh;
    if (path.size() < 2)
        return mesh;
    std::vector<std::vector<glm::vec3>> rings;
    // Neighbouring points of the path must differ, or there is no direction to normalise.
    glm::vec3 tangent = glm::normalize(path[1] - path[0]);
    // The helper axis only has to differ clearly from the first direction; it fixes where around
    // the tube the first corner lies.
    glm::vec3 side = std::abs(tangent.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 normal = glm::normalize(glm::cross(side, tangent));
    for (size_t i = 0; i < path.size(); ++i) {
        glm::vec3 t = i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1];
        // At an inner point the ring stands across the middle direction of the two segments. Both
        // are made unit length first, so that a long segment does not pull the ring towards
        // itself. A path that turns straight back on itself would leave no such direction.
        if (i > 0 && i + 1 < path.size())
            t = glm::normalize(path[i + 1] - path[i]) + glm::normalize(path[i] - path[i - 1]);
        t = glm::normalize(t);
        // Parallel transport: keep the frame from twisting.
        normal = glm::normalize(normal - t * glm::dot(normal, t));
        glm::vec3 binormal = glm::cross(t, normal);
        std::vector<glm::vec3> ring;
        for (int k = 0; k < sides; ++k) {
            float angle = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(sides);
            ring.push_back(path[i] + (normal * std::cos(angle) + binormal * std::sin(angle)) * radius);
        }
        rings.push_back(std::move(ring));
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int k = 0; k < sides; ++k) {
            // The last side joins back to the first corner: with 6 sides, corner 5 is followed by
            // corner 0.
            int k1 = (k + 1) % sides;
            std::array<Vertex, 4> quad;
            const glm::vec3* p[4] = {&rings[i][k], &rings[i][k1], &rings[i + 1][k1], &rings[i + 1][k]};
            const glm::vec3* c[4] = {&path[i], &path[i], &path[i + 1], &path[i + 1]};
            glm::vec3 outward(0.0f);
            for (int j = 0; j < 4; ++j) {
                quad[j].position = *p[j];
                // The normals point straight away from the path, so the sides shade as a round
                // tube however few there are.
                quad[j].normal = glm::normalize(*p[j] - *c[j]);
                outward += quad[j].normal;
            }
            AddOriented(mesh, quad, outward);
        }
    }
    if (caps) {
        for (int end = 0; end < 2; ++end) {
            const auto& ring = end == 0 ? rings.front() : rings.back();
            glm::vec3 centre = end == 0 ? path.front() : path.back();
            glm::vec3 out = end == 0 ? glm::normalize(path[0] - path[1]) : glm::normalize(path[path.size() - 1] - path[path.size() - 2]);
            // The cap gets its own copies of the ring's corners, because their normals lie along
            // the path while those of the sides point away from it.
            auto base = static_cast<uint32_t>(mesh.vertices.size());
            Vertex middle;
            middle.position = centre;
            middle.normal = out;
            mesh.vertices.push_back(middle);
            for (const auto& q : ring) {
                Vertex v;
                v.position = q;
                v.normal = out;
                mesh.vertices.push_back(v);
            }
            for (int k = 0; k < sides; ++k) {
                uint32_t a = base + 1 + k, b = base + 1 + (k + 1) % sides;
                glm::vec3 n = glm::cross(mesh.vertices[a].position - centre, mesh.vertices[b].position - centre);
                if (glm::dot(n, out) >= 0.0f)
                    mesh.indices.insert(mesh.indices.end(), {base, a, b});
                else
                    mesh.indices.insert(mesh.indices.end(), {base, b, a});
            }
        }
    }
    return mesh;
}

std::vector<uint32_t> Triangulate(std::span<const glm::vec2> polygon) {
    std::vector<uint32_t> result;
    // Indices of the corners not yet cut off. The result refers to the polygon as given, so it
    // fits any other outline with the same number of corners in the same order.
    std::vector<uint32_t> left(polygon.size());
    for (size_t i = 0; i < polygon.size(); ++i)
        left[i] = static_cast<uint32_t>(i);
    auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    size_t guard = 0;
    while (left.size() > 3 && guard++ < polygon.size() * polygon.size()) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            uint32_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i], ic = left[(i + 1) % left.size()];
            glm::vec2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
            // Only a corner that turns left can be cut off, so the outline must run
            // counter-clockwise. Corners on a straight line are passed over until a neighbour has
            // gone.
            if (cross(a, b, c) <= 1e-12f)
                continue;
            bool inside = false;
            for (uint32_t other : left) {
                if (other == ia || other == ib || other == ic)
                    continue;
                glm::vec2 p = polygon[other];
                // Points on the edge of the triangle count as inside, so no cut runs through
                // another corner of the outline.
                if (cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0) {
                    inside = true;
                    break;
                }
            }
            if (inside)
                continue;
            // For a unit square starting at (0, 0) the first pass cuts off corner 0 as (3, 0, 1),
            // and the remaining three make (1, 2, 3).
            result.insert(result.end(), {ia, ib, ic});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped)
            break;  // degenerate rest: leave it out rather than loop
    }
    if (left.size() == 3)
        result.insert(result.end(), {left[0], left[1], left[2]});
    return result;
}

std::vector<glm::vec2> RoundedRectangle(float width, float height, float radius, int segments) {
    std::vector<glm::vec2> points;
    // The radius can be at most half the shorter side, where the two arcs on that side meet.
    float r = std::clamp(radius, 0.0f, std::min(width, height) * 0.5f);
    glm::vec2 half(width * 0.5f, height * 0.5f);
    const glm::vec2 centres[4] = {
        {half.x - r, -half.y + r}, {half.x - r, half.y - r}, {-half.x + r, half.y - r}, {-half.x + r, -half.y + r}};
    for (int corner = 0; corner < 4; ++corner) {
        // The arcs begin at -90, 0, 90 and 180 degrees, starting with the corner at the lower
        // right. This gives a counter-clockwise outline, as Triangulate and Extrude need.
        float start = glm::half_pi<float>() * static_cast<float>(corner) - glm::half_pi<float>();
        // A rounded corner gives `segments` + 1 points, a sharp one a single point, for which the
        // angle does not matter.
        int steps = r > 1e-6f ? segments : 0;
        for (int k = 0; k <= steps; ++k) {
            float angle = start + glm::half_pi<float>() * (steps == 0 ? 0.5f : static_cast<float>(k) / static_cast<float>(steps));
            points.push_back(centres[corner] + glm::vec2(std::cos(angle), std::sin(angle)) * r);
        }
    }
    return points;
}

Mesh Extrude(std::span<const glm::vec2> polygon, float depth, float bevel, bool back) {
    Mesh mesh;
    size_t n = polygon.size();
    if (n < 3)
        return mesh;
    // The inset outline of the bevelled front: each corner moves along its bisector.
    std::vector<glm::vec2> inset(polygon.begin(), polygon.end());
    if (bevel > 0.0f) {
        for (size_t i = 0; i < n; ++i) {
            glm::vec2 prev = polygon[(i + n - 1) % n], here = polygon[i], next = polygon[(i + 1) % n];
            glm::vec2 e0 = glm::normalize(here - prev), e1 = glm::normalize(next - here);
            glm::vec2 n0(-e0.y, e0.x), n1(-e1.y, e1.x);  // inward for a counter-clockwise outline
            glm::vec2 bisector = n0 + n1;
            float length = glm::length(bisector);
            bisector = length > 1e-6f ? bisector / length : n0;
            // Moving further along the bisector keeps the edges `bevel` away from the outline. At
            // a right angle the dot product is 0.707 and the scale 1.41, so a square's corner
            // moves by `bevel` in both x and y. The limit of 0.3 stops a very sharp corner from
            // moving more than 3.3 times the bevel.
            float scale = 1.0f / std::max(0.3f, glm::dot(bisector, n0));
            inset[i] = here + bisector * bevel * scale;
        }
    }
    float frontZ = depth - bevel;
    auto wall = [&](const std::vector<glm::vec2>& a, float za, const std::vector<glm::vec2>& b, float zb) {
        for (size_t i = 0; i < n; ++i) {
            size_t j = (i + 1) % n;
            std::array<Vertex, 4> quad;
            quad[0].position = {a[i], za};
            quad[1].position = {a[j], za};
            quad[2].position = {b[j], zb};
            quad[3].position = {b[i], zb};
            glm::vec2 edge = a[j] - a[i];
            // The right-hand side of an edge is the outside of a counter-clockwise outline. Each
            // edge has its own four vertices, so the corners of the outline stay sharp.
            glm::vec3 out = glm::normalize(glm::vec3(edge.y, -edge.x, 0.0f));
            // Only the bevel leans forward, by 45 degrees. The straight wall ends at `frontZ` and
            // would pass the last test as well; it is told apart by having the same outline at
            // both ends.
            if (zb != za && &a != &b && bevel > 0.0f && zb > frontZ - 1e-6f)
                out = glm::normalize(out + glm::vec3(0, 0, 1));
            for (auto& v : quad)
                v.normal = out;
            AddOriented(mesh, quad, out);
        }
    };
    std::vector<glm::vec2> outline(polygon.begin(), polygon.end());
    wall(outline, 0.0f, outline, frontZ);
    if (bevel > 0.0f)
        wall(outline, frontZ, inset, depth);
    // One set of triangles serves both faces, since the inset has the same corners in the same
    // order as the outline.
    auto triangles = Triangulate(bevel > 0.0f ? std::span<const glm::vec2>(inset) : polygon);
    for (int side = 0; side < (back ? 2 : 1); ++side) {
        float z = side == 0 ? depth : 0.0f;
        const auto& ring = side == 0 ? inset : outline;
        auto base = static_cast<uint32_t>(mesh.vertices.size());
        for (const auto& p : ring) {
            Vertex v;
            v.position = {p, z};
            v.normal = {0.0f, 0.0f, side == 0 ? 1.0f : -1.0f};
            v.uv = p;
            mesh.vertices.push_back(v);
        }
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            // The back is seen from the other side, so two corners of each triangle are exchanged
            // to keep its front outwards.
            if (side == 0)
                mesh.indices.insert(mesh.indices.end(), {base + triangles[t], base + triangles[t + 1], base + triangles[t + 2]});
            else
                mesh.indices.insert(mesh.indices.end(), {base + triangles[t], base + triangles[t + 2], base + triangles[t + 1]});
        }
    }
    return mesh;
}

Mesh Loft(std::span<const std::vector<glm::vec3>> rings, bool closedRings) {
    Mesh mesh;
    if (rings.size() < 2)
        return mesh;
    // The first ring sets the number of points, and the others must have at least as many, because
    // the triangles below index all rings alike.
    size_t count = rings.front().size();
    std::vector<std::vector<uint32_t>> ids;
    for (size_t r = 0; r < rings.size(); ++r) {
        std::vector<uint32_t> row;
        for (size_t k = 0; k < count && k < rings[r].size(); ++k) {
            Vertex v;
            v.position = rings[r][k];
            v.uv = {static_cast<float>(k) / static_cast<float>(count), static_cast<float>(r) / static_cast<float>(rings.size() - 1)};
            row.push_back(mesh.AddVertex(v));
        }
        ids.push_back(std::move(row));
    }
    // An open strip has one column fewer than points, while a closed ring has one more that leads
    // back to its first point.
    size_t columns = closedRings ? count : count - 1;
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (size_t k = 0; k < columns; ++k) {
            size_t k1 = (k + 1) % count;
            // Nothing turns these triangles round afterwards, so the order of the input decides
            // the front: points running along +x with the next ring above them at +y face +z.
            uint32_t a = ids[r][k], b = ids[r][k1], c = ids[r + 1][k1], d = ids[r + 1][k];
            mesh.indices.insert(mesh.indices.end(), {a, b, c, a, c, d});
        }
    }
    // Neighbouring cells share their vertices, so the normals come out smooth over the whole
    // surface.
    mesh.ComputeNormals();
    return mesh;
}

Mesh Hull(std::span<const std::vector<glm::vec3>> rings) {
    Mesh hull;
    if (rings.size() < 2)
        return hull;
    auto middle = [](const std::vector<glm::vec3>& ring) {
        glm::vec3 sum(0.0f);
        for (const glm::vec3& p : ring)
            sum += p;
        return sum / static_cast<float>(std::max<size_t>(ring.size(), 1));
    };
    auto face = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& outward) {
        glm::vec3 n = glm::cross(b - a, c - a);
        // Drops triangles without area, such as one half of a side where two corners of a ring
        // coincide.
        if (glm::length(n) < 1e-6f)
            return;
        if (glm::dot(n, outward) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        n = glm::normalize(n);
        // Each face has three vertices of its own and so one flat normal. The three are added in
        // no fixed order, but each call returns its own number, so the winding holds.
        hull.AddTriangle(hull.AddVertex({a, n}), hull.AddVertex({b, n}), hull.AddVertex({c, n}));
    };
    const size_t count = rings.front().size();
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto &ring = rings[i], &next = rings[i + 1];
        // The middle between the two rings serves as a point inside the body, and each side is
        // turned to look away from it. The rings may therefore run either way round, as long as
        // they have equal numbers of points and the sides do bulge away from that middle.
        const glm::vec3 inside = (middle(ring) + middle(next)) * 0.5f;
        for (size_t k = 0; k < count && k < ring.size() && k < next.size(); ++k) {
            const size_t k1 = (k + 1) % count;
            const glm::vec3 centre = (ring[k] + ring[k1] + next[k1] + next[k]) * 0.25f;
            face(ring[k], ring[k1], next[k1], centre - inside);
            face(ring[k], next[k1], next[k], centre - inside);
        }
    }
    for (size_t end : {size_t{0}, rings.size() - 1}) {
        const auto& ring = rings[end];
        // The outside of an end is the direction away from the neighbouring ring. The fan from its
        // first point covers the end properly only when the ring is convex.
        const glm::vec3 outward = middle(ring) - middle(rings[end == 0 ? 1 : end - 1]);
        for (size_t k = 1; k + 1 < ring.size(); ++k)
            face(ring[0], ring[k], ring[k + 1], outward);
    }
    return hull;
}

Mesh HeadlightBeam(float start, std::span<const BeamRow> rows, float shoulders) {
    Mesh beam;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Across the fan, from its left side to its right: where each column stands of the half width, and its share of
    // the row's light. The sides fade to nothing, so that the fan has no hard edge on the asphalt.
    constexpr size_t kColumns = 5;
    const std::array<std::pair<float, float>, kColumns> columns = {
        {{-1.0f, 0.0f}, {-0.5f, shoulders}, {0.0f, 1.0f}, {0.5f, shoulders}, {1.0f, 0.0f}}};
    std::vector<std::array<uint32_t, kColumns>> grid;
    for (const BeamRow& row : rows) {
        auto& line = grid.emplace_back();
        // With a half width of 2, an alpha of 0.8 and shoulders of 0.6, the second and fourth
        // columns stand at x = -1 and 1 with alpha 0.48, and the middle one keeps 0.8. The fan
        // lies 4 cm above y = 0.
        for (size_t c = 0; c < columns.size(); ++c)
            line[c] = beam.AddVertex(
                {{columns[c].first * row.half, 0.04f, start + row.ahead}, up, {1.0f, 1.0f, 1.0f, row.alpha * columns[c].second}});
    }
    for (size_t i = 0; i + 1 < grid.size(); ++i)
        for (size_t c = 0; c + 1 < columns.size(); ++c) {
            // Both triangles face up as long as each row lies further ahead than the one before. A
            // single row makes vertices but no triangles.
            beam.AddTriangle(grid[i][c], grid[i + 1][c], grid[i + 1][c + 1]);
            beam.AddTriangle(grid[i][c], grid[i + 1][c + 1], grid[i][c + 1]);
        }
    return beam;
}

}  // namespace Bake
