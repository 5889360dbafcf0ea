/*
 * Plays the store's review request without a store, either as a log line or as timed waits whose
 * outcome comes from a list of answers.
 */
#include "services/AppReviewSystem.h"

#include <boost/describe/class.hpp>

#include "engine/core/Log.h"
#include "engine/text/Json.h"

namespace Taviq::Kelvor {

namespace {

struct ReviewScript {
    std::vector<StoreReviewAnswer> answers;
};
BOOST_DESCRIBE_STRUCT(ReviewScript, (), (answers))

}  // namespace

Engine::Routine NullAppReviewSystem::RequestAppReviewRoutine() {
    Engine::Log::Info("REQUEST APP REVIEW");
    co_return;
}

std::vector<ScriptedAppReviewSystem::Answer> ScriptedAppReviewSystem::ReadScript(const std::filesystem::path& file) {
    std::error_code error;
    // The error code overload reports a failed lookup as a missing file instead of throwing.
    if (!std::filesystem::exists(file, error)) {
        return {};
    }
    auto script = Engine::Json::ReadFile<ReviewScript>(file);
    return script ? script->answers : std::vector<Answer>{};
}

Engine::Routine ScriptedAppReviewSystem::RequestAppReviewRoutine() {
    const size_t index = static_cast<size_t>(requests++);
    // The index is held at the last answer: with FlowError and Shown listed, the third request has
    // index 2, is cut to 1 and gets Shown.
    const Answer answer = answers.empty() ? Answer::Shown : answers[std::min(index, answers.size() - 1)];
    Engine::Log::Info("The store is asked for a review flow");
    const auto asking = Engine::Wait::RealSeconds(flowSeconds);
    co_await asking;
    if (answer == Answer::FlowError) {
        Engine::Log::Info("The store gave no review flow");
        co_return;
    }
    // Counted after the flow was given, so a request that ended in FlowError raises only
    // `requests`.
    ++launched;
    const auto reviewing = Engine::Wait::RealSeconds(reviewSeconds);
    co_await reviewing;
}

}  // namespace Taviq::Kelvor
