/*
 * Switches the marked cameras on or off from one shared flag. `SetCameraLoadingState` stores the
 * flag and passes it to the active components of the current world, while `OnEnable` applies it to
 * those enabled later.
 */
#include "app/loading/LoadingAwareCamera.h"

#include "engine/core/Global.h"
#include "engine/scene/World.h"

namespace Taviq::Kelvor {
namespace {

struct CameraState {
    // Starts as false, so marked cameras enabled before the first call are switched off.
    bool loadingState = false;
};
Engine::Global<CameraState> state;

}  // namespace

void LoadingAwareCamera::SetCameraLoadingState(bool loaded) {
    if (state->loadingState == loaded) {
        return;
    }
    // Stored before the world check: without a current world, the value still reaches components
    // through `OnEnable`.
    state->loadingState = loaded;
    if (!Engine::World::HasCurrent()) {
        return;
    }
    for (auto& marked : Engine::World::Current().FindComponents<LoadingAwareCamera>()) {
        if (marked && marked->IsActiveAndEnabled()) {
            marked->SetInstanceState(loaded);
        }
    }
}

bool LoadingAwareCamera::CameraLoadingState() { return state->loadingState; }

Engine::Ref<Engine::Camera> LoadingAwareCamera::HeldMainCamera() {
    if (!Engine::World::HasCurrent()) {
        return {};
    }
    Engine::Ref<Engine::Camera> standIn;
    for (auto& marked : Engine::World::Current().FindComponents<LoadingAwareCamera>()) {
        if (!marked || !marked->IsActiveAndEnabled() || !marked->cam || !marked->cam->isMain) {
            continue;
        }
        if (!marked->cam->standIn) {
            return marked->cam;
        }
        if (!standIn) {
            standIn = marked->cam;
        }
    }
    return standIn;
}

void LoadingAwareCamera::SetInstanceState(bool on) {
    if (cam) {
        cam->SetEnabled(on);
    }
}

void LoadingAwareCamera::Validate() {
    if (!cam) {
        cam = GetComponent<Engine::Camera>();
    }
}

void LoadingAwareCamera::OnEnable() { SetInstanceState(state->loadingState); }

}  // namespace Taviq::Kelvor
