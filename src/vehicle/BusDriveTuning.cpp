/*
 * Builds the drive values of one bus model from JSON text by laying one section's settings over
 * another's. The reading functions write straight into the struct they are given, so a value that
 * is absent or refused leaves what the default or an earlier layer put there. The shared section
 * is applied first, the model's second. The rear controller is filled in a second pass, because it
 * starts as a copy of the finished body controller.
 */
#include "vehicle/BusDriveTuning.h"

#include <cmath>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "app/common/TuningReader.h"

namespace Taviq::Kelvor {

namespace {

/// The brake factor over seconds as (time, value) keys: times from 0 on, factors from 0 to 1 (of the brake force).
void ReadRetarder(const TuningReader& tuning, Engine::Maths::Curve& retarder) {
    auto keys = tuning.Get<std::vector<glm::vec2>>("retarder", false, "it keeps its keys");
    if (!keys) {
        return;
    }
    // The points are gathered apart and handed over after the last key has passed, so one bad key
    // drops the whole list. With the keys (0, 0), (1, 0.5) and (2, 1.5), the third is refused for
    // its factor and the curve stays as it was, not cut to two keys.
    std::vector<std::pair<float, float>> points;
    for (const glm::vec2& key : *keys) {
        // The finiteness tests are needed beside the ranges: ordered comparisons with NaN are
        // false, so a NaN key would pass them, and so would an infinite time, which has no upper
        // limit here.
        if (!std::isfinite(key.x) || !std::isfinite(key.y) || key.x < 0.0f || key.y < 0.0f || key.y > 1.0f) {
            tuning.Fault(fmt::format("retarder: the key ({}, {}) is not a time of 0 or more with a factor from 0 to 1; it keeps its keys",
                                     key.x, key.y));
            return;
        }
        points.emplace_back(key.x, key.y);
    }
    retarder = Engine::Maths::Curve::Linear(points);
}

template <class E>
void ReadEnum(const TuningReader& tuning, std::string_view name, E& out) {
    if (auto read = tuning.Get<E>(name, false, "it keeps its mode")) {
        out = *read;
    }
}

/// The controller's values under the ranges of its settings.
void ReadController(const TuningReader& tuning, VehicleControllerSettings& s) {
    tuning.Read("centerOfMassPosition", s.centerOfMassPosition, Between(0.1f, 0.9f));
    tuning.Read("centerOfMassHeightOffset", s.centerOfMassHeightOffset, Between(-1.0f, 1.0f));
    tuning.Read("maxSpeedForward", s.maxSpeedForward, AtLeast(0.0f));
    tuning.Read("maxSpeedReverse", s.maxSpeedReverse, AtLeast(0.0f));
    tuning.Read("tireFriction", s.tireFriction, Between(0.0f, 3.0f));
    tuning.Read("rollingResistance", s.rollingResistance, Between(0.0f, 1.0f));
    tuning.Read("antiRoll", s.antiRoll, Between(0.0f, 1.0f));
    tuning.Read("maxSteerAngle", s.maxSteerAngle, Between(0.0f, 89.0f));
    tuning.Read("aeroDrag", s.aeroDrag, Between(0.0f, 4.0f));
    tuning.Read("aeroDownforce", s.aeroDownforce, Between(0.0f, 2.0f));
    tuning.Read("driveBalance", s.driveBalance, Between(0.0f, 1.0f));
    tuning.Read("brakeBalance", s.brakeBalance, Between(0.0f, 1.0f));
    tuning.Read("tireFrictionBalance", s.tireFrictionBalance, Between(0.3f, 0.7f));
    tuning.Read("aeroBalance", s.aeroBalance, Between(0.0f, 1.0f));
    tuning.Read("handlingBias", s.handlingBias, Between(0.0f, 1.0f));
    tuning.Read("maxDriveForce", s.maxDriveForce, AtLeast(0.0f));
    tuning.Read("forceCurveShape", s.forceCurveShape, Between(0.0001f, 0.9999f));
    tuning.Read("maxDriveSlip", s.maxDriveSlip, AtLeast(0.0f));
    tuning.Read("driveForceToMaxSlip", s.driveForceToMaxSlip, AtLeast(1.0f));
    tuning.Read("maxBrakeForce", s.maxBrakeForce, AtLeast(0.0f));
    tuning.Read("brakeForceToMaxSlip", s.brakeForceToMaxSlip, AtLeast(1.0f));
    ReadEnum(tuning, "brakeMode", s.brakeMode);
    tuning.Read("maxBrakeSlip", s.maxBrakeSlip, AtLeast(0.0f));
    tuning.Read("maxBrakeRatio", s.maxBrakeRatio, Between(0.0f, 1.0f));
    ReadEnum(tuning, "handbrakeMode", s.handbrakeMode);
    tuning.Read("maxHandbrakeSlip", s.maxHandbrakeSlip, AtLeast(0.0f));
    tuning.Read("maxHandbrakeRatio", s.maxHandbrakeRatio, Between(0.0f, 1.0f));
    tuning.Read("tractionControl", s.tractionControl);
    tuning.Read("tractionControlRatio", s.tractionControlRatio, Between(0.0f, 1.0f));
    tuning.Read("brakeAssist", s.brakeAssist);
    tuning.Read("brakeAssistRatio", s.brakeAssistRatio, Between(0.0f, 1.0f));
    tuning.Read("steeringLimit", s.steeringLimit);
    tuning.Read("steeringLimitRatio", s.steeringLimitRatio, Between(0.0f, 1.0f));
    tuning.Read("steeringAssist", s.steeringAssist);
    tuning.Read("steeringAssistRatio", s.steeringAssistRatio, Between(0.0f, 1.0f));
    ReadRetarder(tuning, s.retarder);
    tuning.Read("sleepVelocity", s.sleepVelocity, Between(0.0f, 0.5f));
    tuning.Read("defaultGroundGrip", s.defaultGroundGrip, AtLeast(0.0f));
    tuning.Read("defaultGroundDrag", s.defaultGroundDrag, AtLeast(0.0f));
    tuning.ReportUnknown();
}

void ReadWheels(const TuningReader& tuning, BusWheelTuning& w) {
    tuning.Read("mass", w.mass, AtLeast(1.0f));
    tuning.Read("radius", w.radius, Between(0.1f, 1.5f));
    tuning.Read("suspensionDistance", w.suspensionDistance, Between(0.01f, 1.0f));
    tuning.Read("spring", w.spring, AtLeast(0.0f));
    tuning.Read("damper", w.damper, AtLeast(0.0f));
    tuning.ReportUnknown();
}

void ReadTransmission(const TuningReader& tuning, TransmissionSettings& t) {
    // The two speeds are read as one pair, so that the order between them can be judged as well as
    // the lower limit of 0 that they share.
    tuning.ReadOrdered("idleRpm", t.idleRpm, "maxRpm", t.maxRpm, true, AtLeast(0.0f));
    tuning.Read("wheelsToEngineRatio", t.wheelsToEngineRatio, AtLeast(0.0f));
    tuning.Read("throttleRpmBoost", t.throttleRpmBoost, AtLeast(0.0f));
    tuning.Read("gears", t.gears, AtLeast(1));
    tuning.ReadOrdered("gearDownRpm", t.gearDownRpm, "gearUpRpm", t.gearUpRpm, true, AtLeast(0.0f));
    tuning.Read("gearUpRpmRate", t.gearUpRpmRate, AtLeast(0.0f));
    tuning.Read("gearDownRpmRate", t.gearDownRpmRate, AtLeast(0.0f));
    tuning.Read("wheelsRpmChangeRateLimit", t.wheelsRpmChangeRateLimit, AtLeast(0.0f));
    tuning.ReportUnknown();
}

}  // namespace

BusDriveTuning BusDriveTuning::FromJson(std::string_view text, const std::string& file, const std::string& model) {
    BusDriveTuning tuning;
    std::vector<TuningReader> layers{TuningReader::Section(text, file, "Bus")};
    if (!model.empty()) {
        layers.push_back(TuningReader::Section(text, file, model));
    }
    // A later layer writes over an earlier one value by value, not object by object. If "Bus" sets
    // the wheel mass to 14000 and the model's section gives a spring of 50000 but no mass, the
    // result has mass 14000 and spring 50000.
    for (const TuningReader& layer : layers) {
        ReadWheels(layer.Object("wheels"), tuning.wheels);
        ReadController(layer.Object("VehicleController"), tuning.controller);
        ReadTransmission(layer.Object("Transmission"), tuning.transmission);
    }
    // The rear part is the body with the rear's own changes, the shared ones first and then the model's.
    tuning.rearController = tuning.controller;
    // This can't be merged into the loop above, or the copy would miss the model's body values. A
    // shared rear value also wins over the model's body value: with a `maxBrakeForce` of 11000 for
    // the model's body and 7000 in the shared rear object, the body gets 11000 and the rear 7000,
    // unless the model has a rear value too.
    for (const TuningReader& layer : layers) {
        ReadController(layer.Object("rearVehicleController"), tuning.rearController);
        // The layer's own report waits until here because `rearVehicleController` is first asked
        // for in this loop.
        layer.ReportUnknown();
    }
    return tuning;
}

}  // namespace Taviq::Kelvor
