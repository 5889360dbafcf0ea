/*
 * Counts, cuts and checks UTF-8 text, with ICU supplying character boundaries and Unicode
 * categories. Length and Left convert to UTF-16 and share Walk, which gives both a count and the
 * offset to cut at; IsValid decodes the bytes by hand without ICU. Nothing is kept between calls
 * except one break iterator per thread.
 */
#include "engine/text/Utf8.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Engine::Utf8 {
namespace {

/// Walks the character boundaries of `text`; returns how many it passed and the UTF-16 offset where it stopped.
std::pair<size_t, int32_t> Walk(const icu::UnicodeString& text, size_t limit) {
    UErrorCode status = U_ZERO_ERROR;
    // Created once per thread and kept, null too if creation fails; from then on that thread
    // counts code points, so an e with a separate accent counts as two.
    thread_local std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (!characters) {
        int32_t points = text.countChar32();
        size_t count = std::min(limit, static_cast<size_t>(points));
        return {count, text.moveIndex32(0, static_cast<int32_t>(count))};
    }
    characters->setText(text);
    size_t count = 0;
    int32_t offset = 0;
    for (int32_t next = characters->next(); next != icu::BreakIterator::DONE && count < limit; next = characters->next()) {
        ++count;
        offset = next;
    }
    return {count, offset};
}

}  // namespace

size_t Length(std::string_view text) {
    return Walk(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), SIZE_MAX).first;
}

bool IsValid(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        // A stray continuation byte such as 0x80 matches no lead pattern and gets 4, which means
        // invalid.
        size_t extra = byte < 0x80 ? 0 : (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : 4;
        if (extra == 4 || i + extra >= text.size()) {
            return false;
        }
        // The mask keeps the lead byte's payload bits: E2 82 AC starts at 2, becomes 0x82, then
        // 0x20AC.
        uint32_t point = extra == 0 ? byte : byte & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3F);
        }
        // The smallest point each length may encode: C0 80 decodes to 0, below 0x80, so it is
        // refused as overlong.
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (point < kLeast[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

size_t Utf16Length(std::string_view text) {
    return static_cast<size_t>(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))).length());
}

std::string Left(std::string_view text, size_t count) {
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    auto [passed, offset] = Walk(unicode, count);
    std::string out;
    unicode.tempSubString(0, offset).toUTF8String(out);
    return out;
}

bool IsLetterOrDigit(char32_t codePoint) { return codePoint <= 0x10FFFF && u_isalnum(static_cast<UChar32>(codePoint)) != 0; }

}  // namespace Engine::Utf8
