#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/common/EnumHelper.h"
#include "engine/text/Json.h"

namespace Taviq::Kelvor {

/// What a tuning value must be, in words for the log ("0 or more").
template <class T>
struct TuningRule {
    std::function<bool(const T&)> accepts;
    std::string wants;
};

template <class T>
[[nodiscard]] TuningRule<T> AtLeast(T low) {
    return {[low](const T& value) { return value >= low; }, fmt::format("{} or more", low)};
}

template <class T>
[[nodiscard]] TuningRule<T> AtMost(T high) {
    return {[high](const T& value) { return value <= high; }, fmt::format("{} or less", high)};
}

template <class T>
[[nodiscard]] TuningRule<T> Between(T low, T high) {
    return {[low, high](const T& value) { return value >= low && value <= high; }, fmt::format("from {} to {}", low, high)};
}

/// One object of a tuning file, read value by value. A value that is missing keeps its default; one of the wrong type
/// or against its rule is logged as an error that names the file, the value and the default it keeps. Members that
/// nobody asked for are logged too, so a misspelt name does not pass for a tuned value.
class TuningReader {
public:
    /// The object `section` at the top of `text`. Empty text reads as nothing, quietly (whoever read the file has said
    /// why); broken text and a missing section are logged.
    [[nodiscard]] static TuningReader Section(std::string_view text, std::string file, std::string section);

    /// Nothing to read: every value keeps its default.
    [[nodiscard]] bool Empty() const { return value == nullptr; }

    /// `out` becomes the member `name` when it is there, reads as a T and meets the rule; true when it did.
    template <class T>
    bool Read(std::string_view name, T& out, const TuningRule<T>& rule = {}) const;
    /// The member `name` as a T, or nothing: missing (logged when `required`) or unreadable (logged). No default is
    /// kept, so the caller says in `otherwise` what happens instead ("the entry is left out").
    template <class T>
    [[nodiscard]] std::optional<T> Get(std::string_view name, bool required, std::string_view otherwise) const;

    /// The member `name` is there (it counts as asked for).
    [[nodiscard]] bool Has(std::string_view name) const { return Find(name) != nullptr; }
    /// Reads two values, each under `rule`, that must keep their order (`high` above `low`, or as high when not
    /// `strict`); when they do not, that is logged and both keep their defaults.
    template <class V>
    void ReadOrdered(std::string_view lowName, V& low, std::string_view highName, V& high, bool strict,
                     const TuningRule<V>& rule = {}) const;
    /// The member `name` as an object; empty when it is missing, and logged when it is not an object.
    [[nodiscard]] TuningReader Object(std::string_view name) const;
    /// The objects of the array `name`, in file order; entries that are not objects are logged and left out.
    [[nodiscard]] std::vector<TuningReader> Entries(std::string_view name) const;
    /// The object members of the object `name`, in file order, with their names.
    [[nodiscard]] std::vector<std::pair<std::string, TuningReader>> Members(std::string_view name) const;

    /// Logs an error about this object ("... the table keeps its default").
    void Fault(std::string_view what) const;
    /// Logs a warning about this object.
    void Warn(std::string_view what) const;
    /// Logs every member that no `Read`, `Get`, `Object`, `Entries` or `Members` asked for.
    void ReportUnknown() const;

private:
    TuningReader(std::shared_ptr<const Engine::Json::Document> document, const Engine::Json::Value* value, std::string file,
                 std::string where);
    [[nodiscard]] const Engine::Json::Value* Find(std::string_view name) const;
    [[nodiscard]] Engine::Json::Detail::Path PathOf(std::string_view name) const;
    [[nodiscard]] std::string Named(std::string_view name) const;
    static void LogError(std::string_view message);

    std::shared_ptr<const Engine::Json::Document> document;  ///< keeps `value` alive
    const Engine::Json::Value* value = nullptr;
    std::string file;
    std::string where;  ///< such as "DriveEventGameplay.configs.PassengerAsleep"
    std::shared_ptr<std::set<std::string, std::less<>>> asked = std::make_shared<std::set<std::string, std::less<>>>();
};

/// Reads the array `name` of records told apart by their member `key` into `table`: a record of a type that the table
/// holds replaces it member by member, one of a new type is added, and a type the file leaves out keeps its record. A
/// type given twice is warned of, and the later record wins; an entry without a readable key is logged and left out.
template <class Record, class Key, class ReadMembers>
void ReadTable(const TuningReader& tuning, std::string_view name, std::string_view key, std::vector<Record>& table, Key Record::*keyMember,
               ReadMembers readMembers) {
    std::vector<Key> seen;
    for (const TuningReader& entry : tuning.Entries(name)) {
        auto type = entry.Get<Key>(key, true, "the entry is left out");
        if (!type) {
            continue;
        }
        if (std::ranges::find(seen, *type) != seen.end()) {
            entry.Warn(fmt::format("{} is given twice; the later record wins", EnumHelper::ToString(*type)));
        }
        seen.push_back(*type);
        auto found = std::ranges::find(table, *type, keyMember);
        Record record = found != table.end() ? *found : Record{};
        record.*keyMember = *type;
        readMembers(entry, record);
        entry.ReportUnknown();
        if (found != table.end()) {
            *found = record;
        } else {
            table.push_back(record);
        }
    }
}

/// The member of `E` named `name`; nothing for a name it lacks.
template <class E>
[[nodiscard]] std::optional<E> EnumNamed(std::string_view name) {
    E value{};
    return EnumHelper::TryParseString(name, value) ? std::optional<E>(value) : std::nullopt;
}

template <class T>
std::optional<T> TuningReader::Get(std::string_view name, bool required, std::string_view otherwise) const {
    const Engine::Json::Value* found = Find(name);
    if (found == nullptr) {
        if (required && !Empty()) {
            LogError(fmt::format("{}: {} has no {}; {}", file, where, name, otherwise));
        }
        return std::nullopt;
    }
    T read{};
    try {
        auto path = PathOf(name);
        Engine::Json::Detail::Read(*found, read, path);
    } catch (const Engine::Json::Error& error) {
        LogError(fmt::format("{}; {}", error.what(), otherwise));
        return std::nullopt;
    }
    return read;
}

template <class T>
bool TuningReader::Read(std::string_view name, T& out, const TuningRule<T>& rule) const {
    auto read = Get<T>(name, false, fmt::format("it keeps {}", out));
    if (!read) {
        return false;
    }
    if (rule.accepts && !rule.accepts(*read)) {
        LogError(fmt::format("{}: {}: {} is not {}; it keeps {}", file, Named(name), *read, rule.wants, out));
        return false;
    }
    out = *read;
    return true;
}

template <class V>
void TuningReader::ReadOrdered(std::string_view lowName, V& low, std::string_view highName, V& high, bool strict,
                               const TuningRule<V>& rule) const {
    V readLow = low;
    V readHigh = high;
    Read(lowName, readLow, rule);
    Read(highName, readHigh, rule);
    if (strict ? readHigh > readLow : readHigh >= readLow) {
        low = readLow;
        high = readHigh;
    } else {
        Fault(fmt::format("{} {} is not {} {} {}; they keep {} and {}", highName, readHigh, strict ? "above" : "at least", lowName, readLow,
                          low, high));
    }
}

}  // namespace Taviq::Kelvor
