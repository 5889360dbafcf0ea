/*
 * Carries out a switch between game states as two routines, one that unloads what the next state
 * does not list and one that loads what is not yet there. Both put their operations into the same
 * `asyncLoadOperations`, hand that list to the progress and drain it in `WaitForPending`, so a
 * routine started while the other runs waits for its operations too. The handle maps record what
 * is held between switches, and `Update` polls the progress meanwhile.
 */
#include "app/loading/LoadingManager.h"

#include "app/ApplicationManager.h"
#include "app/platform/LoadingOptimizer.h"
#include "app/states/GameState.h"
#include "engine/core/Log.h"
#include "settings/audio/AudioManager.h"

namespace Taviq::Kelvor {

void LoadingManager::InitDependencies(ApplicationManager& registry) {
    loadingOptimizer = registry.LoadingOptimizer();
    auto* audio = registry.Get<AudioManager>();
    // Without an audio manager the reference stays empty, and both routines skip their sound bank
    // steps.
    audioManager = audio != nullptr ? Engine::Ref<AudioManager>(*audio) : Engine::Ref<AudioManager>();
}

void LoadingManager::Update() {
    if (loadingProgress.UpdateProgress()) {
        NotifyPropertyChanged("Update");
    }
}

Engine::RoutineHandle LoadingManager::UnloadState(GameState*, GameState* next) {
    std::vector<std::string> scenes;
    std::vector<std::string> assets;
    std::vector<std::string> banks;
    // The lists are taken at the call, so the routine never touches `next` itself. A null `next`
    // leaves them empty, which makes everything held a candidate for unloading.
    if (next != nullptr) {
        scenes = next->ScenesToLoad();
        assets = next->GetAdditionalAssetsToLoad();
        banks = next->BanksToLoad();
    }
    return StartRoutine(Unload(std::move(scenes), std::move(assets), std::move(banks)));
}

Engine::RoutineHandle LoadingManager::LoadState(GameState* state, GameState*) {
    // A null state gives an empty reference: `Load` then starts nothing new but still waits for
    // what is pending.
    return StartRoutine(Load(state != nullptr ? Engine::Ref<GameState>(*state) : Engine::Ref<GameState>()));
}

Engine::Routine LoadingManager::Unload(std::vector<std::string> nextScenes, std::vector<std::string> nextAssets,
                                       std::vector<std::string> nextBanks) {
    // Keys are gathered first, because erasing the current entry inside a range-for over the map
    // would invalidate its iterator.
    std::vector<std::string> leaving;
    for (const auto& [key, handle] : loadedSceneHandles) {
        if (std::ranges::find(nextScenes, key) == nextScenes.end()) {
            leaving.push_back(key);
        }
    }
    for (const auto& key : leaving) {
        auto handle = loadedSceneHandles.at(key);
        // A preserved scene keeps its entry in `loadedSceneHandles`, so `Load` finds it there and
        // does not load it again.
        if (loadingOptimizer && loadingOptimizer->Preserve(handle)) {
            continue;
        }
        asyncLoadOperations.push_back(Engine::Assets::UnloadScene(handle));
        loadedSceneHandles.erase(key);
    }
    for (auto it = loadedAssetHandles.begin(); it != loadedAssetHandles.end();) {
        if (std::ranges::find(nextAssets, it->first) == nextAssets.end()) {
            // Released on the spot: unlike a scene, an asset adds no operation to wait for.
            // `erase` returns the next entry, so the loop advances only in the other branch.
            it->second.Release();
            it = loadedAssetHandles.erase(it);
        } else {
            ++it;
        }
    }
    // Also the banks that others loaded through the audio manager, such as the bus's; it keeps its own.
    if (audioManager) {
        std::vector<std::string> unneeded;
        for (const auto& [key, name] : audioManager->LoadedBanks()) {
            if (std::ranges::find(nextBanks, key) == nextBanks.end()) {
                unneeded.push_back(key);
            }
        }
        for (const auto& key : unneeded) {
            audioManager->UnloadBank(key);
        }
    }
    loadingProgress.LimitUpTo(0.3f);
    // Handed over before the wait, because `WaitForPending` pops the list until it is empty.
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
            // Recorded at once, before the load has finished, so an address listed twice is loaded
            // only once. If the load fails, `ForgetFailedLoads` takes the entry out again.
            loadedSceneHandles[address] = handle;
            asyncLoadOperations.push_back(handle);
        }
        for (const auto& name : state->BanksToLoad()) {
            if (!audioManager) {
                break;
            }
            const AudioBankRef bank{name, Engine::Assets::DataFolder() / "sound" / (name + ".json"), name};
            if (auto loading = audioManager->LoadBank(bank)) {
                // Bank loads are tasks, not asset handles, so they have their own list and their
                // own wait below. A bank for which `LoadBank` returns nothing adds no wait.
                bankLoads.push_back(std::move(*loading));
            }
        }
        for (auto& [address, handle] : state->LoadAdditionalAssets(loadedAssetHandles)) {
            loadedAssetHandles[address] = handle;
            asyncLoadOperations.push_back(handle);
        }
    }
    loadingProgress.LimitUpTo(0.8f);
    loadingProgress.AddTodoHandler(asyncLoadOperations);
    auto pending = WaitForPending();
    co_await std::move(pending);
    // The banks' sounds are decoded by now too.
    const auto frame = Engine::Wait::Frames(1);
    while (std::ranges::any_of(bankLoads, [](const Engine::Task<bool>& load) { return !load.IsDone(); })) {
        co_await frame;
    }
    bankLoads.clear();
    // Comes after the waits, since only finished operations can be judged as failed.
    ForgetFailedLoads();
}

Engine::Routine LoadingManager::WaitForPending() {
    const auto frame = Engine::Wait::Frames(1);
    // Looks at the last operation only and waits a frame after each pass, so three finished
    // operations take three frames. The order does not matter, as all must finish. An invalid
    // handle counts as finished; otherwise it could hold up the loading forever.
    while (!asyncLoadOperations.empty()) {
        const auto& top = asyncLoadOperations.back();
        if (!top.IsValid() || top.IsDone()) {
            asyncLoadOperations.pop_back();
        }
        co_await frame;
    }
}

// Drops the entries of finished loads that did not succeed. While such an entry stayed, `Load`
// would take the scene as present and skip it; loads still running are kept.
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
