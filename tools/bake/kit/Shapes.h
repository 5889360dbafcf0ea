#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "kit/Mesh.h"

namespace Bake {

/// The placement whose local x, y and z run along `x`, `y` and `z` (unit and square to one another) from `origin`.
inline glm::mat4 AxesFrame(const glm::vec3& x, const glm::vec3& y, const glm::vec3& z, const glm::vec3& origin) {
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(origin, 1.0f);
    return m;
}

/// A box whose edges and corners are rounded, with its own radius on each of its six sides (a radius of 0 keeps
/// that side sharp). `Project` maps a point of the outer box onto the rounded surface: this is how the shapes and
/// the vehicle bodies get their smooth, exact normals.
struct RoundedBoxSurface {
    glm::vec3 min{-0.5f};
    glm::vec3 max{0.5f};
    glm::vec3 radiusLow{0.1f};   ///< m, at the min side of each axis
    glm::vec3 radiusHigh{0.1f};  ///< m, at the max side of each axis

    struct Point {
        glm::vec3 position;
        glm::vec3 normal;
    };
    /// `faceAxis` is the axis of the face that the point lies on; a face whose own side is sharp stays flat.
    [[nodiscard]] Point Project(const glm::vec3& onBox, int faceAxis = -1) const;

    /// Coordinates along one axis: the two ends, `segments` steps through each rounded edge, the given breaks,
    /// and more points wherever two would be further apart than `maxStep`.
    [[nodiscard]] std::vector<float> Stops(int axis, int segments, std::span<const float> breaks = {}, float maxStep = 1e9f) const;
};

/// Calls `emit` for every cell of one face of the box: `axis` and `high` pick the face, `first` and `second` are
/// the stops along the face's other two axes in increasing axis order. The four corners come counter-clockwise
/// seen from outside.
using FaceCell = std::function<void(const std::array<glm::vec3, 4>& onBox, glm::vec3 centre)>;
void ForEachFaceCell(int axis, bool high, const RoundedBoxSurface& box, std::span<const float> first, std::span<const float> second,
                     const FaceCell& emit);

/// Puts one cell of a surface into `mesh` with the given projection, keeping the front outside.
using SurfaceMap = std::function<RoundedBoxSurface::Point(const glm::vec3&)>;
void AddSurfaceCell(Mesh& mesh, const std::array<glm::vec3, 4>& onBox, const SurfaceMap& map, const glm::vec4& colour);

/// A rounded box centred on the origin. `radius` is clamped to half the smallest side.
[[nodiscard]] Mesh RoundedBox(const glm::vec3& size, float radius, int segments = 2);
/// A plain box centred on the origin.
[[nodiscard]] Mesh Box(const glm::vec3& size);

/// A surface of revolution round the y axis. `profile` holds (radius, height) points; a bend sharper than 40
/// degrees keeps a hard edge. Caps are made by profile points on the axis.
[[nodiscard]] Mesh Revolve(std::span<const glm::vec2> profile, int segments);
/// A cylinder round the y axis from 0 to `height`, with caps.
[[nodiscard]] Mesh Cylinder(float radius, float height, int segments, bool caps = true);

/// A round tube along `path`.
[[nodiscard]] Mesh Tube(std::span<const glm::vec3> path, float radius, int sides, bool caps = true);

/// A prism from a counter-clockwise polygon in the xy plane, from z = 0 to z = depth, its front edge (at z =
/// depth) bevelled by `bevel`. Without `back` the face at z = 0 is left open (for parts set against a surface).
[[nodiscard]] Mesh Extrude(std::span<const glm::vec2> polygon, float depth, float bevel = 0.0f, bool back = true);
/// A rounded rectangle centred on the origin, counter-clockwise.
[[nodiscard]] std::vector<glm::vec2> RoundedRectangle(float width, float height, float radius, int segments = 3);

/// Joins rings of equal size into a skin. Rings follow each other along the loft; each ring runs
/// counter-clockwise when seen from the last ring looking back at the first.
[[nodiscard]] Mesh Loft(std::span<const std::vector<glm::vec3>> rings, bool closedRings = true);

/// A closed solid through rings of equal size that follow each other along it, such as the stations of a body's
/// outline: flat faces, each turned away from the middle of the two rings it joins, both ends capped as fans, and
/// the faces that fold to nothing where a ring's points meet left out. What a model's shadow is cast from, in
/// place of its drawn levels.
[[nodiscard]] Mesh Hull(std::span<const std::vector<glm::vec3>> rings);

/// One row across the light that a vehicle's headlamps throw on the road: `ahead` m beyond where the light starts,
/// its half width (m), and the share of the light along its middle.
struct BeamRow {
    float ahead = 0.0f;
    float half = 0.0f;
    float alpha = 0.0f;
};
/// That light as a fan lying just over the ground (y = 0) ahead of `start` m along z, through `rows` from the nearest:
/// its vertex alpha is the light, brightest along the middle where the two lamps' light overlaps and fading to
/// nothing at its sides, so that it lies on the road as a soft pool rather than a shape with edges; `shoulders` is the
/// share of the light halfway out to a side, more for lamps set wide apart. Drawn with a material that only glows,
/// thrown on the road.
[[nodiscard]] Mesh HeadlightBeam(float start, std::span<const BeamRow> rows, float shoulders = 0.55f);

/// Triangulates a simple counter-clockwise polygon; returns index triples into it.
[[nodiscard]] std::vector<uint32_t> Triangulate(std::span<const glm::vec2> polygon);

}  // namespace Bake
