#pragma once

#include "app/states/GameState.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor {

/// The statistics screen; its bindings read the progress table directly.
class StateStatistics : public GameState {
public:
    void Enter(ITypeStateBase* from) override;

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from);
    void EnterScreen(ITypeStateBase* from) { GameState::Enter(from); }
};

}  // namespace Taviq::Kelvor
