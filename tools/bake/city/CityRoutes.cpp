/*
 * Reads a JSON list of routes, checks it against the city plan in both directions and writes the
 * stop GUIDs into it. One helper loads the document and checks its outline, another fetches a
 * required text field, and the main function pairs entries with plan routes by debug name.
 * Problems end in a BakeError, so a caller gets a complete catalogue or none.
 */
#include "city/CityRoutes.h"

#include <fstream>

#include <fmt/format.h>

#include "kit/BakeError.h"

namespace Bake {

namespace {

nlohmann::ordered_json ReadCatalogue(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BakeError(path.string(), "file", "cannot be read");
    // With exceptions off, a syntax error yields a discarded value, which becomes a BakeError
    // naming the file. The ordered type keeps the keys in their written order.
    auto json = nlohmann::ordered_json::parse(in, nullptr, false);
    if (json.is_discarded())
        throw BakeError(path.string(), "document", "is no JSON");
    if (!json.contains("routes") || !json["routes"].is_array())
        throw BakeError(path.string(), "routes", "is missing or is no list");
    return json;
}

std::string TextOf(const nlohmann::ordered_json& entry, const char* key, const std::string& file, const std::string& where) {
    auto found = entry.find(key);
    if (found == entry.end() || !found->is_string())
        throw BakeError(file, fmt::format("{}.{}", where, key), "is missing or is no text");
    return found->get<std::string>();
}

}  // namespace

nlohmann::ordered_json FillRouteCatalogue(const CityPlan& plan, const CityNetwork& city, const std::filesystem::path& catalogue) {
    const std::string file = catalogue.string();
    nlohmann::ordered_json json = ReadCatalogue(catalogue);
    // One flag per plan route, set as catalogue entries claim them and read after the loop.
    std::vector<bool> matched(plan.routes.size(), false);
    for (size_t i = 0; i < json["routes"].size(); ++i) {
        auto& entry = json["routes"][i];
        std::string where = fmt::format("routes[{}]", i);
        if (!entry.is_object())
            throw BakeError(file, where, "is no route");
        std::string debugName = TextOf(entry, "DebugName", file, where);
        where += fmt::format(" \"{}\"", debugName);
        auto found = std::ranges::find(plan.routes, debugName, &PlanRoute::debugName);
        if (found == plan.routes.end())
            throw BakeError(file, where, fmt::format("no route of {} has the debugName \"{}\"", plan.file, debugName));
        size_t r = static_cast<size_t>(found - plan.routes.begin());
        matched[r] = true;
        std::string planEntry = fmt::format("routes[{}] \"{}\"", r, found->name);
        std::string tag = TextOf(entry, "RouteTag", file, where);
        if (tag != found->tag)
            throw BakeError(plan.file, planEntry + ".tag",
                            fmt::format("is {}, but {} gives {} the theme {}", found->tag, file, debugName, tag));
        std::string district = TextOf(entry, "District", file, where);
        size_t inside = 0;
        nlohmann::ordered_json stops = nlohmann::ordered_json::array();
        for (int s : found->stops) {
            // The same index serves `city.stops` and `plan.stops`, so both lists must keep the
            // same order.
            const CityStopPlace& place = city.stops[static_cast<size_t>(s)];
            int at = DistrictAt(plan, {place.kerb.x, place.kerb.z});
            // A stop in no district, or a district name the plan lacks, counts as outside.
            if (at >= 0 && plan.districts[static_cast<size_t>(at)].name == district)
                ++inside;
            stops.push_back(StableGuid("stop", plan.stops[static_cast<size_t>(s)].name));
        }
        // Exactly half is enough: 4 of 8 passes, 3 of 7 throws as 6 < 7. A route without stops
        // passes with an empty list.
        if (inside * 2 < found->stops.size())
            throw BakeError(
                plan.file, planEntry,
                fmt::format("has {} of its {} stops in {}, the district {} gives it", inside, found->stops.size(), district, file));
        entry["Stops"] = std::move(stops);
    }
    // The search above takes the first match, so a second plan route with the same debugName stays
    // unmatched and throws here.
    for (size_t r = 0; r < plan.routes.size(); ++r)
        if (!matched[r])
            throw BakeError(plan.file, fmt::format("routes[{}] \"{}\".debugName", r, plan.routes[r].name),
                            fmt::format("\"{}\" names no route of {}", plan.routes[r].debugName, file));
    return json;
}

}  // namespace Bake
