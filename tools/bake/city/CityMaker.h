#pragma once

// What the city's cells are made by: one maker that lays the town street by street and cuts it into cells.
// Its work is spread over the files named after what each lays (CityStreets.cpp, CityJunctions.cpp, ...).

#include "city/CityCells.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <ranges>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "city/Facades.h"
#include "city/StreetFurniture.h"
#include "city/Trees.h"
#include "city/Underfoot.h"
#include "drive/traffic/TrafficNetworkBuilder.h"
#include "kit/BakeError.h"
#include "kit/Image.h"
#include "kit/Shapes.h"
#include "kit/Source.h"
#include "roadnet/Spline.h"

namespace Bake::Town {

using Taviq::Kelvor::ERIRoadSide;
using Taviq::Kelvor::ERITurnDirection;
using Taviq::Kelvor::SplineHelper::OffsetSplineInXAxis;

/// The column a front's doors stand in: its middle one, or the one right of the middle on an even count.
inline constexpr int MiddleColumn(int columns) { return columns / 2; }

constexpr float kKerbHeight = 0.15f;  ///< m
/// m over the kerb within which the ground that dressing stands on is looked for: no higher, or a bench would stand on
/// a boulder or a planter beside it.
constexpr float kStepUp = 0.3f;
// A street's edge line runs from `kEdgeLineIn` to `kEdgeLineOut` m in from its kerb: close to it, so that the
// painted lane keeps its middle where the lane's own runs. Nearly half a metre in, a bus in the middle of its lane
// had its right flank on the line and looked to the driver as if it rode the kerb.
constexpr float kEdgeLineIn = 0.17f;
constexpr float kEdgeLineOut = 0.05f;
/// m of the old town's gutter along each kerb: two rows of darker setts laid along it, where the other streets have
/// their painted edge line. Old towns paint none on their setts: the dark gutter under the pale kerb shows where the
/// carriageway ends from the driver's seat, where a white line beside the kerb's stone ran into it.
constexpr float kGutterWidth = 0.32f;
constexpr float kApronWidth = 6.0f;  ///< m of paving beyond the pavement where the town's fronts stand close
/// m between the pavement and Northgate's fronts: room for trees, benches and planters off the walking line.
constexpr float kForecourt = 3.2f;
/// m that the attic storey on some of Linden's flat roofs stands back from the street front.
constexpr float kAtticSetBack = 2.2f;
/// m that an office's lobby stands back behind its piers (`Style::recess`).
constexpr float kLobbyRecess = 1.6f;
/// The share of Linden's street-front houses after which the terrace breaks off for a yard, and the m from either
/// end of the street within which it does not, where the corners close it.
constexpr float kLindenGapShare = 0.16f;
constexpr float kLindenGapClear = 30.0f;
/// m behind a pavement's back at which the district of the plots there is read, about the middle of a house's depth:
/// a street along the line between two districts has on each side the houses of the district they stand in.
constexpr float kPlotReading = 6.0f;
// The shelter's fascia, in the stop's frame: `kShelterFasciaOut` m in front of the shelter's middle towards the road,
// which stands 0.6 m beyond the kerb point, from `kShelterFasciaLow` to `kShelterFasciaHigh` m above the pavement.
constexpr float kShelterFasciaOut = 0.88f;
// Deep enough for a name read from the driver's seat as the bus pulls in.
constexpr float kShelterFasciaLow = 2.12f;
constexpr float kShelterFasciaHigh = 2.74f;
// The stop's flag on its post, in the stop's frame: the post stands `kStopPostBehind` m short of the kerb point, on
// the side the buses come from, where the shelter's roof does not hide it from them, and `kStopPostIn` m nearer the
// road; the flag hangs from it away from the road, square to the road so that a driver coming up reads it,
// `kStopFlagWidth` m across and from `kStopFlagLow` to `kStopFlagHigh` m above the pavement.
constexpr float kStopPostBehind = 3.0f;
constexpr float kStopPostIn = 0.3f;
constexpr float kStopFlagWidth = 1.4f;
constexpr float kStopFlagLow = 2.0f;
constexpr float kStopFlagHigh = 2.88f;
constexpr float kQuayApron = 42.0f;   ///< m of open quay the harbour keeps between its water and its warehouses
constexpr float kWaterLevel = -1.4f;  ///< m below the street
constexpr float kPondLevel = -0.2f;   ///< m below the lawn: a park's pond stands nearly full to its lip
// A junction's zebra crossing runs across its roads from `kCrossingFrom` to `kCrossingFrom + kCrossingDepth` m from the
// junction's edge, inside the setback behind which the traffic waits; the stop lines stand `kLineGap` m further
// back than the waiting cars' mark, just ahead of their noses. Where the cars wait nearer the junction than that,
// the zebra lies `kWaitingCar` m behind their line instead, past the car that waits there.
constexpr float kCrossingFrom = 0.6f;
constexpr float kCrossingDepth = 3.0f;
constexpr float kLineGap = 0.3f;
constexpr float kWaitingCar = 5.5f;

// The town's parked cars, as the game's car models are at the most, for the boxes that stop a bus.
constexpr float kLongestCar = 4.9f;       ///< m
constexpr float kWidestCar = 1.95f;       ///< m
constexpr float kParkedCarHeight = 1.6f;  ///< m
constexpr float kVanRoom = 5.2f;          ///< m of a trader's van's place on the fish quay
// Where seated people's hips are: a little above a seat and behind its middle.
constexpr float kHipsOverSeat = 0.07f;    ///< m
constexpr float kHipsBehindSeat = 0.03f;  ///< m
constexpr float kBenchSitters = 0.35f;    ///< share of the town's benches where somebody sits

inline glm::vec4 Rgb(uint32_t hex, float shade = 1.0f) {
    auto channel = [&](int shift) { return std::pow(static_cast<float>((hex >> shift) & 0xff) / 255.0f, 2.2f) * shade; };
    return {channel(16), channel(8), channel(0), 1.0f};
}

inline glm::vec3 Left(const glm::vec3& d) { return {-d.z, 0.0f, d.x}; }

/// Adds a quad, turning it to face along `facing`.
inline void Quad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec4& colour, const glm::vec3& facing) {
    if (glm::dot(glm::cross(b - a, c - a), facing) < 0.0f)
        std::swap(b, d);
    mesh.AddQuad(a, b, c, d, colour);
}

/// A triangle whose corners take their own colours, `ca` at `a` and so on, turned to face along `facing`.
void Triangle(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& ca, glm::vec4 cb, glm::vec4 cc, const glm::vec3& facing);

/// A disc of light lying on the ground round `centre`, as far out as a lamp's own light would reach, some way over
/// the road, so that every lamp along the street shows its pool, not only the few that the renderer lights with real
/// light. Its vertices carry the pool's lamp number and, as texture coordinates, the way from the middle in radii: the
/// game shapes the light from those in every pixel, round and falling off softly to nothing at `radius`, where a
/// vertex alpha that fell over rings drew an octagon with a rim one could see.
void PoolOfLight(Mesh& mesh, glm::vec3 centre, float radius);

/// The glow round a lit lamp's head, as the evening haze shows it: a sprite that the game turns to face the camera,
/// its light falling off from the heart to nothing at `radius`, so that from any side and from above the lamp reads as
/// a soft ball of light over the street, also from afar. Each of its corners stands at the heart, its lamp number the
/// radius and its texture coordinates the way to the corner in radii. Drawn with the pools' material.
void GlowOfLight(Mesh& mesh, glm::vec3 centre, float radius);

inline void Triangle(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& colour, const glm::vec3& facing) {
    Triangle(mesh, a, b, c, colour, colour, colour, facing);
}

/// A vertex of a lawn: the grass's picture lies square to the world, as the asphalt's grain does, from the cell's
/// corner or the world's (a cell holds whole tiles); where it is drawn over the lawn (`textured`), the lawn's colour
/// is raised by its gain, so that it is as bright as where it is plain.
inline void Grass(Vertex& v, bool textured) {
    v.uv = glm::vec2(v.position.x, v.position.z) / kLawnTile;
    if (textured)
        v.colour = glm::vec4(glm::vec3(v.colour) * kLawnGain, v.colour.a);
}

/// A box standing on `base`, turned so that its local +x runs along `along`; its `bottom` and its `top` faces only as
/// asked.
void Block(Mesh& mesh, glm::vec3 base, glm::vec3 along, glm::vec3 size, const glm::vec4& colour, bool bottom = false, bool top = true);

/// A small clipped shrub of `size` (length along `along`, height, depth) standing on `base`, of the triangles of a
/// box without its bottom: its normals lean out from its core and up, so that the sun rounds its top edges as a clipped
/// hedge's are, rather than lighting a crate; it darkens towards its foot, and its green varies a little along it.
/// Its faces carry the trees' leaves from `atlas`, so that it reads as clipped twigs and not as a green slab; for the
/// "Hedge" material, which keeps them.
void ClippedBox(Mesh& mesh, const FacadeAtlas& atlas, glm::vec3 base, glm::vec3 along, glm::vec3 size, const glm::vec4& colour);

/// A clipped hedge of `size` (length along `along`, height, depth) standing on `base`: no box but a clipped shape,
/// its sides swelling a little below rounded shoulders and a top that rises and falls along it, and its ends drawn
/// in, so that its outline reads as a hedge against the lawn; 10 triangles every 8 m and 4 at each end. Its normals lean out from its core
/// and up, so that the sun rounds its top as a clipped hedge's is; it darkens towards its foot, and its green varies a little along it. Its
/// faces carry the trees' leaves from `atlas`, so that it reads as clipped twigs and not as a green slab; for the "Hedge" material, which
/// keeps them.
constexpr float kShapedHedge = 2.0f;  ///< m: a shorter hedge is drawn as a clipped box
void Hedge(Mesh& mesh, Mesh& shadow, const FacadeAtlas& atlas, glm::vec3 base, glm::vec3 along, glm::vec3 size, const glm::vec4& colour);

/// A strip beside a centre line, between two sideways offsets (positive to the left), at one height.
void Strip(Mesh& mesh, std::span<const glm::vec3> centre, float from, float to, float height, const glm::vec4& colour, int every = 1,
           int skip = 0);

/// A vertical face along an offset line, from one height to another, facing sideways by `side`.
void Wall(Mesh& mesh, std::span<const glm::vec3> centre, float offset, float low, float high, const glm::vec4& colour, float side);

/// A walk along a centre line by distance: the point at `d` m from its start and the way the line runs there.
class LineWalk {
public:
    explicit LineWalk(const std::vector<glm::vec3>& line) : line(line), distance(line.size(), 0.0f) {
        for (size_t i = 1; i < line.size(); ++i)
            distance[i] = distance[i - 1] + glm::length(line[i] - line[i - 1]);
    }
    [[nodiscard]] float Length() const { return distance.back(); }
    void At(float d, glm::vec3& p, glm::vec3& dir) const {
        size_t k = 1;
        while (k + 1 < line.size() && distance[k] < d)
            ++k;
        const float t = std::clamp((d - distance[k - 1]) / std::max(distance[k] - distance[k - 1], 1e-4f), 0.0f, 1.0f);
        p = glm::mix(line[k - 1], line[k], t);
        dir = glm::normalize(line[k] - line[k - 1]);
    }

private:
    const std::vector<glm::vec3>& line;
    std::vector<float> distance;
};

struct District {
    enum Kind { Meadowside, Linden, Park, Northgate, Harbor, OldTown, None } kind = None;
};

District::Kind KindOf(const std::string& name);

/// What something standing in the street takes of the ground round its foot, m: `low` near the ground, where a
/// bench, a bin or a fir's lowest boughs reach; `high` over a passer-by's head, where a post, a sign's face, a
/// shelter's roof or a tree's crown do (0 for what stands lower than that).
struct Reach {
    float low = 0.0f;
    float high = 0.0f;
    float fromCrowns = 0.0f;  ///< m more kept between it and a tree's crown overhead
};

/// A plot's footprint: a rectangle seen from above.
struct Footprint {
    glm::vec2 centre;
    glm::vec2 axis;  ///< unit, along the street
    glm::vec2 half;  ///< half width along the street, half depth

    [[nodiscard]] bool Overlaps(const Footprint& other) const {
        glm::vec2 axes[] = {axis, {-axis.y, axis.x}, other.axis, {-other.axis.y, other.axis.x}};
        glm::vec2 d = other.centre - centre;
        for (glm::vec2 a : axes) {
            auto reach = [&](const Footprint& f) {
                glm::vec2 n(-f.axis.y, f.axis.x);
                return std::abs(glm::dot(f.axis, a)) * f.half.x + std::abs(glm::dot(n, a)) * f.half.y;
            };
            if (std::abs(glm::dot(d, a)) > reach(*this) + reach(other))
                return false;
        }
        return true;
    }
};

/// The city is laid out in the game's frame, whose x runs the other way from the file's: the file holds it mirrored,
/// and the reader mirrors it back.
inline Vertex ToFile(Vertex v) {
    v.position.x = -v.position.x;
    v.normal.x = -v.normal.x;
    return v;
}

class CityMaker {
public:
    CityMaker(const CityPlan& plan, const CityNetwork& city);

    CityCells Make();

    /// The vertex alpha of a lit shop's windows at the wall whose `PlaceKey` is `place`: all but full, in one of the
    /// 8-bit steps whose hue (as for `WarmRoomLight`) is, for most shops, a warm light, for some an amber, and for one
    /// in eight a cool tube's pale white; never full, whose hue is a screen's deep blue.
    static float ShopLight(int place);

private:
    /// Surfaces (streets, water) are cut into cells triangle by triangle; an object (a house, a tree, a lamp) goes
    /// whole into the cell of the point it stands on, so that no part of it streams in without the rest.
    Mesh& Near(const std::string& material) { return Laying(material, anchor ? anchoredNear[*anchor][material] : near[material]); }
    Mesh& Both(const std::string& material) { return Laying(material, anchor ? anchoredBoth[*anchor][material] : both[material]); }
    /// Notes `mesh` among what the dressing stands on where `material` is one of the surfaces walked on: the paving,
    /// the setts, the quays' slabs, the lawns and paths, and the asphalt and its paint.
    Mesh& Laying(const std::string& material, Mesh& mesh);

    /// m: the height of the ground at `p` as it is laid so far, which whatever stands there stands on: the top of the
    /// pavement, the lawn, the path or the square under it, up to a step over the kerb; the land's own where nothing
    /// is laid.
    float GroundAt(glm::vec2 p);
    float GroundAt(glm::vec3 p) { return GroundAt(glm::vec2(p.x, p.z)); }

    /// What stands in for near detail in the distant level only, such as a wall's windows in one picture.
    Mesh& Far(const std::string& material) { return anchor ? anchoredFar[*anchor][material] : farOnly[material]; }
    /// Glass that is a building's shape rather than a pane on its wall, such as a glazed storey: the distant ring
    /// drops the glass, so from afar it is drawn with the walls, in its own tint, or the roof over it would float.
    template <typename Draw>
    void Glazing(Draw draw) {
        draw(Near("Glass"));
        draw(Far("Walls"));
    }

    class Anchor {
    public:
        Anchor(CityMaker& maker, glm::vec3 at) : maker(maker), before(maker.anchor) {
            if (!before)
                maker.anchor = CellOf(at);
        }
        ~Anchor() { maker.anchor = before; }
        Anchor(const Anchor&) = delete;
        Anchor& operator=(const Anchor&) = delete;

    private:
        CityMaker& maker;
        std::optional<std::pair<int, int>> before;
    };

    static std::pair<int, int> CellOf(glm::vec3 p) {
        return {std::clamp(static_cast<int>(std::floor(p.x / kCellSize)), 0, kCellColumns - 1),
                std::clamp(static_cast<int>(std::floor(p.z / kCellSize)), 0, kCellRows - 1)};
    }

    /// The pavement's stone: the old town's pale flags, greyer by the harbour.
    static glm::vec4 PavingOf(District::Kind kind) {
        return kind == District::OldTown ? Rgb(0xbab3a6) : kind == District::Harbor ? Rgb(0x9a958c) : Rgb(0xa8a49b);
    }
    /// m of paving behind a street's kerb: a pavement by the gardens and the park, and out to the house fronts in the
    /// towns, where it goes on as a broad apron a shade darker.
    static float PavingWidth(District::Kind kind) {
        return kind == District::Meadowside || kind == District::Park ? kSidewalkWidth : kSidewalkWidth + kApronWidth;
    }

    /// What the broad apron between the pavement and the house fronts is laid in: the quay's slabs in the harbour,
    /// setts in the old town, plain paving elsewhere.
    static std::string ApronOf(District::Kind kind) {
        return kind == District::Harbor ? "Quay" : kind == District::OldTown ? "Cobbles" : "Stone";
    }
    /// A dark, faintly blue grey under the asphalt's grain, which keeps it reading as asphalt and not as earth in the
    /// warm sun; browner on the old town's setts (as their picture averages out from afar).
    static glm::vec4 AsphaltOf(District::Kind kind) { return kind == District::OldTown ? Rgb(0x736d66) : Rgb(0x5d6064); }
    /// What tints the setts' light picture close by: warm on the squares, the aprons and the quay.
    static glm::vec4 SettsTint() { return Rgb(0xa39886); }
    /// The carriageway's setts, laid in arcs, are of a warm grey stone a little darker than the squares' and the
    /// aprons', and the pavements of pale flags: a street of the old town reads as a carriageway between its kerbs,
    /// not as one paved square, and as setts, where a dark grey read as asphalt.
    static glm::vec4 LaneSettsTint() { return Rgb(0x9e907b); }
    /// The gutters' granite, darker again than the carriageway's setts: see `kGutterWidth`.
    static glm::vec4 GutterTint() { return Rgb(0x5f5b57); }
    static glm::vec4 FlagsTint() { return Rgb(0xdcd6ca); }
    /// The quay walk's flags, a shade darker than the pavement's, which the kerb's stone sets apart.
    static glm::vec4 QuayWalkTint() { return FlagsTint() * 0.93f; }
    /// The harbour's pavement is of the quay's slabs, which the slabs' picture darkens: a tint that keeps it as pale
    /// as the plain pavement it stands for from afar.
    static glm::vec4 HarbourFlagsTint() { return PavingOf(District::Harbor) * 1.15f; }
    /// The fish quay is laid in grey granite setts, as the carriageways are and cooler than the squares' warm stone:
    /// in the squares' tint its broad open ground read from the street as a lot of bare sand.
    static glm::vec4 FishQuaySettsTint() { return Rgb(0x8c8a8a); }
    /// What the fish quay's setts stand for from afar.
    static glm::vec4 SettsFar() { return Rgb(0x73706b); }

    /// The carriageway's triangles go where they are drawn and into what the bus drives on, under the surface the
    /// tyres feel. The old town's lanes are cobbled close by, and a plain surface of their colour from afar.
    void Carriageway(District::Kind kind, const std::function<void(Mesh&, const glm::vec4&)>& draw);

    /// The indices of a line of `count` points, all of them.
    static std::vector<size_t> EveryPoint(size_t count) {
        std::vector<size_t> all(count);
        std::iota(all.begin(), all.end(), size_t{0});
        return all;
    }

    /// m: the longest piece of a straight street's paving, a square of the cells' blocks, so that the blocks a camera
    /// culls keep their size.
    static constexpr float kStraightRun = 12.5f;

    /// The points of a road's centre line `centre` that its carriageway, kerbs and paving need: its ends and bends,
    /// every point where the paving is not clear out to its full `width` on both sides (`clears`, m at each point),
    /// and one at least every `kStraightRun` m and wherever the line passes into another cell. Between two of them
    /// the line runs straight to within a centimetre: a straight street's every few metres cost triangles that drew
    /// nothing different.
    static std::vector<size_t> StraightRuns(std::span<const glm::vec3> centre, const std::array<std::vector<float>, 2>& clears,
                                            float width);

    /// A cobbled strip, its rows of setts running across the road.
    static void SettsStrip(Mesh& mesh, std::span<const glm::vec3> centre, float half, const glm::vec4& colour);
    /// A gutter of setts from `from` to `to` m left of the centre line (right where negative), its rows running along
    /// the road, laid as high as the paint over the carriageway's setts.
    static void GutterStrip(Mesh& mesh, std::span<const glm::vec3> centre, float from, float to);

    /// Starts the town's seeded choices afresh for one piece of it, from the plan's seed and the piece's own numbers:
    /// what stands on one side of a street, on one plot behind it or round one landmark then follows from where it
    /// is, so that a landmark added to the plan changes its neighbourhood and not the whole town.
    void Reseed(uint32_t piece, uint32_t part) {
        random.seed(static_cast<uint32_t>(plan.seed) * 0x9e3779b1u ^ (piece + 1u) * 0x85ebca6bu ^ (part + 1u) * 0xc2b2ae35u);
    }

    /// Draws the town's seeded choices for one thing (a house, a tree, a yard) from its own key while it lives, and
    /// then gives back the draws of the street side or the block that it stands in as they were: what one house or
    /// tree draws moves nothing that is dealt after it.
    class OwnDraws {
    public:
        OwnDraws(CityMaker& maker, uint32_t piece, uint32_t key) : maker(maker), kept(maker.random) { maker.Reseed(piece, key); }
        ~OwnDraws() { maker.random = kept; }
        OwnDraws(const OwnDraws&) = delete;
        OwnDraws& operator=(const OwnDraws&) = delete;

    private:
        CityMaker& maker;
        std::mt19937 kept;
    };

    /// A repeatable key for a name of the plan (a street's, a junction's, a landmark's), which stays when the entries
    /// before it change.
    static uint32_t NameKey(std::string_view name);
    /// The key of a place, to the decimetre, for `OwnDraws`.
    static uint32_t PlaceDraws(glm::vec3 at) { return static_cast<uint32_t>(PlaceKey(at)); }

    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }

    District::Kind KindAt(glm::vec3 p) const {
        int d = DistrictAt(plan, {p.x, p.z});
        return d < 0 ? District::None : KindOf(plan.districts[static_cast<size_t>(d)].name);
    }
    /// The district of the plots on `side` of a street at `p` on its middle, `dir` along it, whose pavement's back
    /// lies `front` m out: the street itself keeps the district of its middle.
    District::Kind PlotKind(glm::vec3 p, glm::vec3 dir, float side, float front) const {
        return KindAt(p + Left(dir) * (side * (front + kPlotReading)));
    }

    void Road(size_t r);

    /// One side of street `r` (`side` 1 on the left of its way) along `runs` between the points `segments`, paved as
    /// district `kind` paves behind the kerb: the pavement and what lies behind it (an apron in the towns, a low edge
    /// by the gardens and lawns), out to no more than `limit` m from the centre line at each point.
    void PavementSide(size_t r, float side, District::Kind kind, std::span<const glm::vec3> runs, std::span<const float> limit,
                      std::pair<size_t, size_t> segments);

    /// Linden's avenue: a tree in a grate every `kLindenTreeStep` m on both pavements, the two rows opposite each
    /// other, where the pavement is whole; the rhythm keeps its beat where a tree must go without, by a stop, a lamp
    /// or a sign, or near the junctions at either end, where the crossings lie. The spots are kept until the houses
    /// stand: a café keeps its awning and the tree before it goes, any other shop goes without one.
    void LindenAvenue(size_t r);

    /// Plants Linden's avenue trees on the spots that the cafés left them, once the houses stand, each moved along the
    /// pavement out of the way of a door it would stand before.
    void PlantLindenAvenues();

    /// Whether a tree at `p` would stand in the way across the pavement to `door`.
    static bool Blocks(const CityDoor& door, glm::vec3 p) {
        const glm::vec3 d = p - door.at, along(-door.facing.z, 0.0f, door.facing.x);
        const float out = glm::dot(d, door.facing);
        return out > 0.0f && out < kDoorWay && std::abs(glm::dot(d, along)) < door.width * 0.5f + kTrunkClear;
    }
    /// The way to `door` across the pavement, as wide as the doorway, `kDoorWay` m out from it.
    static Footprint WayTo(const CityDoor& door) {
        const glm::vec3 middle = door.at + door.facing * (kDoorWay * 0.5f);
        return {{middle.x, middle.z}, {-door.facing.z, door.facing.x}, {door.width * 0.5f, kDoorWay * 0.5f}};
    }
    [[nodiscard]] bool BeforeADoor(glm::vec3 p) const {
        return std::ranges::any_of(doors, [&](const CityDoor& door) { return Blocks(door, p); });
    }

    /// Whether a tree at `at` stands before no door, in the way to it across the pavement, once moved along the
    /// front by as little as that takes; false where it can go neither way, to another door or where it has no room.
    [[nodiscard]] bool ClearOfDoors(glm::vec3& at) const;

    /// The side of a street along the water: a low sea wall of stone at the back of the pavement, with a gap now and
    /// then; benches before it looking out over the water; and beyond it, on the open ground by the shore, tarred
    /// fishermen's sheds with stacks of creels and an upturned boat beside them.
    void Seafront(size_t r, std::span<const glm::vec3> lampFeet);

    /// A tarred timber shed with its door towards the street, under a pitched roof; creels stacked by its side and a
    /// small boat upturned on trestles.
    void FishermansShed(glm::vec3 at, glm::vec3 along, glm::vec3 out, int seed);

    /// A strip of paving at kerb height beside a centre line, from `from` m out to `to` m (on the side `side`), of
    /// which each point keeps what lies within `limit` m of the centre. Both its edges are held in: where another
    /// street comes near between two points, a strip held only at its far edge would reach over it from the point
    /// where it still starts at its full distance.
    /// With a `tile`, the strip carries a picture that repeats every `tile` m along the street and across it. Only the
    /// pieces between the points `segments` are laid, their corners where the whole strip's are.
    static void PavingStrip(Mesh& mesh, std::span<const glm::vec3> centre, float side, float from, float to, std::span<const float> limit,
                            const glm::vec4& colour, float tile = 0.0f,
                            std::pair<size_t, size_t> segments = {0, std::numeric_limits<size_t>::max()});

    /// Whether a street's side looks out over a quay close behind its paving, as a waterfront street's does.
    bool OverTheQuay(size_t road, float side) const;
    /// m from just behind a street's paving to a quay's edge within which the paving is a quay walk
    static constexpr float kQuayWalkReach = 25.0f;

    /// m of ground clear beside each point of a road's kerb, out to `most`: up to where another street's carriageway
    /// or a junction begins.
    std::vector<float> ClearBeside(size_t road, float side, float half, float most);

    /// True well inside the carriageway of `road`, clear of its edges.
    bool OnRoad(size_t road, glm::vec2 p);

    /// True on the carriageway of a road other than those `own`, or in the middle of a junction other than `home`.
    bool OnOtherStreet(std::array<size_t, 2> own, glm::vec2 p, size_t home = SIZE_MAX);

    static constexpr int kMostGuidedArms = 4;  ///< roads meeting at a junction, at most, for guide lines across it

    /// Where a priority road runs on through a junction, dashed lines carry its edges and its middle across, so
    /// that the drivers who give way see where it goes.
    /// At the lights they carry the kerb-side edge of each way straight across, so that the broad middle of a big
    /// junction does not lie bare.
    /// Where two of a junction's roads part at a narrow angle, the junction is widened for the buses that turn
    /// between them (`JunctionEdges`), and the nose between the two lies well back from the turning lanes: dashed
    /// lines carry the edge of each turn round the nose on its side, so that the broad asphalt there is not bare.
    /// None are drawn on the old town's setts, where a junction is a paved square and dashes laid over it read as
    /// loose litter, nor where more than four roads meet, as their turns cross each other and fan out from each
    /// road end into a star.
    void GuideLines(size_t j);

    static int PositiveModulo(int a, int m) { return ((a % m) + m) % m; }

    /// A corner's kerb from the edge of one road end to the edge of the next: a curve tangent to both kerbs where
    /// they would meet, so that the corner reads round from the bus, or a straight kerb where they never meet (across
    /// the straight side of a T, or round a corner wider than a half turn).
    struct CornerCurve {
        glm::vec3 from, via, to;
        bool round = false;
        /// Round a corner wider than a half turn the kerb keeps its distance from the junction's middle, `via`,
        /// sweeping this far round it (radians, counter-clockwise); 0 for the other shapes.
        float sweep = 0.0f;

        [[nodiscard]] glm::vec3 At(float t) const {
            if (sweep > 0.0f) {
                const glm::vec3 a = from - via, b = to - via;
                const float angle = std::atan2(a.z, a.x) + sweep * t, reach = glm::mix(glm::length(a), glm::length(b), t);
                return via + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * reach;
            }
            return round ? glm::mix(glm::mix(from, via, t), glm::mix(via, to, t), t) : glm::mix(from, to, t);
        }
    };

    /// Where the line from `a` along `da` meets the line from `b` along `db`, level, if it lies ahead on both.
    static std::optional<glm::vec3> Meet(glm::vec3 a, glm::vec3 da, glm::vec3 b, glm::vec3 db);

    /// Where two streets part at a wide angle their kerbs would meet far out in the junction: the corner between them
    /// is rounded off this far out from the chord between the road ends at the most, m.
    static constexpr float kCornerReach = 4.0f;
    /// Where they part at a narrow angle (`kNarrowFork`) the nose between them, rounded off nearer its chord: an 18 m
    /// bus turning from one of them into the other runs its rear wheels round the nose, and with the corners' 4 m put
    /// them 0.75 m over it.
    static constexpr float kNoseReach = 0.75f;

    static CornerCurve Corner(glm::vec3 a, glm::vec3 aAhead, glm::vec3 b, glm::vec3 bAhead, float reach);

    /// Steps along a corner's kerb: enough that a bus driver sees a curve and not a chamfer, and few on short ones.
    static int CornerSteps(const CornerCurve& curve);

    /// One triangle of a junction corner's paving, on the pavement by the kerb or behind it, on the apron or by the
    /// fish quay the quay walk, as its streets have them close by: the old town's flags and setts, the harbour's
    /// apron of the quay's slabs; plain stone from afar, and plain stone elsewhere.
    enum class Paving { Pavement, Apron, QuayWalk };
    void Pave(District::Kind kind, Paving paving, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec4& colour);

    /// Where a road meets a junction, as the junction's corners are laid round it.
    struct JunctionEnd {
        glm::vec3 point, inward, side;  // side: to the left looking down the road from the junction
        float half, angle, paving;      // paving: m of pavement behind the kerb
        size_t road;
        bool arriving;  // some lane of it arrives here
        bool atEnd;     // the road's end meets the junction, not its start
    };

    /// The ends of the roads that meet at junction `j`, in the order of their angle round its middle.
    [[nodiscard]] std::vector<JunctionEnd> EndsAt(size_t j) const;

    /// The second signal of each approach to the lights at junction `j` that has no road straight on, as up the stem
    /// of a T: across the junction at the back of the far kerb, in line with the arriving lanes, where the chase
    /// camera sees it over the bus's roof. At the line the approach's first signal stands beside the bus's nose,
    /// out of that view, and a T's stem showed none. Needs the junction's rim.
    void FarSideSignals(size_t j, const std::vector<JunctionEnd>& ends);
    static constexpr float kFarSignalBack = 0.8f;  ///< m behind the far kerb

    /// How far round `centre` it is from `from` to `to`, counter-clockwise: radians above 0, up to a whole turn.
    static float SweepRound(glm::vec3 centre, glm::vec3 from, glm::vec3 to);

    /// How far round the junction the corner from end `e` to the next end `n` reaches, radians.
    static float CornerSector(const JunctionEnd& e, const JunctionEnd& n);

    /// The kerb of the corner from end `e`'s edge on its left round to the next end `n`'s on its right: tangent to
    /// both where they would meet, or round the middle of a corner wider than a half turn, and of a roundabout's
    /// corners (`round`), whose ring runs on round them.
    static CornerCurve CornerKerb(const JunctionEnd& e, const JunctionEnd& n, glm::vec3 centre, bool round = false);
    static constexpr float kWideCorner = 3.316f;  ///< rad, some 190 degrees: wider than a half turn

    /// The junction's asphalt between its road ends, and the pavement round each corner: a kerb that curves from one
    /// road's edge into the next, and the pavement behind it as wide as the streets' own.
    void Junction(size_t j);

    /// m from a roundabout's middle to the nearest of the ways round it.
    float NearestWayRound(size_t j, glm::vec3 centre) const;

    /// A roundabout's paint: the ring's edge line by its kerb, broken where each road comes in and goes out, and
    /// where the ring is broad enough for two cars abreast a dashed line between its lanes. Its entries' give-way
    /// teeth are the roads' own, where their cars wait.
    void RingMarkings(size_t j, glm::vec3 centre);

    /// m a car's middle keeps off the setts round a roundabout's island
    static constexpr float kApronClear = 1.3f;
    /// A roundabout's island dressed as a kept one: round its kerb a band of setts flush with the asphalt, out to where
    /// the nearest of the ways round it leaves a car room, so that the island and its apron fill the middle of the
    /// ring; on its turf a tree in the middle and a ring of low shrubs round it.
    void IslandDressing(size_t j, glm::vec3 centre);

    /// What the drains and pipes under a junction show of themselves: a cover a little off its middle, and a gully
    /// grate in the gutter of each corner.
    void Ironwork(size_t j, glm::vec3 centre, glm::vec3 towards, std::span<const glm::vec3> rim);

    /// A signal on its pole, its head looking along `facing` at the drivers it holds; the game lights the lamps in
    /// it, as the junction's groups take turns.
    void TrafficLight(int junction, glm::vec3 at, glm::vec3 facing);

    [[nodiscard]] int Meeting(int junction) const { return meetings[static_cast<size_t>(junction)]; }

    /// The point `back` m before the end of a line, and the way the line runs there, level.
    static std::pair<glm::vec3, glm::vec3> BeforeEnd(std::span<const glm::vec3> line, float back);

    /// Where the cars of a lane wait, `back` m before its end: a solid line at lights, with the lane's arrow behind
    /// it; else the give-way line's teeth across the whole lane. Kept in `waitLines`.
    void WaitLine(Mesh& paint, const Taviq::Kelvor::ERIRoadLaneReference& lane, std::span<const glm::vec3> line, float back, bool lights,
                  const glm::vec4& white);

    /// The give-way triangle painted in a lane that gives way, `back` m before its end: an outline as long as a car,
    /// its point towards the driver, which tells from afar what the teeth at the junction say close by.
    void GiveWayTriangle(Mesh& paint, std::span<const glm::vec3> line, float back, const glm::vec4& white);

    void Arrow(Mesh& paint, glm::vec3 tail, glm::vec3 forward);

    /// A sign's picture on a flat face that looks along `facing`: a fan round `centre` through `rim`, m across (to
    /// the right as one looks at it) and up, whose points show `uv` of the picture (v from its top) as `picture` maps
    /// them into the atlas. With `backed`, grey metal behind it.
    void SignFace(glm::vec3 centre, glm::vec3 facing, std::span<const glm::vec2> rim, std::span<const glm::vec2> uv, glm::vec2 middle,
                  const std::function<glm::vec2(glm::vec2)>& picture, bool backed);

    /// A round sign of `radius` m on the top of a post `height` m tall, its face towards `facing`.
    void RoundSign(glm::vec3 at, glm::vec3 facing, float height, const std::function<glm::vec2(glm::vec2)>& picture, float radius = 0.31f);

    /// A round sign with the road's limit on it, on a post, its face towards `facing`; grey metal behind. Below it,
    /// on both sides, the name of the street, on a plate that reaches out along `away` over the pavement.
    void SpeedSign(glm::vec3 at, glm::vec3 facing, int kph, const std::string& street, glm::vec3 away);

    /// The give-way triangle on its post, its face towards the drivers who give way.
    void GiveWaySign(glm::vec3 at, glm::vec3 facing);

    /// A round traffic sign on its post: the ahead-only arrow or the no-entry bar of a one-way street.
    void OneWaySign(glm::vec3 at, glm::vec3 facing, FacadeAtlas::RoadSign sign);

    /// m along a street from its junction to its limit sign and its one-way sign.
    static constexpr float kSignIn = 8.0f;

    /// The signs where road `r` meets a junction, at its end if `atEnd`: its limit, with the street's name under it,
    /// on the kerb of the lanes that leave the junction; where the arriving cars give way (`givesWay`, behind their
    /// line `line` m out), the give-way triangle on their kerb; on a one-way street the arrow where it may be entered
    /// and the no-entry bar where it may not. Each stands on its pavement square to the street where it stands, so
    /// that its face looks down the street also where the street bends away from the junction, and moves along it a
    /// little off what stands there already. Their places are kept now; they are put up once the junctions are paved
    /// (`pendingSigns`), since a sign near one may stand on the junction's pavement, not yet laid.
    void EndSigns(size_t r, bool atEnd, bool givesWay, float line);

    void Lamp(glm::vec3 at, glm::vec3 out) { Lamp(at, out, streetLamp); }
    void Lamp(glm::vec3 at, glm::vec3 out, const StreetLampShape& shape);

    /// Places `shape` with `place` as one street lamp that the game moves out of the chase camera's way as a whole:
    /// judged by its head at `head` (m, the game's frame), it shrinks onto the point `drop` m below that, its foot.
    /// Every vertex the cameras draw packs the way to the head as a tree's do to its middle, but as a negative
    /// number, and holds the drop in its alpha.
    void PlaceLamp(const StreetLampShape& shape, const glm::mat4& place, glm::vec3 head, float drop);

    /// Which ways of each road the routes drive, by road and side (`ERIRoadSide`): where the chase camera rides.
    [[nodiscard]] std::vector<std::array<bool, 2>> DrivenWays() const;

    /// A street's lamp waiting for the houses: where along the road it stands, the way the road runs there, which
    /// side (1 left), the road's half width and its district.
    struct PendingLamp {
        glm::vec3 along{0.0f}, d{0.0f};
        float side = 1.0f, half = 0.0f;
        District::Kind kind = District::None;
    };

    /// The streets' lamps: a lantern on the house front where the old town's and Linden's houses stand at the back of
    /// the pavement, else a lamp at the pavement's back (or, among trees, at the kerb).
    void StreetLamps();

    /// Whether a lamp's head at `head` would hang within `kCameraNear` of where the chase camera stands while the bus
    /// waits at a stop: over the middle of the stop's lane, from a 9 m bus's length to an articulated one's behind
    /// the shelter. Passing by, a lamp so near gives way as a whole; at a stop it stood half gone at the picture's
    /// edge for as long as the doors were open.
    [[nodiscard]] bool ByAStopsCamera(glm::vec3 head) const;

    /// A lantern on a house front at `wall`, reaching out along `out` over the pavement.
    void WallLantern(glm::vec3 wall, glm::vec3 out, const StreetLampShape& shape);

    /// What a piece of street furniture takes. A lamp keeps well off the trees' crowns, its arm and head too: a post
    /// just outside a crown's edge seemed from the chase camera to grow out of the tree.
    static constexpr Reach kLampReach{0.35f, 0.25f, 1.6f}, kSignReach{0.3f, 0.6f}, kSignalReach{0.4f, 0.45f}, kBenchReach{1.0f, 0.0f},
        kBinReach{0.35f, 0.0f};
    /// m across and deep of the feet of a bench and of a bin, which stand level on the ground.
    static constexpr glm::vec2 kBenchStand{1.6f, 0.4f};
    static constexpr float kBinFoot = 0.4f;
    /// m within which a second bench stands only as the first's pair: side by side in one line, facing the same way.
    static constexpr float kBenchesApart = 4.0f;
    static constexpr float kLevelFeet = 0.02f;  ///< m in height that the feet of one piece may stand apart
    /// m round the middle of a sign's post, a signal's and a street lamp's at its foot.
    static constexpr float kSignPost = 0.05f, kSignalPost = 0.1f, kLampPost = 0.1f;
    struct Standing {
        glm::vec2 at;
        Reach reach;
        bool tree = false;
    };
    static constexpr float kStandingGrid = 8.0f;    ///< m
    static constexpr float kWidestStanding = 7.0f;  ///< m: no tree's crown reaches further
    static constexpr float kStandingGap = 0.2f;     ///< m kept between two things that stand side by side

    static std::pair<int, int> StandingCell(glm::vec2 p) {
        return {static_cast<int>(std::floor(p.x / kStandingGrid)), static_cast<int>(std::floor(p.y / kStandingGrid))};
    }

    /// Keeps the ground round `at` for what stands there.
    void Occupy(glm::vec3 at, Reach reach, bool tree = false) {
        standing[StandingCell({at.x, at.z})].push_back({{at.x, at.z}, reach, tree});
    }

    /// Whether something that takes `reach` round `at` stands clear of all that stands already: apart near the
    /// ground, and apart overhead where both reach up there (a bench may stand under a tree's crown, a lamp may
    /// not). Trees are looked at only `withTrees`: one tree of a grove may stand beside the next. What is looked at
    /// without them is a tree itself, which keeps the room that a lamp asks of a crown.
    [[nodiscard]] bool Clear(glm::vec3 at, Reach reach, bool withTrees = true) const;

    /// What a tree takes: near the ground its trunk, or a fir's boughs, which hang down to a metre over it; overhead
    /// its crown, as wide as its kind grows it.
    static Reach TreeReach(const TreeLook& look);
    /// What a tree may take at the most where one is yet to be planted.
    static constexpr Reach kTreeRoom{0.8f, 2.4f};

    /// A tree of one of four kinds (a broad crown of several clumps, a birch, a tall narrow poplar or a dark conifer),
    /// whose size, green and turn differ from its neighbours'. Close by it is drawn in full; from afar it is a
    /// rounded crown on a post, and in the sun's shadow a lumpy ball traced round its leaves.
    /// A tree of `kind` (or of any), its foot on the ground under it, or at `ground` m where it is planted in
    /// something raised, such as a planter. One that no street comes `detailed` near is drawn as from afar even close
    /// by: no camera comes close enough to tell. One of a park's stands on the skyline too (`acrossTheTown`), where the
    /// street trees are hidden by the houses along them. None grows where a lamp, a sign, a bench or a shelter stands in
    /// its way: nothing then. What it gives is the middle of the tree planted, by which the game judges whether the
    /// tree gives way to the camera.
    std::optional<glm::vec3> Tree(glm::vec3 at, float scale, std::optional<TreeKind> kind = std::nullopt,
                                  std::optional<float> ground = std::nullopt, bool detailed = true, bool acrossTheTown = false);

    /// A hedge of `size` (length along `along`, height, depth) standing on `base`, which stops the bus as a wall does
    /// while the vegetation shows: driven onto the verge beside one, the bus stood in it, its leaves in the cab.
    void SolidHedge(glm::vec3 base, glm::vec3 along, glm::vec3 size, const glm::vec4& colour) {
        Hedge(Near("Hedge"), Far("CrownShadow"), facades, base, along, size, colour);
        Block(trunks, base, along, size, glm::vec4(1.0f), true);
    }

    /// A tree's grate, its middle at `at` and its sides square to `facing`, round the tree whose middle stands at
    /// `tree` (what `Tree` gave). It is laid only round a tree that stands, and it is drawn as a part of that tree:
    /// with its full level, while the settings show the trees, and shrinking with it when it gives way to the camera,
    /// as its bark does. An empty grate read as a hole in the pavement.
    void Grate(glm::vec3 at, glm::vec3 facing, glm::vec3 tree);

    /// Puts `mesh`, a small part of what stands in the street, at `place` among what is drawn only within the fronts'
    /// relief reach (the material "Relief", whose pictures it leaves out).
    void WithinRelief(Mesh mesh, const glm::mat4& place) {
        for (Vertex& v : mesh.vertices)
            v.uv = facades.White();
        Near("Relief").Append(mesh, place);
    }

    /// A street bench's meshes at `place`, its cast-iron ends among what is drawn within the fronts' relief reach.
    void BenchAt(const glm::mat4& place);

    /// A bench facing `facing`, with a bin at its side along `along`, each on the ground under it. Nothing is put where
    /// something else stands, nor where its feet would not stand level, as across the back of a pavement: false then.
    bool Bench(glm::vec3 at, glm::vec3 along, glm::vec3 facing, bool withBin = true);

    /// m: the height of the ground that a stand `stand` m across and along `facing` stands level on at `at`, the
    /// highest under its four feet; nothing where they would stand further apart in height than a foot may stand off
    /// the ground unseen.
    std::optional<float> LevelGround(glm::vec3 at, glm::vec3 facing, glm::vec2 stand);

    /// Keeps the ground of a stop's shelter and of its name board's post, as `Shelter` builds them.
    void KeepShelter(const CityStopPlace& stop);

    /// Somebody standing at `feet`, looking along `facing`; `salt` and the place choose the look.
    void Stander(glm::vec3 feet, glm::vec3 facing, int salt) {
        facing.y = 0.0f;
        feet.y = GroundAt(feet);
        figures[CellOf(feet)].push_back({feet, glm::normalize(facing), false, Hash01(PlaceKey(feet), salt)});
    }

    /// Notes a seat standing at `feet` and looking along `facing`, its top `top` m up, `size` m across and deep, its
    /// middle `forward` m in front of the feet, on a stand `stand` m across and deep.
    const CitySeat& Seat(glm::vec3 feet, glm::vec3 facing, float top, glm::vec2 size, float forward, glm::vec2 stand) {
        facing.y = 0.0f;
        seats.push_back({feet, glm::normalize(facing), top, size.x, size.y, forward, stand});
        return seats.back();
    }

    /// Somebody seated on `seat`, `across` m from its middle towards its +x side: the hips a little above and behind
    /// the seat's middle line. `salt` and the place choose the look.
    void Sitter(const CitySeat& seat, float across, int salt);

    /// One or two people on a bench's seat, at a share of the benches chosen by the place.
    void SeatOnBench(const CitySeat& seat, float share);

    /// A car parked with its middle at `at` (on the ground) and its nose along `facing`, in a bay `room` m long.
    /// Its box stops the bus as a house does.
    void ParkCar(glm::vec3 at, glm::vec3 facing, float room, int salt);

    /// A repeatable number for a place, to the decimetre.
    static int PlaceKey(glm::vec3 at) {
        return static_cast<int>(std::lround(at.x * 10.0f)) * 7919 + static_cast<int>(std::lround(at.z * 10.0f));
    }

    /// A shelter on the kerb with a roof, a glass back, posts and the board that carries the stop's name.
    void Shelter(const CityStopPlace& stop);

    void Water();

    /// The middle of a water's outline, the mean of its points.
    static glm::vec2 Middle(const PlanWater& body);

    /// Whether `body` is a park's pond: still water inland, with its middle in the park. It stands nearly level with
    /// the lawn inside a low natural bank, and has no quay wall, bollards nor fenders.
    [[nodiscard]] bool Pond(const PlanWater& body) const {
        const auto open = [](glm::vec2 p) { return p.x <= 20.0f || p.x >= 1480.0f || p.y <= 20.0f || p.y >= 1980.0f; };
        const glm::vec2 middle = Middle(body);
        return body.outline.size() >= 3 && std::ranges::none_of(body.outline, open) && KindAt({middle.x, 0.0f, middle.y}) == District::Park;
    }

    /// True in one of the park's ponds.
    [[nodiscard]] bool InPond(glm::vec2 p) const {
        return std::ranges::any_of(plan.water, [&](const PlanWater& body) { return Pond(body) && InOutline(body.outline, p); });
    }

    /// A timber jetty out into a park's pond from its shore.
    struct Jetty {
        glm::vec2 root{0.0f};    ///< m, where it leaves the shore
        glm::vec2 street{0.0f};  ///< m, the nearest point of the middle of the street it is seen from
        glm::vec2 out{0.0f};     ///< level, the way it runs out over the water
        float length = 0.0f;     ///< m over the water
        bool boathouse = false;  ///< a lake big enough for boats has its boathouse beside it
    };

    /// A pond's jetty, where the pond is big enough for one: from the corner of its shore nearest a street, so that
    /// the road sees it and the path comes to it. None where the water before it is too narrow.
    [[nodiscard]] std::optional<Jetty> PondJetty(const PlanWater& body) const;

    /// A pond's shore, laid round its water in steps of about 2 m: a low bank of trodden grass and mud that juts
    /// out over the water by a wandering amount, so that the shore bends in little coves and points instead of
    /// following the plan's line, and fades into the lawn behind it; beds of reeds in the shallows along stretches of
    /// it, a few boulders at the water's edge, and the pond's jetty, and its boathouse where it has one.
    void PondShore(const PlanWater& body);

    /// A clump of reeds standing in the shallows at `at`, leaning out from the shore (`land` points to it): a tuft of
    /// broad blades of green and straw, each facing out of the tuft, so that from any side the nearer half of them
    /// shows; a few of them with a brown head.
    void Reeds(glm::vec2 at, glm::vec2 land, int seed);

    /// A boulder half sunk at `at`: a rough rounded stone of five faces round, turned and tipped by the place.
    void Boulder(glm::vec3 at, float size, int seed);

    /// A pond's jetty of planks on posts, a little over the water, with a rowing boat tied up at it, and beside it a
    /// boathouse where the pond has one:
    /// a timber shed standing out over the water under a pitched roof, its wide door to the lake.
    void JettyOut(const Jetty& jetty);

    /// What stands along a quay's edge: iron bollards with rounded heads, a kerb of timber fenders down the wall and,
    /// where the harbour works, the cranes' rails, painted lines, lamp masts and rows of containers in their bays.
    void QuayFurniture(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge);

    /// An iron mooring bollard on the quay's edge, its foot at `at`: a post under a rounded head; the working
    /// harbour's are stouter, for the ships' lines.
    void Bollard(glm::vec3 at, bool stout);

    /// A steel ladder down the quay's wall from its edge at `at` to below the water, with the grab hoops that stand
    /// over the edge, painted yellow so that it is found from the water.
    void QuayLadder(glm::vec3 at, glm::vec3 along, glm::vec3 outward);

    /// A lifebuoy, red with white quarters, hung in its stand on the quay, its face towards the water.
    void Lifebuoy(glm::vec3 foot, glm::vec3 outward);

    /// Cargo waiting on the quay to be loaded or taken away, a group every dozen metres or so between the cranes'
    /// rails and again beyond the lane behind them, where no containers stand: crates on their pallets, oil drums,
    /// a coil of rope, fish boxes and nets, a forklift, and beyond the lane now and then a gear shed; low enough for
    /// the street to see the water over them, and clear of the cranes, the street and what stands there already.
    void QuayCargo(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge);

    /// A gear shed of ribbed steel sheet on the quay, its long side along `along`, under a low pitched roof, its
    /// sliding door on the side of `out` half open, with a stack of crates by its end.
    void GearShed(glm::vec3 at, glm::vec3 along, glm::vec3 out, int seed);

    /// Timber pallets stacked one to four high, and beside them one loaded with sacks under a net.
    void Pallets(glm::vec3 at, glm::vec3 along, int seed);

    /// A coil of mooring rope lying flat on the quay.
    void RopeCoil(glm::vec3 at) {
        Mesh coil = Revolve(std::vector<glm::vec2>{{0.15f, 0.0f}, {0.55f, 0.0f}, {0.55f, 0.18f}, {0.15f, 0.18f}, {0.15f, 0.0f}}, 10);
        coil.Colour(Rgb(0xc9b07a));
        Near("Props").Append(coil, glm::translate(glm::mat4(1.0f), at));
    }

    /// A small yellow forklift, its forks towards `along`, with its mast, its roof over the seat and its
    /// counterweight.
    void Forklift(glm::vec3 at, glm::vec3 along);

    /// Where a street runs so close behind a quay that no yard fits, the containers waiting to be loaded stand
    /// between the cranes' rails, low and in short rows with gaps between them, through which and over which the
    /// street still sees the water; a lorry lane's dashed middle runs behind them. Only where the street runs within
    /// `kStagedReach` of them: further back, across the open slabs and the trailers' bays, they would stand across
    /// the street's whole view of the basin.
    static constexpr float kStagedReach = 22.0f;  ///< m
    void StagedContainers(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge);

    /// A site cabin on the quay, its long sides along `along`: white walls under a blue roof edge, windows on both
    /// long sides and its door on the side of `out`.
    void QuayCabin(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// A container's footprint in its bay, with the gaps between neighbours: m along it and across it.
    static constexpr glm::vec2 kContainerPitch{6.46f, 2.74f};

    /// Containers in a yard centred on `centre`: `bays` along `along` by `rows` across it, each stack one to
    /// `highest` high in the lines' colours, inside a painted yellow outline with a line between the bays.
    void ContainerRows(glm::vec3 centre, glm::vec3 along, glm::vec3 out, int bays, int rows, int seed, int highest = 3);

    /// A shipping container standing on `base`, its length along `along`: corrugated sides and doors from the
    /// facade atlas in `paint`, and its roof only when nothing stands on it.
    void Container(glm::vec3 base, glm::vec3 along, const glm::vec4& paint, bool roof);

    /// Small boats moored against a quay's wall, clear of the ships and boats that the plan lays at the quays.
    void MooredBoats(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge);

    /// The old town's fish quay at work: stacks of crates, barrels, fish boxes and nets, a kiosk, benches, and small
    /// boats moored at the edge, so that the paving reads as a quay in use and not as an empty square. Each piece stands only where it
    /// keeps clear of every street's pavement; none has a collider.
    void QuayClutter(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge);

    /// Where a row of a quay's pieces stands: m out from the edge, m from one piece to the next along it, m along to
    /// the first, and how much deeper than `from` a piece may stand.
    struct ClutterLine {
        float from = 0.0f, step = 0.0f, first = 0.0f, deep = 0.0f;
        bool small = false;  ///< only what stands within 2 m, a bench or a few drums, for a strip before a street
    };

    /// One row of `QuayClutter`'s pieces along the quay from `a` to `b`; the first that has room becomes the quay's
    /// kiosk while it has none.
    void ClutterRow(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge, ClutterLine line, bool& kiosk);

    /// Whether `p` lies on a junction's asphalt or within `margin` m behind its kerb: on the pavement round its
    /// corners, which along the straight side of a T runs no deeper than the street's own.
    [[nodiscard]] bool NearJunction(size_t j, glm::vec2 p, float margin) const;
    /// The same for any junction laid so far: a roundabout's ring reaches further from its middle than its corners'
    /// lawns know.
    [[nodiscard]] bool NearAJunction(glm::vec2 p, float margin) const;

    /// A quad of setts whose picture lies square to the world, as a square's does. A plain quad's corners would
    /// carry the picture once across the whole piece, stretched into a smear of flat colour over a deep quay.
    void SettsQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const glm::vec4& colour);

    /// The old town's fish quay behind its paved edge, out to the street: the open ground between the edge and the
    /// street's own apron laid in setts as well, so that the quay reads as one working yard up to the street; and on
    /// it, as deep as it is, fishermen's tarred sheds with their doors to the water, the fish trade's vans parked
    /// along the edge, stacks of crates, and a row of bollards along the street's side that keeps the vans off the
    /// pavement.
    void FishQuayApron(glm::vec3 a, glm::vec3 b, glm::vec3 outward, int edge);

    /// The fish market along a fish quay's edge, `length` m from `a` along `d`: every few dozen metres, where the
    /// setts are deep enough, a row of stalls under striped canvas just inside the bollards of the street's side,
    /// their counters laid with fish on ice towards the quay walk, the fishmonger behind the middle one and a customer
    /// before one at its end. `room(s)` is the depth of the setts beyond the quay's paved edge, `edge` m deep, `s` m
    /// along.
    void FishMarket(glm::vec3 a, glm::vec3 d, float length, glm::vec3 outward, float edge, int seed,
                    const std::function<float(float)>& room);

    /// A trader's van parked on `at` (the middle of its footprint, on the ground), its nose along `along`: one of the
    /// town's vans, which the game parks there as it does the cars, with its box that stops the bus.
    void ParkedVan(glm::vec3 at, glm::vec3 along, int seed);

    /// One piece of the quay's clutter at `at`, picked by `pick` (0 to 1), or the quay's kiosk when `kiosk`.
    void QuayPiece(glm::vec3 at, glm::vec3 d, glm::vec3 outward, int seed, float pick, bool kiosk);

    /// True within `reach` m of a landmark that stands on land (a crane, a tower, a stack of containers).
    [[nodiscard]] bool NearLandmark(glm::vec3 at, float reach) const {
        return std::ranges::any_of(plan.landmarks, [&](const auto& l) {
            return l.kind != "ship" && l.kind != "boat" && glm::length(l.at - glm::vec2(at.x, at.z)) < reach;
        });
    }

    /// A chain hanging between two bollard heads, sagging in the middle.
    void QuayChain(glm::vec3 from, glm::vec3 to);

    /// A stack of timber crates of a few sizes, the upper ones set back and turned a little.
    void CrateStack(glm::vec3 at, glm::vec3 along, int seed);

    /// A group of oil drums, some standing, in the harbour's faded colours.
    void Barrels(glm::vec3 at, glm::vec3 along, int seed);

    /// A market stall on `at`: a timber counter 3 m long along `along` under a ridged canvas roof on four poles, the
    /// half of the roof towards `out` in `canvas` and the other half white.
    void MarketStall(glm::vec3 at, glm::vec3 along, glm::vec3 out, const glm::vec4& canvas);

    /// The day's catch laid out on a stall's counter, whose top is at `top`: a bed of crushed ice and on it fish in
    /// rows, silver and a few darker ones, their heads towards `front`, where the customers stand.
    void FishOnIce(glm::vec3 top, glm::vec3 along, glm::vec3 front, int seed);

    /// Stacked fish boxes in bright plastic, and a heap of nets with their floats.
    void FishBoxes(glm::vec3 at, glm::vec3 along, int seed);

    /// A harbour kiosk facing `facing`: a green timber hut with a serving hatch under a striped awning and a sign
    /// board on its roof, and a table with two stools by it.
    void Kiosk(glm::vec3 at, glm::vec3 facing);

    /// m from `at` to the nearest street's kerb, over every road (negative on its carriageway).
    [[nodiscard]] float FromKerb(glm::vec3 at) const;

    /// m from `at` to the nearest street's pavement (negative on it), over every road and junction.
    [[nodiscard]] float StreetClearance(glm::vec3 at) const;

    /// True within `margin` m of a quay's edge, on either side: the quays stay open, for the cranes and the cargo and
    /// so that the water is seen from the streets behind them.
    bool NearQuay(glm::vec2 p, float margin) const;

    /// True when any of a square's samples lies in water; with `pond`, in one of the park's ponds.
    bool Wet(float x, float z, float step, bool pond = false) const;

    /// A natural shore along one edge of the water, from `a` to `b`: a band of sand or shingle on the land that runs
    /// down under the water, and on a rocky stretch boulders along the waterline. `outward` points to the land.
    void Bank(glm::vec3 a, glm::vec3 b, glm::vec3 outward, PlanShore shore, int edge);

    /// A repeatable number from 0 to 1 for a place and a salt.
    static float Hash01(int place, int salt) {
        uint32_t h = static_cast<uint32_t>(place) * 374761393u + static_cast<uint32_t>(salt) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
    }

    /// Plots along one side of a road: a continuous street front whose houses differ in width, height, colour and roof.
    void Frontage(size_t r, float side);

    /// The width and depth (m) of the plot that a street front's house takes at `at`, in the district's rules: mostly
    /// its usual plot, now and then a narrow one or one as broad as two, so that a row reads as houses built at
    /// different times. Drawn from where the house stands, as its looks are: a house added or moved up the street
    /// moves those after it without dealing them again.
    static glm::vec2 StreetPlot(District::Kind kind, glm::vec3 at);

    /// Corners narrower than this are left open: rows of houses could not close round so sharp a point.
    static constexpr float kSharpCorner = 0.87f;  ///< rad, some 50 degrees
    /// m out along each street from a corner within which its rows close round the corner.
    static constexpr float kCornerRun = 18.0f;

    /// Where the old town's streets meet, their rows close round each corner: narrow houses stand behind the
    /// corner's pavement, from where one street's row ends to where the next one's begins, each front meeting the
    /// next as a row's do round a bend. The houses of a row keep off a junction's middle, and a corner left open
    /// lay as a broad paved square, with the lawns and back houses of the block beyond it. So does a junction that
    /// the plan gives room for the buses' swing in the terraces, offices and warehouses of the other districts: its
    /// streets begin further out, their rows end short of the corner, and the corner house would be lost.
    /// Meadowside's houses stand apart in their gardens, and the park's lawns come up to its corners.
    void CornerRows(size_t j);

    /// m from a junction within which a landmark over the roofs closes the view across it
    static constexpr float kVistaReach = 90.0f;

    /// The ground between a junction's middle and each landmark over the roofs that stands close behind it, some
    /// metres wide: a street that runs up to the junction ends on the landmark, and no corner house stands before it.
    [[nodiscard]] std::vector<Footprint> Vistas(glm::vec3 centre) const;

    /// The line that the fronts of a corner's houses stand on, at the back of the pavement: in along the street of
    /// end `e` from `kCornerRun` out, round the corner behind its kerb, and out along the street of the next end `n`.
    [[nodiscard]] std::vector<glm::vec3> CornerFrontLine(const JunctionEnd& e, const JunctionEnd& n, glm::vec3 centre) const;

    /// How wide and deep the houses of a district's corner stand, m: the old town's as narrow as its rows', the
    /// others' narrower than their streets' fronts, so that they can follow the corner's curve.
    struct CornerHouses {
        float narrowest, least, most;  ///< widths: the narrowest that fits, and the range each is drawn from
        float deepestLeast, deepestMost;
        std::array<float, 3> shallower;  ///< depths tried where the deepest does not fit, the last the shallowest
        float back;                      ///< behind the pavement, as the district's fronts stand
    };
    static CornerHouses CornerHousesOf(District::Kind kind);

    /// A district's houses along a corner's front line, from where the row before them ends to where the row after
    /// them begins; each stands square to the chord of the line that its front spans, so that the fronts meet at the
    /// line and the houses' backs, inside the block, overlap.
    void CornerRow(District::Kind kind, const std::vector<glm::vec3>& line, glm::vec3 centre, std::span<const Footprint> vistas);

    /// Whether nothing of `plot` lies on a pavement, a carriageway or a junction: its outline keeps the pavement's
    /// width from every kerb.
    [[nodiscard]] bool OffThePavement(const Footprint& plot) const;

    /// Whether `p` lies on a carriageway or within `margin` m of its kerb, up to the pavement's width and a metre.
    [[nodiscard]] bool NearKerb(glm::vec2 p, float margin) const;

    /// Whether nothing stands on `plot` already: no lamp, sign, bench or tree, nobody standing or seated, and no
    /// parked car.
    [[nodiscard]] bool NothingStandsOn(const Footprint& plot) const;

    /// What fills a gap in a street front that no house fits: in the towns a low wall on the building line with a
    /// planted plot or a small car park behind it, whose drive crosses the pavement to the street, and in Northgate
    /// a paved pocket square with trees and benches that opens onto the pavement; each piece only where it is clear.
    void Yard(size_t r, float side, float from, float to, District::Kind kind);

    /// The open quay apron beside a harbour street, where no warehouse may stand so near the water: a painted
    /// walkway behind the pavement with bollards along it, and bays for lorry trailers square to the street, some
    /// with a trailer and its container waiting; each piece only where it stands clear of the street, what is built
    /// and the cranes.
    void HarbourApron(size_t r, float side, float from, float to);
    /// A container trailer left on the quay by its tractor, standing on `foot` with its nose along `nose`: the frame,
    /// three axles under its rear, the guard bar and lamps, the landing legs let down at the front, and two containers
    /// of `paint` on it.
    void ParkedTrailer(glm::vec3 foot, glm::vec3 nose, const glm::vec4& paint);

    /// Fills the inside of the blocks behind the street fronts: back houses and sheds in the towns, warehouses in
    /// the harbour, trees in the yards; so that a view between two houses ends in more town.
    void Infill(const PlanDistrict& district);

    /// Whether the ground `half` m round `p` is open grass that a shrub, a bench or a tree may take: off the streets
    /// and their pavements, the water and what is built, and a little way from the landmarks. Unlike `Free` it
    /// lets a corner's lawn come up to the back of the pavement round a junction.
    [[nodiscard]] bool OpenGround(glm::vec2 p, glm::vec2 along, float half) const {
        const Footprint room{p, along, {half, half}};
        return OnBuildingLand(room, 12.0f) && Unbuilt(room, std::span<const size_t>()) && !StreetUnder(room, city.roads.size()) &&
               !NearAJunction(p, half + kSidewalkWidth) && !ShoreWithin(p, 4.0f) &&
               std::ranges::none_of(vistas, [&](const Footprint& view) { return view.Overlaps(room); });
    }

    /// The lawns in the corners of a junction, where no row of houses closes it: low shrubs along the back of the
    /// pavement round the corner, in twos and ones, so that the corner reads as a kept verge rather than bare grass.
    /// Laid last, round what stands already. No tree: one in each corner cost too many of the drive's triangles
    /// where the streets meet.
    void CornerGreens(size_t j);

    /// Round a Meadowside corner, the corner garden's clipped hedge a little behind the pavement's `line`, in short
    /// straight pieces that follow its curve within `reach` m of the junction's middle, wherever the ground is open:
    /// the corner reads as a garden, as the streets' front gardens do, rather than as bare grass round a lamp.
    void CornerHedge(std::span<const glm::vec3> line, glm::vec3 centre, float reach);

    /// The grass where no house has room, between a junction's corner and the next houses or by a landmark, dressed
    /// as a kept corner of the town rather than left bare: low rounded bushes, as a kept verge's are, since a street
    /// passes close by (the five-sided mound of the park's lawns read from the chase camera as a faceted wedge lying
    /// in a front garden). Each keeps off the streets and what is built, and what stands already. No tree: where no
    /// house had room, a tree's trunk stood in a street's way.
    void PocketGreen(glm::vec2 at, glm::vec3 along);

    /// How thickly the park's trees stand at `p`, from 0 on an open lawn to 1 in a wood: broad groves and glades a
    /// few hundred metres across, with smaller clearings and copses in them, laid out from the plan's seed.
    [[nodiscard]] float ParkStand(glm::vec2 p) const;

    /// Which kind of tree a grove at `p` is mostly of: stands of birch and of fir among the broad-leaved trees, and
    /// poplars in rows here and there.
    [[nodiscard]] TreeKind ParkKind(glm::vec2 p) const {
        const float s = static_cast<float>(plan.seed % 991);
        const float v = std::sin(p.x * 0.027f - s * 0.3f + 1.7f) * std::sin(p.y * 0.031f + s * 0.9f);
        return v > 0.55f ? TreeKind::Conifer : v < -0.6f ? TreeKind::Birch : v < -0.45f ? TreeKind::Poplar : TreeKind::Broadleaf;
    }

    /// The park: lawns of different greens, gravel paths round the water with benches on them, and trees in
    /// irregular groves of mostly one kind, big and old in the middle and younger at the edges, with open lawns and
    /// a lone broad tree here and there between them. Its own seeded choices follow from where each thing stands.
    void Parkland(const PlanDistrict& district);

    /// m over the ground of the park's lawns and its paths: far enough apart that the depth buffer, a few hundred
    /// metres off, keeps them from flickering into each other and into the ground.
    static constexpr float kLawnLift = 0.04f, kPathLift = 0.1f;

    /// A gravel path round each water in the park, wandering 5 to 15 m off its shore, broken where a street crosses
    /// it, with benches on the water's side looking over it; from it a few winding paths out to the nearest streets,
    /// and one down to the pond's jetty.
    void ParkPaths(const PlanDistrict& district);

    /// Whether `p` lies within `margin` m of what the water's edges lay on the land: a quay's paving, 6 m deep, or a
    /// bank's sand or shingle, 12 or 5 m deep and run on 4 m past each edge's ends. Each lies over a park's path. A
    /// park's pond lays only its narrow bank, which its paths keep off anyway.
    [[nodiscard]] bool OnAShore(glm::vec2 p, float margin) const;

    /// A gravel path along `line` (closed into a ring when `closed`), `half` m either side, with a darker edge; its
    /// pieces that would reach onto a street or into the water are left out. With `benches`, benches now and then, at
    /// 15 to 50 m apart (see `BenchesBy`). Every piece keeps trees off the path.
    void PathRibbon(const std::vector<glm::vec2>& line, bool closed, float half, const glm::vec4& gravel, const glm::vec4& edge,
                    bool benches);

    /// Now and then, in sight of a street, somebody walking along the path's `piece`, or two side by side.
    void Strollers(const Footprint& piece);

    /// A lantern beside the path's `piece`, `half` m either side of its middle line, on the side that the place
    /// chooses; false where there is no room.
    bool PathLamp(const Footprint& piece, float half);

    /// One bench, or now and then two side by side, at the edge of the path's piece from `a` to `b` (`side` square
    /// to it), looking out at what is to be seen: on a walk round the water, over the water, turned a little towards
    /// its middle; on a path across the lawn, out over the more open side. False where there is no room.
    bool BenchesBy(glm::vec2 a, glm::vec2 b, glm::vec2 side, float half, bool round, std::span<const Footprint> drawn);

    /// Whether `piece` reaches onto a plot that something is built on, a landmark's among them.
    [[nodiscard]] bool OnAPlot(const Footprint& piece) const {
        return std::ranges::any_of(plots, [&](const Footprint& plot) { return plot.Overlaps(piece); });
    }

    /// Lawns of their own over the park's ground, each an irregular round clear of the streets, the water, what is
    /// built and the other lawns, whose edge fades into the ground's own green: long meadow grass in a straw green,
    /// broad and mottled, out on the open ground away from the streets; darker, shadier grass in and by the groves;
    /// and between them mown lawns of a fresher green, a little lighter or darker each.
    void ParkLawns(const PlanDistrict& district);

    /// The park's trees, on a jittered grid thinned by `ParkStand`: groves of mostly one kind, thicker and bigger
    /// towards their middles, where a tree often has a younger one at its side; a lone broad tree now and then out on
    /// the open lawn; none on a path.
    void ParkTrees(const PlanDistrict& district);

    /// m from the water's edge within which the park's groves and copses leave the lawn open.
    static constexpr float kOpenShore = 24.0f;

    /// Whether the edge of any water runs within `reach` m of `p`.
    [[nodiscard]] bool ShoreWithin(glm::vec2 p, float reach) const;

    /// Copses on the park's open lawns within sight of its streets, so that no lawn lies flat and bare across a
    /// view: a few trees of one kind close together, the biggest in the middle, on a jittered grid where the
    /// groves leave the lawn open.
    void ParkCopses(const PlanDistrict& district);

    /// A loose shrub on the park's lawn at `at`, `size` m across: a mound of leaves of five sides, of a green
    /// and a stretch chosen by the place, or a `rounded` bush (see `PlantShrub`); where it has room.
    void Shrub(glm::vec2 at, float size, int seed, bool rounded = false);

    /// A low shrub `size` m across at `at`, on the ground, wherever it is put: a plain mound, or a `rounded` bush
    /// clipped round its shoulder under the hedges' leaves, as a kept verge's are, for where the street's camera passes close; its foot is
    /// open, as nobody sees under a shrub.
    void PlantShrub(glm::vec2 at, float size, int seed, bool rounded = false);

    /// Flower beds on the park's open lawns by its streets, each with a gravel path out to the nearest pavement and
    /// a bench beside it looking at it; laid before the trees, which keep off them.
    void ParkBeds(const PlanDistrict& district);

    /// One of the park's trees at `at`, of `kind` or, as a `stranger` among a grove, of any kind; where it has room.
    void ParkTree(glm::vec2 at, float scale, TreeKind kind, bool stranger);

    /// m from a street's middle within which the park's trees are drawn in full close by; the chase camera, which
    /// rides over the street, sees those further off no bigger than a tree of the next cell.
    static constexpr float kParkDetail = 28.0f;

    /// Whether a street's middle runs within `reach` m of `p`.
    [[nodiscard]] bool StreetWithin(glm::vec2 p, float reach) const;

    /// A stretch of the park's edge along a street, from `from` m along the street's middle: now and then a small car
    /// park for its visitors; else kept for its bounds (`ParkBounds`), laid once its paths are.
    void ParkEdge(size_t r, float from, glm::vec3 mid, glm::vec3 along, glm::vec3 out, float front, float width);

    /// The park's bounds along its streets, at the back of the pavement: a clipped hedge along some streets' sides and
    /// an iron railing on a low stone wall along the others, the same all along one side of a street as a park's
    /// keepers plant and paint it, broken where a path comes out onto the pavement, where the lawn lies open down to
    /// the water, and at the corners. It follows the pavement's back round the street's bends, in straight pieces
    /// short enough to keep to it. The trees keep off them.
    void ParkBounds(const PlanDistrict& district);

    /// An iron railing on a low stone wall from `a` to `b` on the ground, its street side towards `out`: posts every
    /// few metres, a rail along the top, and close bars up from the wall, which are drawn only close by, as the
    /// fronts' relief is: further off they would be under a pixel and shimmer.
    void ParkRailing(glm::vec3 a, glm::vec3 b, glm::vec3 out);

    /// The park's bandstand on an open lawn in sight of the street, ahead of one of its stops: an eight-sided
    /// stand on a stone plinth, slender white posts and a railing round it under a copper roof, a path out to the
    /// pavement, benches round it and a few people. None where the park has no such lawn.
    void Bandstand(const PlanDistrict& district);

    /// Now and then, where the lawn is open, a small car park for the park's visitors behind the pavement: bays square
    /// to the street between white lines, most of them taken, and a drive across the pavement. The trees keep off it.
    bool VisitorParking(size_t r, glm::vec3 mid, glm::vec3 along, glm::vec3 out, float front, float width);

    /// Now and then two or three people who stand talking on an open lawn of the park, in sight of the street; the
    /// trees keep off them.
    void LawnGroup(glm::vec3 mid, glm::vec3 along, glm::vec3 out, float front);

    /// True within `margin` m of a beach or a rocky bank: those stay open, with nothing built to the water.
    bool NearNaturalShore(glm::vec2 p, float margin) const;

    /// Fails the bake when `plot`, what the `index`th landmark stands on (`what` names it), reaches onto a street.
    void KeepOffTheStreets(const Footprint& plot, size_t index, const std::string& what) const;

    /// Whether `plot` reaches onto the `j`th junction: the ground between the ends of the roads that meet there, from
    /// the back of one's pavement round to the next's.
    [[nodiscard]] bool OnJunction(const Footprint& plot, size_t j) const;

    /// The first street whose carriageway or pavement `plot` reaches onto, or none. Its own street `road` (if any)
    /// it may meet 0.3 m inside the pavement's back edge; every other it keeps 0.5 m clear of.
    [[nodiscard]] std::optional<size_t> StreetUnder(const Footprint& plot, size_t road) const;

    /// Whether `plot` stands clear of the water, the quays, the streets and what is built; `besides` is a plot it may
    /// overlap, the house it stands against on the inner side of a bend, whose back meets its own; its middle keeps
    /// `fromLandmarks` m from every landmark's.
    bool Free(const Footprint& plot, size_t road, std::optional<size_t> besides = std::nullopt, float fromLandmarks = 30.0f) const;

    /// Whether `plot` keeps within the town, off the water, the quays and the natural shores, and its middle
    /// `fromLandmarks` m from every landmark's.
    [[nodiscard]] bool OnBuildingLand(const Footprint& plot, float fromLandmarks = 30.0f) const;

    /// Whether `plot` keeps off every plot that is built on, but those numbered in `besides`, and off what the
    /// landmarks stand on.
    [[nodiscard]] bool Unbuilt(const Footprint& plot, std::span<const size_t> besides) const;

    struct Style {
        glm::vec4 wall, trim, roof, plinth;
        int floors;
        float floorHeight;
        enum RoofKind { Flat, GableAlong, GableFront } roofKind;
        float roofPitch;  ///< rise over half depth
        bool shop;
        bool glassy;
        int windowKind = 0;     ///< which of the look's windows its storeys have
        bool cafe = false;      ///< its shop is a café, with tables out on the pavement
        float bayWidth = 2.6f;  ///< m, a window and the wall round it: houses side by side keep different rhythms
        int cornice = -1;       ///< the moulding under its eaves, or none
        /// How an office's flat roof meets the sky: a parapet in its trim, a deep band of metal, or a storey set
        /// back behind a terrace.
        enum Crown { Parapet, Band, SetBack } crown = Parapet;
        glm::vec4 base{0.0f};  ///< an office's ground floor: the dark stone its lobby or shops stand in, or none
        float recess = 0.0f;   ///< m that an office's lobby stands back behind its piers, under the floors above
        bool awning = true;    ///< a canvas awning over its shop, else a metal canopy (offices only)
        int shopKind = 0;      ///< the paint of its shop front
        int awningKind = 0;
        /// How bright its lit rooms are after dark, 0 where nobody is at home; its shop, lit or not.
        float lights = 1.0f;
        bool shopLit = true;
    };

    /// A house of a street front, kept until its neighbours are known.
    struct House {
        Style style;
        District::Kind kind;
        glm::vec3 base, along, out;    ///< the middle of its ground plan; along the street, and away from it
        float width, depth, height;    ///< m, the height to the eaves
        float from = 0.0f, to = 0.0f;  ///< m along the street
        /// Its far shape is drawn already: an old town corner's house, whose side walls lean, follows its own plan.
        bool farShaped = false;
    };

    /// The far town's shape of a row as seen from further still: each run of houses that stand against each other as
    /// one block, its front following theirs round a bend as a few straight walls, as deep as the shallowest of them
    /// (its back, in the block, is seen from nowhere far off) and of their mean height with half of each one's own
    /// roof, in the colour and windows of its first house. One box over a bending row stood up to 20 m off its
    /// houses, and a gable facing the street rises with its own house's width, not the run's, or a row of cottages
    /// stands up as a wall of 40 m against the hills.
    void FarRow(const std::vector<House>& row);

    /// The corners of `line` that it cannot do without: the rest lie within `reach` m of the straight walls between
    /// those kept (in plan). With `rear`, the back behind each corner of a block whose front is `line`: a wall is kept
    /// straight only while the back square behind it stays within `reach` of that one too, or the far block of a row
    /// that turns a little at its end stood its end wall's back a couple of metres out past the last house's.
    static std::vector<glm::vec3> Straighten(const std::vector<glm::vec3>& line, float reach, std::span<const glm::vec3> rear = {});

    /// A run of houses as one block from afar: its front along `front`, `depth` m deep behind it, under a flat top
    /// `eave` m up, in the colours and windows of its `first` house; its end walls show from `sideFrom` m up.
    void FarRun(const House& first, const std::vector<glm::vec3>& front, float depth, float eave, std::array<float, 2> sideFrom);

    /// The colour of a building's walls from afar, its alpha how bright its lit rooms are after dark: offices' fronts
    /// are mostly glass, which reads as a darker, bluer wall.
    static glm::vec4 FarWall(const Style& s) {
        glm::vec4 wall = s.glassy ? glm::mix(s.wall, Rgb(0x3d4f60), 0.4f) : s.wall;
        wall.a = s.lights;
        return wall;
    }

    /// The side walls of a row of houses get their windows where no neighbour stands against them: on the row's end
    /// walls, and on a taller house above its lower neighbour's eaves. A window between two houses would be seen
    /// from nowhere and cost the frame as much as one on the street. Of the old town's narrow houses only a row's
    /// end walls get windows, at its corners and gaps, and from afar as well as near: a corner house has windows on
    /// both streets.
    void SideWalls(const std::vector<House>& row);
    /// m that a neighbour in a row must stand back from the street before the side wall it bares gets windows.
    static constexpr float kBaredSideWall = 2.0f;

    /// m from the ground to a house's eaves.
    static float StoreyHeight(const Style& s) { return static_cast<float>(s.floors) * s.floorHeight + 0.6f; }

    /// One of an old town corner's houses, its front from `p0` to `p1` and its side walls running back from them
    /// along `left` and `right`, `depth` m behind its front, under a roof whose ridge runs along the street: where
    /// a side wall is shared with the next house the two roofs meet on it. Its walls are drawn where it is `open`
    /// at an end, and against its neighbours too, where one house stands higher than the next.
    /// Answers its ground plan, for the map.
    std::array<glm::vec2, 4> CornerHouse(const Style& s, glm::vec3 p0, glm::vec3 p1, glm::vec3 left, glm::vec3 right, glm::vec3 along,
                                         glm::vec3 out, float depth, bool openLeft, bool openRight);

    /// How deep an old town corner's house `width` m wide stands, its side walls running back along `left` and
    /// `right`: as `depth`, but no deeper than its side walls leave a metre of back wall, where they close in round a
    /// tight corner.
    static float CornerDepth(float width, glm::vec3 left, glm::vec3 right, glm::vec3 along, glm::vec3 out, float depth) {
        const float closing = glm::dot(right, along) / glm::dot(right, out) - glm::dot(left, along) / glm::dot(left, out);
        return closing < 0.0f ? std::min(depth, (width - 1.0f) / -closing) : depth;
    }

    /// The far town's shape of an old town corner's house on its ground `plan` (its front's corners, then its back's,
    /// as `CornerHouse` answers it), a little inside its walls: its front and its side walls, which show from
    /// `sideFrom` m up (the side by the front's first corner, then by its second), under the roof along the street
    /// that it has close by. Its back faces the inside of the block.
    void CornerFarShape(const Style& s, const std::array<glm::vec2, 4>& plan, std::array<float, 2> sideFrom);

    /// The paints of shop fronts that an office's shops take: black and navy.
    static constexpr int kBlackShopFront = 3, kNavyShopFront = 1;

    Style StyleFor(District::Kind kind);

    /// m that a building's far shape stands inside its walls
    static constexpr float kFarInside = 0.4f;

    /// m: the side of the squares in which the trees from across the town stand together as one crown, the grove's.
    static constexpr float kGrove = 25.0f;

    static std::pair<int, int> GroveOf(glm::vec3 at) {
        return {static_cast<int>(std::floor(at.x / kGrove)), static_cast<int>(std::floor(at.z / kGrove))};
    }

    /// The trees as the skyline shows them from across the town, where a park holds thousands: a tree that stands
    /// alone in its square keeps its own crown, and the trees of a square that holds more are one crown of the same
    /// eight facets over all of theirs, broad where they spread, as high as the tallest, and in its colours. The
    /// corners are a tree's own (see `TreeMeshes::leavesFarthest`): the belt's four, the top and the keel.
    Mesh Groves() const;

    /// m from the eaves of a building's far shape to its ridge.
    static float RoofRise(const House& h);

    /// The building as the far town shows it, past the distant ring of cells: its walls with a grid of windows
    /// whose rooms light up after dark, under the plain shape of its roof. It stands a little inside the building,
    /// so that where the distant ring draws the building as well, the ring's own walls and roof are the ones seen.
    /// A side wall shows from `sideFrom` m up (by the side towards -along, then +along): from the neighbour's eaves
    /// in a row, whose walls hide the rest. Without `back`, a house in a row leaves out its back wall, which faces
    /// the inside of its block and is seen from nowhere far off. With `plain` it is a box under a flat top at half
    /// its roof's height, as from further still.
    void FarShape(Mesh& into, const House& h, std::array<float, 2> sideFrom, bool back, bool plain = false);

    /// One building, its front on the line through `front`, `along` the street, `out` away from it.
    /// A house on a plot; with `row`, one of a street front, whose side walls wait there for their neighbours.
    void Building(District::Kind kind, glm::vec3 front, glm::vec3 along, glm::vec3 out, float width, float depth, bool onStreet = true,
                  std::vector<House>* row = nullptr);

    static FacadeLook LookOf(District::Kind kind);

    /// Which of a front's `columns` bays its door stands in: the middle one, or with `clearOfTrees`, where a tree
    /// planted on the pavement already stands before it, the nearest bay to it that has the way to the door free; a
    /// narrow house that has none is entered from behind, -1, a `shop` too (its windows then fill its front). (Linden's
    /// avenue trees are moved along instead, once its houses stand.)
    int DoorColumn(glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, int columns, bool clearOfTrees, bool shop,
                   FacadeLook look) const;

    /// A room's light `light` (0 to 1) as the vertex alpha that the house fronts' material reads both its brightness
    /// and its hue from, moved by a step or two of the alpha's 8 bits to where that hue is a lamp's warm light or a
    /// shade's amber: the material takes the alpha's share of 1/53 under 0.33 for a tube's or a bare bulb's white.
    static float WarmRoomLight(float light);
    /// The vertex alpha of a lit shop's windows at the wall whose `PlaceKey` is `place`: all but full, in one of the

    /// One wall's front, a picture a bay and a storey: windows, a door on the ground floor, or a shop front under its
    /// name board and awning. After dark the rooms behind a share of the windows light up: the bays copy which from
    /// the picture of the whole wall that stands in for them from afar, so that the lit rooms stay where they are at
    /// every distance, and none costs a triangle.
    void Facade(const Style& s, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, bool shop, District::Kind kind,
                bool street, bool distant = true, int firstFloor = 0);

    /// m: the longest name board a shop front carries
    static constexpr float kWidestBoard = 5.6f;

    /// The name of a shop whose board hangs at `at`: of its district's, the one seen furthest off, so that no name
    /// repeats within `kShopSignSight` (`kOfficeSignSight` in Northgate). Linden's cafés set their tables out and keep
    /// the cafés' names; its other shops take the rest. A café whose every name is in sight already takes another
    /// trade's, and is that shop.
    int ShopSign(FacadeLook look, glm::vec3 at, bool cafe);

    /// One shop of a front's ground floor: the bays it takes, what it sells, in which paint, and its door.
    struct ShopUnit {
        int first = 0, bays = 1;  ///< the first of the front's bays that it takes, and how many
        int door = -1;            ///< the front's bay that its door stands in; -1 for none (its windows fill its front)
        int sign = 0;             ///< of the facade atlas's signs
        FacadeAtlas::ShopDisplay display = FacadeAtlas::ShopDisplay::Goods;
        int paint = 0;     ///< of the shop fronts' paints, one that its display comes in: its door's and fascia's too
        size_t named = 0;  ///< its board's entry in `shopSigns`
        bool cafe = false;
        float light = 0.0f;              ///< the vertex alpha of its windows: 0 for a shop that is shut after dark
        uint32_t canopy = kCanopyMetal;  ///< sRGB: the metal of its canopy, where it has one
    };
    /// The shops of a front's ground floor, from left to right along it: a house's one, whose door stands in
    /// `doorColumn`. An office front of Northgate lets its floor to several, of two to four bays each, so that a
    /// long front reads as shops of their own: each in a paint other than its neighbour's where its trade's windows
    /// come in one, under its own board and canopy, with its own door clear of the trees.
    std::vector<ShopUnit> ShopUnits(const Style& s, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, int columns,
                                    District::Kind kind, bool street, int doorColumn);
    /// The paint of an office's shop front whose windows show `display`, other than `besides` where they come in
    /// another.
    int OfficeShopPaint(FacadeAtlas::ShopDisplay display, int besides);
    static constexpr float kShopPier = 0.4f;  ///< m: the width of the pier between two shops that share a floor
    /// The share of a district's shops that stay lit after dark.
    static float ShopsLit(District::Kind kind);

    /// People at a shop's front: one looking in its window, or two who met there and talk, facing each other. They
    /// stand close to the wall, out of the walkers' way along the pavement.
    void ShopGoers(glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width);

    /// m: how far a Linden front's bay window stands out from the wall, and the share of its bay's width it takes.
    static constexpr float kOrielDepth = 0.62f;
    static constexpr float kOrielShare = 0.84f;
    /// m that the distant ring's pictures of a wall's windows stand further before it than the near ones.
    static constexpr float kFarPictureOut = 0.12f;

    /// What stands out from a terrace's front close by, planned before its pictures are laid: the bay windows that
    /// stand out over the street on its upper storeys, and how far its shop front stands out from the wall.
    struct Relief {
        bool front = false;                 ///< the front has its relief at all
        std::array<int, 2> oriels{-1, -1};  ///< the columns of its bay windows, or -1
        int orielFrom = 1, orielTo = 1;     ///< their storeys, the last one not included
        float shopOut = 0.0f;               ///< m: the shop's windows in front of the wall; its door stays in it
        float fasciaOut = 0.0f;             ///< m: the face of the shop's fascia in front of the wall
        [[nodiscard]] bool Oriel(int column, int floor) const {
            return floor >= orielFrom && floor < orielTo && (column == oriels[0] || column == oriels[1]);
        }
    };

    /// A Linden terrace's relief: most have one bay window up the middle of their front, or two on a broad one,
    /// over the ground floor and short of the top storey; a shop's windows stand out under a deep fascia.
    Relief PlanRelief(const Style& s, int columns, bool shop);

    /// A box standing out from a wall, of plain faces: from `lo` (the middle of its foot on the wall) `out` along
    /// `facing`, `width` along `along` and `height` up; its underside and the sides darker than its face, so that it
    /// reads as standing out in any light. `ends` draws the sides.
    void Proud(Mesh& mesh, glm::vec3 lo, glm::vec3 along, glm::vec3 facing, float width, float height, float out, const glm::vec4& colour,
               bool ends = true, bool face = true) {
        ProudFaces(mesh, lo, along, facing, width, height, out, colour, kUnderside | kTop | (ends ? kEnds : 0u) | (face ? kFace : 0u));
    }

    /// The faces of a box that stands out from a wall (`Proud`), as bits.
    static constexpr unsigned kFace = 1, kUnderside = 2, kTop = 4, kEnds = 8;

    /// Of the box `Proud` draws, only the `faces` given: those that something else hides, or that are drawn apart.
    void ProudFaces(Mesh& mesh, glm::vec3 lo, glm::vec3 along, glm::vec3 facing, float width, float height, float out,
                    const glm::vec4& colour, unsigned faces);

    /// A Linden terrace's front close by: pilasters between its bays from the first floor up, a cornice that stands
    /// out under the eaves, bay windows with their sides, lead roofs and undersides, and a shop front under a deep
    /// fascia with its door set back between the windows; a house without a shop has a hood over its door. Of the
    /// fronts' material, which casts no shadow: its darker undersides and sides give the depth instead. Further off
    /// than `kReliefReach` the pilasters keep only their sides, the lines down the front that one sees along the
    /// street: their faces differ from the wall's by a shade, and their undersides are a sliver over the first floor.
    void DrawRelief(const Style& s, const Relief& relief, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, int columns,
                    bool shop);

    /// What an old-town front has close by, chosen from where it stands, so that it spends none of the town's
    /// seeded choices: how far its wall stands out round the glass and the doors, from which storey up, and what
    /// trims it.
    struct OldTownRelief {
        bool front = false;
        float depth = 0.0f;  ///< m that the wall stands out of the pictures' plane round the openings
        int from = 1;        ///< the lowest storey that stands out: the ground floor's, but over a shop
        bool hoods = false;  ///< a moulded hood over each window
        bool bands = false;  ///< a band at every floor, not only under the first
        enum Corners { None, Quoins, Pilasters } corners = None;
        glm::vec4 sill{1.0f};  ///< the sills' colour: the trim's, or a darker shade of the wall
    };

    /// The relief of the old-town front on `wallPoint`: over a `shop` its ground floor stays flat.
    OldTownRelief PlanOldTownRelief(const Style& s, glm::vec3 wallPoint, bool shop) const;
    /// What hangs on and over one shop's front, `width` m along the wall from its middle `wallPoint`: its name board,
    /// its awning or canopy, and in Northgate the sign hung square to the wall, in the old town the trader's sign; the
    /// front is the `wall`th of `streetWalls`, if it is one.
    void ShopDressing(const Style& s, const ShopUnit& unit, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width,
                      District::Kind kind, size_t wall, const Relief& relief, const OldTownRelief& oldTown);

    /// m: how far the old town's walls stand out round their openings, at the least and the most.
    static constexpr float kRevealLeast = 0.12f, kRevealMost = 0.22f;

    /// One bay of an old-town front close by: the wall of its picture (`bottomLeft` to `topRight`, laid as `Picture`
    /// lays it from `lo`) stands the relief's depth out round `hole`, the glass or the door's leaf (left, top, right
    /// and bottom as shares of the picture from its top left), which sits back in its reveals; a window has its sill,
    /// and on a house with hoods a moulding over it. Its wall takes the storey's `shade` (`OldTownShade`).
    void ReliefBay(const OldTownRelief& relief, glm::vec3 lo, glm::vec3 facing, float w, float h, glm::vec2 bottomLeft, glm::vec2 topRight,
                   glm::vec4 hole, const glm::vec4& colour, bool door, glm::vec2 shade);
    /// What an old-town front's wall takes of its colour at the foot (x) and at the head (y) of the storey `floor`:
    /// baked shade that lets it read as a wall in the street rather than a painted board, darker towards the
    /// pavement, under the eaves, and under every band and the cornice that stand out over it.
    [[nodiscard]] static glm::vec2 OldTownShade(const Style& s, const OldTownRelief& relief, int floor);
    static constexpr float kGroundShade = 0.22f, kEavesShade = 0.12f, kBandShade = 0.18f, kSillShade = 0.3f;
    /// Shades what `mesh` holds from its `first` vertex on by height: from `shade.x` of its colour at `foot` (m) to
    /// `shade.y` at `high` m over it.
    static void ShadeStorey(Mesh& mesh, size_t first, float foot, float high, glm::vec2 shade);

    /// What frames an old-town front close by, round the bays that `ReliefBay` stands out: the wall's ends where it
    /// stands out, a plinth under a ground floor that does (else a band under the first floor), bands at the other
    /// floors on some houses, quoins or pilasters up the corners of some, and a cornice under the eaves, or a plain
    /// band where the house has none. A house without a shop has a hood over its door.
    void OldTownFront(const Style& s, const OldTownRelief& relief, glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width,
                      float step, int doorColumn);

    /// m before a street front's wall that is its own to hang an awning or a sign over.
    static constexpr float kBeforeAFront = 2.0f;
    /// m that an awning and an old-town trader's sign reach out from the wall.
    static constexpr float kAwningReach = 1.45f, kTradeSignReach = 1.15f;
    static constexpr float kCanopyReach = 1.3f, kHangingSignReach = 2.3f;  ///< m: an office's shop's metal canopy and sign
    static constexpr float kBladeBesideBoard = 0.4f;                       ///< m from the end of a shop's board to its hanging sign
    static constexpr float kCornerInset = 0.3f;                            ///< m from its front's end to an awning's

    /// Of a length that hangs from the `wall`th street wall from `middle` to `half` m either way along `along`,
    /// reaching `reach` m out along `facing`, the part that stands before no other front, from its own ends in;
    /// none when less than `least` m is left. Where a street bends the fronts on its inner side turn towards each
    /// other, and an awning that ran to its own front's end hung on before the next house; round a corner where the
    /// next front turns away it keeps back by as much as it reaches round the corner.
    [[nodiscard]] std::optional<std::pair<float, float>> ClearOfTheNextFronts(size_t wall, glm::vec3 middle, glm::vec3 along,
                                                                              glm::vec3 facing, float half, float reach, float least) const;

    /// Draws later, once every street front stands, in the cell of the house being built now: what hangs out from
    /// a front, which keeps from before the fronts beside it.
    void WhenTheFrontsStand(std::function<void()> draw);

    /// A canvas awning over a shop front from `top`, the foot of its fascia on the wall, `width` long: striped
    /// canvas sloping out over the pavement with a valance at its front, in lengths of a few metres so that the
    /// stripes keep their width, and a cheek at each end that closes it against the wall.
    void Awning(glm::vec3 top, glm::vec3 along, glm::vec3 facing, float width, int kind);

    /// A fixed canopy over an office's shop front: a slim slab of metal standing out from the wall.
    void Canopy(glm::vec3 top, glm::vec3 along, glm::vec3 facing, float width, uint32_t metal = kCanopyMetal);
    static constexpr uint32_t kCanopyMetal = 0x3b4047;  ///< sRGB: a dark grey
    /// The piers of stone along the front of an office whose lobby stands back under the floors above, one between
    /// every two bays and one at each end: `wallFront` is the middle of the front's foot, `high` m their height.
    /// Under them the walk's pale ceiling, with a light in every bay that is lit with the street lamps.
    void Arcade(const Style& s, glm::vec3 wallFront, glm::vec3 along, glm::vec3 facing, float width, float high);
    /// One bay of the wall at the back of such a walk, `width` by `high` m over `lo`, the middle of its foot: the
    /// lobby's doors, or a window of the shop of `display` that rents the rest of the ground floor.
    void ColonnadeBay(glm::vec3 lo, glm::vec3 facing, float width, float high, bool door, int doorKind, FacadeAtlas::ShopDisplay display);
    static constexpr glm::vec4 kColonnadeCeiling{0.74f, 0.71f, 0.66f, 1.0f};  ///< linear: a pale granite

    /// A shop's name on a board hung square to the wall from an iron bracket over the pavement, so that it reads
    /// from down the street: `at` is where the bracket leaves the wall, over the shop's end.
    void HangingSign(glm::vec3 at, glm::vec3 facing, glm::vec3 along, int sign, bool lit);

    /// An old-town trader's sign on an iron arm with a stay under it, hung square to the wall so that what the shop
    /// sells reads from down the street: `at` is where the arm leaves the wall. It is drawn with the fronts' relief,
    /// within `kReliefReach`: the old town has a shop in most houses, and a street of signs from afar cost more than
    /// its fronts.
    void TradeSign(glm::vec3 at, glm::vec3 facing, glm::vec3 along, FacadeAtlas::ShopDisplay display);

    /// What stands between an office's front and the pavement in Northgate, off the walking line: trees in grates
    /// and a bench before the offices, bollards either side of a lobby's door, and planters and a bench
    /// before the shops, whose awnings and canopies leave no room for a crown. Nothing stands where a corner's
    /// paving or another street begins, nor by a stop's shelter.
    /// A shop's planter of clipped shrubs on its forecourt, at the end of its front that it was given or else at the
    /// other, wherever it keeps out of the way to every door; none where it would stand before a door at both.
    struct PendingPlanter {
        glm::vec3 at, otherEnd, along;
        glm::vec4 colour;
    };
    static constexpr glm::vec2 kPlanter{1.8f, 0.8f};  ///< m long and deep
    void Planters();

    void Forecourt(const House& h, size_t r);

    /// A café's tables out on the pavement under its awning: a round top with a cloth in the awning's colour on a
    /// post with a foot, and two chairs each, facing each other across it.
    // A diner's chest stands a hand's breadth back from the table's edge, its top at the waist, the forearms
    // reaching to the edge above it: with the chairs any nearer, the top ran through the diners as the camera saw them.
    static constexpr float kCafeTableRadius = 0.37f;  ///< m
    static constexpr float kCafeTableTop = 0.73f;     ///< m over the pavement
    static constexpr float kCafeChairOut = 0.72f;     ///< m from the table's middle to a chair's
    static constexpr float kCafeTablesApart = 2.4f;   ///< m between two tables' middles at the least, their chairs back to back
    void CafeTables(glm::vec3 wallPoint, glm::vec3 along, glm::vec3 facing, float width, const glm::vec4& awning);

    /// A bistro chair on `at`, its seat facing `facing`: a timber seat and back on one dark post.
    const CitySeat& CafeChair(glm::vec3 at, glm::vec3 facing, const glm::vec4& wood);

    /// The iron post and foot of a café's table or chair on `at`: a few centimetres across, less than a pixel beyond
    /// the fronts' relief, within whose reach alone it is drawn (the material "Relief"). Its shadow falls as a thin
    /// caster's does.
    void IronStand(const Mesh& stand, glm::vec3 at) {
        const glm::mat4 place = glm::translate(glm::mat4(1.0f), at);
        Near("Casters").Append(stand, place);
        WithinRelief(stand, place);
    }

    /// A picture of the facade atlas standing on a wall: bottom centre `lo`, just in front of the wall, its corners
    /// taken from the atlas at `bottomLeft` and `topRight` as one sees it from the street. A `flat` one, such as a
    /// sign whose letters light up, has no windows set back behind it (`kFlatPicture`).
    static void Picture(Mesh& mesh, glm::vec3 lo, glm::vec3 facing, float w, float h, glm::vec2 bottomLeft, glm::vec2 topRight,
                        const glm::vec4& colour, bool flat = false);

    /// A quad with a picture on it: corners bottom left, bottom right, top right and top left as the picture stands
    /// on it, turned to face along `facing`.
    static void Textured(Mesh& mesh, const std::array<glm::vec3, 4>& corners, glm::vec2 bottomLeft, glm::vec2 topRight,
                         const glm::vec4& colour, const glm::vec3& facing);

    /// A flat rectangle on a wall: bottom centre `lo`, in front of it by `offset`.
    static void Pane(Mesh& mesh, glm::vec3 lo, glm::vec3 along, glm::vec3 facing, float w, float h, float offset, const glm::vec4& colour) {
        glm::vec3 p = lo + facing * (0.02f + offset);
        glm::vec3 a = p - along * (w * 0.5f), b = p + along * (w * 0.5f);
        Quad(mesh, a, b, b + glm::vec3(0, h, 0), a + glm::vec3(0, h, 0), colour, facing);
    }

    bool Garden(glm::vec3 houseFront, glm::vec3 along, glm::vec3 out, float width, float setback, std::span<const glm::vec3> pavementBack,
                bool wantsDrive);

    /// Whether a landmark stands on the skyline past the streamed cells: those over the roofs round it, and the
    /// chapels' spires over the gardens round them.
    static bool OnTheSkyline(const PlanLandmark& landmark) { return OverTheRoofs(landmark) || landmark.kind == "chapel"; }
    /// Whether a landmark lies low, under the roofs or on open ground, and is seen past the streamed cells only in its
    /// outline: the school, the university, the depot, the ships and the warehouses.
    static bool LowOnTheSkyline(const PlanLandmark& landmark) {
        static const std::set<std::string, std::less<>> low = {"school", "university", "depot", "ship", "warehouses"};
        return low.contains(landmark.kind);
    }

    /// Whether a landmark stands over the roofs round it and is seen from across the town.
    static bool OverTheRoofs(const PlanLandmark& landmark) {
        static const std::set<std::string, std::less<>> tall = {"tower",   "clocktower", "station",    "church",
                                                                "stadium", "crane",      "lighthouse", "watertower"};
        return tall.contains(landmark.kind);
    }

    /// One of the plan's landmarks, the `index`th; one that is a building of its own and would stand on a street
    /// fails the bake, naming it and the street. Returns what it built, near and afar.
    MeshSet Landmark(const PlanLandmark& landmark, size_t index);

    /// A tower of offices 22 m a side and `height` m to its roof, turned along `along`, glazed on all four sides: a
    /// lobby of dark stone, then a band of glass for every storey between spandrels of the tower's cladding (`tint`)
    /// that stand proud of it, and corner piers the whole height, so that the sun draws a line of shade under every
    /// floor; crowned by two storeys set back under a thin roof, and a mast. The glass is a picture on the walls'
    /// material, whose offices light up after dark, the same near and afar; the spandrels' and piers' relief is
    /// drawn close by only, where it shows. The walls behind the glass stand back between the piers, and the
    /// crown's behind its own: a tower is seen from across the town, where the depth buffer cannot tell a picture a
    /// few centimetres before its wall from the wall, and the two broke each other into ragged patches.
    void OfficeTower(glm::vec3 at, glm::vec3 along, float height, const glm::vec4& tint);

    /// A square tower of `width` m a side on `foot`, turned along `along`: a plinth, a shaft up to `shaft` m, a belfry
    /// whose pairs of openings show dark on every side, a clock on every face under it, a cornice, and a pyramid
    /// roof `roof` m high with a gilded finial. Of the cell's walls and roofs, so that it costs no draw call of its
    /// own; clocks and openings stay from afar, where the tower is what shows over the roofs round it.
    void ClockTower(glm::vec3 foot, glm::vec3 along, float width, float shaft, float roof, const glm::vec4& stone, const glm::vec4& trim,
                    const glm::vec4& cap);

    /// A hall of `size` (its length along `along`, its height to the eaves, its depth) whose middle stands on `base`,
    /// under a pitched roof of `look`'s covering whose ridge runs along it `rise` m over the eaves, with gable ends;
    /// and its collider.
    void GabledHall(glm::vec3 base, glm::vec3 along, glm::vec3 size, float rise, FacadeLook look, const glm::vec4& wall,
                    const glm::vec4& roof);

    /// The windows of a landmark's wall, in the look of `kind`'s houses: `floors` storeys of bays on the wall of
    /// `width` m whose foot's middle is `wallPoint`, facing `facing`, a door in the middle of the ground floor.
    void LandmarkWindows(District::Kind kind, int windowKind, glm::vec3 wallPoint, glm::vec3 facing, float width, int floors,
                         float floorHeight, float bay, const glm::vec4& wall, const glm::vec4& trim, int cornice, bool door = true);

    /// Meadowside's board school: a two-storey range of red brick under a slate roof between two gabled wings that
    /// come forward to the street, a bell tower over the door in the middle (a belfry of white boards under a slate spire), tall enough to
    /// show over the roofs of the lane that leads up to it, and a tarmac playground in front behind a low wall. Its front looks along
    /// `out`.
    void School(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// Meadowside's chapel, a village church and no town's: a nave of red brick under a steep slate roof with lancet
    /// windows in pale stone down its sides, and at its west end a brick tower with stone quoins and string courses,
    /// a belfry of white weatherboarding with louvred openings, and a tall octagonal spire of dark shingles with a
    /// gilded vane, whose point shows over the gardens from down the lanes. It keeps no clock: the old town's towers
    /// do. The nave runs along `along`.
    void Chapel(glm::vec3 at, glm::vec3 along, glm::vec3 out);
    static constexpr float kChapelTower = 12.5f;  ///< m along a chapel's nave from its middle to its tower's

    /// The size of one of Meadowside's towers, m: half its width, and the heights of its brick shaft, its belfry and
    /// its spire.
    struct TowerSize {
        float half, shaft, belfry, spire;
    };

    /// One of Meadowside's towers, its foot's middle on `foot`: a brick shaft with stone quoins, a string course and
    /// a band under the belfry, a belfry of white weatherboarding with a louvred opening in each side, and a spire of
    /// `sides` faces in `cap` (eight for a chapel's shingles, four for a school's slate) under a gilded vane; no clock,
    /// which the old town's towers have.
    void MeadowsideTower(glm::vec3 foot, glm::vec3 along, TowerSize size, const glm::vec4& brick, const glm::vec4& stone,
                         const glm::vec4& cap, int sides);

    /// The square before a chapel's tower, where its street front opens to it: flags of pale stone in a darker frame,
    /// laid from the tower's foot out towards the streets about as far as it keeps clear of their pavements and of
    /// what is built, a stone cross on its steps in the middle, flower beds either side of the way to the door,
    /// benches round it looking in, a lamp at each corner and a lime behind each bench row's end. What it takes is
    /// kept off the houses, so that the street front opens onto it. The chapel's tower stands `kChapelTower` m back
    /// along its nave from `at`, the square beyond it.
    void ChapelSquare(const PlanLandmark& landmark);

    /// A bed of flowers of `size` (along `along`, across) on `centre` at `ground` m: dark earth in a low stone rim,
    /// and clumps of red, yellow, white and purple flowers in it, each of a tinted hedge's leaves.
    void FlowerBed(glm::vec3 centre, glm::vec3 along, glm::vec2 size, float ground, int seed);

    /// Linden's university: a long hall of pale stone of four tall storeys under a slate roof, and over its door in
    /// the middle a campanile that is seen over the terraces about, with a lawn and a path before it. Its front looks
    /// along `out`.
    void University(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// Northgate's station: a front building of stone with tall windows and its clock tower over the entrance in the
    /// middle, looking along `out` across its paved square down the road that leads to it, and behind it the train
    /// shed's glazed vault.
    void Station(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// The stadium in the park: four stands round the pitch, each a rake of seats under a roof that overhangs it,
    /// with a back wall to the park, and at the corners four floodlight masts that show over the trees. The pitch
    /// runs along `along`. Its `name` stands in the club's blue in big letters along the stand that looks along
    /// `out`, so that from the park's roads it reads at once as the town's ground.
    void Stadium(glm::vec3 at, glm::vec3 along, glm::vec3 out, const std::string& name);

    /// The outside of one of the stadium's stands, on its back wall at `outer` (`halfLength` m either way along
    /// `run`, `back` m high, facing `away`): a darker plinth with the turnstiles' gates in it, ribs that carry the
    /// stand, and a band in the club's blue under the roof, so that from the park's roads it reads as a stadium and
    /// not as a blank box. Each stands off the wall by enough that the distant ring draws it without flicker.
    void StandFront(glm::vec3 outer, glm::vec3 run, glm::vec3 away, float halfLength, float back);

    /// The market square's fountain on `at`, where its paving rings it: an eight-sided stone basin with a broad rim, and
    /// out of its water a column that carries a bowl brimming over and a finial.
    void Fountain(glm::vec3 at);

    /// What a market square has besides its market: café tables under parasols along the row of fronts that faces
    /// the street across it (`at`, `along` and `out` as for `MarketPaving`), and bicycles in their stands by the street.
    void SquareLife(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// A parasol over a café table whose foot is at `foot`: a pole and a canopy of six sides in `canvas`.
    void Parasol(glm::vec3 foot, const glm::vec4& canvas);

    /// A bicycle stand of bent steel on `at`, square to `along`, with a bicycle in it, its front wheel towards
    /// `facing`, unless `empty`; the bicycle's frame in `paint`. Close by alone, as the fronts' relief is.
    void BikeStand(glm::vec3 at, glm::vec3 along, glm::vec3 facing, bool empty, const glm::vec4& paint);

    /// The wares laid out on a market stall's counter at `at` (as `MarketStall` has it): crates of fruit, vegetables or
    /// flowers in a row, which `seed` picks.
    void StallWares(glm::vec3 at, glm::vec3 along, glm::vec3 out, int seed);

    /// A string of small flags hung from a cord that sags between `from` and `to`, their colours in turns that `seed`
    /// starts, seen from both sides, and bulbs between them that are lit with the street lamps.
    void Bunting(glm::vec3 from, glm::vec3 to, int seed);
    static constexpr float kBuntingHeight = 4.4f;   ///< m where the market's bunting is tied to the lamps
    static constexpr float kBuntingSpacing = 0.9f;  ///< m from flag to flag
    static constexpr float kBulbSpacing = 2.0f;     ///< m from bulb to bulb along the bunting's cord

    /// The market square's paving, laid over its setts (44 by 30 m round `at`, 0.161 m up): a frame of pale granite
    /// round the edge, bands of it across the square in a grid that stops at a ring round the fountain; and trees in
    /// stone planters along the sides between the stalls, with a bench against each.
    void MarketPaving(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// The water tower on Park Hill: an octagonal shaft of brick with a few narrow windows, and on it the round
    /// tank under a shallow cone of copper.
    void WaterTower(glm::vec3 at, glm::vec3 along);

    /// The houses that close the market square: a row of narrow old-town fronts along its far side and one along its
    /// end, facing it across a strip of pavement, with shops on their ground floors. The near side is the street's;
    /// the other end is the church's.
    void SquareFronts(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// A straight beam of square section `thickness` from `a` to `b`.
    static void Beam(Mesh& mesh, glm::vec3 a, glm::vec3 b, float thickness, const glm::vec4& colour);

    static constexpr float kPierLength = 72.0f;  ///< m out from the quay's edge
    static constexpr float kPierWidth = 7.0f;    ///< m

    /// A stone pier out from the quay along `along`, that closes a little fishing harbour off the sound: walls of dressed
    /// stone down into the water with timber fenders, paving on top with bollards along both edges and a pair of lamps,
    /// boulders heaped along its seaward side, and at its head a green beacon with its lantern.
    void Pier(glm::vec3 at, glm::vec3 along);

    /// A small crane on the fish quay for landing the catch: a round post on a plinth, a jib out over the water along
    /// `out` braced from the post, and a hook block on its rope.
    void Hoist(glm::vec3 at, glm::vec3 out);

    /// A quay crane on its portal, which straddles the rails along the quay: braced legs, the machine house and the
    /// operator's cab, and a boom reaching out over the water (along `out`) with its ties back to an A-frame.
    void Crane(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// A ship or a fishing boat lying at its mooring, bow along `along`: a hull with a red band at the waterline
    /// and a pointed bow, its deck, and above it a cargo ship's white bridge at the stern with its funnel and
    /// containers on deck, or a boat's wheelhouse and mast. The seed picks the colours.
    void Vessel(glm::vec3 at, glm::vec3 along, bool ship, int seed);

    /// A quay's edge near `p`: the nearest point of it and the way it runs, if one lies within `reach` m.
    [[nodiscard]] std::optional<std::pair<glm::vec2, glm::vec2>> QuayEdgeNear(glm::vec2 p, float reach) const;

    /// The lines that hold a ship `2 l` m long and `2 b` wide alongside the quay it lies at: from fairleads at its
    /// bow and stern out ahead and astern, and the two springs back across each other amidships, each to a bollard
    /// of its own on the quay's edge, sagging a little between.
    void MooringLines(glm::vec3 at, glm::vec3 along, float l, float b, float deck);

    /// A fishing boat `length` m long lying at its mooring, bow along `along`: a round-bilged hull that rises to a
    /// sharp bow and ends in a flat transom, in `paint` over a red bottom, under a white rubbing strake; a wooden deck;
    /// a wheelhouse with windows all round under a roof that overhangs its front; a mast with a cross-tree and its
    /// stay; a fish box and a lifebuoy. `pick` (0 to 1) varies the mast. Close by the hull has seven stations, from
    /// afar three.
    void FishingBoat(glm::vec3 at, glm::vec3 along, float length, const glm::vec4& paint, float pick);

    static constexpr float kDepotHalfWidth = 30.0f;  ///< m, half the hall's front
    static constexpr float kDepotHalfDepth = 15.0f;  ///< m
    static constexpr float kDepotYardDepth = 52.0f;  ///< m from the hall's front to the fence on the street
    static constexpr float kDepotBaysFrom = 16.0f;   ///< m along the front from the hall's middle: the parking bays
    static constexpr float kDepotBayWidth = 4.2f;    ///< m
    static constexpr int kDepotBays = 4;

    /// The company's depot: a long hall of five bays under a pitched roof with roof lights, its doors, two of them open
    /// on the dark hall, a lettered fascia and an office at one end; in front a concrete yard with parking bays, a
    /// walkway, lamps, a fence with a gate, and lawns, hedges and trees along the sides. `at` is the hall's middle on
    /// the ground; `out` points from its front across the yard.
    void DepotYard(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// The hall's front: five doors between posts, two open, roof lights over them, and the fascia with its name.
    void DepotFront(glm::vec3 at, glm::vec3 along, glm::vec3 out, float wallTop);

    /// The hall seen through an open door, drawn in the door's plane as a picture in depth: a concrete floor with
    /// its yellow line, the side walls and the ceiling running in towards a back wall, lamps along the ceiling.
    /// Lighter near the door, darker inside, so that it reads as a lit hall from the yard at the cost of a few
    /// triangles. `foot` is the middle of the door's sill.
    void Doorway(glm::vec3 foot, glm::vec3 along, glm::vec3 out, float width, float height);

    /// Capital letters of the bake's 5 x 7 face, each run of lit pixels in a row one quad, `pixel` m a pixel, centred
    /// on `bottom` and facing `out`.
    void Lettering(glm::vec3 bottom, glm::vec3 along, glm::vec3 out, const std::string& text, float pixel, const glm::vec4& colour);

    /// Two storeys of offices at the hall's end, with a lit window or two, a door and a flat roof.
    void DepotOffice(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// The yard: concrete with bays and a walkway, lamps, the fence with its gate, and green along the sides.
    void DepotGrounds(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// What a working yard has standing about: a wash gantry over the lane, the bins and a notice board by the office
    /// end, cones round the garage's stand, planters at the hall's corners and the company's flags at the gate.
    void DepotYardKit(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// Where the buses drive through the yard: a dark tarmac lane along the hall and one from the gate, with their
    /// lines, a zebra crossing from the office, and a hatched box that keeps the closed end door clear.
    void DepotLanes(glm::vec3 at, glm::vec3 along, glm::vec3 out);

    /// The land round and under the city, the sound and the bay to the south with the bay's far shore, and green
    /// hills all round. It is one piece, kept out of the cells.
    /// True for a square of the town, flat ground, that the water's edge runs through.
    bool Shore(float x, float z, float step) const;

    /// Whether a corner of the water's outline lies inside the square of `step` m from `at`.
    [[nodiscard]] bool WaterPointIn(glm::vec2 at, float step) const;

    /// The dry part of a square of the shore, as a flat polygon whose edge runs through the points where the
    /// square's sides cross the water's edge: a straight shore comes out exact, a corner is cut within the square.
    void LandOf(Mesh& mesh, glm::vec2 at, float step, const glm::vec4& colour) const;

    /// How far (m) a point outside the town lies inland of the open coast: the hills rise west, east and north of
    /// the city; south of the sound the two shores wind in bays and points and fall back as it widens into a bay,
    /// whose far shore runs in long points under two kilometres south of the harbour. Below 0 lies seaward.
    static float Inland(float x, float z);

    /// How far (m) the land reaches inland of the coast west, east and north of the town, where the ground ends on
    /// the crest of the outer ridge; to the south it ends at `kSouthEdge`.
    static constexpr float kGroundReach = 960.0f;
    static constexpr float kSouthEdge = -2800.0f;  ///< m

    /// The ground outside the town: hills inland that climb to a ridge along the ground's edge, whose crest closes
    /// every view out of the town and hides that the land ends there; and in the sound and the bay a sea floor that
    /// sinks away from the shore, so that the water meets the land wherever it crosses it.
    static float GroundHeight(float x, float z);

    /// How thickly wooded the hills are at a point, 0 on open pasture to 1 in a wood: broad woods over the slopes,
    /// which from the town read as dark patches on the green, and more of them up on the far ridges, which would
    /// otherwise pale into the haze in the full sun.
    static float Woodland(float x, float z) {
        const float wood = std::sin(x * 0.0071f + 0.8f) * std::cos(z * 0.0059f - 0.4f) + 0.45f * std::sin(x * 0.019f + z * 0.013f);
        const float far = std::clamp((Inland(x, z) - 300.0f) / 500.0f, 0.0f, 1.0f);
        return std::clamp((wood - 0.1f + 0.6f * far) * 2.5f, 0.0f, 1.0f) * std::clamp(GroundHeight(x, z) / 20.0f, 0.0f, 1.0f);
    }

    /// The land as the tyres feel it: the harbour's slabs, Northgate's paved ground and the grass everywhere else.
    void LandSurfaces(MeshSet& land, MeshSet& into) const {
        into[Surface::Quay] = land["Quay"];
        for (const Mesh* ground : {&land["Ground"], &land["Lawn"]})
            GroundSurfaces(*ground, into);
    }

    /// The triangles of `ground` by the surface the tyres feel: Northgate's paving or grass.
    void GroundSurfaces(const Mesh& ground, MeshSet& into) const;

    void Ground();

    CityCells Cut();

    const CityPlan& plan;
    const CityNetwork& city;
    std::mt19937 random;
    std::vector<int> meetings;        ///< by junction: the road ends that meet there
    std::set<int> crossingJunctions;  ///< with lights and zebras: the traffic waits behind them
    std::set<int> cornerJunctions;    ///< with zebras clear of the cars that give way
    std::vector<CityZebra> zebras;
    std::vector<CityWaitLine> waitLines;
    /// m back from the junction where the cars of each arriving lane wait, as the game's traffic has them.
    std::unordered_map<Taviq::Kelvor::ERIRoadLaneReference, float> setbacks;
    MeshSet near;       ///< drawn close by only
    MeshSet both;       ///< drawn near and far
    MeshSet farOnly;    ///< drawn far only
    Mesh solids;        ///< never drawn: the colliders of houses
    Mesh trunks;        ///< and of the trees and hedges, which go with the vegetation
    Mesh viewBlockers;  ///< never drawn: what the chase camera keeps out of and walkers step round
    MeshSet drivable;   ///< never drawn: every carriageway and junction, for the colliders, by surface
    std::map<std::pair<int, int>, MeshSet> anchoredNear, anchoredBoth, anchoredFar;
    /// The meshes of the surfaces walked on, each with how many of its indices `underfoot` holds already.
    std::vector<std::pair<const Mesh*, size_t>> laid;
    std::set<const Mesh*> laidInto;
    Underfoot underfoot;
    MeshSet skyline;   ///< see `CityCells::skyline`
    Mesh farTown;      ///< every building's far shape, in the game's frame, which joins the skyline
    Mesh farTownAfar;  ///< and as seen from further still: a row of houses as one
    /// Every tree's crown from across the town, in the game's frame, by the square of the grove it stands in (see
    /// `Groves`), which join the skyline.
    std::map<std::pair<int, int>, std::vector<Mesh>> farTrees;
    std::optional<std::pair<int, int>> anchor;
    MeshSet ground;
    std::map<std::pair<int, int>, std::vector<glm::vec3>> lamps;
    std::map<std::pair<int, int>, std::vector<CityFigure>> figures;
    std::vector<CitySeat> seats;
    std::vector<CityTable> tables;
    std::vector<CityDoor> doors;
    std::vector<CityFixture> fixtures;
    std::vector<std::pair<glm::vec3, glm::vec3>> benchesSet;  ///< where each bench stands and the way it faces
    std::vector<PendingPlanter> pendingPlanters;
    /// The streets' signs, whose places are kept, waiting for the junctions' pavements to stand on (see `EndSigns`).
    std::vector<std::function<void()>> pendingSigns;
    /// Every street front's wall, in the order they are built: what hangs out over the pavement from the fronts
    /// beside it keeps from before it.
    std::vector<CityFront> streetWalls;
    std::vector<std::function<void()>> pendingOverhangs;  ///< see `WhenTheFrontsStand`
    /// A stretch of the park's edge along the `road`th street, `width` m long round `mid`, the pavement's back `front`
    /// m out along `out`: where it may have a group of people on its lawn in sight of the street, and its bounds
    /// unless it is `open`, as to a car park.
    struct PendingEdge {
        glm::vec3 mid, along, out;
        float front;
        size_t road = 0;
        float width = 0.0f;
        bool open = false;
        float from = 0.0f;  ///< m along the street's middle where the stretch begins
    };
    std::vector<PendingEdge> parkEdges;
    std::map<std::pair<int, int>, std::vector<CityParkedCar>> parkedCars;
    std::map<std::pair<int, int>, std::vector<CityProp>> props;
    std::vector<Footprint> plots;
    std::vector<Footprint> stands;
    /// Each junction's kerb, round its asphalt and across the mouths of its roads, plan x and z.
    std::vector<std::vector<glm::vec2>> rims;
    /// The pieces of every carriageway, by the square of `kStreetGrid` m that they reach into.
    struct StreetPiece {
        glm::vec2 a, b;
        float half;
        size_t road;
    };
    static constexpr float kStreetGrid = 16.0f;
    std::map<std::pair<int, int>, std::vector<StreetPiece>> streetGrid;
    /// The same pieces by every square that their pavements reach into, and a metre more.
    std::map<std::pair<int, int>, std::vector<StreetPiece>> kerbGrid;
    std::vector<CityTrafficLight> trafficLights;
    bool shopping = false;  ///< the street front being built is a shopping street's
    std::vector<CityShopSign> shopSigns;
    /// The houses being built close a row round a corner, where the walkers cross: nobody stops at their windows.
    bool turningCorner = false;
    /// The ground plans of the plots whose houses are no rectangle, by the plot: the corners' houses, each cut to
    /// the walls it shares with its neighbours.
    std::map<size_t, std::array<glm::vec2, 4>> groundPlans;
    FacadeAtlas facades{StreetNames(plan)};
    const MeshSet bench = StreetBench();
    const MeshSet treeGrate = TreeGrate();
    const StreetLampShape streetLamp = StreetLamp();
    /// The streets' own lamps, at the back of the pavement: an arm long enough to hang the head over the gutter.
    static constexpr float kLampBack = 2.0f;  ///< m behind the kerb
    static constexpr float kLampOver = 0.2f;  ///< m that a street lamp's head reaches out over the road
    static constexpr float kLampHead = 6.1f;  ///< m from the road up to a street lamp's head
    /// Where the chase camera stands while a bus waits at a stop: from `x` to `y` m behind the shelter, `z` m up.
    static constexpr glm::vec3 kStopCamera{18.0f, 34.0f, 8.6f};
    /// m from the chase camera within which a street lamp begins to give way, as the shader has it
    static constexpr float kCameraNear = 7.0f;
    static constexpr float kLindenTreeStep = 11.0f;  ///< m between two of Linden's avenue trees
    /// How much of its bay a door's opening takes, in its frame, as the front's pictures draw it: a shop's between
    /// its side lights, a house's, and an office's glass doors or the harbour's loading doors.
    static constexpr float kShopDoorway = 0.45f;
    static constexpr float kWideDoorway = 0.85f;
    static constexpr float kTradeSignSight = 40.0f;                          ///< m within which no two traders' signs show the same wares
    std::vector<std::pair<glm::vec3, FacadeAtlas::ShopDisplay>> tradeSigns;  ///< where each hangs, and what it shows
    static float Doorway(FacadeLook look) { return look == FacadeLook::Harbor || look == FacadeLook::Northgate ? kWideDoorway : 0.5f; }
    static constexpr float kDoorWay = 4.0f;     ///< m out from a door over which a tree would stand in its way
    static constexpr float kTrunkClear = 0.5f;  ///< m from a doorway's side to a trunk's middle
    const StreetLampShape roadLamp = StreetLamp(6.2f, kLampBack + kLampOver);
    /// High enough on the wall to pass over the chase camera's view, reaching out to over the pavement's edge: from
    /// the old town's fronts at the pavement's back, and from Linden's half a metre behind it.
    const StreetLampShape wallLamp = WallLamp(5.8f, 1.35f);
    const StreetLampShape lindenWallLamp = WallLamp(5.8f, 1.75f);
    /// Meadowside's streets of houses and gardens, lit more closely than a main road by lower lanterns.
    const StreetLampShape meadowLamp = PostLantern(4.8f, 0.9f);
    /// The park's paths, by lower lanterns still, their arms short over the gravel.
    const StreetLampShape parkLamp = PostLantern(3.8f, 0.35f);
    static constexpr float kParkLampStep = 40.0f;    ///< m along a park's path between two of its lanterns
    static constexpr float kParkLampSight = 36.0f;   ///< m from a street's middle within which a park's path is lit
    static constexpr float kMeadowLampStep = 22.0f;  ///< m between two of Meadowside's street lamps
    static constexpr float kLampStep = 30.0f;        ///< m between two street lamps elsewhere
    std::vector<PendingLamp> pendingLamps;
    /// Where one of Linden's avenue trees is to stand, its grate square to `out`; `taken` by a café's awning.
    /// Where one of Linden's avenue trees will stand once the houses do.
    struct AvenueSpot {
        glm::vec3 at{0.0f};
        glm::vec3 out{0.0f};
        bool taken = false;  ///< given up to a café's awning
    };
    std::vector<AvenueSpot> avenueSpots;
    std::vector<std::array<bool, 2>> driven;  ///< by road: whether a route drives its left and its right lanes
    std::vector<Footprint> houseFronts;       ///< the plots of the houses along the streets
    /// The harbour's quay edges, from `a` to `b` with the land along `outward`, whose cargo is set down last.
    std::vector<std::tuple<glm::vec3, glm::vec3, glm::vec3, int>> workingQuays;
    std::vector<glm::vec3> streetTrees;  ///< the trunks of the trees along the avenues' pavements
    std::vector<Footprint> parkPaths;    ///< the park's paths, benches and hedges, which its trees keep off
    std::vector<Footprint> vistas;       ///< the park's open views from its streets down to its water, kept free of trees
    const MeshSet trafficSignal = TrafficSignal();
    /// What stands on the pavements, the squares and the quays, by the square of `kStandingGrid` m that its foot is in.
    std::map<std::pair<int, int>, std::vector<Standing>> standing;
};

}  // namespace Bake::Town
