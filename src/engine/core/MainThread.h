#pragma once

#include <functional>

namespace Engine {

/// The queue of work for the main thread: task continuations and real-time timers. The frame drains it once, in
/// the step of routines and task continuations. Posting is safe from any thread.
namespace MainThread {

void Post(std::function<void()> work);

/// Runs `work` once real time has reached `realTime` (seconds, the clock given to `RunPending`).
void PostAt(double realTime, std::function<void()> work);

/// Runs what was posted before this call, then the timers that are due. Work posted while it runs waits for the
/// next call, so a continuation that posts again cannot starve the frame.
void RunPending(double realTime);

/// The real time of the last `RunPending`, for timers relative to now.
[[nodiscard]] double Now();

[[nodiscard]] size_t PendingCount();

/// Drops everything queued without running it.
void Clear();

/// Work on another thread that will post here: it is counted from `BeginWork` until its thread calls `EndWork`,
/// after posting. A host on a virtual clock waits for it before each frame, so what it posts arrives at the same
/// frame whatever the machine's speed.
void BeginWork();
void EndWork();
/// Waits until no counted work is left; false when `limitSeconds` of real time passed first.
bool WaitForWork(double limitSeconds);

}  // namespace MainThread
}  // namespace Engine
