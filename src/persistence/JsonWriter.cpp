/*
 * Appends compact JSON to a string the caller owns, placing commas and colons itself. Each value
 * method starts with BeforeValue, which decides on a comma from the `open` stack and the afterKey
 * flag. Key and String share AppendJsonString, so names and texts are escaped alike. Callers must
 * pair each Begin with its End and follow each Key with one value; the writer does not check this.
 */
#include "persistence/JsonWriter.h"

#include <cmath>

#include <fmt/format.h>

namespace Taviq::Kelvor {
namespace {

// Length of the valid UTF-8 sequence at `at`, or 0.
size_t Utf8Length(std::string_view text, size_t at) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(at);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // Refuses a stray continuation byte and a sequence that the end of the text cuts off.
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    // Masks off the length bits of the lead byte: for C3 A9 the mask is 0x1F, leaving 3, and the
    // loop makes (3 << 6) | 0x29 = 0xE9.
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by length, to refuse forms longer than needed: C0 AF decodes to 0x2F, which is below
    // 0x80 and belongs in one byte.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view value) {
    out += '"';
    for (size_t at = 0; at < value.size();) {
        auto c = static_cast<uint8_t>(value[at]);
        switch (c) {
            case '"':
                out += "\\\"";
                ++at;
                continue;
            case '\\':
                out += "\\\\";
                ++at;
                continue;
            case '\b':
                out += "\\b";
                ++at;
                continue;
            case '\t':
                out += "\\t";
                ++at;
                continue;
            case '\n':
                out += "\\n";
                ++at;
                continue;
            case '\f':
                out += "\\f";
                ++at;
                continue;
            case '\r':
                out += "\\r";
                ++at;
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            out += fmt::format("\\u{:04x}", c);
            ++at;
            continue;
        }
        size_t length = Utf8Length(value, at);
        // Skips a single byte and tries again at the next, so FF 41 gives U+FFFD followed by A.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        std::string_view sequence = value.substr(at, length);
        // U+0085, U+2028 and U+2029 are written as escapes, although JSON allows them unescaped.
        if (sequence == "\xC2\x85") {
            out += "\\u0085";
        } else if (sequence == "\xE2\x80\xA8") {
            out += "\\u2028";
        } else if (sequence == "\xE2\x80\xA9") {
            out += "\\u2029";
        } else {
            out += sequence;
        }
        at += length;
    }
    out += '"';
}

void JsonWriter::BeforeValue() {
    // The comma for this member was settled when Key ran, so the value after the colon must not
    // add one.
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (!open.empty()) {
        // False until the container gets its first entry: in [1,2] the 1 sets it and the 2 finds
        // it set. At top level no separator is written.
        if (open.back()) {
            out += ',';
        }
        open.back() = true;
    }
}

void JsonWriter::BeginObject() {
    // Has to run before the push, because the comma belongs to the enclosing container.
    BeforeValue();
    out += '{';
    open.push_back(false);
}

void JsonWriter::EndObject() {
    out += '}';
    // pop_back on an empty vector is undefined, so a surplus End writes its bracket and leaves the
    // stack alone.
    if (!open.empty()) {
        open.pop_back();
    }
}

void JsonWriter::BeginArray() {
    BeforeValue();
    out += '[';
    open.push_back(false);
}

void JsonWriter::EndArray() {
    out += ']';
    if (!open.empty()) {
        open.pop_back();
    }
}

void JsonWriter::Key(std::string_view name) {
    BeforeValue();
    AppendJsonString(out, name);
    out += ':';
    // Set after BeforeValue, which would otherwise clear it at once.
    afterKey = true;
}

void JsonWriter::Null() {
    BeforeValue();
    out += "null";
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    out += value ? "true" : "false";
}

void JsonWriter::Int(int64_t value) {
    BeforeValue();
    fmt::format_to(std::back_inserter(out), "{}", value);
}

void JsonWriter::UInt(uint64_t value) {
    BeforeValue();
    fmt::format_to(std::back_inserter(out), "{}", value);
}

template <class F>
void JsonWriter::Number(F value) {
    BeforeValue();
    // JSON has no number for NaN or the infinities, so they are written as strings that
    // JsonValue::GetDouble accepts.
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    // fmt prints the shortest text that reads back to the same value at the type's own width.
    std::string text = fmt::format("{}", value);
    // Keeps whole values recognisable as floats: 3 becomes 3.0, while 1e+20 already has an
    // exponent and stays.
    if (text.find_first_of(".eE") == std::string::npos) {
        text += ".0";
    }
    out += text;
}

void JsonWriter::Float(float value) { Number(value); }
void JsonWriter::Double(double value) { Number(value); }

void JsonWriter::String(std::string_view value) {
    BeforeValue();
    AppendJsonString(out, value);
}

}  // namespace Taviq::Kelvor
