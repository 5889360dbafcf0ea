/*
 * Creates random identifiers and converts them between text and the mixed-endian byte order in
 * which they are stored. Parse and ToString walk the sixteen digit pairs in text order and go
 * through the same index table, so text written by one is read back to the same bytes by the
 * other.
 */
#include "persistence/Guid.h"

#include <random>

namespace Taviq::Kelvor {
namespace {

// Byte index, in stored order, of each pair of hexadecimal digits in text order.
constexpr std::array<int, 16> kTextOrder = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

Guid Guid::NewGuid() {
    static thread_local std::random_device device;
    Guid guid;
    // Each draw supplies 32 bits, so four draws fill the sixteen bytes.
    for (size_t i = 0; i < guid.bytes.size(); i += 4) {
        uint32_t word = device();
        for (size_t k = 0; k < 4; ++k) {
            guid.bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
        }
    }
    // Byte 7 is the high byte of the third group, so its upper digit opens that group in the text:
    // 0xAB becomes 0x4B.
    guid.bytes[7] = static_cast<uint8_t>((guid.bytes[7] & 0x0F) | 0x40);  // version 4: random
    guid.bytes[8] = static_cast<uint8_t>((guid.bytes[8] & 0x3F) | 0x80);  // the standard variant
    return guid;
}

std::optional<Guid> Guid::Parse(std::string_view text) {
    // A bracketed form is 38 characters long. Mismatched brackets are not stripped and then fail
    // the length check below.
    if (text.size() == 38 && ((text.front() == '{' && text.back() == '}') || (text.front() == '(' && text.back() == ')'))) {
        text = text.substr(1, 36);
    }
    bool hyphens = text.size() == 36;
    if (!hyphens && text.size() != 32) {
        return std::nullopt;
    }
    Guid guid;
    size_t at = 0;
    for (int pair = 0; pair < 16; ++pair) {
        // Four hyphens and 32 digits make exactly 36 characters, so the reads below stay inside
        // the text.
        if (hyphens && (pair == 4 || pair == 6 || pair == 8 || pair == 10)) {
            if (text[at++] != '-') {
                return std::nullopt;
            }
        }
        int high = HexValue(text[at++]);
        int low = HexValue(text[at++]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // In "00112233-..." pair 0 goes to byte 3 and pair 3, "33", to byte 0.
        guid.bytes[kTextOrder[pair]] = static_cast<uint8_t>(high * 16 + low);
    }
    return guid;
}

std::string Guid::ToString() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int pair = 0; pair < 16; ++pair) {
        if (pair == 4 || pair == 6 || pair == 8 || pair == 10) {
            text += '-';
        }
        uint8_t b = bytes[kTextOrder[pair]];
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

}  // namespace Taviq::Kelvor
