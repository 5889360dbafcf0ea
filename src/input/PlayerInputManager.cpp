/*
 * Routes the driving actions to the player's bus and reports them through the hooks.
 * `InitDependencies` has to hand over the actions before `Init` binds them; gameplay events then
 * switch the map on and off. The callbacks hold `this` and look up the bus and the hooks when they
 * run, so either can be replaced after binding. Losing the window's focus takes a separate path,
 * which queues releases for what is still held.
 */
#include "input/PlayerInputManager.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/host/App.h"
#include "engine/input/InputSystem.h"
#include "input/InputUtil.h"
#include "input/OnScreenInputDevice.h"
#include "vehicle/Bus.h"

namespace Taviq::Kelvor {

namespace {

constexpr const char* kInGame = "InGame";

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// `InputActionAsset`, and `std::unique_ptr` needs the complete type to delete it.
PlayerInputManager::PlayerInputManager() = default;
PlayerInputManager::~PlayerInputManager() = default;

void PlayerInputManager::Awake() { Engine::App::FocusChanged().Add(*this, &PlayerInputManager::OnFocusChanged); }

void PlayerInputManager::Start() { OnScreenInputDevice::MakePressent(); }

// Undoes the subscription made in `Awake`, which would otherwise go on pointing at this object
// after it is gone.
void PlayerInputManager::OnDestroy() { Engine::App::FocusChanged().RemoveAll(*this); }

void PlayerInputManager::InitDependencies(std::unique_ptr<Engine::InputActionAsset> actions, DriveInputHooks driveHooks) {
    input = std::move(actions);
    hooks = std::move(driveHooks);
}

void PlayerInputManager::Init() {
    Engine::InputActionMap* map = input ? input->FindMap(kInGame) : nullptr;
    BindInput(map);
    DisableIngameMap();
}

bool PlayerInputManager::HandleConditionalCallback(ConditionalCallbacks condition) const {
    switch (condition) {
        // The radial menu does not count as an overlay here; bindings that it holds back ask for
        // it separately.
        case ConditionalCallbacks::AnyOverlayOpen:
            return DriveInputHooks::Ask(hooks.ticketSellOpen) || DriveInputHooks::Ask(hooks.anyPopupOpen) ||
                   DriveInputHooks::Ask(hooks.isPauseOpen);
        case ConditionalCallbacks::TicketSellOpen:
            return DriveInputHooks::Ask(hooks.ticketSellOpen);
        case ConditionalCallbacks::RadialMenuOpen:
            return DriveInputHooks::Ask(hooks.radialMenuOpen);
        case ConditionalCallbacks::AnyPopupOpen:
            return DriveInputHooks::Ask(hooks.anyPopupOpen);
        case ConditionalCallbacks::IsPauseOpen:
            return DriveInputHooks::Ask(hooks.isPauseOpen);
    }
    return false;
}

void PlayerInputManager::HandleGameplayEvent(GameplayEvent event) {
    // Finishing and cancelling are treated alike; other events leave the map as it is.
    if (event == GameplayEvent::Start) {
        EnableIngameMap();
    } else if (event == GameplayEvent::Complited || event == GameplayEvent::Canceled) {
        DisableIngameMap();
    }
}

void PlayerInputManager::EnableIngameMap() {
    if (Engine::InputActionMap* map = input ? input->FindMap(kInGame) : nullptr) {
        map->Enable();
    }
    // Sent even when there is no asset or no such map, so listeners hear the request rather than
    // the map's state.
    NotifyPropertyChanged("EnableIngameMap");
}

void PlayerInputManager::DisableIngameMap() {
    if (Engine::InputActionMap* map = input ? input->FindMap(kInGame) : nullptr) {
        map->Disable();
    }
    NotifyPropertyChanged("DisableIngameMap");
}

void PlayerInputManager::Report(UserAction action) const {
    if (hooks.reportAction) {
        hooks.reportAction(action);
    }
}

void PlayerInputManager::BindInput(Engine::InputActionMap* map) {
    auto noOverlay = [this] { return !HandleConditionalCallback(ConditionalCallbacks::AnyOverlayOpen); };
    auto noOverlayNoRadial = [this] {
        return !HandleConditionalCallback(ConditionalCallbacks::AnyOverlayOpen) &&
               !HandleConditionalCallback(ConditionalCallbacks::RadialMenuOpen);
    };
    // One row: the action, whether the radial menu holds it back, what the bus does, what the tutorial hears.
    auto bind = [&](const char* action, bool radialBlocks, std::function<void(IPlayerControlledBus&)> operate, UserAction report) {
        InputUtil::Condition condition = radialBlocks ? InputUtil::Condition(noOverlayNoRadial) : InputUtil::Condition(noOverlay);
        InputUtil::MapActionTriggerCallback(
            map, action, *this,
            [this, operate = std::move(operate), report](const Engine::InputActionContext&) {
                // The bus may be gone or not yet placed. The action is reported all the same, even
                // though nothing was operated.
                if (IPlayerControlledBus* bus = playerBus.Get()) {
                    operate(*bus);
                }
                Report(report);
            },
            condition);
    };
    // Doors that stay as they were (held open for a ticket, say) were not toggled: the guide waits until they move.
    auto bindDoor = [&](const char* action, std::function<bool(IPlayerControlledBus&)> operate) {
        InputUtil::MapActionTriggerCallback(
            map, action, *this,
            [this, operate = std::move(operate)](const Engine::InputActionContext&) {
                IPlayerControlledBus* bus = playerBus.Get();
                // A missing bus counts as done, as in `bind`; with a bus, only a `true` from
                // `operate` is reported.
                if (bus == nullptr || operate(*bus)) {
                    Report(UserAction::BusToggleDoor);
                }
            },
            InputUtil::Condition(noOverlayNoRadial));
    };
    bindDoor("OpenAllDoors", [](IPlayerControlledBus& bus) { return bus.ToggleAllDoors(); });
    for (int door = 0; door < 4; ++door) {
        // Bus doors count from 0 and action names from 1, so door 0 answers "OpenDoor1" and door 3
        // "OpenDoor4". `door` is captured by value, as the loop variable is gone when the action
        // fires.
        bindDoor(("OpenDoor" + std::to_string(door + 1)).c_str(), [door](IPlayerControlledBus& bus) { return bus.ToggleDoor(door); });
    }
    bind(
        "IndicatorLeft", false, [](IPlayerControlledBus& bus) { bus.ToggleIndicatorState(-1); }, UserAction::BusIndicatorLeft);
    bind(
        "IndicatorRight", false, [](IPlayerControlledBus& bus) { bus.ToggleIndicatorState(1); }, UserAction::BusIndicatorRight);
    bind(
        "IndicatorOff", false, [](IPlayerControlledBus& bus) { bus.ToggleIndicatorState(0); }, UserAction::BusIndicatorOff);
    bind(
        "Ignition", false, [](IPlayerControlledBus& bus) { bus.CycleIgnitionState(); }, UserAction::BusCycleIgnition);
    // The bus needs the release of the horn as well as the press, so this takes the callback with
    // a `pressed` flag instead of the trigger one. The report goes out whichever value the flag
    // has.
    InputUtil::MapActionCallback(
        map, "Horn", *this,
        [this](bool pressed) {
            if (IPlayerControlledBus* bus = playerBus.Get()) {
                bus->SoundHorn(pressed);
            }
            Report(UserAction::BusHorn);
        },
        noOverlay);
    bind(
        "WindshieldWiper", true, [](IPlayerControlledBus& bus) { bus.ToggleWindshieldWiperOnOff(); }, UserAction::BusToggleWindshieldWiper);
    bind(
        "HazardWarning", true, [](IPlayerControlledBus& bus) { bus.ToggleWarningLights(); }, UserAction::BusToggleHazardWarning);
    bind(
        "Lights", true, [](IPlayerControlledBus& bus) { bus.ToggleLights(); }, UserAction::BusToggleLights);
    bind(
        "SpeedLimiter", true, [](IPlayerControlledBus& bus) { bus.ToggleCruiseControl(); }, UserAction::BusToggleSpeedLimiter);
    // These four share one method and are told apart by a single bit each: 1, 2, 4 and 8.
    bind(
        "DriverDoor", false, [](IPlayerControlledBus& bus) { bus.ToggleOptionalFunction(1); }, UserAction::BusToggleDriverDoor);
    bind(
        "DriverWindow", false, [](IPlayerControlledBus& bus) { bus.ToggleOptionalFunction(2); }, UserAction::BusToggleDriverWindow);
    bind(
        "WindowBlinds", false, [](IPlayerControlledBus& bus) { bus.ToggleOptionalFunction(4); }, UserAction::BusToggleWindowBlinds);
    bind(
        "Radio", false, [](IPlayerControlledBus& bus) { bus.ToggleOptionalFunction(8); }, UserAction::BusToggleRadio);
    // Goes to a hook instead of the bus and sends no report, so it does not fit `bind`.
    InputUtil::MapActionTriggerCallback(
        map, "EventInteract", *this,
        [this](const Engine::InputActionContext& context) {
            if (hooks.interactPerformed) {
                hooks.interactPerformed(context);
            }
        },
        noOverlayNoRadial);
    // Leaves the actions off until `EnableIngameMap`, which a gameplay `Start` event calls.
    if (map != nullptr) {
        map->Disable();
    }
}

void PlayerInputManager::OnFocusChanged(bool focused) {
    if (!focused) {
        ReleaseAllInput();
    }
}

void PlayerInputManager::ReleaseAllInput() {
    // Comes before the check for an input system, because the record has to go back to rest even
    // when there is none to tell.
    OnScreenInputDevice::ResetState();
    if (!Engine::InputSystem::HasCurrent()) {
        return;
    }
    Engine::InputSystem& system = Engine::InputSystem::Current();
    // The window may never hear the releases that happen while another one has the focus.
    for (const auto& control : system.Keyboard().Controls()) {
        // Only keys that are still down get a release, and `anyKey` is skipped, so the events name
        // single keys.
        if (control->Name() != "anyKey" && control->IsPressed()) {
            system.Queue(Engine::KeyEvent{control->Name(), false});
        }
    }
    for (const char* button : {"leftButton", "rightButton", "middleButton"}) {
        if (const Engine::InputControl* control = system.Mouse().FindControl(button); control && control->IsPressed()) {
            system.Queue(Engine::MouseButtonEvent{button, false});
        }
    }
    // Fingers marked `fromMouse` are skipped; the mouse buttons were dealt with just above. The
    // others end at their present position, so the release adds no movement.
    for (const Engine::Finger& finger : system.Fingers()) {
        if (!finger.fromMouse) {
            system.Queue(Engine::TouchEvent{finger.id, Engine::TouchPhase::Ended, finger.position});
        }
    }
}

}  // namespace Taviq::Kelvor
