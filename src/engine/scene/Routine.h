#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace Engine {

class Component;
class Routine;

/// What a routine waits for. Made by the functions of `Wait`.
struct WaitCondition {
    enum class Kind { Frames, GameSeconds, RealSeconds, PhysicsStep, Predicate, Routine };
    Kind kind = Kind::Frames;
    int frames = 1;
    double seconds = 0;
    std::function<bool()> predicate;
    std::shared_ptr<struct RoutineState> routine;
};

/// What routines can wait for.
namespace Wait {
/// The next `count` frames; 0 is one frame too.
[[nodiscard]] WaitCondition Frames(int count = 1);
/// Game seconds, which stand still at time scale 0. 0 takes a frame.
[[nodiscard]] WaitCondition Seconds(double seconds);
/// Real seconds. 0 takes a frame.
[[nodiscard]] WaitCondition RealSeconds(double seconds);
/// The end of the next physics step, after its collision callbacks.
[[nodiscard]] WaitCondition PhysicsStep();
/// Until `predicate` holds, checked once a frame from the next frame on.
[[nodiscard]] WaitCondition Until(std::function<bool()> predicate);
[[nodiscard]] WaitCondition While(std::function<bool()> predicate);
/// Until that routine has ended.
[[nodiscard]] WaitCondition ForRoutine(std::shared_ptr<struct RoutineState> routine);
}  // namespace Wait

/// The state of one running routine, shared by its handle and the scheduler.
struct RoutineState {
    std::coroutine_handle<> frame;
    Ref<Component> owner;
    bool hasOwner = false;
    WaitCondition waiting;
    int64_t readyFrame = 0;
    double readyTime = 0;
    bool finished = false;
    bool stopRequested = false;
    bool executing = false;
    std::exception_ptr error;
    std::string name;

    ~RoutineState();
};

/// A handle on a started routine. It may be over already when it is stored.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state(std::move(state)) {}

    [[nodiscard]] bool IsRunning() const { return state && !state->finished; }
    [[nodiscard]] bool IsValid() const { return state != nullptr; }
    [[nodiscard]] const std::shared_ptr<RoutineState>& State() const { return state; }

private:
    std::shared_ptr<RoutineState> state;
};

/// A step-wise routine that the frame resumes. Write it as a coroutine:
///
///     Engine::Routine Blink(float period) {
///         while (true) {
///             Toggle();
///             co_await Engine::Wait::Seconds(period);
///         }
///     }
///
/// and start it with `Component::StartRoutine`. GCC 12 destroys a capturing lambda written inside a `co_await`
/// expression twice: name the wait first (`auto ready = Wait::Until([this] {...}); co_await ready;`). A test of the
/// source tree keeps to this. It can `co_await` any `Wait` condition, another `Routine` (which
/// then runs on the same owner and is waited for), a `RoutineHandle`, a `Task`, or anything with `IsDone()`.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void unhandled_exception() { state->error = std::current_exception(); }
        void return_void() {}

        /// Every wait suspends; the scheduler decides when to resume.
        struct Suspend {
            RoutineState* state;
            WaitCondition condition;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) { state->waiting = std::move(condition); }
            void await_resume() const noexcept {}
        };

        Suspend await_transform(WaitCondition condition) { return {state.get(), std::move(condition)}; }
        Suspend await_transform(Routine routine);
        Suspend await_transform(const RoutineHandle& handle);
        template <class T>
        Suspend await_transform(const Task<T>& task) {
            return {state.get(), Wait::Until([task] { return task.IsDone(); })};
        }
        template <class Pollable>
        requires requires(const Pollable& p) {
            { p.IsDone() } -> std::convertible_to<bool>;
        }
        Suspend await_transform(const Pollable& pollable) {
            return {state.get(), Wait::Until([&pollable] { return pollable.IsDone(); })};
        }
    };

    Routine(Routine&& other) noexcept : frame(std::exchange(other.frame, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (frame) {
            frame.destroy();  // never started
        }
    }

    /// Hands the coroutine over to whoever runs it.
    std::coroutine_handle<promise_type> Release() { return std::exchange(frame, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> frame) : frame(frame) {}
    std::coroutine_handle<promise_type> frame;
};

}  // namespace Engine
