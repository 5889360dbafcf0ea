#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "routes/BusStopData.h"

namespace Engine {
class Camera;
class Object;
class Template;
class Transform;
}  // namespace Engine

namespace Taviq::Kelvor {

class ERINetwork;

/// Lays the baked town plan of the map under its object when it starts, moved by minus the plan's bounds centre.
class RoadNetworkMeshLoader : public Engine::Component {
public:
    /// The baked map model, relative to the data folder.
    std::string roadNetworkMeshRef = "city/city_map.gltf";

    /// The centre of the plan's bounds (m), known once it is laid.
    [[nodiscard]] const std::optional<glm::vec3>& BoundsCentre() const { return boundsCentre; }

protected:
    void Start() override;

private:
    std::optional<glm::vec3> boundsCentre;
};

/// Puts one icon per stop group on the map's roads, under its first child (a world canvas), and keeps the icons'
/// size in step with the camera's zoom, so that they read the same on screen at every zoom. Each icon gets its
/// `BusStopGroup` as data; its own bindings show the group.
class RoadNetworkIconLoader : public Engine::Component {
public:
    /// The icon; its root must carry a rectangle. Content keeps it for the whole run.
    const Engine::Template* busStopMarkerTemplate = nullptr;
    glm::vec3 center{0.0f};  ///< m; the map mesh's bounds centre
    float minScale = 0.4f;   ///< icon scale at zoom 0
    float maxScale = 1.2f;   ///< at and beyond `camMaxZoom`
    float camMaxZoom = 600.0f;
    glm::vec2 markerCenter{0.5f, 0.5f};  ///< the icon's pivot; each part at most 1
    /// m: two markers whose points lie nearer than this, across and along the map, stand aside from each other
    float crowdedWithin = 80.0f;

    /// Made once the camera and the catalogue are there.
    [[nodiscard]] const std::vector<Engine::Ref<Engine::Object>>& Icons() const { return busStops; }
    /// Places the icons of `database` on `network`.
    void CreateBusStopGroupIcons(const ERINetwork& network, const BusStopDatabase& database);
    /// Sets every icon's scale for a camera of orthographic size `zoom`.
    void ResizeMarkers(float zoom);
    void Update() override;

private:
    /// Where a marker stands: its point on the centre line and its stops' kerb, m.
    struct PlacedMarker {
        glm::vec3 point;
        glm::vec3 kerb;
        const BusStopGroup* group;  ///< of the catalogue being placed
    };
    Engine::Object& CreateMarker(Engine::Object& parent, const glm::vec3& point, const BusStopGroup& group);
    /// Moves the marker off its point, away from the nearest one that stands within its largest size of it.
    void StandAside(Engine::Object& icon, const std::vector<PlacedMarker>& placed, size_t index) const;

    std::vector<Engine::Ref<Engine::Object>> busStops;
    Engine::Ref<Engine::Camera> cam;
    Engine::AssetHandle<BusStopDatabase> busStopsHandle;
    bool loading = false;
};

}  // namespace Taviq::Kelvor
