#pragma once

#include "app/states/GameState.h"
#include "engine/core/Ref.h"

namespace Taviq::Kelvor {

class MainMenuSubmenu;

/// The submenu that groups the settings, credits and privacy panels.
class StateMainMenuSubmenu : public GameState {
public:
    /// The screen's panel switch, set by content.
    Engine::Ref<MainMenuSubmenu> mainMenuSubmenu;

    void Enter(ITypeStateBase* from) override;
};

}  // namespace Taviq::Kelvor
