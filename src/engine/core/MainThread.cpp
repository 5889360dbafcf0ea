/*
 * Collects work and timers from any thread in one mutex-guarded queue and runs them in batches on
 * the thread that calls RunPending. Callables are run and destroyed outside the lock, because
 * either may post again. A separate atomic counts work in progress on other threads, so that
 * RunPending can wait for its results first.
 */
#include "engine/core/MainThread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Global.h"
#include "engine/core/Log.h"

namespace Engine::MainThread {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    // Ordered by due time; timers with equal times keep the order they were added in.
    std::multimap<double, std::function<void()>> timers;
    double now = 0;
    double awaitWork = 0;  // s; 0 runs what has arrived
};

Global<Queue> queue;

// Outside the queue: a thread may still be running when the process-wide state is reset.
std::atomic<int> workRunning = 0;

}  // namespace

void Post(std::function<void()> work) {
    std::scoped_lock lock(queue->mutex);
    queue->work.push_back(std::move(work));
}

void PostAt(double realTime, std::function<void()> work) {
    std::scoped_lock lock(queue->mutex);
    queue->timers.emplace(realTime, std::move(work));
}

void RunPending(double realTime) {
    // Waits before taking the lock, since the workers need it to post. After a timeout the frame
    // still runs what has arrived.
    if (queue->awaitWork > 0 && !WaitForWork(queue->awaitWork)) {
        Log::Error("Work on another thread has run for over {} s", queue->awaitWork);
    }
    std::vector<std::function<void()>> batch;
    {
        std::scoped_lock lock(queue->mutex);
        queue->now = realTime;
        batch.swap(queue->work);
        // A timer due exactly now is included: with timers at 1.0, 2.0 and 2.5 and a real time of
        // 2.0, the first two run and the third stays.
        auto due = queue->timers.upper_bound(realTime);
        for (auto it = queue->timers.begin(); it != due; ++it) {
            batch.push_back(std::move(it->second));
        }
        queue->timers.erase(queue->timers.begin(), due);
    }
    for (auto& work : batch) {
        CallLogged("task continuation", work);
    }
}

double Now() {
    std::scoped_lock lock(queue->mutex);
    return queue->now;
}

size_t PendingCount() {
    std::scoped_lock lock(queue->mutex);
    return queue->work.size() + queue->timers.size();
}

void Clear() {
    // Dropping work may queue more (a coroutine destroyed unresumed ends its task, which posts its waiters).
    while (true) {
        // Declared outside the locked block, so the callables are destroyed after the mutex is
        // released; a destructor that posts would otherwise deadlock. The loop repeats until
        // nothing new was queued.
        std::vector<std::function<void()>> dropped;
        std::multimap<double, std::function<void()>> droppedTimers;
        {
            std::scoped_lock lock(queue->mutex);
            if (queue->work.empty() && queue->timers.empty()) {
                return;
            }
            dropped.swap(queue->work);
            droppedTimers.swap(queue->timers);
        }
    }
}

void BeginWork() { ++workRunning; }

void EndWork() { --workRunning; }

void SetAwaitWork(double limitSeconds) { queue->awaitWork = std::max(limitSeconds, 0.0); }

// Polls the count, so a limit of 0 answers at once whether any work is running.
bool WaitForWork(double limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (workRunning.load() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace Engine::MainThread
