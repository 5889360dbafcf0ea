#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// Advances the physics world by hand, at most once per frame, while the engine's automatic stepping is off. The
/// physics module sets the two hooks when it wires the component; unset, the component does nothing.
class CustomPhysicsLoop : public Engine::Component {
public:
    /// Whether the engine steps physics by itself.
    std::function<bool()> autoSimulation;
    /// Advances the physics world by that many seconds.
    std::function<void(float seconds)> step;

    void FixedUpdate() override;

private:
    int64_t lastUpdateFrame = -1;
};

}  // namespace Taviq::Kelvor
