#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "city/CityNetwork.h"
#include "city/CityPlan.h"
#include "kit/Image.h"
#include "kit/Model.h"

namespace Bake {

inline constexpr float kCellSize = 100.0f;  ///< m
inline constexpr int kCellColumns = 15;     ///< x from 0 to 1500: the city and a spare cell each side
inline constexpr int kCellRows = 20;        ///< z from 0 to 2000
/// The "fadeNear" of the materials that draw the street lamps ("Satin" and "LampGlow"), so that each lamp gives way
/// before the chase camera as a whole (see `PackTreeOffset`). They hold no clumps of leaves, whose reach from the line
/// of sight the value would be: anything over 0 does.
inline constexpr float kLampsGiveWay = 1.0f;
/// The light at the heart of a lamp's pool on the ground, the vertex alpha of all its corners: the game fades it out
/// from there to nothing at the pool's rim.
inline constexpr float kPoolHeart = 0.6f;
/// The lamp number of a pool's vertices: below 0 and above the street lamps' packed ways (-0.5 and under), so that
/// the game knows a pool from a glow's sprite (over 0) and from the light thrown by a car's beam (0).
inline constexpr float kPoolLamp = -0.25f;
/// The lamplight of the town's lit rooms after dark (linear RGB, the fronts' "windowGlow"), which each room tints: a
/// deep warm, so that the tone curve leaves it warm rather than paling it to cream.
inline constexpr std::array<float, 3> kWindowGlow{1.0f, 0.52f, 0.2f};

/// m from the eye within which the old town's fronts stand out round their windows and doors, with their sills,
/// bands, quoins and cornices, Linden's pilasters show their faces, and the benches' iron ends and the cafés' tables'
/// and chairs' iron posts are drawn (the cells' material "Relief"); further off the
/// fronts' pictures alone look the same, and the rest is less than a pixel.
inline constexpr float kReliefReach = 60.0f;

/// The lamp number that marks a picture of the fronts' material as flat: the windows of the walls close by sit back
/// behind them, and the see-through texels of a sign's lit letters are no window.
inline constexpr float kFlatPicture = 1.0f;

/// What the streets, buildings and props of the city look like, cut into cells: near and far meshes of each cell in
/// the cell's own frame (its corner at the origin), by material.
/// Where a junction's traffic light stands, in the game's frame: the game hangs its lamps there.
struct CityTrafficLight {
    int junction = -1;
    glm::vec3 at{0.0f};      ///< m, the foot of the pole on the kerb
    glm::vec3 facing{0.0f};  ///< the way its lamps look
};

/// A line across a lane where its cars wait at a junction: the stop line at the lights, else the give-way line's
/// teeth, in the game's frame.
struct CityWaitLine {
    Taviq::Kelvor::ERIRoadLaneReference lane;
    glm::vec3 at{0.0f};  ///< m, the line's middle
    bool stop = false;   ///< the solid stop line of the lights
};

/// A zebra across a junction's road, from `from` to `to` m out from where the road meets the junction.
struct CityZebra {
    int junction = -1;
    int road = -1;
    float from = 0.0f;
    float to = 0.0f;
};

/// Somebody who stays at one spot of the town, standing or seated: by a shop's window, at a café's table, on a
/// bench or round the market's stalls; in the game's frame.
struct CityFigure {
    glm::vec3 at{0.0f};      ///< m: the feet of one who stands, the hips of one seated
    glm::vec3 facing{0.0f};  ///< level, the way the figure looks
    bool seated = false;
    float pick = 0.0f;  ///< 0 to 1, chosen by the place: which look the game dresses it in
};

/// Somewhere to sit that the town puts down, a bench or a café's chair; in the game's frame.
struct CitySeat {
    glm::vec3 feet{0.0f};    ///< m, the middle of what it stands on
    glm::vec3 facing{0.0f};  ///< level, the way one sitting on it looks
    float top = 0.0f;        ///< m from its feet up to the top of the seat
    float width = 0.0f;      ///< m of seat across `facing`
    float depth = 0.0f;      ///< m of seat along `facing`
    float forward = 0.0f;    ///< m the seat's middle lies in front of `feet`
    /// m of its stand across and along `facing`: the four corners where its legs meet the ground
    glm::vec2 stand{0.0f};
};

/// A street front's door on the ground floor; in the game's frame.
struct CityDoor {
    glm::vec3 at{0.0f};      ///< m, the middle of its foot on the wall
    glm::vec3 facing{0.0f};  ///< level, out of the wall
    float width = 0.0f;      ///< m of the doorway in its frame
};

/// A street front's wall at its foot; in the game's frame.
struct CityFront {
    glm::vec3 a{0.0f}, b{0.0f};  ///< m, its ends
    glm::vec3 facing{0.0f};      ///< level, out of the wall to the street
};

/// A café's round table out on the pavement; in the game's frame.
struct CityTable {
    glm::vec3 foot{0.0f};  ///< m, the middle of its stand on the ground
    float radius = 0.0f;   ///< m of its top
    float top = 0.0f;      ///< m from its foot up to the top's upper face
};

/// A car parked off the carriageway, in a yard's bay, a garden's drive or the town's parking bays; in the game's
/// frame.
struct CityParkedCar {
    glm::vec3 at{0.0f};      ///< m, the middle of the car's ground plan, on the ground
    glm::vec3 facing{0.0f};  ///< level, the way its nose points
    float room = 4.7f;       ///< m the bay has for the car's length: the game parks a model that fits
    float pick = 0.0f;       ///< 0 to 1, chosen by the place: which of the fitting models and paints
    bool van = false;        ///< a trader's van, such as those on the fish quay: the game parks one of the town's vans
};

/// m within which no two shops carry the same name: further than a driver reads a board down a street; and down
/// Northgate's long straight streets of offices as far as a driver sees the boards (`kOfficeSignSight`), where the
/// same name once came back among the next few.
inline constexpr float kShopSignSight = 60.0f;
inline constexpr float kOfficeSignSight = 120.0f;

/// A shop's name board over its window; in the game's frame.
struct CityShopSign {
    glm::vec3 at{0.0f};  ///< m, the middle of the wall under it
    float width = 0.0f;  ///< m of the wall that its shop's front takes
    int sign = 0;        ///< of the facade atlas's signs
    std::string name;
    float sight = kShopSignSight;  ///< m within which no other shop carries its name
    /// m, where the arm of the sign with its name hangs square to the wall, in Northgate: beside the board
    std::optional<glm::vec3> blade;
};

/// What the bus may knock over at the kerb, which the game stands apart from the cell's meshes so that it can fall:
/// a bin or a bollard, of the model `kStreetBinModel` or `kStreetBollardModel`; in the game's frame.
struct CityProp {
    std::string model;       ///< the file's name, in the city's folder
    glm::vec3 at{0.0f};      ///< m, its foot
    glm::vec3 facing{0.0f};  ///< level, the way its front looks
};
/// What stands fixed on the ground of the town's pavements, lawns and squares, and must keep off its carriageways,
/// where a bus would meet it: a tree's trunk, a lamp's, a sign's or a signal's post, a bench or a bin; in the game's
/// frame.
struct CityFixture {
    enum class Kind { Trunk, Post, Bench, Bin, Grate };
    Kind kind = Kind::Post;
    glm::vec3 foot{0.0f};  ///< m, the middle of where it meets the ground
    float reach = 0.0f;    ///< m round `foot` that it takes at the ground
};

/// The surfaces of what is driven on, by the names the game's ground materials give them: the roads' and the land's.
namespace Surface {
inline constexpr const char* Asphalt = "Asphalt";
inline constexpr const char* Setts = "Setts";
inline constexpr const char* Quay = "Quay";
inline constexpr const char* Paving = "Paving";
inline constexpr const char* Grass = "Grass";
/// The carriageways' surfaces.
[[nodiscard]] inline bool IsCarriageway(std::string_view surface) { return surface == Asphalt || surface == Setts; }
}  // namespace Surface

inline constexpr const char* kStreetBinModel = "street_bin.gltf";
/// The materials of the far town: past the distant ring of cells every building as a box under its roof, and
/// further off still each row of houses as one.
inline constexpr const char* kFarTownMaterial = "FarTown";
inline constexpr const char* kFarTownAfarMaterial = "FarTownAfar";
/// The material of every tree's crown as the skyline shows it past the distant ring: one of the vegetation's.
inline constexpr const char* kFarTreesMaterial = "Crowns";
inline constexpr const char* kStreetBollardModel = "street_bollard.gltf";

struct CityCells {
    std::map<std::pair<int, int>, MeshSet> near;
    std::map<std::pair<int, int>, MeshSet> far;
    std::map<std::string, Material> materials;
    MeshSet ground;  ///< the land, the sea and the hills round the city; never streamed
    /// What is driven on, whole and never streamed, for the scene's colliders, by the surface the tyres feel:
    /// asphalt and setts (the carriageways and junctions, cobbled in the old town), and the quays, paving and grass
    /// of the land (without the sea). See `Surface`.
    MeshSet surfaces;
    /// What the bus and the chase camera cannot pass through, whole and never streamed: a box round every house with its pitched roof, and
    /// apart from them one round every tree trunk, which is there only while the vegetation is; in the game's frame.
    Mesh solids;
    Mesh trunks;
    /// What only the chase camera keeps out of: lamp posts, shop awnings and shelters, which the bus brushes past at
    /// the kerb; in the game's frame.
    Mesh viewBlockers;
    std::vector<CityTrafficLight> trafficLights;
    std::vector<int> crossingJunctions;  ///< the junctions with lights and zebra crossings, behind which the traffic waits
    std::vector<CityZebra> zebras;
    std::vector<CityWaitLine> waitLines;  ///< every lane's line where the traffic waits at a junction
    /// Where each cell's street lamps shine from: the lamp heads, m, in the game's frame.
    std::map<std::pair<int, int>, std::vector<glm::vec3>> lamps;
    /// Who stands or sits about each cell, and what is parked there.
    std::map<std::pair<int, int>, std::vector<CityFigure>> figures;
    std::map<std::pair<int, int>, std::vector<CityParkedCar>> parkedCars;
    std::map<std::pair<int, int>, std::vector<CityProp>> props;
    std::vector<CitySeat> seats;          ///< every bench and café chair, with or without somebody on it
    std::vector<CityTable> tables;        ///< every café table, whose chairs are among `seats`
    std::vector<CityShopSign> shopSigns;  ///< every shop's board
    std::vector<CityDoor> doors;          ///< every street front's doors, which the trees along the pavement keep clear of
    std::vector<CityFront> fronts;        ///< every street front's wall, which the awnings and signs of the next keep from
    std::vector<CityFixture> fixtures;    ///< every trunk, post, bench, bin and tree grate
    /// The house fronts' pictures, which every cell's "Facade" surfaces sample, and where in it plain white lies.
    Image facadeAtlas;
    glm::vec2 facadeWhite{0.0f};
    /// The old town's setts, which the "Cobbles" surfaces repeat, those of its carriageways in arcs, which the
    /// "LaneSetts" repeat, and the asphalt that the near "Asphalt" repeats.
    Image setts;
    Image laneSetts;
    Image asphalt;
    Image quay;  ///< the harbour's slabs, which its "Quay" ground repeats
    Image lawn;  ///< the grass, which the "Lawn" surfaces, near by, and the land round the town repeat
    /// What each of the plan's landmarks is made of, near and afar, by material, in the game's frame: what a
    /// driver may see of it over the street fronts.
    std::vector<MeshSet> landmarks;
    /// The tall landmarks as from afar (towers, the station, the church, the stadium, the cranes and the lighthouse),
    /// under `kFarTownMaterial` and `kFarTownAfarMaterial` the far shape of every building, and under
    /// `kFarTreesMaterial` every tree's crown, by material, as the file holds them: what the town's skyline shows
    /// past the streamed cells.
    MeshSet skyline;
    Image farFronts;  ///< the one bay of a far building's front that its walls repeat
    /// The ground plan of every building and landmark, for the map: four corners each, plan x and z, m.
    std::vector<std::array<glm::vec2, 4>> footprints;
};

[[nodiscard]] CityCells BuildCityCells(const CityPlan& plan, const CityNetwork& city);

/// The line that a junction's guide dashes follow for one of its lanes: from the lane's first point to its last,
/// leaving and joining its roads along the lane's own ends, bending evenly between them; a point every `step` m or a
/// little less.
[[nodiscard]] std::vector<glm::vec3> GuideCurve(std::span<const glm::vec3> lane, float step);

/// m from a junction lane's middle to the guide dashes along the edge of its way
inline constexpr float kGuideEdge = 1.375f;

/// The guide dashes' line `offset` m to the left of a junction lane's guide curve (right where negative); none on
/// the inside of a turn too tight for it, where it would run back on itself.
[[nodiscard]] std::vector<glm::vec3> GuideLine(std::span<const glm::vec3> lane, float offset, float step);

}  // namespace Bake
