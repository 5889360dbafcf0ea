/*
 * Turns two kinds of work, load operations and hand-counted steps, into one fraction held between
 * a floor and a ceiling.
 */
#include "app/loading/LoadingProgress.h"

namespace Taviq::Kelvor {

void LoadingProgress::BeginLoad() {
    handles.clear();
    todoCount = doneCount = 0;
    currentProgress = 0.0f;
    min = 0.0f;
    max = 1.0f;
}

void LoadingProgress::EndLoad() {
    handles.clear();
    currentProgress = 1.0f;
}

void LoadingProgress::AddTodoHandler(const std::vector<Engine::AssetHandle<>>& operations) {
    handles.insert(handles.end(), operations.begin(), operations.end());
    // The value reached becomes the floor, since a larger total would otherwise pull the fraction
    // back.
    min = currentProgress;
}

void LoadingProgress::CountTodo(int count) {
    todoCount += count;
    min = currentProgress;
}

bool LoadingProgress::UpdateProgress() {
    if (currentProgress >= 1.0f) {
        return false;
    }
    int total = static_cast<int>(handles.size()) + todoCount;
    int done = doneCount + static_cast<int>(std::ranges::count_if(handles, [](const Engine::AssetHandle<>& h) { return h.IsDone(); }));
    float fraction = total <= 0 ? 0.0f : static_cast<float>(done) / static_cast<float>(total);
    // With 2 of 8 steps done and max 0.5, the fraction 0.25 gives 0.125; a min of 0.2 lifts it to
    // 0.2.
    float value = std::max(min, fraction * max);
    bool changed = value != currentProgress;
    currentProgress = value;
    return changed;
}

}  // namespace Taviq::Kelvor
