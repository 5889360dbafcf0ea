#include "content/DriveControls.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/screens/GuideScreens.h"
#include "engine/assets/Assets.h"
#include "engine/core/Global.h"
#include "engine/render/Image.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "input/InputOptions.h"
#include "input/OnScreenControls.h"
#include "ui/bindings/DriveHudBindings.h"
#include "ui/bindings/TutorialBindings.h"

namespace Taviq::Kelvor::Content {

namespace {

using Method = MobileSteeringMethodOption::MobileSteeringMethod;

Engine::Global<std::map<std::string, std::optional<Engine::Sprite>>> drivePictures;

constexpr BoxStyle kKnob{Shape::Pill, Theme::kTrack, {0, 0, 0, 0}, 0.0f};
constexpr BoxStyle kTrack{Shape::Rounded, Theme::kPanel, {0, 0, 0, 0}, 0.0f};
constexpr BoxStyle kLookArea{Shape::Rounded, {0.0f, 0.0f, 0.0f, 0.004f}, {0, 0, 0, 0}, 0.0f};
constexpr float kPedalTravel = 120.0f;  ///< units from rest to full
constexpr float kSliderTravel = 200.0f;

std::string OnScreen(const std::string& control) { return "<OnScreenInputDevice>/" + control; }

/// Shown only while it is the player's steering method.
Ui::Node ForMethod(Method method, Ui::Node node) {
    return MobileSteeringMethodOption::SteeringMethod() == method ? std::move(node) : std::move(node).Hidden();
}

/// The steering, whichever way it is shown, is where the guide points for steering.
void SteeringPoint(UserActionPoint& point) { point.userAction = UserAction::BusSteer; }

/// A round button that is held while a finger is on it.
Ui::Node HoldButton(const std::string& icon, const std::string& control, glm::vec2 anchor, float size = Theme::kTouchTarget) {
    return Ui::Panel(kKnob, {Ui::Icon(icon, size * 0.5f).At({0.5f, 0.5f}, {size * 0.5f, size * 0.5f})})
        .Name(control)
        .At(anchor, {size, size})
        .With<OnScreenButton>([control](OnScreenButton& b) { b.SetControlPath(OnScreen(control)); });
}

/// A drawn control's picture, `size` units, or nothing where the drawings were not baked.
std::optional<Ui::Node> ControlPicture(const std::string& name, glm::vec2 size) {
    auto picture = DrivePicture(name);
    if (!picture) {
        return std::nullopt;
    }
    return Ui::Picture(size, glm::vec4(1.0f), Shape::None).Name(name).At({0.5f, 0.5f}, size).Do([sprite = *picture](Engine::Object& o) {
        o.GetComponent<Engine::UiImage>()->sprite = sprite;
    });
}

/// A pedal's plate, as the thumb sees a bus's pedal: the accelerator slim and amber, as the drive's main action, with
/// treads across it; the brake broad and pale, with a studded pad; each on the hinge at its foot. Where the drawings
/// are missing, a ribbed pad of the same colours.
Ui::Node PedalPlate(bool accelerator) {
    if (auto picture = ControlPicture(accelerator ? "pedal_accelerator" : "pedal_brake", {112, 120})) {
        return std::move(*picture);
    }
    const glm::vec4 plate = accelerator ? Theme::kAction : Theme::Hex(0xD9E1EC);
    const glm::vec4 rib = accelerator ? Theme::Hex(0xB8860B) : Theme::Hex(0x8A97AB);
    std::vector<Ui::Node> ribs;
    for (float y : {-30.0f, 0.0f, 30.0f}) {
        ribs.push_back(Ui::Panel(BoxStyle{Shape::Pill, rib, {0, 0, 0, 0}, 0.0f}).At({0.5f, 0.5f}, {84, 12}, {0, y}));
    }
    return Ui::Panel(BoxStyle{Shape::Rounded, plate, {0, 0, 0, 0}, 0.0f}, std::move(ribs)).At({0.5f, 0.5f}, {112, 120});
}

/// A pedal: a ribbed plate pushed up its grooved track by the thumb.
Ui::Node Pedal(const std::string& control, glm::vec2 offset) {
    const bool accelerator = control == "Accelerate";
    return Ui::Panel(
               kTrack,
               {Ui::Panel(BoxStyle{Shape::Pill, Theme::kTrack, {0, 0, 0, 0}, 0.0f}).At({0.5f, 0.0f}, {10, kPedalTravel + 40}, {0, 72}),
                Ui::Icon("expand_less", 40.0f, Theme::kTextMuted).At({0.5f, 1.0f}, {40, 40}, {0, -12}),
                // All but clear, so that the thumb catches it anywhere, not only on the plate.
                Ui::Panel(BoxStyle{Shape::Rounded, {0.0f, 0.0f, 0.0f, 0.004f}, {0, 0, 0, 0}, 0.0f}, {PedalPlate(accelerator)})
                    .Name("Knob")
                    .At({0.5f, 0.0f}, {128, 128}, {0, 8})
                    .With<OnScreen1DStick>([control](OnScreen1DStick& s) {
                        s.m_InputRangeMin = s.m_MovementRangeMin = {0.0f, 0.0f};
                        s.m_InputRangeMax = s.m_MovementRangeMax = {0.0f, kPedalTravel};
                        s.SetControlPath(OnScreen(control));
                    })})
        .Name(control)
        .At({1.0f, 0.0f}, {144, 144 + kPedalTravel + 16}, offset)
        .With<UserActionPoint>(
            [accelerator](UserActionPoint& point) { point.userAction = accelerator ? UserAction::BusThrottle : UserAction::BusBreak; });
}

/// The steering slider's grip: a piece of the wheel's rim, knurled at its ends, with the hub in its middle and an amber
/// mark over the track's middle while the bus steers straight. Where the drawing is missing, a pale grip with ribs.
Ui::Node SteeringGrip() {
    if (auto picture = ControlPicture("steering_grip", {120, 112})) {
        return std::move(*picture);
    }
    std::vector<Ui::Node> ribs;
    for (float x : {-24.0f, 0.0f, 24.0f}) {
        ribs.push_back(Ui::Panel(BoxStyle{Shape::Pill, Theme::Hex(0x8A97AB), {0, 0, 0, 0}, 0.0f}).At({0.5f, 0.5f}, {10, 64}, {x, 0}));
    }
    return Ui::Panel(BoxStyle{Shape::Rounded, Theme::Hex(0xD9E1EC), {0, 0, 0, 0}, 0.0f}, std::move(ribs)).At({0.5f, 0.5f}, {120, 112});
}

Ui::Node SteeringSlider() {
    // A grooved track with a mark at its middle, where the bus steers straight, and the way to either side at its
    // ends; the grip that the thumb slides along it.
    Ui::Node groove = Ui::Panel(BoxStyle{Shape::Pill, Theme::kTrack, {0, 0, 0, 0}, 0.0f}).At({0.5f, 0.5f}, {2 * kSliderTravel, 10});
    Ui::Node middle = Ui::Panel(BoxStyle{Shape::Pill, Theme::kTextMuted, {0, 0, 0, 0}, 0.0f}).At({0.5f, 0.5f}, {6, 40});
    return ForMethod(
        Method::Slider,
        Ui::Panel(kTrack, {std::move(groove), std::move(middle),
                           Ui::Icon("chevron_left", 40.0f, Theme::kTextMuted).At({0.0f, 0.5f}, {40, 40}, {8, 0}),
                           Ui::Icon("chevron_right", 40.0f, Theme::kTextMuted).At({1.0f, 0.5f}, {40, 40}, {-8, 0}),
                           Ui::Panel(BoxStyle{Shape::Rounded, {0.0f, 0.0f, 0.0f, 0.004f}, {0, 0, 0, 0}, 0.0f}, {SteeringGrip()})
                               .Name("Knob")
                               .At({0.5f, 0.5f}, {128, 128})
                               .With<OnScreen2DStick>([](OnScreen2DStick& s) {
                                   s.m_InputRangeMax = {kSliderTravel, 0.0f};
                                   s.m_MovementRangeMin = {-kSliderTravel, 0.0f};
                                   s.m_MovementRangeMax = {kSliderTravel, 0.0f};
                                   s.relativeStartPos = true;
                                   s.SetControlPath(OnScreen("Steer"));
                               })})
            .Name("SteeringSlider")
            .With<UserActionPoint>(SteeringPoint)
            .At({0.0f, 0.0f}, {2 * kSliderTravel + 144, 144}, {Theme::kMargin, Theme::kMargin}));
}

/// A three-spoke wheel seen from the driver's seat, with an amber mark at its top that shows how far it is turned.
Ui::Node WheelFace() {
    const glm::vec4 rim = Theme::Hex(0xD9E1EC);
    auto part = [](Shape shape, glm::vec4 colour, glm::vec2 size, glm::vec2 at = {0, 0}) {
        return Ui::Panel(BoxStyle{shape, colour, {0, 0, 0, 0}, 0.0f}).At({0.5f, 0.5f}, size, at);
    };
    return Ui::Panel(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f},
                     {part(Shape::Disc, rim, {320, 320}), part(Shape::Disc, Theme::kPanel, {256, 256}), part(Shape::Pill, rim, {256, 34}),
                      part(Shape::Pill, rim, {34, 128}, {0, -64}), part(Shape::Pill, Theme::kPanelRaised, {104, 104}),
                      part(Shape::Pill, Theme::kTrack, {72, 72}), part(Shape::Pill, Theme::kAction, {44, 22}, {0, 149})})
        .Fill();
}

}  // namespace

std::optional<Engine::Sprite> DrivePicture(const std::string& name) {
    auto& pictures = *drivePictures;
    if (auto found = pictures.find(name); found != pictures.end()) {
        return found->second;
    }
    std::optional<Engine::Sprite> sprite;
    const auto file = Engine::Assets::DataFolder() / "art" / "drive" / (name + ".png");
    std::error_code error;
    if (std::filesystem::exists(file, error)) {
        if (auto image = Engine::Image::Load(file.string())) {
            // Packed into the screens' atlas, so that the drive's controls and signs draw in the overlay's few calls:
            // each picture of its own cost a call or two more.
            const size_t stride = static_cast<size_t>(image->width) * 4;
            std::vector<uint8_t> rows(image->pixels.size());
            for (int y = 0; y < image->height; ++y) {
                std::copy_n(image->pixels.data() + static_cast<size_t>(y) * stride, stride,
                            rows.data() + static_cast<size_t>(image->height - 1 - y) * stride);
            }
            Engine::Sprite packed = Engine::Atlas::Shared().Add(image->width, image->height, rows.data());
            sprite = packed.IsValid() ? packed : Engine::Sprite::FromTopDownPixels(image->width, image->height, image->pixels.data());
            sprite->name = name;
        }
    }
    pictures.emplace(name, sprite);
    return sprite;
}

namespace {

/// The face of the wheel of the bus being driven: two spokes for the electric ones, four for the double-decker and
/// the older diesels, three for the rest. The plain drawn face stands in where the pictures are missing.
Ui::Node WheelFaceOfBus() {
    auto fallback = DrivePicture("wheel_three_spoke");
    if (!fallback) {
        return WheelFace();
    }
    std::vector<BindImage_HUD_SteeringWheel::SteeringWheelForBus> wheels;
    for (auto [bus, face] : {std::pair{BusID::Voltara18, "wheel_two_spoke"}, std::pair{BusID::Lumera12, "wheel_two_spoke"},
                             std::pair{BusID::Highline11, "wheel_four_spoke"}, std::pair{BusID::Halden18, "wheel_four_spoke"},
                             std::pair{BusID::Corvane10, "wheel_four_spoke"}}) {
        wheels.push_back({bus, DrivePicture(face)});
    }
    return Ui::Picture({320, 320}, glm::vec4(1.0f), Shape::None)
        .Name("WheelFace")
        .At({0.5f, 0.5f}, {320, 320})
        .With<BindImage_HUD_SteeringWheel>([fallback, wheels = std::move(wheels)](BindImage_HUD_SteeringWheel& b) {
            b.steeringWheels = wheels;
            b.fallbackSprite = fallback;
        });
}

Ui::Node SteeringWheel() {
    return ForMethod(Method::Wheel,
                     Ui::Panel(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f},
                               {Ui::Panel(BoxStyle{Shape::Disc, Theme::Hex(0x101B2D, 0.45f), {0, 0, 0, 0}, 0.0f}, {WheelFaceOfBus()})
                                    .Name("Rim")
                                    .At({0.5f, 0.5f}, {360, 360})
                                    .With<OnScreenWheel>([](OnScreenWheel& w) { w.SetControlPath(OnScreen("Steer")); })})
                         .Name("SteeringWheel")
                         .With<UserActionPoint>(SteeringPoint)
                         .At({0.0f, 0.0f}, {360, 360}, {Theme::kMargin, Theme::kMargin}));
}

Ui::Node SteeringButtons() {
    return ForMethod(Method::Buttons, Ui::Panel(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f},
                                                {HoldButton("arrow_back", "SteerLeft", {0.0f, 0.5f}, 144.0f),
                                                 HoldButton("arrow_forward", "SteerRight", {1.0f, 0.5f}, 144.0f)})
                                          .Name("SteeringButtons")
                                          .With<UserActionPoint>(SteeringPoint)
                                          .At({0.0f, 0.0f}, {144 * 2 + Theme::kGap * 2, 144}, {Theme::kMargin, Theme::kMargin}));
}

Ui::Node TiltHint() {
    return ForMethod(Method::Gyro, Ui::Panel(kTrack, {Ui::Icon("screen_rotation", 64.0f).At({0.5f, 0.5f}, {64, 64})})
                                       .Name("SteeringTilt")
                                       .With<UserActionPoint>(SteeringPoint)
                                       .At({0.0f, 0.0f}, {144, 144}, {Theme::kMargin, Theme::kMargin}));
}

/// Once the bus rolls, the guide's step on steering points at the steering, whichever way it is shown: a mark that
/// moves to the first of the four that stands on the screen.
Ui::Node SteeringMark() {
    return Ui::Panel(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f}, {TouchMark("SteeringMark", "swipe").At({0.5f, 0.5f}, {168, 168})})
        .Name("SteeringHint")
        .Fill()
        .With<BindActive_TutorialManager_TouchIndicator>([](auto& b) { b.userAction = UserAction::BusThrottle; })
        .After([](Engine::Object& hint) {
            hint.GetComponent<BindActive_TutorialManager_TouchIndicator>()->target = hint.FindChild("SteeringMark");
        });
}

/// Points the steering mark at the steering controls among `controls`.
void ChainSteering(Engine::Object& controls) {
    Engine::Ref<Engine::Object> hint = controls.FindChild("SteeringHint");
    if (!hint) {
        return;
    }
    auto binding = hint->GetComponent<BindActive_TutorialManager_TouchIndicator>();
    for (const char* way : {"SteeringWheel", "SteeringSlider", "SteeringButtons", "SteeringTilt"}) {
        if (Engine::Ref<Engine::Object> control = controls.FindChild(way)) {
            binding->positionChain.push_back(control);
        }
    }
}

}  // namespace

Ui::Node DriveControls() {
    return Ui::Panel(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f},
                     {Ui::Panel(kLookArea).Name("LookArea").Fill().With<OnScreen2DSwipe>([](OnScreen2DSwipe& s) {
                          s.m_InputScale = {0.1f, 0.1f};
                          s.SetControlPath(OnScreen("LookRelative"));
                      }),
                      SteeringSlider(), SteeringWheel(), SteeringButtons(), TiltHint(),
                      Pedal("Break", {-Theme::kMargin - 144 - Theme::kGap, Theme::kMargin}),
                      Pedal("Accelerate", {-Theme::kMargin, Theme::kMargin}), SteeringMark()})
        .Name("DriveControls")
        .Fill()
        .After(ChainSteering);
}

void SteeringRoom::LateUpdate() {
    // The steering controls stand at a point of the screen, so their own size is the size they show at.
    float tallest = -1.0f;
    glm::vec2 besideSize{0.0f};
    bool besideShown = false;
    for (const auto& way : steering) {
        if (way && way->ActiveInHierarchy()) {
            if (auto rect = way->GetComponent<Engine::RectTransform>()) {
                if (way == beside) {
                    besideShown = true;
                    besideSize = rect->SizeDelta();
                } else {
                    tallest = std::max(tallest, rect->SizeDelta().y);
                }
            }
        }
    }
    const float wanted = besideShown || tallest < 0.0f ? 0.0f : tallest + gap;
    auto element = GetComponent<Engine::LayoutElement>();
    auto rect = GetComponent<Engine::RectTransform>();
    if ((wanted == room && besideShown == standingBeside) || !element || !rect) {
        return;
    }
    room = wanted;
    element->minSize.y = element->preferredSize.y = room;
    rect->SetSizeDelta({rect->SizeDelta().x, room});
    standingBeside = besideShown;
    if (readout) {
        readout->columns = besideShown ? 1 : 0;
    }
    if (indicatorRoom && indicator) {
        if (indicatorSize.x < 0.0f) {
            indicatorSize = indicatorRoom->preferredSize;
        }
        // The room's wrapper, which shows it only to those who touch or click, moves with it.
        Engine::Ref<Engine::Object> shown = indicatorRoom->Owner().Parent();
        if (Engine::Ref<Engine::Object> to = besideShown ? row : panel; shown && to && shown->Parent() != to) {
            shown->SetParent(to.Get(), false);
            shown->SetSiblingIndex(0);
        }
        const glm::vec2 size = indicator->SizeDelta();
        if (besideShown) {
            // Beside the wheel, the room as wide as the wheel and the panel's height, the pair over the wheel's two
            // sides.
            indicatorRoom->minSize = indicatorRoom->preferredSize = {besideSize.x + Theme::kGap + Theme::kGap, indicatorSize.y};
            indicator->Place({0.0f, 0.0f}, size, {0.0f, besideSize.y + Theme::kGap});
            if (indicatorRight) {
                indicatorRight->Place({0.0f, 0.0f}, size, {besideSize.x - size.x, besideSize.y + Theme::kGap});
            }
        } else {
            indicatorRoom->minSize = indicatorRoom->preferredSize = indicatorSize;
            indicator->Place({0.0f, 0.5f}, size);
            if (indicatorRight) {
                indicatorRight->Place({0.0f, 0.5f}, size, {size.x + Theme::kGap, 0.0f});
            }
        }
    }
}

}  // namespace Taviq::Kelvor::Content
