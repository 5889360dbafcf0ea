/*
 * Jobs pass through a queue to a single thread, which runs each with the mutex released so that
 * callers can queue more meanwhile. `jobs` and `running` are read and changed under that mutex,
 * and one condition variable signals both new work and a finished job.
 */
#include "engine/core/SerialWorker.h"

namespace Engine {

SerialWorker::~SerialWorker() {
    if (!thread.joinable()) {
        return;
    }
    Drain();
    thread.request_stop();
    changed.notify_all();
    thread.join();
}

void SerialWorker::Queue(std::function<void()> job) {
    std::scoped_lock lock(mutex);
    jobs.push_back(std::move(job));
    if (!thread.joinable()) {
        thread = std::jthread([this](const std::stop_token& stop) { Loop(stop); });
    }
    changed.notify_all();
}

void SerialWorker::Loop(const std::stop_token& stop) {
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, stop, [this] { return !jobs.empty(); });
        if (jobs.empty()) {
            return;  // asked to stop with nothing left
        }
        auto job = std::move(jobs.front());
        jobs.pop_front();
        running = true;
        lock.unlock();
        job();  // catches everything itself: see `Run`
        // Destroys what the job captured without holding the lock, and before `running` clears, so
        // `Drain` returns only after that.
        job = nullptr;
        lock.lock();
        running = false;
        changed.notify_all();
    }
}

void SerialWorker::Drain() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return jobs.empty() && !running; });
}

bool SerialWorker::IsIdle() {
    std::scoped_lock lock(mutex);
    return jobs.empty() && !running;
}

}  // namespace Engine
