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
class VehicleController;

/// How a key turns the wheel. A key is only ever off or full on, so it turns the wheel over a while rather than
/// throwing it to the lock, lets it come back to the centre when released, and turns it less far the faster the bus
/// goes, as a driver does: a tap corrects the line and a held key takes a corner. A driver's hands start slowly and
/// speed up, so the wheel turns slowly in the first moments of a press and faster the longer it is held: a short tap
/// moves it a little, and a held key still finds the lock in a second and a half. The stick, the touch wheel and
/// tilt steer directly.
struct KeySteeringSettings {
    /// s a key held from the centre takes to turn the wheel to its lock; it has turned a quarter of the way at half
    /// that time.
    float turnSeconds = 1.5f;
    float returnSeconds = 0.4f;  ///< s the wheel takes back from the lock to the centre, also when the other key turns it over
    /// s of the pace that the hands have gathered by holding a key that they lose for each second it is let go; a key
    /// pressed again to the same side goes on at the pace that is left.
    float paceLoss = 1.0f;
    /// m/s² of sideways pull at which a held key's lock stops once the bus is under way: the lock is the angle that
    /// gives this pull at the present speed, so it narrows as the square of the speed.
    float sidePull = 2.5f;
    float leastLock = 0.1f;  ///< share of the full lock that a held key gives at any speed
};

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

    static constexpr int kExecutionOrder = -110;  // the wheel moves before the standard input reads it

    bool logInput = false;
    KeySteeringSettings keySteering;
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
    /// The share of the full lock that a held key gives at `speed` (m/s).
    [[nodiscard]] float KeyLock(float speed) const;

public:
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

private:
    bool TryBind();
    void UpdateCamera();
    void UpdateUserAction();
    [[nodiscard]] bool InvertY() const { return invertY && invertY(); }
    /// A key or button steers now, or was the last to steer while nothing does.
    [[nodiscard]] bool KeysSteer() const;
    /// How far the driver has turned the wheel, -1 .. 1: the stick, the tilt, or the keys' wheel as it has come round.
    [[nodiscard]] float TurnedWheel() const;

    Engine::Ref<PlayerInputManager> playerInput;
    Engine::Ref<InputMethodManager> inputMethodManager;
    Engine::Ref<VehicleController> vehicle;  // for the speed and the lock of key steering; none off a bus
    bool bound = false;
    InputUtil::SourceFunction steeringSource;
    InputUtil::FloatFunction steeringAction, throttleAction, brakeAction, cameraOrbitOptionalEnableAction;
    InputUtil::BoolFunction changeCameraAction, cycleIgnitionAction;
    InputUtil::VectorFunction cameraOrbitAction, cameraOrbitDeltaAction, cameraOrbitOptionalDeltaAction, cameraMovementDeltaAction;
    SampleAverageFilter steeringFilterd;
    bool lastHasOrbitInput = false;
    bool keysSteer = false;  // the last control that steered was a key or button, so the key wheel answers
    float keyWheel = 0.0f;   // -1 .. 1: how far the keys have turned the wheel, before sensitivity and lock
    float keyRaw = 0.0f;     // the side the keys steered to last: -1 or 1; 0 before any
    float keyHeld = 0.0f;    // s that the key of that side has been held, less what letting it go has lost since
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
