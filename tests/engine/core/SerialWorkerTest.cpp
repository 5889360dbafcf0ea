/*
 * Checks a worker that runs jobs one after another on its own thread, while the tasks it returns
 * end on the main thread's queue. Draining the worker therefore finishes the jobs but not their
 * tasks: the queue must be run once to end those and once more to resume what awaited them. The
 * second test checks that destroying the worker waits for the jobs it was given.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Global.h"
#include "engine/core/MainThread.h"
#include "engine/core/SerialWorker.h"

namespace {

using Engine::Task;
namespace MainThread = Engine::MainThread;

Task<int> Twice(Task<int> value) {
    int got = co_await value;
    co_return got * 2;
}

TEST(SerialWorker, RunsJobsInOrderOffTheMainThreadAndEndsTheirTasksThere) {
    Engine::ResetGlobals();
    Engine::SerialWorker worker;
    const auto mainThread = std::this_thread::get_id();
    std::vector<int> order;  // touched by the jobs alone
    // A plain bool is enough: the jobs write it one at a time, and it is read here only after
    // Drain.
    bool offMain = true;
    std::vector<Task<int>> results;
    results.reserve(40);
    for (int i = 0; i < 40; ++i) {
        // Captures the locals by reference, so the jobs must be over before the test's scope ends,
        // but i by value, since the loop moves on before a job runs.
        results.push_back(worker.Run([&, i] {
            // The first job is slow, so a worker that ran jobs side by side would be caught.
            if (i == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            offMain = offMain && std::this_thread::get_id() != mainThread;
            order.push_back(i);
            if (i == 7) {
                // Thrown after the job has noted its number, so order still reaches 40 entries and
                // the error shows only in results[7].
                throw std::runtime_error("the disk is full");
            }
            return i;
        }));
    }
    // Waits on job 3, whose result is 3, so it ends with 6.
    auto doubled = Twice(results[3]);
    worker.Drain();
    EXPECT_TRUE(worker.IsIdle());
    EXPECT_TRUE(offMain);
    // Has to be fatal, as the loop below indexes 40 entries.
    ASSERT_EQ(order.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_FALSE(results[39].IsDone()) << "a job's task ends on the main thread, in its queue";
    MainThread::RunPending(0);
    EXPECT_EQ(results[39].Result(), 39);
    EXPECT_FALSE(doubled.IsDone()) << "what waits for a job resumes after the job's task has ended";
    MainThread::RunPending(0);
    EXPECT_EQ(doubled.Result(), 6);
    EXPECT_EQ(results[7].Status(), Engine::TaskStatus::Faulted);
    EXPECT_THROW(results[7].Result(), std::runtime_error);
}

TEST(SerialWorker, GoingAwayFinishesEveryJobGiven) {
    int done = 0;
    {
        // The inner block ends the worker's life before done is read; a destructor that dropped
        // waiting jobs would leave it below 5.
        Engine::SerialWorker worker;
        for (int i = 0; i < 5; ++i) {
            (void)worker.Run([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ++done;
            });
        }
    }
    EXPECT_EQ(done, 5);
    EXPECT_TRUE(MainThread::WaitForWork(0)) << "each job's count of work on another thread ended";
    // The queue was never run here, so what the jobs posted is dropped instead of reaching a later
    // test.
    MainThread::Clear();
}

}  // namespace
