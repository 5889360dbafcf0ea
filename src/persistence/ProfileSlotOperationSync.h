#pragma once

#include <concepts>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/Task.h"
#include "engine/scene/Component.h"

namespace Taviq::Kelvor {

/// Runs the file operations of the profile slots one at a time, in request order, while cloud sync is active:
/// loading may first copy from the cloud, saving may copy back, and two of them on the same files must never
/// overlap. A request equal to one still waiting is merged into it. Without cloud sync every request runs at once.
class ProfileSlotOperationSync : public Engine::Component {
public:
    enum class Operation : int32_t {
        None = 0,
        SaveMetaData = 1,
        LoadAllMetaData = 2,
        UpdateCloudMetaData = 3,
        LoadSlot = 4,
        SaveSlot = 5,
        DeleteSlot = 6,
        ResetSlot = 7,
    };

    /// One request.
    class IOperationBlock {
    public:
        virtual ~IOperationBlock() = default;
        [[nodiscard]] virtual Operation GetOperation() const = 0;
        [[nodiscard]] virtual int Slot() const = 0;
        /// Starts the request; `postRunAction` is called once when it has ended.
        virtual void Run(std::function<void()> postRunAction) = 0;
    };

    template <class T>
    class OperationBlock final : public IOperationBlock {
    public:
        OperationBlock(std::function<Engine::Task<T>(int)> action, Operation operation, int slot)
            : action(std::move(action)), operation(operation), slot(slot) {}
        [[nodiscard]] Operation GetOperation() const override { return operation; }
        [[nodiscard]] int Slot() const override { return slot; }
        void Run(std::function<void()> postRunAction) override {
            activeTask = action(slot);
            started.SetResult();
            if (activeTask.IsDone()) {
                postRunAction();
            } else {
                activeTask.ContinueWith(std::move(postRunAction));
            }
        }
        [[nodiscard]] const Engine::Task<T>& ActiveTask() const { return activeTask; }
        /// A task for the result, usable before the request has started; it looks for the start every 100 ms.
        [[nodiscard]] Engine::Task<T> GetResultTask() { return WaitForResult(started.GetTask(), this->SharedFrom()); }

        std::weak_ptr<OperationBlock> self;

    private:
        std::shared_ptr<OperationBlock> SharedFrom() { return self.lock(); }
        static Engine::Task<T> WaitForResult(Engine::Task<> start, std::shared_ptr<OperationBlock> block) {
            while (!start.IsDone()) {
                auto poll = Engine::Delay(0.1);
                co_await poll;
            }
            co_return co_await block->activeTask;
        }

        std::function<Engine::Task<T>(int)> action;
        Operation operation;
        int slot;
        Engine::Task<T> activeTask;
        Engine::TaskCompletionSource<> started;
    };

    /// True while requests are serialised; the profile-slot manager sets it from the platform's cloud sync.
    bool SyncEnabled = true;

    /// The core form: an operation of the slot.
    template <class T>
    Engine::Task<T> Schedule(std::function<Engine::Task<T>(int)> action, Operation op, int slot);
    /// An operation that takes no slot; the slot still takes part in merging.
    template <class T>
    Engine::Task<T> Schedule(std::function<Engine::Task<T>()> action, Operation op, int slot);
    /// Operations without a result.
    Engine::Task<> ScheduleVoid(std::function<Engine::Task<>(int)> action, Operation op, int slot);

    /// Starts the oldest waiting request when none runs; once a frame.
    void TryNextOperation();
    void Update() override { TryNextOperation(); }

    [[nodiscard]] bool IsRunning() const { return current != nullptr; }
    [[nodiscard]] size_t PendingCount() const { return pendding.size(); }

private:
    void RunTask(std::shared_ptr<IOperationBlock> block);
    void FinishOperation() { current.reset(); }

    std::shared_ptr<IOperationBlock> current;
    std::deque<std::shared_ptr<IOperationBlock>> pendding;
};

template <class T>
Engine::Task<T> ProfileSlotOperationSync::Schedule(std::function<Engine::Task<T>(int)> action, Operation op, int slot) {
    if (!SyncEnabled) {
        return action(slot);
    }
    if (!current && pendding.empty()) {
        auto block = std::make_shared<OperationBlock<T>>(std::move(action), op, slot);
        block->self = block;
        RunTask(block);
        return block->ActiveTask();
    }
    // A request never overtakes waiting ones: it merges into an equal one or queues behind them.
    for (const auto& waiting : pendding) {
        if (waiting->GetOperation() == op && waiting->Slot() == slot) {
            if (auto same = std::dynamic_pointer_cast<OperationBlock<T>>(waiting)) {
                return same->GetResultTask();
            }
        }
    }
    auto block = std::make_shared<OperationBlock<T>>(std::move(action), op, slot);
    block->self = block;
    pendding.push_back(block);
    return block->GetResultTask();
}

template <class T>
Engine::Task<T> ProfileSlotOperationSync::Schedule(std::function<Engine::Task<T>()> action, Operation op, int slot) {
    if (!SyncEnabled) {
        return action();
    }
    return Schedule<T>(std::function<Engine::Task<T>(int)>([action = std::move(action)](int) { return action(); }), op, slot);
}

}  // namespace Taviq::Kelvor
