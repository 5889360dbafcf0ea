/*
 * Starts one instance of the looping event when the component is enabled, then stops and releases
 * it when disabled.
 */
#include "settings/audio/AmbienceLoop.h"

namespace Taviq::Kelvor {

void AmbienceLoop::OnEnable() {
    if (event.empty() || !Engine::AudioSystem::HasCurrent() || instance.IsValid()) {
        return;
    }
    instance = Engine::AudioSystem::Current().CreateInstance(event);
    instance.Start();
}

void AmbienceLoop::OnDisable() {
    instance.Stop(true);
    instance.Release();
    instance = {};
}

}  // namespace Taviq::Kelvor
