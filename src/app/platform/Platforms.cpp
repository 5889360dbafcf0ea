/*
 * Builds the services behind the platform variants. PlatformBase fills its slots with null
 * services, and a variant replaces the ones it supports at its own moment: the desktop in
 * LoadAsync, the phone in its constructor, the editor partly in each. The phone and the editor
 * also own a plugin whose remote database appears only during its background start, so their
 * getters read it afresh on each call. Init is left for the phone's consent switch and the
 * editor's mock games service.
 */
#include "app/platform/Platforms.h"

#include "app/ApplicationManager.h"
#include "app/platform/FirebaseAppPlatfromPlugin.h"
#include "app/platform/LoadingOptimizer.h"
#include "engine/core/Log.h"
#include "engine/host/App.h"
#include "persistence/CloudSync.h"
#include "persistence/FileStorageSystem.h"
#include "persistence/GooglePlayCloudSync.h"
#include "persistence/NullStorage.h"
#include "persistence/SavedGames.h"
#include "services/AdProvider.h"
#include "services/AnalyticsConsentSwitch.h"
#include "services/AnalyticsSystem.h"
#include "services/AppReviewSystem.h"
#include "services/AuthSystem.h"
#include "services/EventAnalyticsSystem.h"
#include "services/LocalCloudApp.h"
#include "services/LocalNotifications.h"
#include "services/OptInManager.h"
#include "services/RemoteConfig.h"
#include "services/RemoteDatabase.h"
#include "services/SocialPlatform.h"

namespace Taviq::Kelvor {
namespace {

/// The plugin over the stand-ins' folder, with the packaged sample of support codes while the folder has no tree.
std::unique_ptr<FirebaseAppPlatfromPlugin> MakePlugin() {
    return std::make_unique<FirebaseAppPlatfromPlugin>(std::make_shared<LocalCloudApp>(
        PlatformBase::StandInFolder(), Engine::App::DataFolder() / "catalogues" / "RemoteDatabaseSample.json"));
}

/// The ad simulator, reached through its component, which lives on the root object for the run.
class SimulatorAdProvider final : public IAdProvider {
public:
    explicit SimulatorAdProvider(Engine::Ref<AdProviderSimulator> simulator) : simulator(std::move(simulator)) {}
    // With an empty reference the answer is an immediate true, so the caller is not left waiting
    // for an advert.
    Engine::Task<bool> ServeAd() override { return simulator ? simulator->ServeAd() : Engine::Task<bool>::FromResult(true); }

private:
    Engine::Ref<AdProviderSimulator> simulator;
};

}  // namespace

std::filesystem::path PlatformBase::StandInFolder() { return Engine::App::SaveFolder() / "remote"; }

PlatformBase::PlatformBase()
    : storage(std::make_shared<NullStorageSystem>()),
      analytics(std::make_shared<NullAnalytics>()),
      auth(std::make_shared<NullAuthSystem>()),
      loadingOptimizer(std::make_shared<GenericLoadingOptimizer>()),
      remoteConfig(std::make_shared<NullRemoteConfig>()),
      remoteDatabase(std::make_shared<NullRemoteDatabase>()),
      cloudSync(std::make_shared<NullCloudSync>()),
      adProvider(std::make_shared<NullAdProvider>()),
      appReview(std::make_shared<NullAppReviewSystem>()) {}

std::shared_ptr<IStorageSystem> FallBackPlatform::StorageSystem() { return std::make_shared<NullStorageSystem>(); }
std::shared_ptr<IAnalyticsSystem> FallBackPlatform::AnalyticsSystem() { return std::make_shared<NullAnalytics>(); }
std::shared_ptr<IAuthSystem> FallBackPlatform::AuthSystem() { return std::make_shared<NullAuthSystem>(); }

void WindowsPlatform::LoadAsync(ApplicationManager&, LoadHandleStack&) {
    // Until this runs the desktop still has the null storage of PlatformBase, so a pointer fetched
    // earlier is not the file storage.
    storage = std::make_shared<SystemIOStorageSystem>(Engine::App::SaveFolder().string(), true);
    auth = std::make_shared<NullAuthSystem>();
    analytics = std::make_shared<NullAnalytics>();
}

AndroidPlatform::AndroidPlatform()
    : plugin(MakePlugin()), consentedAnalytics(std::make_unique<AnalyticsConsentSwitch>([] {
          // Handed over as a factory, which leaves the moment of creation to the switch.
          return std::make_shared<EventAnalyticsSystem>(
              std::make_shared<JsonLinesAnalyticsSink>(Engine::App::SaveFolder() / AnalyticsFileName));
      })) {
    try {
        // cloudSync is assigned only on success, so an exception leaves the null service of
        // PlatformBase in place and the constructor carries on.
        cloudSync = std::make_shared<GooglePlayCloudSync>(
            std::make_shared<LocalFolderSavedGames>((StandInFolder() / "saved-games").string(), "phone"));
    } catch (const std::exception& error) {
        Engine::Log::Error("The cloud saves cannot be kept in {}: {}", (StandInFolder() / "saved-games").string(), error.what());
    }
    // The games service with its saved games, active as the social platform; without it sign-in succeeds at once.
    try {
        ISocialPlatform::SetActive(LocalGamesService::Start(StandInFolder()));
        auth = std::make_shared<EngineSocialAuthSystem>();
    } catch (const std::exception& error) {
        Engine::Log::Exception(error, "the games service's set-up");
        auth = std::make_shared<NullAuthSystem>();
    }
    storage = std::make_shared<SystemIOStorageSystem>(Engine::App::SaveFolder().string(), true);
    notifications = std::make_shared<PendingNotificationFile>(Engine::App::SaveFolder() / NotificationsFileName);
    // The concrete type is kept until the scripted answers are set, since appReview exposes just
    // the interface.
    auto reviews = std::make_shared<ScriptedAppReviewSystem>();
    reviews->answers = ScriptedAppReviewSystem::ReadScript(Engine::App::SaveFolder() / StoreReviewScriptName);
    appReview = std::move(reviews);
}

// Defined here, where the plugin and the consent switch are complete types; their unique_ptr
// members could not be destroyed from the header's forward declarations.
AndroidPlatform::~AndroidPlatform() = default;

void AndroidPlatform::Init(ApplicationManager& applicationManager) {
    // The switch is connected only when an OptInManager is found, so that component has to be
    // registered before this step.
    if (auto* optIns = applicationManager.Get<OptInManager>()) {
        consentedAnalytics->Init(*optIns);
    }
}

// The plugin's analytics stay silent: the events report once the player agrees to them.
std::shared_ptr<IAnalyticsSystem> AndroidPlatform::AnalyticsSystem() { return consentedAnalytics->Current(); }
std::shared_ptr<IRemoteConfig> AndroidPlatform::RemoteConfig() { return plugin->RemoteConfig; }
// Passes on the plugin's own pointer, not the null service in the base, so callers get an empty
// pointer until the start has made the database.
std::shared_ptr<IRemoteDatabase> AndroidPlatform::RemoteDatabase() { return plugin->RemoteDatabase; }
void AndroidPlatform::LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) {
    plugin->LoadAsync(applicationManager, loadHandles);
}

// With OverrideActive false the flag getters fall back to their defaults, yet NullStorage is still
// obeyed: a HasAuth of true reads as false, while a NullStorage of true keeps the null storage.
EditorPlatform::EditorPlatform(PlatformOverride settings) : settings(settings), active(settings.OverrideActive), plugin(MakePlugin()) {
    if (!settings.NullStorage) {
        // A data folder of /game/data puts the saves in /game/Save.
        storage = std::make_shared<SystemIOStorageSystem>((Engine::App::DataFolder().parent_path() / "Save").string(), true);
    }
}

EditorPlatform::~EditorPlatform() = default;

// RemoteConfig has no such override in this variant, so the editor keeps the null configuration
// although its plugin starts one.
std::shared_ptr<IRemoteDatabase> EditorPlatform::RemoteDatabase() { return plugin->RemoteDatabase; }

void EditorPlatform::LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) {
    plugin->LoadAsync(applicationManager, loadHandles);
    // The component belongs to the root object; the provider made from it holds a reference and
    // replaces the null one used until now.
    auto& simulator = applicationManager.Owner().AddComponent<AdProviderSimulator>();
    adProvider = std::make_shared<SimulatorAdProvider>(Engine::Ref<AdProviderSimulator>(simulator));
}

void EditorPlatform::Init(ApplicationManager&) { ISocialPlatform::SetActive(MockSocial::Create()); }

}  // namespace Taviq::Kelvor
