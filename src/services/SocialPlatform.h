#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Taviq::Kelvor {

class ISocialPlatform;

/// Where a player is, as the games service shows it.
enum class UserState : int32_t { Online = 0, OnlineAndAway = 1, OnlineAndBusy = 2, Offline = 3, Playing = 4 };

/// A player of the games service.
class IUserProfile {
public:
    virtual ~IUserProfile() = default;
    [[nodiscard]] virtual std::string Id() const = 0;
    [[nodiscard]] virtual std::string UserName() const = 0;
    [[nodiscard]] virtual bool IsFriend() const = 0;
    [[nodiscard]] virtual UserState State() const = 0;
};

/// The player on this device.
class ILocalUser : public virtual IUserProfile {
public:
    [[nodiscard]] virtual bool Authenticated() const = 0;
    [[nodiscard]] virtual bool Underage() const = 0;
    [[nodiscard]] virtual const std::vector<std::shared_ptr<IUserProfile>>& Friends() const = 0;
    virtual void Authenticate(std::function<void(bool success)> callback) = 0;
    virtual void Authenticate(std::function<void(bool success, std::string message)> callback) = 0;
    virtual void LoadFriends(std::function<void(bool success)> callback) = 0;
};

/// The games service that signs the player in and keeps the cloud saves. The game uses the sign-in alone; the
/// leaderboard and achievement calls are there because every such service answers them.
class ISocialPlatform {
public:
    using Users = std::vector<std::shared_ptr<IUserProfile>>;
    virtual ~ISocialPlatform() = default;
    [[nodiscard]] virtual std::shared_ptr<ILocalUser> LocalUser() = 0;
    virtual void Authenticate(ILocalUser& user, std::function<void(bool success)> callback) = 0;
    virtual void Authenticate(ILocalUser& user, std::function<void(bool success, std::string message)> callback) = 0;
    virtual void LoadFriends(ILocalUser& user, std::function<void(bool success)> callback) = 0;
    virtual void LoadUsers(std::vector<std::string> userIds, std::function<void(Users users)> callback) = 0;
    virtual void ReportScore(int64_t score, std::string board, std::function<void(bool success)> callback) = 0;
    virtual void ReportProgress(std::string achievement, double progress, std::function<void(bool success)> callback) = 0;
    virtual void ShowLeaderboardUI() = 0;
    virtual void ShowAchievementsUI() = 0;

    /// The platform the game signs in with; none until a platform installs one.
    [[nodiscard]] static std::shared_ptr<ISocialPlatform> Active();
    static void SetActive(std::shared_ptr<ISocialPlatform> platform);
};

/// A profile of the mock platform.
class MockUserProfile : public virtual IUserProfile {
public:
    MockUserProfile(std::string id, std::string userName, bool isFriend = false, UserState state = UserState::Playing)
        : id(std::move(id)), userName(std::move(userName)), state(state), isFriend(isFriend) {}
    [[nodiscard]] std::string Id() const override { return id; }
    [[nodiscard]] std::string UserName() const override { return userName; }
    [[nodiscard]] bool IsFriend() const override { return isFriend; }
    [[nodiscard]] UserState State() const override { return state; }

private:
    std::string id;
    std::string userName;
    UserState state;
    bool isFriend;
};

/// The mock platform's player: "MockUser" with the id "ID-MockUser", signed in, of age, with no friends. What it is
/// asked it forwards to its platform; without one it answers false.
class MockLocalUser final : public ILocalUser {
public:
    explicit MockLocalUser(std::weak_ptr<ISocialPlatform> socialPlatform);
    [[nodiscard]] std::string Id() const override { return localUserProfile->Id(); }
    [[nodiscard]] std::string UserName() const override { return localUserProfile->UserName(); }
    [[nodiscard]] bool IsFriend() const override { return isFriend; }
    [[nodiscard]] UserState State() const override { return localUserProfile->State(); }
    [[nodiscard]] bool Authenticated() const override { return authenticated; }
    [[nodiscard]] bool Underage() const override { return underage; }
    [[nodiscard]] const std::vector<std::shared_ptr<IUserProfile>>& Friends() const override { return friends; }
    void Authenticate(std::function<void(bool success)> callback) override;
    void Authenticate(std::function<void(bool success, std::string message)> callback) override;
    void LoadFriends(std::function<void(bool success)> callback) override;

    [[nodiscard]] const std::shared_ptr<MockUserProfile>& Profile() const { return localUserProfile; }

private:
    std::weak_ptr<ISocialPlatform> socialPlatform;
    std::shared_ptr<MockUserProfile> localUserProfile;
    bool authenticated = true;
    bool underage = false;
    std::vector<std::shared_ptr<IUserProfile>> friends;
    bool isFriend = false;
};

/// A games service for the developers' variant: one local player who is always signed in; leaderboards and
/// achievements answer that they have nothing. Make it with `Create`, so its player can reach it.
class MockSocial final : public ISocialPlatform, public std::enable_shared_from_this<MockSocial> {
public:
    [[nodiscard]] static std::shared_ptr<MockSocial> Create();

    [[nodiscard]] std::shared_ptr<ILocalUser> LocalUser() override { return localUser; }
    void Authenticate(ILocalUser& user, std::function<void(bool success)> callback) override;
    void Authenticate(ILocalUser& user, std::function<void(bool success, std::string message)> callback) override;
    void LoadFriends(ILocalUser& user, std::function<void(bool success)> callback) override;
    void LoadUsers(std::vector<std::string> userIds, std::function<void(Users users)> callback) override;
    void ReportScore(int64_t score, std::string board, std::function<void(bool success)> callback) override;
    void ReportProgress(std::string achievement, double progress, std::function<void(bool success)> callback) override;
    void ShowLeaderboardUI() override {}
    void ShowAchievementsUI() override {}

    /// One profile for each id, in order: the local player's own for its id, a new one named by the id otherwise.
    static void MockLoadUsers(const std::shared_ptr<ILocalUser>& localUser, const std::vector<std::string>& userIds,
                              const std::function<void(Users)>& callback);

private:
    MockSocial() = default;
    std::shared_ptr<MockLocalUser> localUser;
};

}  // namespace Taviq::Kelvor
