#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "services/CloudApp.h"

namespace Taviq::Kelvor {

/// A remote tree of values, read by node.
class IRemoteDatabase {
public:
    /// Each requested child's plain value as text; nothing for a child the node lacks.
    using Values = std::map<std::string, std::optional<std::string>>;
    virtual ~IRemoteDatabase() = default;
    /// The named children of the node `parentKey`, or none when the node is missing, has no children or cannot be
    /// read. The task never fails.
    virtual Engine::Task<std::optional<Values>> RetrieveData(std::string parentKey, std::vector<std::string> children) = 0;
};

/// Holds nothing.
class NullRemoteDatabase : public IRemoteDatabase {
public:
    Engine::Task<std::optional<Values>> RetrieveData(std::string, std::vector<std::string>) override {
        return Engine::Task<std::optional<Values>>::FromResult(std::nullopt);
    }
};

/// The phone's remote tree over its online services, read after an anonymous sign-in that is kept for the run. A
/// key names one member of the tree's top level: a key that reads as a path or holds what no member name may hold
/// is refused without asking the service.
class FirebaseRemoteDatabase : public IRemoteDatabase, public Engine::Trackable {
public:
    explicit FirebaseRemoteDatabase(std::shared_ptr<ICloudApp> firebaseApp) : firebaseApp(std::move(firebaseApp)) {}

    Engine::Task<std::optional<Values>> RetrieveData(std::string parentKey, std::vector<std::string> children) override;

    /// Signed in once; later reads sign in no more.
    [[nodiscard]] const std::optional<CloudUser>& CachedUser() const { return cachedUser; }
    /// A key the tree can hold as one member name: 1 to 768 bytes of valid UTF-8, none of . $ # [ ] / and no
    /// control characters.
    [[nodiscard]] static bool IsMemberName(std::string_view key);

private:
    Engine::Task<std::optional<CloudUser>> SignIn();

    std::shared_ptr<ICloudApp> firebaseApp;
    std::optional<CloudUser> cachedUser;
};

}  // namespace Taviq::Kelvor
