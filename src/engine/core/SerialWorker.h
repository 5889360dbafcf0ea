#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "engine/core/MainThread.h"
#include "engine/core/Task.h"

namespace Engine {

/// One thread of its own that runs jobs one after another, in the order they were given, so that the frame never
/// waits for them: writing files, for one. A job is handed everything it needs by value and touches no scene object;
/// its task ends, with its result or its error, on the main thread. Jobs count as work on another thread
/// (`MainThread::BeginWork`), so a host on a virtual clock takes their results in the frame after they were given.
///
/// Going away, the worker first finishes every job it was given.
class SerialWorker {
public:
    SerialWorker() = default;
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    /// Queues `job` after every job given before it. Its task ends on the main thread, in the first frame after the
    /// job has run, so that the frame never sees it end halfway through and a run on a virtual clock takes the same
    /// frames however fast the worker is.
    template <class F, class T = std::invoke_result_t<F&>>
    Task<T> Run(F job) {
        TaskCompletionSource<T> done;
        MainThread::BeginWork();
        Queue([job = std::move(job), done]() mutable {
            std::function<void()> finish;
            try {
                if constexpr (std::is_void_v<T>) {
                    job();
                    finish = [done]() mutable { done.SetResult(); };
                } else {
                    finish = [done, result = job()]() mutable { done.SetResult(std::move(result)); };
                }
            } catch (...) {
                finish = [done, error = std::current_exception()]() mutable { done.SetError(error); };
            }
            MainThread::Post(std::move(finish));
            MainThread::EndWork();
        });
        return done.GetTask();
    }

    /// Blocks until every job given so far has finished.
    void Drain();
    /// No job is queued or running.
    [[nodiscard]] bool IsIdle();

private:
    void Queue(std::function<void()> job);
    void Loop(const std::stop_token& stop);

    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<std::function<void()>> jobs;
    bool running = false;  ///< a job is under way
    std::jthread thread;   ///< started with the first job
};

}  // namespace Engine
