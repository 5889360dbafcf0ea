#pragma once

#include <string>

namespace Taviq::Kelvor {

class ApplicationManager;

/// The steps that found a company in the current profile slot, shared by company creation and the play scripts.
/// The slot's profile is emptied first (`ProfileSlotManager::ResetCurrentProfileSlot`), so nothing of another company
/// stays behind.
namespace CompanyFounding {

/// Makes the current slot hold a company, then sets a new company's defaults, in this order: no money and no sandbox, the default name,
/// colours, avatar and logo, the default fleet with its active bus, and the intro route active.
void ApplyDefaults(ApplicationManager& registry);

/// Names the company, paints the active bus in the company's colours, starts the story, and saves the slot with its
/// summary, and the device's note of the last used slot, in the background. (The settings offer no sandbox, so a new company is never one.)
void Finish(ApplicationManager& registry, const std::string& name);

}  // namespace CompanyFounding

}  // namespace Taviq::Kelvor
