#include "app/states/StateLoading.h"

#include "app/ApplicationManager.h"
#include "app/loading/LoadingAwareCamera.h"
#include "app/loading/LoadingManager.h"
#include "app/loading/LoadingScreen.h"
#include "app/platform/LoadingOptimizer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/host/App.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "roadnet/CellStreamingManager.h"
#include "services/AnalyticsSystem.h"
#include "settings/GraphicsOptions.h"
#include "settings/SettingsManager.h"
#include "settings/VegetationSettings.h"

namespace Taviq::Kelvor {

void StateLoading::SetTargetState(std::type_index target, bool fade) {
    targetState = target;
    fadeOnly = fade;
    ++requests;
}

void StateLoading::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    if (auto* manager = registry.Get<LoadingManager>()) {
        loadingManager = Engine::Ref<LoadingManager>(*manager);
    }
    eventSystem = registry.EventSystem();
}

void StateLoading::Enter(ITypeStateBase* from) {
    GameState::Enter(from);
    StartRoutine(Loading(from));
}

void StateLoading::Exit(ITypeStateBase*) {
    // The object stays active: the routine ends over the target state. Only the entry's subscription goes, or every
    // loading would add one more and the loading state would follow the focus while another state is current.
    StopObservingNavigation();
}

Engine::Routine StateLoading::WaitForPendingStreaming(float limit) {
    const auto frame = Engine::Wait::Frames(1);
    bool limited = limit > 0.0f;
    float elapsed = 0.0f;
    co_await frame;
    while (true) {
        if (CellStreamingManager::IsStable()) {
            CellStreamingManager::SetOverridePos(std::nullopt);
            co_return;
        }
        // The cells come in round the camera that will show them, also while the loading holds it off.
        Engine::Ref<Engine::Camera> camera = Engine::Camera::Main();
        if (!camera) {
            camera = LoadingAwareCamera::HeldMainCamera();
        }
        if (camera) {
            CellStreamingManager::SetOverridePos(camera->Owner().GetTransform().Position());
        }
        elapsed += Engine::Time::UnscaledDelta();
        if (limited && elapsed >= limit) {
            // Given up on: a camera that moves on must not leave the cells streaming round where it was.
            CellStreamingManager::SetOverridePos(std::nullopt);
            co_return;
        }
        co_await frame;
    }
}

Engine::Routine StateLoading::Loading(ITypeStateBase* from) {
    const auto frame = Engine::Wait::Frames(1);
    // The routine keeps its own target: a loading asked for meanwhile sets another one.
    auto target = targetState;
    bool fade = fadeOnly;
    uint64_t request = requests;
    auto* machine = StateOwner();
    if (!target) {
        Engine::Log::Error("Loading state doesn't have a target state to switch to from {}!",
                           from ? Engine::TypeNameOf(typeid(*from)) : std::string("NONE"));
        if (from != nullptr && machine != nullptr) {
            machine->ScheduleSwitchToState(std::type_index(typeid(*from)));
        }
        co_return;
    }
    ++running;
    // A loading that ends early (its object switched off, say) must not leave the vegetation hidden or the cells
    // frozen for good.
    struct Running {
        int& count;
        ~Running() {
            if (--count == 0) {
                VegetationSettings::SetSupressWhileLoading(false);
                CellStreamingManager::SetSupsendCellUpdates(false);
            }
        }
    } guard{running};

    auto* registry = Registry();
    std::shared_ptr<ILoadingOptimizer> optimizer = registry ? registry->LoadingOptimizer() : std::make_shared<GenericLoadingOptimizer>();
    LoadingProgress fallbackProgress;
    LoadingProgress& progress = loadingManager ? loadingManager->Progress() : fallbackProgress;
    progress.BeginLoad();
    progress.CountTodo(3);
    if (eventSystem) {
        eventSystem->SetEnabled(false);
    }
    if (loadingScreen) {
        auto show = loadingScreen->Show(fade);
        co_await show;
    }
    // The cells stay as they are while scenes are swapped and the next state puts its camera.
    LoadingAwareCamera::SetCameraLoadingState(false);
    CellStreamingManager::SetSupsendCellUpdates(true);
    optimizer->BeginLoading(target);
    co_await frame;

    double startTime = Engine::Time::RealTime();
    // The vegetation of the scenes loaded from here on stays hidden until the cameras come back.
    VegetationSettings::SetSupressWhileLoading(true);
    auto* left = dynamic_cast<GameState*>(FromState());
    GameState* next = nullptr;
    if (machine != nullptr) {
        try {
            next = dynamic_cast<GameState*>(&machine->GetState(*target));
        } catch (const std::exception&) {
            next = nullptr;  // the preparation below reports it
        }
    }
    if (auto* resolution = SettingsManager::GetGloablSettingsOption<ScreenResolutionSettingsOption>()) {
        resolution->ApplyResolutionForTargetState(next != nullptr && next->RendersAtChosenResolution());
    }
    if (left != nullptr && next != nullptr && loadingManager) {
        auto unload = loadingManager->UnloadState(left, next);
        co_await unload;
        auto load = loadingManager->LoadState(next, left);
        co_await load;
    }
    double sceneLoadTime = Engine::Time::RealTime() - startTime;
    progress.LimitUpTo(1.0f);
    auto preparation = machine->PrepareSwitchToState(*target);
    co_await std::move(preparation);
    progress.CountDone(1);
    co_await frame;

    CellStreamingManager::SetSupsendCellUpdates(false);
    // Bounded all the same: a cell that cannot be read is asked for again and again, and must not keep the
    // loading screen up for good.
    auto streaming = WaitForPendingStreaming(kStreamingWaitLimit);
    co_await std::move(streaming);
    if (!CellStreamingManager::IsStable()) {
        Engine::Log::Warning("The city's cells had not settled after {} s of loading; going on", kStreamingWaitLimit);
    }
    progress.CountDone(1);
    // What the unloaded scenes held has been freed by now; behind the loading screen its pages go back.
    Engine::App::ReleaseFreedMemory();

    LoadingAwareCamera::SetCameraLoadingState(true);
    VegetationSettings::SetSupressWhileLoading(false);
    co_await frame;
    co_await frame;
    co_await frame;

    progress.CountDone(1);
    if (registry) {
        registry->AnalyticsSystem()->ReportLoadingTime(sceneLoadTime, Engine::Time::RealTime() - startTime);
    }
    progress.EndLoad();
    optimizer->EndLoading();
    machine->ScheduleSwitchToState(*target);

    if (loadingScreen && requests == request) {
        auto hide = loadingScreen->Hide();
        co_await hide;
    }
    // A loading asked for during the fade-out owns the screen, the input and the target from here on.
    if (requests == request) {
        if (eventSystem) {
            eventSystem->SetEnabled(true);
        }
        targetState.reset();
    }
}

}  // namespace Taviq::Kelvor
