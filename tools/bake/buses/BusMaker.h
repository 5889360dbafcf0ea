#pragma once

// What builds a bus: one maker that builds one rigid part of it, all of a rigid bus or either part of an articulated
// one, from its description. Its work is spread over the files named after what each builds (BusSkin.cpp,
// BusSaloon.cpp, BusCockpit.cpp, ...); BusBuilder.cpp puts the parts together.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json_fwd.hpp>

#include "buses/BusBuilder.h"
#include "kit/Shapes.h"

namespace Bake {
class RayScene;
}  // namespace Bake

namespace Bake::Buses {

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

inline glm::vec4 Rgba(const glm::vec3& c, float a = 1.0f) { return {c, a}; }

inline float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline glm::mat4 Translate(const glm::vec3& p) { return glm::translate(glm::mat4(1.0f), p); }

/// A frame whose +z is `normal` and whose +y is as near `up` as it can be, at `origin`.
inline glm::mat4 Frame(const glm::vec3& origin, const glm::vec3& normal, const glm::vec3& up = {0, 1, 0}) {
    glm::vec3 z = glm::normalize(normal);
    glm::vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-5f)
        x = glm::cross(glm::vec3(0, 0, 1), z);
    x = glm::normalize(x);
    return AxesFrame(x, glm::cross(z, x), z, origin);
}

inline glm::quat RotationOf(const glm::mat4& frame) { return glm::quat_cast(glm::mat3(frame)); }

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
inline Mesh FacingQuad(float w, float h, const glm::vec4& colour = glm::vec4(1.0f)) {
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
[[nodiscard]] MeshSet ChaseForm(const MeshSet& meshes, const std::map<std::string, Material>& materials);

/// The outer skin: a rounded box, bent into a raked, bowed nose, narrowing slightly to the roof, with the
/// wheel arches cut into its sides.
class BodyShape {
public:
    BodyShape(const BusDescription& d, const Section& section);

    /// m; the radius of the tail's upper corners seen from behind, 0 where they keep the roof's own.
    [[nodiscard]] float Shoulder() const { return shoulder; }
    /// Where the shoulders have fully rounded, m from the tail; they blend into the roof's edge ahead of it.
    static constexpr float kShoulderFull = 0.15f, kShoulderStart = 1.5f;

    [[nodiscard]] float ArchTop() const { return d.wheelRadius + archRadius; }

    /// The lowest edge of the side at z: the skirt, or the arch over a wheel: a half circle, or a flat top whose
    /// corners round down to the height of the wheel's hub.
    [[nodiscard]] float Bottom(float z) const;
    static constexpr float kSquareCorner = 0.26f;  ///< m, the corners' radius of a flat-topped arch

    /// m, how far the tail's top rolls forward into the roof, and from what height, m: some way over the highest
    /// windows' top, and no lower than where the roof's own rounding starts on a tail with room above its windows.
    static constexpr float kRearRoll = 0.16f;
    [[nodiscard]] float RollFoot() const {
        return std::max((d.TwoDecks() ? d.upperWindowTop : d.windowTop) + 0.05f, d.height - d.roofRadius - 0.15f);
    }

    /// m, how far the roof stands above its height at z: a dome towards the front, a tower over the engine.
    [[nodiscard]] float Rise(float z) const;
    /// The height from which the roof's rise lifts the skin, fully at the roof: the top of the highest windows.
    [[nodiscard]] float RiseFoot() const { return d.TwoDecks() ? d.upperWindowTop : d.windowTop; }

    [[nodiscard]] glm::vec3 Remap(glm::vec3 p) const;

    [[nodiscard]] glm::vec3 Deform(glm::vec3 p) const;

    /// Pulls a point of the cross-section's upper corner in towards a corner of radius `shoulder`, by `weight`:
    /// each point moves along its ray from the big corner's centre, so that the outline lands on the big arc and
    /// the rear face inside it shrinks with it.
    void RoundShoulder(glm::vec3& p, float weight) const;

    [[nodiscard]] glm::vec3 Position(const glm::vec3& onBox, int axis) const { return Deform(box.Project(Remap(onBox), axis).position); }

    /// The surface point and normal for a point of the outer box on the face `axis`.
    [[nodiscard]] RoundedBoxSurface::Point At(const glm::vec3& onBox, int axis) const;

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

/// The seat's shell, its side profile (forward, up) extruded across `width`, its back `backHeight` m over the floor.
[[nodiscard]] Mesh SeatMesh(float width, float backHeight);

/// The node that carries a part's body for the game: its collider's box about the node, and its mass. Written from
/// the description as it stands, never from the meshes, so that the look may change without moving the physics.
void AddBody(Node& parent, const char* name, const BodyPhysics& body);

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
[[nodiscard]] nlohmann::ordered_json SeenInto(const Model& bus, std::string_view skipped, std::optional<Opening> joint);

/// Builds one part of a bus: its skin and glass, fittings, lamps, wheels, doors, mirrors, saloon and cab, with their
/// distance levels, shadow form and the nodes that the game looks up.
class BusMaker {
public:
    BusMaker(const BusDescription& d, Section section);

    BakedBus Build();

private:
    /// An electric bus's power dial: kW to the wheels at full deflection, and back from them as the motor brakes.
    static constexpr int kPowerKw = 300, kRegenerationKw = 150;

    [[nodiscard]] bool Electric() const { return d.engine == BusDescription::Engine::Electric; }

    /// The console's picture, 128 x 96: its buttons' columns and the rows of the gear and the doors' buttons.
    static constexpr int kConsoleColumns = 5;
    static constexpr int kConsoleRows[2] = {45, 82};
    static constexpr glm::vec2 kConsoleSize{0.2f, 0.15f};  ///< m
    [[nodiscard]] static int ConsolePixel(int column) { return 16 + column * 24; }
    /// Where button `column` of `row` stands on the console, in its frame (x to the driver's right, y up its face).
    [[nodiscard]] static glm::vec2 ConsoleButton(int column, int row) {
        return {(static_cast<float>(ConsolePixel(column)) / 128.0f - 0.5f) * kConsoleSize.x,
                (0.5f - static_cast<float>(kConsoleRows[row]) / 96.0f) * kConsoleSize.y};
    }
    /// The switches along the console's top edge, in the picture's units: `count` of them, each `pitch` across from
    /// `kRockerLeft` and `width` wide, from `kRockerTop` down `kRockerHeight`, a lamp under each (or, on a key, in it).
    static constexpr int kRockerLeft = 6, kRockerTop = 2, kRockerHeight = 13;
    struct SwitchRow {
        int count, pitch, width;
    };
    [[nodiscard]] SwitchRow SwitchLayout() const {
        switch (d.cab.switches) {
            case CabDescription::Switches::Keys:
                return {4, 30, 26};
            case CabDescription::Switches::Toggles:
                return {8, 15, 11};
            default:
                return {6, 20, 16};
        }
    }
    /// The console picture's units from a button's middle up to the top of its label, which stands over it: seen from
    /// the seat, a raised button hides the face just below it.
    static constexpr int kLabelAbove = 23;
    static constexpr float kLabelHeight = 10.5f;  ///< the picture's units: letters of 5 x 7 at a unit and a half
    /// Where door `column`'s lamp stands on the console, as `ConsoleButton` gives it: over its button, right of its
    /// number.
    [[nodiscard]] static glm::vec2 DoorLamp(int column) {
        return ConsoleButton(column, 1) + glm::vec2(0.007f, (static_cast<float>(kLabelAbove) - kLabelHeight / 2) / 96.0f * kConsoleSize.y);
    }
    /// The picture's pixels to a unit of the cab's printed panels' layouts: their letters are drawn at twice the size
    /// they are read at, and the atlas keeps them on its grid, so that a level of its mipmaps down they are as sharp.
    static constexpr int kPanelDensity = 2;

    // ---- materials and textures ------------------------------------------------------------------------------

    /// The tone of a mirror's glass while it shows no camera's picture: a little lighter towards the top, where a
    /// glass catches the sky, and darker round its rim. It pictures nothing: the game lights it as the scene is lit.
    static Image MirrorView();

    /// The fine texture moulded into the cab's plastics, `kGrainTile` m to a tile that repeats without a seam: a soft,
    /// even stipple of small swing, drawn pale for the vertex colour to darken.
    static Image Grain();

    /// Lays the grain over a mesh, each face from the side it looks to, a tile every `kGrainTile` m.
    static void GrainUv(Mesh& mesh);
    /// m of the cab's plastics to one tile of their grain: a stipple of some 5 mm, fine enough to read as texture.
    static constexpr float kGrainTile = 0.08f;

    void Materials();

    void Atlas();

    /// The maker's emblem for the middle of the tail: a chrome mark round the maker's initial, its shape the maker's
    /// own (a ring, a diamond, a shield or wings), so that a maker's models share it and differ from the others'.
    void Emblem();

    /// Each air-conditioning unit's condenser honeycomb, drawn to the shape of the panel on its sides, so that its
    /// cells stay round and it shows no seams however long and low the unit is.
    void CondenserGrilles();

    /// The honeycomb panel on each side of an air-conditioning unit, m along the unit and up: within the flat of its
    /// side, between the rounded edges.
    static glm::vec2 CondenserPanel(const RoofUnitDescription& unit) { return {unit.length * 0.62f, unit.height * 0.42f}; }

    /// The roof units' printed parts: a fan under its wire guard, cut out so that the housing's colour shows round it,
    /// and a louvred intake, dark slots under light lips.
    void RoofFans();

    /// The tail's printed parts: the engine lid with its seam, latches and louvres (an electric bus's lid is plain,
    /// with a charging flap), and the number plate.
    void RearPictures();

    /// The printed faces of the dashboard: switches with their lamps, the route screen, the console's labels and
    /// the ticket machine's screen.
    void CockpitPanels();

    /// The cab's air vents, a round nozzle and a slot, with their louvres and shade printed, and the speaker's grille.
    void CabVents();

    /// A dial's face and the ring round it, in the maker's dress (the bus file's cluster): each maker's cab has its
    /// own, where all combustion cabs had chrome on black and all electric ones blue on navy.
    [[nodiscard]] glm::vec4 DialFace() const {
        static constexpr glm::vec4 faces[] = {
            {0.015f, 0.017f, 0.02f, 1.0f}, {0.015f, 0.03f, 0.07f, 1.0f}, {0.05f, 0.03f, 0.018f, 1.0f}, {0.012f, 0.045f, 0.03f, 1.0f}};
        return faces[static_cast<int>(d.cluster.face)];
    }
    [[nodiscard]] glm::vec4 DialRing() const {
        static constexpr glm::vec4 rings[] = {{0.62f, 0.64f, 0.67f, 1.0f}, {0.72f, 0.5f, 0.26f, 1.0f},  {0.2f, 0.21f, 0.23f, 1.0f},
                                              {0.8f, 0.12f, 0.08f, 1.0f},  {0.15f, 0.55f, 0.95f, 1.0f}, {0.1f, 0.7f, 0.62f, 1.0f}};
        return rings[static_cast<int>(d.cluster.ring)];
    }

    /// A round dial of 240 degrees from `bottom` to `top`, numbered every `step`: red from `red` (0: none), and the
    /// part below zero green, where an electric motor brakes and charges its battery. From the seat a big dial is some
    /// hundred pixels across at 1280 x 720, and smaller still in a reduced 3D buffer: its numbers stand a twelfth of its
    /// width tall on a picture of 256 pixels, where numbers an eighteenth tall, on 128, had blurred into grey.
    void Gauge(const std::string& name, int bottom, int top, int step, int red);

    void SmallGauge(const std::string& name, const glm::vec3& colour);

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
    /// The paint of the body under the windows at height y and z along it, by the maker's livery.
    [[nodiscard]] Look LowerPaint(float y, float z) const;
    /// Whether the roof's top takes the main colour.
    [[nodiscard]] bool PaintedRoof() const { return d.lines.livery == BodyLines::Livery::Cap; }
    /// Whether the body over the windows, up round the roof's edges and over the tail's window, takes it.
    [[nodiscard]] bool PaintedCant() const { return PaintedRoof() || d.lines.livery == BodyLines::Livery::Full; }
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
    void PlanStep();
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
    void PlanPanes();

    /// m, the corner pillar in the skin between the wrapped windscreen and the first side pane, slim from outside;
    /// inside, the cab's trim over it (kPillarTrim) gives it a real pillar's width.
    static constexpr float kCornerPillar = 0.06f;
    /// m, half the width of the pillar at z, one of `pillars`.
    [[nodiscard]] float PillarHalf(float z) const {
        return section.nose && !pillars.empty() && z == pillars.back() ? kCornerPillar / 2 : d.lines.pillarWidth / 2;
    }

    /// Whether z lies in a pane of the window band on the left or the right side. The driver's side has one long
    /// window from the corner pillar back: the pillars at the front door's edges stand on the door's side alone.
    [[nodiscard]] bool InPane(float z, bool left) const;
    static constexpr float kDriverWindow = 1.3f;  ///< m behind the corner pillar that the driver's window keeps clear

    [[nodiscard]] const Span* DoorAt(float z) const;

    Look SideLook(glm::vec3 c, bool left) const;

    /// Whether the tail has a rear window, set into the skin, as all but a bus with an engine tower have.
    [[nodiscard]] bool HasRearWindow() const { return section.tail && d.lines.rear != BodyLines::Rear::Tower; }
    /// What the window band is at height y where it rounds the tail's corners: glass in a dark frame, or nothing there.
    /// The band runs on round them, so that from the chase camera it reads round the back, framing the rear window or
    /// the engine tower's louvres, and the back is no white field.
    [[nodiscard]] std::optional<Look> TailCornerBand(float y) const;

    Look FrontLook(glm::vec3 c) const;

    using Tail = TailDescription;
    /// m either side of the middle: the widest a rear pane can be, inside the tail's rounded corners.
    [[nodiscard]] float FullPaneHalf() const { return half - d.planRadius - 0.12f; }
    /// How far the rear window's normals lean up at its top and down at its foot, as the tangent of the angle.
    static constexpr float kRearPaneBow = 0.7f;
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
    [[nodiscard]] float RearPaneBottom() const;
    /// The upper back's livery band, m up: the company's main colour from a little over the rear window's seal up to
    /// where the roof rounds over, so that from the chase camera the tail's top reads as painted and dressed, with
    /// the route number and the cooling grilles on it, and not as a bare field. A double-decker's upper back is its
    /// upper deck's window.
    [[nodiscard]] std::optional<Span> UpperBackBand() const;
    /// The top of the tail's bumper: a deep one stands higher than the front's.
    [[nodiscard]] float TailBumper() const { return Bumper() + (d.tail.bumper == Tail::Bumper::Deep ? 0.12f : 0.0f); }
    /// m from the middle: the inner edge of the rear lamps, which the engine lid and its grille keep inside.
    [[nodiscard]] float LampsInner() const;

    /// The tail is a painted cap: a big rear window framed in the roof's colour, the lower panel in the body's,
    /// the destination display on its own over the window.
    Look RearLook(glm::vec3 c) const;

    void Cell(MeshSet& into, const std::array<glm::vec3, 4>& corners, int axis, const Look& look);

    void Shell();

    /// Wheel wells and the reveals of the door openings, so that the skin has no visible edge of zero thickness.
    void Openings();

    // ---- outside details -------------------------------------------------------------------------------------

    /// The skin's point and normal on a face: for the front and rear (axis 2) `a` is x; for the sides (axis 0) `a`
    /// is z; `b` is the height.
    RoundedBoxSurface::Point On(int axis, bool high, float a, float b) const;

    /// A moulded roof housing of `size` about its middle: rounded (its edges by `radius` m, at most 0.3 of its height,
    /// in `segments` steps), its top drawn in over the front and rear ends (by `front` and `back`, m) so that it reads
    /// as a fairing and not as a crate, in the roof's colour.
    static Mesh Fairing(glm::vec3 size, float front, float back, bool rounded = true, float radius = 0.05f, int segments = 1);

    /// The honeycomb over a panel of w x h facing +z in `frame`, laid in tiles of the picture's own proportions, so that
    /// its cells keep their shape however long and low the panel is.
    void Honeycomb(glm::vec2 size, const glm::mat4& frame);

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
    /// The housings' colour in the maker's finish: the roof units' grey, a paler one short of burning out in the sun,
    /// or a dark graphite.
    [[nodiscard]] glm::vec4 RoofUnitFinish() const {
        switch (d.roof.finish) {
            case RoofDressDescription::Finish::Pale:
                return {0.27f, 0.28f, 0.29f, 1.0f};
            case RoofDressDescription::Finish::Graphite:
                return {0.075f, 0.08f, 0.088f, 1.0f};
            default:
                return kRoofUnitGrey;
        }
    }
    /// The fans on an air-conditioning unit's service lid of `lid` (m, across and along) at height `top`, centred at
    /// `z`, as the maker lays them out: `row` of them along it, as many as fit, or no more in pairs.
    void RoofFans(glm::vec2 lid, float top, float z, int row);

    void RoofUnit(const RoofUnitDescription& unit, float y, float z);

    /// Roof dress where no unit stands: escape hatches, each a smoked dome in a dark frame on its hinge, and small
    /// slotted vents, so that even a bare roof reads as a bus's from the chase camera.
    void RoofHatches();

    /// A dark rain gutter along each side where the roof rounds over: it draws the roof's edge, which the chase
    /// camera looks down on, against sides of the same colour.
    void RainGutters();

    /// The blades of louvres on the tail, a light warm grey.
    static glm::vec4 RoofUnitGrey() { return {0.5f, 0.52f, 0.53f, 1.0f}; }

    void Details();

    /// The cooling's grilles on the upper back's band, one at each end beside the route number: light blades over a
    /// dark recess in a frame, as the engine's radiator breathes out at the top of a real bus's tail. Only a lid with
    /// slats has them, so that the other makers' upper backs read apart from it.
    void UpperBackGrilles();

    static constexpr float kHousingRim = 0.05f;                 ///< m round the rear route number's display
    static constexpr glm::vec3 kBrightRim{0.68f, 0.7f, 0.73f};  ///< a bright metal housing's rim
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
    void RearDisplay();

    /// An engine tower closes the tail where others have their rear window: a wide panel of dark louvres under the
    /// route number, in a frame, with the maker's badge beside it.
    void TowerLouvres();

    /// The skin's stops across and up an opening in the tail for a rear window: the lower deck's, an upper deck's.
    struct RearOpening {
        std::vector<float> xs, ys;
    };
    static constexpr float kRearRecess = 0.06f;                     ///< m that the rear window's glass sits in from the skin
    static constexpr float kBehindRearGlass = kRearRecess + 0.03f;  ///< m in from the skin: a route number behind the glass

    /// A rear window set into the tail: the opening in the skin lined all round by a reveal, and the glass at its
    /// back. From the chase camera the sill catches the light, the reveal's sides shade as the view swings, and the
    /// pane reads as a window in the bus rather than as a dark field painted on it.
    void RearWindowRecess(const RearOpening& opening);

    /// A rubber seal round a rear pane from x0 to x1, its corners rounded over the pane's square ones.
    void RearWindowSeal(float x0, float x1);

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
    void TailEmblem();

    /// A dark display panel of `size` (m) at `node`, facing out along the frame's +z, with the boxes that the game
    /// writes into: empty nodes named after the display with "Number" and "Text" after it, whose +z faces out too and
    /// whose scale is the box's width and height. With both, the number takes the kerb side's end and the text the rest.
    /// `inset` is the margin round the boxes, a share of the panel's height.
    void DisplayFace(Node& node, const glm::mat4& facing, glm::vec2 size, bool number, bool text, float inset = 0.12f);

    /// Maps a quad's corner UVs (0..1) into an atlas entry. `flipV`: image rows run downwards.
    void Uv(Mesh& mesh, const std::string& entry, bool flipV);

    /// The decal that carries the company's name and logo on one flank, a 4 : 1 picture that the game draws: in the
    /// longest stretch of the lower panel clear of the doors, the wheel arches, the repeater and the corners. Its
    /// node starts with the factory's empty picture. Returns where along the bus it lies.
    std::optional<Span> LiveryDecal(bool left);

    /// The number plate on the bumper's face, printed, so that it costs two triangles.
    void NumberPlate(bool atFront);

    /// The top of the engine lid, under the belt, m.
    [[nodiscard]] float LidTop() const { return BeltBottom(rear + 0.01f) - 0.04f; }
    /// The middle of a number plate up on the lid, m.
    [[nodiscard]] float PlateOnLid() const { return TailBumper() + 0.17f; }

    /// The engine lid between the rear lamps: its seam and latches printed on the paint and, on a combustion
    /// engine's, a grille across its lower half, under the company's name: slats or a honeycomb over a dark recess
    /// (either side of a plate on the lid), or upright louvres at its two ends.
    void EngineLid();

    /// A rounded lens or housing standing `depth` out of the surface, its front edge bevelled.
    static Mesh Plate(glm::vec2 size, float depth, float radius);

    /// `round` is the corners' radius as a share of the lens's smaller side: 0.5 makes a round lens of a square one.
    void Lamp(const glm::mat4& frame, glm::vec2 size, LampKind kind, const glm::vec3& lens, float depth = 0.03f, float round = 0.3f) {
        Mesh mesh = Plate(size, depth, std::min(size.x, size.y) * round);
        mesh.Colour(Rgba(lens)).Lamp(kind);
        lamps.Append(mesh, frame * Translate({0, 0, -depth * 0.4f}));
    }

    void Lamps();

    /// A lamp or housing on the front at (x, y), turned by `tilt` degrees about the surface normal.
    glm::mat4 FrontFrame(float x, float y, float out, float tilt = 0.0f) const {
        auto at = On(2, true, x, y);
        return Frame(at.position + at.normal * out, at.normal) * glm::rotate(glm::mat4(1.0f), glm::radians(tilt), glm::vec3(0, 0, 1));
    }

    void FrontLamps();

    /// What fills the front between the headlights, and the maker's badge on it.
    void Grille();

    /// The front destination display: across the top, split into a number box and the text, or in a hood.
    void FrontDisplay();

    /// The rear lamps, in the model's own layout, and a high brake lamp across the top. Each corner carries brake,
    /// tail, indicator and reverse lenses.
    void RearLamps();

    // ---- moving parts ----------------------------------------------------------------------------------------

    Mesh WheelMesh(bool outward, int segments) const;

    void Wheels();

    void Doors();

    /// A mirror's glass: u runs mirrored, as a mirror shows the world, and v downwards, as the picture's rows run.
    static Mesh MirrorQuad(float w, float h);

    /// m: an outside mirror's glass, across and up, as a city bus's main mirror.
    static constexpr glm::vec2 kMirrorGlass{0.19f, 0.33f};
    /// m: how far its head reaches forward of the glass's middle, to its crown.
    static constexpr float kMirrorCrown = 0.076f;
    /// m: how far round the glass's middle, across and forward, the driver's mirror's head is kept clear of the corner
    /// pillar's line: a little more than the head takes, as for the larger head it had.
    static constexpr float kMirrorClearAcross = 0.145f, kMirrorClearForward = 0.09f;

    /// A mirror's head about its middle, the glass's face towards -z: a moulded shell in the roof's colour that bulges
    /// forward and rounds off all round, so that from the chase camera and the street it reads as a mirror's head and
    /// not as a block, over a slim dark rim round the glass.
    Mesh MirrorHousing() const;

    /// Where the driver's side mirror's head stands: out from the skin on a short arm, seen from the seat through the
    /// front of the driver's window with its edge towards the bus just behind the corner pillar, as on a city bus, so
    /// that beside the pillar it takes none of the windscreen, whose corner shows the kerb and the pavement ahead; its
    /// glass's middle a little under the eye, clear of the screen's buttons in the corner above it.
    [[nodiscard]] glm::vec3 DriversMirrorHead() const;

    void Mirrors();

    /// What a mirror shows of the bus itself: each flank as a few flat bands in its paint, the window band dark,
    /// the wheels and the doors black. The mirror cameras leave the bus out, so the game draws these into the mirror
    /// of their side only, in place of the real flank.
    void MirrorFlanks();

    // ---- inside ----------------------------------------------------------------------------------------------

    /// The floor steps up behind the last axle of a closed tail, over the engine.
    [[nodiscard]] float Podium() const { return section.tail ? shape.arches.back() + shape.archRadius + 0.5f : -1e9f; }
    [[nodiscard]] float FloorAt(float z) const { return z < Podium() ? d.floorHeight + 0.26f : d.floorHeight; }
    static constexpr float kHousingDepth = 0.62f;  ///< m of a wheel housing in from the saloon's wall
    /// m along the bus from the axle to either end of its wheel housing.
    [[nodiscard]] float HousingHalfLength() const { return shape.archRadius + 0.08f; }

    void Interior();

    /// A corner of the saloon's walls, floor or ceiling, moved in from the skin where the tail's corners lean in and
    /// round off at the top: there the walls' and ceiling's ends stood out through the shoulders, pale corners on
    /// the back of the bus.
    [[nodiscard]] glm::vec3 InsideSkin(glm::vec3 p) const;

    /// m: the saloon's ceiling over the window band, the cab's too. A double-decker's lower deck has its ceiling close
    /// over its windows, as a real one has under the upper deck's floor.
    [[nodiscard]] float Ceiling() const { return d.windowTop + (d.TwoDecks() ? 0.04f : 0.18f); }
    /// m: a double-decker's upper floor, straight on the lower deck's ceiling, as a real one's is: its passengers'
    /// heads then show whole in the rear window from the chase camera, which looks down through it; 17 cm higher, the
    /// window's top edge cut them.
    [[nodiscard]] float UpperFloor() const { return Ceiling() + 0.05f; }

    /// The stairs climb along the right side behind the front door.
    [[nodiscard]] Span Stairwell() const { return {doors.front().from - 2.2f, doors.front().from - 0.1f}; }

    void UpperDeck();

    void Seats();

    /// Where passengers stand once every seat is taken: along the aisle a little off its middle, turned this way and
    /// that as people stand in a bus, and two in the space for wheelchairs. Each is a node on the floor ("Stand00"),
    /// facing the way the passenger faces.
    void StandingPlaces(const Span& wheelchair);

    void Poles();

    /// A prism of the side profile `profile` ((z from the front end, height) points, counter-clockwise) running
    /// across the bus from x0 to x1, coloured by where its faces look: `top` up, `face` towards the driver and the
    /// saloon, `sides` across.
    Mesh CockpitProfile(const std::vector<glm::vec2>& profile, float x0, float x1, const glm::vec3& top, const glm::vec3& face,
                        const glm::vec3& sides) const;

    /// The cab's trim colours, from the dark of the instruments' surround to the bright edge.
    struct CabTrim {
        glm::vec3 black, anthracite, panel, lower, silver;
        glm::vec3 roll;  ///< linear; the padded edge of each shelf towards the driver
    };

    /// Which shelf of the cab a wing is: either side of the binnacle, or the lower one over to the door.
    enum class Wing { Door, Window, Ticket };

    /// A shelf of the cab from x.x to x.y, moulded as a bus's is: a grained top, level from the ledge under the glass
    /// (or, the lower shelf, from under it) and curving up at its edge towards the driver into a padded roll, over a
    /// shadow gap and the knee panel, which leans back towards the floor. Beside the switch panel a service lid
    /// screwed down in its seam; by the side window the vent that clears its glass. The roll stands where the seat's
    /// view still shows it. Flat and lit alike, the tops had read as one dark slab from the glass to the knees.
    void ConsoleWing(Mesh& dash, glm::vec2 x, float shelf, const CabTrim& trim, Wing kind);

    /// On the door side's lower shelf, where the driver hands over the tickets and the change: a ribbed rubber mat
    /// in a pale rim, and the two vents that blow on the door's glass.
    void TicketTray(Mesh& dash, glm::vec2 x, float shelfTop, const glm::vec3& panel);

    /// Turns a prism extruded from a side profile ((z, height) in its xy plane, its depth along z) to run across
    /// the bus from `origin`: the profile's x along the bus, its depth towards the bus's left.
    static Mesh Across(Mesh prism, const glm::vec3& origin);

    /// A tapered blade from `from` to `to` in the wheel's plane (y its axis), `w0` and `w1` wide at its ends and
    /// `thick` through: a spoke.
    static Mesh Blade(const glm::vec3& from, const glm::vec3& to, float w0, float w1, float thick, const glm::vec4& colour);

    /// A spoke from `from` to `to` in the wheel's plane (y its axis, towards the driver): a rounded bar, `w0` and `w1`
    /// wide at its ends and `thick` through, that dips from the rim down to the hub, which sits `drop` lower, and runs
    /// into both. Its ends hide in the hub and the rim.
    static Mesh Spoke(const glm::vec3& from, const glm::vec3& to, float w0, float w1, float thick, const glm::vec4& colour);

    /// A bus's wheel: a rim of dark grained grip with thumb rests where the upper spokes meet it and a stitched seam
    /// round its inside, spokes dished down to a moulded hub in a bright ring, and the horn pad with the maker's
    /// emblem in it, in the wheel's own frame (y its axis, +z away from the driver). Every spoke runs below the hub,
    /// so the dials show through the upper half: two sweep down to either side, a third drops to the driver's knees,
    /// four stand in two pairs.
    void SteeringWheel(Node& wheel);

    /// Where the cockpit's parts stand across the cab and along it, m.
    struct CockpitLayout {
        float driverX = 0.0f;   ///< the driver's eye, the wheel and the binnacle, across
        float seatZ = 0.0f;     ///< the driver's seat, along
        float wall = 0.0f;      ///< the cab's inner walls, either side of the middle
        float podHalf = 0.4f;   ///< half the console's width round the wheel
        float shelf = 0.0f;     ///< the top of the shelves either side of the binnacle
        float shelfTop = 0.0f;  ///< the top of the lower shelf over to the door
    };
    [[nodiscard]] CockpitLayout LayOutCockpit() const;
    [[nodiscard]] CabTrim CockpitTrim() const;
    /// m, half the binnacle's width over the instruments, as the maker shapes it.
    [[nodiscard]] float BinnacleHalf() const { return d.cab.binnacle == CabDescription::Binnacle::Wide ? 0.36f : 0.3f; }

    /// The shallow ledge under the whole windscreen, with the demister's slots along its front edge.
    void DashLedge(const CockpitLayout& at, const CabTrim& trim);
    /// The console round the wheel: its knee panel, the binnacle over the instruments and the shelves either side.
    void DriversConsole(const CockpitLayout& at, const CabTrim& trim);
    /// The instruments' frame in the binnacle's sloping face: +z towards the driver's eye, +x to the driver's right.
    [[nodiscard]] glm::mat4 InstrumentPod(const CockpitLayout& at) const;
    /// The dials with their needles, each a node that the game turns, in bevelled bezels.
    void Dials(const glm::mat4& pod, const CabTrim& trim);
    /// The cowl over the dials, the binnacle's cheeks, the satin rim and the driver's display between the dials.
    void InstrumentHood(const glm::mat4& pod, const CabTrim& trim);
    /// The air vents at the binnacle's corners.
    void DashVents(const CockpitLayout& at, const CabTrim& trim);
    /// The route computer on the ledge, a node of its own that only an eye inside draws.
    void RouteComputer(const CockpitLayout& at, const CabTrim& trim);
    /// The console on the door side's shelf, set in its bezel with its rocker switches; returns its face's frame.
    [[nodiscard]] glm::mat4 ConsolePanel(const CockpitLayout& at, const CabTrim& trim);
    /// The indicators' arrows over the dials, lit by their lamps.
    void IndicatorTelltales(const glm::mat4& pod);
    /// The cab's side panel under the driver's window.
    void CabSidePanel(const CockpitLayout& at, const CabTrim& trim);
    /// The wheel's top and the way up its column.
    struct ColumnAxis {
        glm::vec3 top{0.0f}, up{0.0f, 1.0f, 0.0f};
    };
    /// The steering column with its wheel, a node that the game turns.
    ColumnAxis SteeringColumn(const CockpitLayout& at, const CabTrim& trim);
    /// The stalks, knobs and buttons that the game moves, each a node, and the doors' lamps.
    void Controls(const CockpitLayout& at, const glm::mat4& console, const ColumnAxis& steering);
    /// The driver's seat, the partition behind it and the ticket machine on it.
    void DriversSeat(const CockpitLayout& at);

    void Cockpit();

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
    [[nodiscard]] std::vector<RoundedBoxSurface::Point> NoseContour(float y) const;

    /// A level plate at y filling the plan between the glass round the nose (`contour`, moved `inset` in off it)
    /// and a straight back edge across the bus at z = `back`; it faces up or down.
    static Mesh NosePlate(const std::vector<RoundedBoxSurface::Point>& contour, float y, float back, float inset, bool up,
                          const glm::vec4& colour);

    /// A quad that faces `towards`, whichever way its corners run.
    static void AddFacing(Mesh& mesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& e,
                          const glm::vec4& colour, const glm::vec3& towards);

    /// A moulding on the inside of one flank over z0..z1 and y0..y1: its face `depth` in from the skin and
    /// following it, closed round its four edges; the face against the skin is left out.
    void Moulding(Mesh& into, bool left, glm::vec2 z, glm::vec2 y, float depth, const glm::vec4& colour, int steps = 4) const;

    /// The trim over a corner pillar's inside over z and y: rounded across from the glass's seals to a crown, its
    /// shade baked in, and closed at its ends.
    [[nodiscard]] Mesh PillarTrim(bool left, glm::vec2 z, glm::vec2 y, const glm::vec3& colour) const;
    /// The grab handle on the driver's corner pillar, between two points of it given as (z, height).
    void GrabHandle(Mesh& dash, glm::vec2 low, glm::vec2 high) const;
    /// The header console over the windscreen, its underside at `bottom` and its face towards the driver at z =
    /// `back`: a moulded panel in the cab's tone with its seam, the rounded lip where it turns under and the speakers
    /// in its face.
    void HeaderConsole(Mesh& dash, float bottom, float back, const CabTrim& trim);
    /// The sun visor before the driver, hinged at the header console's foot and folded up under it.
    void SunVisor(Mesh& dash, float driverX, float bottom, float back, const CabTrim& trim);

    /// What closes the cab round the driver: a dash top that runs forward to the glass, the corner pillars as wide as
    /// a bus's, a header rail over the windscreen with the destination display's housing and a sun visor, and on
    /// the driver's side the window's frame, its sill and its sliding pane's post. All are trimmed as the console
    /// is, and drawn with it.
    void Cab(float driverX, float seatZ, const CabTrim& trim);

    void Anchors();

    // ---- finishing -------------------------------------------------------------------------------------------

    /// The tail's face takes a little shade of its own on top of the baked occlusion, towards its corners and down to
    /// the bumper, as a moulded rear cap turns from the light: lit alike all over, it read from the chase camera as a
    /// flat slab. `kTailShadeEdge` and `kTailShadeFoot` are the shares darkened at the corners and at the foot.
    void ShadeTheTail(Mesh& mesh) const;
    static constexpr float kTailShadeEdge = 0.15f, kTailShadeFoot = 0.08f;

    /// Paint carries no colour of its own: white (times the occlusion) and a UV into the livery's column.
    static void PaintByMask(Node& node);

    /// A soft dark patch on the road under the part: darkest under the floor, fading out a little beyond the body,
    /// so that the bus sits on the road whatever the sun's shadow does. It stays dark up to the ends, where the chase
    /// camera sees the road under the rear bumper. One blended draw, casting nothing.
    void ContactShadow();

    /// The light the headlamps throw on the road ahead, a node of its own that the game shows while they are on: a
    /// fan from the lamps' line, hardly wider than the bus for the first metres so that it lies ahead of the nose
    /// rather than round it, brightest there and fading as it widens over the lane, gone at 38 m; the driver sees
    /// the road lit ahead and the chase camera sees it over the roof. Made after the levels: it has none, and is
    /// drawn as it is from the seat and from outside.
    void HeadlightBeam();

    /// Hands the made meshes to the bus's nodes, bakes their shade and makes their levels, then the shadow's form.
    void Finish();
    /// The livery's decals and the cockpit, a node of their own that only the seat's view draws.
    void LiveryAndCockpitNodes();
    /// The body node with its plain and far levels: the large surfaces simplified, the lamps kept whole.
    void BodyLevels();
    /// The occlusion baked into every shaded node and into the body's coarser levels.
    void BakeShade();
    /// A far level for every other node: small parts and the dashboard's dropped, the rest simplified.
    void FarLevels();

    /// A wheel turns, so the shade baked into it must not hang on one side: the arch darkens its top at rest, which
    /// would roll round to the road once it turned. Every ring of its vertices (one distance out from the axle, x,
    /// and one place along it) takes the ring's mean, which keeps the dark of the hub's recess and the arch's share
    /// all round.
    static void EvenRoundTheAxle(Mesh& wheel);

    // ---- the shadow ------------------------------------------------------------------------------------------

    /// What casts this part's shadow at every distance, in place of its levels: the skin's outline below the window
    /// band and above it, as two closed bands through the stations where the outline bends, so that the sun still
    /// falls through the glass into the saloon and onto the road beside the bus as it did; and a plain tyre for each
    /// wheel, which spins and steers with it. Some 200 triangles where the plainest levels cast 2,600. Only the
    /// shadow pass draws them; the drawn nodes cast nothing.
    void ShadowForm();
    /// m inside the ends of the part where its outline is taken: at the very end its rounded corners close to a point.
    static constexpr float kShadowEnd = 0.03f;

    // ---- the view from inside --------------------------------------------------------------------------------

    /// Where an eye inside this part may stand, in its frame: the driver's, as low and as high as the settings may
    /// set it and moved back for reversing; and all along the aisle of each deck, at a standing passenger's eye.
    [[nodiscard]] std::vector<glm::vec3> InsideEyes() const;

    /// Points spread over the triangle (a, b, c) a little in from its edges, its middle first: where a sight line is
    /// sent to or from it.
    static std::vector<glm::vec3> PointsOn(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

    /// Whether an eye inside sees the triangle (a, b, c): it faces one of the eyes (or is two-sided), and a sight line
    /// from that eye reaches one of its points past everything opaque.
    static bool SeenFrom(std::span<const glm::vec3> eyes, const RayScene& opaque, const glm::vec3& a, const glm::vec3& b,
                         const glm::vec3& c, bool twoSided);

    /// The triangles of `mesh` (moved by `frame` into the part's frame) that `seen` keeps, as a mesh of their own.
    [[nodiscard]] static Mesh SeenPart(const Mesh& mesh, const glm::mat4& frame,
                                       const std::function<bool(const glm::vec3&, const glm::vec3&, const glm::vec3&)>& seen);

    /// From inside the bus the seat's camera and a passenger's eye see the cab, the saloon and what shows through the
    /// glass, never the skin, the roof units, the wheels or the tail: the body keeps for that view only the triangles
    /// that an eye inside sees, and a part of which it sees nothing is drawn only from outside. The sun's shadows and
    /// every view from outside draw everything as before.
    void LeaveOutWhatNobodyAboardSees();

    /// Cuts every mesh of `set` into blocks the cameras cull apart, front to rear in slices of `kSlice`, the
    /// lower deck's before the upper's: from the driver's seat the saloon behind the eye is left out, all in one run
    /// after what is in view, and an eye beside the bus draws only the stretch of it in view.
    void CutIntoSlices(MeshSet& set) const;
    /// m of the bus's length in one block.
    static constexpr float kSlice = 1.5f;

    // ---- the view from the chase camera ----------------------------------------------------------------------

    /// Whether an eye outside, at least `reach` from the part's box (`low` to `high`) and above the road, sees the
    /// triangle (a, b, c): a line from one of its points, in one of `directions` that it faces, leaves the box past
    /// everything opaque and is still over the road once it is that far out.
    static bool SeenFromAfar(std::span<const glm::vec3> directions, const RayScene& opaque, const glm::vec3& low, const glm::vec3& high,
                             float reach, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, bool twoSided);
    /// m: the lowest an eye outside stands over the road.
    static constexpr float kLowestEye = 0.3f;

    /// From the chase camera's distance every part that an eye outside draws takes its chase form, without the
    /// triangles it does not need there (`ChaseForm`). The body then keeps only what an eye that far out sees of it,
    /// from any side and height, through the glass, the doorways and the joint to the other part: not the undersides
    /// of the seats, the faces turned to the skin or the floor under the benches. Nothing that moves on its own hides
    /// anything, so that a door standing open or the other part turning away shows nothing missing.
    void ChaseLevels();
    /// Directions over the sphere in which a sight line leaves the bus, some 11 degrees apart.
    static constexpr int kChaseDirections = 320;

    /// The body as the chase view sees it on a small 3D buffer: every part and lamp still there and the skin's curves
    /// in coarser steps; the saloon, seen only through the tinted glass, is the far level's.
    static MeshSet PlainLevel(const MeshSet& body, const MeshSet& far);

    const BusDescription& d;
    Section section;
    BodyShape shape;
    Model bus;
    Bake::Atlas atlas{1024, 768, 4};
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

}  // namespace Bake::Buses
