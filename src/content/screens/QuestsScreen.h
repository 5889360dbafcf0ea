#pragma once

#include <memory>

#include "engine/assets/Template.h"

namespace Taviq::Kelvor::Content {

/// The quests: the story mission and the daily quests on the left, the chosen one's goals, rewards and time on the
/// right, and the drive that works on them.
[[nodiscard]] std::shared_ptr<const Engine::Template> QuestsState();

}  // namespace Taviq::Kelvor::Content
