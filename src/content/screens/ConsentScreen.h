#pragma once

#include "app/states/EGameStateType.h"

#include <memory>
#include <vector>

#include "content/Ui.h"
#include "engine/assets/Template.h"
#include "services/OptInManager.h"

namespace Taviq::Kelvor::Content {

/// The consent screen: the current question's page, the agree switch and the amber button that answers it.
std::shared_ptr<const Engine::Template> OptInState();
/// The questions the phone asks before the game is played: the privacy policy, which must be accepted, and
/// analytics, which may be declined.
std::vector<OptInDefinition> ConsentQuestions();
/// The settings' button that asks the questions again, shown where there are questions to ask; the answers lead
/// back to `back`.
Ui::Node AskConsentAgain(EGameStateType back);

}  // namespace Taviq::Kelvor::Content
