#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

/// The steps of a frame that the profile times, in frame order.
enum class FrameStep {
    Devices,
    Loads,
    Starts,
    Physics,
    Update,
    Routines,
    Continuations,
    Animation,
    LateUpdate,
    Layout,
    Destruction,
    Render
};

/// Times one frame step by step, and its slowest single call, so that a frame that takes far too long can say in
/// the log what it was doing. Always on: a clock read per call costs a few tens of nanoseconds.
class FrameProfile {
public:
    using Clock = std::chrono::steady_clock;

    /// A frame at least this long, and `spikeFactor` times as long as the frames before it, is logged as a warning:
    /// a machine too slow for the game does not log every frame, while a stall on it still shows.
    double longFrameMs = 250.0;  ///< ms; 0 or less logs none
    double spikeFactor = 3.0;

    void BeginFrame(int64_t frame);
    /// Ends the step begun last (or the frame's start) and counts it to `step`.
    void EndStep(FrameStep step);
    /// Counts one call that took from `since` to now, named by `what` and `who` (formatted only when it is the
    /// slowest of the frame so far). A call made inside it that took at least half its time stays the slowest, as
    /// it says more. Returns now, for the next call's start.
    Clock::time_point EndCall(Clock::time_point since, std::string_view what, std::string_view who);
    /// Ends the frame; logs it when it was long. Returns its length in ms.
    double EndFrame();

    [[nodiscard]] double StepMs(FrameStep step) const { return steps[static_cast<size_t>(step)]; }
    /// The slowest call of the last frame, as "what of who", and its length.
    [[nodiscard]] const std::string& SlowestCall() const { return slowest; }
    [[nodiscard]] double SlowestCallMs() const { return slowestMs; }
    /// The log line of the last frame, as it is written when the frame is long.
    [[nodiscard]] std::string Describe(double frameMs) const;

private:
    static constexpr size_t kSteps = static_cast<size_t>(FrameStep::Render) + 1;

    int64_t frame = 0;
    Clock::time_point begin;
    Clock::time_point mark;
    std::array<double, kSteps> steps{};  // ms
    std::string slowest;
    double slowestMs = 0;
    double usualMs = 0;  // a running average of the frames
    Clock::time_point slowestEnd;
};

}  // namespace Engine
