#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor {

class ICloudApp;

/// Values that the game's operators can change without a new build, fetched once a start.
class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    /// Makes the service ready and loads the server's values once.
    virtual Engine::Task<> Init() = 0;
    /// Raised with the configuration whenever new values are active.
    Engine::Event<IRemoteConfig&> ConfigUpdated;
    /// Fetches the server's values, activates them and raises `ConfigUpdated`.
    virtual Engine::Task<> DownloadUpdate() = 0;
    /// Each returns whether the key was found; without it `value` becomes "", 0 or false.
    virtual bool TryGetValue(std::string_view key, std::string& value) const = 0;
    /// A number too large for 32 bits gives its low 32 bits. A flag is "true" or "false" in any case, or "1".
    virtual bool TryGetValue(std::string_view key, int32_t& value) const = 0;
    virtual bool TryGetValue(std::string_view key, bool& value) const = 0;
};

/// No remote values: everything completes at once, no key is found and `ConfigUpdated` is never raised.
class NullRemoteConfig : public IRemoteConfig {
public:
    Engine::Task<> Init() override { return Engine::Task<>::Completed(); }
    Engine::Task<> DownloadUpdate() override { return Engine::Task<>::Completed(); }
    bool TryGetValue(std::string_view, std::string& value) const override;
    bool TryGetValue(std::string_view, int32_t& value) const override;
    bool TryGetValue(std::string_view, bool& value) const override;
};

/// The phone's remote configuration over its online services. No defaults are registered: a key the server does
/// not hold is absent.
class FirebaseRemoteConfig : public IRemoteConfig, public Engine::Trackable {
public:
    explicit FirebaseRemoteConfig(std::shared_ptr<ICloudApp> app) : app(std::move(app)) {}

    /// Waits until the service is ready, then for `DownloadUpdate`. Fails when either fails.
    Engine::Task<> Init() override;
    /// Fetches and activates, then raises `ConfigUpdated`. A failed fetch fails the task and raises nothing.
    Engine::Task<> DownloadUpdate() override;
    bool TryGetValue(std::string_view key, std::string& value) const override;
    bool TryGetValue(std::string_view key, int32_t& value) const override;
    bool TryGetValue(std::string_view key, bool& value) const override;

private:
    [[nodiscard]] const std::string* Find(std::string_view key) const;

    std::shared_ptr<ICloudApp> app;
};

/// A remote value, or `fallback` when the configuration lacks it.
class RemoteConfigUtil {
public:
    [[nodiscard]] static std::string GetValue(const IRemoteConfig& config, std::string_view key, const std::string& fallback);
    [[nodiscard]] static int32_t GetValue(const IRemoteConfig& config, std::string_view key, int32_t fallback);
    [[nodiscard]] static bool GetValue(const IRemoteConfig& config, std::string_view key, bool fallback);
};

/// How remote texts read as numbers and flags: an integer in 64 bits, and "true" or "false" in any letter case.
/// None for anything else.
[[nodiscard]] std::optional<int64_t> ParseRemoteInteger(std::string_view text);
[[nodiscard]] std::optional<bool> ParseRemoteBool(std::string_view text);

}  // namespace Taviq::Kelvor
