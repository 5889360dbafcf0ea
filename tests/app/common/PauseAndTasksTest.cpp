/*
 * Checks the pause tokens, the helpers round asynchronous tasks and the custom physics loop
 * without a running game. Task results are set by hand through completion sources, and their
 * continuations run only when a test drains the main thread's queue or ticks a world. Time scale,
 * log and quit token are global, so the fixture resets them before and after each test. Failures
 * are observed through the log's error count or a hook on its messages.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/common/AsyncHelper.h"
#include "app/common/CustomPhysicsLoop.h"
#include "app/common/PauseManager.h"
#include "engine/core/Global.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace Taviq::Kelvor {
// Only the name of this empty type matters: Pause with a type argument takes the bare type name,
// without its namespaces, as the token. That is why the string "StateDriveBase" can release it.
class StateDriveBase {};
}  // namespace Taviq::Kelvor

namespace {

using Engine::Task;
using Engine::TaskCompletionSource;
using Taviq::Kelvor::AsyncHelper;
using Taviq::Kelvor::PauseManager;

class App : public ::testing::Test {
protected:
    void SetUp() override { Engine::ResetGlobals(); }
    void TearDown() override { Engine::ResetGlobals(); }
    // Runs what has been queued for the main thread. Until a test calls this, a finished task has
    // had no visible effect on its helpers.
    static void Continue() { Engine::MainThread::RunPending(0); }
};

TEST_F(App, PauseTokensAreHeldOnceAndSetTheTimeScaleOnEveryCall) {
    PauseManager pause;
    pause.Pause("A");
    pause.Pause("A");
    EXPECT_EQ(Engine::Time::Scale(), 0.0f);
    pause.UnPause("A");
    EXPECT_FALSE(pause.IsPaused()) << "one release frees a token however often it was taken";
    EXPECT_EQ(Engine::Time::Scale(), 1.0f);

    pause.Pause("A");
    pause.Pause("B");
    pause.UnPause("A");
    EXPECT_EQ(pause.Tokens(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Engine::Time::Scale(), 0.0f);

    pause.ResetPauseState();
    // The scale is changed behind the manager's back while no token is held. Releasing an unknown
    // token still writes the scale anew from the token list, which is empty, so time runs at 1
    // again.
    Engine::Time::SetScale(0.0f);  // somebody else stops time
    pause.UnPause("never held");
    EXPECT_EQ(Engine::Time::Scale(), 1.0f) << "the tokens decide again";

    pause.Pause<Taviq::Kelvor::StateDriveBase>();
    EXPECT_EQ(pause.Tokens(), (std::vector<std::string>{"StateDriveBase"}));
    pause.UnPause("StateDriveBase");
    EXPECT_FALSE(pause.IsPaused());
}

TEST_F(App, LogExceptionIfFaultedLogsOnlyFaultsAndReturnsTheSameTask) {
    int errors = Engine::Log::ErrorCount();
    TaskCompletionSource<int> cancelled;
    TaskCompletionSource<int> faulted;
    // The returned task is kept to show that the helper passes the cancellation on to its caller
    // even though it logs nothing for it.
    Task<int> same = AsyncHelper::LogExceptionIfFaulted(cancelled.GetTask());
    (void)AsyncHelper::LogExceptionIfFaulted(faulted.GetTask());
    // Both tasks end before the queue runs. The count then rises by exactly one, for the fault; a
    // cancellation is not an error.
    cancelled.SetCancelled();
    faulted.SetError(std::make_exception_ptr(std::runtime_error("load failed")));
    EXPECT_EQ(Engine::Log::ErrorCount(), errors) << "logged on the main thread's queue";
    Continue();
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1);
    EXPECT_TRUE(same.IsCancelled());
}

TEST_F(App, WrapErrorsLogsAFailureOnceAndThenRunsTheFinalAction) {
    std::vector<std::string> log;
    int hook = Engine::Log::AddHook([&](Engine::LogLevel, std::string_view message) { log.emplace_back(message); });
    int finals = 0;
    // For a task that is already complete the final action runs inside the call, so no Continue is
    // needed before the check.
    AsyncHelper::WrapErrors(Task<>::Completed(), [&] { ++finals; });
    EXPECT_EQ(finals, 1);
    EXPECT_TRUE(log.empty());

    Engine::World world;
    Engine::Object& object = world.PersistentScene().CreateObject("SaveManager");
    TaskCompletionSource<> failing;
    // The object given here serves the log: its name, "SaveManager", has to appear in the message
    // next to the error's own text.
    AsyncHelper::WrapErrors(failing.GetTask(), Engine::Ref<Engine::Object>(object), [&] {
        log.emplace_back("final");
        ++finals;
    });
    failing.SetError(std::make_exception_ptr(std::runtime_error("disk full")));
    Continue();
    // Two entries, in this order: the failure is written first and the final action runs after it.
    // A second report of the same failure would make it three.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("SaveManager"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("disk full"), std::string::npos);
    EXPECT_EQ(log[1], "final");
    // The hook refers to the local vector and is removed before that goes out of scope.
    Engine::Log::RemoveHook(hook);
}

// A routine is started on a component, so the test needs one of its own to run the adapter.
struct Waiter : Engine::Component {
    Engine::RoutineHandle handle;
};

TEST_F(App, AsIEnumeratorWaitsFramesAndFailsWithAFault) {
    Engine::World world;
    auto& waiter = world.PersistentScene().CreateObject("o").AddComponent<Waiter>();
    TaskCompletionSource<> source;
    // The adapter looks at the task as frames pass. The first tick finds it unfinished and the
    // routine stays alive; after SetResult two ticks are allowed for it to notice and end.
    auto handle = waiter.StartRoutine(AsyncHelper::AsIEnumerator(source.GetTask()));
    world.Tick(0.016f);
    EXPECT_TRUE(handle.IsRunning());
    source.SetResult();
    world.Tick(0.016f);
    world.Tick(0.016f);
    EXPECT_FALSE(handle.IsRunning());

    int errors = Engine::Log::ErrorCount();
    TaskCompletionSource<> failing;
    auto failed = waiter.StartRoutine(AsyncHelper::AsIEnumerator(failing.GetTask()));
    failing.SetError(std::make_exception_ptr(std::runtime_error("no")));
    world.Tick(0.016f);
    world.Tick(0.016f);
    EXPECT_FALSE(failed.IsRunning());
    EXPECT_EQ(Engine::Log::ErrorCount(), errors + 1) << "the routine's runner reports the fault";
}

TEST_F(App, TheQuitTokenIsCancelledAndRenewed) {
    // A token is tied to the quit during which it was handed out. Quitting stops this one, while a
    // token fetched afterwards is fresh, so work begun later is not cancelled from the start.
    std::stop_token token = AsyncHelper::ApplicationQuitToken();
    EXPECT_FALSE(token.stop_requested());
    EXPECT_TRUE(AsyncHelper::OnApplicationQuitting());
    EXPECT_TRUE(token.stop_requested());
    EXPECT_FALSE(AsyncHelper::ApplicationQuitToken().stop_requested());
}

TEST_F(App, CustomPhysicsLoopStepsAtMostOncePerFrameAndOnlyWhenAutomaticSteppingIsOff) {
    Engine::World world;
    auto& loop = world.PersistentScene().CreateObject("physics").AddComponent<Taviq::Kelvor::CustomPhysicsLoop>();
    std::vector<float> steps;
    bool automatic = false;
    // Both hooks are replaced, so the test decides whether stepping is automatic and records the
    // step lengths instead of moving any bodies.
    loop.autoSimulation = [&] { return automatic; };
    loop.step = [&](float seconds) { steps.push_back(seconds); };
    world.Tick(0.0f);    // Start
    world.Tick(0.061f);  // three physics steps
    // 0.061 s holds three steps of 0.02 s, yet the loop steps once and by 0.02, not by the whole
    // time. The next tick of 0.021 s adds one more step; with automatic stepping on, a tick of the
    // same length adds none.
    EXPECT_EQ(steps, (std::vector<float>{0.02f}));
    world.Tick(0.021f);
    EXPECT_EQ(steps.size(), 2u);
    automatic = true;
    world.Tick(0.021f);
    EXPECT_EQ(steps.size(), 2u);
}

}  // namespace
