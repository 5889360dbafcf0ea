#pragma once

#include <cstddef>
#include <string_view>

namespace Taviq::Kelvor {

/// What the company-name field lets in: letters and digits of any script, spaces, hyphens and underscores, up to
/// 16 characters. It judges only what is typed: a company saved with a longer name keeps it.
class CompanyNameInputValidator {
public:
    static constexpr size_t MaxCharacters = 16;

    /// The character when `text` may take it, with `caret` (a byte offset) moved past it; 0 when it may not.
    [[nodiscard]] static char32_t Validate(std::string_view text, size_t& caret, char32_t character);
    /// The same judgement in the form the text field asks it.
    [[nodiscard]] static bool Accepts(std::string_view text, size_t caret, char32_t character);
};

}  // namespace Taviq::Kelvor
