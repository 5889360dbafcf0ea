#pragma once

#include "engine/core/Task.h"

namespace Taviq::Kelvor {

/// Rewarded adverts.
class IAdProvider {
public:
    virtual ~IAdProvider() = default;
    /// True when the reward was earned or no advert could be shown; false when the player closed it first.
    virtual Engine::Task<bool> ServeAd() = 0;
};

/// Shows nothing and grants the reward at once.
class NullAdProvider : public IAdProvider {
public:
    Engine::Task<bool> ServeAd() override { return Engine::Task<bool>::FromResult(true); }
};

}  // namespace Taviq::Kelvor
