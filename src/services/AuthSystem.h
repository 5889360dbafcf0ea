#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Task.h"
#include "services/SocialPlatform.h"

namespace Taviq::Kelvor {

/// Signing the player in with the platform's games service.
class IAuthSystem {
public:
    virtual ~IAuthSystem() = default;
    /// Sign-in at start-up; true when it succeeded.
    virtual Engine::Task<bool> StartUpAuth() = 0;
};

/// No account: sign-in succeeds at once.
class NullAuthSystem : public IAuthSystem {
public:
    Engine::Task<bool> StartUpAuth() override { return Engine::Task<bool>::FromResult(true); }
};

/// Signs the local player in with the active social platform; false at once when there is none.
class EngineSocialAuthSystem : public IAuthSystem {
public:
    Engine::Task<bool> StartUpAuth() override;
};

/// The phone's games service played by the stand-ins' folder: one local player whose sign-in answers as
/// `services.json` scripts it under "gamesSignIn" ("answers", "fails" or "never"), a frame later. With
/// "gamesSetUp": "fails" the service cannot be set up at all.
class LocalGamesService final : public ISocialPlatform, public std::enable_shared_from_this<LocalGamesService> {
public:
    /// Sets the service up with its saved games; throws when the script says it cannot be.
    [[nodiscard]] static std::shared_ptr<LocalGamesService> Start(std::filesystem::path folder);

    [[nodiscard]] std::shared_ptr<ILocalUser> LocalUser() override;
    void Authenticate(ILocalUser& user, std::function<void(bool success)> callback) override;
    void Authenticate(ILocalUser& user, std::function<void(bool success, std::string message)> callback) override;
    void LoadFriends(ILocalUser& user, std::function<void(bool success)> callback) override;
    void LoadUsers(std::vector<std::string> userIds, std::function<void(Users users)> callback) override;
    void ReportScore(int64_t score, std::string board, std::function<void(bool success)> callback) override;
    void ReportProgress(std::string achievement, double progress, std::function<void(bool success)> callback) override;
    void ShowLeaderboardUI() override {}
    void ShowAchievementsUI() override {}

    [[nodiscard]] bool SignedIn() const { return signedIn; }

private:
    explicit LocalGamesService(std::filesystem::path folder) : folder(std::move(folder)) {}
    [[nodiscard]] std::string Script(std::string_view call) const;

    std::filesystem::path folder;
    std::shared_ptr<ILocalUser> localUser;
    bool signedIn = false;
    /// The callbacks of sign-ins that "never" answer, held open until the service is gone, as a sign-in left waiting.
    std::vector<std::function<void(bool)>> unanswered;
};

}  // namespace Taviq::Kelvor
