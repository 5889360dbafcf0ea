#pragma once

#include <memory>

namespace Engine {
class Template;
}

namespace Taviq::Kelvor::Content {

/// The company-selection state with its screen: three cards, filled or empty, and the settings.
[[nodiscard]] std::shared_ptr<const Engine::Template> CompanySelectionState();

}  // namespace Taviq::Kelvor::Content
