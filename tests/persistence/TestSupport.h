#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TempFolder.h"
#include "engine/core/MainThread.h"
#include "engine/core/Task.h"

namespace Taviq::Kelvor::Testing {

/// Runs the main thread's queue, a tenth of a second of real time per round, until `task` ends. Each round first
/// waits for work on other threads (the save writer's), as the game's frame does on a virtual clock.
template <class T>
decltype(auto) Await(const Engine::Task<T>& task, int rounds = 1000) {
    for (int i = 0; i < rounds && !task.IsDone(); ++i) {
        EXPECT_TRUE(Engine::MainThread::WaitForWork(30.0)) << "work on another thread took over 30 s";
        Engine::MainThread::RunPending(Engine::MainThread::Now() + 0.1);
    }
    EXPECT_TRUE(task.IsDone()) << "the task did not end";
    return task.Result();
}

inline const std::string kBom = "\xEF\xBB\xBF";

}  // namespace Taviq::Kelvor::Testing
