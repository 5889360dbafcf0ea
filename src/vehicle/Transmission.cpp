/*
 * Simulates a gearbox from wheel spin alone. Each frame the mean rate of the driven wheels is
 * followed at a limited pace, gear and raw engine rpm are worked out afresh from it, and the shown
 * engine rpm eases towards the raw one. Update copies gear to lastGear after the step, which is
 * how the next step notices a shift.
 */
#include "vehicle/Transmission.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "vehicle/VehicleController.h"

namespace Taviq::Kelvor {

void Transmission::OnEnable() {
    if (!vehicleController) {
        vehicleController = GetComponent<VehicleController>();
    }
    wheelsRpm = 0.0f;
    engineRpmDamp = settings.gearDownRpmRate;
}

float Transmission::SampleAverageWheelRate() const {
    if (!vehicleController) {
        return 0.0f;
    }
    float sum = 0.0f;
    int count = 0;
    for (const WheelData& wd : vehicleController->wheelData()) {
        if (wd.wheel.drive) {
            sum += wd.angularVelocity;
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

void Transmission::Update() {
    UpdateEngine(Engine::Time::Delta());
    lastGear = gear;
}

void Transmission::UpdateEngine(float dt) {
    const TransmissionSettings& s = settings;
    // rad/s to degrees per second, then to rpm: 10 rad/s gives about 95.5.
    float target = SampleAverageWheelRate() * 57.29578f / 6.0f;
    float step = s.wheelsRpmChangeRateLimit * dt;
    if (std::abs(target - wheelsRpm) <= step) {
        wheelsRpm = target;
    } else {
        wheelsRpm += target - wheelsRpm >= 0.0f ? step : -step;
    }
    float e = wheelsRpm * s.wheelsToEngineRatio;
    float r = 0.0f;
    if (std::abs(wheelsRpm) < 1.0f) {
        gear = 0;
        r = std::abs(e) + s.idleRpm;
    } else if (e >= 0.0f) {
        float diff = s.gearUpRpm - s.idleRpm;
        if (e < diff || s.gears < 2) {
            gear = 1;
            r = e + s.idleRpm;
        } else {
            float span = s.gearUpRpm - s.gearDownRpm;
            float d = span > 0.0f ? (e - diff) / span : 0.0f;
            // With the default settings, 500 wheel rpm give e = 8000, diff = 4400 and span = 2500:
            // d is 1.44, so gear 3 at 2500 + 3600 - 2500 = 3600 rpm.
            gear = static_cast<int>(d) + 2;
            if (gear > s.gears) {
                gear = s.gears;
                // The top gear has no next one to shift to, so its rpm climbs on until the clamp
                // to maxRpm below.
                r = s.gearDownRpm + e - diff - span * static_cast<float>(s.gears - 2);
            } else {
                r = s.gearDownRpm + std::clamp(e - diff - span * std::floor(d), 0.0f, std::max(span, 0.0f));
            }
        }
    } else {
        gear = -1;
        r = std::abs(e) + s.idleRpm;
    }
    if (gear != lastGear) {
        engineRpmDamp = gear > lastGear ? s.gearUpRpmRate : s.gearDownRpmRate;
    }
    // The share is held to 1 so that a long frame lands on the target and does not overshoot it.
    engineRpm += (std::clamp(r, 10.0f, std::max(s.maxRpm, 10.0f)) - engineRpm) * std::clamp(engineRpmDamp * dt, 0.0f, 1.0f);
}

}  // namespace Taviq::Kelvor
