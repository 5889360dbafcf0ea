#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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

}  // namespace Taviq::Kelvor
