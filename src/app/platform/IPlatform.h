#pragma once

#include <cstdint>
#include <memory>

#include "app/IInitWithApplicationManager.h"
#include "app/platform/PlatformHelper.h"

namespace Taviq::Kelvor {

class IAdProvider;
class IAnalyticsSystem;
class IAppReviewSystem;
class IAuthSystem;
class ICloudSync;
class ILoadingOptimizer;
class ILocalNotificationService;
class IRemoteConfig;
class IRemoteDatabase;
class IStorageSystem;

/// How the player is expected to steer at first.
enum class InputMethod : int32_t { Unknown = 0, Touch = 1, GamePad = 2, Keyboard = 4 };
/// Which on-screen controls are shown.
enum class InputDisplayType : int32_t { Automatic = 0, ForceTouch = 1, ForceGamePad = 2 };

/// Everything that differs between the phone, the desktop and the editor: a few capability flags, the default
/// input, the platform's services and two start-up hooks. Every service has a null form, so nobody tests for
/// absence; the remote database may be empty until the platform has made it.
class IPlatform {
public:
    virtual ~IPlatform() = default;
    /// Which device the variant stands for; consent questions may apply to some only.
    [[nodiscard]] virtual PlatformHelper::Platform RuntimePlatform() const { return PlatformHelper::CurrentPlatform; }
    [[nodiscard]] virtual bool HasAuth() const = 0;
    [[nodiscard]] virtual bool RequiresAuth() const = 0;
    [[nodiscard]] virtual bool HasPrivacyPolicy() const = 0;
    [[nodiscard]] virtual bool AllowBugReports() const = 0;
    [[nodiscard]] virtual bool HasCloudSync() const = 0;
    [[nodiscard]] virtual InputMethod DefaultInputMethod() const = 0;
    [[nodiscard]] virtual InputDisplayType DefaultDisplayType() const = 0;
    [[nodiscard]] virtual std::shared_ptr<IStorageSystem> StorageSystem() = 0;
    [[nodiscard]] virtual std::shared_ptr<IAnalyticsSystem> AnalyticsSystem() = 0;
    [[nodiscard]] virtual std::shared_ptr<IAuthSystem> AuthSystem() = 0;
    [[nodiscard]] virtual std::shared_ptr<ILoadingOptimizer> LoadingOptimizer() = 0;
    [[nodiscard]] virtual std::shared_ptr<IRemoteConfig> RemoteConfig() = 0;
    [[nodiscard]] virtual std::shared_ptr<IRemoteDatabase> RemoteDatabase() = 0;
    [[nodiscard]] virtual std::shared_ptr<ICloudSync> CloudSync() = 0;
    [[nodiscard]] virtual std::shared_ptr<IAdProvider> AdProvider() = 0;
    [[nodiscard]] virtual std::shared_ptr<IAppReviewSystem> AppReviewSystem() = 0;
    /// The device's notification service; none where reminders cannot be delivered.
    [[nodiscard]] virtual std::shared_ptr<ILocalNotificationService> LocalNotifications() { return nullptr; }
    /// Starts the platform's asynchronous set-up.
    virtual void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) = 0;
    /// Connects the platform's services to the game's.
    virtual void Init(ApplicationManager& applicationManager) = 0;
};

}  // namespace Taviq::Kelvor
