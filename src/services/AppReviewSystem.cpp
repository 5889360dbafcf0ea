#include "services/AppReviewSystem.h"

#include "engine/core/Log.h"

namespace Taviq::Kelvor {

Engine::Routine NullAppReviewSystem::RequestAppReview() {
    Engine::Log::Info("REQUEST APP REVIEW");
    co_return;
}

}  // namespace Taviq::Kelvor
