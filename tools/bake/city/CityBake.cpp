#include "city/CityBake.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <optional>

#include <fmt/format.h>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>

#include "cars/CarDescription.h"
#include "city/CityCells.h"
#include "city/CityMap.h"
#include "city/CityNetwork.h"
#include "city/CityPlan.h"
#include "city/CityRoutes.h"
#include "city/Facades.h"
#include "city/Palette.h"
#include "city/StreetFurniture.h"
#include "kit/BakeError.h"
#include "kit/Check.h"
#include "kit/Model.h"
#include "kit/Output.h"
#include "kit/Shapes.h"
#include "roadnet/ERISerialization.h"

namespace Bake {

namespace {

/// What the game's traffic takes from the plan beyond the network: which junctions have lights, and where their
/// poles stand, and which have zebra crossings that it waits behind.
nlohmann::ordered_json TrafficData(const CityPlan& plan, const CityCells& cells) {
    nlohmann::ordered_json traffic;
    traffic["lightJunctions"] = nlohmann::ordered_json::array();
    for (size_t j = 0; j < plan.junctions.size(); ++j) {
        if (plan.junctions[j].kind == JunctionKind::Lights)
            traffic["lightJunctions"].push_back(j);
    }
    traffic["crossingJunctions"] = cells.crossingJunctions;
    traffic["lights"] = nlohmann::ordered_json::array();
    for (const CityTrafficLight& light : cells.trafficLights) {
        traffic["lights"].push_back({{"junction", light.junction},
                                     {"at", {light.at.x, light.at.y, light.at.z}},
                                     {"facing", {light.facing.x, light.facing.y, light.facing.z}}});
    }
    return traffic;
}

/// The town's people at their spots and its parked cars, by cell, in the game's frame: a spot's "at" and the level
/// way it faces ("facing", x and z); a seated figure's "at" is its hips. A car's "room" is the bay's length in m,
/// and each "pick" (0 to 1) chooses the look, the model and the paint; a trader's van names its "model", one of
/// `vans`, and its pick chooses only the paint. A prop that the bus may knock over names its "model" in the city's
/// folder.
nlohmann::ordered_json TownLife(const CityCells& cells, const std::vector<std::string>& vans) {
    std::map<std::pair<int, int>, nlohmann::ordered_json> byCell;
    auto entry = [&](std::pair<int, int> cell) -> nlohmann::ordered_json& {
        auto& json = byCell[cell];
        if (json.is_null())
            json = {{"x", cell.first},
                    {"y", cell.second},
                    {"figures", nlohmann::ordered_json::array()},
                    {"cars", nlohmann::ordered_json::array()},
                    {"props", nlohmann::ordered_json::array()}};
        return json;
    };
    for (const auto& [cell, figures] : cells.figures)
        for (const CityFigure& f : figures)
            entry(cell)["figures"].push_back(
                {{"at", {f.at.x, f.at.y, f.at.z}}, {"facing", {f.facing.x, f.facing.z}}, {"seated", f.seated}, {"pick", f.pick}});
    for (const auto& [cell, cars] : cells.parkedCars)
        for (const CityParkedCar& c : cars) {
            nlohmann::ordered_json car = {
                {"at", {c.at.x, c.at.y, c.at.z}}, {"facing", {c.facing.x, c.facing.z}}, {"room", c.room}, {"pick", c.pick}};
            if (c.van && !vans.empty())
                car["model"] = vans[static_cast<size_t>(c.pick * 0.999f * static_cast<float>(vans.size()))];
            entry(cell)["cars"].push_back(std::move(car));
        }
    for (const auto& [cell, props] : cells.props)
        for (const CityProp& p : props)
            entry(cell)["props"].push_back({{"model", p.model}, {"at", {p.at.x, p.at.y, p.at.z}}, {"facing", {p.facing.x, p.facing.z}}});
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (auto& [cell, json] : byCell)
        list.push_back(std::move(json));
    return nlohmann::ordered_json{{"cells", std::move(list)}};
}

/// The three lamps of a traffic light, facing +z from the foot of its pole: the game shows the ones that are lit.
/// Each is a node just before its lens: the lit lens, flat and hardly larger than the lens of the signal's head, so that
/// it sits inside its visor as a lit lamp does, brightest in its middle; and before it a "Halo", a soft glow of its
/// colour that fades out to its rim, which the game grows with the distance so that a driver tells red from green
/// at eighty metres, where the lens itself is a few pixels across.
Model TrafficLightLamps() {
    Model model;
    model.name = "traffic_light_lamps";
    model.root.name = model.name;
    const struct {
        const char* name;
        float height;
        glm::vec3 colour;
    } lamps[] = {{"Red", kSignalLampHeights[0], {1.0f, 0.05f, 0.02f}},
                 {"Yellow", kSignalLampHeights[1], {1.0f, 0.52f, 0.0f}},
                 {"Green", kSignalLampHeights[2], {0.0f, 1.0f, 0.3f}}};
    // m: a little wider than the lens of the head, so that the lit one covers it and no rim of the dark glass shows,
    // and far enough before it that a coarse depth buffer never lets the dark glass through; the halo reaches a
    // lens's width past it.
    constexpr float kLens = kSignalLensRadius + 0.01f, kHalo = 0.4f, kLensFront = 0.035f, kHaloFront = 0.012f;
    // Round close by; from afar, a few pixels across, fewer sides read as round.
    constexpr struct {
        float from;  ///< m
        int sides;
    } kLevels[] = {{0.0f, 16}, {40.0f, 8}};
    auto disc = [](float radius, int sides, const glm::vec4& middle, const glm::vec4& rim) {
        Mesh mesh;
        const uint32_t hub = mesh.AddVertex({glm::vec3(0.0f), {0, 0, 1}, middle});
        std::vector<uint32_t> ring;
        for (int k = 0; k < sides; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(sides);
            ring.push_back(mesh.AddVertex({glm::vec3(std::cos(a), std::sin(a), 0.0f) * radius, {0, 0, 1}, rim}));
        }
        for (size_t k = 0; k < ring.size(); ++k)
            mesh.AddTriangle(hub, ring[(k + 1) % ring.size()], ring[k]);
        return mesh;
    };
    for (const auto& lamp : lamps) {
        // The lens: unlit, in its colour at the rim and paler towards the middle, where the lamp behind it burns.
        Material lens;
        lens.baseColour = glm::vec4(1.0f);
        lens.emissive = lamp.colour * 0.35f;  // the floor at night under the vertex colour
        lens.unlit = true;
        lens.doubleSided = true;
        lens.extras["glowAlways"] = true;
        model.materials[lamp.name] = lens;
        // The halo: nothing but its glow, see-through towards its rim.
        Material halo;
        halo.baseColour = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        halo.emissive = lamp.colour * 3.0f;  // as bright after the tone curve as the lens
        halo.blend = true;
        halo.extras["glowAlways"] = true;
        const std::string haloName = std::string(lamp.name) + "Halo";
        model.materials[haloName] = halo;
        Node& node = model.root.Child(lamp.name, {0.0f, lamp.height, kSignalLampsFront + kLensFront});
        node.extras["castShadows"] = false;
        Node& glow = node.Child("Halo", {0.0f, 0.0f, kHaloFront});
        glow.extras["castShadows"] = false;
        const glm::vec4 middle(glm::mix(lamp.colour, glm::vec3(1.0f), 0.15f), 1.0f), rim(lamp.colour, 1.0f);
        for (const auto& level : kLevels) {
            Mesh lit = disc(kLens, level.sides, middle, rim);
            // The halo leaves the lens clear and fades from its rim out, as the light of a bright lamp seen through
            // haze does: no edge shows, so grown it reads as glow and not as a ball.
            Mesh glowing;
            const uint32_t hub = glowing.AddVertex({glm::vec3(0.0f), {0, 0, 1}, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)});
            std::vector<uint32_t> inner, outer;
            for (int k = 0; k < level.sides; ++k) {
                const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(level.sides);
                const glm::vec3 d(std::cos(a), std::sin(a), 0.0f);
                inner.push_back(glowing.AddVertex({d * kLens, {0, 0, 1}, glm::vec4(1.0f, 1.0f, 1.0f, 0.45f)}));
                outer.push_back(glowing.AddVertex({d * kHalo, {0, 0, 1}, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}));
            }
            for (size_t k = 0; k < inner.size(); ++k) {
                const size_t next = (k + 1) % inner.size();
                glowing.AddTriangle(hub, inner[next], inner[k]);
                glowing.AddTriangle(inner[k], inner[next], outer[next]);
                glowing.AddTriangle(inner[k], outer[next], outer[k]);
            }
            if (level.from == 0.0f) {
                node.meshes[lamp.name] = std::move(lit);
                glow.meshes[haloName] = std::move(glowing);
            } else {
                node.lods.push_back({level.from, MeshSet{{lamp.name, std::move(lit)}}});
                glow.lods.push_back({level.from, MeshSet{{haloName, std::move(glowing)}}});
            }
        }
    }
    return model;
}

/// The navigation's road marker: a flat arrow that points along -z, away from the bus behind it, painted on the
/// asphalt in a warm amber that no marking of the town's roads wears, so it tells the way without looking like a
/// screen laid on the street. Like paint it takes the sun and the shade, and it is solid: a see-through arrow let the
/// asphalt's grain through and looked like a film beside the bright rim of a stop's bay. A little light of its own
/// keeps it amber at dusk, where bare paint turned a muddy brown. It is drawn blended only so that it can fade out
/// near the camera. It is long for its width, as painted road arrows are: seen low from the chase camera or across
/// a junction, a shaft with a head still reads as a way along the road, where a bare chevron flattens into a bent
/// line.
Model NavigationArrow() {
    Model model;
    model.name = "navigation_arrow";
    model.root.name = model.name;
    Material material;
    const glm::vec4 paint = Linear(0xE8B445);
    material.baseColour = glm::vec4(glm::vec3(paint), 1.0f);
    material.roughness = 0.7f;  // as the road's own markings
    material.emissive = glm::vec3(paint) * 0.25f;
    material.blend = true;
    material.doubleSided = true;
    model.materials["NavigationArrow"] = material;
    Node& node = model.root.Child("Arrow");
    node.extras["castShadows"] = false;
    Mesh& mesh = node.meshes["NavigationArrow"];
    // m: the shaft behind, the head ahead; 3.7 m in all and 1.7 m wide, inside one lane.
    const float shaft = 0.25f, tail = 1.7f, neck = -0.3f, head = 0.85f, tip = -2.0f;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    mesh.AddQuad({-shaft, 0.0f, tail}, {shaft, 0.0f, tail}, {shaft, 0.0f, neck}, {-shaft, 0.0f, neck}, glm::vec4(1.0f));
    const uint32_t left = mesh.AddVertex({{-head, 0.0f, neck}, up, glm::vec4(1.0f)});
    const uint32_t right = mesh.AddVertex({{head, 0.0f, neck}, up, glm::vec4(1.0f)});
    const uint32_t point = mesh.AddVertex({{0.0f, 0.0f, tip}, up, glm::vec4(1.0f)});
    mesh.AddTriangle(left, right, point);
    return model;
}

/// The mark over a stop's stopping area, 3 m across and 24 m along the lane as the stop's trigger box is: a faint
/// fill inside a bright rim, flat on the road. The drive colours it by the stop's boarding (the vertex alpha keeps
/// the fill fainter than the rim under any colour) and shows it only at the stop the route heads for.
Model StopMarker() {
    Model model;
    model.name = "stop_marker";
    model.root.name = model.name;
    Material material;
    material.baseColour = glm::vec4(1.0f);
    material.emissive = glm::vec3(0.5f);
    material.blend = true;
    material.doubleSided = true;
    material.extras["glowAlways"] = true;
    model.materials["StopMarker"] = material;
    Node& node = model.root.Child("Mark");
    node.extras["castShadows"] = false;
    Mesh& mesh = node.meshes["StopMarker"];
    const float x = 1.5f, z = 12.0f, rim = 0.3f, y = 0.1f;  // m; over the road's paint, as the arrows are
    const glm::vec4 fill(1.0f, 1.0f, 1.0f, 0.1f), edge(1.0f, 1.0f, 1.0f, 0.95f);
    const float ix = x - rim, iz = z - rim;
    mesh.AddQuad({-ix, y, iz}, {ix, y, iz}, {ix, y, -iz}, {-ix, y, -iz}, fill);
    mesh.AddQuad({-x, y, z}, {x, y, z}, {x, y, iz}, {-x, y, iz}, edge);          // far end
    mesh.AddQuad({-x, y, -iz}, {x, y, -iz}, {x, y, -z}, {-x, y, -z}, edge);      // near end
    mesh.AddQuad({-x, y, iz}, {-ix, y, iz}, {-ix, y, -iz}, {-x, y, -iz}, edge);  // left side
    mesh.AddQuad({ix, y, iz}, {x, y, iz}, {x, y, -iz}, {ix, y, -iz}, edge);      // right side
    return model;
}

/// What lies flat on the ground or on a wall casts no shadow worth a draw: roads, kerbs and pavements, lawns, markings, house
/// fronts, window panes, water, lamp glass and the lamps' pools of light stay out of the shadow pass. So do the trees'
/// trunks, whose thin shadows under the crowns' nobody misses, and the street furniture, whose plainer stand-ins cast for
/// it.
bool CastsShadow(const std::string& material) {
    return material != "Asphalt" && material != "Stone" && material != "Quay" && material != "Markings" && material != "Facade" &&
           material != "Plinth" && material != "Relief" && material != "Glass" && material != "GlassLit" && material != "Water" &&
           material != "LampGlow" && material != "LampPool" && material != "Bark" && material != "Cobbles" && material != "LaneSetts" &&
           material != "Fittings" && material != "Lawn";
}

/// What the shadow pass alone draws: a plain stand-in for a shape that the cameras see in full, such as a tree's
/// crown in one clump.
bool CastsOnly(const std::string& material) { return material == "Casters" || material == "CrownShadow"; }

/// Trees, hedges and bushes: the graphics settings can leave them out, so they are baked apart from the rest.
bool IsVegetation(const std::string& material) {
    return material == "Foliage" || material == "Hedge" || material == "Crowns" || material == "Bark" || material == "CrownsAfar" ||
           material == "BarkAfar";
}

/// What of the vegetation a full cell draws the same near and far: its hedges and bushes, which are plain already.
bool PlainVegetation(const std::string& material) { return material == "Foliage" || material == "Hedge"; }

/// Surfaces that differ only in their vertex colours and a little in roughness are drawn with one material, which
/// saves a draw call a cell for each one merged. The asphalt keeps its own grain close by, where it is seen; from the
/// distant ring it is as plain as the paving, and so are the quay's slabs and the lawns' grass.
std::string DrawMaterial(const std::string& material, bool distant) {
    if (material == "Walls" || material == "Plinth" || material == "Facade" || material == "Stone" || material == "Cargo" ||
        (distant && (material == "Asphalt" || material == "Quay" || material == "Lawn")))
        return "Matte";
    // The trees are drawn apart anyway, as the vegetation the settings switch: their own material costs no draw, and
    // thins them out where they come between the chase camera and the bus. A full cell's trees past
    // `kLeavesDetailReach` and the distant ring's are drawn as from afar, which no camera comes near.
    if (material == "CrownsAfar" || material == "BarkAfar" || (distant && (IsVegetation(material) || material == "CrownShadow")))
        return "LeavesAfar";
    if (IsVegetation(material) || material == "CrownShadow")
        return "Leaves";
    // The poles, frames, street furniture and cranes lose only a little of their sheen to the props' satin; from the
    // distant ring, where a sheen is a pixel or two, they are matte, which saves each of its cells a draw.
    if (material == "Roofs" || material == "RoofTiles" || material == "Props" || material == "Markings" || material == "Metal" ||
        material == "Fittings")
        return distant ? "Matte" : "Satin";
    return material;
}

/// m from the chase camera's line of sight to the bus within which a tree's crown whose heart stands between the two
/// shrinks away, giving way over a few metres more: a crown of up to 3 m round a heart this near would hide the bus.
constexpr float kLeavesFadeNear = 4.0f;

/// m from the eye within which a full cell's trees are drawn in full, a square of the cell at a time (from the square's
/// nearest point); past it they are drawn as from afar, their crowns a few pixels across at the Medium render scale.
constexpr float kLeavesDetailReach = 45.0f;

/// m that the glass of a full cell's windows sits back behind its walls: the eye sees into the reveals close by.
constexpr float kWindowDepth = 0.16f;

/// The materials a cell's nodes are drawn with, the merged ones among them. Both carry the pictures of the house fronts
/// and the roofs; what else they draw samples the pictures' white corner. `windowDepth` (m) sets the fronts' windows
/// back behind their walls, for the cells that the camera comes near.
void AddDrawMaterials(Model& model, const std::map<std::string, Material>& materials, float windowDepth = 0.0f) {
    std::function<void(const Node&)> add = [&](const Node& node) {
        auto each = [&](const MeshSet& set) {
            for (const auto& [name, mesh] : set) {
                if (auto found = materials.find(name); found != materials.end()) {
                    model.materials[name] = found->second;
                } else {
                    Material merged;
                    merged.roughness = name == "Satin" ? 0.65f : 0.85f;
                    merged.texture = FacadeAtlas::kFile;
                    if (name == "Leaves") {
                        merged.extras["fadeNear"] = kLeavesFadeNear;
                        merged.extras["drawWithin"] = kLeavesDetailReach;
                    }
                    if (name == "LeavesAfar")
                        merged.extras["drawBeyond"] = kLeavesDetailReach;
                    if (name == "Satin")
                        merged.extras["fadeNear"] = kLampsGiveWay;  // its street lamps give way to the chase camera
                    // The house fronts' windows show lit rooms after dark, in a warm lamplight.
                    if (name == "Matte") {
                        merged.extras["windowGlow"] = kWindowGlow;
                        if (windowDepth > 0.0f)
                            merged.extras["windowDepth"] = windowDepth;
                    }
                    model.materials[name] = merged;
                }
            }
        };
        each(node.meshes);
        for (const auto& [distance, level] : node.lods)
            each(level);
        for (const auto& child : node.children)
            add(child);
    };
    add(model.root);
}

/// The part of `set` that `wanted` picks, by draw material; what samples no picture samples its white corner.
MeshSet DrawShare(const MeshSet& set, const std::function<bool(const std::string&)>& wanted, glm::vec2 white, bool distant = false) {
    MeshSet part;
    for (const auto& [material, mesh] : set) {
        if (!wanted(material))
            continue;
        const std::string drawn = DrawMaterial(material, distant);
        Mesh copy = mesh;
        if ((drawn == "Matte" || drawn == "Satin" || drawn == "Leaves" || drawn == "LeavesAfar") && material != "Facade" &&
            material != "RoofTiles" && material != "Crowns" && material != "CrownsAfar" && material != "Hedge" && material != "Foliage" &&
            material != "Cargo") {
            for (auto& v : copy.vertices)
                v.uv = white;
        }
        // What is drawn satin holds no clumps of leaves, whose alpha would say how far their hearts lie: only the
        // street lamps' alpha means anything there (see `kLampsGiveWay`), and a roof must not give way.
        if (drawn == "Satin")
            for (auto& v : copy.vertices)
                if (v.lamp >= 0.0f)
                    v.colour.a = 1.0f;
        part[drawn].Append(copy);
    }
    return part;
}

/// A cell's meshes keep the triangles of each of these squares across (by each triangle's middle) together as a
/// block of their own, which the game culls apart: a camera that sees a corner of a cell, as the mirror's narrow
/// view or the main camera's cells beside and behind it, draws only the blocks in its view.
constexpr int kBlocksAcross = 8;

/// Squares of `size` m over a grid of `across` by `across` from `origin` (in plan, the game's x and the file's z).
struct BlockGrid {
    float size = kCellSize / kBlocksAcross;
    int across = kBlocksAcross;
    glm::vec2 origin{0.0f};

    /// The block of a point as written, in an order in which neighbouring squares mostly follow each other
    /// (Morton's), so that a view of a few of them draws in few ranges.
    [[nodiscard]] int BlockOf(const glm::vec3& point) const {
        const int x = std::clamp(static_cast<int>(std::floor((-point.x - origin.x) / size)), 0, across - 1);
        const int z = std::clamp(static_cast<int>(std::floor((point.z - origin.y) / size)), 0, across - 1);
        int order = 0;
        for (int bit = 0; (1 << bit) < across; ++bit)
            order |= ((x >> bit) & 1) << (2 * bit) | ((z >> bit) & 1) << (2 * bit + 1);
        return order;
    }
};

/// The ground's squares, over the land, the sea and the hills round the town (from 900 m west of it and 2.8 km
/// south, 6.4 km each way).
constexpr BlockGrid kGroundBlocks{400.0f, 16, {-900.0f, -2800.0f}};

/// The town's skyline in squares of a cell, from the town's corner.
constexpr BlockGrid kSkylineBlocks{kCellSize, 32, {0.0f, 0.0f}};

/// m from the eye, along x or z, beyond which a square of the skyline is drawn: the distant ring of cells reaches
/// this far each way from the camera, two cells past its own, and the skyline takes over just where its square ends,
/// so that nothing is drawn twice at its corners or missing in between; nearer, the ring draws it.
constexpr float kSkylineFrom = 200.0f;

/// m: the side of a square of the far town that is drawn as a piece of its own.
constexpr float kFarTownPiece = 300.0f;

/// m from the eye beyond which a square of the far town shows each row of houses as one.
constexpr float kFarTownRowsFrom = 300.0f;

/// m from the eye, along x or z, within which the skyline draws the trees: further off the haze has all but taken
/// them, and a view across the town would take in the park's thousands.
constexpr float kFarTreesReach = 600.0f;

/// Orders the triangles of every mesh under `node` by block and records the blocks.
void CutIntoBlocks(Node& node, const BlockGrid& grid = {}) {
    auto cut = [&grid](Mesh& mesh) {
        std::vector<std::vector<uint32_t>> blocks(static_cast<size_t>(grid.across * grid.across));
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const glm::vec3 middle = (mesh.vertices[mesh.indices[i]].position + mesh.vertices[mesh.indices[i + 1]].position +
                                      mesh.vertices[mesh.indices[i + 2]].position) /
                                     3.0f;
            auto& into = blocks[static_cast<size_t>(grid.BlockOf(middle))];
            into.insert(into.end(), mesh.indices.begin() + static_cast<ptrdiff_t>(i), mesh.indices.begin() + static_cast<ptrdiff_t>(i) + 3);
        }
        mesh.indices.clear();
        mesh.blocks.clear();
        for (const auto& block : blocks) {
            if (block.empty())
                continue;
            mesh.indices.insert(mesh.indices.end(), block.begin(), block.end());
            mesh.blocks.push_back(static_cast<uint32_t>(block.size()));
        }
        if (mesh.blocks.size() < 2)
            mesh.blocks.clear();  // one block is the whole mesh
    };
    for (auto& [material, mesh] : node.meshes)
        cut(mesh);
    for (auto& [distance, level] : node.lods)
        for (auto& [material, mesh] : level)
            cut(mesh);
    for (auto& child : node.children)
        CutIntoBlocks(child, grid);
}

/// m of a thin or small caster's width within which its shadow, a line a texel wide at Medium or less or a patch a
/// few texels across, is drawn: beyond it that shadow is a pixel or two on screen, on its way to the shadows' end.
constexpr float kThinShadowReach = 45.0f;

/// Splits `casters` into its thin and small parts (poles, rails, posts: as wide as a texel of the shadow map or less,
/// and long for their width; a chair's seat, a sign's plate, a bollard: no longer than a stride) and the rest, each
/// part being what hangs together by its corners' positions.
std::pair<Mesh, Mesh> SplitThin(const Mesh& casters) {
    constexpr float kThin = 0.1f;   ///< m, the most that a thin part is wide
    constexpr float kSmall = 0.8f;  ///< m, the most that a small part measures from corner to corner
    const size_t triangles = casters.TriangleCount();
    std::vector<size_t> parent(triangles);
    std::iota(parent.begin(), parent.end(), size_t{0});
    std::function<size_t(size_t)> find = [&](size_t t) { return parent[t] == t ? t : parent[t] = find(parent[t]); };
    std::map<std::array<int64_t, 3>, size_t> corner;  // a position's first triangle
    for (size_t t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 p = casters.vertices[casters.indices[t * 3 + static_cast<size_t>(k)]].position;
            const std::array<int64_t, 3> key{std::llround(p.x * 1e4f), std::llround(p.y * 1e4f), std::llround(p.z * 1e4f)};
            auto [found, added] = corner.try_emplace(key, t);
            if (!added)
                parent[find(t)] = find(found->second);
        }
    struct Part {
        float area = 0.0f;
        glm::vec3 lo{1e30f}, hi{-1e30f};
    };
    std::map<size_t, Part> parts;
    for (size_t t = 0; t < triangles; ++t) {
        const glm::vec3 a = casters.vertices[casters.indices[t * 3]].position, b = casters.vertices[casters.indices[t * 3 + 1]].position,
                        c = casters.vertices[casters.indices[t * 3 + 2]].position;
        Part& part = parts[find(t)];
        part.area += glm::length(glm::cross(b - a, c - a)) * 0.5f;
        part.lo = glm::min(part.lo, glm::min(a, glm::min(b, c)));
        part.hi = glm::max(part.hi, glm::max(a, glm::max(b, c)));
    }
    // A bar's skin is four times its width by its length.
    auto thin = [&](const Part& part) {
        const float length = glm::length(part.hi - part.lo);
        const float width = part.area / std::max(4.0f * length, 1e-4f);
        return (width < kThin && length > 8.0f * width) || length < kSmall;
    };
    std::pair<Mesh, Mesh> split;
    std::vector<uint32_t> inThin(casters.vertices.size(), UINT32_MAX), inSolid(casters.vertices.size(), UINT32_MAX);
    for (size_t t = 0; t < triangles; ++t) {
        const bool isThin = thin(parts[find(t)]);
        Mesh& into = isThin ? split.first : split.second;
        std::vector<uint32_t>& remap = isThin ? inThin : inSolid;
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t index = casters.indices[t * 3 + k];
            if (remap[index] == UINT32_MAX)
                remap[index] = into.AddVertex(casters.vertices[index]);
            into.indices.push_back(remap[index]);
        }
    }
    return split;
}

/// The casters of `set` that `wanted` picks as meshes in blocks, in nodes that only the shadow pass draws: the thin
/// ones, which cast only within `kThinShadowReach`, and the rest. A caster's material does not matter there, and
/// its blocks let the pass leave out the squares whose shadows fall outside the view: a whole cell reaches far
/// beyond the sun's shadows.
std::vector<Node> ShadowCasters(const MeshSet& set, const std::function<bool(const std::string&)>& wanted) {
    Mesh casters;
    for (const auto& [material, mesh] : set)
        if (wanted(material) && CastsShadow(material))
            casters.Append(mesh);
    casters.Weld();
    auto [thin, solid] = SplitThin(casters);
    std::vector<Node> nodes;
    for (auto [name, mesh] : {std::pair{"TownShadow", &solid}, std::pair{"ThinShadow", &thin}}) {
        if (mesh->Empty())
            continue;
        Node& node = nodes.emplace_back();
        node.name = name;
        node.extras["shadowsOnly"] = true;
        if (mesh == &thin)
            node.extras["shadowReach"] = kThinShadowReach;
        node.meshes["Matte"] = std::move(*mesh);
        CutIntoBlocks(node);
    }
    return nodes;
}

/// m: a distance from which no camera sees a cell that it draws in full. The level of the trees that starts there is
/// drawn by the shadow pass alone.
constexpr float kShadowLevelOnly = 1.0e5f;

/// Puts a cell's meshes under `root`: "Town", everything but the vegetation, drawn by the cameras alone, with its
/// casters in a mesh of their own ("TownShadow"); and "Vegetation", which the game switches as a whole and which casts its
/// own shadows: the trees from their stand-ins in `distant`, each crown a lumpy ball traced round its leaves, which
/// casts the crown's outline at a fraction of its triangles, and the hedges as plain boxes. The full
/// cells round the camera cast shadows; the distant ring (`shadows` false) casts none and draws in fewer materials.
void LayOutCell(Node& root, const MeshSet& near, glm::vec2 white, bool shadows, const MeshSet& distant = {}) {
    auto town = [](const std::string& material) { return !IsVegetation(material) && !CastsOnly(material); };
    auto casters = [](const std::string& material) { return !IsVegetation(material); };
    auto drawn = [&](const std::string& name, const std::function<bool(const std::string&)>& wanted) {
        Node node;
        node.name = name;
        node.extras["castShadows"] = false;
        node.meshes = DrawShare(near, wanted, white, !shadows);
        return node;
    };
    Node buildings = drawn("Town", town);
    Node vegetation = drawn("Vegetation", IsVegetation);
    // A full cell's hedges and bushes are drawn in both of its trees' levels, whichever its square shows.
    if (shadows) {
        const MeshSet plain = DrawShare(near, PlainVegetation, white);
        if (auto found = plain.find("Leaves"); found != plain.end())
            vegetation.meshes["LeavesAfar"].Append(found->second);
    }
    // The crowns and hedges cast from their stand-ins, and the trunks with them.
    vegetation.extras["castShadows"] = shadows;
    if (shadows && !vegetation.meshes.empty()) {
        MeshSet casters = DrawShare(
            distant, [](const std::string& material) { return material == "CrownShadow"; }, white);
        Append(casters, DrawShare(
                            near, [](const std::string& material) { return material == "Foliage"; }, white));
        if (!casters.empty()) {
            vegetation.lods.push_back({kShadowLevelOnly, std::move(casters)});
            vegetation.extras["coarseShadows"] = true;
        }
    }
    CutIntoBlocks(buildings);
    CutIntoBlocks(vegetation);
    if (!buildings.meshes.empty())
        root.children.push_back(std::move(buildings));
    if (!vegetation.meshes.empty())
        root.children.push_back(std::move(vegetation));
    if (shadows) {
        for (Node& shadow : ShadowCasters(near, casters))
            root.children.push_back(std::move(shadow));
    }
}

/// The nearest level's triangles that the cameras draw, leaving out the shadow tiles.
size_t DrawnTriangles(const Node& node) {
    size_t count = node.extras.value("shadowsOnly", false) ? 0 : TriangleCount(node.meshes);
    for (const auto& child : node.children)
        count += DrawnTriangles(child);
    return count;
}

/// The share of its distance from the eye by which the land is set back along the line of sight (`"setBack"`): the
/// town's streets, paving and lawns lie 2 cm over it, which the depth buffer could not tell apart from some 50 m up,
/// where the grass came through a roundabout's asphalt in stripes. A 500th is 16 cm from 80 m, and a handful of metres
/// on the hills kilometres off, where nothing lies on the land.
constexpr float kLandSetBack = 0.002f;

/// m from the eye within which a prop the bus may knock over is drawn: a bin is a few pixels tall from there.
constexpr float kPropReach = 70.0f;

/// A piece of street furniture for the game to stand at each of its places apart from the cell's meshes, standing on
/// its foot at the origin with its front to +z: "Body", drawn in the cells' materials within `reach` m, and past it
/// as `afar` when that has meshes, else not at all; and "Shadow", its plain stand-in, which the shadow pass alone
/// draws.
Model StreetPiece(const std::string& name, const MeshSet& set, float reach, const MeshSet& afar, const CityCells& cells) {
    Model model;
    model.name = name;
    model.root.name = name;
    Node& body = model.root.Child("Body");
    auto drawn = [](const std::string& material) { return !CastsOnly(material); };
    body.meshes = DrawShare(set, drawn, cells.facadeWhite);
    body.extras["castShadows"] = false;
    body.lods.push_back({reach, DrawShare(afar, drawn, cells.facadeWhite, true)});
    Node& shadow = model.root.Child("Shadow");
    shadow.extras["shadowsOnly"] = true;
    shadow.meshes = DrawShare(set, CastsOnly, cells.facadeWhite);
    AddDrawMaterials(model, cells.materials);
    return model;
}

/// A prop the bus may knock over, drawn within `kPropReach`. The root's extras hold the box round it that the bus
/// drives into (`box`, m, standing on the foot) and its `mass` (kg).
Model StreetProp(const std::string& name, const MeshSet& set, glm::vec3 box, float mass, const CityCells& cells) {
    Model model = StreetPiece(name, set, kPropReach, {}, cells);
    model.root.extras = {{"box", {box.x, box.y, box.z}}, {"mass", mass}};
    return model;
}

/// m from the eye beyond which a speed camera is drawn in its few boxes: its lens and hood are a few pixels there.
constexpr float kSpeedCameraDetail = 45.0f;

}  // namespace

void CheckCellNumbers(const MeshSet& set, std::pair<int, int> cell, const std::string& file) {
    auto finite = [](const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
    const glm::vec3 corner(static_cast<float>(cell.first) * kCellSize, 0.0f, static_cast<float>(cell.second) * kCellSize);
    for (const auto& [material, mesh] : set) {
        const std::optional<size_t> bad = FirstNonFinite(mesh);
        if (!bad)
            continue;
        // Where it lies: the corners of its triangle that are numbers, mirrored back out of the file's x.
        glm::vec3 sum(0.0f);
        int counted = 0;
        for (size_t i = 0; i + 2 < mesh.indices.size() && counted == 0; i += 3)
            if (mesh.indices[i] == *bad || mesh.indices[i + 1] == *bad || mesh.indices[i + 2] == *bad)
                for (size_t k = 0; k < 3; ++k)
                    if (const glm::vec3 p = mesh.vertices[mesh.indices[i + k]].position; finite(p)) {
                        sum += glm::vec3(-p.x, p.y, p.z);
                        ++counted;
                    }
        const std::string place = counted == 0 ? std::string("somewhere in the cell") : [&] {
            const glm::vec3 at = corner + sum / static_cast<float>(counted) + glm::vec3(0.0f);  // no minus zero
            return fmt::format("by ({:.1f}, {:.1f}, {:.1f})", at.x, at.y, at.z);
        }();
        throw BakeError(file, material, fmt::format("vertex {} has a position or a normal that is not a number, {}", *bad, place));
    }
}

std::filesystem::path RouteCatalogueSource(const std::filesystem::path& plan) {
    return plan.parent_path().parent_path() / "catalogues" / "BusRouteDatabase.json";
}

std::vector<std::filesystem::path> CarSources(const std::filesystem::path& plan) {
    std::vector<std::filesystem::path> sources;
    const auto folder = plan.parent_path().parent_path() / "cars";
    if (std::filesystem::is_directory(folder))
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".json")
                sources.push_back(entry.path());
    std::ranges::sort(sources);
    return sources;
}

std::string BakeCityPlan(const std::filesystem::path& source, const std::filesystem::path& dataDirectory) {
    auto start = std::chrono::steady_clock::now();
    CityPlan plan = ReadCityPlan(source);
    CityNetwork city = BuildCityNetwork(plan);
    std::string text = Taviq::Kelvor::ERISerialization::ToJson(city.network);
    auto networkPath = dataDirectory / "eri_network.json";
    const RouteTiming timing;
    std::vector<float> lengths = CheckCityNetwork(plan, city, text, networkPath.string(), timing);
    WriteFile(networkPath, text);
    auto cityDirectory = dataDirectory / "city";
    // The career's route catalogue lies beside the plan's folder; its baked copy carries every route's stops.
    nlohmann::ordered_json career = FillRouteCatalogue(plan, city, RouteCatalogueSource(source));
    WriteFile(cityDirectory / "stops.json", StopCatalogue(plan, city).dump(1));
    WriteFile(cityDirectory / "routes.json", RouteCatalogue(plan, career).dump(1));
    WriteFile(dataDirectory / "catalogues" / "BusRouteDatabase.json", career.dump(4) + "\n");

    CityCells cells = BuildCityCells(plan, city);
    WriteGltf(BuildCityMap(plan, city, cells.footprints), cityDirectory / "city_map.gltf");
    WriteFile(cityDirectory / "map_labels.json", CityMapLabels(plan).dump(1));
    WriteFile(cityDirectory / "traffic.json", TrafficData(plan, cells).dump(1));
    WriteGltf(TrafficLightLamps(), cityDirectory / "traffic_light_lamps.gltf");
    WriteGltf(StreetPiece("speed_camera", SpeedCamera(), kSpeedCameraDetail, SpeedCamera(true), cells),
              cityDirectory / "speed_camera.gltf");
    WriteGltf(NavigationArrow(), cityDirectory / "navigation_arrow.gltf");
    WriteGltf(StopMarker(), cityDirectory / "stop_marker.gltf");
    size_t nearTriangles = 0, farTriangles = 0, largest = 0;
    for (const auto& [cell, set] : cells.near) {
        Model model;
        model.name = fmt::format("cell_{}_{}", cell.first, cell.second);
        model.root.name = model.name;
        model.root.translation = {-static_cast<float>(cell.first) * kCellSize, 0.0f, static_cast<float>(cell.second) * kCellSize};
        auto found = cells.far.find(cell);
        const MeshSet far = found == cells.far.end() ? MeshSet{} : found->second;
        CheckCellNumbers(set, cell, (cityDirectory / (model.name + ".gltf")).string());
        CheckCellNumbers(far, cell, (cityDirectory / (model.name + "_lod.gltf")).string());
        // The full cells are the 3 x 3 round the camera, never far enough off for a coarser level: the ring beyond
        // draws the cells' own distant files.
        LayOutCell(model.root, set, cells.facadeWhite, true, far);
        AddDrawMaterials(model, cells.materials, kWindowDepth);
        WriteGltf(model, cityDirectory / (model.name + ".gltf"));
        // The same cell seen from further off, as a scene of its own for the outer ring of the streamed cells.
        Model distant;
        distant.name = model.name + "_lod";
        distant.root.name = distant.name;
        distant.root.translation = model.root.translation;
        // The ring it is drawn in starts past where the sun's shadows reach, so it casts none: a draw and its
        // triangles saved in the shadow pass for each cell of the ring.
        LayOutCell(distant.root, far, cells.facadeWhite, false);
        AddDrawMaterials(distant, cells.materials);
        WriteGltf(distant, cityDirectory / (distant.name + ".gltf"));
        farTriangles += DrawnTriangles(distant.root);
        nearTriangles += DrawnTriangles(model.root);
        largest = std::max(largest, DrawnTriangles(model.root));
    }
    cells.facadeAtlas.WritePng(cityDirectory / FacadeAtlas::kFile);
    cells.setts.WritePng(cityDirectory / kSettsFile);
    cells.laneSetts.WritePng(cityDirectory / kLaneSettsFile);
    cells.asphalt.WritePng(cityDirectory / kAsphaltFile);
    cells.quay.WritePng(cityDirectory / kQuayFile);
    cells.lawn.WritePng(cityDirectory / kLawnFile);
    cells.farFronts.WritePng(cityDirectory / kFarFrontsFile);
    Model ground;
    ground.name = "city_ground";
    ground.root.name = ground.name;
    ground.root.extras["castShadows"] = false;  // land, sea and far hills: nothing near enough to shade
    for (const auto& [material, mesh] : cells.ground) {
        ground.materials[material] = cells.materials.at(material);
        if (material != "Water" && !IsVegetation(material))
            ground.materials[material].extras["setBack"] = kLandSetBack;
        if (!IsVegetation(material))
            ground.root.meshes[material] = mesh;
    }
    // The woods on the hills go with the rest of the vegetation.
    if (auto woods = cells.ground.find("Foliage"); woods != cells.ground.end()) {
        Node& vegetation = ground.root.Child("Vegetation");
        vegetation.extras["castShadows"] = false;
        vegetation.meshes["Foliage"] = woods->second;
    }
    // The land, the sea and the hills reach kilometres round the town: in squares, a camera draws the part in its
    // view rather than the whole of it, the half behind it too.
    CutIntoBlocks(ground.root, kGroundBlocks);
    WriteGltf(ground, cityDirectory / "city_ground.gltf");
    // The tall landmarks over the town's roofs, and the trees, drawn where the streamed cells end: square by square,
    // a cell's landmarks show once the camera is further from them than the distant ring reaches from it.
    Model skyline;
    skyline.name = "city_skyline";
    skyline.root.name = skyline.name;
    skyline.root.extras["castShadows"] = false;
    skyline.root.meshes = DrawShare(
        cells.skyline,
        [](const std::string& material) {
            return material != kFarTownMaterial && material != kFarTownAfarMaterial && !IsVegetation(material);
        },
        cells.facadeWhite, true);
    CutIntoBlocks(skyline.root, kSkylineBlocks);
    // The trees' crowns from across the town go with the rest of the vegetation.
    Node& farTrees = skyline.root.Child("Vegetation");
    farTrees.meshes = DrawShare(cells.skyline, IsVegetation, cells.facadeWhite, true);
    CutIntoBlocks(farTrees, kSkylineBlocks);
    // The far town in pieces of a few streets, each its own draw: a camera draws only the pieces in its view, and of
    // each only the squares in view, where one mesh over the whole town would be drawn in a few long runs that take
    // in much that is out of sight.
    for (const char* level : {kFarTownMaterial, kFarTownAfarMaterial}) {
        auto far = cells.skyline.find(level);
        if (far == cells.skyline.end())
            continue;
        std::map<std::pair<int, int>, Mesh> pieces;
        const Mesh& mesh = far->second;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Vertex* v[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]],
                                  &mesh.vertices[mesh.indices[i + 2]]};
            const glm::vec3 middle = (v[0]->position + v[1]->position + v[2]->position) / 3.0f;
            Mesh& piece =
                pieces[{static_cast<int>(std::floor(-middle.x / kFarTownPiece)), static_cast<int>(std::floor(middle.z / kFarTownPiece))}];
            const auto base = static_cast<uint32_t>(piece.vertices.size());
            for (const Vertex* each : v)
                piece.vertices.push_back(*each);
            piece.AddTriangle(base, base + 1, base + 2);
        }
        for (auto& [at, piece] : pieces) {
            piece.Weld();
            Node& node = skyline.root.Child(fmt::format("FarTown_{}_{}", at.first, at.second));
            // Drawn from 200 m off, past where the sun's shadows reach, it casts none: the shadow pass, which draws
            // every square, cast its boxes round the camera too, over the shadows of the cells' own houses.
            node.extras["castShadows"] = false;
            node.meshes[level] = std::move(piece);
            CutIntoBlocks(node, kSkylineBlocks);
        }
    }
    AddDrawMaterials(skyline, cells.materials);
    for (auto& [name, material] : skyline.materials) {
        material.extras["drawBeyond"] = kSkylineFrom;
        material.extras["drawSquare"] = 1;
    }
    skyline.materials[kFarTownMaterial].extras["drawWithin"] = kFarTownRowsFrom;
    skyline.materials[kFarTownAfarMaterial].extras["drawBeyond"] = kFarTownRowsFrom;
    skyline.materials[DrawMaterial(kFarTreesMaterial, true)].extras["drawWithin"] = kFarTreesReach;
    WriteGltf(skyline, cityDirectory / "city_skyline.gltf");
    // The surfaces the scene makes its colliders of: never drawn, never streamed, so that a bus placed while the
    // cells are still loading stands on the road. Each part's material names the surface that the tyres feel.
    Model surfaces;
    surfaces.name = "city_surfaces";
    surfaces.root.name = surfaces.name;
    for (const auto& [surface, mesh] : cells.surfaces) {
        surfaces.root.Child(Surface::IsCarriageway(surface) ? "RoadSurface" : "Land").meshes[surface] = mesh;
        surfaces.materials[surface] = Material{};
    }
    surfaces.root.Child("Solids").meshes["Walls"] = cells.solids;
    surfaces.root.Child("TreeSolids").meshes["Walls"] = cells.trunks;
    surfaces.root.Child("ViewBlockers").meshes["Walls"] = cells.viewBlockers;
    surfaces.materials["Walls"] = cells.materials.at("Walls");
    WriteGltf(surfaces, cityDirectory / "city_surfaces.gltf");
    // The lamps' light sources, by cell, for the scene of each cell to switch on at dusk.
    nlohmann::ordered_json lamps = nlohmann::ordered_json::array();
    size_t lampCount = 0;
    for (const auto& [cell, heads] : cells.lamps) {
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        for (const glm::vec3& head : heads)
            points.push_back({head.x, head.y, head.z});
        lampCount += heads.size();
        lamps.push_back({{"x", cell.first}, {"y", cell.second}, {"lamps", points}});
    }
    WriteFile(cityDirectory / "lamps.json", nlohmann::ordered_json{{"cells", lamps}}.dump());
    // Who stands and sits about each cell and what is parked there, for the scene of each cell to place.
    std::vector<std::string> vans;
    for (const auto& car : CarSources(source))
        if (const CarDescription description = ReadCarDescription(car); description.shape == CarDescription::Shape::Van)
            vans.push_back(description.name);
    WriteFile(cityDirectory / "life.json", TownLife(cells, vans).dump());
    WriteGltf(StreetProp("street_bin", StreetBin(), {0.47f, 0.83f, 0.47f}, 20.0f, cells), cityDirectory / kStreetBinModel);
    WriteGltf(StreetProp("street_bollard", StreetBollard(), {0.26f, 0.95f, 0.26f}, 30.0f, cells), cityDirectory / kStreetBollardModel);

    std::string drives;
    for (size_t r = 0; r < plan.routes.size(); ++r)
        drives += fmt::format(
            "{}{} {:.1f} min", r == 0 ? "" : ", ", plan.routes[r].debugName,
            (lengths[r] / timing.averageSpeed + timing.secondsAtStop * static_cast<float>(plan.routes[r].stops.size())) / 60.0f);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return fmt::format(
        "{}: {} roads, {} junctions, {} stops, {} routes ({}); {} cells, {} triangles near and {} far, the largest cell {}, {} lamps; "
        "{:.2f} s",
        source.filename().string(), plan.roads.size(), plan.junctions.size(), plan.stops.size(), plan.routes.size(), drives,
        cells.near.size(), nearTriangles, farTriangles, largest, lampCount, seconds);
}

}  // namespace Bake
