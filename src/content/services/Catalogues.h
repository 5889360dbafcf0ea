#pragma once

#include <string>

namespace Taviq::Kelvor::Content {

/// The baked catalogue `name` (in "catalogues/") as text; empty, with the error logged naming the file, when it cannot
/// be read. The readers then keep their defaults.
[[nodiscard]] std::string ReadCatalogue(const std::string& name);

}  // namespace Taviq::Kelvor::Content
