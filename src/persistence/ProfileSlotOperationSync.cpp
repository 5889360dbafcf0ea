/*
 * Runs slot requests one at a time: RunTask occupies the single running place until the request
 * ends, and TryNextOperation then starts the oldest waiting one.
 */
#include "persistence/ProfileSlotOperationSync.h"

namespace Taviq::Kelvor {
namespace {

Engine::Task<bool> AwaitThenTrue(Engine::Task<> task) {
    co_await task;
    co_return true;
}

Engine::Task<> AwaitIgnoringResult(Engine::Task<bool> task) { co_await task; }

}  // namespace

Engine::Task<> ProfileSlotOperationSync::ScheduleVoid(std::function<Engine::Task<>(int)> action, Operation op, int slot) {
    if (!SyncEnabled) {
        return action(slot);
    }
    // The added bool lets requests without a result share Schedule's queue and merging.
    auto wrapped = [action = std::move(action)](int s) { return AwaitThenTrue(action(s)); };
    return AwaitIgnoringResult(Schedule<bool>(std::function<Engine::Task<bool>(int)>(std::move(wrapped)), op, slot));
}

void ProfileSlotOperationSync::TryNextOperation() {
    if (!current && !pendding.empty()) {
        auto next = std::move(pendding.front());
        pendding.pop_front();
        RunTask(std::move(next));
    }
}

void ProfileSlotOperationSync::RunTask(std::shared_ptr<IOperationBlock> block) {
    // Set before Run, which calls back at once if the task is already finished; set later, the
    // finished block would hold up the queue.
    current = block;
    auto lifetime = Lifetime();
    block->Run([this, lifetime, block] {
        // Only the request that is still current clears the slot.
        if (lifetime->alive && current == block) {
            FinishOperation();
        }
    });
}

}  // namespace Taviq::Kelvor
