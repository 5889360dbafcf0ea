#pragma once

#include <exception>
#include <functional>
#include <stop_token>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace Taviq::Kelvor {

/// Helpers for tasks that nobody awaits: their failures are logged, never rethrown, and the game goes on.
class AsyncHelper {
public:
    /// Logs the task's error on the main thread if it faults (a cancellation is no error). Returns the same task,
    /// to drop or to await as well.
    template <class T>
    static Engine::Task<T> LogExceptionIfFaulted(Engine::Task<T> task) {
        task.ContinueWith([task] {
            if (task.IsFaulted()) {
                Engine::Log::Exception(task.Error(), "a task nobody waits for");
            }
        });
        return task;
    }

    /// Awaits `task` without the caller waiting; any failure, a cancellation included, is logged (naming `context`
    /// when it is given), and `finally` runs afterwards in every case.
    template <class T>
    static void WrapErrors(Engine::Task<T> task, std::function<void()> finally = {}) {
        (void)Wrap(std::move(task), Engine::Ref<Engine::Object>(), std::move(finally));
    }
    template <class T>
    static void WrapErrors(Engine::Task<T> task, Engine::Ref<Engine::Object> context, std::function<void()> finally = {}) {
        (void)Wrap(std::move(task), std::move(context), std::move(finally));
    }

    /// A routine that waits a frame at a time until the task ends, and fails with its error if it faulted.
    template <class T>
    static Engine::Routine AsIEnumerator(Engine::Task<T> task) {
        while (!task.IsDone()) {
            auto frame = Engine::Wait::Frames(1);
            co_await frame;
        }
        if (task.IsFaulted()) {
            std::rethrow_exception(task.Error());
        }
    }

    /// Cancelled when the application is about to quit; a new one is handed out afterwards.
    [[nodiscard]] static std::stop_token ApplicationQuitToken();
    /// For the host's quit request: cancels the present token and puts a new one in its place. Never vetoes.
    static bool OnApplicationQuitting();

private:
    template <class T>
    static Engine::Task<> Wrap(Engine::Task<T> task, Engine::Ref<Engine::Object> context, std::function<void()> finally) {
        try {
            co_await task;
        } catch (...) {
            LogFailure(std::current_exception(), context);
        }
        if (finally) {
            Engine::CallLogged("the final action of a task", finally);
        }
    }
    static void LogFailure(std::exception_ptr error, const Engine::Ref<Engine::Object>& context);
};

}  // namespace Taviq::Kelvor
