#pragma once

#include <memory>

#include "engine/assets/Template.h"

namespace Taviq::Kelvor::Content {

/// Where the support screen's configuration lies, under the data folder: {"contactEmail": "..."}. An empty
/// address leaves the screen without its contact; so does one that is no plain e-mail address, with a warning.
inline constexpr const char* kSupportSettingsFile = "catalogues/Support.json";

/// Support: write to us, or restore progress with a code from support; the way back leads where it was opened.
std::shared_ptr<const Engine::Template> SupportState();

}  // namespace Taviq::Kelvor::Content
