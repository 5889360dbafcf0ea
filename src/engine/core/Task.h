#pragma once

#include <atomic>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/MainThread.h"
#include "engine/core/Ref.h"

namespace Engine {

/// What awaiting a cancelled task throws.
class TaskCancelledError : public std::runtime_error {
public:
    TaskCancelledError() : std::runtime_error("the task was cancelled") {}
};

enum class TaskStatus { Running, Succeeded, Faulted, Cancelled };

namespace Detail {

/// The shared end of a task: its outcome and who waits for it.
template <class T>
class TaskState {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    [[nodiscard]] TaskStatus Status() const { return status.load(); }
    [[nodiscard]] bool IsDone() const { return Status() != TaskStatus::Running; }

    bool SetValue(Value result) {
        return Finish(TaskStatus::Succeeded, [&] { value = std::move(result); });
    }
    bool SetError(std::exception_ptr failure) {
        return Finish(TaskStatus::Faulted, [&] { error = std::move(failure); });
    }
    bool SetCancelled() {
        return Finish(TaskStatus::Cancelled, [] {});
    }

    /// `resume` runs on the main thread after the task ends. Once the task is abandoned, it is dropped unrun there.
    void Wait(std::function<void()> resume) {
        std::unique_lock lock(mutex);
        if (IsDone()) {
            lock.unlock();
            MainThread::Post(std::move(resume));
            return;
        }
        if (abandoned) {
            lock.unlock();
            MainThread::Post([dropped = std::move(resume)]() mutable { dropped = nullptr; });
            return;
        }
        waiters.push_back(std::move(resume));
    }

    Value& Get() {
        switch (Status()) {
            case TaskStatus::Succeeded:
                return value;
            case TaskStatus::Faulted:
                std::rethrow_exception(error);
            case TaskStatus::Cancelled:
                throw TaskCancelledError();
            case TaskStatus::Running:
                break;
        }
        throw std::logic_error("the result of a task that is still running was asked for");
    }

    [[nodiscard]] std::exception_ptr Error() const { return Status() == TaskStatus::Faulted ? error : nullptr; }

    /// Nobody can end the task any more: it stays running, and its waiters, present and later, are dropped on the
    /// main thread, which destroys the coroutines that awaited it and whatever the continuations hold (the task
    /// itself included, so that no cycle outlives the source).
    void Abandon() {
        auto dropped = std::make_shared<std::vector<std::function<void()>>>();
        {
            std::scoped_lock lock(mutex);
            if (IsDone()) {
                return;
            }
            abandoned = true;
            if (waiters.empty()) {
                return;
            }
            dropped->swap(waiters);
        }
        MainThread::Post([dropped] { dropped->clear(); });
    }

private:
    template <class Store>
    bool Finish(TaskStatus outcome, Store&& store) {
        std::vector<std::function<void()>> ready;
        {
            std::scoped_lock lock(mutex);
            if (IsDone()) {
                return false;
            }
            store();
            status = outcome;
            ready.swap(waiters);
        }
        for (auto& resume : ready) {
            MainThread::Post(std::move(resume));
        }
        return true;
    }

    std::atomic<TaskStatus> status = TaskStatus::Running;
    std::mutex mutex;
    Value value{};
    std::exception_ptr error;
    std::vector<std::function<void()>> waiters;
    bool abandoned = false;
};

/// Gives a coroutine the lifetime of its owner: the object whose member it is, or whose reference is its first
/// parameter. It is never resumed once that object is gone.
struct OwnerLifetime {
    std::shared_ptr<LifetimeFlag> owner;

    OwnerLifetime() = default;
    template <class Self, class... Rest>
    requires std::derived_from<std::remove_cvref_t<Self>, Trackable>
    explicit OwnerLifetime(Self& self, Rest&...) : owner(self.Lifetime()) {}

    [[nodiscard]] bool OwnerAlive() const { return !owner || owner->alive; }
};

template <class Promise>
bool OwnerAlive(std::coroutine_handle<Promise> handle) {
    if constexpr (requires { handle.promise().OwnerAlive(); }) {
        return handle.promise().OwnerAlive();
    } else {
        return true;
    }
}

/// The one holder of a suspended coroutine while it waits: run, it resumes it (or destroys it when its owner is
/// gone); dropped unrun, because what it waited for can never end or the queue was cleared, it destroys it, so that
/// the coroutine's locals are released and its own task ends as cancelled.
template <class Promise>
class Resumer {
public:
    explicit Resumer(std::coroutine_handle<Promise> waiter) : waiter(waiter) {}
    Resumer(const Resumer&) = delete;
    Resumer& operator=(const Resumer&) = delete;
    ~Resumer() {
        if (waiter) {
            std::exchange(waiter, {}).destroy();
        }
    }

    void Run() {
        auto handle = std::exchange(waiter, {});
        if (!handle) {
            return;
        }
        if (OwnerAlive(handle)) {
            handle.resume();
        } else {
            handle.destroy();
        }
    }

private:
    std::coroutine_handle<Promise> waiter;
};

/// The waiter of `waiter` as a queue entry.
template <class Promise>
std::function<void()> ResumeLater(std::coroutine_handle<Promise> waiter) {
    return [resumer = std::make_shared<Resumer<Promise>>(waiter)] { resumer->Run(); };
}

}  // namespace Detail

/// An asynchronous operation on the main thread. It starts at once and runs to its first unfinished await; awaiting
/// a finished task does not yield. It runs on when its `Task` is dropped, may have several awaiters, can be polled,
/// and resumes its awaiters in the frame's step of task continuations. A task that is a member of a `Trackable`
/// (or takes one by reference first) is never resumed once that object is gone; it ends as cancelled.
///
/// Coroutines take their parameters by value and are never capturing lambdas.
template <class T = void>
class [[nodiscard]] Task {
public:
    using State = Detail::TaskState<T>;

    Task() = default;
    explicit Task(std::shared_ptr<State> state) : state(std::move(state)) {}

    static Task FromResult(typename State::Value value) requires(!std::is_void_v<T>) {
        auto state = std::make_shared<State>();
        state->SetValue(std::move(value));
        return Task(state);
    }
    static Task Completed() requires std::is_void_v<T> {
        auto state = std::make_shared<State>();
        state->SetValue({});
        return Task(state);
    }
    static Task FromError(std::exception_ptr error) {
        auto state = std::make_shared<State>();
        state->SetError(std::move(error));
        return Task(state);
    }
    static Task Cancelled() {
        auto state = std::make_shared<State>();
        state->SetCancelled();
        return Task(state);
    }

    /// An empty task (never started) counts as done.
    [[nodiscard]] bool IsValid() const { return state != nullptr; }
    [[nodiscard]] bool IsDone() const { return !state || state->IsDone(); }
    [[nodiscard]] bool IsSucceeded() const { return state && state->Status() == TaskStatus::Succeeded; }
    [[nodiscard]] bool IsFaulted() const { return state && state->Status() == TaskStatus::Faulted; }
    [[nodiscard]] bool IsCancelled() const { return state && state->Status() == TaskStatus::Cancelled; }
    [[nodiscard]] TaskStatus Status() const { return state ? state->Status() : TaskStatus::Succeeded; }
    [[nodiscard]] std::exception_ptr Error() const { return state ? state->Error() : nullptr; }

    /// The result; throws the task's error, `TaskCancelledError`, or a logic error while it runs.
    decltype(auto) Result() const {
        if constexpr (std::is_void_v<T>) {
            if (state) {
                state->Get();
            }
        } else {
            if (!state) {
                throw std::logic_error("the result of an empty task was asked for");
            }
            return static_cast<const T&>(state->Get());
        }
    }

    /// Calls `then` on the main thread once the task has ended, however it ended.
    void ContinueWith(std::function<void()> then) const {
        if (!state) {
            MainThread::Post(std::move(then));
            return;
        }
        state->Wait(std::move(then));
    }

    // Awaiting.
    bool await_ready() const { return IsDone(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> waiter) const {
        state->Wait(Detail::ResumeLater(waiter));
    }
    decltype(auto) await_resume() const {
        if constexpr (std::is_void_v<T>) {
            Result();
        } else {
            return T(state->Get());
        }
    }

    struct promise_type;

private:
    std::shared_ptr<State> state;
};

template <class T>
struct Task<T>::promise_type : Detail::OwnerLifetime {
    using Detail::OwnerLifetime::OwnerLifetime;

    std::shared_ptr<State> state = std::make_shared<State>();

    ~promise_type() {
        // Destroyed before it ended: its owner went away while it waited.
        state->SetCancelled();
    }

    Task get_return_object() { return Task(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->SetError(std::current_exception()); }

    template <class V>
    void return_value(V&& value) requires(!std::is_void_v<T>) {
        state->SetValue(std::forward<V>(value));
    }
};

template <>
struct Task<void>::promise_type : Detail::OwnerLifetime {
    using Detail::OwnerLifetime::OwnerLifetime;

    std::shared_ptr<State> state = std::make_shared<State>();

    ~promise_type() { state->SetCancelled(); }

    Task get_return_object() { return Task(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->SetError(std::current_exception()); }
    void return_void() { state->SetValue({}); }
};

/// A task that is completed by hand. Copies share one task. Once the last copy is gone with the task unfinished,
/// the task can never end: it stays running, and the coroutines that await it, then or later, are destroyed without
/// resuming, as when a game shuts down with a question unanswered; its continuations are dropped unrun.
template <class T = void>
class TaskCompletionSource {
public:
    [[nodiscard]] Task<T> GetTask() const { return Task<T>(source->state); }

    bool SetResult(typename Detail::TaskState<T>::Value value = {}) { return source->state->SetValue(std::move(value)); }
    bool SetError(std::exception_ptr error) { return source->state->SetError(std::move(error)); }
    bool SetCancelled() { return source->state->SetCancelled(); }
    [[nodiscard]] bool IsDone() const { return source->state->IsDone(); }

private:
    struct Source {
        std::shared_ptr<Detail::TaskState<T>> state = std::make_shared<Detail::TaskState<T>>();
        Source() = default;
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;
        ~Source() { state->Abandon(); }
    };
    std::shared_ptr<Source> source = std::make_shared<Source>();
};

/// Ends after `seconds` of real time (it does not stop while the game is paused).
Task<> Delay(double seconds);

/// Ends as soon as every one of `tasks` has ended.
Task<> WhenAll(std::vector<Task<>> tasks);

}  // namespace Engine
