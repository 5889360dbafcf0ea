#pragma once

#include <vector>

#include "engine/assets/Assets.h"

namespace Taviq::Kelvor {

/// The progress of one loading, 0 to 1, from steps counted by hand and from load operations. It never falls below
/// its value when work was last added, and does not fall while its upper limit is only raised.
class LoadingProgress {
public:
    void BeginLoad();
    void EndLoad();
    /// The share of the whole that the work counted so far may reach.
    void LimitUpTo(float limit) { max = limit; }
    void AddTodoHandler(const std::vector<Engine::AssetHandle<>>& operations);
    void CountTodo(int count);
    void CountDone(int count) { doneCount += count; }
    /// Returns whether the value changed.
    bool UpdateProgress();
    [[nodiscard]] float Progress() const { return currentProgress; }

private:
    float currentProgress = 0.0f;
    std::vector<Engine::AssetHandle<>> handles;
    float min = 0.0f;
    float max = 1.0f;
    int todoCount = 0;
    int doneCount = 0;
};

}  // namespace Taviq::Kelvor
