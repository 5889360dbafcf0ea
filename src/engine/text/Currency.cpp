/*
 * Builds the table of currency codes and symbols by asking ICU for the currency of each locale it
 * knows and formatting data for the first locale that brings a new code.
 */
#include "engine/text/Currency.h"

#include <set>

#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

namespace Engine::Currency {

std::vector<std::pair<std::string, std::string>> SymbolsByCode() {
    std::vector<std::pair<std::string, std::string>> symbols;
    std::set<std::string> seen;
    int32_t count = 0;
    const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
    for (int32_t i = 0; i < count; ++i) {
        const icu::Locale& locale = locales[i];
        if (locale.getCountry()[0] == '\0') {
            continue;  // a language without a region has no currency of its own
        }
        UErrorCode status = U_ZERO_ERROR;
        UChar code[4] = {};
        // The buffer holds the three letters of a code and the terminating zero.
        ucurr_forLocale(locale.getName(), code, 4, &status);
        if (U_FAILURE(status) || code[0] == 0) {
            continue;
        }
        std::string codeText;
        icu::UnicodeString(code, 3).toUTF8String(codeText);
        if (!seen.insert(codeText).second) {
            continue;
        }
        status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createCurrencyInstance(locale, status));
        // The code itself serves as the symbol if ICU cannot make a decimal format for the locale.
        std::string symbol = codeText;
        if (U_SUCCESS(status)) {
            if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get())) {
                icu::UnicodeString text = decimal->getDecimalFormatSymbols()->getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol);
                // toUTF8String appends, so without this the result would be the code followed by
                // the symbol.
                symbol.clear();
                text.toUTF8String(symbol);
            }
        }
        symbols.emplace_back(std::move(codeText), std::move(symbol));
    }
    return symbols;
}

}  // namespace Engine::Currency
