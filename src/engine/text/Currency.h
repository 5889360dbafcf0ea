#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Engine::Currency {

/// Every ISO 4217 currency code of the regions in the locale data, with that region's symbol for it, in the order
/// the locale data lists its regions; a code appears once, with the symbol of the first region that uses it.
[[nodiscard]] std::vector<std::pair<std::string, std::string>> SymbolsByCode();

}  // namespace Engine::Currency
