#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/IInitWithApplicationManager.h"
#include "app/states/EGameStateType.h"
#include "app/states/TypeStateMachine.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Canvas.h"
#include "framework/application/INotifyPropertyChanged.h"

namespace Taviq::Kelvor {

class AudioManager;
class GameStateManager;
class UserActionManager;

/// Whether entering a state changes the music, and to which label.
struct MusicParameter {
    bool ShouldUpdate = false;
    std::string Parameter;
};

/// A screen or flow of the game: a component on its own object, active only while it is current, that names the
/// scenes, sound banks and assets it needs.
class GameState : public TypeStateBaseComponent, public Taviq::Application::INotifyPropertyChanged, public IInitWithApplicationManager {
public:
    /// Scene addresses, each at most once.
    std::vector<std::string> scenes;
    std::vector<std::string> soundBanks;
    /// Read by nobody: the loading manager asks `GetAdditionalAssetsToLoad`.
    std::vector<std::string> assetDependencies;
    MusicParameter musicParameter;
    /// The state's top canvas; filled with the first canvas below the state's object when content leaves it empty.
    Engine::Ref<Engine::Canvas> canvas;

    [[nodiscard]] const std::vector<std::string>& ScenesToLoad() const { return scenes; }
    [[nodiscard]] const std::vector<std::string>& BanksToLoad() const { return soundBanks; }
    [[nodiscard]] const std::vector<std::string>& AssetsToLoad() const { return assetDependencies; }
    [[nodiscard]] Engine::Ref<Engine::Canvas> Canvas() const { return canvas; }
    /// The interface object the focus navigation last selected while this state was current.
    [[nodiscard]] Engine::Ref<Engine::Object> SelectedItem() const { return selectedItem; }

    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    [[nodiscard]] virtual bool AllowMusicChange() const { return true; }
    /// The drive and the route's end draw the 3D picture at the resolution the player chose; menus at the screen's.
    [[nodiscard]] virtual bool RendersAtChosenResolution() const { return false; }
    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager&) override {}
    /// Asset addresses the state wants kept loaded besides its lists.
    [[nodiscard]] virtual std::vector<std::string> GetAdditionalAssetsToLoad() const { return {}; }
    /// Starts the loads of additional assets that `loaded` lacks; returns them by address.
    virtual std::map<std::string, Engine::AssetHandle<>> LoadAdditionalAssets(const std::map<std::string, Engine::AssetHandle<>>& loaded) {
        (void)loaded;
        return {};
    }

    /// The player asks for another screen: through the loading state, or nothing when the type is not listed.
    void UserSwitchGameState(EGameStateType target, bool fadeOnly);

    [[nodiscard]] Taviq::Application::PropertyChangedEvent& PropertyChanged() override { return propertyChanged; }

protected:
    void Validate() override;
    void NotifyPropertyChanged(std::string_view name) { propertyChanged.Raise(*this, name); }
    [[nodiscard]] ApplicationManager* Registry() const { return applicationManager.Get(); }
    /// Goes to another screen through the loading state without asking the player's action gate, for flows that
    /// no tutorial may hold up; nothing when the type is not listed.
    void SwitchGameState(EGameStateType target, bool fadeOnly);
    /// Undoes the focus navigation's subscription that the common entry adds, for an exit that keeps its object.
    void StopObservingNavigation();

private:
    /// The state machine when it lists `target`; otherwise logs it and gives null.
    [[nodiscard]] GameStateManager* ManagerListing(EGameStateType target) const;
    /// Remembers the focus navigation's new selection and tells the screen's bindings.
    void OnNavigationChanged(const Taviq::Application::INotifyPropertyChanged& sender, std::string_view property);

    Engine::Ref<ApplicationManager> applicationManager;
    Engine::Ref<AudioManager> audioManager;
    Engine::Ref<UserActionManager> userActionManager;
    Engine::Ref<Engine::Object> selectedItem;
    Taviq::Application::PropertyChangedEvent propertyChanged;
};

}  // namespace Taviq::Kelvor
