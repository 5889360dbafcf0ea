/*
 * Shows the lamps of traffic cars. Each frame a car's state is boiled down to a small bit mask,
 * and only when the mask changes do the lamp renderers get another value set and the beams get
 * switched. The value sets are shared between cars, one for each mask. A second component asks for
 * hazard lights while it is enabled, through a request count on the car's lights.
 */
#include "drive/traffic/AITrafficCarLights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "drive/traffic/AITrafficController.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "roadnet/AutoLights.h"

namespace Pellacor::Flowmere {

namespace {

constexpr float kTailLampLevel = 0.15f;  ///< share of the brake lamps' light that the tail lamps show

/// One set of lamp values for each combination of lamps, shared by every car that shows it.
struct LampValueSets {
    std::array<std::shared_ptr<Engine::MaterialValues>, 16> sets;
};
Engine::Global<LampValueSets> lampValues;

// `lamps` must lie in 0 to 15, as it indexes the array directly. Sets are built on first use: 3
// (position and head) gives a brake value of 0.15, 7 adds braking and gives 1. Changing a returned
// set would change every car that shows it.
std::shared_ptr<Engine::MaterialValues> ValuesFor(int lamps) {
    auto& set = lampValues->sets[static_cast<size_t>(lamps)];
    if (!set) {
        set = std::make_shared<Engine::MaterialValues>();
        set->SetFloat(AITrafficCarLights::shaderPropertyPosition, (lamps & 1) != 0 ? 1.0f : 0.0f);
        set->SetFloat(AITrafficCarLights::shaderPropertyNear, (lamps & 2) != 0 ? 1.0f : 0.0f);
        // A car's tail lamps are its brake lamps, dimmed: lit with the headlamps, brightening as it brakes.
        set->SetFloat(AITrafficCarLights::shaderPropertyBrake, (lamps & 4) != 0 ? 1.0f : (lamps & 2) != 0 ? kTailLampLevel : 0.0f);
        set->SetFloat(AITrafficCarLights::shaderPropertyLeftIndicator, (lamps & 8) != 0 ? 1.0f : 0.0f);
        set->SetFloat(AITrafficCarLights::shaderPropertyRightIndicator, (lamps & 8) != 0 ? 1.0f : 0.0f);
    }
    return set;
}

}  // namespace

void AITrafficCarLights::Start() {
    if (!car) {
        car = GetComponent<AITrafficCar>();
    }
    // A list that is already filled is kept; the search by shader, and below by material name,
    // runs only for an empty one.
    if (renderers.empty()) {
        for (auto& renderer : Owner().GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            const bool lit = std::ranges::any_of(renderer->materials, [&](const auto& m) { return m && m->shader == lampShader; });
            if (lit) {
                renderers.push_back(renderer);
            }
        }
    }
    if (beams.empty()) {
        for (auto& renderer : Owner().GetComponentsInChildren<Engine::MeshRenderer>(true)) {
            if (std::ranges::any_of(renderer->materials, [&](const auto& m) { return m && m->name == beamMaterial; })) {
                beams.push_back(renderer);
            }
        }
    }
    for (auto& beam : beams) {
        if (beam) {
            beam->SetEnabled(false);  // until the first frame says the head lamps are on
        }
    }
}

void AITrafficCarLights::LateUpdate() {
    int lamps = 0;
    if (car && car->IsActive() && !car->IsStatic()) {
        lamps |= kPosition;
        lamps |= Taviq::Kelvor::AutoLightsManager::TownLightsOn() ? kHead : 0;
        lamps |= car->IsBraking() ? kBrake : 0;
    }
    // Unlike the lamps above, hazards do not require a non-static car, so a static one can still
    // blink.
    if (HazardsOn() && car && car->IsActive()) {
        // The duration is that of one half of the blink. At 0.4 s, 0.3 s after the start gives
        // phase 0 (lit), 0.5 s gives 1 (dark) and 0.9 s gives 2 (lit). The lower bound keeps a
        // zero duration from dividing by zero.
        const double phases = (Engine::Time::GameTime() - hazardsSince) / std::max(hazardBlinkDuration, 0.05f);
        lamps |= static_cast<int64_t>(std::floor(phases)) % 2 == 0 ? kIndicators : 0;
    }
    if (lamps == shown) {
        return;
    }
    shown = lamps;
    auto values = ValuesFor(lamps);
    for (auto& renderer : renderers) {
        if (renderer) {
            renderer->values = values;
        }
    }
    for (auto& beam : beams) {
        if (beam) {
            beam->SetEnabled((lamps & kHead) != 0);
        }
    }
}

void AITrafficCarLights::SetHazards(bool on) {
    // Only the first request starts the clock, so a second one does not disturb the blink. Two
    // requests and one release leave a count of 1.
    if (on && hazardRequests++ == 0) {
        hazardsSince = Engine::Time::GameTime();
    }
    if (!on) {
        hazardRequests = std::max(hazardRequests - 1, 0);
    }
}

void AITrafficCarHazards::OnEnable() {
    lights = Owner().GetComponentInParent<AITrafficCarLights>();
    if (lights) {
        lights->SetHazards(true);
    }
}

void AITrafficCarHazards::OnDisable() {
    if (lights) {
        lights->SetHazards(false);
    }
    // Forgotten after the release, so one request is not released twice.
    lights = nullptr;
}

}  // namespace Pellacor::Flowmere
