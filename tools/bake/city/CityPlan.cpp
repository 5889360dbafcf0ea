/*
 * Turns a plan file into a checked CityPlan and answers questions about points, streets and limits
 * on the result. ReadCityPlan works through the sections in order of dependence: junctions before
 * the roads that join them, roads before stops, stops before routes. Names in the file become
 * indices into the plan's vectors, so those vectors must keep their order afterwards. Missing
 * speed limits are filled in once the districts are known, and floating landmarks are tested
 * against the water once both are read. The helpers below the reader take the plan as it stands
 * and change nothing.
 */
#include "city/CityPlan.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include <glm/geometric.hpp>

#include "city/Facades.h"
#include "kit/BakeError.h"
#include "kit/Source.h"

namespace Bake {

namespace {

// Reads x and z in metres, with z landing in the vector's y, so every test on y in this file is a
// test on z. The default bounds hold streets and landmarks inside the city's limits; callers that
// may reach past them pass wider ones.
glm::vec2 Point(const SourceReader& entry, float lowX = kCityMin, float highX = kCityMaxX, float lowZ = kCityMin, float highZ = kCityMaxZ) {
    return {entry.Number("x", lowX, highX), entry.Number("z", lowZ, highZ)};
}

// Compares whole words parted by white space, so "main shops" holds "main" but "mainly" does not.
// Case counts, and an empty list holds nothing.
bool HasWord(const std::string& words, const std::string& word) {
    std::stringstream list(words);
    for (std::string each; list >> each;)
        if (each == word)
            return true;
    return false;
}

}  // namespace

// Relies on Fail throwing: several checks go straight on to use the value they have just tested,
// such as a map iterator that may be the end. A plan that is returned has therefore passed each
// check here.
CityPlan ReadCityPlan(const std::filesystem::path& path) {
    SourceReader source(path);
    CityPlan plan;
    plan.file = source.File();
    plan.name = source.Text("name");
    plan.seed = source.Integer("seed", 0, 1 << 30, 1);

    // Holds each id's position in plan.junctions. One junction is pushed per pass and a fault ends
    // the read, so the loop index and the vector index agree.
    std::map<std::string, int> junctionIds;
    SourceReader junctions = source.At("junctions");
    for (size_t i = 0; i < junctions.Size(); ++i) {
        SourceReader entry = junctions.At(i);
        PlanJunction junction;
        junction.id = entry.Text("id");
        junction.at = Point(entry);
        std::string kind = entry.Text("kind", "plain");
        if (kind == "plain")
            junction.kind = JunctionKind::Plain;
        else if (kind == "lights")
            junction.kind = JunctionKind::Lights;
        else if (kind == "priority")
            junction.kind = JunctionKind::Priority;
        else if (kind == "roundabout")
            junction.kind = JunctionKind::Roundabout;
        else
            entry.Fail("kind", fmt::format("\"{}\" is none of plain, lights, priority, roundabout", kind));
        junction.room = entry.Number("room", 0.0f, 40.0f, 0.0f);
        // emplace leaves the map alone when the id is already there and reports false, which is
        // how a duplicate is caught.
        if (!junctionIds.emplace(junction.id, static_cast<int>(i)).second)
            entry.Fail("id", fmt::format("\"{}\" names another junction too", junction.id));
        plan.junctions.push_back(junction);
    }

    std::map<std::string, int> roadIds;
    SourceReader roads = source.At("roads");
    for (size_t i = 0; i < roads.Size(); ++i) {
        SourceReader entry = roads.At(i);
        PlanRoad road;
        road.id = entry.Text("id");
        // A road without a name goes by its id, which then turns up in StreetNames as well.
        road.name = entry.Text("name", road.id);
        for (const char* end : {"from", "to"}) {
            std::string id = entry.Text(end);
            auto found = junctionIds.find(id);
            if (found == junctionIds.end())
                entry.Fail(end, fmt::format("no junction is called \"{}\"", id));
            (std::string(end) == "from" ? road.from : road.to) = found->second;
        }
        // Compares junctions, not shapes: a loop that leaves a junction and returns to it through
        // via points is refused too.
        if (road.from == road.to)
            entry.Fail("to", "a road must join two different junctions");
        if (entry.Has("via")) {
            SourceReader via = entry.At("via");
            for (size_t v = 0; v < via.Size(); ++v)
                road.via.push_back(Point(via.At(v)));
        }
        road.right = entry.Integer("right", 1, 3, 1);
        road.left = entry.Integer("left", 0, 3, 1);
        // 0 marks a limit the plan leaves open. It can't clash with a given one, as those start at
        // 30.
        road.speedLimitKPH = entry.Has("limit") ? entry.Integer("limit", 30, 70, 50) : 0;
        // The range above still lets through values between the signs: 40 gets past it and is
        // stopped here.
        if (road.speedLimitKPH != 0 && std::ranges::find(FacadeAtlas::kLimits, road.speedLimitKPH) == std::end(FacadeAtlas::kLimits))
            entry.Fail("limit", fmt::format("{} km/h is no limit a sign shows: give 30, 50 or 70", road.speedLimitKPH));
        std::string flags = entry.Text("flags", "");
        road.unsafe = HasWord(flags, "unsafe");
        road.main = HasWord(flags, "main");
        road.shops = HasWord(flags, "shops");
        road.seafront = HasWord(flags, "seafront");
        if (!roadIds.emplace(road.id, static_cast<int>(i)).second)
            entry.Fail("id", fmt::format("\"{}\" names another road too", road.id));
        plan.roads.push_back(road);
    }

    SourceReader districts = source.At("districts");
    for (size_t i = 0; i < districts.Size(); ++i) {
        SourceReader entry = districts.At(i);
        PlanDistrict district;
        district.name = entry.Text("name");
        // Districts may reach from 0 to 1500 by 2000 m, beyond the 100 to 1400 by 1900 m that
        // junctions keep to, so their ground can run on past the outermost streets.
        district.min = Point(entry.At("min"), 0.0f, 1500.0f, 0.0f, 2000.0f);
        district.max = Point(entry.At("max"), 0.0f, 1500.0f, 0.0f, 2000.0f);
        district.ground = entry.Colour("ground");
        // The spelling matters beyond this check: SpeedLimitByKind picks its 30 zones by comparing
        // these names.
        static const char* known[] = {"Meadowside", "Linden", "Park", "Northgate", "Harbor", "OldTown"};
        if (std::find(std::begin(known), std::end(known), district.name) == std::end(known))
            entry.Fail("name", fmt::format("\"{}\" is not one of the six districts", district.name));
        // Equal edges fail as well, so a district always has some width and depth.
        if (district.max.x <= district.min.x || district.max.y <= district.min.y)
            entry.Fail("max", "lies below or left of min");
        plan.districts.push_back(district);
    }

    if (source.Has("water")) {
        SourceReader water = source.At("water");
        for (size_t i = 0; i < water.Size(); ++i) {
            SourceReader entry = water.At(i);
            PlanWater body;
            body.name = entry.Text("name");
            SourceReader outline = entry.At("outline");
            for (size_t p = 0; p < outline.Size(); ++p) {
                SourceReader point = outline.At(p);
                // One point and one shore are pushed per pass, which keeps both lists the same
                // length. The last shore belongs to the edge that closes the outline back to the
                // first point.
                body.outline.push_back(Point(point, 0.0f, 1500.0f, 0.0f, 2000.0f));
                // The edge that starts here is a quay unless the plan says otherwise.
                const std::string shore = point.Has("shore") ? point.Text("shore") : "quay";
                if (shore == "quay")
                    body.shores.push_back(PlanShore::Quay);
                else if (shore == "beach")
                    body.shores.push_back(PlanShore::Beach);
                else if (shore == "rocks")
                    body.shores.push_back(PlanShore::Rocks);
                else
                    point.Fail("shore", fmt::format("\"{}\" is none of quay, beach and rocks", shore));
            }
            if (body.outline.size() < 3)
                entry.Fail("outline", "needs at least three points");
            plan.water.push_back(body);
        }
    }

    if (source.Has("landmarks")) {
        SourceReader landmarks = source.At("landmarks");
        for (size_t i = 0; i < landmarks.Size(); ++i) {
            SourceReader entry = landmarks.At(i);
            PlanLandmark landmark;
            landmark.name = entry.Text("name");
            landmark.kind = entry.Text("kind");
            static const char* kinds[] = {"church",     "market",  "lighthouse", "crane",      "hoist",      "pier",
                                          "warehouses", "depot",   "tower",      "ship",       "boat",       "school",
                                          "university", "station", "stadium",    "watertower", "clocktower", "chapel"};
            if (std::find(std::begin(kinds), std::end(kinds), landmark.kind) == std::end(kinds))
                entry.Fail("kind", fmt::format("\"{}\" is no landmark the bake can build", landmark.kind));
            landmark.at = Point(entry);
            landmark.heading = entry.Number("heading", -360.0f, 360.0f, 0.0f);
            landmark.height = entry.Number("height", 0.0f, 200.0f, 0.0f);
            // Left unset when the plan gives no colour, so that "none given" stays apart from
            // black.
            if (entry.Has("colour"))
                landmark.colour = entry.Colour("colour");
            plan.landmarks.push_back(landmark);
        }
    }

    // Has to wait for the districts, because the limit depends on which one holds the road's
    // middle. Run earlier, DistrictAt would find none and quiet streets would get 50 instead of
    // 30.
    for (PlanRoad& road : plan.roads) {
        if (road.speedLimitKPH == 0)
            road.speedLimitKPH = SpeedLimitByKind(plan, road);
    }

    std::map<std::string, int> stopIds;
    SourceReader stops = source.At("stops");
    for (size_t i = 0; i < stops.Size(); ++i) {
        SourceReader entry = stops.At(i);
        PlanStop stop;
        stop.name = entry.Text("name");
        std::string road = entry.Text("road");
        auto found = roadIds.find(road);
        if (found == roadIds.end())
            entry.Fail("road", fmt::format("no road is called \"{}\"", road));
        stop.road = found->second;
        // Keeps a stop at least a tenth of the road's length away from either end.
        stop.along = entry.Number("along", 0.1f, 0.9f);
        std::string side = entry.Text("side", "right");
        if (side != "right" && side != "left")
            entry.Fail("side", "is right or left");
        stop.right = side == "right";
        if (!stop.right && plan.roads[static_cast<size_t>(stop.road)].left == 0)
            entry.Fail("side", fmt::format("\"{}\" is one-way: it has no left lanes", road));
        // Routes refer to stops by name alone, so two stops can't share one.
        if (!stopIds.emplace(stop.name, static_cast<int>(i)).second)
            entry.Fail("name", fmt::format("\"{}\" names another stop too", stop.name));
        plan.stops.push_back(stop);
    }

    SourceReader routes = source.At("routes");
    for (size_t i = 0; i < routes.Size(); ++i) {
        SourceReader entry = routes.At(i);
        PlanRoute route;
        route.name = entry.Text("name");
        route.debugName = entry.Text("debugName");
        if (std::ranges::any_of(plan.routes, [&](const PlanRoute& other) { return other.debugName == route.debugName; }))
            entry.Fail("debugName", fmt::format("\"{}\" is given to another route too", route.debugName));
        route.tag = entry.Text("tag");
        static const char* tags[] = {"University", "Nature", "Tourism", "Commute", "Nightlife", "Sport"};
        if (std::find(std::begin(tags), std::end(tags), route.tag) == std::end(tags))
            entry.Fail("tag", fmt::format("\"{}\" is none of University, Nature, Tourism, Commute, Nightlife, Sport", route.tag));
        // Stops are named in driving order, separated by "|".
        std::stringstream list(entry.Text("stops"));
        // "A | B" splits into "A " and " B", and the two erase calls trim the spaces, though not
        // tabs. A piece of nothing but spaces becomes empty and is looked up like any other name.
        // A "|" at the very end adds no further piece.
        for (std::string name; std::getline(list, name, '|');) {
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            auto found = stopIds.find(name);
            if (found == stopIds.end())
                entry.Fail("stops", fmt::format("no stop is called \"{}\"", name));
            // A circular route can't be closed by naming its first stop again at the end.
            if (std::find(route.stops.begin(), route.stops.end(), found->second) != route.stops.end())
                entry.Fail("stops", fmt::format("holds \"{}\" twice", name));
            route.stops.push_back(found->second);
        }
        if (route.stops.size() < 2)
            entry.Fail("stops", "a route needs at least two stops");
        plan.routes.push_back(route);
    }
    // What floats must lie in the water: a ship moored on dry land is a slip of the plan.
    for (size_t i = 0; i < plan.landmarks.size(); ++i) {
        const PlanLandmark& landmark = plan.landmarks[i];
        // The landmark's index is also its entry's index in the file, so the fault can be reported
        // against the right entry. Piers are not tested.
        if ((landmark.kind == "ship" || landmark.kind == "boat") && !InWater(plan, landmark.at))
            source.At("landmarks").At(i).Fail("x", fmt::format("the {} \"{}\" lies on land", landmark.kind, landmark.name));
    }
    return plan;
}

// Borders count as inside on all four sides. Where districts touch or overlap, the one listed
// first in the plan wins.
int DistrictAt(const CityPlan& plan, glm::vec2 point) {
    for (size_t i = 0; i < plan.districts.size(); ++i) {
        const auto& d = plan.districts[i];
        if (point.x >= d.min.x && point.x <= d.max.x && point.y >= d.min.y && point.y <= d.max.y)
            return static_cast<int>(i);
    }
    return -1;
}

int SpeedLimitByKind(const CityPlan& plan, const PlanRoad& road) {
    // Two lanes in either direction are enough for 50, wherever the road lies.
    if (road.main || road.right >= 2 || road.left >= 2)
        return 50;
    // The district of the road's middle: the point halfway along its course through the junctions and bends.
    std::vector<glm::vec2> course{plan.junctions[static_cast<size_t>(road.from)].at};
    course.insert(course.end(), road.via.begin(), road.via.end());
    course.push_back(plan.junctions[static_cast<size_t>(road.to)].at);
    float length = 0.0f;
    for (size_t i = 1; i < course.size(); ++i)
        length += glm::distance(course[i - 1], course[i]);
    glm::vec2 middle = course.front();
    float walked = 0.0f;
    for (size_t i = 1; i < course.size(); ++i) {
        const float piece = glm::distance(course[i - 1], course[i]);
        // Walks the course until the piece that holds the halfway mark. For (200,200), (300,200),
        // (300,500) the length is 400 and the mark 200; the first piece ends at 100, so the second
        // is entered by (200 - 100) / 300, a third of its way, giving (300,300).
        if (walked + piece >= length * 0.5f) {
            // The guard matters when two junctions share one spot and no bend parts them: the
            // length is then 0, and the division would be 0 by 0.
            middle = glm::mix(course[i - 1], course[i], piece > 0.0f ? (length * 0.5f - walked) / piece : 0.0f);
            break;
        }
        walked += piece;
    }
    // A middle outside all districts leaves the name empty, which matches no quiet district and
    // gives 50.
    const int district = DistrictAt(plan, middle);
    const std::string name = district < 0 ? std::string() : plan.districts[static_cast<size_t>(district)].name;
    return name == "Meadowside" || name == "OldTown" || name == "Park" ? 30 : 50;
}

// Counts the edges crossed by a ray from the point towards +x; an odd count means inside. In a
// square from (0,0) to (10,10), the point (5,5) crosses only the edge at x = 10 and is inside,
// while (-5,5) crosses two and is outside. The direction in which the outline runs makes no
// difference.
bool InOutline(std::span<const glm::vec2> outline, glm::vec2 point) {
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too. With an
    // empty outline the loop never runs and the answer is false.
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        glm::vec2 a = outline[i], b = outline[j];
        // An edge counts when just one of its ends lies above the point, so a corner shared by two
        // edges isn't counted twice as the ray passes through. This test also comes first to skip
        // level edges, for which the division would be by zero.
        if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

bool InWater(const CityPlan& plan, glm::vec2 point) {
    return std::ranges::any_of(plan.water, [&](const PlanWater& body) { return InOutline(body.outline, point); });
}

// The set both sorts the names and merges roads that share one, so a street made of several roads
// appears once.
std::vector<std::string> StreetNames(const CityPlan& plan) {
    std::set<std::string> names;
    for (const PlanRoad& road : plan.roads)
        if (!road.name.empty())
            names.insert(road.name);
    return {names.begin(), names.end()};
}

}  // namespace Bake
