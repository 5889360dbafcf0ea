#pragma once

#include <deque>
#include <functional>
#include <utility>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "input/InputUtil.h"
#include "vehicle/VehicleInput.h"

namespace Taviq::Kelvor {

class InputMethodManager;
class PlayerInputManager;
class Vehicle;

/// The player's continuous driving inputs, as the bus's physics and camera rig poll them: steering shaped by the
/// player's sensitivity or replaced by tilt, the pedals, and the look inputs turned into camera orbit and look.
/// It reads the actions of "InGame" and "Cheat" through value functions made once, and reports every use to the
/// tutorial.
class KelvorVehicleInput : public VehicleInput {
public:
    /// The steering average over a span of time, so that it smooths the same at 30 and at 60 frames a second.
    class SampleAverageFilter {
    public:
        float window = 50.0f / 60.0f;  ///< s averaged; zeros before the first sample
        /// Adds a sample held for `seconds`; answers the new mean.
        float AddSample(float value, float seconds);
        [[nodiscard]] float Filterd() const { return filterd; }

    private:
        std::deque<std::pair<float, float>> samples;  // value, s
        float filterd = 0.0f;
    };

    bool logInput = false;
    float mouseLookScale = 0.002f;  ///< look per unit of mouse movement
    float mouseDeltaScale = 30.0f;  ///< the mouse's reference-height units per unit of look speed
    /// The player's invert-Y camera setting; off when empty.
    std::function<bool()> invertY;

    void InitDependencies(Engine::Ref<PlayerInputManager> players, Engine::Ref<InputMethodManager> methods);

    [[nodiscard]] float Steering() const override;
    [[nodiscard]] float SteeringFilterd() const override { return steeringFilterd.Filterd(); }
    [[nodiscard]] float Throttle() const override;
    [[nodiscard]] float Brake() const override;
    [[nodiscard]] bool CycleIgnition() const override { return cycleIgnitionAction && cycleIgnitionAction(); }
    [[nodiscard]] bool ChangeCamera() const override { return changeCameraAction && changeCameraAction(); }
    [[nodiscard]] glm::vec2 CameraOrbit() const override { return cameraOrbit; }
    [[nodiscard]] glm::vec3 CameraMovementDelta() const override { return cameraMovementDelta; }
    [[nodiscard]] glm::vec2 CameraLook() const override { return cameraLook; }

    /// Tilt steering, -1 .. 1; 0 while the sensor is off.
    [[nodiscard]] float GyroSteering() const;
    /// The value functions are made.
    [[nodiscard]] bool IsBound() const { return bound; }

public:
    void Start() override;
    void Update() override;

private:
    bool TryBind();
    void UpdateCamera();
    void UpdateUserAction();
    [[nodiscard]] bool InvertY() const { return invertY && invertY(); }

    Engine::Ref<PlayerInputManager> playerInput;
    Engine::Ref<InputMethodManager> inputMethodManager;
    bool bound = false;
    InputUtil::FloatFunction steeringAction, throttleAction, brakeAction, cameraOrbitOptionalEnableAction;
    InputUtil::BoolFunction changeCameraAction, cycleIgnitionAction;
    InputUtil::VectorFunction cameraOrbitAction, cameraOrbitDeltaAction, cameraOrbitOptionalDeltaAction, cameraMovementDeltaAction;
    SampleAverageFilter steeringFilterd;
    bool lastHasOrbitInput = false;
    glm::vec2 cameraOrbit{0.0f};
    glm::vec2 cameraLook{0.0f};
    glm::vec3 cameraMovementDelta{0.0f};
};

/// Switches the indicator off when the averaged steering comes back to the centre after a turn.
class SelfCancelingIndicator : public Engine::Component {
public:
    Engine::Ref<KelvorVehicleInput> vehicleInput;  ///< taken from its own object when empty
    Engine::Ref<Vehicle> vehicle;                  ///< taken from its own object when empty
    float centerThreshold = 0.05f;                 ///< averaged steering at or below which the turn is over
    float autoActivationThreshold = 0.7f;          ///< averaged steering above which a turn arms the cancel

public:
    void Validate() override;
    void Update() override;

private:
    int autoCancel = 0;  // the indicator state to cancel; 0 when nothing is armed
};

}  // namespace Taviq::Kelvor
