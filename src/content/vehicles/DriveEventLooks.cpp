#include "content/vehicles/DriveEventLooks.h"

#include <string>

#include "content/Theme.h"
#include "content/Ui.h"
#include "drive/events/BugSplash.h"
#include "drive/events/DriveEventMarker.h"
#include "drive/traffic/AITrafficCarLights.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "vehicle/EffectHookup.h"

namespace Taviq::Kelvor::Content {

namespace {

constexpr float kMarkerUnits = 128.0f;     ///< canvas units across a marker
constexpr float kMarkerMetres = 1.1f;      ///< m across a marker over a passenger
constexpr float kCarMarkerMetres = 1.8f;   ///< m across the one over a car, seen from farther off
constexpr float kSplashUnits = 512.0f;     ///< canvas units across a splash cell
constexpr float kWindscreenSplash = 0.9f;  ///< m across the splash on the glass
/// Units of the 1920 x 1080 canvas: the drive screen's view of the glass, at the left under the satisfaction.
constexpr glm::vec2 kHudSplashSize{288.0f, 144.0f};
constexpr float kHudSplashRise = -104.0f;
constexpr glm::vec4 kGlassTint = Theme::Hex(0x9CC3DA, 0.35f);

/// A round amber sign with a dark glyph (an icon, or a short text) and a white rim, on a canvas of its own.
void BuildMarker(Engine::Object& root, const std::string& name, const std::string& glyph, bool text, float metres) {
    root.SetName(name);
    Engine::Object& sign = root.AddChild("Sign");
    auto& rect = sign.AddComponent<Engine::RectTransform>();
    auto& canvas = sign.AddComponent<Engine::Canvas>();
    canvas.mode = Engine::Canvas::Mode::World;
    canvas.worldPixelsPerUnit = 2.0f;
    rect.SetSize({kMarkerUnits, kMarkerUnits});
    sign.AddComponent<DriveEventHandlers::DriveEventMarker>().scale = metres / kMarkerUnits;
    LabelStyle letters = Theme::Heading;
    letters.size = 50.0f;
    letters.colour = Theme::kOnAction;
    Ui::Node mark = text ? Ui::Label(letters, glyph).At({0.5f, 0.5f}, {110.0f, 70.0f})
                         : Ui::Icon(glyph, 76.0f, Theme::kOnAction).At({0.5f, 0.5f}, {76.0f, 76.0f});
    Ui::Panel(BoxStyle{Shape::Pill, Theme::kText, {}, 0.0f},
              {Ui::Panel(BoxStyle{Shape::Pill, Theme::kAction, {}, 0.0f}, {std::move(mark)}).At({0.5f, 0.5f}, {112.0f, 112.0f})})
        .Name("Disc")
        .At({0.5f, 0.5f}, {kMarkerUnits, kMarkerUnits})
        .Build(sign);
}

void AddEffect(EffectHookup& hookup, Engine::Object& bus, EffectType type, const std::string& marker, float height) {
    EffectHookup::Effect effect;
    effect.Type = type;
    effect.Template = marker;
    // The handler moves the anchor over the passenger it means before the marker appears.
    Engine::Object& anchor = bus.AddChild(marker + "Anchor");
    anchor.GetTransform().SetLocalPosition({0.0f, height, 0.0f});
    effect.SpawnPos = Engine::Ref<Engine::Object>(anchor);
    hookup.effects.push_back(std::move(effect));
}

}  // namespace

void RegisterDriveEventMarkers() {
    Engine::Assets::RegisterTemplate("PassengerBlockingMarker", [](Engine::Object& root) {
        BuildMarker(root, "PassengerBlockingMarker", "front_hand", false, kMarkerMetres);
    });
    Engine::Assets::RegisterTemplate("PassengerMissedStopMarker", [](Engine::Object& root) {
        BuildMarker(root, "PassengerMissedStopMarker", "directions_walk", false, kMarkerMetres);
    });
    Engine::Assets::RegisterTemplate("PassengerSleepMarker",
                                     [](Engine::Object& root) { BuildMarker(root, "PassengerSleepMarker", "Zzz", true, kMarkerMetres); });
    // Over the car in the stop, high enough to be seen over its roof: the horn will move it.
    Engine::Assets::RegisterTemplate("CarBlockingEffect", [](Engine::Object& root) {
        BuildMarker(root, "CarBlockingEffect", "volume_up", false, kCarMarkerMetres);
        // Its hazard lights flash for as long as it stands there.
        root.AddComponent<Pellacor::Flowmere::AITrafficCarHazards>();
        root.FindChild("Sign")->GetTransform().SetLocalPosition({0.0f, 3.2f, 0.0f});
        root.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    });
}

void AddDriveEventEffects(Engine::Object& bus, float front, float roof, const Engine::Object* eye) {
    auto& hookup = *bus.GetComponent<EffectHookup>();
    // Clear of the roof units, so the chase camera sees it over the bus.
    const float height = roof + 0.9f;
    AddEffect(hookup, bus, EffectType::PassengerBlocking, "PassengerBlockingMarker", height);
    AddEffect(hookup, bus, EffectType::PassengerMissedStop, "PassengerMissedStopMarker", height);
    AddEffect(hookup, bus, EffectType::PassengerSleep, "PassengerSleepMarker", height);

    // The splash sits just inside the glass, in the driver's line of sight: a little below the eye, where the view,
    // tipped down towards the dials, looks at the road ahead.
    const glm::vec3 eyeAt =
        eye ? bus.GetTransform().InverseTransformPoint(eye->GetTransform().Position()) : glm::vec3(0.0f, 2.0f, front - 1.5f);
    Engine::Object& glass = bus.AddChild("BugSplashWindscreen");
    glass.GetTransform().SetLocalPosition({eyeAt.x + 0.15f, eyeAt.y - 0.12f, front - 0.25f});
    glass.GetTransform().SetLocalScale(glm::vec3(kWindscreenSplash / kSplashUnits));
    auto& rect = glass.AddComponent<Engine::RectTransform>();
    rect.SetSize({kSplashUnits, kSplashUnits * 0.5f});
    glass.AddComponent<Engine::Canvas>().mode = Engine::Canvas::Mode::World;
    Engine::Object& picture = glass.AddChild("Splash");
    picture.AddComponent<Engine::RectTransform>().Stretch();
    auto& image = picture.AddComponent<Engine::UiImage>();
    image.raycastTarget = false;
    image.preserveAspect = true;
    image.colour = glm::vec4(0.0f);  // the surface shows it once it has a frame
    glass.AddComponent<DriveEventHandlers::BugSplashControllerData>().BugRawImage = Engine::Ref<Engine::UiImage>(image);
}

void AddHudSplash(Engine::Object& screen) {
    // Seen from behind the bus the glass is out of sight, so the screen keeps a small view of it at the side,
    // the size of a mirror: the splash on a pane of sky-lit glass, never a picture over the road.
    Engine::Object& overlay =
        Ui::Panel(
            Theme::Card,
            {Ui::Panel(BoxStyle{Shape::Rounded, kGlassTint, {}, 0.0f}).Name("Glass").Fill(Theme::kGrid).Do([](Engine::Object& o) {
                 o.GetComponent<Engine::UiImage>()->raycastTarget = false;
             }),
             Ui::Panel(BoxStyle{}).Name("Splash").Fill(Theme::kGrid).Do([](Engine::Object& o) { o.AddComponent<Engine::UiImage>(); })})
            .Name("BugSplash")
            .At({0.0f, 0.5f}, kHudSplashSize, {Theme::kMargin, kHudSplashRise})
            .Build(screen);
    overlay.GetComponent<Engine::UiImage>()->raycastTarget = false;
    auto& image = *overlay.FindChild("Splash")->GetComponent<Engine::UiImage>();
    image.raycastTarget = false;
    image.preserveAspect = true;
    image.colour = glm::vec4(0.0f);  // the surface shows it once it has a frame
    overlay.AddComponent<DriveEventHandlers::BugSplashControllerData>().BugRawImage = Engine::Ref<Engine::UiImage>(image);
    overlay.SetActive(false);
}

}  // namespace Taviq::Kelvor::Content
