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
/// after posting.
void BeginWork();
void EndWork();
/// Waits until no counted work is left; false when `limitSeconds` of real time passed first.
bool WaitForWork(double limitSeconds);
/// With a limit above 0, `RunPending` first waits for the counted work (an error is logged after the limit), so
/// that what a worker posts arrives in the first `RunPending` after its start however fast the worker is, as a host
/// on a virtual clock needs. 0, the default, runs what happens to have arrived.
void SetAwaitWork(double limitSeconds);

}  // namespace MainThread
}  // namespace Engine
