/*
 * Switches a scene's vegetation object to match the graphics option. If a loading suppresses
 * vegetation when the component starts, a routine hides it and waits for the flag to clear;
 * otherwise Update follows the option from frame to frame.
 */
#include "settings/VegetationSettings.h"

#include "engine/core/Global.h"
#include "engine/scene/Object.h"
#include "settings/GraphicsOptions.h"

namespace Taviq::Kelvor {

namespace {

struct Suppression {
    bool whileLoading = false;
};
Engine::Global<Suppression> suppression;

}  // namespace

bool VegetationSettings::SupressWhileLoading() { return suppression->whileLoading; }
void VegetationSettings::SetSupressWhileLoading(bool suppress) { suppression->whileLoading = suppress; }

void VegetationSettings::Start() {
    if (SupressWhileLoading() && VegetationSettingsOption::Enabled()) {
        waiting = StartRoutine(WaitForLoading());
    } else {
        Show(VegetationSettingsOption::Enabled());
    }
}

void VegetationSettings::Update() {
    // While the routine waits it alone decides; without this check the trees would appear during
    // the loading.
    if (!waiting.IsRunning()) {
        Show(VegetationSettingsOption::Enabled());
    }
}

void VegetationSettings::OnDisable() { waiting = {}; }

Engine::Routine VegetationSettings::WaitForLoading() {
    const auto frame = Engine::Wait::Frames(1);
    Show(false);
    while (SupressWhileLoading()) {
        co_await frame;
    }
    Show(VegetationSettingsOption::Enabled());
    waiting = {};
}

void VegetationSettings::Show(bool visible) {
    // Update asks again and again, so the object is touched only when its state differs.
    if (vegetationSystem && vegetationSystem->ActiveSelf() != visible) {
        vegetationSystem->SetActive(visible);
    }
}

}  // namespace Taviq::Kelvor
