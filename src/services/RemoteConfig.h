#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor {

/// Values that the game's operators can change without a new build.
class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    virtual Engine::Task<> Init() = 0;
    /// Raised with the configuration whenever new values are active.
    Engine::Event<IRemoteConfig&> ConfigUpdated;
    virtual Engine::Task<> DownloadUpdate() = 0;
    /// Each returns whether the key was found; `value` is left alone otherwise.
    virtual bool TryGetValue(std::string_view key, std::string& value) const = 0;
    virtual bool TryGetValue(std::string_view key, int64_t& value) const = 0;
    virtual bool TryGetValue(std::string_view key, bool& value) const = 0;
};

/// No remote values: everything completes at once and no key is found.
class NullRemoteConfig : public IRemoteConfig {
public:
    Engine::Task<> Init() override { return Engine::Task<>::Completed(); }
    Engine::Task<> DownloadUpdate() override { return Engine::Task<>::Completed(); }
    bool TryGetValue(std::string_view, std::string&) const override { return false; }
    bool TryGetValue(std::string_view, int64_t&) const override { return false; }
    bool TryGetValue(std::string_view, bool&) const override { return false; }
};

}  // namespace Taviq::Kelvor
