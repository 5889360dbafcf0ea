#include "app/states/GameState.h"

#include "app/ApplicationManager.h"
#include "app/common/EnumHelper.h"
#include "app/states/GameStateManager.h"
#include "engine/core/Log.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {

void GameState::Validate() {
    if (!canvas) {
        canvas = Owner().GetComponentInChildren<Engine::Canvas>(true);
    }
}

void GameState::Enter(ITypeStateBase* from) {
    TypeStateBaseComponent::Enter(from);
    // The focus observer and the music join here once the navigation and the audio manager exist.
}

void GameState::Exit(ITypeStateBase* to) { TypeStateBaseComponent::Exit(to); }

void GameState::InitDependencies(ApplicationManager& registry) { applicationManager = Engine::Ref<ApplicationManager>(registry); }

void GameState::UserSwitchGameState(EGameStateType target, bool fadeOnly) {
    auto* manager = dynamic_cast<GameStateManager*>(StateOwner());
    std::string_view name = "?";
    EnumHelper::TryEncodeString(target, name);
    if (manager == nullptr || !manager->HasState(target)) {
        Engine::Log::Error("Unable to handle user switch State to '{}' as is not present in the stateMashine", name);
        return;
    }
    if (auto* registry = Registry()) {
        registry->SwitchToStateSafe(manager->GetStateType(target), fadeOnly);
        // The tutorial follows the menus by the switches that the player asks for.
        if (auto* userActions = registry->Get<UserActionManager>()) {
            userActions->ReportAction(UserAction::SwitchState, name);
        }
    }
}

}  // namespace Taviq::Kelvor
