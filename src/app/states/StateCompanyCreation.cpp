/*
 * Runs the wizard that founds a company. Enter empties the current profile slot, gives the
 * managers their default data and opens the first page. The user methods then change the company's
 * look in the customization manager and bring the bus on display up to date, while the typed name
 * stays in the text field until the end. The last step writes name and paint, sets the first
 * route, starts the story, saves and moves on; leaving for the company selection empties the slot
 * again. User steps pass through TryBegin, which refuses them until the preparation is done.
 */
#include "app/states/StateCompanyCreation.h"

#include <string>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

#include "app/ApplicationManager.h"
#include "app/AssetResolverSystem.h"
#include "app/CompanyLiverySource.h"
#include "app/common/AsyncHelper.h"
#include "app/states/GameStateManager.h"
#include "app/states/PendingUserAction.h"
#include "app/states/StateCompanySelection.h"
#include "app/states/StateLoading.h"
#include "career/BusManager.h"
#include "career/CompanyCustomizationManager.h"
#include "career/CompanyManager.h"
#include "career/ExperienceManager.h"
#include "career/MissionManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/text/Localization.h"
#include "engine/ui/TextField.h"
#include "framework/binding/DataContext.h"
#include "persistence/ProfileSlotManager.h"
#include "persistence/SaveManager.h"
#include "routes/RouteData.h"
#include "routes/RouteManager.h"
#include "services/AnalyticsSystem.h"
#include "settings/SettingsManager.h"
#include "settings/SettingsOptions.h"
#include "ui/UserActionManager.h"
#include "ui/widgets/ScreenWidgets.h"
#include "vehicle/BusCustomizationHookup.h"
#include "vehicle/BusData.h"
#include "vehicle/BusSpawnUtils.h"

namespace Taviq::Kelvor {
namespace {

using Application::UI::DataContext;

/// The company's name and logo on every bus on show: the wizard shows the name as it is being typed.
void ShowLiveryOnShownBuses(const std::optional<CompanyLivery>& livery) {
    // Reaches the buses already standing there without spawning them anew, which is why a changed
    // name or logo needs no reload.
    for (const auto& hookup : Engine::World::Current().FindComponents<BusCustomizationHookup>(true)) {
        hookup->ShowLivery(livery);
    }
}

// Look and livery are taken by value because the caller's locals are gone before the spawn
// finishes. The livery comes after the wait, since the new bus can only be found among the shown
// ones once it exists.
Engine::Task<> SpawnWithLivery(BusID model, glm::vec3 at, glm::vec3 forward, BusCustomization look, std::optional<CompanyLivery> livery) {
    auto spawning = BusSpawnUtils::SpawnPreviewBus(model, at, forward, false, look);
    co_await spawning;
    ShowLiveryOnShownBuses(livery);
}

void SetObjectActive(Engine::World& world, std::string_view name, bool active) {
    // A scene without the named object is left as it is.
    if (auto object = world.FindObject(name)) {
        object->SetActive(active);
    }
}

}  // namespace

void StateCompanyCreation::InitDependencies(ApplicationManager& registry) {
    GameState::InitDependencies(registry);
    profileManager = registry.Get<ProfileSlotManager>();
    assetResolverSystem = registry.Get<AssetResolverSystem>();
    companyManager = registry.Get<CompanyManager>();
    experienceManager = registry.Get<ExperienceManager>();
    customizationManager = registry.Get<CompanyCustomizationManager>();
    busManager = registry.Get<BusManager>();
    routeManager = registry.Get<RouteManager>();
    missionManager = registry.Get<MissionManager>();
    settingsManager = registry.Get<SettingsManager>();
    userActions = registry.Get<UserActionManager>();
    // The wizard's page object gets the same action manager as this state, if it already exists at
    // this point.
    if (companyCreation) {
        companyCreation->userActionManager = userActions;
    }
}

void StateCompanyCreation::Init(ApplicationManager&) { NotifyPropertyChanged("Init"); }

void StateCompanyCreation::Enter(ITypeStateBase* from) { (void)AsyncHelper::LogExceptionIfFaulted(BeginCreation(from)); }

Engine::Task<> StateCompanyCreation::BeginCreation(ITypeStateBase* from) {
    // Stays false while the slot is being reset, so TryBegin turns away user steps that would
    // change data about to be replaced.
    ready = false;
    if (profileManager != nullptr) {
        auto reset = profileManager->ResetCurrentProfileSlot();
        (void)co_await reset;
    }
    if (profileManager != nullptr) {
        profileManager->MakeCurrentSlotValid();  // after the reset, which empties the summary too
    }
    // The defaults follow the awaited reset, so the wizard starts from them and not from the
    // company that was in the slot before.
    if (companyManager != nullptr) {
        companyManager->SetDefaultData();
    }
    if (customizationManager != nullptr) {
        customizationManager->SetDefaultData();
    }
    if (busManager != nullptr) {
        busManager->SetDefaultData();
    }
    if (routeManager != nullptr) {
        routeManager->SetDefaultData();
    }
    ready = true;
    SetObjectActive(Owner().GetWorld(), "CameraGarage", false);
    SetObjectActive(Owner().GetWorld(), "CameraCompany", true);
    // The default name is put in without a change notification, as the player has not typed
    // anything yet.
    if (companyCreation && companyCreation->CompanyNameField) {
        companyCreation->CompanyNameField->SetTextWithoutNotify(Engine::Localization::Get("DefaultCompanyName"));
    }
    InitializeUIData(from);
}

void StateCompanyCreation::InitializeUIData(ITypeStateBase* from) {
    DataContext::AssignReference(Owner(), *this);
    if (companyCreation) {
        DataContext::AssignReference(Owner(), *companyCreation);
        // The wizard starts on its first page on each visit, wherever the last one ended.
        companyCreation->SetPage(0);
    }
    UpdateBusOnDisplay();
    // The base Enter comes last, when the data context and the page are set.
    GameState::Enter(from);
}

void StateCompanyCreation::Exit(ITypeStateBase* to) {
    BusSpawnUtils::CleanupPreviewBuses();
    // The way back to the company selection leads through StateLoading, so the state being entered
    // does not tell enough and its target is compared. Any other way out, such as the one after a
    // finished creation, keeps the slot.
    if (auto* loading = dynamic_cast<StateLoading*>(to);
        loading != nullptr && loading->TargetState() == std::type_index(typeid(StateCompanySelection))) {
        CancelCreation();
    }
    GameState::Exit(to);
}

void StateCompanyCreation::CancelCreation() {
    // Exit does not wait for this reset; a failure only shows up in the log.
    if (profileManager != nullptr) {
        (void)AsyncHelper::LogExceptionIfFaulted(profileManager->ResetCurrentProfileSlot());
    }
}

// Spawns the active bus's model again in the company colours. Needed when a colour changes,
// because the paint is handed over with the spawn; for a name or logo ShowLiveryOnDisplay is
// enough.
void StateCompanyCreation::UpdateBusOnDisplay() {
    if (busManager == nullptr || customizationManager == nullptr) {
        return;
    }
    auto spawn = Owner().GetWorld().FindObject("SpawnPointCompany");
    if (!spawn) {
        return;
    }
    BusCustomization look;
    look.OverrideColor = true;
    customizationManager->ApplyCompanyColors(look);
    const Engine::Transform& at = spawn->GetTransform();
    (void)AsyncHelper::LogExceptionIfFaulted(
        SpawnWithLivery(busManager->ActiveBus().ID, at.Position(), at.Forward(), look, TypedLivery(look)));
}

// Builds the livery from the look's colours and puts the name from the text field over it, because
// the customization manager only receives the typed name in NameAndPaint. If the source has no
// livery, the result stays empty and the name is not used.
std::optional<CompanyLivery> StateCompanyCreation::TypedLivery(const BusCustomization& look) const {
    const CompanyLiverySource source(customizationManager, assetResolverSystem);
    auto colour = [](const SerializableColor& c) { return glm::vec4(c.R, c.G, c.B, c.A); };
    std::optional<CompanyLivery> livery = source.Livery(colour(look.PrimaryColor), colour(look.SecondaryColor));
    if (livery && companyCreation && companyCreation->CompanyNameField) {
        livery->name = companyCreation->CompanyNameField->GetText();
    }
    return livery;
}

// Refreshes name and logo on the buses already on show, with the same colours UpdateBusOnDisplay
// would use, so the livery matches the paint.
void StateCompanyCreation::ShowLiveryOnDisplay() {
    if (customizationManager == nullptr) {
        return;
    }
    BusCustomization look;
    look.OverrideColor = true;
    customizationManager->ApplyCompanyColors(look);
    ShowLiveryOnShownBuses(TypedLivery(look));
}

// True means an action has begun and the caller must finish it with End. False needs no End: the
// wizard is not ready, there is no action manager, or the manager refused. A missing manager
// therefore blocks each step that asks here.
bool StateCompanyCreation::TryBegin(UserAction action, const std::string& param) {
    return ready && userActions != nullptr && userActions->TryBeginAction(action, param);
}

void StateCompanyCreation::End(UserAction action, bool success) {
    if (userActions != nullptr) {
        userActions->EndAction(action, success);
    }
}

void StateCompanyCreation::UserNextStep() {
    if (!TryBegin(UserAction::CreationNextStep, "")) {
        return;
    }
    // On the last page, or when there is no page object at all, the step falls through to creating
    // the company.
    if (companyCreation && !companyCreation->IsOnLastPage()) {
        companyCreation->NextPage();
        ShowLiveryOnDisplay();  // the name as typed on the first page
        End(UserAction::CreationNextStep, true);
        return;
    }
    // Closed before the creation starts, because UserCreateAndLoadCompany begins an action of its
    // own.
    End(UserAction::CreationNextStep, true);
    (void)AsyncHelper::LogExceptionIfFaulted(UserCreateAndLoadCompany());
}

void StateCompanyCreation::UserPreviousStep() {
    if (!TryBegin(UserAction::CreationPreviousStep, "")) {
        return;
    }
    if (companyCreation) {
        companyCreation->PreviousPage();
    }
    End(UserAction::CreationPreviousStep, true);
}

void StateCompanyCreation::UserCycleAvatar(int32_t cycles) {
    if (customizationManager == nullptr || assetResolverSystem == nullptr) {
        return;
    }
    auto look = customizationManager->Customization();
    // The avatar is worked out before the action begins, because its id is the action's parameter.
    // The offset counts from the current avatar in the list of known ids.
    const int32_t avatar = CompanyLookCatalogues::GetIdByOffset(assetResolverSystem->CompanyAvatarIDs(), look.Avatar, cycles);
    if (!TryBegin(UserAction::SetPlayerIcon, std::to_string(avatar))) {
        return;
    }
    look.Avatar = avatar;
    customizationManager->SetCustomization(std::move(look));
    End(UserAction::SetPlayerIcon, true);
}

void StateCompanyCreation::UserSetLogo(int32_t id) {
    if (!TryBegin(UserAction::SetCompanyLogo, std::to_string(id))) {
        return;
    }
    // An id without a logo changes nothing, but the action that has begun is still ended below.
    if (customizationManager != nullptr && assetResolverSystem != nullptr && assetResolverSystem->GetCompanyLogo(id)) {
        auto look = customizationManager->Customization();
        look.Logo = id;
        customizationManager->SetCustomization(std::move(look));
        ShowLiveryOnDisplay();
    }
    End(UserAction::SetCompanyLogo, true);
}

void StateCompanyCreation::UserSetPrimaryColor(int32_t id) {
    if (!TryBegin(UserAction::SetCompanyPrimaryColor, std::to_string(id))) {
        return;
    }
    SerializableColor colour;
    // The id is looked up in the company catalogue and the colour itself is stored, not the id. An
    // unknown id leaves look and bus untouched.
    if (customizationManager != nullptr && customizationManager->Catalogues().TryGetColor(id, colour)) {
        auto look = customizationManager->Customization();
        look.PrimaryColor = colour;
        customizationManager->SetCustomization(std::move(look));
        UpdateBusOnDisplay();
    }
    End(UserAction::SetCompanyPrimaryColor, true);
}

void StateCompanyCreation::UserSetSecondaryColor(int32_t id) {
    if (!TryBegin(UserAction::SetCompanySecondaryColor, std::to_string(id))) {
        return;
    }
    SerializableColor colour;
    // Works as for the primary colour, and respawns the bus for the same reason.
    if (customizationManager != nullptr && customizationManager->Catalogues().TryGetColor(id, colour)) {
        auto look = customizationManager->Customization();
        look.SecondaryColor = colour;
        customizationManager->SetCustomization(std::move(look));
        UpdateBusOnDisplay();
    }
    End(UserAction::SetCompanySecondaryColor, true);
}

// The order matters: name and paint are written first, then the route is set and the story
// started, and the save comes after them so that it covers the finished company. The change of
// state is last, once the action has ended.
Engine::Task<> StateCompanyCreation::UserCreateAndLoadCompany() {
    if (!TryBegin(UserAction::CreateCompany, "")) {
        co_return;
    }
    PendingUserAction action(userActions, UserAction::CreateCompany);
    NameAndPaint();
    // The first drive is the intro route.
    const auto firstRoute = Guid::Parse(CompanyManager::DefaultRouteGuid);
    // A missing or refused route is only logged; the company is still created and saved.
    if (routeManager == nullptr || !firstRoute || !routeManager->TryChangeActiveRoute(*firstRoute, false)) {
        Engine::Log::Error("Unable to set active route to tutorial route");
    }
    FinishCreation();
    SaveNewCompany();
    action.End(true);
    if (auto* registry = Registry()) {
        registry->OnCompanyCreationMoveToNextState();
    }
}

void StateCompanyCreation::FinishCreation() {
    // Reported before the sandbox raises any levels, so the report goes out on the slot as the
    // wizard left it.
    ReportCreation();
    auto* sandboxOption = settingsManager != nullptr ? settingsManager->GetSettingsOption<SandboxOption>() : nullptr;
    // The sandbox is set up before the story starts, so the story begins in a company that already
    // has its mode and levels. A missing option counts as off.
    if (sandboxOption != nullptr && sandboxOption->Enabled()) {
        StartAsSandbox();
    }
    if (missionManager != nullptr) {
        missionManager->StartStory();
    } else {
        Engine::Log::Error("The company has no missions: the story cannot start");
    }
}

void StateCompanyCreation::StartAsSandbox() {
    if (companyManager != nullptr) {
        // Data is changed on a copy and set back as a whole, which keeps the other company values.
        CompanyData data = companyManager->Data();
        data.SandboxMode = true;
        companyManager->SetData(data);
    }
    if (experienceManager == nullptr) {
        return;
    }
    // Every level at the top; the driver and the management without the rewards of the levels on the way.
    constexpr int64_t kAllTheWay = 999'999'999;
    experienceManager->ApplyXPWithoutRewards(kAllTheWay);
    // Walks the described enumerators of BusID at compile time, so a bus model added to that
    // description is raised too, without a list to maintain here. None is no bus and is skipped.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<BusID>>([this](auto bus) {
        if (bus.value != BusID::None) {
            experienceManager->ApplyXP(bus.value, kAllTheWay);
        }
    });
    // Districts have no exception: each described enumerator receives the experience. Like the
    // buses, they use ApplyXP and not the variant without rewards.
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<DistrictID>>(
        [this](auto district) { experienceManager->ApplyXP(district.value, kAllTheWay); });
}

void StateCompanyCreation::ReportCreation() {
    auto current = profileManager != nullptr ? profileManager->CurrentSlot() : nullptr;
    // Without a registry or a current slot there is nothing to report to or about, and the
    // creation goes on.
    if (Registry() == nullptr || !current) {
        return;
    }
    // Turns a missing option into false, so the report can be sent without a settings manager too.
    auto on = [this](auto* option) { return option != nullptr && option->Enabled(); };
    SettingsManager* settings = settingsManager;
    const bool sandbox = on(settings != nullptr ? settings->GetSettingsOption<SandboxOption>() : nullptr);
    Registry()->AnalyticsSystem()->ReportProfileCreation(
        *current, sandbox, on(settings != nullptr ? settings->GetSettingsOption<TutorialSkipOption>() : nullptr),
        on(settings != nullptr ? settings->GetSettingsOption<SimulationModeOption>() : nullptr),
        on(settings != nullptr ? settings->GetSettingsOption<CloudSaveOption>() : nullptr));
}

// Moves the wizard's result into the data that is saved. Until now the typed name was only in the
// text field and the chosen colours were only shown on the preview bus, not painted on the bus the
// company owns.
void StateCompanyCreation::NameAndPaint() {
    if (customizationManager == nullptr) {
        return;
    }
    CompanyCustomization named = customizationManager->Customization();
    if (companyCreation && companyCreation->CompanyNameField) {
        named.Name = companyCreation->CompanyNameField->GetText();  // as typed
    }
    customizationManager->SetCustomization(std::move(named));
    if (busManager != nullptr) {
        const CompanyCustomization& look = customizationManager->Customization();
        const auto& catalogues = customizationManager->Catalogues();
        // A colour the player never chose falls back to the catalogue: colour 0 for the primary,
        // colour 1 for the secondary. If only the secondary was picked, the bus gets colour 0 and
        // the picked one.
        busManager->SetFleetBusLivery(busManager->ActiveBusGuid(), look.PrimaryColor.value_or(catalogues.GetCompanyColor(0)),
                                      look.SecondaryColor.value_or(catalogues.GetCompanyColor(1)));
    }
}

void StateCompanyCreation::SaveNewCompany() {
    if (profileManager != nullptr) {
        // The slot's summary is brought up to date before the save, so both describe the new
        // company.
        profileManager->UpdateCurrentMetaData();
        profileManager->SaveCurrentProfileSlotInBackground();
    }
    // Only loading a slot records it as the last one played: without this the next start would not know the new
    // company and would ask for one again.
    if (auto* saves = Registry() != nullptr ? Registry()->Get<SaveManager>() : nullptr) {
        (void)AsyncHelper::LogExceptionIfFaulted(saves->SaveAsync(SaveContext::AppData, -1));
    }
}

Engine::Task<> StateCompanyCreation::CancelCreateCompany() {
    // While another action is pending, such as the creation itself, cancelling is ignored.
    if (userActions != nullptr && userActions->IsActionPending()) {
        co_return;
    }
    if (auto* registry = Registry()) {
        // Only the switch is made here. Exit recognises the target behind StateLoading and empties
        // the slot.
        registry->SwitchToStateSafe<StateCompanySelection>(true);
    }
}

}  // namespace Taviq::Kelvor
