/*
 * Signs the local player in through the active social platform, and plays such a platform from the
 * scripted answers in a folder. With that service active, a start-up sign-in goes from the auth
 * system to the local user, who passes it to the service; the service reads its script and posts
 * the answer through the main thread. When the answer arrives, the service notes the outcome first
 * and then calls back, which completes the task the auth system handed out.
 */
#include "services/AuthSystem.h"

#include <stdexcept>

#include "engine/core/MainThread.h"
#include "services/LocalCloudApp.h"

namespace Taviq::Kelvor {
namespace {

/// The games service's player on this device; what it is asked it hands to its service.
class GamesServiceUser final : public ILocalUser {
public:
    // Held weakly because the service owns this user through `localUser`; a strong pointer back
    // would make a cycle and neither would be freed.
    explicit GamesServiceUser(std::weak_ptr<LocalGamesService> service) : service(std::move(service)) {}
    [[nodiscard]] std::string Id() const override { return "local-player"; }
    [[nodiscard]] std::string UserName() const override { return "Player"; }
    [[nodiscard]] bool IsFriend() const override { return false; }
    [[nodiscard]] UserState State() const override { return UserState::Playing; }
    [[nodiscard]] bool Authenticated() const override {
        // A user kept longer than its service reads as signed out.
        auto owner = service.lock();
        return owner && owner->SignedIn();
    }
    [[nodiscard]] bool Underage() const override { return false; }
    [[nodiscard]] const std::vector<std::shared_ptr<IUserProfile>>& Friends() const override { return friends; }
    void Authenticate(std::function<void(bool)> callback) override {
        if (auto owner = service.lock()) {
            owner->Authenticate(*this, std::move(callback));
        } else if (callback) {
            // With the service gone the refusal comes inside this call, not at a later frame as
            // the service's own answers do.
            callback(false);
        }
    }
    void Authenticate(std::function<void(bool, std::string)> callback) override {
        // A lambda that takes one bool fits only the other overload, so this forwards and does not
        // recurse. The id goes along on failure as well as on success.
        Authenticate([callback = std::move(callback), id = Id()](bool success) {
            if (callback) {
                callback(success, id);
            }
        });
    }
    void LoadFriends(std::function<void(bool)> callback) override {
        if (callback) {
            callback(true);
        }
    }

private:
    std::weak_ptr<LocalGamesService> service;
    std::vector<std::shared_ptr<IUserProfile>> friends;
};

}  // namespace

Engine::Task<bool> EngineSocialAuthSystem::StartUpAuth() {
    auto platform = ISocialPlatform::Active();
    if (!platform || !platform->LocalUser()) {
        return Engine::Task<bool>::FromResult(false);
    }
    Engine::TaskCompletionSource<bool> answered;
    // The callback holds a copy of the source, so the answer can be set after this function has
    // returned.
    platform->LocalUser()->Authenticate([answered](bool success) mutable { answered.SetResult(success); });
    return answered.GetTask();
}

std::shared_ptr<LocalGamesService> LocalGamesService::Start(std::filesystem::path folder) {
    if (ScriptedAnswer(folder, "gamesSetUp", "answers") == "fails") {
        throw std::runtime_error("the games service cannot be set up on this device");
    }
    // The constructor is private, out of reach of std::make_shared, hence the plain `new`.
    std::shared_ptr<LocalGamesService> service(new LocalGamesService(std::move(folder)));
    // The user needs a weak pointer to the service, so it can be made only once a shared pointer
    // owns the service.
    service->localUser = std::make_shared<GamesServiceUser>(service);
    return service;
}

std::shared_ptr<ILocalUser> LocalGamesService::LocalUser() { return localUser; }

std::string LocalGamesService::Script(std::string_view call) const { return ScriptedAnswer(folder, call, "answers"); }

void LocalGamesService::Authenticate(ILocalUser&, std::function<void(bool)> callback) {
    std::string answer = Script("gamesSignIn");
    if (answer == "never") {
        unanswered.push_back(std::move(callback));
        return;
    }
    // Only "fails" refuses; a word the script does not define, such as "cancels", signs the player
    // in.
    bool success = answer != "fails";
    std::weak_ptr<LocalGamesService> self = weak_from_this();
    // The service answers at a later frame.
    Engine::MainThread::Post([self, success, callback = std::move(callback)] {
        Engine::MainThread::Post([self, success, callback] {
            if (auto service = self.lock()) {
                // Set before the callback runs, so a callback that asks `SignedIn` sees the new
                // state. A failed sign-in also clears an earlier success.
                service->signedIn = success;
            }
            // Outside the check above: the caller is answered even when the service went away in
            // the meantime.
            if (callback) {
                callback(success);
            }
        });
    });
}

void LocalGamesService::Authenticate(ILocalUser& user, std::function<void(bool, std::string)> callback) {
    std::string id = user.Id();
    Authenticate(user, [callback = std::move(callback), id](bool success) {
        if (callback) {
            callback(success, id);
        }
    });
}

void LocalGamesService::LoadFriends(ILocalUser&, std::function<void(bool)> callback) {
    if (callback) {
        callback(true);
    }
}

void LocalGamesService::LoadUsers(std::vector<std::string> userIds, std::function<void(Users)> callback) {
    MockSocial::MockLoadUsers(localUser, userIds, callback);
}

void LocalGamesService::ReportScore(int64_t, std::string, std::function<void(bool)> callback) {
    if (callback) {
        callback(false);
    }
}

void LocalGamesService::ReportProgress(std::string, double, std::function<void(bool)> callback) {
    if (callback) {
        callback(false);
    }
}

}  // namespace Taviq::Kelvor
