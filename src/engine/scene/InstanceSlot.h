#pragma once

#include "engine/core/Global.h"
#include "engine/core/Ref.h"
#include "engine/scene/World.h"

namespace Engine {

/// The one live instance of a component class that others look up instead of being handed it. The instance
/// registers itself (in `Awake` or wherever it becomes usable) and unregisters in `OnDestroy`; a later instance
/// replaces an earlier one. Declare it once, at namespace scope in a .cpp file, like any `Global`:
///
///     Engine::InstanceSlot<TrafficMapper> slot;
///     void TrafficMapper::Awake() { slot.Register(*this); }
template <class T>
class InstanceSlot {
public:
    /// The registered instance; empty when none is, or when it is gone.
    [[nodiscard]] Ref<T> Get() { return *slot; }

    /// The registered instance, or else the first of its class in the current world, inactive ones included,
    /// which is then kept until it goes. Empty when there is neither.
    [[nodiscard]] Ref<T> GetOrFind() {
        if (!*slot && World::HasCurrent()) {
            *slot = World::Current().FindComponent<T>(true);
        }
        return *slot;
    }

    void Register(T& instance) { *slot = Ref<T>(instance); }

    /// Empties the slot when `instance` holds it; one that has replaced it stays.
    void Unregister(const T& instance) {
        if (slot->Get() == &instance) {
            slot->Reset();
        }
    }

private:
    Global<Ref<T>> slot;
};

}  // namespace Engine
