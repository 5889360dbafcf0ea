// The city's landmarks tell a driver where they are: from the first streets of every route one of its district's
// landmarks comes into sight over the street fronts, from the driver's seat and from the chase camera, inside the
// streamed cells' reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>

#include "city/CityCells.h"
#include "city/CityNetwork.h"
#include "city/CityPlan.h"

namespace {

namespace fs = std::filesystem;
using Taviq::Kelvor::SplinePosition;
using Triangle = std::array<glm::vec3, 3>;

constexpr float kFirstStreets = 250.0f;  ///< m driven from the first stop: the drive's first minute, boarding included
constexpr float kStep = 5.0f;            ///< m between the places looked from
constexpr float kInSight = 25.0f;        ///< m of the first streets over which a landmark must show: three seconds at 30 km/h
constexpr float kInFront = 30.0f;        ///< degrees off the way the bus drives: well inside the picture's edges at 16:9
constexpr int kStreamedReach = 2;        ///< cells round the camera's own whose distant level is drawn
constexpr float kNotBeside = 20.0f;      ///< m: what stands closer is beside the bus, not ahead of it
constexpr int kPatch = 3;                ///< degrees a side of what must show of a landmark, some 40 pixels at 720 lines
constexpr float kPointArea = 4.0f;       ///< m² of a landmark's faces for each point looked at
/// Degrees over the level of the foot of the panel at the top of the screen that shows the next stop: its foot
/// stands 90 of 720 lines down, and both views look down at the same slope through it.
constexpr float kUnderThePanel = 8.5f;

/// Where a 12 m bus's views are, from the middle of its wheelbase: the driver's eye over the front axle, and the chase
/// camera behind and over the roof, looking down at the bus; how high over the level each picture reaches, and how
/// far to each side the panel at its top hides it.
struct Eye {
    const char* name;
    float ahead;        ///< m along the way the bus drives
    float height;       ///< m over the road
    float top;          ///< degrees over the level of the picture's top edge
    float panelAcross;  ///< degrees to each side
    bool overTheBus;
};
constexpr std::array<Eye, 2> kEyes = {Eye{"the driver's seat", 4.45f, 1.76f, 16.0f, 31.0f, false},
                                      Eye{"the chase camera", -20.0f, 8.5f, 11.0f, 21.0f, true}};
constexpr glm::vec3 kBus{2.55f, 3.05f, 12.0f};  ///< m: width, height, length of the bus the chase camera looks over

/// What the street fronts are made of; trees are left out, as the quality setting thins them.
const std::set<std::string, std::less<>> kBuilt = {"Walls", "Facade", "Plinth", "Roofs", "RoofTiles", "Glass", "GlassLit", "Stone"};
/// What of a landmark is not the landmark itself: the trees on its square and its lawns.
const std::set<std::string, std::less<>> kPlanted = {"Foliage", "Crowns", "Bark", "CrownsAfar", "BarkAfar", "Hedge"};
constexpr float kStanding = 1.5f;  ///< m: what lies lower, a playground or a square's paving, is not looked for
/// The landmarks that are looked out for: the buildings that a district is known by, not the harbour's boats, piers and
/// stacks of containers.
const std::set<std::string, std::less<>> kSkyline = {"church",  "lighthouse", "crane",      "tower",      "school", "university",
                                                     "station", "stadium",    "watertower", "clocktower", "chapel", "depot"};

/// Points every few metres along a drive, with the way it runs there.
std::vector<std::pair<glm::vec2, glm::vec2>> Along(const std::vector<glm::vec3>& line, float step, float upTo) {
    std::vector<std::pair<glm::vec2, glm::vec2>> out;
    float driven = 0.0f, next = 0.0f;
    for (size_t i = 0; i + 1 < line.size() && driven < upTo; ++i) {
        const glm::vec2 a(line[i].x, line[i].z), d = glm::vec2(line[i + 1].x, line[i + 1].z) - a;
        const float length = glm::length(d);
        if (length < 1e-3f)
            continue;
        for (; next < length && driven + next < upTo; next += step)
            out.emplace_back(a + d * (next / length), d / length);
        next -= length;
        driven += length;
    }
    return out;
}

int CellOf(float metres) { return static_cast<int>(std::floor(metres / Bake::kCellSize)); }

/// The parameter along a→b at which the segment meets the triangle, if it does.
std::optional<float> Hit(glm::vec3 a, glm::vec3 b, const Triangle& t) {
    const glm::vec3 d = b - a, e1 = t[1] - t[0], e2 = t[2] - t[0], p = glm::cross(d, e2);
    const float det = glm::dot(e1, p);
    if (std::abs(det) < 1e-9f)
        return std::nullopt;
    const glm::vec3 s = a - t[0];
    const float u = glm::dot(s, p) / det;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(d, q) / det, at = glm::dot(e2, q) / det;
    if (u < 0.0f || v < 0.0f || u + v > 1.0f || at < 0.0f || at > 1.0f)
        return std::nullopt;
    return at;
}

/// A box standing on the level, turned about the up axis: from `lo` to `hi` along `axis` and across it from `at`.
struct Box {
    glm::vec2 at{0.0f};
    glm::vec2 axis{1.0f, 0.0f};
    glm::vec2 lo{0.0f}, hi{0.0f};
    glm::vec2 height{0.0f};  ///< m, its foot and its top
};

/// The parameters along a→b between which the segment runs inside the box.
std::optional<std::pair<float, float>> Through(glm::vec3 a, glm::vec3 b, const Box& box) {
    const glm::vec2 across(-box.axis.y, box.axis.x);
    auto local = [&](glm::vec3 p) {
        const glm::vec2 q = glm::vec2(p.x, p.z) - box.at;
        return glm::vec3(glm::dot(q, box.axis), p.y, glm::dot(q, across));
    };
    const glm::vec3 from = local(a), d = local(b) - from;
    const glm::vec3 lo(box.lo.x, box.height.x, box.lo.y), hi(box.hi.x, box.height.y, box.hi.y);
    float enter = 0.0f, leave = 1.0f;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(d[k]) < 1e-9f) {
            if (from[k] < lo[k] || from[k] > hi[k])
                return std::nullopt;
            continue;
        }
        float t0 = (lo[k] - from[k]) / d[k], t1 = (hi[k] - from[k]) / d[k];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    if (enter > leave)
        return std::nullopt;
    return std::pair{enter, leave};
}

/// Everything built in the city's cells, in squares of a few metres with the height of the highest thing in each,
/// so that a sight line passing over a square looks at none of it.
class Skyline {
public:
    explicit Skyline(const Bake::CityCells& cells, const std::set<std::string, std::less<>>& materials = kBuilt)
        : columns(Bake::kCellColumns * static_cast<int>(Bake::kCellSize / kSquare)),
          rows(Bake::kCellRows * static_cast<int>(Bake::kCellSize / kSquare)),
          squares(static_cast<size_t>(columns * rows)) {
        for (const auto& [cell, set] : cells.near) {
            const glm::vec3 origin(static_cast<float>(cell.first) * Bake::kCellSize, 0.0f,
                                   static_cast<float>(cell.second) * Bake::kCellSize);
            for (const auto& [material, mesh] : set) {
                if (!materials.contains(material))
                    continue;
                for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                    Triangle t;
                    for (size_t k = 0; k < 3; ++k) {
                        const glm::vec3 p = mesh.vertices[mesh.indices[i + k]].position;
                        t[k] = origin + glm::vec3(-p.x, p.y, p.z);  // the file holds the town mirrored in x
                    }
                    Add(t);
                }
            }
        }
    }

    /// True when nothing built stands between a and b.
    [[nodiscard]] bool Clear(glm::vec3 a, glm::vec3 b) const {
        // Walk the squares that the segment crosses, in order, each for the stretch of the segment above it.
        const glm::vec2 from = glm::vec2(a.x, a.z) / kSquare, d = glm::vec2(b.x - a.x, b.z - a.z) / kSquare;
        int x = static_cast<int>(std::floor(from.x)), z = static_cast<int>(std::floor(from.y));
        const int endX = static_cast<int>(std::floor(from.x + d.x)), endZ = static_cast<int>(std::floor(from.y + d.y));
        const int stepX = d.x > 0.0f ? 1 : -1, stepZ = d.y > 0.0f ? 1 : -1;
        auto crossing = [](float p, float dp, int square, int step) {
            if (std::abs(dp) < 1e-9f)
                return std::pair{2.0f, 2.0f};
            const float next = static_cast<float>(step > 0 ? square + 1 : square);
            return std::pair{(next - p) / dp, static_cast<float>(step) / dp};
        };
        auto [nextX, deltaX] = crossing(from.x, d.x, x, stepX);
        auto [nextZ, deltaZ] = crossing(from.y, d.y, z, stepZ);
        float enter = 0.0f;
        while (true) {
            const float leave = std::min({nextX, nextZ, 1.0f});
            if (x >= 0 && z >= 0 && x < columns && z < rows) {
                const Square& square = squares[(static_cast<size_t>(z) * static_cast<size_t>(columns)) + static_cast<size_t>(x)];
                const float low = std::min(glm::mix(a.y, b.y, enter), glm::mix(a.y, b.y, leave));
                if (low <= square.top && std::ranges::any_of(square.triangles, [&](const Triangle& t) { return Hit(a, b, t).has_value(); }))
                    return false;
            }
            if (leave >= 1.0f || (x == endX && z == endZ))
                return true;
            enter = leave;
            if (nextX < nextZ) {
                x += stepX;
                nextX += std::abs(deltaX);
            } else {
                z += stepZ;
                nextZ += std::abs(deltaZ);
            }
        }
    }

private:
    static constexpr float kSquare = 4.0f;  ///< m
    struct Square {
        std::vector<Triangle> triangles;
        float top = -1.0f;
    };

    void Add(const Triangle& t) {
        const glm::vec3 lo = glm::min(t[0], glm::min(t[1], t[2])), hi = glm::max(t[0], glm::max(t[1], t[2]));
        for (int z = std::max(0, static_cast<int>(lo.z / kSquare)); z <= std::min(rows - 1, static_cast<int>(hi.z / kSquare)); ++z)
            for (int x = std::max(0, static_cast<int>(lo.x / kSquare)); x <= std::min(columns - 1, static_cast<int>(hi.x / kSquare)); ++x) {
                Square& square = squares[(static_cast<size_t>(z) * static_cast<size_t>(columns)) + static_cast<size_t>(x)];
                square.triangles.push_back(t);
                square.top = std::max(square.top, hi.y);
            }
    }

    int columns, rows;
    std::vector<Square> squares;
};

/// One landmark as it is looked for: points spread evenly over what it is built of, each with the way its face
/// looks, and the box that holds them all, turned as it stands.
struct Sighting {
    std::string name;
    Box box;
    std::vector<std::pair<glm::vec3, glm::vec3>> points;  ///< on its faces, and their normals
};

Sighting Sight(const Bake::PlanLandmark& landmark, const Bake::MeshSet& shape) {
    Sighting s;
    s.name = landmark.name;
    s.box.at = landmark.at;
    s.box.axis = {std::cos(glm::radians(landmark.heading)), std::sin(glm::radians(landmark.heading))};
    glm::vec2 lo(1e9f), hi(-1e9f);
    float bottom = 1e9f, top = -1e9f;
    for (const auto& [material, mesh] : shape) {
        if (kPlanted.contains(material))
            continue;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            Triangle t;
            glm::vec3 normal(0.0f);
            for (size_t k = 0; k < 3; ++k) {
                const Bake::Vertex& v = mesh.vertices[mesh.indices[i + k]];
                t[k] = v.position;
                normal += v.normal;
                const glm::vec2 q = glm::vec2(t[k].x, t[k].z) - landmark.at;
                const glm::vec2 local(glm::dot(q, s.box.axis), s.box.axis.x * q.y - s.box.axis.y * q.x);
                lo = glm::min(lo, local);
                hi = glm::max(hi, local);
                bottom = std::min(bottom, t[k].y);
                top = std::max(top, t[k].y);
            }
            // A point for every few square metres, on a lattice across the triangle.
            const float area = 0.5f * glm::length(glm::cross(t[1] - t[0], t[2] - t[0]));
            const int n = std::max(1, static_cast<int>(std::ceil(std::sqrt(area / kPointArea))));
            for (int a = 0; a < n; ++a)
                for (int b = 0; a + b < n; ++b) {
                    const float u = (static_cast<float>(a) + 1.0f / 3.0f) / static_cast<float>(n);
                    const float v = (static_cast<float>(b) + 1.0f / 3.0f) / static_cast<float>(n);
                    const glm::vec3 p = t[0] + (t[1] - t[0]) * u + (t[2] - t[0]) * v;
                    if (p.y >= kStanding)
                        s.points.emplace_back(p, glm::length(normal) > 1e-5f ? glm::normalize(normal) : glm::vec3(0.0f));
                }
        }
    }
    // A landmark stands square to its own heading; a margin keeps the points on its faces inside its box.
    s.box.lo = lo - glm::vec2(0.5f);
    s.box.hi = hi + glm::vec2(0.5f);
    s.box.height = {bottom - 0.5f, top + 0.5f};
    return s;
}

/// Whether `landmark` shows in the picture of an eye at `eye` looking along `way`, over the street fronts and the
/// bus, and under the panel at the top of the screen: a patch of it some `kPatch` degrees a side in plain sight, so
/// that neither a mast's tip nor a sliver between two houses counts.
bool InSight(const Skyline& skyline, const Sighting& landmark, const Eye& view, glm::vec3 eye, glm::vec2 way, glm::vec2 bus) {
    std::set<std::pair<int, int>> seen;  // the degrees of the picture, across and up, in which it shows
    const glm::vec2 right(way.y, -way.x);
    const glm::vec2 length(kBus.z * 0.5f, kBus.x * 0.5f);
    const Box body{bus, way, -length, length, {0.0f, kBus.y}};
    for (const auto& [point, normal] : landmark.points) {
        const glm::vec3 to = point - eye;
        const float level = glm::length(glm::vec2(to.x, to.z));
        if (level < kNotBeside || glm::dot(normal, to) > 0.0f)
            continue;
        const float across = glm::degrees(std::atan2(glm::dot(glm::vec2(to.x, to.z), right), glm::dot(glm::vec2(to.x, to.z), way)));
        const float up = glm::degrees(std::atan2(to.y, level));
        if (std::abs(across) > kInFront || up > view.top || (std::abs(across) < view.panelAcross && up > kUnderThePanel))
            continue;
        const std::pair<int, int> degree{static_cast<int>(std::floor(across)), static_cast<int>(std::floor(up))};
        if (seen.contains(degree))
            continue;
        // The sight line ends where it enters the landmark's own box: what stands inside is the landmark.
        const auto inside = Through(eye, point, landmark.box);
        const glm::vec3 end = eye + to * std::max(0.0f, (inside ? inside->first : 1.0f) - 1e-3f);
        if ((view.overTheBus && Through(eye, end, body)) || !skyline.Clear(eye, end))
            continue;
        seen.insert(degree);
    }
    std::set<int> columns, rows;
    for (const auto& [column, row] : seen) {
        columns.insert(column);
        rows.insert(row);
    }
    return static_cast<int>(seen.size()) >= kPatch * kPatch && static_cast<int>(columns.size()) >= kPatch &&
           static_cast<int>(rows.size()) >= kPatch - 1;
}

/// The faces of an upright box from `lo` to `hi` but its floor, in the game's frame, facing out.
Bake::Mesh Block(glm::vec3 lo, glm::vec3 hi) {
    Bake::Mesh mesh;
    auto face = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        for (const glm::vec3& p : {a, b, c, d}) {
            Bake::Vertex v;
            v.position = p;
            v.normal = normal;
            mesh.vertices.push_back(v);
        }
        mesh.AddTriangle(first, first + 1, first + 2);
        mesh.AddTriangle(first, first + 2, first + 3);
    };
    const glm::vec3 x(hi.x - lo.x, 0, 0), y(0, hi.y - lo.y, 0), z(0, 0, hi.z - lo.z);
    face(lo, lo + x, lo + x + y, lo + y, {0, 0, -1});
    face(lo + z, lo + z + y, lo + z + x + y, lo + z + x, {0, 0, 1});
    face(lo, lo + y, lo + y + z, lo + z, {-1, 0, 0});
    face(lo + x, lo + x + z, lo + x + y + z, lo + x + y, {1, 0, 0});
    face(lo + y, lo + y + x, lo + y + x + z, lo + y + z, {0, 1, 0});
    return mesh;
}

// A tower 150 m down a street shows from both views; a house front across the street hides it, and so does one that
// leaves it only a sliver between two houses, or the tower standing well off to one side.
TEST(CityLandmarks, AStreetFrontHidesALandmarkAndASliverOfItIsNone) {
    const glm::vec2 way(0.0f, 1.0f), bus(300.0f, 200.0f);
    struct Case {
        const char* what;
        std::vector<Bake::Mesh> houses;
        glm::vec2 towerAt;
        bool seen;
    };
    const Case cases[] = {
        {"nothing between", {}, {300.0f, 350.0f}, true},
        {"a front across the street", {Block({280, 0, 250}, {320, 26, 262})}, {300.0f, 350.0f}, false},
        {"a gap of a metre and a half between two fronts",
         {Block({260, 0, 250}, {299.25f, 26, 262}), Block({300.75f, 0, 250}, {340, 26, 262})},
         {300.0f, 350.0f},
         false},
        {"off to one side of the street", {}, {460.0f, 330.0f}, false},
    };
    for (const Case& c : cases) {
        Bake::CityCells cells;
        for (const Bake::Mesh& house : c.houses)  // the file holds the town mirrored in x, here in the corner's cell
            cells.near[{0, 0}]["Walls"].Append(house, glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)));
        const Skyline skyline(cells);
        Bake::PlanLandmark at;
        at.name = "Tower";
        at.kind = "tower";
        at.at = c.towerAt;
        const Bake::MeshSet shape = {{"Walls", Block({c.towerAt.x - 11, 0, c.towerAt.y - 11}, {c.towerAt.x + 11, 64, c.towerAt.y + 11})}};
        const Sighting landmark = Sight(at, shape);
        for (const Eye& view : kEyes) {
            const glm::vec2 from = bus + way * view.ahead;
            EXPECT_EQ(InSight(skyline, landmark, view, glm::vec3(from.x, view.height, from.y), way, bus), c.seen)
                << c.what << ", from " << view.name;
        }
    }
}

TEST(CityLandmarks, EveryRoutesFirstStreetsLookAtALandmarkOfItsDistrict) {
    const fs::path assets = fs::path(KELVOR_SOURCE_DIR) / "assets";
    const Bake::CityPlan plan = Bake::ReadCityPlan(assets / "city" / "plan.json");
    const Bake::CityNetwork city = Bake::BuildCityNetwork(plan);
    const Bake::CityCells cells = Bake::BuildCityCells(plan, city);
    ASSERT_EQ(cells.landmarks.size(), plan.landmarks.size());
    const Skyline skyline(cells);
    std::map<std::string, std::string> districtOf;  // the career's district of each route, by its debug name
    const auto catalogue = nlohmann::json::parse(std::ifstream(assets / "catalogues" / "BusRouteDatabase.json"));
    for (const auto& route : catalogue["routes"])
        districtOf[route["DebugName"]] = route["District"];
    std::map<std::string, std::vector<Sighting>> landmarksOf;  // by district
    for (size_t i = 0; i < plan.landmarks.size(); ++i) {
        const int district = Bake::DistrictAt(plan, plan.landmarks[i].at);
        if (district >= 0 && kSkyline.contains(plan.landmarks[i].kind))
            landmarksOf[plan.districts[static_cast<size_t>(district)].name].push_back(Sight(plan.landmarks[i], cells.landmarks[i]));
    }

    ASSERT_EQ(plan.routes.size(), 19u);
    for (const Bake::PlanRoute& route : plan.routes) {
        ASSERT_TRUE(districtOf.contains(route.debugName)) << route.debugName;
        std::vector<glm::vec3> line;
        for (size_t i = 0; i + 1 < route.stops.size() && (line.size() < 2 || i < 2); ++i) {
            const auto path = Bake::DriveBetweenStops(city, city.network, route.stops[i], route.stops[i + 1]);
            ASSERT_TRUE(path) << route.debugName;
            for (const auto& segment : path->Segments()) {
                // The piece of the lane that the drive takes, from its start to its end.
                const auto& spline = *segment.Spline();
                const SplinePosition from = segment.Start().value_or(spline.Start()), to = segment.End().value_or(spline.End());
                line.push_back(spline.GetPos(from));
                for (int k = from.Index() + 1; k <= to.Index(); ++k)
                    line.push_back(spline.ControlPoints()[static_cast<size_t>(k)]);
                line.push_back(spline.GetPos(to));
            }
        }
        const auto& candidates = landmarksOf[districtOf[route.debugName]];
        for (const Eye& view : kEyes) {
            std::map<std::string, float> shown;  // m of the first streets over which each landmark shows
            for (const auto& [at, way] : Along(line, kStep, kFirstStreets)) {
                const glm::vec2 from = at + way * view.ahead;
                const glm::vec3 eye(from.x, view.height, from.y);
                for (const Sighting& landmark : candidates) {
                    const bool streamed = std::abs(CellOf(landmark.box.at.x) - CellOf(eye.x)) <= kStreamedReach &&
                                          std::abs(CellOf(landmark.box.at.y) - CellOf(eye.z)) <= kStreamedReach;
                    if (streamed && InSight(skyline, landmark, view, eye, way, at))
                        shown[landmark.name] += kStep;
                }
            }
            const auto best = std::ranges::max_element(shown, {}, [](const auto& entry) { return entry.second; });
            const float metres = best == shown.end() ? 0.0f : best->second;
            EXPECT_GE(metres, kInSight) << route.debugName << " (" << route.name << "): no landmark of " << districtOf[route.debugName]
                                        << " in sight from " << view.name << " on its first " << kFirstStreets << " m; the most is "
                                        << (best == shown.end() ? "nothing" : best->first) << " over " << metres << " m";
        }
    }
}

// A harbour street by the water looks over it: from the chase camera at every stop of the harbour's routes that lies
// by the water, no row of containers or trailers, nor a broad apron, stands between the street and the basin, so
// that the water fills a share of the picture below the horizon and the district reads as a harbour. Counted as the
// rays of the picture's lower half that come down on the water over its edge, so that a sliver far off, which a
// driver takes for more quay, counts as little as it shows.
TEST(CityLandmarks, TheHarboursStopsByTheWaterLookOverIt) {
    const fs::path assets = fs::path(KELVOR_SOURCE_DIR) / "assets";
    const Bake::CityPlan plan = Bake::ReadCityPlan(assets / "city" / "plan.json");
    const Bake::CityNetwork city = Bake::BuildCityNetwork(plan);
    const Bake::CityCells cells = Bake::BuildCityCells(plan, city);
    std::set<std::string, std::less<>> solid = kBuilt;
    solid.insert("Cargo");  // the containers, stacked and on their trailers
    const Skyline skyline(cells, solid);
    constexpr float kByTheWater = 60.0f;  ///< m from the stop within which water lies
    constexpr float kQuayTop = 0.15f;     ///< m: a ray lower than the quay's edge over land is hidden by it
    constexpr float kWater = -1.4f;       ///< m
    constexpr float kAcross = 40.0f;      ///< degrees either side of the way the bus faces, inside the picture
    constexpr float kDown = 24.0f;        ///< degrees under the level down to which the picture is looked over
    constexpr float kShare = 0.04f;       ///< of the rays looked along, which come down on the water
    std::set<int> looked;
    for (const Bake::PlanRoute& route : plan.routes)
        for (const int index : route.stops) {
            const Bake::CityStopPlace& stop = city.stops[static_cast<size_t>(index)];
            const glm::vec2 kerb(stop.kerb.x, stop.kerb.z), way = glm::normalize(glm::vec2(stop.direction.x, stop.direction.z));
            const int district = Bake::DistrictAt(plan, kerb);
            if (district < 0 || plan.districts[static_cast<size_t>(district)].name != "Harbor" || looked.contains(index))
                continue;
            bool byTheWater = false;
            for (int k = 0; k < 36 && !byTheWater; ++k) {
                const float a = glm::radians(10.0f * static_cast<float>(k));
                byTheWater = Bake::InWater(plan, kerb + glm::vec2(std::cos(a), std::sin(a)) * kByTheWater);
            }
            if (!byTheWater)
                continue;
            looked.insert(index);
            // The chase camera behind and over the bus, which stands beside the kerb, on its left.
            const glm::vec2 left(-way.y, way.x), from = kerb + left * 1.8f + way * kEyes[1].ahead;
            const glm::vec3 eye(from.x, kEyes[1].height, from.y);
            int rays = 0, seen = 0;
            for (float down = 0.5f; down <= kDown; down += 0.5f)
                for (float degrees = -kAcross; degrees <= kAcross; degrees += 2.0f) {
                    const float a = glm::radians(degrees), d = (eye.y - kWater) / std::tan(glm::radians(down));
                    const glm::vec2 ahead = way * std::cos(a) + left * std::sin(a), at = from + ahead * d;
                    if (std::abs(degrees) < 8.0f && d < 40.0f)
                        continue;  // the bus is there
                    ++rays;
                    // Seen over the quay: the ray comes down to the quay's edge over water, not over the land.
                    const glm::vec2 edge = from + ahead * (d * (eye.y - kQuayTop) / (eye.y - kWater));
                    if (Bake::InWater(plan, at) && Bake::InWater(plan, edge) && skyline.Clear(eye, {at.x, kWater, at.y}))
                        ++seen;
                }
            const float share = static_cast<float>(seen) / static_cast<float>(rays);
            EXPECT_GE(share, kShare) << plan.stops[static_cast<size_t>(index)].name << ", on " << route.debugName << " (" << route.name
                                     << "), sees the water in " << share * 100.0f << " % of its picture below the horizon";
        }
    EXPECT_GE(looked.size(), 3u) << "the harbour's stops by the water";
}

// The tall landmarks, and the chapels whose spires rise over the gardens round them, stand on the skyline that the
// game draws past the streamed cells, each where it stands in the cells and about as high, and nothing of it lies on
// the ground there, where it would flicker in the land: the chapels once vanished past the distant ring. The low
// ones, the school, the university, the depot, the ships and the warehouses, stand there in their outlines, their
// roofs and walls without their small parts, which a chimney's top may be: they vanished past the streamed cells.
TEST(CityLandmarks, TheTallLandmarksStandOnTheSkylineAboveTheGround) {
    const fs::path assets = fs::path(KELVOR_SOURCE_DIR) / "assets";
    const Bake::CityPlan plan = Bake::ReadCityPlan(assets / "city" / "plan.json");
    const Bake::CityCells cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    const std::set<std::string, std::less<>> tall = {"tower", "clocktower", "station",    "church", "stadium",
                                                     "crane", "lighthouse", "watertower", "chapel"};
    const std::set<std::string, std::less<>> low = {"school", "university", "depot", "ship", "warehouses"};
    for (const auto& [material, mesh] : cells.skyline) {
        // The parks' trees stand on the skyline as crowns of their own, the landmarks' planting does not.
        EXPECT_FALSE((kPlanted.contains(material) && material != Bake::kFarTreesMaterial) || material == "Glass")
            << material << " is lost from afar";
        size_t lying = 0;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            lying += std::max({mesh.vertices[mesh.indices[i]].position.y, mesh.vertices[mesh.indices[i + 1]].position.y,
                               mesh.vertices[mesh.indices[i + 2]].position.y}) <= kStanding;
        EXPECT_EQ(lying, 0u) << material << " triangles lie on the ground";
    }
    for (size_t i = 0; i < plan.landmarks.size(); ++i) {
        const Bake::PlanLandmark& landmark = plan.landmarks[i];
        if (!tall.contains(landmark.kind) && !low.contains(landmark.kind))
            continue;
        // Its own ground plan and height in the cells, and the skyline's height over that plan (the file holds x
        // mirrored); the finest of its details, a finial or a clock's hands, are left to the cells.
        glm::vec2 low(1e9f), high(-1e9f);
        float own = 0.0f, skyline = 0.0f;
        for (const auto& [material, mesh] : cells.landmarks[i])
            if (!kPlanted.contains(material))
                for (const auto& v : mesh.vertices) {
                    low = glm::min(low, glm::vec2(v.position.x, v.position.z));
                    high = glm::max(high, glm::vec2(v.position.x, v.position.z));
                    own = std::max(own, v.position.y);
                }
        for (const auto& [material, mesh] : cells.skyline) {
            if (material == Bake::kFarTreesMaterial)
                continue;  // a park's trees beside it are no part of it
            for (const auto& v : mesh.vertices) {
                const glm::vec2 p(-v.position.x, v.position.z);
                if (glm::all(glm::greaterThanEqual(p, low - 0.5f)) && glm::all(glm::lessThanEqual(p, high + 0.5f)))
                    skyline = std::max(skyline, v.position.y);
            }
        }
        EXPECT_GT(skyline, (tall.contains(landmark.kind) ? 0.9f : 0.6f) * own)
            << landmark.name << ", " << own << " m high, stands " << skyline << " m high on the skyline";
    }
}

}  // namespace

// The tall landmarks are seen from across the town, where a step of the depth buffer is a hand's breadth: a picture
// that stands a few centimetres before the wall that faces the same way behind it breaks into ragged patches of wall,
// as the office towers' glass did from the streets half a kilometre off.
TEST(CityLandmarks, FromAfarNoPictureLiesWithinADepthStepOfItsWall) {
    // m: the chase camera's near plane over the steps of a 24-bit depth buffer, times the square of 500 m.
    constexpr float kDepthStep = 500.0f * 500.0f * (1.0f / 16777216.0f) / 0.1f;
    const fs::path assets = fs::path(KELVOR_SOURCE_DIR) / "assets";
    const Bake::CityPlan plan = Bake::ReadCityPlan(assets / "city" / "plan.json");
    const Bake::CityCells cells = Bake::BuildCityCells(plan, Bake::BuildCityNetwork(plan));
    auto triangles = [](const Bake::Mesh& mesh) {
        std::vector<Triangle> out;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            out.push_back({mesh.vertices[mesh.indices[i]].position, mesh.vertices[mesh.indices[i + 1]].position,
                           mesh.vertices[mesh.indices[i + 2]].position});
        return out;
    };
    auto normal = [](const Triangle& t) { return glm::normalize(glm::cross(t[1] - t[0], t[2] - t[0])); };
    std::vector<Triangle> walls;
    for (const char* material : {"Walls", "Roofs", "Plinth", "Stone", "RoofTiles"})
        if (auto found = cells.skyline.find(material); found != cells.skyline.end())
            std::ranges::copy(triangles(found->second), std::back_inserter(walls));
    ASSERT_FALSE(walls.empty());
    const auto pictures = triangles(cells.skyline.at("Facade"));
    ASSERT_FALSE(pictures.empty());
    size_t close = 0;
    for (const Triangle& picture : pictures) {
        const glm::vec3 middle = (picture[0] + picture[1] + picture[2]) / 3.0f, n = normal(picture);
        // Either way along the normal, whichever way the file's winding turns it.
        const glm::vec3 a = middle - n * kDepthStep, b = middle + n * kDepthStep;
        for (const Triangle& wall : walls) {
            if (std::abs(glm::dot(normal(wall), n)) < 0.95f || !Hit(a, b, wall))
                continue;
            if (++close <= 5)
                ADD_FAILURE() << "a picture at (" << -middle.x << ", " << middle.y << ", " << middle.z << ") lies within " << kDepthStep
                              << " m of a wall";
        }
    }
    EXPECT_EQ(close, 0u);
}
