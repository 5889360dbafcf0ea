#include "content/DriveControls.h"

#include <string>

#include "input/InputOptions.h"
#include "input/OnScreenControls.h"
#include "ui/bindings/TutorialBindings.h"

namespace Taviq::Kelvor::Content {

namespace {

using Method = MobileSteeringMethodOption::MobileSteeringMethod;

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

/// A pedal: a knob pushed up its track by the thumb.
Ui::Node Pedal(const std::string& control, const std::string& icon, glm::vec2 offset) {
    return Ui::Panel(kTrack, {Ui::Panel(kKnob, {Ui::Icon(icon, 48.0f).At({0.5f, 0.5f}, {48, 48})})
                                  .Name("Knob")
                                  .At({0.5f, 0.0f}, {128, 128}, {0, 8})
                                  .With<OnScreen1DStick>([control](OnScreen1DStick& s) {
                                      s.m_InputRangeMin = s.m_MovementRangeMin = {0.0f, 0.0f};
                                      s.m_InputRangeMax = s.m_MovementRangeMax = {0.0f, kPedalTravel};
                                      s.SetControlPath(OnScreen(control));
                                  })})
        .Name(control)
        .At({1.0f, 0.0f}, {144, 144 + kPedalTravel + 16}, offset)
        .With<UserActionPoint>([control](UserActionPoint& point) {
            point.userAction = control == "Accelerate" ? UserAction::BusThrottle : UserAction::BusBreak;
        });
}

Ui::Node SteeringSlider() {
    return ForMethod(Method::Slider, Ui::Panel(kTrack, {Ui::Panel(kKnob, {Ui::Icon("swap_horiz", 48.0f).At({0.5f, 0.5f}, {48, 48})})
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

Ui::Node SteeringWheel() {
    return ForMethod(Method::Wheel, Ui::Panel(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f},
                                              {Ui::Panel(BoxStyle{Shape::Pill, Theme::kPanel, {0, 0, 0, 0}, 0.0f},
                                                         {Ui::Icon("trip_origin", 300.0f, Theme::kTextMuted).At({0.5f, 0.5f}, {300, 300})})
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

}  // namespace

Ui::Node DriveControls() {
    return Ui::Panel(BoxStyle{Shape::None, {}, {0, 0, 0, 0}, 0.0f},
                     {Ui::Panel(kLookArea).Name("LookArea").Fill().With<OnScreen2DSwipe>([](OnScreen2DSwipe& s) {
                          s.m_InputScale = {0.1f, 0.1f};
                          s.SetControlPath(OnScreen("LookRelative"));
                      }),
                      SteeringSlider(), SteeringWheel(), SteeringButtons(), TiltHint(),
                      Pedal("Break", "expand_more", {-Theme::kMargin - 144 - Theme::kGap, Theme::kMargin}),
                      Pedal("Accelerate", "expand_less", {-Theme::kMargin, Theme::kMargin})})
        .Name("DriveControls")
        .Fill();
}

}  // namespace Taviq::Kelvor::Content
