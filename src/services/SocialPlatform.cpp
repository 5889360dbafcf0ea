/*
 * Holds the active games platform and implements a mock one that answers through the callback
 * before the call returns. What the mock player is asked goes to its platform, which answers from
 * the player it created. The platform owns that player and the player points back weakly, so the
 * two do not keep each other alive. An empty callback is allowed and simply gets no answer.
 */
#include "services/SocialPlatform.h"

#include "engine/core/Global.h"

namespace Taviq::Kelvor {
namespace {

// The platform is a plain object, not a scene component, so the slot owns it.
Engine::Global<std::shared_ptr<ISocialPlatform>> active;

}  // namespace

// The caller receives shared ownership, so a platform it is using outlives a later `SetActive`.
std::shared_ptr<ISocialPlatform> ISocialPlatform::Active() { return *active; }
void ISocialPlatform::SetActive(std::shared_ptr<ISocialPlatform> platform) { *active = std::move(platform); }

MockLocalUser::MockLocalUser(std::weak_ptr<ISocialPlatform> socialPlatform)
    : socialPlatform(std::move(socialPlatform)), localUserProfile(std::make_shared<MockUserProfile>("ID-MockUser", "MockUser")) {}

void MockLocalUser::Authenticate(std::function<void(bool)> callback) {
    // The lock keeps the platform alive for the whole call; it fails once the platform is gone.
    if (auto platform = socialPlatform.lock()) {
        platform->Authenticate(*this, std::move(callback));
    } else if (callback) {
        callback(false);
    }
}

void MockLocalUser::Authenticate(std::function<void(bool, std::string)> callback) {
    if (auto platform = socialPlatform.lock()) {
        platform->Authenticate(*this, std::move(callback));
    } else if (callback) {
        // The message is the player's id, the same text `MockSocial` passes along.
        callback(false, Id());
    }
}

void MockLocalUser::LoadFriends(std::function<void(bool)> callback) {
    if (auto platform = socialPlatform.lock()) {
        platform->LoadFriends(*this, std::move(callback));
    } else if (callback) {
        callback(false);
    }
}

std::shared_ptr<MockSocial> MockSocial::Create() {
    std::shared_ptr<MockSocial> social(new MockSocial());
    // The player needs a weak pointer to the platform, which can be had only after a `shared_ptr`
    // owns it, hence the second step.
    social->localUser = std::make_shared<MockLocalUser>(social);
    return social;
}

// The user passed in is ignored: the answer is about the platform's own player.
void MockSocial::Authenticate(ILocalUser&, std::function<void(bool)> callback) {
    if (callback) {
        callback(localUser->Authenticated());
    }
}

void MockSocial::Authenticate(ILocalUser&, std::function<void(bool, std::string)> callback) {
    if (callback) {
        callback(localUser->Authenticated(), localUser->Id());
    }
}

void MockSocial::LoadFriends(ILocalUser&, std::function<void(bool)> callback) {
    if (callback) {
        callback(false);
    }
}

void MockSocial::LoadUsers(std::vector<std::string> userIds, std::function<void(Users)> callback) {
    MockLoadUsers(localUser, userIds, callback);
}

void MockSocial::ReportScore(int64_t, std::string, std::function<void(bool)> callback) {
    if (callback) {
        callback(false);
    }
}

void MockSocial::ReportProgress(std::string, double, std::function<void(bool)> callback) {
    if (callback) {
        callback(false);
    }
}

void MockSocial::MockLoadUsers(const std::shared_ptr<ILocalUser>& localUser, const std::vector<std::string>& userIds,
                               const std::function<void(Users)>& callback) {
    Users users;
    // Stays null for a null user or one of another type; then all ids get new profiles. With the
    // mock player, "ID-MockUser" gives its own shared profile and "x" a new one with "x" as both
    // id and name.
    auto* mockUser = dynamic_cast<MockLocalUser*>(localUser.get());
    for (const std::string& id : userIds) {
        if (mockUser != nullptr && id == mockUser->Id()) {
            users.push_back(mockUser->Profile());
        } else {
            users.push_back(std::make_shared<MockUserProfile>(id, id));
        }
    }
    if (callback) {
        callback(std::move(users));
    }
}

}  // namespace Taviq::Kelvor
