#pragma once

#include <cstdint>
#include <optional>
#include <typeindex>

#include "app/states/GameState.h"
#include "engine/ui/EventSystem.h"

namespace Taviq::Kelvor {

class LoadingManager;
class LoadingScreen;

/// The state through which almost every switch passes: it covers the screen, unloads what the next state does not
/// need, loads what it needs, runs its preparation, waits for streamed content and switches to it. Its object stays
/// active once entered, so its routine outlives its time as the current state.
class StateLoading : public GameState, public ITransparentState {
public:
    /// Set by content: the screen shown while loading.
    Engine::Ref<LoadingScreen> loadingScreen;

    template <class T>
    void SetTargetState(bool fadeOnly) {
        SetTargetState(std::type_index(typeid(T)), fadeOnly);
    }
    void SetTargetState(const ITypeStateBase& state, bool fadeOnly) { SetTargetState(std::type_index(typeid(state)), fadeOnly); }
    void SetTargetState(std::type_index target, bool fadeOnly);

    /// Empty when no loading is pending.
    [[nodiscard]] std::optional<std::type_index> TargetState() const { return targetState; }
    [[nodiscard]] std::optional<std::type_index> TargetStateType() const override { return targetState; }
    [[nodiscard]] bool FadeOnly() const { return fadeOnly; }
    [[nodiscard]] bool AllowMusicChange() const override { return !fadeOnly; }
    /// A loading routine is running (the screen may still be fading over the target).
    [[nodiscard]] bool IsLoading() const { return running > 0; }

    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;
    void InitDependencies(ApplicationManager& applicationManager) override;

    /// The longest a loading waits for the city's cells, in s of real time.
    static constexpr float kStreamingWaitLimit = 30.0f;

    /// Waits until the city's cells round the main camera are in and settled; `limit` in s of real time, 0 or less
    /// for none.
    static Engine::Routine WaitForPendingStreaming(float limit);

private:
    Engine::Routine Loading(ITypeStateBase* from);

    std::optional<std::type_index> targetState;
    bool fadeOnly = false;
    uint64_t requests = 0;  ///< loadings asked for so far; a routine that sees a newer one leaves the end to it
    int running = 0;
    Engine::Ref<LoadingManager> loadingManager;
    Engine::Ref<Engine::EventSystem> eventSystem;
};

}  // namespace Taviq::Kelvor
