/*
 * Adjusts the traffic controller's density to the measured frame time. A routine runs from
 * enabling to disabling and calls Tick after each real-time interval.
 */
#include "drive/traffic/DynamicTrafficScaling.h"

#include <algorithm>

#include "drive/traffic/AITrafficController.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

void DynamicTrafficScaling::Validate() {
    // The minimum is settled first because the maximum is raised to it; std::clamp in Tick needs
    // the minimum not to exceed the maximum.
    minTrafficDensity = std::max(minTrafficDensity, 0);
    maxTrafficDensity = std::max(maxTrafficDensity, minTrafficDensity);
    updateIntervall = std::max(updateIntervall, 0.0f);
}

void DynamicTrafficScaling::OnEnable() {
    if (!controller) {
        controller = Owner().GetComponent<Pellacor::Flowmere::AITrafficController>();
    }
    // Stopping a routine that still runs keeps two from adjusting the density side by side.
    if (scaling.IsRunning()) {
        StopRoutine(scaling);
    }
    scaling = StartRoutine(Scale());
}

void DynamicTrafficScaling::OnDisable() {
    // A routine outlives its component's disabling; the scaling must not.
    if (scaling.IsRunning()) {
        StopRoutine(scaling);
    }
}

void DynamicTrafficScaling::Tick() {
    if (!controller) {
        return;
    }
    int& density = controller->settings.density;
    if (overrideDensity) {
        // The override value is used as it is, without the minimum and maximum.
        density = overrideDensityValue;
        return;
    }
    // Positive means over budget: a usage of 1.10 gives 0.10, above the default 0.05, so a density
    // of 15 drops to 10.
    const float usage = DetermineTargetTimeUsage(frameSavetyMarginMs) - 1.0f;
    if (usage > scaleMinTimeOff) {
        density = std::clamp(density - maxTrafficDensityChangePerUpdate, minTrafficDensity, maxTrafficDensity);
    } else if (usage < -scaleMinTimeOff) {
        density = std::clamp(density + maxTrafficDensityChangePerUpdate, minTrafficDensity, maxTrafficDensity);
    }
}

Engine::Routine DynamicTrafficScaling::Scale() {
    while (true) {
        const auto wait = Engine::Wait::RealSeconds(updateIntervall);
        co_await wait;
        Tick();
    }
}

}  // namespace Taviq::Kelvor
