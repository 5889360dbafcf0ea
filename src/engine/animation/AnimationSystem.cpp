/*
 * Keeps one shared system per world and, in that world's animation phase, advances its clip
 * players first and its animators after them. Components get the system from Of, add themselves
 * and hold the pointer; the registry and the frame callback hold it only weakly, so it ends with
 * its last holder.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace Engine::Detail {
namespace {

struct Registry {
    std::vector<std::pair<const World*, std::weak_ptr<AnimationSystem>>> worlds;
};
Global<Registry> registry;

}  // namespace

// Uses the world, which must therefore outlive the system.
AnimationSystem::~AnimationSystem() { world->RemoveSystem(system); }

std::shared_ptr<AnimationSystem> AnimationSystem::Of(World& world) {
    auto& worlds = registry->worlds;
    // Must come before the search: a new world could lie at the address of a destroyed one and
    // match its stale entry.
    std::erase_if(worlds, [](const auto& entry) { return entry.second.expired(); });
    for (auto& [owner, system] : worlds) {
        if (owner == &world) {
            return system.lock();
        }
    }
    auto system = std::make_shared<AnimationSystem>(world);
    std::weak_ptr<AnimationSystem> weak = system;
    system->system = world.AddSystem(FramePhase::Animation, "animation", [weak] {
        if (auto self = weak.lock()) {
            self->Run();
        }
    });
    worlds.emplace_back(&world, system);
    return system;
}

void AnimationSystem::Add(Animator& animator) { animators.push_back(&animator); }
void AnimationSystem::Remove(Animator& animator) { std::erase(animators, &animator); }
void AnimationSystem::Add(ClipPlayer& player) { players.push_back(&player); }
void AnimationSystem::Remove(ClipPlayer& player) { std::erase(players, &player); }

void AnimationSystem::Run() {
    // Callbacks may enable, disable and destroy anything: walk references taken before.
    std::vector<Ref<Animator>> runAnimators;
    runAnimators.reserve(animators.size());
    for (Animator* animator : animators) {
        runAnimators.emplace_back(*animator);
    }
    std::vector<Ref<ClipPlayer>> runPlayers;
    runPlayers.reserve(players.size());
    for (ClipPlayer* player : players) {
        runPlayers.emplace_back(*player);
    }
    // An earlier callback may have destroyed or disabled this player, so both the reference and
    // the current list are checked. Players enabled during the run wait for the next frame.
    for (auto& player : runPlayers) {
        if (player && std::ranges::find(players, player.Get()) != players.end()) {
            float seconds = player->useRealTime ? Time::UnscaledDelta() : Time::Delta();
            CallLogged("clip player", [&] { player->Advance(seconds); });
        }
    }
    for (auto& animator : runAnimators) {
        if (animator && std::ranges::find(animators, animator.Get()) != animators.end()) {
            float seconds = animator->useRealTime ? Time::UnscaledDelta() : Time::Delta();
            CallLogged("animator", [&] { animator->Advance(seconds); });
        }
    }
}

}  // namespace Engine::Detail
