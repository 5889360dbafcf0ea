#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

class IVehicleInput;
class VehicleController;

enum class ThrottleAndBrakeInput { SingleAxis = 0, SeparateAxes = 1 };

/// Polls the vehicle's input source every physics step and writes steering and pedals into its controller. With
/// continuous forward and reverse, the brake pedal of a standing vehicle reverses and the throttle of one rolling
/// backwards brakes. A pedal that brought the vehicle to a stop holds it there: the brake until it is pressed afresh,
/// the throttle until it is pressed afresh or has been held on at the standstill for `forwardDelay`.
class VehicleStandardInput : public Engine::Component {
public:
    static constexpr int kExecutionOrder = -100;  // before the bus and the controller

    Engine::Ref<VehicleController> target;  ///< taken from its own object when empty
    bool continuousForwardAndReverse = true;
    float forwardDelay = 1.0f;  ///< s the throttle that stopped a reversing vehicle holds it at the standstill before it drives forwards
    ThrottleAndBrakeInput throttleAndBrakeInput = ThrottleAndBrakeInput::SingleAxis;  ///< kept, not used
    bool handbrakeOverridesThrottle = false;
    /// Taken from its own object when enabled, unless set.
    Engine::Ref<IVehicleInput> input;

    void Update() override;
    void FixedUpdate() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Applies continuous forward and reverse to the pedals at `speed` (m/s, signed).
    void ForwardAndReverse(float speed, float& throttle, float& brake);

    bool doReset = false;
    bool brakeStopped = false;     ///< the brake went down while the vehicle rolled forwards and has stayed down
    bool throttleStopped = false;  ///< the throttle went down while the vehicle rolled backwards and has stayed down
    float stoppedFor = 0.0f;       ///< s the throttle that stopped the vehicle has been held at the standstill
};

}  // namespace Taviq::Kelvor
