#pragma once

#include <string>
#include <string_view>

#include "engine/core/Task.h"

namespace Taviq::Kelvor {

class PopupManager;

/// What the menu states tell the player when an operation ends: a sound, and for a failure a popup to confirm.
namespace MenuFeedback {

/// A one-shot of that event; nothing for an empty one or without sound.
void PlaySound(std::string_view event);
/// An error popup with the two text keys and one confirm answer; done at once without a popup service.
[[nodiscard]] Engine::Task<> ShowError(PopupManager* popups, std::string title, std::string message);

}  // namespace MenuFeedback

}  // namespace Taviq::Kelvor
