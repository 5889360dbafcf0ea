#pragma once

#include <map>
#include <string>

namespace Taviq::Kelvor {

/// The currency symbol of each ISO 4217 code, from the platform's locale data: the first region listed for a code
/// gives its symbol.
class CurrencyCodeMapper {
public:
    [[nodiscard]] static const std::map<std::string, std::string, std::less<>>& SymbolsByCode();
    /// The symbol of `code`; throws std::out_of_range for a code that no region uses.
    [[nodiscard]] static const std::string& GetSymbol(std::string_view code);
};

}  // namespace Taviq::Kelvor
