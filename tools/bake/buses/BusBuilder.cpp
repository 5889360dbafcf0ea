#include "buses/BusBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>

#include <fmt/format.h>
#include <tbb/parallel_for.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "kit/Lod.h"
#include "kit/Occlusion.h"
#include "kit/Shapes.h"

namespace Bake {

namespace {

// Axes are glTF's: +x is the bus's left, +y up, +z its front. The origin is on the ground, midway between the
// axles. Doors are on the right (-x), the driver on the left (+x).

constexpr float kDistanceLod1 = 40.0f;  ///< m
/// m: from here the body keeps its outline and its parts but loses the curves' finer steps, and the saloon behind
/// the dark glass most of its detail. The plain qualities scale this down to the chase view's distance.
constexpr float kDistancePlain = 20.0f;
/// m from the bus's bounds from which its parts take their chase form: the chase camera stands some 11 m from the
/// nearest corner of every bus, as it rides and as it is turned round, and nearer only when the player draws it in.
constexpr float kDistanceChase = 7.0f;
/// m that the chase form's surfaces may stand off the full ones, under half a pixel from the chase camera, and how far
/// a vertex's normal and shade count as standing out (see `Simplify`): its normals keep within some 10 degrees, its
/// colours and baked shade within a tenth.
constexpr float kChaseError = 0.008f;
constexpr float kChaseShade = 0.08f;
/// Sides of a wheel seen close by, with a vent in every other one: twenty, with their ten vents, keep it round from
/// the kerb and the garage.
constexpr int kWheelSides = 20;
/// m from the bus's bounds: a camera this far out sees no dial on the dashboard
constexpr float kDistanceOutside = 1.0f;

glm::vec4 Rgba(const glm::vec3& c, float a = 1.0f) { return {c, a}; }

float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

glm::mat4 Translate(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

/// A frame whose +z is `normal` and whose +y is as near `up` as it can be, at `origin`.
glm::mat4 Frame(const glm::vec3& origin, const glm::vec3& normal, const glm::vec3& up = {0, 1, 0}) {
    glm::vec3 z = glm::normalize(normal);
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-5f)
        x = glm::cross(glm::vec3(0, 0, 1), z);
    x = glm::normalize(x);
    glm::vec3 y = glm::cross(z, x);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0);
    m[1] = glm::vec4(y, 0);
    m[2] = glm::vec4(z, 0);
    m[3] = glm::vec4(origin, 1);
    return m;
}

glm::quat RotationOf(const glm::mat4& frame) { return glm::quat_cast(glm::mat3(frame)); }

/// How far in from the flat of the tail's sides the bright rings of round rear lamps reach, m.
constexpr float kRoundLampsInner = 0.455f;

/// How far a mirror's camera turns out from straight back, and down, degrees.
constexpr float kMirrorToe = 6.0f;
constexpr float kMirrorDip = 4.0f;
/// How far the passenger mirror's camera looks down from level, degrees: over the seats' backs to the aisle.
constexpr float kSaloonMirrorDip = 9.0f;

/// The honeycomb picture's width over its height.
constexpr float kGrilleAspect = 4.0f;

/// A w x h quad in the xy plane facing +z; u runs along +x and v along +y.
Mesh FacingQuad(float w, float h, const glm::vec4& colour = glm::vec4(1.0f)) {
    Mesh quad;
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (const auto& c : corners) {
        Vertex v;
        v.position = {c.x * w, c.y * h, 0.0f};
        v.normal = {0, 0, 1};
        v.colour = colour;
        v.uv = c + 0.5f;
        quad.AddVertex(v);
    }
    quad.indices = {0, 1, 2, 0, 2, 3};
    return quad;
}

/// One rigid part of a bus: all of a rigid one, or the front or the rear of an articulated one.
struct Section {
    float front = 0, rear = 0;                         ///< z of its ends
    bool nose = true;                                  ///< a closed front with the cockpit
    bool tail = true;                                  ///< a closed rear
    std::vector<std::pair<float, std::string>> axles;  ///< z, and the name of its wheels ("WheelFront")
    std::vector<int> doors;                            ///< the description's doors on this part, front to rear
    int firstSeat = 0;
    std::string prefix;  ///< names its body and poles: "" or "Rear"
};

/// A part's chase form: its surfaces in the fewest steps that keep their shape, colour and baked shade, blended panes
/// and small meshes as they are.
MeshSet ChaseForm(const MeshSet& meshes, const std::map<std::string, Material>& materials) {
    MeshSet chase;
    for (const auto& [material, mesh] : meshes) {
        if (materials.at(material).blend || mesh.TriangleCount() < 24) {
            chase[material] = mesh;
            continue;
        }
        MeshSet simplified = Simplify(MeshSet{{material, mesh}}, 0.05f, kChaseError, kChaseShade);
        if (simplified.empty())
            chase[material] = mesh;
        else
            chase[material] = std::move(simplified.begin()->second);
    }
    return chase;
}

/// The outer skin: a rounded box, bent into a raked, bowed nose, narrowing slightly to the roof, with the
/// wheel arches cut into its sides.
class BodyShape {
public:
    BodyShape(const BusDescription& d, const Section& section) : d(d), nose(section.nose), tail(section.tail) {
        front = section.front;
        rear = section.rear;
        half = d.width / 2;
        box.min = {-half, d.skirtHeight, rear};
        box.max = {half, d.height, front};
        // An open end, where the bellows join, stays square.
        box.radiusLow = {d.planRadius, 0.0f, tail ? d.planRadius + 0.06f : 0.0f};
        box.radiusHigh = {d.planRadius, d.roofRadius, nose ? d.noseRadius : 0.0f};
        archRadius = d.wheelRadius + 0.08f;
        for (const auto& [z, name] : section.axles)
            arches.push_back(z);
        // The tail's upper corners round off into broad shoulders, as a moulded rear cap does, where the windows
        // leave room above them.
        float windows = d.TwoDecks() ? d.upperWindowTop : d.windowTop;
        shoulder = tail ? std::min(0.6f, d.height - windows - 0.06f) : 0.0f;
        if (shoulder < std::max(d.planRadius, d.roofRadius) + 0.05f)
            shoulder = 0.0f;
    }

    /// m; the radius of the tail's upper corners seen from behind, 0 where they keep the roof's own.
    [[nodiscard]] float Shoulder() const { return shoulder; }
    /// Where the shoulders have fully rounded, m from the tail; they blend into the roof's edge ahead of it.
    static constexpr float kShoulderFull = 0.15f, kShoulderStart = 1.5f;

    [[nodiscard]] float ArchTop() const { return d.wheelRadius + archRadius; }

    /// The lowest edge of the side at z: the skirt, or the arch over a wheel: a half circle, or a flat top whose
    /// corners round down to the height of the wheel's hub.
    [[nodiscard]] float Bottom(float z) const {
        for (float axle : arches) {
            float dz = std::abs(z - axle);
            if (dz >= archRadius)
                continue;
            if (d.lines.arches == BodyLines::Arches::Round)
                return d.wheelRadius + std::sqrt(archRadius * archRadius - dz * dz);
            const float corner = kSquareCorner, flat = archRadius - corner;
            if (dz <= flat)
                return ArchTop();
            float along = dz - flat;
            return ArchTop() - corner + std::sqrt(std::max(0.0f, corner * corner - along * along));
        }
        return d.skirtHeight;
    }
    static constexpr float kSquareCorner = 0.26f;  ///< m, the corners' radius of a flat-topped arch

    /// m, how far the roof stands above its height at z: a dome towards the front, a tower over the engine.
    [[nodiscard]] float Rise(float z) const {
        float rise = 0.0f;
        if (nose && d.lines.frontDome > 0.0f)
            rise += d.lines.frontDome * Smooth(front - d.lines.domeLength, front - 0.35f, z);
        if (tail && d.lines.rearTower > 0.0f) {
            float start = rear + d.lines.towerLength;
            rise += d.lines.rearTower * Smooth(start, start - 0.45f, z);
        }
        return rise;
    }
    /// The height from which the roof's rise lifts the skin, fully at the roof: the top of the highest windows.
    [[nodiscard]] float RiseFoot() const { return d.TwoDecks() ? d.upperWindowTop : d.windowTop; }

    [[nodiscard]] glm::vec3 Remap(glm::vec3 p) const {
        float top = ArchTop();
        if (p.y < top) {
            float bottom = Bottom(p.z);
            float t = (p.y - d.skirtHeight) / (top - d.skirtHeight);
            p.y = bottom + t * (top - bottom);
        }
        return p;
    }

    [[nodiscard]] glm::vec3 Deform(glm::vec3 p) const {
        float z = p.z;
        p.x *= 1.0f - 0.02f * Smooth(d.windowBottom, d.height, p.y);
        float across = std::clamp(p.x / half, -1.0f, 1.0f);
        if (nose) {
            const FaceDescription& face = d.face;
            float weight = Smooth(front - 1.3f, front - 0.05f, z);
            p.z -= std::tan(glm::radians(d.windscreenRake)) * std::max(0.0f, p.y - (d.windscreenBottom - 0.1f)) * weight;
            // The nose bows out across its width, the lower front leans out over the bumper, and the roof's edge
            // may overhang the windscreen as a brow.
            float tip = Smooth(front - 0.6f, front, z);
            p.z += face.bow * (1.0f - across * across) * tip;
            p.z += face.chin * Smooth(d.windscreenBottom, Bumper(d), p.y) * tip;
            p.z += face.brow * Smooth(d.windowTop - 0.1f, d.windowTop + 0.12f, p.y) * tip;
        }
        if (tail) {
            float weight = Smooth(rear + 1.0f, rear + 0.05f, z);
            p.z += std::tan(glm::radians(4.0f)) * std::max(0.0f, p.y - 1.3f) * weight;
            p.z -= 0.03f * (1.0f - across * across) * Smooth(rear + 0.5f, rear, z);
            if (shoulder > 0.0f)
                RoundShoulder(p, Smooth(rear + kShoulderStart, rear + kShoulderFull, z));
        }
        p.y += Rise(z) * Smooth(RiseFoot(), d.height, p.y);
        return p;
    }

    /// Pulls a point of the cross-section's upper corner in towards a corner of radius `shoulder`, by `weight`:
    /// each point moves along its ray from the big corner's centre, so that the outline lands on the big arc and
    /// the rear face inside it shrinks with it.
    void RoundShoulder(glm::vec3& p, float weight) const {
        const float R = shoulder;
        const glm::vec2 centre(half - R, d.height - R);
        glm::vec2 q(std::abs(p.x) - centre.x, p.y - centre.y);
        if (weight <= 0.0f || q.x <= 0.0f || q.y <= 0.0f)
            return;
        float length = glm::length(q);
        glm::vec2 u = q / length;
        // Where the ray leaves the box's own outline: a side, the roof, or the elliptic corner of radii rx, ry.
        const float rx = box.radiusHigh.x, ry = box.radiusHigh.y;
        const glm::vec2 e(R - rx, R - ry);
        float outline;
        if (R * u.y / u.x <= e.y)
            outline = R / u.x;
        else if (R * u.x / u.y <= e.x)
            outline = R / u.y;
        else {
            // |(t u - e) / r| = 1, the far root.
            glm::vec2 a = u / glm::vec2(rx, ry), b = e / glm::vec2(rx, ry);
            float A = glm::dot(a, a), B = -2.0f * glm::dot(a, b), C = glm::dot(b, b) - 1.0f;
            outline = (-B + std::sqrt(std::max(0.0f, B * B - 4.0f * A * C))) / (2.0f * A);
        }
        float scaled = length * R / std::max(outline, 1e-4f);
        glm::vec2 moved = centre + u * glm::mix(length, scaled, weight);
        p.x = std::copysign(moved.x, p.x);
        p.y = moved.y;
    }

    [[nodiscard]] glm::vec3 Position(const glm::vec3& onBox, int axis) const { return Deform(box.Project(Remap(onBox), axis).position); }

    /// The surface point and normal for a point of the outer box on the face `axis`.
    [[nodiscard]] RoundedBoxSurface::Point At(const glm::vec3& onBox, int axis) const {
        glm::vec3 p = Position(onBox, axis);
        glm::vec3 projected = box.Project(Remap(onBox), axis).normal;
        int a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
        const float e = 2e-3f;
        glm::vec3 da(0.0f), db(0.0f);
        da[a] = e;
        db[b] = e;
        glm::vec3 ta = Position(onBox + da, axis) - Position(onBox - da, axis);
        glm::vec3 tb = Position(onBox + db, axis) - Position(onBox - db, axis);
        glm::vec3 n = glm::cross(ta, tb);
        if (glm::length(n) < 1e-10f)
            return {p, projected};
        n = glm::normalize(n);
        if (glm::dot(n, projected) < 0.0f)
            n = -n;
        return {p, n};
    }

    /// The top of the bumper, m.
    static float Bumper(const BusDescription&) { return 0.5f; }

    const BusDescription& d;
    bool nose, tail;
    RoundedBoxSurface box;
    float front = 0, rear = 0, half = 0;
    float archRadius = 0.56f;
    float shoulder = 0.0f;
    std::vector<float> arches;
};

struct Span {
    float from, to;  ///< z, from < to
    [[nodiscard]] bool Contains(float z, float margin = 0.0f) const { return z > from - margin && z < to + margin; }
};

/// Puts the seat's side profile (forward u, up v) across `width` from `x0`, on the floor at `floorY`, at z.
Mesh SeatMesh(float width, float backHeight) {
    // A slim shell: cushion, then the back rising from its rear edge.
    const std::vector<glm::vec2> profile = {{-0.22f, 0.4f},       {0.22f, 0.4f},
                                            {0.25f, 0.44f},       {0.22f, 0.485f},
                                            {-0.14f, 0.485f},     {-0.19f, backHeight - 0.03f},
                                            {-0.22f, backHeight}, {-0.26f, backHeight - 0.02f},
                                            {-0.24f, 0.45f}};
    Mesh seat = Extrude(profile, width, 0.0f);
    // Profile u runs along the bus, the extrusion across it.
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(0, 0, 1, 0);
    m[1] = glm::vec4(0, 1, 0, 0);
    m[2] = glm::vec4(1, 0, 0, 0);
    seat.Transform(m);
    return seat;
}

/// The node that carries a part's body for the game: its collider's box about the node, and its mass. Written from
/// the description as it stands, never from the meshes, so that the look may change without moving the physics.
void AddBody(Node& parent, const char* name, const BodyPhysics& body) {
    Node& node = parent.Child(name, body.centre);
    node.extras = {{"box", {body.size.x, body.size.y, body.size.z}}, {"mass", body.mass}};
}

class Builder {
public:
    Builder(const BusDescription& d, Section section) : d(d), section(std::move(section)), shape(d, this->section) {
        front = shape.front;
        rear = shape.rear;
        half = shape.half;
        float nose = d.wheelbase / 2 + d.frontOverhang;
        for (int index : this->section.doors) {
            const auto& door = d.doors[static_cast<size_t>(index)];
            doors.push_back({nose - door.centre - door.width / 2, nose - door.centre + door.width / 2});
        }
        bus.name = d.name;
        bus.root.name = d.name;
    }

    BakedBus Build() {
        Materials();
        Atlas();
        Shell();
        Openings();
        Details();
        Lamps();
        Wheels();
        Doors();
        if (section.nose) {
            Mirrors();
            Cockpit();
        }
        MirrorFlanks();
        Interior();
        Anchors();
        Finish();
        if (section.nose)
            HeadlightBeam();
        BakedBus result;
        result.model = std::move(bus);
        result.images.push_back({atlasFile, atlas.Compose()});
        // Paint takes its colour from three columns of a tiny texture, chosen by UV: the factory livery for any
        // viewer, and a red and green mask at the same place for the game's recolouring. The third column is white
        // and unmasked: small black and rubber parts that move with a painted one keep their own vertex colour
        // there, and cost no draw of their own.
        Image livery(12, 2), mask(12, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 12; ++x) {
                livery.Set(x, y, x < 4 ? Rgba(d.primary) : x < 8 ? Rgba(d.secondary) : glm::vec4(1.0f));
                mask.Set(x, y, x < 4 ? glm::vec4(1, 0, 0, 1) : x < 8 ? glm::vec4(0, 1, 0, 1) : glm::vec4(0, 0, 0, 1));
            }
        result.images.push_back({d.name + "Livery.png", livery});
        result.images.push_back({d.name + "LiveryDecal.png", Image(4, 4, glm::vec4(0.0f))});
        result.images.push_back({d.name + "PaintMask.png", mask});
        result.images.push_back({d.name + "MirrorView.png", MirrorView()});
        result.images.push_back({d.name + "Grain.png", Grain()});
        return result;
    }

private:
    /// An electric bus's power dial: kW to the wheels at full deflection, and back from them as the motor brakes.
    static constexpr int kPowerKw = 300, kRegenerationKw = 150;

    [[nodiscard]] bool Electric() const { return d.engine == BusDescription::Engine::Electric; }

    /// The console's picture, 128 x 96: its buttons' columns and the rows of the gear and the doors' buttons.
    static constexpr int kConsoleColumns = 5;
    static constexpr int kConsoleRows[2] = {38, 70};
    static constexpr glm::vec2 kConsoleSize{0.2f, 0.15f};  ///< m
    [[nodiscard]] static int ConsolePixel(int column) { return 16 + column * 24; }
    /// Where button `column` of `row` stands on the console, in its frame (x to the driver's right, y up its face).
    [[nodiscard]] static glm::vec2 ConsoleButton(int column, int row) {
        return {(static_cast<float>(ConsolePixel(column)) / 128.0f - 0.5f) * kConsoleSize.x,
                (0.5f - static_cast<float>(kConsoleRows[row]) / 96.0f) * kConsoleSize.y};
    }

    // ---- materials and textures ------------------------------------------------------------------------------

    /// The tone of a mirror's glass while it shows no camera's picture: a little lighter towards the top, where a
    /// glass catches the sky, and darker round its rim. It pictures nothing: the game lights it as the scene is lit.
    static Image MirrorView() {
        constexpr int w = 16, h = 32;
        Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float fx = (static_cast<float>(x) + 0.5f) / w, fy = (static_cast<float>(y) + 0.5f) / h;
                float tone = 1.0f - 0.25f * fy;
                float rim = std::min({fx, 1.0f - fx, fy, 1.0f - fy});
                tone *= 0.8f + 0.2f * std::clamp(rim * 8.0f, 0.0f, 1.0f);
                image.Set(x, y, glm::vec4(glm::vec3(tone), 1.0f));
            }
        return image;
    }

    /// The grain moulded into the cab's plastics, `kGrainTile` m to a tile that repeats without a seam: round pebbles,
    /// bright on their tops and dark between them, as the light falls across a moulded grain, drawn pale for the
    /// vertex colour to darken.
    static Image Grain() {
        constexpr int n = 128, cells = 16, cell = n / cells;
        // One pebble in each cell of a grid that wraps round the tile, somewhere inside its cell.
        auto pebble = [&](int i, int j) {
            const int ci = (i + cells) % cells, cj = (j + cells) % cells;
            return glm::vec2(static_cast<float>(i) + 0.1f + 0.8f * Bake::Grain(ci, cj, 11),
                             static_cast<float>(j) + 0.1f + 0.8f * Bake::Grain(ci, cj, 12)) *
                   static_cast<float>(cell);
        };
        Image grain(n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const glm::vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                float nearest = 1e9f, second = 1e9f;
                for (int j = y / cell - 1; j <= y / cell + 1; ++j)
                    for (int i = x / cell - 1; i <= x / cell + 1; ++i) {
                        const float dist = glm::distance(p, pebble(i, j));
                        second = std::min(second, std::max(dist, nearest));
                        nearest = std::min(nearest, dist);
                    }
                // The valley between two pebbles is where the two nearest are as near as each other.
                const float valley = 1.0f - Smooth(0.0f, 1.8f, second - nearest);
                const float dome = 1.0f - Smooth(0.0f, static_cast<float>(cell) * 0.7f, nearest);
                const float tone = 0.78f + 0.13f * dome - 0.13f * valley + 0.05f * Bake::Grain(x, y, 5);
                grain.Set(x, y, glm::vec4(glm::vec3(tone), 1.0f));
            }
        return grain;
    }

    /// Lays the grain over a mesh, each face from the side it looks to, a tile every `kGrainTile` m.
    static void GrainUv(Mesh& mesh) {
        for (auto& v : mesh.vertices) {
            const glm::vec3 n = glm::abs(v.normal), p = v.position / kGrainTile;
            v.uv = n.y >= n.x && n.y >= n.z ? glm::vec2(p.x, p.z) : n.x >= n.z ? glm::vec2(p.z, p.y) : glm::vec2(p.x, p.y);
        }
    }
    /// m of the cab's plastics to one tile of their grain: pebbles of some 12 mm, which the seat's view still shows.
    static constexpr float kGrainTile = 0.2f;

    void Materials() {
        auto& m = bus.materials;
        m["Paint"] = MakeMaterial(glm::vec4(1.0f), 0.15f, 0.32f);
        m["Paint"].clearCoat = 0.5f;
        m["Paint"].texture = d.name + "Livery.png";
        m["Paint"].extras = {{"paintMask", d.name + "PaintMask.png"},
                             {"primaryColor", {d.primary.r, d.primary.g, d.primary.b}},
                             {"secondaryColor", {d.secondary.r, d.secondary.g, d.secondary.b}}};
        m["Trim"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.45f);
        // Black plastic and rubber with a soft sheen: a stronger coat mirrored the sky as much as the glass beside
        // it at a glancing angle, and the pillars melted into the window band.
        m["Trim"].clearCoat = 0.12f;
        // The window band and pillars are seen from inside too.
        m["Trim"].doubleSided = true;
        for (const char* glass : {"Glass", "WindscreenGlass"}) {
            bool front = std::string_view(glass) == "WindscreenGlass";
            // The saloon's glass is a light tint that mirrors little head on, so that by day the lit saloon and the
            // passengers aboard read through the rear and side windows from the chase camera.
            m[glass] = MakeMaterial(front ? glm::vec4(0.05f, 0.07f, 0.08f, 0.8f) : glm::vec4(0.06f, 0.075f, 0.085f, 0.5f), 0.0f, 0.04f);
            m[glass].blend = true;
            m[glass].extras = {{"reflection", front ? 0.9 : 0.5}};
            m[glass].doubleSided = true;
        }
        m["Lamps"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.15f);
        m["Lamps"].extras = {{"shader", "Kelvor/BusLightsControlled"},
                             {"lampAttribute", "_LAMP"},
                             {"lamps",
                              {{"Position", 1},
                               {"LowBeam", 2},
                               {"HighBeam", 3},
                               {"IndicatorLeft", 4},
                               {"IndicatorRight", 5},
                               {"Brake", 6},
                               {"Reverse", 7},
                               {"Interior", 8}}}};
        // Lamps sit flush in the skin, whose shadow covers theirs.
        m["Lamps"].extras["castShadows"] = false;
        m["Interior"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.8f);
        // The saloon under its ceiling lamps shows through the windows after dark. Its seats and poles stand under the
        // roof, in the body's own shadow; by day the glass all round lets in enough of the sky that from the chase
        // camera the rows of seats read through the rear window.
        m["Interior"].extras = {{"nightLight", 0.85}, {"windowLight", 0.75}, {"castShadows", false}};
        m["Wheel"] = MakeMaterial(glm::vec4(1.0f), 0.1f, 0.55f);
        // The cab's mouldings are grained and matt, as a bus's plastics are: a smooth finish caught the light
        // through the windscreen and read as one flat grey sheet from the seat.
        m["Dashboard"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.8f);
        m["Dashboard"].texture = d.name + "Grain.png";
        // The cab under the roof gets the daylight through the windscreen and the door, and after dark the glow of
        // its dials, so that the wheel, the console and the dash read apart from the driver's seat.
        m["Dashboard"].extras = {{"lampAttribute", "_LAMP"},
                                 {"lamps", {{"IndicatorLeft", 4}, {"IndicatorRight", 5}}},
                                 {"nightLight", 0.45},
                                 {"windowLight", 1.2}};
        for (size_t i = 0; i < d.doors.size(); ++i)
            m["Dashboard"].extras["lamps"][fmt::format("Door{}", i)] = 10 + static_cast<int>(i);
        // The steering wheel's rim and spokes: the same grain, worn smooth enough to keep a sheen where the hands go,
        // so that its roundness shows.
        m["Grip"] = MakeMaterial(glm::vec4(1.0f), 0.0f, 0.42f);
        m["Grip"].texture = d.name + "Grain.png";
        m["Grip"].extras = {{"windowLight", 1.0}, {"nightLight", 0.3}};
        atlasFile = d.name + "Atlas.png";
        // Dials and badges: pictures from the atlas, cut out where it is clear.
        m["Decals"] = MakeMaterial(glm::vec4(1.0f), 0.3f, 0.3f);
        m["Decals"].texture = atlasFile;
        m["Decals"].alphaCutoff = 0.5f;
        // The dials and panels of the dashboard, backlit after dark.
        m["Instruments"] = m["Decals"];
        m["Instruments"].extras = {{"nightLight", 1.0}, {"windowLight", 0.6}};
        // The company's name and logo on the flanks, lettered on the paint; the game gives it its picture.
        m["Livery"] = MakeMaterial(glm::vec4(1.0f), 0.1f, 0.35f);
        m["Livery"].texture = d.name + "LiveryDecal.png";
        m["Livery"].blend = true;  // blended, so that small letters far off thin out instead of breaking up
        // The dark under the bus where it meets the road: sky light does not reach there.
        m["ContactShadow"] = MakeMaterial({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 1.0f);
        m["ContactShadow"].blend = true;
        m["HeadlightBeam"] = HeadlightBeamMaterial();
        // A mirror shows the street behind as bright as it is there, whatever light falls on the glass: lit like a
        // panel, it stood dark in the bus's own shade beside the windscreen.
        m["Mirror"] = MakeMaterial({0.8f, 0.85f, 0.9f, 1.0f}, 1.0f, 0.05f);
        m["Mirror"].unlit = true;
        m["Mirror"].extras = {{"flippedU", true}, {"textureSize", {256, 512}}};
        // A mirror while the settings give it no camera: silvered glass, lit as everything round it is, mirroring
        // the sky's colour and showing no picture of its own.
        m["MirrorFallback"] = MakeMaterial({0.5f, 0.54f, 0.58f, 1.0f}, 0.0f, 0.1f);
        m["MirrorFallback"].clearCoat = 1.0f;
        m["MirrorFallback"].texture = d.name + "MirrorView.png";
        m["MirrorFallback"].extras = {{"windowLight", 0.6}};
    }

    void Atlas() {
        Gauge("Speed", 0, 120, 20, 0);
        if (Electric()) {
            // The motor's power in kW, and back below zero as it brakes; the battery's charge in place of fuel.
            Gauge("Power", -kRegenerationKw, kPowerKw, 100, 0);
            SmallGauge("Charge", {0.2f, 0.8f, 0.35f});
        } else {
            Gauge("Rpm", 0, 30, 5, 25);
            SmallGauge("Fuel", {0.9f, 0.6f, 0.05f});
        }
        SmallGauge("Heat", {0.2f, 0.5f, 1.0f});
        // A dark honeycomb for a mesh grille, kGrilleAspect times as wide as it is high.
        Image grille(128, 32, {0.12f, 0.125f, 0.13f, 1.0f});
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 22; ++col)
                grille.FillCircle(3.0f + static_cast<float>(col) * 5.8f + (row % 2 ? 2.9f : 0.0f), 3.0f + static_cast<float>(row) * 5.2f,
                                  2.2f, {0.005f, 0.005f, 0.006f, 1.0f});
        atlas.Add("Grille", grille);
        RoofFans();
        CockpitPanels();
        Image badge(128, 24, glm::vec4(0.0f));
        // Large letters where the name fits, smaller ones, centred on the plate, for a long name.
        const int scale = Image::TextWidth(d.maker, 3) <= 124 ? 3 : 2;
        const int w = Image::TextWidth(d.maker, scale);
        const int top = (24 - 7 * scale) / 2;
        badge.Text((128 - w) / 2, top, d.maker, scale, {0.85f, 0.87f, 0.9f, 1.0f});
        atlas.Add("Badge", badge);
        Emblem();
        RearPictures();
        CondenserGrilles();
    }

    /// The maker's emblem for the middle of the tail: a chrome mark round the maker's initial, its shape the maker's
    /// own (a ring, a diamond, a shield or wings), so that a maker's models share it and differ from the others'.
    void Emblem() {
        Image emblem(64, 64, glm::vec4(0.0f));
        unsigned sum = 0;
        for (char c : d.maker)
            sum += static_cast<unsigned char>(c);
        const int shape = static_cast<int>(sum % 4);
        const glm::vec4 inner{0.04f, 0.045f, 0.06f, 1.0f};
        auto chrome = [](int y) { return glm::vec4(glm::vec3(glm::mix(0.9f, 0.42f, static_cast<float>(y) / 63.0f)), 1.0f); };
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float fx = static_cast<float>(x) - 31.5f, fy = static_cast<float>(y) - 31.5f;
                float outer = 0.0f;  // how far inside the mark: < 0 outside, 0..4 its bright rim, beyond its dark field
                switch (shape) {
                    case 0:
                        outer = 30.0f - std::hypot(fx, fy);
                        break;
                    case 1:
                        outer = (31.0f - std::abs(fx) - std::abs(fy)) * 0.72f;
                        break;
                    case 2: {
                        // Straight shoulders, then the sides curve in to a point.
                        float width = fy < 0.0f ? 26.0f : 26.0f * std::sqrt(std::max(0.0f, 1.0f - fy * fy / (31.0f * 31.0f)));
                        outer = std::min(width - std::abs(fx), fy + 28.0f);
                        break;
                    }
                    default: {
                        // A disc with swept wings either side.
                        float disc = 17.0f - std::hypot(fx, fy);
                        float wing = std::min(31.0f - std::abs(fx), 7.0f - std::abs(fy + 2.0f + std::abs(fx) * 0.12f));
                        outer = std::max(disc, std::min(wing, 2.5f));
                        break;
                    }
                }
                if (outer > 0.0f)
                    emblem.Set(x, y, outer < 4.0f ? chrome(y) : inner);
            }
        const std::string initial = d.maker.empty() ? std::string("K") : d.maker.substr(0, 1);
        const int scale = shape == 3 ? 3 : 4;
        emblem.Text(32 - Image::TextWidth(initial, scale) / 2, 32 - 7 * scale / 2, initial, scale, chrome(20));
        atlas.Add("Emblem", emblem);
    }

    /// Each air-conditioning unit's condenser honeycomb, drawn to the shape of the panel on its sides, so that its
    /// cells stay round and it shows no seams however long and low the unit is.
    void CondenserGrilles() {
        for (size_t i = 0; i < d.roofUnits.size(); ++i) {
            const auto& unit = d.roofUnits[i];
            if (unit.kind != RoofUnitDescription::Kind::Box)
                continue;
            const glm::vec2 panel = CondenserPanel(unit);
            const int h = 24, w = std::clamp(static_cast<int>(std::lround(static_cast<float>(h) * panel.x / panel.y)), 24, 448);
            // A pale frame round it with a dark shadow inside its upper edge, so that the grille reads as a panel set
            // into the housing rather than as a dark stripe along it.
            Image grille(w, h, {0.3f, 0.31f, 0.33f, 1.0f});
            grille.FillRect(2, 2, w - 4, h - 4, {0.12f, 0.125f, 0.13f, 1.0f});
            grille.FillRect(2, 2, w - 4, 1, {0.03f, 0.03f, 0.035f, 1.0f});
            const int columns = static_cast<int>((static_cast<float>(w) - 7.0f) / 5.8f);
            const float margin = (static_cast<float>(w) - 5.8f * static_cast<float>(columns - 1) - 2.9f) / 2;
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < columns; ++col)
                    grille.FillCircle(margin + static_cast<float>(col) * 5.8f + (row % 2 ? 2.9f : 0.0f),
                                      6.8f + static_cast<float>(row) * 5.2f, 2.2f, {0.005f, 0.005f, 0.006f, 1.0f});
            atlas.Add(fmt::format("Condenser{}", i), grille);
        }
    }

    /// The honeycomb panel on each side of an air-conditioning unit, m along the unit and up: within the flat of its
    /// side, between the rounded edges.
    static glm::vec2 CondenserPanel(const RoofUnitDescription& unit) { return {unit.length * 0.62f, unit.height * 0.42f}; }

    /// The roof units' printed parts: a fan under its wire guard, cut out so that the housing's colour shows round it,
    /// and a louvred intake, dark slots under light lips.
    void RoofFans() {
        // The chase camera sees a fan some twenty pixels wide and nearly edge-on: swept blades dark in a near black
        // shroud, under a wire guard of rings and bars with a bold hub, so that what the blur leaves of it is a dark
        // disc crossed by bright wire inside the unit's bright rim, not a grey smudge.
        Image fan(64, 64, glm::vec4(0.0f));
        fan.FillCircle(32.0f, 32.0f, 27.0f, {0.012f, 0.013f, 0.015f, 1.0f});
        const glm::vec4 blade{0.045f, 0.047f, 0.05f, 1.0f}, wire{0.2f, 0.21f, 0.22f, 1.0f};
        for (int k = 0; k < 5; ++k)
            for (int step = 0; step <= 12; ++step) {
                const float t = static_cast<float>(step) / 12.0f;
                const float a = glm::two_pi<float>() / 5.0f * static_cast<float>(k) + 0.7f * t;
                fan.FillCircle(32.0f + std::cos(a) * (8.0f + 16.0f * t), 32.0f + std::sin(a) * (8.0f + 16.0f * t), 2.0f + 2.5f * t, blade);
            }
        for (float ring : {12.5f, 18.5f, 24.5f})
            fan.FillCircle(32.0f, 32.0f, ring + 0.7f, wire, ring - 0.7f);
        for (int k = 0; k < 4; ++k) {
            const float a = glm::half_pi<float>() * static_cast<float>(k) + 0.785f;
            fan.Line(glm::vec2(32.0f) + 7.0f * glm::vec2(std::cos(a), std::sin(a)),
                     glm::vec2(32.0f) + 26.0f * glm::vec2(std::cos(a), std::sin(a)), 1.8f, wire);
        }
        fan.FillCircle(32.0f, 32.0f, 6.0f, {0.4f, 0.41f, 0.43f, 1.0f});
        fan.FillCircle(32.0f, 32.0f, 2.5f, {0.1f, 0.1f, 0.11f, 1.0f});
        atlas.Add("RoofFan", fan);
        Image louvre(64, 32, {0.02f, 0.02f, 0.022f, 1.0f});
        for (int y = 3; y < 30; y += 6) {
            louvre.FillRect(2, y, 60, 2, {0.42f, 0.43f, 0.45f, 1.0f});
            louvre.FillRect(2, y + 2, 60, 1, {0.2f, 0.2f, 0.21f, 1.0f});
        }
        atlas.Add("Louvre", louvre);
        // A gas roof's cylinder ends behind the grille of its fairing's tail: steel rings with dark valves.
        Image tanks(128, 32, {0.02f, 0.02f, 0.022f, 1.0f});
        for (int k = 0; k < 4; ++k) {
            const float cx = 16.0f + 32.0f * static_cast<float>(k);
            tanks.FillCircle(cx, 16.0f, 14.0f, {0.62f, 0.65f, 0.7f, 1.0f});
            tanks.FillCircle(cx, 16.0f, 11.0f, {0.45f, 0.48f, 0.52f, 1.0f});
            tanks.FillCircle(cx, 16.0f, 4.0f, {0.08f, 0.08f, 0.09f, 1.0f});
        }
        atlas.Add("TankEnds", tanks);
    }

    /// The tail's printed parts: the engine lid with its seam, latches and louvres (an electric bus's lid is plain,
    /// with a charging flap), and the number plate.
    void RearPictures() {
        const glm::vec4 seam{0.02f, 0.02f, 0.022f, 0.9f}, lip{0.3f, 0.31f, 0.33f, 1.0f};
        Image lid(256, 96, glm::vec4(0.0f));
        // The seam round the lid, two pixels wide, with rounded corners cut by hand.
        for (int x = 6; x < 250; ++x)
            for (int y : {2, 3, 92, 93})
                lid.Set(x, y, seam);
        for (int y = 6; y < 90; ++y)
            for (int x : {2, 3, 252, 253})
                lid.Set(x, y, seam);
        for (int k = 0; k < 4; ++k) {
            lid.Set(4 + k / 2, 4 + k % 2, seam);
            lid.Set(250 + k / 2, 4 + k % 2, seam);
            lid.Set(4 + k / 2, 90 + k % 2, seam);
            lid.Set(250 + k / 2, 90 + k % 2, seam);
        }
        // Two latches at the top corners.
        lid.FillRect(16, 8, 14, 5, lip);
        lid.FillRect(226, 8, 14, 5, lip);
        if (d.engine == BusDescription::Engine::Electric) {
            // A round charging flap on the kerb side's opposite corner, and a green stripe that says electric.
            lid.FillCircle(222.0f, 62.0f, 13.0f, seam);
            lid.FillCircle(222.0f, 62.0f, 11.0f, {0.1f, 0.1f, 0.11f, 1.0f});
            lid.FillCircle(222.0f, 62.0f, 4.0f, {0.1f, 0.55f, 0.25f, 1.0f});
            lid.FillRect(20, 78, 216, 4, {0.1f, 0.55f, 0.25f, 1.0f});
        }
        // A combustion engine breathes through a grille of real slats in the lid's lower half (see EngineLid).
        atlas.Add("RearLid", lid);
        // The plate: black letters on white in a thin black rim, the registration made up from the model's name.
        Image plate(128, 28, {0.02f, 0.02f, 0.02f, 1.0f});
        plate.FillRect(2, 2, 124, 24, {0.92f, 0.92f, 0.88f, 1.0f});
        plate.FillRect(3, 3, 10, 22, {0.05f, 0.2f, 0.6f, 1.0f});
        std::string digits;
        for (char c : d.name)
            if (c >= '0' && c <= '9')
                digits += c;
        std::string registration = fmt::format("QW {} {}", digits, d.name.substr(0, 2));
        for (char& c : registration)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        int plateWidth = Image::TextWidth(registration, 2);
        plate.Text(15 + (111 - plateWidth) / 2, 7, registration, 2, {0.02f, 0.02f, 0.02f, 1.0f});
        atlas.Add("Plate", plate);
    }

    /// The printed faces of the dashboard: switches with their lamps, the route screen, the console's labels and
    /// the ticket machine's screen.
    void CockpitPanels() {
        const glm::vec4 panel{0.045f, 0.047f, 0.052f, 1.0f}, rocker{0.11f, 0.115f, 0.12f, 1.0f}, label{0.75f, 0.77f, 0.8f, 1.0f};
        const glm::vec4 lamps[] = {{0.1f, 0.8f, 0.15f, 1}, {1.0f, 0.6f, 0.05f, 1}, {0.15f, 0.45f, 1.0f, 1}, {0.9f, 0.1f, 0.05f, 1}};
        // The console beside the binnacle, in three rows as the driver's right hand finds them: the rocker switches,
        // the gear, kneel and ramp buttons, and the doors' buttons. Where each button stands is `ConsoleButton`'s.
        Image console(128, 96, panel);
        for (int k = 0; k < 6; ++k) {
            const int x = 6 + k * 20;
            console.FillRect(x, 3, 16, 17, rocker);
            console.FillRect(x + 1, 4, 14, 7, {0.16f, 0.165f, 0.17f, 1});
            console.FillRect(x + 5, 21, 6, 3, lamps[k % 4]);
        }
        const char* names[] = {"D", "N", "R"};
        for (int k = 0; k < 3; ++k)
            console.Text(ConsolePixel(k) - 2, 50, names[k], 1, label);
        console.Text(ConsolePixel(3) - 14, 50, "KNEEL", 1, label);
        console.Text(ConsolePixel(0) - 5, 83, "DOORS", 1, label);
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 5; ++k)
                console.FillCircle(static_cast<float>(ConsolePixel(k)), static_cast<float>(kConsoleRows[row]), 9.5f,
                                   {0.1f, 0.105f, 0.11f, 1});
        atlas.Add("PanelConsole", console);
        Image screen(192, 72, panel);
        screen.FillRect(6, 6, 110, 60, {0.02f, 0.05f, 0.1f, 1});
        screen.Text(12, 12, "ROUTE", 2, {1.0f, 0.75f, 0.2f, 1});
        screen.FillRect(12, 34, 98, 3, {0.2f, 0.6f, 1.0f, 1});
        for (int k = 0; k < 5; ++k)
            screen.FillCircle(14.0f + static_cast<float>(k) * 23.0f, 35.5f, 3.5f, label);
        screen.Text(12, 46, "STOP", 1, label);
        for (int k = 0; k < 3; ++k) {
            const int column = k % 2, row = k / 2;
            screen.FillCircle(140.0f + static_cast<float>(column) * 30.0f, 20.0f + static_cast<float>(row) * 30.0f, 11.0f, rocker);
            screen.FillCircle(140.0f + static_cast<float>(column) * 30.0f, 20.0f + static_cast<float>(row) * 30.0f, 3.0f, lamps[k]);
        }
        atlas.Add("PanelScreen", screen);
        // The driver's display between the dials: the gear, the odometer and the stop's progress bar.
        Image cluster(96, 68, {0.01f, 0.015f, 0.03f, 1.0f});
        cluster.FillRect(0, 0, 96, 2, rocker);
        if (Electric()) {
            // A motor has no gear to show: the drive's readiness and the battery's level as a bar of cells.
            cluster.Text(6, 8, "READY", 1, {0.2f, 0.85f, 0.35f, 1});
            cluster.FillRect(6, 20, 28, 14, {0.5f, 0.52f, 0.55f, 1});
            cluster.FillRect(34, 24, 3, 6, {0.5f, 0.52f, 0.55f, 1});
            cluster.FillRect(8, 22, 24, 10, {0.01f, 0.015f, 0.03f, 1});
            for (int k = 0; k < 4; ++k)
                cluster.FillRect(9 + k * 6, 23, 5, 8, {0.2f, 0.85f, 0.35f, 1});
        } else {
            cluster.Text(8, 8, "D", 4, {0.2f, 0.85f, 0.35f, 1});
        }
        cluster.Text(40, 10, "12:45", 1, label);
        cluster.Text(40, 24, "48213", 1, label);
        cluster.FillRect(8, 46, 80, 4, {0.08f, 0.1f, 0.14f, 1});
        cluster.FillRect(8, 46, 52, 4, {0.2f, 0.6f, 1.0f, 1});
        cluster.Text(8, 56, "KM", 1, {0.5f, 0.52f, 0.55f, 1});
        atlas.Add("ClusterScreen", cluster);
        // The tell-tales over it, dark until lit: a row of small coloured symbols on black.
        Image telltales(128, 16, {0.01f, 0.01f, 0.012f, 1.0f});
        for (int k = 0; k < 8; ++k)
            telltales.FillRect(6 + k * 15, 4, 9, 8, glm::vec4(glm::vec3(lamps[k % 4]) * 0.45f, 1.0f));
        atlas.Add("Telltales", telltales);
        Image ticket(64, 40, {0.05f, 0.12f, 0.2f, 1.0f});
        ticket.FillRect(4, 4, 56, 10, {0.15f, 0.45f, 0.9f, 1});
        ticket.Text(6, 22, "TICKET", 1, {0.95f, 0.95f, 0.95f, 1});
        atlas.Add("TicketScreen", ticket);
    }

    /// A dial's face and its bezel: black in chrome on a combustion bus, deep navy in a blue ring on an electric one.
    [[nodiscard]] glm::vec4 DialFace() const {
        return Electric() ? glm::vec4(0.015f, 0.03f, 0.07f, 1.0f) : glm::vec4(0.015f, 0.017f, 0.02f, 1.0f);
    }
    [[nodiscard]] glm::vec4 DialRing() const {
        return Electric() ? glm::vec4(0.15f, 0.55f, 0.95f, 1.0f) : glm::vec4(0.62f, 0.64f, 0.67f, 1.0f);
    }

    /// A round dial of 240 degrees from `bottom` to `top`, numbered every `step`: red from `red` (0: none), and the
    /// part below zero green, where an electric motor brakes and charges its battery. From the seat a big dial is some
    /// hundred pixels across at 1280 x 720, and smaller still in a reduced 3D buffer: its numbers stand a twelfth of its
    /// width tall on a picture of 256 pixels, where numbers an eighteenth tall, on 128, had blurred into grey.
    void Gauge(const std::string& name, int bottom, int top, int step, int red) {
        constexpr float s = 2.0f;  // the picture's pixels for each of the 128 its layout counts in
        constexpr int kLabelScale = 3;
        constexpr float kLabelHalfHeight = 3.5f * kLabelScale;
        const glm::vec2 middle(64.0f * s);
        Image dial(256, 256, glm::vec4(0.0f));
        dial.FillCircle(middle.x, middle.y, 63 * s, DialFace());
        dial.FillCircle(middle.x, middle.y, 63 * s, DialRing(), 60 * s);
        const int minor = step / (step >= 10 ? 2 : 1);
        auto direction = [&](float value) {
            // From bottom left round to bottom right.
            const float angle = glm::radians(210.0f - 240.0f * (value - static_cast<float>(bottom)) / static_cast<float>(top - bottom));
            return glm::vec2(std::cos(angle), -std::sin(angle));
        };
        for (int value = bottom; value < 0; ++value)
            dial.Line(middle + direction(static_cast<float>(value)) * 52.0f * s,
                      middle + direction(static_cast<float>(value + 1)) * 52.0f * s, 5.0f * s, {0.15f, 0.75f, 0.3f, 1.0f});
        // White marks, red from `red`, green below zero.
        auto colour = [&](int value) {
            if (value < 0)
                return glm::vec4(0.35f, 0.9f, 0.45f, 1.0f);
            return red > 0 && value >= red ? glm::vec4(0.9f, 0.1f, 0.05f, 1.0f) : glm::vec4(0.92f, 0.92f, 0.9f, 1.0f);
        };
        for (int value = bottom; value <= top; value += minor) {
            const glm::vec2 dir = direction(static_cast<float>(value));
            const bool major = value % step == 0;
            dial.Line(middle + dir * (major ? 46.0f : 50.0f) * s, middle + dir * 57.0f * s, (major ? 3.0f : 1.5f) * s, colour(value));
        }
        for (const auto& label : DialLabels(bottom, top, step)) {
            // Inside the ring of marks however long the number: a minus sign would run into its own mark.
            const int w = Image::TextWidth(label.text, kLabelScale);
            const glm::vec2 dir = direction(static_cast<float>(label.value));
            const float reach = std::abs(dir.x) * static_cast<float>(w) / 2.0f + std::abs(dir.y) * kLabelHalfHeight;
            const glm::vec2 at = middle + dir * std::min(34.0f * s, 43.0f * s - reach);
            dial.Text(static_cast<int>(at.x) - w / 2, static_cast<int>(at.y - kLabelHalfHeight), label.text, kLabelScale,
                      colour(label.value));
        }
        dial.FillCircle(middle.x, middle.y, 6 * s, {0.3f, 0.3f, 0.32f, 1.0f});
        atlas.Add("Gauge" + name, dial);
    }

    void SmallGauge(const std::string& name, const glm::vec3& colour) {
        Image dial(64, 64, glm::vec4(0.0f));
        dial.FillCircle(32, 32, 31, DialFace());
        dial.FillCircle(32, 32, 31, DialRing(), 29);
        for (int k = 0; k <= 4; ++k) {
            float angle = glm::radians(150.0f - 120.0f * static_cast<float>(k) / 4.0f);
            glm::vec2 dir(std::cos(angle), -std::sin(angle));
            dial.Line(glm::vec2(32) + dir * 20.0f, glm::vec2(32) + dir * 27.0f, 2.0f,
                      k == 0 ? glm::vec4(0.9f, 0.1f, 0.05f, 1) : glm::vec4(0.9f));
        }
        dial.FillCircle(32, 44, 5, Rgba(colour));
        atlas.Add("Gauge" + name, dial);
    }

    // ---- the skin --------------------------------------------------------------------------------------------

    struct Look {
        std::string material;  ///< empty: leave the cell out
        glm::vec3 colour{1.0f};
        float mask = 1.0f;
        float alpha = 1.0f;  ///< times the material's opacity
    };

    /// The windscreen's glass: clear where the driver looks, with a dark sun band along its top.
    [[nodiscard]] Look Windscreen(float y) const {
        if (y > d.windowTop - BandInset() - 0.1f)
            return {"WindscreenGlass", glm::vec3(0.55f), 1.0f, 1.0f};
        return {"WindscreenGlass", glm::vec3(1.0f), 1.0f, 0.62f};
    }

    Look Paint(bool primary) const { return {"Paint", primary ? d.primary : d.secondary, primary ? 1.0f : 0.0f}; }
    Look Trim() const { return {"Trim", d.trim, 1.0f}; }
    Look Rubber() const { return {"Trim", d.trim * 1.6f + glm::vec3(0.02f), 1.0f}; }

    /// The foot of the side windows at z, m: higher over the raised floor at the tail.
    [[nodiscard]] float Foot(float z) const {
        if (riseStep && z < *riseStep)
            return d.windowBottom + d.lines.rearRise;
        return d.windowBottom;
    }
    /// The foot of the windows across the tail.
    [[nodiscard]] float TailFoot() const { return Foot(rear + 0.01f); }
    /// The belt line under the windows: a band of the second colour from BeltBottom to BeltTop.
    [[nodiscard]] float BeltBottom(float z) const { return Foot(z) - 0.14f; }
    [[nodiscard]] float BeltTop(float z) const { return Foot(z) - 0.06f; }

    /// Where the window line steps up: at a pillar just behind the last axle, or at the door there.
    void PlanStep() {
        if (d.lines.rearRise > 0.0f && section.tail) {
            float z = shape.arches.back() - shape.archRadius - 0.25f;
            if (const Span* door = DoorAt(z))
                z = door->from;
            if (z > rear + 0.8f)
                riseStep = z;
        }
    }
    [[nodiscard]] float BandInset() const { return 0.04f; }
    [[nodiscard]] float Bumper() const { return BodyShape::Bumper(d); }
    /// The foot of a black glass mask round the headlights.
    [[nodiscard]] float MaskBottom() const { return Bumper() + 0.06f; }
    /// The top of the dark band over the windscreen that holds the front display: under the upper deck's front
    /// windows on a double-decker.
    [[nodiscard]] float DisplayTop() const { return d.TwoDecks() ? d.upperWindowBottom - 0.05f : d.height - d.roofRadius; }
    [[nodiscard]] bool InUpperBand(float y) const { return d.TwoDecks() && y > d.upperWindowBottom && y < d.upperWindowTop; }
    [[nodiscard]] bool InUpperPane(float y) const {
        return d.TwoDecks() && y > d.upperWindowBottom + BandInset() && y < d.upperWindowTop - BandInset();
    }

    /// Pillars between the panes of the window band: door edges, and evenly spaced between them.
    void PlanPanes() {
        float first = section.nose ? front - d.noseRadius - 0.02f - kCornerPillar / 2 : front - 0.12f;
        float last = section.tail ? rear + 0.34f + 0.25f : rear + 0.12f;
        std::vector<float> fixed = {first};
        for (const auto& door : doors) {
            fixed.push_back(door.to);
            fixed.push_back(door.from);
        }
        fixed.push_back(last);
        if (riseStep && *riseStep<first&& * riseStep> last && !DoorAt(*riseStep + 0.05f) && !DoorAt(*riseStep - 0.05f))
            fixed.push_back(*riseStep);
        std::sort(fixed.begin(), fixed.end(), std::greater<>());
        for (size_t i = 0; i + 1 < fixed.size(); ++i) {
            float from = fixed[i], to = fixed[i + 1];
            int panes = std::max(1, static_cast<int>(std::lround((from - to) / d.windowPitch)));
            for (int k = 0; k <= panes; ++k)
                pillars.push_back(from - (from - to) * static_cast<float>(k) / static_cast<float>(panes));
        }
        std::sort(pillars.begin(), pillars.end());
        pillars.erase(std::unique(pillars.begin(), pillars.end(), [](float a, float b) { return std::abs(a - b) < 0.05f; }), pillars.end());
    }

    /// m, the corner pillar in the skin between the wrapped windscreen and the first side pane, slim from outside;
    /// inside, the cab's trim over it (kPillarTrim) gives it a real pillar's width.
    static constexpr float kCornerPillar = 0.06f;
    /// m, half the width of the pillar at z, one of `pillars`.
    [[nodiscard]] float PillarHalf(float z) const {
        return section.nose && !pillars.empty() && z == pillars.back() ? kCornerPillar / 2 : d.lines.pillarWidth / 2;
    }

    /// Whether z lies in a pane of the window band on the left or the right side. The driver's side has one long
    /// window from the corner pillar back: the pillars at the front door's edges stand on the door's side alone.
    [[nodiscard]] bool InPane(float z, bool left) const {
        std::vector<float> side;
        for (float pillar : pillars)
            if (!(left && section.nose && pillar != pillars.back() && pillar > pillars.back() - kDriverWindow))
                side.push_back(pillar);
        for (size_t i = 0; i + 1 < side.size(); ++i)
            if (z > side[i] + PillarHalf(side[i]) && z < side[i + 1] - PillarHalf(side[i + 1]))
                return true;
        return false;
    }
    static constexpr float kDriverWindow = 1.3f;  ///< m behind the corner pillar that the driver's window keeps clear

    [[nodiscard]] const Span* DoorAt(float z) const {
        for (const auto& door : doors)
            if (door.Contains(z))
                return &door;
        return nullptr;
    }

    Look SideLook(glm::vec3 c, bool left) const {
        if (!left && DoorAt(c.z) && c.y < d.windowTop)
            return {};
        bool corner = (section.nose && c.z > front - d.noseRadius - 0.02f) || (section.tail && c.z < rear + shape.box.radiusLow.z + 0.02f);
        // Round the nose's corners the windscreen runs down to its foot, over the belt line.
        if (section.nose && c.z > front - d.noseRadius - 0.02f && c.y > d.windscreenBottom && c.y < d.windowTop - BandInset())
            return Windscreen(c.y);
        if (c.y < Bumper() - 0.05f)
            return Rubber();
        const float foot = Foot(c.z);
        if (c.y < BeltBottom(c.z))
            return Paint(true);
        if (c.y < BeltTop(c.z))
            return Paint(false);
        if (c.y < foot)
            return Paint(true);
        if (c.y < d.windowTop) {
            bool nose = section.nose && c.z > front - d.noseRadius - 0.02f;
            if (nose && c.y > d.windscreenBottom && c.y < d.windowTop - BandInset())
                return Windscreen(c.y);  // the windscreen's wrapped edge
            bool pane = !corner && InPane(c.z, left) && c.y > foot + BandInset() && c.y < d.windowTop - BandInset();
            if (section.tail && c.z < rear + shape.box.radiusLow.z + 0.02f)
                return TailCornerBand(c.y).value_or(Paint(false));
            if (pane)
                return {"Glass", glm::vec3(1.0f), 1.0f};
            // Painted pillars frame each pane apart; the rubber round the glass stays dark.
            bool framing = c.y < foot + BandInset() || c.y > d.windowTop - BandInset();
            if (d.lines.pillars == BodyLines::Pillars::Painted && !framing && !corner)
                return Paint(false);
            return Trim();
        }
        if (InUpperBand(c.y)) {
            // The upper deck's panes wrap round the front corners, as on a double-decker's nose.
            bool tailCorner = section.tail && c.z < rear + shape.box.radiusLow.z + 0.02f;
            bool pane = InPane(c.z, left) && InUpperPane(c.y) && !tailCorner;
            bool nosePane = section.nose && c.z > front - d.noseRadius - 0.02f;
            if (tailCorner)
                return Paint(false);
            return pane || (nosePane && InUpperPane(c.y)) ? Look{"Glass", glm::vec3(1.0f), 1.0f} : Trim();
        }
        // Between the decks the body colour runs on; the roof takes the second colour.
        return Paint(d.TwoDecks() && c.y < d.upperWindowBottom);
    }

    /// Whether the tail has a rear window, set into the skin, as all but a bus with an engine tower have.
    [[nodiscard]] bool HasRearWindow() const { return section.tail && d.lines.rear != BodyLines::Rear::Tower; }
    /// What the window band is at height y where it rounds the tail's corners: glass in a dark frame, or nothing there.
    /// The band runs on round them, so that from the chase camera it reads round the back, framing the rear window or
    /// the engine tower's louvres, and the back is no white field.
    [[nodiscard]] std::optional<Look> TailCornerBand(float y) const {
        if (!section.tail)
            return std::nullopt;
        const Look glass{"Glass", glm::vec3(1.0f), 1.0f};
        const float foot = TailFoot();
        if (y > foot && y < d.windowTop)
            return y > foot + BandInset() && y < d.windowTop - BandInset() ? glass : Trim();
        return std::nullopt;  // an upper deck's rear window spans the tail already
    }

    Look FrontLook(glm::vec3 c) const {
        using Face = FaceDescription;
        const Face& face = d.face;
        if (c.y < Bumper())
            return Trim();
        if (c.y < d.windscreenBottom) {
            // A mask runs the windscreen's black down round the lamps, framed by the painted corners.
            if (face.windscreen == Face::Windscreen::Mask && c.y > MaskBottom() && std::abs(c.x) < half - d.planRadius - 0.12f)
                return Trim();
            if (face.lower == Face::Lower::Trim)
                return Trim();
            return Paint(face.lower == Face::Lower::Primary);
        }
        // The windscreen wraps round the corners, so that the driver's pillar is a slim one on the side.
        if (c.y < d.windowTop - BandInset()) {
            if (face.windscreen == Face::Windscreen::Split && std::abs(c.x) < 0.04f)
                return Trim();  // the pillar between the two panes
            return Windscreen(c.y);
        }
        if (c.y < DisplayTop())
            return Trim();
        if (InUpperBand(c.y))
            return InUpperPane(c.y) ? Look{"Glass", glm::vec3(1.0f), 1.0f} : Trim();
        return Paint(false);
    }

    using Tail = TailDescription;
    /// m either side of the middle: the widest a rear pane can be, inside the tail's rounded corners.
    [[nodiscard]] float FullPaneHalf() const { return half - d.planRadius - 0.12f; }
    /// The rear window's glass, m: the sides of the pane are at +-RearPaneHalf(), its top at RearPaneTop(). Tall
    /// lamps take the corners beside it; a narrow pane leaves a wide painted frame.
    [[nodiscard]] float RearPaneHalf() const {
        float x = FullPaneHalf() - (d.tail.lamps == Tail::Lamps::Tall ? 0.1f : 0.0f);
        return d.tail.window == Tail::Window::Narrow ? x * 0.64f : x;
    }
    /// m either side of the middle: the pillar between the two panes of a split rear window, 0 for one pane.
    [[nodiscard]] float RearPillar() const { return d.tail.window == Tail::Window::Split ? 0.07f : 0.0f; }
    /// On a single deck the pane stops well under the roof, leaving room for a route number that reads from the chase
    /// camera; a double-decker's sits in its upper window, and so does one that shows the number behind the glass.
    [[nodiscard]] float RearPaneTop() const {
        bool inside = d.TwoDecks() || d.tail.display == Tail::Display::Glass;
        return d.windowTop - BandInset() - (inside ? 0.1f : 0.22f);
    }
    /// A glass tail's pane runs down to the lamps' tops, over the belt; a shallow one keeps to the top of the tail,
    /// over a tall engine lid.
    [[nodiscard]] float RearPaneBottom() const {
        if (d.lines.rear == BodyLines::Rear::Glass)
            return BeltBottom(rear + 0.01f) + 0.02f;
        float foot = TailFoot() + BandInset();
        return d.tail.window == Tail::Window::Shallow ? RearPaneTop() - 0.5f * (RearPaneTop() - foot) : foot;
    }
    /// The upper back's livery band, m up: the company's main colour from a little over the rear window's seal up to
    /// where the roof rounds over, so that from the chase camera the tail's top reads as painted and dressed, with
    /// the route number and the cooling grilles on it, and not as a bare field. A double-decker's upper back is its
    /// upper deck's window.
    [[nodiscard]] std::optional<Span> UpperBackBand() const {
        if (d.TwoDecks())
            return std::nullopt;
        const float from = RearPaneTop() + 0.07f, to = DisplayTop();
        if (to - from < 0.2f)
            return std::nullopt;
        return Span{from, to};
    }
    /// The top of the tail's bumper: a deep one stands higher than the front's.
    [[nodiscard]] float TailBumper() const { return Bumper() + (d.tail.bumper == Tail::Bumper::Deep ? 0.12f : 0.0f); }
    /// m from the middle: the inner edge of the rear lamps, which the engine lid and its grille keep inside.
    [[nodiscard]] float LampsInner() const {
        const float flat = half - d.planRadius;
        switch (d.tail.lamps) {
            case Tail::Lamps::Tall:
                return flat - 0.2f;
            case Tail::Lamps::Round:
                return flat - 0.45f;
            case Tail::Lamps::Block:
                return flat - 0.62f;
            case Tail::Lamps::Bar:
                return flat - 0.22f;
            case Tail::Lamps::Stack:
                break;
        }
        return flat - 0.3f;
    }

    /// The tail is a painted cap: a big rear window framed in the roof's colour, the lower panel in the body's,
    /// the destination display on its own over the window.
    Look RearLook(glm::vec3 c) const {
        const Look glass{"Glass", glm::vec3(1.0f), 1.0f};
        bool paneX = std::abs(c.x) < RearPaneHalf();
        if (c.y < Bumper())
            return Trim();
        if (std::abs(c.x) > half - d.planRadius)
            if (const auto band = TailCornerBand(c.y))
                return *band;
        const float foot = TailFoot();
        if (c.y > RearPaneBottom() && c.y < RearPaneTop()) {
            if (!paneX || !HasRearWindow())
                return Paint(false);
            return {};  // the rear window's opening, see RearWindowRecess
        }
        if (InUpperBand(c.y))
            return InUpperPane(c.y) && std::abs(c.x) < FullPaneHalf() ? Look{} : Paint(false);  // the upper deck's window
        if (c.y < foot && c.y > BeltBottom(rear + 0.01f))
            return Paint(false);
        if (const auto band = UpperBackBand(); band && band->Contains(c.y))
            return Paint(true);
        return Paint(c.y < foot || (d.TwoDecks() && c.y > d.windowTop && c.y < d.upperWindowBottom));
    }

    void Cell(MeshSet& into, const std::array<glm::vec3, 4>& corners, int axis, const Look& look) {
        if (look.material.empty())
            return;
        Mesh& mesh = into[look.material];
        size_t before = mesh.vertices.size();
        AddSurfaceCell(
            mesh, corners, [&](const glm::vec3& p) { return shape.At(p, axis); }, Rgba(look.colour, look.alpha));
        for (size_t i = before; i < mesh.vertices.size(); ++i)
            mesh.vertices[i].mask = look.mask;
    }

    void Shell() {
        PlanStep();
        PlanPanes();
        const auto& box = shape.box;
        std::vector<float> yBreaks = {Bumper() - 0.05f,
                                      Bumper(),
                                      0.72f,
                                      shape.ArchTop() - 0.12f,
                                      shape.ArchTop(),
                                      d.windowBottom - 0.14f,
                                      d.windowBottom - 0.06f,
                                      d.windowBottom,
                                      d.windowBottom + BandInset(),
                                      d.windowTop - BandInset(),
                                      d.windowTop - BandInset() - 0.1f,
                                      d.windowTop,
                                      d.windscreenBottom,
                                      DisplayTop()};
        if (d.face.windscreen == FaceDescription::Windscreen::Mask)
            yBreaks.push_back(MaskBottom());
        // Rows that only the part behind the window line's step needs: the sides split them there alone, and the
        // tail takes them with its own.
        std::vector<float> tailRows;
        if (riseStep)
            tailRows = {BeltBottom(rear), BeltTop(rear), Foot(rear), Foot(rear) + BandInset()};
        if (d.TwoDecks())
            yBreaks.insert(yBreaks.end(),
                           {d.upperWindowBottom, d.upperWindowBottom + BandInset(), d.upperWindowTop - BandInset(), d.upperWindowTop});
        std::vector<float> ys = box.Stops(1, 3, yBreaks, 0.6f);
        std::vector<float> zNose;
        for (float z = front - 1.3f; section.nose && z < front - d.noseRadius; z += 0.26f)
            zNose.push_back(z);
        std::vector<float> zDoors;
        for (const auto& door : doors)
            zDoors.insert(zDoors.end(), {door.from, door.to});
        if (riseStep)
            zDoors.push_back(*riseStep);

        std::vector<float> lowerBreaks = zNose, bandBreaks = zNose, upperBreaks = zNose;
        lowerBreaks.insert(lowerBreaks.end(), zDoors.begin(), zDoors.end());
        bandBreaks.insert(bandBreaks.end(), zDoors.begin(), zDoors.end());
        for (float axle : shape.arches) {
            for (int k = -7; k <= 7; ++k)
                lowerBreaks.push_back(axle + shape.archRadius * std::sin(glm::half_pi<float>() * static_cast<float>(k) / 7.0f));
            // The arch drops straight to the skirt at its ends.
            lowerBreaks.push_back(axle - shape.archRadius - 0.01f);
            lowerBreaks.push_back(axle + shape.archRadius + 0.01f);
        }
        for (float pillar : pillars)
            for (float offset : {-PillarHalf(pillar), PillarHalf(pillar)})
                bandBreaks.push_back(pillar + offset);
        auto lower = box.Stops(2, 3, lowerBreaks, 1.0f);
        auto band = box.Stops(2, 3, bandBreaks, 1.6f);
        auto upper = box.Stops(2, 3, upperBreaks, 1.2f);
        std::vector<float> beltBreaks = zNose;
        beltBreaks.insert(beltBreaks.end(), zDoors.begin(), zDoors.end());
        auto belt = box.Stops(2, 3, beltBreaks, 1.6f);
        auto xs = box.Stops(0, 3, std::vector<float>{0.0f, -(half - d.planRadius - 0.12f), half - d.planRadius - 0.12f}, 0.7f);
        // Finer across the front, so that its bow stays round, with the split windscreen's pillar.
        auto xsFront =
            box.Stops(0, 3, std::vector<float>{0.0f, -0.04f, 0.04f, -(half - d.planRadius - 0.12f), half - d.planRadius - 0.12f}, 0.5f);

        MeshSet windscreen;
        for (bool left : {true, false}) {
            for (size_t j = 0; j + 1 < ys.size(); ++j) {
                float mid = (ys[j] + ys[j + 1]) / 2;
                const auto& zs = mid < shape.ArchTop()  ? lower
                                 : mid < d.windowBottom ? belt
                                 : mid < d.windowTop    ? band
                                 : InUpperBand(mid)     ? band
                                                        : upper;
                auto emit = [&](const std::vector<float>& row, const std::vector<float>& along) {
                    ForEachFaceCell(0, left, box, row, along, [&](const auto& corners, glm::vec3 c) {
                        Look look = SideLook(c, left);
                        Cell(look.material == "WindscreenGlass" ? windscreen : body, corners, 0, look);
                    });
                };
                std::vector<float> row = {ys[j], ys[j + 1]};
                for (float t : tailRows)
                    if (t > ys[j] + 1e-4f && t < ys[j + 1] - 1e-4f)
                        row.push_back(t);
                if (row.size() == 2) {
                    emit(row, zs);
                    continue;
                }
                std::ranges::sort(row);
                std::vector<float> ahead = {*riseStep}, behind;
                for (float z : zs)
                    (z > *riseStep + 1e-4f ? ahead : z < *riseStep - 1e-4f ? behind : ahead).push_back(z);
                behind.push_back(*riseStep);
                std::ranges::sort(ahead);
                ahead.erase(std::unique(ahead.begin(), ahead.end()), ahead.end());
                emit({ys[j], ys[j + 1]}, ahead);
                emit(row, behind);
            }
        }
        if (section.nose)
            ForEachFaceCell(2, true, box, xsFront, ys, [&](const auto& corners, glm::vec3 c) {
                Look look = FrontLook(c);
                Cell(look.material == "WindscreenGlass" ? windscreen : body, corners, 2, look);
            });
        if (section.tail) {
            // The rear window's top is a row of the tail's own.
            std::vector<float> ysRear = ys;
            ysRear.push_back(RearPaneTop());
            ysRear.insert(ysRear.end(), tailRows.begin(), tailRows.end());
            ysRear.push_back(RearPaneBottom());
            if (const auto band = UpperBackBand())
                ysRear.insert(ysRear.end(), {band->from, band->to});
            std::ranges::sort(ysRear);
            ysRear.erase(std::unique(ysRear.begin(), ysRear.end(), [](float a, float b) { return std::abs(a - b) < 1e-4f; }), ysRear.end());
            // Across the tail the cells break at the panes' edges, and at the upper deck's, which keep the full width.
            std::vector<float> xBreaks = {0.0f, -RearPaneHalf(), RearPaneHalf()};
            if (d.TwoDecks())
                xBreaks.insert(xBreaks.end(), {-FullPaneHalf(), FullPaneHalf()});
            auto xsRear = box.Stops(0, 3, xBreaks, 0.7f);
            ForEachFaceCell(2, false, box, xsRear, ysRear, [&](const auto& corners, glm::vec3 c) { Cell(body, corners, 2, RearLook(c)); });
            // The rear windows' openings run through these stops: a reveal must meet the skin without a crack.
            auto opening = [&](float across, float bottom, float top) {
                RearOpening stops;
                for (float x : xsRear)
                    if (std::abs(x) <= across + 1e-4f)
                        stops.xs.push_back(x);
                for (float y : ysRear)
                    if (y >= bottom - 1e-4f && y <= top + 1e-4f)
                        stops.ys.push_back(y);
                rearOpenings.push_back(std::move(stops));
            };
            if (HasRearWindow())
                opening(RearPaneHalf(), RearPaneBottom(), RearPaneTop());
            if (d.TwoDecks())
                opening(FullPaneHalf(), d.upperWindowBottom + BandInset(), d.upperWindowTop - BandInset());
        }
        ForEachFaceCell(1, true, box, xs, upper, [&](const auto& corners, glm::vec3) { Cell(body, corners, 1, Paint(false)); });
        // The underside, dark, so that nothing shows through from below.
        // Narrower than the track, so that it does not cut through the tyres.
        Mesh under = FacingQuad(d.track - 0.5f, front - rear - 0.6f, {0.02f, 0.02f, 0.02f, 1});
        under.Transform(Translate({0, d.skirtHeight, (front + rear) / 2}) *
                        glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)));
        body["Trim"].Append(under);

        if (section.nose)
            bus.root.Child("Windscreen").meshes = std::move(windscreen);
    }

    /// Wheel wells and the reveals of the door openings, so that the skin has no visible edge of zero thickness.
    void Openings() {
        const int steps = 14;
        for (float axle : shape.arches) {
            for (float side : {1.0f, -1.0f}) {
                std::vector<glm::vec3> rim;
                for (int k = 0; k <= steps; ++k) {
                    float angle = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(steps);
                    float z = axle + shape.archRadius * std::cos(angle) * 0.999f;
                    glm::vec3 onBox(side * half, d.skirtHeight, z);
                    onBox.y = d.skirtHeight;
                    glm::vec3 p = shape.Position(onBox, 0);
                    rim.push_back(p);
                }
                // The liner: from the arch's edge into the body.
                std::vector<std::vector<glm::vec3>> rings(2);
                for (const auto& p : rim) {
                    rings[side > 0 ? 0 : 1].push_back(p);
                    rings[side > 0 ? 1 : 0].push_back({p.x - side * 0.42f, p.y, p.z});
                }
                Mesh liner = Loft(rings, false);
                // Loft faces one way; the liner must face the wheel.
                glm::vec3 probe = liner.vertices[liner.indices[0]].position;
                if (glm::dot(liner.vertices[liner.indices[0]].normal, glm::vec3(0, d.wheelRadius, axle) - glm::vec3(0, probe.y, probe.z)) <
                    0)
                    liner.Flip();
                // Grained dark plastic, a shade lighter at the edge where the daylight reaches in and deeper towards
                // the body: with the baked shading it reads as the arch's shaded inside, never as a hole.
                for (auto& v : liner.vertices) {
                    const float in = 1.0f - Smooth(half - 0.42f, half - 0.03f, std::abs(v.position.x));
                    v.colour = Rgba(glm::mix(glm::vec3(0.34f, 0.34f, 0.35f), glm::vec3(0.17f, 0.17f, 0.175f), in));
                }
                body["Trim"].Append(liner);
                // A rubber lip round the arch.
                std::vector<glm::vec3> lip;
                lip.reserve(rim.size());
                for (auto p : rim)
                    lip.push_back(p + glm::vec3(side * 0.012f, 0, 0));
                details["Trim"].Append(Tube(lip, 0.022f, 4, false).Colour({0.06f, 0.06f, 0.065f, 1}));
            }
        }
        for (const auto& door : doors) {
            // Reveal: the door frame from the skin 10 cm into the body, and a dark rubber seal.
            float x = -half;
            std::vector<glm::vec3> edge;
            for (float y = d.skirtHeight; y < d.windowTop; y += 0.35f)
                edge.push_back(shape.Position({x, y, door.to}, 0));
            edge.push_back(shape.Position({x, d.windowTop, door.to}, 0));
            edge.push_back(shape.Position({x, d.windowTop, door.from}, 0));
            for (float y = d.windowTop - 0.35f; y > d.skirtHeight; y -= 0.35f)
                edge.push_back(shape.Position({x, y, door.from}, 0));
            edge.push_back(shape.Position({x, d.skirtHeight, door.from}, 0));
            std::vector<std::vector<glm::vec3>> rings(2);
            for (const auto& p : edge) {
                rings[0].push_back(p);
                rings[1].push_back(p + glm::vec3(0.1f, 0, 0));
            }
            Mesh reveal = Loft(rings, false);
            glm::vec3 centre(x, (d.skirtHeight + d.windowTop) / 2, (door.from + door.to) / 2);
            glm::vec3 p0 = reveal.vertices[reveal.indices[0]].position;
            if (glm::dot(reveal.vertices[reveal.indices[0]].normal, centre - p0) < 0)
                reveal.Flip();
            details["Trim"].Append(reveal.Colour(Rgba(d.trim * 1.4f)));
            // The step and the floor inside the door.
            details["Interior"].Append(Box({0.12f, 0.06f, door.to - door.from}).Colour(Rgba(d.floor)),
                                       Translate({x + 0.06f, d.floorHeight - 0.03f, (door.from + door.to) / 2}));
        }
    }

    // ---- outside details -------------------------------------------------------------------------------------

    /// The skin's point and normal on a face: for the front and rear (axis 2) `a` is x; for the sides (axis 0) `a`
    /// is z; `b` is the height.
    RoundedBoxSurface::Point On(int axis, bool high, float a, float b) const {
        glm::vec3 p;
        if (axis == 2)
            p = {a, b, high ? front : rear};
        else
            p = {high ? half : -half, b, a};
        return shape.At(p, axis);
    }

    /// A moulded roof housing of `size` about its middle: rounded (its edges by `radius` m, at most 0.3 of its height,
    /// in `segments` steps), its top drawn in over the front and rear ends (by `front` and `back`, m) so that it reads
    /// as a fairing and not as a crate, in the roof's colour.
    static Mesh Fairing(glm::vec3 size, float front, float back, bool rounded = true, float radius = 0.05f, int segments = 1) {
        Mesh shell = rounded ? RoundedBox(size, std::min(radius, size.y * 0.3f), segments) : Box(size);
        for (auto& v : shell.vertices) {
            // The ends lean in with height: z' = z * f(y). Normals follow the inverse transpose of that stretch.
            const float t = std::clamp(v.position.y / size.y + 0.5f, 0.0f, 1.0f);
            const float pull = (v.position.z > 0.0f ? front : back) / (size.z / 2);
            const float f = 1.0f - pull * t, slope = -pull / size.y;
            glm::vec3 n = v.normal;
            n.z /= f;
            n.y -= v.position.z * slope * n.z;
            v.normal = glm::normalize(n);
            v.position.z *= f;
        }
        return shell.Colour(glm::vec4(1.0f)).Mask(0.0f);
    }

    /// The honeycomb over a panel of w x h facing +z in `frame`, laid in tiles of the picture's own proportions, so that
    /// its cells keep their shape however long and low the panel is.
    void Honeycomb(glm::vec2 size, const glm::mat4& frame) {
        const int tiles = std::max(1, static_cast<int>(std::lround(size.x / size.y / kGrilleAspect)));
        const float w = size.x / static_cast<float>(tiles);
        for (int k = 0; k < tiles; ++k) {
            Mesh tile = FacingQuad(w, size.y);
            Uv(tile, "Grille", true);
            details["Decals"].Append(tile, frame * Translate({w * (static_cast<float>(k) + 0.5f) - size.x / 2, 0, 0}));
        }
    }

    /// A picture from the atlas on a quad of w x h lying on the plane through `at` facing `normal`.
    void RoofDecal(const std::string& entry, glm::vec2 size, const glm::vec3& at, const glm::vec3& normal, const glm::vec3& up) {
        Mesh quad = FacingQuad(size.x, size.y);
        Uv(quad, entry, true);
        details["Decals"].Append(quad, Frame(at, normal, up));
    }

    /// One roof unit standing on the roof at height `y`, centred at `z`. Its housing is moulded in the roof's colour;
    /// its grilles, fans and seams are dark, so that from the chase camera it reads as equipment on any roof.
    /// The roof units' own grey, a mid grey well apart from any roof, so that from the chase camera they read as
    /// machinery standing on it rather than as plates of the roof's colour: a light grey burned out to the roof's
    /// white in the sun.
    static constexpr glm::vec4 kRoofUnitGrey{0.17f, 0.18f, 0.2f, 1.0f};

    void RoofUnit(const RoofUnitDescription& unit, float y, float z) {
        const glm::vec4 dark{0.05f, 0.05f, 0.05f, 1};
        // A dark gap where it sits on the roof, so that it stands apart from it instead of melting into it.
        details["Trim"].Append(Box({unit.width + 0.02f, 0.03f, unit.length + 0.02f}).Colour(dark), Translate({0, y + 0.005f, z}));
        switch (unit.kind) {
            case RoofUnitDescription::Kind::Box: {
                // Air conditioning: a fairing with rounded edges, swept back over its front, where a honeycomb
                // intake breathes; the condenser's framed honeycomb along both sides; its fans under wire guards on
                // a service lid; and across its rear slope, where the chase camera looks, louvre blades over a dark
                // outlet.
                // The housing stands a lid's thickness lower than the unit's height, so that with the lid and the fans
                // on it the unit is no taller than its description, which bounds the chase camera's view over the roof.
                const float lid = 0.008f, h = unit.height - lid, front = std::min(0.32f, unit.length * 0.16f),
                            back = std::min(0.18f, unit.length * 0.1f);
                const float l = unit.length / 2, base = y - 0.01f, top = base + h;
                body["Trim"].Append(Fairing({unit.width, h, unit.length}, front, back, true, 0.08f, 2).Colour(kRoofUnitGrey),
                                    Translate({0, base + h / 2, z}));
                for (float side : {1.0f, -1.0f}) {
                    auto at = glm::vec3(side * (unit.width / 2 + 0.003f), base + h * 0.5f, z - (front - back) / 2);
                    RoofDecal(fmt::format("Condenser{}", &unit - d.roofUnits.data()), CondenserPanel(unit), at, {side, 0, 0}, {0, 1, 0});
                }
                // The service lid over the fans: a shade lighter than the housing, in a dark seam.
                const float topLength = unit.length - front - back - 0.16f, topZ = z + (back - front) / 2;
                const float lidWidth = unit.width - 0.22f;
                details["Trim"].Append(Box({lidWidth + 0.03f, 0.004f, topLength + 0.03f}).Colour(dark), Translate({0, top + 0.001f, topZ}));
                details["Trim"].Append(Box({lidWidth, lid, topLength}).Colour(kRoofUnitGrey * glm::vec4(1.12f, 1.12f, 1.12f, 1.0f)),
                                       Translate({0, top + lid / 2, topZ}));
                const int fans = std::clamp(static_cast<int>(topLength / (unit.width * 0.5f)), 1, 3);
                const float fan = std::min(lidWidth * 0.5f, topLength / static_cast<float>(fans) * 0.86f);
                for (int k = 0; k < fans; ++k) {
                    float fz = topZ + topLength / 2 - topLength * (static_cast<float>(k) + 0.5f) / static_cast<float>(fans);
                    RoofDecal("RoofFan", {fan, fan}, {0, top + lid + 0.004f, fz}, {0, 1, 0}, {0, 0, 1});
                    // The guard's bright rim, drawn as geometry level with the guard so that it keeps its crisp edge
                    // from the chase camera, which sees the fan nearly edge-on, where a printed ring blurs to grey.
                    const float outer = fan * 0.5f, inner = outer * 27.0f / 32.0f;
                    Mesh collar;
                    const int steps = 16;
                    for (int k = 0; k < steps; ++k) {
                        const float a0 = glm::two_pi<float>() * static_cast<float>(k) / steps,
                                    a1 = glm::two_pi<float>() * static_cast<float>(k + 1) / steps;
                        const glm::vec3 c0(std::cos(a0), 0.0f, std::sin(a0)), c1(std::cos(a1), 0.0f, std::sin(a1));
                        collar.AddQuad(c0 * inner, c1 * inner, c1 * outer, c0 * outer, {0.6f, 0.62f, 0.65f, 1});
                    }
                    if (collar.vertices[0].normal.y < 0.0f)
                        collar.Flip();
                    details["Trim"].Append(collar, Translate({0, top + lid + 0.004f, fz}));
                }
                // The front slope's intake: the honeycomb, laid along the slope.
                const glm::vec3 frontNormal = glm::normalize(glm::vec3(0.0f, front, h));
                const float frontSlope = std::hypot(front, h);
                Honeycomb({unit.width * 0.6f, frontSlope * 0.42f},
                          Frame(glm::vec3(0, base + h * 0.5f, z + l - front * 0.5f) + frontNormal * 0.004f, frontNormal, {0, 1, 0}));
                // The rear slope's outlet: a dark opening with blades standing across it, each catching the sky.
                const glm::vec3 backNormal = glm::normalize(glm::vec3(0.0f, back, -h)), upSlope = glm::normalize(glm::vec3(0.0f, h, back));
                const float backSlope = std::hypot(back, h);
                const glm::vec3 outlet = glm::vec3(0, base + h * 0.5f, z - l + back * 0.5f);
                // The opening stays in the plainest level too, where the chase camera of the plain qualities sees a
                // unit without it as a bare dark slab.
                Mesh opening = FacingQuad(unit.width * 0.66f, backSlope * 0.56f, dark);
                body["Trim"].Append(opening, Frame(outlet + backNormal * 0.002f, backNormal, upSlope));
                const int blades = 4;
                for (int k = 0; k < blades; ++k) {
                    const float t = (static_cast<float>(k) + 0.5f) / blades - 0.5f;
                    details["Trim"].Append(
                        Box({unit.width * 0.64f, 0.01f, 0.035f}).Colour(kRoofUnitGrey * glm::vec4(1.2f, 1.2f, 1.2f, 1.0f)),
                        Translate(outlet + upSlope * (t * backSlope * 0.5f) + backNormal * 0.012f));
                }
                break;
            }
            case RoofUnitDescription::Kind::Tanks: {
                // The gas cylinders lie under a long fairing with rounded edges, drawn in over its ends, where the
                // cylinders' steel ends show through an open grille; straps, seams and vents dark. The fairing stands a
                // strap's thickness lower than the unit's height, so that with its straps the unit is no taller than
                // its description.
                const float strap = 0.012f, h = unit.height - strap, l = unit.length / 2, w = unit.width + 0.06f;
                const float front = std::min(0.4f, l * 0.3f), back = std::min(0.24f, l * 0.2f), base = y + 0.01f;
                body["Trim"].Append(Fairing({w, h, unit.length}, front, back, true, 0.1f, 2).Colour(kRoofUnitGrey),
                                    Translate({0, base + h / 2, z}));
                for (float side : {1.0f, -1.0f}) {
                    // The fairing's seam along its foot, and a vent grille on each side for the gas to escape.
                    details["Trim"].Append(Box({0.012f, 0.03f, unit.length * 0.8f}).Colour(dark),
                                           Translate({side * (w / 2 + 0.004f), base + h * 0.3f, z}));
                    RoofDecal("Louvre", {unit.length * 0.22f, h * 0.3f},
                              {side * (w / 2 + 0.004f), base + h * 0.6f, z - unit.length * 0.22f}, {side, 0, 0}, {0, 1, 0});
                }
                // Straps over the top, where the lids open, and the lids' seams along it, so that the long top reads as
                // panels over the cylinders rather than as one slab.
                for (float k : {-0.3f, 0.3f})
                    details["Trim"].Append(Box({w * 0.7f, strap, 0.05f}).Colour(dark),
                                           Translate({0, base + h + strap / 2, z + k * unit.length}));
                for (float side : {-1.0f, 1.0f})
                    details["Trim"].Append(Box({0.014f, 0.008f, unit.length - front - back - 0.2f}).Colour(dark),
                                           Translate({side * w * 0.22f, base + h + 0.003f, z + (back - front) / 2}));
                // The cylinders' ends in the rear slope's grille.
                const glm::vec3 normal = glm::normalize(glm::vec3(0.0f, back, -h)), upSlope = glm::normalize(glm::vec3(0.0f, h, back));
                RoofDecal("TankEnds", {w * 0.8f, std::hypot(back, h) * 0.62f},
                          glm::vec3(0, base + h * 0.5f, z - l + back * 0.5f) + normal * 0.004f, normal, upSlope);
                break;
            }
            case RoofUnitDescription::Kind::Batteries: {
                // Flat packs in a row, in the roof's colour, with dark gaps, cooling ribs across their lids, a vent at
                // each pack's tail and an orange high-voltage stripe along the kerb side.
                int packs = std::max(1, static_cast<int>(std::lround(unit.length / 1.1f)));
                float pitch = unit.length / static_cast<float>(packs);
                const float h = unit.height;
                for (int i = 0; i < packs; ++i) {
                    float zc = z + unit.length / 2 - pitch * (static_cast<float>(i) + 0.5f);
                    body["Trim"].Append(Fairing({unit.width, h, pitch - 0.08f}, 0.06f, 0.0f).Colour(kRoofUnitGrey),
                                        Translate({0, y + h / 2 - 0.01f, zc}));
                    for (int r = -1; r <= 1; ++r)
                        details["Trim"].Append(Box({unit.width * 0.8f, 0.012f, 0.05f}).Colour(Rgba(d.trim * 1.5f)),
                                               Translate({0, y + h, zc + 0.22f * pitch * static_cast<float>(r)}));
                    details["Trim"].Append(Box({0.01f, h * 0.25f, pitch * 0.6f}).Colour({0.95f, 0.42f, 0.04f, 1}),
                                           Translate({-(unit.width / 2 + 0.004f), y + h * 0.45f, zc}));
                    RoofDecal("Louvre", {unit.width * 0.6f, h * 0.4f}, {0, y + h * 0.48f, zc - pitch / 2 + 0.036f}, {0, 0, -1}, {0, 1, 0});
                }
                break;
            }
        }
    }

    /// Roof dress where no unit stands: escape hatches, each a smoked dome in a dark frame on its hinge, and small
    /// slotted vents, so that even a bare roof reads as a bus's from the chase camera.
    void RoofHatches() {
        float nose = d.wheelbase / 2 + d.frontOverhang;
        auto free = [&](float z, float margin) {
            return z < front - 0.6f && z > rear + 0.6f && std::none_of(d.roofUnits.begin(), d.roofUnits.end(), [&](const auto& unit) {
                       return std::abs(nose - unit.centre - z) < unit.length / 2 + margin;
                   });
        };
        for (float z : {front - 3.2f, rear + 3.6f}) {
            if (!free(z, 0.5f))
                continue;
            float y = shape.Position({0.0f, d.height, z}, 1).y;
            // A moulded frame with rounded edges, and the smoked lid in it domed over its edges, so that from the
            // chase camera the light runs round both rather than off two flat plates.
            const glm::mat4 flat = Frame({0.0f, y - 0.01f, z}, {0, 1, 0}, {0, 0, 1});
            details["Trim"].Append(Plate({0.86f, 0.96f}, 0.045f, 0.1f).Colour({0.07f, 0.07f, 0.075f, 1}), flat);
            // The smoked lid lets daylight into the saloon; its hinge bar across the front.
            body["Glass"].Append(Plate({0.7f, 0.8f}, 0.035f, 0.08f).Colour({0.35f, 0.45f, 0.5f, 1.0f}), flat * Translate({0, 0, 0.04f}));
            details["Trim"].Append(Box({0.6f, 0.02f, 0.05f}).Colour({0.55f, 0.57f, 0.6f, 1}), Translate({0, y + 0.045f, z + 0.44f}));
        }
        // Low slotted vents over the cab and the tail, where the roof runs level: on a dome or an engine tower
        // they would stand out over the roof's highest point, which sizes the bus's collider.
        for (float z : {front - 1.5f, rear + 1.6f}) {
            const bool level = !(section.nose && d.lines.frontDome > 0.0f && z > front - d.lines.domeLength) &&
                               !(section.tail && d.lines.rearTower > 0.0f && z < rear + d.lines.towerLength);
            if (!level || !free(z, 0.35f))
                continue;
            glm::vec3 at(0.0f, shape.Position({0.0f, d.height, z}, 1).y, z);
            body["Paint"].Append(Fairing({0.5f, 0.045f, 0.3f}, 0.05f, 0.0f, false), Translate(at + glm::vec3(0, 0.0175f, 0)));
            RoofDecal("Louvre", {0.44f, 0.03f}, at + glm::vec3(0, 0.02f, -0.153f), {0, 0, -1}, {0, 1, 0});
        }
    }

    /// A dark rain gutter along each side where the roof rounds over: it draws the roof's edge, which the chase
    /// camera looks down on, against sides of the same colour.
    void RainGutters() {
        const float y = d.height - d.roofRadius * 0.85f;
        float from =
            section.tail ? rear + (shape.Shoulder() > 0.0f ? BodyShape::kShoulderStart : shape.box.radiusLow.z + 0.1f) : rear + 0.05f;
        float to = section.nose ? front - d.noseRadius - 0.35f : front - 0.05f;
        constexpr float radius = 0.018f, standOff = 0.012f, dive = 0.3f;
        for (float side : {1.0f, -1.0f}) {
            // Where a gutter ends on the body (not at the bellows) it dives into the skin over its last stretch:
            // a square end standing proud reads as a dark dash where the tail or the nose rounds in behind it.
            std::vector<std::pair<float, float>> stations;  // z, and the offset out of the skin there
            if (section.tail)
                stations.emplace_back(from, -radius * 1.5f);
            stations.emplace_back(section.tail ? from + dive : from, standOff);
            stations.emplace_back(section.nose ? to - dive : to, standOff);
            if (section.nose)
                stations.emplace_back(to, -radius * 1.5f);
            std::vector<glm::vec3> path;
            for (auto [z, offset] : stations) {
                auto at = On(0, side > 0, z, y);
                path.push_back(at.position + at.normal * offset);
            }
            details["Trim"].Append(Tube(path, radius, 4, true).Colour(Rgba(d.trim * 1.3f)));
        }
    }

    /// The blades of louvres on the tail, a light warm grey.
    static glm::vec4 RoofUnitGrey() { return {0.5f, 0.52f, 0.53f, 1.0f}; }

    void Details() {
        // Bumpers: rounded bands that follow the corners.
        for (bool atFront : {true, false}) {
            if ((atFront && !section.nose) || (!atFront && !section.tail))
                continue;
            RoundedBoxSurface bumper;
            float z0 = atFront ? front - 0.5f : rear - kTailBumperOut,
                  z1 = atFront ? front + 0.07f + d.face.chin + d.face.bow * 0.5f : rear + 0.5f;
            bumper.min = {-half - 0.012f, d.skirtHeight - 0.02f, z0};
            bumper.max = {half + 0.012f, (atFront ? Bumper() : TailBumper()) - 0.02f, z1};
            bumper.radiusLow = {d.planRadius + 0.01f, 0.05f, atFront ? 0.0f : d.planRadius + 0.06f};
            bumper.radiusHigh = {d.planRadius + 0.01f, 0.05f, atFront ? d.noseRadius : 0.0f};
            Mesh mesh;
            std::vector<float> stops[3];
            for (int axis = 0; axis < 3; ++axis)
                stops[axis] = bumper.Stops(axis, 2, {}, 1.3f);
            for (int axis = 0; axis < 3; ++axis) {
                int a = axis == 0 ? 1 : 0, b = axis == 2 ? 1 : 2;
                for (bool high : {false, true}) {
                    if ((axis == 2 && high != atFront) || (axis == 1 && !high))
                        continue;  // the faces against the body and the road are hidden
                    // The top is a shade lighter than the face, so that the chase camera, looking down on it,
                    // sees the bumper's depth and not a flat dark stripe.
                    const glm::vec4 colour = Rgba(d.trim * (axis == 1 ? 3.6f : 2.2f));
                    ForEachFaceCell(axis, high, bumper, stops[a], stops[b], [&](const auto& corners, glm::vec3) {
                        AddSurfaceCell(
                            mesh, corners, [&](const glm::vec3& p) { return bumper.Project(p, axis); }, colour);
                    });
                }
            }
            if (!atFront && d.tail.bumper == Tail::Bumper::Painted) {
                // The tail's bumper in the second colour, a dark rubber strip along its middle.
                body["Paint"].Append(mesh.Colour(glm::vec4(1.0f)).Mask(0.0f));
                TailBumperStrip(bumper.max.y - 0.12f, 0.05f);
            } else {
                body["Trim"].Append(mesh);
            }
            if (!atFront && d.tail.bumper == Tail::Bumper::Deep)
                TailBumperStrip(Bumper() + 0.02f, 0.035f);  // where the deep band steps out over the front's height
        }
        // Maker's badges on the nose and the tail, a number plate, and the engine grille.
        if (section.nose) {
            Grille();
            NumberPlate(true);
        }
        if (section.tail) {
            // The company's name and logo across the engine lid, over its louvres, for whoever drives behind.
            float lidTop = LidTop(), lidBottom = TailBumper() + 0.05f;
            float height = std::min(0.21f, (lidTop - lidBottom) * 0.5f);
            // Clear of the lamps, and of louvres at the lid's ends.
            height = std::min(height, (LampsInner() - (d.tail.grille == Tail::Grille::Louvres ? 0.42f : 0.05f)) / 2.0f);
            float width = 4.0f * height;
            auto tail = On(2, false, 0.0f, lidTop - 0.025f - height / 2);
            Mesh decal = FacingQuad(width, height);
            for (auto& v : decal.vertices)
                v.uv.y = 1.0f - v.uv.y;  // picture rows run downwards
            livery.Append(decal, Frame(tail.position + tail.normal * 0.008f, tail.normal));
        }
        if (section.tail) {
            NumberPlate(false);
            EngineLid();
            TailEmblem();
            for (const RearOpening& opening : rearOpenings)
                RearWindowRecess(opening);
            if (d.lines.rear == BodyLines::Rear::Tower) {
                TowerLouvres();
            } else if (RearPillar() > 0.0f) {
                // A pillar in the roof's colour stands in the opening between the two panes, back to the glass.
                auto at = On(2, false, 0.0f, (RearPaneBottom() + RearPaneTop()) / 2);
                body["Paint"].Append(Box({2.0f * RearPillar(), RearPaneTop() - RearPaneBottom() + 0.02f, kRearRecess + 0.02f})
                                         .Colour(glm::vec4(1.0f))
                                         .Mask(0.0f),
                                     Frame(at.position - at.normal * (kRearRecess / 2 - 0.005f), at.normal));
                RearWindowSeal(-RearPaneHalf(), -RearPillar());
                RearWindowSeal(RearPillar(), RearPaneHalf());
            } else {
                RearWindowSeal(-RearPaneHalf(), RearPaneHalf());
            }
        }
        // The company's livery on each flank; the maker's name behind the front wheel where the livery leaves room,
        // and panel seams below the windows.
        for (float side : {1.0f, -1.0f}) {
            std::optional<Span> livery = LiveryDecal(side > 0);
            auto underLivery = [&](float z, float margin) { return livery && livery->Contains(z, margin); };
            if (section.nose && !underLivery(shape.arches.front() - shape.archRadius - 0.75f, 0.27f)) {
                float z = shape.arches.front() - shape.archRadius - 0.75f;
                auto at = On(0, side > 0, z, BeltBottom(z) - 0.16f);
                Mesh badge = FacingQuad(0.5f, 0.094f);
                Uv(badge, "Badge", true);
                details["Decals"].Append(badge, Frame(at.position + at.normal * 0.004f, at.normal));
            }
            for (size_t i = 1; i + 1 < pillars.size(); i += 2) {
                float z = pillars[i];
                if (DoorAt(z) || underLivery(z, 0.02f) || std::any_of(shape.arches.begin(), shape.arches.end(), [&](float a) {
                        return std::abs(z - a) < shape.archRadius + 0.05f;
                    }))
                    continue;
                auto top = On(0, side > 0, z, BeltBottom(z) - 0.01f);
                float h = BeltBottom(z) - Bumper() - 0.02f;
                details["Trim"].Append(Box({0.004f, h, 0.012f}).Colour(Rgba(d.primary * 0.45f)),
                                       Translate(top.position + glm::vec3(side * 0.001f, -h / 2, 0)));
            }
        }
        RainGutters();
        // Roof units.
        float nose = d.wheelbase / 2 + d.frontOverhang;
        for (const auto& unit : d.roofUnits) {
            float z = nose - unit.centre;
            if (z > front || z < rear)
                continue;  // on the other part
            float y = shape.Position({0.0f, d.height, z}, 1).y;
            RoofUnit(unit, y, z);
        }
        if (section.tail && d.engine != BusDescription::Engine::Electric) {
            // The tailpipe, poking out under the tail on the kerb side's opposite corner.
            Mesh pipe = Cylinder(0.055f, 0.34f, 10).Colour({0.16f, 0.16f, 0.17f, 1});
            details["Trim"].Append(pipe, Translate({half - 0.5f, d.skirtHeight - 0.07f, rear + 0.28f}) *
                                             glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)));
        }
        RoofHatches();
        // The front display above the windscreen.
        if (section.nose)
            FrontDisplay();
        if (section.nose && !doors.empty()) {
            // Side display inside the first pane behind the front door, as wide as the pane allows, so that a stop's
            // name reads there whole or nearly so.
            float z = doors.front().from - 0.12f;
            auto next = std::ranges::find_if(pillars.rbegin(), pillars.rend(), [&](float p) { return p < z - 0.3f; });
            float pane = next != pillars.rend() ? z - (*next + PillarHalf(*next) + 0.06f) : 0.84f;
            float w = std::clamp(pane, 0.84f, 1.2f);
            Node& node = bus.root.Child("DestinationDisplaySide", {-half + 0.035f, d.windowTop - 0.2f, z - w / 2});
            DisplayFace(node, Frame(glm::vec3(0), {-1, 0, 0}), {w, 0.2f}, true, true);
        }
        if (section.tail) {
            RearDisplay();
            UpperBackGrilles();
        }
    }

    /// The cooling's grilles on the upper back's band, one at each end beside the route number: light blades over a
    /// dark recess in a frame, as the engine's radiator (or an electric bus's battery cooling) breathes out at the top
    /// of a real bus's tail.
    void UpperBackGrilles() {
        const auto band = UpperBackBand();
        if (!band)
            return;
        const float h = std::min(band->to - band->from - 0.14f, 0.34f);
        const float w = std::min(0.36f, FullPaneHalf() - 0.02f - RearHousingHalf() - 0.05f);
        if (h < 0.12f || w < 0.15f)
            return;
        // Clear of the route number's housing in the middle and of the roof's rounding at the corners.
        const float x = FullPaneHalf() - w / 2 - 0.02f, y = (band->from + band->to) / 2 - 0.01f;
        for (float side : {1.0f, -1.0f}) {
            auto at = On(2, false, side * x, y);
            const glm::mat4 frame = Frame(at.position, at.normal);
            details["Trim"].Append(Box({w + 0.05f, h + 0.05f, 0.02f}).Colour(Rgba(d.trim * 1.3f)), frame);
            // Flat blades over the recess, a quad each: from the chase camera a blade's depth does not show. Few and
            // broad, in a grey just lighter than the frame: thin pale blades broke up there into white scratches.
            const int blades = std::max(3, static_cast<int>(h / 0.085f));
            const float pitch = h / static_cast<float>(blades);
            const glm::vec3 blade = glm::mix(d.trim * 1.3f, glm::vec3(RoofUnitGrey()), 0.45f);
            for (int k = 0; k < blades; ++k)
                details["Trim"].Append(FacingQuad(w - 0.04f, pitch * 0.5f, Rgba(blade)),
                                       frame * Translate({0, -h / 2 + pitch * (static_cast<float>(k) + 0.62f), 0.012f}));
        }
    }

    static constexpr float kHousingRim = 0.05f;  ///< m round the rear route number's display
    /// m, the rear route number's display in its housing over the window: its width and height, the rim not counted.
    [[nodiscard]] glm::vec2 RearHousingSize() const {
        const float low = RearPaneTop() + 0.04f, high = DisplayTop() - 0.07f;
        const float h = std::clamp(high - low - 2.0f * kHousingRim, 0.15f, 0.42f);
        return {std::min(h * 2.2f, 2.0f * FullPaneHalf() - 0.2f), h};
    }
    /// m either side of the middle that the rear route number's housing takes; none where the number shows through
    /// the glass.
    [[nodiscard]] float RearHousingHalf() const {
        if (d.TwoDecks() || d.tail.display == Tail::Display::Glass)
            return 0.0f;
        return RearHousingSize().x / 2 + kHousingRim;
    }

    /// The route number on the tail, big enough to read from the chase camera on the longest bus: in a dark housing
    /// over the rear window, or inside the top of the upper deck's rear window on a double-decker.
    void RearDisplay() {
        float paneTop = RearPaneTop();
        if (d.TwoDecks()) {
            auto at = On(2, false, 0.0f, paneTop - 0.12f);
            Node& node = bus.root.Child("DestinationDisplayRear", at.position - at.normal * kBehindRearGlass);
            DisplayFace(node, Frame(glm::vec3(0), at.normal), {0.5f, 0.2f}, true, false);
            return;
        }
        if (d.tail.display == Tail::Display::Glass) {
            // Behind the top of the glass, as wide as the pane allows, the number lit through it.
            float h = 0.36f, w = std::min(0.72f, 2.0f * (RearPaneHalf() - RearPillar()) - 0.16f);
            float x = RearPillar() > 0.0f ? (RearPillar() + RearPaneHalf()) / 2 : 0.0f;  // a split pane's kerb side
            auto at = On(2, false, -x, paneTop - 0.04f - h / 2);
            Node& node = bus.root.Child("DestinationDisplayRear", at.position - at.normal * kBehindRearGlass);
            DisplayFace(node, Frame(glm::vec3(0), at.normal), {w, h}, true, false, 0.06f);
            return;
        }
        // Between the window's seal and the high brake lamp, with the housing's rim round it.
        const glm::vec2 size = RearHousingSize();
        const float w = size.x, h = size.y, rim = kHousingRim, low = paneTop + 0.04f;
        auto at = On(2, false, 0.0f, low + rim + h / 2);
        body["Trim"].Append(Plate({w + 2.0f * rim, h + 2.0f * rim}, 0.03f, 0.05f).Colour(Rgba(d.trim * 1.3f)),
                            Frame(at.position - at.normal * 0.005f, at.normal));
        Node& node = bus.root.Child("DestinationDisplayRear", at.position + at.normal * 0.03f);
        DisplayFace(node, Frame(glm::vec3(0), at.normal), {w, h}, true, false, 0.04f);
    }

    /// An engine tower closes the tail where others have their rear window: a wide panel of dark louvres under the
    /// route number, in a frame, with the maker's badge beside it.
    void TowerLouvres() {
        const float bottom = RearPaneBottom() + 0.12f, top = RearPaneTop() - 0.08f;
        if (top - bottom < 0.25f)
            return;
        const float w = 2.0f * FullPaneHalf() * 0.72f, h = top - bottom;
        auto at = On(2, false, 0.0f, (top + bottom) / 2);
        glm::mat4 frame = Frame(at.position, at.normal);
        body["Trim"].Append(Plate({w + 0.08f, h + 0.08f}, 0.025f, 0.06f).Colour(Rgba(d.trim * 1.3f)), frame * Translate({0, 0, -0.01f}));
        body["Trim"].Append(Box({w, h, 0.02f}).Colour({0.012f, 0.012f, 0.014f, 1}), frame);
        const int slats = std::max(4, static_cast<int>(h / 0.07f));
        for (int k = 0; k < slats; ++k) {
            float y = -h / 2 + h * (static_cast<float>(k) + 0.5f) / static_cast<float>(slats);
            details["Trim"].Append(
                Box({w - 0.03f, h / static_cast<float>(slats) * 0.5f, 0.02f}).Colour(glm::vec4(glm::vec3(RoofUnitGrey()) * 0.8f, 1.0f)),
                frame * Translate({0, y, 0.014f}));
        }
    }

    /// The skin's stops across and up an opening in the tail for a rear window: the lower deck's, an upper deck's.
    struct RearOpening {
        std::vector<float> xs, ys;
    };
    static constexpr float kRearRecess = 0.06f;                     ///< m that the rear window's glass sits in from the skin
    static constexpr float kBehindRearGlass = kRearRecess + 0.03f;  ///< m in from the skin: a route number behind the glass

    /// A rear window set into the tail: the opening in the skin lined all round by a reveal, and the glass at its
    /// back. From the chase camera the sill catches the light, the reveal's sides shade as the view swings, and the
    /// pane reads as a window in the bus rather than as a dark field painted on it.
    void RearWindowRecess(const RearOpening& opening) {
        const auto& xs = opening.xs;
        const auto& ys = opening.ys;
        if (xs.size() < 2 || ys.size() < 2)
            return;
        // Round the opening through every stop of the skin on its edge, so that the reveal meets the skin's cells.
        std::vector<glm::vec2> edge;
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            edge.push_back({xs[i], ys.front()});
        for (size_t j = 0; j + 1 < ys.size(); ++j)
            edge.push_back({xs.back(), ys[j]});
        for (size_t i = xs.size() - 1; i > 0; --i)
            edge.push_back({xs[i], ys.back()});
        for (size_t j = ys.size() - 1; j > 0; --j)
            edge.push_back({xs.front(), ys[j]});
        std::vector<std::vector<glm::vec3>> rings(2);
        for (const glm::vec2 q : edge) {
            auto at = On(2, false, q.x, q.y);
            rings[0].push_back(at.position);
            rings[1].push_back(at.position - at.normal * kRearRecess);
        }
        Mesh reveal = Loft(rings);
        const auto middle = On(2, false, 0.0f, (ys.front() + ys.back()) / 2);
        const glm::vec3 back = middle.position - middle.normal * kRearRecess;
        const glm::vec3 p0 = reveal.vertices[reveal.indices[0]].position;
        if (glm::dot(reveal.vertices[reveal.indices[0]].normal, back + middle.normal * (kRearRecess / 2) - p0) < 0)
            reveal.Flip();
        // A mid grey, so that the sill catches the light under the glass and the sides shade apart.
        body["Trim"].Append(reveal.Colour({0.13f, 0.13f, 0.14f, 1.0f}));
        // The glass across the reveal's back edge, a fan from its middle.
        Mesh& glass = body["Glass"];
        auto corner = [&](const glm::vec3& p) {
            Vertex v;
            v.position = p;
            v.normal = middle.normal;
            return glass.AddVertex(v);
        };
        const uint32_t hub = corner(back);
        const size_t n = rings[1].size();
        for (size_t k = 0; k < n; ++k) {
            const glm::vec3 &a = rings[1][k], &b = rings[1][(k + 1) % n];
            if (glm::dot(glm::cross(a - back, b - back), middle.normal) > 0.0f)
                glass.AddTriangle(hub, corner(a), corner(b));
            else
                glass.AddTriangle(hub, corner(b), corner(a));
        }
    }

    /// A rubber seal round a rear pane from x0 to x1, its corners rounded over the pane's square ones.
    void RearWindowSeal(float x0, float x1) {
        float bottom = RearPaneBottom(), top = RearPaneTop();
        // Two panes' seals round their corners in fewer steps, so that both cost about what one does.
        auto outline = RoundedRectangle(x1 - x0 + 0.02f, top - bottom + 0.02f, 0.1f, RearPillar() > 0.0f ? 2 : 3);
        std::vector<glm::vec3> path;
        for (const auto& q : outline) {
            auto at = On(2, false, (x0 + x1) / 2 + q.x, (top + bottom) / 2 + q.y);
            path.push_back(at.position + at.normal * 0.008f);
        }
        path.push_back(path.front());
        details["Trim"].Append(Tube(path, 0.024f, 4, false).Colour(Rgba(d.trim * 1.2f)));
    }

    /// m behind the tail's outline that the rear bumper's face stands, so that the chase camera, looking down on it,
    /// sees its top as a ledge in the light: a bumper 4 cm out was a flat dark stripe painted across the tail, and the
    /// number plate and reflectors on it stood clear of its face.
    static constexpr float kTailBumperOut = 0.1f;

    /// A dark rubber strip across the tail's bumper at height y, standing out of its face.
    void TailBumperStrip(float y, float height) {
        float width = 2.0f * (half - d.planRadius) + 0.1f;
        body["Trim"].Append(Box({width, height, 0.05f}).Colour({0.025f, 0.025f, 0.028f, 1}),
                            Translate({0.0f, y + height / 2, rear - kTailBumperOut - 0.01f}));
    }

    /// The maker's emblem in the middle of the tail, the one mark of the maker there: at the chase camera's distance
    /// a nameplate's letters blur into noise, and the emblem's shape is what tells one maker from another.
    void TailEmblem() {
        // The emblem in the middle: on the belt between the window and the lid, or low on the glass of a glass tail.
        const float size = 0.17f;
        float emblemY = d.lines.rear == BodyLines::Rear::Glass ? RearPaneBottom() + 0.03f + size / 2
                                                               : std::clamp((LidTop() + RearPaneBottom()) / 2, LidTop() + size / 2, 9.0f);
        auto middle = On(2, false, 0.0f, emblemY);
        Mesh emblem = FacingQuad(size, size);
        Uv(emblem, "Emblem", true);
        details["Decals"].Append(emblem, Frame(middle.position + middle.normal * 0.012f, middle.normal));
    }

    /// A dark display panel of `size` (m) at `node`, facing out along the frame's +z, with the boxes that the game
    /// writes into: empty nodes named after the display with "Number" and "Text" after it, whose +z faces out too and
    /// whose scale is the box's width and height. With both, the number takes the kerb side's end and the text the rest.
    /// `inset` is the margin round the boxes, a share of the panel's height.
    void DisplayFace(Node& node, const glm::mat4& facing, glm::vec2 size, bool number, bool text, float inset = 0.12f) {
        // Dark glass over unlit LEDs, in the body's trim: the panels cost no draw, and the node keeps only the boxes.
        Mesh quad = FacingQuad(size.x, size.y, {0.012f, 0.012f, 0.013f, 1.0f});
        details["Trim"].Append(quad, Translate(node.translation) * facing);
        const float margin = size.y * inset;
        // The number needs room for three digits; the stop's name takes the rest.
        const float numberWidth = text ? std::min(size.x * 0.32f, size.y * 1.35f) : size.x - 2 * margin;
        const glm::quat rotation = RotationOf(facing);
        auto box = [&](const char* role, float left, float width) {
            // Far enough in front of the panel that the letters never sink into it, even in a coarse depth buffer
            // from the chase camera's distance.
            Node& anchor = node.Child(node.name + role, glm::vec3(facing * glm::vec4(left + width / 2, 0.0f, 0.02f, 1.0f)));
            anchor.rotation = rotation;
            anchor.scale = {width, size.y - 2 * margin, 1.0f};
        };
        // The frame's -x is the viewer's left: the kerb side on the front and on the right flank.
        float left = -size.x / 2 + margin;
        if (number) {
            box("Number", left, numberWidth);
            left += numberWidth + margin;
        }
        if (text)
            box("Text", left, size.x / 2 - margin - left);
    }

    /// Maps a quad's corner UVs (0..1) into an atlas entry. `flipV`: image rows run downwards.
    void Uv(Mesh& mesh, const std::string& entry, bool flipV) {
        for (auto& v : mesh.vertices) {
            glm::vec2 uv = v.uv;
            if (flipV)
                uv.y = 1.0f - uv.y;
            v.uv = atlas.Map(entry, uv);
        }
    }

    /// The decal that carries the company's name and logo on one flank, a 4 : 1 picture that the game draws: in the
    /// longest stretch of the lower panel clear of the doors, the wheel arches, the repeater and the corners. Its
    /// node starts with the factory's empty picture. Returns where along the bus it lies.
    std::optional<Span> LiveryDecal(bool left) {
        const float bottom = Bumper() + 0.07f;
        float top = d.windowBottom - 0.14f - 0.05f;
        std::vector<Span> blocked;
        for (float axle : shape.arches)
            blocked.push_back({axle - shape.archRadius - 0.12f, axle + shape.archRadius + 0.12f});
        if (section.nose) {
            float arch = shape.arches.front() - shape.archRadius;
            blocked.push_back({arch - 0.45f, arch});  // the side repeater
        }
        if (!left)
            for (const auto& door : doors)
                blocked.push_back({door.from - 0.1f, door.to + 0.1f});
        float from = rear + (section.tail ? d.planRadius + 0.35f : 0.3f), to = front - (section.nose ? d.noseRadius + 0.3f : 0.3f);
        std::sort(blocked.begin(), blocked.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
        Span best{0.0f, 0.0f};
        float cursor = from;
        for (const auto& span : blocked) {
            if (span.from > cursor && std::min(span.from, to) - cursor > best.to - best.from)
                best = {cursor, std::min(span.from, to)};
            cursor = std::max(cursor, span.to);
        }
        if (to - cursor > best.to - best.from)
            best = {cursor, to};
        // The belt may step over the stretch: the decal stays under its lower part.
        top = std::min({top, BeltBottom(best.from + 0.01f) - 0.05f, BeltBottom(best.to - 0.01f) - 0.05f});
        float height = std::min(0.42f, top - bottom), width = std::min(4.0f * height, best.to - best.from);
        if (width < 1.0f)
            return std::nullopt;  // no stretch long enough to read
        height = width / 4.0f;
        // Towards the front of its stretch, where a waiting passenger looks.
        float z = best.to - width / 2;
        auto at = On(0, left, z, (bottom + top) / 2);
        Mesh decal = FacingQuad(width, height);
        for (auto& v : decal.vertices)
            v.uv.y = 1.0f - v.uv.y;  // picture rows run downwards
        livery.Append(decal, Frame(at.position + at.normal * 0.005f, at.normal));
        return Span{z - width / 2, z + width / 2};
    }

    /// The number plate on the bumper's face, printed, so that it costs two triangles.
    void NumberPlate(bool atFront) {
        Mesh plate = FacingQuad(0.52f, 0.114f);
        Uv(plate, "Plate", true);
        if (!atFront && d.tail.plate == Tail::Plate::Lid) {
            // Up on the lid in a dark recess, under a lamp that lights it at night.
            auto at = On(2, false, 0.0f, PlateOnLid());
            glm::mat4 frame = Frame(at.position, at.normal);
            body["Trim"].Append(Box({0.6f, 0.2f, 0.05f}).Colour({0.02f, 0.02f, 0.022f, 1}), frame * Translate({0, 0.0f, 0.015f}));
            details["Decals"].Append(plate, frame * Translate({0, -0.02f, 0.0405f}));
            Lamp(frame * Translate({0, 0.065f, 0.04f}), {0.16f, 0.022f}, LampKind::Position, glm::vec3(0.9f), 0.01f);
            return;
        }
        float y = !atFront && d.tail.bumper == Tail::Bumper::Deep ? 0.48f : 0.42f;
        auto at = On(2, atFront, 0.0f, y);
        details["Decals"].Append(plate, Frame(at.position + at.normal * 0.082f, at.normal));
    }

    /// The top of the engine lid, under the belt, m.
    [[nodiscard]] float LidTop() const { return BeltBottom(rear + 0.01f) - 0.04f; }
    /// The middle of a number plate up on the lid, m.
    [[nodiscard]] float PlateOnLid() const { return TailBumper() + 0.17f; }

    /// The engine lid between the rear lamps: its seam and latches printed on the paint and, on a combustion
    /// engine's, a grille across its lower half, under the company's name: slats or a honeycomb over a dark recess
    /// (either side of a plate on the lid), or upright louvres at its two ends.
    void EngineLid() {
        float width = 2.0f * (LampsInner() - 0.02f), top = LidTop(), bottom = TailBumper() + 0.05f;
        auto at = On(2, false, 0.0f, (top + bottom) / 2);
        Mesh lid = FacingQuad(width, top - bottom);
        Uv(lid, "RearLid", true);
        details["Decals"].Append(lid, Frame(at.position + at.normal * 0.004f, at.normal));
        const glm::vec4 slat{0.2f, 0.205f, 0.21f, 1}, recess{0.012f, 0.012f, 0.014f, 1};
        // A panel from x0 to x1 and y0 to y1: a frame in the trim's colour round a dark recess, its frame facing out.
        auto panel = [&](float x0, float x1, float y0, float y1) {
            auto centre = On(2, false, (x0 + x1) / 2, (y0 + y1) / 2);
            glm::mat4 frame = Frame(centre.position, centre.normal);
            body["Trim"].Append(Box({x1 - x0 + 0.04f, y1 - y0 + 0.04f, 0.02f}).Colour(Rgba(d.trim * 1.3f)), frame);
            body["Trim"].Append(Box({x1 - x0, y1 - y0, 0.022f}).Colour(recess), frame);
            return frame;
        };
        const float gw = width * 0.78f, gh = std::min(0.17f, (top - bottom) * 0.42f), gy = bottom + 0.04f + gh / 2;
        // A plate on the lid stands in its recess over the grille's middle.
        const std::pair<float, float> spans[] = {{-gw / 2, gw / 2}};
        switch (d.tail.grille) {
            case Tail::Grille::None:
                return;
            case Tail::Grille::Slats:
                for (auto [x0, x1] : spans) {
                    glm::mat4 frame = panel(x0, x1, gy - gh / 2, gy + gh / 2);
                    const int slats = 5;
                    for (int k = 0; k < slats; ++k) {
                        float y = -gh / 2 + gh * (static_cast<float>(k) + 0.5f) / slats;
                        details["Trim"].Append(Box({x1 - x0 - 0.02f, gh / slats * 0.45f, 0.02f}).Colour(slat),
                                               frame * Translate({0, y, 0.012f}));
                    }
                }
                return;
            case Tail::Grille::Mesh:
                for (auto [x0, x1] : spans) {
                    glm::mat4 frame = panel(x0, x1, gy - gh / 2, gy + gh / 2);
                    Honeycomb({x1 - x0 - 0.02f, gh - 0.02f}, frame * Translate({0, 0, 0.0115f}));
                }
                return;
            case Tail::Grille::Louvres: {
                // Tall and narrow at the lid's ends, beside the lamps, their blades upright.
                const float lh = (top - bottom) * 0.72f, ly = bottom + 0.03f + lh / 2, lw = 0.26f;
                for (float side : {1.0f, -1.0f}) {
                    float outer = side * (width / 2 - 0.06f), inner = outer - side * lw;
                    glm::mat4 frame = panel(std::min(inner, outer), std::max(inner, outer), ly - lh / 2, ly + lh / 2);
                    const int blades = 5;
                    for (int k = 0; k < blades; ++k) {
                        float x = -lw / 2 + lw * (static_cast<float>(k) + 0.5f) / blades;
                        details["Trim"].Append(Box({lw / blades * 0.45f, lh - 0.02f, 0.02f}).Colour(slat),
                                               frame * Translate({x, 0, 0.012f}));
                    }
                }
                return;
            }
        }
    }

    /// A rounded lens or housing standing `depth` out of the surface, its front edge bevelled.
    static Mesh Plate(glm::vec2 size, float depth, float radius) {
        int segments = std::min(size.x, size.y) > 0.1f ? 2 : 1;
        auto outline = RoundedRectangle(size.x, size.y, std::min(radius, std::min(size.x, size.y) * 0.45f), segments);
        float bevel = segments > 1 ? std::min(depth * 0.5f, std::min(size.x, size.y) * 0.2f) : 0.0f;  // tiny ones need none
        return Extrude(outline, depth, bevel, false);
    }

    /// `round` is the corners' radius as a share of the lens's smaller side: 0.5 makes a round lens of a square one.
    void Lamp(const glm::mat4& frame, glm::vec2 size, LampKind kind, const glm::vec3& lens, float depth = 0.03f, float round = 0.3f) {
        Mesh mesh = Plate(size, depth, std::min(size.x, size.y) * round);
        mesh.Colour(Rgba(lens)).Lamp(kind);
        lamps.Append(mesh, frame * Translate({0, 0, -depth * 0.4f}));
    }

    void Lamps() {
        if (section.nose)
            FrontLamps();
        if (section.tail)
            RearLamps();
        const glm::vec3 amber(1.0f, 0.45f, 0.02f);
        for (float side : {1.0f, -1.0f}) {
            // Side repeaters behind the front wheel and amber markers along the skirt.
            if (section.nose) {
                auto repeater = On(0, side > 0, shape.arches.front() - shape.archRadius - 0.25f, 0.78f);
                Lamp(Frame(repeater.position, repeater.normal), {0.14f, 0.05f},
                     side > 0 ? LampKind::IndicatorLeft : LampKind::IndicatorRight, amber);
            }
            for (float z = front - 3.0f; z > rear + 1.0f; z -= 3.0f) {
                if (side < 0 && DoorAt(z))
                    continue;
                bool nearArch = std::any_of(shape.arches.begin(), shape.arches.end(),
                                            [&](float a) { return std::abs(z - a) < shape.archRadius + 0.1f; });
                if (nearArch)
                    continue;
                auto m = On(0, side > 0, z, 0.4f);
                Lamp(Frame(m.position, m.normal), {0.07f, 0.03f}, LampKind::Position, amber);
            }
        }
    }

    /// A lamp or housing on the front at (x, y), turned by `tilt` degrees about the surface normal.
    glm::mat4 FrontFrame(float x, float y, float out, float tilt = 0.0f) const {
        auto at = On(2, true, x, y);
        return Frame(at.position + at.normal * out, at.normal) * glm::rotate(glm::mat4(1.0f), glm::radians(tilt), glm::vec3(0, 0, 1));
    }

    void FrontLamps() {
        using Face = FaceDescription;
        const glm::vec3 clear(0.85f, 0.88f, 0.9f), amber(1.0f, 0.45f, 0.02f), white(0.9f);
        const glm::vec4 housing{0.02f, 0.02f, 0.025f, 1};
        const glm::vec4 chrome{0.55f, 0.57f, 0.6f, 1};
        float flat = half - d.planRadius;
        auto plate = [&](float x, float y, glm::vec2 size, float radius, const glm::vec4& colour, float tilt = 0.0f) {
            body["Trim"].Append(Plate(size, 0.025f, radius).Colour(colour), FrontFrame(x, y, -0.01f, tilt));
        };
        auto lamp = [&](float x, float y, glm::vec2 size, LampKind kind, const glm::vec3& lens, float tilt = 0.0f) {
            Lamp(FrontFrame(x, y, 0.015f, tilt), size, kind, lens);
        };
        for (float side : {1.0f, -1.0f}) {
            LampKind turn = side > 0 ? LampKind::IndicatorLeft : LampKind::IndicatorRight;
            switch (d.face.headlights) {
                case Face::Headlights::Cluster:
                    // Low beam outside, high beam inside, an indicator above, in a dark housing; a dark band
                    // joins both housings across the nose.
                    if (side > 0)
                        body["Trim"].Append(Box({2 * (flat - 0.5f), 0.11f, 0.02f}).Colour({0.025f, 0.027f, 0.03f, 1}),
                                            FrontFrame(0.0f, 0.7f, -0.004f));
                    plate(side * (flat - 0.24f), 0.72f, {0.56f, 0.25f}, 0.06f, housing);
                    lamp(side * (flat - 0.13f), 0.7f, {0.22f, 0.14f}, LampKind::LowBeam, clear);
                    lamp(side * (flat - 0.36f), 0.7f, {0.19f, 0.13f}, LampKind::HighBeam, clear);
                    lamp(side * (flat - 0.24f), 0.795f, {0.44f, 0.035f}, turn, amber);
                    break;
                case Face::Headlights::Twin:
                    // Two round lamps a side in a bright ring, and the indicator beside them on the corner.
                    plate(side * (flat - 0.27f), 0.72f, {0.56f, 0.27f}, 0.13f, chrome);
                    plate(side * (flat - 0.27f), 0.72f, {0.52f, 0.23f}, 0.11f, housing);
                    lamp(side * (flat - 0.15f), 0.72f, {0.2f, 0.2f}, LampKind::LowBeam, clear);
                    lamp(side * (flat - 0.39f), 0.72f, {0.17f, 0.17f}, LampKind::HighBeam, clear);
                    lamp(side * (flat - 0.04f), 0.9f, {0.1f, 0.1f}, turn, amber);
                    break;
                case Face::Headlights::Strip:
                    // A slim lamp on each side, joined across the nose by a light bar that burns with the
                    // position lamps.
                    if (side > 0)
                        lamp(0.0f, d.windscreenBottom - 0.035f, {2 * (flat - 0.02f), 0.028f}, LampKind::Position, white);
                    plate(side * (flat - 0.3f), 0.76f, {0.6f, 0.12f}, 0.05f, housing);
                    lamp(side * (flat - 0.2f), 0.765f, {0.34f, 0.07f}, LampKind::LowBeam, clear);
                    lamp(side * (flat - 0.48f), 0.765f, {0.18f, 0.07f}, LampKind::HighBeam, clear);
                    lamp(side * (flat - 0.3f), 0.68f, {0.5f, 0.025f}, turn, amber);
                    break;
                case Face::Headlights::Swept: {
                    // Tall lamps swept up and out along the front corners.
                    const float tilt = -side * 16.0f, slope = std::tan(glm::radians(16.0f));
                    auto x = [&](float inset, float y) { return side * (flat - inset + (y - 0.8f) * slope); };
                    // The stack stops short of the windscreen.
                    const float low = 0.68f, top = std::min(1.03f, d.windscreenBottom - 0.06f), middle = (low + top) / 2;
                    plate(x(0.2f, middle), middle, {0.3f, top - low + 0.24f}, 0.1f, housing, tilt);
                    lamp(x(0.2f, low), low, {0.22f, 0.14f}, LampKind::LowBeam, clear, tilt);
                    lamp(x(0.2f, middle + 0.02f), middle + 0.02f, {0.2f, 0.12f}, LampKind::HighBeam, clear, tilt);
                    lamp(x(0.2f, top), top, {0.2f, 0.06f}, turn, amber, tilt);
                    break;
                }
            }
            // Position lamps high on the front corners.
            lamp(side * (flat - 0.1f), DisplayTop() + 0.06f, {0.08f, 0.04f}, LampKind::Position, white);
        }
    }

    /// What fills the front between the headlights, and the maker's badge on it.
    void Grille() {
        using Face = FaceDescription;
        float flat = half - d.planRadius;
        const glm::vec4 chrome{0.3f, 0.31f, 0.33f, 1}, recess{0.02f, 0.022f, 0.025f, 1};
        float width = 2 * (flat - 0.62f) - 0.08f;
        float badgeY = d.windscreenBottom - 0.16f;
        switch (d.face.grille) {
            case Face::Grille::None:
                break;
            case Face::Grille::Slats:
                body["Trim"].Append(Box({width + 0.06f, 0.3f, 0.02f}).Colour(recess), FrontFrame(0.0f, 0.7f, -0.006f));
                for (int k = 0; k < 4; ++k)
                    details["Trim"].Append(Box({width, 0.032f, 0.03f}).Colour(chrome),
                                           FrontFrame(0.0f, 0.6f + 0.065f * static_cast<float>(k), 0.01f));
                break;
            case Face::Grille::Mesh: {
                body["Trim"].Append(Box({width + 0.08f, 0.3f, 0.02f}).Colour(Rgba(d.trim * 1.6f)), FrontFrame(0.0f, 0.7f, -0.006f));
                Mesh mesh = FacingQuad(width, 0.24f);
                Uv(mesh, "Grille", true);
                details["Decals"].Append(mesh, FrontFrame(0.0f, 0.7f, 0.016f));
                break;
            }
            case Face::Grille::Bar:
                // One bright bar from lamp to lamp, carrying the badge.
                details["Trim"].Append(Box({2 * (flat - 0.2f), 0.075f, 0.035f}).Colour(chrome), FrontFrame(0.0f, 0.92f, 0.008f));
                badgeY = 0.92f;
                break;
        }
        Mesh badge = FacingQuad(0.6f, 0.112f);
        Uv(badge, "Badge", true);
        details["Decals"].Append(badge, FrontFrame(0.0f, badgeY, d.face.grille == Face::Grille::Bar ? 0.03f : 0.006f));
    }

    /// The front destination display: across the top, split into a number box and the text, or in a hood.
    void FrontDisplay() {
        using Face = FaceDescription;
        float y = (d.windowTop + DisplayTop()) / 2;
        auto at = On(2, true, 0.0f, y);
        // A dome over the front stretches the band that holds the display, and the display with it.
        const float band = On(2, true, 0.0f, DisplayTop()).position.y - On(2, true, 0.0f, d.windowTop).position.y;
        float h = band * 0.8f, w = (half - d.planRadius) * 2 * 0.82f;
        float out = 0.004f;
        if (d.face.display == Face::Display::Hood) {
            // A shallow hood stands out over the windscreen and shades the display in it.
            float hoodH = band + 0.1f;
            Mesh hood = Box({w + 0.22f, hoodH, 0.16f}).Colour(Rgba(d.trim));
            body["Trim"].Append(hood, Frame(at.position + at.normal * 0.03f, at.normal));
            out = 0.115f;
            h = hoodH * 0.72f;
        }
        // The game lights the displays amber unless this empty node asks for white LEDs.
        if (d.face.leds == Face::Leds::White)
            bus.root.Child("DisplayLedsWhite");
        Node& node = bus.root.Child("DestinationDisplayFront", at.position + at.normal * out);
        glm::mat4 facing = Frame(glm::vec3(0), at.normal);
        if (d.face.display == Face::Display::Split) {
            // The route number in a box of its own on the kerb side, the destination beside it.
            float box = 0.46f, gap = 0.05f;
            DisplayFace(node, facing * Translate({-(w - box) / 2, 0, 0}), {box, h}, true, false);
            DisplayFace(node, facing * Translate({(box + gap) / 2, 0, 0}), {w - box - gap, h}, false, true);
            body["Trim"].Append(Box({gap * 0.6f, h, 0.01f}).Colour({0.2f, 0.2f, 0.22f, 1}),
                                Frame(at.position + at.normal * 0.006f, at.normal) * Translate({-(w - box) / 2 + box / 2 + gap / 2, 0, 0}));
            return;
        }
        DisplayFace(node, facing, {w, h}, true, true);
    }

    /// The rear lamps, in the model's own layout, and a high brake lamp across the top. Each corner carries brake,
    /// tail, indicator and reverse lenses.
    void RearLamps() {
        const glm::vec3 amber(1.0f, 0.45f, 0.02f), red(0.75f, 0.02f, 0.01f), white(0.9f);
        const glm::vec4 housing{0.02f, 0.02f, 0.02f, 1}, chrome{0.55f, 0.57f, 0.6f, 1};
        const float flat = half - d.planRadius;
        const float bottom = TailBumper() + 0.03f, top = TailFoot() - 0.03f, middle = (bottom + top) / 2;
        auto at = [&](float x, float y) {
            auto p = On(2, false, x, y);
            return Frame(p.position, p.normal);
        };
        // A dark housing in a bright bezel, so that the cluster's outline reads against any paint from the chase
        // camera even while its lamps are dark.
        auto box = [&](float x, float y, glm::vec2 size, float radius, const glm::vec4& colour) {
            if (colour == housing && d.tail.lamps != Tail::Lamps::Round)  // round lenses have their own ring
                body["Trim"].Append(
                    Extrude(RoundedRectangle(size.x + 0.03f, size.y + 0.03f, radius + 0.015f, 1), 0.022f, 0.0f, false).Colour(chrome),
                    at(x, y) * Translate({0, 0, -0.012f}));
            body["Trim"].Append(Plate(size, 0.03f, radius).Colour(colour), at(x, y) * Translate({0, 0, -0.01f}));
        };
        auto lens = [&](float x, float y, glm::vec2 size, LampKind kind, const glm::vec3& colour) {
            Lamp(at(x, y) * Translate({0, 0, 0.018f}), size, kind, colour);
        };
        // Brake, tail, indicator and reverse lenses one after another from `start` along `step` (a unit step across or
        // down the tail), each its share of `length`, `thickness` the other way.
        auto cluster = [&](LampKind turn, glm::vec2 start, glm::vec2 step, float length, float thickness) {
            const std::pair<float, std::pair<LampKind, glm::vec3>> lenses[] = {{0.3f, {LampKind::Brake, red}},
                                                                               {0.26f, {LampKind::Position, red * 0.8f}},
                                                                               {0.25f, {turn, amber}},
                                                                               {0.19f, {LampKind::Reverse, white}}};
            for (const auto& [share, kind] : lenses) {
                const float size = length * share;
                const glm::vec2 centre = start + step * (size / 2);
                lens(centre.x, centre.y, step.x != 0.0f ? glm::vec2(size - 0.016f, thickness) : glm::vec2(thickness, size - 0.018f),
                     kind.first, kind.second);
                start += step * size;
            }
        };
        for (float side : {1.0f, -1.0f}) {
            const LampKind turn = side > 0 ? LampKind::IndicatorLeft : LampKind::IndicatorRight;
            switch (d.tail.lamps) {
                case Tail::Lamps::Stack: {
                    // Stacked in a rounded dark housing between the bumper and the belt.
                    const float rx = side * (flat - 0.14f);
                    box(rx, middle, {0.29f, top - bottom}, 0.07f, housing);
                    cluster(turn, {rx, top - 0.03f}, {0.0f, -1.0f}, top - bottom - 0.06f, 0.23f);
                    break;
                }
                case Tail::Lamps::Tall: {
                    // Slim columns up the corners from the bumper to the window's top: the tail lamp runs their
                    // whole upper length, so that the bus's outline glows at night.
                    const float rx = side * (flat - 0.1f), high = RearPaneTop() - 0.02f;
                    box(rx, (bottom + high) / 2, {0.17f, high - bottom}, 0.06f, housing);
                    const float reverse = 0.11f, indicator = 0.2f, brake = 0.26f;
                    float y = bottom + 0.03f;
                    lens(rx, y + reverse / 2, {0.12f, reverse - 0.016f}, LampKind::Reverse, white);
                    y += reverse;
                    lens(rx, y + indicator / 2, {0.12f, indicator - 0.016f}, turn, amber);
                    y += indicator;
                    lens(rx, y + brake / 2, {0.12f, brake - 0.016f}, LampKind::Brake, red);
                    y += brake;
                    lens(rx, (y + high - 0.03f) / 2, {0.1f, high - 0.03f - y - 0.016f}, LampKind::Position, red * 0.8f);
                    break;
                }
                case Tail::Lamps::Round: {
                    // Two pairs of round lenses in a bright ring: brake and indicator above, tail and reverse below.
                    const float outer = side * (flat - 0.13f), innerX = side * (flat - 0.34f), r = 0.17f;
                    const float upper = middle + 0.1f, lower = middle - 0.1f;
                    box(side * (flat - 0.235f), middle, {0.44f, 0.42f}, 0.12f, chrome);  // in to kRoundLampsInner
                    box(side * (flat - 0.235f), middle, {0.41f, 0.39f}, 0.11f, housing);
                    Lamp(at(outer, upper) * Translate({0, 0, 0.018f}), {r, r}, LampKind::Brake, red, 0.03f, 0.5f);
                    Lamp(at(innerX, upper) * Translate({0, 0, 0.018f}), {r, r}, turn, amber, 0.03f, 0.5f);
                    Lamp(at(outer, lower) * Translate({0, 0, 0.018f}), {r, r}, LampKind::Position, red * 0.8f, 0.03f, 0.5f);
                    Lamp(at(innerX, lower) * Translate({0, 0, 0.018f}), {r * 0.8f, r * 0.8f}, LampKind::Reverse, white, 0.03f, 0.5f);
                    break;
                }
                case Tail::Lamps::Bar: {
                    // Short clusters high on the corners, the light bar between them under the belt.
                    const float rx = side * (flat - 0.1f), h = 0.34f, y0 = top - h;
                    box(rx, y0 + h / 2, {0.2f, h}, 0.05f, housing);
                    lens(rx, y0 + h - 0.03f - 0.07f, {0.15f, 0.13f}, LampKind::Brake, red);
                    lens(rx, y0 + 0.15f, {0.15f, 0.08f}, turn, amber);
                    lens(rx, y0 + 0.06f, {0.15f, 0.07f}, LampKind::Reverse, white);
                    if (side > 0) {
                        // Along the belt, or under a glass tail's pane.
                        const float barY = std::min(top - 0.05f, RearPaneBottom() - 0.055f), barW = 2.0f * (flat - 0.2f);
                        body["Trim"].Append(Box({barW, 0.075f, 0.03f}).Colour(housing), at(0.0f, barY));
                        Lamp(at(0.0f, barY) * Translate({0, 0, 0.016f}), {barW - 0.02f, 0.045f}, LampKind::Position, red * 0.8f, 0.02f);
                    }
                    break;
                }
                case Tail::Lamps::Block: {
                    // Wide, low clusters, their lenses side by side from the corner inwards.
                    const float h = 0.2f, w = 0.58f, y = middle + 0.04f, x0 = flat - 0.04f;
                    box(side * (x0 - w / 2), y, {w, h}, 0.05f, housing);
                    cluster(turn, {side * (x0 - 0.03f), y}, {-side, 0.0f}, w - 0.06f, h - 0.05f);
                    break;
                }
            }
        }
        // Red reflectors at the bumper's ends.
        for (float side : {1.0f, -1.0f}) {
            float y = TailBumper() - 0.13f - (d.tail.bumper == Tail::Bumper::Deep ? 0.06f : 0.0f);
            body["Trim"].Append(Plate({0.16f, 0.05f}, 0.012f, 0.015f).Colour({0.55f, 0.03f, 0.02f, 1}),
                                at(side * (flat - 0.12f), y) * Translate({0, 0, 0.08f}));
        }
        // A high brake lamp along the top of the tail.
        auto third = On(2, false, 0.0f, d.TwoDecks() ? d.windowTop + 0.06f : DisplayTop() - 0.045f);
        Lamp(Frame(third.position, third.normal), {0.5f, 0.04f}, LampKind::Brake, red);
    }

    // ---- moving parts ----------------------------------------------------------------------------------------

    Mesh WheelMesh(bool outward, int segments) const {
        float r = d.wheelRadius;
        // A broad bright rim and a tyre of grey-black rubber, so that the wheels read in the dark of the arches from
        // the chase camera.
        float rimR = r * 0.64f;
        const std::vector<glm::vec2> tyre = {{rimR + 0.01f, -0.13f}, {r - 0.07f, -0.145f}, {r - 0.02f, -0.13f},  {r, -0.09f}, {r, 0.09f},
                                             {r - 0.02f, 0.13f},     {r - 0.07f, 0.145f},  {rimR + 0.01f, 0.13f}};
        Mesh wheel = Revolve(tyre, segments).Colour({0.065f, 0.065f, 0.07f, 1});
        // Sidewall lettering band: a touch lighter.
        for (auto& v : wheel.vertices)
            if (std::abs(v.position.y) > 0.13f && glm::length(glm::vec2(v.position.x, v.position.z)) < r - 0.05f)
                v.colour = {0.1f, 0.1f, 0.105f, 1};
        const std::vector<glm::vec2> rim = {{rimR + 0.012f, 0.125f}, {rimR - 0.01f, 0.1f}, {rimR * 0.75f, 0.06f},
                                            {rimR * 0.45f, 0.075f},  {rimR * 0.3f, 0.1f},  {0.0f, 0.105f}};
        Mesh disc = Revolve(rim, segments).Colour({0.74f, 0.76f, 0.78f, 1});
        // A dark ring of wheel nuts round a bright hub cap.
        for (auto& v : disc.vertices) {
            float radial = glm::length(glm::vec2(v.position.x, v.position.z));
            if (radial < rimR * 0.5f)
                v.colour = radial < rimR * 0.28f ? glm::vec4(0.78f, 0.79f, 0.8f, 1) : glm::vec4(0.22f, 0.22f, 0.24f, 1);
        }
        // Ventilation holes: every other cell of the dish, dark. Revolve gives each cell its own four corners.
        for (size_t q = 0; q + 3 < disc.vertices.size(); q += 4) {
            glm::vec3 c = (disc.vertices[q].position + disc.vertices[q + 1].position + disc.vertices[q + 2].position +
                           disc.vertices[q + 3].position) /
                          4.0f;
            float r = glm::length(glm::vec2(c.x, c.z));
            auto sector = static_cast<int>(
                std::floor((std::atan2(c.z, c.x) + glm::pi<float>()) / glm::two_pi<float>() * static_cast<float>(segments)));
            if (r > rimR * 0.5f && r < rimR * 0.78f && sector % 2 == 0)
                for (size_t k = 0; k < 4; ++k)
                    disc.vertices[q + k].colour = {0.04f, 0.04f, 0.045f, 1};
        }
        wheel.Append(disc);
        // The inner side is closed by a dark drum.
        const std::vector<glm::vec2> drum = {{0.0f, -0.08f}, {rimR + 0.012f, -0.08f}};
        Mesh back = Revolve(drum, std::max(6, segments * 3 / 4)).Colour({0.03f, 0.03f, 0.03f, 1});
        wheel.Append(back);
        // Revolve is round y; the axle is x, and the rim faces outwards.
        glm::mat4 turn = glm::rotate(glm::mat4(1.0f), glm::radians(outward ? -90.0f : 90.0f), glm::vec3(0, 0, 1));
        wheel.Transform(turn);
        return wheel;
    }

    void Wheels() {
        struct Place {
            std::string name;
            float side, axle;
            bool steers;
        };
        std::vector<Place> places;
        for (const auto& [z, name] : section.axles)
            for (float side : {1.0f, -1.0f})
                places.push_back({name + (side > 0 ? "Left" : "Right"), side, z, name == "WheelFront"});
        // The tyre's outer face stands nearly flush with the body's side, so that the wheels read under the skirt and
        // in the arches; the node stays on the track, where the game's wheel turns and steers it.
        const float outset = std::max(0.0f, half - 0.165f - d.track / 2);
        for (const auto& place : places) {
            Node& node = bus.root.Child(place.name, {place.side * d.track / 2, d.wheelRadius, place.axle});
            const glm::mat4 out = Translate({place.side * outset, 0.0f, 0.0f});
            node.meshes["Wheel"].Append(WheelMesh(place.side > 0, kWheelSides), out);
            // The far levels are built coarse rather than simplified: a wheel must stay round and closed. The plain
            // one is still seen large, from the garage and the chase view of a long bus, where eight sides read as an
            // octagon; beyond the first distance level a wheel is small enough for them.
            MeshSet plain, far;
            plain["Wheel"].Append(WheelMesh(place.side > 0, 12), out);
            far["Wheel"].Append(WheelMesh(place.side > 0, 8), out);
            node.lods.push_back({kDistancePlain, std::move(plain)});
            node.lods.push_back({kDistanceLod1, std::move(far)});
            node.extras = {{"radius", d.wheelRadius}, {"steers", place.steers}};
            if (!place.steers) {
                // Twin tyres on the driven axle: the inner one shows under the body.
                node.meshes["Wheel"].Append(
                    Revolve(
                        std::vector<glm::vec2>{
                            {d.wheelRadius * 0.6f, -0.12f}, {d.wheelRadius, -0.12f}, {d.wheelRadius, 0.12f}, {d.wheelRadius * 0.6f, 0.12f}},
                        16)
                        .Colour({0.025f, 0.025f, 0.028f, 1}),
                    glm::translate(glm::mat4(1.0f), {place.side * (outset - 0.3f), 0, 0}) *
                        glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)));
            }
        }
    }

    void Doors() {
        for (size_t k = 0; k < doors.size(); ++k) {
            const auto& door = doors[k];
            auto i = static_cast<size_t>(section.doors[k]);
            float centre = (door.from + door.to) / 2, width = door.to - door.from;
            float bottom = d.skirtHeight + 0.02f, top = d.windowTop - 0.02f;
            Node& node = bus.root.Child(fmt::format("Door{}", i), {-half, bottom, centre});
            bool slide = d.doors[i].kind == DoorDescription::Kind::Slide;
            node.extras = {{"kind", slide ? "slide" : "swing"},
                           {"bottomCentre", {-half, d.floorHeight, centre}},
                           {"outwards", {-1.0f, 0.0f, 0.0f}},
                           {"width", width},
                           {"animationParameter", fmt::format("Door{}_OpenClose", i)}};
            float leafWidth = width / 2 - 0.015f;
            for (int k = 0; k < 2; ++k) {
                bool frontLeaf = k == 0;
                float hinge = frontLeaf ? width / 2 : -width / 2;
                Node& leaf =
                    node.Child(frontLeaf ? fmt::format("Door{}LeafFront", i) : fmt::format("Door{}LeafRear", i), {0.02f, 0, hinge});
                float along = frontLeaf ? -leafWidth / 2 - 0.01f : leafWidth / 2 + 0.01f;
                // Lower panel in paint, glass above in a black frame.
                float h = top - bottom;
                Mesh panel = RoundedBox({0.035f, 0.62f, leafWidth}, 0.012f, 1);
                leaf.meshes["Paint"].Append(panel.Colour(Rgba(d.primary)).Mask(1.0f), Translate({0, 0.31f, along}));
                // The frame is unpainted, in the leaf's paint material so that a leaf costs two draws.
                Mesh& frame = leaf.meshes["Paint"];
                frame.Append(Box({0.04f, 0.05f, leafWidth}).Colour(Rgba(d.trim)).Mask(-1.0f), Translate({0, h - 0.025f, along}));
                frame.Append(Box({0.04f, h - 0.62f, 0.05f}).Colour(Rgba(d.trim)).Mask(-1.0f),
                             Translate({0, 0.62f + (h - 0.62f) / 2, along + (leafWidth / 2 - 0.025f) * (frontLeaf ? 1.0f : -1.0f)}));
                frame.Append(Box({0.04f, h - 0.62f, 0.03f}).Colour(Rgba(d.trim)).Mask(-1.0f),
                             Translate({0, 0.62f + (h - 0.62f) / 2, along - (leafWidth / 2 - 0.015f) * (frontLeaf ? 1.0f : -1.0f)}));
                leaf.meshes["Glass"].Append(Box({0.01f, h - 0.62f - 0.05f, leafWidth - 0.08f}),
                                            Translate({0, 0.62f + (h - 0.67f) / 2, along}));
                // A vertical grab handle on the inside.
                frame.Append(Cylinder(0.014f, 0.9f, 6, false).Colour(Rgba(d.poles)).Mask(-1.0f), Translate({0.05f, 0.7f, along}));
                if (slide)
                    leaf.extras = {{"slide", {0.0f, 0.0f, frontLeaf ? leafWidth : -leafWidth}}, {"seconds", 1.8}};
                else
                    leaf.extras = {{"axis", {0.0f, 1.0f, 0.0f}}, {"openAngle", frontLeaf ? 95.0f : -95.0f}, {"seconds", 1.8}};
            }
            node.Child(fmt::format("Door{}CenterAnchor", i), {0.45f, d.floorHeight - bottom, 0});
        }
    }

    /// A mirror's glass: u runs mirrored, as a mirror shows the world, and v downwards, as the picture's rows run.
    static Mesh MirrorQuad(float w, float h) {
        Mesh quad = FacingQuad(w, h);
        for (auto& v : quad.vertices)
            v.uv = {1.0f - v.uv.x, 1.0f - v.uv.y};
        return quad;
    }

    /// m: an outside mirror's glass, across and up, as a city bus's main mirror.
    static constexpr glm::vec2 kMirrorGlass{0.22f, 0.38f};
    /// m: how far its head reaches round the glass's middle, across and forward.
    static constexpr float kMirrorHalfWidth = 0.145f, kMirrorCrown = 0.09f;

    /// A mirror's head about its middle, the glass's face towards -z: a moulded shell in the roof's colour that bulges
    /// forward and rounds off all round, so that from the chase camera and the street it reads as a mirror's head and
    /// not as a block, over a slim dark rim round the glass.
    Mesh MirrorHousing() const {
        // Rounded outlines across the head, from the rim round the glass forward to the crown of the shell.
        struct Station {
            float z, width, height, radius;
        };
        const Station rim[] = {{-0.05f, 0.212f, 0.372f, 0.02f}, {-0.05f, 0.272f, 0.444f, 0.06f}, {-0.036f, 0.286f, 0.462f, 0.066f}};
        const Station shell[] = {{-0.036f, 0.286f, 0.462f, 0.066f},
                                 {0.02f, 0.29f, 0.466f, 0.074f},
                                 {0.068f, 0.222f, 0.39f, 0.07f},
                                 {0.084f, 0.14f, 0.3f, 0.05f}};
        auto loft = [](std::span<const Station> stations) {
            std::vector<std::vector<glm::vec3>> rings;
            for (const auto& station : stations) {
                std::vector<glm::vec3> ring;
                for (const auto& p : RoundedRectangle(station.width, station.height, station.radius, 2))
                    ring.emplace_back(p.x, p.y, station.z);
                rings.push_back(std::move(ring));
            }
            return rings;
        };
        auto outwards = [](Mesh& mesh, const glm::vec3& from) {
            const auto& v = mesh.vertices[mesh.indices[0]];
            if (glm::dot(v.normal, v.position - from) < 0.0f)
                mesh.Flip();
        };
        const auto rimRings = loft(rim);
        Mesh frame = Loft(rimRings);
        outwards(frame, {0.0f, 0.0f, 0.3f});  // the rim faces back, to the driver
        auto shellRings = loft(shell);
        Mesh housing = Loft(shellRings);
        // The crown closes in a fan, wound as the loft's rings are.
        {
            const auto& last = shellRings.back();
            Vertex tip;
            tip.position = {0.0f, 0.0f, 0.09f};
            const uint32_t centre = housing.AddVertex(tip);
            const auto first = static_cast<uint32_t>(housing.vertices.size() - 1 - last.size());
            for (uint32_t k = 0; k < last.size(); ++k) {
                const uint32_t a = first + k, b = first + (k + 1) % static_cast<uint32_t>(last.size());
                housing.indices.insert(housing.indices.end(), {a, b, centre});
            }
            housing.ComputeNormals();
            outwards(housing, {0.0f, 0.0f, 0.0f});
        }
        // A dark panel closes the rim behind the glass, so that no look past the glass's edge meets the shell's inside.
        frame.Append(FacingQuad(kMirrorGlass.x, kMirrorGlass.y), Frame({0.0f, 0.0f, -0.049f}, {0, 0, -1}));
        housing.Colour(Rgba(d.secondary)).Mask(0.0f);
        frame.Colour({0.075f, 0.077f, 0.085f, 1}).Mask(-1.0f);
        housing.Append(frame);
        return housing;
    }

    /// Where the driver's side mirror's head stands: out from the skin on a short arm, seen from the seat through the
    /// front of the driver's window with its edge towards the bus just behind the corner pillar, as on a city bus, so
    /// that beside the pillar it takes none of the windscreen, whose corner shows the kerb and the pavement ahead; its
    /// glass's middle a little under the eye, clear of the screen's buttons in the corner above it.
    [[nodiscard]] glm::vec3 DriversMirrorHead() const {
        const glm::vec3 eye = DriverEye();
        const float x = half + 0.3f;
        // The heading of the pillar's trim where it meets the driver's window, the widest the pillar hides.
        const glm::vec3 pillarBack = On(0, true, pillars.back() - kPillarTrim / 2, eye.y).position;
        const float pillarHeading = std::atan2(pillarBack.x - eye.x, pillarBack.z - eye.z);
        // The housing's front corner towards the bus a degree inside that line, tucked behind the pillar.
        const float inner = pillarHeading - glm::radians(1.0f);
        const float z = eye.z + (x - kMirrorHalfWidth - eye.x) / std::tan(inner) - kMirrorCrown;
        return {x, eye.y - 0.04f, z};
    }

    void Mirrors() {
        const glm::vec3 eye = DriverEye();
        for (float side : {1.0f, -1.0f}) {
            std::string name = side > 0 ? "Left" : "Right";
            // The arm leaves the front corner, curves forward and out, and drops to the head.
            auto base = On(0, side > 0, front - d.noseRadius - 0.15f, d.windowTop + 0.12f);
            glm::vec3 b = base.position;
            glm::vec3 head;
            if (side > 0) {
                head = DriversMirrorHead();
            } else {
                // The door side's hangs ahead of the windscreen's corner, at about the driver's eye, far enough forward
                // that the driver sees the glass's middle past the corner pillar's trim.
                head = {side * (half + 0.26f), std::min(d.windowTop - 0.5f, eye.y + 0.02f), front + 0.12f};
                const float trimInner = side * (half - kPillarTrimDepth);
                const float pillarFront = On(0, false, pillars.back() + kPillarTrim / 2, eye.y).position.z + 0.03f;
                const float needed = eye.z + (pillarFront - eye.z) * (head.x - eye.x) / (trimInner - eye.x);
                head.z = std::max(head.z, needed + 0.052f);
            }
            std::vector<glm::vec3> path = {
                b + glm::vec3(0, 0.02f, 0), b + glm::vec3(side * 0.12f, 0.08f, 0.08f), b + glm::vec3(side * 0.2f, 0.06f, 0.25f),
                glm::vec3(head.x - side * 0.02f, head.y + 0.32f, head.z), glm::vec3(head.x, head.y + 0.18f, head.z)};
            // The housing and its arm never move: they are the body's, and the glass a node of its own.
            Node& node = bus.root.Child("Mirror" + name, head);
            details["Paint"].Append(MirrorHousing(), Translate(head));
            // The arm, as thick as a thumb, leaves a boss on the corner and drops into the housing's top.
            const glm::vec4 arm(0.06f, 0.062f, 0.068f, 1);
            details["Trim"].Append(Tube(path, 0.03f, 6, true).Colour(arm));
            details["Trim"].Append(RoundedBox({0.055f, 0.075f, 0.075f}, 0.02f, 1).Colour(arm),
                                   Translate(b + glm::vec3(side * 0.01f, 0.01f, 0)));
            Node& surface = node.Child("Mirror" + name + "Surface", {0, 0, -0.052f});
            // The glass faces back to the driver; u runs mirrored, as a mirror shows the world.
            surface.meshes["Mirror"].Append(MirrorQuad(kMirrorGlass.x, kMirrorGlass.y), Frame(glm::vec3(0), {0, 0, -1}));
            Node& camera = bus.root.Child("MirrorCamera" + name, head + glm::vec3(0, 0, -0.06f));
            // Looking back, turned a little out and down as a driver sets a mirror: the bus's flank runs along the
            // glass's inner edge, the lane beside it and the road behind fill the rest.
            camera.rotation = glm::angleAxis(glm::pi<float>() - side * glm::radians(kMirrorToe), glm::vec3(0, 1, 0)) *
                              glm::angleAxis(glm::radians(kMirrorDip), glm::vec3(1, 0, 0));
            camera.extras = {{"textureSize", {256, 512}}};
        }
        // The passenger mirror, hung under the header console over the windscreen, lets the driver see down the bus.
        // It hangs on a stem low enough that from the seat its top stands some 25 degrees over the middle of the
        // picture: the strip above that is the screen's, where the next stop and the time to it are shown.
        const float consoleBottom = ConsoleBottom();
        glm::vec3 at(0.25f, std::min(consoleBottom - 0.09f, DriverEye().y + 0.06f), front - 0.6f);
        Node& node = bus.root.Child("MirrorPassenger", at);
        details["Trim"].Append(RoundedBox({0.4f, 0.14f, 0.04f}, 0.02f, 1).Colour({0.03f, 0.03f, 0.03f, 1}), Translate(at));
        if (const float stem = consoleBottom - (at.y + 0.07f); stem > 0.005f)
            details["Trim"].Append(Box({0.03f, stem + 0.01f, 0.02f}).Colour({0.03f, 0.03f, 0.03f, 1}),
                                   Translate({at.x, at.y + 0.07f + stem / 2, at.z}));
        Node& surface = node.Child("MirrorPassengerSurface", {0, 0, -0.022f});
        surface.meshes["Mirror"].Append(MirrorQuad(0.36f, 0.11f), Frame(glm::vec3(0), {0, 0, -1}));
        // Its camera looks down the aisle over the seats' backs, as wide as the glass, at the saloon and the
        // people in it.
        // It stands over the aisle rather than behind the glass, so that the driver's partition beside it keeps to
        // the picture's edge.
        Node& camera = bus.root.Child("MirrorCameraPassenger", glm::vec3(-0.05f, at.y, at.z - 0.05f));
        camera.rotation =
            glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(kSaloonMirrorDip), glm::vec3(1, 0, 0));
        camera.extras = {{"textureSize", {512, 160}}};
        saloonMirror = camera.translation;
        // The scuttle's rubber along the windscreen's foot: the glass ends on it, seen from the seat just over the
        // dashboard's edge, and the wipers lie on it at rest.
        const float wipersY = d.windscreenBottom + 0.012f;
        {
            const float flat = half - d.planRadius;
            // A flat band on the skin, in a few pieces that follow the nose's bow.
            Mesh& trim = details["Trim"];
            const glm::vec4 rubber(0.02f, 0.02f, 0.022f, 1.0f);
            const int pieces = 6;
            for (int i = 0; i < pieces; ++i) {
                float x0 = -flat + 2.0f * flat * static_cast<float>(i) / pieces,
                      x1 = -flat + 2.0f * flat * static_cast<float>(i + 1) / pieces;
                auto a = On(2, true, x0, wipersY - 0.02f), b = On(2, true, x1, wipersY - 0.02f);
                auto c = On(2, true, x1, wipersY + 0.014f), e = On(2, true, x0, wipersY + 0.014f);
                const float lift = 0.008f;
                trim.AddQuad(a.position + a.normal * lift, b.position + b.normal * lift, c.position + c.normal * lift,
                             e.position + e.normal * lift, rubber);
            }
        }
        // Each wiper pivots on a spindle that rises out of the scuttle at its corner, and rests from there towards
        // the middle, its blade on the glass.
        for (float side : {1.0f, -1.0f}) {
            auto at2 = On(2, true, side * 0.66f, wipersY);
            Node& wiper = bus.root.Child(side > 0 ? "WiperLeft" : "WiperRight", at2.position + at2.normal * 0.02f);
            glm::mat4 frame = Frame(glm::vec3(0), at2.normal);
            wiper.rotation = RotationOf(frame);
            Mesh arm = Box({0.62f, 0.012f, 0.01f});
            arm.Transform(Translate({0, 0, 0.006f}));
            arm.Append(Box({0.58f, 0.018f, 0.014f}), Translate({-side * 0.02f, 0.012f, -0.006f}));
            arm.Transform(Translate({-side * 0.3f, 0, 0}));
            // The spindle's cap, round the wiper's own axis.
            arm.Append(Cylinder(0.022f, 0.024f, 6),
                       glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)) * Translate({0, -0.012f, 0}));
            wiper.meshes["Trim"].Append(arm.Colour({0.02f, 0.02f, 0.02f, 1}));
            wiper.extras = {{"axis", {0.0f, 0.0f, 1.0f}}, {"sweep", side > 0 ? -80.0f : 80.0f}};
        }
    }

    /// What a mirror shows of the bus itself: each flank as a few flat bands in its paint, the window band dark,
    /// the wheels and the doors black. The mirror cameras leave the bus out, so the game draws these into the mirror
    /// of their side only, in place of the real flank.
    void MirrorFlanks() {
        const float top = d.height - d.roofRadius * 0.6f;
        const float from = rear + d.noseRadius * (section.tail ? 1.0f : 0.0f), to = front - d.noseRadius * (section.nose ? 1.0f : 0.0f);
        const glm::vec4 glass(0.012f, 0.014f, 0.018f, 1.0f), black(0.008f, 0.008f, 0.009f, 1.0f);
        for (float side : {1.0f, -1.0f}) {
            const float x = side * half;
            Node& node = bus.root.Child(section.prefix + (side > 0 ? "MirrorFlankLeft" : "MirrorFlankRight"));
            Mesh paint, trim;
            // A band from y0 to y1 over the part's length, facing out; lifted off the flank by `out`.
            auto band = [&](Mesh& into, float y0, float y1, float z0, float z1, const glm::vec4& colour, float out = 0.0f) {
                const float bx = x + side * out;
                Mesh quad;
                quad.AddQuad({bx, y0, z0}, {bx, y0, z1}, {bx, y1, z1}, {bx, y1, z0}, colour);
                if (quad.vertices[0].normal.x * side < 0.0f)
                    quad.Flip();
                into.Append(quad);
            };
            const float belt0 = d.windowBottom - 0.14f, belt1 = d.windowBottom - 0.06f;
            band(paint, d.skirtHeight, belt0, from, to, glm::vec4(1.0f));
            Mesh secondary;
            band(secondary, belt0, belt1, from, to, glm::vec4(1.0f));
            band(paint, belt1, d.windowBottom, from, to, glm::vec4(1.0f));
            band(trim, d.windowBottom, d.windowTop, from, to, glass);
            if (d.upperWindowTop > 0.0f) {
                band(paint, d.windowTop, d.upperWindowBottom, from, to, glm::vec4(1.0f));
                band(trim, d.upperWindowBottom, d.upperWindowTop, from, to, glass);
                band(secondary, d.upperWindowTop, top, from, to, glm::vec4(1.0f));
            } else {
                band(secondary, d.windowTop, top, from, to, glm::vec4(1.0f));
            }
            paint.Mask(1.0f);
            secondary.Mask(0.0f);
            paint.Append(secondary);
            for (float axle : shape.arches)
                band(trim, 0.05f, 2.0f * d.wheelRadius + 0.1f, axle - d.wheelRadius - 0.1f, axle + d.wheelRadius + 0.1f, black, 0.004f);
            // The doors open on the kerb side, the bus's right.
            if (side < 0)
                for (const auto& door : doors)
                    band(trim, d.skirtHeight, d.windowTop, door.from, door.to, glm::vec4(glm::vec3(glass) * 1.5f, 1.0f), 0.004f);
            // One draw: the dark parts ride on the paint unpainted, in their own colour.
            trim.Mask(-1.0f);
            paint.Append(trim);
            // Seen from the mirror the flank runs away at a glancing angle, where its gloss would mirror only the sky:
            // its light is taken as if it faced the mirror half way, so that its colours read as the real flank's do.
            const glm::vec3 facing = glm::normalize(glm::vec3(side * 0.7f, 0.25f, 0.65f));
            for (auto& v : paint.vertices)
                v.normal = facing;
            node.meshes["Paint"] = std::move(paint);
            node.extras["castShadows"] = false;
        }
    }

    // ---- inside ----------------------------------------------------------------------------------------------
    // ---- inside ----------------------------------------------------------------------------------------------

    /// The floor steps up behind the last axle of a closed tail, over the engine.
    [[nodiscard]] float Podium() const { return section.tail ? shape.arches.back() + shape.archRadius + 0.5f : -1e9f; }
    [[nodiscard]] float FloorAt(float z) const { return z < Podium() ? d.floorHeight + 0.26f : d.floorHeight; }
    static constexpr float kHousingDepth = 0.62f;  ///< m of a wheel housing in from the saloon's wall
    /// m along the bus from the axle to either end of its wheel housing.
    [[nodiscard]] float HousingHalfLength() const { return shape.archRadius + 0.08f; }

    void Interior() {
        const float wall = half - 0.06f;
        Mesh& in = body["Interior"];
        float z0 = section.tail ? rear + 0.12f : rear, z1 = section.nose ? front - 0.25f : front;
        // Floor, with a raised podium over the rear axle and engine.
        for (float z = z0; z < z1 - 1e-3f; z += 0.5f) {
            float za = z, zb = std::min(z + 0.5f, z1);
            if (za < Podium() && zb > Podium())
                zb = Podium();
            float y = FloorAt((za + zb) / 2);
            // It ends at the wheel housings: under them it ran on through the wheels, a line across each rim.
            std::vector<float> cuts = {za, zb};
            for (float axle : shape.arches)
                for (float end : {axle - HousingHalfLength(), axle + HousingHalfLength()})
                    if (end > za && end < zb)
                        cuts.push_back(end);
            std::ranges::sort(cuts);
            for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                const float from = cuts[k], to = cuts[k + 1];
                const bool housed =
                    std::ranges::any_of(shape.arches, [&](float axle) { return std::abs((from + to) / 2 - axle) < HousingHalfLength(); });
                const float edge = housed ? wall - kHousingDepth : wall;
                for (float x = -wall; x < wall - 1e-3f; x += 0.6f) {
                    const float xa = std::max(x, -edge), xb = std::min({x + 0.6f, wall, edge});
                    if (xb > xa + 1e-3f)
                        in.AddQuad({xa, y, from}, {xa, y, to}, {xb, y, to}, {xb, y, from}, Rgba(d.floor));
                }
            }
            if (zb == Podium())
                z = Podium() - 0.5f;
        }
        if (section.tail)
            in.AddQuad({-wall, d.floorHeight, Podium()}, {wall, d.floorHeight, Podium()}, {wall, d.floorHeight + 0.26f, Podium()},
                       {-wall, d.floorHeight + 0.26f, Podium()}, Rgba(d.floor * 1.5f));
        auto inside = [this](const glm::vec3& p) { return InsideSkin(p); };
        // Side walls below the windows, and the frieze above them.
        for (float side : {1.0f, -1.0f}) {
            auto at = [&](float z, float y) { return inside({side * wall, y, z}); };
            for (float z = z0; z < z1 - 1e-3f; z += 0.6f) {
                float zb = std::min(z + 0.6f, z1);
                float mid = (z + zb) / 2;
                if (side < 0 && DoorAt(mid))
                    continue;
                float floorY = FloorAt(mid);
                auto quad = [&](float y0, float y1, const glm::vec3& colour) {
                    if (side > 0)
                        in.AddQuad(at(z, y0), at(zb, y0), at(zb, y1), at(z, y1), Rgba(colour));
                    else
                        in.AddQuad(at(zb, y0), at(z, y0), at(z, y1), at(zb, y1), Rgba(colour));
                };
                // The panels under the windows in a dark shade: seen through the rear window from behind, the far
                // wall in the pale of the frieze stood out of the saloon's shade as a bright wedge.
                quad(floorY, Foot(mid) + BandInset(), d.interior * 0.25f);
                quad(d.windowTop - BandInset(), d.windowTop + 0.18f, d.interior);
            }
        }
        // Ceiling, with light strips.
        float ceiling = d.windowTop + 0.18f;
        for (float z = z0; z < z1 - 1e-3f; z += 0.8f) {
            float zb = std::min(z + 0.8f, z1);
            for (float x = -wall; x < wall - 1e-3f; x += 0.85f) {
                float xb = std::min(x + 0.85f, wall);
                if (d.TwoDecks() && xb < -wall + 1.0f && Stairwell().Contains((z + zb) / 2))
                    continue;  // open over the stairs
                in.AddQuad(inside({x, ceiling, z}), inside({xb, ceiling, z}), inside({xb, ceiling, zb}), inside({x, ceiling, zb}),
                           Rgba(d.interior * 1.15f));
            }
        }
        for (float side : {1.0f, -1.0f})
            lamps.Append(Box({0.08f, 0.02f, z1 - z0 - 2.5f}).Colour({0.95f, 0.95f, 0.9f, 1}).Lamp(LampKind::Interior),
                         Translate({side * 0.62f, ceiling - 0.01f, (z0 + z1) / 2 - 0.6f}));
        // The rear wall under the rear window, and over it up to the ceiling, so that from inside the skin's back is
        // never in sight.
        if (section.tail) {
            in.AddQuad({-wall, d.floorHeight + 0.26f, z0}, {wall, d.floorHeight + 0.26f, z0}, {wall, RearPaneBottom(), z0},
                       {-wall, RearPaneBottom(), z0}, Rgba(d.interior * 0.8f));
            if (RearPaneTop() < ceiling)
                in.AddQuad({-wall, RearPaneTop(), z0}, {wall, RearPaneTop(), z0}, {wall, ceiling, z0}, {-wall, ceiling, z0},
                           Rgba(d.interior));
        }
        // Wheel housings, from the floor up over the tyres and in past a twin tyre's inner side, so that from the
        // saloon and the seat no tyre shows beside or under them. Open towards the arch: its outer face stood in
        // front of the wheel's upper half, a black plate in the arch. Seen from outside, the arch's inside is the
        // housing's own walls turned outwards, a shaded dark grey, deeper at the top, and dark at night too.
        for (float axle : shape.arches)
            for (float side : {1.0f, -1.0f}) {
                const float top = d.wheelRadius + shape.archRadius + 0.1f, bottom = std::min(FloorAt(axle), top - 0.42f);
                const glm::vec3 size(kHousingDepth, top - bottom, 2 * HousingHalfLength());
                const glm::mat4 at = Translate({side * (wall - kHousingDepth / 2), (top + bottom) / 2, axle});
                Mesh box = Box(size).Colour(Rgba(d.interior * 0.55f));
                Mesh housing, arch;
                for (size_t i = 0; i + 2 < box.indices.size(); i += 3) {
                    const Vertex& a = box.vertices[box.indices[i]];
                    // Neither the face over the arch nor the underside: that stood at the floor's height inside the
                    // wheel and showed as a thin dark line across the rim.
                    if (a.normal.x * side > 0.5f || a.normal.y < -0.5f)
                        continue;
                    housing.AddTriangle(housing.AddVertex(box.vertices[box.indices[i]]),
                                        housing.AddVertex(box.vertices[box.indices[i + 1]]),
                                        housing.AddVertex(box.vertices[box.indices[i + 2]]));
                    Vertex inside[3] = {box.vertices[box.indices[i]], box.vertices[box.indices[i + 2]], box.vertices[box.indices[i + 1]]};
                    for (auto& v : inside) {
                        v.normal = -v.normal;
                        v.position += v.normal * 0.005f;  // clear of the saloon's face, which hides it from inside
                        const float high = Smooth(-size.y / 2, size.y / 2, v.position.y);
                        v.colour = Rgba(glm::mix(glm::vec3(0.16f, 0.16f, 0.17f), glm::vec3(0.08f, 0.08f, 0.085f), high));
                    }
                    arch.AddTriangle(arch.AddVertex(inside[0]), arch.AddVertex(inside[1]), arch.AddVertex(inside[2]));
                }
                // The well's ceiling, dark.
                for (auto& v : arch.vertices)
                    if (v.normal.y < -0.5f)
                        v.colour = {0.05f, 0.05f, 0.052f, 1};
                in.Append(housing, at);
                body["Trim"].Append(arch, at);
            }
        Seats();
        Poles();
        if (d.TwoDecks())
            UpperDeck();
    }

    /// A corner of the saloon's walls, floor or ceiling, moved in from the skin where the tail's corners lean in and
    /// round off at the top: there the walls' and ceiling's ends stood out through the shoulders, pale corners on
    /// the back of the bus.
    [[nodiscard]] glm::vec3 InsideSkin(glm::vec3 p) const {
        if (!section.tail || p.z > rear + BodyShape::kShoulderStart)
            return p;
        const auto skin = On(0, p.x > 0.0f, p.z, p.y).position;
        if (std::abs(p.x) > std::abs(skin.x) - 0.03f)
            p = {std::copysign(std::abs(skin.x) - 0.03f, p.x), p.y, std::max(p.z, skin.z + 0.03f)};
        return p;
    }

    /// The stairs climb along the right side behind the front door.
    [[nodiscard]] Span Stairwell() const { return {doors.front().from - 2.2f, doors.front().from - 0.1f}; }

    void UpperDeck() {
        const float wall = half - 0.06f;
        const float floorY = d.windowTop + 0.26f, ceiling = d.upperWindowTop + 0.16f;
        Mesh& in = body["Interior"];
        Span stairs = Stairwell();
        float z0 = rear + 0.15f, z1 = front - 0.35f;
        for (float z = z0; z < z1 - 1e-3f; z += 0.6f) {
            float zb = std::min(z + 0.6f, z1);
            for (float x = -wall; x < wall - 1e-3f; x += 0.6f) {
                float xb = std::min(x + 0.6f, wall);
                bool well = xb < -wall + 1.0f && stairs.Contains((z + zb) / 2);
                if (!well)
                    in.AddQuad(InsideSkin({x, floorY, z}), InsideSkin({x, floorY, zb}), InsideSkin({xb, floorY, zb}),
                               InsideSkin({xb, floorY, z}), Rgba(d.floor));
            }
        }
        for (float side : {1.0f, -1.0f}) {
            auto at = [&](float z, float y) { return InsideSkin({side * wall, y, z}); };
            for (float z = z0; z < z1 - 1e-3f; z += 0.8f) {
                float zb = std::min(z + 0.8f, z1);
                auto quad = [&](float y0, float y1, const glm::vec3& colour) {
                    if (side > 0)
                        in.AddQuad(at(z, y0), at(zb, y0), at(zb, y1), at(z, y1), Rgba(colour));
                    else
                        in.AddQuad(at(zb, y0), at(z, y0), at(z, y1), at(zb, y1), Rgba(colour));
                };
                quad(floorY, d.upperWindowBottom + BandInset(), d.interior * 0.25f);
                quad(d.upperWindowTop - BandInset(), ceiling, d.interior);
            }
        }
        for (float z = z0; z < z1 - 1e-3f; z += 0.8f) {
            float zb = std::min(z + 0.8f, z1);
            for (float x = -wall; x < wall - 1e-3f; x += 0.85f) {
                float xb = std::min(x + 0.85f, wall);
                in.AddQuad(InsideSkin({x, ceiling, z}), InsideSkin({xb, ceiling, z}), InsideSkin({xb, ceiling, zb}),
                           InsideSkin({x, ceiling, zb}), Rgba(d.interior * 1.15f));
            }
        }
        for (float side : {1.0f, -1.0f})
            lamps.Append(Box({0.08f, 0.02f, z1 - z0 - 1.5f}).Colour({0.95f, 0.95f, 0.9f, 1}).Lamp(LampKind::Interior),
                         Translate({side * 0.62f, ceiling - 0.01f, (z0 + z1) / 2}));
        // The stairs, from the lower floor up to the deck.
        const int steps = 9;
        for (int k = 0; k < steps; ++k) {
            float t = static_cast<float>(k + 1) / static_cast<float>(steps);
            float y = d.floorHeight + (floorY - d.floorHeight) * t;
            float z = stairs.to - (stairs.to - stairs.from) * (static_cast<float>(k) + 0.5f) / static_cast<float>(steps);
            in.Append(Box({0.8f, 0.06f, (stairs.to - stairs.from) / steps + 0.02f}).Colour(Rgba(d.floor * 1.4f)),
                      Translate({-wall + 0.45f, y - 0.03f, z}));
        }
        in.Append(Box({0.04f, floorY - d.floorHeight, stairs.to - stairs.from}).Colour(Rgba(d.interior * 0.7f)),
                  Translate({-wall + 0.87f, (floorY + d.floorHeight) / 2, (stairs.from + stairs.to) / 2}));
        // Seats up top, two and two, all facing forward. The back row stands against the rear wall, as the lower
        // deck's bench does: a row's length further in, the chase camera, which looks down through the rear window,
        // saw only the backs of its seats and none of the heads over them, however full the deck.
        const float width = 0.44f;
        Mesh seat = SeatMesh(width - 0.04f, 1.0f);
        seat.Colour(Rgba(d.seat));
        int index = section.firstSeat + seatCount;
        std::vector<float> rows;
        for (float z = front - 1.0f; z > rear + 0.8f; z -= 0.76f)
            rows.push_back(z);
        if (!rows.empty())
            rows.back() = rear + 0.5f;
        for (float z : rows) {
            for (float side : {1.0f, -1.0f}) {
                if (side < 0 && z - 0.3f < stairs.to + 0.2f && z + 0.3f > stairs.from - 0.1f)
                    continue;
                for (float k : {0.5f, 1.5f}) {
                    float x = side * (wall - 0.02f - width * k);
                    in.Append(seat, Translate({x - width / 2 + 0.02f, floorY, z}));
                    bus.root.Child(fmt::format("Seat{:02}", index++), {x, floorY + 0.5f, z});
                }
            }
        }
        seatCount = index - section.firstSeat;
    }

    void Seats() {
        const float wall = half - 0.08f;
        const float width = 0.44f;
        Mesh seat = SeatMesh(width - 0.04f, 1.05f);
        seat.Colour(Rgba(d.seat));
        // The shell's back and underside in a dark shade of the fabric: through the rear window, rows of seat backs
        // in grey plastic read as a grey wall, in the seats' colour as a saloon.
        for (auto& v : seat.vertices)
            if ((v.position.z < -0.18f && v.normal.z < -0.3f) || v.normal.y < -0.5f)
                v.colour = Rgba(d.seat * 0.45f + glm::vec3(0.035f));
        int index = section.firstSeat;
        auto place = [&](float x, float z) {
            float y = FloorAt(z);
            body["Interior"].Append(seat, Translate({x - width / 2 + 0.02f, y, z}));
            bus.root.Child(fmt::format("Seat{:02}", index++), {x, y + 0.5f, z});
        };
        // A space for wheelchairs and prams opposite the second door.
        Span wheelchair{1e9f, 1e9f};
        if (section.nose && doors.size() > 1)
            wheelchair = {doors[1].from - 0.5f, doors[1].to + 0.3f};
        for (float z = section.nose ? front - 2.3f : front - 0.6f; z > (section.tail ? rear + 1.3f : rear + 0.5f); z -= 0.78f) {
            Span seatSpan{z - 0.28f, z + 0.26f};
            for (float side : {1.0f, -1.0f}) {
                bool blocked = false;
                for (const auto& door : doors)
                    if (side < 0 && seatSpan.from < door.to + 0.35f && seatSpan.to > door.from - 0.35f)
                        blocked = true;
                if (d.TwoDecks() && side < 0 && seatSpan.from < Stairwell().to && seatSpan.to > Stairwell().from)
                    blocked = true;
                if (side > 0 && seatSpan.from < wheelchair.to && seatSpan.to > wheelchair.from)
                    blocked = true;
                if (blocked)
                    continue;
                place(side * (wall - width / 2), z);
                place(side * (wall - width * 1.5f), z);
            }
        }
        // The rear bench, five across.
        for (int k = 0; section.tail && k < 5; ++k)
            place(-wall + width * (static_cast<float>(k) + 0.5f) + 0.05f, rear + 0.5f);
        seatCount = index - section.firstSeat;
        StandingPlaces(wheelchair);
    }

    /// Where passengers stand once every seat is taken: along the aisle a little off its middle, turned this way and
    /// that as people stand in a bus, and two in the space for wheelchairs. Each is a node on the floor ("Stand00"),
    /// facing the way the passenger faces.
    void StandingPlaces(const Span& wheelchair) {
        int standing = 0;
        auto stand = [&](float x, float z, float yawDegrees) {
            Node& place = bus.root.Child(fmt::format("Stand{}{:02}", section.prefix, standing++), {x, FloorAt(z), z});
            place.rotation = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
        };
        const float yaws[] = {90.0f, -70.0f, 180.0f, 100.0f, 0.0f, -95.0f};
        int k = 0;
        for (float z = section.nose ? front - 2.7f : front - 0.8f; z > (section.tail ? rear + 1.6f : rear + 0.6f); z -= 0.85f, ++k)
            stand(k % 2 == 0 ? 0.05f : -0.06f, z, yaws[k % 6]);
        if (wheelchair.from < 1e8f)
            for (float t : {0.3f, 0.7f})
                stand(half - 0.5f, wheelchair.from + (wheelchair.to - wheelchair.from) * t, t < 0.5f ? -90.0f : 200.0f);
    }

    void Poles() {
        float ceiling = d.windowTop + 0.18f;
        const float aisle = half - 0.08f - 0.88f - 0.04f;
        // Thin and many: among the small parts, left out of the far level.
        Mesh& in = details["Interior"];
        auto pole = [&](float x, float z) {
            float y = FloorAt(z);
            in.Append(Cylinder(0.018f, ceiling - y, 6, false).Colour(Rgba(d.poles)), Translate({x, y, z}));
        };
        for (float z = section.nose ? front - 2.6f : front - 0.4f; z > (section.tail ? rear + 1.3f : rear + 0.4f); z -= 1.56f)
            for (float side : {1.0f, -1.0f})
                pole(side * aisle, z);
        for (const auto& door : doors) {
            pole(-half + 0.32f, door.from - 0.08f);
            pole(-half + 0.32f, door.to + 0.08f);
        }
        for (float side : {1.0f, -1.0f}) {
            float from = section.nose ? front - 1.8f : front - 0.1f, to = section.tail ? rear + 1.2f : rear + 0.1f;
            std::vector<glm::vec3> rail = {{side * aisle, ceiling - 0.02f, from},
                                           {side * aisle, ceiling - 0.3f, from - 0.4f},
                                           {side * aisle, ceiling - 0.3f, to + 0.4f},
                                           {side * aisle, ceiling - 0.02f, to}};
            in.Append(Tube(rail, 0.017f, 6, false).Colour(Rgba(d.poles)));
        }
    }

    /// A prism of the side profile `profile` ((z from the front end, height) points, counter-clockwise) running
    /// across the bus from x0 to x1, coloured by where its faces look: `top` up, `face` towards the driver and the
    /// saloon, `sides` across.
    Mesh CockpitProfile(const std::vector<glm::vec2>& profile, float x0, float x1, const glm::vec3& top, const glm::vec3& face,
                        const glm::vec3& sides) const {
        Mesh prism = Extrude(profile, x1 - x0, 0.0f);
        for (auto& v : prism.vertices) {
            // A moulding's top is shaded as the light through the windscreen falls on it: dim where it runs under
            // the glass, brighter towards the driver, so that it reads as a shape and not a flat plate. Its faces
            // darken towards the floor, out of that light, as a dash's knee panels do.
            const float lit = glm::mix(0.7f, 1.35f, Smooth(-0.1f, -0.95f, v.position.x));
            const float shade = glm::mix(0.65f, 1.15f, Smooth(d.floorHeight + 0.2f, d.windscreenBottom, v.position.y));
            v.colour = Rgba(std::abs(v.normal.z) > 0.9f ? sides : v.normal.y > 0.6f ? top * lit : face * shade);
        }
        return Across(std::move(prism), {x0, 0.0f, front});
    }

    /// The cab's trim colours, from the dark of the instruments' surround to the bright edge.
    struct CabTrim {
        glm::vec3 black, anthracite, panel, lower, silver;
    };

    /// Which shelf of the cab a wing is: either side of the binnacle, or the lower one over to the door.
    enum class Wing { Door, Window, Ticket };

    /// A shelf of the cab from x.x to x.y, moulded as a bus's is: a grained top, level from the ledge under the glass
    /// (or, the lower shelf, from under it) and curving up at its edge towards the driver into a padded roll, over a
    /// shadow gap and the knee panel, which leans back towards the floor. Beside the switch panel a service lid
    /// screwed down in its seam; by the side window the vent that clears its glass. The roll stands where the seat's
    /// view still shows it. Flat and lit alike, the tops had read as one dark slab from the glass to the knees.
    void ConsoleWing(Mesh& dash, glm::vec2 x, float shelf, const CabTrim& trim, Wing kind) {
        constexpr float kRoll = 0.022f;   ///< m, the padded roll's radius
        constexpr float kRollZ = -0.74f;  ///< m from the front end, the roll's axis
        constexpr float kKneeZ = -0.66f;  ///< m from the front end, the knee panel's foot
        // The top, level past the switch panel, then curving up to the roll: (z, height over the shelf).
        const float frontZ = kind == Wing::Ticket ? -0.25f : -0.45f;
        const glm::vec2 rise[] = {{frontZ, 0.0f}, {-0.68f, 0.002f}, {-0.705f, 0.012f}, {-0.725f, 0.026f}};
        const float top = shelf + 0.032f, foot = d.floorHeight + 0.25f;
        std::vector<glm::vec2> profile = {{kKneeZ, foot}, {frontZ, foot}};
        for (const glm::vec2& p : rise)
            profile.push_back({p.x, shelf + p.y});
        for (int k = 1; k <= 5; ++k) {  // the roll, from its crown round under it
            const float a = glm::radians(90.0f + 32.0f * static_cast<float>(k));
            profile.push_back({kRollZ + kRoll * std::cos(a), top - kRoll + kRoll * std::sin(a)});
        }
        const float gapY = top - 2.0f * kRoll - 0.006f;  // the shadow gap's foot, where the knee panel starts
        profile.push_back({kRollZ + 0.012f, gapY});
        Mesh wing = CockpitProfile(profile, x.x, x.y, trim.panel, trim.lower, trim.anthracite);
        // Where the top curves up it turns to the glass and the daylight through it: a step lighter with each facet,
        // and darker towards the binnacle, in its shade. The roll in a soft black that catches the light along its
        // crown; the gap under it in shadow.
        const glm::vec3 pad = glm::mix(trim.black, trim.panel, 0.35f);
        const float inner = kind == Wing::Door ? x.y : x.x;
        for (auto& v : wing.vertices) {
            const float z = v.position.z - front;
            if (std::abs(v.normal.x) > 0.9f)
                continue;
            if (v.normal.y > 0.6f && z > rise[3].x - 0.001f) {
                const float shade = kind == Wing::Ticket ? 1.0f : glm::mix(0.8f, 1.15f, Smooth(0.0f, 0.3f, std::abs(v.position.x - inner)));
                v.colour = Rgba(glm::vec3(v.colour) * shade * (1.0f + 2.5f * std::max(v.normal.z, 0.0f)));
            } else if (z < rise[3].x + 0.001f && v.position.y > gapY + 0.003f) {
                v.colour = Rgba(pad * (0.8f + 1.6f * std::max(v.normal.y, 0.0f)));
            } else if (z < kRollZ + 0.02f && v.position.y > gapY - 0.003f) {
                v.colour = Rgba(trim.black * 0.4f);
            }
        }
        dash.Append(wing);
        const float width = x.y - x.x, middle = (x.x + x.y) / 2;
        auto onTop = [&](float xAt, float z) { return Frame({xAt, shelf + 0.0015f, front + z}, {0, 1, 0}, {0, 0, 1}); };
        // The seam where the curve begins, a dark groove with a bright edge on the driver's side, and on the
        // shelves under the glass the satin moulding where they meet the ledge.
        dash.Append(FacingQuad(width - 0.02f, 0.006f, Rgba(trim.black * 0.4f)), onTop(middle, rise[1].x + 0.004f));
        dash.Append(FacingQuad(width - 0.02f, 0.004f, Rgba(trim.panel * 2.2f)), onTop(middle, rise[1].x - 0.001f));
        // The knee panel's plane, under the gap, and a seam across it where its upper part meets the lower.
        const glm::vec2 panelTop(kRollZ + 0.012f, gapY), panelFoot(kKneeZ, foot);
        const glm::vec2 down = glm::normalize(panelFoot - panelTop);
        const glm::vec3 facing = glm::normalize(glm::vec3(0.0f, -down.x, down.y));  // towards the driver, a little down
        auto onPanel = [&](float xAt, float along) {
            const glm::vec2 p = panelTop + down * along;
            return Frame({xAt, p.y, front + p.x}, facing) * Translate({0.0f, 0.0f, 0.001f});
        };
        const glm::vec4 seam = Rgba(trim.black * 0.35f);
        dash.Append(FacingQuad(width - 0.01f, 0.006f, seam), onPanel(middle, 0.1f));
        if (kind == Wing::Ticket) {
            // The door's heater blows from low on the panel, over the step.
            Mesh slots = FacingQuad(0.3f, 0.08f);
            Uv(slots, "Louvre", true);
            details["Decals"].Append(slots, onPanel(x.x + width * 0.6f, 0.26f));
            return;
        }
        if (kind == Wing::Door) {
            // The driver's locker under the roll: a lid a step paler than the panel in a dark gap, its pull under a
            // bright lip, and a lock beside it.
            const glm::mat4 lid = onPanel(middle, 0.22f);
            // Flat parts, drawn in a few triangles each: the seat's view sees only their faces.
            dash.Append(FacingQuad(width * 0.72f + 0.014f, 0.17f, seam), lid);
            dash.Append(FacingQuad(width * 0.72f, 0.156f, Rgba(trim.lower * 1.25f)), lid * Translate({0, 0, 0.001f}));
            dash.Append(FacingQuad(0.09f, 0.016f, Rgba(trim.black * 0.3f)), lid * Translate({0, 0.05f, 0.002f}));
            dash.Append(Box({0.1f, 0.006f, 0.012f}).Colour(Rgba(trim.panel * 2.4f)), lid * Translate({0, 0.06f, 0.006f}));
            dash.Append(FacingQuad(0.014f, 0.014f, Rgba(trim.silver * 0.8f)), lid * Translate({width * 0.28f, 0.05f, 0.002f}));
        }
        const std::vector<glm::vec3> back = {{x.x + 0.01f, shelf + 0.002f, front - 0.46f}, {x.y - 0.01f, shelf + 0.002f, front - 0.46f}};
        dash.Append(Tube(back, 0.01f, 6).Colour(Rgba(trim.anthracite * 2.6f)));
        if (kind == Wing::Door) {
            // The service lid beside the switch panel, out to the shelf's end: its seam, a finger's recess at its
            // edge, and its four screws.
            const glm::vec2 lidX(x.x + 0.025f, x.x + width * 0.42f), lidZ(-0.66f, -0.5f);
            const glm::vec4 screw = Rgba(trim.silver * 0.8f);
            for (float z : {lidZ.x, lidZ.y})
                dash.Append(FacingQuad(lidX.y - lidX.x + 0.008f, 0.008f, seam), onTop((lidX.x + lidX.y) / 2, z));
            for (float at : {lidX.x, lidX.y})
                dash.Append(FacingQuad(0.008f, lidZ.y - lidZ.x, seam), onTop(at, (lidZ.x + lidZ.y) / 2));
            dash.Append(FacingQuad(0.05f, 0.014f, seam), onTop((lidX.x + lidX.y) / 2, lidZ.x + 0.012f));
            for (float at : {lidX.x + 0.016f, lidX.y - 0.016f})
                for (float z : {lidZ.x + 0.016f, lidZ.y - 0.016f})
                    dash.Append(FacingQuad(0.009f, 0.009f, screw), onTop(at, z) * Translate({0, 0, 0.0005f}));
        } else {
            // The side window's demister: a vent in a pale rim at the top's outer end.
            const glm::mat4 vent = Frame({x.y - 0.06f, shelf + 0.004f, front - 0.57f}, {0, 1, 0}, {0, 0, 1});
            dash.Append(FacingQuad(0.075f, 0.2f, Rgba(trim.anthracite * 1.8f)), vent);
            Mesh slots = FacingQuad(0.2f, 0.055f);
            Uv(slots, "Louvre", true);
            details["Decals"].Append(
                slots, vent * Translate({0, 0, 0.001f}) * glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(0, 0, 1)));
        }
    }

    /// On the door side's lower shelf, where the driver hands over the tickets and the change: a ribbed rubber mat
    /// in a pale rim, and the two vents that blow on the door's glass.
    void TicketTray(Mesh& dash, glm::vec2 x, float shelfTop, const glm::vec3& panel) {
        auto onShelf = [&](float xAt, float z, float lift) {
            return Translate({xAt, shelfTop + lift, front + z}) * glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(1, 0, 0));
        };
        const float width = std::min(0.5f, x.y - x.x - 0.2f), middle = x.y - 0.06f - width / 2;
        const glm::mat4 mat = onShelf(middle, -0.47f, 0.003f);
        dash.Append(FacingQuad(width + 0.03f, 0.3f, Rgba(panel * 1.5f)), mat);
        dash.Append(FacingQuad(width, 0.27f, {0.03f, 0.031f, 0.034f, 1}), mat * Translate({0, 0, 0.001f}));
        for (int k = 0; k < 7; ++k)
            dash.Append(FacingQuad(width - 0.03f, 0.008f, {0.1f, 0.102f, 0.11f, 1}),
                        mat * Translate({0, -0.11f + 0.22f * static_cast<float>(k) / 6.0f, 0.0015f}));
        for (float along : {0.25f, 0.6f}) {
            Mesh slots = FacingQuad(0.22f, 0.06f);
            Uv(slots, "Louvre", true);
            details["Decals"].Append(slots, onShelf(x.x + (x.y - x.x) * along, -0.28f, 0.002f));
        }
    }

    /// Turns a prism extruded from a side profile ((z, height) in its xy plane, its depth along z) to run across
    /// the bus from `origin`: the profile's x along the bus, its depth towards the bus's left.
    static Mesh Across(Mesh prism, const glm::vec3& origin) {
        glm::mat4 across(1.0f);
        across[0] = glm::vec4(0, 0, 1, 0);
        across[1] = glm::vec4(0, 1, 0, 0);
        across[2] = glm::vec4(1, 0, 0, 0);
        across[3] = glm::vec4(origin, 1);
        prism.Transform(across);
        return prism;
    }

    /// A tapered blade from `from` to `to` in the wheel's plane (y its axis), `w0` and `w1` wide at its ends and
    /// `thick` through: a spoke.
    static Mesh Blade(const glm::vec3& from, const glm::vec3& to, float w0, float w1, float thick, const glm::vec4& colour) {
        const glm::vec3 along = glm::normalize(to - from);
        const glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0, 1, 0), along));
        const glm::vec3 up = glm::normalize(glm::cross(along, across));
        auto corner = [&](bool end, float side, float lift) {
            return (end ? to : from) + across * side * (end ? w1 : w0) * 0.5f + up * lift * thick * 0.5f;
        };
        Mesh blade;
        const glm::vec3 a0 = corner(false, -1, 1), b0 = corner(false, 1, 1), c0 = corner(false, 1, -1), d0 = corner(false, -1, -1);
        const glm::vec3 a1 = corner(true, -1, 1), b1 = corner(true, 1, 1), c1 = corner(true, 1, -1), d1 = corner(true, -1, -1);
        // Top, bottom and the two edges; the ends hide in the boss and the rim.
        for (const auto& q :
             {std::array{a0, a1, b1, b0}, std::array{d0, c0, c1, d1}, std::array{b0, b1, c1, c0}, std::array{a0, d0, d1, a1}}) {
            Mesh face;
            face.AddQuad(q[0], q[1], q[2], q[3], colour);
            const glm::vec3 centre = (q[0] + q[2]) * 0.5f, middle = (from + to) * 0.5f;
            if (glm::dot(face.vertices[0].normal, centre - middle) < 0.0f)
                face.Flip();
            blade.Append(face);
        }
        return blade;
    }

    /// A spoke from `from` to `to` in the wheel's plane (y its axis, towards the driver): a rounded bar, `w0` and `w1`
    /// wide at its ends and `thick` through, that dips from the rim down to the hub, which sits `drop` lower, and runs
    /// into both. Its ends hide in the hub and the rim.
    static Mesh Spoke(const glm::vec3& from, const glm::vec3& to, float w0, float w1, float thick, const glm::vec4& colour) {
        const glm::vec3 flat = glm::vec3(to.x - from.x, 0.0f, to.z - from.z);
        const glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0, 1, 0), flat));
        std::vector<std::vector<glm::vec3>> rings;
        constexpr int kStations = 4;
        for (int k = 0; k <= kStations; ++k) {
            const float t = static_cast<float>(k) / kStations;
            // Level near the rim, then bending down into the hub, as a dished wheel's spokes do.
            const glm::vec3 centre =
                glm::vec3(from.x + flat.x * t, glm::mix(from.y, to.y, 1.0f - (1.0f - t) * (1.0f - t)), from.z + flat.z * t);
            const glm::vec3 along = glm::normalize(flat + glm::vec3(0.0f, 2.0f * (1.0f - t) * (to.y - from.y), 0.0f));
            const glm::vec3 up = glm::normalize(glm::cross(along, across));
            std::vector<glm::vec3> ring;
            for (const glm::vec2& p : RoundedRectangle(glm::mix(w0, w1, t), thick, thick * 0.45f, 2))
                ring.push_back(centre + across * p.x + up * p.y);
            rings.push_back(std::move(ring));
        }
        Mesh spoke = Loft(rings);
        const glm::vec3 middle = (from + to) * 0.5f;
        if (!spoke.vertices.empty() && glm::dot(spoke.vertices[0].normal, spoke.vertices[0].position - middle) < 0.0f)
            spoke.Flip();
        return spoke.Colour(colour);
    }

    /// A bus's wheel: a rim of dark grained grip with thumb rests where the upper spokes meet it and a stitched seam
    /// round its inside, spokes dished down to a moulded hub in a bright ring, and the horn pad with the maker's
    /// emblem in it, in the wheel's own frame (y its axis, +z away from the driver). Every spoke runs below the hub,
    /// so the dials show through the upper half: two sweep down to either side, a third drops to the driver's knees,
    /// four stand in two pairs.
    void SteeringWheel(Node& wheel) {
        const float radius = 0.245f, grip = 0.019f, dish = 0.045f, boss = 0.078f;
        std::vector<float> spokes;  // degrees in the wheel's plane from the driver's right, towards the far side
        switch (d.wheelSpokes) {
            case 2:
                spokes = {-42.0f, 222.0f};
                break;
            case 4:
                spokes = {-62.0f, 242.0f, -28.0f, 208.0f};
                break;
            default:
                spokes = {-40.0f, 220.0f, 270.0f};
                break;
        }
        // The rim's section, a little taller than it is wide, with two extra steps either side of its inner edge,
        // where the seam runs. Held in the middle of the picture, it is the nearest thing the driver sees: 36 steps
        // round read round, where 24 read as a polygon.
        std::vector<glm::vec2> ring;
        for (int k = 0; k <= 10; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / 10.0f;
            if (k == 5)
                for (float seam : {-0.16f, 0.0f, 0.16f})
                    ring.push_back({radius + std::cos(a + seam) * grip, std::sin(a + seam) * grip * 1.15f});
            else
                ring.push_back({radius + std::cos(a) * grip, std::sin(a) * grip * 1.15f});
        }
        Mesh rim = Revolve(ring, 36);
        const glm::vec4 grain(0.032f, 0.032f, 0.035f, 1.0f), stitch(0.2f, 0.2f, 0.21f, 1.0f);
        for (auto& v : rim.vertices) {
            const float around = std::atan2(v.position.z, v.position.x);
            const glm::vec3 core = glm::vec3(std::cos(around), 0.0f, std::sin(around)) * radius;
            // Thumb rests: the grip swells where the upper spokes meet the rim, where the driver's hands lie.
            float swell = 0.0f;
            for (float degrees : spokes)
                if (degrees < 250.0f) {
                    const float off = std::remainder(around - glm::radians(degrees), glm::two_pi<float>());
                    swell = std::max(swell, std::exp(-off * off / (0.22f * 0.22f)));
                }
            const glm::vec3 out = v.position - core;
            const bool seam = glm::dot(out, glm::normalize(core)) < -grip * 0.995f;
            v.position = core + out * (1.0f + 0.35f * swell);
            v.colour = seam ? stitch : grain;
        }
        const glm::vec4 satin(0.07f, 0.072f, 0.08f, 1.0f), bright(0.62f, 0.64f, 0.67f, 1.0f);  // dark spokes, a bright inlay
        for (float degrees : spokes) {
            const float a = glm::radians(degrees);
            const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
            const bool lower = degrees > 250.0f;
            const glm::vec3 from = dir * (boss - 0.012f) + glm::vec3(0, -dish, 0), to = dir * (radius - grip * 0.3f);
            rim.Append(Spoke(from, to, lower ? 0.07f : 0.1f, lower ? 0.045f : 0.05f, 0.02f, satin));
            // A brushed inlay along the spoke's top catches the light, so that the wheel reads turned.
            rim.Append(Blade(glm::mix(from, to, 0.35f) + glm::vec3(0, 0.0105f, 0), to - dir * 0.03f + glm::vec3(0, 0.0105f, 0), 0.018f,
                             0.012f, 0.002f, bright));
        }
        // The hub under the pad: a moulded drum that flares where the spokes run into it, with a bright ring round
        // the pad.
        const float top = -dish + 0.006f;
        const std::vector<glm::vec2> hubSection = {{0.0f, top - 0.05f},
                                                   {boss * 0.8f, top - 0.05f},
                                                   {boss + 0.01f, top - 0.03f},
                                                   {boss + 0.004f, top - 0.004f},
                                                   {boss - 0.006f, top}};
        Mesh hub = Revolve(hubSection, 24);
        for (auto& v : hub.vertices)
            v.colour = v.position.y > top - 0.002f ? glm::mix(satin, bright, 0.3f) : satin;
        rim.Append(hub);
        GrainUv(rim);
        wheel.meshes["Grip"].Append(rim);
        // Seen from outside, through the windscreen, the wheel is a dark ring with its spokes and hub: coarse steps
        // round a plain section, at a fifth of the triangles.
        std::vector<glm::vec2> plainRing;
        for (int k = 0; k <= 6; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / 6.0f;
            plainRing.push_back({radius + std::cos(a) * grip, std::sin(a) * grip});
        }
        Mesh outside = Revolve(plainRing, 16).Colour(grain);
        for (float degrees : spokes) {
            const glm::vec3 dir(std::cos(glm::radians(degrees)), 0.0f, std::sin(glm::radians(degrees)));
            outside.Append(Blade(dir * boss + glm::vec3(0, -dish, 0), dir * radius, 0.08f, 0.05f, 0.02f, satin));
        }
        outside.Append(Cylinder(boss, 0.05f, 10).Colour(satin), Translate({0, top - 0.04f, 0}));
        wheel.lods.push_back({kDistanceOutside, MeshSet{{"Grip", std::move(outside)}}});
        wheel.lods.push_back({kDistanceLod1, MeshSet{}});
        // The horn is the pad itself: soft, domed, a little smaller than the hub.
        Node& horn = wheel.Child("ButtonHorn", {0, top, 0});
        const float pad = boss - 0.01f;
        const std::vector<glm::vec2> dome = {{0.0f, 0.022f}, {pad * 0.55f, 0.0205f}, {pad * 0.85f, 0.015f}, {pad, 0.004f}, {pad, 0.0f}};
        Mesh cushion = Revolve(dome, 24);
        for (auto& v : cushion.vertices) {
            v.position.z *= 0.86f;
            v.normal = glm::normalize(glm::vec3(v.normal.x, v.normal.y, v.normal.z / 0.86f));
        }
        GrainUv(cushion);
        horn.meshes["Grip"].Append(cushion.Colour({0.05f, 0.05f, 0.055f, 1}));
        Mesh emblem = FacingQuad(0.05f, 0.05f);
        Uv(emblem, "Emblem", true);
        horn.meshes["Decals"].Append(emblem, Frame({0, 0.0225f, 0}, {0, 1, 0}, {0, 0, 1}));
        horn.extras = {{"press", {0.0f, -0.008f, 0.0f}}};
        wheel.extras = {{"axis", {0.0f, 1.0f, 0.0f}}, {"maxRotation", 450.0f}};
    }

    void Cockpit() {
        const float driverX = DriverEye().x;
        const float seatZ = front - 1.45f;
        const float wall = half - 0.07f, wsb = d.windscreenBottom;
        Mesh& dash = body["Dashboard"];
        // Matt charcoal where the windscreen would mirror it, grey mouldings, blue-grey shelves, and the lower panels
        // in a shade of the saloon's colour, as a bus's cab is trimmed: each a step lighter than the part in front,
        // so that the console reads in layers against the black of the instruments.
        // A combustion bus's cab is dark: grained charcoal shelves over knee panels in a deep shade of its seats'
        // colour, a chrome edge. An electric one's is moulded pale: light grey shelves over slate panels, with a
        // blue edge that matches its dials' rings. Panels as pale as the shelves stood as a bare grey wedge
        // beside the wheel, where the side panel runs along under the driver's window.
        // Dark enough that in the sun through the windscreen the grained tops still read dark, not as grey sheets.
        const glm::vec3 black(0.035f, 0.036f, 0.04f), anthracite(0.085f, 0.087f, 0.094f);
        const glm::vec3 panel = Electric() ? glm::vec3(0.34f, 0.36f, 0.37f) : glm::vec3(0.07f, 0.066f, 0.062f);
        const glm::vec3 lower = Electric() ? glm::vec3(0.16f, 0.175f, 0.19f) : d.seat * 0.3f + glm::vec3(0.035f);
        const glm::vec3 silver = Electric() ? glm::vec3(0.1f, 0.5f, 0.85f) : glm::vec3(0.62f, 0.64f, 0.67f);
        // A shallow ledge under the whole windscreen, so that the driver sees the road close in front of the bus.
        dash.Append(CockpitProfile({{-0.5f, 0.8f}, {-0.12f, 0.5f}, {-0.08f, wsb}, {-0.3f, wsb + 0.008f}, {-0.5f, wsb - 0.05f}}, -wall, wall,
                                   black, lower, anthracite));
        // The demister's slots along its front edge, printed on it and unlit: they do not glow with the dials.
        for (float x : {-0.55f, 0.55f}) {
            Mesh slots = FacingQuad(0.9f, 0.05f);
            Uv(slots, "Louvre", true);
            details["Decals"].Append(slots, Frame({x, kDashTop + wsb + 0.003f, front - 0.16f}, {0, 1, 0}, {0, 0, 1}));
        }
        // A lower shelf over to the door, where the tickets and the change are handed over (built with the others).
        const float shelfTop = std::min(0.98f, wsb - 0.03f);  // under a low windscreen's foot too
        // The driver's console wraps round the wheel: a binnacle over the instruments in the middle, a shelf for
        // the gear and door buttons and the route screen on the door side, a switch strip along the window.
        const float podHalf = 0.4f, shelf = wsb + 0.018f;
        glm::mat4 console(1.0f);  // the console's face, set below
        dash.Append(CockpitProfile({{-0.98f, 0.6f}, {-0.5f, 0.6f}, {-0.5f, wsb + 0.02f}, {-0.83f, 0.99f}, {-0.98f, 0.96f}},
                                   driverX - podHalf, driverX + podHalf, anthracite, lower, anthracite));
        // The binnacle, as wide as the instruments, so that the screens on the shelves show past it, and compact, so
        // that from the seat it stays in the middle of the picture, clear of the touch controls along its edges.
        dash.Append(CockpitProfile({{-0.86f, 0.97f}, {-0.5f, wsb + 0.02f}, {-0.6f, 1.27f}, {-0.68f, 1.27f}}, driverX - 0.3f, driverX + 0.3f,
                                   anthracite * 1.5f, anthracite, anthracite));
        const CabTrim trim{black, anthracite, panel, lower, silver};
        ConsoleWing(dash, {driverX - podHalf - 0.42f, driverX - podHalf}, shelf, trim, Wing::Door);
        ConsoleWing(dash, {driverX + podHalf, wall}, shelf, trim, Wing::Window);
        ConsoleWing(dash, {-wall, -0.25f}, shelfTop, trim, Wing::Ticket);
        TicketTray(dash, {-wall, -0.25f}, shelfTop, panel);
        // A bright edge where the binnacle meets the knee panel.
        dash.Append(Box({2.0f * podHalf, 0.007f, 0.01f}).Colour(Rgba(silver)), Translate({driverX, 0.99f, front - 0.835f}));

        // The instruments, in the binnacle's sloping face, towards the driver's eye.
        glm::vec3 podAt(driverX, 1.15f, front - 0.752f);
        glm::vec3 podNormal = glm::normalize(glm::vec3(0, 0.514f, -0.857f));  // the binnacle face's own slope
        glm::mat4 pod = Frame(podAt, podNormal);
        dash.Append(Box({0.55f, 0.22f, 0.012f}).Colour({0.02f, 0.021f, 0.024f, 1}), pod * Translate({0, 0.004f, -0.002f}));
        struct Dial {
            const char* name;
            float x, y, radius;
            float sweep, max;  ///< degrees from the dial's zero to its top value, and that value
            float zero;        ///< degrees from the dial's start to its zero
        };
        // An electric bus's second big dial reads the motor's power from its green charging band, a third of the
        // sweep in; its small one the battery's charge.
        const float powerZero = 240.0f * kRegenerationKw / (kRegenerationKw + kPowerKw);
        const Dial dials[] = {{"Speed", 0.15f, 0.0f, 0.088f, 240.0f, 120.0f, 0.0f},
                              Electric() ? Dial{"Power", -0.15f, 0.0f, 0.088f, 240.0f - powerZero, kPowerKw, powerZero}
                                         : Dial{"Rpm", -0.15f, 0.0f, 0.088f, 240.0f, 3000.0f, 0.0f},
                              {Electric() ? "Charge" : "Fuel", -0.042f, -0.064f, 0.032f, 120.0f, 1.0f, 0.0f},
                              {"Heat", 0.042f, -0.064f, 0.032f, 120.0f, 1.0f, 0.0f}};
        for (const auto& dial : dials) {
            Mesh face;
            const int n = 20;
            Vertex centre;
            centre.uv = atlas.Map(std::string("Gauge") + dial.name, {0.5f, 0.5f});
            centre.normal = {0, 0, 1};
            face.AddVertex(centre);
            for (int k = 0; k < n; ++k) {
                float a = glm::two_pi<float>() * static_cast<float>(k) / n;
                Vertex v;
                v.position = {std::cos(a) * dial.radius, std::sin(a) * dial.radius, 0};
                v.normal = {0, 0, 1};
                // The pod's +x is the driver's right; image rows run downwards.
                v.uv = atlas.Map(std::string("Gauge") + dial.name, {0.5f + std::cos(a) * 0.5f, 0.5f - std::sin(a) * 0.5f});
                face.AddVertex(v);
            }
            for (int k = 0; k < n; ++k)
                face.AddTriangle(0, 1 + k, 1 + (k + 1) % n);
            body["Instruments"].Append(face, pod * Translate({dial.x, dial.y, 0.006f}));
            glm::mat4 at = pod * Translate({dial.x, dial.y, 0.012f});
            Node& needle = bus.root.Child(std::string("Needle") + dial.name, glm::vec3(at[3]));
            needle.rotation = RotationOf(pod);
            // At rest the needle points at the dial's zero (bottom left on the big dials, top left on the small
            // ones) and turns clockwise as the driver sees it.
            const bool big = dial.radius > 0.05f;
            float rest = glm::radians((big ? 120.0f : 60.0f) - dial.zero);
            Mesh blade = Box({0.005f, dial.radius * 0.85f, 0.003f});
            blade.Transform(glm::rotate(glm::mat4(1.0f), rest, glm::vec3(0, 0, 1)) * Translate({0, dial.radius * 0.4f, 0}));
            needle.meshes["Dashboard"].Append(blade.Colour({1.0f, 0.35f, 0.05f, 1}));
            needle.extras = {{"axis", {0.0f, 0.0f, -1.0f}}, {"maxRotation", dial.sweep}, {"maxValue", dial.max}};
        }
        // Each dial sits in a raised bezel, bevelled so that its rim catches the light, and the cluster under a
        // cowl whose shade, baked in, falls over the dials' tops.
        {
            const glm::mat4 facing = glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0));
            for (const auto& dial : dials) {
                const float r = dial.radius, w = dial.radius > 0.05f ? 0.011f : 0.006f;
                const std::vector<glm::vec2> ring = {{r + w, 0.0f}, {r + w * 0.45f, 0.009f}, {r, 0.005f}};
                Mesh bezel = Revolve(ring, r > 0.05f ? 28 : 16).Colour(Rgba(glm::mix(anthracite, silver, 0.55f)));
                dash.Append(bezel, pod * Translate({dial.x, dial.y, 0.004f}) * facing);
            }
            std::vector<glm::vec2> cowl;
            const int steps = 6;
            const float span = 0.31f, foot = 0.105f, crown = 0.04f, thick = 0.03f;
            for (int k = 0; k <= steps; ++k) {  // the upper edge, right to left
                const float x = span - 2.0f * span * static_cast<float>(k) / steps;
                cowl.push_back({x, foot + thick + crown * (1.0f - (x / span) * (x / span))});
            }
            for (int k = 0; k <= steps; ++k) {  // the lower edge, left to right
                const float x = -span + 2.0f * span * static_cast<float>(k) / steps;
                cowl.push_back({x, foot + crown * (1.0f - (x / span) * (x / span))});
            }
            Mesh hood = Extrude(cowl, 0.05f, 0.006f);  // shallow: from the seat it hides no dial
            for (auto& v : hood.vertices)              // its top a shade lighter than its underside, as the binnacle's is
                v.colour = Rgba(v.normal.y > 0.3f ? anthracite * 1.3f : black);
            dash.Append(hood, pod * Translate({0.0f, 0.0f, -0.01f}));
            // The binnacle's cheeks run down from the cowl either side of the dials, so that the cluster sits in a
            // pod of its own, and a satin rim frames the instruments' glass.
            for (float side : {1.0f, -1.0f})
                dash.Append(RoundedBox({0.03f, 0.25f, 0.05f}, 0.01f, 1).Colour(Rgba(anthracite * 1.15f)),
                            pod * Translate({side * 0.292f, 0.005f, 0.012f}));
            const glm::vec4 rim = Rgba(glm::mix(anthracite, silver, 0.3f));
            for (float side : {1.0f, -1.0f}) {
                dash.Append(Box({0.56f, 0.006f, 0.006f}).Colour(rim), pod * Translate({0.0f, 0.004f + side * 0.112f, 0.003f}));
                dash.Append(Box({0.006f, 0.23f, 0.006f}).Colour(rim), pod * Translate({side * 0.277f, 0.004f, 0.003f}));
            }
        }
        // Between the dials, the driver's display, and the tell-tales in a row over it.
        {
            Mesh screen = FacingQuad(0.12f, 0.085f);
            Uv(screen, "ClusterScreen", true);
            body["Instruments"].Append(screen, pod * Translate({0, 0.025f, 0.006f}));
            Mesh telltales = FacingQuad(0.18f, 0.024f);
            Uv(telltales, "Telltales", true);
            body["Instruments"].Append(telltales, pod * Translate({0, 0.094f, 0.006f}));
        }
        // Round air vents at the binnacle's corners, each in a raised ring.
        for (float side : {1.0f, -1.0f}) {
            const glm::mat4 at = Frame({driverX + side * (podHalf - 0.07f), 0.9f, front - 0.9f - 0.081f}, {0, 0.25f, -1.0f});
            Mesh vent = FacingQuad(0.09f, 0.09f);
            Uv(vent, "RoofFan", true);
            body["Instruments"].Append(vent, at);
            const std::vector<glm::vec2> ring = {{0.056f, 0.0f}, {0.05f, 0.012f}, {0.044f, 0.006f}};
            dash.Append(Revolve(ring, 16).Colour(Rgba(anthracite * 1.6f)),
                        at * glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), glm::vec3(1, 0, 0)));
        }
        // The route computer stands on the ledge under the windscreen, and the console on the door side's shelf
        // beside the binnacle: from the seat both show between the binnacle and the touch controls along the
        // screen's right edge, on a wide screen and a 4:3 one alike. The screen's inner edge keeps a little outside
        // the binnacle's door-side face as the driver's eye sees it: under a low windscreen it stands lower than the
        // binnacle's top, and 0.57 m off the wheel the binnacle hid a quarter of it.
        const glm::vec3 routeAt = [&] {
            const float z = front - 0.3f, binnacleHalf = 0.3f, binnacleFace = front - 0.68f, screenHalf = 0.165f;
            const float eyeZ = DriverEye().z;
            const float clear = binnacleHalf * (z - eyeZ) / (binnacleFace - eyeZ) + 0.03f;
            return glm::vec3(driverX - clear - screenHalf, wsb + 0.1f, z);
        }();
        const glm::mat4 routeScreen = Frame(routeAt, glm::normalize(glm::vec3(0, 0.35f, -1.0f)));
        {
            const glm::vec2 size(0.3f, 0.1125f);
            dash.Append(Box({size.x + 0.03f, size.y + 0.03f, 0.04f}).Colour(Rgba(black)), routeScreen * Translate({0, 0, -0.021f}));
            // Its foot on the ledge.
            dash.Append(Box({0.08f, 0.08f, 0.05f}).Colour(Rgba(anthracite)), Translate({routeAt.x, wsb + 0.02f, front - 0.28f}));
            // A node of its own, so that the screen's controls can be kept off it from the seat: drawn from there
            // alone, as the dashboard is.
            Mesh screen = FacingQuad(size.x, size.y);
            Uv(screen, "PanelScreen", true);
            Node& computer = bus.root.Child("RouteComputer", routeAt);
            computer.meshes["Instruments"].Append(screen, Translate(-routeAt) * routeScreen * Translate({0, 0, 0.001f}));
            computer.lods.push_back({kDistanceOutside, MeshSet{}});
            computer.extras["castShadows"] = false;
        }
        console = Frame({driverX - podHalf - 0.09f, shelf + 0.05f, front - 0.62f}, glm::normalize(glm::vec3(0, 0.8f, -0.6f)));
        {
            dash.Append(Box({kConsoleSize.x + 0.02f, kConsoleSize.y + 0.02f, 0.1f}).Colour(Rgba(anthracite)),
                        console * Translate({0, 0, -0.051f}));
            Mesh face = FacingQuad(kConsoleSize.x, kConsoleSize.y);
            Uv(face, "PanelConsole", true);
            body["Instruments"].Append(face, console * Translate({0, 0, 0.001f}));
            // The panel is a part set into the shelf: a raised satin bezel round it, screwed down at its corners, and
            // its row of rocker switches standing out of the face, each tipped one way or the other.
            const glm::vec4 bezel(0.14f, 0.145f, 0.155f, 1.0f), screw(0.45f, 0.46f, 0.48f, 1.0f);
            const glm::vec2 halfSize = kConsoleSize * 0.5f + 0.006f;
            for (float side : {1.0f, -1.0f}) {
                dash.Append(Box({2.0f * halfSize.x + 0.012f, 0.012f, 0.008f}).Colour(bezel),
                            console * Translate({0, side * halfSize.y, 0.002f}));
                dash.Append(Box({0.012f, 2.0f * halfSize.y, 0.008f}).Colour(bezel), console * Translate({side * halfSize.x, 0, 0.002f}));
                for (float other : {1.0f, -1.0f})
                    dash.Append(FacingQuad(0.006f, 0.006f, screw), console * Translate({side * halfSize.x, other * halfSize.y, 0.0065f}));
            }
            for (int k = 0; k < 6; ++k) {
                const glm::vec2 at((static_cast<float>(6 + k * 20 + 8) / 128.0f - 0.5f) * kConsoleSize.x,
                                   (0.5f - 11.5f / 96.0f) * kConsoleSize.y);
                const float tip = glm::radians(k % 2 == 0 ? 10.0f : -10.0f);
                dash.Append(Box({0.021f, 0.02f, 0.008f}).Colour({0.09f, 0.093f, 0.1f, 1}),
                            console * Translate({at, 0.004f}) * glm::rotate(glm::mat4(1.0f), tip, glm::vec3(1, 0, 0)));
            }
        }
        // Indicator tell-tales on the binnacle, over the dials, each on its own side: the pod's +x is the driver's
        // right. A deep green, so that the unlit lens reads dark beside the lit one.
        for (float side : {1.0f, -1.0f}) {
            Mesh arrow = FacingQuad(0.03f, 0.022f, {0.03f, 0.24f, 0.03f, 1});
            arrow.Lamp(side > 0 ? LampKind::IndicatorRight : LampKind::IndicatorLeft);
            dash.Append(arrow, pod * Translate({side * 0.15f, 0.094f, 0.006f}));
        }

        // The cab's side panel under the driver's window, trimmed as the console is rather than lit as the saloon,
        // with a speaker's grille by the driver's knee and, in an electric cab, the blue edge along its top: bare, it
        // stood as a plain wedge beside the wheel.
        if (!pillars.empty()) {
            const float from = pillars.back() - PillarHalf(pillars.back()), to = seatZ - 0.3f;
            const float panelTop = Foot(from) + BandInset(), length = front - 0.3f - to, inner = half - 0.086f;
            dash.Append(Box({0.02f, panelTop - d.floorHeight, length}).Colour(Rgba(lower * 0.8f)),
                        Translate({half - 0.075f, (panelTop + d.floorHeight) / 2, (front - 0.3f + to) / 2}));
            Mesh grille = FacingQuad(0.3f, 0.12f);
            Uv(grille, "Louvre", true);
            details["Decals"].Append(grille, Frame({inner - 0.001f, d.floorHeight + 0.5f, seatZ + 0.55f}, {-1, 0, 0}));
            if (Electric())
                dash.Append(FacingQuad(length, 0.014f, Rgba(silver)),
                            Frame({inner - 0.001f, panelTop - 0.01f, (front - 0.3f + to) / 2}, {-1, 0, 0}));
        }

        // Steering wheel, nearly flat as a bus's is, tilted towards the driver; it turns round its local y.
        glm::vec3 wheelAt(driverX, 1.14f, seatZ + 0.5f);
        // The tilt is the column's, so that the wheel turns about its own axis from its rest: the cockpit sets the
        // wheel's rotation from the steering alone.
        Node& steeringColumn = bus.root.Child("SteeringColumn", wheelAt);
        steeringColumn.rotation = glm::angleAxis(glm::radians(-35.0f), glm::vec3(1, 0, 0));
        Node& wheel = steeringColumn.Child("SteeringWheel", glm::vec3(0.0f));
        SteeringWheel(wheel);
        {
            // The column down into the console, under the wheel's boss.
            glm::vec3 axis = steeringColumn.rotation * glm::vec3(0, 1, 0);
            std::vector<glm::vec3> column = {wheelAt - axis * 0.06f, wheelAt - axis * 0.45f};
            dash.Append(Tube(column, 0.045f, 8, true).Colour(Rgba(anthracite)));
        }
        // Stalks and switches: each a node so that the cockpit can move it.
        struct Control {
            const char* name;
            glm::vec3 at;
            glm::vec3 size;
            glm::vec3 colour;
            const char* motion;
        };
        const glm::vec3 column = steeringColumn.rotation * glm::vec3(0, 1, 0);  // the wheel's axis, up its column
        const glm::vec3 grey(0.12f), green(0.1f, 0.6f, 0.15f), red(0.7f, 0.08f, 0.05f), yellow(0.9f, 0.7f, 0.05f), white(0.85f);
        auto onConsole = [&](int column, int row) { return glm::vec3(console * glm::vec4(ConsoleButton(column, row), 0.012f, 1.0f)); };
        // Alike controls share one mesh, so the renderer draws each kind in one call; their colours sit on the
        // dashboard under them.
        const glm::vec3 button(0.026f, 0.014f, 0.026f), knob(0.035f, 0.035f, 0.035f), stalk(0.14f, 0.018f, 0.018f);
        std::vector<Control> controls = {
            // The stalks leave the column under the wheel's boss, so from the seat they stay under the rim and
            // clear of the dials.
            {"SwitchIndicator", wheelAt - column * 0.1f + glm::vec3(0.1f, 0.0f, 0.0f), stalk, grey, "rotateZ"},
            {"SwitchWiper", wheelAt - column * 0.1f + glm::vec3(-0.1f, 0.0f, 0.0f), stalk, grey, "rotateZ"},
            {"SwitchIgnition", {driverX - 0.3f, 1.0f, front - 0.9f}, knob, white, "rotateZ"},
            {"SwitchLight", {driverX + 0.3f, 1.0f, front - 0.9f}, knob, grey, "rotateZ"},
            {"ButtonGearD", onConsole(0, 0), button, green, "pressY"},
            {"ButtonGearN", onConsole(1, 0), button, white, "pressY"},
            {"ButtonGearR", onConsole(2, 0), button, red, "pressY"},
            {"ButtonKneel", onConsole(3, 0), button, grey, "pressY"},
            {"ButtonRamp", onConsole(4, 0), button, grey, "pressY"},
            // Dark as the switches round it: from the seat its tip shows at the foot of the picture, where a yellow
            // one read as a scrap of the screen's controls.
            {"ButtonHandbrake", {half - 0.145f, d.windscreenBottom + 0.058f, front - 0.99f}, {0.03f, 0.08f, 0.03f}, grey, "rotateX"},
        };
        for (size_t i = 0; i < d.doors.size(); ++i)
            controls.push_back({nullptr, onConsole(static_cast<int>(i), 1), button, yellow, "pressY"});
        size_t doorButton = 0;
        for (const auto& control : controls) {
            std::string name = control.name ? control.name : fmt::format("ButtonDoor{}", doorButton++);
            Node& node = bus.root.Child(name, control.at);
            bool shared = control.size == button || control.size == knob || control.size == stalk;
            // The stalks are round and dark as the column they leave: square and grey, the two read from the seat as
            // one pale plank behind the wheel's hub.
            const bool isStalk = control.size == stalk;
            Mesh shape = Box(control.size);
            if (isStalk) {
                // A round rod along x, centred on its node as the others' boxes are.
                shape = Cylinder(control.size.y / 2, control.size.x, 6);
                shape.Transform(glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(0, 0, 1)) *
                                Translate({0.0f, -control.size.x / 2, 0.0f}));
            }
            node.meshes["Dashboard"].Append(shape.Colour(isStalk  ? glm::vec4(0.06f, 0.062f, 0.068f, 1)
                                                         : shared ? glm::vec4(0.16f, 0.16f, 0.17f, 1)
                                                                  : Rgba(control.colour)));
            node.extras = {{"motion", control.motion}};
            if (control.size == button) {
                Mesh ring = FacingQuad(0.032f, 0.032f, Rgba(control.colour));
                dash.Append(ring, Translate(control.at - glm::vec3(console[2]) * 0.01f) * glm::mat4(glm::mat3(console)));
            }
        }
        // Door lamps under their buttons.
        for (size_t i = 0; i < d.doors.size(); ++i) {
            Mesh lamp = FacingQuad(0.014f, 0.008f, {0.4f, 0.25f, 0.02f, 1});
            for (auto& v : lamp.vertices)
                v.lamp = 10.0f + static_cast<float>(i);
            const glm::vec2 at = ConsoleButton(static_cast<int>(i), 1) - glm::vec2(0.0f, 0.024f);
            dash.Append(lamp, console * Translate({at, 0.002f}));
        }
        // Driver's seat on its pedestal, and the cab's partition with the ticket machine.
        Mesh seat = SeatMesh(0.5f, 1.3f).Colour(Rgba(d.seat * 0.55f + glm::vec3(0.02f)));
        for (auto& v : seat.vertices)
            if (v.normal.y < -0.5f)
                v.colour = {0.05f, 0.05f, 0.055f, 1};
        body["Interior"].Append(seat, Translate({driverX - 0.25f, d.floorHeight + 0.12f, seatZ}));
        body["Interior"].Append(Box({0.3f, 0.3f, 0.3f}).Colour({0.05f, 0.05f, 0.05f, 1}),
                                Translate({driverX, d.floorHeight + 0.3f, seatZ}));
        float partitionZ = seatZ - 0.45f;
        body["Interior"].Append(Box({half - 0.06f - 0.12f, 0.95f, 0.03f}).Colour(Rgba(d.interior * 0.7f)),
                                Translate({(half - 0.06f + 0.12f) / 2, d.floorHeight + 0.475f, partitionZ}));
        body["Glass"].Append(Box({half - 0.06f - 0.12f, 0.6f, 0.01f}),
                             Translate({(half - 0.06f + 0.12f) / 2, d.floorHeight + 1.25f, partitionZ}));
        body["Interior"].Append(RoundedBox({0.24f, 0.32f, 0.2f}, 0.03f, 1).Colour({0.15f, 0.16f, 0.18f, 1}),
                                Translate({0.2f, 1.15f, partitionZ + 0.12f}));
        ticketAt = {0.2f, 1.15f, partitionZ + 0.12f};
        // The ticket machine's screen faces the boarding passengers.
        Mesh screen = FacingQuad(0.16f, 0.1f);
        Uv(screen, "TicketScreen", true);
        body["Instruments"].Append(screen, Frame(ticketAt + glm::vec3(-0.121f, 0.06f, 0.0f), {-1, 0, 0}));
        driverSeat = {driverX, d.floorHeight + 0.62f, seatZ};
        Cab(driverX, seatZ);
    }

    // ---- the cab round the driver ----------------------------------------------------------------------------

    /// The driver's eye over the seat, left of the middle, where the first-person view and the mirrors are set.
    [[nodiscard]] glm::vec3 DriverEye() const { return {half - 0.62f, d.floorHeight + 0.62f + 0.78f, front - 1.55f}; }
    /// The underside of the header console over the windscreen, which frames the top of the seat's view.
    [[nodiscard]] float ConsoleBottom() const {
        const float headerY = d.windowTop - BandInset() - kHeaderDrop;
        return std::clamp(DriverEye().y + kConsoleOverEye, d.windscreenBottom + 0.5f, headerY - 0.1f);
    }
    /// m: the corner pillars' trim inside the skin, along the bus and standing in from the skin: just over the skin's
    /// slim pillar and the glass's seals, so that from the seat it hides no more of the road to the left than it must.
    static constexpr float kPillarTrim = 0.068f, kPillarTrimDepth = 0.028f;
    /// m over the windscreen's foot: the dash top that runs forward to meet the glass.
    static constexpr float kDashTop = 0.012f;
    /// m under the windscreen's top edge: the header rail's underside, over the sun band.
    static constexpr float kHeaderDrop = 0.1f;
    /// m over the driver's eye: the header console's underside, which frames the top of the seat's view.
    static constexpr float kConsoleOverEye = 0.24f;

    /// The inside of the glass round the nose at height y, from the driver's corner pillar round the windscreen to
    /// the door side's corner pillar: each point on the skin, with the skin's normal laid level.
    [[nodiscard]] std::vector<RoundedBoxSurface::Point> NoseContour(float y) const {
        const float pillar = pillars.back(), flat = half - d.planRadius;
        std::vector<RoundedBoxSurface::Point> ring;
        auto add = [&](RoundedBoxSurface::Point p) {
            p.normal.y = 0.0f;
            p.normal = glm::length(p.normal) > 1e-5f ? glm::normalize(p.normal) : glm::vec3(0, 0, 1);
            if (ring.empty() || glm::distance(ring.back().position, p.position) > 2e-3f)
                ring.push_back(p);
        };
        const int corner = 5, across = 8;
        for (int k = 0; k <= corner; ++k)
            add(On(0, true, pillar + (front - pillar) * static_cast<float>(k) / corner, y));
        for (int k = 0; k <= corner; ++k)
            add(On(2, true, half - (half - flat) * static_cast<float>(k) / corner, y));
        for (int k = 1; k < across; ++k)
            add(On(2, true, flat - 2.0f * flat * static_cast<float>(k) / across, y));
        for (int k = 0; k <= corner; ++k)
            add(On(2, true, -flat - (half - flat) * static_cast<float>(k) / corner, y));
        for (int k = corner; k >= 0; --k)
            add(On(0, false, pillar + (front - pillar) * static_cast<float>(k) / corner, y));
        return ring;
    }

    /// A level plate at y filling the plan between the glass round the nose (`contour`, moved `inset` in off it)
    /// and a straight back edge across the bus at z = `back`; it faces up or down.
    static Mesh NosePlate(const std::vector<RoundedBoxSurface::Point>& contour, float y, float back, float inset, bool up,
                          const glm::vec4& colour) {
        std::vector<glm::vec2> plan;  // (x, z)
        for (size_t i = 0; i < contour.size(); ++i) {
            const glm::vec3 p = contour[i].position - contour[i].normal * inset;
            if (i > 0) {
                const glm::vec3 q = contour[i - 1].position - contour[i - 1].normal * inset;
                if ((q.z < back) != (p.z < back)) {
                    const float t = (back - q.z) / (p.z - q.z);
                    plan.emplace_back(q.x + (p.x - q.x) * t, back);
                }
            }
            if (p.z >= back)
                plan.emplace_back(p.x, p.z);
        }
        // Where the contour ends ahead of the back edge, along the flanks to it.
        if (plan.size() > 2 && plan.back().y > back + 1e-3f && plan.front().y > back + 1e-3f) {
            const glm::vec2 first = plan.front(), last = plan.back();
            plan.emplace_back(last.x, back);
            plan.emplace_back(first.x, back);
        }
        float area = 0.0f;
        for (size_t i = 0; i < plan.size(); ++i) {
            const glm::vec2 a = plan[i], b = plan[(i + 1) % plan.size()];
            area += a.x * b.y - b.x * a.y;
        }
        if (area < 0.0f)
            std::reverse(plan.begin(), plan.end());
        Mesh plate;
        for (const auto& p : plan) {
            Vertex v;
            v.position = {p.x, y, p.y};
            v.normal = {0.0f, up ? 1.0f : -1.0f, 0.0f};
            v.colour = colour;
            plate.AddVertex(v);
        }
        // Counter-clockwise in (x, z) faces down.
        const auto triangles = Triangulate(plan);
        for (size_t i = 0; i + 2 < triangles.size(); i += 3)
            if (up)
                plate.AddTriangle(triangles[i], triangles[i + 2], triangles[i + 1]);
            else
                plate.AddTriangle(triangles[i], triangles[i + 1], triangles[i + 2]);
        return plate;
    }

    /// A quad that faces `towards`, whichever way its corners run.
    static void AddFacing(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& e,
                          const glm::vec4& colour, const glm::vec3& towards) {
        if (glm::dot(glm::cross(c - a, e - b), towards) >= 0.0f)
            mesh.AddQuad(a, b, c, e, colour);
        else
            mesh.AddQuad(e, c, b, a, colour);
    }

    /// A moulding on the inside of one flank over z0..z1 and y0..y1: its face `depth` in from the skin and
    /// following it, closed round its four edges; the face against the skin is left out.
    void Moulding(Mesh& into, bool left, glm::vec2 z, glm::vec2 y, float depth, const glm::vec4& colour, int steps = 4) const {
        const int nz = std::abs(z.y - z.x) > std::abs(y.y - y.x) ? steps : 1, ny = nz == 1 ? steps : 1;
        auto skin = [&](int i, int j) {
            return On(0, left, z.x + (z.y - z.x) * static_cast<float>(i) / static_cast<float>(nz),
                      y.x + (y.y - y.x) * static_cast<float>(j) / static_cast<float>(ny));
        };
        auto inner = [&](int i, int j) {
            const auto p = skin(i, j);
            return p.position - p.normal * depth;
        };
        const glm::vec3 in(left ? -1.0f : 1.0f, 0.0f, 0.0f);
        for (int i = 0; i < nz; ++i)
            for (int j = 0; j < ny; ++j)
                AddFacing(into, inner(i, j), inner(i + 1, j), inner(i + 1, j + 1), inner(i, j + 1), colour, in);
        // The edges: along z at the foot and the top, along y at each end.
        for (int i = 0; i < nz; ++i)
            for (int j : {0, ny}) {
                const glm::vec3 out(0.0f, j == 0 ? -1.0f : 1.0f, 0.0f);
                AddFacing(into, skin(i, j).position, skin(i + 1, j).position, inner(i + 1, j), inner(i, j), colour, out);
            }
        for (int j = 0; j < ny; ++j)
            for (int i : {0, nz}) {
                const glm::vec3 out(0.0f, 0.0f, (i == 0) == (z.x < z.y) ? -1.0f : 1.0f);
                AddFacing(into, skin(i, j).position, skin(i, j + 1).position, inner(i, j + 1), inner(i, j), colour, out);
            }
    }

    /// What closes the cab round the driver: a dash top that runs forward to the glass, the corner pillars as wide as
    /// a bus's, a header rail over the windscreen with the destination display's housing and a sun visor, and on
    /// the driver's side the window's frame, its sill and its sliding pane's post. All are trimmed as the console
    /// is, and drawn with it.
    void Cab(float driverX, float seatZ) {
        if (pillars.empty())
            return;
        Mesh& dash = body["Dashboard"];
        // The pillars, the sill and the console in a dark shade of the saloon's trim, the rails paler, as a cab's
        // mouldings are: in the sun through the glass they still read as the frame round it, not as bars in the view.
        const glm::vec3 grey = d.interior * 0.07f + glm::vec3(0.02f), pale = d.interior * 0.2f + glm::vec3(0.02f),
                        dark(0.05f, 0.052f, 0.058f);
        const float wsb = d.windscreenBottom, glassTop = d.windowTop - BandInset(), pillar = pillars.back();
        const float ceiling = d.windowTop + 0.18f;
        // The dash top, from the glass's foot back over the ledge, so that no strip of road shows under the glass.
        dash.Append(
            NosePlate(NoseContour(wsb + kDashTop), wsb + kDashTop, front - 0.32f, 0.004f, true, glm::vec4(0.032f, 0.033f, 0.037f, 1)));
        // The corner pillars on both sides, from the dash to the header, wider than the skin's and standing in
        // from it, as a pillar's trim does.
        for (bool left : {true, false})
            Moulding(dash, left, {pillar - kPillarTrim / 2, pillar + kPillarTrim / 2}, {wsb, ceiling - 0.05f}, kPillarTrimDepth,
                     Rgba(grey));
        // The header rail: its underside over the windscreen's top, from the glass back, and its face towards the
        // driver up to the ceiling.
        const float headerY = glassTop - kHeaderDrop, headerBack = front - 0.62f;
        dash.Append(NosePlate(NoseContour(headerY), headerY, headerBack, 0.006f, false, Rgba(pale)));
        // Under it the header console, the radio's and the display's housing across the whole cab: its underside
        // hangs a little over the driver's eye, so that from the seat, looking down at the dials, it frames the top
        // of the picture as a cab's does, with the glass and the road below it.
        const float consoleBottom = ConsoleBottom();
        dash.Append(NosePlate(NoseContour(consoleBottom), consoleBottom, headerBack, 0.012f, false, Rgba(dark)));
        dash.AddQuad({half - 0.05f, consoleBottom, headerBack}, {-half + 0.05f, consoleBottom, headerBack},
                     {-half + 0.05f, ceiling, headerBack}, {half - 0.05f, ceiling, headerBack}, Rgba(grey));
        // A bright edge where the console's face turns under.
        dash.Append(Box({2.0f * half - 0.1f, 0.014f, 0.014f}).Colour(Rgba(pale * 1.1f)), Translate({0, consoleBottom, headerBack}));
        // The destination display's back on the door side: a deeper box under the console with its service flap,
        // its catch and its cooling slots.
        {
            const float x0 = -half + d.planRadius + 0.08f, x1 = driverX - 0.45f, h = 0.07f;
            const float z0 = headerBack + 0.02f, z1 = headerBack + 0.3f;
            dash.Append(Box({x1 - x0, h, z1 - z0}).Colour(Rgba(dark)), Translate({(x0 + x1) / 2, consoleBottom - h / 2, (z0 + z1) / 2}));
            dash.Append(Box({(x1 - x0) * 0.86f, h * 0.6f, 0.006f}).Colour(Rgba(dark * 1.7f)),
                        Translate({(x0 + x1) / 2, consoleBottom - h / 2, z0 - 0.003f}));
            dash.Append(Box({0.06f, 0.018f, 0.01f}).Colour(Rgba(pale)), Translate({(x0 + x1) / 2, consoleBottom - h * 0.32f, z0 - 0.007f}));
            Mesh slots = FacingQuad((x1 - x0) * 0.7f, 0.05f);
            Uv(slots, "Louvre", true);
            details["Decals"].Append(slots, Frame({(x0 + x1) / 2, consoleBottom - h - 0.002f, (z0 + z1) / 2}, {0, -1, 0}, {0, 0, 1}));
        }
        // The sun visor before the driver, hinged at the console's foot and swung a little down towards the glass.
        {
            const glm::vec3 hinge(driverX + 0.02f, consoleBottom - 0.008f, headerBack + 0.02f);
            const float length = 0.26f, tilt = glm::radians(20.0f);
            const glm::vec3 along(0.0f, -std::sin(tilt), std::cos(tilt));
            glm::mat4 visor = glm::mat4(glm::mat3(glm::vec3(1, 0, 0), glm::cross(along, glm::vec3(1, 0, 0)), along));
            visor[3] = glm::vec4(hinge + along * (length / 2), 1.0f);
            dash.Append(RoundedBox({0.72f, 0.018f, length}, 0.008f, 1).Colour(Rgba(dark * 0.8f)), visor);
            // Its padded rim, a shade darker, and the clip that holds it up.
            dash.Append(Box({0.74f, 0.022f, 0.02f}).Colour(Rgba(dark * 0.5f)), visor * Translate({0, 0, length / 2 - 0.01f}));
            dash.Append(
                Cylinder(0.011f, 0.76f, 6).Colour(Rgba(grey)),
                Translate(hinge - glm::vec3(0.38f, 0.0f, 0.0f)) * glm::rotate(glm::mat4(1.0f), -glm::half_pi<float>(), glm::vec3(0, 0, 1)));
        }
        // The cab's own ceiling lamp over the driver, lit with the saloon's.
        lamps.Append(RoundedBox({0.3f, 0.025f, 0.14f}, 0.01f, 1).Colour({0.95f, 0.95f, 0.9f, 1}).Lamp(LampKind::Interior),
                     Translate({driverX - 0.05f, ceiling - 0.012f, headerBack - 0.35f}));
        // The driver's window: a sill under it, a frame over it, both standing in from the glass, so that the cab
        // reads closed at the driver's shoulder; round the glass a black rubber seal, and behind the fixed pane the
        // sliding one in its satin frame, with its grip on the front stile. At its back the edge of the driver's door.
        const float windowBack = seatZ - 0.3f, foot = Foot(pillar), windowTop = d.windowTop;
        const float paneFoot = foot + BandInset(), paneTop = windowTop - BandInset(), paneFront = pillar - kPillarTrim / 2;
        Moulding(dash, true, {paneFront, windowBack}, {paneFoot - 0.06f, paneFoot + 0.005f}, 0.085f, Rgba(grey));
        Moulding(dash, true, {paneFront, windowBack}, {paneTop - 0.02f, ceiling - 0.05f}, 0.075f, Rgba(pale));
        const glm::vec4 rubber(0.025f, 0.025f, 0.028f, 1.0f), satin(0.2f, 0.21f, 0.23f, 1.0f);
        const float seal = 0.022f;
        Moulding(dash, true, {paneFront, windowBack}, {paneFoot + 0.005f, paneFoot + 0.005f + seal}, 0.014f, rubber, 1);
        Moulding(dash, true, {paneFront, windowBack}, {paneTop - 0.02f - seal, paneTop - 0.02f}, 0.014f, rubber, 1);
        // The pane's front edge meets the pillar's trim, which covers its seal: a black seal standing proud of the trim
        // had shown its end beside it from the seat, so that the pillar read as two bands, black and grey.
        // The sliding pane's front stile stands beside the driver's shoulder, as far forward as the eye looking
        // ahead cannot see it: ahead of the eye it stood as a second pillar over the road to the left.
        const float post = std::max(windowBack + 0.1f, DriverEye().z + 0.32f);
        // The sliding pane's frame: rails along its top and foot, and the stile at its front that the hand pulls.
        Moulding(dash, true, {post, windowBack}, {paneFoot + 0.005f + seal, paneFoot + 0.03f + seal}, 0.03f, satin, 1);
        Moulding(dash, true, {post, windowBack}, {paneTop - 0.045f - seal, paneTop - 0.02f - seal}, 0.03f, satin, 1);
        Moulding(dash, true, {post - 0.013f, post + 0.013f}, {paneFoot + 0.005f, paneTop - 0.02f}, 0.03f, satin, 1);
        Moulding(dash, true, {post + 0.013f, post + 0.021f}, {paneFoot + 0.005f, paneTop - 0.02f}, 0.034f, rubber, 1);
        {
            const auto grip = On(0, true, post - 0.004f, (paneFoot + paneTop) / 2 - 0.05f);
            dash.Append(Box({0.018f, 0.09f, 0.022f}).Colour(rubber), Translate(grip.position - grip.normal * 0.045f));
        }
        // The driver's door behind the window: its front edge, a dark gap with a rubber seal and a painted stile.
        Moulding(dash, true, {windowBack - 0.012f, windowBack + 0.01f}, {d.floorHeight + 0.1f, paneTop - 0.02f}, 0.05f, rubber, 1);
        Moulding(dash, true, {windowBack - 0.07f, windowBack - 0.012f}, {d.floorHeight + 0.1f, paneTop - 0.02f}, 0.04f, Rgba(grey * 1.1f),
                 1);
    }

    void Anchors() {
        auto& root = bus.root;
        if (section.tail)
            root.Child("SoundEngine", {0, 0.9f, rear + 0.8f});
        if (section.nose)
            AddBody(root, "ColliderBody", d.physics);  // a rear part gets its own once it hangs at the joint
        root.extras = {{"seats", seatCount}, {"wheelbase", d.wheelbase}, {"track", d.track},  {"wheelRadius", d.wheelRadius},
                       {"length", d.length}, {"width", d.width},         {"height", d.height}};
        if (!section.nose)
            return;
        root.Child("DriverSeat", driverSeat);
        const glm::vec3 eye = DriverEye();
        root.Child("FirstPersonPivot", eye);
        // Tipped down, so that the wheel's rim and the gauges show above the speed panel, below the road ahead.
        root.Child("DriverView", eye).rotation = glm::angleAxis(glm::radians(17.0f), glm::vec3(1, 0, 0));
        Node& rearView = root.Child("DriverRearView", eye + glm::vec3(-0.3f, 0.1f, 0.0f));
        rearView.rotation = glm::angleAxis(glm::radians(160.0f), glm::vec3(0, 1, 0));
        // The chase camera looks at the middle of the whole bus, so that an articulated one shows its tail too, and
        // 3 m up, at the roof (a double-decker's at its own): from a camera a few metres over the roof that puts the
        // bus whole in the lower half of the picture, its bumper clear of the foot, with the road ahead over its roof
        // and the skyline and the sky in the upper part.
        root.Child("LookAtPoint", {0, 3.0f + std::max(d.height - 3.2f, 0.0f), d.joint > 0.0f ? front - d.length * 0.5f : 0.0f});
        root.Child("CenterOfMass", {0, 1.0f, -0.2f});
        root.Child("Dashboard", {driverSeat.x, 1.05f, front - 0.6f});
        root.Child("SoundDashboard", {driverSeat.x, 1.05f, front - 0.6f});
        root.Child("SoundTicket", ticketAt);
        root.Child("Wiper", On(2, true, 0.0f, d.windscreenBottom).position);
        float flat = half - d.planRadius;
        for (float side : {1.0f, -1.0f}) {
            auto at = On(2, true, side * (flat - 0.22f), 0.7f);
            root.Child(side > 0 ? "HeadlightLeft" : "HeadlightRight", at.position + at.normal * 0.05f).extras = {{"lowBeam", 1.0},
                                                                                                                 {"highBeam", 2.0}};
        }
    }

    // ---- finishing -------------------------------------------------------------------------------------------

    /// Paint carries no colour of its own: white (times the occlusion) and a UV into the livery's column.
    static void PaintByMask(Node& node) {
        auto paint = [](MeshSet& set) {
            if (auto found = set.find("Paint"); found != set.end())
                for (auto& v : found->second.vertices) {
                    if (v.mask < -0.5f) {
                        v.uv = {5.0f / 6.0f, 0.5f};  // unpainted: the vertex colour shows
                        continue;
                    }
                    v.uv = {v.mask > 0.5f ? 1.0f / 6.0f : 0.5f, 0.5f};
                    v.colour = glm::vec4(1.0f);
                }
        };
        paint(node.meshes);
        for (auto& [distance, level] : node.lods)
            paint(level);
        for (auto& child : node.children)
            PaintByMask(child);
    }

    /// A soft dark patch on the road under the part: darkest under the floor, fading out a little beyond the body,
    /// so that the bus sits on the road whatever the sun's shadow does. It stays dark up to the ends, where the chase
    /// camera sees the road under the rear bumper. One blended draw, casting nothing.
    void ContactShadow() {
        Node& node = bus.root.Child(section.prefix + "ContactShadow", {0.0f, 0.03f, 0.0f});
        Mesh& mesh = node.meshes["ContactShadow"];
        const float length = front - rear, middle = (front + rear) / 2;
        // Rings from the middle out: half-size across and along, and opacity.
        const glm::vec3 rings[] = {
            {half - 0.35f, length / 2 - 0.3f, 0.86f}, {half + 0.05f, length / 2 + 0.08f, 0.6f}, {half + 0.5f, length / 2 + 0.55f, 0.0f}};
        auto corner = [&](const glm::vec3& ring, int k) {
            const float sx[] = {-1, 1, 1, -1}, sz[] = {-1, -1, 1, 1};
            Vertex v;
            v.position = {sx[k] * ring.x, 0.0f, middle + sz[k] * ring.y};
            v.colour = {1.0f, 1.0f, 1.0f, ring.z};
            return mesh.AddVertex(v);
        };
        uint32_t first[3];
        for (int r = 0; r < 3; ++r) {
            first[r] = corner(rings[r], 0);
            for (int k = 1; k < 4; ++k)
                (void)corner(rings[r], k);
        }
        mesh.AddTriangle(first[0], first[0] + 2, first[0] + 1);
        mesh.AddTriangle(first[0], first[0] + 3, first[0] + 2);
        for (int r = 0; r + 1 < 3; ++r)
            for (uint32_t k = 0; k < 4; ++k) {
                uint32_t a = first[r] + k, b = first[r] + (k + 1) % 4, c = first[r + 1] + (k + 1) % 4, e = first[r + 1] + k;
                mesh.AddTriangle(a, b, c);
                mesh.AddTriangle(a, c, e);
            }
        // The same soft dark round the foot of each roof unit, where the sky is shut out: the roof's cells are too
        // large for the baked shade to draw it, and from the chase camera it sets the unit on the roof instead of
        // leaving a pale block on a pale field. It keeps to the roof's flat, inside its rounded edges.
        const float nose = d.wheelbase / 2 + d.frontOverhang, flat = half - d.roofRadius - 0.03f;
        for (const auto& unit : d.roofUnits) {
            const float z = nose - unit.centre;
            if (z > front || z < rear)
                continue;
            // Its ends keep clear of where the roof rounds over the nose and the tail, and each corner lies on the roof.
            const float from = rear + d.roofRadius + 0.15f, to = front - d.roofRadius - 0.15f;
            const glm::vec2 inner(std::min(unit.width / 2, flat), unit.length / 2 - 0.02f);
            const glm::vec2 outer(std::min(unit.width / 2 + 0.3f, flat), unit.length / 2 + 0.45f);
            uint32_t ring[2][4];
            for (int r = 0; r < 2; ++r)
                for (int k = 0; k < 4; ++k) {
                    const glm::vec2 size = r == 0 ? inner : outer;
                    const float sx[] = {-1, 1, 1, -1}, sz[] = {-1, -1, 1, 1};
                    const float x = sx[k] * size.x, at = std::clamp(z + sz[k] * size.y, from, to);
                    Vertex v;
                    v.position = {x, shape.Position({x, d.height, at}, 1).y + 0.004f - node.translation.y, at};
                    v.colour = {1.0f, 1.0f, 1.0f, r == 0 ? 0.8f : 0.0f};
                    ring[r][k] = mesh.AddVertex(v);
                }
            for (int k = 0; k < 4; ++k) {
                const uint32_t a = ring[0][k], b = ring[0][(k + 1) % 4], c = ring[1][(k + 1) % 4], e = ring[1][k];
                mesh.AddTriangle(a, b, c);
                mesh.AddTriangle(a, c, e);
            }
        }
        node.extras["castShadows"] = false;
    }

    /// The light the headlamps throw on the road ahead, a node of its own that the game shows while they are on: a
    /// fan from the lamps' line, hardly wider than the bus for the first metres so that it lies ahead of the nose
    /// rather than round it, brightest there and fading as it widens over the lane, gone at 38 m; the driver sees
    /// the road lit ahead and the chase camera sees it over the roof. Made after the levels: it has none, and is
    /// drawn as it is from the seat and from outside.
    void HeadlightBeam() {
        const BeamRow rows[] = {
            {0.0f, half * 0.8f, 0.9f}, {4.0f, half * 1.05f, 1.0f}, {12.0f, 3.0f, 0.9f}, {24.0f, 4.4f, 0.45f}, {38.0f, 5.4f, 0.0f}};
        Node& node = bus.root.Child("HeadlightBeam");
        // The two lamps stand near the corners: their light overlaps over most of the lane.
        node.meshes["HeadlightBeam"] = Bake::HeadlightBeam(front + 0.05f, rows, 0.85f);
        node.extras["castShadows"] = false;
    }

    void Finish() {
        ContactShadow();
        if (!livery.vertices.empty()) {
            Node& decals = bus.root.Child(section.prefix + "Livery");
            decals.meshes["Livery"] = std::move(livery);
            decals.extras["castShadows"] = false;
        }
        // The dashboard and its dials show only from the driver's seat: a node whose far level, from just outside
        // the bus, is empty.
        if (auto found = body.find("Dashboard"); found != body.end())
            GrainUv(found->second);
        if (body.contains("Dashboard") || body.contains("Instruments")) {
            Node& cockpit = bus.root.Child(section.prefix + "Cockpit");
            for (const char* inside : {"Dashboard", "Instruments"})
                if (auto found = body.find(inside); found != body.end()) {
                    cockpit.meshes[inside] = std::move(found->second);
                    body.erase(found);
                }
            cockpit.lods.push_back({kDistanceOutside, MeshSet{}});
            cockpit.extras["castShadows"] = false;
        }
        // The body's far level: the large surfaces simplified, the small details left out, the lamps kept whole
        // so that they still glow from afar.
        MeshSet far;
        for (auto& [material, mesh] : body) {
            mesh.Weld();
            if (material == "Instruments")
                continue;  // nobody reads a dial from afar
            if (material == "Glass") {
                // Few triangles, and a long pane that follows the raked nose would fold if simplified.
                far[material] = mesh;
                continue;
            }
            bool inside = material == "Interior" || material == "Dashboard";
            MeshSet one{{material, mesh}};
            MeshSet simplified = Simplify(one, inside ? 0.25f : 0.35f, inside ? 0.02f : 0.04f);
            if (!simplified.empty())
                far[material] = std::move(simplified.begin()->second);
        }
        Node& bodyNode = bus.root.Child(section.prefix + "Body");
        bodyNode.meshes = std::move(body);
        Append(bodyNode.meshes, details);
        bodyNode.meshes["Lamps"] = std::move(lamps);
        far["Lamps"] = bodyNode.meshes["Lamps"];
        bodyPlain = PlainLevel(bodyNode.meshes, far);
        bodyFar = std::move(far);
        // Weld first: shared corners give smooth occlusion and let the simplifier work.
        std::function<void(Node&)> weld = [&](Node& node) {
            for (auto& [material, mesh] : node.meshes)
                mesh.Weld();
            for (auto& child : node.children)
                weld(child);
        };
        weld(bus.root);

        RayScene scene;
        scene.SetGround(0.0f);
        std::function<void(const Node&, glm::mat4)> occluders = [&](const Node& node, glm::mat4 parent) {
            glm::mat4 m = parent * Translate(node.translation) * glm::mat4_cast(node.rotation);
            // A wheel darkens nothing: it turns and steers, and the arch round it baked as dark as the tyre read as
            // a black hole over it rather than as the arch's shaded inside.
            if (node.name.starts_with("Wheel"))
                return;
            for (const auto& [material, mesh] : node.meshes)
                if (!bus.materials.at(material).blend && material != "Mirror")
                    scene.Add(mesh, m);
            for (const auto& child : node.children)
                occluders(child, m);
        };
        occluders(bus.root, glm::mat4(1.0f));
        scene.Build();
        // Bake in the bus's own frame: move each mesh there, bake, and move it back.
        std::vector<Mesh> world;
        std::vector<glm::mat4> frames;
        // Small moving parts stay unshaded: alike ones then share one mesh and one draw.
        auto shaded = [&](const Node& node) {
            return node.name == section.prefix + "Body" || node.name == section.prefix + "Cockpit" || node.name.starts_with("Wheel");
        };
        std::function<void(Node&, glm::mat4)> gather = [&](Node& node, glm::mat4 parent) {
            glm::mat4 m = parent * Translate(node.translation) * glm::mat4_cast(node.rotation);
            for (auto& [material, mesh] : node.meshes) {
                if (!shaded(node))
                    continue;
                Mesh moved;
                moved.Append(mesh, m);
                world.push_back(std::move(moved));
                frames.push_back(m);
            }
            for (auto& child : node.children)
                gather(child, m);
        };
        gather(bus.root, glm::mat4(1.0f));
        std::vector<Mesh*> targets;
        targets.reserve(world.size());
        for (auto& mesh : world)
            targets.push_back(&mesh);
        for (MeshSet* level : {&bodyFar, &bodyPlain})
            for (auto& [material, mesh] : *level)
                targets.push_back(&mesh);  // the body sits at the origin: its coarser levels bake in place
        BakeOcclusion(targets, scene);
        size_t k = 0;
        std::function<void(Node&)> back = [&](Node& node) {
            for (auto& [material, mesh] : node.meshes) {
                if (!shaded(node))
                    continue;
                const Mesh& baked = world[k++];
                for (size_t i = 0; i < mesh.vertices.size(); ++i)
                    mesh.vertices[i].occlusion = baked.vertices[i].occlusion;
                if (node.name.starts_with("Wheel"))
                    EvenRoundTheAxle(mesh);
            }
            for (auto& child : node.children)
                back(child);
        };
        back(bus.root);

        // The far level: the skin and wheels simplified, the cockpit's small parts dropped.
        Node& bodyLevels = *bus.root.Find(section.prefix + "Body");
        bodyLevels.lods.push_back({kDistancePlain, std::move(bodyPlain)});
        bodyLevels.lods.push_back({kDistanceLod1, std::move(bodyFar)});
        std::function<void(Node&)> lods = [&](Node& node) {
            if (!node.meshes.empty() && node.lods.empty()) {
                bool small = node.name.starts_with("Needle") || node.name.starts_with("Button") || node.name.starts_with("Switch") ||
                             node.name == "SteeringWheel" || node.name.ends_with("Poles");
                // The dashboard's needles, buttons and switches show only to the driver's eye, inside the bus.
                bool dashboard = node.name.starts_with("Needle") || node.name.starts_with("Button") || node.name.starts_with("Switch");
                MeshSet far;
                if (!small) {
                    for (const auto& [material, mesh] : node.meshes) {
                        bool inside = material == "Interior" || material == "Dashboard";
                        if (mesh.TriangleCount() < 100) {
                            // Too small to simplify well: keep what shows from outside, drop the rest.
                            if (!inside)
                                far[material] = mesh;
                            continue;
                        }
                        float ratio = inside ? 0.25f : 0.35f;
                        MeshSet one{{material, mesh}};
                        MeshSet simplified = Simplify(one, ratio, inside ? 0.02f : 0.04f);
                        if (!simplified.empty())
                            far[material] = std::move(simplified.begin()->second);
                    }
                }
                node.lods.push_back({dashboard ? kDistanceOutside : kDistanceLod1, std::move(far)});
            }
            // The far level's outline is the near one's, so the shadow pass draws it at every distance.
            if (!node.lods.empty())
                node.extras["coarseShadows"] = true;
            for (auto& child : node.children)
                lods(child);
        };
        lods(bus.root);
        PaintByMask(bus.root);
        LeaveOutWhatNobodyAboardSees();
        ChaseLevels();
        ShadowForm();
    }

    /// A wheel turns, so the shade baked into it must not hang on one side: the arch darkens its top at rest, which
    /// would roll round to the road once it turned. Every ring of its vertices (one distance out from the axle, x,
    /// and one place along it) takes the ring's mean, which keeps the dark of the hub's recess and the arch's share
    /// all round.
    static void EvenRoundTheAxle(Mesh& wheel) {
        std::map<std::pair<int, int>, std::pair<float, int>> rings;
        auto key = [](const glm::vec3& p) {
            return std::pair{static_cast<int>(std::lround(p.x * 200.0f)), static_cast<int>(std::lround(std::hypot(p.y, p.z) * 200.0f))};
        };
        for (const auto& v : wheel.vertices) {
            auto& [sum, count] = rings[key(v.position)];
            sum += v.occlusion;
            ++count;
        }
        for (auto& v : wheel.vertices) {
            const auto& [sum, count] = rings[key(v.position)];
            v.occlusion = sum / static_cast<float>(count);
        }
    }

    // ---- the shadow ------------------------------------------------------------------------------------------

    /// What casts this part's shadow at every distance, in place of its levels: the skin's outline below the window
    /// band and above it, as two closed bands through the stations where the outline bends, so that the sun still
    /// falls through the glass into the saloon and onto the road beside the bus as it did; and a plain tyre for each
    /// wheel, which spins and steers with it. Some 200 triangles where the plainest levels cast 2,600. Only the
    /// shadow pass draws them; the drawn nodes cast nothing.
    void ShadowForm() {
        std::function<void(Node&)> drawnOnly = [&](Node& node) {
            if (!node.meshes.empty())
                node.extras["castShadows"] = false;
            for (auto& child : node.children)
                drawnOnly(child);
        };
        drawnOnly(bus.root);
        std::vector<float> stations;
        auto at = [&](float z) { stations.push_back(std::clamp(z, rear + kShadowEnd, front - kShadowEnd)); };
        at(rear);
        if (section.tail) {
            at(rear + 0.35f);
            at(rear + 1.0f);
            if (d.lines.rearTower > 0.0f) {
                at(rear + d.lines.towerLength - 0.45f);
                at(rear + d.lines.towerLength);
            }
        }
        if (section.nose) {
            if (d.lines.frontDome > 0.0f)
                at(front - d.lines.domeLength);
            for (float back : {1.3f, 0.6f, 0.25f})
                at(front - back);
        }
        at(front);
        std::ranges::sort(stations);
        stations.erase(std::unique(stations.begin(), stations.end(), [](float a, float b) { return b - a < 0.15f; }), stations.end());
        // A band's outline, right side up and back down the left; `roof` rounds its top over the roof's edges.
        auto band = [&](float low, float high, bool roof) {
            std::vector<std::vector<glm::vec3>> rings;
            for (float z : stations) {
                std::vector<glm::vec3> right;
                right.push_back(shape.Position({half, low, z}, 0));
                if (roof) {
                    right.push_back(shape.Position({half, d.height - d.roofRadius, z}, 0));
                    right.push_back(shape.Position({half, d.height, z}, 0));
                    right.push_back(shape.Position({half - d.roofRadius, d.height, z}, 1));
                } else {
                    right.push_back(shape.Position({half, high, z}, 0));
                }
                std::vector<glm::vec3> ring = right;
                for (auto p = right.rbegin(); p != right.rend(); ++p)
                    ring.push_back({-p->x, p->y, p->z});
                rings.push_back(std::move(ring));
            }
            return Hull(rings);
        };
        Mesh form = band(d.skirtHeight, d.windowBottom, false);
        if (d.TwoDecks()) {
            form.Append(band(d.windowTop, d.upperWindowBottom, false));
            form.Append(band(d.upperWindowTop, d.height, true));
        } else {
            form.Append(band(d.windowTop, d.height, true));
        }
        // Each roof unit as a plain block, so that it throws its shadow across the roof and the roof reads as a
        // surface with things standing on it.
        const float nose = d.wheelbase / 2 + d.frontOverhang;
        for (const auto& unit : d.roofUnits) {
            const float z = nose - unit.centre;
            if (z > front || z < rear)
                continue;
            const float y = shape.Position({0.0f, d.height, z}, 1).y;
            form.Append(Box({unit.width, unit.height, unit.length}), Translate({0.0f, y + unit.height / 2 - 0.01f, z}));
        }
        Node& node = bus.root.Child(section.prefix + "Shadow");
        node.extras["shadowsOnly"] = true;
        node.meshes["Trim"] = std::move(form);
        // A six-sided tyre on each wheel's node, as far out as the drawn one.
        const float outset = std::max(0.0f, half - 0.165f - d.track / 2);
        for (const auto& [z, name] : section.axles)
            for (const char* side : {"Left", "Right"}) {
                Node* wheel = bus.root.Find(name + side);
                if (wheel == nullptr)
                    continue;
                const float out = wheel->translation.x > 0.0f ? outset : -outset;
                Mesh caster =
                    Revolve(std::vector<glm::vec2>{{0.0f, -0.15f}, {d.wheelRadius, -0.15f}, {d.wheelRadius, 0.15f}, {0.0f, 0.15f}}, 6);
                Node& shadow = wheel->Child("Shadow" + wheel->name);
                shadow.extras["shadowsOnly"] = true;
                shadow.meshes["Wheel"].Append(
                    caster, Translate({out, 0.0f, 0.0f}) * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1)));
            }
    }
    /// m inside the ends of the part where its outline is taken: at the very end its rounded corners close to a point.
    static constexpr float kShadowEnd = 0.03f;

    // ---- the view from inside --------------------------------------------------------------------------------

    /// Where an eye inside this part may stand, in its frame: the driver's, as low and as high as the settings may
    /// set it and moved back for reversing; and all along the aisle of each deck, at a standing passenger's eye.
    [[nodiscard]] std::vector<glm::vec3> InsideEyes() const {
        std::vector<glm::vec3> eyes;
        if (section.nose) {
            const glm::vec3 eye = DriverEye();
            for (float lift : {-0.2f, 0.0f, 0.3f})
                eyes.push_back(eye + glm::vec3(0.0f, lift, 0.0f));
            eyes.push_back(eye + glm::vec3(-0.3f, 0.1f, 0.0f));
        }
        if (saloonMirror)
            eyes.push_back(*saloonMirror);
        std::vector<float> decks = {d.floorHeight + 1.6f};
        if (d.TwoDecks())
            decks.push_back(std::min(d.windowTop + 0.26f + 1.5f, d.upperWindowTop));  // over the upper deck's floor
        for (float y : decks)
            for (float z = front - 0.3f; z > rear + 0.2f; z -= 1.0f)
                for (float x : {-0.4f, 0.0f, 0.4f})
                    eyes.push_back({x, y, z});
        return eyes;
    }

    /// Points spread over the triangle (a, b, c) a little in from its edges, its middle first: where a sight line is
    /// sent to or from it.
    static std::vector<glm::vec3> PointsOn(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
        const float longest = std::max({glm::distance(a, b), glm::distance(b, c), glm::distance(c, a)});
        const int n = std::clamp(static_cast<int>(std::ceil(longest / 0.2f)), 1, 6);
        std::vector<glm::vec3> points = {(a + b + c) / 3.0f};
        for (int i = 0; i <= n; ++i)
            for (int j = 0; i + j <= n; ++j) {
                const float k = static_cast<float>(n - i - j), share = 1.0f / static_cast<float>(n + 1);
                points.push_back(
                    ((static_cast<float>(i) + 1.0f / 3.0f) * a + (static_cast<float>(j) + 1.0f / 3.0f) * b + (k + 1.0f / 3.0f) * c) *
                    share);
            }
        return points;
    }

    /// Whether an eye inside sees the triangle (a, b, c): it faces one of the eyes (or is two-sided), and a sight line
    /// from that eye reaches one of its points past everything opaque.
    static bool SeenFrom(std::span<const glm::vec3> eyes, const RayScene& opaque, const glm::vec3& a, const glm::vec3& b,
                         const glm::vec3& c, bool twoSided) {
        const glm::vec3 normal = glm::cross(b - a, c - a);
        const std::vector<glm::vec3> points = PointsOn(a, b, c);
        for (const glm::vec3& eye : eyes) {
            if (!twoSided && glm::dot(normal, eye - a) <= 0.0f)
                continue;  // turned away: the renderer leaves it out
            for (const glm::vec3& p : points) {
                const glm::vec3 sight = p - eye;
                const float length = glm::length(sight);
                if (length < 0.02f || !opaque.Hits(eye, sight / length, length - 0.01f))
                    return true;
            }
        }
        return false;
    }

    /// The triangles of `mesh` (moved by `frame` into the part's frame) that `seen` keeps, as a mesh of their own.
    [[nodiscard]] static Mesh SeenPart(const Mesh& mesh, const glm::mat4& frame,
                                       const std::function<bool(const glm::vec3&, const glm::vec3&, const glm::vec3&)>& seen) {
        std::vector<char> kept(mesh.TriangleCount(), 0);
        auto at = [&](size_t index) { return glm::vec3(frame * glm::vec4(mesh.vertices[mesh.indices[index]].position, 1.0f)); };
        tbb::parallel_for(size_t{0}, kept.size(), [&](size_t t) { kept[t] = seen(at(3 * t), at(3 * t + 1), at(3 * t + 2)) ? 1 : 0; });
        Mesh part;
        std::vector<uint32_t> moved(mesh.vertices.size(), UINT32_MAX);
        auto keep = [&](uint32_t index) {
            if (moved[index] == UINT32_MAX)
                moved[index] = part.AddVertex(mesh.vertices[index]);
            return moved[index];
        };
        for (size_t t = 0; t < kept.size(); ++t)
            if (kept[t]) {
                const uint32_t i = keep(mesh.indices[3 * t]), j = keep(mesh.indices[3 * t + 1]), k = keep(mesh.indices[3 * t + 2]);
                part.AddTriangle(i, j, k);
            }
        return part;
    }

    /// From inside the bus the seat's camera and a passenger's eye see the cab, the saloon and what shows through the
    /// glass, never the skin, the roof units, the wheels or the tail: the body keeps for that view only the triangles
    /// that an eye inside sees, and a part of which it sees nothing is drawn only from outside. The sun's shadows and
    /// every view from outside draw everything as before.
    void LeaveOutWhatNobodyAboardSees() {
        const std::vector<glm::vec3> eyes = InsideEyes();
        RayScene opaque;
        auto solid = [&](const std::string& material) {
            const Material& m = bus.materials.at(material);
            return !m.blend && m.alphaCutoff <= 0.0f && material != "Mirror";
        };
        for (const char* name : {"Body", "Cockpit"})
            if (const Node* node = bus.root.Find(section.prefix + name))
                for (const auto& [material, mesh] : node->meshes)
                    if (solid(material))
                        opaque.Add(mesh);
        opaque.Build();
        std::function<void(Node&, glm::mat4)> visit = [&](Node& node, glm::mat4 parent) {
            const glm::mat4 frame = parent * Translate(node.translation) * glm::mat4_cast(node.rotation);
            // The flanks' stand-ins draw only into the mirrors; the glass and what stands outside it the driver must see.
            const bool fixed = node.name.find("MirrorFlank") != std::string::npos;
            if (!node.meshes.empty() && !fixed) {
                MeshSet inside;
                size_t kept = 0, all = 0;
                for (const auto& [material, mesh] : node.meshes) {
                    const bool twoSided = bus.materials.at(material).doubleSided;
                    Mesh part = SeenPart(mesh, frame, [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
                        return SeenFrom(eyes, opaque, a, b, c, twoSided);
                    });
                    kept += part.TriangleCount();
                    all += mesh.TriangleCount();
                    if (!part.Empty())
                        inside[material] = std::move(part);
                }
                // The body keeps what shows; a smaller part is drawn whole or not at all, so that it keeps one mesh.
                if (node.name == section.prefix + "Body" ? kept < all : kept == 0)
                    node.inside = std::move(inside);
                if (node.name == section.prefix + "Body" && node.inside)
                    CutIntoSlices(*node.inside);
            }
            for (auto& child : node.children)
                visit(child, frame);
        };
        visit(bus.root, glm::mat4(1.0f));
    }

    /// Cuts every mesh of `set` into blocks the cameras cull apart, front to rear in slices of `kSlice`, the
    /// lower deck's before the upper's: from the driver's seat the saloon behind the eye is left out, all in one run
    /// after what is in view, and an eye beside the bus draws only the stretch of it in view.
    void CutIntoSlices(MeshSet& set) const {
        const float upperFloor = d.TwoDecks() ? d.windowTop : std::numeric_limits<float>::infinity();
        for (auto& [material, mesh] : set) {
            const int slices = static_cast<int>(std::ceil((front - rear) / kSlice));
            std::vector<std::vector<uint32_t>> blocks(static_cast<size_t>(slices) * 2);
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const glm::vec3 middle = (mesh.vertices[mesh.indices[i]].position + mesh.vertices[mesh.indices[i + 1]].position +
                                          mesh.vertices[mesh.indices[i + 2]].position) /
                                         3.0f;
                const int slice = std::clamp(static_cast<int>((front - middle.z) / kSlice), 0, slices - 1);
                const int block = slice + (middle.y > upperFloor ? slices : 0);
                auto& into = blocks[static_cast<size_t>(block)];
                into.insert(into.end(), mesh.indices.begin() + static_cast<ptrdiff_t>(i),
                            mesh.indices.begin() + static_cast<ptrdiff_t>(i) + 3);
            }
            mesh.indices.clear();
            mesh.blocks.clear();
            for (const auto& block : blocks)
                if (!block.empty()) {
                    mesh.indices.insert(mesh.indices.end(), block.begin(), block.end());
                    mesh.blocks.push_back(static_cast<uint32_t>(block.size()));
                }
            if (mesh.blocks.size() < 2)
                mesh.blocks.clear();  // one block is the whole mesh
        }
    }
    /// m of the bus's length in one block.
    static constexpr float kSlice = 1.5f;

    // ---- the view from the chase camera ----------------------------------------------------------------------

    /// Whether an eye outside, at least `reach` from the part's box (`low` to `high`) and above the road, sees the
    /// triangle (a, b, c): a line from one of its points, in one of `directions` that it faces, leaves the box past
    /// everything opaque and is still over the road once it is that far out.
    static bool SeenFromAfar(std::span<const glm::vec3> directions, const RayScene& opaque, const glm::vec3& low, const glm::vec3& high,
                             float reach, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool twoSided) {
        const glm::vec3 normal = glm::cross(b - a, c - a);
        const std::vector<glm::vec3> points = PointsOn(a, b, c);
        for (const glm::vec3& direction : directions) {
            if (!twoSided && glm::dot(normal, direction) <= 0.0f)
                continue;
            for (const glm::vec3& p : points) {
                if (direction.y < 0.0f) {
                    // Where the line comes down to the lowest eye over the road: an eye so low there stands too near.
                    const float down = (p.y - kLowestEye) / -direction.y;
                    const glm::vec3 q = p + direction * std::max(down, 0.0f);
                    if (down <= 0.0f || glm::distance(q, glm::clamp(q, low, high)) < reach)
                        continue;
                }
                // Out of the box: the length of the line inside it, along the axis it leaves by first.
                float out = std::numeric_limits<float>::infinity();
                for (int axis = 0; axis < 3; ++axis)
                    if (std::abs(direction[axis]) > 1e-6f)
                        out = std::min(out, ((direction[axis] > 0.0f ? high[axis] : low[axis]) - p[axis]) / direction[axis]);
                if (!opaque.Hits(p + direction * 0.005f, direction, std::max(out, 0.0f) + 0.01f))
                    return true;
            }
        }
        return false;
    }
    /// m: the lowest an eye outside stands over the road.
    static constexpr float kLowestEye = 0.3f;

    /// From the chase camera's distance every part that an eye outside draws takes its chase form, without the
    /// triangles it does not need there (`ChaseForm`). The body then keeps only what an eye that far out sees of it,
    /// from any side and height, through the glass, the doorways and the joint to the other part: not the undersides
    /// of the seats, the faces turned to the skin or the floor under the benches. Nothing that moves on its own hides
    /// anything, so that a door standing open or the other part turning away shows nothing missing.
    void ChaseLevels() {
        std::function<void(Node&)> visit = [&](Node& node) {
            // The flanks' stand-ins draw only into the mirrors, the shadows' only into the sun's map; the soft dark
            // under the bus and the company's decals are a few flat triangles.
            const bool outside = !node.extras.value("shadowsOnly", false) && node.name.find("MirrorFlank") == std::string::npos &&
                                 !node.name.ends_with("ContactShadow") && !node.name.ends_with("Livery");
            if (outside && TriangleCount(node.meshes) >= 100 && (node.lods.empty() || node.lods.front().first > kDistanceChase))
                node.lods.insert(node.lods.begin(), {kDistanceChase, ChaseForm(node.meshes, bus.materials)});
            for (auto& child : node.children)
                visit(child);
        };
        visit(bus.root);
        Node* body = bus.root.Find(section.prefix + "Body");
        if (body == nullptr || body->lods.empty() || body->lods.front().first != kDistanceChase)
            return;
        MeshSet& level = body->lods.front().second;
        RayScene opaque;
        glm::vec3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
        for (const auto& [material, mesh] : level) {
            const Material& m = bus.materials.at(material);
            if (!m.blend && m.alphaCutoff <= 0.0f && material != "Mirror")
                opaque.Add(mesh);
            for (const auto& v : mesh.vertices) {
                low = glm::min(low, v.position);
                high = glm::max(high, v.position);
            }
        }
        opaque.Build();
        // Directions evenly over the sphere.
        std::vector<glm::vec3> directions;
        for (int i = 0; i < kChaseDirections; ++i) {
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(kChaseDirections);
            const float r = std::sqrt(std::max(0.0f, 1.0f - y * y)), angle = static_cast<float>(i) * 2.39996323f;
            directions.push_back({r * std::cos(angle), y, r * std::sin(angle)});
        }
        // The finer level comes back only once the eye is a tenth nearer: what it sees from there counts too.
        const float reach = kDistanceChase * 0.85f;
        MeshSet seen;
        for (const auto& [material, mesh] : level) {
            const bool twoSided = bus.materials.at(material).doubleSided;
            Mesh part = SeenPart(mesh, glm::mat4(1.0f), [&](const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
                return SeenFromAfar(directions, opaque, low, high, reach, a, b, c, twoSided);
            });
            if (!part.Empty())
                seen[material] = std::move(part);
        }
        level = std::move(seen);
        // Last: simplifying or welding a mesh drops its blocks.
        CutIntoSlices(body->meshes);
        CutIntoSlices(level);
    }
    /// Directions over the sphere in which a sight line leaves the bus, some 11 degrees apart.
    static constexpr int kChaseDirections = 320;

    /// The body as the chase view sees it on a small 3D buffer: every part and lamp still there and the skin's curves
    /// in coarser steps; the saloon, seen only through the tinted glass, is the far level's.
    static MeshSet PlainLevel(const MeshSet& body, const MeshSet& far) {
        MeshSet plain;
        for (const auto& [material, mesh] : body) {
            if (material == "Interior") {
                if (auto found = far.find(material); found != far.end())
                    plain[material] = found->second;
                continue;
            }
            if (material == "Lamps" || material == "Decals" || material == "Glass" || mesh.TriangleCount() < 100) {
                plain[material] = mesh;  // lamps glow whole; decals and panes are flat already
                plain[material].Weld();
                continue;
            }
            MeshSet simplified = Simplify(MeshSet{{material, mesh}}, 0.5f, 0.015f);
            if (!simplified.empty())
                plain[material] = std::move(simplified.begin()->second);
        }
        return plain;
    }

    const BusDescription& d;
    Section section;
    BodyShape shape;
    Model bus;
    Bake::Atlas atlas{1024, 512};
    std::string atlasFile;
    float front = 0, rear = 0, half = 0;
    std::vector<Span> doors;
    std::vector<float> pillars;
    std::optional<float> riseStep;  ///< z behind which the window line stands higher, see PlanStep
    std::vector<RearOpening> rearOpenings;
    MeshSet body;     ///< large surfaces, simplified for the far level
    MeshSet details;  ///< small parts, left out of the far level
    MeshSet bodyFar;
    MeshSet bodyPlain;
    Mesh lamps;
    Mesh livery;  ///< the company's decals on the flanks and the tail: one node, one picture, one draw
    int seatCount = 0;
    glm::vec3 ticketAt{0.0f}, driverSeat{0.0f};
    std::optional<glm::vec3> saloonMirror;  ///< the passenger mirror's camera, which sees the saloon from the front
};

}  // namespace

namespace {

/// The concertina between the two parts of an articulated bus, round the joint in its own frame: broad pale ribs
/// with deep dark folds between them, the body's full height and width, between two framing rings, so that from the
/// side it reads as a concertina and not as a dark gap. It reaches well into both parts, narrowing there, so that no
/// gap opens on the outside of a bend and nothing shows through the sides on the inside of one.
MeshSet Bellows(const BusDescription& d, float gap) {
    const float width = d.width - 0.02f, bottom = d.skirtHeight + 0.02f, top = d.height - 0.005f;
    auto outline = RoundedRectangle(width, top - bottom, std::min(0.3f, d.roofRadius + 0.04f), 3);
    const float reach = 0.55f;  // m into each part
    const int folds = 7;        // ribs between the rings
    const float depth = 0.12f;  // m, how deep each fold is
    const float crest = 0.42f;  // share of a fold that its flat rib takes
    const float pitch = (gap - 0.08f) / static_cast<float>(folds);
    struct Station {
        float z, inset;
        bool rib;
    };
    std::vector<Station> stations = {{gap / 2 + reach, 0.16f, false}, {gap / 2, depth, false}};
    for (int k = 0; k < folds; ++k) {
        float z0 = gap / 2 - 0.04f - pitch * static_cast<float>(k);
        stations.push_back({z0 - pitch * 0.1f, 0.0f, true});
        stations.push_back({z0 - pitch * (0.1f + crest), 0.0f, true});
        stations.push_back({z0 - pitch * 0.8f, depth, false});
    }
    stations.push_back({-gap / 2, depth, false});
    stations.push_back({-gap / 2 - reach, 0.16f, false});
    std::vector<std::vector<glm::vec3>> rings;
    for (const auto& station : stations) {
        std::vector<glm::vec3> ring;
        glm::vec2 scale((width / 2 - station.inset) / (width / 2), ((top - bottom) / 2 - station.inset * 0.5f) / ((top - bottom) / 2));
        // Counter-clockwise seen from the front, so that the skin faces outwards.
        for (auto it = outline.rbegin(); it != outline.rend(); ++it)
            ring.push_back({it->x * scale.x, (bottom + top) / 2 + it->y * scale.y, station.z});
        rings.push_back(std::move(ring));
    }
    Mesh skin = Loft(rings, true);
    // The loft's winding follows the rings; make sure the roof faces up.
    size_t topmost = 0;
    for (size_t i = 0; i < skin.vertices.size(); ++i)
        if (skin.vertices[i].position.y > skin.vertices[topmost].position.y)
            topmost = i;
    if (skin.vertices[topmost].normal.y < 0.0f)
        skin.Flip();
    // Rubber: the ribs a weathered grey that catches the light, the folds between them nearly black.
    for (auto& v : skin.vertices) {
        float radial = glm::length(glm::vec2(v.position.x / (width / 2), (v.position.y - (bottom + top) / 2) / ((top - bottom) / 2)));
        float lit = Smooth(0.955f, 0.995f, radial);
        v.colour = glm::mix(glm::vec4(0.015f, 0.015f, 0.017f, 1), glm::vec4(0.3f, 0.3f, 0.31f, 1), lit);
    }
    MeshSet set;
    set["Trim"].Append(skin);
    // The framing rings where the concertina meets each part.
    for (float z : {gap / 2, -gap / 2}) {
        std::vector<glm::vec3> frame;
        for (auto it = outline.rbegin(); it != outline.rend(); ++it)
            frame.push_back({it->x * (width / 2 + 0.01f) / (width / 2),
                             (bottom + top) / 2 + it->y * ((top - bottom) / 2 + 0.01f) / ((top - bottom) / 2), z});
        frame.push_back(frame.front());
        set["Trim"].Append(Tube(frame, 0.035f, 4, false).Colour(Rgba(d.trim * 1.4f)));
    }
    // The turntable floor.
    set["Interior"].Append(Box({width - 0.3f, 0.04f, gap + 0.2f}).Colour(Rgba(d.floor * 0.7f)), Translate({0, d.floorHeight - 0.02f, 0}));
    return set;
}

}  // namespace

std::vector<DialLabel> DialLabels(int bottom, int top, int step) {
    std::vector<DialLabel> labels;
    for (int value = bottom; value <= top; ++value)
        if (value % step == 0)
            labels.push_back({value, std::to_string(value)});  // with its sign below zero, so that the charging band reads back
    return labels;
}

namespace {

/// A box that one sees into a bus through, and the faces of it that one looks in by: bit 2 x axis for the face on the
/// axis's low side, the next bit for its high side.
struct Opening {
    glm::vec3 low{1e30f}, high{-1e30f};
    uint32_t faces = 0;
};
/// With an opening's faces: it leads in from the other part of an articulated bus, its joint.
constexpr uint32_t kFromNeighbour = 1u << 6;

/// Where an eye outside sees into the bus, in its frame (written as seven numbers each). Each pane apart (one box round
/// the panes of a side would take in the pillars and the skin between them) and each door leaf, shut, is seen into
/// by the outer face of its box and by the faces that a fair share of its glass turns to (a raked windscreen's top,
/// its wrapped corners), and by the rims of the box's outer half, where a line that grazes the side or comes down
/// steeply over a pane's top comes in. Each part of an articulated bus is open at the joint (`joint`, marked as leading
/// in from the other part), through which the other part's panes look into it; the rear part under `skipped` is left
/// out. What rides aboard is drawn for an eye outside only where one of them lets it be seen, so every line that comes
/// in must pass one.
nlohmann::ordered_json SeenInto(const Model& bus, std::string_view skipped, std::optional<Opening> joint) {
    const Node& root = bus.root;
    RayScene solid;  // what the eye sees no further than
    struct Pane {
        Opening box;
        glm::vec3 facing{0.0f};  ///< how much of its glass turns to each axis
    };
    std::vector<Pane> panes;
    auto take = [](Opening& opening, const glm::vec3& p) {
        opening.low = glm::min(opening.low, p);
        opening.high = glm::max(opening.high, p);
    };
    std::function<void(const Node&, const glm::mat4&)> visit = [&](const Node& node, const glm::mat4& parent) {
        if (node.name == skipped)
            return;
        const glm::mat4 frame = parent * glm::translate(glm::mat4(1.0f), node.translation) * glm::mat4_cast(node.rotation) *
                                glm::scale(glm::mat4(1.0f), node.scale);
        const bool leaf = node.name.find("Leaf") != std::string::npos;
        const bool drawn = !node.extras.value("shadowsOnly", false) && node.name.find("MirrorFlank") == std::string::npos;
        for (const auto& [material, mesh] : node.meshes) {
            const Material& m = bus.materials.at(material);
            if (drawn && !m.blend && m.alphaCutoff <= 0.0f && material != "Mirror")
                solid.Add(mesh, frame);
        }
        Pane door{{}, {1.0f, 0.0f, 0.0f}};
        for (const auto& [material, mesh] : node.meshes) {
            if (!leaf && material.find("Glass") == std::string::npos)
                continue;
            std::vector<glm::vec3> points;
            for (const auto& v : mesh.vertices)
                points.push_back(glm::vec3(frame * glm::vec4(v.position, 1.0f)));
            if (leaf) {
                for (const glm::vec3& p : points)
                    take(door.box, p);
                continue;
            }
            // The panes are the pieces of the glass that hang together: corners at the same place join them.
            std::vector<size_t> up(points.size());
            std::iota(up.begin(), up.end(), size_t{0});
            std::function<size_t(size_t)> top = [&](size_t i) { return up[i] == i ? i : up[i] = top(up[i]); };
            std::map<std::tuple<long, long, long>, size_t> at;
            for (size_t i = 0; i < points.size(); ++i) {
                const glm::vec3 mm = glm::round(points[i] * 1000.0f);
                auto [found, added] = at.try_emplace({static_cast<long>(mm.x), static_cast<long>(mm.y), static_cast<long>(mm.z)}, i);
                up[top(i)] = top(found->second);
            }
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
                for (size_t k = 1; k < 3; ++k)
                    up[top(mesh.indices[i + k])] = top(mesh.indices[i]);
            std::map<size_t, Pane> pieces;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                Pane& pane = pieces[top(mesh.indices[i])];
                const glm::vec3 a = points[mesh.indices[i]], b = points[mesh.indices[i + 1]], c = points[mesh.indices[i + 2]];
                for (const glm::vec3& p : {a, b, c})
                    take(pane.box, p);
                pane.facing += glm::abs(glm::cross(b - a, c - a));  // twice the area
            }
            for (auto& [first, pane] : pieces)
                panes.push_back(pane);
        }
        if (leaf)
            panes.push_back(door);
        for (const Node& child : node.children)
            visit(child, frame);
    };
    visit(root, glm::mat4(1.0f));
    solid.Build();
    // The outer side of an axis: away from the middle of all the glass, and upwards. A pane across the middle, such as
    // a windscreen wrapped round its corners, is seen into from both sides of that axis.
    Opening all;
    for (const Pane& pane : panes)
        take(all, pane.box.low), take(all, pane.box.high);
    auto outer = [&](const Opening& box, int axis) {
        const float off = (box.low[axis] + box.high[axis] - all.low[axis] - all.high[axis]) / 2;
        if (axis == 1 || off > (all.high[axis] - all.low[axis]) / 4)
            return 2u;
        return off < -(all.high[axis] - all.low[axis]) / 4 ? 1u : 3u;
    };
    std::vector<Opening> openings;
    if (joint)
        openings.push_back(*joint);
    for (const Pane& pane : panes) {
        const glm::vec3& f = pane.facing;
        const int thin = f.x >= f.y && f.x >= f.z ? 0 : (f.y >= f.z ? 1 : 2);
        Opening whole = pane.box;
        for (int axis = 0; axis < 3; ++axis)
            if (axis == thin || f[axis] > 0.1f * (f.x + f.y + f.z))
                whole.faces |= outer(pane.box, axis) << (2 * axis);
        const uint32_t side = outer(pane.box, thin);
        // Glass laid over a closed skin, such as a roof light over the ceiling, shows nothing aboard: every look
        // inwards from it meets the skin at once.
        if (side != 3u) {
            const int u = (thin + 1) % 3, v = (thin + 2) % 3;
            glm::vec3 inwards{0.0f};
            inwards[thin] = side == 2u ? -1.0f : 1.0f;
            bool closed = true;
            for (const glm::vec2 at :
                 {glm::vec2(0.5f), glm::vec2(0.25f), glm::vec2(0.75f), glm::vec2(0.25f, 0.75f), glm::vec2(0.75f, 0.25f)}) {
                glm::vec3 from = (pane.box.low + pane.box.high) / 2.0f;
                from[u] = glm::mix(pane.box.low[u], pane.box.high[u], at.x);
                from[v] = glm::mix(pane.box.low[v], pane.box.high[v], at.y);
                closed = closed && solid.Hits(from, inwards, 0.3f);
            }
            if (closed)
                continue;
        }
        openings.push_back(whole);
        if (side == 3u)
            continue;
        Opening rims = pane.box;
        // A pane that wraps round a corner (it turns a fair share of its glass to another axis too) is glass across
        // its whole box there: a line down over its top comes in over the inner half as well.
        const float middle = (pane.box.low[thin] + pane.box.high[thin]) / 2;
        if ((whole.faces & ~(3u << (2 * thin))) == 0)
            (side == 2u ? rims.low : rims.high)[thin] = middle;
        rims.faces = 0x3fu & ~(3u << (2 * thin));
        openings.push_back(rims);
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    constexpr float kMargin = 0.05f;  // m round each, for the rounding of the game's own boxes
    for (const Opening& opening : openings) {
        for (const glm::vec3& corner : {opening.low - kMargin, opening.high + kMargin})
            for (int axis = 0; axis < 3; ++axis)
                list.push_back(std::round(corner[axis] * 1000.0f) / 1000.0f);
        list.push_back(opening.faces);
    }
    return list;
}

}  // namespace

BakedBus BuildBus(const BusDescription& description) {
    const auto& d = description;
    float nose = d.wheelbase / 2 + d.frontOverhang;
    auto axleAt = [&](float fromFront) { return nose - fromFront; };
    auto doorsWithin = [&](float fromFront, float toFront) {
        std::vector<int> found;
        for (size_t i = 0; i < d.doors.size(); ++i)
            if (d.doors[i].centre >= fromFront && d.doors[i].centre < toFront)
                found.push_back(static_cast<int>(i));
        return found;
    };
    if (d.joint <= 0.0f) {
        Section whole{nose,
                      nose - d.length,
                      true,
                      true,
                      {{d.wheelbase / 2, "WheelFront"}, {-d.wheelbase / 2, "WheelRear"}},
                      doorsWithin(0.0f, d.length),
                      0,
                      ""};
        BakedBus bus = Builder(d, whole).Build();
        bus.model.root.extras["openings"] = SeenInto(bus.model, "", std::nullopt);
        return bus;
    }
    // An articulated bus: two parts on either side of the bellows. The rear hangs under a node at the joint, so
    // that the game can turn it there.
    const float gap = 0.9f;  // m between the two parts' ends, where the concertina shows
    float joint = axleAt(d.joint);
    Section front{nose,
                  joint + gap / 2,
                  true,
                  false,
                  {{d.wheelbase / 2, "WheelFront"}, {-d.wheelbase / 2, "WheelMiddle"}},
                  doorsWithin(0.0f, d.joint),
                  0,
                  ""};
    BakedBus bus = Builder(d, front).Build();
    int frontSeats = bus.model.root.extras["seats"].get<int>();
    Section rear{joint - gap / 2, nose - d.length, false, true, {{axleAt(d.rearAxle), "WheelRear"}}, doorsWithin(d.joint, d.length),
                 frontSeats,      "Rear"};
    BakedBus back = Builder(d, rear).Build();
    // The rear part is seen into by its own panes and doors, in its own frame, which turns at the joint, and through
    // its open front from the front part.
    const float start = joint - gap / 2;
    nlohmann::ordered_json rearOpenings = SeenInto(
        back.model, "", Opening{{-d.width / 2, 0.0f, start - 0.3f}, {d.width / 2, d.height, start + 0.3f}, 1u << 5 | kFromNeighbour});
    for (size_t i = 0; i + 6 < rearOpenings.size(); i += 7)
        for (size_t corner : {i + 2, i + 5})
            rearOpenings[corner] = std::round((rearOpenings[corner].get<float>() - joint) * 1000.0f) / 1000.0f;
    Node& hinge = bus.model.root.Child("Rear", {0, 0, joint});
    for (auto& child : back.model.root.children) {
        child.translation.z -= joint;
        hinge.children.push_back(std::move(child));
    }
    hinge.extras = {{"axle", d.rearAxle - d.joint}, {"openings", std::move(rearOpenings)}};
    AddBody(hinge, "ColliderRear", d.rearPhysics);
    Node& bellows = bus.model.root.Child("Bellows", {0, 0, joint});
    bellows.meshes = Bellows(d, gap + 0.06f);
    bellows.lods.push_back({kDistanceChase, ChaseForm(bellows.meshes, bus.model.materials)});
    // Its folds cast from a plain box between the parts' own shadows, which turns with it.
    bellows.extras = {{"follows", 0.5}, {"castShadows", false}};
    Node& shade = bellows.Child("BellowsShadow", {0.0f, (d.skirtHeight + d.height) / 2, 0.0f});
    shade.extras["shadowsOnly"] = true;
    shade.meshes["Trim"] = Box({d.width - 0.04f, d.height - d.skirtHeight - 0.04f, gap + 0.1f});
    bus.model.root.extras["seats"] = frontSeats + back.model.root.extras["seats"].get<int>();
    bus.model.root.extras["joint"] = d.joint;
    const float end = joint + gap / 2;
    bus.model.root.extras["openings"] = SeenInto(
        bus.model, "Rear", Opening{{-d.width / 2, 0.0f, end - 0.3f}, {d.width / 2, d.height, end + 0.3f}, 1u << 4 | kFromNeighbour});
    return bus;
}

std::vector<std::string> RequiredBusNodes(const BusDescription& description) {
    std::vector<std::string> names;
    if (description.joint > 0.0f)
        names = {"Rear", "RearBody", "Bellows", "WheelMiddleLeft", "WheelMiddleRight", "ColliderRear"};
    names.insert(names.end(), {"Body",
                               "Windscreen",
                               "DestinationDisplayFront",
                               "DestinationDisplayFrontNumber",
                               "DestinationDisplayFrontText",
                               "DestinationDisplayRearNumber",
                               "WheelFrontLeft",
                               "WheelFrontRight",
                               "WheelRearLeft",
                               "WheelRearRight",
                               "SteeringWheel",
                               "NeedleSpeed",
                               "NeedleHeat",
                               "SwitchIgnition",
                               "SwitchIndicator",
                               "SwitchWiper",
                               "SwitchLight",
                               "ButtonHorn",
                               "ButtonRamp",
                               "ButtonKneel",
                               "ButtonGearD",
                               "ButtonGearN",
                               "ButtonGearR",
                               "ButtonHandbrake",
                               "MirrorLeftSurface",
                               "MirrorRightSurface",
                               "MirrorPassengerSurface",
                               "MirrorCameraLeft",
                               "MirrorCameraRight",
                               "MirrorCameraPassenger",
                               "MirrorFlankLeft",
                               "MirrorFlankRight",
                               "DriverSeat",
                               "FirstPersonPivot",
                               "DriverView",
                               "DriverRearView",
                               "LookAtPoint",
                               "CenterOfMass",
                               "Dashboard",
                               "SoundDashboard",
                               "SoundEngine",
                               "SoundTicket",
                               "Wiper",
                               "HeadlightLeft",
                               "HeadlightRight",
                               "ColliderBody"});
    // A motor's power and its battery's charge in place of the revolutions and the fuel.
    if (description.engine == BusDescription::Engine::Electric)
        names.insert(names.end(), {"NeedlePower", "NeedleCharge"});
    else
        names.insert(names.end(), {"NeedleRpm", "NeedleFuel"});
    for (size_t i = 0; i < description.doors.size(); ++i) {
        names.push_back(fmt::format("Door{}", i));
        names.push_back(fmt::format("Door{}CenterAnchor", i));
        names.push_back(fmt::format("ButtonDoor{}", i));
    }
    for (int i = 0; i < 24; ++i)
        names.push_back(fmt::format("Seat{:02}", i));
    return names;
}

}  // namespace Bake
