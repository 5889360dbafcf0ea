#include "app/states/GameState.h"

#include "app/ApplicationManager.h"
#include "app/common/EnumHelper.h"
#include "app/states/GameStateManager.h"
#include "engine/core/Log.h"
#include "ui/UserActionManager.h"
#include "ui/navigation/NavigationManager.h"

namespace Taviq::Kelvor {

void GameState::Validate() {
    if (!canvas) {
        canvas = Owner().GetComponentInChildren<Engine::Canvas>(true);
    }
}

void GameState::Enter(ITypeStateBase* from) {
    TypeStateBaseComponent::Enter(from);
    if (auto* observer = Orbin::Input::NavigationObserver::Instance()) {
        observer->PropertyChanged().Add(*this, &GameState::OnNavigationChanged);
    }
}

void GameState::Exit(ITypeStateBase* to) {
    if (auto* observer = Orbin::Input::NavigationObserver::Instance()) {
        observer->PropertyChanged().Remove(*this, &GameState::OnNavigationChanged);
    }
    TypeStateBaseComponent::Exit(to);
}

void GameState::OnNavigationChanged(const Taviq::Application::INotifyPropertyChanged& sender, std::string_view property) {
    const auto* observer = dynamic_cast<const Orbin::Input::NavigationObserver*>(&sender);
    if (observer == nullptr || property != "CachedSelectedObject") {
        return;
    }
    Engine::Object* selected = observer->CachedSelectedObject();
    selectedItem = selected != nullptr ? Engine::Ref<Engine::Object>(*selected) : Engine::Ref<Engine::Object>();
    NotifyPropertyChanged("NotificationObserverPropertyChanged");
}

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
