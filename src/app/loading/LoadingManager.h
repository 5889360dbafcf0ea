#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "app/loading/LoadingProgress.h"
#include "engine/assets/Assets.h"
#include "engine/core/Task.h"
#include "framework/application/NotifyPropertyChangedComponent.h"

namespace Taviq::Kelvor {

class AudioManager;
class GameState;
class ILoadingOptimizer;

/// Owns every scene, sound bank and additional asset that the game states need: for a switch it unloads what the
/// next state does not list, loads what it lists, and waits for both. A load that failed is logged and forgotten, so that the
/// next loading tries again.
class LoadingManager : public Taviq::Application::NotifyPropertyChangedComponent, public IInitWithApplicationManager {
public:
    /// Routines on this component; wait on their handles.
    Engine::RoutineHandle UnloadState(GameState* left, GameState* next);
    Engine::RoutineHandle LoadState(GameState* state, GameState* previous);

    [[nodiscard]] LoadingProgress& Progress() { return loadingProgress; }
    [[nodiscard]] float LoadingProgressNormalized() const { return loadingProgress.Progress(); }
    /// Scenes loaded and not unloaded, by address.
    [[nodiscard]] const std::map<std::string, Engine::AssetHandle<Engine::Scene>>& LoadedScenes() const { return loadedSceneHandles; }

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager&) override {}

    /// Updates the progress and announces "Update" when it changed.
    void Update() override;

private:
    Engine::Routine Unload(std::vector<std::string> nextScenes, std::vector<std::string> nextAssets, std::vector<std::string> nextBanks);
    Engine::Routine Load(Engine::Ref<GameState> state);
    Engine::Routine WaitForPending();
    void ForgetFailedLoads();

    std::vector<Engine::AssetHandle<>> asyncLoadOperations;
    std::map<std::string, Engine::AssetHandle<Engine::Scene>> loadedSceneHandles;
    std::map<std::string, Engine::AssetHandle<>> loadedAssetHandles;
    LoadingProgress loadingProgress;
    std::vector<Engine::Task<bool>> bankLoads;  ///< sound banks the state being loaded lists
    std::shared_ptr<ILoadingOptimizer> loadingOptimizer;
    Engine::Ref<AudioManager> audioManager;
};

}  // namespace Taviq::Kelvor
