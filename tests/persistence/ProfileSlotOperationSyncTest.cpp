// The one-at-a-time queue of slot operations.

#include <stdexcept>

#include "TestSupport.h"
#include "engine/core/Global.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "persistence/ProfileSlotOperationSync.h"

namespace Taviq::Kelvor {
namespace {

using Op = ProfileSlotOperationSync::Operation;

// Tests look at `started`, the log of operations in the order they began, and decide through
// completion sources when each one ends. This makes waiting, merging and overtaking visible
// without real files.
class SlotQueue : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetGlobals();  // the main thread's clock too, which delays count from
        Engine::Time::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // A frame lasts 0.05 s, so Frames(20) is one second on the clock that delays count
            // from.
            world.Tick(0.05f);
        }
    }

    /// An operation named `name` that ends when `finish` is completed.
    std::function<Engine::Task<int>(int)> Op(const std::string& name, const Engine::TaskCompletionSource<int>& finish) {
        // `finish` is captured by copy, and the copy shares its result with the test's own.
        // SetResult in the test therefore ends the task even after Instant's local source has
        // gone.
        return [this, name, finish](int slot) {
            started.push_back(name + ":" + std::to_string(slot));
            return finish.GetTask();
        };
    }
    std::function<Engine::Task<int>(int)> Instant(const std::string& name, int result) {
        Engine::TaskCompletionSource<int> done;
        done.SetResult(result);
        return Op(name, done);
    }

    Engine::World world;
    // The world owns the component, so `world` has to be declared before this reference.
    ProfileSlotOperationSync& sync = world.PersistentScene().CreateObject("root").AddComponent<ProfileSlotOperationSync>();
    std::vector<std::string> started;
};

// The dangerous moment is the gap between two requests: nothing is running, yet one is waiting.
// Asking only IsRunning() would let a new request start there.
TEST_F(SlotQueue, ANewRequestNeverOvertakesWaitingOnes) {
    Engine::TaskCompletionSource<int> load0;
    // `Op(` calls the fixture's method, while `Op::` names the operation type, because a name
    // before `::` is looked up among types and namespaces only.
    auto first = sync.Schedule<int>(Op("load", load0), Op::LoadSlot, 0);
    auto save = sync.Schedule<int>(Instant("save", 5), Op::SaveSlot, 0);
    EXPECT_EQ(started, std::vector<std::string>{"load:0"});
    load0.SetResult(1);
    Frames(1);  // the running request has ended; the waiting save starts only at the next frame
    ASSERT_FALSE(sync.IsRunning());
    auto second = sync.Schedule<int>(Instant("load", 2), Op::LoadSlot, 1);
    EXPECT_EQ(started, std::vector<std::string>{"load:0"}) << "the new load went ahead of the waiting save";
    Frames(20);
    EXPECT_EQ(started, (std::vector<std::string>{"load:0", "save:0", "load:1"}));
    EXPECT_EQ(Testing::Await(save), 5);
    EXPECT_EQ(Testing::Await(second), 2);
    EXPECT_EQ(first.Result(), 1);
}

// Requests are equal when operation and slot match. The second save of slot 0 equals only the
// running one and therefore queues; the third finds it waiting and joins it.
TEST_F(SlotQueue, AnEqualWaitingRequestIsMergedButARunningOneIsNot) {
    Engine::TaskCompletionSource<int> running;
    auto save = sync.Schedule<int>(Op("save", running), Op::SaveSlot, 0);
    auto again = sync.Schedule<int>(Instant("again", 7), Op::SaveSlot, 0);
    auto merged = sync.Schedule<int>(Instant("merged", 8), Op::SaveSlot, 0);
    auto otherSlot = sync.Schedule<int>(Instant("other", 9), Op::SaveSlot, 1);
    auto all1 = sync.Schedule<int>(Instant("all", 3), Op::LoadAllMetaData, -1);
    auto all2 = sync.Schedule<int>(Instant("all-again", 4), Op::LoadAllMetaData, -1);
    // Waiting are "again", "other" and "all"; "merged" and "all-again" have joined two of them,
    // and their own functions are never called.
    EXPECT_EQ(sync.PendingCount(), 3u);
    running.SetResult(6);
    Frames(40);
    EXPECT_EQ(started, (std::vector<std::string>{"save:0", "again:0", "other:1", "all:-1"}));
    EXPECT_EQ(save.Result(), 6);
    EXPECT_EQ(again.Result(), 7);
    EXPECT_EQ(merged.Result(), 7) << "both callers get the first request's result";
    EXPECT_EQ(otherSlot.Result(), 9);
    EXPECT_EQ(all2.Result(), 3);
}

// The first two operations share one source, so the second begins with a task that has already
// failed. The queue must get past both cases and still run the save.
TEST_F(SlotQueue, AFailedRequestFailsItsCallersAndTheQueueGoesOn) {
    Engine::TaskCompletionSource<int> failing;
    auto bad = sync.Schedule<int>(Op("bad", failing), Op::DeleteSlot, 0);
    auto waiting = sync.Schedule<int>(Op("bad-waiting", failing), Op::LoadSlot, 2);
    auto after = sync.Schedule<int>(Instant("after", 1), Op::SaveSlot, 2);
    failing.SetError(std::make_exception_ptr(std::runtime_error("disk gone")));
    Frames(40);
    EXPECT_TRUE(bad.IsFaulted());
    EXPECT_TRUE(waiting.IsFaulted());
    EXPECT_EQ(after.Result(), 1);
    EXPECT_FALSE(sync.IsRunning());
}

// With sync off there is neither queue nor merging: two equal requests both start inside Schedule,
// and IsRunning() stays false although neither has ended.
TEST_F(SlotQueue, WithoutCloudSyncEveryRequestRunsAtOnce) {
    sync.SyncEnabled = false;
    Engine::TaskCompletionSource<int> never;
    auto a = sync.Schedule<int>(Op("load", never), Op::LoadSlot, 0);
    auto b = sync.Schedule<int>(Op("load", never), Op::LoadSlot, 0);
    EXPECT_EQ(started, (std::vector<std::string>{"load:0", "load:0"}));
    EXPECT_FALSE(sync.IsRunning());
    bool ran = false;
    auto done = sync.ScheduleVoid(
        [&ran](int) {
            ran = true;
            return Engine::Task<>::Completed();
        },
        Op::DeleteSlot, 1);
    // The function has already run when ScheduleVoid returns; no frame was needed.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(done.IsSucceeded());
}

}  // namespace
}  // namespace Taviq::Kelvor
