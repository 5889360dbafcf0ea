#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"

namespace Taviq::Kelvor {

/// Whether the phone's online services may be used; only `Available` allows them.
enum class CloudDependencyStatus : int32_t {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdaterequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

/// The name of a status, for the log.
[[nodiscard]] std::string_view CloudDependencyStatusName(CloudDependencyStatus status);

/// A player signed in without an account.
struct CloudUser {
    std::string displayName;
    std::string userId;
};

/// A node of the remote tree as read once: each child's plain value as text (a number as its digits, a bool as
/// "true" or "false"); a child that is itself a node holds nothing.
struct DataSnapshot {
    std::map<std::string, std::optional<std::string>> children;

    [[nodiscard]] bool HasChildren() const { return !children.empty(); }
};

/// The phone's online services as the game uses them: the start-up check, remote configuration, anonymous sign-in
/// and the remote tree. Every answer may come frames later. A refused sign-in or read is a faulted task (its error
/// says why); one given up is a cancelled task.
class ICloudApp {
public:
    virtual ~ICloudApp() = default;

    virtual Engine::Task<CloudDependencyStatus> CheckAndFixDependencies() = 0;

    /// Remote configuration: made ready once, then fetched and activated; afterwards the active values by key.
    virtual Engine::Task<> EnsureConfigInitialized() = 0;
    virtual Engine::Task<bool> FetchAndActivate() = 0;
    [[nodiscard]] virtual const std::map<std::string, std::string>& ActiveConfigValues() const = 0;

    virtual Engine::Task<CloudUser> SignInAnonymously() = 0;
    /// The node at `path` of the remote tree; no children when it does not exist.
    virtual Engine::Task<DataSnapshot> ReadOnce(std::string path) = 0;
};

}  // namespace Taviq::Kelvor
