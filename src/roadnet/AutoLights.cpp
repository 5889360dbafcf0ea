/*
 * Switches the lamps and front-light materials of registered objects with the time of day.
 * `AutoLights::Start` collects the materials, turns the lights off and registers with the manager,
 * which keeps one list of objects with lights off and one with lights on. `Update` moves at most
 * one random object per frame between the lists, so a change spreads gradually, while the street
 * lights' material follows at once.
 */
#include "roadnet/AutoLights.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "roadnet/Environment.h"

namespace Taviq::Kelvor {

namespace {
Engine::InstanceSlot<AutoLightsManager> slot;
}  // namespace

void AutoLights::Validate() {
    // A list that was already filled is kept as it is.
    if (lights.empty()) {
        lights = Owner().GetComponentsInChildren<Engine::Light>(true);
    }
}

void AutoLights::Start() {
    materials.clear();
    auto add = [this](const Engine::Ref<Engine::MeshRenderer>& renderer) {
        if (!renderer) {
            return;
        }
        Engine::MaterialValues* own = &renderer->Values();
        // Compared by address, so a renderer given both as `singleBody` and in `bodies` is stored
        // once.
        if (std::ranges::find(materials, own) == materials.end()) {
            materials.push_back(own);
        }
    };
    add(singleBody);
    std::ranges::for_each(bodies, add);
    if (lights.empty()) {
        return;  // nothing to switch
    }
    SetLightsOn(false);
    if (auto manager = AutoLightsManager::Instance()) {
        manager->Register(*this);
    }
}

void AutoLights::SetLightsOn(bool on) {
    lightsOn = on;
    for (const auto& light : lights) {
        if (light) {
            light->SetEnabled(on);
        }
    }
    for (Engine::MaterialValues* values : materials) {
        values->SetFloat(kFrontLights, on ? 1.0f : 0.0f);
    }
}

void AutoLights::OnDestroy() { materials.clear(); }

Engine::Ref<AutoLightsManager> AutoLightsManager::Instance() { return slot.GetOrFind(); }

void AutoLightsManager::Awake() { slot.Register(*this); }

void AutoLightsManager::OnDestroy() { slot.Unregister(*this); }

void AutoLightsManager::Register(AutoLights& lights) {
    // Makes the object match the list it joins; at night `Update` later picks it from there.
    lights.SetLightsOn(false);
    withLightsOff.emplace_back(lights);
    TryFindEnviroment();
}

void AutoLightsManager::TryFindEnviroment() {
    // At most one search per frame while none is found, however many objects register or ask in
    // that frame.
    if (environment || lastSearch == Engine::Time::Frame()) {
        return;
    }
    lastSearch = Engine::Time::Frame();
    environment = Owner().GetComponentInParent<Environment>();
    if (!environment) {
        environment = GetWorld().FindComponent<Environment>(true);
    }
}

bool AutoLightsManager::TownLightsOn() {
    auto manager = Instance();
    if (!manager) {
        return false;
    }
    // Searched here too, so the answer need not wait for the first `Update`.
    manager->TryFindEnviroment();
    return manager->environment && manager->LightsOnAt(manager->environment->TimeOfDay());
}

void AutoLightsManager::Update() {
    TryFindEnviroment();
    if (!environment) {
        return;
    }
    const bool day = !LightsOnAt(environment->TimeOfDay());
    // With 30 objects in `withLightsOff` at nightfall, the last one lights up on the 30th frame.
    // Later frames find `from` empty and leave the objects alone.
    auto& from = day ? withLightsOn : withLightsOff;
    auto& to = day ? withLightsOff : withLightsOn;
    if (!from.empty()) {
        const auto pick = from.begin() + random.Range(0, static_cast<int>(from.size()));
        Engine::Ref<AutoLights> lights = *pick;
        // Erased before the check, so a destroyed object leaves the lists but uses up this frame's
        // turn.
        from.erase(pick);
        if (lights) {  // one destroyed meanwhile is just dropped
            lights->SetLightsOn(!day);
            to.push_back(lights);
        }
    }
    if (streetLights) {
        streetLights->SetFloat(kEmissionToggle, day ? 0.0f : 1.0f);
    }
}

}  // namespace Taviq::Kelvor
