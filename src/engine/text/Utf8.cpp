#include "engine/text/Utf8.h"

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace Engine::Utf8 {
namespace {

/// Walks the character boundaries of `text`; returns how many it passed and the UTF-16 offset where it stopped.
std::pair<size_t, int32_t> Walk(const icu::UnicodeString& text, size_t limit) {
    UErrorCode status = U_ZERO_ERROR;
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

std::string Left(std::string_view text, size_t count) {
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    auto [passed, offset] = Walk(unicode, count);
    std::string out;
    unicode.tempSubString(0, offset).toUTF8String(out);
    return out;
}

}  // namespace Engine::Utf8
