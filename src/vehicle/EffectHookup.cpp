/*
 * Loads, shows and removes the effects that drive events request on a vehicle. `Start` indexes the
 * configured list by kind and begins loading the templates. A start request runs `PlayEffect` as a
 * routine, which waits for the template, then for the instance, then for an optional lifetime.
 * `EndEffect` undoes any of these stages, whether called for an end request, an elapsed lifetime
 * or the component's destruction.
 */
#include "vehicle/EffectHookup.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

void EffectHookup::Start() {
    if (prepared) {
        return;
    }
    prepared = true;
    for (size_t i = 0; i < effects.size(); ++i) {
        Effect& effect = effects[i];
        // The lookup stores positions in `effects`, so the list must not be reordered or shortened
        // after this. Of two entries of one kind the first counts; the later is neither loaded nor
        // shown.
        if (!effectLookup.emplace(effect.Type, i).second) {
            Engine::Log::Error("{} on {} lists effect {} twice", ClassName(), Owner().Name(), static_cast<int>(effect.Type));
            continue;
        }
        // The effect's template is registered content; loading it by address keeps it while the bus lives.
        effect.Handle = Engine::Assets::LoadUntyped(effect.Template, typeid(Engine::Template));
    }
}

EffectHookup::Effect* EffectHookup::Find(EffectType type) {
    auto found = effectLookup.find(type);
    return found == effectLookup.end() ? nullptr : &effects[found->second];
}

bool EffectHookup::IsShown(EffectType type) const {
    auto found = effectLookup.find(type);
    return found != effectLookup.end() && static_cast<bool>(effects[found->second].Instance);
}

void EffectHookup::TriggerEffectStart(EffectType type) {
    // An event may arrive before the component's own start; `prepared` keeps the later call from
    // indexing and loading again.
    if (!prepared) {
        Start();
    }
    Effect* effect = Find(type);
    if (!effect) {
        return;
    }
    // A second start while the first is still on its way would make a second instance that nobody could end.
    if (effect->Run.IsRunning() || effect->Instance || effect->Instancing.IsValid()) {
        return;
    }
    effect->Run = StartRoutine(PlayEffect(type));
}

void EffectHookup::TriggerEffectEnd(EffectType type) {
    if (Effect* effect = Find(type)) {
        EndEffect(*effect);
    }
}

void EffectHookup::EndEffect(Effect& effect) {
    // The routine is stopped before anything is released, or it could resume and store a new
    // instance. Clearing all three members lets `TriggerEffectStart` accept this kind again.
    if (effect.Run.IsRunning()) {
        StopRoutine(effect.Run);
    }
    effect.Run = {};
    if (effect.Instance) {
        Engine::Assets::ReleaseInstance(*effect.Instance);
    }
    effect.Instance = nullptr;
    if (effect.Instancing.IsValid()) {
        effect.Instancing.Release();  // one still being made is destroyed when it arrives
    }
    effect.Instancing = {};
}

Engine::Routine EffectHookup::PlayEffect(EffectType type) {
    Effect* effect = Find(type);
    if (!effect) {
        co_return;
    }
    auto templateLoaded = Engine::Wait::Until([this, type] {
        Effect* e = Find(type);
        return !e || e->Handle.IsDone();
    });
    co_await templateLoaded;
    // Looked up again after each wait, because a pointer into the vector need not survive a
    // suspension.
    effect = Find(type);
    if (!effect || !effect->Handle.Succeeded()) {
        co_return;
    }
    Engine::Object& parent = effect->SpawnPos ? *effect->SpawnPos : Owner();
    effect->Instancing = Engine::Assets::Instantiate(effect->Template, parent);
    auto instanceMade = Engine::Wait::Until([this, type] {
        Effect* e = Find(type);
        return !e || e->Instancing.IsDone();
    });
    co_await instanceMade;
    effect = Find(type);
    if (!effect) {
        co_return;
    }
    effect->Instance = effect->Instancing.Result();
    float lifetime = effect->Timealive;
    if (lifetime > 0.0f) {
        co_await Engine::Wait::Seconds(lifetime);
        if (Effect* e = Find(type)) {
            EndEffect(*e);
        }
    }
}

void EffectHookup::OnDestroy() {
    // Goes through the lookup rather than the list, since only indexed entries had a template
    // loaded.
    for (auto& [type, index] : effectLookup) {
        EndEffect(effects[index]);
        effects[index].Handle.Release();
    }
}

}  // namespace Taviq::Kelvor
