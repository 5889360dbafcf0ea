/*
 * Shows the state of one bus on the on-screen controls and turns drawer and gear slider input into
 * actions. Assemble first collects the drawers, the gear shift and the toggles by control path;
 * each Update then reads the bus and writes its values into them. Those writes must not count as
 * input, so toggles are set without notification and the gear slider is guarded by a flag. Input
 * from the player runs the other way: a drawer's toggle asks the HUD to switch drawers, and the
 * slider clicks the on-screen button of its gear.
 */
#include "ui/drive/Hud.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "engine/input/InputAction.h"
#include "engine/scene/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "input/InputOptions.h"
#include "input/OnScreenControls.h"
#include "routes/BusRoute.h"
#include "vehicle/Bus.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

// ToggleBindOf sees only the names listed here, so a new enumerator must be added to this list as
// well as to the enum.
BOOST_DESCRIBE_ENUM(Hud::HudToggleBind, None, OpenAllDoors, OpenDoor1, OpenDoor2, OpenDoor3, OpenDoor4, IndicatorLeft, IndicatorRight,
                    GearP, GearR, GearD, GearN, HazardWarning, DriverDoor, DriverWindow, WindshieldWiper, WindowBlinds, Lights, Radio,
                    Count)

Hud::HudToggleBind Hud::ToggleBindOf(std::string_view name) {
    HudToggleBind found = HudToggleBind::None;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<HudToggleBind>>([&](auto entry) {
        // `Count` is a size, not an entry: used as an index into `hudToggles` it would lie one
        // past the end.
        if (name == entry.name && entry.value != HudToggleBind::Count) {
            found = entry.value;
        }
    });
    return found;
}

std::string Hud::FormatRemaining(float seconds) {
    // The stop's own clock keeps its fixed form, minutes and seconds two digits each, a minus and a blank once late.
    // The minus waits for the first whole second overdue: "- 00 : 00" read as a clock gone wrong, where the time
    // is simply up.
    const auto whole = std::isfinite(seconds) ? static_cast<long>(std::floor(std::min(std::abs(seconds), 5999.0f))) : 0L;
    // The whole seconds come from the absolute value, capped at 5999, which reads "99 : 59"; a
    // value that is not finite counts as 0. So 65.4 gives 65 and "01 : 05", while -3.2 gives 3 and
    // "- 00 : 03". At -0.5 the whole part is 0 and the minus stays off.
    std::string clock = fmt::format("{:02} : {:02}", whole / 60, whole % 60);
    return seconds < 0.0f && whole > 0 ? "- " + clock : clock;
}

std::string Hud::FormatSpeed(float metresPerSecond) {
    // Rounds to the nearest whole number: 10 m/s gives "36". Rolling back at 0.1 m/s gives -0.36,
    // which rounds to -0 and is replaced by plain 0 below.
    const float kmh = std::nearbyint(metresPerSecond * MS_TO_KMH);
    return fmt::format("{:.0f}", kmh == 0.0f ? 0.0f : kmh);  // a bus at rest shows 0, never -0
}

// Without a bus the container is hidden at once; with one, it is the next Update that shows it.
void Hud::SetTargetBus(Engine::Ref<Bus> bus) {
    targetBus = std::move(bus);
    if (!targetBus && Container) {
        Container->SetActive(false);
    }
}

// Closes every drawer and puts the root at its closed height, whatever state the screen was built
// in.
void Hud::Start() { ToggleDrawer(nullptr); }

void Hud::Assemble() {
    drawers = Owner().GetComponentsInChildren<HudDrawer>(true);
    for (auto& drawer : drawers) {
        // The drawer needs this way back, as its toggle only asks the HUD to switch and does not
        // open the drawer itself.
        drawer->hud = Engine::Ref<Hud>(*this);
    }
    // A gear shift assigned beforehand is kept.
    if (!gearShift) {
        gearShift = Owner().GetComponentInChildren<HudGearShift>(true);
    }
    for (auto& input : Owner().GetComponentsInChildren<HudInput>(true)) {
        // The control may sit on another object than the input marker, but the toggle is looked
        // for below the marker itself. The path is read as it stands, so HudInput::Assemble has to
        // have set it before this runs.
        Engine::Object& carrier = input->controlObject ? *input->controlObject : input->Owner();
        auto control = carrier.GetComponent<KelvorOnScreenControl>();
        if (!control) {
            continue;
        }
        const std::string& path = control->ControlPath();
        const auto slash = path.rfind('/');
        // The part after the last slash is the name: a path ending in "/OpenDoor2" fills the entry
        // `OpenDoor2`. A path without a slash is taken whole.
        HudToggleBind bind = ToggleBindOf(slash == std::string::npos ? path : path.substr(slash + 1));
        if (bind == HudToggleBind::None) {
            continue;
        }
        if (auto toggle = input->Owner().GetComponentInChildren<Engine::Toggle>(true)) {
            // When two inputs carry the same name, the later one takes the entry.
            hudToggles[static_cast<size_t>(bind)] = toggle;
        }
    }
}

void Hud::ToggleDrawer(HudDrawer* drawer) {
    // False for no drawer and for the one already open, so a second press on a drawer closes it.
    // `openDrawer` has to keep its old value until this is worked out.
    const bool opening = drawer != nullptr && drawer != openDrawer.Get();
    for (auto& each : drawers) {
        if (each) {
            each->SetOpen(opening && each.Get() == drawer);
        }
    }
    if (drawerRoot) {
        glm::vec2 position = drawerRoot->AnchoredPosition();
        // `drawerRootMovement` holds two heights, not a direction: x is the closed one, y the open
        // one. With the default values the root moves between 0 and 140.
        position.y = opening ? drawerRootMovement.y : drawerRootMovement.x;
        drawerRoot->SetAnchoredPosition(position);
    }
    openDrawer = opening ? Engine::Ref<HudDrawer>(*drawer) : Engine::Ref<HudDrawer>();
}

void Hud::SetToggle(HudToggleBind bind, bool on) const {
    const auto& toggle = hudToggles[static_cast<size_t>(bind)];
    // Written only on a difference, and silently, so that showing a state does not set off the
    // toggle's listeners as a press would.
    if (toggle && toggle->IsOn() != on) {
        toggle->SetIsOnWithoutNotify(on);
    }
}

void Hud::Update() {
    if (!targetBus) {
        if (Container && Container->ActiveSelf()) {
            Container->SetActive(false);
        }
        return;
    }
    using Method = MobileSteeringMethodOption::MobileSteeringMethod;
    const Method method = MobileSteeringMethodOption::SteeringMethod();
    // Update calls this every frame, so it touches an object only when its active state has to
    // change.
    auto show = [](const Engine::Ref<Engine::Object>& container, bool on) {
        if (container && container->ActiveSelf() != on) {
            container->SetActive(on);
        }
    };
    // The method is read anew each frame, so a change in the options swaps the steering control
    // during the drive.
    show(LinearSteeringContainer, method == Method::Slider);
    show(WheelSteeringContainer, method == Method::Wheel);
    show(GyroSteeringContainer, method == Method::Gyro);
    show(TwoButtonSteeringContainer, method == Method::Buttons);
    show(Container, true);
    ShowBus(*targetBus);
}

void Hud::ShowBus(const Bus& bus) {
    if (gearShift) {
        gearShift->UpdateGear(bus.getGearInput());
    }
    for (size_t i = 0; i < ignitionState.size(); ++i) {
        if (ignitionState[i]) {
            // The lamps light up cumulatively: at ignition state 2, lamps 0 and 1 are on and the
            // rest off.
            ignitionState[i]->SetIsOnWithoutNotify(static_cast<int>(i) < bus.getIgnitionState());
        }
    }
    using B = HudToggleBind;
    SetToggle(B::OpenAllDoors, !bus.IsAnyDoorClosed());
    for (int door = 0; door < 4; ++door) {
        // Relies on `OpenDoor1` to `OpenDoor4` having consecutive values: door 2 gives 2 + 2 = 4,
        // which is `OpenDoor3`.
        SetToggle(static_cast<B>(static_cast<int>(B::OpenDoor1) + door), bus.IsDoorOpen(door));
    }
    SetToggle(B::IndicatorLeft, bus.getIndicatorState() == Vehicle::IndicatorStateLeft);
    SetToggle(B::IndicatorRight, bus.getIndicatorState() == Vehicle::IndicatorStateRight);
    // The gear input runs from -2 to 1: P, R, N, D. At most one of these four toggles is on.
    SetToggle(B::GearP, bus.getGearInput() == -2);
    SetToggle(B::GearR, bus.getGearInput() == -1);
    SetToggle(B::GearD, bus.getGearInput() == 1);
    SetToggle(B::GearN, bus.getGearInput() == 0);
    SetToggle(B::HazardWarning, bus.areWarningLightsOn());
    SetToggle(B::DriverDoor, bus.IsOptionalFunctionSet(Bus::DriverDoor));
    SetToggle(B::DriverWindow, bus.IsOptionalFunctionSet(Bus::DriverWindow));
    SetToggle(B::WindowBlinds, bus.IsOptionalFunctionSet(Bus::WindowBlinds));
    SetToggle(B::Radio, bus.IsOptionalFunctionSet(Bus::Radio));
    SetToggle(B::WindshieldWiper, bus.getWindscreenWiperState() != 0);
    SetToggle(B::Lights, bus.VehicleLightState() != Vehicle::VehicleLight::AllOff);

    if (auto controller = bus.GetVehicleController()) {
        // Keys and a pad steer the bus too; the control on the screen shows it.
        if (steeringKnob) {
            steeringKnob->Follow(controller->steerInputFilterd);
        }
        if (steeringWheel) {
            steeringWheel->Follow(controller->steerInputFilterd);
        }
    }
    if (speed) {
        std::string text = FormatSpeed(bus.GetForwardSpeed());
        // The text is set only when the rounded speed reads differently, not on every frame.
        if (text != shownSpeed) {
            shownSpeed = text;
            speed->SetText(text);
        }
    }
    if (timeToNextStop) {
        if (auto route = std::dynamic_pointer_cast<BusRoute>(bus.CurrentRoute())) {
            const float remaining = route->GetRemainingTimeForCurrentStop();
            // Only the way between two stops has a clock: before the route starts, at its first stop, while a stop
            // is served, after the last one and while the guide's lesson holds the timetable the route gives no time,
            // and the HUD shows none rather than a clock that stands still.
            const bool counting = route->IsClockRunning();
            std::string text = counting ? FormatRemaining(remaining) : std::string();
            if (stopClock && stopClock->ActiveSelf() != counting) {
                stopClock->SetActive(counting);
            }
            if (text != shownTime) {
                shownTime = text;
                timeToNextStop->SetText(text);
                // A negative red marks the colour as not read yet. It has to be taken before the
                // first write below, or the overdue colour could be kept as the normal one.
                if (onTimeColour.r < 0.0f) {
                    onTimeColour = timeToNextStop->colour;
                }
                // The colour changes only along with the text. At -0.5 seconds the clock still
                // reads "00 : 00" and keeps its colour; the overdue colour comes with "- 00 : 01".
                timeToNextStop->colour = remaining < 0.0f ? overdueColour : onTimeColour;
            }
        }
    }
}

// --- HudDrawer ------------------------------------------------------------------------------------------------

void HudDrawer::SetOpen(bool value) {
    // `open` is stored before the toggle and container follow, so it already holds the new state
    // if ToggleChanged should run.
    open = value;
    if (toggle) {
        toggle->SetIsOnWithoutNotify(value);
    }
    if (Container) {
        Container->SetActive(value);
    }
}

void HudDrawer::Start() {
    if (toggle) {
        toggle->ValueChanged.Add(*this, &HudDrawer::ToggleChanged);
    }
}

void HudDrawer::ToggleChanged(bool value) {
    // Acts only when the toggle disagrees with the drawer. A press on a closed drawer brings true
    // against false, and the HUD opens it and closes the others; a press on the open one brings
    // false against true, and the HUD closes all.
    if (value != open && hud) {
        hud->ToggleDrawer(this);
    }
}

// --- HudGearShift ---------------------------------------------------------------------------------------------

void HudGearShift::Start() {
    if (!slider) {
        slider = GetComponent<Engine::Slider>();
    }
    if (!slider) {
        return;
    }
    // One entry for each whole position from 0 to the slider's maximum: a maximum of 3 gives four.
    // A negative maximum gives an empty table.
    gearButtonMapping.assign(static_cast<size_t>(std::max(0, static_cast<int>(slider->MaxValue()) + 1)), {});
    auto put = [this](int index, const Engine::Ref<OnScreenButton>& button) {
        // A gear whose index lies beyond the slider's range gets no entry, so no position presses
        // its button.
        if (index >= 0 && index < static_cast<int>(gearButtonMapping.size())) {
            gearButtonMapping[static_cast<size_t>(index)] = button;
        }
    };
    put(GearPIndex, InputGearPButton);
    put(GearRIndex, InputGearRButton);
    put(GearDIndex, InputGearDButton);
    put(GearNIndex, InputGearNButton);
    // Listening starts once the table is filled, so a change finds its button.
    slider->ValueChanged.Add(*this, &HudGearShift::SliderChanged);
}

void HudGearShift::UpdateGear(int gear) {
    if (!slider) {
        return;
    }
    // SetValue can raise ValueChanged, and SliderChanged would then click the button of a gear the
    // bus is already in. The flag holds that back for the length of the switch.
    ignoreChange = true;
    switch (gear) {
        case 1:
            slider->SetValue(static_cast<float>(GearDIndex));
            break;
        case 0:
            slider->SetValue(static_cast<float>(GearNIndex));
            break;
        case -1:
            slider->SetValue(static_cast<float>(GearRIndex));
            break;
        default:
            break;
    }
    ignoreChange = false;
}

void HudGearShift::SliderChanged(float value) {
    if (ignoreChange) {
        return;
    }
    const int position = static_cast<int>(value);
    // A position outside the table, or one without a button, does nothing. With the default
    // indices, position 2 clicks the R button.
    if (position >= 0 && position < static_cast<int>(gearButtonMapping.size())) {
        if (const auto& button = gearButtonMapping[static_cast<size_t>(position)]) {
            button->EmulateClick();
        }
    }
}

// --- HudInput -------------------------------------------------------------------------------------------------

void HudInput::Start() {
    if (editorInfo) {
        editorInfo->Destroy();
    }
}

std::string HudInput::PathFor(const Engine::InputAction& inputAction) {
    std::string found;
    // The order of the prefixes decides, not that of the bindings: an action bound first to a key
    // and then to a pad button yields the pad path. The inner loop runs to its end, so a later
    // binding of the same device replaces an earlier one.
    for (const char* prefix : {"<OnScreenInputDevice>", "<Gamepad>", "<Keyboard>"}) {
        for (const auto& binding : inputAction.Bindings()) {
            if (binding.path.starts_with(prefix)) {
                found = binding.path;  // of several, the last
            }
        }
        if (!found.empty()) {
            return found;
        }
    }
    // Still empty here, as no binding had one of the three prefixes.
    return found;
}

void HudInput::Assemble() {
    if (overrideControlType == OnScreenControlType::None) {
        return;
    }
    Engine::Object& carrier = controlObject ? *controlObject : Owner();
    auto control = carrier.GetComponent<KelvorOnScreenControl>();
    // A control with a type but no action has nothing to serve, so it is removed rather than left
    // with its old path.
    if (action == nullptr) {
        if (control) {
            control->Destroy();
        }
        return;
    }
    if (control) {
        // An action without a matching binding sets an empty path, which replaces whatever path
        // the control had.
        control->SetControlPath(PathFor(*action));
    }
}

}  // namespace Taviq::Kelvor
