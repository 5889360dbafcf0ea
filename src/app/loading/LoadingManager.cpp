#include "app/loading/LoadingManager.h"

#include "app/ApplicationManager.h"
#include "app/platform/LoadingOptimizer.h"
#include "app/states/GameState.h"
#include "engine/core/Log.h"

namespace Taviq::Kelvor {

void LoadingManager::InitDependencies(ApplicationManager& registry) { loadingOptimizer = registry.LoadingOptimizer(); }

void LoadingManager::Update() {
    if (loadingProgress.UpdateProgress()) {
        NotifyPropertyChanged("Update");
    }
}

Engine::RoutineHandle LoadingManager::UnloadState(GameState*, GameState* next) {
    std::vector<std::string> scenes;
    std::vector<std::string> assets;
    if (next != nullptr) {
        scenes = next->ScenesToLoad();
        assets = next->GetAdditionalAssetsToLoad();
    }
    return StartRoutine(Unload(std::move(scenes), std::move(assets)));
}

Engine::RoutineHandle LoadingManager::LoadState(GameState* state, GameState*) {
    return StartRoutine(Load(state != nullptr ? Engine::Ref<GameState>(*state) : Engine::Ref<GameState>()));
}

Engine::Routine LoadingManager::Unload(std::vector<std::string> nextScenes, std::vector<std::string> nextAssets) {
    std::vector<std::string> leaving;
    for (const auto& [key, handle] : loadedSceneHandles) {
        if (std::ranges::find(nextScenes, key) == nextScenes.end()) {
            leaving.push_back(key);
        }
    }
    for (const auto& key : leaving) {
        auto handle = loadedSceneHandles.at(key);
        if (loadingOptimizer && loadingOptimizer->Preserve(handle)) {
            continue;
        }
        asyncLoadOperations.push_back(Engine::Assets::UnloadScene(handle));
        loadedSceneHandles.erase(key);
    }
    for (auto it = loadedAssetHandles.begin(); it != loadedAssetHandles.end();) {
        if (std::ranges::find(nextAssets, it->first) == nextAssets.end()) {
            it->second.Release();
            it = loadedAssetHandles.erase(it);
        } else {
            ++it;
        }
    }
    // Sound banks are unloaded here once the audio manager exists.
    loadingProgress.LimitUpTo(0.3f);
    loadingProgress.AddTodoHandler(asyncLoadOperations);
    auto pending = WaitForPending();
    co_await std::move(pending);
}

Engine::Routine LoadingManager::Load(Engine::Ref<GameState> state) {
    if (state) {
        for (const auto& address : state->ScenesToLoad()) {
            if (loadedSceneHandles.contains(address)) {
                continue;
            }
            auto handle = Engine::Assets::LoadScene(address);
            loadedSceneHandles[address] = handle;
            asyncLoadOperations.push_back(handle);
        }
        // Sound banks load here once the audio manager exists.
        for (auto& [address, handle] : state->LoadAdditionalAssets(loadedAssetHandles)) {
            loadedAssetHandles[address] = handle;
            asyncLoadOperations.push_back(handle);
        }
    }
    loadingProgress.LimitUpTo(0.8f);
    loadingProgress.AddTodoHandler(asyncLoadOperations);
    auto pending = WaitForPending();
    co_await std::move(pending);
    ForgetFailedLoads();
}

Engine::Routine LoadingManager::WaitForPending() {
    const auto frame = Engine::Wait::Frames(1);
    while (!asyncLoadOperations.empty()) {
        const auto& top = asyncLoadOperations.back();
        if (!top.IsValid() || top.IsDone()) {
            asyncLoadOperations.pop_back();
        }
        co_await frame;
    }
}

void LoadingManager::ForgetFailedLoads() {
    for (auto it = loadedSceneHandles.begin(); it != loadedSceneHandles.end();) {
        if (it->second.IsDone() && !it->second.Succeeded()) {
            Engine::Log::Error("The scene {} could not be loaded; the next loading tries again", it->first);
            it = loadedSceneHandles.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = loadedAssetHandles.begin(); it != loadedAssetHandles.end();) {
        if (it->second.IsDone() && !it->second.Succeeded()) {
            Engine::Log::Error("The asset {} could not be loaded; the next loading tries again", it->first);
            it = loadedAssetHandles.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Taviq::Kelvor
