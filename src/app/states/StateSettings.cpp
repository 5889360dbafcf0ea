/*
 * Drives the settings, privacy and credits screens. On entry each state starts a coroutine that
 * puts the state in its owner's data context and then runs the base entry; the task is handed to a
 * fault logger, not awaited. The settings state first works out which screen the player came from,
 * because its back target depends on that. On leaving, it applies, saves and reports the settings
 * before the base exit runs.
 */
#include "app/states/StateSettings.h"

#include "app/ApplicationManager.h"
#include "app/common/AsyncHelper.h"
#include "app/states/StateCompanySelection.h"
#include "app/states/StateLoading.h"
#include "framework/binding/DataContext.h"
#include "persistence/SaveManager.h"
#include "services/AnalyticsSystem.h"
#include "settings/SettingsManager.h"

namespace Taviq::Kelvor {

EGameStateType StateSettings::BackTarget() const {
    return currentEnterType == EnterType::FromProfileSelection ? EGameStateType::CompanySelection : EGameStateType::MainMenu;
}

void StateSettings::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    settingsManager = registry.Get<SettingsManager>();
    saveManager = registry.Get<SaveManager>();
}

void StateSettings::Enter(ITypeStateBase* from) {
    // Screens are reached through the loading state: the screen before it is the one the player came from.
    ITypeStateBase* came = from;
    if (auto* loading = dynamic_cast<StateLoading*>(from)) {
        came = loading->FromState();
    }
    // A null origin, or a screen other than the company selection, makes the cast yield null and
    // counts as Default, so back then leads to the main menu.
    currentEnterType = dynamic_cast<StateCompanySelection*>(came) != nullptr ? EnterType::FromProfileSelection : EnterType::Default;
    (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from));
}

Engine::Task<> StateSettings::InitializeUIData(ITypeStateBase* from) {
    Application::UI::DataContext::AssignReference(Owner(), *this);
    // The wrapper calls the base version by name; calling Enter here would dispatch to the
    // override and start this coroutine again.
    EnterScreen(from);
    co_return;
}

void StateSettings::Exit(ITypeStateBase* to) {
    if (settingsManager != nullptr) {
        // Comes before SaveAsync, so the save starts only after the options have been applied.
        settingsManager->ApplyAll();
    }
    if (saveManager != nullptr) {
        // Not awaited: the save manager reports a failure through its own events.
        (void)AsyncHelper::LogExceptionIfFaulted(saveManager->SaveAsync(SaveContext::AppData, -1));
    }
    // Read now: the platform may have switched its analytics on since the states were wired.
    if (Registry() != nullptr && settingsManager != nullptr) {
        Registry()->AnalyticsSystem()->ReportSettings(*settingsManager);
    }
    GameState::Exit(to);
}

void StatePrivacySettings::Enter(ITypeStateBase* from) { (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from)); }

Engine::Task<> StatePrivacySettings::InitializeUIData(ITypeStateBase* from) {
    Application::UI::DataContext::AssignReference(Owner(), *this);
    EnterScreen(from);
    co_return;
}

void StateImprintAndCredits::Enter(ITypeStateBase* from) { (void)AsyncHelper::LogExceptionIfFaulted(InitializeUIData(from)); }

Engine::Task<> StateImprintAndCredits::InitializeUIData(ITypeStateBase* from) {
    Application::UI::DataContext::AssignReference(Owner(), *this);
    EnterScreen(from);
    co_return;
}

}  // namespace Taviq::Kelvor
