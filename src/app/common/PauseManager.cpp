/*
 * Keeps a list of distinct pause tokens and derives the game's time scale from whether it is
 * empty.
 */
#include "app/common/PauseManager.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace Taviq::Kelvor {

void PauseManager::SetPause(std::string_view token, bool pause) {
    auto held = std::ranges::find(tokens, token);
    if (pause && held == tokens.end()) {
        tokens.emplace_back(token);
    } else if (!pause && held != tokens.end()) {
        tokens.erase(held);
    }
    // With two tokens held, releasing one keeps the scale at 0.
    Engine::Time::SetScale(tokens.empty() ? 1.0f : 0.0f);
}

void PauseManager::ResetPauseState() {
    tokens.clear();
    Engine::Time::SetScale(1.0f);
}

}  // namespace Taviq::Kelvor
