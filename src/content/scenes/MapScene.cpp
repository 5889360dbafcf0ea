#include "content/scenes/MapScene.h"

#include <array>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "content/Theme.h"
#include "content/Ui.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "routes/map/MapLayers.h"
#include "routes/map/RoadNetworkMeshLoader.h"
#include "routes/map/RoadNetworkUICameraController.h"
#include "routes/map/RoutePathCreator.h"
#include "ui/bindings/MapMarkerBindings.h"

namespace Taviq::Kelvor::Content {

namespace {

/// The baked plan spans x 0 to 1500 m and z 0 to 2000 m; its bounds centre is the map's offset.
constexpr glm::vec3 kMapCentre{750.0f, 0.0f, 1000.0f};
constexpr float kCameraHeight = 100.0f;  ///< m, above the lines at 40 and nearer than any haze begins
constexpr float kIconSize = 48.0f;       ///< m on the map at scale 1

/// How each of the marker's seven icons looks: disc colour, glyph, glyph colour, and an amber ring for missions.
struct IconLook {
    glm::vec4 disc;
    const char* glyph;
    glm::vec4 glyphColour;
    bool missionRing;
};
constexpr glm::vec4 kLockedGrey = Theme::Hex(0x7D8797);
constexpr std::array<IconLook, 7> kIconLooks{{
    {kLockedGrey, "lock", Theme::kText, false},                     // locked
    {kLockedGrey, "lock", Theme::kText, true},                      // locked, with a mission
    {Theme::kSelection, "directions_bus", Theme::kText, false},     // normal
    {Theme::kText, "add_shopping_cart", Theme::kSelection, false},  // unlocked by buying the selected route
    {Theme::kText, "add_shopping_cart", Theme::kSelection, true},   // the same, with a mission
    {Theme::kAction, "star", Theme::kOnAction, false},              // a mission on the route in focus
    {Theme::kSelection, "star", Theme::kAction, true},              // a mission on another route
}};

struct MapTemplates {
    std::array<std::shared_ptr<const Engine::Template>, 7> icons;
    std::shared_ptr<const Engine::Template> marker;
};
Engine::Global<MapTemplates> templates;

std::shared_ptr<const Engine::Template> MakeIcon(const IconLook& look) {
    return std::make_shared<const Engine::Template>("MarkerIcon", [look](Engine::Object& root) {
        root.SetName("MarkerIcon");
        root.AddComponent<Engine::RectTransform>().Stretch();
        BoxStyle ring{Shape::Pill, look.missionRing ? Theme::kAction : Theme::kText, {}, 0.0f};
        BoxStyle disc{Shape::Pill, look.disc, {}, 0.0f};
        Ui::Panel(
            ring,
            {Ui::Panel(disc,
                       {Ui::Icon(look.glyph, kIconSize * 0.55f, look.glyphColour).At({0.5f, 0.5f}, {kIconSize * 0.55f, kIconSize * 0.55f})})
                 .At({0.5f, 0.5f}, {kIconSize - 8.0f, kIconSize - 8.0f})})
            .Name("Disc")
            .At({0.5f, 0.5f}, {kIconSize, kIconSize})
            .Build(root);
    });
}

const MapTemplates& Templates() {
    if (!templates->marker) {
        for (size_t i = 0; i < kIconLooks.size(); ++i) {
            templates->icons[i] = MakeIcon(kIconLooks[i]);
        }
        templates->marker = std::make_shared<const Engine::Template>("StopGroupMarker", [](Engine::Object& root) {
            root.SetName("StopGroupMarker");
            // Each marker is a small canvas of its own standing in the world, so its pose is its own.
            auto& rect = root.AddComponent<Engine::RectTransform>();
            auto& markerCanvas = root.AddComponent<Engine::Canvas>();
            markerCanvas.mode = Engine::Canvas::Mode::World;
            markerCanvas.worldPixelsPerUnit = 3.0f;
            rect.SetSize({kIconSize, kIconSize});
            Engine::Object& icon = root.AddChild("Icon");
            icon.AddComponent<Engine::RectTransform>().Stretch();
            icon.AddComponent<BindPrefab_BusStopGroup_Icon>([](BindPrefab_BusStopGroup_Icon& binding) {
                for (size_t i = 0; i < binding.icons.size(); ++i) {
                    binding.icons[i] = templates->icons[i].get();
                }
            });
            // The name, on a dark pill to the right of the icon, for the stops of the route in focus.
            LabelStyle name = Theme::Body;
            name.size = 26.0f;
            Engine::Object& label =
                Ui::Row(BoxStyle{Shape::Pill, Theme::kPanel, {14, 4, 14, 4}, 0.0f}, {Ui::Label(name).With<BindText_BusStopGroup_Name>()})
                    .Name("Name")
                    .At({1.0f, 0.5f}, {320.0f, 40.0f}, {8.0f, 0.0f})
                    .Build(root);
            label.GetComponent<Engine::RectTransform>()->SetPivot({0.0f, 0.5f});
            root.AddComponent<BindActive_BusStopGroup_Name>().target = Engine::Ref<Engine::Object>(label);
        });
    }
    return *templates;
}

void BuildMap(Engine::Scene& scene) {
    // A drawn plan: no haze over it, whatever the height of the camera.
    scene.renderSettings.hasSettings = true;
    scene.renderSettings.fogStart = 5000.0f;
    scene.renderSettings.fogEnd = 10000.0f;
    const float* q = MapLayers::kIconRotation;
    const glm::quat lookDown(q[3], q[0], q[1], q[2]);

    Engine::Object& eye = scene.CreateObject("Map Camera");
    eye.SetLayer(MapLayers::kMapUI);
    eye.GetTransform().SetPose({0.0f, kCameraHeight, 0.0f}, lookDown);
    auto& camera = eye.AddComponent<Engine::Camera>();
    camera.isMain = true;
    camera.projection = Engine::Camera::Projection::Orthographic;
    camera.orthographicSize = 600.0f;
    camera.nearClip = 1.0f;
    camera.farClip = 400.0f;
    camera.cullingMask = MapLayers::kMapUIMask;
    camera.clear = Engine::Camera::Clear::Colour;
    camera.background = Theme::Hex(0xC5D1AE);  // the hills beyond the plan
    camera.drawShadows = false;
    auto& controller = eye.AddComponent<RoadNetworkUICameraController>();
    controller.worldBoundXMin = -kMapCentre.x;
    controller.worldBoundXMax = kMapCentre.x;
    controller.worldBoundZMin = -kMapCentre.z;
    controller.worldBoundZMax = kMapCentre.z;

    Engine::Object& plan = scene.CreateObject("RoadNetworkMesh");
    plan.SetLayer(MapLayers::kMapUI);
    plan.AddComponent<RoadNetworkMeshLoader>();

    Engine::Object& icons = scene.CreateObject("RoadNetworkIcons");
    icons.SetLayer(MapLayers::kMapUI);
    auto& loader = icons.AddComponent<RoadNetworkIconLoader>();
    loader.busStopMarkerTemplate = Templates().marker.get();
    loader.center = kMapCentre;
    loader.minScale = 0.05f;
    loader.maxScale = 1.4f;
    loader.camMaxZoom = 600.0f;
    icons.AddChild("Icons", false).SetLayer(MapLayers::kMapUI);

    Engine::Object& lines = scene.CreateObject("RoutePaths");
    lines.SetLayer(MapLayers::kMapUI);
    auto& paths = lines.AddComponent<RoutePathCreator>();
    paths.center = kMapCentre;
    paths.pathWidth = 10.0f;
}

}  // namespace

const Engine::Template& StopGroupMarker() { return *Templates().marker; }

void RegisterMapScene() { Engine::Assets::RegisterScene("Map", BuildMap); }

}  // namespace Taviq::Kelvor::Content
