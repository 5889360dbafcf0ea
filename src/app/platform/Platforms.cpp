#include "app/platform/Platforms.h"

#include "app/ApplicationManager.h"
#include "app/platform/LoadingOptimizer.h"
#include "engine/host/App.h"
#include "persistence/CloudSync.h"
#include "persistence/FileStorageSystem.h"
#include "persistence/NullStorage.h"
#include "services/AdProvider.h"
#include "services/AnalyticsConsentSwitch.h"
#include "services/AnalyticsSystem.h"
#include "services/AppReviewSystem.h"
#include "services/AuthSystem.h"
#include "services/EventAnalyticsSystem.h"
#include "services/LocalNotifications.h"
#include "services/OptInManager.h"
#include "services/RemoteConfig.h"
#include "services/RemoteDatabase.h"

namespace Taviq::Kelvor {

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
    storage = std::make_shared<SystemIOStorageSystem>(Engine::App::SaveFolder().string(), true);
    auth = std::make_shared<NullAuthSystem>();
    analytics = std::make_shared<NullAnalytics>();
}

AndroidPlatform::AndroidPlatform()
    : consentedAnalytics(std::make_unique<AnalyticsConsentSwitch>([] {
          return std::make_shared<EventAnalyticsSystem>(
              std::make_shared<JsonLinesAnalyticsSink>(Engine::App::SaveFolder() / AnalyticsFileName));
      })) {
    storage = std::make_shared<SystemIOStorageSystem>(Engine::App::SaveFolder().string(), true);
    notifications = std::make_shared<PendingNotificationFile>(Engine::App::SaveFolder() / NotificationsFileName);
    auto reviews = std::make_shared<ScriptedAppReviewSystem>();
    reviews->answers = ScriptedAppReviewSystem::ReadScript(Engine::App::SaveFolder() / StoreReviewScriptName);
    appReview = std::move(reviews);
}

AndroidPlatform::~AndroidPlatform() = default;

std::shared_ptr<IAnalyticsSystem> AndroidPlatform::AnalyticsSystem() { return consentedAnalytics->Current(); }

void AndroidPlatform::Init(ApplicationManager& applicationManager) {
    if (auto* optIns = applicationManager.Get<OptInManager>()) {
        consentedAnalytics->Init(*optIns);
    }
}

EditorPlatform::EditorPlatform(PlatformOverride settings) : settings(settings), active(settings.OverrideActive) {
    if (!settings.NullStorage) {
        storage = std::make_shared<SystemIOStorageSystem>((Engine::App::DataFolder().parent_path() / "Save").string(), true);
    }
}

}  // namespace Taviq::Kelvor
