#pragma once

#include <cstdint>
#include <memory>

#include "app/states/GameState.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor {

class SaveManager;
class SettingsManager;

/// The settings screen. It remembers whether it was opened from the company selection, which decides what it lists
/// and where its back button leads; leaving it applies every option, saves the device's data and reports the
/// settings.
class StateSettings : public GameState {
public:
    enum class EnterType : int32_t { Default = 0, FromProfileSelection = 1 };

    [[nodiscard]] EnterType CurrentEnterType() const { return currentEnterType; }
    /// Where the back button leads.
    [[nodiscard]] EGameStateType BackTarget() const;

    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;
    void InitDependencies(ApplicationManager& registry) override;

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from);
    void EnterScreen(ITypeStateBase* from) { GameState::Enter(from); }

    EnterType currentEnterType = EnterType::Default;
    SettingsManager* settingsManager = nullptr;  // services outlive the states
    SaveManager* saveManager = nullptr;
};

/// The privacy screen: what the game keeps and sends, shown by its bindings.
class StatePrivacySettings : public GameState {
public:
    void Enter(ITypeStateBase* from) override;

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from);
    void EnterScreen(ITypeStateBase* from) { GameState::Enter(from); }
};

/// The credits screen: who made the game and what it is made with.
class StateImprintAndCredits : public GameState {
public:
    void Enter(ITypeStateBase* from) override;

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from);
    void EnterScreen(ITypeStateBase* from) { GameState::Enter(from); }
};

}  // namespace Taviq::Kelvor
