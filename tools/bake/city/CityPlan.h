#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Bake {

/// How the traffic at a junction is ruled; it picks the markings and the furniture.
enum class JunctionKind { Plain, Lights, Priority, Roundabout };

struct PlanJunction {
    std::string id;
    glm::vec2 at{0.0f};  ///< m, x and z
    JunctionKind kind = JunctionKind::Plain;
    /// m from the centre at which its roads begin at least: room at a sharp corner for a bus's swing; 0 for the rules'
    float room = 0.0f;
};

struct PlanRoad {
    std::string id;
    std::string name;
    int from = -1;  ///< junction index; the road's right lanes run from here
    int to = -1;
    std::vector<glm::vec2> via;  ///< points the centre line curves through between the two junctions
    int right = 1;               ///< lanes from `from` to `to`
    int left = 1;                ///< lanes back; 0 makes a one-way road
    int speedLimitKPH = 0;       ///< km/h, as the plan gives it; 0 until read, then the street's kind decides
    bool unsafe = false;         ///< nowhere to put a bus back on (a quay edge, a bridge)
    bool main = false;           ///< has priority at a priority junction
    bool shops = false;          ///< a shopping street: a shop in every ground floor, under awnings and hanging signs
    bool seafront = false;       ///< runs along the water: a sea wall, benches and the fishermen's sheds on that side
};

/// A district's look: which buildings, trees and ground its plots get.
struct PlanDistrict {
    std::string name;
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec3 ground{0.3f};  ///< linear
};

/// What stands where the land meets the water: a stone quay wall, a sandy beach or a rocky bank.
enum class PlanShore { Quay, Beach, Rocks };

struct PlanWater {
    std::string name;
    std::vector<glm::vec2> outline;  ///< counter-clockwise seen from above
    std::vector<PlanShore> shores;   ///< one for each edge, from the point of the same index to the next
};

struct PlanLandmark {
    std::string name;
    /// church, market, warehouses, lighthouse, crane, hoist, depot, tower, school, university, station, stadium,
    /// watertower, clocktower, chapel, a pier or a ship or boat at its mooring
    std::string kind;
    glm::vec2 at{0.0f};
    float heading = 0.0f;             ///< degrees from +x, counter-clockwise seen from above
    float height = 0.0f;              ///< m, a tower's or a clock tower's own, where it should differ from its kind's; 0 for that
    std::optional<glm::vec3> colour;  ///< linear: the walls of a tower or a clock tower, where they differ from its kind's
};

struct PlanStop {
    std::string name;
    int road = -1;
    float along = 0.5f;  ///< 0 to 1 along the road's centre line
    bool right = true;   ///< on the kerb of the right lanes (driving from `from` to `to`)
};

struct PlanRoute {
    std::string name;
    std::string debugName;  ///< the career catalogue's entry for this route (its `DebugName`)
    std::string tag;
    std::vector<int> stops;
};

/// The one hand-written source of the city: streets, districts, water, landmarks, stops and routes.
struct CityPlan {
    std::string file;
    std::string name;
    int seed = 1;
    std::vector<PlanJunction> junctions;
    std::vector<PlanRoad> roads;
    std::vector<PlanDistrict> districts;
    std::vector<PlanWater> water;
    std::vector<PlanLandmark> landmarks;
    std::vector<PlanStop> stops;
    std::vector<PlanRoute> routes;
};

/// Reads and checks `assets/city/plan.json`; a fault throws a BakeError naming the entry.
[[nodiscard]] CityPlan ReadCityPlan(const std::filesystem::path& path);

/// The names of the plan's streets, each once, in order.
[[nodiscard]] std::vector<std::string> StreetNames(const CityPlan& plan);

/// The district holding a point, or -1.
[[nodiscard]] int DistrictAt(const CityPlan& plan, glm::vec2 point);
/// The limit a road gets when the plan gives it none, km/h: the house streets of the quiet districts, one lane each
/// way through Meadowside's gardens, the old town and the park, are 30 zones; main roads, roads of two lanes a side and
/// the streets of Linden, Northgate and the harbour are 50.
[[nodiscard]] int SpeedLimitByKind(const CityPlan& plan, const PlanRoad& road);
/// True when the point lies inside the closed outline.
[[nodiscard]] bool InOutline(std::span<const glm::vec2> outline, glm::vec2 point);
/// True when the point lies in water.
[[nodiscard]] bool InWater(const CityPlan& plan, glm::vec2 point);

/// Where the city must lie, m.
inline constexpr float kCityMin = 100.0f;
inline constexpr float kCityMaxX = 1400.0f;
inline constexpr float kCityMaxZ = 1900.0f;

}  // namespace Bake
