#pragma once

#include <memory>

#include "content/Ui.h"
#include "engine/assets/Template.h"
#include "settings/SettingsOptionSelector.h"

namespace Taviq::Kelvor::Content {

/// The settings: a scrolling list of rows (title, description, the value between its step buttons) and the way back.
std::shared_ptr<const Engine::Template> SettingsState();
/// What the game keeps and sends, and what it does not.
std::shared_ptr<const Engine::Template> PrivacyState();
/// Who made the game and what it is made with, with the licences.
std::shared_ptr<const Engine::Template> CreditsState();

/// The main menu's settings, with the credits and the privacy notes beside them on tabs of one page.
std::shared_ptr<const Engine::Template> SubmenuState();

/// The list of settings rows that `filter` lets in, for the settings screen and the drive's pause menu; the keys start
/// on its first row unless `focusStart` is off.
Ui::Node SettingsList(SettingsVisibilityFlag filter, bool focusStart = true);

}  // namespace Taviq::Kelvor::Content
