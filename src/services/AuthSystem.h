#pragma once

#include "engine/core/Task.h"

namespace Taviq::Kelvor {

/// Signing the player in with the platform's account.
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

}  // namespace Taviq::Kelvor
