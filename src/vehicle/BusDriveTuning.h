#pragma once

#include <string>
#include <string_view>

#include "vehicle/Transmission.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

/// The springs under a bus of `mass`: a heavier or lighter body's springs and dampers scale with its own mass, and
/// the controller's forces with the masses it drives and brakes. The defaults are a plain wheel collider's.
struct BusWheelTuning {
    float mass = 12000.0f;            ///< kg that these springs carry and that the forces are given for
    float radius = 0.5f;              ///< m, for a wheel model that gives no height of its own
    float suspensionDistance = 0.3f;  ///< m
    float spring = 35000.0f;          ///< N/m
    float damper = 4500.0f;           ///< N·s/m
};

/// How a bus model drives, as the buses' tuning file gives it: its springs, the controller of its body (and of an
/// articulated bus's rear part) and the gearbox that its sound and rev counter follow. Forces are per wheel.
struct BusDriveTuning {
    BusWheelTuning wheels;
    VehicleControllerSettings controller;
    /// An articulated bus's rear part: the body's values with the rear's own changes over them.
    VehicleControllerSettings rearController;
    TransmissionSettings transmission;

    /// The values that the file's object "Bus" gives every model, with those of the object named after `model` over
    /// them; an empty name reads the shared values alone. A bad or unknown value is logged naming the file and the
    /// value and keeps what it had; empty text leaves the defaults (whoever read the file has said why).
    [[nodiscard]] static BusDriveTuning FromJson(std::string_view text, const std::string& file, const std::string& model = {});
};

}  // namespace Taviq::Kelvor
