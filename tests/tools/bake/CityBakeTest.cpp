// The city bake: what it writes loads as the game reads it, and a faulty plan fails with the file and the entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <ranges>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "CityPaving.h"
#include "city/CityBake.h"
#include "city/CityCells.h"
#include "city/CityMap.h"
#include "city/CityNetwork.h"
#include "city/CityPlan.h"
#include "city/Facades.h"
#include "city/StreetFurniture.h"
#include "city/Trees.h"
#include "city/Underfoot.h"
#include "drive/traffic/TrafficNetworkBuilder.h"
#include "kit/BakeError.h"
#include "roadnet/ERISerialization.h"
#include "roadnet/Spline.h"

namespace {

/// Calls `visit` with the mesh of the material `name` of every cell's near level that has one, and the cell's corner
/// in the town (x, z).
template <typename Visit>
void ForEachNearMesh(const Bake::CityCells& cells, const std::string& name, Visit visit) {
    for (const auto& [cell, set] : cells.near)
        if (auto found = set.find(name); found != set.end())
            visit(found->second,
                  glm::vec2(static_cast<float>(cell.first) * Bake::kCellSize, static_cast<float>(cell.second) * Bake::kCellSize));
}

/// Calls `visit` with each vertex of the material `name` in every cell's near level and where it stands in the town
/// (x, z); answers how many there were.
template <typename Visit>
size_t ForEachNearVertex(const Bake::CityCells& cells, const std::string& name, Visit visit) {
    size_t count = 0;
    ForEachNearMesh(cells, name, [&](const Bake::Mesh& mesh, glm::vec2 origin) {
        for (const auto& v : mesh.vertices)
            visit(v, origin + glm::vec2(-v.position.x, v.position.z));  // the file holds the town mirrored in x
        count += mesh.vertices.size();
    });
    return count;
}

/// Calls `visit` with the corners of each triangle of the material `name` in every cell's near level, where they
/// stand in the town (x, height, z); answers how many there were.
template <typename Visit>
size_t ForEachNearTriangle(const Bake::CityCells& cells, const std::string& name, Visit visit) {
    size_t count = 0;
    ForEachNearMesh(cells, name, [&](const Bake::Mesh& mesh, glm::vec2 origin) {
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            std::array<glm::vec3, 3> corners{};
            for (size_t k = 0; k < 3; ++k) {
                const glm::vec3& v = mesh.vertices[mesh.indices[i + k]].position;
                corners[k] = {origin.x - v.x, v.y, origin.y + v.z};
            }
            visit(corners);
            ++count;
        }
    });
    return count;
}

/// The way from a vertex to the middle of its part that it packs into its lamp channel as 1 + x + 256 y + 65536 z,
/// in steps of 1/16 m (y 1/8 m) from -8 m (y -16 m), in the file's axes.
glm::vec3 PackedWay(int packed) {
    const int code = packed - 1;
    const int x = code % 256 - 128, y = code / 256 % 256 - 128, z = code / 65536 - 128;
    return {static_cast<float>(x) / 16.0f, static_cast<float>(y) / 8.0f, static_cast<float>(z) / 16.0f};
}

namespace fs = std::filesystem;

/// m from `p` to the nearest edge of a closed `outline`.
float ToOutline(std::span<const glm::vec2> outline, glm::vec2 p) {
    float nearest = 1e9f;
    for (size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i], ab = outline[(i + 1) % outline.size()] - a;
        nearest = std::min(nearest, glm::distance(p, a + ab * std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f)));
    }
    return nearest;
}

/// Three junctions joined in a triangle, with a fourth in the middle so that every way can be turned into from
/// every other; a stop on two of its sides and a route between them.
nlohmann::json SmallPlan() {
    return nlohmann::json::parse(R"({
      "name": "Testwick",
      "districts": [{ "name": "OldTown", "min": { "x": 100, "z": 100 }, "max": { "x": 600, "z": 600 }, "ground": "#807060" }],
      "junctions": [
        { "id": "A", "x": 200, "z": 200 }, { "id": "B", "x": 400, "z": 210, "kind": "lights" }, { "id": "C", "x": 300, "z": 400 },
        { "id": "D", "x": 300, "z": 270 }
      ],
      "roads": [
        { "id": "ab", "from": "A", "to": "B", "via": [{ "x": 300, "z": 195 }] },
        { "id": "bc", "from": "B", "to": "C" },
        { "id": "ca", "from": "C", "to": "A", "limit": 30 },
        { "id": "ad", "from": "A", "to": "D" }, { "id": "bd", "from": "B", "to": "D" }, { "id": "cd", "from": "C", "to": "D" }
      ],
      "stops": [
        { "name": "Quay", "road": "ab", "along": 0.5 },
        { "name": "Hill", "road": "bc", "along": 0.5 }
      ],
      "routes": [{ "name": "Loop", "debugName": "Loop1", "tag": "Commute", "stops": "Quay | Hill" }]
    })");
}

/// The small plan split along the street from A to B: Meadowside south of it, the old town north.
nlohmann::json SmallPlanOnADistrictsEdge() {
    auto source = SmallPlan();
    source["districts"] = nlohmann::json::parse(R"([
      { "name": "Meadowside", "min": { "x": 100, "z": 100 }, "max": { "x": 600, "z": 202 }, "ground": "#6a8a4a" },
      { "name": "OldTown", "min": { "x": 100, "z": 202 }, "max": { "x": 600, "z": 600 }, "ground": "#807060" }])");
    return source;
}

/// The career's catalogue of the small plan's one route, with the fields the bake must leave as they are.
nlohmann::ordered_json SmallCatalogue() {
    return nlohmann::ordered_json::parse(R"({"routes": [{
      "RouteID": "6044240f-b96e-4bcb-9f80-d7e00b7b9d06", "RouteNumber": "1", "DebugName": "Loop1", "Stops": [],
      "StartSatisfaction": 50, "District": "OldTown", "RouteTag": "Commute", "RoutePrice": 20000, "NeedsPurchase": false
    }]})");
}

/// Where the pavement covers what is driven on: points across every carriageway, kept clear of its kerbs, and along
/// every junction lane, that lie under a piece of pavement at kerb height. Each is a blade of paving sticking out
/// over the street.
std::vector<glm::vec2> PavementOverStreets(const Bake::CityNetwork& city, const Bake::CityCells& cells) {
    const BakeTest::Paving paving(cells);
    auto covered = [&](glm::vec2 p) { return paving.Covers(p); };
    std::vector<glm::vec2> found;
    for (const auto& road : city.roads) {
        const float half = road.width * 0.5f - 0.4f;
        for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
            const glm::vec3 d = glm::normalize(road.centre[i + 1] - road.centre[i]);
            const glm::vec2 left(-d.z, d.x);
            for (float s = -half; s <= half + 1e-3f; s += half / 3.0f) {
                const glm::vec2 p = glm::vec2(road.centre[i].x, road.centre[i].z) + left * s;
                if (covered(p))
                    found.push_back(p);
            }
        }
    }
    for (const auto& connector : city.network.connectors)
        for (const auto& cell : connector.roadConnectionMatrix)
            for (const auto& lane : cell)
                if (lane.spline)
                    for (const glm::vec3& q : lane.spline->ControlPoints())
                        if (covered({q.x, q.z}))
                            found.push_back({q.x, q.z});
    return found;
}

/// m from `p` beyond the far edge of the nearest street's pavement, where its walking line ends; below 0 on the
/// pavement or the road.
float BeyondPavement(const Bake::CityNetwork& city, glm::vec2 p) {
    float clear = 1e9f;
    for (const auto& road : city.roads)
        for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
            const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            clear = std::min(clear, glm::length(p - (a + ab * t)) - road.width * 0.5f - Bake::kSidewalkWidth);
        }
    return clear;
}

class CityBake : public ::testing::Test {
protected:
    ~CityBake() override { fs::remove_all(root); }

    fs::path Write(const std::string& text, const nlohmann::ordered_json& catalogue = SmallCatalogue()) {
        fs::create_directories(root / "city");
        fs::create_directories(root / "catalogues");
        std::ofstream(root / "catalogues" / "BusRouteDatabase.json") << catalogue.dump(4);
        auto path = root / "city" / "plan.json";
        std::ofstream(path) << text;
        return path;
    }
    std::string Fails(const nlohmann::json& plan, const nlohmann::ordered_json& catalogue = SmallCatalogue()) {
        return Fails(plan.dump(), catalogue);
    }
    std::string Fails(const std::string& text, const nlohmann::ordered_json& catalogue = SmallCatalogue()) {
        try {
            (void)Bake::BakeCityPlan(Write(text, catalogue), root / "data");
        } catch (const Bake::BakeError& error) {
            return error.what();
        }
        return "baked without a fault";
    }

    /// A plan baked as far as its town: the plan as read back, its network and its cells.
    struct Town {
        Bake::CityPlan plan;
        Bake::CityNetwork city;
        Bake::CityCells cells;
    };
    Town Build(const nlohmann::json& source) {
        Town town{Bake::ReadCityPlan(Write(source.dump())), {}, {}};
        town.city = Bake::BuildCityNetwork(town.plan);
        town.cells = Bake::BuildCityCells(town.plan, town.city);
        return town;
    }

    fs::path root = fs::temp_directory_path() / ("kelvor-city-" + std::to_string(getpid()));
};

TEST_F(CityBake, WritesANetworkTheGameLoadsWithStableCatalogues) {
    auto plan = Write(SmallPlan().dump());
    (void)Bake::BakeCityPlan(plan, root / "data");
    auto network = Taviq::Kelvor::ERISerialization::LoadNetwork(root / "data" / "eri_network.json");
    ASSERT_EQ(network.roads.size(), 6u);
    ASSERT_EQ(network.connectors.size(), 4u);
    for (const auto& road : network.roads) {
        ASSERT_FALSE(road.laneDatasRight.empty());
        EXPECT_FALSE(road.laneDatasRight[0].IsExcluded());
        EXPECT_EQ(road.laneDatasRight[0].spline->ControlPoints().size(), road.centerSpline->ControlPoints().size());
        EXPECT_TRUE(road.HasLeftSideWalk() && road.HasRightSideWalk());
    }
    for (const auto& junction : network.connectors)
        EXPECT_TRUE(std::ranges::is_sorted(junction.roadAnglesFromXAxisCCW));

    auto read = [&](const char* name) { return nlohmann::json::parse(std::ifstream(root / "data" / "city" / name)); };
    auto stops = read("stops.json"), routes = read("routes.json");
    ASSERT_EQ(stops["stops"].size(), 2u);
    EXPECT_EQ(routes["routes"][0]["stops"][1], stops["stops"][1]["guid"]);
    EXPECT_NE(stops["stops"][0]["guid"], stops["stops"][1]["guid"]);

    // The career's catalogue comes out with the route's stops in driving order and all else as written.
    auto career = nlohmann::ordered_json::parse(std::ifstream(root / "data" / "catalogues" / "BusRouteDatabase.json"));
    auto expected = SmallCatalogue();
    expected["routes"][0]["Stops"] = {stops["stops"][0]["guid"], stops["stops"][1]["guid"]};
    EXPECT_EQ(career, expected);
    EXPECT_EQ(routes["routes"][0]["guid"].get<std::string>(), expected["routes"][0]["RouteID"].get<std::string>());
    (void)Bake::BakeCityPlan(plan, root / "data");
    EXPECT_EQ(read("stops.json"), stops) << "the GUIDs follow from the names, not from the bake";
    EXPECT_TRUE(fs::exists(root / "data" / "city" / "cell_3_2.gltf"));
    EXPECT_TRUE(fs::exists(root / "data" / "city" / "city_ground.gltf"));
}

/// The surfaces of the land, whatever the tyres feel on them, in one mesh.
Bake::Mesh LandOf(const Bake::CityCells& cells) {
    Bake::Mesh land;
    for (const auto& [surface, mesh] : cells.surfaces)
        if (!Bake::Surface::IsCarriageway(surface))
            land.Append(mesh);
    return land;
}

/// Whether a triangle of the ground's mesh `land` lies over the point `at` of the plan.
bool GroundCovers(const Bake::Mesh& land, glm::vec2 at) {
    auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    glm::vec2 p(-at.x, at.y);  // the file holds the town mirrored in x
    for (size_t i = 0; i + 2 < land.indices.size(); i += 3) {
        glm::vec2 t[3];
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = land.vertices[land.indices[i + static_cast<size_t>(k)]].position;
            t[k] = {v.x, v.z};
        }
        float d0 = side(t[0], t[1], p), d1 = side(t[1], t[2], p), d2 = side(t[2], t[0], p);
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0))
            return true;
    }
    return false;
}

// A square of land that the shore crosses still has ground up to the water, or a wheel off a quay's kerb falls through;
// and the land follows a slanting shore instead of stepping in squares, or the coast shows a staircase. The harbour's
// land, paved in slabs of its own material, is ground to stand on all the same.
TEST_F(CityBake, TheGroundReachesTheWatersEdge) {
    struct Case {
        const char* what;
        const char* outline;
        glm::vec2 land[2];
        glm::vec2 water;
        const char* district = nullptr;  ///< the name the plan's district takes, when not its own
    };
    const Case cases[] = {
        {"a square pond",
         R"([{"x": 420, "z": 300}, {"x": 480, "z": 300}, {"x": 480, "z": 380}, {"x": 420, "z": 380}])",
         {{410.0f, 350.0f}, {450.0f, 390.0f}},
         {450.0f, 340.0f}},
        // Its edges run at 45 degrees through the squares: a point 2 m off an edge lies in the ground or the water.
        {"a diamond pond",
         R"([{"x": 450, "z": 290}, {"x": 500, "z": 340}, {"x": 450, "z": 390}, {"x": 400, "z": 340}])",
         {{473.6f, 311.6f}, {423.6f, 368.4f}},
         {470.8f, 314.4f}},
        {"a harbour basin",
         R"([{"x": 420, "z": 300}, {"x": 480, "z": 300}, {"x": 480, "z": 380}, {"x": 420, "z": 380}])",
         {{410.0f, 350.0f}, {450.0f, 390.0f}},
         {450.0f, 340.0f},
         "Harbor"},
    };
    for (const Case& c : cases) {
        auto source = SmallPlan();
        source["water"] = nlohmann::json::array({{{"name", "Pond"}, {"outline", nlohmann::json::parse(c.outline)}}});
        if (c.district)
            source["districts"][0]["name"] = c.district;
        auto plan = Bake::ReadCityPlan(Write(source.dump()));
        auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
        if (c.district) {
            // The slabs' joints run on from square to square: their texture is laid by the metre of the world.
            const auto quay = cells.ground.find("Quay");
            ASSERT_NE(quay, cells.ground.end()) << c.what << ": the harbour is paved";
            for (const auto& v : quay->second.vertices)
                ASSERT_NEAR(glm::length(v.uv * Bake::kQuayTile - glm::vec2(-v.position.x, v.position.z)), 0.0f, 1e-3f) << c.what;
        }
        const Bake::Mesh land = LandOf(cells);
        auto covered = [&](glm::vec2 at) { return GroundCovers(land, at); };
        for (glm::vec2 at : c.land) {
            EXPECT_TRUE(covered(at)) << c.what << ": no ground at " << at.x << ", " << at.y;
            // To the tyres the harbour's land is its slabs; elsewhere it is grass.
            const char* surface = c.district ? Bake::Surface::Quay : Bake::Surface::Grass;
            ASSERT_TRUE(cells.surfaces.contains(surface)) << c.what;
            EXPECT_TRUE(GroundCovers(cells.surfaces.at(surface), at)) << c.what << ": no " << surface << " at " << at.x << ", " << at.y;
        }
        EXPECT_FALSE(covered(c.water)) << c.what << ": ground over the water at " << c.water.x << ", " << c.water.y;
    }
}

// A small pond in the park, whose corners poke into squares of the land without covering a corner of them, shows its
// water whole: no square of the lawn is laid over it.
TEST_F(CityBake, NoGroundLiesOverASmallPond) {
    auto source = SmallPlan();
    source["water"] = nlohmann::json::parse(R"([{"name": "Pond", "outline": [{"x": 486, "z": 320}, {"x": 494, "z": 308},
        {"x": 512, "z": 302}, {"x": 532, "z": 306}, {"x": 542, "z": 316}, {"x": 536, "z": 328}, {"x": 516, "z": 336},
        {"x": 496, "z": 334}]}])");
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    const Bake::Mesh land = LandOf(cells);
    const auto& outline = plan.water.front().outline;
    int looked = 0;
    for (float x = 480.0f; x < 548.0f; x += 0.5f)
        for (float z = 296.0f; z < 342.0f; z += 0.5f) {
            const glm::vec2 p(x, z);
            // Well inside the water, clear of where the land's edge may cut straight across a square's corner of it
            // (within a square round each of the outline's corners).
            bool inside = Bake::InWater(plan, p);
            for (size_t i = 0; inside && i < outline.size(); ++i) {
                const glm::vec2 a = outline[i], ab = outline[(i + 1) % outline.size()] - a;
                const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                inside = glm::distance(p, a + ab * t) > 1.5f && glm::distance(p, a) > 5.0f;
            }
            if (!inside)
                continue;
            ++looked;
            ASSERT_FALSE(GroundCovers(land, p)) << "ground over the pond at " << x << ", " << z;
        }
    EXPECT_GT(looked, 500);
}

// A district's name stands on the map's land at each of its places, even where a lake fills the middle of the
// district: in the park "Park" was written across the lake. The town's own districts each offer a few places.
TEST_F(CityBake, EveryPlaceOfADistrictsNameOnTheMapIsOnLand) {
    auto lakeside = SmallPlan();
    lakeside["water"] = nlohmann::json::parse(R"([{"name": "Mere", "outline": [{"x": 430, "z": 260}, {"x": 590, "z": 260},
        {"x": 590, "z": 560}, {"x": 430, "z": 560}]}])");
    for (const auto& plan : {Bake::ReadCityPlan(Write(lakeside.dump())), Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json")}) {
        const auto labels = Bake::CityMapLabels(plan).at("labels");
        ASSERT_EQ(labels.size(), plan.districts.size());
        for (const auto& label : labels) {
            const auto& places = label.at("places");
            EXPECT_GE(places.size(), plan.districts.size() == 1 ? 1u : 3u) << label.at("key");
            for (const auto& place : places) {
                const glm::vec2 at(place.at("x").get<float>(), place.at("z").get<float>());
                // The name at the widest zoom, long across the map's z: "Parkviertel" in 34 units is some 300 m.
                for (float u = -1.0f; u <= 1.0f; u += 0.1f)
                    for (float v = -1.0f; v <= 1.0f; v += 0.5f)
                        ASSERT_FALSE(Bake::InWater(plan, at + glm::vec2(v * 24.0f, u * 155.0f)))
                            << label.at("key") << " at " << at.x << ", " << at.y << " reaches into the water";
            }
        }
    }
}

// A pond in the park stands nearly full, inside a low bank of grass and mud at the lawn's level, with reeds and a
// few boulders at its edge: it was laid as a harbour's basin once, its water 1.4 m down inside quay walls and
// bollards round it, and later in a ring of stone flags that traced the plan's outline as it was drawn, so that an
// oval pond stayed a perfect oval. The bank's waterline wanders in and out over the water instead.
TEST_F(CityBake, AParksPondHasANaturalShoreThatWandersOffThePlansLine) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Park";
    source["water"] = nlohmann::json::parse(R"([{"name": "Pond", "outline": [{"x": 486, "z": 320}, {"x": 494, "z": 308},
        {"x": 512, "z": 302}, {"x": 532, "z": 306}, {"x": 542, "z": 316}, {"x": 536, "z": 328}, {"x": 516, "z": 336},
        {"x": 496, "z": 334}]}])");
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    const auto& outline = plan.water.front().outline;
    size_t water = 0, reeds = 0;
    float nearest = 1e9f, farthest = 0.0f;  // m the bank's waterline lies out over the water
    for (const auto& [cell, set] : cells.near) {
        const glm::vec2 origin(static_cast<float>(cell.first) * Bake::kCellSize, static_cast<float>(cell.second) * Bake::kCellSize);
        for (const auto& [material, mesh] : set)
            for (const auto& v : mesh.vertices) {
                const glm::vec2 p = origin + glm::vec2(-v.position.x, v.position.z);  // the file holds the town mirrored in x
                const float edge = ToOutline(outline, p);
                if (material == "Water") {
                    ++water;
                    EXPECT_GT(v.position.y, -0.3f) << "the pond's water stands low at " << p.x << ", " << p.y;
                    continue;
                }
                if (edge > 2.0f)
                    continue;
                EXPECT_TRUE(material == "Lawn" || material == "Foliage" || material == "Stone" || material == "Props")
                    << "something of " << material << " on the pond's edge at " << p.x << ", " << p.y;
                if (material == "Lawn") {
                    EXPECT_LT(v.position.y, 0.1f) << "the pond's bank stands high at " << p.x << ", " << p.y;
                    if (v.position.y < -0.1f && Bake::InWater(plan, p))
                        nearest = std::min(nearest, edge), farthest = std::max(farthest, edge);
                }
                if (material == "Foliage" && v.position.y > 0.5f)
                    ++reeds;
            }
    }
    EXPECT_GT(water, 0u);
    EXPECT_GT(reeds, 10u) << "reeds grow at the pond's edge";
    ASSERT_LT(nearest, farthest) << "the pond has a bank down to its water";
    EXPECT_GT(farthest - nearest, 0.8f) << "the bank's waterline runs along the plan's outline, " << nearest << " to " << farthest
                                        << " m out over the water";
}

// A harbour keeps its quays open, so that its water, its cranes and its ships are seen from the streets behind them;
// elsewhere the town builds up to its streets.
TEST_F(CityBake, TheHarbourBuildsNothingOnItsQuays) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Harbor";
    source["water"] = nlohmann::json::parse(
        R"([{"name": "Basin", "outline": [{"x": 420, "z": 300}, {"x": 480, "z": 300}, {"x": 480, "z": 380}, {"x": 420, "z": 380}]}])");
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    ASSERT_FALSE(cells.footprints.empty()) << "the harbour has its warehouses";
    auto toBasin = [](glm::vec2 p) {
        glm::vec2 nearest = glm::clamp(p, glm::vec2(420.0f, 300.0f), glm::vec2(480.0f, 380.0f));
        return glm::length(p - nearest);
    };
    for (const auto& footprint : cells.footprints) {
        for (size_t k = 0; k < 4; ++k) {
            glm::vec2 a = footprint[k], b = footprint[(k + 1) % 4];
            for (float t : {0.0f, 0.25f, 0.5f, 0.75f})
                EXPECT_GT(toBasin(glm::mix(a, b, t)), 30.0f) << "a building at " << a.x << ", " << a.y << " stands on the quay";
        }
    }
}

// A glazed tower's bands of glass are pictures of its curtain wall on the walls' own material, near and afar, on
// every side up to its roof: none is a pane of the see-through glass, which close by let the tower's own wall show
// through its bands, so that it read as a plain slab.
TEST_F(CityBake, APitchedRoofIsSolidUpToItsRidge) {
    // The chase camera climbs over a house behind the bus and keeps out of what is solid: were only the walls, the
    // camera would come to stand inside the roof above them.
    auto plan = Bake::ReadCityPlan(Write(SmallPlan().dump()));
    const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    float ridge = 0.0f;
    for (const auto& [cell, meshes] : cells.near)
        if (auto tiles = meshes.find("RoofTiles"); tiles != meshes.end())
            for (const auto& vertex : tiles->second.vertices)
                ridge = std::max(ridge, vertex.position.y);
    float solid = 0.0f;
    for (const auto& vertex : cells.solids.vertices)
        solid = std::max(solid, vertex.position.y);
    ASSERT_GT(ridge, 8.0f) << "the old town's houses have pitched roofs";
    EXPECT_GT(solid, ridge - 0.05f);
}

TEST_F(CityBake, AGlazedTowerShowsItsBandsOfGlassOnEverySide) {
    auto source = SmallPlan();
    source["landmarks"] = nlohmann::json::parse(R"([{"name": "Spire", "kind": "tower", "x": 500, "z": 450, "height": 40}])");
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    ASSERT_EQ(cells.landmarks.size(), 1u);
    const Bake::MeshSet& tower = cells.landmarks[0];
    EXPECT_FALSE(tower.contains("Glass"));
    EXPECT_FALSE(tower.contains("GlassLit"));
    ASSERT_TRUE(tower.contains("Facade"));
    const Bake::Mesh& fronts = tower.at("Facade");
    for (const glm::vec3 side : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
        float area = 0.0f;  // m² of the fronts' pictures that look out of this side over the lobby
        for (size_t i = 0; i + 2 < fronts.indices.size(); i += 3) {
            const auto& a = fronts.vertices[fronts.indices[i]];
            const auto& b = fronts.vertices[fronts.indices[i + 1]];
            const auto& c = fronts.vertices[fronts.indices[i + 2]];
            if (glm::dot(a.normal, side) > 0.9f && std::min({a.position.y, b.position.y, c.position.y}) > 6.0f)
                area += 0.5f * glm::length(glm::cross(b.position - a.position, c.position - a.position));
        }
        // The side is 20 m between its corner piers and 34 m from the lobby to the roof.
        EXPECT_GT(area, 0.6f * 20.0f * 34.0f) << "the side facing " << side.x << ", " << side.z;
    }
}

// A street runs past the basin's west quay, 28 m from its edge at the nearest, as the harbour's waterfront streets do: the
// quay's bollards, lamps and container bays dress the paving between, and none of them stands on the street or its
// pavement.
TEST_F(CityBake, TheQuaysClutterKeepsOffTheStreetBesideIt) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Harbor";
    source["water"] = nlohmann::json::parse(
        R"([{"name": "Basin", "outline": [{"x": 400, "z": 270}, {"x": 465, "z": 270}, {"x": 465, "z": 340}, {"x": 400, "z": 340}]}])");
    const auto& [plan, city, cells] = Build(source);
    auto toBasin = [](glm::vec2 p) { return glm::length(p - glm::clamp(p, glm::vec2(400.0f, 270.0f), glm::vec2(465.0f, 340.0f))); };
    auto toPavement = [&](glm::vec2 p) { return BeyondPavement(city, p); };
    // How far out from the edge each kind of dressing is looked for: beyond 20 m the street's own lamps and signs
    // stand, but the containers are the quay's wherever they are.
    const std::pair<const char*, float> dressings[] = {{"Props", 20.0f}, {"Metal", 20.0f}, {"Cargo", 1e9f}};
    std::map<std::string, size_t> dressed;
    for (const auto& [name, most] : dressings) {
        const std::string material = name;
        const float reach = most;
        ForEachNearVertex(cells, material, [&](const Bake::Vertex&, glm::vec2 p) {
            const float quay = toBasin(p);
            if (quay <= 0.0f || quay > reach)
                return;  // afloat, or beyond what belongs to the quay
            ++dressed[material];
            EXPECT_GT(toPavement(p), 0.0f) << material << " at " << p.x << ", " << p.y << " stands on the street's pavement";
        });
    }
    EXPECT_GT(dressed["Props"] + dressed["Metal"], 500u) << "the quay's edge is dressed";
    EXPECT_GT(dressed["Cargo"], 0u) << "containers wait in their bays";
}

// Where a street closes in on a harbour quay, the yard's painted lines (the cranes' landward rail, the lorry lane)
// stop at its pavement: drawn on at the yard's level under the street, they showed through the asphalt far off.
TEST_F(CityBake, AQuaysYardLinesStopAtTheStreetAlongIt) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Harbor";
    // The basin's west quay runs 19 m from the middle of the street from B to C at its south end, 47 m at its north.
    source["water"] = nlohmann::json::parse(
        R"([{"name": "Basin", "outline": [{"x": 385, "z": 280}, {"x": 450, "z": 280}, {"x": 450, "z": 340}, {"x": 385, "z": 340}]}])");
    const auto& [plan, city, cells] = Build(source);
    size_t painted = 0;
    ForEachNearVertex(cells, "Markings", [&](const Bake::Vertex& v, glm::vec2 p) {
        const float quay = glm::length(p - glm::clamp(p, glm::vec2(385.0f, 280.0f), glm::vec2(450.0f, 340.0f)));
        if (v.position.y > 0.0f || quay <= 0.0f || quay > 25.0f)
            return;  // the street's own markings lie on its asphalt; the yard's, below the quay's edge
        ++painted;
        EXPECT_GT(BeyondPavement(city, p), -0.1f) << "a yard's line at " << p.x << ", " << p.y << " runs under the street";
    });
    EXPECT_GT(painted, 20u) << "the yard's lines are painted where it is open";
}

// The old town's quay below its street, with a narrow mole out into the water: its crates, barrels, fish boxes and
// kiosk stand on the quay and on the mole, and none out on the water. The rows of clutter are laid out from each
// edge as deep as a quay's; across a 12 m mole they ran out over the water beyond it, and crates stood afloat.
// A ship that the plan lays alongside a harbour quay is made fast there: its lines cross the gap between its side
// and the quay's edge, high over the water, at its bow and at its stern.
TEST_F(CityBake, AShipAlongsideAQuayLiesOnItsLines) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Harbor";
    source["water"] = nlohmann::json::parse(
        R"([{"name": "Basin", "outline": [{"x": 400, "z": 255}, {"x": 470, "z": 255}, {"x": 470, "z": 360}, {"x": 400, "z": 360}]}])");
    // Its side 1.5 m off the basin's west quay, its bow to the north.
    source["landmarks"] = nlohmann::json::parse(R"([{"name": "Tern", "kind": "ship", "x": 407, "z": 307, "heading": 90}])");
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    float south = 1e9f, north = -1e9f;
    ForEachNearVertex(cells, "Props", [&](const Bake::Vertex& v, glm::vec2 p) {
        if (p.x > 400.2f && p.x < 401.2f && v.position.y > 0.6f && v.position.y < 3.5f) {
            south = std::min(south, p.y);
            north = std::max(north, p.y);
        }
    });
    ASSERT_LT(south, north) << "no line crosses from the ship to the quay";
    EXPECT_GT(north - south, 40.0f) << "the lines hold the ship at both its ends";
}

TEST_F(CityBake, AMolesClutterStandsOnItAndNotAfloat) {
    auto source = SmallPlan();
    source["water"] = nlohmann::json::parse(R"([{"name": "Harbour", "outline": [
        {"x": 150, "z": 100}, {"x": 450, "z": 100}, {"x": 450, "z": 175}, {"x": 306, "z": 175},
        {"x": 306, "z": 130}, {"x": 294, "z": 130}, {"x": 294, "z": 175}, {"x": 150, "z": 175}]}])");
    const auto& [plan, city, cells] = Build(source);
    auto toEdge = [&](glm::vec2 p) { return ToOutline(plan.water.front().outline, p); };
    // The boats moored along the walls lie within some 5 m of them.
    constexpr float kMoored = 5.5f;
    size_t onLand = 0;
    ForEachNearVertex(cells, "Props", [&](const Bake::Vertex&, glm::vec2 p) {
        if (!Bake::InWater(plan, p)) {
            onLand += p.y < 190.0f ? 1 : 0;
            return;
        }
        EXPECT_LT(toEdge(p), kMoored) << "a piece of the quay's clutter afloat at " << p.x << ", " << p.y;
    });
    EXPECT_GT(onLand, 200u) << "the quay and the mole are dressed";
}

// The old town's setts and flags keep their picture's size on every piece, square and unstretched: the fish quay's
// setts were laid as plain quads, each carrying the picture once over a piece 2 m wide and as deep as the quay, a
// smear that read as bare paving.
TEST_F(CityBake, TheOldTownsSettsAndFlagsAreNowhereStretched) {
    auto source = SmallPlan();
    source["water"] = nlohmann::json::parse(R"([{"name": "Harbour", "outline": [
        {"x": 150, "z": 100}, {"x": 450, "z": 100}, {"x": 450, "z": 170}, {"x": 150, "z": 170}]}])");
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    size_t pieces = 0, quay = 0;
    for (const auto& [cell, set] : cells.near)
        for (const char* material : {"Cobbles", "LaneSetts"}) {
            const auto setts = set.find(material);
            if (setts == set.end())
                continue;
            const auto& mesh = setts->second;
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const Bake::Vertex& a = mesh.vertices[mesh.indices[i]];
                const Bake::Vertex& b = mesh.vertices[mesh.indices[i + 1]];
                const Bake::Vertex& c = mesh.vertices[mesh.indices[i + 2]];
                const glm::vec2 e1(b.position.x - a.position.x, b.position.z - a.position.z),
                    e2(c.position.x - a.position.x, c.position.z - a.position.z);
                const float area = e1.x * e2.y - e1.y * e2.x;
                if (std::abs(area) < 0.05f || std::abs(b.normal.y) < 0.9f)
                    continue;  // a sliver, or a face that is not laid on the ground
                // The picture's rate of change over the ground, and its stretch: the singular values of that map.
                const glm::vec2 f1 = b.uv - a.uv, f2 = c.uv - a.uv;
                const glm::vec2 du = glm::vec2(f1.x * e2.y - f2.x * e1.y, f2.x * e1.x - f1.x * e2.x) / area;
                const glm::vec2 dv = glm::vec2(f1.y * e2.y - f2.y * e1.y, f2.y * e1.x - f1.y * e2.x) / area;
                const float sum = glm::dot(du, du) + glm::dot(dv, dv), det = std::abs(du.x * dv.y - du.y * dv.x);
                const float spread = std::sqrt(std::max(sum * sum - 4.0f * det * det, 0.0f));
                const float most = std::sqrt((sum + spread) * 0.5f), least = std::sqrt(std::max((sum - spread) * 0.5f, 0.0f));
                const glm::vec3 at = glm::vec3(static_cast<float>(cell.first) * Bake::kCellSize - a.position.x, 0.0f,
                                               static_cast<float>(cell.second) * Bake::kCellSize + a.position.z);
                ++pieces;
                quay += at.z < 185.0f ? 1 : 0;
                ASSERT_LT(most, least * 1.3f) << "setts stretched at " << at.x << ", " << at.z;
                const float setts = most * Bake::kSettsTile, flags = most * Bake::kFlagsTile;
                ASSERT_LT(std::min(std::abs(setts - 1.0f), std::abs(flags - 1.0f)), 0.2f)
                    << "setts or flags of the wrong size at " << at.x << ", " << at.z << ": the picture repeats every " << 1.0f / most
                    << " m";
            }
        }
    EXPECT_GT(pieces, 1000u) << "the streets and junctions are laid in setts and flags";
    EXPECT_GT(quay, 50u) << "the quay below the street is laid in setts";
}

TEST_F(CityBake, AStreetWithoutALimitTakesTheOneItsKindAsks) {
    struct Case {
        const char* what;
        const char* district;
        std::function<void(nlohmann::json&)> change;
        int limit;
    };
    const Case cases[] = {
        {"a house street of the old town", "OldTown", [](nlohmann::json&) {}, 30},
        {"one of Meadowside's", "Meadowside", [](nlohmann::json&) {}, 30},
        {"a main road", "OldTown", [](nlohmann::json& road) { road["flags"] = "main"; }, 50},
        {"a road of two lanes a side", "OldTown", [](nlohmann::json& road) { road["right"] = 2, road["left"] = 2; }, 50},
        {"a street among Northgate's offices", "Northgate", [](nlohmann::json&) {}, 50},
        {"a limit the plan gives", "OldTown", [](nlohmann::json& road) { road["limit"] = 70; }, 70},
    };
    for (const Case& c : cases) {
        nlohmann::json source = SmallPlan();
        source["districts"][0]["name"] = c.district;
        c.change(source["roads"][1]);
        const auto plan = Bake::ReadCityPlan(Write(source.dump()));
        EXPECT_EQ(plan.roads[1].speedLimitKPH, c.limit) << c.what;
    }
}

TEST_F(CityBake, AFaultyPlanNamesTheFileAndTheEntry) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* message;
    };
    const Case cases[] = {
        {"a one-way road makes a stop unreachable",
         [](nlohmann::json& p) {
             p["roads"][2] = {{"id", "ca"}, {"from", "A"}, {"to", "C"}, {"right", 1}, {"left", 0}};
             for (auto& road : p["roads"])
                 if (road["id"] != "ca")
                     road["left"] = 0;
             p["routes"][0]["stops"] = "Hill | Quay";
         },
         "routes[0] \"Loop\": stop \"Quay\" cannot be reached from \"Hill\""},
        {"the way to the next stop runs through the bay of a later one",
         [](nlohmann::json& p) {
             p["stops"].push_back({{"name", "Mid"}, {"road", "ab"}, {"along", 0.8}});
             p["routes"][0]["stops"] = "Quay | Hill | Mid";
         },
         "routes[0] \"Loop\": runs from \"Quay\" to \"Hill\" through the bay of \"Mid\", a later stop"},
        {"a route names a stop that is not there", [](nlohmann::json& p) { p["routes"][0]["stops"] = "Quay | Nowhere"; },
         "routes[0].stops: no stop is called \"Nowhere\""},
        {"a route holds a stop twice", [](nlohmann::json& p) { p["routes"][0]["stops"] = "Quay | Hill | Quay"; }, "holds \"Quay\" twice"},
        {"a road names a junction that is not there", [](nlohmann::json& p) { p["roads"][1]["to"] = "Z"; },
         "roads[1].to: no junction is called \"Z\""},
        {"two junctions too close for a road between them",
         [](nlohmann::json& p) { p["junctions"][2]["x"] = 395, p["junctions"][2]["z"] = 230; }, "roads[1] \"bc\": is"},
        {"a bend inside a junction, where the curve would loop back",
         [](nlohmann::json& p) { p["roads"][1]["via"] = nlohmann::json::parse(R"([{ "x": 395, "z": 220 }])"); },
         "roads[1] \"bc\".via[0]: lies 11 m from junction \"B\""},
        {"a theme the game does not know", [](nlohmann::json& p) { p["routes"][0]["tag"] = "Shopping"; }, "routes[0].tag"},
        {"a stop on the missing side of a one-way road",
         [](nlohmann::json& p) {
             p["roads"][0]["left"] = 0;
             p["stops"][0]["side"] = "left";
         },
         "stops[0].side"},
        {"a junction with one road is a dead end",
         [](nlohmann::json& p) {
             p["junctions"].push_back({{"id", "E"}, {"x", 500}, {"z", 500}}), p["roads"][1]["to"] = "E";
         },
         "junctions[4] \"E\": is a dead end"},
        {"a shore the bake cannot build",
         [](nlohmann::json& p) {
             p["water"] = nlohmann::json::parse(R"([{"name": "Pond", "outline": [
               {"x": 420, "z": 300}, {"x": 480, "z": 300, "shore": "cliff"}, {"x": 450, "z": 380}]}])");
         },
         "water[0].outline[1].shore: \"cliff\" is none of"},
        {"a limit that no sign shows", [](nlohmann::json& p) { p["roads"][0]["limit"] = 45; },
         "roads[0].limit: 45 km/h is no limit a sign shows"},
        {"a ship moored on dry land",
         [](nlohmann::json& p) { p["landmarks"] = nlohmann::json::parse(R"([{"name": "Gull", "kind": "ship", "x": 300, "z": 300}])"); },
         "landmarks[0].x: the ship \"Gull\" lies on land"},
        {"a school built across a street",
         [](nlohmann::json& p) {
             p["landmarks"] = nlohmann::json::parse(R"([{"name": "Ash Lane School", "kind": "school", "x": 300, "z": 210}])");
         },
         "landmarks[0].x: the school \"Ash Lane School\" stands on the street \"ab\""},
        {"a tower built across a street",
         [](nlohmann::json& p) {
             p["landmarks"] = nlohmann::json::parse(R"([{"name": "Quay House", "kind": "tower", "x": 350, "z": 200}])");
         },
         "landmarks[0].x: the tower \"Quay House\" stands on the street \"ab\""},
        {"a clock tower in the middle of a junction, where the roads that meet there stop short",
         [](nlohmann::json& p) {
             p["landmarks"] = nlohmann::json::parse(R"([{"name": "Hill Clock", "kind": "clocktower", "x": 317, "z": 280}])");
         },
         "landmarks[0].x: the clocktower \"Hill Clock\" stands on the junction \"D\""},
    };
    for (const Case& c : cases) {
        nlohmann::json plan = SmallPlan();
        c.change(plan);
        std::string message = Fails(plan);
        EXPECT_NE(message.find("plan.json"), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
    std::string damaged = Fails(std::string("{\"name\": \"Testwick\",\n \"junctions\": [\n"));
    EXPECT_NE(damaged.find("plan.json"), std::string::npos) << damaged;
}

TEST_F(CityBake, ARouteTheCareerCatalogueDoesNotMatchFailsNamingBoth) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&, nlohmann::ordered_json&)> change;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"the catalogue has a route the plan lacks",
         [](nlohmann::json&, nlohmann::ordered_json& c) {
             auto extra = c["routes"][0];
             extra["DebugName"] = "Loop2";
             c["routes"].push_back(extra);
         },
         "BusRouteDatabase.json", "routes[1] \"Loop2\": no route of"},
        {"the plan has a route the catalogue lacks",
         [](nlohmann::json& p, nlohmann::ordered_json&) {
             p["routes"].push_back({{"name", "Back"}, {"debugName", "Back1"}, {"tag", "Commute"}, {"stops", "Hill | Quay"}});
         },
         "plan.json", "routes[1] \"Back\".debugName: \"Back1\" names no route of"},
        {"two plan routes claim one entry",
         [](nlohmann::json& p, nlohmann::ordered_json&) {
             p["routes"].push_back({{"name", "Back"}, {"debugName", "Loop1"}, {"tag", "Commute"}, {"stops", "Hill | Quay"}});
         },
         "plan.json", "routes[1].debugName: \"Loop1\" is given to another route too"},
        {"the themes differ", [](nlohmann::json&, nlohmann::ordered_json& c) { c["routes"][0]["RouteTag"] = "Sport"; }, "plan.json",
         "routes[0] \"Loop\".tag: is Commute"},
        {"the stops lie outside the route's district",
         [](nlohmann::json&, nlohmann::ordered_json& c) { c["routes"][0]["District"] = "Harbor"; }, "plan.json",
         "has 0 of its 2 stops in Harbor"},
        {"an entry without a debug name", [](nlohmann::json&, nlohmann::ordered_json& c) { c["routes"][0].erase("DebugName"); },
         "BusRouteDatabase.json", "routes[0].DebugName: is missing"},
    };
    for (const Case& c : cases) {
        nlohmann::json plan = SmallPlan();
        nlohmann::ordered_json catalogue = SmallCatalogue();
        c.change(plan, catalogue);
        std::string message = Fails(plan, catalogue);
        EXPECT_TRUE(message.substr(0, message.find(": ")).ends_with(c.file)) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
    auto plan = Write(SmallPlan().dump());
    fs::remove(root / "catalogues" / "BusRouteDatabase.json");
    try {
        (void)Bake::BakeCityPlan(plan, root / "data");
        ADD_FAILURE() << "baked without the career's catalogue";
    } catch (const Bake::BakeError& error) {
        EXPECT_TRUE(error.File().ends_with("BusRouteDatabase.json")) << error.what();
    }
}

TEST_F(CityBake, ARouteTooLongToDriveFailsWithItsMinutes) {
    Bake::CityPlan plan = Bake::ReadCityPlan(Write(SmallPlan().dump()));
    Bake::CityNetwork city = Bake::BuildCityNetwork(plan);
    std::string text = Taviq::Kelvor::ERISerialization::ToJson(city.network);
    auto lengths = Bake::CheckCityNetwork(plan, city, text, "eri_network.json");
    ASSERT_EQ(lengths.size(), 1u);
    EXPECT_GT(lengths[0], 100.0f) << "Quay to Hill runs along two sides of the triangle";
    EXPECT_LT(lengths[0], 400.0f);

    Bake::RouteTiming hurried;
    hurried.longestMinutes = 0.5f;
    Bake::RouteTiming crowded;
    crowded.mostStops = 1;
    for (const auto& [timing, message] : {std::pair{hurried, "minutes to drive"}, std::pair{crowded, "has 2 stops, more than the 1"}}) {
        try {
            (void)Bake::CheckCityNetwork(plan, city, text, "eri_network.json", timing);
            ADD_FAILURE() << "passed: " << message;
        } catch (const Bake::BakeError& error) {
            EXPECT_NE(std::string(error.what()).find("routes[0] \"Loop\": "), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

}  // namespace

// Kerbs and pavements end at the streets they meet: none runs out over a carriageway or a junction's lanes. Across the
// straight side of a T both edges of a road end are as near the road beyond, and a corner that chose by nearness laid
// its pavement over the mouth of the third road; where two streets part at a narrow angle each one's paving ran out
// over the other; and where two broad ones do, the paving of the one, held back at its far edge alone, reached over
// the other from its last point at full width.
TEST_F(CityBake, NoPavementRunsOutOverAStreet) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Linden";  // broad paving out to the fronts
    source["junctions"] = nlohmann::json::parse(R"([
      { "id": "A", "x": 200, "z": 300 }, { "id": "B", "x": 420, "z": 300 }, { "id": "T", "x": 310, "z": 300 },
      { "id": "C", "x": 310, "z": 460 }, { "id": "V", "x": 470, "z": 470 }, { "id": "N", "x": 540, "z": 590 },
      { "id": "E", "x": 580, "z": 500 }
    ])");
    source["roads"] = nlohmann::json::parse(R"([
      { "id": "at", "from": "A", "to": "T" }, { "id": "tb", "from": "T", "to": "B" }, { "id": "tc", "from": "T", "to": "C" },
      { "id": "ac", "from": "A", "to": "C", "via": [{ "x": 220, "z": 420 }] },
      { "id": "bv", "from": "B", "to": "V" }, { "id": "bv2", "from": "B", "to": "V", "via": [{ "x": 445, "z": 390 }] },
      { "id": "cv", "from": "C", "to": "V" }, { "id": "vn", "from": "V", "to": "N", "right": 2, "left": 2 },
      { "id": "ve", "from": "V", "to": "E", "right": 2, "left": 2 }, { "id": "ne", "from": "N", "to": "E" }
    ])");
    source["stops"] =
        nlohmann::json::parse(R"([{ "name": "Quay", "road": "at", "along": 0.5 }, { "name": "Hill", "road": "tc", "along": 0.5 }])");
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    auto city = Bake::BuildCityNetwork(plan);
    auto cells = Bake::BuildCityCells(plan, city);
    auto found = PavementOverStreets(city, cells);
    EXPECT_TRUE(found.empty()) << found.size() << " points of the streets lie under paving, the first at " << found.front().x << ", "
                               << found.front().y;
}

// Along a bend the houses of a street front stand corner to corner: each one is square to the road at its middle, and
// neighbours set side by side along the road's middle parted on the bend's outer side by a slit down which one saw
// their blank side walls, and crossed on the inner side.
TEST_F(CityBake, AStreetFrontClosesRoundABend) {
    auto source = SmallPlan();
    source["roads"][0]["via"] = nlohmann::json::parse(R"([{ "x": 250, "z": 172 }, { "x": 300, "z": 162 }, { "x": 350, "z": 172 }])");
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    auto city = Bake::BuildCityNetwork(plan);
    auto cells = Bake::BuildCityCells(plan, city);
    const auto& bend = city.roads[0];
    auto fromBend = [&](glm::vec2 p) {
        float nearest = 1e9f;
        for (size_t i = 0; i + 1 < bend.centre.size(); ++i) {
            const glm::vec2 a(bend.centre[i].x, bend.centre[i].z), ab = glm::vec2(bend.centre[i + 1].x, bend.centre[i + 1].z) - a;
            nearest = std::min(nearest, glm::length(p - (a + ab * std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f))));
        }
        return nearest;
    };
    // The two corners of each house's front on the bend's road: the front is the side nearer the road.
    const float frontLine = bend.width * 0.5f + Bake::kSidewalkWidth;
    std::vector<std::array<glm::vec2, 2>> fronts;
    for (const auto& f : cells.footprints) {
        for (size_t k = 0; k < 4; ++k) {
            const glm::vec2 a = f[k], b = f[(k + 1) % 4];
            if (std::abs(fromBend(a) - frontLine) < 0.3f && std::abs(fromBend(b) - frontLine) < 0.3f && glm::distance(a, b) > 4.0f)
                fronts.push_back({a, b});
        }
    }
    ASSERT_GT(fronts.size(), 20u) << "the bend's road has its street fronts";
    int joints = 0;
    for (size_t i = 0; i < fronts.size(); ++i)
        for (size_t j = 0; j < fronts.size(); ++j)
            for (const glm::vec2& a : fronts[i])
                for (const glm::vec2& b : fronts[j]) {
                    const float apart = glm::distance(a, b);
                    if (i == j || apart > 1.5f)
                        continue;
                    ++joints;
                    EXPECT_LT(apart, 0.05f) << "two houses' fronts part by " << apart << " m at " << a.x << ", " << a.y;
                }
    EXPECT_GT(joints, 10) << "the fronts meet each other along the bend";
}

// The old town's rows close round its corners: where two streets meet, a house stands in the angle between them,
// behind the corner's pavement, and none reaches onto a pavement or a carriageway, whose lines run on to the
// junction's middle. So do the other districts' rows round a junction that the plan gives room for the buses'
// swing: its streets begin further out, and their rows ended short of the corner, which lay open as a paved square.
TEST_F(CityBake, ATownsRowsCloseRoundItsCorners) {
    struct Case {
        const char* district;
        float room;  ///< m, 0 for none
    };
    for (const auto& [district, room] : {Case{"OldTown", 0.0f}, Case{"Harbor", 20.0f}, Case{"Linden", 20.0f}, Case{"Northgate", 24.0f}}) {
        SCOPED_TRACE(district);
        auto source = SmallPlan();
        source["districts"][0]["name"] = district;
        for (auto& junction : source["junctions"])
            if (room > 0.0f)
                junction["room"] = room;
        const auto& [plan, city, cells] = Build(source);
        const BakeTest::Paving paving(cells);
        auto housed = [&](glm::vec2 p) {
            return std::ranges::any_of(cells.footprints, [&](const auto& f) {
                // The footprint's corners run round it in one sense: the point is inside when it lies on one side of each edge.
                int left = 0;
                for (size_t k = 0; k < 4; ++k) {
                    const glm::vec2 a = f[k], ab = f[(k + 1) % 4] - a, ap = p - a;
                    left += ab.x * ap.y - ab.y * ap.x > 0.0f ? 1 : -1;
                }
                return std::abs(left) == 4;
            });
        };
        // Each road's end at a junction: its centre line from the junction's middle out, and its half width.
        struct End {
            glm::vec2 middle, way;
            float half;
        };
        int corners = 0;
        for (size_t j = 0; j < plan.junctions.size(); ++j) {
            const glm::vec2 middle = plan.junctions[j].at;
            std::vector<End> ends;
            for (size_t r = 0; r < plan.roads.size(); ++r)
                for (const bool atEnd : {false, true})
                    if ((atEnd ? plan.roads[r].to : plan.roads[r].from) == static_cast<int>(j)) {
                        const auto& c = city.roads[r].centre;
                        const glm::vec3 end = atEnd ? c.back() : c.front(), next = atEnd ? c[c.size() - 2] : c[1];
                        ends.push_back({middle, glm::normalize(glm::vec2(next.x - end.x, next.z - end.z)), city.roads[r].width * 0.5f});
                    }
            std::ranges::sort(ends, {}, [](const End& e) { return std::atan2(e.way.y, e.way.x); });
            for (size_t i = 0; i < ends.size(); ++i) {
                const End& e = ends[i];
                const End& n = ends[(i + 1) % ends.size()];
                float sector = std::atan2(n.way.y, n.way.x) - std::atan2(e.way.y, e.way.x);
                if (sector <= 0.0f)
                    sector += 2.0f * glm::pi<float>();
                if (sector < glm::radians(60.0f) || sector > glm::radians(170.0f))
                    continue;
                // Out along the middle of the angle from where the two kerbs would meet: the corner's pavement, and
                // a house within a few metres behind its kerb (the pavement, a forecourt, and a step back where the
                // corner turns tightly).
                const glm::vec2 bisector = glm::normalize(e.way + n.way);
                const float kerbsMeet = std::max(e.half, n.half) / std::sin(sector * 0.5f);
                float kerb = -1.0f, house = -1.0f;
                for (float d = kerbsMeet; d < kerbsMeet + 40.0f && house < 0.0f; d += 0.25f) {
                    const glm::vec2 p = middle + bisector * d;
                    if (kerb < 0.0f && paving.Covers(p))
                        kerb = d;
                    if (kerb >= 0.0f && housed(p))
                        house = d;
                }
                ++corners;
                const glm::vec2 open = middle + bisector * (kerb + 9.0f);
                EXPECT_TRUE(kerb >= 0.0f && house >= 0.0f && house - kerb < 9.0f)
                    << "the corner of junction " << plan.junctions[j].id << " lies open at " << open.x << ", " << open.y;
            }
            for (const auto& f : cells.footprints)
                for (size_t k = 0; k < 4; ++k)
                    for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
                        const glm::vec2 p = glm::mix(f[k], f[(k + 1) % 4], t);
                        for (const End& e : ends) {
                            // m from the street's centre line, run on to the junction's middle, beyond its pavement;
                            // up to a little way out along the street, which may bend further on.
                            const float reach = city.junctionEdges[j] + 4.0f;
                            const float along = std::clamp(glm::dot(p - e.middle, e.way), 0.0f, reach);
                            const float beyond = glm::distance(p, e.middle + e.way * along) - e.half - Bake::kSidewalkWidth;
                            if (along < reach) {
                                EXPECT_GT(beyond, -0.15f) << "a house at " << p.x << ", " << p.y << " stands on the pavement by junction "
                                                          << plan.junctions[j].id;
                            }
                        }
                    }
        }
        EXPECT_GE(corners, 3) << "the small town has corners to close";
    }
}

// An old town's street along the fish quay keeps the quay open to the water on that side, the quay walk's flags
// running out to its setts: a row of houses stood on it between the Strand and its boats, with the rest of the quay
// open. The houses across the street still stand.
TEST_F(CityBake, AnOldTownsStreetAlongTheFishQuayHasNoHouseOnTheQuaysSide) {
    auto source = SmallPlan();  // the old town; ab runs along z 200, the fish quay's edge 30 m south of it
    source["water"] = nlohmann::json::parse(
        R"([{"name": "Harbour", "outline": [{"x": 150, "z": 100}, {"x": 450, "z": 100}, {"x": 450, "z": 170}, {"x": 150, "z": 170}]}])");
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    size_t across = 0;
    for (const auto& f : cells.footprints) {
        const glm::vec2 middle = (f[0] + f[1] + f[2] + f[3]) * 0.25f;
        if (middle.x < 240.0f || middle.x > 360.0f || middle.y > 230.0f)
            continue;  // clear of the junctions' corners, and of the block inside the triangle
        EXPECT_GT(middle.y, 200.0f) << "a house at " << middle.x << ", " << middle.y << " stands between the street and the fish quay";
        ++across;
    }
    EXPECT_GT(across, 5u) << "the street's other side has its row";
}

/// m² that two convex ground plans, each with its corners in order round it, have in common.
float Overlap(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b) {
    auto cross = [](glm::vec2 u, glm::vec2 v) { return u.x * v.y - u.y * v.x; };
    auto turn = [&](const auto& poly) { return cross(poly[1] - poly[0], poly[2] - poly[0]) > 0.0f ? 1.0f : -1.0f; };
    // What of `a` lies inside each edge of `b` in turn.
    std::vector<glm::vec2> kept(a.begin(), a.end());
    const float sense = turn(b);
    for (size_t k = 0; k < 4 && !kept.empty(); ++k) {
        const glm::vec2 p = b[k], q = b[(k + 1) % 4];
        auto inside = [&](glm::vec2 v) { return sense * cross(q - p, v - p) >= 0.0f; };
        std::vector<glm::vec2> next;
        for (size_t i = 0; i < kept.size(); ++i) {
            const glm::vec2 u = kept[i], v = kept[(i + 1) % kept.size()];
            if (inside(u))
                next.push_back(u);
            if (inside(u) != inside(v)) {
                const float t = cross(q - p, u - p) / (cross(q - p, u - p) - cross(q - p, v - p));
                next.push_back(glm::mix(u, v, t));
            }
        }
        kept = std::move(next);
    }
    float area = 0.0f;
    for (size_t i = 0; i + 2 < kept.size(); ++i)
        area += cross(kept[i + 1] - kept[0], kept[i + 2] - kept[0]) * 0.5f;
    return std::abs(area);
}

// Round an old town's corner the houses stand side by side, each turned from the last, and none stands in the
// next: two houses square to their fronts overlapped behind them, so that their roofs ran through each other. An
// acute corner turns the most from house to house.
TEST_F(CityBake, AnOldTownsCornerHousesShareTheirWallsAndStandInNoOther) {
    auto source = SmallPlan();
    source["junctions"][3] = nlohmann::json::parse(R"({ "id": "D", "x": 270, "z": 300 })");  // acute between da and db
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    auto middle = [](const std::array<glm::vec2, 4>& f) { return (f[0] + f[1] + f[2] + f[3]) * 0.25f; };
    std::vector<std::array<glm::vec2, 4>> round;  // the houses round D's corners
    std::ranges::copy_if(cells.footprints, std::back_inserter(round),
                         [&](const auto& f) { return glm::distance(middle(f), glm::vec2(270.0f, 300.0f)) < 30.0f; });
    ASSERT_GT(round.size(), 8u) << "the corners are closed";
    for (size_t i = 0; i < round.size(); ++i)
        for (size_t k = i + 1; k < round.size(); ++k) {
            // A corner's end house stands a few centimetres into the street's row along its side wall.
            const float shared = Overlap(round[i], round[k]);
            EXPECT_LT(shared, 3.0f) << "the houses at " << middle(round[i]).x << ", " << middle(round[i]).y << " and " << middle(round[k]).x
                                    << ", " << middle(round[k]).y << " stand " << shared << " m² in each other";
        }
}

// Along a bending street each garden lies square to its house, and the lawns of two neighbours met at the house
// fronts but parted towards the pavement: a thin line of the bare ground showed between them. Walking along the
// gardens beside every street, the lawns, paths and drives run on, or leave a gap wide enough to be meant.
TEST_F(CityBake, NeighbouringGardensMeetWithNoLineOfGroundBetweenThem) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Meadowside";
    source["roads"][0]["via"][0]["z"] = 175;  // ab bends the more
    const auto& [plan, city, cells] = Build(source);
    // The gardens' ground seen from above: their flat pieces a few centimetres over the land.
    std::vector<std::array<glm::vec2, 3>> gardens;
    for (const char* material : {"Lawn", "Stone"})
        ForEachNearTriangle(cells, material, [&](const std::array<glm::vec3, 3>& t) {
            if (std::ranges::all_of(t, [](const glm::vec3& c) { return c.y > 0.02f && c.y < 0.09f; }))
                gardens.push_back({glm::vec2(t[0].x, t[0].z), glm::vec2(t[1].x, t[1].z), glm::vec2(t[2].x, t[2].z)});
        });
    ASSERT_GT(gardens.size(), 40u) << "the houses have their gardens";
    auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    auto inGarden = [&](glm::vec2 p) {
        return std::ranges::any_of(gardens, [&](const auto& t) {
            const float d0 = side(t[0], t[1], p), d1 = side(t[1], t[2], p), d2 = side(t[2], t[0], p);
            return (d0 >= 0.0f && d1 >= 0.0f && d2 >= 0.0f) || (d0 <= 0.0f && d1 <= 0.0f && d2 <= 0.0f);
        });
    };
    constexpr float kStep = 0.05f, kMeant = 0.6f;  // m
    size_t walked = 0;
    for (const auto& road : city.roads)
        for (float sd : {1.0f, -1.0f})
            for (float into : {0.5f, 2.5f, 4.5f}) {  // m behind the pavement, of the gardens' five
                const auto line =
                    Taviq::Kelvor::SplineHelper::OffsetSplineInXAxis(road.centre, sd * (road.width * 0.5f + Bake::kSidewalkWidth + into));
                float gap = -1.0f;  // m since the last garden, below 0 before the first
                for (size_t i = 0; i + 1 < line.size(); ++i)
                    for (float t = 0.0f; t < 1.0f; t += kStep / std::max(glm::distance(line[i], line[i + 1]), kStep)) {
                        const glm::vec3 p = glm::mix(line[i], line[i + 1], t);
                        ++walked;
                        if (!inGarden({p.x, p.z})) {
                            gap = gap < 0.0f ? gap : gap + kStep;
                            continue;
                        }
                        EXPECT_FALSE(gap > 0.0f && gap < kMeant)
                            << "a line of bare ground " << gap << " m wide between two gardens at " << p.x << ", " << p.z;
                        gap = 0.0f;
                    }
            }
    EXPECT_GT(walked, 1000u);
}

// A hedge stops the bus as a wall does: driven onto the verge beside a garden's, the bus stood in it with its leaves in
// the cab. Every hedge's leaves lie within the colliders that go with the vegetation, but for the low clumps of the
// flower beds, which pass under the bus's body.
TEST_F(CityBake, EveryHedgeStopsTheBus) {
    for (const char* district : {"Meadowside", "Park"}) {
        auto source = SmallPlan();
        source["districts"][0]["name"] = district;
        auto plan = Bake::ReadCityPlan(Write(source.dump()));
        const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
        // Each box's corners carry their faces' outward normals: a point is inside when it is behind all of them.
        const auto& solid = cells.trunks.vertices;
        auto inside = [&](glm::vec3 p) {
            for (size_t i = 0; i + 24 <= solid.size(); i += 24) {
                bool in = true;
                for (size_t k = i; k < i + 24 && in; ++k)
                    in = glm::dot(p - solid[k].position, solid[k].normal) <= 0.1f;  // the leaves swell a little
                if (in)
                    return true;
            }
            return false;
        };
        size_t leaves = 0, loose = 0;
        glm::vec3 first(0.0f);
        for (const auto& [cell, set] : cells.near) {
            auto hedge = set.find("Hedge");
            if (hedge == set.end())
                continue;
            const glm::vec3 origin(static_cast<float>(cell.first) * Bake::kCellSize, 0.0f,
                                   static_cast<float>(cell.second) * Bake::kCellSize);
            for (const auto& v : hedge->second.vertices) {
                if (v.position.y < 0.6f)  // a flower bed's, or a hedge's foot
                    continue;
                // The cells hold their meshes from their corner, the colliders from the town's, both mirrored in x.
                const glm::vec3 p(-(origin.x + (-v.position.x)), v.position.y, origin.z + v.position.z);
                ++leaves;
                if (!inside(p) && loose++ == 0)
                    first = p;
            }
        }
        EXPECT_GT(leaves, 100u) << district << " has its hedges";
        EXPECT_EQ(loose, 0u) << district << ": " << loose << " of " << leaves << " corners of hedges stand in no collider, the first at "
                             << -first.x << ", " << first.z;
    }
}

// The trees along an avenue stand on the pavement, within the reach of a shop's awning: no trunk runs up through the
// canvas.
TEST_F(CityBake, NoTreeGrowsThroughAnAwning) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Linden";  // avenues of trees before terraces of shops and cafés
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    // A trunk's box has 24 corners; the middle of its foot is where the tree stands.
    std::vector<glm::vec2> trunks;
    for (size_t i = 0; i + 24 <= cells.trunks.vertices.size(); i += 24) {
        glm::vec2 sum(0.0f);
        for (size_t k = i; k < i + 24; ++k)
            sum += glm::vec2(-cells.trunks.vertices[k].position.x, cells.trunks.vertices[k].position.z);  // mirrored in x
        trunks.push_back(sum / 24.0f);
    }
    ASSERT_GT(trunks.size(), 20u) << "the avenues have their trees";
    auto inside = [](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        auto edge = [&](glm::vec2 u, glm::vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
        const float ab = edge(a, b), bc = edge(b, c), ca = edge(c, a);
        return (ab >= 0.0f && bc >= 0.0f && ca >= 0.0f) || (ab <= 0.0f && bc <= 0.0f && ca <= 0.0f);
    };
    size_t awnings = 0;
    ForEachNearTriangle(cells, "RoofTiles", [&](const std::array<glm::vec3, 3>& t) {
        if (std::ranges::any_of(t, [](const glm::vec3& c) { return c.y >= 4.5f; }))  // roofs stand higher than any awning
            return;
        ++awnings;
        for (const glm::vec2& trunk : trunks)
            if (inside(trunk, {t[0].x, t[0].z}, {t[1].x, t[1].z}, {t[2].x, t[2].z}))
                ADD_FAILURE() << "a tree at " << trunk.x << ", " << trunk.y << " grows through an awning";
    });
    EXPECT_GT(awnings, 20u) << "the shops have their awnings";
}

// Every road into a junction with lights has a pole on its drivers' right-hand kerb, by the junction, whose lamps look
// down that road at them: a pole turned to the junction's middle shows its lamps edge on to everybody.
TEST_F(CityBake, EachApproachToTheLightsHasItsOwnPoleFacingIt) {
    auto plan = Bake::ReadCityPlan(Write(SmallPlan().dump()));
    auto city = Bake::BuildCityNetwork(plan);
    auto cells = Bake::BuildCityCells(plan, city);
    const auto& lights = city.network.GetConnector(1);  // B
    ASSERT_EQ(lights.RoadCount(), 3);
    for (int slot = 0; slot < lights.RoadCount(); ++slot) {
        const float angle = lights.roadAnglesFromXAxisCCW[static_cast<size_t>(slot)];
        const glm::vec3 down(std::cos(angle), 0.0f, std::sin(angle));  // from the junction down the road
        const glm::vec3 kerb(-down.z, 0.0f, down.x);                   // towards the right-hand kerb of those arriving
        const glm::vec3 mouth = lights.connectionPoints[static_cast<size_t>(slot)];
        int facing = 0;
        for (const auto& pole : cells.trafficLights) {
            const glm::vec3 offset = pole.at - mouth;
            if (pole.junction == 1 && glm::dot(glm::normalize(pole.facing), down) > 0.98f && glm::dot(offset, kerb) > 3.5f &&
                std::abs(glm::dot(offset, down)) < 3.0f)
                ++facing;
        }
        EXPECT_EQ(facing, 1) << "the road in slot " << slot;
    }
}

// Northgate's fronts stand back behind forecourts, dressed with trees, planters and benches that keep off the
// pavement's walking line; a gap between two offices is a small square that opens onto the pavement, and never a
// strip of car park that leads nowhere.
TEST_F(CityBake, NorthgatesForecourtsAreDressedOffTheWalkingLine) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Northgate";
    const auto& [plan, city, cells] = Build(source);
    auto beyondWalk = [&](glm::vec2 p) { return BeyondPavement(city, p); };
    size_t trees = 0;
    for (const auto& v : cells.trunks.vertices) {
        ++trees;
        const glm::vec2 p(-v.position.x, v.position.z);  // the file holds the town mirrored in x
        EXPECT_GT(beyondWalk(p), 0.0f) << "a trunk at " << p.x << ", " << p.y;
    }
    EXPECT_GT(trees / 24, 10u) << "the forecourts have their trees";  // a trunk's box has 24 corners
    size_t planted = 0;
    for (const auto& [cell, set] : cells.near) {
        const glm::vec2 origin(static_cast<float>(cell.first) * Bake::kCellSize, static_cast<float>(cell.second) * Bake::kCellSize);
        for (const char* green : {"Foliage", "Hedge"})
            if (auto foliage = set.find(green); foliage != set.end())
                for (const auto& v : foliage->second.vertices) {
                    ++planted;
                    const glm::vec2 p = origin + glm::vec2(-v.position.x, v.position.z);  // the file holds the town mirrored in x
                    EXPECT_GT(beyondWalk(p), 0.0f) << "a planter's shrub at " << p.x << ", " << p.y;
                }
        // Nothing laid over the paving behind the pavement is as dark as asphalt.
        if (auto stone = set.find("Stone"); stone != set.end())
            for (const auto& v : stone->second.vertices) {
                const glm::vec2 p = origin + glm::vec2(-v.position.x, v.position.z);
                if (v.position.y > 0.16f && v.normal.y > 0.9f && glm::length(glm::vec3(v.colour)) < 0.3f && beyondWalk(p) > 0.0f)
                    ADD_FAILURE() << "a dark strip at " << p.x << ", " << p.y << " beyond the pavement";
            }
    }
    EXPECT_GT(planted, 0u);
}

/// m from `p` to the nearest carriageway's edge or junction's mouth; below 0 on the street.
float OffTheStreets(const Bake::CityPlan& plan, const Bake::CityNetwork& city, glm::vec2 p) {
    float clear = 1e9f;
    for (const auto& road : city.roads)
        for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
            const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            clear = std::min(clear, glm::length(p - (a + ab * t)) - road.width * 0.5f);
        }
    for (size_t j = 0; j < plan.junctions.size(); ++j)
        clear = std::min(clear, glm::distance(plan.junctions[j].at, p) - city.junctionEdges[j]);
    return clear;
}

// People stand and sit about the town and cars are parked in its yards and drives, in every district that has them,
// and none of them stands on a street: a parked car's whole box keeps a margin off every carriageway and junction,
// where the bus and the traffic pass, and a person keeps off the carriageway. The small town has few yards, each
// dealt its car by chance: it is laid out under two seeds.
TEST_F(CityBake, TheTownsPeopleAndParkedCarsKeepOffTheStreets) {
    for (const char* district : {"OldTown", "Meadowside", "Linden", "Harbor"}) {
        SCOPED_TRACE(district);
        size_t people = 0, cars = 0;
        for (const int seed : {1, 2}) {
            auto source = SmallPlan();
            source["districts"][0]["name"] = district;
            source["seed"] = seed;
            const auto& [plan, city, cells] = Build(source);
            for (const auto& [cell, figures] : cells.figures)
                for (const Bake::CityFigure& f : figures) {
                    ++people;
                    EXPECT_NEAR(glm::length(f.facing), 1.0f, 1e-3f);
                    EXPECT_GT(OffTheStreets(plan, city, {f.at.x, f.at.z}), 0.3f) << "somebody at " << f.at.x << ", " << f.at.z;
                }
            for (const auto& [cell, parked] : cells.parkedCars)
                for (const Bake::CityParkedCar& c : parked) {
                    ++cars;
                    EXPECT_GE(c.room, 3.95f) << "the smallest car fits";
                    const glm::vec2 along(c.facing.x, c.facing.z), across(-along.y, along.x), middle(c.at.x, c.at.z);
                    for (float u : {-1.0f, 1.0f})
                        for (float v : {-1.0f, 1.0f}) {
                            const glm::vec2 corner = middle + along * (u * std::min(c.room, 4.9f) * 0.5f) + across * (v * 1.0f);
                            EXPECT_GT(OffTheStreets(plan, city, corner), 0.5f) << "a car at " << c.at.x << ", " << c.at.z;
                        }
                }
        }
        EXPECT_GT(people, 0u);
        if (std::string(district) != "Linden") {  // whose gaps are few and mostly planted
            EXPECT_GT(cars, 0u);
        }
    }
}

// A deep fish quay in the old town holds its fish market: rows of stalls just inside the bollards on the street's
// side, whose fishmongers and customers stand on the setts, clear of the quay walk's flags and of the water.
TEST_F(CityBake, AnOldTownsDeepFishQuayHoldsItsMarketOnTheSetts) {
    auto source = SmallPlan();
    // The quay's edge some 32 m from the middle of the street from A to B: a walk of flags and 15 m of setts.
    source["water"] = nlohmann::json::parse(
        R"([{"name": "Harbour", "outline": [{"x": 150, "z": 100}, {"x": 450, "z": 100}, {"x": 450, "z": 165}, {"x": 150, "z": 165}]}])");
    const auto& [plan, city, cells] = Build(source);
    constexpr float kQuayWalk = Bake::kSidewalkWidth + 6.0f;  ///< m from the kerb: the pavement and the walk's flags
    size_t standing = 0;
    for (const auto& [cell, figures] : cells.figures)
        for (const Bake::CityFigure& f : figures) {
            const glm::vec2 p(f.at.x, f.at.z);
            if (f.seated || p.y > 190.0f || p.x < 200.0f || p.x > 400.0f)
                continue;  // the street's own people, and those on the benches along the quay
            ++standing;
            EXPECT_FALSE(Bake::InWater(plan, p)) << "somebody afloat at " << p.x << ", " << p.y;
            EXPECT_GT(OffTheStreets(plan, city, p), kQuayWalk) << "somebody of the market on the quay walk at " << p.x << ", " << p.y;
        }
    EXPECT_GE(standing, 4u) << "the market's fishmongers and customers";
}

// The lights' heads show their pale rim to the drivers they face alone: from behind, a head is dark, and no white
// board stands on a pole that seems to have no head.
TEST_F(CityBake, ALightsHeadIsDarkFromBehind) {
    auto plan = Bake::ReadCityPlan(Write(SmallPlan().dump()));
    const auto city = Bake::BuildCityNetwork(plan);
    const auto cells = Bake::BuildCityCells(plan, city);
    ASSERT_FALSE(cells.trafficLights.empty());
    size_t seen = 0;
    for (const auto& [cell, set] : cells.near) {
        auto fittings = set.find("Fittings");
        if (fittings == set.end())
            continue;
        const glm::vec2 origin(static_cast<float>(cell.first) * Bake::kCellSize, static_cast<float>(cell.second) * Bake::kCellSize);
        const auto& mesh = fittings->second;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            // The pale faces: the rim, not the grey pole or the dark housing.
            const glm::vec4 colour = mesh.vertices[mesh.indices[i]].colour;
            if (std::min({colour.r, colour.g, colour.b}) < 0.5f)
                continue;
            std::array<glm::vec3, 3> t;
            for (size_t k = 0; k < 3; ++k) {
                const auto& v = mesh.vertices[mesh.indices[i + k]].position;
                t[k] = glm::vec3(origin.x - v.x, v.y, origin.y + v.z);
            }
            const glm::vec3 centre = (t[0] + t[1] + t[2]) / 3.0f;
            // Mirrored back into the game's frame, the winding turns over: the face looks the other way round.
            const glm::vec3 normal = -glm::normalize(glm::cross(t[1] - t[0], t[2] - t[0]));
            for (const auto& pole : cells.trafficLights) {
                if (glm::distance(glm::vec2(centre.x, centre.z), glm::vec2(pole.at.x, pole.at.z)) > 0.6f || centre.y < 1.5f)
                    continue;
                ++seen;
                EXPECT_GT(glm::dot(normal, glm::normalize(pole.facing)), 0.9f) << "the rim of a head at " << pole.at.x << ", " << pole.at.z;
            }
        }
    }
    EXPECT_GT(seen, 0u);
}

// Across the lights a second signal faces each approach that has a road straight ahead, at that road's kerb on the
// drivers' right: the one that the chase camera sees over the bus's roof while the bus waits at the line.
TEST_F(CityBake, AcrossTheLightsASecondSignalFacesEachStraightApproach) {
    auto source = SmallPlan();
    source["junctions"].push_back({{"id", "E"}, {"x", 560}, {"z", 214}});
    source["roads"].push_back({{"id", "be"}, {"from", "B"}, {"to", "E"}});
    source["roads"].push_back({{"id", "ec"}, {"from", "E"}, {"to", "C"}});
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    auto city = Bake::BuildCityNetwork(plan);
    auto cells = Bake::BuildCityCells(plan, city);
    const auto& lights = city.network.GetConnector(1);  // B
    ASSERT_EQ(lights.RoadCount(), 4);
    auto down = [&](int slot) {
        const float angle = lights.roadAnglesFromXAxisCCW[static_cast<size_t>(slot)];
        return glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
    };
    int straight = 0;
    for (int slot = 0; slot < lights.RoadCount(); ++slot) {
        int ahead = -1;
        for (int other = 0; other < lights.RoadCount(); ++other)
            if (other != slot && glm::dot(down(other), -down(slot)) > 0.82f)
                ahead = other;
        int beyond = 0;
        for (const auto& pole : cells.trafficLights) {
            if (pole.junction != 1 || glm::dot(glm::normalize(pole.facing), down(slot)) < 0.98f || ahead < 0)
                continue;
            const glm::vec3 offset = pole.at - lights.connectionPoints[static_cast<size_t>(ahead)];
            const glm::vec3 right(down(ahead).z, 0.0f, -down(ahead).x);  // of those leaving down the road ahead
            if (glm::dot(offset, right) > 3.5f && std::abs(glm::dot(offset, down(ahead))) < 3.0f)
                ++beyond;
        }
        EXPECT_EQ(beyond, ahead < 0 ? 0 : 1) << "the road in slot " << slot;
        straight += ahead < 0 ? 0 : 1;
    }
    EXPECT_GE(straight, 2) << "the old road and the new one meet straight across the lights";
}

// Where no road runs straight on across the lights, as up the stem of a T, the second signal stands across the
// junction on the far pavement, in line with the arriving lanes, so that the chase camera sees it over the bus's roof
// while the bus waits at the line; the stem of a T once showed its drivers only the pole beside the bus's nose.
TEST_F(CityBake, AcrossTheLightsASignalFacesAnApproachWithNoRoadStraightOn) {
    auto plan = Bake::ReadCityPlan(Write(SmallPlan().dump()));
    auto city = Bake::BuildCityNetwork(plan);
    auto cells = Bake::BuildCityCells(plan, city);
    const auto& lights = city.network.GetConnector(1);  // B, its three roads all to the west
    ASSERT_EQ(lights.RoadCount(), 3);
    const glm::vec3 middle = lights.centerPoint;
    for (int slot = 0; slot < lights.RoadCount(); ++slot) {
        const float angle = lights.roadAnglesFromXAxisCCW[static_cast<size_t>(slot)];
        const glm::vec3 down(std::cos(angle), 0.0f, std::sin(angle));  // from the junction down the road
        const glm::vec3 mouth = lights.connectionPoints[static_cast<size_t>(slot)];
        int across = 0;
        for (const auto& pole : cells.trafficLights) {
            const glm::vec3 offset = pole.at - mouth, beyond = pole.at - middle;
            const float sideways = glm::dot(offset, glm::vec3(down.z, 0.0f, -down.x));
            if (pole.junction == 1 && glm::dot(glm::normalize(pole.facing), down) > 0.98f && glm::dot(beyond, -down) > 3.0f &&
                std::abs(sideways) < 4.0f)
                ++across;
        }
        EXPECT_EQ(across, 1) << "the road in slot " << slot;
    }
}

// After dark every street and junction shows lamplight: a short street between two junctions has its lamp too (a
// street shorter than two lamps' spacing had none, which left the winding park roads dark), so does each junction
// (the broad park junctions lay dark between their streets' lamps), and every shelter lights its kerb with a pool of
// light of its own.
TEST_F(CityBake, EveryStreetAndEveryShelterIsLitAfterDark) {
    auto source = SmallPlan();
    source["junctions"][3]["x"] = 250;  // D close by A: "ad" runs some 40 m between the junctions' edges
    source["junctions"][3]["z"] = 235;
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    auto city = Bake::BuildCityNetwork(plan);
    auto cells = Bake::BuildCityCells(plan, city);
    std::vector<glm::vec2> heads;
    for (const auto& [cell, lamps] : cells.lamps)
        for (const glm::vec3& head : lamps)
            heads.emplace_back(head.x, head.z);
    auto across = [](glm::vec2 p, glm::vec2 a, glm::vec2 b) {
        const glm::vec2 ab = b - a;
        const float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        return glm::length(p - (a + ab * t));
    };
    for (size_t r = 0; r < city.roads.size(); ++r) {
        const auto& centre = city.roads[r].centre;
        const bool lit = std::ranges::any_of(heads, [&](glm::vec2 head) {
            for (size_t i = 0; i + 1 < centre.size(); ++i)
                if (across(head, {centre[i].x, centre[i].z}, {centre[i + 1].x, centre[i + 1].z}) < city.roads[r].width * 0.5f + 1.5f)
                    return true;
            return false;
        });
        EXPECT_TRUE(lit) << "road " << source["roads"][r]["id"] << " has no lamp";
    }
    // The junctions, broad or not, have lamps of their own on their corners, at the back of the pavement (so up to
    // 20 m from the middle of a broad one): the streets' stand halfway along them.
    for (const auto& junction : plan.junctions) {
        const bool lit = std::ranges::any_of(heads, [&](glm::vec2 head) { return glm::distance(head, junction.at) < 20.0f; });
        EXPECT_TRUE(lit) << "junction " << junction.id << " has no lamp";
    }
    // Each lamp and each shelter throws one pool, whose heart is its one vertex of the heart's alpha; each lamp's head glows
    // in one sprite near and one from afar, whose four corners stand at the head with the glow's radius.
    // A cell's meshes lie in its own frame, from its corner, with x mirrored as the file holds it.
    using Which = std::function<bool(const Bake::Vertex&, glm::vec2)>;
    auto count = [](const std::map<std::pair<int, int>, Bake::MeshSet>& level, const Which& which) {
        size_t found = 0;
        for (const auto& [cell, set] : level)
            if (auto pools = set.find("LampPool"); pools != set.end()) {
                const glm::vec2 corner = glm::vec2(cell.first, cell.second) * Bake::kCellSize;
                found += static_cast<size_t>(std::ranges::count_if(pools->second.vertices, [&](const Bake::Vertex& v) {
                    return which(v, corner + glm::vec2(-v.position.x, v.position.z));
                }));
            }
        return found;
    };
    EXPECT_EQ(count(cells.near,
                    [](const Bake::Vertex& v, glm::vec2) {
                        return v.lamp == Bake::kPoolLamp && v.uv == glm::vec2(0.0f) && std::abs(v.colour.a - Bake::kPoolHeart) < 0.01f;
                    }),
              heads.size() + city.stops.size());
    // The game tells a pool by its lamp number alone: every vertex that is no glow's corner carries it.
    for (const auto* level : {&cells.near, &cells.far})
        EXPECT_EQ(count(*level, [](const Bake::Vertex& v, glm::vec2) { return v.lamp <= 0.0f && v.lamp != Bake::kPoolLamp; }), 0U);
    for (const auto* level : {&cells.near, &cells.far}) {
        EXPECT_EQ(count(*level, [](const Bake::Vertex& v, glm::vec2) { return v.lamp > 0.5f; }), 4 * heads.size());
        EXPECT_EQ(count(*level,
                        [&](const Bake::Vertex& v, glm::vec2 at) {
                            return v.lamp > 0.5f && std::ranges::any_of(heads, [&](glm::vec2 h) { return glm::distance(h, at) < 0.01f; });
                        }),
                  4 * heads.size())
            << "every glow stands at a lamp's head";
    }
}

// A street lamp gives way before the chase camera as a whole, post, arm, head and lens together, judged by its head,
// as a tree does: every vertex of it packs the way to its head (negated, as a tree's is not) and how far below that
// it shrinks to; the game moves nothing drawn with the same materials that holds no such way, roofs included.
TEST_F(CityBake, EveryStreetLampGivesWayWholeAndNothingElseOfItsMaterialsDoes) {
    auto plan = Bake::ReadCityPlan(Write(SmallPlan().dump()));
    auto city = Bake::BuildCityNetwork(plan);
    auto cells = Bake::BuildCityCells(plan, city);
    std::vector<glm::vec3> heads;
    for (const auto& [cell, lamps] : cells.lamps)
        heads.insert(heads.end(), lamps.begin(), lamps.end());
    ASSERT_FALSE(heads.empty());
    std::map<size_t, std::set<std::string>> parts;  // by head: the materials of what goes with it
    for (const auto& [cell, set] : cells.near)
        for (const char* material : {"Fittings", "LampGlow"}) {
            auto found = set.find(material);
            if (found == set.end())
                continue;
            const glm::vec2 corner = glm::vec2(cell.first, cell.second) * Bake::kCellSize;
            for (const Bake::Vertex& v : found->second.vertices) {
                if (v.lamp >= 0.0f)
                    continue;
                const glm::vec3 way = PackedWay(static_cast<int>(-v.lamp));
                const glm::vec3 head =
                    glm::vec3(corner.x - v.position.x, v.position.y, corner.y + v.position.z) + glm::vec3(-way.x, way.y, way.z);
                const auto nearest = std::ranges::min_element(heads, {}, [&](glm::vec3 h) { return glm::distance(h, head); });
                ASSERT_LT(glm::distance(*nearest, head), 0.1f) << material << " packs the way to no lamp's head";
                parts[static_cast<size_t>(nearest - heads.begin())].insert(material);
                // A lamp shrinks onto its foot on the pavement, a lantern on a house front into itself.
                const float foot = head.y - v.colour.a * Bake::kTreeMiddleReach;
                EXPECT_TRUE(v.colour.a == 0.0f || foot < 0.35f) << "a lamp shrinks onto " << foot << " m over the street";
            }
        }
    for (size_t i = 0; i < heads.size(); ++i)
        EXPECT_EQ(parts[i], (std::set<std::string>{"Fittings", "LampGlow"})) << "the lamp at " << heads[i].x << ", " << heads[i].z;

    // As the game gets them: the satin and the lamps' lenses are drawn so that their lamps give way, and of the
    // satin nothing but a lamp's vertices has an alpha under 1, which would mark a clump of leaves.
    (void)Bake::BakeCityPlan(Write(SmallPlan().dump()), root / "data");
    size_t lampVertices = 0, others = 0, giveWay = 0;
    for (const auto& entry : fs::directory_iterator(root / "data" / "city")) {
        if (!entry.path().filename().string().starts_with("cell_") || entry.path().extension() != ".gltf")
            continue;
        const auto gltf = nlohmann::json::parse(std::ifstream(entry.path()));
        std::ifstream file(entry.path().parent_path() / gltf["buffers"][0]["uri"].get<std::string>(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto at = [&](int accessor, size_t i, size_t size) {
            const auto& a = gltf["accessors"][accessor];
            const auto& view = gltf["bufferViews"][a["bufferView"].get<int>()];
            return bytes.data() + view.value("byteOffset", size_t{0}) + a.value("byteOffset", size_t{0}) +
                   i * view.value("byteStride", size);
        };
        for (const auto& mesh : gltf["meshes"])
            for (const auto& primitive : mesh["primitives"]) {
                const auto& material = gltf["materials"][primitive["material"].get<int>()];
                const std::string name = material["name"];
                if (name != "Satin" && name != "LampGlow")
                    continue;
                EXPECT_GT(material["extras"].value("fadeNear", 0.0f), 0.0f) << name;
                const auto& attributes = primitive["attributes"];
                const int count = gltf["accessors"][attributes["POSITION"].get<int>()]["count"];
                for (int i = 0; i < count; ++i) {
                    float lamp = 0.0f;
                    if (attributes.contains("_LAMP"))
                        std::memcpy(&lamp, at(attributes["_LAMP"], static_cast<size_t>(i), 4), 4);
                    const auto alpha = static_cast<uint8_t>(at(attributes["COLOR_0"], static_cast<size_t>(i), 4)[3]);
                    ++(lamp < 0.0f ? lampVertices : others);
                    giveWay += lamp >= 0.0f && name == "Satin" && alpha < 255 ? 1 : 0;
                }
            }
    }
    EXPECT_GT(lampVertices, 0u);
    EXPECT_GT(others, 0u);
    EXPECT_EQ(giveWay, 0u) << "satin vertices of no lamp would give way as clumps of leaves";
}

// A lamp post at the kerb passes a metre or two beside the chase camera and fills the side of the picture: the
// streets' lamps stand at the back of the pavement, or hang on the house fronts, out of its way.
TEST_F(CityBake, NoStreetLampStandsAtTheKerbInTheChaseCamerasWay) {
    auto plan = Bake::ReadCityPlan(Write(SmallPlan().dump()));
    auto city = Bake::BuildCityNetwork(plan);
    auto cells = Bake::BuildCityCells(plan, city);
    // What the camera keeps out of a lamp is a box round its post, as tall as the lamp: its top corners are where
    // the posts stand. The file holds the town mirrored in x.
    size_t posts = 0;
    for (const auto& v : cells.viewBlockers.vertices) {
        if (v.position.y < 6.0f)
            continue;
        ++posts;
        const glm::vec2 p(-v.position.x, v.position.z);
        float kerb = 1e9f;
        for (const auto& road : city.roads)
            for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
                const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                kerb = std::min(kerb, glm::length(p - (a + ab * t)) - road.width * 0.5f);
            }
        EXPECT_GT(kerb, 1.2f) << "a lamp post by the kerb at " << p.x << ", " << p.y;
    }
    EXPECT_GT(posts, 0u) << "some lamps stand on posts";
}

namespace {

// Where the town's lamp posts stand, plan x and z: what the camera keeps out of is a box round each post, as tall as
// the lamp, whose top corners are where the posts stand. The file holds the town mirrored in x.
std::vector<glm::vec2> LampPosts(const Bake::CityCells& cells) {
    std::vector<glm::vec2> posts;
    for (const auto& v : cells.viewBlockers.vertices) {
        const glm::vec2 p(-v.position.x, v.position.z);
        if (v.position.y > 6.0f && std::ranges::none_of(posts, [&](glm::vec2 q) { return glm::distance(p, q) < 0.8f; }))
            posts.push_back(p);
    }
    for (auto& post : posts) {  // the box's middle, from its corners about
        glm::vec2 sum(0.0f);
        int corners = 0;
        for (const auto& v : cells.viewBlockers.vertices)
            if (v.position.y > 6.0f && glm::distance(glm::vec2(-v.position.x, v.position.z), post) < 0.8f)
                sum += glm::vec2(-v.position.x, v.position.z), ++corners;
        post = sum / static_cast<float>(corners);
    }
    return posts;
}

// Calls `leaf` (post, height) wherever a tree's crown hangs over a post, or over a point `girth` m off its line to
// either side; returns how many crown triangles there are.
template <typename Leaf>
size_t ForEachLeafOverAPost(const Bake::CityCells& cells, std::span<const glm::vec2> posts, float girth, Leaf leaf) {
    constexpr float kBucket = 8.0f;  // m: posts by square, so that each leaf looks only at those below it
    std::map<std::pair<int, int>, std::vector<glm::vec2>> buckets;
    auto square = [](float m) { return static_cast<int>(std::floor(m / kBucket)); };
    for (const glm::vec2& post : posts)
        buckets[{square(post.x), square(post.y)}].push_back(post);
    const std::array<glm::vec2, 5> around{glm::vec2(0.0f), {girth, 0.0f}, {-girth, 0.0f}, {0.0f, girth}, {0.0f, -girth}};
    return ForEachNearTriangle(cells, "Crowns", [&](const std::array<glm::vec3, 3>& c) {
        const glm::vec2 a(c[0].x, c[0].z), b(c[1].x, c[1].z), d(c[2].x, c[2].z);
        const float area = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        if (std::abs(area) < 1e-5f)
            return;
        const glm::vec2 lo = glm::min(a, glm::min(b, d)) - girth, hi = glm::max(a, glm::max(b, d)) + girth;
        for (int x = square(lo.x); x <= square(hi.x); ++x)
            for (int z = square(lo.y); z <= square(hi.y); ++z) {
                const auto found = buckets.find({x, z});
                if (found == buckets.end())
                    continue;
                for (const glm::vec2& post : found->second)
                    for (const glm::vec2& off : around) {
                        // Where the line meets the triangle seen from above, and how high the leaves are there.
                        const glm::vec2 p = post + off;
                        const float u = ((b.x - p.x) * (d.y - p.y) - (b.y - p.y) * (d.x - p.x)) / area;
                        const float w = ((d.x - p.x) * (a.y - p.y) - (d.y - p.y) * (a.x - p.x)) / area;
                        if (u < 0.0f || w < 0.0f || u + w > 1.0f)
                            continue;
                        leaf(post, u * c[0].y + w * c[1].y + (1.0f - u - w) * c[2].y);
                        break;
                    }
            }
    });
}

}  // namespace

// A lamp post stands clear of the trees: no crown's leaves hang within a metre and a half of it (a fir's hang down to a metre
// over the pavement, a broad crown's from some 2.5 m; a post just outside a fir's boughs seemed from the chase camera
// to grow out of it), in the avenues, before Northgate's offices or by Meadowside's gardens, and no two posts stand
// in one another.
TEST_F(CityBake, NoLampPostStandsInATree) {
    for (const char* district : {"Linden", "Northgate", "Meadowside", "Park"}) {
        auto source = SmallPlan();
        source["districts"][0]["name"] = district;
        for (auto& road : source["roads"])
            road["flags"] = "main";  // every street an avenue of trees
        auto plan = Bake::ReadCityPlan(Write(source.dump()));
        const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
        const std::vector<glm::vec2> posts = LampPosts(cells);
        ASSERT_GT(posts.size(), 5u) << district;
        for (size_t i = 0; i < posts.size(); ++i)
            for (size_t k = i + 1; k < posts.size(); ++k)
                EXPECT_GT(glm::distance(posts[i], posts[k]), 1.0f) << district << ": two posts at " << posts[i].x << ", " << posts[i].y;
        const size_t leaves = ForEachLeafOverAPost(cells, posts, 1.5f, [&](glm::vec2 post, float height) {
            EXPECT_GT(height, 6.0f) << district << ": the post at " << post.x << ", " << post.y << " stands in leaves " << height
                                    << " m up";
        });
        EXPECT_GT(leaves, 0u) << district << ": the streets have their trees";
    }
}

// A street along the line between two districts has on each side the houses of the district that their plots lie in:
// both rows once took the district of the street's middle, so that one side's houses belonged in look to the district
// across the street. Here Meadowside lies south of the line that the street from A to B runs along, and the old town
// north of it: the north side's fronts stand at the back of the pavement, the south side's behind their gardens.
TEST_F(CityBake, EachSideOfAStreetOnADistrictsEdgeIsOfTheDistrictItStandsIn) {
    const auto& [plan, city, cells] = Build(SmallPlanOnADistrictsEdge());
    const auto& road = city.roads[0];          // from A to B, its middle at z 195 to 200 along the stretch looked at
    std::array<float, 2> nearest{1e9f, 1e9f};  // m from the street's middle to the nearest house, north and south
    for (const auto& footprint : cells.footprints)
        for (const glm::vec2 corner : footprint) {
            if (corner.x < 250.0f || corner.x > 350.0f)
                continue;
            float apart = 1e9f;
            bool north = false;
            for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
                const glm::vec2 q = a + ab * std::clamp(glm::dot(corner - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                if (glm::distance(corner, q) < apart) {
                    apart = glm::distance(corner, q);
                    north = ab.x * (corner.y - a.y) - ab.y * (corner.x - a.x) > 0.0f;
                }
            }
            if (apart < 30.0f)
                nearest[north ? 0 : 1] = std::min(nearest[north ? 0 : 1], apart);
        }
    const float pavement = road.width * 0.5f + Bake::kSidewalkWidth;
    EXPECT_LT(nearest[0], pavement + 1.0f) << "the old town's fronts stand back from the pavement";
    EXPECT_GT(nearest[1], pavement + 4.0f) << "Meadowside's houses stand without their gardens";
    EXPECT_LT(nearest[1], pavement + 8.0f) << "Meadowside's row is missing";
}

// A street along a district's edge is paved on each side as that side's district paves, from its kerb on: the old
// town's flags and setts before its fronts, Meadowside's plain pavement before its gardens. Both sides once took the
// paving of the street's middle, and the old town's fronts stood behind a garden's pavement.
TEST_F(CityBake, EachSideOfAStreetOnADistrictsEdgeIsPavedAsItsDistrictFromTheKerb) {
    const auto& [plan, city, cells] = Build(SmallPlanOnADistrictsEdge());
    const BakeTest::Paving stone(cells, {"Stone"}), setts(cells, {"Cobbles"});
    const auto& road = city.roads[0];  // from A to B, its middle in Meadowside, the plots north of it in the old town
    const float half = road.width * 0.5f;
    size_t looked = 0;
    for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
        // Halfway between two points of the centre line, off the seams between the paving's pieces.
        const glm::vec2 a(road.centre[i].x, road.centre[i].z), b(road.centre[i + 1].x, road.centre[i + 1].z), p = (a + b) * 0.5f;
        if (p.x < 250.0f || p.x > 350.0f)
            continue;
        ++looked;
        const glm::vec2 d = glm::normalize(b - a), north(-d.y, d.x);
        ASSERT_GT(north.y, 0.9f);
        SCOPED_TRACE(fmt::format("at {:.1f}, {:.1f}", p.x, p.y));
        for (float side : {1.0f, -1.0f}) {
            const glm::vec2 out = north * side;
            EXPECT_TRUE(stone.Covers(p + out * (half + 0.12f))) << "no kerb on the " << (side > 0.0f ? "north" : "south");
        }
        for (float across : {half + 0.35f, half + 1.5f, half + Bake::kSidewalkWidth - 0.1f}) {
            EXPECT_TRUE(setts.Covers(p + north * across)) << "the old town's flags do not reach " << across << " m out";
            EXPECT_FALSE(stone.Covers(p + north * across)) << "Meadowside's pavement " << across << " m out in the old town";
            EXPECT_TRUE(stone.Covers(p - north * across)) << "Meadowside's pavement does not reach " << across << " m out";
            EXPECT_FALSE(setts.Covers(p - north * across)) << "the old town's flags " << across << " m out in Meadowside";
        }
        EXPECT_TRUE(setts.Covers(p + north * (half + Bake::kSidewalkWidth + 3.0f))) << "no apron before the old town's fronts";
        EXPECT_FALSE(stone.Covers(p - north * (half + Bake::kSidewalkWidth + 3.0f))) << "paving in Meadowside's gardens";
    }
    EXPECT_GT(looked, 10u);
}

// Meadowside's corners keep their gardens: round each corner of a junction a clipped hedge stands behind the
// pavement, its foot on the lawn and nowhere on the paving, where only a lamp stood on bare grass. The small plan's
// middle junction has three such corners; its others part at angles too sharp or too wide for a garden.
TEST_F(CityBake, AMeadowsideCornerIsAGardenHedgedBehindItsPavement) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Meadowside";
    const auto& [plan, city, cells] = Build(source);
    const BakeTest::Paving paving(cells);
    for (size_t j = 0; j < plan.junctions.size(); ++j) {
        if (plan.junctions[j].id != "D")
            continue;
        const glm::vec2 centre = plan.junctions[j].at;
        const float reach = city.junctionEdges[j] + Bake::kSidewalkWidth + 2.0f;
        size_t round = 0, onPaving = 0;
        ForEachNearVertex(cells, "Hedge", [&](const Bake::Vertex& v, glm::vec2 p) {
            if (glm::distance(p, centre) > reach || v.position.y > 0.3f)
                return;
            ++round;
            onPaving += paving.Covers(p) ? 1 : 0;
        });
        SCOPED_TRACE(plan.junctions[j].id);
        EXPECT_GT(round, 20u) << "no hedge round the corners";
        EXPECT_EQ(onPaving, 0u) << "hedge on the paving";
    }
}

// Linden is a district of tree-lined avenues: each of its streets long enough for a row has trees on both
// pavements, not only on the side that its lamps leave free, in a rhythm: where one must go without, the next keeps
// the beat, so that neighbours stand one or more whole steps apart. One that would stand before a door is moved
// along out of its way, by no more than a doorway.
TEST_F(CityBake, LindensStreetsAreTreeLinedOnBothSidesInARhythm) {
    constexpr float kByADoor = 3.5f;  // m from a door's foot to a tree moved out of its way
    constexpr float kDoorway = 2.5f;  // m, the most a tree is moved to clear a doorway
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Linden";
    const auto& [plan, city, cells] = Build(source);
    std::vector<glm::vec2> trunks;  // a trunk's box has 24 corners; the file holds the town mirrored in x
    for (size_t i = 0; i + 24 <= cells.trunks.vertices.size(); i += 24) {
        glm::vec2 sum(0.0f);
        for (size_t k = i; k < i + 24; ++k)
            sum += glm::vec2(-cells.trunks.vertices[k].position.x, cells.trunks.vertices[k].position.z);
        trunks.push_back(sum / 24.0f);
    }
    // By road, m along it of each tree on its left and its right pavement, and whether it stands by a door.
    std::vector<std::array<std::vector<std::pair<float, bool>>, 2>> rows(city.roads.size());
    float step = 1e9f;  // the beat, from two neighbours that stand where it has them
    for (size_t r = 0; r < city.roads.size(); ++r) {
        const auto& road = city.roads[r];
        auto& sides = rows[r];
        for (const glm::vec2& trunk : trunks) {
            float nearest = 1e9f, across = 0.0f, along = 0.0f, walked = 0.0f;
            for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
                const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
                const float t = std::clamp(glm::dot(trunk - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                if (const float d = glm::length(trunk - (a + ab * t)); d < nearest)
                    nearest = d, across = ab.x * (trunk.y - a.y) - ab.y * (trunk.x - a.x), along = walked + t * glm::length(ab);
                walked += glm::length(ab);
            }
            const bool byADoor = std::ranges::any_of(
                cells.doors, [&](const Bake::CityDoor& door) { return glm::distance(glm::vec2(door.at.x, door.at.z), trunk) < kByADoor; });
            if (nearest < road.width * 0.5f + Bake::kSidewalkWidth)
                sides[across > 0.0f ? 0 : 1].push_back({along, byADoor});
        }
        for (auto& side : sides) {
            std::ranges::sort(side);
            for (size_t i = 1; i < side.size(); ++i)
                if (!side[i].second && !side[i - 1].second)
                    step = std::min(step, side[i].first - side[i - 1].first);
        }
    }
    EXPECT_GT(step, 8.0f) << "two trees crowd each other on a pavement";
    for (size_t r = 0; r < city.roads.size(); ++r) {
        const auto& road = city.roads[r];
        float length = 0.0f;
        for (size_t i = 1; i < road.centre.size(); ++i)
            length += glm::distance(road.centre[i], road.centre[i - 1]);
        if (length < 60.0f)
            continue;
        for (const auto& side : rows[r]) {
            const char* name = &side == rows[r].data() ? "left" : "right";
            ASSERT_GE(side.size(), 2u) << "road " << r << " has " << side.size() << " trees on its " << name << " pavement";
            for (size_t i = 1; i < side.size(); ++i) {
                const float gap = side[i].first - side[i - 1].first;
                const float moved = side[i].second || side[i - 1].second ? kDoorway : 0.0f;
                EXPECT_GT(gap, 0.9f * step - moved) << "road " << r << ": two trees crowd each other on the " << name << " pavement";
                EXPECT_LE(std::abs(gap - std::round(gap / step) * step), 0.1f * step + moved)
                    << "road " << r << ": the " << name << " row breaks its rhythm at " << side[i].first << " m";
            }
        }
    }
}

// Where two roads part at a narrow angle the junction is widened for the buses turning between them: its broad
// asphalt carries dashed lines round the nose for those turns, plain junction or not, where a junction of the
// usual size has no paint in its middle. On the old town's setts the same fork carries no dashes at all, which read
// there as loose litter: only the streets' gutters, which run on round its kerbs.
TEST_F(CityBake, AWidenedForkIsPaintedRoundItsNoseOnAsphaltOnly) {
    for (const auto& [district, painted] : {std::pair{"Linden", true}, std::pair{"OldTown", false}}) {
        auto source = SmallPlan();
        source["districts"][0]["name"] = district;
        const auto& [plan, city, cells] = Build(source);
        // The kerbs' faces, which stand upright; the file holds the town mirrored in x.
        std::vector<glm::vec2> kerbs;
        ForEachNearVertex(cells, "Stone", [&](const Bake::Vertex& v, glm::vec2 p) {
            if (std::abs(v.normal.y) < 0.1f)
                kerbs.push_back(p);
        });
        auto byAKerb = [&](glm::vec2 p) { return std::ranges::any_of(kerbs, [&](glm::vec2 k) { return glm::distance(k, p) < 0.6f; }); };
        // Painted white within a junction's edge, short of where its roads begin, and away from its kerbs.
        auto paintInside = [&](size_t j) {
            size_t found = 0;
            ForEachNearVertex(cells, "Markings", [&](const Bake::Vertex& v, glm::vec2 p) {
                if (v.colour.r > 0.6f && glm::distance(p, plan.junctions[j].at) < city.junctionEdges[j] - 1.5f && !byAKerb(p))
                    ++found;
            });
            return found;
        };
        // A's roads to D and B part at some 40 degrees; D is a plain junction of the usual size.
        ASSERT_GT(city.junctionEdges[0], Bake::kJunctionEdge);
        ASSERT_EQ(city.junctionEdges[3], Bake::kJunctionEdge);
        if (painted)
            EXPECT_GT(paintInside(0), 24u) << district;
        else
            EXPECT_EQ(paintInside(0), 0u) << district;
        EXPECT_EQ(paintInside(3), 0u) << district;
    }
}

// The streets' kerbs read from the driver's seat: on asphalt by a painted edge line, on the old town's setts by a gutter
// of darker setts along the kerb, round the junctions' corners too, and no paint; a white line beside the pale kerb's
// stone ran into it there.
TEST_F(CityBake, AStreetsKerbIsLinedByItsEdgeLineOnAsphaltAndByAGutterOnSetts) {
    for (const auto& [district, setts] : {std::pair{"Linden", false}, std::pair{"OldTown", true}}) {
        auto source = SmallPlan();
        source["districts"][0]["name"] = district;
        const auto& [plan, city, cells] = Build(source);
        // m in from the nearest kerb, for a point along a street clear of its junctions and of the lines that its
        // traffic waits at there; none elsewhere.
        auto inFromKerb = [&](glm::vec2 p) -> std::optional<float> {
            for (size_t j = 0; j < plan.junctions.size(); ++j)
                if (glm::distance(p, plan.junctions[j].at) < city.junctionEdges[j] + 15.0f)
                    return std::nullopt;
            for (size_t r = 0; r < city.roads.size(); ++r) {
                const auto& c = city.roads[r].centre;
                for (size_t i = 0; i + 1 < c.size(); ++i) {
                    const glm::vec2 a(c[i].x, c[i].z), ab = glm::vec2(c[i + 1].x, c[i + 1].z) - a;
                    const float t = glm::dot(p - a, ab) / glm::dot(ab, ab);
                    const float in = city.roads[r].width * 0.5f - glm::distance(p, a + ab * std::clamp(t, 0.0f, 1.0f));
                    if (t > 0.0f && t < 1.0f && in > -0.01f && in < 1.0f)
                        return in;
                }
            }
            return std::nullopt;
        };
        size_t paint = 0, gutter = 0, corners = 0;
        ForEachNearVertex(cells, "Markings", [&](const Bake::Vertex& v, glm::vec2 p) {
            if (auto in = inFromKerb(p); in && *in < 0.3f && v.colour.r > 0.5f && v.position.y < 0.05f)  // on the carriageway
                ++paint;
        });
        // The gutter's stone is darker than the carriageway's setts, the pavements' flags and the aprons'.
        ForEachNearVertex(cells, "Cobbles", [&](const Bake::Vertex& v, glm::vec2 p) {
            if (v.colour.r > 0.15f)
                return;
            if (auto in = inFromKerb(p); in && *in < 0.4f)
                ++gutter;
            for (size_t j = 0; j < plan.junctions.size(); ++j)
                if (glm::distance(p, plan.junctions[j].at) < city.junctionEdges[j])
                    ++corners;
        });
        SCOPED_TRACE(district);
        if (setts) {
            EXPECT_EQ(paint, 0u) << "an edge line on the setts";
            EXPECT_GT(gutter, 100u) << "the gutters along the streets";
            EXPECT_GT(corners, 20u) << "the gutters round the junctions' corners";
        } else {
            EXPECT_GT(paint, 40u) << "the edge lines along the streets";
            EXPECT_EQ(gutter + corners, 0u);
        }
    }
}

// The asphalt's grain is one picture repeated over the whole town: each cell holds it from its own corner, and its
// texture coordinates agree with every other cell's wherever the streets run on from one into the next.
TEST_F(CityBake, TheAsphaltsGrainRunsOnFromCellToCell) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Linden";  // asphalt, where the old town lays setts
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    EXPECT_EQ(cells.materials.at("Asphalt").texture, Bake::kAsphaltFile);
    const size_t checked = ForEachNearVertex(cells, "Asphalt", [](const auto& v, glm::vec2 world) {
        const glm::vec2 repeat = world / Bake::kAsphaltTile - v.uv;  // whole tiles where the grain runs on
        EXPECT_NEAR(repeat.x, std::round(repeat.x), 1e-3f) << "at " << world.x << ", " << world.y;
        EXPECT_NEAR(repeat.y, std::round(repeat.y), 1e-3f) << "at " << world.x << ", " << world.y;
    });
    EXPECT_GT(checked, 100u);
}

// The lawns' grass is a picture that repeats square to the world, so it runs on from cell to cell and into the land
// round the town; on average it shows the colour the plan gives the ground, near by where it is drawn as it is from
// afar where it is plain, and nothing pops where the one gives way to the other.
TEST_F(CityBake, TheGrassRunsOnFromCellToCellInThePlansGreen) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Meadowside";  // gardens before the houses
    auto plan = Bake::ReadCityPlan(Write(source.dump()));
    auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    EXPECT_EQ(cells.materials.at("Lawn").texture, Bake::kLawnFile);
    glm::dvec3 sum(0.0);
    for (int y = 0; y < cells.lawn.Height(); ++y)
        for (int x = 0; x < cells.lawn.Width(); ++x)
            sum += glm::dvec3(glm::vec3(cells.lawn.At(x, y)));
    const glm::vec3 mean = glm::vec3(sum / static_cast<double>(cells.lawn.Width() * cells.lawn.Height()));
    auto runsOn = [](glm::vec2 world, glm::vec2 uv) {
        const glm::vec2 repeat = world / Bake::kLawnTile - uv;  // whole tiles where the grass runs on
        return std::abs(repeat.x - std::round(repeat.x)) < 1e-3f && std::abs(repeat.y - std::round(repeat.y)) < 1e-3f;
    };
    const size_t lawns = ForEachNearVertex(
        cells, "Lawn", [&](const auto& v, glm::vec2 world) { EXPECT_TRUE(runsOn(world, v.uv)) << "at " << world.x << ", " << world.y; });
    EXPECT_GT(lawns, 100u) << "the gardens' lawns are grass";
    const glm::vec3 green = plan.districts[0].ground;
    size_t ground = 0;
    for (const auto& v : cells.ground.at("Lawn").vertices) {
        const glm::vec2 world(-v.position.x, v.position.z);
        EXPECT_TRUE(runsOn(world, v.uv)) << "at " << world.x << ", " << world.y;
        if (world.x < 150.0f || world.x > 550.0f || world.y < 150.0f || world.y > 550.0f)
            continue;  // the district's own, away from its edge
        const glm::vec3 shown = glm::vec3(v.colour) * mean;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown[c], green[c], 0.03f * green[c] + 1e-3f) << "at " << world.x << ", " << world.y;
        ++ground;
    }
    EXPECT_GT(ground, 0u);
}

// A street along the water shuts it off with a low sea wall on the water's side, never on the houses' side, and its
// fishermen's sheds keep off the street and its pavement.
TEST_F(CityBake, ASeafrontStreetHasItsSeaWallOnTheWatersSide) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Harbor";
    source["roads"][0]["flags"] = "seafront";  // ab, along z 200, with the water south of it
    source["water"] = nlohmann::json::parse(
        R"([{"name": "Bay", "outline": [{"x": 150, "z": 100}, {"x": 450, "z": 100}, {"x": 450, "z": 172}, {"x": 150, "z": 172}]}])");
    const auto& [plan, city, cells] = Build(source);
    const auto& road = city.roads[0];
    auto across = [&](glm::vec2 p) {  // m from the road's centre line, positive towards the water
        float best = 1e9f, signedBest = 0.0f;
        for (size_t i = 0; i + 1 < road.centre.size(); ++i) {
            const glm::vec2 a(road.centre[i].x, road.centre[i].z), ab = glm::vec2(road.centre[i + 1].x, road.centre[i + 1].z) - a;
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            const glm::vec2 d = p - (a + ab * t);
            if (glm::length(d) < best) {
                best = glm::length(d);
                signedBest = d.y < 0.0f ? best : -best;
            }
        }
        return signedBest;
    };
    size_t coping = 0;
    const glm::vec2 shelter(city.stops[0].kerb.x, city.stops[0].kerb.z);
    for (const char* material : {"Walls", "Props"})
        ForEachNearVertex(cells, material, [&](const Bake::Vertex& v, glm::vec2 p) {
            const float out = across(p);
            if (std::abs(out) > 14.0f || p.x < 230.0f || p.x > 370.0f || glm::distance(p, shelter) < 6.0f)
                return;  // the houses beyond, the junctions' corners, and the stop's shelter on its kerb
            // The wall's top, 0.75 m over the pavement, between the street and where the houses begin.
            if (std::string_view(material) == "Walls" && std::abs(v.position.y - 0.9f) < 0.01f &&
                std::abs(out) < road.width * 0.5f + Bake::kSidewalkWidth + 0.8f) {
                ++coping;
                EXPECT_GT(out, road.width * 0.5f + Bake::kSidewalkWidth) << "the sea wall at " << p.x << ", " << p.y;
            }
            EXPECT_FALSE(std::abs(out) < road.width * 0.5f + Bake::kSidewalkWidth && v.position.y > 1.0f)
                << material << " over the street or its pavement at " << p.x << ", " << p.y;
        });
    EXPECT_GT(coping, 20u) << "the sea wall runs along the street";
}

// The harbour's pavements and its aprons are of the quay's slabs, round the junctions' corners as along the streets:
// a corner laid in plain stone lay at the foot of the warehouses as a bare pale slab, with the street's slabs either
// side of it. Only the kerb's top is plain.
TEST_F(CityBake, TheHarboursPavingIsOfTheQuaysSlabsRoundItsCornersToo) {
    auto source = SmallPlan();
    source["districts"][0]["name"] = "Harbor";
    const auto& [plan, city, cells] = Build(source);
    // At kerb height, facing up.
    auto flat = [](const Bake::Vertex& v) { return std::abs(v.position.y - 0.15f) < 0.01f && v.normal.y > 0.9f; };
    size_t plain = 0;
    ForEachNearVertex(cells, "Stone", [&](const Bake::Vertex& v, glm::vec2 world) {
        // The kerb's top is the first quarter metre of the pavement's width.
        if (flat(v) && BeyondPavement(city, world) > 0.3f - Bake::kSidewalkWidth && ++plain <= 5)
            ADD_FAILURE() << "plain stone paves the ground behind the kerb at " << world.x << ", " << world.y;
    });
    EXPECT_EQ(plain, 0u);
    size_t slabs = 0;
    ForEachNearVertex(cells, "Quay",
                      [&](const Bake::Vertex& v, glm::vec2 world) { slabs += flat(v) && BeyondPavement(city, world) < 0.0f ? 1 : 0; });
    EXPECT_GT(slabs, 200u) << "the pavements are laid in slabs";
}

// Where people cross at the town's corners the zebras lie on every arm, and none under a car that waits at its
// line to pull out: by the junction where nobody waits, else behind the waiting car. M1 and O3 lost theirs when
// their cars came to wait further back, where a turning bus swings past.
TEST(CityZebras, EveryArmOfACornerHasOneAndNoWaitingCarStandsOnIt) {
    const auto plan = Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json");
    const auto city = Bake::BuildCityNetwork(plan);
    const auto cells = Bake::BuildCityCells(plan, city);
    const std::set<int> crossings(cells.crossingJunctions.begin(), cells.crossingJunctions.end());
    const auto setbacks = Taviq::Kelvor::WaitingSetbacks(city.network, crossings);
    constexpr float kCar = 4.8f;  // m behind the line that a waiting car takes, its nose at the line
    auto name = [&](int road) { return plan.roads[static_cast<size_t>(road)].id; };

    for (const std::string id : {"M1", "O3"}) {
        const auto junction = static_cast<int>(std::ranges::find(plan.junctions, id, &Bake::PlanJunction::id) - plan.junctions.begin());
        for (int road : city.network.GetConnector(junction).connectedRoadIds)
            EXPECT_TRUE(std::ranges::any_of(cells.zebras, [&](const auto& z) { return z.junction == junction && z.road == road; }))
                << "no zebra on \"" << name(road) << "\" at " << id;
    }
    for (const Bake::CityZebra& zebra : cells.zebras) {
        const auto& road = city.network.GetRoad(zebra.road);
        // The lanes that arrive at the zebra's junction.
        const auto side = road.connectionEndId == zebra.junction ? Taviq::Kelvor::ERIRoadSide::Right : Taviq::Kelvor::ERIRoadSide::Left;
        for (int32_t lane = 0; lane < static_cast<int32_t>(road.GetLaneDatasForSide(side).size()); ++lane) {
            const auto found = setbacks.find({zebra.road, side, lane});
            const float line = found == setbacks.end() ? 0.0f : found->second;
            const bool nobodyWaits = plan.junctions[static_cast<size_t>(zebra.junction)].kind == Bake::JunctionKind::Priority &&
                                     plan.roads[static_cast<size_t>(zebra.road)].main;
            EXPECT_TRUE(nobodyWaits || zebra.to <= line || zebra.from >= line + kCar)
                << "the zebra " << zebra.from << "-" << zebra.to << " m out on \"" << name(zebra.road) << "\" at \""
                << plan.junctions[static_cast<size_t>(zebra.junction)].id << "\" lies under a car waiting " << line << " m out";
        }
    }
}

namespace {

/// What is walked on, seen from above: every face that looks up of the paving, the setts, the markings, the lawns and
/// the land.
Bake::Underfoot WalkedOn(const Bake::CityCells& cells) {
    Bake::Underfoot walked;
    for (const auto& [cell, set] : cells.near)
        for (const char* material : {"Stone", "Cobbles", "LaneSetts", "Quay", "Asphalt", "Markings", "Lawn"})
            if (auto found = set.find(material); found != set.end())
                walked.Add(found->second, 0,
                           {static_cast<float>(cell.first) * Bake::kCellSize, static_cast<float>(cell.second) * Bake::kCellSize}, true);
    for (const auto& [material, mesh] : cells.surfaces)
        walked.Add(mesh, 0, glm::vec2(0.0f), true);
    return walked;
}

}  // namespace

// Everybody seated in the town sits on a bench's or a café chair's seat, the hips just above it; and every seat
// stands level on what lies under it, its feet neither over the paving or the lawn nor sunk into it, as every bin,
// post and trunk does. A bench once stood a kerb's height over a lawn, a bin beside it on the lawn at the pavement's
// height, a tree sunk into a roundabout's island, and a seat's sitters were set out along a path that did not run
// square to it. Those who stand about the town stand on the ground too, the park's groups on its lawns.
TEST(CityFurniture, EverySitterIsOnASeatAndEverySeatBinPostAndTrunkStandsOnTheGround) {
    const auto plan = Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json");
    const auto cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    auto side = [&](const Bake::CitySeat& s) { return glm::cross(up, s.facing); };
    size_t seated = 0;
    for (const auto& [cell, figures] : cells.figures)
        for (const Bake::CityFigure& f : figures) {
            if (!f.seated)
                continue;
            ++seated;
            const bool on = std::ranges::any_of(cells.seats, [&](const Bake::CitySeat& s) {
                const glm::vec3 d = f.at - (s.feet + s.facing * s.forward);
                constexpr float kHalfHips = 0.15f;  // m: the body takes room on the seat either side of its middle
                return std::abs(glm::dot(d, side(s))) <= s.width * 0.5f - kHalfHips && std::abs(glm::dot(d, s.facing)) <= s.depth * 0.5f &&
                       d.y - s.top > 0.02f && d.y - s.top < 0.12f && glm::dot(f.facing, s.facing) > 0.99f;
            });
            EXPECT_TRUE(on) << "somebody sits on nothing at " << f.at.x << ", " << f.at.y << ", " << f.at.z;
        }
    EXPECT_GT(seated, 100u);

    const Bake::Underfoot ground = WalkedOn(cells);
    constexpr float kLevel = 0.03f;  // m a foot may stand off the ground, or the seat would show floating or sunk
    constexpr float kSunk = 0.3f;    // m above its feet that a surface would bury them
    for (const Bake::CitySeat& s : cells.seats)
        for (float u : {-0.5f, 0.5f})
            for (float v : {-0.5f, 0.5f}) {
                const glm::vec3 foot = s.feet + side(s) * (u * s.stand.x) + s.facing * (v * s.stand.y);
                const auto under = ground.Under({foot.x, foot.z}, foot.y + kSunk);
                EXPECT_TRUE(under && std::abs(foot.y - *under) <= kLevel)
                    << "a seat at " << s.feet.x << ", " << s.feet.z << " stands " << (under ? foot.y - *under : foot.y)
                    << " m over the ground, its feet at " << foot.y;
            }
    EXPECT_GT(cells.seats.size(), seated / 2);
    size_t off = 0;
    for (const Bake::CityFixture& f : cells.fixtures) {
        const auto under = ground.Under({f.foot.x, f.foot.z}, f.foot.y + kSunk);
        if (!(under && std::abs(f.foot.y - *under) <= kLevel) && ++off <= 10)
            ADD_FAILURE() << "a fixture of kind " << static_cast<int>(f.kind) << " at " << f.foot.x << ", " << f.foot.z << " stands "
                          << (under ? f.foot.y - *under : f.foot.y) << " m over the ground, its foot at " << f.foot.y;
    }
    EXPECT_EQ(off, 0u) << "fixtures off the ground";
    size_t standing = 0, floating = 0;
    for (const auto& [cell, figures] : cells.figures)
        for (const Bake::CityFigure& f : figures) {
            if (f.seated)
                continue;
            ++standing;
            const auto under = ground.Under({f.at.x, f.at.z}, f.at.y + kSunk);
            if (!(under && std::abs(f.at.y - *under) <= kLevel) && ++floating <= 10)
                ADD_FAILURE() << "somebody standing at " << f.at.x << ", " << f.at.z << " stands " << (under ? f.at.y - *under : f.at.y)
                              << " m over the ground";
        }
    EXPECT_GT(standing, 100u);
    EXPECT_EQ(floating, 0u) << "people standing off the ground";
}

// Across the whole town a diner at a café table sits facing it, near enough to rest the forearms on its edge, with
// the table's top over the lap and under the chest and the chest clear of the top: the tables once ran through the
// diners' bodies. A lamp post, wherever it stands, keeps clear of every tree's crown to above its head.
class CityTown : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto plan = Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json");
        network = std::make_unique<Bake::CityNetwork>(Bake::BuildCityNetwork(plan));
        town = std::make_unique<Bake::CityCells>(Bake::BuildCityCells(plan, *network));
    }
    static void TearDownTestSuite() {
        town.reset();
        network.reset();
    }
    static inline std::unique_ptr<Bake::CityNetwork> network;
    static inline std::unique_ptr<Bake::CityCells> town;
};

TEST_F(CityTown, EveryDinerSitsAtTheirTableAndClearOfIt) {
    constexpr float kChest = 0.12f;     // m: the tallest figure's chest in front of its hips, seated
    constexpr float kElbowRoom = 0.2f;  // m between the chest and the table's edge
    constexpr float kForearm = 0.45f;   // m the hands reach in front of the hips
    size_t diners = 0;
    for (const auto& [cell, figures] : town->figures)
        for (const Bake::CityFigure& f : figures) {
            if (!f.seated)
                continue;
            const std::string where = std::to_string(f.at.x) + ", " + std::to_string(f.at.z);
            for (const Bake::CityTable& table : town->tables) {
                glm::vec3 to = table.foot - f.at;
                to.y = 0.0f;
                const float apart = glm::length(to);
                if (apart > table.radius + 1.0f)
                    continue;
                // Nobody sits in a table, theirs or a neighbour's; one who faces it is its diner.
                EXPECT_GE(apart - table.radius, kChest + kElbowRoom) << "somebody at " << where << " sits in a table";
                if (glm::dot(f.facing, to / apart) < 0.9f)
                    continue;
                ++diners;
                EXPECT_LE(apart - table.radius, kForearm) << "a diner at " << where << " sits out of reach of the table";
                EXPECT_GT(glm::dot(f.facing, to / apart), 0.97f) << "a diner at " << where << " looks past the table";
                const float topOverHips = table.foot.y + table.top - f.at.y;
                EXPECT_GT(topOverHips, 0.1f) << "a diner at " << where << " has the table in the lap";
                EXPECT_LT(topOverHips, 0.25f) << "a diner at " << where << " has the table at the chest";
            }
        }
    EXPECT_GT(town->tables.size(), 20u) << "the cafés have their tables";
    EXPECT_GT(diners, 20u) << "and their diners";
    // No tree grows among a table's chairs: the street's trees stand where a café's tables would.
    constexpr float kRound = 0.72f + 0.45f;  // m from a table's middle past its chairs and their sitters
    for (const Bake::CityTable& table : town->tables)
        for (const Bake::CityFixture& f : town->fixtures)
            EXPECT_FALSE(f.kind == Bake::CityFixture::Kind::Trunk &&
                         glm::distance(glm::vec2(f.foot.x, f.foot.z), glm::vec2(table.foot.x, table.foot.z)) < kRound + f.reach)
                << "a tree at " << f.foot.x << ", " << f.foot.z << " grows among a café's chairs";
}

// The benches round the park's water stand where the walk round it opens onto a view, in ones and twos, turned
// towards the water: they once stood all round each pond at one step, every few metres round the small one, in a ring
// of identical seats.
TEST_F(CityTown, TheBenchesByTheParksWaterStandInOnesAndTwosAtNoFixedStep) {
    const auto plan = Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json");
    size_t ponds = 0;
    for (const auto& body : plan.water) {
        glm::vec2 middle(0.0f);
        for (glm::vec2 p : body.outline)
            middle += p / static_cast<float>(body.outline.size());
        if (Bake::DistrictAt(plan, middle) < 0 || plan.districts[static_cast<size_t>(Bake::DistrictAt(plan, middle))].name != "Park")
            continue;
        ++ponds;
        // The benches within 20 m of its edge: those of the walk round it look towards it, those of the paths out
        // from the walk over the lawn.
        std::vector<glm::vec2> seats;
        size_t looking = 0;
        for (const Bake::CitySeat& s : town->seats) {
            const glm::vec2 at(s.feet.x, s.feet.z), facing(s.facing.x, s.facing.z);
            if (ToOutline(body.outline, at) > 20.0f || Bake::InWater(plan, at))
                continue;
            looking += glm::dot(facing, glm::normalize(middle - at)) > 0.3f ? 1 : 0;
            seats.push_back(at);
        }
        ASSERT_GE(seats.size(), 3u) << body.name << " has benches to look at it from";
        EXPECT_GE(looking * 3, seats.size() * 2) << "of the benches by " << body.name << " only " << looking << " look at it";
        // Each bench's nearest neighbour: a pair stands side by side, the rest apart at steps that differ.
        std::vector<float> apart;
        for (size_t i = 0; i < seats.size(); ++i) {
            float least = 1e9f;
            for (size_t j = 0; j < seats.size(); ++j)
                if (j != i)
                    least = std::min(least, glm::distance(seats[i], seats[j]));
            apart.push_back(least);
        }
        const float mean = std::accumulate(apart.begin(), apart.end(), 0.0f) / static_cast<float>(apart.size());
        EXPECT_GT(mean, 12.0f) << "the benches by " << body.name << " stand in a row, " << mean << " m apart on the mean";
        // At one step round the water, nearly every bench's neighbour would stand as far as the typical one does.
        if (apart.size() < 5)
            continue;
        std::ranges::nth_element(apart, apart.begin() + static_cast<std::ptrdiff_t>(apart.size() / 2));
        const float median = apart[apart.size() / 2];
        const auto even = std::ranges::count_if(apart, [&](float d) { return std::abs(d - median) < median * 0.1f; });
        EXPECT_LT(static_cast<size_t>(even) * 2, apart.size()) << "the benches by " << body.name << " stand at one step: " << even << " of "
                                                               << apart.size() << " about " << median << " m apart";
    }
    EXPECT_GE(ponds, 2u);
}

// A bench stands on its own, or beside its pair in one line and facing the same way, and no bin stands before a seat
// nor between two benches: two benches of a pavement once stood jammed one behind the other with a bin between them,
// a sitter's legs through the bin. Every tree grate holds its tree, and goes with it where the tree gives way to the
// chase camera: an empty grate was left on the pavement, a hole in it.
TEST_F(CityTown, EachBenchStandsClearAndEachGrateHoldsItsTree) {
    std::vector<const Bake::CitySeat*> benches;
    std::vector<glm::vec3> bins, grates, trunks;
    for (const Bake::CityFixture& f : town->fixtures) {
        if (f.kind == Bake::CityFixture::Kind::Bench) {
            const auto seat =
                std::ranges::find_if(town->seats, [&](const Bake::CitySeat& s) { return glm::distance(s.feet, f.foot) < 0.01f; });
            ASSERT_NE(seat, town->seats.end()) << "the bench at " << f.foot.x << ", " << f.foot.z << " has no seat";
            benches.push_back(&*seat);
        }
        (f.kind == Bake::CityFixture::Kind::Bin ? bins : f.kind == Bake::CityFixture::Kind::Grate ? grates : trunks).push_back(f.foot);
    }
    ASSERT_GT(benches.size(), 50u);
    ASSERT_GT(bins.size(), 20u);
    ASSERT_GT(grates.size(), 50u);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    constexpr float kNear = 4.0f;  // m within which a second bench makes a pair
    constexpr float kBin = 0.2f;   // m, half a bin's foot
    constexpr float kLegs = 0.6f;  // m a sitter's feet reach past the seat's front
    for (size_t i = 0; i < benches.size(); ++i) {
        const Bake::CitySeat& a = *benches[i];
        const glm::vec3 side = glm::cross(up, a.facing);
        for (glm::vec3 bin : bins) {
            const glm::vec3 d = bin - a.feet;
            EXPECT_FALSE(std::abs(glm::dot(d, side)) < a.width * 0.5f + kBin && glm::dot(d, a.facing) > -a.stand.y &&
                         glm::dot(d, a.facing) < a.forward + a.depth * 0.5f + kLegs + kBin)
                << "a bin at " << bin.x << ", " << bin.z << " stands on or before the bench at " << a.feet.x << ", " << a.feet.z;
        }
        for (size_t j = i + 1; j < benches.size(); ++j) {
            const Bake::CitySeat& b = *benches[j];
            const glm::vec3 d = b.feet - a.feet;
            if (glm::length(d) >= kNear)
                continue;
            EXPECT_TRUE(glm::dot(a.facing, b.facing) > 0.99f && std::abs(glm::dot(d, a.facing)) < 0.2f * glm::length(d) &&
                        glm::length(d) > a.width + 0.5f)
                << "the benches at " << a.feet.x << ", " << a.feet.z << " and " << b.feet.x << ", " << b.feet.z << " stand "
                << glm::length(d) << " m apart, out of line";
            for (glm::vec3 bin : bins) {
                const float t = glm::dot(bin - a.feet, d) / glm::dot(d, d);
                EXPECT_FALSE(t > 0.0f && t < 1.0f && glm::distance(bin, a.feet + d * t) < 1.0f)
                    << "a bin at " << bin.x << ", " << bin.z << " stands between the benches at " << a.feet.x << ", " << a.feet.z << " and "
                    << b.feet.x << ", " << b.feet.z;
            }
        }
    }
    for (glm::vec3 grate : grates)
        EXPECT_TRUE(std::ranges::any_of(
            trunks, [&](glm::vec3 t) { return glm::distance(glm::vec2(t.x, t.z), glm::vec2(grate.x, grate.z)) < 0.3f; }))
            << "the grate at " << grate.x << ", " << grate.z << " holds no tree";
    // The middle that a vertex of a tree's bark packs the way to, in the town's frame.
    auto middleOf = [](const Bake::Vertex& v, glm::vec2 corner) {
        const glm::vec3 way = PackedWay(static_cast<int>(v.lamp));
        return glm::vec3(corner.x - v.position.x - way.x, v.position.y + way.y, corner.y + v.position.z + way.z);
    };
    for (glm::vec3 grate : grates) {
        // A tree and its grate go into one cell, which may be the one of the plot that they stand before. What lies
        // flat round the foot is the grate, and it goes with the trunk that rises from it.
        std::optional<glm::vec3> trunk;
        std::vector<std::pair<const Bake::Vertex*, glm::vec2>> flat;  // with its cell's corner
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                const std::pair<int, int> cell(static_cast<int>(std::floor(grate.x / Bake::kCellSize)) + dx,
                                               static_cast<int>(std::floor(grate.z / Bake::kCellSize)) + dz);
                const auto set = town->near.find(cell);
                if (set == town->near.end() || !set->second.contains("Bark"))
                    continue;
                const glm::vec2 corner = glm::vec2(cell.first, cell.second) * Bake::kCellSize;
                for (const Bake::Vertex& v : set->second.at("Bark").vertices) {
                    const float apart =
                        glm::distance(glm::vec2(corner.x - v.position.x, corner.y + v.position.z), glm::vec2(grate.x, grate.z));
                    if (apart < 1.0f && std::abs(v.position.y - grate.y - 0.01f) < 0.005f)
                        flat.emplace_back(&v, corner);
                    else if (apart < 0.3f && v.position.y > grate.y + 0.05f && v.position.y < grate.y + 6.0f && v.lamp > 0.5f)
                        trunk = middleOf(v, corner);
                }
            }
        ASSERT_TRUE(trunk) << "the grate at " << grate.x << ", " << grate.z << " lies apart from its tree";
        for (const auto& [v, corner] : flat) {
            ASSERT_GT(v->lamp, 0.5f) << "the grate at " << grate.x << ", " << grate.z << " stays when its tree gives way";
            ASSERT_LT(glm::distance(middleOf(*v, corner), *trunk), 0.2f)
                << "the grate at " << grate.x << ", " << grate.z << " goes with another tree";
            ASSERT_NEAR(trunk->y - v->colour.a * Bake::kTreeMiddleReach, grate.y, 0.1f)
                << "the grate at " << grate.x << ", " << grate.z << " shrinks onto another height";
        }
        EXPECT_GE(flat.size(), Bake::TreeGrate().at("Fittings").vertices.size()) << "the grate at " << grate.x << ", " << grate.z;
    }
}

TEST_F(CityTown, NoLampPostStandsInATreeAnywhere) {
    constexpr float kHead = 6.5f;   // m: the top of a post and its lamp's head
    constexpr float kGirth = 0.4f;  // m off the post's line that no leaf hangs, below its head
    const std::vector<glm::vec2> posts = LampPosts(*town);
    ASSERT_GT(posts.size(), 200u);
    std::set<std::pair<int, int>> reported;  // one message a post
    const size_t leaves = ForEachLeafOverAPost(*town, posts, kGirth, [&](glm::vec2 post, float height) {
        if (height < kHead && reported.insert({static_cast<int>(post.x * 10.0f), static_cast<int>(post.y * 10.0f)}).second)
            ADD_FAILURE() << "the post at " << post.x << ", " << post.y << " stands in leaves " << height << " m up";
    });
    EXPECT_GT(leaves, 1000u) << "the town has its trees";
}

// Past the streamed cells each house is a box under its roof, and further off each row of houses is one block. Both
// stand on the houses' ground plans, round a bend and a corner as well as along a straight street, and a row rises no
// higher than the houses it stands for: a row of cottages once stood up from afar as a wall of 44 m against the
// hills, its gables' rise taken over the whole row's width, and the old town's corner houses, whose side walls lean,
// stood up to 2 m off their plans as square boxes.
TEST_F(CityTown, AFarRowStandsOnItsHousesAndNoHigher) {
    constexpr float kGrid = 25.0f;  // m a side of the squares the ground plans are found by
    constexpr float kStep = 2.0f;   // m between the points of a far wall's foot that are looked at
    constexpr float kRow = 40.0f;   // m along a row over which a far box's top is of its houses' mean height
    auto square = [&](glm::vec2 p) {
        return std::pair{static_cast<int>(std::floor(p.x / kGrid)), static_cast<int>(std::floor(p.y / kGrid))};
    };
    std::map<std::pair<int, int>, std::vector<size_t>> plans;
    for (size_t k = 0; k < town->footprints.size(); ++k) {
        glm::vec2 low(1e9f), high(-1e9f);
        for (glm::vec2 c : town->footprints[k])
            low = glm::min(low, c), high = glm::max(high, c);
        for (int x = square(low).first; x <= square(high).first; ++x)
            for (int z = square(low).second; z <= square(high).second; ++z)
                plans[{x, z}].push_back(k);
    }
    // The plans that hold `p`, or whose outline lies within `reach` m of it.
    auto plansAt = [&](glm::vec2 p, float reach) {
        std::set<size_t> under;
        if (const auto found = plans.find(square(p)); found != plans.end())
            for (size_t k : found->second) {
                const auto& quad = town->footprints[k];
                int left = 0;
                for (size_t i = 0; i < 4; ++i) {
                    const glm::vec2 a = quad[i], ab = quad[(i + 1) % 4] - a;
                    left += ab.x * (p.y - a.y) - ab.y * (p.x - a.x) > 0.0f ? 1 : 0;
                }
                if (left == 0 || left == 4 || ToOutline(quad, p) < reach)
                    under.insert(k);
            }
        return under;
    };
    // The houses' own far shapes, ridges and all, by where they stand (the file holds x mirrored).
    const Bake::Mesh& houses = town->skyline.at(Bake::kFarTownMaterial);
    std::map<std::pair<int, int>, float> tallest;
    for (const Bake::Vertex& v : houses.vertices) {
        float& top = tallest[square({-v.position.x, v.position.z})];
        top = std::max(top, v.position.y);
    }
    // m a far wall's foot may stand beyond its houses' walls: a house's own stands inside them, all of it on its one
    // plan, and a row's follows a bend in a few straight walls over several. Across a bend a row's one box stood up
    // to 20 m off.
    const struct {
        const char* level;
        float onPlan;
        bool oneHouse;
    } levels[] = {{Bake::kFarTownMaterial, 0.1f, true}, {Bake::kFarTownAfarMaterial, 1.0f, false}};
    size_t off = 0, high = 0;
    for (const auto& [level, onPlan, oneHouse] : levels) {
        const Bake::Mesh& mesh = town->skyline.at(level);
        ASSERT_GT(mesh.indices.size(), 3000u) << level;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            std::array<glm::vec3, 3> t;
            for (size_t k = 0; k < 3; ++k) {
                t[k] = mesh.vertices[mesh.indices[i + k]].position;
                t[k].x = -t[k].x;
            }
            if (std::abs(glm::normalize(glm::cross(t[1] - t[0], t[2] - t[0])).y) >= 0.9f)
                continue;
            // A wall: its foot stands on the houses' walls. (A row's back is open, where a bend's houses part behind.)
            for (size_t k = 0; k < 3; ++k) {
                const glm::vec3 a = t[k], b = t[(k + 1) % 3];
                if (a.y > 0.01f || b.y > 0.01f)
                    continue;
                const float steps = std::ceil(glm::distance(a, b) / kStep);
                std::optional<std::set<size_t>> shared;  // the plans under every point of the foot so far
                for (float u = 0.0f; u <= steps; ++u) {
                    const glm::vec3 p = a + (b - a) * (u / steps);
                    std::set<size_t> under = plansAt({p.x, p.z}, onPlan);
                    if (oneHouse && shared)
                        std::erase_if(under, [&](size_t k) { return !shared->contains(k); });
                    shared = under;
                    if (under.empty() && ++off <= 5)
                        ADD_FAILURE() << "a far shape (" << level << ") stands off its " << (oneHouse ? "house" : "houses") << " at " << p.x
                                      << ", " << p.z;
                    if (under.empty())
                        break;
                }
            }
        }
    }
    const Bake::Mesh& rows = town->skyline.at(Bake::kFarTownAfarMaterial);
    for (size_t i = 0; i + 2 < rows.indices.size(); i += 3) {
        std::array<glm::vec3, 3> t;
        for (size_t k = 0; k < 3; ++k) {
            t[k] = rows.vertices[rows.indices[i + k]].position;
            t[k].x = -t[k].x;
        }
        glm::vec2 low(1e9f), top(-1e9f);
        float height = 0.0f;
        for (const glm::vec3& p : t)
            low = glm::min(low, glm::vec2(p.x, p.z)), top = glm::max(top, glm::vec2(p.x, p.z)), height = std::max(height, p.y);
        if (std::abs(glm::normalize(glm::cross(t[1] - t[0], t[2] - t[0])).y) < 0.9f)
            continue;
        // A top.
        float houseTop = 0.0f;
        for (int x = square(low - kRow).first; x <= square(top + kRow).first; ++x)
            for (int z = square(low - kRow).second; z <= square(top + kRow).second; ++z)
                if (const auto found = tallest.find({x, z}); found != tallest.end())
                    houseTop = std::max(houseTop, found->second);
        if (height > houseTop + 0.1f && ++high <= 5)
            ADD_FAILURE() << "a far row by " << t[0].x << ", " << t[0].z << " stands " << height << " m high over houses of " << houseTop
                          << " m";
    }
    EXPECT_EQ(high, 0u) << "far rows higher than their houses";
    EXPECT_EQ(off, 0u) << "points of far shapes off the houses' ground plans";
}

// Along a street a driver reads one board after another: no two shops within sight of each other carry the same
// name. The same few names once ran down both sides of Northgate's streets and Linden's, the one's as the other's.
// Down Northgate's long straight streets a driver sees the boards twice as far.
TEST_F(CityTown, NoTwoShopsInSightOfEachOtherShareAName) {
    const auto& shops = town->shopSigns;
    ASSERT_GT(shops.size(), 200u) << "the town has its shops";
    EXPECT_TRUE(std::ranges::any_of(shops, [](const Bake::CityShopSign& shop) { return shop.sight == Bake::kOfficeSignSight; }))
        << "the offices' shops keep their names further apart";
    std::set<std::string> names;
    for (size_t i = 0; i < shops.size(); ++i) {
        names.insert(shops[i].name);
        for (size_t j = i + 1; j < shops.size(); ++j) {
            const float apart = glm::distance(glm::vec2(shops[i].at.x, shops[i].at.z), glm::vec2(shops[j].at.x, shops[j].at.z));
            EXPECT_FALSE(apart < shops[i].sight && shops[i].name == shops[j].name)
                << "two shops " << apart << " m apart at " << shops[i].at.x << ", " << shops[i].at.z << " are both \"" << shops[i].name
                << "\"";
        }
    }
    EXPECT_GT(names.size(), 50u) << "the districts have names of their own";
}

// A Northgate shop hangs its name square to the wall as well, beside its own board: hung at the far end of a wide
// front it stood by the next shop's board, and a driver read the one name twice on neighbouring fronts.
TEST_F(CityTown, AShopsHangingSignHangsBesideItsOwnBoard) {
    constexpr float kBesideBoard = 4.0f;  // m from the board's middle: half the widest board and the arm's gap
    size_t blades = 0, astray = 0;
    const auto& shops = town->shopSigns;
    for (const Bake::CityShopSign& shop : shops) {
        if (!shop.blade)
            continue;
        ++blades;
        const glm::vec2 blade(shop.blade->x, shop.blade->z);
        const float own = glm::distance(blade, glm::vec2(shop.at.x, shop.at.z));
        const auto other =
            std::ranges::min(shops | std::views::filter([&](const auto& s) { return &s != &shop; }) |
                             std::views::transform([&](const auto& s) { return glm::distance(blade, glm::vec2(s.at.x, s.at.z)); }));
        if ((own > kBesideBoard || other <= own) && ++astray <= 5)
            ADD_FAILURE() << "\"" << shop.name << "\"'s hanging sign at " << blade.x << ", " << blade.y << " is " << own
                          << " m from its board, another board " << other << " m";
    }
    EXPECT_GT(blades, 60u) << "Northgate's shops hang their names";
    EXPECT_EQ(astray, 0u) << "hanging signs away from their boards";
}

namespace {

// The front that a shop's board is on: the one whose wall line runs through the board's foot.
const Bake::CityFront* FrontOf(const Bake::CityCells& town, const Bake::CityShopSign& shop) {
    const auto front = std::ranges::find_if(town.fronts, [&](const Bake::CityFront& f) {
        const glm::vec2 a(f.a.x, f.a.z), ab = glm::vec2(f.b.x, f.b.z) - a, p = glm::vec2(shop.at.x, shop.at.z) - a;
        const float u = glm::dot(p, ab) / glm::dot(ab, ab);
        return u > 0.0f && u < 1.0f && glm::length(p - ab * u) < 0.05f;
    });
    return front == town.fronts.end() ? nullptr : &*front;
}

// The fascia's paint over each of a shop's storey-high ground-floor pictures, its windows and its door, on the stretch
// of its front that it takes, as the atlas shows it.
std::vector<glm::vec3> ShopFrontPaints(const Bake::CityCells& town, const Bake::CityFront& front, const Bake::CityShopSign& shop) {
    const Bake::Image& atlas = town.facadeAtlas;
    auto fascia = [&](glm::vec2 low, glm::vec2 high) {
        return glm::vec3(atlas.At(static_cast<int>((low.x + high.x) * 0.5f * static_cast<float>(atlas.Width())),
                                  static_cast<int>((low.y + (high.y - low.y) * 0.05f) * static_cast<float>(atlas.Height()))));
    };
    const glm::vec2 a(front.a.x, front.a.z), along = glm::normalize(glm::vec2(front.b.x, front.b.z) - a);
    const glm::vec2 out(front.facing.x, front.facing.z);
    const float centre = glm::dot(glm::vec2(shop.at.x, shop.at.z) - a, along);
    const float from = centre - shop.width * 0.5f, to = centre + shop.width * 0.5f;
    std::vector<glm::vec3> paints;
    const auto cell =
        std::pair{static_cast<int>(std::floor(shop.at.x / Bake::kCellSize)), static_cast<int>(std::floor(shop.at.z / Bake::kCellSize))};
    for (int dx = -1; dx <= 1; ++dx)
        for (int dz = -1; dz <= 1; ++dz) {
            const auto set = town.near.find({cell.first + dx, cell.second + dz});
            if (set == town.near.end() || !set->second.contains("Facade"))
                continue;
            const Bake::Mesh& mesh = set->second.at("Facade");
            const glm::vec2 origin(static_cast<float>(set->first.first) * Bake::kCellSize,
                                   static_cast<float>(set->first.second) * Bake::kCellSize);
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                glm::vec3 low(1e9f), high(-1e9f);
                glm::vec2 uvLow(1e9f), uvHigh(-1e9f);
                for (size_t k = 0; k < 3; ++k) {
                    const Bake::Vertex& v = mesh.vertices[mesh.indices[i + k]];
                    const glm::vec3 p(origin.x - v.position.x, v.position.y, origin.y + v.position.z);  // mirrored in x
                    low = glm::min(low, p), high = glm::max(high, p);
                    uvLow = glm::min(uvLow, v.uv), uvHigh = glm::max(uvHigh, v.uv);
                }
                const glm::vec3 normal = mesh.vertices[mesh.indices[i]].normal;
                const glm::vec2 middle = glm::vec2(low.x + high.x, low.z + high.z) * 0.5f - a;
                const float u = glm::dot(middle, along);
                if (u < from + 0.3f || u > to - 0.3f || std::abs(glm::dot(middle, out)) > 0.6f ||
                    glm::dot(glm::vec2(-normal.x, normal.z), out) < 0.95f || high.y - low.y < 2.4f ||
                    std::abs(low.y - shop.at.y - 0.6f) > 0.2f)
                    continue;
                paints.push_back(fascia(uvLow, uvHigh));
            }
        }
    return paints;
}

}  // namespace

// A shop front is one paint: its door, its windows and their fascia. The windows of some trades come in a few paints
// only, and a front that took another showed them in it beside a door in its own, as a chemist's navy windows beside
// a green door. Where shops share a long front, each keeps to its own bays.
TEST_F(CityTown, AShopsDoorAndWindowsShareOnePaint) {
    size_t shops = 0, mixed = 0;
    for (const Bake::CityShopSign& shop : town->shopSigns) {
        const Bake::CityFront* front = FrontOf(*town, shop);
        if (!front || shop.width <= 0.0f)
            continue;  // a landmark's shop, or one behind a colonnade
        const std::vector<glm::vec3> paints = ShopFrontPaints(*town, *front, shop);
        if (paints.size() < 2)
            continue;
        ++shops;
        if (std::ranges::any_of(paints, [&](const glm::vec3& p) { return glm::distance(p, paints.front()) > 0.02f; }) && ++mixed <= 5)
            ADD_FAILURE() << "\"" << shop.name << "\" at " << shop.at.x << ", " << shop.at.z << " has a front of more than one paint";
    }
    EXPECT_GT(shops, 200u) << "the streets have their shops";
    EXPECT_EQ(mixed, 0u) << "shop fronts of more than one paint";
}

// Along Northgate's long office fronts the ground floor is let to several shops, which read as shops of their own: of
// unlike widths, side by side without overlapping, and each in a paint other than its neighbour's. One shop once ran
// the length of a front in one navy band, the same windows repeated along it.
TEST_F(CityTown, ShopsSharingAFrontReadAsTheirOwn) {
    std::map<const Bake::CityFront*, std::vector<const Bake::CityShopSign*>> sharing;
    for (const Bake::CityShopSign& shop : town->shopSigns)
        if (const Bake::CityFront* front = FrontOf(*town, shop); front && shop.width > 0.0f)
            sharing[front].push_back(&shop);
    std::erase_if(sharing, [](const auto& entry) { return entry.second.size() < 2; });
    ASSERT_GT(sharing.size(), 20u) << "long fronts let to several shops";
    std::set<int> widths;
    size_t faults = 0;
    for (auto& [front, shops] : sharing) {
        const glm::vec2 a(front->a.x, front->a.z), along = glm::normalize(glm::vec2(front->b.x, front->b.z) - a);
        auto u = [&](const Bake::CityShopSign* shop) { return glm::dot(glm::vec2(shop->at.x, shop->at.z) - a, along); };
        std::ranges::sort(shops, {}, u);
        for (size_t k = 0; k < shops.size(); ++k) {
            widths.insert(static_cast<int>(std::lround(shops[k]->width * 10.0f)));
            if (k == 0)
                continue;
            const Bake::CityShopSign& left = *shops[k - 1];
            const Bake::CityShopSign& right = *shops[k];
            const float gap = (u(&right) - right.width * 0.5f) - (u(&left) + left.width * 0.5f);
            const std::vector<glm::vec3> leftPaints = ShopFrontPaints(*town, *front, left);
            const std::vector<glm::vec3> rightPaints = ShopFrontPaints(*town, *front, right);
            const bool samePaint = !leftPaints.empty() && !rightPaints.empty() && glm::distance(leftPaints[0], rightPaints[0]) < 0.02f;
            if ((std::abs(gap) > 0.05f || samePaint) && ++faults <= 5)
                ADD_FAILURE() << "\"" << left.name << "\" and \"" << right.name << "\" at " << right.at.x << ", " << right.at.z
                              << (samePaint ? " share a paint" : fmt::format(" lie {} m apart", gap));
        }
    }
    EXPECT_GE(widths.size(), 4u) << "the shops that share a front differ in width";
    EXPECT_EQ(faults, 0u) << "neighbouring shops that run into each other or share a paint";
}

// An awning ends within its own shop's front. Where a street bent towards the next house, or a corner's house stood on
// past the end of a row's, an awning that ran to its front's end hung on before the next house's shop: no part of one
// stands before two fronts at once.
TEST_F(CityTown, NoAwningHangsBeforeTheNextFront) {
    const auto& fronts = town->fronts;
    ASSERT_GT(fronts.size(), 1000u) << "the streets have their fronts";
    auto before = [](const Bake::CityFront& f, glm::vec2 p) {
        const glm::vec2 a(f.a.x, f.a.z), ab = glm::vec2(f.b.x, f.b.z) - a, d = p - a;
        const float length = glm::length(ab), u = glm::dot(d, ab) / length, out = glm::dot(d, glm::vec2(f.facing.x, f.facing.z));
        return u > 0.05f && u < length - 0.05f && out > 0.0f && out < 2.0f;
    };
    size_t corners = 0, faults = 0;
    ForEachNearVertex(*town, "RoofTiles", [&](const Bake::Vertex& v, glm::vec2 p) {
        if (v.position.y > 4.5f)  // roofs stand higher than any awning
            return;
        ++corners;
        if (std::ranges::count_if(fronts, [&](const Bake::CityFront& f) { return before(f, p); }) > 1 && ++faults <= 5)
            ADD_FAILURE() << "an awning at " << p.x << ", " << p.y << " hangs before the next front";
    });
    EXPECT_GT(corners, 5000u) << "the shops have their awnings";
    EXPECT_EQ(faults, 0u) << "awnings' corners before another front than their own";
}

// Close by, an old-town front stands its wall out round the glass of its windows and the leaves of its doors, with
// the wall of their pictures on it: nowhere does the wall that stands out carry a piece of glass, which would hide
// the window's room and its light behind it.
TEST_F(CityTown, AnOldTownsFrontStandsOutOnlyWhereItsPictureIsWall) {
    const Bake::Image& atlas = town->facadeAtlas;
    size_t pictured = 0;
    for (const auto& [cell, meshes] : town->near) {
        const auto relief = meshes.find("Relief");
        if (relief == meshes.end())
            continue;
        const Bake::Mesh& mesh = relief->second;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const Bake::Vertex* v[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]],
                                        &mesh.vertices[mesh.indices[i + 2]]};
            if (v[0]->uv == town->facadeWhite && v[1]->uv == town->facadeWhite && v[2]->uv == town->facadeWhite)
                continue;  // the reveals, sills and bands: plain
            ++pictured;
            // Points well inside the triangle, clear of the filtering at its edges.
            for (float a = 0.1f; a < 0.85f; a += 0.15f)
                for (float b = 0.1f; a + b < 0.9f; b += 0.15f) {
                    const glm::vec2 uv = v[0]->uv * (1.0f - a - b) + v[1]->uv * a + v[2]->uv * b;
                    const glm::vec4 texel = atlas.At(static_cast<int>(uv.x * static_cast<float>(atlas.Width())),
                                                     static_cast<int>(uv.y * static_cast<float>(atlas.Height())));
                    ASSERT_GT(texel.a, 0.9f) << "the wall standing out at " << v[0]->position.x << ", " << v[0]->position.z << " in cell "
                                             << cell.first << ", " << cell.second << " shows glass";
                }
        }
    }
    EXPECT_GT(pictured, 10000u) << "the old town's fronts stand out close by";
}

// No tree and no hedge stands in the way to a door across the pavement, along any street of the town: Linden's avenue
// trees, planted every 11 m whatever stood behind them, stood before doors, which a tree is moved along the front out
// of; and a shop's planter of clipped shrubs stood 1.4 m before a door in Northgate.
TEST_F(CityTown, NoTreeNorHedgeStandsBeforeADoor) {
    constexpr float kWay = 3.0f;     // m out from the door that its way crosses the pavement
    constexpr float kTrunk = 0.25f;  // m from a trunk's middle to its bark
    ASSERT_GT(town->doors.size(), 1000u);
    std::vector<glm::vec2> trunks;
    for (const Bake::CityFixture& f : town->fixtures)
        if (f.kind == Bake::CityFixture::Kind::Trunk)
            trunks.emplace_back(f.foot.x, f.foot.z);
    // The hedges stand among the trunks' boxes as the bus's walls, in longer ones. A box has 24 corners, which carry
    // their faces' outward normals; the file holds the town mirrored in x.
    constexpr float kTrunkBox = 1.0f;  // m across at the most
    struct Box {
        glm::vec2 middle;
        size_t first;
    };
    std::vector<Box> hedges;
    const auto& corners = town->trunks.vertices;
    for (size_t i = 0; i + 24 <= corners.size(); i += 24) {
        glm::vec2 sum(0.0f), low(1e9f), high(-1e9f);
        for (size_t k = i; k < i + 24; ++k) {
            const glm::vec2 corner(-corners[k].position.x, corners[k].position.z);
            sum += corner;
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
        if (glm::distance(low, high) > kTrunkBox)
            hedges.push_back({sum / 24.0f, i});
    }
    auto inHedge = [&](const Box& box, glm::vec2 p) {
        for (size_t k = box.first; k < box.first + 24; ++k)
            if (std::abs(corners[k].normal.y) < 0.5f &&
                glm::dot(glm::vec2(-p.x, p.y) - glm::vec2(corners[k].position.x, corners[k].position.z),
                         glm::vec2(corners[k].normal.x, corners[k].normal.z)) > 0.0f)
                return false;
        return true;
    };
    size_t before = 0, near = 0;
    for (const Bake::CityDoor& door : town->doors) {
        const glm::vec2 at(door.at.x, door.at.z), out(door.facing.x, door.facing.z), along(-out.y, out.x);
        for (const glm::vec2& trunk : trunks) {
            const float o = glm::dot(trunk - at, out), a = std::abs(glm::dot(trunk - at, along));
            near += o > 0.0f && o < kWay && a < door.width * 0.5f + 3.0f ? 1 : 0;
            if (o > 0.0f && o < kWay && a < door.width * 0.5f + kTrunk && ++before <= 5)
                ADD_FAILURE() << "a tree at " << trunk.x << ", " << trunk.y << " stands before the door at " << at.x << ", " << at.y;
        }
        for (const Box& hedge : hedges) {
            if (glm::distance(hedge.middle, at) > kWay + door.width + 10.0f)
                continue;
            bool blocks = false;
            for (float o = 0.2f; o < kWay && !blocks; o += 0.2f)
                for (float a = -door.width * 0.5f; a <= door.width * 0.5f && !blocks; a += 0.2f)
                    blocks = inHedge(hedge, at + out * o + along * a);
            if (blocks && ++before <= 10)
                ADD_FAILURE() << "a hedge by " << hedge.middle.x << ", " << hedge.middle.y << " stands before the door at " << at.x << ", "
                              << at.y;
        }
    }
    EXPECT_EQ(before, 0u) << "trees and hedges before doors";
    EXPECT_GT(near, 50u) << "trees stand beside the doors along the avenues";
    EXPECT_GT(hedges.size(), 500u) << "the town has its hedges";
}

// Nothing that stands fixed in the town stands where the bus and the traffic drive: no tree's trunk, no lamp's,
// sign's or signal's post, no bench and no bin on a carriageway or a junction's asphalt, nor within half a lane of the
// middle of any lane, a junction's ways through it included. A tree planted on a corner's green once stood in the
// street, and an articulated bus waited before it for the rest of its drive.
TEST_F(CityTown, NoTrunkPostBenchOrBinStandsWhereTheTrafficDrives) {
    // What lies on top where each stands: a carriageway, or a roundabout's island over the junction's asphalt.
    const Bake::Underfoot walked = WalkedOn(*town);
    Bake::Underfoot carriageways;
    for (const char* surface : {Bake::Surface::Asphalt, Bake::Surface::Setts})
        if (const auto found = town->surfaces.find(surface); found != town->surfaces.end())
            carriageways.Add(found->second, 0, glm::vec2(0.0f), true);
    // Every lane's line, by the 10 m squares it passes.
    std::map<std::pair<int, int>, std::vector<std::pair<glm::vec2, glm::vec2>>> lanes;
    auto square = [](glm::vec2 p) {
        return std::pair{static_cast<int>(std::floor(p.x / 10.0f)), static_cast<int>(std::floor(p.y / 10.0f))};
    };
    auto addLane = [&](const Taviq::Kelvor::ISpline& spline) {
        const auto points = spline.ControlPoints();
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const glm::vec2 a(points[i].x, points[i].z), b(points[i + 1].x, points[i + 1].z);
            for (int x = square(glm::min(a, b) - 4.0f).first; x <= square(glm::max(a, b) + 4.0f).first; ++x)
                for (int z = square(glm::min(a, b) - 4.0f).second; z <= square(glm::max(a, b) + 4.0f).second; ++z)
                    lanes[{x, z}].push_back({a, b});
        }
    };
    for (const auto& road : network->network.roads)
        for (const auto* side : {&road.laneDatasLeft, &road.laneDatasRight})
            for (const auto& lane : *side)
                if (lane.spline)
                    addLane(*lane.spline);
    for (const auto& connector : network->network.connectors)
        for (const auto& cell : connector.roadConnectionMatrix)
            for (const auto& lane : cell)
                if (lane.spline)
                    addLane(*lane.spline);
    const char* names[] = {"a trunk", "a post", "a bench", "a bin"};
    std::map<Bake::CityFixture::Kind, size_t> counted;
    size_t faults = 0;
    for (const Bake::CityFixture& f : town->fixtures) {
        ++counted[f.kind];
        const glm::vec2 foot(f.foot.x, f.foot.z);
        auto onCarriageway = [&](glm::vec2 p) {
            const auto road = carriageways.Under(p, 1e9f);
            return road && walked.Under(p, 1e9f).value_or(*road) < *road + 0.01f;
        };
        bool on = onCarriageway(foot);
        for (int k = 0; k < 8 && !on; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / 8.0f;
            on = onCarriageway(foot + glm::vec2(std::cos(a), std::sin(a)) * f.reach);
        }
        float nearest = 1e9f;
        if (const auto found = lanes.find(square(foot)); found != lanes.end())
            for (const auto& [a, b] : found->second) {
                const glm::vec2 ab = b - a;
                const float t = std::clamp(glm::dot(foot - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
                nearest = std::min(nearest, glm::distance(foot, a + ab * t));
            }
        const bool inLane = nearest < Bake::kLaneWidth * 0.5f + f.reach;
        if ((on || inLane) && ++faults <= 10)
            ADD_FAILURE() << names[static_cast<int>(f.kind)] << " at " << f.foot.x << ", " << f.foot.z
                          << (on ? " stands on a carriageway" : " stands in a lane, ")
                          << (on ? "" : std::to_string(nearest) + " m from its middle");
    }
    EXPECT_EQ(faults, 0u) << "fixtures where the traffic drives";
    EXPECT_GT(counted[Bake::CityFixture::Kind::Trunk], 1000u);
    EXPECT_GT(counted[Bake::CityFixture::Kind::Post], 500u);
    EXPECT_GT(counted[Bake::CityFixture::Kind::Bench], 100u);
    EXPECT_GT(counted[Bake::CityFixture::Kind::Bin], 50u);
}

// While a bus waits at a stop its chase camera stands still over the lane, 18 to 34 m behind the shelter as long as
// the bus is, 8.6 m up; a street lamp whose head hangs within 7 m of it gives way halfway, a lamp half gone at the
// picture's edge for as long as the doors are open. No lamp's head hangs so near, by any stop of the town.
TEST_F(CityTown, NoLampHangsByTheChaseCameraAtAStop) {
    constexpr float kNear = 7.0f;  // m from the camera within which a lamp begins to give way
    ASSERT_GT(network->stops.size(), 40u);
    size_t heads = 0, near = 0;
    for (const auto& [cell, lamps] : town->lamps)
        for (const glm::vec3& head : lamps) {
            ++heads;
            for (const Bake::CityStopPlace& stop : network->stops) {
                const glm::vec3 out(stop.direction.z, 0.0f, -stop.direction.x);
                for (float back = 18.0f; back <= 34.0f; back += 1.0f) {
                    const glm::vec3 camera = stop.kerb - out * (Bake::kLaneWidth * 0.5f) - stop.direction * back + glm::vec3(0, 8.6f, 0);
                    if (glm::distance(camera, head) < kNear) {
                        if (++near <= 5)
                            ADD_FAILURE() << "a lamp at " << head.x << ", " << head.z << " hangs " << glm::distance(camera, head)
                                          << " m from the chase camera " << back << " m behind a stop";
                        break;
                    }
                }
            }
        }
    EXPECT_GT(heads, 500u);
    EXPECT_EQ(near, 0u) << "lamps by the chase camera at the stops";
}

// The town's choices are dealt from where each thing stands: moving one bend of one street redraws what stands
// along it and round it, and nothing blocks away. They were once dealt in one walk through the whole town, and a
// bend moved in the old town changed which café, house or sign stood in Linden.
TEST_F(CityTown, MovingABendRedrawsNothingBlocksAway) {
    constexpr float kAround = 160.0f;  // m from the street, old or new, beyond which every cell must be as it was
    auto plan = Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json");
    const auto moved = std::ranges::find(plan.roads, std::string("church-lane"), &Bake::PlanRoad::id);
    ASSERT_NE(moved, plan.roads.end());
    ASSERT_FALSE(moved->via.empty());
    moved->via.front() += glm::vec2(3.0f, 2.0f);
    const auto index = static_cast<size_t>(moved - plan.roads.begin());
    const Bake::CityNetwork movedNetwork = Bake::BuildCityNetwork(plan);
    const Bake::CityCells movedTown = Bake::BuildCityCells(plan, movedNetwork);
    const std::array<const std::vector<glm::vec3>*, 2> lines{&network->roads[index].centre, &movedNetwork.roads[index].centre};

    auto toStreet = [&](glm::vec2 p) {
        float nearest = 1e9f;
        for (const auto* line : lines)
            for (const glm::vec3& q : *line)
                nearest = std::min(nearest, glm::distance(p, glm::vec2(q.x, q.z)));
        return nearest;
    };
    size_t compared = 0, changed = 0;
    for (const auto& [cell, set] : town->near) {
        const glm::vec2 low(static_cast<float>(cell.first) * Bake::kCellSize, static_cast<float>(cell.second) * Bake::kCellSize);
        const glm::vec2 high = low + glm::vec2(Bake::kCellSize);
        bool clear = true;
        for (const auto* line : lines)
            for (const glm::vec3& q : *line)
                clear = clear && glm::distance(glm::clamp(glm::vec2(q.x, q.z), low, high), glm::vec2(q.x, q.z)) > kAround;
        if (!clear)
            continue;
        ++compared;
        const auto other = movedTown.near.find(cell);
        ASSERT_NE(other, movedTown.near.end());
        for (const auto& [material, mesh] : set) {
            const auto same = other->second.find(material);
            const bool equal = same != other->second.end() && same->second.vertices.size() == mesh.vertices.size() &&
                               std::ranges::equal(mesh.vertices, same->second.vertices, [](const Bake::Vertex& a, const Bake::Vertex& b) {
                                   using Bits = std::array<std::uint32_t, sizeof(Bake::Vertex) / sizeof(std::uint32_t)>;
                                   return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);  // bit for bit
                               });
            if (!equal && ++changed <= 10)
                ADD_FAILURE() << "cell " << cell.first << ", " << cell.second << " redrew its " << material;
        }
    }
    EXPECT_GT(compared, 100u) << "cells far from the street";
    EXPECT_EQ(changed, 0u) << "cells' materials redrawn blocks away";

    std::map<std::pair<int, int>, std::string> before, after;
    auto farSigns = [&](const Bake::CityCells& cells, auto& into) {
        for (const Bake::CityShopSign& sign : cells.shopSigns)
            if (toStreet({sign.at.x, sign.at.z}) > kAround)
                into[{static_cast<int>(std::lround(sign.at.x * 10.0f)), static_cast<int>(std::lround(sign.at.z * 10.0f))}] = sign.name;
    };
    farSigns(*town, before);
    farSigns(movedTown, after);
    EXPECT_GT(before.size(), 100u);
    EXPECT_EQ(before, after) << "shops far from the street changed their names";
}

// A roundabout's ring is painted as real ones are: a dashed line round the middle of a ring wide enough for two
// lanes, and an edge line by its kerb that breaks where the roads come in and go out, so that no line is painted
// across a way into or out of the ring; and nothing grows on it.
TEST_F(CityTown, ARoundaboutsRingHasItsLaneLineAndAnEdgeLineOpenAtItsMouthsAndNoShrub) {
    const auto plan = Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json");
    size_t rings = 0;
    for (size_t j = 0; j < plan.junctions.size(); ++j) {
        if (plan.junctions[j].kind != Bake::JunctionKind::Roundabout)
            continue;
        ++rings;
        const auto& connector = network->network.GetConnector(static_cast<int32_t>(j));
        const glm::vec2 centre(connector.centerPoint.x, connector.centerPoint.z);
        const float edge = network->junctionEdges[j];
        float nearest = 1e9f;
        std::vector<glm::vec2> ways;  // where the junction's lanes run
        for (const auto& cell : connector.roadConnectionMatrix)
            for (const auto& lane : cell)
                if (lane.spline)
                    for (const glm::vec3& q : lane.spline->ControlPoints()) {
                        ways.emplace_back(q.x, q.z);
                        nearest = std::min(nearest, glm::distance(glm::vec2(q.x, q.z), centre));
                    }
        const float middle = (edge + nearest - 1.3f) * 0.5f;
        size_t laneLine = 0, edgeLine = 0, across = 0;
        ForEachNearVertex(*town, "Markings", [&](const Bake::Vertex&, glm::vec2 p) {
            const float r = glm::distance(p, centre);
            if (std::abs(r - middle) < 0.08f)
                ++laneLine;
            if (r > edge - 0.3f && r < edge - 0.01f) {
                ++edgeLine;
                if (std::ranges::any_of(ways, [&](glm::vec2 w) { return glm::distance(w, p) < 1.0f; }))
                    ++across;
            }
        });
        // The ring is carriageway from its island's kerb out to its own: the low shrubs of its corners' lawns once
        // stood on it, where the bus drove through them.
        const float island = network->islands[j];
        size_t shrubs = 0, leaves = 0;
        for (const char* material : {"Foliage", "Hedge"})
            leaves += ForEachNearVertex(*town, material, [&](const Bake::Vertex& v, glm::vec2 p) {
                const float r = glm::distance(p, centre);
                if (v.position.y < 1.2f && r > island + 0.3f && r < edge - 1.0f)
                    ++shrubs;
            });
        SCOPED_TRACE(plan.junctions[j].id);
        ASSERT_GT(leaves, 1000u);
        EXPECT_EQ(shrubs, 0u) << "leaves of shrubs on the ring";
        EXPECT_GT(laneLine, 40u) << "the lane line round the ring";
        EXPECT_EQ(across, 0u) << "paint on the ring's edge across a way in or out";
        const int district = Bake::DistrictAt(plan, centre);
        if (district >= 0 && plan.districts[static_cast<size_t>(district)].name != "OldTown") {  // whose corners draw their own
            EXPECT_GT(edgeLine, 50u) << "the edge line round the ring";
        }
    }
    EXPECT_EQ(rings, 2u);
}

// Wherever the game's traffic waits at a junction, a line is painted across the lane where its cars stop: the stop
// line at the lights, give-way teeth wherever the network gives way, and none where nobody waits, as on a priority
// road that carries on through. The line reaches across the lane: three small teeth in its middle once read, from a
// bus, as no marking at all.
TEST_F(CityTown, WhereverTheTrafficWaitsAtAJunctionALineIsPaintedAcrossTheLane) {
    const auto plan = Bake::ReadCityPlan(KELVOR_SOURCE_DIR "/assets/city/plan.json");
    std::set<int> lights;
    for (size_t j = 0; j < plan.junctions.size(); ++j)
        if (plan.junctions[j].kind == Bake::JunctionKind::Lights)
            lights.insert(static_cast<int>(j));
    const std::set<int> crossings(town->crossingJunctions.begin(), town->crossingJunctions.end());
    const auto traffic = Taviq::Kelvor::BuildTrafficNetwork(network->network, lights, {}, crossings);
    std::set<const Pellacor::Flowmere::AITrafficWaypointRoute*> stopping;
    for (const auto& junction : traffic.lightJunctions)
        for (const auto& group : junction.groupRoutes)
            for (const auto& route : group)
                stopping.insert(route.get());
    std::unordered_map<Taviq::Kelvor::ERIRoadLaneReference, Bake::CityWaitLine> painted;
    for (const Bake::CityWaitLine& line : town->waitLines)
        EXPECT_TRUE(painted.emplace(line.lane, line).second) << "two lines on road " << line.lane.roadId;
    // The paint, by the 4 m square its triangles' first corner lies in, in the game's frame.
    std::map<std::pair<int, int>, std::vector<std::array<glm::vec2, 3>>> paint;
    ForEachNearTriangle(*town, "Markings", [&](const std::array<glm::vec3, 3>& c) {
        const std::array<glm::vec2, 3> t{glm::vec2(c[0].x, c[0].z), glm::vec2(c[1].x, c[1].z), glm::vec2(c[2].x, c[2].z)};
        paint[{static_cast<int>(std::floor(t[0].x / 4.0f)), static_cast<int>(std::floor(t[0].y / 4.0f))}].push_back(t);
    });
    auto painted_at = [&](glm::vec2 p) {
        auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto found = paint.find({static_cast<int>(std::floor(p.x / 4.0f)) + dx, static_cast<int>(std::floor(p.y / 4.0f)) + dz});
                if (found == paint.end())
                    continue;
                for (const auto& t : found->second) {
                    const float a = side(t[0], t[1], p), b = side(t[1], t[2], p), c = side(t[2], t[0], p);
                    if ((a >= 0.0f && b >= 0.0f && c >= 0.0f) || (a <= 0.0f && b <= 0.0f && c <= 0.0f))
                        return true;
                }
            }
        return false;
    };
    size_t waiting = 0, giving = 0;
    for (const auto& entry : traffic.entries) {
        const auto& points = entry.route->waypointDataList;
        const bool stops = stopping.contains(entry.route.get()), yields = !points.back().yieldTriggers.empty();
        const auto found = painted.find(entry.roadLaneReference);
        const std::string lane = plan.roads[static_cast<size_t>(entry.roadLaneReference.roadId)].id + " side " +
                                 std::to_string(static_cast<int>(entry.roadLaneReference.side)) + " lane " +
                                 std::to_string(entry.roadLaneReference.laneIndex);
        if (!stops && !yields) {
            EXPECT_TRUE(found == painted.end()) << "a line on " << lane << ", where nobody waits";
            continue;
        }
        ++waiting;
        giving += yields ? 1 : 0;
        if (found == painted.end()) {
            ADD_FAILURE() << "no line on " << lane << ", where the cars " << (stops ? "stop at the lights" : "give way");
            continue;
        }
        const Bake::CityWaitLine& line = found->second;
        EXPECT_EQ(line.stop, stops) << lane;
        EXPECT_LT(glm::distance(glm::vec2(line.at.x, line.at.z), glm::vec2(points.back().pos.x, points.back().pos.z)), 1.0f)
            << "the line on " << lane << " lies away from where its cars wait";
        ASSERT_GE(points.size(), 2u);
        const glm::vec3 d = glm::normalize(points.back().pos - points[points.size() - 2].pos);
        const glm::vec2 ahead(d.x, d.z), across(-d.z, d.x);
        // Just behind the line, the furthest painted points either side of the lane's middle.
        std::array<float, 2> reach{0.0f, 0.0f};
        for (float s = 0.05f; s < Bake::kLaneWidth * 0.5f; s += 0.05f)
            for (size_t k = 0; k < 2; ++k)
                if (painted_at(glm::vec2(line.at.x, line.at.z) - ahead * 0.2f + across * (k == 0 ? s : -s)))
                    reach[k] = s;
        EXPECT_GT(std::min(reach[0], reach[1]), 1.3f)
            << "the line on " << lane << " reaches " << reach[0] << " and " << reach[1] << " m out from the lane's middle";
    }
    EXPECT_GT(waiting, 150u);
    EXPECT_GT(giving, 100u);
}

// A vertex that is no number draws nothing, or a streak across the view: the fishing boats' stems once came out so
// in every bake. The bake refuses such a cell, naming its file, the material and, in the town, where the fault lies.
TEST(CityCellNumbers, AVertexThatIsNoNumberFailsNamingTheCellTheMaterialAndThePlace) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        glm::vec3 position, normal;
        const char* place;
    };
    const Case cases[] = {
        {"a position", {nan, 0.0f, 34.0f}, {0.0f, 1.0f, 0.0f}, "by (1042.0, 0.0, 230.0)"},
        {"a normal", {-42.0f, 0.0f, 33.0f}, {nan, nan, nan}, "by (1042.0, 0.0, 231.0)"},
        {"an infinite position", {-42.0f, std::numeric_limits<float>::infinity(), 33.0f}, {0.0f, 1.0f, 0.0f}, "by (1042.0, 0.0, 230.0)"},
    };
    for (const Case& c : cases) {
        Bake::MeshSet set;
        set["Glass"].AddQuad({-40, 0, 30}, {-44, 0, 30}, {-44, 0, 32}, {-40, 0, 32}, glm::vec4(1.0f));
        Bake::Mesh& walls = set["Walls"];
        for (const glm::vec3 p : {glm::vec3(-40, 0, 30), glm::vec3(-44, 0, 30), c.position}) {
            Bake::Vertex v;
            v.position = p;
            v.normal = p == c.position ? c.normal : glm::vec3(0, 1, 0);
            walls.AddVertex(v);
        }
        walls.AddTriangle(0, 1, 2);
        try {
            Bake::CheckCellNumbers(set, {10, 2}, "city/cell_10_2.gltf");
            ADD_FAILURE() << c.what << ": the cell was let through";
        } catch (const Bake::BakeError& error) {
            const std::string message = error.what();
            EXPECT_EQ(error.File(), "city/cell_10_2.gltf") << c.what;
            EXPECT_EQ(error.Entry(), "Walls") << c.what;
            EXPECT_NE(message.find(c.place), std::string::npos) << c.what << ": " << message;
        }
        set.erase("Walls");
        EXPECT_NO_THROW(Bake::CheckCellNumbers(set, {10, 2}, "city/cell_10_2.gltf")) << c.what;
    }
}

TEST_F(CityTown, EveryCellIsMadeOfNumbers) {
    for (const auto* level : {&town->near, &town->far})
        for (const auto& [cell, set] : *level)
            EXPECT_NO_THROW(Bake::CheckCellNumbers(set, cell, fmt::format("cell_{}_{}", cell.first, cell.second)));
}
