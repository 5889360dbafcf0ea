#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

namespace Taviq::Kelvor {

/// True when both texts are equal, ignoring the case of ASCII letters.
[[nodiscard]] bool EqualsIgnoringCase(std::string_view a, std::string_view b);

template <class E>
concept DescribedEnum = std::is_enum_v<E> && boost::describe::has_describe_enumerators<E>::value;

/// The name of an enumeration member, none for a value without a member.
template <DescribedEnum E>
[[nodiscard]] std::optional<std::string_view> EnumMemberName(E value) {
    std::optional<std::string_view> name;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) {
        if (!name && member.value == value) {
            name = member.name;
        }
    });
    return name;
}

/// The member's name, or the value in decimal when it has none.
template <DescribedEnum E>
[[nodiscard]] std::string EnumText(E value) {
    if (auto name = EnumMemberName(value)) {
        return std::string(*name);
    }
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

/// The member of that name, matched exactly first and then ignoring case.
template <DescribedEnum E>
[[nodiscard]] std::optional<E> EnumFromName(std::string_view name) {
    std::optional<E> exact;
    std::optional<E> loose;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) {
        if (!exact && name == member.name) {
            exact = member.value;
        }
        if (!loose && EqualsIgnoringCase(name, member.name)) {
            loose = member.value;
        }
    });
    return exact ? exact : loose;
}

/// The member of that name, read from the entry `key` of a catalogue; a name that is no member throws
/// `std::runtime_error` naming the key and the name.
template <DescribedEnum E>
[[nodiscard]] E EnumNamed(const std::string& name, std::string_view key) {
    if (auto member = EnumFromName<E>(name)) {
        return *member;
    }
    throw std::runtime_error(fmt::format("{} names no member: {}", key, name));
}

/// The member named by the text under `key` of a JSON object, `fallback` when the key is missing; a name that is
/// no member throws as `EnumNamed` does.
template <DescribedEnum E, class Json>
[[nodiscard]] E EnumAt(const Json& entry, const char* key, E fallback) {
    auto found = entry.find(key);
    return found == entry.end() ? fallback : EnumNamed<E>(found->template get<std::string>(), key);
}

/// The same for a key that must be there: a missing one throws as the JSON object's `at` does.
template <DescribedEnum E, class Json>
[[nodiscard]] E EnumAt(const Json& entry, const char* key) {
    return EnumNamed<E>(entry.at(key).template get<std::string>(), key);
}

}  // namespace Taviq::Kelvor
