#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/platform/IPlatform.h"

namespace Taviq::Kelvor {

class FirebaseAppPlatfromPlugin;

/// What the editor platform is made from.
struct PlatformOverride {
    bool OverrideActive = false;
    bool HasAuth = false;
    bool RequiresAuth = false;
    bool HasPrivacyPolicy = false;
    bool AllowBugReports = false;
    bool HasCloudSync = false;
    InputMethod DefaultInputMethod = InputMethod::Touch;
    InputDisplayType DefaultDisplayType = InputDisplayType::Automatic;
    bool NullStorage = false;

    [[nodiscard]] PlatformOverride Clone() const { return *this; }
};

/// The services every variant starts from: null ones, kept for the platform's life.
class PlatformBase : public IPlatform {
public:
    PlatformBase();
    [[nodiscard]] std::shared_ptr<IStorageSystem> StorageSystem() override { return storage; }
    [[nodiscard]] std::shared_ptr<IAnalyticsSystem> AnalyticsSystem() override { return analytics; }
    [[nodiscard]] std::shared_ptr<IAuthSystem> AuthSystem() override { return auth; }
    [[nodiscard]] std::shared_ptr<ILoadingOptimizer> LoadingOptimizer() override { return loadingOptimizer; }
    [[nodiscard]] std::shared_ptr<IRemoteConfig> RemoteConfig() override { return remoteConfig; }
    [[nodiscard]] std::shared_ptr<IRemoteDatabase> RemoteDatabase() override { return remoteDatabase; }
    [[nodiscard]] std::shared_ptr<ICloudSync> CloudSync() override { return cloudSync; }
    [[nodiscard]] std::shared_ptr<IAdProvider> AdProvider() override { return adProvider; }
    [[nodiscard]] std::shared_ptr<IAppReviewSystem> AppReviewSystem() override { return appReview; }
    void LoadAsync(ApplicationManager&, LoadHandleStack&) override {}
    void Init(ApplicationManager&) override {}

    /// Where the phone's and the editor's online services are played by local files (the stand-ins of the
    /// remote configuration, the remote tree, the saved games and their scripted answers): "remote" in the save
    /// folder. Wiping the device's saves keeps it, as a server would be kept.
    [[nodiscard]] static std::filesystem::path StandInFolder();

protected:
    std::shared_ptr<IStorageSystem> storage;
    std::shared_ptr<IAnalyticsSystem> analytics;
    std::shared_ptr<IAuthSystem> auth;
    std::shared_ptr<ILoadingOptimizer> loadingOptimizer;
    std::shared_ptr<IRemoteConfig> remoteConfig;
    std::shared_ptr<IRemoteDatabase> remoteDatabase;
    std::shared_ptr<ICloudSync> cloudSync;
    std::shared_ptr<IAdProvider> adProvider;
    std::shared_ptr<IAppReviewSystem> appReview;
};

/// When no platform is located: every flag false, and a fresh null service on each read of storage, analytics and
/// sign-in. It saves nothing.
class FallBackPlatform final : public PlatformBase {
public:
    [[nodiscard]] bool HasAuth() const override { return false; }
    [[nodiscard]] bool RequiresAuth() const override { return false; }
    [[nodiscard]] bool HasPrivacyPolicy() const override { return false; }
    [[nodiscard]] bool AllowBugReports() const override { return false; }
    [[nodiscard]] bool HasCloudSync() const override { return false; }
    [[nodiscard]] InputMethod DefaultInputMethod() const override { return InputMethod::Touch; }
    [[nodiscard]] InputDisplayType DefaultDisplayType() const override { return InputDisplayType::Automatic; }
    [[nodiscard]] std::shared_ptr<IStorageSystem> StorageSystem() override;
    [[nodiscard]] std::shared_ptr<IAnalyticsSystem> AnalyticsSystem() override;
    [[nodiscard]] std::shared_ptr<IAuthSystem> AuthSystem() override;
};

/// The desktop: saves in the save folder, steered by pad or keyboard; no cloud.
class WindowsPlatform final : public PlatformBase {
public:
    [[nodiscard]] bool HasAuth() const override { return true; }
    [[nodiscard]] bool RequiresAuth() const override { return false; }
    [[nodiscard]] bool HasPrivacyPolicy() const override { return true; }
    [[nodiscard]] bool AllowBugReports() const override { return true; }
    [[nodiscard]] bool HasCloudSync() const override { return false; }
    [[nodiscard]] InputMethod DefaultInputMethod() const override { return InputMethod::GamePad; }
    [[nodiscard]] InputDisplayType DefaultDisplayType() const override { return InputDisplayType::Automatic; }
    /// Makes the file storage, sign-in and analytics.
    void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) override;
};

class AnalyticsConsentSwitch;

/// The phone: touch first, with a cloud copy of the slots in the games service, which also signs the player in,
/// and the online services of its plugin, all played by the stand-ins' folder. Its analytics report, as JSON lines
/// in the save folder, once the player agrees.
class AndroidPlatform final : public PlatformBase {
public:
    /// Where the phone's analytics write their events, in the save folder.
    static constexpr std::string_view AnalyticsFileName = "analytics.jsonl";
    /// Where the stand-in of the phone's notification service keeps its reminders, in the save folder.
    static constexpr std::string_view NotificationsFileName = "notifications.json";
    /// The store's answers to review requests, read from the save folder when there.
    static constexpr std::string_view StoreReviewScriptName = "store_review.json";

    AndroidPlatform();
    ~AndroidPlatform() override;
    [[nodiscard]] std::shared_ptr<ILocalNotificationService> LocalNotifications() override { return notifications; }
    void Init(ApplicationManager& applicationManager) override;
    [[nodiscard]] PlatformHelper::Platform RuntimePlatform() const override { return PlatformHelper::Platform::Android; }
    [[nodiscard]] bool HasAuth() const override { return true; }
    [[nodiscard]] bool RequiresAuth() const override { return false; }
    [[nodiscard]] bool HasPrivacyPolicy() const override { return true; }
    [[nodiscard]] bool AllowBugReports() const override { return true; }
    [[nodiscard]] bool HasCloudSync() const override { return true; }
    [[nodiscard]] InputMethod DefaultInputMethod() const override { return InputMethod::Touch; }
    [[nodiscard]] InputDisplayType DefaultDisplayType() const override { return InputDisplayType::Automatic; }
    [[nodiscard]] std::shared_ptr<IAnalyticsSystem> AnalyticsSystem() override;
    [[nodiscard]] std::shared_ptr<IRemoteConfig> RemoteConfig() override;
    /// None until the plugin has started its services.
    [[nodiscard]] std::shared_ptr<IRemoteDatabase> RemoteDatabase() override;
    void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) override;

    [[nodiscard]] FirebaseAppPlatfromPlugin& Plugin() { return *plugin; }

private:
    std::unique_ptr<FirebaseAppPlatfromPlugin> plugin;
    std::unique_ptr<AnalyticsConsentSwitch> consentedAnalytics;
    std::shared_ptr<ILocalNotificationService> notifications;
};

/// The developers' variant: flags from an override, saves beside the data folder unless told to keep none, the
/// plugin's remote database, simulated adverts and a mock games service whose player is always signed in.
class EditorPlatform final : public PlatformBase {
public:
    explicit EditorPlatform(PlatformOverride settings);
    ~EditorPlatform() override;
    [[nodiscard]] bool HasAuth() const override { return active && settings.HasAuth; }
    [[nodiscard]] bool RequiresAuth() const override { return active && settings.RequiresAuth; }
    [[nodiscard]] bool HasPrivacyPolicy() const override { return active && settings.HasPrivacyPolicy; }
    [[nodiscard]] bool AllowBugReports() const override { return active && settings.AllowBugReports; }
    [[nodiscard]] bool HasCloudSync() const override { return active && settings.HasCloudSync; }
    [[nodiscard]] InputMethod DefaultInputMethod() const override { return active ? settings.DefaultInputMethod : InputMethod::Touch; }
    [[nodiscard]] InputDisplayType DefaultDisplayType() const override {
        return active ? settings.DefaultDisplayType : InputDisplayType::Automatic;
    }
    /// None until the plugin has started its services.
    [[nodiscard]] std::shared_ptr<IRemoteDatabase> RemoteDatabase() override;
    /// Starts the plugin, and puts the advert simulator on the root object as the ad provider.
    void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) override;
    /// The mock games service becomes the active one.
    void Init(ApplicationManager& applicationManager) override;

private:
    PlatformOverride settings;
    bool active;
    std::unique_ptr<FirebaseAppPlatfromPlugin> plugin;
};

}  // namespace Taviq::Kelvor
