#pragma once

#include "engine/animation/AnimatorController.h"

namespace Taviq::Kelvor {

/// On entering the idle states: one of the four idles ("IdleIndex" 0 to 3) from a random point of its cycle
/// ("FrameOffset"), so that people waiting together do not move in step.
class NPCRandomIdleBehaviour : public Engine::AnimatorBehaviour {
public:
    static constexpr int IdleCount = 4;
    void OnEnter(Engine::Animator& animator) override;
};

/// On entering the walking states: one of the two walks ("WalkingIndex" 0 or 1) from a random point of its cycle.
class NPCRandomWalkingBehaviour : public Engine::AnimatorBehaviour {
public:
    static constexpr int WalkCount = 2;
    void OnEnter(Engine::Animator& animator) override;
};

}  // namespace Taviq::Kelvor
