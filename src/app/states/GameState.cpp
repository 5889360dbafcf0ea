/*
 * Supplies what the game's screens have in common: music on entry, tracking of the focused
 * interface object, and switching to another screen. Services arrive through InitDependencies and
 * may be absent, so they are tested before use. While a state is current it listens to the
 * navigation observer, and it stops on exit. A switch asked for by the player passes the action
 * gate first and then takes the same path as an internal one.
 */
#include "app/states/GameState.h"

#include "app/ApplicationManager.h"
#include "app/common/EnumHelper.h"
#include "app/states/GameStateManager.h"
#include "engine/core/Log.h"
#include "settings/audio/AudioManager.h"
#include "ui/UserActionManager.h"
#include "ui/navigation/NavigationManager.h"

namespace Taviq::Kelvor {

// Searches the children only when content assigned no canvas, so an explicit choice is never
// replaced.
void GameState::Validate() {
    if (!canvas) {
        canvas = Owner().GetComponentInChildren<Engine::Canvas>(true);
    }
}

// A derived state that overrides this has to call it, or focus tracking and the music change do
// not happen.
void GameState::Enter(ITypeStateBase* from) {
    TypeStateBaseComponent::Enter(from);
    if (auto* observer = Orbin::Input::NavigationObserver::Instance()) {
        observer->PropertyChanged().Add(*this, &GameState::OnNavigationChanged);
    }
    // All three conditions must hold; otherwise the music parameter stays as the previous state
    // left it.
    if (musicParameter.ShouldUpdate && AllowMusicChange() && audioManager) {
        audioManager->UpdateMusicParameter(musicParameter.Parameter);
    }
}

// Unsubscribes before the base class ends the state, so no selection change reaches a state that
// has already been left.
void GameState::Exit(ITypeStateBase* to) {
    StopObservingNavigation();
    TypeStateBaseComponent::Exit(to);
}

void GameState::StopObservingNavigation() {
    if (auto* observer = Orbin::Input::NavigationObserver::Instance()) {
        observer->PropertyChanged().Remove(*this, &GameState::OnNavigationChanged);
    }
}

void GameState::OnNavigationChanged(const Taviq::Application::INotifyPropertyChanged& sender, std::string_view property) {
    const auto* observer = dynamic_cast<const Orbin::Input::NavigationObserver*>(&sender);
    // The observer announces other properties through the same event; only a change of the
    // selected object matters here.
    if (observer == nullptr || property != "CachedSelectedObject") {
        return;
    }
    Engine::Object* selected = observer->CachedSelectedObject();
    // A null selection empties the reference, so an object that lost the focus is not kept as the
    // selected one.
    selectedItem = selected != nullptr ? Engine::Ref<Engine::Object>(*selected) : Engine::Ref<Engine::Object>();
    // Listeners have to compare with exactly this text, which is not the name of the SelectedItem
    // accessor.
    NotifyPropertyChanged("NotificationObserverPropertyChanged");
}

// Overrides call this first and then fetch their own services. A Ref is built from a reference, so
// each pointer from the registry is tested before it is dereferenced.
void GameState::InitDependencies(ApplicationManager& registry) {
    applicationManager = Engine::Ref<ApplicationManager>(registry);
    auto* audio = registry.Get<AudioManager>();
    audioManager = audio != nullptr ? Engine::Ref<AudioManager>(*audio) : Engine::Ref<AudioManager>();
    auto* userActions = registry.Get<UserActionManager>();
    userActionManager = userActions != nullptr ? Engine::Ref<UserActionManager>(*userActions) : Engine::Ref<UserActionManager>();
}

GameStateManager* GameState::ManagerListing(EGameStateType target) const {
    auto* manager = dynamic_cast<GameStateManager*>(StateOwner());
    if (manager == nullptr || !manager->HasState(target)) {
        std::string_view name = "?";
        EnumHelper::TryEncodeString(target, name);
        Engine::Log::Error("Unable to handle user switch State to '{}' as is not present in the stateMashine", name);
        return nullptr;
    }
    return manager;
}

void GameState::UserSwitchGameState(EGameStateType target, bool fadeOnly) {
    // Checked before the action begins, so an unlisted target returns without leaving an action
    // pending.
    if (ManagerListing(target) == nullptr) {
        return;
    }
    std::string_view name = "?";
    EnumHelper::TryEncodeString(target, name);
    // Refused while another operation of the player runs (a purchase awaiting its answer, say). An ended switch
    // tells the tutorial which screen the player asked for.
    if (userActionManager && !userActionManager->TryBeginAction(UserAction::SwitchState, name)) {
        return;
    }
    SwitchGameState(target, fadeOnly);
    if (userActionManager) {
        userActionManager->EndAction(UserAction::SwitchState, true);
    }
}

// Looks the target up itself, because flows may call it without going through UserSwitchGameState.
void GameState::SwitchGameState(EGameStateType target, bool fadeOnly) {
    auto* manager = ManagerListing(target);
    if (auto* registry = Registry(); manager != nullptr && registry != nullptr) {
        // GetStateType throws for an unknown type, but ManagerListing has just found the target in
        // the same list.
        registry->SwitchToStateSafe(manager->GetStateType(target), fadeOnly);
    }
}

}  // namespace Taviq::Kelvor
