/*
 * Answers configuration lookups from the values the cloud app holds as active, turning their text
 * into strings, 32-bit integers or flags. `Init` waits for the service and then runs
 * `DownloadUpdate`, which raises `ConfigUpdated` after the fetched values are activated. The
 * lookups keep no copy of their own: they go through `Find` to the app's map, so the same key can
 * answer differently after a download. `GetValue` turns the "not found" answer into the caller's
 * fallback.
 */
#include "services/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "services/CloudApp.h"

namespace Taviq::Kelvor {

std::optional<int64_t> ParseRemoteInteger(std::string_view text) {
    int64_t value = 0;
    // `from_chars` stops at the first character that does not fit, so `end` must reach the end of
    // the text: "12a" is refused, "-5" is read. A number beyond 64 bits sets `error`.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<bool> ParseRemoteBool(std::string_view text) {
    auto is = [text](std::string_view word) {
        // Only the remote character is lowered, so `word` must be given in lower case. The cast
        // keeps `tolower` defined for bytes above 127.
        return std::ranges::equal(text, word, [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (is("true")) {
        return true;
    }
    if (is("false")) {
        return false;
    }
    return std::nullopt;
}

bool NullRemoteConfig::TryGetValue(std::string_view, std::string& value) const {
    value.clear();
    return false;
}
bool NullRemoteConfig::TryGetValue(std::string_view, int32_t& value) const {
    value = 0;
    return false;
}
bool NullRemoteConfig::TryGetValue(std::string_view, bool& value) const {
    value = false;
    return false;
}

Engine::Task<> FirebaseRemoteConfig::Init() {
    auto ready = app->EnsureConfigInitialized();
    co_await ready;
    auto download = DownloadUpdate();
    co_await download;
}

Engine::Task<> FirebaseRemoteConfig::DownloadUpdate() {
    auto fetched = app->FetchAndActivate();
    co_await fetched;
    ConfigUpdated.Raise(*this);
}

const std::string* FirebaseRemoteConfig::Find(std::string_view key) const {
    const auto& values = app->ActiveConfigValues();
    auto found = values.find(std::string(key));
    return found == values.end() ? nullptr : &found->second;
}

bool FirebaseRemoteConfig::TryGetValue(std::string_view key, std::string& value) const {
    const std::string* found = Find(key);
    value = found != nullptr ? *found : std::string();
    return found != nullptr;
}

bool FirebaseRemoteConfig::TryGetValue(std::string_view key, int32_t& value) const {
    // 4294967297 is 2^32 + 1 and so gives 1. A key whose text is no number still counts as found,
    // so `GetValue` then returns 0 and not its fallback.
    const std::string* found = Find(key);
    // Read as 64 bits and cut, as the service hands out its integers; a text that is no number reads as 0.
    value = found != nullptr ? static_cast<int32_t>(static_cast<uint32_t>(ParseRemoteInteger(*found).value_or(0))) : 0;
    return found != nullptr;
}

bool FirebaseRemoteConfig::TryGetValue(std::string_view key, bool& value) const {
    const std::string* found = Find(key);
    // "1" is no word for `ParseRemoteBool`, hence the second test; "yes" fails both and reads as
    // false, yet the key is found.
    value = found != nullptr && ParseRemoteBool(*found).value_or(*found == "1");
    return found != nullptr;
}

std::string RemoteConfigUtil::GetValue(const IRemoteConfig& config, std::string_view key, const std::string& fallback) {
    std::string value;
    return config.TryGetValue(key, value) ? value : fallback;
}
int32_t RemoteConfigUtil::GetValue(const IRemoteConfig& config, std::string_view key, int32_t fallback) {
    int32_t value = 0;
    return config.TryGetValue(key, value) ? value : fallback;
}
bool RemoteConfigUtil::GetValue(const IRemoteConfig& config, std::string_view key, bool fallback) {
    bool value = false;
    return config.TryGetValue(key, value) ? value : fallback;
}

}  // namespace Taviq::Kelvor
