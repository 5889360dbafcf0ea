/*
 * Wraps nlohmann::json for the engine: Document parses a text, and the Detail functions check a
 * value's type and range before they hand it out as a C++ value. Failures of these checks go
 * through Path::Fail, which throws an Error naming the file and the place in the document. The
 * accessors such as At and Members check nothing themselves, so callers run ExpectArray or
 * ExpectObject first.
 */
#include "engine/text/Json.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/ranges.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace Engine::Json {
namespace {

// Worded to fit behind "found" in the message that Expected builds.
std::string TypeOf(const Value& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "text";
        case nlohmann::json::value_t::boolean:
            return "true or false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

[[noreturn]] void Expected(std::string_view what, const Value& value, const Detail::Path& path) {
    path.Fail(fmt::format("expected {}, found {}", what, TypeOf(value)));
}

/// "line 3, column 14" of a byte offset (1-based, as the parser counts).
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t byte) {
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

/// The parser's own explanation without its prefix and position.
std::string Reason(const std::string& what) {
    auto column = what.find("column ");
    auto colon = column == std::string::npos ? what.find("] ") : what.find(": ", column);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

Document::Document(std::string_view text, std::string file) : root(std::make_unique<Value>()), file(std::move(file)) {
    try {
        *root = Value::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        auto [line, column] = LineAndColumn(text, error.byte);
        // `this->file` is needed: the parameter of the same name has already been moved from.
        throw Error(fmt::format("{}:{}:{}: broken JSON: {}", this->file, line, column, Reason(error.what())));
    }
}

// Defined here, where Value is a complete type, as the unique_ptr to it needs that for deletion.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

std::string ReadFileText(const std::filesystem::path& path, std::string_view shownName) {
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error(fmt::format("{}: cannot be read", shownName));
    }
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

namespace Detail {

std::string Path::ToString() const {
    std::string joined;
    for (const auto& part : parts) {
        joined += part;
    }
    // Only the leading dot goes: parts ".items", "[2]" and ".name" give "items[2].name".
    if (!joined.empty() && joined.front() == '.') {
        joined.erase(0, 1);
    }
    return joined;
}

void Path::Fail(std::string_view what) const {
    std::string where = ToString();
    // An empty path means the document's root, so the place is left out of the message.
    throw Error(where.empty() ? fmt::format("{}: {}", file, what) : fmt::format("{}: {}: {}", file, where, what));
}

bool IsNull(const Value& value) { return value.is_null(); }

void ExpectObject(const Value& value, const Path& path) {
    if (!value.is_object()) {
        Expected("an object", value, path);
    }
}

void ExpectArray(const Value& value, const Path& path) {
    if (!value.is_array()) {
        Expected("an array", value, path);
    }
}

// A null counts as 0 and a single text or number as 1, so the result means a length only after a
// type check.
size_t Size(const Value& value) { return value.size(); }

// The index is not checked; it must be below Size(array).
const Value& At(const Value& array, size_t index) { return array[index]; }

// Gives nullptr for a missing name, and also when the value is not an object. The pointer leads
// into the document and is valid only as long as that value exists.
const Value* Find(const Value& object, std::string_view name) {
    auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::vector<std::pair<std::string, const Value*>> Members(const Value& object) {
    std::vector<std::pair<std::string, const Value*>> members;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Names are copied, but the values are pointers into `object`, which must outlive the
        // list.
        members.emplace_back(it.key(), &it.value());
    }
    return members;
}

void ReadBool(const Value& value, bool& out, const Path& path) {
    if (!value.is_boolean()) {
        Expected("true or false", value, path);
    }
    out = value.get<bool>();
}

void ReadString(const Value& value, std::string& out, const Path& path) {
    if (!value.is_string()) {
        Expected("text", value, path);
    }
    out = value.get<std::string>();
}

/// 24.0 is a whole number too; 2.5 is not.
std::optional<double> WholeFloat(const Value& value, const Path& path) {
    // No result means "not stored as a float", and the callers go on to their integer branches. A
    // fraction fails here and does not return.
    if (!value.is_number_float()) {
        return std::nullopt;
    }
    double number = value.get<double>();
    if (std::trunc(number) != number) {
        path.Fail(fmt::format("expected a whole number, found {}", number));
    }
    return number;
}

int64_t ReadSigned(const Value& value, int64_t low, int64_t high, const Path& path) {
    if (auto whole = WholeFloat(value, path)) {
        // Against high + 1: the largest 64-bit values round up as doubles and must be refused, not overflow.
        if (*whole < static_cast<double>(low) || *whole >= static_cast<double>(high) + 1.0) {
            path.Fail(fmt::format("{} is out of range ({} to {})", *whole, low, high));
        }
        return static_cast<int64_t>(*whole);
    }
    // Tested before is_number_integer, which is true for unsigned values as well; reading a value
    // above the signed 64-bit range as int64_t would change it.
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        if (number > static_cast<uint64_t>(high)) {
            path.Fail(fmt::format("{} is out of range ({} to {})", number, low, high));
        }
        return static_cast<int64_t>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        if (number < low || number > high) {
            path.Fail(fmt::format("{} is out of range ({} to {})", number, low, high));
        }
        return number;
    }
    // Does not return, so no value is needed after it.
    Expected("a whole number", value, path);
}

uint64_t ReadUnsigned(const Value& value, uint64_t high, const Path& path) {
    if (auto whole = WholeFloat(value, path)) {
        // For a `high` of 255 the limit is 256.0, so 255.0 passes and 256.0 fails. For the largest
        // 64-bit value the sum is 2^64, the first double that does not fit.
        if (*whole < 0 || *whole >= static_cast<double>(high) + 1.0) {
            path.Fail(fmt::format("{} is out of range (0 to {})", *whole, high));
        }
        return static_cast<uint64_t>(*whole);
    }
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        if (number > high) {
            path.Fail(fmt::format("{} is out of range (0 to {})", number, high));
        }
        return number;
    }
    // Unsigned values were handled above, so this one is stored as signed, as the parser does for
    // negative numbers; the message gives the range instead of complaining about the type.
    if (value.is_number_integer()) {
        path.Fail(fmt::format("{} is out of range (0 to {})", value.get<int64_t>(), high));
    }
    Expected("a whole number", value, path);
}

double ReadNumber(const Value& value, const Path& path) {
    if (!value.is_number()) {
        Expected("a number", value, path);
    }
    // Integers are accepted too; beyond 2^53 they may be rounded to the nearest double.
    double number = value.get<double>();
    if (!std::isfinite(number)) {
        path.Fail("number out of range");
    }
    return number;
}

void FailEnum(const std::string& found, const std::vector<std::string_view>& names, const Path& path) {
    // For "Up" and the names Left and Right the message reads: "Up" is none of Left, Right.
    path.Fail(fmt::format("\"{}\" is none of {}", found, fmt::join(names, ", ")));
}

// The text is passed as an argument and not as the format, so braces quoted from a JSON document
// are printed as they are.
void LogFailure(const std::exception& error) { Log::Error("{}", error.what()); }

}  // namespace Detail
}  // namespace Engine::Json
