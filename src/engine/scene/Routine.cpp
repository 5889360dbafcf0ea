/*
 * Builds the conditions that routines suspend on: the factories start from a default condition,
 * set its kind and fill in any field that kind needs. Awaiting one stores it in the routine's
 * shared state, where the scheduler finds it. Awaiting another routine goes through the current
 * World, while awaiting a handle waits on a routine that was already started.
 */
#include "engine/scene/Routine.h"

#include "engine/scene/World.h"

namespace Engine {

namespace {
WaitCondition Make(WaitCondition::Kind kind) {
    WaitCondition condition;
    condition.kind = kind;
    return condition;
}
}  // namespace

WaitCondition Wait::Frames(int count) {
    auto condition = Make(WaitCondition::Kind::Frames);
    // Counts below 1 are raised to 1, so Frames(-3) waits one frame just as Frames(1) does.
    condition.frames = std::max(1, count);
    return condition;
}
WaitCondition Wait::Seconds(double seconds) {
    auto condition = Make(WaitCondition::Kind::GameSeconds);
    condition.seconds = seconds;
    return condition;
}
WaitCondition Wait::RealSeconds(double seconds) {
    auto condition = Make(WaitCondition::Kind::RealSeconds);
    condition.seconds = seconds;
    return condition;
}
WaitCondition Wait::PhysicsStep() { return Make(WaitCondition::Kind::PhysicsStep); }
WaitCondition Wait::Until(std::function<bool()> predicate) {
    auto condition = Make(WaitCondition::Kind::Predicate);
    condition.predicate = std::move(predicate);
    return condition;
}
WaitCondition Wait::ForRoutine(std::shared_ptr<RoutineState> routine) {
    auto condition = Make(WaitCondition::Kind::Routine);
    condition.routine = std::move(routine);
    return condition;
}
WaitCondition Wait::While(std::function<bool()> predicate) {
    // The predicate moves into the lambda, so the condition owns it; the wait ends at the first
    // check that finds it false.
    return Until([predicate = std::move(predicate)] { return !predicate(); });
}

RoutineState::~RoutineState() {
    if (frame) {
        frame.destroy();
    }
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine routine) {
    return World::Current().Nest(*state, std::move(routine));
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(const RoutineHandle& handle) {
    return {state.get(), Wait::ForRoutine(handle.State())};
}

}  // namespace Engine
