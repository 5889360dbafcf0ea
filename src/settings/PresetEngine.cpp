/*
 * Reads a JSON document of presets, keeps those whose conditions hold for the given properties and
 * merges their constraints into one entry per target. Load does the parsing, testing and merging
 * and fills entrys; the lookups then read that map. Values stay text until a lookup converts them,
 * so one entry can serve a caller wanting a number and another wanting a name. Property, target
 * and JSON member names pass through Lower on both sides, which makes them match in any case.
 */
#include "settings/PresetEngine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Taviq::Kelvor {
namespace {

using Json = nlohmann::json;
using Comparison = JsonPresetFromat::Comparison;
using Logic = JsonPresetFromat::Logic;

// The casts to unsigned char are needed because isspace is undefined for a negative char, which a
// byte of UTF-8 text can be. The result is a view into the caller's text and must not outlive it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

/// A member of an object, its name matched without regard to case; null when absent.
const Json* Member(const Json& object, std::string_view name) {
    if (!object.is_object()) {
        return nullptr;
    }
    std::string wanted = PresetEngine::Lower(name);
    // Of two members that differ only in case, the first in the object's iteration order wins.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (PresetEngine::Lower(it.key()) == wanted) {
            return &it.value();
        }
    }
    return nullptr;
}

// Null counts as absent, and a value that is no string is taken as its JSON text, so 30 and "30"
// both give "30" and true gives "true".
std::optional<std::string> OptionalText(const Json& object, std::string_view name) {
    const Json* member = Member(object, name);
    if (member == nullptr || member->is_null()) {
        return std::nullopt;
    }
    return member->is_string() ? member->get<std::string>() : member->dump();
}

/// An enumeration member given as a number or by name (any case).
template <class E>
E EnumMember(const Json* member, std::initializer_list<std::string_view> names, std::string_view what) {
    // Absent and null give the zero member, the same one that the first name in the list stands
    // for.
    if (member == nullptr || member->is_null()) {
        return E{};
    }
    if (member->is_number_integer()) {
        auto value = member->get<int64_t>();
        return static_cast<E>(value);  // an unknown number compares as nothing
    }
    if (member->is_string()) {
        std::string text = PresetEngine::Lower(Trim(member->get<std::string>()));
        // The position in names becomes the value, so names must be listed in the enumeration's
        // order from 0: "contains" in the comparison list gives 2.
        int index = 0;
        for (std::string_view name : names) {
            if (PresetEngine::Lower(name) == text) {
                return static_cast<E>(index);
            }
            ++index;
        }
    }
    throw std::runtime_error(fmt::format("'{}' is not a {}", member->dump(), what));
}

// An empty array passes; an absent member or one of another type throws, which ends the whole
// Load.
const Json& Required(const Json& object, std::string_view name, std::string_view where) {
    const Json* member = Member(object, name);
    if (member == nullptr || !member->is_array()) {
        throw std::runtime_error(fmt::format("{} lacks the array \"{}\"", where, name));
    }
    return *member;
}

// Load calls this before it tests any condition, so a malformed constraint stops the load even in
// a preset that would not have applied.
JsonPresetFromat::Preset ReadPreset(const Json& object, size_t index) {
    JsonPresetFromat::Preset preset;
    std::string where = fmt::format("preset {}", index);
    preset.Title = OptionalText(object, "Title").value_or("");
    // A priority that is no integer, such as "3" in quotes, is passed over and the preset keeps
    // its initial one.
    if (const Json* priority = Member(object, "Priority"); priority && priority->is_number_integer()) {
        preset.Priority = priority->get<int32_t>();
    }
    for (const Json& row : Required(object, "Conditions", where)) {
        JsonPresetFromat::Condition condition;
        condition.Property = OptionalText(row, "Property").value_or("");
        condition.Value = OptionalText(row, "Value").value_or("");
        condition.comparison = EnumMember<Comparison>(
            Member(row, "Comparison"), {"None", "Equal", "Contains", "StartsWith", "EndsWith", "Less", "Greater"}, "comparison");
        condition.logic = EnumMember<Logic>(Member(row, "Logic"), {"None", "And", "Or", "AndNot"}, "logic");
        preset.Conditions.push_back(std::move(condition));
    }
    if (preset.Conditions.empty()) {
        return preset;  // never applies; its constraints need not be there
    }
    for (const Json& row : Required(object, "Constrains", where)) {
        JsonPresetFromat::Constrain constrain;
        std::optional<std::string> target = OptionalText(row, "Target");
        if (!target) {
            throw std::runtime_error(fmt::format("a constraint of {} (\"{}\") lacks its \"Target\"", where, preset.Title));
        }
        constrain.Target = *target;
        constrain.Fixed = OptionalText(row, "Fixed");
        constrain.Default = OptionalText(row, "Default");
        constrain.Limit = OptionalText(row, "Limit");
        constrain.Show = OptionalText(row, "Show");
        preset.Constrains.push_back(std::move(constrain));
    }
    return preset;
}

// Case counts here, unlike in names: "Mesa" does not equal "mesa". Less and Greater are not
// defined for text and fail.
bool TextTest(std::string_view value, std::string_view given, Comparison comparison) {
    value = Trim(value);
    given = Trim(given);
    switch (comparison) {
        case Comparison::Equal:
            return value == given;
        case Comparison::Contains:
            return value.find(given) != std::string_view::npos;
        case Comparison::StartsWith:
            return value.starts_with(given);
        case Comparison::EndsWith:
            return value.ends_with(given);
        default:
            return false;
    }
}

std::optional<bool> ParseBool(std::string_view text) {
    std::string lower = PresetEngine::Lower(Trim(text));
    if (lower == "true") {
        return true;
    }
    if (lower == "false") {
        return false;
    }
    return std::nullopt;
}

// from_chars accepts neither leading spaces nor a plus sign, hence both are stripped first. The
// whole text must be used up, so "30" gives 30 while "30 fps" gives none, as does a number too
// large for T.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

template <class T>
bool Ordered(Comparison comparison, T value, T given) {
    switch (comparison) {
        case Comparison::Equal:
            return value == given;
        case Comparison::Less:
            return value < given;
        case Comparison::Greater:
            return value > given;
        default:
            return false;
    }
}

bool Numeric(Comparison comparison) {
    return comparison == Comparison::Equal || comparison == Comparison::Less || comparison == Comparison::Greater;
}

}  // namespace

// Bytes from 128 up pass unchanged, which keeps multi-byte UTF-8 characters intact; letters
// outside ASCII therefore match only in the same case.
std::string PresetEngine::Lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(c < 128 ? std::tolower(c) : c); });
    return out;
}

namespace EvaluateUtil {

// Joins one condition to the outcome so far, strictly left to right without precedence: true, then
// Or true, then And false gives (true || true) && false, which is false. With no logic the outcome
// so far is dropped and this condition's own result replaces it.
bool EvalLofic(Logic logic, bool soFar, bool result) {
    switch (logic) {
        case Logic::And:
            return soFar && result;
        case Logic::Or:
            return soFar || result;
        case Logic::AndNot:
            return soFar && !result;
        default:
            return result;
    }
}

// The keys of properties must be in lower case, as Load prepares them, since only the condition's
// name is lowered here. An unknown property fails whatever the comparison, and under AndNot that
// failure leaves the outcome so far standing.
bool Evaluate(const JsonPresetFromat::Condition& condition, const PresetProperties& properties) {
    auto found = properties.find(PresetEngine::Lower(condition.Property));
    if (found == properties.end()) {
        return false;
    }
    const Comparison comparison = condition.comparison;
    const std::string& given = condition.Value;
    // visit picks the overload by what the property holds, and the condition's text is then read
    // to suit that kind. For a bool, a number or an enumeration, text that cannot be read so fails
    // the condition.
    struct Visitor {
        Comparison comparison;
        const std::string& given;
        bool operator()(std::monostate) const { return false; }
        bool operator()(const std::string& value) const { return TextTest(value, given, comparison); }
        bool operator()(char value) const { return TextTest(std::string(1, value), given, comparison); }
        bool operator()(bool value) const {
            std::optional<bool> parsed = ParseBool(given);
            if (!parsed) {
                return false;
            }
            // False ranks below true, so only false is Less than "true" and only true is Greater
            // than "false".
            switch (comparison) {
                case Comparison::Equal:
                    return value == *parsed;
                case Comparison::Less:
                    return !value && *parsed;
                case Comparison::Greater:
                    return value && !*parsed;
                default:
                    return false;
            }
        }
        bool operator()(int64_t value) const {
            std::optional<int64_t> parsed = ParseNumber<int64_t>(given);
            if (!parsed) {
                return false;
            }
            // A numeric test that fails still leaves the decimal text to decide ("2048" contains "20").
            return (Numeric(comparison) && Ordered(comparison, value, *parsed)) || TextTest(std::to_string(value), given, comparison);
        }
        bool operator()(double value) const {
            std::optional<double> parsed = ParseNumber<double>(given);
            if (!parsed) {
                return false;
            }
            // A numeric comparison is final here; the decimal text is consulted only for the
            // others.
            return Numeric(comparison) ? Ordered(comparison, value, *parsed) : TextTest(fmt::format("{}", value), given, comparison);
        }
        // The given text may be a member's number or its name. With the names "Low", "Medium",
        // "High" and a value of 2, Greater than "medium" finds member 1 and holds, as 2 > 1.
        bool operator()(const PresetEnumValue& value) const {
            std::optional<int64_t> member = ParseNumber<int64_t>(given);
            if (!member) {
                std::string lower = PresetEngine::Lower(Trim(given));
                for (size_t i = 0; i < value.names.size(); ++i) {
                    if (PresetEngine::Lower(value.names[i]) == lower) {
                        member = static_cast<int64_t>(i);
                    }
                }
            }
            if (!member) {
                return false;
            }
            if (Numeric(comparison)) {
                return Ordered(comparison, value.value, *member);
            }
            // A value outside names has no text to test, and this check also guards the index in
            // the next line.
            bool named = value.value >= 0 && static_cast<size_t>(value.value) < value.names.size();
            return named && TextTest(value.names[static_cast<size_t>(value.value)], given, comparison);
        }
    };
    return std::visit(Visitor{comparison, given}, found->second);
}

// out changes only on success, so a caller's earlier value survives a missing or unreadable text.
// Strings are copied untrimmed, a char takes the first byte, and a number must fit T: "3000000000"
// converts to int64_t but not to int32_t.
template <class T>
bool TryConvert(const std::optional<std::string>& text, T& out) {
    if (!text) {
        return false;
    }
    if constexpr (std::is_same_v<T, bool>) {
        std::optional<bool> parsed = ParseBool(*text);
        if (parsed) {
            out = *parsed;
        }
        return parsed.has_value();
    } else if constexpr (std::is_same_v<T, char>) {
        if (text->empty()) {
            return false;
        }
        out = text->front();
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = *text;
        return true;
    } else {
        std::optional<T> parsed = ParseNumber<T>(*text);
        if (parsed) {
            out = *parsed;
        }
        return parsed.has_value();
    }
}

// The template's body is in this source file, so other sources can link only against the types
// instantiated here; a further type needs its own line.
template bool TryConvert<bool>(const std::optional<std::string>&, bool&);
template bool TryConvert<char>(const std::optional<std::string>&, char&);
template bool TryConvert<std::string>(const std::optional<std::string>&, std::string&);
template bool TryConvert<int32_t>(const std::optional<std::string>&, int32_t&);
template bool TryConvert<int64_t>(const std::optional<std::string>&, int64_t&);
template bool TryConvert<uint32_t>(const std::optional<std::string>&, uint32_t&);
template bool TryConvert<float>(const std::optional<std::string>&, float&);
template bool TryConvert<double>(const std::optional<std::string>&, double&);

}  // namespace EvaluateUtil

void PresetEngine::Load(std::string_view json, const PresetProperties& properties) {
    // Cleared before anything can throw, so a failed load leaves no entries rather than the former
    // ones.
    entrys.clear();
    PresetProperties lowered;
    for (const auto& [name, value] : properties) {
        lowered[Lower(name)] = value;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value, which the check
    // below reports just like a root that is no object.
    Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        throw std::runtime_error("the preset document is no JSON object");
    }
    const Json& list = Required(root, "DevicePresets", "the preset document");
    std::vector<JsonPresetFromat::Preset> kept;
    size_t index = 0;
    for (const Json& row : list) {
        JsonPresetFromat::Preset preset = ReadPreset(row, index++);
        if (preset.Conditions.empty()) {
            continue;
        }
        // Because the outcome starts false, a first condition with And or AndNot leaves it false;
        // None or Or lets that condition's own result count.
        bool result = false;
        for (const auto& condition : preset.Conditions) {
            result = EvaluateUtil::EvalLofic(condition.logic, result, EvaluateUtil::Evaluate(condition, lowered));
        }
        if (result) {
            kept.push_back(std::move(preset));
        }
    }
    // Ascending order lets a higher priority write last and win, and the stable sort lets the
    // later preset in the document win a tie. Merging goes field by field: if priority 1 sets
    // Fixed "2" and Default "1" and priority 5 sets only Fixed "0", the entry ends with Fixed "0"
    // and Default "1".
    std::ranges::stable_sort(kept, {}, &JsonPresetFromat::Preset::Priority);
    for (const auto& preset : kept) {
        for (const auto& constrain : preset.Constrains) {
            Entry& entry = entrys[Lower(constrain.Target)];
            entry.Target = constrain.Target;
            for (auto [from, to] : {std::pair{&constrain.Fixed, &entry.Fixed}, std::pair{&constrain.Default, &entry.Default},
                                    std::pair{&constrain.Limit, &entry.Limit}, std::pair{&constrain.Show, &entry.Show}}) {
                if (*from) {
                    *to = *from;
                }
            }
        }
    }
}

// The pointer leads into entrys, so it is valid only until the next Load clears the map.
const PresetEngine::Entry* PresetEngine::Find(std::string_view target) const {
    auto found = entrys.find(Lower(target));
    return found == entrys.end() ? nullptr : &found->second;
}

bool PresetEngine::HasEntry(std::string_view target) const { return Find(target) != nullptr; }

namespace {

/// The entry's texts converted to T, each flagged set only when present and convertible.
template <class T>
bool Typed(const PresetEngine::Entry* entry, PresetEntryValue<T>& value) {
    // Reset first, so nothing from an earlier lookup remains. True means only that the target has
    // an entry: a Fixed of "High" read as int32_t still returns true, with FixedIsSet false.
    value = {};
    if (entry == nullptr) {
        return false;
    }
    value.FixedIsSet = EvaluateUtil::TryConvert(entry->Fixed, value.Fixed);
    value.DefaultIsSet = EvaluateUtil::TryConvert(entry->Default, value.Default);
    value.LimitIsSet = EvaluateUtil::TryConvert(entry->Limit, value.Limit);
    value.ShowIsSet = EvaluateUtil::TryConvert(entry->Show, value.Show);
    return true;
}

}  // namespace

bool PresetEngine::TryGetValue(std::string_view target, PresetEntryValue<std::string>& value) const { return Typed(Find(target), value); }

bool PresetEngine::TryGetValue(std::string_view target, PresetEntryValue<int32_t>& value) const { return Typed(Find(target), value); }

// Reads the entry twice, as text and as numbers, and then lets the converter replace each number
// whose text it recognises. Where it declines or is empty, the plain number stays, so presets may
// give either a name or an index.
bool PresetEngine::TryGetMergePreset(std::string_view target, const Convert& converter, PresetEntryValue<int32_t>& value) const {
    PresetEntryValue<std::string> text;
    if (!TryGetValue(target, text)) {
        value = {};
        return false;
    }
    (void)TryGetValue(target, value);
    auto merge = [&](bool set, const std::string& from, int32_t& to, bool& toSet) {
        int32_t index = 0;
        if (set && converter && converter(from, index)) {
            to = index;
            toSet = true;
        }
    };
    // For a Fixed of "High" the number reading fails and leaves FixedIsSet false; a converter that
    // maps "High" to 2 then sets Fixed to 2 and the flag to true.
    merge(text.FixedIsSet, text.Fixed, value.Fixed, value.FixedIsSet);
    merge(text.DefaultIsSet, text.Default, value.Default, value.DefaultIsSet);
    merge(text.LimitIsSet, text.Limit, value.Limit, value.LimitIsSet);
    // Show bypasses the converter and is taken from the text reading as it stands.
    value.Show = text.Show;
    value.ShowIsSet = text.ShowIsSet;
    return true;
}

}  // namespace Taviq::Kelvor
