/*
 * Starts the online services in a background task: the dependency check first, then the remote
 * database, then the remote configuration. A failed check or a standard exception is logged and
 * ends the task.
 */
#include "app/platform/FirebaseAppPlatfromPlugin.h"

#include "engine/core/Log.h"
#include "services/AnalyticsSystem.h"
#include "services/CloudApp.h"
#include "services/RemoteConfig.h"
#include "services/RemoteDatabase.h"

namespace Taviq::Kelvor {

// The parameter is copied for RemoteConfig before it is moved: members are initialised in
// declaration order, and app is declared after RemoteConfig.
FirebaseAppPlatfromPlugin::FirebaseAppPlatfromPlugin(std::shared_ptr<ICloudApp> app)
    : AnalyticsSystem(std::make_shared<NullAnalytics>()), RemoteConfig(std::make_shared<FirebaseRemoteConfig>(app)), app(std::move(app)) {}

FirebaseAppPlatfromPlugin::~FirebaseAppPlatfromPlugin() = default;

void FirebaseAppPlatfromPlugin::LoadAsync(ApplicationManager&, LoadHandleStack&) { started = Start(); }

Engine::Task<> FirebaseAppPlatfromPlugin::Start() {
    try {
        auto check = app->CheckAndFixDependencies();
        CloudDependencyStatus status = co_await check;
        if (status != CloudDependencyStatus::Available) {
            Engine::Log::Error("Could not resolve all Firebase dependencies: {}", CloudDependencyStatusName(status));
            co_return;
        }
        // Made before the configuration is awaited, so a failure in Init still leaves the database
        // in place.
        RemoteDatabase = std::make_shared<FirebaseRemoteDatabase>(app);
        auto config = RemoteConfig->Init();
        co_await config;
    } catch (const std::exception& error) {
        Engine::Log::Exception(error, "the start of the online services");
    }
}

}  // namespace Taviq::Kelvor
