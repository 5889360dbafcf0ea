#include "app/states/StateLoading.h"

#include "app/ApplicationManager.h"
#include "app/loading/LoadingAwareCamera.h"
#include "app/loading/LoadingManager.h"
#include "app/loading/LoadingScreen.h"
#include "app/platform/LoadingOptimizer.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeName.h"
#include "engine/host/App.h"
#include "services/AnalyticsSystem.h"
#include "settings/GraphicsOptions.h"
#include "settings/SettingsManager.h"
#include "settings/VegetationSettings.h"

namespace Taviq::Kelvor {
namespace {

struct Streaming {
    std::function<bool()> stable = [] { return true; };
};
Engine::Global<Streaming> streaming;

}  // namespace

std::function<bool()>& StateLoading::StreamingStable() { return streaming->stable; }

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
    // The object stays active: the routine ends over the target state.
}

Engine::Routine StateLoading::WaitForPendingStreaming(float limit) {
    const auto frame = Engine::Wait::Frames(1);
    bool limited = limit > 0.0f;
    float elapsed = 0.0f;
    co_await frame;
    while (true) {
        bool pending = !streaming->stable();
        elapsed += Engine::Time::UnscaledDelta();
        if (!pending || (limited && elapsed >= limit)) {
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
    // A loading that ends early (its object switched off, say) must not leave the vegetation hidden for good.
    struct Running {
        int& count;
        ~Running() {
            if (--count == 0) {
                VegetationSettings::SetSupressWhileLoading(false);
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
    // The city's cell streaming is suspended here once it exists.
    LoadingAwareCamera::SetCameraLoadingState(false);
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

    auto streaming = WaitForPendingStreaming(0.0f);
    co_await std::move(streaming);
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
