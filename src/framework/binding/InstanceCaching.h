#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Object.h"

namespace Taviq::Bindings {

/// What a binding that makes a copy of a template per item does with the copy of an item no longer shown: destroy it
/// at once, keep it hidden while the binding is enabled, or keep it hidden for good.
enum class InstanceCaching { Never = 0, WhileActive = 1, Forever = 2 };

/// A disabled binding's copies, by item: kept hidden under `Forever`, destroyed and forgotten otherwise.
template <class Instances>
void ReleaseInstances(Instances& instances, InstanceCaching caching) {
    for (auto& [item, instance] : instances) {
        if (!instance) {
            continue;
        }
        if (caching == InstanceCaching::Forever) {
            instance->SetActive(false);
        } else {
            instance->Destroy();
        }
    }
    if (caching != InstanceCaching::Forever) {
        instances.clear();
    }
}

}  // namespace Taviq::Bindings
