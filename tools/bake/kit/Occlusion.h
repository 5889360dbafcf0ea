#pragma once

#include <optional>
#include <span>
#include <vector>

#include "kit/Mesh.h"

namespace Bake {

/// Triangles in a bounding-volume tree, for casting rays against a whole model.
class RayScene {
public:
    void Add(const Mesh& mesh, const glm::mat4& transform = glm::mat4(1.0f));
    /// A ground plane under everything at this height, so that what stands on it darkens where it meets it.
    void SetGround(float height) { ground = height; }
    void Build();

    /// True when the ray meets a triangle (either side) or the ground before `maxDistance`.
    [[nodiscard]] bool Hits(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const;
    /// Distance to the nearest hit, or `maxDistance` when there is none.
    [[nodiscard]] float Nearest(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) const;
    [[nodiscard]] size_t TriangleCount() const { return triangles.size(); }

private:
    struct Triangle {
        glm::vec3 a, b, c;
    };
    struct Node {
        glm::vec3 min, max;
        uint32_t first = 0, count = 0;  ///< a leaf's triangles; inner nodes have count 0
        uint32_t right = 0;             ///< an inner node's second child; the first follows it
    };
    float Cast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, bool anyHit) const;
    uint32_t BuildNode(uint32_t first, uint32_t count);

    std::vector<Triangle> triangles;
    std::vector<Node> nodes;
    std::optional<float> ground;
};

struct OcclusionSettings {
    int rays = 48;           ///< directions over the hemisphere of each vertex
    float distance = 0.9f;   ///< m; what is further away does not darken
    float strength = 0.85f;  ///< 1 lets a fully enclosed vertex go black
};

/// Bakes ambient occlusion into `Vertex::occlusion` of every vertex of `meshes`, against `scene`. The directions
/// are fixed and each vertex is independent, so the result is the same on any number of threads.
void BakeOcclusion(std::span<Mesh* const> meshes, const RayScene& scene, const OcclusionSettings& settings = {});

}  // namespace Bake
