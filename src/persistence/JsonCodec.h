/*
 * Turns C++ values into save-file JSON and back, choosing the form from the static type at compile
 * time. WriteJson and ReadJson are parallel `if constexpr` chains that call themselves for the
 * contents of optionals, vectors and dictionaries. For a record they unpack the JsonFields() tuple
 * and hand its entries to the WriteMember or ReadMember overload for that entry type. Read
 * failures travel upwards as SaveFormatError and pick up a member name or index on the way, so the
 * final message holds a path to the bad value.
 */
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "persistence/DateTime.h"
#include "persistence/EnumNames.h"
#include "persistence/Guid.h"
#include "persistence/JsonValue.h"
#include "persistence/JsonWriter.h"

namespace Taviq::Kelvor {

// Field tables. A record lists what it stores in a static `JsonFields()`: its fields first, then its public
// getters, each under its stored name. A getter without a setter is written and never read back.
//
//     static constexpr auto JsonFields() {
//         return std::tuple{JsonField("R", &SerializableColor::R), JsonGetter("IsValid", &SerializableGuid::IsValid)};
//     }

template <class C, class M>
struct JsonField {
    // A view, not a copy: the text must outlive the table, as string literals do.
    std::string_view name;
    M C::*member;
    constexpr JsonField(std::string_view name, M C::*member) : name(name), member(member) {}
};

// ReadMember has an empty overload for this type, so a stored value of this name is ignored on
// reading.
template <class C, class R>
struct JsonGetter {
    std::string_view name;
    R (C::*get)() const;
    constexpr JsonGetter(std::string_view name, R (C::*get)() const) : name(name), get(get) {}
};

// R and A are separate parameters because a getter may return `const T&` while the setter takes T
// by value; both are stripped to the plain type before conversion.
template <class C, class R, class A>
struct JsonProperty {
    std::string_view name;
    R (C::*get)() const;
    void (C::*set)(A);
    constexpr JsonProperty(std::string_view name, R (C::*get)() const, void (C::*set)(A)) : name(name), get(get), set(set) {}
};

// Tests just that the call compiles. An entry of the wrong kind shows up later, when the tuple is
// expanded.
template <class T>
concept JsonRecord = requires {
    T::JsonFields();
};

// Matches the unqualified type. WriteJson and ReadJson deduce T without const, so a const optional
// is still recognised there.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

/// A map of the game: pairs in its own enumeration order.
template <class T>
concept JsonDictionary = requires(T map, typename T::key_type key, typename T::mapped_type value) {
    // Reading depends on this call to settle repeated keys; it also keeps sets and multimaps out
    // of the concept.
    map.insert_or_assign(key, value);
    map.begin()->first;
    map.begin()->second;
    map.clear();
};

// Declared ahead because the helpers below call these two, and their bodies call the helpers in
// turn.
template <class T>
void WriteJson(JsonWriter& out, const T& value);
template <class T>
void ReadJson(JsonValue in, T& value);

namespace Detail {

// JSON member names are text, so each key type needs a text form that DictionaryKeyOf can turn
// back into the key.
template <class K>
std::string DictionaryKeyText(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (std::is_same_v<K, Guid>) {
        return key.ToString();
    } else if constexpr (DescribedEnum<K>) {
        // As a key a described enumeration goes through EnumText, whereas WriteJson stores the
        // same enumeration as a number when it is a value.
        return EnumText(key);
    } else if constexpr (std::is_enum_v<K>) {
        // A member backed by uint8_t is promoted to int by to_string, so 7 gives "7" and not a
        // control character.
        return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else {
        static_assert(std::is_integral_v<K>, "dictionary keys are strings, GUIDs, enumerations or integers");
        return std::to_string(key);
    }
}

// Accepts the text only if all of it is one number that fits I; `out` is left untouched otherwise.
// With I = uint8_t, "12" gives 12, while "", "12a", "+5" and "300" return false.
template <class I>
bool ParseInteger(std::string_view text, I& out) {
    I value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character it cannot use, so the end pointer
    // has to be compared too: "12a" stops after "12".
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

template <class K>
K DictionaryKeyOf(const std::string& text) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else if constexpr (std::is_same_v<K, Guid>) {
        if (auto guid = Guid::Parse(text)) {
            return *guid;
        }
        throw SaveFormatError(fmt::format("expected a GUID as key, found \"{}\"", text));
    } else if constexpr (std::is_enum_v<K>) {
        if constexpr (DescribedEnum<K>) {
            // Names are tried before digits. An enumeration without a name table skips this step
            // at compile time and goes straight to the number.
            if (auto member = EnumFromName<K>(text)) {
                return *member;
            }
        }
        std::underlying_type_t<K> number{};
        // Takes the numeric form that DictionaryKeyText writes for enumerations without names. The
        // number is not compared with the declared members.
        if (ParseInteger(text, number)) {
            return static_cast<K>(number);
        }
        throw SaveFormatError(fmt::format("expected a member name as key, found \"{}\"", text));
    } else {
        K number{};
        if (!ParseInteger(text, number)) {
            throw SaveFormatError(fmt::format("expected an integer as key, found \"{}\"", text));
        }
        return number;
    }
}

template <class C, class M>
void WriteMember(JsonWriter& out, const C& record, const JsonField<C, M>& field) {
    out.Key(field.name);
    WriteJson(out, record.*field.member);
}
template <class C, class R>
void WriteMember(JsonWriter& out, const C& record, const JsonGetter<C, R>& getter) {
    out.Key(getter.name);
    // Stripping the reference makes a plain temporary, so a getter returning `const std::string&`
    // is written as a std::string. The temporary lives until WriteJson returns.
    WriteJson(out, std::remove_cvref_t<R>((record.*getter.get)()));
}
template <class C, class R, class A>
void WriteMember(JsonWriter& out, const C& record, const JsonProperty<C, R, A>& property) {
    out.Key(property.name);
    WriteJson(out, std::remove_cvref_t<R>((record.*property.get)()));
}

// Reads one member; a failure names it.
template <class T, class F>
void ReadNamed(JsonValue in, std::string_view name, F&& read) {
    // The name is matched exactly first, then without regard to case. If nothing matches, `read`
    // does not run and the record's current value stays.
    if (auto member = in.FindLoose(name)) {
        try {
            read(*member);
        } catch (const SaveFormatError& error) {
            // Each level puts its own name in front while the error passes through. A bad Id in
            // the third element of Items ends up as "Items: [2]: Id: expected ...".
            throw SaveFormatError(fmt::format("{}: {}", name, error.what()));
        }
    }
}

template <class C, class M>
void ReadMember(JsonValue in, C& record, const JsonField<C, M>& field) {
    // Reads straight into the field, so a nested record keeps its own defaults for members the
    // file lacks.
    ReadNamed<M>(in, field.name, [&](JsonValue v) { ReadJson(v, record.*field.member); });
}
// Does nothing, but must exist: the fold in ReadJson calls ReadMember for each table entry,
// getters included.
template <class C, class R>
void ReadMember(JsonValue, C&, const JsonGetter<C, R>&) {}
template <class C, class R, class A>
void ReadMember(JsonValue in, C& record, const JsonProperty<C, R, A>& property) {
    // The value is completed in a local first, so the setter is not called when reading fails.
    ReadNamed<A>(in, property.name, [&](JsonValue v) {
        std::remove_cvref_t<A> value{};
        ReadJson(v, value);
        (record.*property.set)(std::move(value));
    });
}

}  // namespace Detail

/// Writes `value` in the save files' form.
template <class T>
void WriteJson(JsonWriter& out, const T& value) {
    // bool and char are integral types as well, so they have to be caught before the integer
    // branches. int8_t and uint8_t are distinct from char and are written as numbers.
    if constexpr (std::is_same_v<T, bool>) {
        out.Bool(value);
    } else if constexpr (std::is_same_v<T, char>) {
        out.String(std::string_view(&value, 1));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        out.Int(value);
    } else if constexpr (std::is_integral_v<T>) {
        out.UInt(value);
    } else if constexpr (std::is_same_v<T, float>) {
        // Kept apart from double so that the shortest text is found at 32 bits: 0.1f is written as
        // 0.1, where widening it first would give 0.10000000149011612.
        out.Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        out.Double(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out.String(value);
    } else if constexpr (std::is_enum_v<T>) {
        // Stored by number even if the enumeration has names; ReadJson takes the number and, for
        // described enumerations, the name.
        out.Int(static_cast<int64_t>(value));
    } else if constexpr (std::is_same_v<T, DateTime>) {
        out.String(value.ToIsoText());
    } else if constexpr (std::is_same_v<T, Guid>) {
        out.String(value.ToString());
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            WriteJson(out, *value);
        } else {
            out.Null();
        }
    } else if constexpr (IsVector<T>::value) {
        out.BeginArray();
        for (const auto& element : value) {
            // Iterating std::vector<bool> may yield a proxy object rather than a bool. The cast
            // fixes T to the declared element type, without which the call could end in the
            // static_assert below.
            WriteJson(out, static_cast<const typename T::value_type&>(element));
        }
        out.EndArray();
    } else if constexpr (JsonDictionary<T>) {
        out.BeginObject();
        for (const auto& [key, element] : value) {
            out.Key(Detail::DictionaryKeyText(key));
            WriteJson(out, element);
        }
        out.EndObject();
    } else if constexpr (JsonRecord<T>) {
        out.BeginObject();
        // The comma fold runs from left to right, so members stand in the file in table order.
        std::apply([&](const auto&... member) { (Detail::WriteMember(out, value, member), ...); }, T::JsonFields());
        out.EndObject();
    } else {
        // The condition depends on T, so it fires when this branch is instantiated and not when
        // the template is merely parsed.
        static_assert(sizeof(T) == 0, "this type has no save-file form; give it a JsonFields() table");
    }
}

/// Reads `value` from its save-file form; throws `SaveFormatError` on a wrong type, a number out of range or null
/// where a number, flag, date or record is asked for (null is an empty text, list or dictionary). A record keeps what it was made with for
/// members that are not stored.
template <class T>
void ReadJson(JsonValue in, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        value = in.GetBool();
    } else if constexpr (std::is_same_v<T, char>) {
        const std::string& text = in.GetString();
        // The size is in bytes: a character outside ASCII takes two or more in UTF-8 and is
        // refused.
        if (text.size() != 1) {
            throw SaveFormatError(fmt::format("expected one character, found \"{}\"", text));
        }
        value = text.front();
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        // The limits of T go along as the allowed range, so the cast cannot change the number: for
        // int8_t, 127 passes and 128 throws.
        value = static_cast<T>(in.GetInteger(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_integral_v<T>) {
        value = static_cast<T>(in.GetUnsigned(std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
        double number = in.GetDouble();
        if constexpr (std::is_same_v<T, float>) {
            // A finite number such as 1e39 has no float equivalent and is refused. Infinities and
            // NaN skip the test and convert as they are.
            if (std::isfinite(number) && std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
                throw SaveFormatError(fmt::format("expected a 32-bit float, found {}", number));
            }
        }
        value = static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        // An absent text reads as an empty one rather than failing the whole file.
        value = in.IsNull() ? std::string() : in.GetString();
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if (in.Kind() == JsonKind::String) {
            // Without a name table no string can match, and control falls to the throw below.
            if constexpr (DescribedEnum<T>) {
                if (auto member = EnumFromName<T>(in.GetString())) {
                    value = *member;
                    return;
                }
            }
            throw SaveFormatError(fmt::format("expected a member name, found \"{}\"", in.GetString()));
        }
        // The range comes from the underlying type, not from the declared members: with uint8_t
        // behind it, 0 to 255 is accepted.
        if constexpr (std::is_signed_v<U>) {
            value = static_cast<T>(in.GetInteger(std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
        } else {
            value = static_cast<T>(in.GetUnsigned(std::numeric_limits<U>::max()));
        }
    } else if constexpr (std::is_same_v<T, DateTime>) {
        auto date = DateTime::ParseIso(in.GetString());
        if (!date) {
            throw SaveFormatError(fmt::format("expected a date, found \"{}\"", in.GetString()));
        }
        value = *date;
    } else if constexpr (std::is_same_v<T, Guid>) {
        auto guid = Guid::Parse(in.GetString());
        if (!guid) {
            throw SaveFormatError(fmt::format("expected a GUID, found \"{}\"", in.GetString()));
        }
        value = *guid;
    } else if constexpr (IsOptional<T>::value) {
        if (in.IsNull()) {
            value.reset();
        } else {
            // Read into a fresh object, so a failure leaves `value` as it was, and a record inside
            // starts from its defaults rather than from the previous contents.
            typename T::value_type inner{};
            ReadJson(in, inner);
            value = std::move(inner);
        }
    } else if constexpr (IsVector<T>::value) {
        // Old contents go first, even when the read then fails; after an error the vector holds
        // the elements that preceded the bad one.
        value.clear();
        if (in.IsNull()) {
            return;
        }
        // Size() throws for anything but an array, so the loop needs no type check of its own.
        size_t count = in.Size();
        value.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            typename T::value_type element{};
            try {
                ReadJson(in.At(i), element);
            } catch (const SaveFormatError& error) {
                throw SaveFormatError(fmt::format("[{}]: {}", i, error.what()));
            }
            value.push_back(std::move(element));
        }
    } else if constexpr (JsonDictionary<T>) {
        value.clear();
        if (in.IsNull()) {
            return;
        }
        in.ForEachMember([&](const std::string& name, JsonValue member) {
            // Converted outside the try block because the key's own message already quotes the
            // text.
            auto key = Detail::DictionaryKeyOf<typename T::key_type>(name);
            typename T::mapped_type element{};
            try {
                ReadJson(member, element);
            } catch (const SaveFormatError& error) {
                throw SaveFormatError(fmt::format("{}: {}", name, error.what()));
            }
            // Different texts can give one key: "7" and "07" are both 7 for an integer key. The
            // later member wins.
            value.insert_or_assign(std::move(key), std::move(element));
        });
    } else if constexpr (JsonRecord<T>) {
        if (in.IsNull()) {
            throw SaveFormatError("expected an object, found null");
        }
        // Checked before the table is walked, since a table of getters alone never looks at `in`
        // and would accept any value.
        if (in.Kind() != JsonKind::Object) {
            throw SaveFormatError(fmt::format("expected an object, found {}", in.KindName()));
        }
        // Entries are read in table order straight into `value`. If one throws, those before it
        // have already been changed.
        std::apply([&](const auto&... member) { (Detail::ReadMember(in, value, member), ...); }, T::JsonFields());
    } else {
        static_assert(sizeof(T) == 0, "this type has no save-file form; give it a JsonFields() table");
    }
}

}  // namespace Taviq::Kelvor
