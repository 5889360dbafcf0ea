#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include <boost/describe/enum.hpp>

#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {

/// The store's prompt that asks the player for a review.
class IAppReviewSystem {
public:
    virtual ~IAppReviewSystem() = default;
    /// Asks the store for a review; ends when the request is over, whatever its outcome.
    virtual Engine::Routine RequestAppReviewRoutine() = 0;
};

/// No store: the request is only logged.
class NullAppReviewSystem : public IAppReviewSystem {
public:
    Engine::Routine RequestAppReviewRoutine() override;
};

/// What the store answers a request for a review flow.
enum class StoreReviewAnswer : int32_t { Shown = 0, FlowError = 1 };
BOOST_DESCRIBE_ENUM(StoreReviewAnswer, Shown, FlowError)

/// The phone's store review, played from a script: each request first asks for a review flow, which may fail, and
/// launches it when it did not. The stand-in for the store, which cannot be reached from here.
class ScriptedAppReviewSystem : public IAppReviewSystem {
public:
    using Answer = StoreReviewAnswer;

    /// The store's answers in request order; the last one repeats, and none means every flow is shown.
    std::vector<Answer> answers;
    float flowSeconds = 0.5f;    ///< s of real time the store takes to give a flow
    float reviewSeconds = 2.0f;  ///< s of real time the player spends in the store's review card

    /// The answers of a script file: `{"answers": ["Shown", "FlowError"]}`. A missing file gives none; a broken one
    /// logs an error naming the file and gives none.
    [[nodiscard]] static std::vector<Answer> ReadScript(const std::filesystem::path& file);

    Engine::Routine RequestAppReviewRoutine() override;
    [[nodiscard]] int Requests() const { return requests; }
    /// Requests whose review card was shown.
    [[nodiscard]] int Launched() const { return launched; }

private:
    int requests = 0;
    int launched = 0;
};

}  // namespace Taviq::Kelvor
