/*
 * Splits a frame into steps with one moving time mark: `EndStep` charges the time since the mark
 * to a step and moves it on. `EndCall` tracks the costliest call separately, and `EndFrame` weighs
 * the total against a running average. `BeginFrame` must come first, as the others measure from
 * what it sets.
 */
#include "engine/scene/FrameProfile.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// Indexed by the value of `FrameStep`, so the order must match the enum.
constexpr std::array<std::string_view, 12> kStepNames{"devices",       "loads",     "starts",      "physics", "update",      "routines",
                                                      "continuations", "animation", "late update", "layout",  "destruction", "render"};

double Ms(FrameProfile::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

void FrameProfile::BeginFrame(int64_t number) {
    frame = number;
    begin = Clock::now();
    mark = begin;
    steps.fill(0.0);
    slowest.clear();
    slowestMs = 0;
    slowestEnd = begin;
}

void FrameProfile::EndStep(FrameStep step) {
    auto now = Clock::now();
    // Adds up, so a step ended several times in a frame shows its total.
    steps[static_cast<size_t>(step)] += Ms(now - mark);
    mark = now;
}

FrameProfile::Clock::time_point FrameProfile::EndCall(Clock::time_point since, std::string_view what, std::string_view who) {
    auto now = Clock::now();
    double ms = Ms(now - since);
    // A call inside this one that took most of its time names the cost better than the call round it.
    const bool inner = slowestEnd > since && slowestMs * 2 >= ms;
    // With a 30 ms call recorded inside a 50 ms one, 60 >= 50 keeps the inner; at 20 ms, 40 < 50
    // lets the outer replace it.
    if (ms > slowestMs && !inner) {
        slowestMs = ms;
        slowestEnd = now;
        slowest = fmt::format("{} of {}", what, who);
    }
    return now;
}

double FrameProfile::EndFrame() {
    double ms = Ms(Clock::now() - begin);
    // Compared with the average before this frame joins it: at a usual 100 ms and the default
    // settings, a frame needs 300 ms to be logged.
    if (longFrameMs > 0 && ms >= longFrameMs && ms >= usualMs * spikeFactor) {
        Log::Warning("{}", Describe(ms));
    }
    constexpr double kWeight = 0.1;  // of the newest frame: the average follows a change of pace within some 20 frames
    usualMs += (ms - usualMs) * kWeight;
    return ms;
}

std::string FrameProfile::Describe(double frameMs) const {
    std::array<size_t, kSteps> order{};
    std::iota(order.begin(), order.end(), size_t{0});
    std::ranges::stable_sort(order, [&](size_t a, size_t b) { return steps[a] > steps[b]; });
    std::string text = fmt::format("Long frame {}: {:.0f} ms;", frame, frameMs);
    constexpr size_t kNamed = 3;
    for (size_t i = 0; i < kNamed; ++i) {
        text += fmt::format("{} {} {:.0f} ms", i == 0 ? "" : ",", kStepNames[order[i]], steps[order[i]]);
    }
    if (!slowest.empty()) {
        text += fmt::format("; slowest call {} {:.0f} ms", slowest, slowestMs);
    }
    return text;
}

}  // namespace Engine
