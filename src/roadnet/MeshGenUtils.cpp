/*
 * Builds simple surfaces from the road network's data and turns them into engine meshes. The road
 * strips must come first, because a junction's fan takes its rim from the ends of those strips and
 * looks them up by road identifier. The fan's vertices are sorted by angle before they are joined,
 * as the triangles simply follow their order. Strips and fans both face up, so they can be
 * combined into one mesh.
 */
#include "roadnet/MeshGenUtils.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Maths.h"
#include "engine/render/Mesh.h"
#include "roadnet/ERINetwork.h"

namespace Taviq::Kelvor::MeshGenUtils {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

ProcMesh GenerateRoadMeshSegment(const ERIRoadData& road) {
    ProcMesh mesh;
    // Returns an empty mesh instead of skipping the road, so that the list of strips keeps one
    // entry per road and its indices stay road identifiers.
    if (!road.centerSpline || road.centerSpline->Points().size() < 2) {
        return mesh;
    }
    const std::vector<glm::vec3>& points = road.centerSpline->Points();
    const size_t n = points.size();
    const float halfWidth = road.width / 2.0f;
    mesh.Vertices.resize(2 * n);
    mesh.Normals.resize(2 * n);
    mesh.UV.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
        // Each point takes the direction of the segment ahead; the last has none ahead and takes
        // the one behind.
        const glm::vec3 d =
            i + 1 < n ? Engine::Maths::Normalise(points[i + 1] - points[i]) : Engine::Maths::Normalise(points[i] - points[i - 1]);
        const glm::vec3 side = Engine::Maths::Normalise(glm::cross(d, kUp));
        // For a road along +z, `side` is (-1, 0, 0) and the normal comes out as (0, 1, 0).
        // Swapping the operands of either product alone would turn the surface's normal down.
        const glm::vec3 normal = Engine::Maths::Normalise(glm::cross(side, d));
        const float v = static_cast<float>(i) / static_cast<float>(n) - 1.0f;
        mesh.Vertices[2 * i] = points[i] + side * halfWidth;
        mesh.Vertices[2 * i + 1] = points[i] - side * halfWidth;
        mesh.Normals[2 * i] = mesh.Normals[2 * i + 1] = normal;
        mesh.UV[2 * i] = {0.0f, v};
        mesh.UV[2 * i + 1] = {1.0f, v};
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        // Two triangles between neighbouring points: for i = 0 they are (0, 2, 1) and (1, 2, 3),
        // wound so that they face the same way as the normals.
        mesh.Triangles.insert(mesh.Triangles.end(), {2 * i, 2 * i + 2, 2 * i + 1, 2 * i + 1, 2 * i + 2, 2 * i + 3});
    }
    return mesh;
}

std::vector<ProcMesh> GenerateRoadMeshSegments(std::span<const ERIRoadData> roads) {
    std::vector<ProcMesh> meshes;
    meshes.reserve(roads.size());
    for (const auto& road : roads) {
        meshes.push_back(GenerateRoadMeshSegment(road));
    }
    return meshes;
}

ProcMesh GenerateConnectorMeshSegment(const ERIConnectorData& connector, std::span<const ProcMesh> roadMeshes) {
    const int count = connector.RoadCount();
    std::vector<glm::vec3> vertices(2 * static_cast<size_t>(count) + 1, glm::vec3(0.0f));
    vertices[0] = connector.centerPoint;
    for (int slot = 0; slot < count; ++slot) {
        // `roadMeshes` is indexed by road identifier without a check, so it must hold the strips
        // of all roads, in road order.
        const ProcMesh& road = roadMeshes[static_cast<size_t>(connector.connectedRoadIds.at(static_cast<size_t>(slot)))];
        const size_t at = 1 + 2 * static_cast<size_t>(slot);
        const ERIRoadEnd end = connector.connectedRoadEnds.at(static_cast<size_t>(slot));
        if (end != ERIRoadEnd::End && end != ERIRoadEnd::Start) {
            Engine::Log::Warning("End Type not found!");
        } else if (road.Vertices.size() >= 2) {  // a road without a centre line leaves its two at the origin
            const bool atEnd = end == ERIRoadEnd::End;
            // The pair is swapped at a road's end, since the road's right edge is the left one
            // when looking out from the junction. Either way the left edge in that view comes
            // first.
            vertices[at] = atEnd ? road.Vertices.back() : road.Vertices[0];
            vertices[at + 1] = atEnd ? road.Vertices[road.Vertices.size() - 2] : road.Vertices[1];
        }
    }
    return GenerateTriangleFan(SortTriangleFanVertices(std::move(vertices)));
}

std::vector<ProcMesh> GenerateConnectorMeshSegments(std::span<const ERIConnectorData> connectors, std::span<const ProcMesh> roadMeshes) {
    std::vector<ProcMesh> meshes;
    meshes.reserve(connectors.size());
    for (const auto& connector : connectors) {
        meshes.push_back(GenerateConnectorMeshSegment(connector, roadMeshes));
    }
    return meshes;
}

std::vector<glm::vec3> SortTriangleFanVertices(std::vector<glm::vec3> vertices) {
    if (vertices.size() < 3) {
        return vertices;
    }
    const glm::vec3 centre = vertices[0];
    // Vertex 1 is the zero direction and stays out of the sort: `CalcAngle` gives 360 for a vector
    // against itself, which would put it last.
    const glm::vec3 a = Engine::Maths::Normalise(vertices[1] - centre);
    std::stable_sort(vertices.begin() + 2, vertices.end(), [&](const glm::vec3& p, const glm::vec3& q) {
        return CalcAngle(a, Engine::Maths::Normalise(p - centre)) < CalcAngle(a, Engine::Maths::Normalise(q - centre));
    });
    return vertices;
}

ProcMesh GenerateTriangleFan(const std::vector<glm::vec3>& vertices) {
    ProcMesh mesh;
    const size_t n = vertices.size();
    mesh.Vertices = vertices;
    mesh.Normals.assign(n, kUp);
    mesh.UV.resize(n);
    for (size_t i = 0; i < n; ++i) {
        mesh.UV[i] = i == 0 ? glm::vec2(0.5f, 0.5f) : glm::vec2(vertices[i].x * 0.5f + 0.5f, vertices[i].z * 0.5f + 0.5f);
    }
    if (n < 3) {
        return mesh;
    }
    // With five vertices this gives (0, 1, 2), (0, 2, 3) and (0, 3, 4); the line after the loop
    // closes the ring with (0, 4, 1).
    for (uint32_t k = 1; k + 1 < n; ++k) {
        mesh.Triangles.insert(mesh.Triangles.end(), {0, k, k + 1});
    }
    mesh.Triangles.insert(mesh.Triangles.end(), {0, static_cast<uint32_t>(n - 1), 1});
    return mesh;
}

float CalcAngle(const glm::vec3& a, const glm::vec3& b) {
    // Rounding can take the dot product of two unit vectors just past 1, where `acos` gives NaN,
    // and NaN would upset the sort that compares these angles.
    const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)) * kDegreesPerRadian;
    // A quarter turn one way gives 90 and the other way 270. With no turn the cross product is 0,
    // so the result is 360, not 0.
    return glm::dot(glm::cross(a, b), kUp) > 0.0f ? angle : 360.0f - angle;
}

std::shared_ptr<Engine::Mesh> ProcMeshToMesh(const ProcMesh& mesh, std::string name) {
    auto made = std::make_shared<Engine::Mesh>();
    made->name = std::move(name);
    made->positions = mesh.Vertices;
    made->normals = mesh.Normals;
    made->uvs = mesh.UV;
    made->indices = mesh.Triangles;
    return made;
}

std::shared_ptr<Engine::Mesh> ProcMeshesToCombinedMesh(std::span<const ProcMesh> meshes) {
    auto combined = std::make_shared<Engine::Mesh>();
    for (size_t i = 0; i < meshes.size(); ++i) {
        const auto part = ProcMeshToMesh(meshes[i], fmt::format("ProcMeshSegment_{}", i));
        // Taken before the part is added: with 8 vertices already joined, the part's index 2
        // becomes 10.
        const auto first = static_cast<uint32_t>(combined->positions.size());
        combined->positions.insert(combined->positions.end(), part->positions.begin(), part->positions.end());
        combined->normals.insert(combined->normals.end(), part->normals.begin(), part->normals.end());
        combined->uvs.insert(combined->uvs.end(), part->uvs.begin(), part->uvs.end());
        for (uint32_t index : part->indices) {
            combined->indices.push_back(first + index);
        }
    }
    return combined;
}

}  // namespace Taviq::Kelvor::MeshGenUtils
