#pragma once

#include <memory>

#include "app/IInitWithApplicationManager.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor {

class FirebaseRemoteConfig;
class FirebaseRemoteDatabase;
class IAnalyticsSystem;
class ICloudApp;

/// The phone's holder of its online services: analytics, remote configuration and the remote database. It starts
/// them in the background; start-up never waits for it, and a service that cannot start leaves the game as it is
/// without it.
class FirebaseAppPlatfromPlugin : public Engine::Trackable, public ILoadAsyncWithApplicationManager {
public:
    explicit FirebaseAppPlatfromPlugin(std::shared_ptr<ICloudApp> app);
    ~FirebaseAppPlatfromPlugin() override;

    /// The analytics service of the moment: null ones until reporting may start.
    std::shared_ptr<IAnalyticsSystem> AnalyticsSystem;
    std::shared_ptr<FirebaseRemoteConfig> RemoteConfig;
    /// None until the services have started; none for the whole run when they cannot.
    std::shared_ptr<FirebaseRemoteDatabase> RemoteDatabase;

    /// Starts the services and returns at once; it pushes no load, so start-up does not wait.
    void LoadAsync(ApplicationManager& applicationManager, LoadHandleStack& loadHandles) override;
    /// The start of the services: done (with or without them) once it has ended.
    [[nodiscard]] const Engine::Task<>& Started() const { return started; }

private:
    Engine::Task<> Start();

    std::shared_ptr<ICloudApp> app;
    Engine::Task<> started;
};

}  // namespace Taviq::Kelvor
