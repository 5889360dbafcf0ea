#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/mp11/algorithm.hpp>

namespace Taviq::Kelvor {

/// Flag tests and names of enumerations. The names need `BOOST_DESCRIBE_ENUM` on the enumeration.
namespace EnumHelper {

/// Exactly one bit set; 0 has none.
template <class E>
requires std::is_enum_v<E>
[[nodiscard]] constexpr bool IsOnlyOneFlagSet(E value) {
    auto bits = static_cast<uint64_t>(static_cast<int64_t>(value));
    return std::has_single_bit(bits);
}

template <class E>
requires std::is_enum_v<E>
[[nodiscard]] constexpr bool Overlaps(E a, E b) { return (static_cast<int64_t>(a) & static_cast<int64_t>(b)) != 0; }

/// The name of the lowest-valued member equal to `value`; false when none is.
template <class E>
bool TryEncodeString(E value, std::string_view& name) {
    bool found = false;
    int64_t best = 0;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) {
        auto memberValue = static_cast<int64_t>(member.value);
        if (member.value == value && (!found || memberValue < best)) {
            found = true;
            best = memberValue;
            name = member.name;
        }
    });
    return found;
}

/// The member's name, or its number when no member has that value.
template <class E>
[[nodiscard]] std::string ToString(E value) {
    std::string_view name;
    return TryEncodeString(value, name) ? std::string(name) : std::to_string(static_cast<int64_t>(value));
}

/// The member whose name is exactly `text` (case-sensitive), the lowest-valued one if several are; false and 0
/// when none is.
template <class E>
bool TryParseString(std::string_view text, E& value) {
    bool found = false;
    value = static_cast<E>(0);
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto member) {
        if (text == member.name && (!found || static_cast<int64_t>(member.value) < static_cast<int64_t>(value))) {
            found = true;
            value = member.value;
        }
    });
    return found;
}

}  // namespace EnumHelper
}  // namespace Taviq::Kelvor
