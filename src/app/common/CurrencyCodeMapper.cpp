/*
 * Copies the platform's currency symbols into an ordered map held in one global, which both
 * lookups share and hand out by reference.
 */
#include "app/common/CurrencyCodeMapper.h"

#include <stdexcept>

#include "engine/core/Global.h"
#include "engine/text/Currency.h"

namespace Taviq::Kelvor {
namespace {
struct Symbols {
    std::map<std::string, std::string, std::less<>> byCode = [] {
        std::map<std::string, std::string, std::less<>> map;
        for (auto& [code, symbol] : Engine::Currency::SymbolsByCode()) {
            // emplace leaves an existing entry alone, so the first symbol met for a repeated code
            // stays.
            map.emplace(code, symbol);
        }
        return map;
    }();
};
Engine::Global<Symbols> symbols;
}  // namespace

const std::map<std::string, std::string, std::less<>>& CurrencyCodeMapper::SymbolsByCode() { return symbols->byCode; }

const std::string& CurrencyCodeMapper::GetSymbol(std::string_view code) {
    // The map's transparent comparator lets find take the string_view without building a string.
    auto it = symbols->byCode.find(code);
    if (it == symbols->byCode.end()) {
        throw std::out_of_range("no region uses the currency code '" + std::string(code) + "'");
    }
    return it->second;
}

}  // namespace Taviq::Kelvor
