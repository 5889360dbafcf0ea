#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Engine {
class Mesh;
}

namespace Taviq::Kelvor {

struct ERIConnectorData;
struct ERIRoadData;

/// Flat surfaces over the road network for tools built on it: a strip along each road's centre line, a fan over each
/// junction, and one mesh of them all. The game draws the baked city instead.
namespace MeshGenUtils {

/// One generated surface, in the network's frame.
struct ProcMesh {
    std::vector<glm::vec3> Vertices;  ///< m
    std::vector<uint32_t> Triangles;  ///< three vertex indices for each triangle
    std::vector<glm::vec3> Normals;   ///< one for each vertex
    std::vector<glm::vec2> UV;        ///< one for each vertex
};

/// The road's strip, two vertices at each point of its centre line: the left edge, then the right one. Empty
/// without a centre line of two points.
[[nodiscard]] ProcMesh GenerateRoadMeshSegment(const ERIRoadData& road);
/// One strip for each road, in road order: the index is the road's identifier.
[[nodiscard]] std::vector<ProcMesh> GenerateRoadMeshSegments(std::span<const ERIRoadData> roads);
/// The junction's fan: its centre and, for each road that it joins, the two vertices of that road's strip at the
/// end that meets it. `roadMeshes` are the strips of `GenerateRoadMeshSegments`.
[[nodiscard]] ProcMesh GenerateConnectorMeshSegment(const ERIConnectorData& connector, std::span<const ProcMesh> roadMeshes);
[[nodiscard]] std::vector<ProcMesh> GenerateConnectorMeshSegments(std::span<const ERIConnectorData> connectors,
                                                                  std::span<const ProcMesh> roadMeshes);

/// The centre (vertex 0) and vertex 1 first, then the others by their angle round the centre from vertex 1.
[[nodiscard]] std::vector<glm::vec3> SortTriangleFanVertices(std::vector<glm::vec3> vertices);
/// A fan round vertex 0 over the others in their order, closed back to vertex 1, facing up.
[[nodiscard]] ProcMesh GenerateTriangleFan(const std::vector<glm::vec3>& vertices);
/// Degrees, 0 to 360, from `a` to `b` round the up axis: the angle between them, or 360 less it when `b` lies the
/// other way round.
[[nodiscard]] float CalcAngle(const glm::vec3& a, const glm::vec3& b);

/// An engine mesh of one surface under `name`.
[[nodiscard]] std::shared_ptr<Engine::Mesh> ProcMeshToMesh(const ProcMesh& mesh, std::string name);
/// Every surface as "ProcMeshSegment_" and its index, joined into one mesh of one range.
[[nodiscard]] std::shared_ptr<Engine::Mesh> ProcMeshesToCombinedMesh(std::span<const ProcMesh> meshes);

}  // namespace MeshGenUtils

}  // namespace Taviq::Kelvor
