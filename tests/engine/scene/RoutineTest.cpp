/*
 * Checks coroutines that belong to a component: when they start, wait, nest, stop and are
 * destroyed. Starting one runs it up to its first wait, and each tick of the world resumes those
 * whose wait is over. The component's step counter shows how far a routine got, and its handle
 * tells whether it is still running. Time is reset before each test, because its scale is global.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace {

using Engine::Component;
using Engine::Object;
using Engine::Routine;
using Engine::RoutineHandle;
namespace Wait = Engine::Wait;
using Engine::World;

class Routines : public ::testing::Test {
protected:
    void SetUp() override { Engine::Time::Reset(); }
    void Frame() { world.Tick(1.0f / 60.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    World world;
};

struct Counter : Component {
    int steps = 0;
    RoutineHandle handle;

    // Counts before it waits. With a count of 3, step 1 falls in the starting call, steps 2 and 3
    // in the next two frames, and the third frame ends the loop and the routine.
    Routine CountFrames(int count) {
        for (int i = 0; i < count; ++i) {
            ++steps;
            co_await Wait::Frames(1);
        }
    }
    // Stops itself through the stored handle, which is assigned only after StartRoutine has
    // returned. The count must therefore be at least 2, so that the stop falls in a later frame.
    // The body runs on to its next wait and is not resumed from there.
    Routine StopSelfAfter(int count) {
        while (true) {
            if (++steps == count)
                StopRoutine(handle);
            co_await Wait::Frames(1);
        }
    }
    Routine Deactivate() {
        ++steps;
        Owner().SetActive(false);
        co_return;
    }
    // With the inner count of 2, steps is 1 after the start and 2 after one frame. The inner
    // routine ends in the second frame, and the 100 is added after that, so two frames still show
    // 2 and four show 102.
    Routine Outer() {
        co_await CountFrames(2);
        steps += 100;
    }
    Routine Seconds(double s) {
        co_await Wait::Seconds(s);
        steps += 1;
    }
};

TEST_F(Routines, RunToTheFirstWaitInsideTheStartingCall) {
    auto& counter = world.PersistentScene().CreateObject("o").AddComponent<Counter>();
    auto handle = counter.StartRoutine(counter.CountFrames(3));
    EXPECT_EQ(counter.steps, 1);
    EXPECT_TRUE(handle.IsRunning());
    Frames(3);
    EXPECT_EQ(counter.steps, 3);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Routines, SurviveDisablingAndDieWithDeactivation) {
    Object& object = world.PersistentScene().CreateObject("o");
    auto& counter = object.AddComponent<Counter>();
    auto handle = counter.StartRoutine(counter.CountFrames(100));
    // Disabling the component does not stop its routines, so the next frame still counts step 2.
    counter.SetEnabled(false);
    Frame();
    EXPECT_EQ(counter.steps, 2);
    object.SetActive(false);
    Frame();
    EXPECT_EQ(counter.steps, 2);
    EXPECT_FALSE(handle.IsRunning());
    object.SetActive(true);
    Frame();
    EXPECT_EQ(counter.steps, 2) << "reactivation does not bring it back";
}

TEST_F(Routines, CanStopThemselves) {
    auto& counter = world.PersistentScene().CreateObject("o").AddComponent<Counter>();
    counter.handle = counter.StartRoutine(counter.StopSelfAfter(2));
    Frames(5);
    EXPECT_EQ(counter.steps, 2);
    EXPECT_FALSE(counter.handle.IsRunning());
}

TEST_F(Routines, OneThatDeactivatesItsObjectIsOverBeforeItsHandleIsStored) {
    auto& counter = world.PersistentScene().CreateObject("o").AddComponent<Counter>();
    auto handle = counter.StartRoutine(counter.Deactivate());
    EXPECT_EQ(counter.steps, 1);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Routines, NestedRoutineIsWaitedFor) {
    auto& counter = world.PersistentScene().CreateObject("o").AddComponent<Counter>();
    counter.StartRoutine(counter.Outer());
    Frames(2);
    EXPECT_EQ(counter.steps, 2);
    Frames(2);
    EXPECT_EQ(counter.steps, 102);
}

TEST_F(Routines, GameSecondsStandStillAtTimeScaleZero) {
    auto& counter = world.PersistentScene().CreateObject("o").AddComponent<Counter>();
    counter.StartRoutine(counter.Seconds(0.5));
    Engine::Time::SetScale(0);
    Frames(120);
    EXPECT_EQ(counter.steps, 0);
    Engine::Time::SetScale(1);
    // Half a second is 30 frames of 1/60 s; the 31st leaves room for rounding in the sum. None of
    // the 120 frames at scale zero counted towards it.
    Frames(31);
    EXPECT_EQ(counter.steps, 1);
}

TEST_F(Routines, ZeroSecondsTakesAFrame) {
    auto& counter = world.PersistentScene().CreateObject("o").AddComponent<Counter>();
    counter.StartRoutine(counter.Seconds(0));
    EXPECT_EQ(counter.steps, 0);
    Frame();
    EXPECT_EQ(counter.steps, 1);
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    auto& counter = world.PersistentScene().CreateObject("o", false).AddComponent<Counter>();
    auto handle = counter.StartRoutine(counter.CountFrames(3));
    EXPECT_EQ(counter.steps, 0);
    EXPECT_FALSE(handle.IsRunning());
}

/// Tells whether a routine's locals were destroyed while their component still existed.
struct Witness {
    bool ownerGone = false;
    bool localsEnded = false;
    bool endedWithOwner = false;
};

struct Guarded : Component {
    Witness* witness = nullptr;
    // Writes through the pointer without a check, so witness must be set before the component is
    // destroyed.
    ~Guarded() override { witness->ownerGone = true; }

    /// Holds a guard on the component, as a routine that counts itself running does.
    Routine HoldForever(Witness* seen) {
        // Lives in the coroutine's frame. The loop below never ends, so this destructor runs only
        // when the suspended routine is itself destroyed, and it notes whether the component's
        // destructor had run by then.
        struct Guard {
            Witness* seen;
            ~Guard() {
                seen->localsEnded = true;
                seen->endedWithOwner = !seen->ownerGone;
            }
        } guard{seen};
        while (true) {
            const auto frame = Wait::Frames(1);
            co_await frame;
        }
    }
};

TEST_F(Routines, EndWhileTheirComponentStillExistsWhenItsObjectIsDestroyedOrTheWorldEnds) {
    for (bool worldEnds : {false, true}) {
        Witness witness;
        {
            // A world of its own, not the fixture's, so that it can end inside the test and before
            // the witness does.
            World own;
            auto& guarded = own.PersistentScene().CreateObject("o").AddComponent<Guarded>();
            guarded.witness = &witness;
            guarded.StartRoutine(guarded.HoldForever(&witness));
            own.Tick(1.0f / 60.0f);
            // When this is skipped, the routine is still suspended as the world goes out of scope,
            // and the world's destructor has to end it before the component.
            if (!worldEnds) {
                guarded.Owner().Destroy();
                own.Tick(1.0f / 60.0f);
                own.Tick(1.0f / 60.0f);
            }
        }
        EXPECT_TRUE(witness.localsEnded) << (worldEnds ? "the world ended" : "the object was destroyed");
        EXPECT_TRUE(witness.endedWithOwner) << (worldEnds ? "the world ended" : "the object was destroyed");
    }
}

}  // namespace
