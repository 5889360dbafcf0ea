/*
 * Builds a line object for each route of the catalogue and shows at most one of them at a time.
 * `Init` loads routes and stops and hands them to `CreateRouteLines`, which joins the shortest
 * road paths between successive stops into one list of points and draws it as two ribbons. The
 * results are kept by route identifier, and the remaining methods look them up there, so before
 * `Init` has finished they find nothing. Stored centres and bounds already have `center` taken
 * off, to match the shifted owner.
 */
#include "routes/map/RoutePathCreator.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "roadnet/ERINetwork.h"
#include "roadnet/ERIPath.h"
#include "roadnet/PathfindingHelper.h"
#include "roadnet/Spline.h"
#include "routes/map/MapLayers.h"

namespace Taviq::Kelvor {

Engine::Task<> RoutePathCreator::Init() {
    if (isInitialized) {
        co_return;
    }
    auto routeHandle = Engine::Assets::Load<BusRouteDatabase>(std::string(BusRouteDatabase::Address));
    auto stopHandle = Engine::Assets::Load<BusStopDatabase>(std::string(BusStopDatabase::Address));
    // Both loads are requested before the first wait, so the second need not wait for the first to
    // be asked for.
    co_await routeHandle;
    co_await stopHandle;
    std::vector<Route> routes;
    std::vector<BusStopData> stops;
    if (routeHandle.Succeeded()) {
        routes = routeHandle.Result().GetAllRoutes();
    } else {
        Engine::Log::Error("failed to load route database");
    }
    if (stopHandle.Succeeded()) {
        stops = stopHandle.Result().GetAllBusStops();
    } else {
        Engine::Log::Error("failed to load stop database");
    }
    // The lists were taken into local vectors above, so the handles can go before the lines are
    // built. After a failed load its list is empty: without routes no lines are made, and without
    // stops the lines have no points.
    routeHandle.Release();
    stopHandle.Release();
    CreateRouteLines(ERINetwork::Instance(), routes, stops);
    // The ribbons keep the network's coordinates, and moving their parent brings them into line
    // with the centred map.
    Owner().GetTransform().SetPosition(-center);
    isInitialized = true;
}

namespace {

/// The piece of a path segment that the line takes, and its points appended to `points`.
void AppendSegment(const ERIPathSegment& segment, std::vector<glm::vec3>& points, float& tiling) {
    const auto& spline = segment.Spline();
    if (!spline || spline->Length() <= 0.0f || !segment.Start() || !segment.End()) {
        return;
    }
    RoutePathCreator::RouteLineSpline piece;
    piece.spline = spline.get();
    piece.startIndex = segment.Start()->Index();
    // A start between two control points adds its exact point and begins with the next control
    // point. From index 2 at 0.4 to index 5 at 0.5 the line takes the start point, controls 3, 4
    // and 5, then the end point.
    if (segment.Start()->LocalT() != 0.0f) {
        piece.additionalPointStart = spline->GetPos(*segment.Start());
        piece.startIndex += 1;
    }
    piece.endIndex = segment.End()->Index();
    // An end at 1 is the next control point itself, so that one is included and no extra point is
    // needed.
    if (segment.End()->LocalT() == 1.0f) {
        piece.endIndex += 1;
    } else if (segment.End()->LocalT() != 0.0f) {
        piece.additionalPointEnd = spline->GetPos(*segment.End());
    }
    tiling += spline->Length();
    if (piece.additionalPointStart) {
        points.push_back(*piece.additionalPointStart);
    }
    auto controls = spline->ControlPoints();
    // Runs zero times when both ends lie between the same two control points: from 2.4 to 2.7 the
    // indices are 3 and 2, and only the two exact points are added.
    for (int c = piece.startIndex; c <= piece.endIndex && c < static_cast<int>(controls.size()); ++c) {
        points.push_back(controls[static_cast<size_t>(c)]);
    }
    if (piece.additionalPointEnd) {
        points.push_back(*piece.additionalPointEnd);
    }
}

}  // namespace

// Joins the legs into one polyline. A stop missing from the catalogue is left out and its
// neighbours are joined instead: A, B, C without B gives one leg from A to C. A leg without a
// start or a path adds no points, so the line runs straight across to the next leg. Fewer than two
// known stops give no points.
std::vector<glm::vec3> RoutePathCreator::RoutePoints(const ERINetwork& network, const Route& route,
                                                     const std::unordered_map<Guid, BusStopData>& stops, float& tiling) {
    std::vector<const BusStopData*> onRoute;
    for (const Guid& id : route.Stops) {
        if (auto found = stops.find(id); found != stops.end()) {
            onRoute.push_back(&found->second);
        }
    }
    std::vector<glm::vec3> points;
    tiling = 0.0f;
    for (size_t i = 0; i + 1 < onRoute.size(); ++i) {
        if (!onRoute[i]->GetRoadPosition(network)) {
            continue;  // the search needs a start on the network
        }
        const IRoadPositionProvider* end = onRoute[i + 1];
        // A lane change's curve belongs to the path, so each leg's points are taken while its path lives.
        auto path = PathfindingHelper::FindShortestPath(network, *onRoute[i], std::span<const IRoadPositionProvider* const>(&end, 1));
        if (!path) {
            continue;
        }
        for (const ERIPathSegment& segment : path->Segments()) {
            AppendSegment(segment, points, tiling);
        }
    }
    for (glm::vec3& point : points) {
        // The whole line lies at one height, whatever the road's own heights are.
        point.y = MapLayers::kLineHeight;
    }
    return points;
}

void RoutePathCreator::CreateRouteLines(const ERINetwork& network, const std::vector<Route>& routeList,
                                        const std::vector<BusStopData>& stopList) {
    // The old lines go before the list is checked, so an empty list clears the map as well and a
    // repeated call leaves no doubles.
    for (auto& [id, entry] : routeLineObjects) {
        if (entry.line) {
            entry.line->Destroy();
        }
    }
    routeLineObjects.clear();
    // The remembered route's line has just been destroyed; kept, it would make `SetPathActive`
    // take the rebuilt line for one already shown.
    currentShownPath.reset();
    if (routeList.empty()) {
        Engine::Log::Error("No routes to create!");
        return;
    }
    std::unordered_map<Guid, BusStopData> stops;
    for (const BusStopData& stop : stopList) {
        stops.emplace(stop.stopID, stop);  // the first of repeated identifiers stays
    }
    for (const Route& route : routeList) {
        if (routeLineObjects.contains(route.RouteID)) {
            Engine::Log::Error("The route catalogue lists route {} twice; its first line stays", route.RouteID.ToString());
            continue;
        }
        RouteLine entry;
        auto points = RoutePoints(network, route, stops, entry.tiling);
        entry.line = Engine::Ref<Engine::Object>(CreateRouteLine(route.DebugName, points));
        glm::vec3 sum(0.0f);
        for (const glm::vec3& point : points) {
            sum += point;
            entry.bounds.Encapsulate(point - center);
        }
        // This is the mean of the points, not the middle of the bounds, so it leans towards
        // stretches with many points: x values of 0, 10, 20 and 90 give 30, while the bounds'
        // middle is 45. Without points the zero vector stands in for the mean, which avoids a
        // division by zero.
        entry.centre = (points.empty() ? glm::vec3(0.0f) : sum / static_cast<float>(points.size())) - center;
        routeLineObjects.emplace(route.RouteID, std::move(entry));
    }
}

Engine::Object& RoutePathCreator::CreateRouteLine(const std::string& name, const std::vector<glm::vec3>& points) {
    // Within half a metre of the path: two points a hair apart drew a piece of the line's full width turned any way,
    // a fan of spikes where one leg met the next.
    std::vector<glm::vec3> drawn = points;
    // Two points or fewer have nothing to thin out and are drawn as they are.
    if (points.size() > 2) {
        const auto simple = SplineHelper::SimplifySpline(LineSegmentSpline(points), kLineTolerance);
        drawn.assign(simple->ControlPoints().begin(), simple->ControlPoints().end());
    }
    // The line has to start inactive, since `SetPathActive` switches off only the one line it
    // remembers as shown.
    Engine::Object& line = Owner().AddChild(name, false);
    line.SetLayer(MapLayers::kMapUI);
    // A white casing under the coloured line, so that it reads over roads of any colour.
    for (int layer = 0; layer < 2; ++layer) {
        Engine::Object& ribbon = line.AddChild(layer == 0 ? "Casing" : "Line");
        ribbon.SetLayer(MapLayers::kMapUI);
        // The coloured ribbon lies 0.5 above the casing; at the same height the two would compete
        // for the same depth.
        ribbon.GetTransform().SetLocalPosition({0.0f, static_cast<float>(layer) * 0.5f, 0.0f});
        auto& renderer = ribbon.AddComponent<Engine::LineRenderer>();
        renderer.points = drawn;
        renderer.flat = true;
        // The casing is half as wide again, so a path width of 8 leaves 2 of it showing on each
        // side.
        renderer.width = layer == 0 ? pathWidth * 1.5f : pathWidth;
        renderer.colour = layer == 0 ? casingColour : pathColour;
        renderer.material = pathMaterial;
    }
    return line;
}

// The new route is looked up before the old line is hidden, so an unknown route leaves the present
// line on the map.
void RoutePathCreator::SetPathActive(const Guid& route) {
    auto found = routeLineObjects.find(route);
    if (found == routeLineObjects.end() || !found->second.line) {
        return;
    }
    if (currentShownPath) {
        if (*currentShownPath == route) {
            return;
        }
        if (auto shown = routeLineObjects.find(*currentShownPath); shown != routeLineObjects.end() && shown->second.line) {
            shown->second.line->SetActive(false);
        }
    }
    currentShownPath = route;
    found->second.line->SetActive(true);
    if (pathMaterial) {
        // The tiling belongs to the route but is set on the one material given to every ribbon, so
        // it must be set again at each change of route.
        pathMaterial->SetFloat("_ScrollTiling", found->second.tiling);
    }
}

void RoutePathCreator::SetNoPathActive() {
    if (!currentShownPath) {
        return;
    }
    if (auto shown = routeLineObjects.find(*currentShownPath); shown != routeLineObjects.end() && shown->second.line) {
        shown->second.line->SetActive(false);
    }
    // Forgotten even if the line's object is gone, so that the same route can be shown again
    // later.
    currentShownPath.reset();
}

// An unknown route gives zero, which is also a possible centre, so the result does not tell
// whether the route exists.
glm::vec3 RoutePathCreator::GetCenterOfRoute(const Guid& route) const {
    auto found = routeLineObjects.find(route);
    return found == routeLineObjects.end() ? glm::vec3(0.0f) : found->second.centre;
}

// Holds every point of the path before thinning, without the ribbon's width. An unknown route
// gives default bounds.
Engine::Bounds RoutePathCreator::GetBoundsOfRoute(const Guid& route) const {
    auto found = routeLineObjects.find(route);
    return found == routeLineObjects.end() ? Engine::Bounds{} : found->second.bounds;
}

}  // namespace Taviq::Kelvor
