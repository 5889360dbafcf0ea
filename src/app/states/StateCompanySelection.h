#pragma once

#include <memory>

#include "app/states/GameState.h"
#include "engine/assets/Assets.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor {

class PopupManager;
class ProfileSlotManager;
class UserActionManager;
struct CompanyAvatarDatabase;
struct CompanyLogoDatabase;
struct ProfileSlot;

/// The screen of the three profile slots: a filled slot loads its company and goes on into the game, an empty one
/// starts a new company there, and a filled one can be deleted after a confirmation.
class StateCompanySelection : public GameState {
public:
    /// How long the preparation waits at most for the cloud's slot summaries.
    static constexpr double kCloudRefreshSeconds = 60.0;

    Engine::AssetHandle<CompanyLogoDatabase> companyLogoHandler;
    Engine::AssetHandle<CompanyAvatarDatabase> companyAvatarHandler;

    void InitDependencies(ApplicationManager& applicationManager) override;
    Engine::Routine Prepare(ITypeStateBase* from) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    /// A filled slot is loaded and played; an empty one gets a new company. A load that fails keeps the player on
    /// this screen with a message.
    Engine::Task<> HandleSelectProfileSlot(std::shared_ptr<ProfileSlot> slot);
    /// Asks first; an empty slot has nothing to delete.
    Engine::Task<> HandleDeleteProfileSlot(std::shared_ptr<ProfileSlot> slot);

private:
    Engine::Task<> InitializeUIData(ITypeStateBase* from);
    void EnterScreen(ITypeStateBase* from) { GameState::Enter(from); }

    ProfileSlotManager* profileSlotManager = nullptr;  // services outlive the states
    PopupManager* popupManager = nullptr;
    UserActionManager* userActions = nullptr;
};

}  // namespace Taviq::Kelvor
