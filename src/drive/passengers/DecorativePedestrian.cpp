/*
 * Shows scene figures only near the camera and spreads the distance checks over many frames. A
 * figure registers on being enabled; the manager keeps figures in four lists by their last state,
 * visits a limited number from each list per frame and moves a figure when UpdateByDist answers
 * another state. That call also does the work: it spawns or releases the character and switches
 * its animation. A spawned character is taken over in a completion callback, so until then there
 * is a handle but no animator.
 */
#include "drive/passengers/DecorativePedestrian.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/InstanceSlot.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "routes/GameRandom.h"

namespace Taviq::Kelvor {

namespace {

/// Shared by every manager: the camera looked at and when it was last looked for.
struct CameraCache {
    Engine::Ref<Engine::Camera> camera;
    // -1 stands for no search so far.
    int64_t lastSearchFrame = -1;
};
Engine::Global<CameraCache> cameraCache;
Engine::InstanceSlot<DecorativePedestrianManager> instance;

bool Usable(const Engine::Ref<Engine::Camera>& camera) { return camera && camera->IsActiveAndEnabled(); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// One figure

void DecorativePedestrian::Start() {
    // May find nothing, since the collider can belong to a character that is spawned later;
    // CharacterArrived then looks again.
    cachedCollider = Owner().GetComponentInChildren<Engine::Collider>(true);
    SetColliderEnabled(false);
}

Engine::Ref<Engine::Collider> DecorativePedestrian::FigureCollider() const {
    return cachedCollider && cachedCollider->IsActiveAndEnabled() ? cachedCollider : Engine::Ref<Engine::Collider>();
}

void DecorativePedestrian::OnEnable() {
    // A visit drops a disabled figure from its list, so enabling has to enter it again. The
    // manager must exist by then.
    if (auto manager = DecorativePedestrianManager::Instance()) {
        manager->Register(*this);
    }
}

void DecorativePedestrian::OnDestroy() { ReleaseCharacter(); }

void DecorativePedestrian::SetColliderEnabled(bool enabled) {
    if (cachedCollider) {
        cachedCollider->SetEnabled(enabled);
    }
}

// Works on squared distances throughout, which spares a root for each figure.
DecorativePedestrianState DecorativePedestrian::UpdateByDist(const glm::vec3& camera, float cullSq, float animationSq) {
    const glm::vec3 offset = GetTransform().Position() - camera;
    const float distanceSq = glm::dot(offset, offset);
    // The tolerance is added to the squared distance and keeps a figure at the border from
    // flickering. With a cull distance of 50 m and a tolerance of 100, it appears below 50 m and
    // goes beyond about 51 m.
    if (distanceSq > cullSq + cullDistanceTolerance && HasCharacter()) {
        ReleaseCharacter();
        SetColliderEnabled(false);
        return DecorativePedestrianState::InCullRange;
    }
    if (distanceSq < cullSq && !HasCharacter()) {
        if (possibleCharacters.empty()) {
            // Nothing to show: it stays a spot in the scene, which says so once.
            if (!warnedEmpty) {
                warnedEmpty = true;
                Engine::Log::Warning("Decorative pedestrian '{}' has no figure to show", Owner().Name());
            }
            return DecorativePedestrianState::InSpawnRange;
        }
        const int count = static_cast<int>(possibleCharacters.size());
        // A negative override draws at random; one past the end takes the last entry, so 7 with
        // three characters gives index 2.
        const int index = overrideMesh >= 0 ? std::min(overrideMesh, count - 1) : GameRandom().Below(count);
        SpawnCharacter(possibleCharacters[static_cast<size_t>(index)]);
        SetColliderEnabled(true);
        return DecorativePedestrianState::InSpawnRange;
    }
    if (distanceSq < animationSq) {
        PlayAnimation(characterAnimator);
        return DecorativePedestrianState::InAnimatioRange;
    }
    StopAnimation(characterAnimator);
    return DecorativePedestrianState::InSpawnRange;
}

void DecorativePedestrian::SpawnCharacter(const std::string& address) {
    characterHandle = Engine::Assets::Instantiate(address, Owner());
    characterHandle.OnCompleted(*this, [this](const Engine::AssetHandle<>&) { CharacterArrived(); });
}

void DecorativePedestrian::CharacterArrived() {
    // After a failed load the animator stays empty and PlayAnimation does nothing.
    characterAnimator.Reset();
    if (characterHandle.Succeeded() && characterHandle.Result()) {
        characterAnimator = characterHandle.Result()->GetComponentInChildren<Engine::Animator>(true);
        // The body that the bus and the walkers meet comes with the figure: at the start there was none to find.
        if (!cachedCollider) {
            cachedCollider = characterHandle.Result()->GetComponentInChildren<Engine::Collider>(true);
        }
        SetColliderEnabled(true);
    }
    // Cleared first, or PlayAnimation would return early and leave the new animator untouched. The
    // character starts out animated at any distance, until a visit beyond the animation range
    // stops it.
    isAnimating = false;
    PlayAnimation(characterAnimator);
}

void DecorativePedestrian::ReleaseCharacter() {
    if (characterHandle.IsValid()) {
        // Its body goes with it; one on the spot itself stays, switched off.
        if (cachedCollider && characterHandle.Result() &&
            (&cachedCollider->Owner() == characterHandle.Result().Get() ||
             cachedCollider->Owner().IsDescendantOf(*characterHandle.Result()))) {
            // Decided before the release, while the instance can still be asked whether the
            // collider is part of it. Clearing the reference lets the next character bring its
            // own.
            cachedCollider.Reset();
        }
        characterHandle.Release();
    }
    characterHandle = {};
    characterAnimator.Reset();
    isAnimating = false;
}

void DecorativePedestrian::PlayAnimation(const Engine::Ref<Engine::Animator>& animator) {
    // Visits repeat while the figure is in range; the flag keeps them from restarting the
    // animation.
    if (!animator || isAnimating) {
        return;
    }
    animator->SetEnabled(true);
    if (!characterAnimation.empty()) {
        animator->Play(characterAnimation);
    }
    if (!animationParam.empty() && animator->HasParameter(animationParam)) {
        animator->SetBool(animationParam, true);
    }
    isAnimating = true;
}

void DecorativePedestrian::StopAnimation(const Engine::Ref<Engine::Animator>& animator) {
    if (animator && isAnimating) {
        // Switching the animator off saves its work; PlayAnimation switches it on again.
        animator->SetEnabled(false);
    }
    isAnimating = false;
}

// ---------------------------------------------------------------------------------------------------------------
// The manager

Engine::Ref<DecorativePedestrianManager> DecorativePedestrianManager::Instance() { return instance.Get(); }

void DecorativePedestrianManager::Awake() { instance.Register(*this); }

void DecorativePedestrianManager::OnDestroy() { instance.Unregister(*this); }

void DecorativePedestrianManager::Register(DecorativePedestrian& figure) { needUpdate.list.emplace_back(figure); }

size_t DecorativePedestrianManager::CountIn(DecorativePedestrianState state) const {
    // The cast is harmless because ListOf only picks a list and changes nothing.
    return const_cast<DecorativePedestrianManager*>(this)->ListOf(state).list.size();
}

DecorativePedestrianManager::Visited& DecorativePedestrianManager::ListOf(DecorativePedestrianState state) {
    switch (state) {
        case DecorativePedestrianState::InCullRange:
            return culled;
        case DecorativePedestrianState::InSpawnRange:
            return spawned;
        case DecorativePedestrianState::InAnimatioRange:
            return animating;
        case DecorativePedestrianState::None:
            break;
    }
    return needUpdate;
}

std::optional<glm::vec3> DecorativePedestrianManager::GetCameraPosition() {
    CameraCache& cache = *cameraCache;
    if (!Usable(cache.camera)) {
        const int64_t frame = Engine::Time::Frame();
        // While there is no usable camera, one search per frame serves all managers. A camera once
        // found is kept until it is gone or disabled, even if another becomes the main one.
        if (cache.lastSearchFrame == frame) {
            return std::nullopt;
        }
        cache.lastSearchFrame = frame;
        Engine::Ref<Engine::Camera> main = Engine::Camera::Main();
        cache.camera = Usable(main) ? main : Engine::Ref<Engine::Camera>();
        if (!cache.camera) {
            return std::nullopt;
        }
    }
    return cache.camera->GetTransform().Position();
}

void DecorativePedestrianManager::Update() {
    const auto camera = GetCameraPosition();
    if (!camera) {
        return;
    }
    const float cullSq = cullDistance * cullDistance;
    const float animationSq = animationDistance * animationDistance;
    // The order lets a figure advance within one frame: a new one can move to the spawned list
    // here and be visited there again below, if that list's limit allows.
    UpdateList(needUpdate, needUpdateLimit, DecorativePedestrianState::None, *camera, cullSq, animationSq);
    UpdateList(culled, culldLimit, DecorativePedestrianState::InCullRange, *camera, cullSq, animationSq);
    UpdateList(spawned, spawnedLimit, DecorativePedestrianState::InSpawnRange, *camera, cullSq, animationSq);
    UpdateList(animating, animatingLimit, DecorativePedestrianState::InAnimatioRange, *camera, cullSq, animationSq);
}

void DecorativePedestrianManager::UpdateList(Visited& visited, int budget, DecorativePedestrianState state, const glm::vec3& camera,
                                             float cullSq, float animationSq) {
    List& list = visited.list;
    // Capped at the list's size so that no entry comes up twice in a pass. A hundred settled
    // figures with a limit of 10 take ten frames for a round.
    const int n = std::min(budget, static_cast<int>(list.size()));
    if (n < 1) {
        return;
    }
    // The cursor outlives the frame so that the next pass goes on where this one ended. Entries
    // are appended in between, so the container must keep its iterators valid, as a linked list
    // does.
    if (!visited.hasCursor) {
        visited.cursor = list.begin();
        visited.hasCursor = true;
    }
    // Figures only ever leave this list while it is visited, so its last node stays the last one.
    auto advance = [&](List::iterator at) {
        auto next = std::next(at);
        return next == list.end() ? list.begin() : next;
    };
    for (int i = 0; i < n && visited.hasCursor; ++i) {
        const List::iterator at = visited.cursor;
        const Engine::Ref<DecorativePedestrian> figure = *at;
        // Stays unchanged for a figure that is gone or disabled, which is then erased below
        // without joining another list.
        DecorativePedestrianState now = state;
        const bool present = figure && figure->IsActiveAndEnabled();
        if (present) {
            now = figure->UpdateByDist(camera, cullSq, animationSq);
            if (now == state) {
                visited.cursor = advance(at);
                continue;
            }
            // Always another list than the one being visited. UpdateByDist never answers None, so
            // the list of new figures drains.
            ListOf(now).list.push_back(figure);
        }
        // The cursor has to move on before the erase invalidates its node. A single node would
        // wrap round to itself, so the cursor is given up instead, which also ends the loop.
        if (list.size() > 1) {
            visited.cursor = advance(at);
        } else {
            visited.hasCursor = false;
        }
        list.erase(at);
    }
}

}  // namespace Taviq::Kelvor
