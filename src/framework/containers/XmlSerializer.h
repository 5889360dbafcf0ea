/*
 * Turns single values into XML child elements and back, picking the specialisation at compile time
 * from the value's type. Write appends an element to the given parent, while Read takes the
 * element itself and checks its name before parsing its text. Both get the name from the same
 * place, so changing one makes elements written earlier unreadable.
 */
#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>
#include <pugixml.hpp>

namespace Taviq::Core::Containers {

/// The XML form of one value: an element named after its type that holds its text. Numbers, bool and text have one;
/// specialise it for other types. `Read` throws std::invalid_argument naming the element it cannot read.
template <class T, class = void>
struct XmlSerializer;

namespace Detail {
template <class T>
constexpr const char* XmlName() {
    // Must come before the unsigned test, because std::is_unsigned_v<bool> is true and bool would
    // otherwise be named "unsignedLong".
    if constexpr (std::is_same_v<T, bool>) {
        return "boolean";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return "int";
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return "long";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, double>) {
        return "double";
    } else if constexpr (std::is_unsigned_v<T>) {
        // Shared by unsigned types of every width, so the name alone does not tell them apart.
        return "unsignedLong";
    } else {
        return "integer";
    }
}

// A null handle or a comment node fails the type test, so a missing element throws here too.
inline pugi::xml_node ExpectElement(const pugi::xml_node& node, const char* name) {
    if (node.type() != pugi::node_element || std::string_view(node.name()) != name) {
        throw std::invalid_argument(fmt::format("<{}> found where <{}> was expected", node.name(), name));
    }
    return node;
}
}  // namespace Detail

template <class T>
struct XmlSerializer<T, std::enable_if_t<std::is_arithmetic_v<T>>> {
    static void Write(pugi::xml_node parent, T value) {
        pugi::xml_node node = parent.append_child(Detail::XmlName<T>());
        if constexpr (std::is_same_v<T, bool>) {
            node.text().set(value ? "true" : "false");
        } else {
            node.text().set(fmt::format("{}", value).c_str());
        }
    }
    static T Read(const pugi::xml_node& node) {
        std::string_view text = Detail::ExpectElement(node, Detail::XmlName<T>()).text().get();
        if constexpr (std::is_same_v<T, bool>) {
            if (text == "true" || text == "false") {
                return text == "true";
            }
        } else {
            T value{};
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            // The whole text must be consumed: "12a" stops after two of three characters and
            // throws, as does 300 read into a uint8_t.
            if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
                return value;
            }
        }
        throw std::invalid_argument(fmt::format("<{}> holds '{}', which is not a {}", node.name(), text, Detail::XmlName<T>()));
    }
};

template <>
struct XmlSerializer<std::string> {
    static void Write(pugi::xml_node parent, const std::string& value) { parent.append_child("string").text().set(value.c_str()); }
    // An element without text gives an empty string, whereas the numeric Read rejects it.
    static std::string Read(const pugi::xml_node& node) { return Detail::ExpectElement(node, "string").text().get(); }
};

}  // namespace Taviq::Core::Containers
