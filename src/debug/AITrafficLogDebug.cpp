/*
 * Destroys the component's owner as it is enabled, unless `overrideDestroy` is set.
 */
#include "debug/AITrafficLogDebug.h"

#include "engine/scene/Object.h"

namespace Taviq::Kelvor {

void AITrafficLogDebug::OnEnable() {
    if (!overrideDestroy) {
        Owner().Destroy();
    }
}

}  // namespace Taviq::Kelvor
