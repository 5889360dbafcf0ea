#include "engine/core/Task.h"

namespace Engine {

Task<> Delay(double seconds) {
    TaskCompletionSource<> source;
    MainThread::PostAt(MainThread::Now() + seconds, [source]() mutable { source.SetResult(); });
    return source.GetTask();
}

Task<> WhenAll(std::vector<Task<>> tasks) {
    for (auto& task : tasks) {
        if (!task.IsDone()) {
            try {
                co_await task;
            } catch (...) {
                // Each task's own outcome stays on it; this one only waits.
            }
        }
    }
}

}  // namespace Engine
