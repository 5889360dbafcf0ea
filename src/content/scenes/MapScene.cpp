#include "content/scenes/MapScene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "app/loading/LoadingAwareCamera.h"
#include "content/Theme.h"
#include "content/Ui.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/text/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "persistence/EnumNames.h"
#include "routes/map/KeepInView.h"
#include "routes/map/MapLayers.h"
#include "routes/map/MapZoomScale.h"
#include "routes/map/RoadNetworkMeshLoader.h"
#include "routes/map/RoadNetworkUICameraController.h"
#include "routes/map/RoutePathCreator.h"
#include "ui/bindings/MapMarkerBindings.h"
#include "ui/bindings/RouteSelectionBindings.h"
#include "ui/widgets/ScreenWidgets.h"

namespace Taviq::Kelvor::Content {

namespace {

/// The baked plan spans x 0 to 1500 m and z 0 to 2000 m; its bounds centre is the map's offset.
constexpr glm::vec3 kMapCentre{750.0f, 0.0f, 1000.0f};
constexpr float kCameraHeight = 100.0f;  ///< m, above the lines at 40 and nearer than any haze begins
constexpr float kZoomOut = 900.0f;       ///< m, the half height of the map's view zoomed all the way out
constexpr float kIconSize = 48.0f;       ///< m on the map at scale 1

/// How each of the marker's seven icons looks: disc colour, glyph (none for a plain dot), glyph colour, an amber ring
/// for missions, and its size. A closed stop is a small quiet dot, as a plan marks a stop, so that the open ones and
/// the chosen route stand out and the names stay readable.
struct IconLook {
    glm::vec4 disc;
    const char* glyph;
    glm::vec4 glyphColour;
    bool missionRing;
    float size = 1.0f;  ///< of `kIconSize`
};
constexpr int kPinOrder = 5;  ///< marker canvas order of a pin; a shown name lifts its marker to 10
constexpr glm::vec4 kLockedGrey = Theme::Hex(0x8A93A1);
constexpr std::array<IconLook, 7> kIconLooks{{
    {kLockedGrey, nullptr, Theme::kText, false, 0.36f},             // locked
    {kLockedGrey, nullptr, Theme::kText, true, 0.5f},               // locked, with a mission
    {Theme::kSelection, "directions_bus", Theme::kText, false},     // normal
    {Theme::kText, "add_shopping_cart", Theme::kSelection, false},  // unlocked by buying the selected route
    {Theme::kText, "add_shopping_cart", Theme::kSelection, true},   // the same, with a mission
    {Theme::kAction, "star", Theme::kOnAction, false},              // a mission on the route in focus
    {Theme::kSelection, "star", Theme::kAction, true},              // a mission on another route
}};
/// The districts' names: dark letters ringed in the paper's cream, under the stops. Pale grey letters were lost on
/// the pale blocks and lawns, and any one colour is lost somewhere on a plan of streets, woods and water.
constexpr LabelStyle kDistrictName{34.0f, Engine::FontWeight::Bold, Theme::Hex(0x3A3226), Engine::Alignment::Centre};
constexpr glm::vec4 kDistrictNameRing = Theme::Hex(0xFBF6EA, 0.9f);
constexpr float kDistrictNameRingWidth = 3.0f;  ///< units

struct MapTemplates {
    std::array<std::shared_ptr<const Engine::Template>, 7> icons;
    std::shared_ptr<const Engine::Template> marker;
};
Engine::Global<MapTemplates> templates;

std::shared_ptr<const Engine::Template> MakeIcon(const IconLook& look) {
    return std::make_shared<const Engine::Template>("MarkerIcon", [look](Engine::Object& root) {
        root.SetName("MarkerIcon");
        root.AddComponent<Engine::RectTransform>().Stretch();
        if (look.glyph != nullptr) {
            // A pin draws over the quiet dots of closed stops round it, and under a name that shows.
            root.AddComponent<RaiseCanvasWhileShown>().raisedOrder = kPinOrder;
        }
        BoxStyle ring{Shape::Pill, look.missionRing ? Theme::kAction : Theme::kText, {}, 0.0f};
        BoxStyle disc{Shape::Pill, look.disc, {}, 0.0f};
        const float size = kIconSize * look.size, border = std::max(5.0f, 8.0f * look.size);
        std::vector<Ui::Node> glyph;
        if (look.glyph != nullptr) {
            glyph.push_back(Ui::Icon(look.glyph, size * 0.55f, look.glyphColour).At({0.5f, 0.5f}, {size * 0.55f, size * 0.55f}));
        }
        Ui::Panel(ring, {Ui::Panel(disc, std::move(glyph)).At({0.5f, 0.5f}, {size - border, size - border})})
            .Name("Disc")
            .At({0.5f, 0.5f}, {size, size})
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
                    .Do([](Engine::Object& o) {
                        // As long as the name: a short one gets a short pill.
                        auto& fit = o.AddComponent<Engine::SizeFitter>();
                        fit.horizontal = fit.vertical = Engine::SizeFitter::Fit::Preferred;
                        // A marker showing its name draws over the markers round it.
                        o.AddComponent<RaiseCanvasWhileShown>();
                        // And gives way to a screen's panel or button over it, as the districts' names do.
                        o.AddComponent<HideUnderControls>();
                    })
                    .Build(root);
            label.GetComponent<Engine::RectTransform>()->SetPivot({0.0f, 0.5f});
            root.AddComponent<BindActive_BusStopGroup_Name>().target = Engine::Ref<Engine::Object>(label);
        });
    }
    return *templates;
}

/// The districts' names where the bake says, each a small canvas of its own that keeps its size on screen, at the
/// first of its places that the map leaves clear.
Engine::Object* AddDistrictNames(Engine::Scene& scene, const glm::quat& lookDown) {
    constexpr std::string_view kFile = "city/map_labels.json";
    nlohmann::json labels;
    try {
        labels = nlohmann::json::parse(Engine::Json::ReadFileText(Engine::Assets::DataFolder() / kFile, kFile)).at("labels");
    } catch (const std::exception& error) {
        Engine::Log::Error("The map shows no district names: {}", error.what());
        return nullptr;
    }
    Engine::Object& names = scene.CreateObject("DistrictNames");
    names.SetLayer(MapLayers::kMapUI);
    auto& placement = names.AddComponent<MapNamePlacement>();
    auto number = [](const nlohmann::json& entry, const char* name) { return entry.contains(name) && entry[name].is_number(); };
    for (const auto& entry : labels) {
        const bool placed =
            entry.is_object() && entry.contains("places") && entry["places"].is_array() && !entry["places"].empty() &&
            std::ranges::all_of(entry["places"], [&](const nlohmann::json& at) { return number(at, "x") && number(at, "z"); });
        if (!placed || !entry.contains("key") || !entry["key"].is_string()) {
            Engine::Log::Error("{}: a label without a key and places of x and z", kFile);
            continue;
        }
        Engine::Object& label = names.AddChild(entry["key"].get<std::string>());
        label.AddComponent<Engine::RectTransform>().SetSize({560.0f, 60.0f});
        auto& canvas = label.AddComponent<Engine::Canvas>();
        canvas.mode = Engine::Canvas::Mode::World;
        canvas.sortingOrder = -1;  // under the stops
        label.AddComponent<MapZoomScale>();
        label.AddComponent<KeepInView>();
        label.AddComponent<HideUnderControls>();
        const std::string key = entry["key"].get<std::string>();
        // As large as the name, in the middle of its box.
        Ui::Label(kDistrictName)
            .Key(key)
            .Name("DistrictName")
            .At({0.5f, 0.5f}, {560.0f, 60.0f})
            .Do([](Engine::Object& o) {
                auto text = o.GetComponent<Engine::Text>();
                text->wrap = false;
                text->outlineColour = kDistrictNameRing;
                text->outlineWidth = kDistrictNameRingWidth;
                auto& fit = o.AddComponent<Engine::SizeFitter>();
                fit.horizontal = fit.vertical = Engine::SizeFitter::Fit::Preferred;
            })
            .Build(label);
        // A closed district, once picked in the list, wears a lock under its name on the plan.
        const std::string_view name = std::string_view(key).substr(0, key.rfind('_')).substr(key.find('_') + 1);
        if (auto district = EnumFromName<DistrictID>(name)) {
            Engine::Object& lock = Ui::Icon("lock", 44.0f, Theme::Hex(0x3A3226, 0.9f))
                                       .Name("Locked")
                                       .At({0.5f, 0.0f}, {44.0f, 44.0f}, {0.0f, -30.0f})
                                       .Build(label);
            label.AddComponent<BindActive_SpecificDistrict_IsSelectedAndLocked>([&lock, district](auto& shown) {
                shown.district = *district;
                shown.target = Engine::Ref<Engine::Object>(lock);
            });
        }
        MapNamePlacement::Name placing{Engine::Ref<Engine::Object>(label), {}};
        for (const auto& at : entry["places"]) {
            placing.places.emplace_back(at["x"].get<float>() - kMapCentre.x, MapLayers::kLineHeight - 2.0f,
                                        at["z"].get<float>() - kMapCentre.z);
        }
        label.GetTransform().SetPose(placing.places.front(), lookDown);
        label.SetLayerRecursively(MapLayers::kMapUI);
        placement.names.push_back(std::move(placing));
    }
    return &names;
}

void BuildMap(Engine::Scene& scene) {
    // A drawn plan: no haze over it, whatever the height of the camera.
    scene.renderSettings.hasSettings = true;
    scene.renderSettings.fogStart = 5000.0f;
    scene.renderSettings.fogEnd = 10000.0f;
    scene.renderSettings.heightFog = Engine::HeightFogSettings{.enabled = false};
    scene.renderSettings.stylizedFog = Engine::StylizedFogSettings{.enabled = false};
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
    camera.fullResolution = true;  // thin streets and small names blur when a smaller picture is scaled up
    eye.AddComponent<LoadingAwareCamera>();
    auto& controller = eye.AddComponent<RoadNetworkUICameraController>();
    controller.worldBoundXMin = -kMapCentre.x;
    controller.worldBoundXMax = kMapCentre.x;
    controller.worldBoundZMin = -kMapCentre.z;
    controller.worldBoundZMax = kMapCentre.z;
    // The route in focus comes to rest up and right of the middle, clear of the route list, the route's panel and
    // the main menu's route card.
    controller.focusOffset = {0.07f, 0.1f};
    // Far enough out to show the longest route whole beside the screens' panels.
    controller.zoomMax = kZoomOut;

    Engine::Object& plan = scene.CreateObject("RoadNetworkMesh");
    plan.SetLayer(MapLayers::kMapUI);
    plan.AddComponent<RoadNetworkMeshLoader>();

    Engine::Object* names = AddDistrictNames(scene, lookDown);

    Engine::Object& icons = scene.CreateObject("RoadNetworkIcons");
    icons.SetLayer(MapLayers::kMapUI);
    auto& loader = icons.AddComponent<RoadNetworkIconLoader>();
    loader.busStopMarkerTemplate = Templates().marker.get();
    loader.center = kMapCentre;
    loader.minScale = 0.05f;
    // A marker keeps its size on the screen as the map zooms out, 1.4 as it was at 600 m.
    loader.maxScale = 1.4f * kZoomOut / 600.0f;
    loader.camMaxZoom = kZoomOut;
    icons.AddChild("Icons", false).SetLayer(MapLayers::kMapUI);
    icons.AddComponent<MapStopNameSides>();

    Engine::Object& lines = scene.CreateObject("RoutePaths");
    lines.SetLayer(MapLayers::kMapUI);
    auto& paths = lines.AddComponent<RoutePathCreator>();
    paths.center = kMapCentre;
    paths.pathWidth = 16.0f;  // bold enough to follow through the streets at the widest zoom

    if (names != nullptr) {
        names->GetComponent<MapNamePlacement>()->avoid = {Engine::Ref<Engine::Object>(icons), Engine::Ref<Engine::Object>(lines)};
    }
}

}  // namespace

const Engine::Template& StopGroupMarker() { return *Templates().marker; }

void RegisterMapScene() { Engine::Assets::RegisterScene("Map", BuildMap); }

}  // namespace Taviq::Kelvor::Content
