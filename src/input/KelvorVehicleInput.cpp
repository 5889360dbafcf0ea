#include "input/KelvorVehicleInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputAction.h"
#include "engine/scene/Object.h"
#include "input/GyroHelper.h"
#include "input/InputMethodManager.h"
#include "input/PlayerInputManager.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

namespace {

[[nodiscard]] bool Approximately0(float v) { return std::abs(v) < std::max(1e-6f * std::abs(v), 8.0f * 1.401298e-45f); }
[[nodiscard]] bool IsZero(glm::vec2 v) { return glm::dot(v, v) < 9.99999944e-11f; }

}  // namespace

float KelvorVehicleInput::SampleAverageFilter::AddSample(float value, float seconds) {
    seconds = std::max(seconds, 0.0f);
    samples.emplace_back(value, seconds);
    float total = 0.0f;
    for (const auto& sample : samples) {
        total += sample.second;
    }
    // Drop what has slid out of the window; the oldest sample keeps the part that is still inside.
    while (!samples.empty() && total - samples.front().second >= window) {
        total -= samples.front().second;
        samples.pop_front();
    }
    float sum = 0.0f;
    float covered = 0.0f;
    for (auto it = samples.rbegin(); it != samples.rend() && covered < window; ++it) {
        float part = std::min(it->second, window - covered);
        sum += it->first * part;
        covered += part;
    }
    filterd = window > 0.0f ? sum / window : value;
    return filterd;
}

void KelvorVehicleInput::InitDependencies(Engine::Ref<PlayerInputManager> players, Engine::Ref<InputMethodManager> methods) {
    playerInput = std::move(players);
    inputMethodManager = std::move(methods);
}

void KelvorVehicleInput::Start() {
    TryBind();
    GyroHelper::EnableGyro();
}

bool KelvorVehicleInput::TryBind() {
    PlayerInputManager* players = playerInput.Get();
    if (bound || players == nullptr || players->Input() == nullptr) {
        return bound;
    }
    const Engine::InputActionMap* map = players->Input()->FindMap("InGame");
    InputUtil::MapActionVector2ToFloat(map, "Steer", false, steeringAction);
    InputUtil::MapActionSource(map, "Steer", steeringSource);
    InputUtil::MapActionValue(map, "Accelerate", throttleAction);
    InputUtil::MapActionValue(map, "Break", brakeAction);
    InputUtil::MapActionTrigger(map, "NextCamera", *this, changeCameraAction);
    InputUtil::MapActionValue(map, "Look", cameraOrbitAction);
    InputUtil::MapActionValue(map, "LookRelative", cameraOrbitDeltaAction);
    InputUtil::MapActionValue(map, "LookOptinalEnable", cameraOrbitOptionalEnableAction);
    InputUtil::MapActionValue(map, "LookOptionalRelative", cameraOrbitOptionalDeltaAction);
    InputUtil::MapActionTrigger(map, "Ignition", *this, cycleIgnitionAction);
    Engine::InputActionMap* cheat = players->Input()->FindMap("Cheat");
    InputUtil::MapActionValue(cheat, "FreeCameraMovement", cameraMovementDeltaAction);
    if (cheat != nullptr) {
        cheat->Enable();
    }
    bound = true;
    return true;
}

float KelvorVehicleInput::GyroSteering() const {
    if (!GyroHelper::IsGyroEnabled() || !inputMethodManager) {
        return 0.0f;
    }
    return inputMethodManager->ApplySteerSensitivityGyro(inputMethodManager->RawGyroToSteerInput(GyroHelper::GetSteerInputRaw()));
}

float KelvorVehicleInput::KeyLock(float speed) const {
    const VehicleController* controller = vehicle.Get();
    if (controller == nullptr) {
        return 1.0f;
    }
    const float maxSteer = glm::radians(controller->settings.maxSteerAngle);
    const float v2 = speed * speed;
    if (maxSteer <= 0.0f || v2 < 1e-4f) {
        return 1.0f;
    }
    const float wheelbase = std::max(controller->Frame().frontPosition - controller->Frame().rearPosition, 1.0f);
    // On a wheelbase L the steer angle a turns the bus on a circle of radius L / tan(a), which pulls v² tan(a) / L.
    const float lock = std::atan(keySteering.sidePull * wheelbase / v2) / maxSteer;
    return std::clamp(lock, std::clamp(keySteering.leastLock, 0.0f, 1.0f), 1.0f);
}

float KelvorVehicleInput::Steering() const {
    const float turned = TurnedWheel();
    return KeysSteer() && !(inputMethodManager && inputMethodManager->IsUsingGyroInput())
               ? turned * KeyLock(vehicle ? vehicle->Speed() : 0.0f)
               : turned;
}

float KelvorVehicleInput::TurnedWheel() const {
    if (inputMethodManager && inputMethodManager->IsUsingGyroInput()) {
        return GyroSteering();
    }
    if (!steeringAction) {
        return 0.0f;
    }
    auto shape = [this](float value) {
        return inputMethodManager ? inputMethodManager->ApplySteerSensitivity(value) : std::clamp(value, -1.0f, 1.0f);
    };
    return shape(KeysSteer() ? keyWheel : steeringAction());
}

bool KelvorVehicleInput::KeysSteer() const {
    // Between physics steps too: a key pressed in a frame without a step has not yet turned the wheel.
    const InputUtil::Source source = steeringSource ? steeringSource() : InputUtil::Source::None;
    return source == InputUtil::Source::None ? keysSteer : source == InputUtil::Source::Digital;
}

void KelvorVehicleInput::FixedUpdate() {
    if (!steeringAction) {
        return;
    }
    if (!vehicle) {
        vehicle = GetComponent<VehicleController>();
    }
    const float raw = std::clamp(steeringAction(), -1.0f, 1.0f);
    keysSteer = KeysSteer();
    if (!keysSteer) {
        keyWheel = raw;  // a key taken up in mid-turn goes on from where the stick left the wheel
        keyRaw = keyHeld = 0.0f;
        return;
    }
    // Towards the centre at the return pace; away from it at a pace that grows with the time the key is held, so
    // that from the centre the wheel stands at (held / turnSeconds)² of its lock.
    const float delta = Engine::Time::Delta();
    const bool returning = raw == 0.0f || raw * keyWheel < 0.0f || std::abs(raw) < std::abs(keyWheel);
    // The hands keep their pace a while after the key is let go: pressed again to the same side soon after, the
    // wheel goes on turning at the pace it had rather than starting slowly again, so that taps in quick succession
    // take a corner, while a lone tap stays small.
    if (raw == 0.0f) {
        keyHeld = std::max(keyHeld - keySteering.paceLoss * delta, 0.0f);
    } else {
        keyHeld = std::min((raw * keyRaw > 0.0f ? keyHeld : 0.0f) + delta, std::max(keySteering.turnSeconds, delta));
        keyRaw = raw;
    }
    float step = 2.0f;
    if (returning && keySteering.returnSeconds > 0.0f) {
        step = delta / keySteering.returnSeconds;
    } else if (!returning && keySteering.turnSeconds > 0.0f) {
        const float turn = keySteering.turnSeconds;
        step = (keyHeld * keyHeld - (keyHeld - delta) * (keyHeld - delta)) / (turn * turn);
    }
    keyWheel += std::clamp(raw - keyWheel, -step, step);
}

float KelvorVehicleInput::Throttle() const {
    const PlayerInputManager* players = playerInput.Get();
    if (!throttleAction || (players && DriveInputHooks::Ask(players->Hooks().blockBusThrottle))) {
        return 0.0f;
    }
    return throttleAction();
}

float KelvorVehicleInput::Brake() const {
    const PlayerInputManager* players = playerInput.Get();
    if (!brakeAction || (players && DriveInputHooks::Ask(players->Hooks().blockBusThrottle))) {
        return 0.0f;
    }
    return brakeAction();
}

void KelvorVehicleInput::Update() {
    if (!TryBind()) {
        return;
    }
    const PlayerInputManager* players = playerInput.Get();
    if (players == nullptr || !players->Hooks().hasDriveState ||
        players->HandleConditionalCallback(PlayerInputManager::ConditionalCallbacks::AnyOverlayOpen)) {
        // Nothing turns the camera behind an overlay: a look held when it opened must not keep turning after release.
        cameraOrbit = glm::vec2(0.0f);
        cameraLook = glm::vec2(0.0f);
        lastHasOrbitInput = false;
        return;
    }
    UpdateCamera();
    UpdateUserAction();
    // What the driver turns, before the lock that keys get at speed: a key held through a turn at 40 km/h is a
    // sharp turn for the indicator, though the wheels turn a sixth as far.
    steeringFilterd.AddSample(TurnedWheel(), Engine::Time::UnscaledDelta());
    if (logInput) {
        Engine::Log::Info("Steering: {}\nThrottle: {}\nBreak: {}\nCameraOrbit: {}, {}\nCameraMovementDelta: {}, {}, {}\nCycleIgnition: {}",
                          Steering(), Throttle(), Brake(), cameraOrbit.x, cameraOrbit.y, cameraMovementDelta.x, cameraMovementDelta.y,
                          cameraMovementDelta.z, CycleIgnition());
    }
}

void KelvorVehicleInput::UpdateCamera() {
    const bool invert = InvertY();
    const PlayerInputManager* players = playerInput.Get();
    const bool radial = players && players->HandleConditionalCallback(PlayerInputManager::ConditionalCallbacks::RadialMenuOpen);
    glm::vec2 look = !radial && cameraOrbitAction ? cameraOrbitAction() : glm::vec2(0.0f);
    glm::vec2 delta = !radial && cameraOrbitDeltaAction ? cameraOrbitDeltaAction() : glm::vec2(0.0f);
    if (cameraOrbitOptionalEnableAction && cameraOrbitOptionalEnableAction() > 0.0f && cameraOrbitOptionalDeltaAction) {
        glm::vec2 mouse = cameraOrbitOptionalDeltaAction() * mouseDeltaScale;
        delta = glm::vec2(-mouseLookScale * mouse.x, (invert ? 1.0f : -1.0f) * mouseLookScale * mouse.y);
    }
    if (!IsZero(look) || lastHasOrbitInput) {
        cameraOrbit = glm::vec2(-look.x, invert ? -look.y : look.y);
        cameraLook = glm::vec2(look.x, invert ? look.y : -look.y);
    } else if (IsZero(delta)) {
        cameraOrbit = cameraLook = glm::vec2(0.0f);
    } else {
        cameraOrbit = glm::vec2(delta.x, -delta.y);
        cameraLook = glm::vec2(delta.x, invert ? delta.y : -delta.y);
    }
    lastHasOrbitInput = !IsZero(look);
    glm::vec2 free = cameraMovementDeltaAction ? cameraMovementDeltaAction() : glm::vec2(0.0f);
    cameraMovementDelta = glm::vec3(free.y, free.x, 0.0f);
}

void KelvorVehicleInput::UpdateUserAction() {
    const PlayerInputManager* players = playerInput.Get();
    if (players == nullptr || !players->Hooks().reportAction) {
        return;
    }
    const auto& report = players->Hooks().reportAction;
    if (!Approximately0(Steering())) {
        report(UserAction::BusSteer);
    }
    if (!Approximately0(Throttle())) {
        report(UserAction::BusThrottle);
    }
    if (!Approximately0(Brake())) {
        report(UserAction::BusBreak);
    }
    if (ChangeCamera()) {
        report(UserAction::ChangeCamera);
    }
    if (!Approximately0(cameraOrbit.x) || !Approximately0(cameraOrbit.y)) {
        report(UserAction::CameraOrbit);
    }
    if (CycleIgnition()) {
        report(UserAction::BusCycleIgnition);
    }
}

void SelfCancelingIndicator::Validate() {
    if (!vehicleInput) {
        vehicleInput = GetComponent<KelvorVehicleInput>();
    }
    if (!vehicle) {
        vehicle = GetComponent<Vehicle>();
    }
}

void SelfCancelingIndicator::Update() {
    if (!vehicleInput || !vehicle) {
        return;
    }
    float a = std::abs(vehicleInput->SteeringFilterd());
    if (autoCancel != 0) {
        if (a <= centerThreshold) {
            vehicle->setIndicator(0);
            autoCancel = 0;
        }
    } else if (a > autoActivationThreshold) {
        autoCancel = vehicle->getIndicatorState();
    }
}

}  // namespace Taviq::Kelvor
