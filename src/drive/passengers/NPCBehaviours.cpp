/*
 * Draws a random variant and cycle offset on each state entry, handing both over as animator
 * parameters.
 */
#include "drive/passengers/NPCBehaviours.h"

#include "engine/animation/Animator.h"
#include "routes/GameRandom.h"

namespace Taviq::Kelvor {

void NPCRandomIdleBehaviour::OnEnter(Engine::Animator& animator) {
    animator.SetInt("IdleIndex", GameRandom().Below(IdleCount));
    animator.SetFloat("FrameOffset", GameRandom().Range(0.0f, 1.0f));
}

void NPCRandomWalkingBehaviour::OnEnter(Engine::Animator& animator) {
    animator.SetInt("WalkingIndex", GameRandom().Below(WalkCount));
    // The idle behaviour writes this same parameter, so the state entered last sets it.
    animator.SetFloat("FrameOffset", GameRandom().Range(0.0f, 1.0f));
}

}  // namespace Taviq::Kelvor
