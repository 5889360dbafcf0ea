/*
 * Decides, one typed character at a time, whether the company name may grow, counting characters
 * for the limit but bytes for the caret.
 */
#include "career/CompanyNameInputValidator.h"

#include "engine/text/Utf8.h"

namespace Taviq::Kelvor {
namespace {

// Bytes the character takes in UTF-8: 'a' takes 1, U+00E9 takes 2.
size_t EncodedSize(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

}  // namespace

char32_t CompanyNameInputValidator::Validate(std::string_view text, size_t& caret, char32_t character) {
    const bool allowed = Engine::Utf8::IsLetterOrDigit(character) || character == ' ' || character == '-' || character == '_';
    if (!allowed || Engine::Utf8::Length(text) >= MaxCharacters) {
        return 0;
    }
    caret += EncodedSize(character);
    return character;
}

bool CompanyNameInputValidator::Accepts(std::string_view text, size_t caret, char32_t character) {
    return Validate(text, caret, character) != 0;
}

}  // namespace Taviq::Kelvor
