#pragma once

#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

/// The wheels and springs of a 12 t bus on four wheel colliders.
struct BusWheelTuning {
    float wheelbase = 6.0f;           ///< m
    float track = 2.1f;               ///< m
    float radius = 0.48f;             ///< m
    float suspensionDistance = 0.3f;  ///< m
    float spring = 200000.0f;         ///< N/m
    float damper = 20000.0f;          ///< N·s/m
    float mass = 12000.0f;            ///< kg
};

/// The controller tuning of a 12 t two-axle bus with rear drive: heavy and calm, 0 to 50 km/h in about 12 s and from
/// 50 km/h to rest in about 25 m. Forces are per wheel. docs/driving.md holds the measured figures.
[[nodiscard]] VehicleControllerSettings BusDriveSettings();

}  // namespace Taviq::Kelvor
