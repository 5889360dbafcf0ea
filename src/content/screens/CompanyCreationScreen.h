#pragma once

#include <memory>

namespace Engine {
class Template;
}

namespace Taviq::Kelvor::Content {

/// The company-creation state with its screen: pages for the name, the face and logo, the colours and a last look,
/// in a panel beside the new company's bus in the depot yard.
[[nodiscard]] std::shared_ptr<const Engine::Template> CompanyCreationState();

}  // namespace Taviq::Kelvor::Content
