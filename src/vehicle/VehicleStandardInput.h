#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

class IVehicleInput;
class VehicleController;

enum class ThrottleAndBrakeInput { SingleAxis = 0, SeparateAxes = 1 };

/// Polls the vehicle's input source every physics step and writes steering and pedals into its controller. With
/// continuous forward and reverse, the brake pedal of a standing vehicle reverses and the throttle of one rolling
/// backwards brakes.
class VehicleStandardInput : public Engine::Component {
public:
    static constexpr int kExecutionOrder = -100;  // before the bus and the controller

    Engine::Ref<VehicleController> target;  ///< taken from its own object when empty
    bool continuousForwardAndReverse = true;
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
    bool doReset = false;
};

}  // namespace Taviq::Kelvor
