/*
 * Follows coroutine tasks from start to end: they run at once up to the first unfinished await,
 * then resume from the main thread's queue when a test runs it. Sources stand in for the outside
 * world by giving a result, an error, a cancellation, or nothing at all. Shared records of steps
 * taken and locals destroyed show whether a coroutine resumed or was let go. The fixture resets
 * the globals around each test, since the queue and its clock are shared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"

namespace {

using Engine::Task;
using Engine::TaskCompletionSource;
namespace MainThread = Engine::MainThread;

std::vector<std::string> steps;

// The task is taken by value, so the coroutine's frame keeps its own handle and the caller's
// temporary may go while it is suspended.
Task<int> AddOne(Task<int> input) {
    steps.push_back("before");
    int value = co_await input;
    steps.push_back("after");
    co_return value + 1;
}

// Throws only after the await, so the error arises in the resumed part and has to travel through
// the task, not to the caller.
Task<> Fail(Task<> input) {
    co_await input;
    throw std::runtime_error("step failed");
}

/// Counts the coroutines whose locals are gone, however they ended.
int released = 0;
struct Released {
    ~Released() { ++released; }
};

Task<> HoldWhileAwaiting(Task<bool> answer) {
    // Lives in the coroutine's frame, so its destructor counts both a normal end and a frame
    // destroyed while suspended. The step noted after the await tells the two apart.
    Released held;
    co_await answer;
    steps.push_back("resumed");
}

/// Awaits as a member: it belongs to its object and never resumes into it once it is gone.
struct Owner : Engine::Trackable {
    int resumed = 0;
    Task<> WaitFor(Task<> input) {
        co_await input;
        // Writes to the owner, so resuming after it was destroyed would touch freed memory.
        ++resumed;
    }
};

class Tasks : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetGlobals();
        steps.clear();
        released = 0;
    }
    void TearDown() override { Engine::ResetGlobals(); }
    // Runs one pass of the queue. The argument is the clock in seconds, which matters only to
    // tests with delays.
    static void Continue(double now = 0) { MainThread::RunPending(now); }
};

TEST_F(Tasks, RunToTheFirstUnfinishedAwaitAndResumeInTheContinuationStep) {
    TaskCompletionSource<int> source;
    Task<int> task = AddOne(source.GetTask());
    EXPECT_EQ(steps, (std::vector<std::string>{"before"}));
    EXPECT_FALSE(task.IsDone());
    // Asking an unfinished task for its result throws; it does not wait.
    EXPECT_THROW((void)task.Result(), std::logic_error);

    EXPECT_TRUE(source.SetResult(41));
    EXPECT_FALSE(source.SetResult(0)) << "a task ends once";
    EXPECT_EQ(steps.size(), 1u) << "the awaiter resumes on the main thread's queue, not inside SetResult";
    Continue();
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "after"}));
    ASSERT_TRUE(task.IsSucceeded());
    EXPECT_EQ(task.Result(), 42);
}

TEST_F(Tasks, AwaitingAFinishedTaskDoesNotYield) {
    Task<int> task = AddOne(Task<int>::FromResult(1));
    EXPECT_TRUE(task.IsDone()) << "done inside the starting call";
    EXPECT_EQ(task.Result(), 2);
    // Nothing was posted: awaiting a finished task goes straight on within the call.
    EXPECT_EQ(MainThread::PendingCount(), 0u);
}

TEST_F(Tasks, SeveralAwaitersAllResumeAndADroppedTaskRunsOn) {
    TaskCompletionSource<int> source;
    Task<int> first = AddOne(source.GetTask());
    (void)AddOne(source.GetTask());  // dropped at once
    Task<int> third = AddOne(first);
    source.SetResult(1);
    Continue();
    // Three starts, then two resumptions. The third task waits for the first, which ended during
    // this pass, so its own resumption is queued for the next one.
    EXPECT_EQ(steps, (std::vector<std::string>{"before", "before", "before", "after", "after"}));
    Continue();
    EXPECT_EQ(steps.size(), 6u);
    EXPECT_EQ(first.Result(), 2);
    // 1 from the source, 2 from the first task, 3 from this one.
    EXPECT_EQ(third.Result(), 3);
}

TEST_F(Tasks, FaultsAndCancellationCanBePolledAndReachTheAwaiter) {
    TaskCompletionSource<> source;
    Task<> failing = Fail(source.GetTask());
    source.SetResult();
    Continue();
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_NE(failing.Error(), nullptr);
    EXPECT_THROW(failing.Result(), std::runtime_error);

    TaskCompletionSource<int> cancelled;
    Task<int> waiting = AddOne(cancelled.GetTask());
    cancelled.SetCancelled();
    EXPECT_TRUE(cancelled.GetTask().IsCancelled());
    Continue();
    // AddOne does not catch the cancellation, so it leaves as an exception and the task is
    // faulted, not cancelled.
    EXPECT_TRUE(waiting.IsFaulted()) << "the awaiter sees the cancellation as an error";
    EXPECT_THROW((void)waiting.Result(), Engine::TaskCancelledError);
    EXPECT_EQ(steps, (std::vector<std::string>{"before"}));

    EXPECT_TRUE(Task<>().IsDone()) << "an empty task counts as done";
    // Done, but with no value to hand out, so Result throws.
    EXPECT_THROW((void)Task<int>().Result(), std::logic_error);
}

TEST_F(Tasks, NeverResumeIntoADestroyedOwner) {
    TaskCompletionSource<> source;
    auto owner = std::make_unique<Owner>();
    Task<> task = owner->WaitFor(source.GetTask());
    Task<> kept = Task<>(task);
    auto survivor = std::make_unique<Owner>();
    Task<> other = survivor->WaitFor(source.GetTask());

    // Destroyed while its coroutine is suspended and before the source ends. Both coroutines wait
    // on the same source, so the survivor shows that only the dead owner's one is cancelled.
    owner.reset();
    source.SetResult();
    Continue();
    EXPECT_TRUE(task.IsCancelled());
    EXPECT_TRUE(other.IsSucceeded());
    EXPECT_EQ(survivor->resumed, 1);
}

// A game that shuts down with a question on screen: the code awaiting the answer must be let go, not leaked.
TEST_F(Tasks, AwaitersOfATaskThatCanNeverEndAreReleasedWithoutResuming) {
    Task<> waiting;
    Task<> unaffected;
    TaskCompletionSource<bool> kept;
    // Optional, so that the last copy can be dropped in the middle of the test.
    std::optional<TaskCompletionSource<bool>> copy;
    {
        TaskCompletionSource<bool> question;
        waiting = HoldWhileAwaiting(question.GetTask());
        copy.emplace(question);  // copies share the task: the last one gone counts
        unaffected = HoldWhileAwaiting(kept.GetTask());
    }
    Continue();
    EXPECT_EQ(released, 0) << "a copy can still answer";
    // Now no source is left that could answer, so the next pass destroys the waiting coroutine and
    // its count goes from 0 to 1.
    copy.reset();
    Continue();
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(waiting.IsCancelled());
    EXPECT_TRUE(steps.empty()) << "an abandoned question is never answered";
    EXPECT_FALSE(unaffected.IsDone());

    // Work dropped from the queue unrun (the world shutting down) releases its coroutine too.
    kept.SetResult(true);
    // SetResult only queued the resumption. Clearing drops it unrun, so the count reaches 2 with
    // no step noted.
    MainThread::Clear();
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(unaffected.IsCancelled());
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(MainThread::PendingCount(), 0u) << "what the release posts is cleared as well";
}

// A continuation that holds its own task, as a logged fire-and-forget one does, forms a cycle with the task's list
// of waiters: once the source is gone without an answer, nothing may stay on that list, or the cycle is never freed.
TEST_F(Tasks, WaitersThatComeAfterTheSourceIsGoneAreLetGoToo) {
    Task<bool> orphan;
    {
        TaskCompletionSource<bool> question;
        orphan = question.GetTask();
    }
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    orphan.ContinueWith([orphan, held] { steps.push_back("continued"); });
    // Leaves the copy inside the continuation as the only owner, so watch expires exactly when the
    // continuation is destroyed.
    held.reset();
    Task<> late = HoldWhileAwaiting(orphan);
    EXPECT_FALSE(watch.expired()) << "let go on the main thread's queue, not inside the call that waits";
    EXPECT_EQ(released, 0);
    Continue();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(late.IsCancelled());
    EXPECT_TRUE(steps.empty()) << "an abandoned task is never answered";
    // Letting the waiters go does not end the task itself: it was neither answered nor cancelled.
    EXPECT_FALSE(orphan.IsDone());
}

TEST_F(Tasks, DelayCountsRealTimeOnTheMainThreadQueue) {
    // Sets the queue's clock to 10.0 first, since the delay counts from there: 10.0 + 0.5 = 10.5,
    // so 10.4 is too early.
    Continue(10.0);
    Task<> delay = Engine::Delay(0.5);
    Continue(10.4);
    EXPECT_FALSE(delay.IsDone());
    Continue(10.5);
    EXPECT_TRUE(delay.IsSucceeded());

    TaskCompletionSource<> a;
    TaskCompletionSource<> b;
    Task<> all = Engine::WhenAll({a.GetTask(), b.GetTask()});
    // Fails before the other task has ended; WhenAll must go on waiting for a instead of ending at
    // the first error.
    b.SetError(std::make_exception_ptr(std::runtime_error("b failed")));
    Continue(11.0);
    EXPECT_FALSE(all.IsDone());
    a.SetResult();
    Continue(11.0);
    EXPECT_TRUE(all.IsSucceeded()) << "WhenAll waits; each task keeps its own outcome";
}

TEST_F(Tasks, AContinuationThatThrowsIsLoggedAndTheQueueGoesOn) {
    // Only the growth is compared, so errors logged earlier do not matter.
    int errors = Engine::Log::ErrorCount();
    bool ranAfter = false;
    // Posted ahead of the second one, so an exception that escaped the pass would keep ranAfter
    // false.
    MainThread::Post([] { throw std::runtime_error("continuation failed"); });
    MainThread::Post([&] { ranAfter = true; });
    Continue();
    EXPECT_TRUE(ranAfter);
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
}

}  // namespace
