#pragma once

#include <memory>

#include "engine/assets/Template.h"

namespace Taviq::Kelvor::Content {

/// The support address players write to.
inline constexpr const char* kSupportEmailAddress = "support@example.invalid";

/// Support: write to us, or restore progress with a code from support; the way back leads where it was opened.
std::shared_ptr<const Engine::Template> SupportState();

}  // namespace Taviq::Kelvor::Content
