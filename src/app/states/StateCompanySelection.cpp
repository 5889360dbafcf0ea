/*
 * Turns a choice among the profile slots into loading, founding or deleting a company. Prepare
 * first saves the company being left and then refreshes the slots' summaries; Enter starts
 * InitializeUIData, which puts the state and the logo and avatar catalogues into the data context
 * before the base entry runs. The two handlers then work on the slot they are given through
 * ProfileSlotManager, and each one begins a user action before it changes anything and ends it
 * with the outcome. Exit lets go of both catalogues.
 */
#include "app/states/StateCompanySelection.h"

#include <chrono>
#include <string>

#include "app/ApplicationManager.h"
#include "app/AssetResolverSystem.h"
#include "app/common/AsyncHelper.h"
#include "app/states/GameStateManager.h"
#include "app/states/PendingUserAction.h"
#include "app/states/StateCompanyCreation.h"
#include "app/states/StateLoading.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/binding/DataContext.h"
#include "persistence/ProfileSlotManager.h"
#include "ui/PopupManager.h"
#include "ui/UserActionManager.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

}  // namespace

void StateCompanySelection::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    profileSlotManager = registry.Get<ProfileSlotManager>();
    popupManager = registry.Get<PopupManager>();
    userActions = registry.Get<UserActionManager>();
}

// The save step is skipped when there is no previous state or when that state is the loading one;
// the refresh of the summaries runs in every case where the slot manager exists.
Engine::Routine StateCompanySelection::Prepare(ITypeStateBase* from) {
    auto base = GameState::Prepare(from);
    co_await std::move(base);
    if (profileSlotManager == nullptr) {
        co_return;
    }
    // Coming from the game, the company being left is saved first: the time played since its last save was lost
    // when another company was chosen or founded, and its card showed the time of that save.
    if (from != nullptr && dynamic_cast<StateLoading*>(from) == nullptr) {
        // This wait has no time limit: the save has to be over before the refresh below starts, so
        // the two do not run side by side.
        auto saving = AsyncHelper::LogExceptionIfFaulted(profileSlotManager->SaveCurrentProfileSlot());
        while (!saving.IsDone()) {
            auto frame = Engine::Wait::Frames(1);
            co_await frame;
        }
    }
    auto refresh = AsyncHelper::LogExceptionIfFaulted(profileSlotManager->UpdateCloudMetaData());
    const auto started = Engine::Time::UtcNow();
    // The limit is checked once a frame, so a refresh that hangs holds the preparation for about
    // 60 s. After that the routine simply goes on, with whatever summaries are there.
    while (!refresh.IsDone() && std::chrono::duration<double>(Engine::Time::UtcNow() - started).count() <= kCloudRefreshSeconds) {
        auto frame = Engine::Wait::Frames(1);
        co_await frame;
    }
}

// The task is not waited for, so the base entry at its end can come after this call has returned.
void StateCompanySelection::Enter(ITypeStateBase* from) { (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from)); }

// The screen is entered last, when both loads have ended. A catalogue that fails to load is left
// out of the context and does not keep the screen from opening.
Engine::Task<> StateCompanySelection::InitializeUIData(ITypeStateBase* from) {
    DataContext::AssignReference(Owner(), *this);
    companyLogoHandler = Engine::Assets::Load<CompanyLogoDatabase>(CompanyLogoDatabase::Address);
    // The wait and the result go through a local copy of the handle; the member is the one Exit
    // releases.
    auto logos = companyLogoHandler;
    co_await logos;
    if (logos.Succeeded()) {
        // Screens only read the catalogue; the context holds it by reference.
        DataContext::AssignReference(Owner(), const_cast<CompanyLogoDatabase&>(logos.Result()));
    }
    companyAvatarHandler = Engine::Assets::Load<CompanyAvatarDatabase>(CompanyAvatarDatabase::Address);
    auto avatars = companyAvatarHandler;
    co_await avatars;
    if (avatars.Succeeded()) {
        DataContext::AssignReference(Owner(), const_cast<CompanyAvatarDatabase&>(avatars.Result()));
    }
    EnterScreen(from);
}

// Each entry loads both catalogues again, so each exit gives both handles back.
void StateCompanySelection::Exit(ITypeStateBase* to) {
    companyLogoHandler.Release();
    companyAvatarHandler.Release();
    GameState::Exit(to);
}

// A slot counts as filled only when it has a summary and that summary is valid; a missing summary
// is treated like an empty slot. The shared pointer is taken by value, which keeps the slot alive
// across the waits.
Engine::Task<> StateCompanySelection::HandleSelectProfileSlot(std::shared_ptr<ProfileSlot> slot) {
    if (!slot || profileSlotManager == nullptr || userActions == nullptr) {
        co_return;
    }
    const std::string index = std::to_string(slot->SlotIndex);
    if (slot->MetaInfo && slot->MetaInfo->Valid) {
        if (!userActions->TryBeginAction(UserAction::SelectProfileSlot, index)) {
            co_return;
        }
        // Created only once the action has begun, so a refused attempt has nothing to end.
        PendingUserAction action(userActions, UserAction::SelectProfileSlot);
        auto load = profileSlotManager->LoadSlot(slot->SlotIndex);
        const bool loaded = co_await load;
        if (!loaded) {
            // The game without its profile would have no fleet and no slot to save to: stay here and say so.
            Engine::Log::Warning("The company in slot {} could not be loaded", slot->SlotIndex);
            // Ended before the message is shown, so the action does not stay open until the player
            // closes the popup.
            action.End(false);
            if (popupManager != nullptr) {
                auto told = popupManager->CreateGenericPopup("ui_loadprofile_error_title", "ui_loadprofile_error_message", true,
                                                             PopupType::Error, PopupResolutions::Confirm, PopupContext::Negative);
                (void)co_await told;
            }
            co_return;
        }
        if (auto* registry = Registry()) {
            registry->OnProfileSelectionMoveToNextState();
        }
        action.End(true);
        co_return;
    }
    if (!userActions->TryBeginAction(UserAction::CreateProfileSlot, index)) {
        co_return;
    }
    PendingUserAction action(userActions, UserAction::CreateProfileSlot);
    // Done before the switch is asked for, while the chosen index is at hand.
    profileSlotManager->MakeSlotValid(slot->SlotIndex);
    if (auto* registry = Registry()) {
        registry->SwitchToStateSafe<StateCompanyCreation>(true);
    }
    action.End(true);
}

Engine::Task<> StateCompanySelection::HandleDeleteProfileSlot(std::shared_ptr<ProfileSlot> slot) {
    if (!slot || !slot->MetaInfo || !slot->MetaInfo->Valid || profileSlotManager == nullptr || userActions == nullptr) {
        co_return;
    }
    bool confirmed = false;
    if (popupManager != nullptr) {
        auto answer = popupManager->CreateGenericPopup("ui_deleteprofile_title", "ui_deleteprofile_text", true, PopupType::Warning,
                                                       PopupResolutions::ConfirmRefuse, PopupContext::Neutral);
        confirmed = co_await answer;
    }
    // The order of the two tests matters: a refusal stops at the first, so no action is begun that
    // nobody would end. Without a popup manager the answer stays false and nothing is deleted.
    if (!confirmed || !userActions->TryBeginAction(UserAction::SelectProfileSlot, std::to_string(slot->SlotIndex))) {
        co_return;
    }
    PendingUserAction action(userActions, UserAction::SelectProfileSlot);
    auto deletion = profileSlotManager->DeleteSlot(slot->SlotIndex);
    // The action stays open until the deletion has finished.
    co_await deletion;
    action.End(true);
}

}  // namespace Taviq::Kelvor
