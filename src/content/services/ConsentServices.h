#pragma once

namespace Taviq::Kelvor::Content {

/// Registers the templates of what the game asks of the player and sends on their behalf: the consent questions,
/// the review prompt and the daily reminders.
void RegisterConsentServices();

}  // namespace Taviq::Kelvor::Content
