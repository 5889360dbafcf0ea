/*
 * Casts rays against a set of triangles and uses them to work out how enclosed each vertex is.
 * Triangles are first gathered, then sorted into a tree of boxes, and only then can rays find
 * them; a later addition needs the tree built again. Both ray queries share one traversal, which
 * either stops at the first hit or keeps narrowing down to the nearest. The bake sends a fixed fan
 * of rays from each vertex and turns the mean free distance into its occlusion.
 */
#include "kit/Occlusion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <tbb/parallel_for.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace Bake {

void RayScene::Add(const Mesh& mesh, const glm::mat4& transform) {
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Triangle t;
        // The scene keeps its own moved copy of the corners, so later changes to the mesh do not
        // reach it.
        t.a = glm::vec3(transform * glm::vec4(mesh.vertices[mesh.indices[i]].position, 1.0f));
        t.b = glm::vec3(transform * glm::vec4(mesh.vertices[mesh.indices[i + 1]].position, 1.0f));
        t.c = glm::vec3(transform * glm::vec4(mesh.vertices[mesh.indices[i + 2]].position, 1.0f));
        triangles.push_back(t);
    }
}

void RayScene::Build() {
    nodes.clear();
    if (!triangles.empty())
        BuildNode(0, static_cast<uint32_t>(triangles.size()));
}

uint32_t RayScene::BuildNode(uint32_t first, uint32_t count) {
    // The node is addressed by number and not by reference, because building its children grows
    // `nodes` and can move it in memory.
    auto index = static_cast<uint32_t>(nodes.size());
    nodes.push_back({});
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    // The second box holds only the triangles' centres. The split is chosen from it, since one
    // long triangle could stretch the full box along an axis on which the centres hardly differ.
    glm::vec3 clo = lo, chi = hi;
    for (uint32_t i = first; i < first + count; ++i) {
        const auto& t = triangles[i];
        lo = glm::min(lo, glm::min(t.a, glm::min(t.b, t.c)));
        hi = glm::max(hi, glm::max(t.a, glm::max(t.b, t.c)));
        glm::vec3 centre = (t.a + t.b + t.c) / 3.0f;
        clo = glm::min(clo, centre);
        chi = glm::max(chi, centre);
    }
    nodes[index].min = lo;
    nodes[index].max = hi;
    if (count <= 4) {
        nodes[index].first = first;
        nodes[index].count = count;
        return index;
    }
    glm::vec3 extent = chi - clo;
    int axis = extent.x > extent.y ? (extent.x > extent.z ? 0 : 2) : (extent.y > extent.z ? 1 : 2);
    // Splitting at the median halves the count whatever the layout: 10 triangles give 5 and 5, and
    // each 5 gives leaves of 2 and 3. Triangles whose centres all coincide are still divided, so
    // the recursion ends.
    uint32_t middle = first + count / 2;
    std::nth_element(triangles.begin() + first, triangles.begin() + middle, triangles.begin() + first + count,
                     [axis](const Triangle& x, const Triangle& y) { return (x.a + x.b + x.c)[axis] < (y.a + y.b + y.c)[axis]; });
    // The first child must be built straight after its parent, because its number is not stored:
    // the traversal takes it as the parent's number plus one.
    BuildNode(first, middle - first);
    uint32_t right = BuildNode(middle, first + count - middle);
    nodes[index].right = right;
    return index;
}

namespace {

bool SlabHit(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& origin, const glm::vec3& inverse, float maxDistance) {
    // Starting at 0 leaves out boxes behind the origin, and ending at `maxDistance` leaves out
    // boxes beyond the best hit so far. Each axis then narrows the stretch of the ray that lies
    // inside the box, until it is empty or all three have passed.
    float t0 = 0.0f, t1 = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        float a = (lo[axis] - origin[axis]) * inverse[axis];
        float b = (hi[axis] - origin[axis]) * inverse[axis];
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return false;
    }
    return true;
}

}  // namespace

float RayScene::Cast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, bool anyHit) const {
    float best = maxDistance;
    // Only a ray that points down can meet the ground from above. From a height of 0.5 over a
    // ground at 0, a direction with y = -0.5 meets it at t = 1. Distances are counted in lengths
    // of `direction`, so they are metres only when it is a unit vector.
    if (ground && direction.y < -1e-6f) {
        float t = (*ground - origin.y) / direction.y;
        if (t >= 0.0f && t < best) {
            best = t;
            if (anyHit)
                return best;
        }
    }
    if (nodes.empty())
        return best;
    glm::vec3 inverse;
    // An axis along which the ray does not move gets a huge value in place of a division by zero.
    // An origin between the box's two planes then spans a huge range on both sides, and one
    // outside them misses.
    for (int axis = 0; axis < 3; ++axis)
        inverse[axis] = std::abs(direction[axis]) > 1e-12f ? 1.0f / direction[axis] : 1e12f;
    std::array<uint32_t, 64> stack;
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes[stack[--top]];
        if (!SlabHit(node.min, node.max, origin, inverse, best))
            continue;
        if (node.count > 0) {
            for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                const auto& t = triangles[i];
                // Solves for the hit as weights u and v along two edges together with the
                // distance, so no plane has to be stored. A determinant near zero means the ray
                // runs along the triangle; its sign is not tested, which is why both sides count.
                glm::vec3 e1 = t.b - t.a, e2 = t.c - t.a;
                glm::vec3 p = glm::cross(direction, e2);
                float det = glm::dot(e1, p);
                if (std::abs(det) < 1e-12f)
                    continue;
                float inv = 1.0f / det;
                glm::vec3 s = origin - t.a;
                float u = glm::dot(s, p) * inv;
                if (u < 0.0f || u > 1.0f)
                    continue;
                glm::vec3 q = glm::cross(s, e1);
                float v = glm::dot(direction, q) * inv;
                if (v < 0.0f || u + v > 1.0f)
                    continue;
                float distance = glm::dot(e2, q) * inv;
                // The small lower bound keeps a ray from hitting the surface it starts on.
                if (distance > 1e-4f && distance < best) {
                    best = distance;
                    if (anyHit)
                        return best;
                }
            }
            continue;
        }
        // Halving gives about thirty levels at most for a 32-bit count, and each level leaves one
        // node waiting, so 64 places are enough.
        if (top + 2 > static_cast<int>(stack.size()))
            continue;
        // The first child is pushed last and so visited first.
        stack[top++] = node.right;
        stack[top++] = static_cast<uint32_t>(&node - nodes.data()) + 1;
    }
    return best;
}

bool RayScene::Hits(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const {
    return Cast(origin, direction, maxDistance, true) < maxDistance;
}

float RayScene::Nearest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const {
    return Cast(origin, direction, maxDistance, false);
}

void BakeOcclusion(std::span<Mesh* const> meshes, const RayScene& scene, const OcclusionSettings& settings) {
    // Cosine-weighted directions on a spiral over the hemisphere round +z; turned onto each normal below.
    std::vector<glm::vec3> directions;
    for (int i = 0; i < settings.rays; ++i) {
        // The square root spreads the points evenly over a disc, and lifting them onto the
        // hemisphere makes directions near the normal more frequent. With 48 rays the first has
        // radius 0.10 and height 0.99, the last radius 0.99 and height 0.10. There must be at
        // least one ray, as the sum is divided by their number.
        float fraction = (static_cast<float>(i) + 0.5f) / static_cast<float>(settings.rays);
        float radius = std::sqrt(fraction);
        float angle = static_cast<float>(i) * 2.39996323f;
        directions.push_back({radius * std::cos(angle), radius * std::sin(angle), std::sqrt(1.0f - fraction)});
    }
    for (Mesh* mesh : meshes) {
        // Threads share the scene for reading only, and each vertex writes nothing but its own
        // occlusion.
        tbb::parallel_for(size_t{0}, mesh->vertices.size(), [&](size_t i) {
            Vertex& v = mesh->vertices[i];
            glm::vec3 n = v.normal;
            // Any axis not nearly parallel to the normal will do; a parallel one would make the
            // cross product vanish.
            glm::vec3 reference = std::abs(n.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
            glm::vec3 t = glm::normalize(glm::cross(reference, n));
            glm::vec3 b = glm::cross(n, t);
            // Starts 4 mm off the surface, so that the triangles round the vertex do not block its
            // own rays.
            glm::vec3 origin = v.position + n * 0.004f;
            float open = 0.0f;
            for (const auto& d : directions) {
                glm::vec3 direction = t * d.x + b * d.y + n * d.z;
                float hit = scene.Nearest(origin, direction, settings.distance);
                // Near things darken more than far ones, so the shade fades out instead of ending at an edge.
                open += hit / settings.distance;
            }
            float occlusion = open / static_cast<float>(directions.size());
            // If each ray is stopped at half the distance, `occlusion` is 0.5, and a strength of
            // 0.85 gives 1 - 0.85 * 0.5 = 0.575.
            v.occlusion = 1.0f - settings.strength * (1.0f - occlusion);
        });
    }
}

}  // namespace Bake
