#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Engine {
class InputAction;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace Engine

namespace Taviq::Kelvor {

class Bus;
class HudDrawer;
class HudGearShift;
class OnScreen2DStick;
class OnScreenButton;
class OnScreenWheel;

/// Mirrors the player's bus in the drive's on-screen controls every frame: the steering control of the player's
/// steering method, turned as the bus steers while no finger holds it, the gear slider, the ignition lamps, the state
/// of every bus-function toggle, the speed and the time left to the current stop. The controls themselves write the
/// on-screen device; the HUD only shows their state. It hides while it has no bus.
class Hud : public Engine::Component {
public:
    static constexpr float MS_TO_KMH = 3.6f;
    static constexpr float KMH_TO_MS = 1.0f / 3.6f;

    /// What each entry of `hudToggles` shows; an on-screen control whose path ends in one of these names fills it.
    enum class HudToggleBind : int32_t {
        None = 0,
        OpenAllDoors = 1,
        OpenDoor1 = 2,
        OpenDoor2 = 3,
        OpenDoor3 = 4,
        OpenDoor4 = 5,
        IndicatorLeft = 6,
        IndicatorRight = 7,
        GearP = 8,
        GearR = 9,
        GearD = 10,
        GearN = 11,
        HazardWarning = 12,
        DriverDoor = 13,
        DriverWindow = 14,
        WindshieldWiper = 15,
        WindowBlinds = 16,
        Lights = 17,
        Radio = 18,
        Count = 19
    };
    /// The entry named so; `None` for any other name.
    [[nodiscard]] static HudToggleBind ToggleBindOf(std::string_view name);

    std::vector<Engine::Ref<HudDrawer>> drawers;
    Engine::Ref<Engine::RectTransform> drawerRoot;
    glm::vec2 drawerRootMovement{0.0f, 140.0f};  ///< units: the root's height with every drawer closed, and with one open
    Engine::Ref<HudGearShift> gearShift;
    std::vector<Engine::Ref<Engine::Toggle>> ignitionState;
    std::array<Engine::Ref<Engine::Toggle>, static_cast<size_t>(HudToggleBind::Count)> hudToggles{};
    Engine::Ref<Engine::Text> speed;
    Engine::Ref<Engine::Text> timeToNextStop;
    /// Shown only while the route's clock runs, between two stops (optional): the time with its icon.
    Engine::Ref<Engine::Object> stopClock;
    /// The time's colour while the bus is late for its stop; the text's own colour otherwise.
    glm::vec4 overdueColour{0.89f, 0.23f, 0.23f, 1.0f};
    Engine::Ref<Engine::Object> Container;
    Engine::Ref<Engine::Object> LinearSteeringContainer;
    Engine::Ref<Engine::Object> WheelSteeringContainer;
    Engine::Ref<Engine::Object> GyroSteeringContainer;
    Engine::Ref<Engine::Object> TwoButtonSteeringContainer;
    /// The slider's knob and the wheel, which stand as the bus steers while no finger holds them (optional).
    Engine::Ref<OnScreen2DStick> steeringKnob;
    Engine::Ref<OnScreenWheel> steeringWheel;

    [[nodiscard]] const Engine::Ref<Bus>& TargetBus() const { return targetBus; }
    void SetTargetBus(Engine::Ref<Bus> bus);
    /// Opens the drawer and closes the others; closes all when it is the open one, or when it is none.
    void ToggleDrawer(HudDrawer* drawer);
    [[nodiscard]] HudDrawer* OpenDrawer() const { return openDrawer.Get(); }

    /// Fills the drawers, the gear shift and the toggle table from what lies below the HUD; the screen calls it once
    /// it is built.
    void Assemble();

    /// The time left as the stop's clock reads, "01 : 05"; a whole second or more overdue behind a minus, "- 00 : 03".
    [[nodiscard]] static std::string FormatRemaining(float seconds);
    /// Whole km/h of a forward speed in m/s.
    [[nodiscard]] static std::string FormatSpeed(float metresPerSecond);

    void Update() override;

protected:
    void Start() override;

private:
    void ShowBus(const Bus& bus);
    void SetToggle(HudToggleBind bind, bool on) const;

    Engine::Ref<Bus> targetBus;
    Engine::Ref<HudDrawer> openDrawer;
    std::string shownSpeed;
    std::string shownTime;
    glm::vec4 onTimeColour{-1.0f};  ///< the time text's own colour, read at its first write
};

/// A collapsible group of HUD buttons; at most one drawer of a HUD is open.
class HudDrawer : public Engine::Component {
public:
    Engine::Ref<Hud> hud;
    Engine::Ref<Engine::Toggle> toggle;
    Engine::Ref<Engine::Object> Container;

    [[nodiscard]] bool Open() const { return open; }
    void SetOpen(bool value);

protected:
    void Start() override;

private:
    void ToggleChanged(bool value);
    bool open = false;
};

/// A gear slider: its whole-number positions press the on-screen gear buttons.
class HudGearShift : public Engine::Component {
public:
    Engine::Ref<Engine::Slider> slider;
    int GearNIndex = 0;
    int GearDIndex = 1;
    int GearRIndex = 2;
    int GearPIndex = 3;
    Engine::Ref<OnScreenButton> InputGearPButton;
    Engine::Ref<OnScreenButton> InputGearRButton;
    Engine::Ref<OnScreenButton> InputGearDButton;
    Engine::Ref<OnScreenButton> InputGearNButton;

    /// Moves the slider to the gear's position without pressing anything.
    void UpdateGear(int gear);

protected:
    void Start() override;

private:
    void SliderChanged(float value);

    std::vector<Engine::Ref<OnScreenButton>> gearButtonMapping;
    bool ignoreChange = false;
};

/// Marks an on-screen control with the input action it serves. When the HUD is assembled, it gives its control the
/// action's on-screen binding (else its pad binding, else its keyboard binding).
class HudInput : public Engine::Component {
public:
    enum class OnScreenControlType : int32_t { None = 0, Button = 1, Stick1D = 2, Stick2D = 3, Swipe2D = 4 };

    const Engine::InputAction* action = nullptr;
    OnScreenControlType overrideControlType = OnScreenControlType::None;
    Engine::Ref<Engine::Object> controlObject;  ///< its own object when not set
    Engine::Ref<Engine::Object> editorInfo;     ///< a hint only for assembling

    /// The path the action's control should have: its last on-screen binding, else pad, else keyboard; empty
    /// without one.
    [[nodiscard]] static std::string PathFor(const Engine::InputAction& action);
    /// Gives the control the action's path; nothing with the type `None`.
    void Assemble();

protected:
    void Start() override;
};

}  // namespace Taviq::Kelvor
