/*
 * Backs the widgets of one cheat menu with getters, setters and actions that look up their target
 * anew at each call and do nothing, or report a fallback, when it is absent. A table pairs titles
 * with these members, and `Init` keeps the input manager that the input options reach through
 * `FindMap`. `ToggleUI` is reached in three ways: from its button, from the bound input action and
 * from the swipe that `Update` tracks from frame to frame.
 */
#include "debug/CheatGameWorld.h"

#include <array>
#include <cmath>

#include <glm/geometric.hpp>

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "app/states/GameStateManager.h"
#include "drive/DriveEvent.h"
#include "drive/DrivingSatisfactionGameplay.h"
#include "drive/passengers/PassengerManager.h"
#include "drive/passengers/PedestrianManager.h"
#include "drive/state/StateDriveRoute.h"
#include "drive/traffic/AITrafficController.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "input/InputUtil.h"
#include "input/PlayerInputManager.h"
#include "roadnet/Environment.h"
#include "vehicle/VehicleCameraRig.h"

namespace Taviq::Kelvor {
namespace {

// Gives null both for an empty reference and for a manager without input, so callers test just the
// map.
Engine::InputActionMap* FindMap(const Engine::Ref<PlayerInputManager>& players, std::string_view map) {
    return players && players->Input() != nullptr ? players->Input()->FindMap(map) : nullptr;
}

}  // namespace

std::span<const CheatDeclaration> CheatGameWorld::Declarations() const {
    using C = CheatGameWorld;
    // Built once, on the first call, and shared by all instances: the entries hold member pointers
    // and receive the menu as an argument. Being static, the table outlives the call, which the
    // returned span relies on. The order here is the order of the declarations.
    static const std::array table{
        CheatOption("Simulation Time of Day", &C::SimulationTimeOfDay, &C::SetSimulationTimeOfDay),
        CheatOption("Player Bus", &C::PlayerBus, &C::SetPlayerBus),
        CheatOption("Traffic", &C::Traffic, &C::SetTraffic),
        CheatOption("Pedestrians", &C::Pedestrians, &C::SetPedestrians),
        CheatOption("Enable Bus Input", &C::EnableBusInput, &C::SetEnableBusInput),
        CheatOption("Enable Free Cam Input", &C::EnableFreeCamInput, &C::SetEnableFreeCamInput),
        CheatAction("Fill Bus with Passengers", &C::FillBusWithPassengers),
        CheatAction("Toggle UI", &C::ToggleUI),
        CheatAction("Toggle Free Camera", &C::ToggleFreeCamerea),
        CheatAction("End Drive", &C::EndDrive),
        CheatAction("End Drive High Rating", &C::EndDriveHighRating),
    };
    return table;
}

void CheatGameWorld::Init(ApplicationManager& applicationManager) {
    CheatMenuBase::Init(applicationManager);
    if (auto* players = applicationManager.Get<PlayerInputManager>()) {
        // Without a player input manager the reference stays empty; `FindMap` then gives null, the
        // input setters do nothing and, with a registry present, their getters report Disabled.
        inputManager = Engine::Ref<PlayerInputManager>(*players);
    }
    InputUtil::MapActionTriggerCallback(FindMap(inputManager, "Cheat"), "ToggleUI", *this, std::function<void()>([this] { ToggleUI(); }));
}

// ---- Options -------------------------------------------------------------------------------------------------

CheatGameWorld::SimulationTimeOfDayType CheatGameWorld::SimulationTimeOfDay() const {
    auto environment = GetWorld().FindComponent<Environment>();
    // The enumeration's values double as the environment's indices, 0 for Noon to 2 for Afternoon,
    // so renumbering them would select other times of day.
    return environment ? static_cast<SimulationTimeOfDayType>(environment->TimeOfDayIndex()) : SimulationTimeOfDayType::Unknown;
}

void CheatGameWorld::SetSimulationTimeOfDay(SimulationTimeOfDayType value) {
    // Unknown is a described enumerator and therefore among the choices, but its -1 is no index to
    // pass on.
    if (value == SimulationTimeOfDayType::Unknown) {
        return;
    }
    if (auto environment = GetWorld().FindComponent<Environment>()) {
        environment->SetTimeOfDayWithIndex(static_cast<int32_t>(value));
    }
}

BusID CheatGameWorld::PlayerBus() const {
    auto* states = Registry() ? Registry()->Get<GameStateManager>() : nullptr;
    auto* drive = states ? states->GetState<StateDriveRoute>() : nullptr;
    return drive ? drive->SpawnedBusID() : BusID::None;
}

void CheatGameWorld::SetPlayerBus(BusID value) {
    auto* states = Registry() ? Registry()->Get<GameStateManager>() : nullptr;
    auto* drive = states ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    // The null test must stand before `SpawnedBusID`. Negative ids and the bus already spawned are
    // ignored, so choosing the same bus again starts no change.
    if (static_cast<int32_t>(value) < 0 || drive == nullptr || value == drive->SpawnedBusID()) {
        return;
    }
    (void)AsyncHelper::LogExceptionIfFaulted(drive->ChangeBus(value));
}

CheatGameWorld::GenericEnabled CheatGameWorld::Traffic() const {
    auto traffic = Pellacor::Flowmere::AITrafficController::Instance();
    // Tests whether an override is present, not its value: the 0 set by `SetTraffic` still counts
    // as Disabled, and so would an override of any other density.
    return traffic && traffic->OverrideDensity ? GenericEnabled::Disabled : GenericEnabled::Enabled;
}

void CheatGameWorld::SetTraffic(GenericEnabled value) {
    auto traffic = Pellacor::Flowmere::AITrafficController::Instance();
    if (!traffic) {
        return;
    }
    if (value == GenericEnabled::Disabled) {
        // The override is in place before the cars go to the pool. Enabling merely removes the
        // override and brings no cars back itself.
        traffic->OverrideDensity = 0;
        traffic->MoveAllCarsToPool();
    } else {
        traffic->OverrideDensity.reset();
    }
}

CheatGameWorld::GenericEnabled CheatGameWorld::Pedestrians() const {
    auto* pedestrians = Registry() ? Registry()->Get<PedestrianManager>() : nullptr;
    return pedestrians != nullptr && pedestrians->OverrideMaxPedestrians ? GenericEnabled::Disabled : GenericEnabled::Enabled;
}

void CheatGameWorld::SetPedestrians(GenericEnabled value) {
    auto* pedestrians = Registry() ? Registry()->Get<PedestrianManager>() : nullptr;
    if (pedestrians == nullptr) {
        return;
    }
    if (value == GenericEnabled::Disabled) {
        pedestrians->OverrideMaxPedestrians = 0;
    } else {
        pedestrians->OverrideMaxPedestrians.reset();
    }
    // Runs for both values, so switching pedestrians back on also clears those present.
    pedestrians->KillPedestrians();
}

CheatGameWorld::GenericEnabled CheatGameWorld::EnableBusInput() const {
    if (!Registry()) {
        return GenericEnabled::Enabled;
    }
    Engine::InputActionMap* map = FindMap(inputManager, "InGame");
    // A missing map reads as Disabled, whereas a missing registry reads as Enabled above.
    return map != nullptr && map->Enabled() ? GenericEnabled::Enabled : GenericEnabled::Disabled;
}

void CheatGameWorld::SetEnableBusInput(GenericEnabled value) {
    if (Engine::InputActionMap* map = FindMap(inputManager, "InGame")) {
        value == GenericEnabled::Enabled ? map->Enable() : map->Disable();
    }
}

CheatGameWorld::GenericEnabled CheatGameWorld::EnableFreeCamInput() const {
    if (!Registry()) {
        return GenericEnabled::Enabled;
    }
    Engine::InputActionMap* map = FindMap(inputManager, "Cheat");
    // The movement action alone stands for the pair; the setter switches the look action along
    // with it.
    Engine::InputAction* movement = map != nullptr ? map->FindAction("FreeCameraMovement") : nullptr;
    return movement != nullptr && movement->Enabled() ? GenericEnabled::Enabled : GenericEnabled::Disabled;
}

void CheatGameWorld::SetEnableFreeCamInput(GenericEnabled value) {
    Engine::InputActionMap* map = FindMap(inputManager, "Cheat");
    if (map == nullptr) {
        return;
    }
    // Switches the two actions singly, because the same map holds "ToggleUI", which disabling the
    // whole map would turn off too.
    for (std::string_view name : {"FreeCameraMovement", "FreeCameraLook"}) {
        if (Engine::InputAction* action = map->FindAction(name)) {
            value == GenericEnabled::Enabled ? action->Enable() : action->Disable();
        }
    }
}

// ---- Actions -------------------------------------------------------------------------------------------------

void CheatGameWorld::FillBusWithPassengers() {
    auto* states = Registry() ? Registry()->Get<GameStateManager>() : nullptr;
    auto* drive = states ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    auto* passengers = Registry() ? Registry()->Get<PassengerManager>() : nullptr;
    if (drive != nullptr && passengers != nullptr) {
        passengers->FillBusWithPassengers(drive->PlayerBus(), 20);
    }
}

void CheatGameWorld::ToggleUI() {
    if (auto group = Owner().GetComponentInParent<Engine::CanvasGroup>()) {
        // Any alpha other than exactly 0 counts as shown: 0.5 goes to 0, and the next call brings
        // 1, not 0.5.
        group->alpha = group->alpha == 0.0f ? 1.0f : 0.0f;
    }
}

void CheatGameWorld::ToggleFreeCamerea() {
    auto* states = Registry() ? Registry()->Get<GameStateManager>() : nullptr;
    auto* drive = states ? states->GetCurrentState<StateDriveRoute>() : nullptr;
    if (drive != nullptr && drive->VehicleCameraController()) {
        drive->VehicleCameraController()->ToggleFreeCamera();
    }
}

void CheatGameWorld::EndDrive() {
    auto* states = Registry() ? Registry()->Get<GameStateManager>() : nullptr;
    if (auto* drive = states ? states->GetState<StateDriveRoute>() : nullptr) {
        drive->EndDrive(true);
    }
}

void CheatGameWorld::EndDriveHighRating() {
    if (auto* satisfaction = Registry() ? Registry()->Get<DrivingSatisfactionGameplay>() : nullptr) {
        // The event has to be reported before the drive ends. Without the satisfaction gameplay
        // the drive still ends, just without it.
        satisfaction->OnDriveEvent(DriveEvent::Debug, true, 1000.0f);
    }
    EndDrive();
}

// ---- The swipe -----------------------------------------------------------------------------------------------

glm::vec2 CheatGameWorld::HalfSumOfTouches(int& count) {
    // Reset first, so that the early return without an input system also reports no touches.
    count = 0;
    glm::vec2 sum(0.0f);
    if (!Engine::InputSystem::HasCurrent()) {
        return sum;
    }
    for (const Engine::Finger& finger : Engine::InputSystem::Current().Fingers()) {
        if (finger.phase != Engine::TouchPhase::Ended) {
            sum += finger.position;
            ++count;
        }
    }
    // The factor is fixed, whatever the count: one finger at (400, 900) gives (200, 450), and two
    // fingers give their midpoint.
    return sum * 0.5f;
}

void CheatGameWorld::Update() {
    int touches = 0;
    const glm::vec2 position = HalfSumOfTouches(touches);
    // Exactly one finger starts or continues a drag. Lifting it or adding a second one ends the
    // drag, and the checks below then judge it.
    if (touches == 1) {
        if (!bDragging) {
            bDragging = true;
            startDragTime = Engine::Time::RealTime();
            dragStartPos = position;
        }
        // Kept each frame because the position of the ending frame is no longer that of the single
        // finger.
        lastDragPos = position;
        return;
    }
    if (!bDragging) {
        return;
    }
    bDragging = false;
    // Both points are at half scale: a finger moving from y 900 to y 600 goes from 450 to 300, a
    // length of 150, which passes the default minimum of 100. A real movement of 200 px or less
    // does not.
    const glm::vec2 drag = lastDragPos - dragStartPos;
    const float length = glm::length(drag);
    // A tap without movement has length 0; the zero direction avoids dividing by it and fails the
    // downward test.
    const glm::vec2 direction = length > 0.00001f ? drag / length : glm::vec2(0.0f);
    // y points up: a swipe down the screen has a negative y.
    if (glm::dot(direction, glm::vec2(0.0f, -1.0f)) > 0.0f && length > minDragDistance &&
        Engine::Time::RealTime() - startDragTime < maxDragTime) {
        ToggleUI();
    }
}

}  // namespace Taviq::Kelvor
