#include "vehicle/BusDriveTuning.h"

namespace Taviq::Kelvor {

VehicleControllerSettings BusDriveSettings() {
    VehicleControllerSettings s;
    s.maxDriveForce = 11000.0f;  // two driven wheels: 1.8 m/s² at rest, less the rolling resistance
    s.driveBalance = 0.0f;
    s.maxBrakeForce = 12500.0f;  // four braked wheels: 4.2 m/s²
    s.driveForceToMaxSlip = 6000.0f;
    s.brakeForceToMaxSlip = 6000.0f;
    s.maxSpeedForward = 22.0f;
    s.maxSpeedReverse = 5.0f;
    s.maxSteerAngle = 45.0f;
    s.antiRoll = 0.5f;
    s.aeroDrag = 3.0f;
    s.centerOfMassPosition = 0.45f;
    s.centerOfMassHeightOffset = 0.6f;  // 1.2 m above the road, for a visible lean and dip
    s.rollingResistance = 0.05f;
    s.retarder = Engine::Maths::Curve::Linear({{0.0f, 0.02f}, {1.0f, 0.02f}, {3.0f, 0.08f}});
    return s;
}

}  // namespace Taviq::Kelvor
