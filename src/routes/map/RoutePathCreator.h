#pragma once

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Bounds.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "persistence/Guid.h"
#include "routes/BusStopData.h"
#include "routes/RouteData.h"

namespace Engine {
class Material;
class Object;
}  // namespace Engine

namespace Taviq::Kelvor {

class ERINetwork;
class ISpline;

/// Draws the selected route on the map: one line per catalogue route, built once by `Init`, each the chain of
/// shortest lane paths from stop to stop at the map's line height, of which at most one is shown. The lines are
/// children of this object, which `Init` moves by minus `center`, the map's offset.
class RoutePathCreator : public Engine::Component {
public:
    /// One piece of a drawn path: the control points `startIndex` to `endIndex` of a spline, with the exact start
    /// and end of the piece where they fall between control points.
    struct RouteLineSpline {
        const ISpline* spline = nullptr;
        int startIndex = 0;
        int endIndex = 0;
        std::optional<glm::vec3> additionalPointStart;
        std::optional<glm::vec3> additionalPointEnd;
    };
    /// A route's line, its tiling value (m of lane splines it runs along), the centre of its points and the box
    /// round them.
    struct RouteLine {
        Engine::Ref<Engine::Object> line;
        float tiling = 0.0f;
        glm::vec3 centre{0.0f};
        Engine::Bounds bounds;
    };

    glm::vec3 center{0.0f};   ///< m; the map mesh's bounds centre
    float pathWidth = 10.0f;  ///< m on the map
    glm::vec4 pathColour{0.106f, 0.592f, 0.969f, 1.0f};
    glm::vec4 casingColour{1.0f, 1.0f, 1.0f, 1.0f};  ///< the white edge that lifts the line off the roads
    /// Shared by every line; "_ScrollTiling" is set for the one shown.
    std::shared_ptr<Engine::Material> pathMaterial;

    /// Loads the catalogues and builds the lines, once; later calls complete at once. A catalogue that cannot be
    /// loaded is logged and leaves fewer lines.
    Engine::Task<> Init();
    [[nodiscard]] bool IsInitialized() const { return isInitialized; }

    /// Builds the lines from catalogues already at hand (what `Init` does once they have loaded).
    void CreateRouteLines(const ERINetwork& network, const std::vector<Route>& routeList, const std::vector<BusStopData>& stopList);
    /// The points of one route's line and its tiling value, at line height, in network coordinates.
    [[nodiscard]] static std::vector<glm::vec3> RoutePoints(const ERINetwork& network, const Route& route,
                                                            const std::unordered_map<Guid, BusStopData>& stops, float& tiling);

    /// Shows the route's line and hides the one shown before; nothing for a route without line.
    void SetPathActive(const Guid& route);
    void SetNoPathActive();
    /// The centre of the route's line in the world, or zero for a route without line.
    [[nodiscard]] glm::vec3 GetCenterOfRoute(const Guid& route) const;
    /// The box round the route's line in the world, empty for a route without line: what the map must show of it.
    [[nodiscard]] Engine::Bounds GetBoundsOfRoute(const Guid& route) const;
    [[nodiscard]] const std::optional<Guid>& CurrentShownPath() const { return currentShownPath; }
    [[nodiscard]] const std::map<Guid, RouteLine>& RouteLines() const { return routeLineObjects; }

private:
    static constexpr float kLineTolerance = 0.5f;  ///< m that the drawn line may stray from the route's points

    Engine::Object& CreateRouteLine(const std::string& name, const std::vector<glm::vec3>& points);

    std::map<Guid, RouteLine> routeLineObjects;
    std::optional<Guid> currentShownPath;
    bool isInitialized = false;
};

}  // namespace Taviq::Kelvor
