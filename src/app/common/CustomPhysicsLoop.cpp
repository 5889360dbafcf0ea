#include "app/common/CustomPhysicsLoop.h"

#include "engine/core/Time.h"

namespace Taviq::Kelvor {

void CustomPhysicsLoop::FixedUpdate() {
    int64_t frame = Engine::Time::Frame();
    if (lastUpdateFrame == frame) {
        return;  // several steps in one frame: only the first acts
    }
    lastUpdateFrame = frame;
    bool automatic = !autoSimulation || autoSimulation();
    float delta = Engine::Time::Delta();
    if (!automatic && delta != 0.0f && step) {
        step(delta);
    }
}

}  // namespace Taviq::Kelvor
