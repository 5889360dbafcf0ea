#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Taviq::Kelvor {

/// A member of an enumeration as a device property: its number and the names of all members by number.
struct PresetEnumValue {
    int64_t value = 0;
    std::vector<std::string> names;  ///< index = member number
};

/// A device property that preset conditions test: text, a character, a flag, an integer, a number or an
/// enumeration member.
using PresetProperty = std::variant<std::monostate, std::string, char, bool, int64_t, double, PresetEnumValue>;
using PresetProperties = std::map<std::string, PresetProperty, std::less<>>;

/// The preset document's records, as read.
struct JsonPresetFromat {
    enum class Comparison : int32_t { None = 0, Equal = 1, Contains = 2, StartsWith = 3, EndsWith = 4, Less = 5, Greater = 6 };
    enum class Logic : int32_t { None = 0, And = 1, Or = 2, AndNot = 3 };

    struct Condition {
        std::string Property;
        JsonPresetFromat::Comparison comparison = Comparison::None;
        std::string Value;
        JsonPresetFromat::Logic logic = Logic::None;
    };
    struct Constrain {
        std::string Target;
        std::optional<std::string> Fixed;
        std::optional<std::string> Default;
        std::optional<std::string> Limit;
        std::optional<std::string> Show;
    };
    struct Preset {
        std::string Title;
        int32_t Priority = 0;
        std::vector<Condition> Conditions;
        std::vector<Constrain> Constrains;
    };
};

/// A typed view of one target's merged constraint; a fresh one has nothing set.
template <class T>
struct PresetEntryValue {
    T Fixed{};
    bool FixedIsSet = false;
    T Default{};
    bool DefaultIsSet = false;
    T Limit{};
    bool LimitIsSet = false;
    bool Show = false;
    bool ShowIsSet = false;
};

/// Single conditions and the conversions of preset texts.
namespace EvaluateUtil {
[[nodiscard]] bool Evaluate(const JsonPresetFromat::Condition& condition, const PresetProperties& properties);
[[nodiscard]] bool EvalLofic(JsonPresetFromat::Logic logic, bool soFar, bool result);
/// Fails on an absent text or one that is no T; bool takes true and false in any case.
template <class T>
[[nodiscard]] bool TryConvert(const std::optional<std::string>& text, T& out);
}  // namespace EvaluateUtil

/// Device presets: reads a document, keeps the presets whose conditions hold for the given device properties,
/// merges their constraints by priority per target (lower first, higher wins field by field), and answers per
/// target. Targets and property names match without regard to case. Knows nothing of settings.
class PresetEngine {
public:
    struct Entry {
        std::string Target;
        std::optional<std::string> Fixed;
        std::optional<std::string> Default;
        std::optional<std::string> Limit;
        std::optional<std::string> Show;
    };
    /// Turns a preset text (a value's name) into a value index.
    using Convert = std::function<bool(const std::string& text, int32_t& index)>;

    /// Replaces the entries with the document's under `properties`. Throws `std::runtime_error` naming what is wrong
    /// with a document that does not parse or lacks a required member.
    void Load(std::string_view json, const PresetProperties& properties = {});

    [[nodiscard]] bool HasEntry(std::string_view target) const;
    [[nodiscard]] bool TryGetValue(std::string_view target, PresetEntryValue<std::string>& value) const;
    [[nodiscard]] bool TryGetValue(std::string_view target, PresetEntryValue<int32_t>& value) const;
    /// The integer view, with names that `converter` knows taking the place of numbers.
    [[nodiscard]] bool TryGetMergePreset(std::string_view target, const Convert& converter, PresetEntryValue<int32_t>& value) const;
    [[nodiscard]] const std::map<std::string, Entry, std::less<>>& Entries() const { return entrys; }

    /// Lower case by the invariant (ASCII) rules.
    [[nodiscard]] static std::string Lower(std::string_view text);

private:
    [[nodiscard]] const Entry* Find(std::string_view target) const;

    std::map<std::string, Entry, std::less<>> entrys;
};

}  // namespace Taviq::Kelvor
