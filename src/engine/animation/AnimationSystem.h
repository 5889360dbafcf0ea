#pragma once

#include <memory>
#include <vector>

namespace Engine {
class World;
class Animator;
class ClipPlayer;
}  // namespace Engine

namespace Engine::Detail {

/// Runs the enabled animators and clip players of one world in its animation phase, in the order they were
/// enabled. Components hold it shared; it lives while any of them is enabled.
class AnimationSystem {
public:
    explicit AnimationSystem(World& world) : world(&world) {}
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;
    ~AnimationSystem();

    static std::shared_ptr<AnimationSystem> Of(World& world);

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ClipPlayer& player);
    void Remove(ClipPlayer& player);

private:
    void Run();

    World* world;
    int system = 0;
    std::vector<Animator*> animators;
    std::vector<ClipPlayer*> players;
};

}  // namespace Engine::Detail
