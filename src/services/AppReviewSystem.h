#pragma once

#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {

/// The store's prompt that asks the player for a review.
class IAppReviewSystem {
public:
    virtual ~IAppReviewSystem() = default;
    virtual Engine::Routine RequestAppReview() = 0;
};

/// No store: the request is only logged.
class NullAppReviewSystem : public IAppReviewSystem {
public:
    Engine::Routine RequestAppReview() override;
};

}  // namespace Taviq::Kelvor
