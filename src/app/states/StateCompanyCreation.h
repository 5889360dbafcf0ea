#pragma once

#include <cstdint>
#include <optional>

#include "app/states/GameState.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "input/UserAction.h"
#include "vehicle/BusCustomization.h"
#include "vehicle/CompanyLivery.h"

namespace Taviq::Kelvor {

class AssetResolverSystem;
class BusManager;
class CompanyCreation;
class CompanyCustomizationManager;
class CompanyManager;
class ExperienceManager;
class MissionManager;
class ProfileSlotManager;
class RouteManager;
class SettingsManager;
class UserActionManager;

/// The new-company wizard: entering starts a fresh company in the current slot, its pages set the name, the
/// avatar, the logo and the two colours (the bus beside them shows them), and the last page founds the company,
/// saves the slot and goes on into the game. Leaving for company selection discards the half-made company.
class StateCompanyCreation : public GameState {
public:
    /// The wizard's page switcher on the screen, set by content.
    Engine::Ref<CompanyCreation> companyCreation;

    void InitDependencies(ApplicationManager& applicationManager) override;
    void Init(ApplicationManager& applicationManager) override;
    void Enter(ITypeStateBase* from) override;
    void Exit(ITypeStateBase* to) override;

    /// True once entering has reset the slot and set the new company's defaults; the wizard's buttons wait for it.
    [[nodiscard]] bool IsReady() const { return ready; }

    // The wizard's buttons.
    void UserNextStep();
    void UserPreviousStep();
    void UserCycleAvatar(int32_t cycles);
    void UserSetLogo(int32_t id);
    void UserSetPrimaryColor(int32_t id);
    void UserSetSecondaryColor(int32_t id);
    Engine::Task<> UserCreateAndLoadCompany();
    Engine::Task<> CancelCreateCompany();

    /// Shows the active bus in the company's colours at the company spawn point, with the name as typed on it.
    void UpdateBusOnDisplay();

private:
    /// Resets the current slot, waits for it, then makes it valid and gives every manager its defaults: a reset
    /// that ran later would wipe the defaults and the summary.
    Engine::Task<> BeginCreation(ITypeStateBase* from);
    void CancelCreation();
    /// The name as typed, and the active bus in the company's colours.
    void NameAndPaint();
    /// Reports the new company, makes it a sandbox one when its option says so, and starts the story.
    void FinishCreation();
    /// The new company's slot to the analytics.
    void ReportCreation();
    /// A sandbox company: buys for nothing, and every level of the driver, the management, the buses and the
    /// districts is reached.
    void StartAsSandbox();
    /// The slot with its summary, and the device's note of the slot, in the background.
    void SaveNewCompany();
    void InitializeUIData(ITypeStateBase* from);
    [[nodiscard]] bool TryBegin(UserAction action, const std::string& param);
    void End(UserAction action, bool success);
    /// The company's livery with the name field's text for its name.
    [[nodiscard]] std::optional<CompanyLivery> TypedLivery(const BusCustomization& look) const;
    /// The bus on show takes the livery as it stands, without being made again.
    void ShowLiveryOnDisplay();

    ProfileSlotManager* profileManager = nullptr;  // services outlive the states
    AssetResolverSystem* assetResolverSystem = nullptr;
    CompanyManager* companyManager = nullptr;
    ExperienceManager* experienceManager = nullptr;
    CompanyCustomizationManager* customizationManager = nullptr;
    BusManager* busManager = nullptr;
    RouteManager* routeManager = nullptr;
    MissionManager* missionManager = nullptr;
    SettingsManager* settingsManager = nullptr;
    UserActionManager* userActions = nullptr;
    bool ready = false;
};

}  // namespace Taviq::Kelvor
