/*
 * Parses save-file text into a JSON tree and hands out checked views of it. JsonDocument owns the
 * tree on the heap; a JsonValue is just a pointer into it, so views and the string references they
 * return must not outlive that tree. ParseObject first brings the bytes to UTF-8 according to
 * their byte-order mark, then parses. A getter tests the stored type and range before converting
 * and otherwise ends in Mismatch, and library parse errors are rethrown, so callers handle
 * SaveFormatError for both.
 */
#include "persistence/JsonValue.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "persistence/EnumNames.h"

namespace Taviq::Kelvor {
namespace {

using Json = nlohmann::ordered_json;

// Appends one code point in one to four bytes. U+00E9 takes two: 0xC0 | 3 gives C3 and 0x80 | 0x29
// gives A9.
void AppendUtf8(std::string& out, uint32_t code) {
    // Surrogates and codes past the Unicode range have no UTF-8 form, so they become U+FFFD. An
    // unpaired surrogate from FromUtf16 ends up here.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
    }
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> uint32_t {
        auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    // Steps through whole two-byte units; an odd byte at the end is not read.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t code = unit(i);
        // A high surrogate counts only together with the low one after it: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2 then skips the low half. If no low
        // half follows, the next unit is decoded on its own.
        if (code >= 0xD800 && code <= 0xDBFF && i + 3 < bytes.size()) {
            uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        uint32_t code = 0;
        for (size_t k = 0; k < 4; ++k) {
            // Picks the most significant byte first in either order: little-endian 41 00 00 00 is
            // read from index 3 down to 0 and gives 0x41.
            uint32_t b = static_cast<uint8_t>(bytes[i + (bigEndian ? k : 3 - k)]);
            code = (code << 8) | b;
        }
        AppendUtf8(out, code);
    }
    return out;
}

// The text as UTF-8, its byte-order mark taken off.
std::string DecodeText(std::string_view bytes) {
    // substr shortens itself to what is there, so text shorter than the mark compares unequal
    // instead of being read past its end.
    auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    using namespace std::string_view_literals;
    if (starts("\xEF\xBB\xBF"sv)) {
        return std::string(bytes.substr(3));
    }
    // Must come before the UTF-16 test, because FF FE also begins this mark. The sv suffix keeps
    // the zero bytes, at which a plain C string would end.
    if (starts("\xFF\xFE\x00\x00"sv)) {
        return FromUtf32(bytes.substr(4), false);
    }
    if (starts("\x00\x00\xFE\xFF"sv)) {
        return FromUtf32(bytes.substr(4), true);
    }
    if (starts("\xFF\xFE"sv)) {
        return FromUtf16(bytes.substr(2), false);
    }
    if (starts("\xFE\xFF"sv)) {
        return FromUtf16(bytes.substr(2), true);
    }
    return std::string(bytes);
}

}  // namespace

JsonKind JsonValue::Kind() const {
    switch (value->type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return JsonKind::Null;
        case Json::value_t::boolean:
            return JsonKind::Bool;
        // The parser stores whole numbers without a minus sign as unsigned and negative ones as
        // signed. Both are one kind here, and the integer getters handle each.
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return JsonKind::Integer;
        case Json::value_t::number_float:
            return JsonKind::Float;
        case Json::value_t::string:
            return JsonKind::String;
        case Json::value_t::array:
            return JsonKind::Array;
        case Json::value_t::object:
        case Json::value_t::binary:
            return JsonKind::Object;
    }
    // Reached only if the type holds none of the listed values.
    return JsonKind::Null;
}

// The article is part of the text, so that messages read as "expected an object, found an array".
std::string_view JsonValue::KindName() const {
    switch (Kind()) {
        case JsonKind::Null:
            return "null";
        case JsonKind::Bool:
            return "a boolean";
        case JsonKind::Integer:
            return "an integer";
        case JsonKind::Float:
            return "a number";
        case JsonKind::String:
            return "a string";
        case JsonKind::Array:
            return "an array";
        case JsonKind::Object:
            return "an object";
    }
    return "?";
}

// Throws without fail, which lets getters end on this call with no return after it. Simple values
// are shown as JSON, while arrays and objects are just named, so a large subtree is not printed
// into a message.
void JsonValue::Mismatch(std::string_view wanted) const {
    std::string shown = value->is_primitive() ? value->dump() : std::string(KindName());
    if (shown.size() > 40) {
        shown = shown.substr(0, 40) + "...";
    }
    throw SaveFormatError(fmt::format("expected {}, found {}", wanted, shown));
}

// There is no conversion from 0, 1 or "true".
bool JsonValue::GetBool() const {
    if (!value->is_boolean()) {
        Mismatch("a boolean");
    }
    return value->get<bool>();
}

int64_t JsonValue::GetInteger(int64_t min, int64_t max) const {
    // A lambda, so the text is formatted only when a check has failed.
    auto wanted = [&] { return fmt::format("an integer from {} to {}", min, max); };
    // Tested first because the library's is_number_integer() is also true for unsigned numbers.
    if (value->is_number_unsigned()) {
        auto v = value->get<uint64_t>();
        // Compared with the int64_t limit before the cast, since 2^63 and above would turn
        // negative and slip under `max`.
        if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || static_cast<int64_t>(v) > max) {
            Mismatch(wanted());
        }
        return static_cast<int64_t>(v);
    }
    if (value->is_number_integer()) {
        auto v = value->get<int64_t>();
        if (v < min || v > max) {
            Mismatch(wanted());
        }
        return v;
    }
    if (value->is_number_float()) {
        // 3.0 is accepted and 3.5 is not. The largest int64_t rounds up to 2^63 as a double, so
        // comparing with `max` alone would let 2^63 through to a cast that has no defined result.
        double v = value->get<double>();
        // The bounds are compared as doubles; 2^63 itself is already out of range.
        if (!(std::trunc(v) == v) || v < static_cast<double>(min) || v >= 9223372036854775808.0 || v > static_cast<double>(max)) {
            Mismatch(wanted());
        }
        return static_cast<int64_t>(v);
    }
    Mismatch(wanted());
}

uint64_t JsonValue::GetUnsigned(uint64_t max) const {
    auto wanted = [&] { return fmt::format("an integer from 0 to {}", max); };
    if (value->is_number_unsigned()) {
        auto v = value->get<uint64_t>();
        if (v > max) {
            Mismatch(wanted());
        }
        return v;
    }
    if (value->is_number_integer()) {
        auto v = value->get<int64_t>();
        // The sign is tested before the cast, which would turn -1 into 2^64 - 1.
        if (v < 0 || static_cast<uint64_t>(v) > max) {
            Mismatch(wanted());
        }
        return static_cast<uint64_t>(v);
    }
    if (value->is_number_float()) {
        double v = value->get<double>();
        // The literal is 2^64, needed because the largest uint64_t rounds up to it as a double.
        // NaN fails the first test, as it equals nothing.
        if (!(std::trunc(v) == v) || v < 0 || v >= 18446744073709551616.0 || v > static_cast<double>(max)) {
            Mismatch(wanted());
        }
        return static_cast<uint64_t>(v);
    }
    Mismatch(wanted());
}

double JsonValue::GetDouble() const {
    if (value->is_number()) {
        return value->get<double>();
    }
    // These are the three strings JsonWriter::Number writes for values JSON has no number for.
    // They are matched with exact case; other text falls through to the error.
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        if (text == "NaN") {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (text == "Infinity") {
            return std::numeric_limits<double>::infinity();
        }
        if (text == "-Infinity") {
            return -std::numeric_limits<double>::infinity();
        }
    }
    Mismatch("a number");
}

const std::string& JsonValue::GetString() const {
    if (!value->is_string()) {
        Mismatch("a string");
    }
    return value->get_ref<const std::string&>();
}

size_t JsonValue::Size() const {
    // The library's size() also answers for other types, giving 1 for a number and 0 for null, so
    // the type is tested first.
    if (!value->is_array()) {
        Mismatch("an array");
    }
    return value->size();
}

JsonValue JsonValue::At(size_t index) const {
    // The library's const operator[] does not check bounds, so an index past the end is stopped
    // here, with the same message as a wrong type.
    if (!value->is_array() || index >= value->size()) {
        Mismatch("an array");
    }
    return JsonValue((*value)[index]);
}

std::optional<JsonValue> JsonValue::Find(std::string_view name) const {
    if (!value->is_object()) {
        Mismatch("an object");
    }
    auto found = value->find(name);
    // Absent and null differ: a stored null is found and comes back as a view whose IsNull() is
    // true.
    if (found == value->end()) {
        return std::nullopt;
    }
    return JsonValue(*found);
}

std::optional<JsonValue> JsonValue::FindLoose(std::string_view name) const {
    // With both "ID" and "id" stored, asking for "id" gets the exact one wherever it stands.
    // Otherwise the first match in stored order is taken.
    if (auto exact = Find(name)) {
        return exact;
    }
    for (const auto& [key, member] : value->items()) {
        if (EqualsIgnoringCase(key, name)) {
            return JsonValue(member);
        }
    }
    return std::nullopt;
}

void JsonValue::ForEachMember(const std::function<void(const std::string&, JsonValue)>& visit) const {
    if (!value->is_object()) {
        Mismatch("an object");
    }
    // An exception from `visit` ends the walk and reaches the caller; ReadJson relies on this to
    // report a bad entry.
    for (const auto& [key, member] : value->items()) {
        visit(key, JsonValue(member));
    }
}

JsonDocument::JsonDocument() : root(std::make_unique<Json>()) {}
// Defaulted here rather than in the header, where the JSON type is only forward-declared and
// unique_ptr could not delete it. Moving passes on the pointer, so views into the tree stay valid,
// but the moved-from document has no root for Root() to refer to.
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;
JsonDocument::~JsonDocument() = default;

JsonDocument JsonDocument::ParseObject(std::string_view bytes) {
    std::string text = DecodeText(bytes);
    JsonDocument document;
    try {
        // Builds the tree directly in the document's root. The `true` makes syntax errors throw,
        // so the result of sax_parse needs no check.
        nlohmann::detail::json_sax_dom_parser<Json> builder(*document.root, true);
        // Not strict: what follows the object is not looked at.
        Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, false, true);
    } catch (const Json::exception& error) {
        throw SaveFormatError(fmt::format("not a save file: {}", error.what()));
    }
    // Any JSON value parses without error, so the type is tested afterwards: "[1]" is reported as
    // holding an array.
    if (!document.root->is_object()) {
        throw SaveFormatError(fmt::format("not a save file: the text holds {}, not one object", JsonValue(*document.root).KindName()));
    }
    return document;
}

// Unlike ParseObject, this uses the strict parser: comments or further text after the value are
// errors.
JsonDocument JsonDocument::ParseValue(std::string_view text) {
    JsonDocument document;
    try {
        *document.root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        throw SaveFormatError(fmt::format("not a stored value: {}", error.what()));
    }
    return document;
}

JsonValue JsonDocument::Root() const { return JsonValue(*root); }

// Folds just A to Z, independent of locale, so É and é stay different. Sizes are compared first
// because std::equal takes no end for `b` and would read past a shorter one.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace Taviq::Kelvor
