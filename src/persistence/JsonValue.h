#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Taviq::Kelvor {

/// A stored value that cannot become what was asked for, or a file that is no save file.
class SaveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class JsonKind { Null, Bool, Integer, Float, String, Array, Object };

/// A read-only view of one value of a parsed document. Every getter checks: a wrong type or a number out of the
/// asked range throws `SaveFormatError`, where the JSON library would narrow silently.
class JsonValue {
public:
    explicit JsonValue(const nlohmann::ordered_json& value) : value(&value) {}

    [[nodiscard]] JsonKind Kind() const;
    [[nodiscard]] bool IsNull() const { return Kind() == JsonKind::Null; }

    [[nodiscard]] bool GetBool() const;
    /// A whole number within [min, max]; a float with no fraction counts.
    [[nodiscard]] int64_t GetInteger(int64_t min, int64_t max) const;
    [[nodiscard]] uint64_t GetUnsigned(uint64_t max) const;
    /// Any number; also the strings "NaN", "Infinity" and "-Infinity".
    [[nodiscard]] double GetDouble() const;
    [[nodiscard]] const std::string& GetString() const;

    /// Arrays.
    [[nodiscard]] size_t Size() const;
    [[nodiscard]] JsonValue At(size_t index) const;

    /// Objects: the member of exactly that name.
    [[nodiscard]] std::optional<JsonValue> Find(std::string_view name) const;
    /// Objects: exactly that name first, then ignoring case.
    [[nodiscard]] std::optional<JsonValue> FindLoose(std::string_view name) const;
    /// Objects, in stored order.
    void ForEachMember(const std::function<void(const std::string& name, JsonValue value)>& visit) const;

    /// For messages.
    [[nodiscard]] std::string_view KindName() const;

private:
    [[noreturn]] void Mismatch(std::string_view wanted) const;

    const nlohmann::ordered_json* value;
};

/// One parsed JSON object, kept in memory.
class JsonDocument {
public:
    /// Reads `bytes` as a save file: a byte-order mark of UTF-8, UTF-16 or UTF-32 is honoured (UTF-8 without one),
    /// comments are skipped, one object is read and what follows it is not looked at. A later member of the same
    /// name replaces an earlier one. Anything else (nothing, a cut-off text, an array) throws `SaveFormatError`.
    [[nodiscard]] static JsonDocument ParseObject(std::string_view bytes);
    /// Reads one JSON value of any kind, UTF-8, with nothing after it.
    [[nodiscard]] static JsonDocument ParseValue(std::string_view text);

    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;
    ~JsonDocument();

    [[nodiscard]] JsonValue Root() const;

private:
    JsonDocument();
    std::unique_ptr<nlohmann::ordered_json> root;
};

}  // namespace Taviq::Kelvor
